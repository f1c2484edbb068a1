// Tests of the console: console_settings.
#include <gtest/gtest.h>
