// tarn_eos: bulk modulus and its pressure derivatives, the analytic
// derivatives of the P-V equations with the thermal-pressure and transition
// terms.

#include "eos/eos_moduli.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "eos/eos_checks.hpp"
#include "eos/eos_memo.hpp"
#include "eos/eos_numdiff.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_ptvtable.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

bool is_expansion_model(int itherm) { return itherm >= 1 && itherm <= 5; }

// Five-point central difference of values at x - 2h .. x + 2h over 12 h.
float five_point(const tarn::barray<float, -2, 2>& y, float h) {
  return (8.0f * (y(1) - y(-1)) + y(-2) - y(2)) / (12.0f * h);
}

// What k_cal and kp_cal share: the pressure, the high-symmetry volume, the
// volume-form moduli at T, the strain and the pressure of the isothermal
// equation.
struct prepared : detail::isothermal_state {
  float p;
};

// The thermal-pressure terms of the set at t, worked out once for the
// pressures of one modulus.
std::optional<detail::thermal_terms> thermal_terms_for(float t, const eos_type& eos) {
  if (!eos.pthermaleos) return std::nullopt;
  return detail::thermal_terms_at(t, eos);
}

// Fills q; false when the result is the early value (an error raised).
// terms are those of thermal_terms_for(t, eos).
bool prepare(float v, float t, const eos_type& eos, std::optional<float> pin,
             bool with_transition, const char* caller,
             const std::optional<detail::thermal_terms>& terms, prepared& q) {
  q.p = pin ? *pin
            : (with_transition ? get_pressure(v, t, eos)
                               : detail::get_pressure_no_transition(v, t, eos));
  q.vh = v;
  if (with_transition && eos.itran > 0) q.vh = v / (1.0f + get_transition_strain(q.p, t, eos));

  const auto& par = eos.params;
  if (is_expansion_model(eos.itherm)) {
    q.x = q.vh / get_v0_t(t, eos);
    q.k0 = get_k0_t(t, eos);
    if (err_eos) return false;
    q.kp = get_kp0_t(t, eos);
    q.kpp = get_kpp0_t(t, eos);
  } else {
    q.x = q.vh / par(1);
    q.k0 = par(2);
    q.kp = par(3);
    q.kpp = par(4);
  }
  q.f = strain(q.x, eos);
  if (err_eos) {
    append_err_eos_caller(caller);
    return false;
  }
  if (eos.linear) {
    q.k0 /= 3.0f;
    q.kp /= 3.0f;
    q.kpp /= 3.0f;
    q.x = q.x * q.x * q.x;
  }
  q.pt = terms ? q.p - detail::pthermal(q.vh, t, eos, *terms) : q.p;
  return true;
}

// The Birch-Murnaghan coefficients of K = K0 (1 + 2f)^(5/2) h(f).
}  // namespace

