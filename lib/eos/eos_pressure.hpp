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
  farray<float, 3> tait{};        // the Tait coefficients at t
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
// where the pressure is defined.
struct dp_point {
  double p;
  double p_iso;
  double xv;
  double f;
  double slope;  // set by pressure_slope_dp
  bool sloped;
};
void pressure_dp(double v, const pressure_curve& curve, dp_point& q);
// dP/dv of the isothermal equation at the point q of v, from its analytic
// bulk modulus (0 for a model without one; the volume dependence of a
// Mie-Grueneisen thermal pressure is not in it).
void pressure_slope_dp(double v, const pressure_curve& curve, dp_point& q);
}  // namespace detail

}  // namespace tarn_eos
