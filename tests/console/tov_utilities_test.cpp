// Tests of the console: tov_utilities.
#include <gtest/gtest.h>
