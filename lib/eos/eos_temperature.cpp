// tarn_eos: temperature at a given pressure and volume.

#include "eos/eos_temperature.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"

namespace tarn_eos {

namespace {

constexpr const char* no_solution_message = "No valid solution for temperature";

bool in_range(float t, float tmin, float tmax) { return t >= tmin && t <= tmax; }

// The first positive of two roots, taken when it lies in [tmin, tmax]; any
// other outcome is reported and leaves t as it was.
void take_first_positive(float r1, float r2, float tmin, float tmax, float& t) {
  const float r = r1 > 0.0f ? r1 : r2;
  if (r > 0.0f && in_range(r, tmin, tmax)) {
    t = r;
  } else {
    set_err_eos(no_solution_message);
  }
}


// Berman (1988): V0(T)/V0 = 1 + a0 dT + a1 dT^2 / 2, a quadratic in T.
float berman_t(float x, const farray<float, n_eospar>& v, float tref, float tmin, float tmax) {
  const float a0 = v(10);
  const float a1 = v(11);
  float t = tref;
  if (std::fabs(a1) < tiny_sp) {
    if (std::fabs(a0) > tiny_sp) t = tref + (x - 1.0f) / a0;
    return t;
  }
  const float a = 0.5f * a1;
  const float b = a0 - a1 * tref;
  const float c = (0.5f * a1 * tref - a0) * tref + 1.0f - x;
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f) return t;  // V beyond the extreme of V0(T)
  const float sq = std::sqrt(disc);
  take_first_positive((sq - b) / (2.0f * a), -(b + sq) / (2.0f * a), tmin, tmax, t);
  return t;
}

// Fei (1995): ln(V0(T)/V0) = a0 dT + a1 (T^2 - Tref^2)/2 - a2 (1/T - 1/Tref);
// times T it is a cubic in T, solved by Cardano's formulae.
float fei_t(float x, const farray<float, n_eospar>& v, float tref, float tmin, float tmax) {
  const float a0 = v(10);
  const float a1 = v(11);
  const float a2 = v(12);
  const float lnx = std::log(x);
  float t = tref;
  if (std::fabs(a1) < tiny_sp) {
    if (std::fabs(a2) > tiny_sp) {
      // a0 T^2 + (a2/Tref - ln x - a0 Tref) T - a2 = 0
      const float b = a2 / tref - lnx - a0 * tref;
      if (std::fabs(a0) <= tiny_sp) {  // b T = a2
        if (std::fabs(b) > tiny_sp) {
          take_first_positive(a2 / b, 0.0f, tmin, tmax, t);
        } else {
          set_err_eos(no_solution_message);
        }
        return t;
      }
      const float disc = b * b + 4.0f * a0 * a2;
      if (disc < 0.0f) {
        set_err_eos(no_solution_message);
        return t;
      }
      const float sq = std::sqrt(disc);
      take_first_positive((sq - b) / (2.0f * a0), -(b + sq) / (2.0f * a0), tmin, tmax, t);
    } else if (std::fabs(a0) > tiny_sp) {
      t = tref + lnx / a0;
    }
    return t;
  }
  const float aa = 0.5f * a1;
  const float b = a0 / aa;
  const float c = (a2 / tref - lnx - aa * tref * tref - a0 * tref) / aa;
  const float d = -a2 / aa;
  const float q = (3.0f * c - b * b) / 9.0f;
  const float r = (9.0f * b * c - 27.0f * d - 2.0f * b * b * b) / 54.0f;
  const float disc = r * r + q * q * q;
  if (disc >= 0.0f) {
    const float sq = std::sqrt(disc);
    const float s = std::cbrt(r + sq);
    const float u = std::cbrt(r - sq);
    const float t1 = s + u - b / 3.0f;
    // the double root when the other two coincide
    const float t2 = std::fabs(s - u) <= tiny_sp ? -(s + u) / 2.0f - b / 3.0f : 0.0f;
    take_first_positive(t1, t2, tmin, tmax, t);
    return t;
  }
  // Three real roots: the trigonometric form.
  const float phi = std::acos(r / std::sqrt(-q * q * q));
  const float amp = 2.0f * std::sqrt(-q);
  const float roots[3] = {
      amp * std::cos(phi / 3.0f) - b / 3.0f,
      static_cast<float>(amp * std::cos((phi + 2.0 * std::numbers::pi) / 3.0) - b / 3.0),
      static_cast<float>(amp * std::cos((phi + 4.0 * std::numbers::pi) / 3.0) - b / 3.0)};
  for (float root : roots) {
    if (root > 0.0f) {
      if (in_range(root, tmin, tmax)) t = root;
      return t;
    }
  }
  set_err_eos(no_solution_message);
  return t;
}

// Modified Holland & Powell (1998):
// V0(T)/V0 = 1 + a0 (T - Tref) - 2 (10 a0 + a1) (sqrt(T) - sqrt(Tref)),
// a quadratic in s = sqrt(T).
float hp1998_t(float x, const farray<float, n_eospar>& v, float tref, float tmin, float tmax) {
  const float a0 = v(10);
  const float a1 = v(11);
  const float b = -2.0f * (10.0f * a0 + a1);
  const float c = 1.0f - x - a0 * tref + 2.0f * (10.0f * a0 + a1) * std::sqrt(tref);
  float t = tref;
  float s1 = 0.0f;
  float s2 = 0.0f;
  if (std::fabs(a0) < tiny_sp) {
    if (std::fabs(b) < tiny_sp) return t;  // V0(T) does not depend on T
    s1 = -c / b;
  } else {
    const float disc = b * b - 4.0f * a0 * c;
    if (disc < 0.0f) {
      set_err_eos(no_solution_message);
      return t;
    }
    const float sq = std::sqrt(disc);
    s1 = (sq - b) / (2.0f * a0);
    s2 = -(b + sq) / (2.0f * a0);
  }
  const float s = s1 > 0.0f ? s1 : s2;
  if (s > 0.0f && in_range(s * s, tmin, tmax)) t = s * s;
  return t;
}

// Kroll et al. (2012): the Einstein-oscillator expansion solved for
// 1/(exp(thetaE/T) - 1).
float kroll_t(float x, const farray<float, n_eospar>& v, const eos_type& eos, float tmin,
              float tmax) {
  const float tref = eos.tref;
  const float kp = eos.icross == 2 ? v(8) : v(3);
  // As in get_v0_t: for these K' the model keeps V0 at every T.
  if (std::fabs(kp - 1.0f) < 1.0e-4f || std::fabs(kp / (2.0f + kp)) < 1.0e-4f) return tref;
  const float the = v(11);
  const detail::einstein_terms e = detail::einstein_at_tref(the, tref);
  const float m = -1.0f / (kp * (2.0f + kp));
  const float w = std::pow((x + kp) / (1.0f + kp), 1.0f / m);
  const float z = -m * (1.0f + kp) * (1.0f - w) * e.xi0 / (v(10) * the) + e.at_tref;
  if (1.0f / z <= -1.0f) {
    set_err_eos("Temperature calculated as negative");
    return tref;
  }
  const float t = the / std::log(1.0f + 1.0f / z);
  if (in_range(t, tmin, tmax)) return t;
  set_err_eos(no_solution_message);
  return tref;
}

// Salje et al. (1991): V0(T)^(1/3) = V0^(1/3) + a thetaS (coth(thetaS/T) - 1).
float salje_t(float vv, const farray<float, n_eospar>& v, float tref, float tmin, float tmax) {
  const float ths = v(11);
  const float g = v(10) * ths;
  const float y = (std::cbrt(vv) - std::cbrt(v(1)) + g) / g;  // coth(thetaS/T)
  // y = 1 is T = 0 and y <= -1 a negative T: neither is taken.
  if (y > 1.0f) {
    const float t = 2.0f * ths / std::log((y + 1.0f) / (y - 1.0f));
    if (t > 0.0f && in_range(t, tmin, tmax)) return t;
  }
  return tref;
}

// Holland & Powell (2011) thermal pressure X = a0 K0 (thetaE/xi0)
// [1/(exp(thetaE/T) - 1) - 1/(exp(u0) - 1)] solved for T; X is the value the
// routine is given.
float hp_thermal_t(float x, const farray<float, n_eospar>& v, float tref, float tmin,
                   float tmax) {
  const float the = v(11);
  const detail::einstein_terms e = detail::einstein_at_tref(the, tref);
  const float z = x * e.xi0 / (v(10) * v(2) * the) + e.at_tref;
  const float arg = 1.0f + 1.0f / z;
  if (!(arg > 0.0f)) return tref;
  const float t = the / std::log(arg);
  return in_range(t, tmin, tmax) ? t : tref;
}

}  // namespace