detail::strain_derivs detail::transition_strain_derivs(float p, float t, const eos_type& eos) {
  strain_derivs r;
  if (eos.itran < 1 || eos.itran > 3) return r;
  r.es = get_transition_strain(p, t, eos);
  const auto& v = eos.params;
  const bool low = transition_phase(p, t, eos);
  const double a = low ? v(24) : v(26);
  const double beta = low ? v(25) : v(27);
  // es = a |delta|^beta, with delta = P - Ptr (Landau P), Ttr - T (Landau T
  // and PVT, Ttr = Ttr0 + u P + w P^2).
  double delta = 0.0;
  double slope = 0.0;  // d delta/dP
  double curve = 0.0;  // d2 delta/dP2
  double tslope = -1.0;  // d delta/dT
  switch (eos.itran) {
    case 1:
      delta = static_cast<double>(p) - v(21);
      slope = 1.0;
      tslope = 0.0;
      break;
    case 2:
      delta = static_cast<double>(v(21)) - t;
      break;
    default:
      delta = static_cast<double>(get_transition_temperature(p, eos)) - t;
      slope = v(22) + 2.0 * v(23) * static_cast<double>(p);
      curve = 2.0 * v(23);
      break;
  }
  // A state exactly at the transition lies on the side of the higher
  // pressure (Landau P) or temperature (Landau T and PVT), delta >= 0 for
  // Landau P and delta <= 0 otherwise.
  const double sg = (eos.itran == 1 ? delta < 0.0 : delta <= 0.0) ? -1.0 : 1.0;
  const double d = std::fmax(std::fabs(delta), 1.0e-4);
  // Derivatives of |delta|^beta in delta, times a.
  const double g1 = a * beta * std::pow(d, beta - 1.0) * sg;
  const double g2 = a * beta * (beta - 1.0) * std::pow(d, beta - 2.0);
  const double g3 = a * beta * (beta - 1.0) * (beta - 2.0) * std::pow(d, beta - 3.0) * sg;
  r.p = g1 * slope;
  r.pp = g2 * slope * slope + g1 * curve;
  r.ppp = g3 * slope * slope * slope + 3.0 * g2 * slope * curve;
  r.pt = g2 * slope * tslope;
  // d es/dT at the state itself: a beta |delta|^(beta - 1) d|delta|/dT,
  // which at delta = 0 is 0 (beta > 1), a (beta = 1) or infinite.
  if (tslope != 0.0 && delta == 0.0 && a != 0.0) {
    if (beta < 1.0) r.t_infinite = true;
    r.t = beta > 1.0 ? 0.0 : a * sg * tslope;
  } else if (tslope != 0.0 && a != 0.0) {
    r.t = a * beta * std::pow(std::fabs(delta), beta - 1.0) * sg * tslope;
  }
  return r;
}

bool detail::transition_pressure_report(const eos_type& eos) {
  return eos.itran == 3 && err_eos && err_eos_mess.starts_with("No real solution for Ptr");
}

namespace {

template <class R>
struct bm_terms {
  R c2;
  R c3;
  R h;
};

template <class R>
bm_terms<R> birch_murnaghan(const detail::isothermal_state_r<R>& q, int iorder) {
  const R c2 = iorder >= 3 ? R(1.5f) * (q.kp - R(4.0f)) : R(0.0f);
  const R c3 = iorder == 4 ? (R(9.0f) * (q.k0 * q.kpp + q.kp * q.kp) - R(63.0f) * q.kp +
                              R(143.0f)) / R(6.0f)
                           : R(0.0f);
  const R f = q.f;
  const R h = R(1.0f) + (R(7.0f) + R(2.0f) * c2) * f + (R(9.0f) * c2 + R(3.0f) * c3) * f * f +
              R(11.0f) * c3 * f * f * f;
  return {c2, c3, h};
}

// The APL factors g = f1 f2 f3 and their first and second derivatives with
// respect to X = (V/V0)^(1/3).
struct apl_terms {
  float xx;
  float g1;  // g'
  float g2;  // g''
};

apl_terms apl(const detail::isothermal_state& q, float z, int iorder) {
  fmatrix<float, 3, 3> fac;
  get_apl(fac, q.x, q.vh / q.x, q.k0, q.kp, q.kpp, z, iorder);
  const float f1 = fac(1, 1), f2 = fac(1, 2), f3 = fac(1, 3);
  const float d1 = fac(2, 1), d2 = fac(2, 2), d3 = fac(2, 3);
  const float s1 = fac(3, 1), s2 = fac(3, 2), s3 = fac(3, 3);
  const float g1 = (d1 * f3 + f1 * d3) * f2 + f1 * d2 * f3;
  const float g2 = s1 * f2 * f3 + f1 * s2 * f3 + f1 * f2 * s3 +
                   2.0f * (d1 * d2 * f3 + d1 * f2 * d3 + f1 * d2 * d3);
  return {std::pow(q.x, 0.333333f), g1, g2};
}

// The pressure derivatives des and des2 of the transition strain at (P, T).
struct strain_slopes {
  float des;
  float des2;
};

strain_slopes transition_slopes(float p, float t, const eos_type& eos, bool for_k) {
  const auto& v = eos.params;
  const bool low = transition_phase(p, t, eos);
  const float a = low ? v(24) : v(26);
  const float beta = low ? v(25) : v(27);
  const bool positive = std::lround(v(20)) == 1;
  strain_slopes s{0.0f, 0.0f};
  switch (eos.itran) {
    case 1: {
      float d = std::fabs(p - v(21));
      // Exactly at the transition pressure the power law has no derivative
      // for beta < 2: K' takes the one-sided value at 1e-4 from it.
      if (!for_k && d < 1.0e-4f) d = 1.0e-4f;
      const float dd = a * beta * std::pow(d, beta - 1.0f);
      s.des = (low == positive) ? -dd : dd;
      s.des2 = a * beta * (beta - 1.0f) * std::pow(d, beta - 2.0f);
      if (for_k && d < 1.0e-4f)
        s.des = std::fabs(v(25) - 1.0f) < 1.0e-4f ? v(24) * v(25) : huge_sp;
      break;
    }
    case 3: {
      const float ttr = get_transition_temperature(p, eos);
      const float d = std::fabs(ttr - t);
      if (d < 1.0e-4f) break;
      const float slope = v(22) + 2.0f * v(23) * p;  // dTtr/dP
      const float sg = (low == positive) ? 1.0f : -1.0f;
      s.des = sg * a * beta * std::pow(d, beta - 1.0f) * slope;
      s.des2 = a * beta * std::pow(d, beta - 2.0f) *
               ((beta - 1.0f) * slope * slope + 2.0f * sg * v(23) * d);
      if (!for_k) (void)get_transition_pressure(t, eos);
      break;
    }
    default:  // Landau T only: the strain does not depend on pressure
      break;
  }
  return s;
}

}  // namespace

