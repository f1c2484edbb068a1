// Reference values per data group: estimates of Vo, ao, bo, co and do, and
// the length of a direction or the d-spacing of a plane for every
// observation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "crystal/crystal_metrics.hpp"
#include "crystal/reflections_utilities.hpp"
#include "numerics/math_metric.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_dialog_data {

using namespace vexa_parameters;

namespace {

// The axis letter of an estimate: 'P', 'T', or 0 for anything else.
char axis_letter(const std::string& axis) {
  if (axis.empty()) return 0;
  const char c = tarn::upper(axis.substr(0, 1))[0];
  return (c == 'P' || c == 'T') ? c : 0;
}

// Quantity k (1 V, 2 a, 3 b, 4 c) of an observation and its esd.
float quantity(const tarn_eos::eos_data_type& point, int k) {
  return k == 1 ? point.v : point.cell(k - 1);
}
float quantity_esd(const tarn_eos::eos_data_type& point, int k) {
  return k == 1 ? point.sigv : point.sigcell(k - 1);
}

}  // namespace

// Weighted least-squares straight line, weights 1/s^2 (Bevington & Robinson,
// Data Reduction and Error Analysis, ch. 6).  D = S Sxx - Sx^2 vanishes when
// all x are equal, but in single precision the difference of the two
// products may then keep a rounding residue of either sign; equal x are
// therefore refused by comparison, and any D not above 0 as well.
bool linearfit(int m, const float* x, const float* y, const float* s, float& a, float& b,
               float& sa, float& sb, float* chi2) {
  float S = 0.0f, Sx = 0.0f, Sy = 0.0f, Sxx = 0.0f, Sxy = 0.0f;
  bool spread = false;
  for (int j = 0; j < m; ++j) {
    const float w = 1.0f / (s[j] * s[j]);
    S += w;
    Sx += w * x[j];
    Sy += w * y[j];
    Sxx += w * x[j] * x[j];
    Sxy += w * x[j] * y[j];
    if (x[j] != x[0]) spread = true;
  }
  const float D = S * Sxx - Sx * Sx;
  if (!spread || !(D > 0.0f)) return false;
  b = (S * Sxy - Sx * Sy) / D;
  a = (Sy - Sx * b) / S;
  sa = std::sqrt(Sxx / D);
  sb = std::sqrt(S / D);
  if (chi2 != nullptr) {
    // Reduced chi-square; with no degree of freedom left (two points) the
    // line passes through both and there is nothing to divide.
    float sum = 0.0f;
    for (int j = 0; j < m; ++j) {
      const float r = (b * x[j] + a - y[j]) / s[j];
      sum += r * r;
    }
    *chi2 = m > 2 ? sum / static_cast<float>(m - 2) : 0.0f;
  }
  return true;
}

void define_v0(const std::string& axis, std::optional<float> reference) {
  const char c = axis_letter(axis);
  if (c == 0) return;
  const float x0 = (c == 'P' && reference) ? *reference : 0.0f;
  const int n = dat.n;
  for (int k = 1; k <= 4; ++k) {
    if (dat_grp(k, 1) == 0) continue;
    for (int g = 1; g <= 5; ++g) {
      auto counted = [&](int i) { return dat.eosd(i).iuse != 0 && dat.eosd(i).igrp(1) == g; };

      if (c == 'T') {
        // The coldest counted observation below 1000 K, the first on ties.
        float tmin = 1000.0f;
        int icold = 0;
        for (int i = 1; i <= n; ++i)
          if (counted(i) && std::fabs(dat.eosd(i).t) < tmin) {
            tmin = std::fabs(dat.eosd(i).t);
            icold = i;
          }
        if (icold > 0) {
          v0g(k, g) = quantity(dat.eosd(icold), k);
          sv0g(k, g) = quantity_esd(dat.eosd(icold), k);
        }
        continue;
      }

      // Along pressure: the counted observation of smallest |P| (first on
      // ties), the smallest step to the previous observation of the list,
      // and the points of the line in |P|.
      int ilow = 0;
      float step = 1000.0f;
      bool any_esd = false;
      std::vector<float> xs, ys, ss;
      for (int i = 1; i <= n; ++i) {
        if (!counted(i)) continue;
        const tarn_eos::eos_data_type& point = dat.eosd(i);
        const float ap = std::fabs(point.p);
        if (ilow == 0 || ap < std::fabs(dat.eosd(ilow).p)) ilow = i;
        if (i > 1) step = std::min(step, std::fabs(point.p - dat.eosd(i - 1).p));
        const float esd = quantity_esd(point, k);
        if (esd > 0.0f) any_esd = true;
        xs.push_back(ap);
        ys.push_back(quantity(point, k));
        ss.push_back(esd > 0.0f ? esd : 1.0f);
      }
      if (ilow == 0) continue;
      const float pmin = std::min(1000.0f, std::fabs(dat.eosd(ilow).p));
      const float tolerance = 0.01f * step;
      const float distance = std::fabs(pmin - x0);
      float a = 0.0f, b = 0.0f, sa = 0.0f, sb = 0.0f;
      if (tolerance < distance &&
          linearfit(static_cast<int>(xs.size()), xs.data(), ys.data(), ss.data(), a, b, sa, sb)) {
        v0g(k, g) = a + b * x0;
        sv0g(k, g) = any_esd ? sa + sb * x0 : 0.0f;
      } else {
        // An observation at the reference, or points that fix no line.
        v0g(k, g) = quantity(dat.eosd(ilow), k);
        sv0g(k, g) = quantity_esd(dat.eosd(ilow), k);
      }
    }
  }
}

