// tarn_eos: properties of the axes and of general directions of a cell set,
// and the whole cell at P and T.

#include "eos/eos_cell_props.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <string>

#include "eos/eos_cell_angles.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/math_general.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

using detail::cell_system_code;
using tarn_crystal_metrics::cell_metrics_type;
using tarn_crystal_metrics::vec3;

constexpr float fallback_length = 10.0f;

// The set that axis i evaluates for codes 1 and 4 (nullptr for a monoclinic
// unique axis that is not defined).
const eos_type* own_set(const eos_cell_type& cell, int i) {
  if (cell.loaded(i) == axis_loaded) return &cell.eos(i);
  if (cell.unique >= 1 && cell.unique <= 3) return &cell.eos(cell.unique);
  return nullptr;
}

// The axis level of one quantity: the own set (codes 1 and 4), edge a (code
// 2, through edge a's own code), the third-axis routine (code 3), otherwise
// the fallback.
template <class Set, class Third, class Self>
float by_code(const eos_cell_type& cell, int i, float fallback, Set set, Third third, Self self) {
  if (i < 0 || i > 6) return fallback;
  switch (cell.loaded(i)) {
    case axis_loaded:
    case axis_unique: {
      const eos_type* e = own_set(cell, i);
      return e ? set(*e) : fallback;
    }
    case axis_symmetry:
      // Edge a itself marked as following edge a has only its own set.
      return i == 1 ? set(cell.eos(1)) : self(1);
    case axis_calculated:
      return third(i);
    default:
      return fallback;
  }
}

bool is_axis(const axis_type& axis) { return axis.ieos >= 0 && axis.ieos <= 6; }
bool is_general(const axis_type& axis) { return axis.ieos == -2; }

cell_metrics_type make_cell(const vec3& edges, const vec3& angles, const std::string& code) {
  cell_metrics_type record;
  tarn_crystal_metrics::set_crystal_cell(edges, angles, record, code);
  return record;
}

// The unique angle of a monoclinic cell without angle polynomial, or the
// triclinic angle i, from its sine s.
float angle_from_sine(float s, bool obtuse) {
  if (s > 0.999999f) return 90.0f;
  const float angle = tarn_math_general::asind_sp(s);
  return obtuse ? 180.0f - angle : angle;
}

}  // namespace

// ---- Cell level --------------------------------------------------------------

float get_volume_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  if (is_axis(axis)) return get_volume_axis(p, t, cell, axis.ieos);
  if (is_general(axis)) return get_volume_general(p, t, cell, axis);
  return fallback_length;
}

float get_press_cell(float l, float t, const eos_cell_type& cell, const axis_type& axis) {
  if (is_axis(axis)) return get_press_axis(l, t, cell, axis.ieos);
  if (is_general(axis)) return get_press_general(l, t, cell, axis);
  return 0.0f;
}

float get_mod_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  if (is_axis(axis)) return get_mod_axis(p, t, cell, axis.ieos);
  if (is_general(axis)) return get_mod_general(p, t, cell, axis);
  return 0.0f;
}

float get_modp_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  if (is_axis(axis)) return get_modp_axis(p, t, cell, axis.ieos);
  if (is_general(axis)) return get_modp_general(p, t, cell, axis);
  return 0.0f;
}

float get_dmdt_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  if (is_axis(axis)) return get_dmdt_axis(p, t, cell, axis.ieos);
  if (is_general(axis)) return get_dmdt_general(p, t, cell, axis);
  return 0.0f;
}

float get_alpha_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  if (is_axis(axis)) return get_alpha_axis(p, t, cell, axis.ieos);
  if (is_general(axis)) return get_alpha_general(p, t, cell, axis);
  return 0.0f;
}

// ---- Axis level --------------------------------------------------------------

float get_volume_axis(float p, float t, const eos_cell_type& cell, int i) {
  return by_code(
      cell, i, fallback_length, [&](const eos_type& e) { return get_volume(p, t, e); },
      [&](int j) { return get_volume_third(p, t, cell, j); },
      [&](int j) { return get_volume_axis(p, t, cell, j); });
}

