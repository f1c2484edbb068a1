// Tests of the console: transcript.
#include <gtest/gtest.h>
