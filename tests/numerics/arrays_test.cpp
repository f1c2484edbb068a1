/*
 * Checks the tarn array templates by writing through an index and reading the raw storage at the
 * offset computed by hand. Together the cases fix the index rules: a lower bound of 1 unless the
 * type states its own, and the first index running fastest. They also separate owners, whose
 * copies are independent, from views, which write through to the storage they were built on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "numerics/arrays.hpp"

using tarn::aview;
using tarn::barray;
using tarn::barray3;
using tarn::darray3;
using tarn::darray;
using tarn::dmatrix;
using tarn::farray;
using tarn::fmatrix;
using tarn::mview;

TEST(Arrays, FixedVectorIsOneBasedAndZeroInitialised) {
  farray<float, 59> params;
  for (float x : params) EXPECT_EQ(x, 0.0f);
  params(1) = 1.5f;
  params(59) = 2.5f;
  EXPECT_EQ(params.data()[0], 1.5f);
  EXPECT_EQ(params.data()[58], 2.5f);
  farray<int, 3> a{4, 5, 6};
  EXPECT_EQ(a(3), 6);
  farray<int, 3> b = a;
  b(2) = 0;
  EXPECT_EQ(a(2), 5);  // value semantics
  EXPECT_FALSE(a == b);
}

TEST(Arrays, MatricesAreStoredColumnByColumn) {
  fmatrix<double, 2, 3> m;
  int k = 0;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) m(i, j) = ++k;
  for (int n = 0; n < 6; ++n) EXPECT_EQ(m.data()[n], n + 1);
  aview<double> c3 = tarn::col(m, 3);
  ASSERT_EQ(c3.size(), 2);
  EXPECT_EQ(c3(1), 5);
  EXPECT_EQ(c3(2), 6);

  dmatrix<float> d(3, 2);
  d(3, 2) = 7.0f;
  // Offset is (row - 1) + (column - 1) * rows: (3 - 1) + (2 - 1) * 3 = 5.
  EXPECT_EQ(d.data()[5], 7.0f);
  mview<float> v(d);
  EXPECT_EQ(v(3, 2), 7.0f);
  EXPECT_EQ(v.col(2)(3), 7.0f);
}

TEST(Arrays, ViewsShareTheStorageOfWhatTheyView) {
  std::vector<int> raw{10, 20, 30, 40};
  aview<int> v(raw);
  EXPECT_EQ(v(1), 10);
  EXPECT_EQ(v(4), 40);
  // Both bounds are inclusive, so positions 2 to 3 give two elements and s(1) is raw[1]. An upper
  // bound below the lower one, as in sub(3, 2), gives an empty view.
  aview<int> s = v.sub(2, 3);
  ASSERT_EQ(s.size(), 2);
  s(1) = 99;
  EXPECT_EQ(raw[1], 99);
  EXPECT_EQ(v.sub(3, 2).size(), 0);

  darray<int> d(3, 7);
  aview<const int> cv(d);
  EXPECT_EQ(cv.size(), 3);
  EXPECT_EQ(cv(3), 7);
  darray<int> none(-2);  // a negative size allocates nothing
  EXPECT_EQ(none.size(), 0);
}

TEST(Arrays, BoundedArraysIndexFromTheirOwnLowerBounds) {
  barray<int, -1, 7> names;
  names(-1) = 11;
  names(7) = 77;
  EXPECT_EQ(names.data()[0], 11);
  EXPECT_EQ(names.data()[8], 77);
  EXPECT_EQ(names.size(), 9);

  // (3, 0:3, 3): the first index runs fastest, as in Fortran storage.
  barray3<float, 1, 3, 0, 3, 1, 3> poly;
  poly(2, 0, 1) = 1.0f;
  poly(1, 1, 1) = 2.0f;
  // With extents 3, 4 and 3 the offset is (i - 1) + 3 * j + 12 * (k - 1), here 2 + 9 + 24 = 35,
  // the last element.
  poly(3, 3, 3) = 3.0f;
  EXPECT_EQ(poly.data()[1], 1.0f);
  EXPECT_EQ(poly.data()[3], 2.0f);
  EXPECT_EQ(poly.data()[35], 3.0f);

  darray3<float> grid(2, 3, 3);
  grid(2, 3, 1) = 5.0f;
  grid(1, 1, 3) = 6.0f;
  EXPECT_EQ(grid.data()[5], 5.0f);
  EXPECT_EQ(grid.data()[12], 6.0f);
  darray3<float> copy = grid;
  copy(2, 3, 1) = 0.0f;
  EXPECT_EQ(grid(2, 3, 1), 5.0f);  // value semantics
  EXPECT_EQ(darray3<float>(-1, 2, 3).size(), 0);
}

#ifdef TARN_BOUNDS_CHECK
// EXPECT_DEATH runs its statement in a child process, so this one lives on to the next check.
TEST(ArraysDeathTest, IndexOutsideTheExtentsStops) {
  farray<float, 3> a;
  darray<int> d(2);
  fmatrix<float, 2, 2> m;
  EXPECT_DEATH(a(0) = 1.0f, "Index 0 outside 1..3");
  EXPECT_DEATH(d(3) = 1, "Index 3 outside 1..2");
  EXPECT_DEATH(m(1, 3) = 1.0f, "Index 3 outside 1..2 of fmatrix column");
  barray<int, -1, 7> b;
  barray3<float, 1, 3, 0, 3, 1, 3> p;
  darray3<float> g(2, 2, 2);
  EXPECT_DEATH(b(-2) = 1, "Index -2 outside -1..7 of barray");
  EXPECT_DEATH(p(1, 4, 1) = 1.0f, "Index 4 outside 0..3 of barray3 second index");
  EXPECT_DEATH(g(1, 1, 3) = 1.0f, "Index 3 outside 1..2 of darray3 third index");
}
#endif