float get_press_axis(float l, float t, const eos_cell_type& cell, int i) {
  return by_code(
      cell, i, 0.0f, [&](const eos_type& e) { return get_pressure(l, t, e); },
      [&](int j) { return get_press_third(l, t, cell, j); },
      [&](int j) { return get_press_axis(l, t, cell, j); });
}

float get_mod_axis(float p, float t, const eos_cell_type& cell, int i) {
  return by_code(
      cell, i, 0.0f, [&](const eos_type& e) { return get_k(p, t, e); },
      [&](int j) { return get_mod_third(p, t, cell, j); },
      [&](int j) { return get_mod_axis(p, t, cell, j); });
}

float get_modp_axis(float p, float t, const eos_cell_type& cell, int i) {
  return by_code(
      cell, i, 0.0f, [&](const eos_type& e) { return get_kp(p, t, e); },
      [&](int j) { return get_modp_third(p, t, cell, j); },
      [&](int j) { return get_modp_axis(p, t, cell, j); });
}

float get_dmdt_axis(float p, float t, const eos_cell_type& cell, int i) {
  return by_code(
      cell, i, 0.0f, [&](const eos_type& e) { return dkdt_cal(p, t, e); },
      [&](int j) { return get_dmdt_third(p, t, cell, j); },
      [&](int j) { return get_dmdt_axis(p, t, cell, j); });
}

float get_alpha_axis(float p, float t, const eos_cell_type& cell, int i) {
  return by_code(
      cell, i, 0.0f, [&](const eos_type& e) { return alpha_cal(p, t, e); },
      [&](int j) { return get_alpha_third(p, t, cell, j); },
      [&](int j) { return get_alpha_axis(p, t, cell, j); });
}

// ---- General directions ------------------------------------------------------
//
// The length of [uvw] is L^2 = u.G.u and the spacing of (hkl) 1/d^2 = h.G*.h,
// G the direct metric tensor of the cell at P and T (G_ii = a_i^2,
// G_ij = a_i a_j cos(angle_k)) and G* its inverse.  With y = ln L the modulus
// and its derivatives follow from the first and second P and T derivatives of
// G (e.g. Nye 1957, ch. 6, for the metric; the chain rule throughout):
//   M = -1/y_P,  M' = y_PP / y_P^2,  dM/dT = y_PT / y_P^2,  alpha = y_T.
// The derivatives of each edge come from its own set (ln a: -1/M, M'/M^2,
// alpha, dM/dT / M^2), those of the angles from the angle polynomial or from
// the sines V / (a b c) of a cell without one; everything is combined in
// double precision, so no quantity is sampled across where it stops existing.

