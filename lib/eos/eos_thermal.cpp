// tarn_eos: thermal models of a parameter set.

#include "eos/eos_thermal.hpp"

#include <cmath>

#include "eos/eos_memo.hpp"
#include "eos/eos_use.hpp"
#include "numerics/math_general.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

constexpr float gas_r = 8.314f;  // J/mol/K

bool is_expansion_model(int itherm) { return itherm >= 1 && itherm <= 5; }

// The volume ratio of two lengths of a linear set, or the ratio itself.
float volume_ratio(float r, const eos_type& eos) { return eos.linear ? r * r * r : r; }


}  // namespace

detail::einstein_terms detail::einstein_at_tref(float theta_e, float tref) {
  const float u0 = theta_e / tref;
  const float eu0 = std::exp(u0);
  return {u0 * u0 * eu0 / ((eu0 - 1.0f) * (eu0 - 1.0f)), 1.0f / (eu0 - 1.0f)};
}

float get_v0_t(float t, const eos_type& eos) {
  const farray<float, n_eospar> v = eos_to_vec(eos);
  const float tref = eos.tref;
  const float dt = t - tref;
  float v0t = 0.0f;
  switch (eos.itherm) {
    case 0:
    case 6:
    case 7:
    case 8:
      v0t = v(1);
      break;
    case 1:  // Berman (1988): alpha = a0 + a1 (T - Tref)
      v0t = v(1) * (1.0f + (v(10) + 0.5f * v(11) * dt) * dt);
      break;
    case 2: {  // Fei (1995): alpha = a0 + a1 T + a2 / T^2, integrated
      float x = v(10) * dt + 0.5f * v(11) * (t * t - tref * tref);
      if (std::fabs(v(12)) > tiny_sp) {
        const float tk = t < tiny_sp ? 0.001f : t;
        x -= v(12) * (1.0f / tk - 1.0f / tref);
      }
      v0t = v(1) * std::exp(x);
      break;
    }
    case 3: {  // modified Holland & Powell (1998): alpha = a0 - (10 a0 + a1) / sqrt(T)
      const float tk = std::fmax(t, tiny_sp);
      v0t = v(1) * (1.0f + v(10) * (tk - tref) -
                    2.0f * (10.0f * v(10) + v(11)) * (std::sqrt(tk) - std::sqrt(tref)));
      break;
    }
    case 4: {  // Kroll et al. (2012) Einstein-oscillator expansion
      const float kp = eos.icross == 2 ? v(8) : v(3);
      if (std::fabs(kp - 1.0f) < 1.0e-4f || std::fabs(kp / (2.0f + kp)) < 1.0e-4f) {
        v0t = v(1);
        break;
      }
      const float the = v(11);
      const detail::einstein_terms e = detail::einstein_at_tref(the, tref);
      const float a = v(10) * the / e.xi0;
      const float s = t > 0.05f * the ? a * (1.0f / (std::exp(the / t) - 1.0f) - e.at_tref)
                                      : -a * e.at_tref;
      const float w = 1.0f - kp * (2.0f + kp) * s / (1.0f + kp);
      if (w < tiny_sp) {
        set_err_eos("T exceeds valid limit for Kroll expansion in get_V0_T");
        v0t = v(1);
      } else {
        v0t = v(1) * ((1.0f + kp) * std::pow(w, -1.0f / (kp * (2.0f + kp))) - kp);
      }
      break;
    }
    case 5: {  // Salje et al. (1991) low-temperature saturation
      const float ths = v(11);
      if (t / ths < 0.001f) {
        v0t = v(1);
      } else {
        const float l = std::cbrt(v(1)) + v(10) * ths * (1.0f / std::tanh(ths / t) - 1.0f);
        v0t = l * l * l;
      }
      break;
    }
    default:
      v0t = 0.0f;
      break;
  }
  return eos.linear ? std::cbrt(v0t) : v0t;
}

float get_k0_t(float t, const eos_type& eos) {
  const auto& p = eos.params;
  float k = p(2);
  if (eos.pthermaleos) return k;
  if (eos.icross == 1) {
    k = p(2) + (t - eos.tref) * p(8);  // K0 + (T - Tref) dK/dT, constant dK/dT
  } else if (eos.icross == 2) {
    // Anderson-Grueneisen delta_T (Helffrich & Connolly 2009): K0 (V0/V0T)^delta
    const float r = volume_ratio(p(1) / get_v0_t(t, eos), eos);
    if (r > 0.001f && r < huge_sp) k = p(2) * std::pow(r, p(8));
  }
  return k;
}

