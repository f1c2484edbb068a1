// Tests of the console: console_output.
#include <gtest/gtest.h>
