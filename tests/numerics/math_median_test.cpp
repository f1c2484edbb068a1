#include <gtest/gtest.h>

#include "numerics/math_median.hpp"