template <class R>
R detail::isothermal_k(const isothermal_state_r<R>& q, int imodel, int iorder,
                       const tait_coefficients& tait, float z) {
  constexpr bool single = std::is_same_v<R, float>;
  const R f = q.f;
  switch (imodel) {
    case 1:  // Murnaghan (1944)
      return q.k0 + q.kp * q.pt;
    case 2: {  // Birch (1947)
      const bm_terms<R> b = birch_murnaghan(q, iorder);
      const R s = R(1.0f) + R(2.0f) * f;
      if constexpr (single) {
        return q.k0 * std::pow(s, 2.5f) * b.h;
      } else {
        return q.k0 * (s * s * std::sqrt(s)) * b.h;
      }
    }
    case 3: {  // Vinet et al. (1987)
      const R eta = R(1.5f) * (q.kp - R(1.0f));
      return q.k0 * std::exp(eta * f) * (R(1.0f) + (R(1.0f) + eta - eta * f) * f) /
             ((R(1.0f) - f) * (R(1.0f) - f));
    }
    case 4: {  // Poirier & Tarantola (1998)
      R j = R(0.0f), c1 = R(0.0f), c3 = R(0.0f);
      switch (iorder) {
        case 2:
          j = R(1.0f);
          break;
        case 3:
          j = q.kp - R(1.0f);
          c1 = R(1.5f) * (q.kp - R(2.0f));
          break;
        case 4:
          c3 = R(1.5f) * ((q.kp - R(2.0f)) * (q.kp - R(2.0f)) - R(1.0f) + q.k0 * q.kpp + q.kp);
          j = q.kp - R(1.0f);
          c1 = R(1.5f) * (q.kp - R(2.0f)) + c3;
          break;
        default:
          break;
      }
      return R(3.0f) * q.k0 / q.x * (R(0.33333334f) + j * f + c1 * f * f + c3 * f * f * f);
    }
    case 5: {  // modified Tait, Holland & Powell (2011)
      if (tait.near_pole) return static_cast<R>(q.k0 * tait_k_ratio(q.pt, tait));
      const R a = tait.abc(1);
      const R b = tait.abc(2);
      const R cc = tait.abc(3);
      const R c = R(1.0f) + b * q.pt;
      return q.k0 * std::pow(c, cc + R(1.0f)) * (R(1.0f) - a * (R(1.0f) - std::pow(c, -cc)));
    }
    case 6: {  // Holzapfel (1996) APL
      if constexpr (single) {
        const apl_terms a = apl(q, z, iorder);
        return -q.k0 * a.xx * a.g1;
      } else {
        const isothermal_state s{float(q.vh), float(q.x),  float(q.k0), float(q.kp),
                                 float(q.kpp), float(q.f), float(q.pt)};
        return isothermal_k(s, imodel, iorder, tait, z);
      }
    }
    case 7:  // Kumar (1995)
      return q.k0 * q.x * std::exp((q.kp + R(1.0f)) * (R(1.0f) - q.x));
    default:
      return R(0.0f);
  }
}