namespace {

// A quantity with its derivatives in P and T, and the error text of each
// derivative (blank when it exists).
struct pt_derivs {
  double v = 0.0, p = 0.0, pp = 0.0, t = 0.0, pt = 0.0;
  std::string err_p, err_pp, err_t, err_pt;
};

// The first error text of the list.
std::string first_error(std::initializer_list<const std::string*> texts) {
  for (const std::string* s : texts)
    if (!s->empty()) return *s;
  return {};
}

void join_errors(pt_derivs& to, const pt_derivs& from) {
  if (to.err_p.empty()) to.err_p = from.err_p;
  if (to.err_pp.empty()) to.err_pp = from.err_pp;
  if (to.err_t.empty()) to.err_t = from.err_t;
  if (to.err_pt.empty()) to.err_pt = from.err_pt;
}

// The sum of the terms, each with its factor.
pt_derivs linear(std::initializer_list<std::pair<double, const pt_derivs*>> terms) {
  pt_derivs r;
  for (const auto& [f, x] : terms) {
    r.v += f * x->v;
    r.p += f * x->p;
    r.pp += f * x->pp;
    r.t += f * x->t;
    r.pt += f * x->pt;
    join_errors(r, *x);
  }
  return r;
}

pt_derivs product(const pt_derivs& a, const pt_derivs& b) {
  pt_derivs r;
  r.v = a.v * b.v;
  r.p = a.p * b.v + a.v * b.p;
  r.pp = a.pp * b.v + 2.0 * a.p * b.p + a.v * b.pp;
  r.t = a.t * b.v + a.v * b.t;
  r.pt = a.pt * b.v + a.p * b.t + a.t * b.p + a.v * b.pt;
  join_errors(r, a);
  join_errors(r, b);
  return r;
}

// f(x) from f, f' and f'' at x.
pt_derivs function_of(const pt_derivs& x, double f0, double f1, double f2) {
  pt_derivs r;
  r.v = f0;
  r.p = f1 * x.p;
  r.pp = f2 * x.p * x.p + f1 * x.pp;
  r.t = f1 * x.t;
  r.pt = f2 * x.p * x.t + f1 * x.pt;
  r.err_p = x.err_p;
  r.err_t = x.err_t;
  r.err_pp = first_error({&x.err_p, &x.err_pp});
  r.err_pt = first_error({&x.err_p, &x.err_t, &x.err_pt});
  return r;
}

pt_derivs log_of(const pt_derivs& x) {
  return function_of(x, std::log(x.v), 1.0 / x.v, -1.0 / (x.v * x.v));
}

// The reason a library routine gave, or blank; clears the error state.
std::string taken_error() {
  std::string reason = err_eos ? tarn::trim(err_eos_mess) : std::string();
  if (err_eos && reason.empty()) reason = "error";
  init_err_eos();
  return reason;
}

// ln X from the value, modulus M, dM/dP, dM/dT and expansion of a length
// or volume X: d/dP -1/M, d2/dP2 M'/M^2, d/dT alpha, d2/dPdT dM/dT / M^2.
template <class V, class M, class Mp, class Mt, class Al>
pt_derivs log_derivs(V value, M mod, Mp modp, Mt dmdt, Al alpha) {
  pt_derivs d;
  init_err_eos();
  d.v = std::log(std::fabs(static_cast<double>(value())));
  init_err_eos();
  const double m = mod();
  d.err_p = taken_error();
  if (d.err_p.empty() && !(std::isfinite(m) && m != 0.0)) d.err_p = "modulus zero or not finite";
  const double mp = modp();
  d.err_pp = taken_error();
  const double mt = dmdt();
  d.err_pt = taken_error();
  d.t = alpha();
  d.err_t = taken_error();
  if (d.err_pp.empty()) d.err_pp = d.err_p;
  if (d.err_pt.empty()) d.err_pt = d.err_p;
  if (d.err_p.empty()) {
    d.p = -1.0 / m;
    d.pp = mp / (m * m);
    d.pt = mt / (m * m);
  }
  return d;
}

// The same of a set of its own.
pt_derivs set_log_derivs(float p, float t, const eos_type& e) {
  return log_derivs([&] { return get_volume(p, t, e); }, [&] { return get_k(p, t, e); },
                    [&] { return get_kp(p, t, e); }, [&] { return dkdt_cal(p, t, e); },
                    [&] { return alpha_cal(p, t, e); });
}

// Angle i of the polynomial in radians.
pt_derivs angle_poly_derivs(float p, float t, const eos_type& eos, int i) {
  pt_derivs d;
  const double to_rad = tarn_math_general::to_rad;
  const auto& c = eos.angle_poly;
  d.v = 90.0 * to_rad;
  if (c(i, 0, 1) < tiny_sp) return d;
  init_err_eos();
  d.v = static_cast<double>(get_angle_poly(p, t, eos, i)) * to_rad;
  init_err_eos();
  const double x = p;
  const double dt = static_cast<double>(t) - eos.tref;
  const auto k = [&](int a, int b) { return static_cast<double>(c(i, a, b)); };
  d.p = (k(1, 1) + 2.0 * k(1, 2) * x + 3.0 * k(1, 3) * x * x + k(3, 1) * dt +
         2.0 * k(3, 2) * x * dt + k(3, 3) * dt * dt) * to_rad;
  d.pp = (2.0 * k(1, 2) + 6.0 * k(1, 3) * x + 2.0 * k(3, 2) * dt) * to_rad;
  d.t = (k(2, 1) + 2.0 * k(2, 2) * dt + 3.0 * k(2, 3) * dt * dt + k(3, 1) * x + k(3, 2) * x * x +
         2.0 * k(3, 3) * x * dt) * to_rad;
  d.pt = (k(3, 1) + 2.0 * k(3, 2) * x + 2.0 * k(3, 3) * dt) * to_rad;
  return d;
}

// ln of V / (a b c) from the angle polynomial: the sine of the unique angle
// (monoclinic), the square root of 1 - sum cos^2 + 2 prod cos (triclinic), 1
// otherwise.
pt_derivs log_volfactor(float p, float t, const eos_cell_type& cell, const std::string& code) {
  if (code == "MONO") {
    const int u = cell.unique >= 1 && cell.unique <= 3 ? cell.unique : 2;
    const pt_derivs a = angle_poly_derivs(p, t, cell.angle_eos, u);
    return log_of(function_of(a, std::sin(a.v), std::cos(a.v), -std::sin(a.v)));
  }
  if (code == "TRIC") {
    std::array<pt_derivs, 3> c;
    for (int i = 1; i <= 3; ++i) {
      const pt_derivs a = angle_poly_derivs(p, t, cell.angle_eos, i);
      c[i - 1] = function_of(a, std::cos(a.v), -std::sin(a.v), -std::cos(a.v));
    }
    pt_derivs one;
    one.v = 1.0;
    const pt_derivs c11 = product(c[0], c[0]), c22 = product(c[1], c[1]), c33 = product(c[2], c[2]);
    const pt_derivs c123 = product(product(c[0], c[1]), c[2]);
    const pt_derivs f = linear({{1.0, &one}, {-1.0, &c11}, {-1.0, &c22}, {-1.0, &c33}, {2.0, &c123}});
    if (f.v > tiny_sp) {
      const pt_derivs lf = log_of(f);
      return linear({{0.5, &lf}});
    }
  }
  return {};
}

// ln of axis i (0 the volume): from its own set, or, for an axis calculated
// from the others, from V = vf a b c (orthorhombic to triclinic, with the
// angle polynomial), V = f a^2 c (uniaxial) or V = a^3 (cubic).
pt_derivs axis_log_derivs(float p, float t, const eos_cell_type& cell, int i) {
  const auto own = [&] {
    return log_derivs([&] { return get_volume_axis(p, t, cell, i); },
                      [&] { return get_mod_axis(p, t, cell, i); },
                      [&] { return get_modp_axis(p, t, cell, i); },
                      [&] { return get_dmdt_axis(p, t, cell, i); },
                      [&] { return get_alpha_axis(p, t, cell, i); });
  };
  if (i < 0 || i > 3 || cell.loaded(i) != axis_calculated) return own();
  const std::string code = cell_system_code(cell);
  const auto set = [&](int j) { return set_log_derivs(p, t, cell.eos(j)); };
  if (code == "ORTH" || ((code == "MONO" || code == "TRIC") && cell.angle_eos.iangle != 0)) {
    const pt_derivs vf = log_volfactor(p, t, cell, code);
    const pt_derivs v = i == 0 ? pt_derivs{} : set(0);
    std::array<pt_derivs, 3> e;
    for (int j = 1; j <= 3; ++j)
      if (j != i) e[j - 1] = set(j);
    if (i == 0) return linear({{1.0, &e[0]}, {1.0, &e[1]}, {1.0, &e[2]}, {1.0, &vf}});
    return linear({{1.0, &v}, {-1.0, &e[0]}, {-1.0, &e[1]}, {-1.0, &e[2]}, {-1.0, &vf}});
  }
  if (code == "TETR" || code == "TRIG" || code == "HEXA") {
    pt_derivs f;
    f.v = std::log(code == "TETR" ? 1.0 : 0.8660254);
    if (i == 0) {
      const pt_derivs a = set(1), c = set(3);
      return linear({{1.0, &f}, {2.0, &a}, {1.0, &c}});
    }
    const pt_derivs v = set(0);
    if (i == 1) {
      const pt_derivs c = set(3);
      return linear({{0.5, &v}, {-0.5, &f}, {-0.5, &c}});
    }
    if (i == 3) {
      const pt_derivs a = set(1);
      return linear({{1.0, &v}, {-1.0, &f}, {-2.0, &a}});
    }
  }
  if (code == "CUBI" || code == "ISOT") {
    if (i == 0) {
      const pt_derivs a = set(1);
      return linear({{3.0, &a}});
    }
    const pt_derivs v = set(0);
    return linear({{1.0 / 3.0, &v}});
  }
  return own();
}

// An angle theta from its sine s = exp(w): dtheta/dw = tan(theta) whether the
// angle is acute or obtuse.  Derivatives of w in, of theta out.
pt_derivs angle_from_log_sine(double theta, const pt_derivs& w) {
  const double tn = std::tan(theta);
  return function_of(w, theta, tn, (1.0 + tn * tn) * tn);
}

using dmat = std::array<std::array<double, 3>, 3>;
using dvec = std::array<double, 3>;

dmat product(const dmat& a, const dmat& b) {
  dmat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

dmat combine(double fa, const dmat& a, double fb, const dmat& b) {
  dmat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = fa * a[i][j] + fb * b[i][j];
  return c;
}

double form(const dvec& u, const dmat& g) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * g[i][j] * u[j];
  return s;
}

dmat inverse(const dmat& g) {
  dmat r{};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
    }
  return r;
}

