// tarn_eos: properties of the axes and of general directions of a cell set,
// and the whole cell at P and T.

#include "eos/eos_cell_props.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "eos/eos_cell_angles.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/math_general.hpp"
#include "numerics/math_splines.hpp"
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

// The slope at point centre of the spline through the n sampled points; a
// descending table is taken in ascending order.
template <int N>
float spline_slope(tarn::farray<float, N> x, tarn::farray<float, N> y, int centre) {
  if (x(1) > x(N)) {
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
    centre = N + 1 - centre;
  }
  tarn::farray<float, N> y2;
  tarn::farray<float, N> dy;
  tarn_math_general::second_derivative(x, y, N, y2);
  tarn_math_general::first_derivative(x, y, N, y2, dy);
  return dy(centre);
}

// The 21 temperatures of the temperature derivatives, spaced h (20 K at
// first), centred on T (the 11th point) where T >= 11 h; below that the grid
// starts m points below T so that no point lies at or below 0 K.  Returns
// the index of the point at T.
int temperature_grid(float t, float h, tarn::farray<float, 21>& x) {
  const float below = std::ceil(t / h) - 1.0f;
  const int m = below >= 10.0f ? 10 : below > 0.0f ? static_cast<int>(below) : 0;
  for (int k = 1; k <= 21; ++k)
    x(k) = t - h * static_cast<float>(m) + h * static_cast<float>(k - 1);
  return m + 1;
}

// The 11 pressures P - 5h ... P + 5h of the pressure derivatives; the index
// of the point at P.
int pressure_grid(float p, float h, tarn::farray<float, 11>& x) {
  for (int k = 1; k <= 11; ++k) x(k) = p - 5.0f * h + static_cast<float>(k - 1) * h;
  return 6;
}

// The smallest steps tried when a sample point of a general direction fails.
constexpr float smallest_pressure_step = 1.0e-4f;
constexpr float smallest_temperature_step = 1.0f;

// The slope at the centre of the spline through y(k) = f(x(k)) on the grid
// of step h.  A sample point that fails (err_eos set) would put a made-up
// value into the spline, so the step is halved until every point succeeds,
// and then once more: the first grid that succeeds ends next to where the
// quantity stops existing and changes fastest, which spoils the spline.
// When no step of at least `smallest` succeeds, err_eos is set with `what`
// and the reason of the failed point, and the slope of the first grid is
// returned.  value_at receives y at the centre.
template <int N, class Grid, class F>
float sampled_slope(float h, float smallest, Grid grid, F f, const std::string& what,
                    float& value_at) {
  float kept_slope = 0.0f;
  float kept_value = 0.0f;
  bool succeeded = false;
  std::string reason;
  for (bool first = true;; first = false) {
    tarn::farray<float, N> x;
    tarn::farray<float, N> y;
    const int at = grid(h, x);
    bool failed = false;
    for (int k = 1; k <= N; ++k) {
      y(k) = f(x(k));
      if (err_eos && !failed) {
        failed = true;
        reason = tarn::trim(err_eos_mess);
      }
      // A retry stops at its first failure; the first grid is sampled whole
      // for the value it returns when no step succeeds.
      if (failed && !first) break;
    }
    if (!failed && (first || succeeded)) {
      value_at = y(at);
      return spline_slope(x, y, at);
    }
    if (failed && succeeded) break;
    if (first || !failed) {
      kept_slope = spline_slope(x, y, at);
      kept_value = y(at);
      succeeded = !failed;
    }
    h *= 0.5f;
    if (!std::isfinite(h) || !(std::fabs(h) >= smallest)) break;
  }
  if (!succeeded) set_err_eos(tarn::cut(what + ": " + reason, 256));
  value_at = kept_value;
  return kept_slope;
}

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
  const std::string what = "The modulus of the direction cannot be calculated at this P and T";
  // Steps 1 and 2: a pressure step of about M/500, from the lengths at
  // P -/+ d (d = 0.5, halved where one of them fails).
  float d = 0.5f;
  float l1 = 0.0f;
  float l2 = 0.0f;
  while (true) {
    l1 = get_volume_cell(p - d, t, cell, axis);
    bool failed = err_eos;
    std::string reason = tarn::trim(err_eos_mess);
    l2 = get_volume_cell(p + d, t, cell, axis);
    if (!failed && err_eos) reason = tarn::trim(err_eos_mess);
    failed = failed || err_eos;
    if (!failed) break;
    d *= 0.5f;
    if (d < smallest_pressure_step) {
      set_err_eos(tarn::cut(what + ": " + reason, 256));
      return 0.0f;
    }
  }
  const float h = 0.5f * (l1 + l2) / (l1 - l2) / 500.0f * (2.0f * d);
  // Steps 3-5.
  float l = 0.0f;
  const float slope = sampled_slope<11>(
      h, smallest_pressure_step, [&](float step, auto& x) { return pressure_grid(p, step, x); },
      [&](float x) { return get_volume_cell(x, t, cell, axis); }, what, l);
  return -l / slope;
}

float get_modp_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  float m_max = tiny_sp;
  for (int i = 1; i <= 3; ++i) m_max = std::max(m_max, get_mod_axis(p, t, cell, i));
  const float h = m_max / 500.0f;
  float m = 0.0f;
  return sampled_slope<11>(
      h, smallest_pressure_step, [&](float step, auto& x) { return pressure_grid(p, step, x); },
      [&](float x) { return get_mod_general(x, t, cell, axis); },
      "dM/dP of the direction cannot be calculated at this P and T", m);
}

float get_dmdt_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  float m = 0.0f;
  return sampled_slope<21>(
      20.0f, smallest_temperature_step,
      [&](float step, auto& x) { return temperature_grid(t, step, x); },
      [&](float x) { return get_mod_general(p, x, cell, axis); },
      "dM/dT of the direction cannot be calculated at this P and T", m);
}

float get_alpha_general(float p, float t, const eos_cell_type& cell, const axis_type& axis) {
  float l = 0.0f;
  const float slope = sampled_slope<21>(
      20.0f, smallest_temperature_step,
      [&](float step, auto& x) { return temperature_grid(t, step, x); },
      [&](float x) { return get_volume_general(p, x, cell, axis); },
      "The expansion of the direction cannot be calculated at this P and T", l);
  return slope / l;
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
                                  const axis_type& axis) {
  property_vector props;
  props.fill(0.0f);
  // Each routine builds the cell anew and so clears an error of the one
  // before: the first error ends the set.
  props(1) = get_volume_general(p, t, cell, axis);
  if (err_eos) return props;
  props(2) = get_mod_general(p, t, cell, axis);
  if (err_eos) return props;
  props(3) = get_modp_general(p, t, cell, axis);
  if (err_eos) return props;
  props(5) = get_dmdt_general(p, t, cell, axis);
  if (err_eos) return props;
  props(6) = get_alpha_general(p, t, cell, axis);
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
