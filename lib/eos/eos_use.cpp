// tarn_eos: use flags, output factors, implied values, the volume-form
// parameter vector and the unit tests of the scale names.

#include "eos/eos_use.hpp"

#include <cmath>
#include <string>

#include "eos/eos_memo.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

bool is_thermal_pressure_model(int itherm) { return itherm >= 6 && itherm <= 8; }

}  // namespace

void set_eos_use(eos_type& eos) {
  farray<int, 10> group_use;  // parameters 50-59 belong to the fitting code
  for (int i = 50; i <= 59; ++i) group_use(i - 49) = eos.iuse(i);
  eos.iuse.fill(0);
  eos.allowed_orders.fill(true);

  // P-V model; parameters above the order are implied by it.
  auto by_order = [&eos] {
    for (int i = 1; i <= 4; ++i) eos.iuse(i) = i <= eos.iorder ? 1 : 3;
  };
  switch (eos.imodel) {
    case 0:
      eos.iuse(1) = 1;
      eos.allowed_orders.fill(false);
      break;
    case 1:
    case 7:
      for (int i = 1; i <= 3; ++i) eos.iuse(i) = 1;
      eos.allowed_orders(1) = false;
      eos.allowed_orders(3) = false;
      break;
    case 2:
    case 4:
    case 5:
      by_order();
      break;
    case 3:
      by_order();
      eos.allowed_orders(3) = false;
      break;
    case 6:
      by_order();
      eos.iuse(5) = 2;
      break;
    default:  // -1 (table) and anything else: nothing used
      break;
  }

  // Thermal model.
  const bool no_pv = eos.imodel == 0;
  switch (eos.itherm) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      eos.iuse(10) = 1;
      eos.iuse(11) = 1;
      if (eos.itherm == 2) eos.iuse(12) = 1;
      eos.iuse(18) = 2;
      eos.iuse(19) = 2;
      if (eos.itherm == 4 && no_pv) eos.iuse(3) = 2;
      eos.tref_fixed = eos.itherm == 5;
      eos.pthermaleos = false;
      eos.osc_allowed = false;
      break;
    case 6:
      eos.iuse(10) = 1;
      eos.iuse(11) = 1;
      eos.iuse(13) = 2;
      eos.iuse(18) = pscalemgd(eos) && vscalemgd(eos) ? 3 : 2;
      eos.iuse(19) = 0;
      if (no_pv)
        for (int i = 2; i <= 4; ++i) eos.iuse(i) = 2;
      eos.tref_fixed = false;
      eos.pthermaleos = true;
      eos.osc_allowed = false;
      break;
    case 7:
    case 8:
      eos.iuse(11) = 1;
      eos.iuse(13) = 2;
      eos.iuse(18) = 1;
      eos.iuse(19) = 1;
      if (eos.params(14) > 0.5f) {  // q-compromise: q is not used
        eos.params(19) = 0.0f;
        eos.iuse(19) = 0;
      }
      if (no_pv)
        for (int i = 2; i <= 4; ++i) eos.iuse(i) = 2;
      eos.tref_fixed = false;
      eos.pthermaleos = true;
      eos.osc_allowed = true;
      break;
    default:  // -1, 0: the flags stay as they are
      break;
  }

  // Transition model.
  if (eos.itran == 1 || eos.itran == 2) {
    eos.iuse(20) = 2;
    eos.iuse(21) = 1;
  } else if (eos.itran == 3) {
    for (int i = 20; i <= 23; ++i) eos.iuse(i) = 2;
  }
  if (eos.itran >= 1 && eos.itran <= 3)
    for (int i = 24; i <= 27; ++i) eos.iuse(i) = 1;

  if (eos.ishear == 1)
    for (int i = 30; i <= 34; ++i) eos.iuse(i) = 2;

  // Cross terms: thermal-pressure models have none.
  if (eos.pthermaleos) {
    eos.icross = 0;
    eos.params(8) = 0.0f;
    eos.params(9) = 0.0f;
  } else if (eos.icross == 1) {
    eos.iuse(8) = 1;
  } else if (eos.icross == 2) {
    eos.iuse(8) = 1;
    eos.iuse(9) = 2;
  }

  // Extra oscillators follow their own model indices.
  for (int k = 1; k <= 2; ++k) {
    if (eos.iosc(k) <= 0) continue;
    const int b = k == 1 ? 40 : 45;
    eos.iuse(b) = 1;
    eos.iuse(b + 1) = 1;
    eos.iuse(b + 2) = 1;
    eos.iuse(b + 3) = eos.params(b + 4) > 0.5f ? 0 : 1;
    eos.iuse(b + 4) = 0;
  }

  for (int i = 50; i <= 59; ++i) eos.iuse(i) = group_use(i - 49);
  for (int i = 1; i <= n_eospar; ++i)
    if (eos.iuse(i) != 1) eos.iref(i) = 0;
}

