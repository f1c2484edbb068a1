#pragma once
// An independent double-precision least-squares fit of the third-order
// Birch-Murnaghan equation, the reference for the program's fits of the
// same data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "eos/eos_types.hpp"

namespace independent_fit {

// Birch (1947) third-order pressure at V, in double precision.
inline double bm3_pressure(double v, double v0, double k0, double kp) {
  const double x = std::cbrt(v0 / v);
  return 1.5 * k0 * (std::pow(x, 7.0) - std::pow(x, 5.0)) *
         (1.0 + 0.75 * (kp - 4.0) * (x * x - 1.0));
}

// Gauss-Newton fit of BM3 to (V, P) with unit weights in double precision,
// central-difference derivatives: the values and esds (scaled by the
// chi-square) of V0, K0 and K'.
struct dp_fit {
  double value[3], esd[3];
};

inline dp_fit independent_bm3_fit(const std::vector<double>& v, const std::vector<double>& p,
                                  double v0, double k0, double kp) {
  double a[3] = {v0, k0, kp};
  double cov[3][3] = {};
  double chi2 = 0.0;
  const std::size_t n = v.size();
  for (int cycle = 0; cycle < 50; ++cycle) {
    double nm[3][3] = {}, rhs[3] = {};
    chi2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double r = p[i] - bm3_pressure(v[i], a[0], a[1], a[2]);
      chi2 += r * r;
      double d[3];
      for (int k = 0; k < 3; ++k) {
        double hi[3] = {a[0], a[1], a[2]}, lo[3] = {a[0], a[1], a[2]};
        const double h = 1.0e-6 * std::fabs(a[k]);
        hi[k] += h;
        lo[k] -= h;
        d[k] = (bm3_pressure(v[i], hi[0], hi[1], hi[2]) -
                bm3_pressure(v[i], lo[0], lo[1], lo[2])) / (2.0 * h);
      }
      for (int k = 0; k < 3; ++k) {
        rhs[k] += d[k] * r;
        for (int l = 0; l < 3; ++l) nm[k][l] += d[k] * d[l];
      }
    }
    // The inverse by cofactors.
    const double det = nm[0][0] * (nm[1][1] * nm[2][2] - nm[1][2] * nm[2][1]) -
                       nm[0][1] * (nm[1][0] * nm[2][2] - nm[1][2] * nm[2][0]) +
                       nm[0][2] * (nm[1][0] * nm[2][1] - nm[1][1] * nm[2][0]);
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) {
        const int r0 = (l + 1) % 3, r1 = (l + 2) % 3, c0 = (k + 1) % 3, c1 = (k + 2) % 3;
        cov[k][l] = (nm[r0][c0] * nm[r1][c1] - nm[r0][c1] * nm[r1][c0]) / det;
      }
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) a[k] += cov[k][l] * rhs[l];
  }
  chi2 /= static_cast<double>(n - 3);
  dp_fit f;
  for (int k = 0; k < 3; ++k) {
    f.value[k] = a[k];
    f.esd[k] = std::sqrt(chi2 * cov[k][k]);
  }
  return f;
}

// The fit of the 20 MgO points at 300 K of Dewaele et al. (2000): the
// independent fit gives the stated V0 74.687(199), K0 164.13(8.71) and
// K' 3.698(414) within a tenth of their esds, and a set fitted to the same
// points has its values within a tenth of an esd and its esds within 1 %.
inline void expect_mgo_300k_fit(const tarn_eos::eos_type& e, const dp_fit& dp) {
  const double stated[3] = {74.687, 164.13, 3.698};
  const double stated_esd[3] = {0.199, 8.71, 0.414};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(dp.value[k - 1], stated[k - 1], 0.1 * stated_esd[k - 1]);
    EXPECT_NEAR(e.params(k), dp.value[k - 1], 0.1 * dp.esd[k - 1]);
    EXPECT_NEAR(e.esd(k), dp.esd[k - 1], 0.01 * dp.esd[k - 1]);
  }
}

}  // namespace independent_fit
