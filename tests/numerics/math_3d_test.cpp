#include <gtest/gtest.h>

#include "numerics/math_3d.hpp"
