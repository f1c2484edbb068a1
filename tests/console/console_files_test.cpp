// Tests of the console: console_files.
#include <gtest/gtest.h>