float get_kp0_t(float t, const eos_type& eos) {
  const auto& p = eos.params;
  float kp = p(3);
  if (eos.icross == 2 && !eos.pthermaleos) {
    // K' (V0T/V0)^delta' (Helffrich & Connolly 2009)
    const float r = volume_ratio(get_v0_t(t, eos) / p(1), eos);
    if (r > 0.001f && r < huge_sp) kp = p(3) * std::pow(r, p(9));
  }
  return kp;
}

float get_kpp0_t(float t, const eos_type& eos) {
  const auto& p = eos.params;
  if (!is_expansion_model(eos.itherm)) return p(4);
  // set_eos_implied_values on the set with K0 and K' at T, in volume form.
  const float scale = eos.linear ? 3.0f : 1.0f;
  const float v0 = eos.linear ? p(1) * p(1) * p(1) : p(1);
  float kp = get_kp0_t(t, eos) / scale;
  const float kpp_given = p(4) / scale;
  float kpp = kpp_given;
  implied_moduli(eos.imodel, eos.iorder, v0, get_k0_t(t, eos) / scale, kp, kpp, p(5));
  const bool low_order = eos.iorder == 2 || eos.iorder == 3;
  return low_order && kpp != kpp_given ? scale * kpp : p(4);
}

float ethdebye(float t, float theta_d, float n) {
  if (t < 0.1f) return 0.0f;
  // Debye (1912) thermal energy E = 3 n R T D3(thetaD / T).
  const float d3 = static_cast<float>(tarn_math_general::debye_dp(3, theta_d / t));
  const float e = 3.0f * n * gas_r * t * d3;
  if (tarn_math_general::err_mathgen) set_err_eos(tarn::trim(tarn_math_general::err_mathgen_mess));
  return e;
}

float etheinstein(float t, float theta_e, float n) {
  if (t < 0.1f) return 0.0f;
  // Einstein (1907) thermal energy E = 3 n R thetaE / (exp(thetaE / T) - 1).
  return 3.0f * n * gas_r * theta_e / (std::exp(theta_e / t) - 1.0f);
}

float get_grun_v(float v, const eos_type& eos, std::optional<int> k) {
  const auto& p = eos.params;
  const float r = volume_ratio(v / p(1), eos);
  if (k && (*k == 1 || *k == 2)) {
    if (eos.iosc(*k) <= 0) return 0.0f;
    const int b = 35 + 5 * *k;
    if (p(b + 4) > 0.5f) return p(b + 2) * r;
    if (std::fabs(p(b + 3)) > tiny_sp) return p(b + 2) * std::pow(r, p(b + 3));
    return p(b + 2);
  }
  // gamma = gamma0 (V/V0)^q (Jackson & Rigden 1996); the q-compromise takes q = 1.
  if (eos.itherm >= 6 && eos.itherm <= 8 && p(14) > 0.5f) return p(18) * r;
  if (std::fabs(p(19)) > 1.0e-5f) return p(18) * std::pow(r, p(19));
  return p(18);
}

namespace {

// get_debyet, with the gamma at v of the same model or oscillator when the
// caller has it.
float debye_t(float v, const eos_type& eos, std::optional<int> k, const float* gamma) {
  const auto& p = eos.params;
  if (!eos.osc_allowed) return eos.tref;
  const float r = volume_ratio(p(1) / v, eos);
  // theta = theta0 exp((gamma0 - gamma) / q), from dln(theta)/dln(V) = -gamma
  // with gamma = gamma0 (V/V0)^q; for q = 0 it is theta0 (V0/V)^gamma0; the
  // q-compromise keeps theta0.
  if (k && (*k == 1 || *k == 2)) {
    if (eos.iosc(*k) <= 0) return eos.tref;
    const int b = 35 + 5 * *k;
    if (p(b + 4) > 0.5f) return p(b + 1);
    if (std::fabs(p(b + 3)) < tiny_sp) return p(b + 1) * std::pow(r, p(b + 2));
    const float g = gamma ? *gamma : get_grun_v(v, eos, k);
    return p(b + 1) * std::exp((p(b + 2) - g) / p(b + 3));
  }
  if (p(14) > 0.5f) return p(11);
  if (std::fabs(p(19)) < tiny_sp) return p(11) * std::pow(r, p(18));
  const float g = gamma ? *gamma : get_grun_v(v, eos);
  return p(11) * std::exp((p(18) - g) / p(19));
}

}  // namespace

