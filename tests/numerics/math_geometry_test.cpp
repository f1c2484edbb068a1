#include <gtest/gtest.h>

#include "numerics/math_geometry.hpp"