void calc_vec_d() {
  if (vec_t_d.empty()) return;
  // The tab whose direction was read: the UVW/hkl page's current EoS tab,
  // EoS1 while the page has not been shown since the state was reset (its
  // counter is then 0, and 0 would index before the array).
  const int e = neos_d >= 1 && neos_d <= 3 ? neos_d : 1;
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= vec_t_d.extent(1); ++i) vec_t_d(i, j, e) = 0.0f;
  const tarn::farray<int, 3> u = {{uvw(1, e), uvw(2, e), uvw(3, e)}};
  // A zero index vector has no length and no plane: its entries stay 0.
  if (u(1) == 0 && u(2) == 0 && u(3) == 0) return;

  for (int i = 1; i <= dat.n; ++i) {
    const tarn_eos::eos_data_type& point = dat.eosd(i);
    tarn_crystal_metrics::cell_metrics_type cell;
    tarn_crystal_metrics::set_crystal_cell(point.cell, point.ang, cell);
    if (tarn_crystal_metrics::err_crys) break;
    float value = 0.0f, sum = 0.0f;
    if (!uvw_dir(e)) {
      // d = 1 / (2 sin(theta)/lambda); edge esds propagated through d^-2.
      value = 0.5f / tarn_reflections_utilities::hs_i(u, cell);
      for (int j = 1; j <= 3; ++j) {
        const float t = static_cast<float>(u(j) * u(j)) * cell.rec_lengths(j) * point.sigcell(j) /
                        (cell.lengths(j) * cell.lengths(j));
        sum += t * t;
      }
      vec_t_d(i, 2, e) = value * value * value * std::sqrt(sum);
    } else {
      // L = sqrt(u G u); edge esds propagated through L^2.
      value = tarn_math_general::norm_i(u, cell.GD);
      for (int j = 1; j <= 3; ++j) {
        const float t = static_cast<float>(u(j) * u(j)) * cell.lengths(j) * point.sigcell(j);
        sum += t * t;
      }
      vec_t_d(i, 2, e) = std::sqrt(sum) / value;
    }
    vec_t_d(i, 1, e) = value;
  }
}

void define_d0_uvw(const std::string& axis, std::optional<float> reference) {
  if (!cell_defined || vec_t_d.empty()) return;
  if (std::all_of(uvw.begin(), uvw.end(), [](int h) { return h == 0; })) return;
  const char c = axis_letter(axis);
  if (c == 0) return;
  const float x0 = reference ? *reference : (c == 'P' ? 0.0f : 298.0f);
  const float tiny = tarn_eos::tiny_sp;

  for (int e = 1; e <= 3; ++e) {
    const int gs = eos_grp(12 + e);
    std::vector<float> xs, ys, ss;
    for (int i = 1; i <= dat.n; ++i) {
      const tarn_eos::eos_data_type& point = dat.eosd(i);
      if (point.iuse == 0 || (gs >= 1 && point.igrp(1) != gs)) continue;
      xs.push_back(c == 'P' ? point.p : point.t);
      ys.push_back(vec_t_d(i, 1, e));
      ss.push_back(vec_t_d(i, 2, e));
    }
    if (xs.empty()) continue;
    const int slot = std::max(gs, 1);

    // Without esds the line is unweighted; a zero esd among positive ones
    // weighs like the smallest positive one rather than infinitely.
    float smallest = 0.0f;
    for (float s : ss)
      if (s > tiny && (smallest == 0.0f || s < smallest)) smallest = s;
    const bool weighted = smallest > 0.0f;
    for (float& s : ss)
      if (!weighted)
        s = 0.001f;
      else if (!(s > tiny))
        s = smallest;

    bool taken = false;
    for (std::size_t j = 0; j < xs.size() && !taken; ++j)
      if (std::fabs(x0 - xs[j]) <= 0.001f) {
        d0_vec(e, slot) = ys[j];
        sd0_vec(e, slot) = ss[j];
        taken = true;
      }
    if (taken) continue;

    float a = 0.0f, b = 0.0f, sa = 0.0f, sb = 0.0f;
    if (linearfit(static_cast<int>(xs.size()), xs.data(), ys.data(), ss.data(), a, b, sa, sb)) {
      d0_vec(e, slot) = a + b * x0;
      sd0_vec(e, slot) = weighted ? sa + sb * x0 : 0.001f * d0_vec(e, slot);
    } else {
      // All collected points at one x: the first of them.
      d0_vec(e, slot) = ys[0];
      sd0_vec(e, slot) = ss[0];
    }
  }
}

}  // namespace vexa_dialog_data