float get_debyet(float v, const eos_type& eos, std::optional<int> k) {
  return debye_t(v, eos, k, nullptr);
}

namespace {

// The Holland & Powell (2011) thermal pressure, which does not depend on
// volume.
float hp_thermal_pressure(float t, const eos_type& eos) {
  // v(2), v(10) and v(11) of eos_to_vec
  const auto& p = eos.params;
  const float k0 = eos.linear ? p(2) / 3.0f : p(2);
  const float alpha0 = eos.linear ? 3.0f * p(10) : p(10);
  const float the = p(11);
  const detail::einstein_terms e = detail::einstein_at_tref(the, eos.tref);
  return alpha0 * k0 * (the / e.xi0) * (1.0f / (std::exp(the / t) - 1.0f) - e.at_tref);
}

bool with_oscillators(const eos_type& eos) {
  return eos.osc_allowed && eos.iosc(1) + eos.iosc(2) > 0;
}

}  // namespace

namespace {

detail::thermal_terms terms_at(float t, const eos_type& eos) {
  detail::thermal_terms terms;
  const bool mie_grueneisen = eos.itherm == 7 || eos.itherm == 8;
  if (mie_grueneisen) terms.factor = epthermal_factor(eos);
  terms.fixed = !mie_grueneisen && !with_oscillators(eos);
  if (terms.fixed && eos.itherm == 6) terms.parts(0) = hp_thermal_pressure(t, eos);
  return terms;
}

// thermal_terms_at of the set of an open point cache, from the cache.
[[gnu::noinline]] detail::thermal_terms cached_terms(float t, const eos_type& eos,
                                                     detail::point_cache& cache) {
  detail::terms_memo& m = cache.terms[detail::point_slot(t, 0.0f, 0.0f, cache.terms.size())];
  if (!m.valid || !detail::same_bits(m.t, t)) {
    m.terms = terms_at(t, eos);
    m.t = t;
    m.valid = true;
  }
  return m.terms;
}

}  // namespace

detail::thermal_terms detail::thermal_terms_at(float t, const eos_type& eos) {
  if (point_cache* cache = point_cache_of(eos)) [[unlikely]]
    return cached_terms(t, eos, *cache);
  return terms_at(t, eos);
}

void detail::fill_pthermal_parts(float v, float t, const eos_type& eos,
                                 const thermal_terms& terms) {
  const auto& p = eos.params;
  const float tref = eos.tref;
  pthermal_parts.fill(0.0f);

  // A Mie-Grueneisen pressure gamma/V (U(T) - U(Tref)) with the Debye or the
  // Einstein energy U.
  auto mie_grueneisen = [&](int model, std::optional<int> k) {
    const float gamma = get_grun_v(v, eos, k);
    const float theta = debye_t(v, eos, k, &gamma);
    const float n = p(13);
    const float du = model == 1 ? ethdebye(t, theta, n) - ethdebye(tref, theta, n)
                                : etheinstein(t, theta, n) - etheinstein(tref, theta, n);
    return gamma / v * du;
  };

  switch (eos.itherm) {
    case 6:
      pthermal_parts(0) = hp_thermal_pressure(t, eos);
      break;
    case 7:  // Mie-Grueneisen-Debye (Jackson & Rigden 1996)
      pthermal_parts(0) = mie_grueneisen(1, std::nullopt);
      break;
    case 8:  // Mie-Grueneisen pressure with the Einstein energy
      pthermal_parts(0) = mie_grueneisen(2, std::nullopt);
      break;
    default:
      break;
  }

  if (with_oscillators(eos)) {
    pthermal_parts(0) *= 1.0f - p(40) - p(45);
    for (int k = 1; k <= 2; ++k) {
      const int model = eos.iosc(k);
      if (model != 1 && model != 2) continue;
      pthermal_parts(k) =
          mie_grueneisen(model, k) * p(35 + 5 * k);
    }
  }

  if (eos.itherm == 7 || eos.itherm == 8)
    for (float& part : pthermal_parts) part *= terms.factor;
}

float pthermal(float v, float t, const eos_type& eos, std::optional<int> i) {
  return detail::pthermal(v, t, eos, detail::thermal_terms_at(t, eos), i);
}

bool thermal_pressure_eos(int itherm) { return itherm >= 6 && itherm <= 10; }

}  // namespace tarn_eos