// The properties of a general direction with the error text of each of
// 1 (length), 2 (M), 3 (M'), 5 (dM/dT) and 6 (alpha); the error state is
// left clear.
property_vector general_props(float p, float t, const eos_cell_type& cell, const axis_type& axis,
                              tarn::farray<std::string, 6>& errors) {
  property_vector props;
  props.fill(0.0f);
  for (auto& e : errors) e.clear();

  init_err_eos();
  props(1) = get_volume_general(p, t, cell, axis);
  if (err_eos) {
    const std::string reason = taken_error();
    errors(1) = reason;
    errors(2) = "The modulus of the direction cannot be calculated at this P and T: " + reason;
    errors(3) = "dM/dP of the direction cannot be calculated at this P and T: " + reason;
    errors(5) = "dM/dT of the direction cannot be calculated at this P and T: " + reason;
    errors(6) = "The expansion of the direction cannot be calculated at this P and T: " + reason;
    for (auto& e : errors) e = tarn::cut(e, 256);
    return props;
  }
  const std::string vtype = tarn::upper(axis.vtype.substr(0, 1));
  if (vtype != "U" && vtype != "H") return props;
  const bool direct = vtype == "U";
  const cell_metrics_type record = get_params_cell(p, t, cell);
  // The warning of the set's check is kept for the caller.
  const bool warned = warn_eos;
  const std::string warning = warn_eos_mess;
  init_err_eos();

  // The edges and angles with their derivatives.
  std::array<pt_derivs, 3> x;  // ln a_i
  for (int i = 1; i <= 3; ++i) x[i - 1] = axis_log_derivs(p, t, cell, i);
  std::array<pt_derivs, 3> th;  // alpha, beta, gamma in radians
  dvec a{}, ang{};
  for (int i = 0; i < 3; ++i) {
    a[i] = record.lengths(i + 1);
    ang[i] = static_cast<double>(record.angles(i + 1)) * tarn_math_general::to_rad;
  }
  const std::string system = cell_system_code(cell);
  const bool poly = cell.angle_eos.iangle != 0;
  const auto from_sine = [&](int i, const pt_derivs& w) {
    if (std::fabs(record.angles(i) - 90.0f) > 0.0f) th[i - 1] = angle_from_log_sine(ang[i - 1], w);
  };
  if (system == "MONO" && cell.unique >= 1 && cell.unique <= 3) {
    const int u = cell.unique;
    if (poly) {
      th[u - 1] = angle_poly_derivs(p, t, cell.angle_eos, u);
    } else {
      const pt_derivs v = axis_log_derivs(p, t, cell, 0);
      from_sine(u, linear({{1.0, &v}, {-1.0, &x[0]}, {-1.0, &x[1]}, {-1.0, &x[2]}}));
    }
  } else if (system == "TRIC") {
    if (poly) {
      for (int i = 1; i <= 3; ++i) th[i - 1] = angle_poly_derivs(p, t, cell.angle_eos, i);
    } else {
      const pt_derivs v = set_log_derivs(p, t, cell.eos(0));
      for (int i = 1; i <= 3; ++i) {
        const int j = i % 3 + 1;
        const int k = j % 3 + 1;
        const pt_derivs d = set_log_derivs(p, t, cell.eos(i + 3));
        from_sine(i, linear({{1.0, &v}, {-1.0, &x[j - 1]}, {-1.0, &x[k - 1]}, {-1.0, &d}}));
      }
    }
  }
  init_err_eos();

  // G and its derivatives: G_ab = E c with E = a_a a_b, c = cos(angle) (1 on
  // the diagonal).
  dmat g{}, gp{}, gpp{}, gt{}, gpt{};
  std::array<dmat, 3> g_edge{};   // dG/d ln a_i
  std::array<dmat, 3> g_angle{};  // dG/d angle_k
  dmat gp_abs{};                  // the size of the terms of dG/dP
  for (int r = 0; r < 3; ++r) {
    for (int s = 0; s < 3; ++s) {
      const double e = a[r] * a[s];
      const pt_derivs& xr = x[r];
      const pt_derivs& xs = x[s];
      const double xp = xr.p + xs.p, xt = xr.t + xs.t;
      const double ep = e * xp;
      const double epp = e * (xr.pp + xs.pp + xp * xp);
      const double et = e * xt;
      const double ept = e * (xr.pt + xs.pt + xp * xt);
      double c = 1.0, cp = 0.0, cpp = 0.0, ct = 0.0, cpt = 0.0;
      int k = -1;
      if (r != s) {
        k = 3 - r - s;
        const pt_derivs& q = th[k];
        const double sn = std::sin(ang[k]);
        c = std::cos(ang[k]);
        cp = -sn * q.p;
        cpp = -c * q.p * q.p - sn * q.pp;
        ct = -sn * q.t;
        cpt = -c * q.p * q.t - sn * q.pt;
        g_angle[k][r][s] = -e * sn;
      }
      g[r][s] = e * c;
      gp[r][s] = ep * c + e * cp;
      gpp[r][s] = epp * c + 2.0 * ep * cp + e * cpp;
      gt[r][s] = et * c + e * ct;
      gpt[r][s] = ept * c + ep * ct + et * cp + e * cpt;
      gp_abs[r][s] = std::fabs(ep * c) + std::fabs(e * cp);
      g_edge[r][r][s] += e * c;
      g_edge[s][r][s] += e * c;
    }
  }

  // Q = u.G.u, or h.G*.h with G*' = -G* G' G* and so on; y = sign ln(Q) / 2.
  dvec w{};
  for (int i = 0; i < 3; ++i) w[i] = axis.vector(i + 1);
  double q = 0.0, qp = 0.0, qpp = 0.0, qt = 0.0, qpt = 0.0;
  double sign = 0.5;
  if (direct) {
    q = form(w, g);
    qp = form(w, gp);
    qpp = form(w, gpp);
    qt = form(w, gt);
    qpt = form(w, gpt);
  } else {
    sign = -0.5;
    const dmat r = inverse(g);
    const dmat rp = combine(-1.0, product(product(r, gp), r), 0.0, r);
    const dmat rt = combine(-1.0, product(product(r, gt), r), 0.0, r);
    const dmat rpp = combine(-1.0, product(product(rp, gp), r),
                             -1.0, combine(1.0, product(product(r, gpp), r), 1.0,
                                           product(product(r, gp), rp)));
    const dmat rpt = combine(-1.0, product(product(rt, gp), r),
                             -1.0, combine(1.0, product(product(r, gpt), r), 1.0,
                                           product(product(r, gp), rt)));
    q = form(w, r);
    qp = form(w, rp);
    qpp = form(w, rpp);
    qt = form(w, rt);
    qpt = form(w, rpt);
    // dQ/dz = -(G* h).G_z.(G* h): the sensitivities below take G* h.
    dvec v{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) v[i] += r[i][j] * w[j];
    w = v;
  }
  double qp_abs = 0.0;
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) qp_abs += std::fabs(w[r] * w[s]) * gp_abs[r][s];

  // The errors of the edges and angles the length depends on.
  std::string err_p, err_pp, err_t, err_pt;
  const auto join = [&](const pt_derivs& d) {
    if (err_p.empty()) err_p = d.err_p;
    if (err_pp.empty()) err_pp = d.err_pp;
    if (err_t.empty()) err_t = d.err_t;
    if (err_pt.empty()) err_pt = d.err_pt;
  };
  const double scale = std::fabs(form(w, g));
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(form(w, g_edge[i])) > 1.0e-12 * scale) join(x[i]);
    if (std::fabs(form(w, g_angle[i])) > 1.0e-12 * scale) join(th[i]);
  }

  const double yp = sign * qp / q;
  const double ypp = sign * (qpp / q - qp * qp / (q * q));
  const double yt = sign * qt / q;
  const double ypt = sign * (qpt / q - qp * qt / (q * q));
  // dL/dP lost in the single-precision noise of its terms: M is infinite.
  std::string pole;
  if (err_p.empty() && !(std::fabs(qp) > 1.0e-6 * qp_abs)) pole = "M is infinite";

  const std::string first_p = !err_p.empty() ? err_p : pole;
  const std::string m_err = first_p;
  const std::string mp_err = first_error({&first_p, &err_pp});
  const std::string mt_err = first_error({&first_p, &err_t, &err_pt});
  const auto fill = [&](int i, const std::string& what, const std::string& err, double value) {
    if (err.empty()) props(i) = static_cast<float>(value);
    else errors(i) = tarn::cut(what + ": " + err, 256);
  };
  fill(2, "The modulus of the direction cannot be calculated at this P and T", m_err, -1.0 / yp);
  fill(3, "dM/dP of the direction cannot be calculated at this P and T", mp_err, ypp / (yp * yp));
  fill(5, "dM/dT of the direction cannot be calculated at this P and T", mt_err, ypt / (yp * yp));
  fill(6, "The expansion of the direction cannot be calculated at this P and T", err_t, yt);
  warn_eos = warned;
  warn_eos_mess = warning;
  return props;
}

