// Main of every test program: the programs' floating-point mode first.
#include <gtest/gtest.h>

#include "numerics/float_mode.hpp"

int main(int argc, char** argv) {
  tarn::set_flush_to_zero();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
