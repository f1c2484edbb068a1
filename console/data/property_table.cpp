// PROPS: the properties of a parameter set at P and T.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/input_eos.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_normpressure.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tarn::edit_f;
using tarn_eos::eos_type;
using tarn_eos::property_vector;
using tarn_eos::tiny_sp;
using tov_console::write_out;
using tov_console::write_out_blank;

// The six rows of the block: labels (five characters) and unit texts.
struct row_texts {
  tarn::farray<std::string, 6> label;
  tarn::farray<std::string, 6> unit;
};

row_texts rows_of(const eos_type& eos) {
  row_texts r;
  if (eos.linear) r.label = {{"a", "M", "Mp", "Mpp", "dM/dT", "alpha"}};
  else r.label = {{"V", "K", "Kp", "Kpp", "dK/dT", "alpha"}};
  const std::string p = tarn::trim(eos.pscale_name);
  const std::string s(1, tov_console::tscale);
  r.unit(1) = tarn::trim(eos.vscale_name);
  r.unit(2) = p;
  if (!p.empty()) {
    r.unit(4) = "/" + p;
    r.unit(5) = p + "/" + s;
  }
  r.unit(6) = "/" + s;
  return r;
}

// A thermal expansion model without a P-V model: no moduli to show.
bool expansion_only(const eos_type& eos) {
  return eos.itherm > 0 && !tarn_eos::thermal_pressure_eos(eos.itherm) && eos.imodel <= 0;
}

bool present(float x) { return std::fabs(x) > tiny_sp; }

// A finite quantity derived from others is not a number when any of them is
// not finite, so that an infinite volume does not print as a density of zero.
float derived(float value, std::initializer_list<float> inputs) {
  if (!std::isfinite(value)) return value;
  for (const float x : inputs)
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  return value;
}

// x in Fw.d, or after a blank of its own when it fills or overflows the
// field, so that no value is starred or runs into its label or neighbour;
// an exact zero is printed without a sign.
std::string num(float x, int w, int d) {
  return tov_utilities::f_apart(tarn_eos::unsigned_zero(x), w, d);
}

std::string scale_letter() { return std::string(1, tov_console::tscale); }

std::string user_t(float t) { return edit_f(tov_console::tconvert(t, "out"), 8, 1); }

// One row of values: label, value, esd and unit.  Values of 9999 and more
// are written by rformat, which keeps them readable in ten characters.
std::string row_line(const std::string& label, float value, float esd, const std::string& unit) {
  std::string line = "     " + tarn::fit(label, 5);
  if (value >= 9999.0f)
    line += tarn_string_utilities::rformat(value, 10).substr(0, 10) + "  esd = " +
            tarn_string_utilities::rformat(esd, 10).substr(0, 10);
  else
    line += num(value, 10, 4) + "  esd = " + num(esd, 10, 4);
  return line + "   " + unit;
}

std::string multiplier(float factor) {
  return " both multiplied by " + edit_f(factor / 100000.0f, 5, 1) + "x10^5";
}

void write_error_line(const std::string& message = tarn_eos::err_eos_mess) {
  write_out("*****EoS Error: " + tarn::trim(message));
}

// A label followed by three values of one edit.
std::string three(const std::string& label, const tarn::farray<float, 3>& x, int w, int d) {
  return label + num(x(1), w, d) + num(x(2), w, d) + num(x(3), w, d);
}

std::string osc_name(int model) {
  const int m = model >= 0 && model <= 2 ? model : 0;
  return tarn::fit(tarn_eos::oscmodel_names(m), 8);
}

