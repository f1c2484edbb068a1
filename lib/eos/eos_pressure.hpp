#pragma once
// tarn_eos: pressure of the isothermal P-V equations at a volume (or length)
// and temperature, with the thermal pressure and the transition strain, and
// the finite strain of each model.

#include "eos/eos_moduli.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_types.hpp"

namespace tarn_eos {

// Pressure at volume (length for a linear set) v and temperature t.
float get_pressure(float v, float t, const eos_type& eos);

// The model's finite strain for x = V/V0 (a length ratio for a linear set).
float strain(float x, const eos_type& eos);

// The modified-Tait coefficients a, b, c at t (all 0 unless the model is Tait).
void get_tait(farray<float, 3>& abc, float t, const eos_type& eos);

// The three factors of the APL pressure 3 K0 f1 f2 f3 (columns) with their
// first and second derivatives with respect to X = (V/V0)^(1/3) (rows 2, 3).
void get_apl(fmatrix<float, 3, 3>& table, float x, float v0, float k0, float kp, float kpp,
             float z, int order);

namespace detail {
// The modified-Tait equation of Holland & Powell (2011), eq. 3, at one
// temperature: abc the coefficients a, b, c of get_tait, and in double
// precision 1 + K', Q = 1 + K' + K0 K'', W = K'^2 + K' - K0 K'' and b, so
// that a = (1 + K')/Q and c = Q/W.  Q = 0 is a removable pole of a (and a
// zero of c), where the equation tends to its exponential form
// V/V0 = 1 - (1 + K')/W ln(1 + b P); near it (near_pole: |a| above 20 or
// |c| below 0.02, or a not finite) the volume, the pressure and the moduli
// are evaluated in forms that hold through it, in double precision.
struct tait_coefficients {
  farray<float, 3> abc{};
  double kp1 = 0.0;
  double q = 0.0;
  double w = 0.0;
  double b = 0.0;
  bool near_pole = false;
};
tait_coefficients tait_coefficients_at(float t, const eos_type& eos);
// V/V0 at the pressure pw of the isothermal equation:
// 1 - [(1 + K')/W] L G(c L), L = ln(1 + b pw), G(s) = (1 - e^-s)/s.
double tait_volume_ratio(double pw, const tait_coefficients& tc);
// The pressure at x = V/V0: expm1(-[W/(1 + K')] (x - 1) H(u)) / b,
// u = (x - 1)/a, H(u) = ln(1 + u)/u.
double tait_pressure(double x, const tait_coefficients& tc);
// K/K0 = (1 + b pw)^(c + 1) V/V0 and K' = (1 + K')[e^(cL) - ((1 + K')/W) L E(cL)] - 1,
// E(s) = (e^s - 1)/s, at the pressure pw.
double tait_k_ratio(double pw, const tait_coefficients& tc);
double tait_kp(double pw, const tait_coefficients& tc);

// What the pressure of a set depends on at one temperature: the stored V0 in
// volume form (v(1) of eos_to_vec) and Z, K0, K' and K'' at T (volume form)
// and the reference volume at T.
struct pressure_terms {
  float v1 = 0.0f;
  float z = 0.0f;
  float k0 = 0.0f;
  float kp = 0.0f;
  float kpp = 0.0f;
  float v0 = 0.0f;
};
pressure_terms pressure_terms_at(float t, const eos_type& eos);

// The pressure of a set at one temperature as a function of the volume
// (length): everything that does not depend on volume, computed once.
struct pressure_curve {
  const eos_type* eos = nullptr;
  float t = 0.0f;
  pressure_terms terms;
  tait_coefficients tait;         // the Tait coefficients at t
  thermal_terms thermal;          // the thermal pressure at t
};
// thermal, when given, holds the thermal terms at t (thermal_terms_at).
pressure_curve pressure_curve_at(float t, const eos_type& eos,
                                 const thermal_terms* thermal = nullptr);

// get_pressure of the high-symmetry phase alone: the set as if it had no
// transition model.
float get_pressure_no_transition(float v, float t, const eos_type& eos);
// The same on a curve computed beforehand; state, when given, receives the
// terms of the isothermal equation at v (unchanged where the pressure fails).
float get_pressure_no_transition(float v, const pressure_curve& curve,
                                 isothermal_state* state = nullptr);
// The pressure at v in double precision: p the whole pressure (the thermal
// pressure as get_pressure takes it), p_iso that of the isothermal equation,
// whose root is the one that the single-precision pressure rounds, with
// the volume-form ratio xv and the strain f there.  No checks: v must lie
// where the pressure is defined.  With exact_tait a Tait set's pressure is
// that of tait_pressure, from its coefficients in double precision.
struct dp_point {
  double p;
  double p_iso;
  double xv;
  double f;
  double slope;  // set by pressure_slope_dp
  bool sloped;
};
void pressure_dp(double v, const pressure_curve& curve, dp_point& q, bool exact_tait = false);
// dP/dv of the isothermal equation at the point q of v, from its analytic
// bulk modulus (0 for a model without one; the volume dependence of a
// Mie-Grueneisen thermal pressure is not in it).
void pressure_slope_dp(double v, const pressure_curve& curve, dp_point& q);
}  // namespace detail

}  // namespace tarn_eos
