// tarn_eos: finite strain f and normalised pressure F of data and of a
// parameter set (Birch-Murnaghan, Vinet and Natural Strain).

#include "eos/eos_normpressure.hpp"

#include <cmath>

#include "eos/eos_moduli.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"

namespace tarn_eos {

namespace {

constexpr const char* v0_zero_message = "V0 is zero - No strain can be calculated!";

}  // namespace

float normpressure_p(float f, float p, int imodel) {
  if (!(f > tiny_sp)) return 0.0f;
  return normpressure_f(f, p, imodel);
}

float normpressure_f(float f, float p, int imodel) {
  if (f == 0.0f) return 0.0f;
  switch (imodel) {
    case 2:  // Birch-Murnaghan: F = P / [3f (1 + 2f)^(5/2)]
      return p / (3.0f * f * std::pow(1.0f + 2.0f * f, 2.5f));
    case 3:  // Vinet: F = P (1 - f)^2 / (3f)
      return p * (1.0f - f) * (1.0f - f) / (3.0f * f);
    case 4:  // Natural Strain: F = P exp(-3f) / (3f)
      return p * std::exp(-3.0f * f) / (3.0f * f);
    default:
      return 0.0f;
  }
}

void ffcal_dat(float v, float v0, float p, const eos_type& eos, float* fn, float* f) {
  if (fn) *fn = 0.0f;
  if (f) *f = 0.0f;
  if (std::fabs(v0) <= 1.0e-5f) {
    set_err_eos(v0_zero_message);
    return;
  }
  const float fs = strain(v / v0, eos);
  if (f) *f = fs;
  if (fn) *fn = normpressure_p(fs, p, eos.imodel);
}

void ffcal_dat_esd(float v, float sigv, float v0, float sigv0, float p, float sigp,
                   const eos_type& eos, float& fn, float& sigfn, float& f, float& sigf) {
  fn = 0.0f;
  sigfn = 0.0f;
  f = 0.0f;
  sigf = 0.0f;
  if (std::fabs(v0) <= 1.0e-5f) {
    set_err_eos(v0_zero_message);
    return;
  }
  float x = v / v0;
  f = strain(x, eos);
  fn = normpressure_p(f, p, eos.imodel);
  const float rp = std::fabs(p) > 1.0e-4f ? sigp / p : 0.0f;
  if (f < tiny_sp) return;

  // First-order propagation: the esd of x from those of V and V0, then the
  // esds of f and of ln F from the derivatives of each model's f(x), F(f, P).
  float sx = x * std::sqrt((sigv / v) * (sigv / v) + (sigv0 / v0) * (sigv0 / v0));
  if (eos.linear) {
    sx = 3.0f * x * x * sx;
    x = x * x * x;
  }
  float q = 0.0f;
  switch (eos.imodel) {
    case 2: {
      const float u = std::pow(x, -2.0f / 3.0f);
      q = (7.0f * u - 5.0f) * sx / (3.0f * x * (1.0f - u));
      sigf = std::pow(x, -5.0f / 3.0f) * sx / 3.0f;
      break;
    }
    case 3:
      sigf = sx / (3.0f * std::pow(x, 2.0f / 3.0f));
      q = (f * f - 1.0f) * sigf / (f * (1.0f - f) * (1.0f - f));
      break;
    case 4:
      sigf = sx / (3.0f * x);
      q = (1.0f - 1.0f / std::log(x)) * sx / x;
      break;
    default:
      return;
  }
  // |F|: a datum of negative pressure on the compressed side has F < 0.
  sigfn = std::fabs(fn) * std::sqrt(rp * rp + q * q);
}

float strain_eos(float v, float t, const eos_type& eos) {
  if (v <= 1.0e-5f) {
    set_err_eos("Strain calculation called with invalid V =< 0: strain set zero");
    return 0.0f;
  }
  return strain(v / get_volume(0.0f, t, eos), eos);
}

float normpressure_eos(float f, float t, const eos_type& eos, kpp_searches_type* searches) {
  const farray<float, n_eospar> vec = eos_to_vec(eos);
  const float scale = eos.linear ? 3.0f : 1.0f;
  float k0 = vec(2);
  float kp = vec(3);
  float kpp = vec(4);
  if (eos.itherm == 0 && eos.itran == 0) {
    // the stored moduli
  } else if (eos.itran == 0 && !eos.pthermaleos) {
    // An expansion model: the moduli at P = 0 and T, as the pressure uses them.
    k0 = get_k0_t(t, eos) / scale;
    kp = get_kp0_t(t, eos) / scale;
    kpp = get_kpp0_t(t, eos) / scale;
  } else {
    // A transition or a thermal pressure: the moduli of the set at its
    // volume at P = 0 and T.
    const float v0t = get_volume(0.0f, t, eos);
    k0 = k_cal(v0t, t, eos) / scale;
    kp = kp_cal(v0t, t, eos) / scale;
    kpp = (searches ? kpp_cal(v0t, t, eos, *searches) : kpp_cal(v0t, t, eos)) / scale;
  }

  switch (eos.imodel) {
    case 2: {  // Birch (1947): F = K0 (1 + c2 f + c3 f^2)
      const float c2 = eos.iorder >= 3 ? 1.5f * (kp - 4.0f) : 0.0f;
      const float c3 =
          eos.iorder == 4 ? 1.5f * (k0 * kpp + (kp - 4.0f) * (kp - 3.0f) + 3.8888888f) : 0.0f;
      return k0 * (1.0f + c2 * f + c3 * f * f);
    }
    case 3:  // Vinet et al. (1987): F = K0 exp[1.5 (K' - 1) f]
      return k0 * std::exp(1.5f * (kp - 1.0f) * f);
    case 4: {  // Poirier & Tarantola (1998): F = K0 (1 + c2 f + c3 f^2)
      const float c2 = eos.iorder >= 3 ? 1.5f * (kp - 2.0f) : 0.0f;
      const float c3 =
          eos.iorder == 4 ? 1.5f * (k0 * kpp + kp - 1.0f + (kp - 2.0f) * (kp - 2.0f)) : 0.0f;
      return k0 * (1.0f + c2 * f + c3 * f * f);
    }
    default:
      return 0.0f;
  }
}

void ffcal_eos(float p, float t, const eos_type& eos, float& fn, float& f,
               kpp_searches_type* searches) {
  fn = 0.0f;
  f = 0.0f;
  const float v = get_volume(p, t, eos);
  f = strain_eos(v, t, eos);
  fn = normpressure_eos(f, t, eos, searches);
}

float pressure_f(float fn, float f, const eos_type& eos) {
  switch (eos.imodel) {
    case 2:
      return 3.0f * fn * f * std::pow(1.0f + 2.0f * f, 2.5f);
    case 3:
      return 3.0f * fn * f / ((1.0f - f) * (1.0f - f));
    case 4:
      return 3.0f * fn * f * std::exp(3.0f * f);
    default:
      return 0.0f;
  }
}

}  // namespace tarn_eos