// One quantity of general_props, with its error in err_eos.
float general_prop(float p, float t, const eos_cell_type& cell, const axis_type& axis, int i) {
  tarn::farray<std::string, 6> errors;
  const property_vector props = general_props(p, t, cell, axis, errors);
  if (!errors(i).empty()) set_err_eos(errors(i));
  return props(i);
}

}  // namespace

float get_volume_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  const cell_metrics_type record = get_params_cell(p, t, cell);
  const std::string vtype = tarn::upper(axis.vtype.substr(0, 1));
  if (vtype == "U") {
    return std::sqrt(
        std::fabs(tarn::dot_product(axis.vector, tarn::matmul(record.GD, axis.vector))));
  }
  if (vtype == "H") {
    return std::sqrt(
        std::fabs(1.0f / tarn::dot_product(axis.vector, tarn::matmul(record.GR, axis.vector))));
  }
  return fallback_length;
}

float get_press_general(float l, float t, const eos_cell_type& cell, const axis_type& axis) {
  const float m = get_mod_general(0.0f, t, cell, axis);
  return detail::pressure_search(l, 0.0f, m,
                                 [&](float p) { return get_volume_general(p, t, cell, axis); });
}

float get_mod_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  return general_prop(p, t, cell, axis, 2);
}

float get_modp_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  return general_prop(p, t, cell, axis, 3);
}