// Item 11: the characteristic temperature, or the table of the main and
// the extra oscillators.
void write_oscillators(const eos_type& eos, float p, float t, float v) {
  if (eos.iosc(1) == 0 && eos.iosc(2) == 0) {
    const std::string label = eos.itherm == 6 || eos.itherm == 8 ? "Th_E " : "DebT ";
    write_out("     " + label + num(tarn_eos::get_debyet(v, eos), 10, 4));
    return;
  }
  write_out("|  Oscillators:  main         2         3");
  const std::string main_name = eos.itherm == 8 ? "           Einstein" : "              Debye";
  write_out(main_name + "    " + osc_name(eos.iosc(1)) + "   " + osc_name(eos.iosc(2)));
  const float f2 = eos.params(40);
  const float f3 = eos.params(45);
  const tarn::farray<float, 3> frac{{1.0f - f2 - f3, f2, f3}};
  write_out(three("Frac modes", frac, 10, 4));
  tarn::farray<float, 3> modes;
  for (int i = 1; i <= 3; ++i) modes(i) = frac(i) * 3.0f * eos.params(13);
  write_out(three("   N modes", modes, 10, 2));
  tarn::farray<float, 3> x;
  x = {{tarn_eos::get_grun_pt(p, t, eos), tarn_eos::get_grun_pt(p, t, eos, 1),
        tarn_eos::get_grun_pt(p, t, eos, 2)}};
  write_out(three("     Gamma", x, 10, 4));
  x = {{tarn_eos::get_debyet(v, eos), tarn_eos::get_debyet(v, eos, 1),
        tarn_eos::get_debyet(v, eos, 2)}};
  write_out(three("     Tchar", x, 10, 4) + "  in K");
  x = {{tarn_eos::pthermal(v, t, eos, 0), tarn_eos::pthermal(v, t, eos, 1),
        tarn_eos::pthermal(v, t, eos, 2)}};
  write_out(three("     Pth  ", x, 10, 4));
  if (tarn_eos::vscalemgd(eos)) {
    x = {{tarn_eos::get_cv(p, t, eos, 0), tarn_eos::get_cv(p, t, eos, 1),
          tarn_eos::get_cv(p, t, eos, 2)}};
    write_out(three("     Cv   ", x, 10, 4));
  }
}

// Item 15: the phase, the spontaneous strain and the transition pressure
// and temperature at this point.
void write_transition(const eos_type& eos, float p, float t, const std::string& phase) {
  const std::string pscale = tarn::trim(eos.pscale_name);
  write_out_blank(1);
  write_out("     Phase Transition Information: " + tarn::trim(phase));
  const std::string kind = eos.linear ? "     Linear spontaneous strain = "
                                      : "     Volume spontaneous strain = ";
  write_out(kind + num(tarn_eos::get_transition_strain(p, t, eos), 10, 5));
  tarn_eos::init_err_eos();
  const float ptr = tarn_eos::get_transition_pressure(t, eos);
  if (tarn_eos::err_eos) {
    write_out("     " + tarn::trim(tarn_eos::err_eos_mess));
  } else if (eos.itran != 2) {
    write_out("     At T = " + user_t(t) + scale_letter() + "       the transition pressure is " +
              edit_f(ptr, 8, 3) + pscale);
  }
  if (eos.itran != 1)
    write_out("     At P = " + edit_f(p, 8, 3) + pscale + "  the transition temperature is " +
              user_t(tarn_eos::get_transition_temperature(p, eos)) + scale_letter());
  write_out_blank(1);
}

