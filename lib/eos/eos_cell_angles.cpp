// tarn_eos: angle polynomials of a cell set, the volume factor of the cell
// angles with its numerical derivatives, and the properties of an axis that
// is calculated from the other axes of the set.

#include "eos/eos_cell_angles.hpp"

#include <cmath>
#include <string>

#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_numdiff.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/arrays.hpp"
#include "numerics/math_general.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

using detail::cell_system_code;
using detail::five_point;

constexpr float deg_to_rad = 0.017453292f;

// The first letter of a kind text, upper-cased (blank for an empty text).
char kind_letter(std::string_view kind) {
  return kind.empty() ? ' ' : tarn::upper(kind.substr(0, 1))[0];
}

// The angle that gives the volume factor of a monoclinic cell: that of the
// unique axis, beta when the unique axis is not defined.
int unique_angle(const eos_cell_type& cell) {
  return cell.unique >= 1 && cell.unique <= 3 ? cell.unique : 2;
}

// How the third axis is related to the others.
enum class third_group { general, uniaxial, cubic, none };

third_group group_of(const std::string& code) {
  if (code == "ORTH" || code == "MONO" || code == "TRIC") return third_group::general;
  if (code == "TETR" || code == "TRIG" || code == "HEXA") return third_group::uniaxial;
  if (code == "CUBI" || code == "ISOT") return third_group::cubic;
  return third_group::none;
}

// V = f a^2 c of a uniaxial cell: 1 for tetragonal, sqrt(3)/2 for hexagonal
// axes.
float uniaxial_factor(const std::string& code) { return code == "TETR" ? 1.0f : 0.8660254f; }

// A monoclinic or triclinic set needs its angle polynomial for the third
// axis: without it the routine reports the message and goes on.
void test_angles(const eos_cell_type& cell, std::string_view message) {
  const std::string code = cell_system_code(cell);
  if ((code == "MONO" || code == "TRIC") && cell.angle_eos.iangle == 0) set_err_eos(message);
}

// The edge or volume relation of the orthorhombic form, V = vf a b c:
// for V the sum of the edge terms plus extra, for an edge the volume term
// minus the other two edge terms minus extra.
template <class F>
float combine_general(int i, F term, float extra) {
  if (i == 0) return term(1) + term(2) + term(3) + extra;
  const int j = i == 1 ? 2 : 1;
  const int k = i == 3 ? 2 : 3;
  return term(0) - term(j) - term(k) - extra;
}

// The relation of the uniaxial form, V = f a^2 c; 0 for edge b, which
// follows edge a.
template <class F>
float combine_uniaxial(int i, F term) {
  switch (i) {
    case 0:
      return 2.0f * term(1) + term(3);
    case 1:
      return (term(0) - term(3)) / 2.0f;
    case 3:
      return term(0) - 2.0f * term(1);
    default:
      return 0.0f;
  }
}

float mod_third_value(float p, float t, const eos_cell_type& cell, int i) {
  if (i < 0 || i > 3) return 0.0f;
  const std::string code = cell_system_code(cell);
  auto inverse = [&](int j) { return 1.0f / get_k(p, t, cell.eos(j)); };
  switch (group_of(code)) {
    case third_group::general: {
      const float r_p =
          get_angle_volfactor_deriv(p, t, cell, "P") / get_angle_volfactor(p, t, cell);
      return 1.0f / combine_general(i, inverse, -r_p);
    }
    case third_group::uniaxial:
      return i == 2 ? 0.0f : 1.0f / combine_uniaxial(i, inverse);
    case third_group::cubic:
      return i == 0 ? get_k(p, t, cell.eos(1)) / 3.0f : 3.0f * get_k(p, t, cell.eos(0));
    case third_group::none:
      break;
  }
  return 0.0f;
}

// dM/dP (temperature false) or dM/dT (temperature true) of the third axis:
// the derivative of 1/M of the volume relation, times M^2.
float mod_deriv_third_value(float p, float t, const eos_cell_type& cell, int i, bool temperature) {
  if (i < 0 || i > 3) return 0.0f;
  const std::string code = cell_system_code(cell);
  auto deriv = [&](int j) {
    return temperature ? dkdt_cal(p, t, cell.eos(j)) : get_kp(p, t, cell.eos(j));
  };
  auto term = [&](int j) {
    const float m = get_k(p, t, cell.eos(j));
    return deriv(j) / (m * m);
  };
  switch (group_of(code)) {
    case third_group::general: {
      const float x = mod_third_value(p, t, cell, i);
      const float vf = get_angle_volfactor(p, t, cell);
      const float vf_p = get_angle_volfactor_deriv(p, t, cell, "P");
      float q = 0.0f;
      if (temperature) {
        const float vf_t = get_angle_volfactor_deriv(p, t, cell, "T");
        const float vf_pt = get_angle_volfactor_deriv2(p, t, cell, "PT");
        q = (vf_p * vf_t / vf - vf_pt) / vf;
      } else {
        const float vf_pp = get_angle_volfactor_deriv2(p, t, cell, "P");
        q = (vf_p * vf_p / vf - vf_pp) / vf;
      }
      return x * x * combine_general(i, term, -q);
    }
    case third_group::uniaxial: {
      if (i == 2) return 0.0f;
      const float x = mod_third_value(p, t, cell, i);
      return x * x * combine_uniaxial(i, term);
    }
    case third_group::cubic:
      return i == 0 ? deriv(1) / 3.0f : 3.0f * deriv(0);
    case third_group::none:
      break;
  }
  return 0.0f;
}

}  // namespace