float get_dmdt_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  return general_prop(p, t, cell, axis, 5);
}

float get_alpha_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  return general_prop(p, t, cell, axis, 6);
}

// ---- Reference values, the cell and property bundles -------------------------

float get_v0_cell(const eos_cell_type& cell, const axis_type& axis) {
  if (is_axis(axis)) return get_v0_axis(cell, axis.ieos);
  if (is_general(axis))
    return get_volume_general(cell.common_eos.pref, cell.common_eos.tref, cell, axis);
  return fallback_length;
}

float get_v0_axis(const eos_cell_type& cell, int i) {
  if (i < 0 || i > 6) return fallback_length;
  const float p = cell.common_eos.pref;
  const float t = cell.common_eos.tref;
  switch (cell.loaded(i)) {
    case axis_loaded:
      return get_volume(p, t, cell.eos(i));
    case axis_symmetry:
      return i == 1 ? get_volume(p, t, cell.eos(1)) : get_v0_axis(cell, 1);
    case axis_calculated:
      return get_volume_third(p, t, cell, i);
    default:
      return fallback_length;
  }
}

cell_metrics_type get_params_cell(float p, float t, const eos_cell_type& cell,
                                  std::optional<std::string_view> code) {
  // Step 1.
  vec3 edges;
  edges.fill(10.0f);
  vec3 angles;
  angles.fill(90.0f);
  const std::string frame = code ? tarn::upper(code->substr(0, 2)) : std::string("  ");

  // Step 2.
  eos_cell_loaded_check(cell);
  if (warn_eos) return make_cell(edges, angles, frame);

  // Step 3.
  for (int i = 1; i <= 3; ++i) {
    init_err_eos();
    const float edge = get_volume_axis(p, t, cell, i);
    if (err_eos) return make_cell(edges, angles, frame);
    edges(i) = edge;
  }

  // Step 4: the angles.
  const std::string system = cell_system_code(cell);
  const bool poly = cell.angle_eos.iangle != 0;
  if (system == "TRIG" || system == "HEXA") {
    angles(3) = 120.0f;
  } else if (system == "MONO" && cell.unique >= 1 && cell.unique <= 3) {
    const int u = cell.unique;
    if (poly) {
      angles(u) = get_angle_poly(p, t, cell.angle_eos, u);
    } else {
      const float s = get_volume_axis(p, t, cell, 0) / (edges(1) * edges(2) * edges(3));
      angles(u) = angle_from_sine(s, cell.obtuse(u));
    }
  } else if (system == "TRIC") {
    if (poly) {
      for (int i = 1; i <= 3; ++i) angles(i) = get_angle_poly(p, t, cell.angle_eos, i);
    } else {
      const float v = get_volume(p, t, cell.eos(0));
      for (int i = 1; i <= 3; ++i) {
        const int j = i % 3 + 1;
        const int k = j % 3 + 1;
        const float s = v / edges(j) / edges(k) / get_volume(p, t, cell.eos(i + 3));
        angles(i) = angle_from_sine(s, cell.obtuse(i));
      }
    }
  }

  // Step 5.
  return make_cell(edges, angles, frame);
}

property_vector get_props_general(float p, float t, const eos_cell_type& cell,
                                  const axis_type& axis, tarn::farray<std::string, 6>* errors) {
  tarn::farray<std::string, 6> found;
  const property_vector props = general_props(p, t, cell, axis, found);
  // err_eos holds the first error, in the order of the vector.
  for (int i : {1, 2, 3, 5, 6}) {
    if (!found(i).empty()) {
      set_err_eos(found(i));
      break;
    }
  }
  if (errors) *errors = found;
  return props;
}

property_vector get_props_third(float p, float t, const eos_cell_type& cell, int i) {
  property_vector props;
  props.fill(0.0f);
  props(1) = get_volume_third(p, t, cell, i);
  props(2) = get_mod_third(p, t, cell, i);
  props(3) = get_modp_third(p, t, cell, i);
  props(5) = get_dmdt_third(p, t, cell, i);
  props(6) = get_alpha_third(p, t, cell, i);
  return props;
}

}  // namespace tarn_eos