template float detail::isothermal_k(const isothermal_state_r<float>&, int, int,
                                    const tait_coefficients&, float);
template double detail::isothermal_k(const isothermal_state_r<double>&, int, int,
                                     const tait_coefficients&, float);

namespace {

// k_cal; terms are those of thermal_terms_for(t, eos).
float k_impl(float v, float t, const eos_type& eos, std::optional<float> pin,
             bool with_transition, const std::optional<detail::thermal_terms>& terms) {
  float r = eos.params(2);
  if (eos.imodel == 0) return r;
  if (eos.imodel == -1) {
    const float p = pin ? *pin : get_props_ptvtable(0.0f, t, v, eos, "P");
    return get_props_ptvtable(p, t, v, eos, "K");
  }
  prepared q{};
  if (!prepare(v, t, eos, pin, with_transition, " called from Kcal", terms, q)) return r;

  float k = 0.0f;
  detail::tait_coefficients abc;
  switch (eos.imodel) {
    case 5:
      abc = detail::tait_coefficients_at(t, eos);
      if (q.pt * abc.abc(2) < -0.999999f) {
        set_err_eos("Pressure yields zero bulk modulus for Tait Eos");
        return r;
      }
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
      break;
    default:
      set_err_eos("Invalid number for eos%imodel in K_cal");
      return r;
  }
  k = detail::isothermal_k(q, eos.imodel, eos.iorder, abc, eos.params(5));

  if (eos.pthermaleos && (eos.itherm == 7 || eos.itherm == 8)) {
    // The thermal pressure depends on volume: K = K(isothermal) - V dPth/dV,
    // in volume form V dPth/dV = (L/3) dPth/dL for a length L; the step is
    // 1 % of the volume.
    const float h = (eos.linear ? 0.01f / 3.0f : 0.01f) * q.vh;
    tarn::barray<float, -2, 2> pth;
    for (int i = -2; i <= 2; ++i)
      pth(i) = detail::pthermal(q.vh + static_cast<float>(i) * h, t, eos, *terms);
    k -= (eos.linear ? q.vh / 3.0f : q.vh) * five_point(pth, h);
  }
  if (eos.linear) k *= 3.0f;

  if (with_transition && eos.itran > 0) {
    const strain_slopes s = transition_slopes(q.p, t, eos, true);
    const float es = get_transition_strain(q.p, t, eos);
    k = 1.0f / (1.0f / k - s.des / (1.0f + es));
  }
  return k;
}

float kp_impl(float v, float t, const eos_type& eos, std::optional<float> pin,
              bool with_transition) {
  float r = eos.params(3);
  if (eos.imodel == 0) return r;
  if (eos.imodel == -1) {
    const float p = pin ? *pin : get_props_ptvtable(0.0f, t, v, eos, "P");
    return get_props_ptvtable(p, t, v, eos, "KP");
  }
  prepared q{};
  const std::optional<detail::thermal_terms> terms = thermal_terms_for(t, eos);
  if (!prepare(v, t, eos, pin, with_transition, " called from Kpcal", terms, q)) return r;

  float kp = 0.0f;
  const float f = q.f;
  switch (eos.imodel) {
    case 1:
      kp = q.kp;
      break;
    case 2: {
      const bm_terms b = birch_murnaghan(q, eos.iorder);
      kp = (12.0f + 2.0f * b.c2 + (49.0f + 32.0f * b.c2 + 6.0f * b.c3) * f +
            (81.0f * b.c2 + 60.0f * b.c3) * f * f + 121.0f * b.c3 * f * f * f) /
           (3.0f * b.h);
      break;
    }
    case 3: {
      const float eta = 1.5f * (q.kp - 1.0f);
      kp = (2.0f + eta * (1.0f - f) +
            (1.0f - f) * (1.0f + eta - 2.0f * eta * f) / (1.0f + (1.0f + eta - eta * f) * f)) /
           3.0f;
      break;
    }
    case 4: {
      const float c2 = eos.iorder >= 3 ? 1.5f * (q.kp - 2.0f) : 0.0f;
      const float c3 =
          eos.iorder == 4
              ? 1.5f * (q.k0 * q.kpp - 1.0f + (q.kp - 2.0f) * (q.kp - 2.0f) + q.kp)
              : 0.0f;
      kp = 1.0f + (1.0f + 2.0f / 3.0f * c2 + (2.0f * (c2 + c3) + 3.0f * c3 * f) * f) /
                      (1.0f + (3.0f + 2.0f * c2 + 3.0f * (c2 + c3 + c3 * f) * f) * f);
      break;
    }
    case 5: {
      const detail::tait_coefficients tc = detail::tait_coefficients_at(t, eos);
      const farray<float, 3>& abc = tc.abc;
      if (q.pt * abc(2) < -0.999999f) {
        set_err_eos("Pressure yields infinite Kp for Tait Eos");
        kp = 9999.0f;
      } else if (tc.near_pole) {
        kp = static_cast<float>(detail::tait_kp(q.pt, tc));
      } else {
        kp = (1.0f + q.kp) * (abc(1) + (1.0f - abc(1)) * std::pow(1.0f + abc(2) * q.pt, abc(3))) -
             1.0f;
      }
      break;
    }
    case 6: {
      const apl_terms a = apl(q, eos.params(5), eos.iorder);
      kp = -0.33333334f - a.xx * a.g2 / (3.0f * a.g1);
      break;
    }
    case 7:
      kp = (q.kp + 1.0f) * q.x - 1.0f;
      break;
    default:
      set_err_eos("Invalid number for eos%imodel in K_cal");
      return r;
  }

  if (eos.linear) kp *= 3.0f;
  if (eos.pthermaleos && (eos.itherm == 7 || eos.itherm == 8)) {
    // The thermal pressure depends on volume: with P = Piso(V) + Pth(V) and
    // K = Kiso - V Pth', K' = dK/dP = (Kiso Kiso' + V Pth' + V^2 Pth'') / K,
    // Kiso' the closed form above.  For a linear set the same holds for M
    // in the length L.  Pth' and Pth'' by five-point differences over 5 %
    // of the volume: their truncation error is below 1e-6 of Pth (the
    // volume dependence of Pth is a few powers of V), while their rounding
    // falls with the square of the step.
    const double x = q.vh;
    const float h = (eos.linear ? 0.05f / 3.0f : 0.05f) * q.vh;
    tarn::barray<float, -2, 2> pth;
    for (int i = -2; i <= 2; ++i)
      pth(i) = detail::pthermal(q.vh + static_cast<float>(i) * h, t, eos, *terms);
    const double hd = h;
    const double pth1 = five_point(pth, h);
    const double pth2 = (16.0 * (static_cast<double>(pth(1)) + pth(-1)) -
                         (static_cast<double>(pth(2)) + pth(-2)) - 30.0 * pth(0)) /
                        (12.0 * hd * hd);
    const double k = k_impl(q.vh, t, eos, q.p, false, terms);
    const double kiso = k + x * pth1;
    kp = static_cast<float>((kiso * kp + x * pth1 + x * x * pth2) / k);
  }

  if (with_transition && eos.itran > 0) {
    const strain_slopes s = transition_slopes(q.p, t, eos, false);
    const float es = get_transition_strain(q.p, t, eos);
    // Kt is k_cal of the set with the same strain slope as K' (the slope at
    // 1e-4 from Ptr when closer).
    const float kh = k_impl(q.vh, t, eos, q.p, false, terms);
    const float d1 = s.des / (1.0f + es);
    const float kt = 1.0f / (1.0f / kh - d1);
    kp = kt * kt * (kp / (kh * kh) + s.des2 / (1.0f + es) - d1 * d1);
  }
  return kp;
}

}  // namespace

