// tarn_eos: validity checks of parameter sets.

#include "eos/eos_checks.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "eos/eos_expansion.hpp"
#include "eos/eos_messages.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

// A finding joined to a message: stored as `first` when the message is
// blank, otherwise `joined` is appended to the trimmed message.
std::string joined_text(const std::string& message, std::string_view first,
                        std::string_view joined) {
  if (tarn::is_blank(message)) return std::string(first);
  return tarn::trim(message) + std::string(joined);
}

void add_error(std::string_view first, std::string_view joined) {
  set_err_eos(joined_text(err_eos_mess, first, joined));
}

void add_warning(std::string_view first, std::string_view joined) {
  set_warn_eos(joined_text(warn_eos_mess, first, joined));
}

// The same finding with " And " before it when it is not the first.
void add_error_and(const std::string& text) { add_error(text, " And " + text); }

// Unit names compared upper-cased, left-adjusted and trimmed.
std::string unit_key(const std::string& name) { return tarn::upper(tarn::strip(name)); }

// P and T in 2F10.1, left-adjusted, for the messages of the point check.

// A temperature in F5.1, left-adjusted, in the scale of messages and
// followed by its letter.
std::string kelvin_text(float t) {
  return tarn::strip(tarn::edit_f(message_temperature(t), 5, 1)) +
         (message_tscale == 'C' ? "C" : "K");
}

// The temperature that a characteristic temperature below 0.1 K is reset
// to: Tref, but never below 0.1 K.
float reset_temperature(float tref) { return tref < 0.1f ? 0.1f : tref; }

// Whether eosparams_check changed the set: it resets parameters and Tref.
bool values_differ(const eos_type& a, float tref, const farray<float, n_eospar>& params) {
  if (!detail::same_bits(a.tref, tref)) return true;
  for (int i = 1; i <= n_eospar; ++i)
    if (!detail::same_bits(a.params(i), params(i))) return true;
  return false;
}
bool values_differ(const eos_type& a, const eos_type& b) {
  return values_differ(a, b.tref, b.params);
}

}  // namespace

void check_scales(const eos_type& eos, const eos_data_list_type* dat) {
  init_err_eos();
  std::string text;
  auto append = [&text](std::string_view s) { text = tarn::trim(text) + std::string(s); };

  // 1. The APL model works in GPa and A^3 (Holzapfel 1996).
  if (eos.imodel == 6) {
    if (tarn::is_blank(eos.pscale_name))
      text = eos.linear ? "APL EoS must have a Pscale (and M0) in GPa"
                        : "APL EoS must have a Pscale (and K0) in GPa";
    if (tarn::is_blank(eos.vscale_name) ||
        tarn::upper(eos.vscale_name).find('A') == std::string::npos) {
      if (tarn::is_blank(text))
        text = eos.linear ? "APL EoS must have a Vscale and L0 in A"
                          : "APL EoS must have a Vscale and V0 in A^3";
      else
        append(eos.linear ? " and a Vscale and L0 in A" : " and a Vscale and V0 in A^3");
    }
  }

  // 2. The Debye and Einstein thermal pressures need energies in the
  // set's units.
  if (eos.itherm == 7 || eos.itherm == 8) {
    if (!pscalemgd(eos)) text = "EoS must have a Pscale in kbar or GPa";
    if (!vscalemgd(eos)) {
      if (tarn::is_blank(text))
        text = "EoS must have a Vscale in cm3/mol";
      else
        append(" and a Vscale in cm3/mol");
    }
    if (!tarn::is_blank(text)) append(" set to get correct results. ");
  }

  // 3. Units of the dataset against those of the set.
  if (dat) {
    const std::string ps = unit_key(eos.pscale_name);
    const std::string pd = unit_key(dat->pscale_name);
    if (!ps.empty() && !pd.empty() && ps != pd) {
      if (!tarn::is_blank(text)) append(" And");
      append(" Pscales of data and EoS are different.");
    }
    const std::string vs = unit_key(eos.vscale_name);
    const std::string vd = unit_key(eos.linear ? dat->lscale_name : dat->vscale_name);
    if (!vs.empty() && !vd.empty() && vs != vd) {
      if (!tarn::is_blank(text)) append(" And");
      append(" Vscales of data and EoS are different");
    }
  }

  if (!tarn::is_blank(text)) set_warn_eos(text);
}

