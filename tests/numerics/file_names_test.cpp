#include <gtest/gtest.h>

#include "numerics/file_names.hpp"
