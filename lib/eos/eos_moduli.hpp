#pragma once
// tarn_eos: the isothermal bulk modulus K = -V dP/dV of a parameter set and
// its pressure derivatives (for a linear set the linear modulus M = 3K and its
// derivatives), at a volume or a pressure, and the volume at a given modulus.

#include <cstdint>
#include <map>
#include <optional>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// K (M) at volume (length) v and temperature t; p is the pressure at (v, t)
// when the caller knows it.
float k_cal(float v, float t, const eos_type& eos, std::optional<float> p = std::nullopt);
// K' (M') at (v, t).
float kp_cal(float v, float t, const eos_type& eos, std::optional<float> p = std::nullopt);
// K'' (M'') at (v, t), by differences of K' over pressure.
float kpp_cal(float v, float t, const eos_type& eos);

// The volume searches of kpp_cal for a Mie-Grueneisen-Debye or Einstein set
// (where the modulus vanishes at T, where it has fallen to K0/2 at Tref),
// kept for the points of a table of one set: each search is made once, from
// a clear error state, and replayed with the state it raised joined to the
// caller's as get_volume_k joins it.
struct kpp_searches_type {
  struct search {
    float v = 0.0f;
    detail::call_state raised;
  };
  std::map<std::uint64_t, search> done;  // by the bits of the modulus and T
};
// kpp_cal with the searches kept in searches (always given the same set);
// p, when given, is the pressure at (v, t).
float kpp_cal(float v, float t, const eos_type& eos, kpp_searches_type& searches,
              std::optional<float> p = std::nullopt);

// K and K' at pressure p and temperature t.
float get_k(float p, float t, const eos_type& eos);
float get_kp(float p, float t, const eos_type& eos);

// The volume (length) at t at which k_cal gives k: 0.001 V0 or 2 V0 when the
// modulus does not reach k in that range.
float get_volume_k(float k, float t, const eos_type& eos);

namespace detail {
struct tait_coefficients;  // eos_pressure.hpp

// The state of the isothermal P-V equation at one volume: V/V0 in volume
// form, the high-symmetry volume (length) in the set's units, the strain,
// the volume-form moduli at T and the pressure less the thermal pressure;
// in single precision, or in double for the volume solver.
template <class R>
struct isothermal_state_r {
  R vh;
  R x;
  R k0;
  R kp;
  R kpp;
  R f;
  R pt;
};
using isothermal_state = isothermal_state_r<float>;
// The bulk modulus (volume form) of the isothermal equation alone, without
// its failure checks; tait holds the Tait coefficients (tait_coefficients_at),
// z the APL electron number.  In double precision the powers are exact cheap forms
// (square and cube roots) and APL is evaluated in single precision.
template <class R>
R isothermal_k(const isothermal_state_r<R>& q, int imodel, int iorder,
               const tait_coefficients& tait, float z);

// k_cal and kp_cal of the high-symmetry phase alone: the set as if it had no
// transition model.
float k_cal_no_transition(float v, float t, const eos_type& eos,
                          std::optional<float> p = std::nullopt);
float kp_cal_no_transition(float v, float t, const eos_type& eos,
                           std::optional<float> p = std::nullopt);

// The spontaneous strain es of the transition at (P, T) (as
// get_transition_strain gives it) and its closed-form derivatives at the
// state's side: d/dP, d2/dP2, d3/dP3, d/dT and d2/dPdT.  Closer than 1e-4
// to the transition the pressure derivatives are those at that distance.
// d/dT is exact: exactly at a transition temperature it is the one-sided
// slope into the state's side (which is that of the higher temperatures),
// and t_infinite is true where that slope is infinite (an exponent below 1).
struct strain_derivs {
  double es = 0.0, p = 0.0, pp = 0.0, ppp = 0.0, t = 0.0, pt = 0.0;
  bool t_infinite = false;
};
strain_derivs transition_strain_derivs(float p, float t, const eos_type& eos);

// True when the error raised is only the report of kp_cal that a Landau PVT
// line does not reach the temperature ("No real solution for Ptr ..."),
// which comes with the full result.
bool transition_pressure_report(const eos_type& eos);
}  // namespace detail

}  // namespace tarn_eos