float get_angle_poly(float p, float t, const eos_type& eos, int i) {
  const auto& c = eos.angle_poly;
  // Step 1: an unset polynomial.
  if (c(i, 0, 1) < tiny_sp) return 90.0f;
  // Step 2.
  const float dt = t - eos.tref;
  const float a = c(i, 0, 1) + c(i, 1, 1) * p + c(i, 1, 2) * p * p + c(i, 1, 3) * p * p * p +
                  c(i, 2, 1) * dt + c(i, 2, 2) * dt * dt + c(i, 2, 3) * dt * dt * dt +
                  c(i, 3, 1) * p * dt + c(i, 3, 2) * p * p * dt + c(i, 3, 3) * p * dt * dt;
  // Step 3.
  if (a < 0.0f || a > 180.0f) {
    set_err_eos("Angle polynomial predicted cell angle <0 or >180: reset to 90deg");
    return 90.0f;
  }
  return a;
}

float get_angle_poly_deriv(float p, float t, const eos_type& eos, int i, std::string_view kind) {
  const auto& c = eos.angle_poly;
  const float dt = t - eos.tref;
  float d = 0.0f;
  switch (kind_letter(kind)) {
    case 'P':
      d = c(i, 1, 1) + 2.0f * c(i, 1, 2) * p + 3.0f * c(i, 1, 3) * p * p + c(i, 3, 1) * dt +
          2.0f * c(i, 3, 2) * p * dt + c(i, 3, 3) * dt * dt;
      break;
    case 'T':
      d = c(i, 2, 1) + 2.0f * c(i, 2, 2) * dt + 3.0f * c(i, 2, 3) * dt * dt + c(i, 3, 1) * p +
          c(i, 3, 2) * p * p + 2.0f * c(i, 3, 3) * p * dt;
      break;
    default:
      return 0.0f;
  }
  return d * deg_to_rad;
}

float get_angle_volfactor(float p, float t, const eos_cell_type& cell) {
  const std::string code = cell_system_code(cell);
  if (code == "MONO") {
    return tarn_math_general::sind_sp(get_angle_poly(p, t, cell.angle_eos, unique_angle(cell)));
  }
  if (code == "TRIC") {
    farray<float, 3> cs;
    for (int i = 1; i <= 3; ++i)
      cs(i) = tarn_math_general::cosd_sp(get_angle_poly(p, t, cell.angle_eos, i));
    const float x =
        1.0f - cs(1) * cs(1) - cs(2) * cs(2) - cs(3) * cs(3) + 2.0f * cs(1) * cs(2) * cs(3);
    return x > tiny_sp ? std::sqrt(x) : 1.0f;
  }
  return 1.0f;
}

float get_angle_volfactor_deriv(float p, float t, const eos_cell_type& cell,
                                std::string_view kind) {
  const bool pressure = kind_letter(kind) == 'P';
  const float h = pressure ? 0.1f : 10.0f;
  const float x = pressure ? p : t;
  // f sampled in P at fixed T, or in T at fixed P.
  auto sample = [&](auto f) {
    return five_point([&](float s) { return pressure ? f(s, t) : f(p, s); }, x, h);
  };
  const std::string code = cell_system_code(cell);
  if (code == "MONO") {
    const int k = unique_angle(cell);
    const float d =
        sample([&](float ps, float ts) { return get_angle_poly(ps, ts, cell.angle_eos, k); });
    const float angle = get_angle_poly(p, t, cell.angle_eos, k);
    return static_cast<float>(static_cast<double>(d) *
                              static_cast<double>(tarn_math_general::cosd_sp(angle)) *
                              tarn_math_general::to_rad);
  }
  if (code == "TRIC") {
    return sample([&](float ps, float ts) { return get_angle_volfactor(ps, ts, cell); });
  }
  return 0.0f;
}