// The block of one point whose property vector v and esds e (unscaled)
// eos_cal and eos_cal_esd gave.
void write_block(const eos_type& eos, float p, float t, const property_vector& v,
                 const property_vector& e, bool esds) {
  const row_texts rows = rows_of(eos);
  const bool te_only = expansion_only(eos);
  const bool thermal = eos.itherm != 0;
  const bool gamma0 = present(eos.params(18));
  const std::string letter = rows.label(1).substr(0, 1);

  // Step 4: the values and esds as shown.
  property_vector shown = v;
  property_vector shown_esd = e;
  for (int i = 1; i <= 5; ++i) {
    shown(i) *= eos.factor(i);
    shown_esd(i) *= eos.factor(i);
  }
  shown(6) *= eos.alphafactor;
  shown_esd(6) *= eos.alphafactor;

  // Step 5.
  std::string phase;
  if (eos.itran > 0)
    phase = tarn_eos::transition_phase(p, t, eos) ? " in the low-symmetry phase"
                                                  : " in the high-symmetry phase";

  // Item 1.
  write_out_blank(1);
  write_out("     At  P = " + edit_f(p, 8, 3) + " and T = " + user_t(t) + scale_letter() +
            " The parameter values" + tarn::trim(phase) + " are: ");
  write_out_blank(1);
  // Item 2.
  write_out(row_line(rows.label(1), shown(1), shown_esd(1), rows.unit(1)));
  // Item 3.
  if (eos.density0 > tiny_sp) {
    const float rho = derived(eos.params(1) * eos.density0 / v(1), {v(1)});
    const float sig = derived(e(1) * rho / v(1), {v(1), e(1)});
    write_out("     Density" + num(rho, 8, 4) + "  esd = " + num(sig, 10, 4));
  }
  // Item 4.
  if (!te_only) {
    for (int i = 2; i <= (thermal ? 5 : 4); ++i) {
      std::string line = row_line(rows.label(i), shown(i), shown_esd(i), rows.unit(i));
      if (std::fabs(eos.factor(i) - 1.0f) >= 0.001f) line += multiplier(eos.factor(i));
      write_out(line);
    }
  }
  // Item 5.
  if (thermal)
    write_out(row_line(rows.label(6), shown(6), shown_esd(6), rows.unit(6)) +
              multiplier(eos.alphafactor));
  // Item 6.
  write_out_blank(1);
  // Item 7.  Where Cv is none, or 1 + alpha gamma T is not positive, Ks is
  // no result (nor is Cp): the reason stands in its place.
  const float alpha_v = eos.linear ? 3.0f * v(6) : v(6);
  const auto adiabatic_none = [&] {
    const float gamma = tarn_eos::get_grun_th(p, t, eos);
    if (!tarn_eos::adiabatic_refused(alpha_v, gamma, t, eos)) return std::string();
    return "  none: " + tarn_eos::adiabatic_reason(p, t, eos, alpha_v, gamma);
  };
  if (eos.itherm > 0 && gamma0 && !te_only) {
    const std::string label = "     " + rows.label(2).substr(0, 1) + "s   ";
    const std::string none = adiabatic_none();
    if (!none.empty()) {
      write_out(label + none);
    } else {
      const float ks = tarn_eos::get_property_x(p, t, eos, 2);
      const float sig = derived(ks * shown_esd(2) / shown(2), {ks, shown(2), shown_esd(2)});
      write_out(label + num(ks, 10, 4) + "  esd = " + num(sig, 10, 4));
    }
  }
  // Item 8.
  if (eos.itran == 0 && thermal && eos.imodel != 0) {
    write_out_blank(1);
    tarn_eos::init_err_eos();
    const float pth = p - tarn_eos::get_pressure(v(1), eos.tref, eos);
    tov_console::write_eos_error();
    write_out("     Pth  " + num(pth, 10, 4));
    write_out("|     Gamma" + num(tarn_eos::get_grun_th(p, t, eos), 10, 4));
  }
  // Item 9.
  if (tarn_eos::warn_eos) {
    write_out("*****Warning from EoS calculations: " + tarn::trim(tarn_eos::warn_eos_mess));
    write_out("*****Therefore the results may be in error");
    write_out_blank(1);
    tarn_eos::init_err_eos();
  }
  // Item 10.
  if (eos.ishear > 0) write_out("     G    " + num(tarn_eos::get_gpt(p, t, eos), 10, 4));
  // Item 11.
  if (eos.osc_allowed) write_oscillators(eos, p, t, v(1));
  // Item 12.
  if (thermal && eos.imodel != 0 && (gamma0 || eos.osc_allowed)) {
    if (!tarn_eos::vscalemgd(eos) || eos.linear) {
      write_out("|  No Heat Capacities can be calculated: volume scale is not cm^3/mol");
    } else {
      write_out("|  Calculated Heat Capacities in J/mol/K:");
      // A negative heat capacity is no result, nor is Cp where Cv is none
      // or 1 + alpha gamma T is not positive: the reason stands in its
      // place.
      const auto heat_capacity = [&](const std::string& label, float c, std::string none) {
        if (none.empty() && tarn_eos::heat_capacity_refused(c))
          none = "  none: " + tarn_eos::heat_capacity_reason(p, t, eos);
        write_out(label + (none.empty() ? num(c, 10, 4) : none));
      };
      heat_capacity("     Cv   ", tarn_eos::get_cv(p, t, eos), "");
      heat_capacity("     Cp   ", tarn_eos::get_cp(p, t, eos), adiabatic_none());
    }
  }

  // Item 13.  A volume at zero pressure that the library cannot find is
  // reported by its message in place of the ratio.
  tarn_eos::init_err_eos();
  const float v0t = tarn_eos::get_volume(0.0f, t, eos);
  const bool v0t_found = !tarn_eos::err_eos;
  const std::string v0t_message = tarn_eos::err_eos_mess;
  float esd0 = 0.0f;
  if (esds && v0t_found) esd0 = tarn_eos::eos_cal_esd(0.0f, t, eos)(1);
  const float ratio = derived(v(1) / v0t, {v(1), v0t});
  float ratio_esd = e(1) / eos.params(1);
  if (std::fabs(t - eos.tref) >= 1.0f) {
    const float rv = e(1) / v(1);
    const float r0 = esd0 / v0t;
    ratio_esd = derived(ratio * std::sqrt(rv * rv + r0 * r0), {ratio, e(1), esd0});
  }
  write_out_blank(1);
  if (!te_only) {
    if (v0t_found)
      write_out("  " + letter + "/" + letter + "(0,T)" + num(ratio, 10, 5) + "  esd = " +
                num(ratio_esd, 10, 5));
    else
      write_error_line(v0t_message);
  }
  tarn_eos::init_err_eos();
  const float v0r = tarn_eos::get_volume(0.0f, eos.tref, eos);
  if (tarn_eos::err_eos)
    write_error_line();
  else
    write_out("  " + letter + "/" + letter + "(0,Tref)" +
              edit_f(derived(v(1) / v0r, {v(1), v0r}), 7, 5) + "  esd = " +
              num(e(1) / eos.params(1), 10, 5));

  // Item 14.
  switch (eos.imodel) {
    case 0:
      break;
    case 1:
    case 5:
    case 6:
    case 7:
      write_out("  Normalised Pressure and strain not defined for " + tarn::trim(eos.pmodel) +
                " Eos");
      break;
    case -1:
      write_out("  Normalised Pressure and strain not known for Eos from table");
      break;
    default: {
      // The strain is relative to V(0,T): without it there is none.
      float fn = 0.0f, sigfn = 0.0f, f = 0.0f, sigf = 0.0f;
      tarn_eos::init_err_eos();
      const bool at_zero = !present(p);
      if (at_zero)
        tarn_eos::ffcal_eos(p, t, eos, fn, f);
      else if (v0t_found)
        tarn_eos::ffcal_dat_esd(v(1), e(1), v0t, 0.0f, p, 0.0f, eos, fn, sigfn, f, sigf);
      write_out_blank(1);
      if (!at_zero && !v0t_found) {
        write_error_line(v0t_message);
        break;
      }
      if (tarn_eos::err_eos) {
        write_error_line();
        break;
      }
      write_out("  Strain f" + num(f, 10, 5) + "  esd = " + num(sigf, 10, 5) +
                " esd calculated from esd(V) only");
      write_out("  NormP   " + num(fn, 10, 4) + "  esd = " + num(sigfn, 10, 5) +
                " esd calculated from esd(V) only");
      break;
    }
  }
  // Item 15.
  if (eos.itran > 0) write_transition(eos, p, t, phase);
}

}  // namespace

void get_props(eos_type& eos) {
  tov_console::start_input_eos(eos);
  if (eos.imodel == 0 && eos.itherm == 0) return;
  const bool esds = has_vcv(eos);
  while (true) {
    // Step 1.
    write_out_blank(2);
    float p = 0.0f, t = 0.0f;
    int status = 0;
    input_pt(eos, p, t, status);
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // Step 2.
    tarn_eos::init_err_eos();
    const property_vector v = tarn_eos::eos_cal(p, t, eos);
    if (tarn_eos::err_eos) {
      write_error_line();
      continue;
    }
    // Step 3.
    property_vector e;
    if (esds) e = tarn_eos::eos_cal_esd(p, t, eos);
    // A value or esd that is NaN or infinite (K'' at the transition
    // pressure, say) refuses the point, as the tables refuse its row.
    bool finite = true;
    for (int i = 1; i <= 6; ++i) finite = finite && std::isfinite(v(i)) && std::isfinite(e(i));
    if (!finite) {
      tarn_eos::flag_not_finite(p, t);
      write_error_line();
      continue;
    }
    // Steps 4 to 6.
    write_block(eos, p, t, v, e, esds);
  }
}

}  // namespace korvan_data
