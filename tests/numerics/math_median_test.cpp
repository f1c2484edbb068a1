/*
 * Checks two routines on small tables with known answers, and the median also on seeded random
 * data. The median call reorders its vector in place, so the tests look at the elements left
 * behind as well as at the returned value. The co-prime call divides a vector of integers by a
 * common factor and can hand that factor back through an optional pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "numerics/math_general.hpp"

namespace mg = tarn_math_general;

TEST(AmMedian, KnownVectors) {
  struct Case {
    std::vector<float> x;
    int n;
    float median;
    // Exact order left behind, which need not be sorted. For 4, 1, 3, 2 the halves end as {2, 1}
    // and {3, 4}, and the median is (2 + 3) / 2 = 2.5.
    std::vector<float> x_out;
  };
  const std::vector<Case> cases = {
      {{3.0f, 1.0f, 2.0f}, 3, 2.0f, {1.0f, 2.0f, 3.0f}},
      {{4.0f, 1.0f, 3.0f, 2.0f}, 4, 2.5f, {2.0f, 1.0f, 3.0f, 4.0f}},
      // The first partition stops with i = j = h: the window narrows once more.
      {{1.0f, 0.0f, 2.0f, 0.0f}, 4, 0.5f, {0.0f, 0.0f, 1.0f, 2.0f}},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 9, 5.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 10, 4.5f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // Short counts leave x unchanged.
      {{5.0f, 1.0f, 7.0f}, 0, 0.0f, {5.0f, 1.0f, 7.0f}},
      {{5.0f, 1.0f, 7.0f}, -1, 0.0f, {5.0f, 1.0f, 7.0f}},
      {{5.0f, 1.0f, 7.0f}, 1, 5.0f, {5.0f, 1.0f, 7.0f}},
      {{5.0f, 1.0f, 7.0f}, 2, 3.0f, {5.0f, 1.0f, 7.0f}},
      {{}, 0, 0.0f, {}},
      // Elements beyond n are not touched.
      {{3.0f, 1.0f, 2.0f, -9.0f}, 3, 2.0f, {1.0f, 2.0f, 3.0f, -9.0f}},
      {{2, 2, 2, 2, 2}, 5, 2.0f, {2, 2, 2, 2, 2}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    std::vector<float> x = cases[k].x;
    // Starts at -1 so that the expected 0 for n <= 0 proves the call writes a result.
    float median = -1.0f;
    mg::am_median(x, cases[k].n, median);
    EXPECT_EQ(median, cases[k].median);
    EXPECT_EQ(x, cases[k].x_out);
  }
}

// Against the median of a sorted copy, with many ties (values 0, 1, 2) and
// with distinct values, for odd and even counts.
TEST(AmMedian, RandomVectorsGiveTheTextbookMedian) {
  std::mt19937 gen(12345u);
  std::uniform_int_distribution<int> few(0, 2);
  std::uniform_real_distribution<float> wide(-100.0f, 100.0f);
  for (int n = 1; n <= 40; ++n)
    for (int trial = 0; trial < 30; ++trial) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " trial " << trial);
      // The two extra elements lie beyond n and must keep their values, which the last two checks
      // confirm.
      std::vector<float> x(static_cast<std::size_t>(n) + 2);
      for (float& e : x) e = trial % 2 == 0 ? static_cast<float>(few(gen)) : wide(gen);
      const std::vector<float> x0 = x;
      std::vector<float> sorted(x0.begin(), x0.begin() + n);
      std::sort(sorted.begin(), sorted.end());
      const std::size_t h = static_cast<std::size_t>(n / 2);
      // With h = n / 2 counted from zero, n = 5 takes sorted[2] and n = 4 averages sorted[1] and
      // sorted[2]. The comparison below is exact, so the rounding of this expression matters.
      const float expected = n % 2 == 1 ? sorted[h] : (sorted[h - 1] + sorted[h]) * 0.5f;
      float median = 0.0f;
      mg::am_median(x, n, median);
      EXPECT_EQ(median, expected);
      // Sorting both sides ignores the order but still catches a lost or duplicated element.
      std::vector<float> after(x.begin(), x.begin() + n);
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, sorted);
      EXPECT_EQ(x[x.size() - 2], x0[x0.size() - 2]);
      EXPECT_EQ(x[x.size() - 1], x0[x0.size() - 1]);
    }
}

TEST(CoPrimeVector, KnownVectors) {
  struct Case {
    std::vector<int> v, cop;
    int f;
  };
  const int lo = std::numeric_limits<int>::min();
  // Signs stay with the elements and the factor is positive: -4, 6, -8 becomes -2, 3, -4 with
  // factor 2. All zeros give factor 1.
  const std::vector<Case> cases = {
      {{4, 6, 8}, {2, 3, 4}, 2},
      {{-4, 6, -8}, {-2, 3, -4}, 2},
      {{30, 45, 60}, {2, 3, 4}, 15},
      {{0, 0, 6}, {0, 0, 1}, 6},
      {{-10}, {-1}, 10},
      {{1024, 2048, 4096}, {1, 2, 4}, 1024},
      {{2, 3}, {2, 3}, 1},
      {{0, 0, 0}, {0, 0, 0}, 1},
      {{1, -1, 0}, {1, -1, 0}, 1},
      {{7918, 2}, {3959, 1}, 2},
      // The largest magnitude reaches the last tabulated prime: nothing is divided out.
      {{7919, 2}, {7919, 2}, 1},
      {{0, -7919}, {0, -7919}, 1},
      {{2 * 7907, 4 * 7907}, {2 * 7907, 4 * 7907}, 1},
      // The magnitude of the smallest int, 2^31, is beyond the table too.
      {{lo, 2}, {lo, 2}, 1},
      {{lo}, {lo}, 1},
      {{}, {}, 1},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    const auto& c = cases[k];
    // Five stale values, more than any case holds, so both size and contents must be replaced.
    tarn::darray<int> cop(5, 77);
    int f = -1;
    mg::co_prime_vector(c.v, cop, &f);
    EXPECT_EQ(std::vector<int>(cop.begin(), cop.end()), c.cop);
    EXPECT_EQ(f, c.f);
    tarn::darray<int> without;
    mg::co_prime_vector(c.v, without);
    EXPECT_EQ(without, cop);
  }
}