float get_angle_volfactor_deriv2(float p, float t, const eos_cell_type& cell,
                                 std::string_view kind) {
  const std::string system = tarn::upper(cell.system);
  if (system.find("TRIC") == std::string::npos && system.find("MONO") == std::string::npos)
    return 0.0f;
  const std::string k = tarn::upper(kind);
  const bool has_p = k.find('P') != std::string::npos;
  const bool has_t = k.find('T') != std::string::npos;
  if (has_p && has_t) {
    return five_point([&](float ts) { return get_angle_volfactor_deriv(p, ts, cell, "P"); }, t,
                      40.0f);
  }
  if (has_p) {
    return five_point([&](float ps) { return get_angle_volfactor_deriv(ps, t, cell, "P"); }, p,
                      0.4f);
  }
  return five_point([&](float ts) { return get_angle_volfactor_deriv(p, ts, cell, "T"); }, t,
                    40.0f);
}

float get_volume_third(float p, float t, const eos_cell_type& cell, int i) {
  test_angles(cell, "Get_Volume_Third called for mono or triclinic, without angle poly set");
  if (i < 0 || i > 3) return 10.0f;
  const std::string code = cell_system_code(cell);
  auto len = [&](int j) { return get_volume(p, t, cell.eos(j)); };
  switch (group_of(code)) {
    case third_group::general: {
      const float vf = get_angle_volfactor(p, t, cell);
      switch (i) {
        case 0:
          return vf * len(1) * len(2) * len(3);
        case 1:
          return len(0) / (vf * len(2) * len(3));
        case 2:
          return len(0) / (vf * len(1) * len(3));
        default:
          return len(0) / (vf * len(1) * len(2));
      }
    }
    case third_group::uniaxial: {
      const float f = uniaxial_factor(code);
      switch (i) {
        case 0: {
          const float a = len(1);
          return f * a * a * len(3);
        }
        case 1:
          return std::sqrt(len(0) / (f * len(3)));
        case 2:
          return 10.0f;
        default: {
          const float a = len(1);
          return len(0) / (f * a * a);
        }
      }
    }
    case third_group::cubic: {
      if (i == 0) {
        const float a = len(1);
        return a * a * a;
      }
      return std::pow(len(0), 1.0f / 3.0f);
    }
    case third_group::none:
      break;
  }
  return 10.0f;
}

float get_mod_third(float p, float t, const eos_cell_type& cell, int i) {
  test_angles(cell, "Get_Mod_Third called for mono or triclinic, without angle poly set");
  return mod_third_value(p, t, cell, i);
}

float get_modp_third(float p, float t, const eos_cell_type& cell, int i) {
  test_angles(cell, "Get_Modp_Third called for mono or triclinic, without angle poly set");
  return mod_deriv_third_value(p, t, cell, i, false);
}

float get_dmdt_third(float p, float t, const eos_cell_type& cell, int i) {
  test_angles(cell, "Get_DmDt_Third called for mono or triclinic, without angle poly set");
  return mod_deriv_third_value(p, t, cell, i, true);
}

float get_alpha_third(float p, float t, const eos_cell_type& cell, int i) {
  test_angles(cell, "Get_Alpha_Third called for mono or triclinic, without angle poly set");
  if (i < 0 || i > 3) return 0.0f;
  const std::string code = cell_system_code(cell);
  auto alpha = [&](int j) { return alpha_cal(p, t, cell.eos(j)); };
  switch (group_of(code)) {
    case third_group::general: {
      const float r_t =
          get_angle_volfactor_deriv(p, t, cell, "T") / get_angle_volfactor(p, t, cell);
      return combine_general(i, alpha, r_t);
    }
    case third_group::uniaxial:
      return combine_uniaxial(i, alpha);
    case third_group::cubic:
      return i == 0 ? 3.0f * alpha(1) : alpha(0) / 3.0f;
    case third_group::none:
      break;
  }
  return 0.0f;
}

float get_press_third(float l, float t, const eos_cell_type& cell, int i,
                      std::optional<float> start) {
  init_err_eos();
  const float p0 = start.value_or(0.0f);
  const float m = get_mod_third(p0, t, cell, i);
  return detail::pressure_search(l, p0, m,
                                 [&](float p) { return get_volume_third(p, t, cell, i); });
}

namespace detail {

float pressure_search(float l, float p_start, float m, const std::function<float(float)>& length) {
  // Step 1.
  float p = p_start;
  const float tol = 0.0005f * l / m;
  float s = -0.1f;
  float r_prev = 0.1f;
  bool reached = false;
  // Step 2.
  for (int pass = 1;; ++pass) {
    const float r = length(p) - l;
    if (pass == 1) {
      r_prev = r;
      p += s;
      continue;
    }
    if (std::fabs(r) < tol) {
      reached = true;
      break;
    }
    if (r_prev * r < 0.0f) {
      s = -0.5f * s;
    } else if (std::fabs(r) > std::fabs(r_prev)) {
      s = -s;
    }
    if (std::fabs(s) < 1.0e-6f) break;
    r_prev = r;
    p += s;
    if (pass > 1000) break;
  }
  // Set after the search: the length evaluations may clear the error state.
  if (!reached) set_err_eos("Pressure search did not reach the requested volume or length");
  return p;
}

}  // namespace detail

}  // namespace tarn_eos
