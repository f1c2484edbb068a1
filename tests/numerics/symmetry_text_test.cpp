#include <gtest/gtest.h>

#include "numerics/symmetry_text.hpp"
