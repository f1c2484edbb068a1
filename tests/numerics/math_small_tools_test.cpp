/*
 * Checks the swaps, masked swaps, traces, smoothing and line-point tools of mg. The tools write
 * through their arguments, so the tests keep copies or known fills and compare whole arrays
 * afterwards, which also shows that elements outside the requested part stay put. Shapes, masks
 * and counts that do not match are cut to what the arrays share. Smoothing works in place or into
 * a separate out array, and the two modes treat repeated passes differently.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "numerics/math_general.hpp"
#include "support/test_support.hpp"

namespace mg = tarn_math_general;

TEST(MathSmallTools, SwapsMoveValuesBitForBit) {
  // 0.1 and 1e300 differ so much in size that an exchange through sums would lose the 0.1;
  // comparing bit patterns shows that both values arrive unchanged.
  double a = 0.1, b = 1e300;
  const auto bits_a = std::bit_cast<std::uint64_t>(a);
  const auto bits_b = std::bit_cast<std::uint64_t>(b);
  mg::swap_dp(a, b);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a), bits_b);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(b), bits_a);

  float x = -0.0f, y = 3.5f;
  mg::swap_sp(x, y);
  EXPECT_EQ(x, 3.5f);
  // -0.0 compares equal to 0.0, so the sign bit has to be looked at separately.
  EXPECT_TRUE(std::signbit(y) && y == 0.0f);
  int i = 1, j = -7;
  mg::swap_i(i, j);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(j, 1);
  std::complex<float> c(1, 2), d(3, -4);
  mg::swap_c(c, d);
  EXPECT_EQ(c, std::complex<float>(3, -4));
  EXPECT_EQ(d, std::complex<float>(1, 2));
}

TEST(MathSmallTools, ArraySwaps) {
  std::vector<int> u = {1, 2, 3}, v = {4, 5, 6};
  mg::swap_iv(u, v);
  EXPECT_EQ(u, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));

  using C = std::complex<float>;
  std::vector<C> cu = {C(1, 1)}, cv = {C(2, -2)};
  mg::swap_cv(cu, cv);
  EXPECT_EQ(cu[0], C(2, -2));
  EXPECT_EQ(cv[0], C(1, 1));

  tarn::fmatrix<double, 2, 2> p{{1, 2, 3, 4}}, q{{5, 6, 7, 8}};
  const auto p0 = p, q0 = q;
  mg::swap_dpm(p, q);
  EXPECT_EQ(p, q0);
  EXPECT_EQ(q, p0);

  // Different shapes: only the common leading block moves.
  tarn::fmatrix<int, 2, 3> big{{1, 2, 3, 4, 5, 6}};
  tarn::fmatrix<int, 3, 2> tall{{10, 20, 30, 40, 50, 60}};
  mg::swap_im(big, tall);
  // The common block is 2 by 2. In column order big gives up 1 2 3 4 for 10 20 40 50 and keeps its
  // third column, while tall keeps its third row, 30 and 60.
  EXPECT_EQ(big, (tarn::fmatrix<int, 2, 3>{{10, 20, 40, 50, 5, 6}}));
  EXPECT_EQ(tall, (tarn::fmatrix<int, 3, 2>{{1, 2, 30, 3, 4, 60}}));
  std::vector<int> shortv = {9};
  // u holds 4 5 6 since the first swap, and one element is exchanged here.
  mg::swap_iv(u, shortv);
  EXPECT_EQ(u, (std::vector<int>{9, 5, 6}));
  EXPECT_EQ(shortv, (std::vector<int>{4}));

  tarn::fmatrix<float, 1, 2> fs{{1.0f, 2.0f}}, ft{{3.0f, 4.0f}};
  mg::swap_spm(fs, ft);
  EXPECT_EQ(fs(1, 2), 4.0f);
  tarn::fmatrix<C, 1, 1> cm1{{C(1, 0)}}, cm2{{C(0, 1)}};
  mg::swap_cm(cm1, cm2);
  EXPECT_EQ(cm1(1, 1), C(0, 1));
}

TEST(MathSmallTools, MaskedSwaps) {
  float a = 1.0f, b = 2.0f;
  mg::masked_swap_r(a, b, false);
  EXPECT_EQ(a, 1.0f);
  mg::masked_swap_r(a, b, true);
  EXPECT_EQ(a, 2.0f);
  EXPECT_EQ(b, 1.0f);

  std::vector<float> u = {1, 2, 3}, v = {4, 5, 6};
  const std::array<bool, 3> mask = {true, false, true};
  mg::masked_swap_rv(u, v, mask);
  EXPECT_EQ(u, (std::vector<float>{4, 2, 6}));
  EXPECT_EQ(v, (std::vector<float>{1, 5, 3}));

  tarn::fmatrix<float, 2, 2> p{{1, 2, 3, 4}}, q{{5, 6, 7, 8}};
  // Column by column this mask selects elements (2, 1) and (1, 2) and leaves the diagonals alone.
  const tarn::fmatrix<bool, 2, 2> mm{{false, true, true, false}};
  mg::masked_swap_rm(p, q, mm);
  EXPECT_EQ(p, (tarn::fmatrix<float, 2, 2>{{1, 6, 7, 4}}));
  EXPECT_EQ(q, (tarn::fmatrix<float, 2, 2>{{5, 2, 3, 8}}));

  // A mask longer than the vectors reaches only as far as they do.
  std::vector<float> s = {1}, t = {2};
  mg::masked_swap_rv(s, t, mask);
  EXPECT_EQ(s[0], 2.0f);
}

TEST(MathSmallTools, Traces) {
  const tarn::fmatrix<int, 2, 3> a{{1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(mg::trace_i(a), 1 + 4);
  EXPECT_EQ(mg::trace_i(tarn::mview<const int>(nullptr, 0, 3)), 0);
  const tarn::fmatrix<float, 3, 2> r{{0.5f, 9.0f, 9.0f, 9.0f, 0.25f, 9.0f}};
  EXPECT_EQ(mg::trace_r(r), 0.75f);
  using C = std::complex<float>;
  const tarn::fmatrix<C, 2, 2> c{{C(1, 2), C(9, 9), C(9, 9), C(3, -5)}};
  EXPECT_EQ(mg::trace_c(c), C(4, -3));
  EXPECT_EQ(mg::trace_c(tarn::mview<const C>(nullptr, 2, 0)), C(0, 0));
}

TEST(MathSmallTools, SmoothingKeepsAConstantAndSpreadsASpike) {
  tarn::darray<float> flat(12, 0.7f);
  mg::smoothingvec(flat, 12, 3);
  for (int i = 1; i <= 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(flat(i), 0.7f);
  }

  tarn::darray<float> y(15, 0.0f);
  y(8) = 1.0f;
  // The fill of -1 would show up in entries left unwritten. The spike reaches three neighbours on
  // either side with weights 10, 5 and 1 over 32, that is 0.3125, 0.15625 and 0.03125. The point
  // itself has no weight, so out(8) is 0.
  tarn::darray<float> out(15, -1.0f);
  mg::smoothingvec(y, 15, 1, out);
  const std::vector<float> expected = {0, 0, 0, 0, 0.03125f, 0.15625f, 0.3125f, 0,
                                       0.3125f, 0.15625f, 0.03125f, 0, 0, 0, 0};
  korvan_test::expect_floats(out.v, expected);
  EXPECT_EQ(y(8), 1.0f);  // y is left alone when out is given
}

TEST(MathSmallTools, SmoothingEndsAndPasses) {
  // Ramp: the end formulas divide each neighbour sum by its weights.
  tarn::darray<float> y(7);
  for (int i = 1; i <= 7; ++i) y(i) = static_cast<float>(i);
  tarn::darray<float> s(7);
  mg::smoothingvec(y, 7, 1, s);
  // Neighbours missing at an end drop out of both the sum and the divisor: 10 + 5 + 1 = 16 for the
  // first point, 26 for the second, 31 for the third. The middle point has the full 32: (10 * 8 +
  // 5 * 8 + 8) / 32 = 4.
  const std::vector<float> expected = {
      (10 * 2 + 5 * 3 + 4) / 16.0f, (10 * (1 + 3) + 5 * 4 + 5) / 26.0f,
      (10 * (2 + 4) + 5 * (1 + 5) + 6) / 31.0f, 4.0f,
      (10 * (6 + 4) + 5 * (7 + 3) + 2) / 31.0f, (10 * (7 + 5) + 5 * 4 + 3) / 26.0f,
      (10 * 6 + 5 * 5 + 4) / 16.0f};
  korvan_test::expect_floats(s.v, expected);

  // Without out the passes compound; with out every pass restarts from y.
  tarn::darray<float> twice = y;
  mg::smoothingvec(twice, 7, 2);
  tarn::darray<float> again(7);
  // s already holds one pass over y, so one more pass gives the reference for two passes in place.
  // For them to agree, an in-place pass has to read the old neighbour values.
  mg::smoothingvec(s, 7, 1, again);
  korvan_test::expect_floats(twice.v, again.v);
  tarn::darray<float> out(7);
  mg::smoothingvec(y, 7, 5, out);
  korvan_test::expect_floats(out.v, expected);

  tarn::darray<float> untouched = y;
  mg::smoothingvec(untouched, 7, 0);
  EXPECT_EQ(untouched, y);
}

// Fewer than 6 points, or a count beyond the arrays: no reading or writing
// outside them (the sanitizer build checks every index).
TEST(MathSmallTools, SmoothingShortOrOverlongCounts) {
  std::vector<float> five = {1, 5, 2, 8, 3};
  const std::vector<float> original = five;
  mg::smoothingvec(five, 5, 2);
  EXPECT_EQ(five, original);
  std::vector<float> out(5, -1.0f);
  // With too few points for smoothing, out still receives a copy of y.
  mg::smoothingvec(five, 5, 1, tarn::aview<float>(out));
  EXPECT_EQ(out, original);

  // n = 20 on a vector of 7 smooths the 7 points.
  tarn::darray<float> y(7);
  for (int i = 1; i <= 7; ++i) y(i) = static_cast<float>(i * i);
  tarn::darray<float> ref(7);
  mg::smoothingvec(y, 7, 1, ref);
  tarn::darray<float> cut(7);
  mg::smoothingvec(y, 20, 1, cut);
  EXPECT_EQ(cut, ref);
  // An out shorter than y limits the count: 4 points, so no smoothing.
  std::vector<float> out4(4, 0.0f);
  mg::smoothingvec(y, 7, 1, tarn::aview<float>(out4));
  EXPECT_EQ(out4, (std::vector<float>{1, 4, 9, 16}));
}

TEST(MathSmallTools, PointsOnASegment) {
  struct Case {
    std::array<float, 2> start, end;
    int n;
    std::vector<float> expected;  // column by column: x1, y1, x2, y2 ...
  };
  // The segment from (0, 0) to (3, 4) has length 5, so six points lie 1 apart in steps of (0.6,
  // 0.8). Vertical and reversed segments cover an infinite slope and negative steps. An end point
  // about 7e-5 away, or a count of 1, gives zeros.
  const std::vector<Case> cases = {
      {{0, 0}, {3, 0}, 4, {0, 0, 1, 0, 2, 0, 3, 0}},
      {{3, 0}, {0, 0}, 4, {3, 0, 2, 0, 1, 0, 0, 0}},
      {{1, -1}, {1, 2}, 4, {1, -1, 1, 0, 1, 1, 1, 2}},
      {{1, 2}, {1, -1}, 4, {1, 2, 1, 1, 1, 0, 1, -1}},
      {{0, 0}, {3, 4}, 6, {0, 0, 0.6f, 0.8f, 1.2f, 1.6f, 1.8f, 2.4f, 2.4f, 3.2f, 3, 4}},
      {{3, 4}, {0, 0}, 6, {3, 4, 2.4f, 3.2f, 1.8f, 2.4f, 1.2f, 1.6f, 0.6f, 0.8f, 0, 0}},
      {{-2, 5}, {4, -3}, 3, {-2, 5, 1, 1, 4, -3}},
      {{7, 8}, {9, 10}, 2, {7, 8, 9, 10}},
      {{1, 1}, {1.00005f, 1.00005f}, 4, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{1, 1}, {5, 5}, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start[0] << "," << c.start[1] << " -> " << c.end[0]
                                    << "," << c.end[1] << " n " << c.n);
    // The fill of 99 cannot pass for a result, so the zeros expected in the last two rows must
    // have been written.
    tarn::dmatrix<float> pts(2, static_cast<int>(c.expected.size() / 2), 99.0f);
    mg::points_in_line2d(c.start, c.end, c.n, pts);
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(pts.v[k], c.expected[k], 2e-6f);
    }
  }
}

TEST(MathSmallTools, PointsAreEquallySpacedOnAnObliqueSegment) {
  const std::array<float, 2> s = {-1.5f, 2.0f}, e = {2.5f, -1.0f};
  const int n = 11;
  tarn::dmatrix<float> pts(2, n);
  mg::points_in_line2d(s, e, n, pts);
  for (int k = 1; k <= n; ++k) {
    SCOPED_TRACE(k);
    // The reference is computed afresh for each k in double, without accumulating steps: the
    // differences are 4 and -3, so k = 6 gives f = 0.5 and the point (0.5, 0.5).
    const double f = (k - 1) / 10.0;
    EXPECT_NEAR(pts(1, k), -1.5 + 4.0 * f, 2e-6);
    EXPECT_NEAR(pts(2, k), 2.0 - 3.0 * f, 2e-6);
  }
  // No room for n points: pts is left all zero.
  tarn::dmatrix<float> small(2, 3, 5.0f);
  mg::points_in_line2d(s, e, n, small);
  EXPECT_EQ(small, tarn::dmatrix<float>(2, 3));
}
