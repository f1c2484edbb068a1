#include <gtest/gtest.h>

#include "numerics/math_polyfit.hpp"
