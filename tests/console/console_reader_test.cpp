// Tests of the console: console_reader.
#include <gtest/gtest.h>