void eosparams_check(eos_type& eos) {
  auto& par = eos.params;
  const farray<float, n_eospar> given_params = par;
  const float given_tref = eos.tref;

  // 1.
  init_err_eos();
  check_scales(eos);

  // 2. V0 (a0); the angle polynomials have none.
  if (par(1) < tiny_sp && eos.iangle == 0) {
    par(1) = 1.0f;
    add_error_and(eos.linear ? " a0 was < 0. Not allowed! Reset to 1.00"
                             : " V0 was < 0. Not allowed! Reset to 1.00");
  }

  // 3. K0 of a volume set.
  if (!eos.linear && eos.imodel >= 1 && par(2) < tiny_sp) {
    par(2) = 10.0f;
    add_error(" K0 was < 0. Not allowed! Reset to 10.0", " And K0 was < 0. Not allowed! Reset to 10.0");
  }

  // 4. Z of the APL model.
  if (eos.imodel == 6 && par(5) < tiny_sp) {
    par(5) = 1.0f;
    add_error(" Z must be above 0. Reset to 1.0", " Z must be above 0. Reset to 1.0");
  }

  // 5.
  if (eos.tref < -tiny_sp) {
    eos.tref = 0.0f;
    add_error(" Tref was < 0. Not allowed! Reset to 0 K",
              " And Tref was < 0. Not allowed! Reset to 0 K");
  }

  // 6. The Einstein or Debye temperature of the main thermal model.
  const int it = eos.itherm;
  if ((it == 4 || it == 6 || it == 7 || it == 8) && par(11) < 0.1f) {
    par(11) = reset_temperature(eos.tref);
    add_error_and(tarn::trim(eos.parcomment(11)) + " was =< 0. Not allowed! Reset to Tref");
  }

  // 7. The HP thermal pressure needs Natom only for heat capacities.
  if (it == 6 && par(13) < 1.0f)
    add_warning("Natom =0 so PVT  correct, but not heat capacities or calculated alpha",
                " And Natom =0 so PVT  correct, but not heat capacities or calculated alpha");

  // 8.
  if (it == 7 || it == 8) {
    if (par(13) < 1.0f) add_error_and("Natom < 1.0 not valid: reset it!");
    if (par(14) < 0.0f) par(14) = 0.0f;
    if (par(14) > 1.0f) par(14) = 1.0f;
  }

  // 9-10. Characteristic temperatures of the extra oscillators; with Tref
  // at 0 they become 0.1 K as in step 6, since an Einstein energy at a
  // temperature of 0 is 0/0.
  if (eos.iosc(1) > 0 && par(41) < 0.1f) {
    par(41) = reset_temperature(eos.tref);
    add_error_and(tarn::trim(eos.parname(41)) +
                  "for 2nd oscillator was =< 0. Not allowed! Reset to Tref");
  }
  if (eos.iosc(2) > 0 && par(46) < 0.1f) {
    par(46) = reset_temperature(eos.tref);
    add_error_and(tarn::trim(eos.parname(46)) +
                  "for 3rd oscillator was =< 0. Not allowed! Reset to Tref");
  }

  // 11. Mode fractions of the extra oscillators.
  if (eos.iosc(1) > 0 && par(40) + par(45) > 1.0f) {
    add_error("Mode fractions of extra oscillators reset to sum to 1",
              " And mode fractions of extra oscillators reset to sum to 1");
    if (par(40) > 1.0f) {
      par(40) = 1.0f;
      par(45) = 0.0f;
    } else {
      par(45) = 1.0f - par(40);
    }
  }

  // 12. Scale factors of the data groups in use.
  bool scale_reset = false;
  for (int k = 51; k <= 59; ++k) {
    if (eos.iuse(k) > 0 && par(k) < tiny_sp) {
      par(k) = 1.0f;
      scale_reset = true;
    }
  }
  if (scale_reset)
    add_error("Data scale factor =< 0., reset to 1.0", " and Data scale factor =< 0., reset to 1.0");

  // 13. The transition line Ttr0 + uP + vP^2 turns at P = -u / 2v.
  if ((eos.itran == 2 || eos.itran == 3) && std::fabs(par(23)) > tiny_sp) {
    const float pinf = -0.5f * par(22) / par(23);
    if (std::fabs(pinf) < 10.0f)
      add_error_and("Phase boundary inflects at P ~ " + tarn::edit_f(pinf, 4, 1) + " " +
                    tarn::trim(eos.pscale_name));
  }

  // 14. A linear thermal-pressure set: a warning, not an error.
  if ((it == 6 || it == 7 || it == 8) && eos.linear)
    add_warning(" *****WARNING: Linear EoS only has valid parameters if the material is cubic",
                " And Linear EoS only has valid parameters if the material is cubic");

  // The values a model implies (K', K'' of a lower order, gamma0 of the HP
  // thermal pressure) follow V0, K0, Z, Tref and the thermal parameters: a
  // reset value makes them stale (NaN when they were worked out from a
  // negative V0), so they are worked out again from the repaired set.
  if (values_differ(eos, given_tref, given_params)) set_eos_implied_values(eos);
}

