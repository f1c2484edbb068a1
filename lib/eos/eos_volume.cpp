// tarn_eos: volume solvers.

#include "eos/eos_volume.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "eos/eos_memo.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_ptvtable.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

// A point of the search: volume (length), misfit p - P as the walk takes it
// and, where finite, the pressure in double precision.  kept: computed on
// the curve of the call without a report, so the same at the same volume.
struct sample {
  float v;
  float dp;
  bool exact;
  bool kept;
  detail::dp_point q;
};

// The root of p - P(v) between the samples a and b, whose misfits have
// opposite signs: Newton steps on the pressure in double precision with the
// analytic slope of the isothermal equation (plus, for a thermal pressure
// that depends on volume, the secant slope of that pressure between the
// last two points), bisection where a step would leave the bracket or not
// shrink it fast enough.  It ends at the float resolution of v: when a step
// falls below 1 % of it, or where the slope is exact when the error left
// after the step, predicted from the curvature, falls below 12 % of it.
// The volumes of the walk and of the bracket are finite, so std::min and
// std::max stand for fmin and fmax on them.
float refine_in_bracket(float p, sample& a, sample& b, const detail::pressure_curve& curve) {
  auto complete = [&](sample& s) {
    if (!s.exact) detail::pressure_dp(s.v, curve, s.q);
    if (!s.q.sloped) detail::pressure_slope_dp(s.v, curve, s.q);
  };
  complete(a);
  complete(b);
  const detail::dp_point& qa = a.q;
  const detail::dp_point& qb = b.q;
  double lo = a.v;  // the end with the misfit of a's sign
  double hi = b.v;
  const bool lo_positive = a.dp > 0.0f;
  const double left = std::min(a.v, b.v);
  const double right = std::max(a.v, b.v);
  // 1 % of the spacing of floats near the bracket (at least 2^-24 |v|).
  const double resolution = 0.01 * 5.9604645e-8 * std::max(std::fabs(left), std::fabs(right));

  // Where the slope is exact, Newton's error after a step d is about
  // |P''| d^2 / (2 |P'|), with P'' from the slopes at the two ends.
  const bool exact_slope = !curve.eos->pthermaleos || curve.thermal.fixed;
  const double min_slope = std::fmin(std::fabs(qa.slope), std::fabs(qb.slope));
  const double curvature = std::fabs(qb.slope - qa.slope) / (right - left) / (2.0 * min_slope);
  const bool predictable = exact_slope && std::isfinite(curvature) && min_slope > 0.0 &&
                           (qa.slope < 0.0) == (qb.slope < 0.0);
  auto thermal_secant = [exact_slope](double v1, const detail::dp_point& q1, double v2,
                                      const detail::dp_point& q2) {
    if (exact_slope || v1 == v2) return 0.0;
    const double s = ((q2.p - q2.p_iso) - (q1.p - q1.p_iso)) / (v2 - v1);
    return std::isfinite(s) ? s : 0.0;
  };

  // From the end with the smaller misfit.
  const bool a_nearer = std::fabs(a.dp) < std::fabs(b.dp);
  double v = a_nearer ? a.v : b.v;
  detail::dp_point q = a_nearer ? qa : qb;
  double thermal_slope = thermal_secant(a.v, qa, b.v, qb);
  double dv = right - left;
  for (int n = 0; n < 200; ++n) {
    const double r = p - q.p;
    if (r == 0.0) break;
    if (std::isfinite(r)) ((r > 0.0) == lo_positive ? lo : hi) = v;
    const double slope = q.slope + thermal_slope;
    const double newton = slope != 0.0 && std::isfinite(slope) ? r / slope : 1.0e300;
    const double next = v + newton;
    const double dv_old = dv;
    const bool bisect = !(std::min(lo, hi) <= next && next <= std::max(lo, hi)) ||
                        !(std::fabs(2.0 * newton) <= dv_old);
    double v_new = 0.0;
    if (bisect) {
      v_new = 0.5 * (lo + hi);
      dv = 0.5 * std::fabs(hi - lo);
    } else {
      v_new = next;
      dv = std::fabs(newton);
    }
    if (dv <= resolution ||
        (!bisect && predictable && 2.0 * curvature * dv * dv <= 25.0 * resolution)) {
      v = v_new;
      break;
    }
    detail::dp_point q_new{};
    detail::pressure_dp(v_new, curve, q_new);
    detail::pressure_slope_dp(v_new, curve, q_new);
    thermal_slope = thermal_secant(v, q, v_new, q_new);
    v = v_new;
    q = q_new;
  }
  return static_cast<float>(v);
}

