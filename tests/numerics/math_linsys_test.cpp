#include <gtest/gtest.h>

#include "numerics/math_linsys.hpp"