namespace {

// Steps 2-5 of the compressional check on the set's copy without its
// transition (and, for a thermal-pressure set, without its thermal part), at
// the check temperature tc.
void compressional_check(const eos_type& e, float p, float v, float tc, bool vol_given) {
  // 2.
  const float k0 = get_k0_t(tc, e);
  const float kp = get_kp0_t(tc, e);
  if (k0 < 0.0f) {
    set_err_eos("K is negative at P=0 and this T");
    return;
  }

  // 3-4. The modulus must not have fallen below K0/2.
  bool fail = false;
  const bool bm_family = e.imodel >= 2 && e.imodel <= 6;
  if (vol_given) {
    const float v0 = get_v0_t(tc, e);
    if (v > v0) {
      if (e.imodel == 1) {
        fail = -k0 / kp > p;
      } else if (bm_family) {
        fail = k_cal(v, tc, e) < k0 / 2.0f;
      } else if (e.imodel == 7) {
        // Kumar (1995): K/K0 = x exp((K' + 1)(1 - x)).
        const float x = v / v0;
        fail = x * std::exp((kp + 1.0f) * (1.0f - x)) < 0.5f;
      }
    }
  } else if (p < 0.0f) {
    if (e.imodel == 1) {
      fail = p + k0 / kp < tiny_sp;
    } else if (bm_family) {
      const float vhalf = get_volume_k(k0 / 2.0f, e.tref, e);
      fail = get_pressure(vhalf, tc, e) > p;
    } else if (e.imodel == 7) {
      // Kumar (1995): K/K0 = g x with g = 1 + P (K' + 1)/K0 and
      // x = V/V0 = 1 - ln(g)/(K' + 1); no volume for g <= 0.
      const float u = kp + 1.0f;
      const float g = 1.0f + p * u / k0;
      if (g < tiny_sp) {
        set_err_eos("Pressure < -K0/(Kp+1): yields meaningless volumes for Kumar EoS");
        return;
      }
      fail = g * (1.0f - std::log(g) / u) < 0.5f;
    }
  }

  // 5.
  if (fail || err_eos) set_err_eos("K < K0/2");
}

}  // namespace

namespace {

using detail::replayed;

float memo_volume(const physical_check_type& check, float p, float t, const eos_type& e) {
  return replayed(check.volume, p, t, std::nullopt, [&] { return get_volume(p, t, e); });
}

float memo_k(const physical_check_type& check, float v, float t, const eos_type& e,
             std::optional<float> p) {
  return replayed(check.modulus, v, t, p, [&] { return p ? k_cal(v, t, e, *p) : k_cal(v, t, e); });
}

}  // namespace

float checked_volume(const physical_check_type& check, float p, float t, const eos_type& eos) {
  if (check.repaired) return get_volume(p, t, eos);
  return memo_volume(check, p, t, check.checked);
}

float checked_k(const physical_check_type& check, float v, float t, const eos_type& eos,
                std::optional<float> p) {
  if (check.repaired) return p ? k_cal(v, t, eos, *p) : k_cal(v, t, eos);
  return memo_k(check, v, t, check.checked, p);
}

void prepare_physical_check(const eos_type& eos, physical_check_type& check) {
  const detail::saved_eos_state caller;
  check.tref = eos.tref;
  check.checked = eos;
  eos_type& e = check.checked;

  // Point-check step 4.
  eosparams_check(e);
  check.after_params = detail::saved_eos_state{};
  check.repaired = values_differ(e, eos);
  check.volume.valid = false;
  check.modulus.valid = false;
  check.kpp_searches.done.clear();
  check.has_vlim = false;
  if (!err_eos) {
    if (e.pthermaleos) {
      // Step 5: the isotherm at Tref is the set without its thermal part,
      // and without a transition, whose softening is no fault of the
      // compressional part.
      if (e.params(3) > 0.0f) {
        const int itherm = e.itherm;
        const int itran = e.itran;
        e.pthermaleos = false;
        e.itherm = 0;
        e.itran = 0;
        check.vlim = get_volume_k(e.params(2) / 2.0f, e.tref, e);
        e.pthermaleos = true;
        e.itherm = itherm;
        e.itran = itran;
        check.has_vlim = true;
        check.after_vlim = detail::saved_eos_state{};
      }
    } else if (!e.linear) {
      // Step 6: the compressional check works on the high-symmetry phase.
      check.high_symmetry = e;
      check.high_symmetry.itran = 0;
    }
  }
  caller.put_back();
}

