#include "eos/eos_cell_props.hpp"

#include <gtest/gtest.h>
