#include <gtest/gtest.h>

#include "numerics/math_integer_forms.hpp"