void physical_check(const eos_type& eos, std::optional<float> p, std::optional<float> t,
                    std::optional<float> v) {
  physical_check_type check;
  prepare_physical_check(eos, check);
  physical_check(check, p, t, v);
}

void physical_check(const physical_check_type& check, std::optional<float> p,
                    std::optional<float> t, std::optional<float> v) {
  // 1.  T defaults to the set's Tref as given, before any repair.
  const eos_type& e = check.checked;
  const float tk = t ? *t : check.tref;
  const float pk = p ? *p : 0.0f;
  if (v && *v < 0.0f) {
    set_err_eos("Volume is negative");
    return;
  }

  // 2.
  const int given = (p ? 1 : 0) + (t ? 1 : 0) + (v ? 1 : 0);
  if (given == 0) return;
  if (e.imodel > 0 && e.itherm > 0 && given < 2) return;

  // 3.
  if (tk < 0.0f) {
    set_err_eos("T is less than zero K");
    return;
  }

  // 4. The findings of eosparams_check on the set; with the volume limit
  // of step 5, the state its search left in their place.
  const detail::saved_eos_state& found = check.has_vlim ? check.after_vlim : check.after_params;
  if (found.err || found.warn || !found.err_mess.empty() || !found.warn_mess.empty() ||
      err_eos || warn_eos || !err_eos_mess.empty() || !warn_eos_mess.empty())
    found.put_back();
  // The limit is found only for a set that passed eosparams_check; an error
  // of its search is tested by the steps below.
  if (!check.has_vlim && err_eos) return;

  if (e.pthermaleos) {
    // 5. The thermal pressure is added to the isotherm at Tref, which must
    // be valid at the volume: not beyond the volume where K has fallen to
    // K0/2.
    if (check.has_vlim) {
      const float vlim = check.vlim;
      if (v) {
        if (*v > vlim) {
          set_err_eos(
              "Thermal pressure EoS not valid at this V and T: the V is too big so the "
              "compressional part of the EoS at Tref is not valid");
          return;
        }
        if (memo_k(check, *v, tk, e, std::nullopt) < tiny_sp) {
          set_err_eos(
              "Thermal pressure EoS not valid at this V and T: the K is negative (maybe because "
              "of q large?)");
          return;
        }
      } else {
        if (memo_k(check, memo_volume(check, pk, tk, e), tk, e, pk) < tiny_sp) {
          set_err_eos(
              "Thermal pressure EoS not valid at this P and T: the K is negative (maybe because "
              "of q large?)");
          return;
        }
        if (memo_volume(check, pk, tk, e) > vlim) {
          set_err_eos(
              "Thermal pressure EoS not valid at this P and T: the V is too big so the "
              "compressional part of the EoS at Tref is not valid");
          return;
        }
      }
    }
  } else {
    // 6. Expansion models below the temperature where alpha turns
    // unphysical.
    const float tmin = detail::expansion_tmin(e);
    if (tmin > tk) {
      set_err_eos(std::string(e.itherm == 2 ? "Fei" : "HP1998") +
                  " equation yields non-physical behaviour below T = " + kelvin_text(tmin));
      return;
    }
    if (!e.linear) compressional_check(check.high_symmetry, pk, v ? *v : 0.0f, tk, v.has_value());
    if (err_eos) {
      set_err_eos("Compressional EoS not valid at this PV: " + tarn::trim(err_eos_mess));
      return;
    }
  }

  // 7. Final tests.  k_cal is given P only where P is the pressure at the
  // volume (given, or the one the volume was calculated from).
  float vk = v ? *v : 0.0f;
  if (e.itherm != 7 && e.itherm != 8 && !v) {
    vk = memo_volume(check, pk, tk, e);
    if (err_eos) {
      set_err_eos("Volume cannot be calculated at P,T = " + state_text(pk, tk));
      return;
    }
    if (vk < tiny_sp) {
      set_err_eos("Volume calculated as zero or negative at P,T = " + state_text(pk, tk));
      return;
    }
  }
  if (!e.linear && e.imodel != 0 && vk > tiny_sp) {
    const float k =
        memo_k(check, vk, tk, e, (p || !v) ? std::optional<float>(pk) : std::nullopt);
    if (k < tiny_sp) {
      set_err_eos("Bulk modulus calculated as zero or negative at P,T = " + state_text(pk, tk));
      return;
    }
  }
  if (e.itran > 0 && std::fabs(e.params(23)) > tiny_sp) {
    // The turning point -u / 2v of the transition line, with its sign.
    const float pinf = -0.5f * e.params(22) / e.params(23);
    if (std::fabs(pk / pinf - 1.0f) < 0.1f)
      set_err_eos("P in region of boundary inflection P: PVT calculations may be inaccurate or wrong");
  }
}

