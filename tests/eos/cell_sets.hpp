#pragma once
// Cell EoS sets shared by the cell-property tests: BM3 axis sets with chosen
// reference values and moduli, cells built from them, and directions.

#include <string>
#include <utility>
#include <vector>

#include "eos/eos.hpp"
#include "eos_sets.hpp"

namespace cell_sets {

using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;

// A BM3 set of reference volume (or length, linear true) v0, modulus m0 and
// m' (linear moduli for a linear set), with thermal model itherm.
inline eos_type bm3_set(float v0, float m0, float mp, int itherm = 0, bool linear = true) {
  eos_type e = eos_sets::make_set(2, 3, itherm, linear);
  e.params(1) = v0;
  e.params(2) = m0;
  e.params(3) = mp;
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// bm3_set with a constant dM/dT (dK/dT of a volume set).
inline eos_type bm3_set_dmdt(float v0, float m0, float mp, int itherm, bool linear, float dmdt) {
  eos_type e = bm3_set(v0, m0, mp, itherm, linear);
  e.icross = 1;
  e.params(8) = dmdt;
  tarn_eos::set_eos_use(e);
  return e;
}

// Angle polynomials: the angles at P = 0 and T = tref, and the terms in P,
// dT, P^2, dT^2 and P dT shared by the three angles.
struct angle_poly {
  float alpha = 90.0f, beta = 90.0f, gamma = 90.0f;
  float dp = 0.0f, dt = 0.0f, dp2 = 0.0f, dt2 = 0.0f, dpdt = 0.0f;
};

// A cell set of the system with sets on the given axes (0 V, 1-3 a, b, c,
// 4-6 d100, d010, d001) and, when given, angle polynomials.

inline eos_cell_type make_cell(const std::string& system,
                               const std::vector<std::pair<int, eos_type>>& axes,
                               const angle_poly* angles = nullptr) {
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = system;
  for (const auto& [i, e] : axes) cell.eos(i) = e;
  if (angles) {
    auto& a = cell.angle_eos;
    a.iangle = 1;
    tarn_eos::init_eos_angles(a);
    const float values[3] = {angles->alpha, angles->beta, angles->gamma};
    for (int i = 1; i <= 3; ++i) {
      a.angle_poly(i, 0, 1) = values[i - 1];
      a.angle_poly(i, 1, 1) = angles->dp;
      a.angle_poly(i, 2, 1) = angles->dt;
      a.angle_poly(i, 1, 2) = angles->dp2;
      a.angle_poly(i, 2, 2) = angles->dt2;
      a.angle_poly(i, 3, 1) = angles->dpdt;
    }
  }
  tarn_eos::set_cell_types(cell);
  return cell;
}

// A cell set of the system with linear BM3 sets (Berman thermal model; a
// volume set on V) on the axes named by the letters of `axes` (V, a, b, c,
// and 1-3 for d100, d010, d001), each titled prefix + its letter so that
// copies can be traced.
inline eos_cell_type lettered_cell(const std::string& system, const std::string& axes,
                                   const std::string& prefix = "set ") {
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = system;
  const std::string names = "Vabc123";
  for (char c : axes) {
    const int i = static_cast<int>(names.find(c));
    cell.eos(i) = eos_sets::make_set(2, 3, 1, i != 0);
    cell.eos(i).title = prefix + c;
  }
  tarn_eos::set_cell_types(cell);
  return cell;
}

// Cell axis i, and a general direction [uvw] (vtype "U") or (hkl) ("H").
inline axis_type axis(int i) {
  axis_type a;
  a.ieos = i;
  return a;
}
inline axis_type direction(float u, float v, float w, const char* vtype) {
  axis_type a;
  a.ieos = -2;
  a.vector(1) = u;
  a.vector(2) = v;
  a.vector(3) = w;
  a.vtype = vtype;
  return a;
}

}  // namespace cell_sets