void set_thermal_factors(eos_type& eos) {
  switch (eos.itherm) {
    case -1:
      eos.factor(10) = 1.0e5f;
      break;
    case 0:
      for (int i = 10; i <= 19; ++i) eos.factor(i) = 1.0f;
      break;
    case 1:
      eos.factor(10) = 1.0e5f;
      eos.factor(11) = 1.0e8f;
      break;
    case 2:
      eos.factor(10) = 1.0e5f;
      eos.factor(11) = 1.0e8f;
      eos.factor(12) = 1.0f;
      break;
    case 3:
      eos.factor(10) = 1.0e5f;
      eos.factor(11) = 1.0e4f;
      break;
    case 4:
    case 5:
    case 6:
      eos.factor(10) = 1.0e5f;
      eos.factor(11) = 1.0f;
      break;
    case 7:
    case 8:
      for (int i = 10; i <= 14; ++i) eos.factor(i) = 1.0f;
      break;
    default:
      break;
  }
}

void set_transition_factors(eos_type& eos) {
  for (int i = 20; i <= 29; ++i) eos.factor(i) = 1.0f;
  if (eos.itran >= 1 && eos.itran <= 3) {
    eos.factor(24) = 1000.0f;
    eos.factor(26) = 1000.0f;
  }
}

void set_eos_factors(eos_type& eos) {
  eos.factor.fill(1.0f);
  eos.alphafactor = 100000.0f;
  set_thermal_factors(eos);
  set_transition_factors(eos);
}

void implied_moduli(int imodel, int iorder, float v0, float k0, float& kp, float& kpp, float z) {
  const int k = iorder;
  const bool low_order = k == 2 || k == 3;
  switch (imodel) {
    case 1:  // Murnaghan (1944): K' constant
      kpp = 0.0f;
      break;
    case 2:  // Birch (1947) finite strain, truncated at order k
      if (k == 2) kp = 4.0f;
      if (low_order && k0 != 0.0f) kpp = -((kp - 4.0f) * (kp - 3.0f) + 35.0f / 9.0f) / k0;
      break;
    case 3:  // Vinet et al. (1987)
      if (k == 2) kp = 1.0f;
      if (low_order && k0 != 0.0f)
        kpp = -((kp / 2.0f) * (kp / 2.0f) + kp / 2.0f - 19.0f / 36.0f) / k0;
      break;
    case 4:  // Poirier & Tarantola (1998) natural strain
      if (k == 2) kp = 2.0f;
      if (low_order && k0 != 0.0f)
        kpp = -(1.0f + (kp - 2.0f) + (kp - 2.0f) * (kp - 2.0f)) / k0;
      break;
    case 5:  // modified Tait, Holland & Powell (2011)
      if (k == 2) kp = 4.0f;
      if (low_order && k0 != 0.0f) kpp = -kp / k0;
      break;
    case 6: {  // Holzapfel (1996) APL; c0 from the Fermi-gas pressure
      // c0 exists only for positive K0, Z and V0: otherwise K' and K'' stay
      // as given, as they do for a K0 of 0 in the other models.
      const float fermi = 3.0f * k0 / (2337.0f * std::pow(z / v0, 5.0f / 3.0f));
      if (!(fermi > 0.0f) || !std::isfinite(fermi)) break;
      const float c0 = -std::log(fermi);
      if (k == 2) kp = 3.0f + 2.0f * c0 / 3.0f;
      if (low_order) {
        const float c2 = 1.5f * (kp - 3.0f) - c0;
        kpp = -(c0 * c0 + 12.0f * c0 + 2.0f * c2 * (c0 + 9.0f) + 4.0f * (c2 * c2) + 20.0f) /
              (9.0f * k0);
      }
      break;
    }
    case 7:  // Kumar (1995)
      if (k == 2) kp = 4.0f;
      break;
    default:
      break;
  }
}