namespace {

// What the point check reads of a set, besides its names and messages.
struct check_key {
  int imodel, iorder, itherm, itran, icross, iangle;
  farray<int, 2> iosc;
  bool linear, pthermaleos, osc_allowed;
  float tref;
  farray<float, n_eospar> params;
  farray<int, n_eospar> iuse;
  friend bool operator==(const check_key&, const check_key&) = default;
};

check_key key_of(const eos_type& e) {
  return {e.imodel, e.iorder, e.itherm,      e.itran,       e.icross, e.iangle, e.iosc,
          e.linear, e.pthermaleos, e.osc_allowed, e.tref, e.params, e.iuse};
}

// The point check prepared for the set: the last one prepared is kept while
// the set stays the same, since the copies of the set that preparing it
// makes cost more than the derivative whose stencil it checks.
std::shared_ptr<const physical_check_type> prepared_check(const eos_type& eos) {
  static check_key last_key{};
  static std::shared_ptr<const physical_check_type> last;
  const check_key key = key_of(eos);
  if (!last || !(key == last_key)) {
    auto check = std::make_shared<physical_check_type>();
    prepare_physical_check(eos, *check);
    last = std::move(check);
    last_key = key;
  }
  return last;
}

}  // namespace

stencil_check::stencil_check(const eos_type& eos, float p, float t, std::optional<float> v,
                             float volume, float p_low, float t_low, float t_high)
    : eos_(eos), x_(v ? *v : p), t_(t), at_volume_(v.has_value()) {
  const bool turning_line = eos.itran > 0 && std::fabs(eos.params(23)) > tiny_sp;
  bool thermal_pressure = eos.pthermaleos && !(volume < 0.9f * eos.params(1));
  if (thermal_pressure) {
    check_ = prepared_check(eos);
    if (check_->has_vlim && volume * 1.1f < check_->vlim) thermal_pressure = false;
  }
  bool compressional = false;
  if (!eos.pthermaleos && !eos.linear && eos.imodel > 0 && eos.itherm >= 1 && eos.itherm <= 5) {
    // K0(T) is linear in T with the cross term, positive otherwise.
    compressional =
        at_volume_ || p_low < 0.0f ||
        (eos.icross == 1 && std::fmin(get_k0_t(t_low, eos), get_k0_t(t_high, eos)) < 0.0f);
  }
  active_ = thermal_pressure || turning_line || compressional;
}

bool stencil_check::check_state(float x, float t) const {
  init_err_eos();
  if (at_volume_)
    physical_check(*check_, std::nullopt, t, x);
  else
    physical_check(*check_, x, t);
  const bool refused = err_eos;
  init_err_eos();
  return refused;
}

bool stencil_check::refuses(float x, float t) const {
  if (!active_) return false;
  if (!prepared_) {
    prepared_ = true;
    if (!check_) check_ = prepared_check(eos_);
    active_ = !check_state(x_, t_);
    if (!active_) return false;
  }
  const bool refused = check_state(x, t);
  refused_ = refused_ || refused;
  return refused;
}

void pveos_check(const eos_type& eos, float p, float v, float t, bool vol_given) {
  if (eos.linear) return;

  // 1. The high-symmetry phase; a thermal-pressure set is checked on its
  // isotherm at Tref.
  eos_type e = eos;
  e.itran = 0;
  float tc = t;
  if (e.pthermaleos) {
    e.pthermaleos = false;
    e.itherm = 0;
    tc = e.tref;
  }
  compressional_check(e, p, v, tc, vol_given);
}

}  // namespace tarn_eos
