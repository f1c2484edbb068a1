// tarn_eos: volume solvers.

#include "eos/eos_volume.hpp"

#include <cmath>
#include <string>

#include "eos/eos_pressure.hpp"
#include "eos/eos_ptvtable.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "numerics/math_general.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

// Search for the volume (length) vs at which the high-symmetry pressure is p,
// starting from vs.  On failure err_eos is set, found is false and the start
// value is returned.
float search_volume(float p, float t, const eos_type& eos, float start, bool& found) {
  found = false;
  // The terms of the pressure at t are the same at every volume of the
  // search: computed once, unless they raise a report, which each pressure
  // evaluation must then raise again.
  const detail::saved_eos_state entry;
  init_err_eos();
  const detail::pressure_terms terms = detail::pressure_terms_at(t, eos);
  const bool reuse = !err_eos && !warn_eos;
  entry.put_back();
  auto pressure = [&](float v) {
    return reuse ? detail::get_pressure_no_transition(v, t, eos, terms)
                 : detail::get_pressure_no_transition(v, t, eos);
  };

  float vs = start;
  float h = eos.params(1) / 100.0f;
  float dp_prev = huge_sp;
  bool reversed = false;
  for (int n = 1;; ++n) {
    if (n > 1000) {
      set_err_eos(" *****No solution found in get_volume after 1000 cycles");
      return start;
    }
    init_err_eos();
    const float dp = p - pressure(vs);
    if (std::fabs(dp) < 1.0e-6f) {
      found = true;
      return vs;
    }

    if (n > 1 && dp * dp_prev < 0.0f) {
      // Bracketed: a cubic spline of volume over pressure through 30 points
      // around the linear estimate of the root.
      const float ah = std::fabs(h);
      const float ve = vs - dp * h / (dp - dp_prev) + 2.0f * ah;
      farray<float, 30> pres;
      farray<float, 30> vol;
      farray<float, 30> d2;
      for (int i = 1; i <= 30; ++i) {
        vol(i) = ve - static_cast<float>(i - 1) * 4.0f * ah / 30.0f;
        pres(i) = pressure(vol(i));
      }
      tarn_math_general::second_derivative(pres, vol, 30, d2);
      float v = 0.0f;
      tarn_math_general::splint(pres, vol, d2, 30, p, v);
      found = true;
      return v;
    }

    if (std::fabs(dp) > std::fabs(dp_prev)) {
      if (reversed) {
        set_err_eos(" *****No volume found in get_volume");
        return start;
      }
      h = -h;
      reversed = true;
    }
    dp_prev = dp;
    vs += h;
  }
}

}  // namespace

float get_volume(float p, float t, const eos_type& eos) {
  float pw = p;
  float es = 0.0f;
  if (eos.imodel == -1) return get_props_ptvtable(pw, t, 0.0f, eos, "V");

  const farray<float, n_eospar> vec = eos_to_vec(eos);
  const bool linear = eos.linear;
  auto length = [linear](float v) { return linear ? std::cbrt(v) : v; };

  // Reference volume (volume form) and the pressure of the isothermal part.
  float v0 = 0.0f;
  switch (eos.itherm) {
    case 0:
      v0 = vec(1);
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      const float l0 = get_v0_t(t, eos);
      v0 = linear ? l0 * l0 * l0 : l0;
      break;
    }
    case 6:  // the HP thermal pressure does not depend on volume
      v0 = vec(1);
      pw = p - pthermal(0.0f, t, eos);
      break;
    case 7:
    case 8:  // a rough thermal pressure, only to place the start of the search
      v0 = vec(1);
      pw = p - (t - eos.tref) * eos.params(2) / 100000.0f;
      break;
    default:
      break;
  }
  const float scale = linear ? 3.0f : 1.0f;
  const float k0 = get_k0_t(t, eos) / scale;
  const float kp = get_kp0_t(t, eos) / scale;

  // The actual phase is larger than the high-symmetry one by 1 + es.
  if (eos.itran > 0) es = get_transition_strain(p, t, eos);
  const float phase = 1.0f + es;

  if (eos.imodel == 0) return length(v0) * phase;

  // Murnaghan (1944) volume, exact for that model and the start of the search.
  const float c = 1.0f + kp * pw / k0;
  const float vm = c < 0.0f ? v0 : v0 * std::pow(c, -1.0f / kp);

  if (eos.itherm != 7 && eos.itherm != 8) {
    switch (eos.imodel) {
      case 1: {
        const float v = length(vm) * phase;
        if (c < 0.0f)
          set_err_eos("Pressure < -K0/Kp: yields meaningless volumes for Murnaghhan EoS");
        return v;
      }
      case 5: {  // modified Tait, Holland & Powell (2011) eq. 3
        farray<float, 3> abc;
        get_tait(abc, t, eos);
        if (pw * abc(2) < -0.999999f) {
          set_err_eos("Pressure yields infinite volume for Tait Eos");
          return 9999.0f;
        }
        const float v = v0 * (1.0f - abc(1) * (1.0f - std::pow(1.0f + abc(2) * pw, -abc(3))));
        return length(v) * phase;
      }
      case 7: {  // Kumar (1995)
        const float cl = 1.0f + pw * (kp + 1.0f) / k0;
        if (cl < tiny_sp) {
          set_err_eos("Pressure < -K0/(Kp+1): yields meaningless volumes for Kumar EoS");
          return length(vm);
        }
        const float v = v0 * (1.0f - std::log(cl) / (kp + 1.0f));
        return length(v) * phase;
      }
      default:
        break;
    }
  }

  const detail::saved_eos_state before;
  bool found = false;
  const float v = search_volume(p, t, eos, length(vm), found);
  before.restore();
  return found ? v * phase : v;
}

float get_volume_s(float f, float t, const eos_type& eos) {
  const farray<float, n_eospar> vec = eos_to_vec(eos);
  float v0 = 0.0f;
  if (eos.itherm == 0) {
    v0 = vec(1);
  } else if (eos.itherm >= 1 && eos.itherm <= 8) {
    const float l0 = get_volume(0.0f, t, eos);
    v0 = eos.linear ? l0 * l0 * l0 : l0;
  }
  // The finite-strain definitions of Birch (1947), Vinet et al. (1987) and
  // Poirier & Tarantola (1998) solved for V.
  float v = 0.0f;
  switch (eos.imodel) {
    case 2:  // Eulerian strain
      v = v0 * std::pow(1.0f + 2.0f * f, -1.5f);
      break;
    case 3:
      v = v0 * std::pow(1.0f - f, 3.0f);
      break;
    case 4:  // natural strain
      v = v0 * std::exp(-3.0f * f);
      break;
    default:
      break;
  }
  return eos.linear ? std::cbrt(v) : v;
}

}  // namespace tarn_eos
