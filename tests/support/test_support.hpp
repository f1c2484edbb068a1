#pragma once
// Small helpers shared by the test programs.
#include <gtest/gtest.h>

#include <vector>

namespace korvan_test {

// Element-by-element comparison of two float vectors (within 4 ulps).
inline void expect_floats(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(actual[i], expected[i]);
  }
}

}  // namespace korvan_test