void set_eos_implied_values(eos_type& eos) {
  farray<float, n_eospar> vec = eos_to_vec(eos);
  const farray<float, n_eospar> given = vec;
  float& kp = vec(3);
  float& kpp = vec(4);
  const int k = eos.iorder;
  const bool low_order = k == 2 || k == 3;
  implied_moduli(eos.imodel, k, vec(1), vec(2), kp, kpp, vec(5));

  // HP thermal pressure (Holland & Powell 2011): gamma0 = alpha0 K0 V0 / Cv
  // at Tref, with the Einstein heat capacity 3 n R u^2 e^u / (e^u - 1)^2.
  if (eos.itherm == 6 && pscalemgd(eos) && vscalemgd(eos)) {
    const auto& p = eos.params;
    constexpr float r = 8.314f;
    const float u = p(11) / eos.tref;
    const float eu = std::exp(u);
    eos.params(18) = p(1) * p(10) * p(2) /
                     (3.0f * p(13) * r * (u * u) * eu / ((eu - 1.0f) * (eu - 1.0f))) /
                     epthermal_factor(eos);
  }

  // Back to M' and M'' for a linear set.  A value that the model left as it
  // was is not written back, so that a linear set does not lose the last
  // digit of it to the division and multiplication by 3.
  const float scale = eos.linear ? 3.0f : 1.0f;
  if (k == 2 && kp != given(3)) eos.params(3) = scale * kp;
  if (low_order && kpp != given(4)) eos.params(4) = scale * kpp;
}

farray<float, n_eospar> eos_to_vec(const eos_type& eos) {
  farray<float, n_eospar> vec = eos.params;
  if (!eos.linear) return vec;
  vec(1) = eos.params(1) * eos.params(1) * eos.params(1);
  for (int i = 2; i <= 4; ++i) vec(i) = eos.params(i) / 3.0f;
  if (eos.icross == 1) vec(8) = eos.params(8) / 3.0f;
  switch (eos.itherm) {
    case 1:
    case 2:
    case 3:
      for (int i = 10; i <= 12; ++i) vec(i) = 3.0f * eos.params(i);
      break;
    case 4:
    case 5:
    case 6:
    case 8:
      vec(10) = 3.0f * eos.params(10);
      break;
    default:
      break;
  }
  return vec;
}

void vec_to_eos(const farray<float, n_eospar>& vec, eos_type& eos) {
  eos.params = vec;
  if (!eos.linear) return;
  eos.params(1) = std::cbrt(vec(1));
  for (int i = 2; i <= 4; ++i) eos.params(i) = 3.0f * vec(i);
  if (eos.icross == 1) eos.params(8) = 3.0f * vec(8);
  switch (eos.itherm) {
    case 1:
    case 2:
    case 3:
      for (int i = 10; i <= 12; ++i) eos.params(i) = vec(i) / 3.0f;
      break;
    case 4:
    case 5:
    case 6:
    case 8:  // the same models as eos_to_vec, so that one undoes the other
      eos.params(10) = vec(10) / 3.0f;
      break;
    default:
      break;
  }
}

bool linear_eos_allowed_eos(const eos_type& eos) {
  return linear_eos_allowed_i(eos.imodel, eos.itherm);
}

bool linear_eos_allowed_i(std::optional<int> imodel, std::optional<int> itherm) {
  if (imodel && *imodel == 6) return false;
  if (itherm && is_thermal_pressure_model(*itherm)) return false;
  return true;
}

// The unit names are compared upper-cased; the parts sought hold no blank,
// so the blanks around a name do not change the answer.
bool pscalemgd(const eos_type& eos) {
  const std::string& u = eos.pscale_name;
  return tarn::upper_contains(u, "GPA") || tarn::upper_contains(u, "KBAR");
}

bool vscalemgd(const eos_type& eos) {
  const std::string& w = eos.vscale_name;
  return tarn::upper_contains(w, "CM") && tarn::upper_contains(w, "3") &&
         tarn::upper_contains(w, "MOL");
}

namespace {
float epthermal_factor_of_units(const eos_type& eos);
}  // namespace

float epthermal_factor(const eos_type& eos) {
  if (detail::point_cache* cache = detail::point_cache_of(eos)) {
    if (!cache->epthermal) cache->epthermal = epthermal_factor_of_units(eos);
    return *cache->epthermal;
  }
  return epthermal_factor_of_units(eos);
}

namespace {

float epthermal_factor_of_units(const eos_type& eos) {
  // Powers of ten of the units: GPa 1e9 Pa, kbar 1e8 Pa, cm3/mol 1e-6 m3/mol.
  // The factor is formed in double and rounded once, so GPa with cm3/mol
  // gives the single-precision 1e-3 itself.
  const std::string& u = eos.pscale_name;
  double f = 1.0;
  if (tarn::upper_contains(u, "GPA")) f = 1.0e-9;
  if (tarn::upper_contains(u, "KBAR")) f = 1.0e-8;
  if (vscalemgd(eos)) f *= 1.0e6;
  return static_cast<float>(f);
}

}  // namespace

}  // namespace tarn_eos
