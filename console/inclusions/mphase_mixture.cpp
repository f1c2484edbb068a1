// Mixture arithmetic of MPHASE with every phase at the same P and T (the
// Reuss bound): the total volume and volume fractions, the densities of the
// products and the reactants, the Reuss bulk modulus, its pressure
// derivatives and the thermal expansion.
#include <cmath>

#include "console/inclusions/mphase.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_volume.hpp"

namespace mphase {

namespace {

// Together these two tests leave a gap: a stoichiometry from mzero to tiny is neither positive nor
// negative, and such a phase takes no part.
bool positive(float s) { return s > tiny; }
bool negative(float s) { return s < mzero; }

// The Reuss volume fractions phi_i over the positive phases (0 elsewhere).
tarn::darray<float> reuss_fractions(float p, float t) {
  // The array is as long as the whole list, and places beyond n_eos stay 0. At least one positive
  // phase is required, since the sum of the volumes is the divisor. Stoichiometries of 1 and 2
  // with volumes of 100 and 50 give fractions of 0.5 each.
  tarn::darray<float> phi(m_eos.n, 0.0f);
  float w = 0.0f;
  for (int i = 1; i <= n_eos; ++i) {
    const tarn_eos::eos_type& e = m_eos.eos(i);
    if (!positive(e.stoich)) continue;
    phi(i) = e.stoich * tarn_eos::get_volume(p, t, e);
    w += phi(i);
  }
  for (int i = 1; i <= n_eos; ++i) phi(i) /= w;
  return phi;
}

// Sum over the positive phases of phi_i f(phase i).
template <class F>
float reuss_sum(const tarn::darray<float>& phi, F f) {
  float sum = 0.0f;
  for (int i = 1; i <= n_eos; ++i)
    if (positive(m_eos.eos(i).stoich)) sum += phi(i) * f(m_eos.eos(i));
  return sum;
}

}  // namespace

// Volumes are summed with the sign of the stoichiometry, so with reactants present v is the volume
// change of the reaction. The call also refills the shared vfract, which calc_mdensity and the
// table routines read afterwards. Without esdv the second column stays 0.
void calc_mvolume(float p, float t, float& v, float* esdv) {
  for (float& x : vfract) x = 0.0f;
  float total = 0.0f;
  float var = 0.0f;
  for (int i = 1; i <= n_eos; ++i) {
    const tarn_eos::eos_type& e = m_eos.eos(i);
    if (!positive(e.stoich) && !negative(e.stoich)) continue;
    const float vi = tarn_eos::get_volume(p, t, e);
    vfract(i, 1) = vi * e.stoich;
    total += vfract(i, 1);
    if (esdv != nullptr) {
      const float sigma = tarn_eos::eos_cal_esd(p, t, e)(1);
      // The esds combine as independent errors: contributions of 3 and 4 give 5.
      vfract(i, 2) = std::fabs(e.stoich) * sigma;
      var += vfract(i, 2) * vfract(i, 2);
    }
  }
  v = total;
  if (esdv != nullptr) *esdv = std::sqrt(var);
  // Both columns are scaled by the signed total. Volumes of +110 and -100 give a total of 10 and
  // fractions of 11 and -10.
  for (float& x : vfract) x /= total;
}

// Call this after calc_mvolume with the volume it returned, because the fractions and their esds
// are taken from vfract. The esds are 0 if that call was made without esdv.
void calc_mdensity(float v, float& rho_pos, float& esd_pos, float& rho_neg, float& esd_neg) {
  auto density = [v](bool (*in_class)(float), float& rho, float& esd) {
    rho = 0.0f;
    esd = 0.0f;
    float mass = 0.0f;
    float frac = 0.0f;
    float var = 0.0f;
    bool missing = false;
    for (int i = 1; i <= n_eos; ++i) {
      const tarn_eos::eos_type& e = m_eos.eos(i);
      if (!in_class(e.stoich)) continue;
      if (!(e.density0 > tiny)) missing = true;
      // Mass is reference density times reference volume, so it does not depend on P and T.
      mass += std::fabs(e.stoich) * e.density0 * e.params(1);
      frac += std::fabs(vfract(i, 1));
      var += vfract(i, 2) * vfract(i, 2);
    }
    if (missing) return;
    // Multiplying the fractions by |v| undoes the division in calc_mvolume: 11 * 10 gives back the
    // volume of 110.
    rho = mass / (frac * std::fabs(v));
    esd = rho * std::sqrt(var) * std::fabs(v) / (frac * std::fabs(v));
  };
  density(positive, rho_pos, esd_pos);
  density(negative, rho_neg, esd_neg);
}

float calc_mbulk_reuss(float p, float t) {
  const tarn::darray<float> phi = reuss_fractions(p, t);
  const float s = reuss_sum(phi, [&](const tarn_eos::eos_type& e) {
    return 1.0f / tarn_eos::get_k(p, t, e);
  });
  // Fractions of 0.5 with K of 100 and 50 give 1 / 0.015 = 66.7; a sum not above tiny returns 0.
  return s > tiny ? 1.0f / s : 0.0f;
}

// The volume fractions are held fixed in this derivative; calc_mkptrue_reuss adds their change
// with pressure. With fractions of 0.5, K of 100 and 50 and K' of 4 in both phases the result is
// 4.44, and the true derivative is 4.56.
float calc_mkprime_reuss(float p, float t) {
  const tarn::darray<float> phi = reuss_fractions(p, t);
  const float sp = reuss_sum(phi, [&](const tarn_eos::eos_type& e) {
    const float k = tarn_eos::get_k(p, t, e);
    return tarn_eos::get_kp(p, t, e) / (k * k);
  });
  const float kr = calc_mbulk_reuss(p, t);
  return kr * kr * sp;
}

// d phi_i/dP = phi_i (1/K_R - 1/K_i) gives dK_R/dP = K'_R + K_R^2 sum(phi_i/K_i^2) - 1.
float calc_mkptrue_reuss(float p, float t) {
  const tarn::darray<float> phi = reuss_fractions(p, t);
  const float s2 = reuss_sum(phi, [&](const tarn_eos::eos_type& e) {
    const float k = tarn_eos::get_k(p, t, e);
    return 1.0f / (k * k);
  });
  const float kr = calc_mbulk_reuss(p, t);
  return calc_mkprime_reuss(p, t) + kr * kr * s2 - 1.0f;
}

float calc_malpha_reuss(float p, float t) {
  const tarn::darray<float> phi = reuss_fractions(p, t);
  return reuss_sum(phi, [&](const tarn_eos::eos_type& e) { return tarn_eos::alpha_cal(p, t, e); });
}

void calc_mprops_reuss(float p, float t, tarn::farray<float, 5>& props) {
  tarn_eos::init_err_eos();
  // This call also leaves vfract at the same P and T as the properties.
  calc_mvolume(p, t, props(1));
  props(2) = calc_mbulk_reuss(p, t);
  props(3) = calc_mkprime_reuss(p, t);
  props(4) = calc_malpha_reuss(p, t);
  props(5) = calc_mkptrue_reuss(p, t);
}

}  // namespace mphase
