// Doolittle inversion: the inverse, and the zeros with their status when a
// diagonal element or a pivot vanishes, in the general and the normal-matrix
// (positive semi-definite) modes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/math_general.hpp"

namespace {

namespace mg = tarn_math_general;

TEST(DoolittleInverse, InvertsOrGivesZerosWithTheReason) {
  using status = mg::inverse_status;
  const double nan = std::nan("");
  const struct {
    const char* what;
    int size, n;  // the leading n x n block of a size x size matrix
    std::vector<double> a;  // row by row
    bool semi_definite;
    status expected;
    std::vector<double> inverse;  // row by row, when ok
  } cases[] = {
      {"symmetric positive definite", 3, 3, {4, -2, 0, -2, 4, -2, 0, -2, 4}, true, status::ok,
       {0.375, 0.25, 0.125, 0.25, 0.5, 0.25, 0.125, 0.25, 0.375}},
      {"negative pivot, general", 2, 2, {1, 2, 3, 4}, false, status::ok, {-2, 1, 1.5, -0.5}},
      {"negative pivot, normal matrix", 2, 2, {1, 2, 3, 4}, true, status::vanishing_pivot, {}},
      {"leading block", 3, 2, {2, 1, 9, 1, 1, 9, 9, 9, 9}, true, status::ok, {1, -1, -1, 2}},
      {"zero diagonal element", 2, 2, {0, 1, 1, 0}, false, status::zero_diagonal, {}},
      {"NaN element", 2, 2, {1, nan, nan, 1}, false, status::vanishing_pivot, {}},
      {"rank one to rounding", 2, 2, {0.1 * 0.1, 0.1 * 0.3, 0.1 * 0.3, 0.3 * 0.3}, true,
       status::vanishing_pivot, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tarn::dmatrix<double> a(c.size, c.size), inv(c.size, c.size, 7.0);
    for (int i = 1; i <= c.size; ++i)
      for (int j = 1; j <= c.size; ++j)
        a(i, j) = c.a[static_cast<std::size_t>((i - 1) * c.size + j - 1)];
    const double fraction = c.semi_definite ? mg::normal_pivot_fraction : mg::general_pivot_fraction;
    EXPECT_EQ(mg::doolittle_inverse(inv, tarn::mview<const double>(a), c.n, fraction,
                                    c.semi_definite),
              c.expected);
    for (int i = 1; i <= c.size; ++i)
      for (int j = 1; j <= c.size; ++j) {
        double expected = 7.0;  // outside the block: untouched
        if (i <= c.n && j <= c.n)
          expected = c.inverse.empty()
                         ? 0.0
                         : c.inverse[static_cast<std::size_t>((i - 1) * c.n + j - 1)];
        EXPECT_NEAR(inv(i, j), expected, 1.0e-14) << i << "," << j;
      }
  }
}

}  // namespace
