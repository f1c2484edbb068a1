#include "eos/eos_cell.hpp"

#include <gtest/gtest.h>
