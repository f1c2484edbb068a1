// tarn_eos: properties with esd propagation.

#include "eos/eos_esd.hpp"

#include <cmath>
#include <string>

#include "eos/eos_checks.hpp"
#include "eos/eos_derivatives.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_volume.hpp"

namespace tarn_eos {

namespace {

// The step by which transform_esd moves parameter j: 1 % of its value (10 %
// for the expansion parameter 10), or for a zero value 0.002 for Z and one
// unit of the shown value otherwise.
float perturbation_step(const eos_type& eos, int j) {
  const float pj = eos.params(j);
  if (std::fabs(pj) > tiny_sp) return j == 10 ? 0.1f * pj : 0.01f * pj;
  return j == 5 ? 0.002f : 1.0f / eos.factor(j);
}

// transform_esd with the property vector of the perturbed set (j, k) given
// by properties(j, k, pj + k s).
template <class Properties>
farray<float, n_eospar> propagated_esd(const eos_type& eos, Properties&& properties,
                                       const farray<float, 10>* steps) {
  // Step 1: the Jacobian D(property, parameter) and the result start at zero.
  fmatrix<float, n_eospar, n_eospar> d;
  farray<float, n_eospar> result;

  // The property checks of the perturbed sets clear the error state that
  // earlier perturbations raised: the first error and warning are kept and
  // raised again at the end.
  std::string first_err;
  std::string first_warn;
  bool had_err = false;
  bool had_warn = false;

  // Step 2: five-point derivatives over the refinable parameters 1-10.
  for (int j = 1; j <= 10; ++j) {
    if (eos.iuse(j) != 1) continue;
    const float pj = eos.params(j);
    const float s = steps ? (*steps)(j) : perturbation_step(eos, j);

    farray<property_vector, 5> f;  // offsets -2..2
    for (int k = -2; k <= 2; ++k) {
      f(k + 3) = properties(j, k, pj + static_cast<float>(k) * s);
      if (err_eos && !had_err) {
        had_err = true;
        first_err = err_eos_mess;
      }
      if (warn_eos && !had_warn) {
        had_warn = true;
        first_warn = warn_eos_mess;
      }
    }
    for (int m = 1; m <= 6; ++m)
      d(m, j) = (8.0f * (f(4)(m) - f(2)(m)) + f(1)(m) - f(5)(m)) / (12.0f * s);
  }

  // Step 3: the alpha row belongs to the index of the expansion parameter.
  for (int j = 1; j <= 10; ++j) {
    d(10, j) = d(6, j);
    d(6, j) = 0.0f;
  }

  // Step 4: S_i = D_i vcv D_i^T over the refined parameters; only columns
  // 1-10 of D are filled.
  for (int i = 1; i <= n_eospar; ++i) {
    double s = 0.0;
    for (int l = 1; l <= 10; ++l) {
      if (eos.iref(l) == 0) continue;
      for (int m = 1; m <= 10; ++m) {
        if (eos.iref(m) == 0) continue;
        s += static_cast<double>(d(i, l)) * eos.vcv(l, m) * d(i, m);
      }
    }
    if (s > tiny_sp) result(i) = static_cast<float>(std::sqrt(s));
  }

  if (had_err) set_err_eos(first_err);
  if (had_warn) set_warn_eos(first_warn);
  return result;
}

property_vector esd_of(const farray<float, n_eospar>& r, const eos_type& eos) {
  property_vector esd;
  for (int i = 1; i <= 5; ++i) esd(i) = r(i);
  esd(6) = eos.itherm == 5 ? r(10) / 3.0f : r(10);
  return esd;
}

}  // namespace

property_vector eos_cal(float p, float t, const eos_type& eos) {
  physical_check_type check;
  prepare_physical_check(eos, check);
  return eos_cal(p, t, eos, check);
}

property_vector eos_cal(float p, float t, const eos_type& eos, const physical_check_type& check) {
  farray<bool, 6> failed;
  return eos_cal(p, t, eos, check, failed);
}

property_vector eos_cal(float p, float t, const eos_type& eos, const physical_check_type& check,
                        farray<bool, 6>& failed) {
  failed.fill(false);
  physical_check(check, p, t);
  if (err_eos) {
    failed.fill(true);
    return property_vector{};
  }
  // V and K as the check found them.
  property_vector props;
  const float v = checked_volume(check, p, t, eos);
  props(1) = v;
  failed(1) = err_eos;
  props(2) = checked_k(check, v, t, eos, p);
  failed(2) = err_eos;
  // Quantity i from a clear error flag; an error raised before it is kept,
  // and warnings are left to accumulate as they are raised.
  const auto own = [&failed](int i, auto&& call) {
    return keep_error([&] {
      err_eos = false;
      err_eos_mess.clear();
      const float x = call();
      failed(i) = err_eos;
      return x;
    });
  };
  props(3) = own(3, [&] {
    // kp_cal reports a Landau PVT line that does not reach T ("No real
    // solution for Ptr ...") with its full result: the state lies in one
    // phase, and its K' stands.
    const detail::saved_eos_state before;
    const float kp = kp_cal(v, t, eos, p);
    if (detail::transition_pressure_report(eos)) before.put_back();
    return kp;
  });
  props(4) = own(4, [&] { return kpp_cal(v, t, eos, check.kpp_searches, p); });
  props(5) = own(5, [&] { return dkdt_cal(p, t, eos); });
  props(6) = own(6, [&] { return alpha_cal(p, t, eos); });
  return props;
}

void prepare_esd_sets(const eos_type& eos, esd_sets_type& sets) {
  sets.sets.clear();
  for (int j = 1; j <= 10; ++j) {
    sets.step(j) = 0.0f;
    if (eos.iuse(j) != 1) continue;
    const float pj = eos.params(j);
    const float s = perturbation_step(eos, j);
    sets.step(j) = s;
    for (int k = -2; k <= 2; ++k) {
      esd_sets_type::perturbed& one = sets.sets.emplace_back();
      one.eos = eos;
      one.eos.params(j) = pj + static_cast<float>(k) * s;
      prepare_physical_check(one.eos, one.check);
    }
  }
}

farray<float, n_eospar> transform_esd(float p, float t, const eos_type& eos) {
  eos_type copy = eos;
  return propagated_esd(
      eos,
      [&](int j, int k, float value) {
        copy.params(j) = value;
        const property_vector f = eos_cal(p, t, copy);
        if (k == 2) copy.params(j) = eos.params(j);
        return f;
      },
      nullptr);
}

farray<float, n_eospar> transform_esd(float p, float t, const eos_type& eos,
                                      const esd_sets_type& sets) {
  std::size_t next = 0;
  return propagated_esd(
      eos,
      [&](int, int, float) {
        const esd_sets_type::perturbed& one = sets.sets[next++];
        return eos_cal(p, t, one.eos, one.check);
      },
      &sets.step);
}

property_vector eos_cal_esd(float p, float t, const eos_type& eos) {
  return esd_of(transform_esd(p, t, eos), eos);
}

property_vector eos_cal_esd(float p, float t, const eos_type& eos, const esd_sets_type& sets) {
  return esd_of(transform_esd(p, t, eos, sets), eos);
}

float get_pressure_esd(float v, float t, const eos_type& eos) {
  const deriv_vector td = deriv_partial_p(v, t, eos, 0, "ALL");
  double s = 0.0;
  for (int i = 1; i <= n_eospar; ++i)
    for (int j = 1; j <= n_eospar; ++j)
      s += static_cast<double>(td(i)) * eos.vcv(i, j) * td(j);
  // A variance that rounding leaves at or below zero gives an esd of 0.
  return s > 0.0 ? static_cast<float>(std::sqrt(s)) : 0.0f;
}

}  // namespace tarn_eos
