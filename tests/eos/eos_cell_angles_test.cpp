#include "eos/eos_cell_angles.hpp"

#include <gtest/gtest.h>