namespace {

// k_cal of the set of an open point cache, from the cache.
[[gnu::noinline]] float cached_k(float v, float t, const eos_type& eos, std::optional<float> p,
                                 detail::point_cache& cache) {
  detail::point_memo& m =
      cache.moduli[detail::point_slot(v, t, p.value_or(0.0f), cache.moduli.size())];
  return detail::replayed(m, v, t, p,
                          [&] { return k_impl(v, t, eos, p, true, thermal_terms_for(t, eos)); });
}

}  // namespace

float k_cal(float v, float t, const eos_type& eos, std::optional<float> p) {
  if (detail::point_cache* cache = detail::point_cache_of(eos)) [[unlikely]]
    return cached_k(v, t, eos, p, *cache);
  return k_impl(v, t, eos, p, true, thermal_terms_for(t, eos));
}

float kp_cal(float v, float t, const eos_type& eos, std::optional<float> p) {
  return kp_impl(v, t, eos, p, true);
}

float detail::k_cal_no_transition(float v, float t, const eos_type& eos, std::optional<float> p) {
  return k_impl(v, t, eos, p, false, thermal_terms_for(t, eos));
}

float detail::kp_cal_no_transition(float v, float t, const eos_type& eos,
                                   std::optional<float> p) {
  return kp_impl(v, t, eos, p, false);
}

