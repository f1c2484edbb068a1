#include <gtest/gtest.h>

#include "numerics/math_svd.hpp"
