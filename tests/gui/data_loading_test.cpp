// Loading a P-V-T data file: data mode, distinct values, cells, group 1.
#include <gtest/gtest.h>
