// Tests of the console: console_prompts.
#include <gtest/gtest.h>
