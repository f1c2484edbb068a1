#include <gtest/gtest.h>

#include "numerics/math_general.hpp"
