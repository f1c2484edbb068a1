#include <gtest/gtest.h>

#include "numerics/math_special.hpp"