float get_temperature_p0(float v, const eos_type& eos, float tmin, float tmax) {
  const float tref = eos.tref;
  const farray<float, n_eospar> vec = eos_to_vec(eos);
  const float v0 = vec(1);
  if (!(v0 > tiny_sp)) return tref;
  const float vv = eos.linear ? v * v * v : v;  // volume form
  const float x = vv / v0;
  switch (eos.itherm) {
    case 1:
      return berman_t(x, vec, tref, tmin, tmax);
    case 2:
      return fei_t(x, vec, tref, tmin, tmax);
    case 3:
      return hp1998_t(x, vec, tref, tmin, tmax);
    case 4:
      return kroll_t(x, vec, eos, tmin, tmax);
    case 5:
      return salje_t(vv, vec, tref, tmin, tmax);
    case 6:
      return hp_thermal_t(v, vec, tref, tmin, tmax);
    default:  // no model, a table, or a Mie-Grueneisen model
      return tref;
  }
}

float get_temperature(float p, float v, const eos_type& eos) {
  if (eos.itherm == 0) return eos.tref;
  const bool had_error = err_eos;
  float t = get_temperature_p0(v, eos);
  if (eos.imodel == 0 || had_error) return t;
  // With a P-V model the P = 0 inversion only seeds the walk: a compressed
  // volume often lies below every V0(T), and then the walk starts at Tref.
  if (err_eos) {
    err_eos = false;
    err_eos_mess.clear();
  }

  // Walk T in steps of 100 K, reversing the step when |P - P(V, T)| grows
  // and halving it when the root is passed, until the step is below 1 K.  A
  // temperature that gives P exactly is the root: the walk would otherwise
  // swing about it without ever passing it.  A pressure that fails (a
  // temperature beyond the range of the thermal model) ends the walk with
  // its message.
  float dp = p - get_pressure(v, t, eos);
  if (dp == 0.0f || err_eos) return t;
  float step = 100.0f;
  int n = 0;
  // The last two temperatures found on either side of the root.
  bool bracketed = false;
  float ta = 0.0f, dpa = 0.0f, tb = 0.0f;
  while (true) {
    const float t_prev = t;
    t += step;
    const float dp_new = p - get_pressure(v, t, eos);
    ++n;
    if (dp_new == 0.0f || err_eos) return t;
    if (dp * dp_new < 0.0f) {
      bracketed = true;
      ta = t_prev;
      dpa = dp;
      tb = t;
    }
    if (std::fabs(step) < 1.0f) {
      // The walk has placed the root within a degree; bisection of the
      // last bracket settles it to the precision of the temperature, so
      // that a temperature printed to the degree is the right one.
      if (!bracketed) return t;
      for (int k = 0; k < 40 && std::fabs(tb - ta) > 1.0e-4f * std::max(1.0f, std::fabs(ta)); ++k) {
        const float tm = 0.5f * (ta + tb);
        if (tm == ta || tm == tb) break;
        const float dpm = p - get_pressure(v, tm, eos);
        if (err_eos) return t;
        if (dpm == 0.0f) return tm;
        if (dpa * dpm < 0.0f) {
          tb = tm;
        } else {
          ta = tm;
          dpa = dpm;
        }
      }
      return 0.5f * (ta + tb);
    }
    if (dp * dp_new < 0.0f) {
      step = -step / 2.0f;
    } else if (std::fabs(dp_new) > std::fabs(dp)) {
      step = -step;
    }
    dp = dp_new;
    if (n > 10000) {
      set_err_eos(tarn::fformat(
          "('No convergence in get_temperature after ',I5,' steps, dp= ',F10.4)", {n, dp_new}));
      return t;
    }
  }
}

}  // namespace tarn_eos