namespace {

// get_volume_k(k, t, eos), the search made once per (k, t) when searches
// are kept.  A V0 that get_volume_k refuses is left to it.
float volume_k_searched(float k, float t, const eos_type& eos, kpp_searches_type* searches) {
  const float v0 = eos.params(1);
  if (searches == nullptr || !(v0 > tiny_sp && v0 < huge_sp / 2.0f))
    return get_volume_k(k, t, eos);
  const detail::saved_eos_state before;
  const std::uint64_t key = (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(k)) << 32) |
                            std::bit_cast<std::uint32_t>(t);
  auto found = searches->done.find(key);
  if (found == searches->done.end()) {
    init_err_eos();
    kpp_searches_type::search s;
    s.v = get_volume_k(k, t, eos);
    s.raised.take();
    found = searches->done.emplace(key, s).first;
  } else {
    found->second.raised.put_back();
  }
  before.restore();
  return found->second.v;
}

float transition_kpp(float v, float t, float p, const eos_type& eos,
                     kpp_searches_type* searches);

// murnaghan_zero: a Murnaghan set without transition gives 0 (its K' is
// constant along the isotherm unless a Mie-Grueneisen pressure bends it).
float kpp_impl(float v, float t, const eos_type& eos, kpp_searches_type* searches,
               bool murnaghan_zero = true, std::optional<float> pin = std::nullopt) {
  if (eos.imodel == -1) return 0.0f;
  if (eos.imodel == 1 && eos.itran == 0 && murnaghan_zero) return 0.0f;
  const float p = pin ? *pin : get_pressure(v, t, eos);
  // A transition: the closed form of its strain on the high-symmetry K''.
  if (eos.itran > 0) {
    const detail::saved_eos_state before;
    const float kpp = transition_kpp(v, t, p, eos, searches);
    if (std::isfinite(kpp) && (!err_eos || detail::transition_pressure_report(eos))) {
      before.put_back();
      return kpp;
    }
    before.restore();
  }

  const float k = k_cal(v, t, eos, p);
  float h = k / 100.0f;

  // Keep the stencil on one side of a transition.
  if (eos.itran > 0) {
    const float ptr = get_transition_pressure(t, eos);
    const bool phase = transition_phase(p, t, eos);
    if (transition_phase(p + 2.0f * h, t, eos) != phase) h = 0.2f * std::fabs(ptr - p);
    if (transition_phase(p - 2.0f * h, t, eos) != phase) h = 0.2f * std::fabs(ptr - p);
  }
  // ... and above the pressure where the modulus of the thermal-pressure
  // models vanishes.
  if (eos.itherm == 7 || eos.itherm == 8) {
    const float v1 = volume_k_searched(0.0f, t, eos, searches);
    const float v2 = volume_k_searched(eos.params(2) / 2.0f, eos.tref, eos, searches);
    const float vlim = v1 > tiny_sp ? std::fmin(v1, v2) : v2;
    const float plim = get_pressure(vlim, t, eos);
    if (plim > p - 2.0f * h) h = 0.2f * std::fabs(p - plim);
  }

  // The step above stands where it gives K'' to single precision;
  // otherwise it is halved, and no point is taken in the other phase or at
  // a state the program refuses.
  if (!err_eos) {
    const detail::saved_eos_state before;
    const bool phase = transition_phase(p, t, eos);
    const stencil_check check(eos, p, t, std::nullopt, v, p - 2.0f * h, t, t);
    const auto kp_at = [&](float pi) -> std::optional<float> {
      if (eos.itran > 0 && transition_phase(pi, t, eos) != phase) return std::nullopt;
      if (check.refuses(pi, t)) return std::nullopt;
      init_err_eos();
      const float kpi = kp_cal(get_volume(pi, t, eos), t, eos, pi);
      if (err_eos) return std::nullopt;
      return kpi;
    };
    // The K' of the Mie-Grueneisen models holds the second difference of
    // the thermal pressure Pth over 5 % of the volume, whose rounding is
    // some 5e-4 Pth/K in K' (nothing at Tref, where Pth vanishes): the
    // rounding of K' is that of a value of size K' + 4000 |Pth|/K.
    const float kp0 = kp_cal(v, t, eos, p);
    float size = kp0;
    if (eos.itherm == 7 || eos.itherm == 8)
      size = std::fabs(kp0) + 4000.0f * std::fabs(pthermal(v, t, eos) / k);
    const detail::settled_type r = detail::settled_derivative(kp_at, p, h, size);
    before.put_back();
    if (r.found && r.first) return r.d;
    if (eos.itran > 0) {
      const float kpp = transition_kpp(v, t, p, eos, searches);
      if (std::isfinite(kpp)) return kpp;
      before.put_back();
    } else if (r.found) {
      return r.d;
    }
    // A point just inside a limit of the point check that no stencil about
    // it avoids: K'' from its accepted side.
    if (check.refused_any()) {
      const std::optional<float> d = detail::one_sided_derivative(kp_at, p, h);
      before.put_back();
      if (d) return *d;
    }
  }

  tarn::barray<float, -2, 2> kpi;
  for (int i = -2; i <= 2; ++i) {
    const float pi = p + static_cast<float>(i) * h;
    kpi(i) = kp_cal(get_volume(pi, t, eos), t, eos, pi);
  }
  return five_point(kpi, h);
}

