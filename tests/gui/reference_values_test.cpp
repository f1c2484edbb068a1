// Reference values per data group: the estimates of Vo, ao, bo, co and do.
#include <gtest/gtest.h>