// Search for the volume (length) vs at which the high-symmetry pressure is p,
// starting from vs; thermal, when given, holds the thermal terms at t.  On
// failure err_eos is set, found is false and the start value is returned.
float search_volume(float p, float t, const eos_type& eos, float start,
                    const detail::thermal_terms* thermal, bool& found) {
  found = false;
  // The terms of the pressure at t are the same at every volume of the
  // search: computed once, unless they raise a report, which each pressure
  // evaluation must then raise again.  The state they leave does not matter:
  // every cycle of the search clears it first.
  init_err_eos();
  const detail::pressure_curve curve = detail::pressure_curve_at(t, eos, thermal);
  const bool reuse = !err_eos && !warn_eos;
  // The misfit at v into the slot s, from the pressure in double precision
  // where the single-precision one would raise nothing of its own (the
  // strain is defined) and the value is finite.  The walk comes back to the
  // volume of the slot after turning: a kept sample there is not computed
  // again.
  auto misfit = [&](float v, sample& s) {
    if (s.kept && v == s.v) return;
    s.v = v;
    s.exact = false;
    s.kept = false;
    s.q.sloped = false;
    const bool defined = v / curve.terms.v0 > 1.0e-5f;  // the test of strain
    if (reuse) {
      if (defined) {
        detail::pressure_dp(v, curve, s.q);
        const float pf = static_cast<float>(s.q.p);
        s.exact = std::isfinite(pf);
        s.dp = p - pf;
      }
      if (!s.exact) s.dp = p - detail::get_pressure_no_transition(v, curve);
      s.kept = !err_eos && !warn_eos;
    } else {
      s.dp = p - detail::get_pressure_no_transition(v, t, eos);
      if (defined) {
        const detail::saved_eos_state raised;
        detail::pressure_dp(v, curve, s.q);
        raised.put_back();
        s.exact = std::isfinite(s.q.p);
      }
    }
  };

  // Step from the start by 1 % of the stored V0 (L0) until the misfit
  // changes sign, turning back once when it grows.  The samples of this
  // cycle and the one before alternate between two slots.
  float vs = start;
  float h = eos.params(1) / 100.0f;
  sample slots[2] = {{start, 0.0f, false, false, {}}, {start, huge_sp, false, false, {}}};
  int now = 0;
  bool reversed = false;
  for (int n = 1;; ++n) {
    if (n > 1000) {
      set_err_eos(" *****No solution found in get_volume after 1000 cycles");
      return start;
    }
    init_err_eos();
    sample& s = slots[now];
    sample& prev = slots[1 - now];
    misfit(vs, s);
    const float dp = s.dp;
    if (std::fabs(dp) < 1.0e-6f) {
      found = true;
      return vs;
    }

    if (n > 1 && dp * prev.dp < 0.0f) {
      found = true;
      return refine_in_bracket(p, prev, s, curve);
    }

    if (std::fabs(dp) > std::fabs(prev.dp)) {
      if (reversed) {
        set_err_eos(" *****No volume found in get_volume");
        return start;
      }
      h = -h;
      reversed = true;
    }
    now = 1 - now;
    vs += h;
  }
}

float volume_impl(float p, float t, const eos_type& eos);

// get_volume of the set of an open point cache, from the cache.
[[gnu::noinline]] float cached_volume(float p, float t, const eos_type& eos,
                                      detail::point_cache& cache) {
  detail::point_memo& m = cache.volumes[detail::point_slot(p, t, 0.0f, cache.volumes.size())];
  return detail::replayed(m, p, t, std::nullopt, [&] { return volume_impl(p, t, eos); });
}

}  // namespace

float get_volume(float p, float t, const eos_type& eos) {
  if (detail::point_cache* cache = detail::point_cache_of(eos)) [[unlikely]]
    return cached_volume(p, t, eos, *cache);
  return volume_impl(p, t, eos);
}

namespace {

float volume_impl(float p, float t, const eos_type& eos) {
  float pw = p;
  float es = 0.0f;
  if (eos.imodel == -1) return get_props_ptvtable(pw, t, 0.0f, eos, "V");

  const bool linear = eos.linear;
  // v(1) of eos_to_vec: V0, or the cube of L0 for a linear set
  const float v1 = linear ? eos.params(1) * eos.params(1) * eos.params(1) : eos.params(1);
  auto length = [linear](float v) { return linear ? std::cbrt(v) : v; };

  // Reference volume (volume form) and the pressure of the isothermal part.
  float v0 = 0.0f;
  std::optional<detail::thermal_terms> thermal;
  switch (eos.itherm) {
    case 0:
      v0 = v1;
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
      v0 = v1;
      thermal = detail::thermal_terms_at(t, eos);
      pw = p - detail::pthermal(0.0f, t, eos, *thermal);
      break;
    case 7:
    case 8:  // a rough thermal pressure, only to place the start of the search
      v0 = v1;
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
        const detail::tait_coefficients tc = detail::tait_coefficients_at(t, eos);
        const farray<float, 3>& abc = tc.abc;
        if (pw * abc(2) < -0.999999f) {
          set_err_eos("Pressure yields infinite volume for Tait Eos");
          return 9999.0f;
        }
        // Beside and at 1 + K' + K0 K'' = 0 the form that holds through it.
        const float v =
            tc.near_pole
                ? static_cast<float>(v0 * detail::tait_volume_ratio(pw, tc))
                : v0 * (1.0f - abc(1) * (1.0f - std::pow(1.0f + abc(2) * pw, -abc(3))));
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

  // The state on entry joins that of the search; restoring a clear state
  // does nothing, so only a raised one is kept.
  std::optional<detail::saved_eos_state> before;
  if (err_eos || warn_eos) before.emplace();
  bool found = false;
  const float v = search_volume(p, t, eos, length(vm), thermal ? &*thermal : nullptr, found);
  if (before) before->restore();
  return found ? v * phase : v;
}

}  // namespace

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
