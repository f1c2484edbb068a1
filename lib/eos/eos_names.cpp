// tarn_eos: model names and parameter names and descriptions.

#include "eos/eos_names.hpp"

#include <string>

#include "numerics/text.hpp"

namespace tarn_eos {

using tarn::cut;
using tarn::is_blank;
using tarn::trim;

namespace {

// The unit phrases spelled into the descriptions of parameters 1, 2 and 4;
// the unit names keep their leading blanks.
std::string volume_phrase(const eos_type& eos) {
  // A name of blanks only counts as no name. The lead-in of parameter 1 plus "units are " takes 37
  // characters, so the cut at 50 leaves 13 for the unit name.
  if (!is_blank(eos.vscale_name)) return "units are " + trim(eos.vscale_name);
  return eos.linear ? "units as length data" : "units as volume data";
}

std::string pressure_phrase(const eos_type& eos) {
  if (!is_blank(eos.pscale_name)) return "units are " + trim(eos.pscale_name);
  return "same units as pressure data";
}

std::string inverse_pressure_phrase(const eos_type& eos) {
  if (!is_blank(eos.pscale_name)) return "units are inverse " + trim(eos.pscale_name);
  return "inverse pressure units";
}

// Both ends are included. Writing empty strings clears the labels that an earlier model left in
// these slots.
void blank_names(eos_type& eos, int first, int last) {
  for (int i = first; i <= last; ++i) set_par_name(eos, i, "", "");
}

// Parameter 1, named for a volume or a linear set.
void set_v0_name(eos_type& eos) {
  if (eos.linear)
    set_par_name(eos, 1, "L0", "Reference pressure length: " + volume_phrase(eos));
  else
    set_par_name(eos, 1, "V0", "Reference pressure volume: " + volume_phrase(eos));
}

}  // namespace

// The index i is the parameter number, counted from 1. The fixed names here fit in 5 characters
// and the fixed descriptions in 50, so only text that carries a unit name can lose its end.
void set_par_name(eos_type& eos, int i, std::string_view name, std::string_view comment) {
  eos.parname(i) = cut(name, 5);
  eos.parcomment(i) = cut(comment, 50);
}

void set_eos_names(eos_type& eos) {
  // The reset is written back into the set and must precede the table lookup, whose bounds are the
  // same -1 to 7. An index of 9, for example, becomes 0 and gives "None".
  if (eos.imodel < -1 || eos.imodel > 7) eos.imodel = 0;
  eos.pmodel = cut(pmodel_names(eos.imodel), 15);
  // Without a P-V equation only the model name is written: parameters 1 to 5, direction and the
  // unit names stay as they were.
  if (eos.imodel == 0 || eos.imodel == -1) return;

  set_v0_name(eos);
  if (!eos.linear) {
    set_par_name(eos, 2, "K0", "Bulk modulus: " + pressure_phrase(eos));
    set_par_name(eos, 3, "Kp", "dK/dP: dimensionless");
    set_par_name(eos, 4, "Kpp", "d2K/dP2: " + inverse_pressure_phrase(eos));
    eos.direction.clear();
  } else {
    // A linear set uses the same slots 2 to 4 as a volume set; only the labels change.
    set_par_name(eos, 2, "M0", "Linear modulus: " + pressure_phrase(eos));
    set_par_name(eos, 3, "Mp", "dM/dP: dimensionless");
    set_par_name(eos, 4, "Mpp", "d2M/dP2: " + inverse_pressure_phrase(eos));
  }
  // Index 6 is APL, the one P-V model here that labels parameter 5.
  if (eos.imodel == 6) set_par_name(eos, 5, "Z", "N(electrons) in V0");

  // The unit names are left-justified last, after the phrases were built.
  eos.pscale_name = cut(tarn::adjustl(eos.pscale_name), 15);
  eos.vscale_name = cut(tarn::adjustl(eos.vscale_name), 15);
}

void set_thermal_names(eos_type& eos) {
  if (eos.itherm < -1 || eos.itherm > 8) eos.itherm = 0;
  eos.tmodel = cut(tmodel_names(eos.itherm), 20);
  // Repeated here because set_eos_names returns before naming parameter 1 when the set has no P-V
  // equation.
  set_v0_name(eos);

  // The power of ten is part of the parameter's scale: a value of 2.5 under "x10^5 K^-1" means
  // 2.5e-5 per K.
  constexpr std::string_view alph0 = "Constant of thermal expansion x10^5 K^-1";
  constexpr std::string_view alph0_tref = "Constant of thermal expansion at Tref x10^5 K^-1";
  // Models 6, 7 and 8 share slots 13 and 14, so their labels are kept in one place.
  auto natom_qcomp = [&eos] {
    set_par_name(eos, 13, "Natom", "Number of atoms per formula unit");
    set_par_name(eos, 14, "qcomp", "Switch for q-compromise model, +1 for compromise");
  };
  switch (eos.itherm) {
    case 0:
      // Stops at 17 because 18 and 19 are named after the switch whatever the thermal model.
      blank_names(eos, 10, 17);
      break;
    case 1:
    case 2:
      set_par_name(eos, 10, "alph0", alph0);
      set_par_name(eos, 11, "alph1", "Linear term thermal expansion x10^8 K^-2");
      if (eos.itherm == 2) set_par_name(eos, 12, "alph2", "1/T^2 term thermal expansion, K");
      break;
    case 3:
      set_par_name(eos, 10, "alph0", alph0);
      set_par_name(eos, 11, "alph1", "Sqrt term of thermal expansion x10^4 K^-1/2");
      break;
    case 4:
      // Kroll also labels parameter 3, outside the thermal slots. After set_eos_names has named a
      // P-V model this writes the same text again; with no P-V model it is what supplies the
      // label.
      if (eos.linear)
        set_par_name(eos, 3, "Mp", "dM/dP: dimensionless");
      else
        set_par_name(eos, 3, "Kp", "dK/dP: dimensionless");
      set_par_name(eos, 10, "alph0", alph0_tref);
      set_par_name(eos, 11, "Th_E", "Einstein temperature in K");
      break;
    case 5:
      set_par_name(eos, 10, "p1", "Approx 3x highT thermal expansion x10^5 K^-1");
      set_par_name(eos, 11, "T_sat", "Saturation temperature in K");
      break;
    case 6:
      set_par_name(eos, 10, "alph0", alph0_tref);
      set_par_name(eos, 11, "Th_E", "Einstein temperature in K");
      natom_qcomp();
      break;
    case 7:
      // Models 7 and 8 write no label to slot 10; their characteristic temperature goes in slot
      // 11, as in models 4 and 6.
      set_par_name(eos, 11, "ThMGD", "Debye temperature in K");
      natom_qcomp();
      break;
    case 8:
      set_par_name(eos, 11, "Th_E", "Einstein temperature in K");
      natom_qcomp();
      break;
    default:  // -1: the table carries no thermal parameters
      break;
  }
  set_par_name(eos, 18, "Gamm0", "Gruneisen parameter at Tref,Pref");
  set_par_name(eos, 19, "q", "Gruneisen power law in V/V0");
}

void set_transition_names(eos_type& eos) {
  // Here -1 is reset to 0 as well, unlike in the P-V and thermal routines, although the name table
  // has an entry for it.
  if (eos.itran < 0 || eos.itran > 3) eos.itran = 0;
  eos.tranmodel = cut(tranmodel_names(eos.itran), 15);
  switch (eos.itran) {
    case 0:
      blank_names(eos, 20, 29);
      // Returns rather than breaks: the code after the switch would name 24 to 27 again just after
      // they were blanked.
      return;
    case 1:
      set_par_name(eos, 20, "High", "Indicator = +1 if high P phase is high sym phase");
      set_par_name(eos, 21, "Ptr", "Transition pressure");
      // Slots 22 and 23 carry the pressure dependence of Ttr, which only model 3 has, so models 1
      // and 2 clear them.
      blank_names(eos, 22, 23);
      break;
    case 2:
      set_par_name(eos, 20, "High", "Indicator = +1 if high T phase is high sym phase");
      set_par_name(eos, 21, "Ttr", "Transition temperature");
      blank_names(eos, 22, 23);
      break;
    default:  // 3
      set_par_name(eos, 20, "High", "Indicator = +1 if high T phase is high sym phase");
      set_par_name(eos, 21, "Ttr", "Transition temperature at P=0");
      // With Ttr0 = 800, u = 10 and v = 1, a pressure of 2 gives Ttr = 800 + 20 + 4 = 824.
      set_par_name(eos, 22, "Ttr-P", "Ttr=Ttr0 + uP + vP^2: P coeff");
      set_par_name(eos, 23, "TtrP2", "Ttr=Ttr0 + uP + vP^2: P^2 coeff");
      break;
  }
  // Common to the three Landau models. The scaling parameters are held times 1000, so 2.0 stands
  // for 0.002.
  set_par_name(eos, 24, "aL", "Scaling parameter, low phase x10^3");
  set_par_name(eos, 25, "betaL", "Power law term, low phase");
  set_par_name(eos, 26, "aH", "Scaling parameter, high phase x10^3");
  set_par_name(eos, 27, "betaH", "Power law term, high phase");
}

void set_shear_names(eos_type& eos) {
  if (eos.ishear < 0 || eos.ishear > 1) eos.ishear = 0;
  eos.shearmodel = cut(shearmodel_names(eos.ishear), 15);
  if (eos.ishear == 0) {
    blank_names(eos, 30, 34);
    return;
  }
  set_par_name(eos, 30, "G0", "Shear modulus at Pref, Tref, in pressure units");
  set_par_name(eos, 31, "dG/dP", "Pressure derivative of shear modulus: no units");
  set_par_name(eos, 32, "d2G/", "2nd Pressure derivative of shear modulus: P^-1");
  set_par_name(eos, 33, "d3G/", "3rd Pressure derivative of shear modulus: P^-2");
  set_par_name(eos, 34, "dG/dT", "Temperature derivative of shear modulus");
}

void set_cross_names(eos_type& eos) {
  if (eos.icross < 0 || eos.icross > 2) eos.icross = 0;
  eos.crossmodel = cut(crossmodel_names(eos.icross), 15);
  switch (eos.icross) {
    case 0:
      blank_names(eos, 8, 9);
      break;
    case 1:
      // The label follows the kind of set, as the modulus is K for a volume and M for a length.
      if (eos.linear)
        set_par_name(eos, 8, "dM/dT", "dM/dT units are P units/K");
      else
        set_par_name(eos, 8, "dK/dT", "dK/dT units are P units/K");
      break;
    default:  // 2
      set_par_name(eos, 8, "delta", "Anderson delta_T, without units");
      set_par_name(eos, 9, "delPr", "delta_prime for Kprime power law, without units");
      break;
  }
}

void set_osc_names(eos_type& eos) {
  for (int k = 1; k <= 2; ++k) {
    // Each oscillator is checked by itself, so an index out of range in one does not disturb the
    // other.
    if (eos.iosc(k) < 0 || eos.iosc(k) > 2) eos.iosc(k) = 0;
    eos.oscmodel(k) = cut(oscmodel_names(eos.iosc(k)), 25);
    // Each oscillator owns five consecutive slots, 40 to 44 and 45 to 49. For k = 2 the
    // temperature is therefore parameter 46.
    const int b = k == 1 ? 40 : 45;
    if (eos.iosc(k) == 0) {
      blank_names(eos, b, b + 4);
      // Moves on to the next oscillator instead of leaving, since the second may be in use while
      // the first is off.
      continue;
    }
    set_par_name(eos, b, "mfrac", "Fraction of modes with this oscillator");
    if (eos.iosc(k) == 1)
      set_par_name(eos, b + 1, "ThD", "Debye Temperature in K");
    else
      set_par_name(eos, b + 1, "Th_E", "Einstein Temperature in K");
    set_par_name(eos, b + 2, "gamma", "Gruenesien mode gamma for this oscillator");
    set_par_name(eos, b + 3, "q", "Gruneisen power law in V/V0  for this oscillator");
    set_par_name(eos, b + 4, "qcomp", "Switch for q-compromise model, +1 for compromise");
  }
}

}  // namespace tarn_eos
