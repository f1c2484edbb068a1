// Tests of the console: axis_labels.
#include <gtest/gtest.h>