// K'' of a set with a transition from the closed-form derivatives of its
// strain: with 1/K = 1/Kh - u, u = es_P/(1 + es), K' = K^2 (Kh'/Kh^2 + w)
// with w = du/dP, so K'' = 2 K'^2/K + K^2 (Kh''/Kh^2 - 2 Kh'^2/Kh^3 + dw/dP),
// Kh, Kh' and Kh'' those of the high-symmetry phase at Vh = V/(1 + es).
float transition_kpp(float v, float t, float p, const eos_type& eos,
                     kpp_searches_type* searches) {
  const detail::strain_derivs s = detail::transition_strain_derivs(p, t, eos);
  eos_type high = eos;
  high.itran = 0;
  const double e1 = 1.0 + s.es;
  const float vh = static_cast<float>(v / e1);
  const double kh = k_cal(vh, t, high, p);
  const double kph = kp_cal(vh, t, high, p);
  // The stencil's K'' of the high-symmetry phase, also for a Murnaghan set.
  const double kpph = kpp_impl(vh, t, high, searches, false, p);
  const double kt = k_cal(v, t, eos, p);
  const double kp = kp_cal(v, t, eos, p);
  const double u = s.p / e1;
  const double w = s.pp / e1 - u * u;
  const double wp = s.ppp / e1 - s.pp * s.p / (e1 * e1) - 2.0 * u * w;
  return static_cast<float>(2.0 * kp * kp / kt +
                            kt * kt * (kpph / (kh * kh) - 2.0 * kph * kph / (kh * kh * kh) + wp));
}

}  // namespace

