#pragma once
// tarn_eos: validity checks of parameter sets.  eosparams_check repairs
// impossible values and says so, physical_check tells whether a set gives a
// physical state at one P-T (or V-T) point, pveos_check tests its
// compressional part, and check_scales warns about pressure and volume units
// that a model needs or that differ between a set and a dataset.
//
// Findings are joined into one text: the first is stored as it is, later
// ones are appended to the trimmed text, mostly after " And "; texts are cut
// to 256 characters.

#include <memory>
#include <optional>
#include <string>

#include "eos/eos_memo.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_types.hpp"

namespace tarn_eos {

// Clears the error and warning state, then sets warn_eos for each unit
// problem of the set (and, when given, of the dataset against the set).
void check_scales(const eos_type& eos, const eos_data_list_type* dat = nullptr);

// Clears the error and warning state, runs check_scales on the set, then
// resets impossible parameter values; the findings go to err_eos (one of
// them, Natom = 0 of the HP thermal-pressure model, to warn_eos).  When a
// value was reset, the values the model implies are worked out again from
// the repaired set (set_eos_implied_values).
void eosparams_check(eos_type& eos);

// Sets err_eos with a message when the set is not physical at the point.
// Works on a copy: the caller's set is not changed.  T defaults to tref and
// P to 0.
void physical_check(const eos_type& eos, std::optional<float> p = std::nullopt,
                    std::optional<float> t = std::nullopt,
                    std::optional<float> v = std::nullopt);

// What the point check derives from the parameter set alone, worked out
// once for a table or a curve instead of at every point: the set as
// eosparams_check repairs it and the error and warning state that leaves,
// the set's high-symmetry copy for the compressional check, and, for a
// thermal-pressure set with K' > 0, the volume at which the modulus of the
// isotherm at Tref has fallen to K0/2 and the state its search leaves.
struct physical_check_type {
  float tref = 0.0f;  // the set's Tref before any repair
  eos_type checked;
  bool repaired = false;  // eosparams_check changed a value of the set
  eos_type high_symmetry;
  detail::saved_eos_state after_params;
  bool has_vlim = false;
  float vlim = 0.0f;
  detail::saved_eos_state after_vlim;
  // The last get_volume(P, T) and k_cal of the checked set.
  mutable detail::point_memo volume;
  mutable detail::point_memo modulus;
  // The volume searches of kpp_cal on the set, for eos_cal.
  mutable kpp_searches_type kpp_searches;
};

// Prepares the point check of the set; the error and warning state is as it
// was before the call.  The prepared check holds copies: a later change to
// the set needs a new one.
void prepare_physical_check(const eos_type& eos, physical_check_type& check);

// physical_check of the prepared set: the same tests, results and messages
// in the same order.
void physical_check(const physical_check_type& check, std::optional<float> p = std::nullopt,
                    std::optional<float> t = std::nullopt,
                    std::optional<float> v = std::nullopt);

// get_volume(p, t, eos) and k_cal(v, t, eos, p) of the set the check was
// prepared from, as the point check calculated them when it made the same
// call from the same error state, otherwise calculated: a table's value at
// a point that passed the check costs no second search.
float checked_volume(const physical_check_type& check, float p, float t, const eos_type& eos);
float checked_k(const physical_check_type& check, float v, float t, const eos_type& eos,
                std::optional<float> p = std::nullopt);

// The point check of the states of a derivative's stencil about a centre
// (P, T) of volume `volume`, or about (V, T) when v is given: whether the
// program refuses a state of the stencil, as physical_check does at it (the
// volume limit and the negative modulus of the thermal-pressure models, the
// K0/2 limits and K0(T) < 0 of the compressional check, the band about the
// turning point of a transition line).  The check is prepared, at the first
// state asked about, only for a set with such a limit within reach of the
// stencil: a thermal-pressure set whose centre is above 0.9 V0 and within
// 10 % of its volume limit (where the modulus of the isotherm at Tref is
// K0/2, above V0; no stencil moves the volume by more than a few per cent),
// or that has no such limit; a volume
// set with an expansion model whose stencil reaches a negative pressure
// (p_low below 0, or any for a stencil at fixed volume) or a negative K0(T)
// between t_low and t_high; a transition line that turns.  A centre that
// the program refuses itself leaves every state accepted.  The error and
// warning state is cleared by refuses.
class stencil_check {
 public:
  stencil_check(const eos_type& eos, float p, float t, std::optional<float> v, float volume,
                float p_low, float t_low, float t_high);
  // True where the program refuses the state (P, T), or (V, T) at the
  // centre's volume when the centre was given by its volume.
  bool refuses(float x, float t) const;
  // True once a state was refused.
  bool refused_any() const { return refused_; }

 private:
  bool check_state(float x, float t) const;
  const eos_type& eos_;
  float x_, t_;
  bool at_volume_;
  mutable bool active_;
  mutable bool refused_ = false;
  mutable bool prepared_ = false;  // the centre checked
  mutable std::shared_ptr<const physical_check_type> check_;  // once prepared
};

// The compressional part of the set at (P, V, T); vol_given says whether V
// or P is the given quantity.  Sets err_eos ("K is negative at P=0 and this
// T" or "K < K0/2"; for Kumar below P = -K0/(K'+1) the volume message of
// get_volume); does not clear the state first.  Nothing is done for a
// linear set.
void pveos_check(const eos_type& eos, float p, float v, float t, bool vol_given);

}  // namespace tarn_eos
