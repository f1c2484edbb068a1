#include <gtest/gtest.h>

#include "numerics/findfmt.hpp"