float kpp_cal(float v, float t, const eos_type& eos) { return kpp_impl(v, t, eos, nullptr); }

float kpp_cal(float v, float t, const eos_type& eos, kpp_searches_type& searches,
              std::optional<float> p) {
  return kpp_impl(v, t, eos, &searches, true, p);
}

float get_k(float p, float t, const eos_type& eos) {
  return k_cal(get_volume(p, t, eos), t, eos, p);
}

float get_kp(float p, float t, const eos_type& eos) {
  return kp_cal(get_volume(p, t, eos), t, eos, p);
}

float get_volume_k(float k, float t, const eos_type& eos) {
  const float v0 = eos.params(1);
  if (!(v0 > tiny_sp && v0 < huge_sp / 2.0f)) {  // no volume range to search
    set_err_eos("Invalid V0 for get_volume_k");
    return 0.0f;
  }
  // The search starts from a clear state; what was raised before is put
  // back at the end.
  const detail::saved_eos_state before;
  init_err_eos();
  auto done = [&before](float v) {
    before.restore();
    return v;
  };

  const float k1 = k_cal(v0, t, eos);
  const float h = k > k1 ? -0.001f * v0 : 0.001f * v0;  // compress for a larger K
  const float vmin = 0.001f * v0;
  const float vmax = 2.0f * v0;

  // Bracket the root by steps of h from V0, within [Vmin, Vmax].
  float v = v0;
  float kc = 0.0f;
  for (;;) {
    v += h;
    if (h > 0.0f ? v > vmax : v < vmin) return done(h > 0.0f ? vmax : vmin);
    kc = k_cal(v, t, eos);
    if (h > 0.0f ? kc < k : kc > k) break;
  }

  // Secant refinement, each step no larger than the one before, from a
  // clear state at every evaluation.
  float va = v - h;
  float kprev = kc;
  float vp = v;
  float dv_last = 0.0f;
  for (int cycle = 1; cycle <= 10; ++cycle) {
    init_err_eos();
    const float kn = k_cal(va, t, eos);
    if (std::fabs(kn - k) < 0.001f * k) break;
    float step = h;
    if (cycle > 1) {
      // Two equal moduli leave the secant nothing to go on: the estimate has
      // converged as far as single precision goes (a target of 0 never meets
      // the relative tolerance), and the quotient would be 0/0.
      if (kn == kprev) break;
      step = -(kn - k) * (va - vp) / (kn - kprev);
      if (std::fabs(step) > std::fabs(dv_last)) step = std::copysign(std::fabs(dv_last), step);
    }
    vp = va;
    kprev = kn;
    dv_last = step;
    va = va + step < 0.0f ? 0.99f * va : va + step;
  }
  return done(va);
}

}  // namespace tarn_eos
