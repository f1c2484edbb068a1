// The model-part editors of INPUT EOS: PRESSURE, THERMAL, TRAN, CROSS,
// SHEAR, OSCILLATOR and ANGLES.  Each edits the parameter set in place.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/eos_editors.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

using tarn_eos::eos_type;
using tarn_eos::n_eospar;
using use_flags = tarn::farray<int, n_eospar>;

// PRESSURE and THERMAL, and also TRAN and CROSS, put this same question, so a change of wording
// here shows in four editors. SHEAR, OSCILLATOR and ANGLES pass prompts of their own.
constexpr std::string_view choice_prompt = "     Input choice (0 for none, space for no change):";

// The pending answer as typed (without its trailing blanks).
std::string pending_text() { return instring.substr(0, static_cast<std::size_t>(inlen)); }

// The answer read as one integer in a five-character field (I5).
bool read_i5(int& value) {
  // The number goes into a local first, so a refused or unreadable answer leaves the caller's
  // variable as it was. A false result means "ask again" to ask_model, not "no answer": the empty
  // answer has to be tested through inlen before this call.
  int v = 0;
  if (several_numbers_refused(pending_text())) return false;
  if (tarn::fread(pending_text(), "(I5)", {&v}) != tarn::read_status::ok) return false;
  value = v;
  return true;
}

// The answer read as one real in a ten-character field (F10.0).
bool read_f10(float& value) {
  float v = 0.0f;
  // An answer holding several numbers counts as a failed read, just like unreadable text. The
  // caller therefore handles both in one branch and keeps the old parameter value.
  if (several_numbers_refused(pending_text())) return false;
  if (tarn::fread(pending_text(), "(F10.0)", {&v}) != tarn::read_status::ok) return false;
  value = v;
  return true;
}

// Asks the model prompt until the answer is empty (false) or reads as one
// integer in I5 (true, the number in choice).  With a range, a number
// outside it is asked again too.
bool ask_model(std::string_view prompt, int& choice, int low = 1, int high = 0) {
  // The default range 1 to 0 is empty, which switches the range test off. THERMAL, TRAN and CROSS
  // use it that way and must check the number themselves; SHEAR, OSCILLATOR and ANGLES pass a real
  // range, so a 5 typed for the range 0 to 1 simply brings the prompt back.
  while (true) {
    get_input(prompt);
    if (inlen == 0) return false;
    int v = 0;
    if (!read_i5(v)) continue;
    if (low <= high && (v < low || v > high)) continue;
    choice = v;
    return true;
  }
}

// The esds and the matrix describe the last fit of the old values. Once a value, the model or the
// order changes by hand they no longer belong to the set, so both are zeroed together.
void clear_fit_results(eos_type& eos) {
  eos.esd.fill(0.0f);
  eos.vcv.fill(0.0f);
}

// Clears the rows and columns first..last of the variance-covariance matrix.
void clear_vcv(eos_type& eos, int first, int last) {
  // Row and column are cleared in the same pass to keep the matrix symmetric. For first = last = 3
  // this zeroes the elements (3, j) and (j, 3) for each j and leaves the covariances among the
  // other parameters alone. Both bounds must lie within 1 to n_eospar.
  for (int i = first; i <= last; ++i)
    for (int j = 1; j <= n_eospar; ++j) {
      eos.vcv(i, j) = 0.0f;
      eos.vcv(j, i) = 0.0f;
    }
}

}  // namespace

// The argument is the value in the units the user sees, before division by the factor. The message
// is written here, so callers only need to repeat their prompt when the result is false.
bool value_fits_file(float shown) {
  if (tarn_eos::parameter_fits_file(shown)) return true;
  write_out("*****That value cannot be held in the EoS file, try again");
  return false;
}

namespace {

// Use flags 1 and 2 both lead to a prompt; a parameter with another flag value, such as 0, is
// passed over by the editors. The flags must be up to date for the chosen model before a parameter
// loop relies on this test.
bool asked(const eos_type& eos, int i) { return eos.iuse(i) == 1 || eos.iuse(i) == 2; }

// The five-character parameter name as a Fortran CHARACTER(5) holds it.
std::string name5(const eos_type& eos, int i) { return tarn::fit(eos.parname(i), 5); }

// One item of a model list: a blank, the number, "=", the name and ",".
std::string list_item(int number, int width, std::string_view name) {
  // The width pads the number: number 2 with width 1 and the name X gives " 2=X,", and with width
  // 2 gives "  2=X,". The closing comma stays after the last item too.
  return " " + tarn::edit_i(number, width) + "=" + tarn::trim(name) + ",";
}

// The parameter prompt of THERMAL, TRAN and CROSS: the description line,
// then the value prompt until the answer is empty or readable.  A typed
// value clears every esd and the whole variance-covariance matrix.
void ask_parameter_commented(eos_type& eos, int i) {
  write_out("    " + tarn::trim(eos.parcomment(i)) + ":");
  while (true) {
    // The value is shown multiplied by its factor and stored divided by it. With a factor of 1000,
    // a stored 0.0025 appears as 2.500, and typing 3 stores 0.003. Leaving out either half would
    // change the parameter by the factor.
    get_input(tarn::fformat(R"((20X,"VALUE OF ",A5," (",F10.3,"):"))",
                            {name5(eos, i), eos.params(i) * eos.factor(i)}));
    if (inlen == 0) return;
    float value = 0.0f;
    if (read_f10(value)) {
      // The refusal has already been reported by value_fits_file, so the loop goes straight back
      // to the prompt and skips the read error message below.
      if (!value_fits_file(value)) continue;
      eos.params(i) = value / eos.factor(i);
      clear_fit_results(eos);
      return;
    }
    write_out("***** Error on reading value, reinput");
  }
}

// The parameter prompt of SHEAR and OSCILLATOR; esds are kept.
void ask_parameter_plain(eos_type& eos, int i) {
  while (true) {
    const float shown = eos.params(i) * eos.factor(i);
    // F10.3 has room for ten characters: 999999.000 just fills them, while 1000000.000 needs
    // eleven and would print as asterisks. From one million upwards the exponent form E10.3 is
    // used instead.
    const char* format = std::fabs(shown) >= 1.0e6f ? R"((10X,"VALUE OF ",A5,"(",E10.3,"):"))"
                                                    : R"((10X,"VALUE OF ",A5,"(",F10.3,"):"))";
    get_input(tarn::fformat(format, {name5(eos, i), shown}));
    if (inlen == 0) return;
    float value = 0.0f;
    // An answer that cannot be read falls through to the next turn of the loop with no message
    // from this function, so the same prompt appears again.
    if (read_f10(value)) {
      if (!value_fits_file(value)) continue;
      eos.params(i) = value / eos.factor(i);
      return;
    }
  }
}

// The information block on gamma0 and q, written where THERMAL reaches
// parameter 18.
void write_gamma_information(const eos_type& eos) {
  // The text depends on the thermal model and, for models 7 and 8, on the q-compromise switch in
  // parameter 14. THERMAL asks for that switch before its parameter loop, so the block describes
  // the choice just made.
  write_out("|*****INFORMATION*****");
  switch (eos.itherm) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      write_out(
          "|    Gamma0 and q are only used to convert Ks to Kt |    They cannot be refined unless "
          "you have moduli data|");
      break;
    case 6:
      if (tarn_eos::pscalemgd(eos) && tarn_eos::vscalemgd(eos))
        write_out(
            "|    Gamma0 has a value implied by alpha0, K0 and the EinsteinT. It cannot be set or "
            "refined");
      else
        write_out(
            "|    Gamma0 is only used to convert Ks to Kt: It cannot be refined unless you have "
            "moduli data");
      write_out("    This is a q-compromise type EoS and therefore q is not defined|");
      break;
    case 7:
    case 8:
      // The switch is stored as a real holding 0.0 or 1.0, so it is compared with the midpoint 0.5
      // instead of being tested for equality.
      if (eos.params(14) < 0.5f)
        write_out("|    Gamma0 and q are  refineable parameters in the thermal-pressure model|");
      else
        write_out(
            "|    Gamma0 is a refineable parameter in the thermal-pressure model, q is not defined "
            "for q-compromise|");
      break;
    default:
      break;
  }
}

// Parameter 14 (thermal models 7, 8) or 44, 49 (extra oscillators): the
// q-compromise switch, 1.0 only when the user says so.
void ask_q_compromise(eos_type& eos, int i) {
  // The switch is reset before the question, so an earlier yes does not carry over: the user has
  // to answer Y again on each visit. The callers refresh the use flags right afterwards, because
  // this function changes the value alone.
  eos.params(i) = 0.0f;
  if (get_answer_yn("     Do you want to use q-compromise version", "N") == 'Y')
    eos.params(i) = 1.0f;
}

}  // namespace

// This can only take V0 out of use. With an entry flag of 1 or 2 it does nothing and the present
// flag stands. The editors call it after the steps that set up flags again, so the entry flag has
// to be saved before the first of those steps.
void apply_v0_rule(eos_type& eos, int entry_iuse1) {
  if (entry_iuse1 == 0) eos.iuse(1) = 0;
}

// ---- PRESSURE -------------------------------------------------------------------
void set_eos(eos_type& eos) {
  // 1.
  const use_flags entry_use = eos.iuse;
  tarn::farray<float, n_eospar> entry_values;
  // The values are captured as shown, stored value times factor, before a new model or order is
  // applied. The prompts of step 11 offer these numbers, so the user sees what the set held on
  // entry even if the calls in between altered a parameter or its factor.
  for (int i = 1; i <= n_eospar; ++i) entry_values(i) = eos.params(i) * eos.factor(i);

  // 2.
  std::string list;
  for (int m = 1; m <= 7; ++m) {
    // A linear set lists just the models that can be used with its thermal model. The number can
    // still be typed, so step 5 makes the same test on the answer.
    if (eos.linear && !tarn_eos::linear_eos_allowed_i(m, eos.itherm)) continue;
    list += list_item(m, 1, tarn_eos::pmodel_names(m));
  }

  // 3-8.
  int choice = 0;
  while (true) {
    write_out("|     Available equations of state are:");
    write_out("    " + list);
    float value = 0.0f;
    // The answer is read as a real and then cut to an integer: 2.7 selects model 2, while -1 and
    // 250 become 99 and are turned away with a new prompt. The limits are tested before the cast
    // because converting a real that is out of range for int is undefined in C++.
    get_input_values(choice_prompt, value);
    if (inlen == 0) return;  // 4.
    // Truncated to an integer; a negative number, or one too large for an
    // integer, is refused as a number above 7 is.
    choice = (value >= 0.0f && value < 100.0f) ? static_cast<int>(value) : 99;
    // 5.
    if (eos.linear && !tarn_eos::linear_eos_allowed_i(choice, eos.itherm)) {
      warning("The selected PV model is not valid for linear");
      continue;
    }
    // 6.
    if (choice == 0) {
      // A thermal-pressure model needs the P-V part, so "none" is refused while one is selected.
      // An empty answer still leaves the editor, which is why set_thermal calls this function in a
      // loop.
      if (eos.pthermaleos) {
        write_out_blank(1);
        write_out(" *****You have a thermal-pressure model selected: the results depend on the EoS");
        write_out(" *****Therefore you must choose an EoS and load its parameters");
        continue;
      }
      eos.imodel = 0;
      set_eos_use_console(eos);
      tarn_eos::set_eos_names(eos);
      for (int i = 1; i <= 5; ++i) {
        // The flags were set up just above for the set without a P-V model, so parameters still in
        // use, for example by the thermal part, keep their values. The others get neutral values:
        // 10 for parameter 2 and 0 for the rest. The V0 rule comes after the loop, so it does not
        // cause V0 itself to be reset.
        if (eos.iuse(i) != 0) continue;
        eos.params(i) = i == 2 ? 10.0f : 0.0f;
        clear_vcv(eos, i, i);
      }
      apply_v0_rule(eos, entry_use(1));
      return;
    }
    // 7.
    if (choice > 7) continue;
    break;
  }

  // 8.
  if (choice != eos.imodel) clear_fit_results(eos);
  // The comparison above needs the old model number, so the assignment must follow it. Picking the
  // current model again keeps the fit results and leads on to the order and the parameter prompts.
  eos.imodel = choice;
  tarn_eos::set_eos_names(eos);
  set_eos_use_console(eos);

  // 9.
  std::string orders;
  int n_allowed = 0;
  for (int k = 1; k <= 3; ++k) {
    // Index k stands for order k + 1, so allowed_orders(1) is second order and allowed_orders(3)
    // is fourth. If orders 2 and 3 are allowed, the list in the prompt becomes "2,3".
    if (!eos.allowed_orders(k)) continue;
    if (n_allowed > 0) orders += ",";
    orders += tarn::edit_i(k + 1, 1);
    ++n_allowed;
  }
  // Order 3 is taken without a question unless at least two orders are allowed.
  int order = 3;
  if (n_allowed > 1) {
    while (true) {
      float value = 0.0f;
      get_input_values("INPUT ORDER OF EOS (" + orders + "): ", value);
      // The limits keep the rounded order within 2 to 4, and so the index order - 1 within 1 to 3.
      // An answer of 2.6 rounds to 3 and looks up index 2; 4.5 would round to 5 and index past the
      // three orders, so it is refused first.
      if (value >= 1.5f && value < 4.5f) {
        order = static_cast<int>(std::lround(value));
        if (eos.allowed_orders(order - 1)) break;
      }
      write_out("|   This order not allowed with this EoS - try again");
    }
  }
  if (order != eos.iorder) {
    eos.iorder = order;
    clear_fit_results(eos);
  }

  // 10.
  set_eos_use_console(eos);
  apply_v0_rule(eos, entry_use(1));
  write_out_blank(2);
  write_out("INPUT EOS PARAMETERS, <CR> FOR NO CHANGE:");

  // 11.
  for (int i = 1; i <= 5; ++i) {
    if (!asked(eos, i)) continue;
    float value = 0.0f;
    // The prompt repeats while a typed value does not fit the file. The test of inlen comes first,
    // so an empty answer ends the loop without a check, and the line after the loop then keeps the
    // stored value.
    do {
      get_input_values(tarn::fformat(R"((10X,"VALUE OF ",A5," (",F10.3,"):"))",
                                     {name5(eos, i), entry_values(i)}),
                       value, nullptr, "NOFEED");
    } while (inlen != 0 && !value_fits_file(value));
    if (inlen == 0) continue;
    eos.params(i) = value / eos.factor(i);
    clear_fit_results(eos);
  }

  // 12.
  run_checkscales_eos(eos);
  tarn_eos::set_eos_implied_values(eos);
  apply_v0_rule(eos, entry_use(1));
}

// ---- THERMAL --------------------------------------------------------------------
void set_thermal(eos_type& eos) {
  // 1.
  const use_flags entry_use = eos.iuse;
  if (tscale != 'K') write_out("|*****WARNING: all parameters except Tref are still in Kelvin units*****");
  write_out_blank(1);

  // 2.
  std::string expansion;
  std::string pressure;
  for (int m = 1; m <= 8; ++m) {
    if (eos.linear && !tarn_eos::linear_eos_allowed_i(eos.imodel, m)) continue;
    // Both lists draw on one numbering, so the number typed is the model number m whichever list
    // shows it.
    const std::string item = list_item(m, 2, tarn_eos::tmodel_names(m));
    if (tarn_eos::thermal_pressure_eos(m)) pressure += item;
    else expansion += item;
  }
  write_out("     Available thermal expansion equations are:");
  write_out("     " + expansion);
  write_out("     Available thermal-pressure EoS are:");
  write_out("     " + pressure);
  write_out_blank(1);

  // 3.
  int choice = 0;
  // No range is passed, so 9 or -1 comes back from ask_model as a valid reading. Step 5 then
  // leaves without changing the set, where the PRESSURE editor would ask again.
  if (!ask_model(choice_prompt, choice)) return;

  // 4.
  if (choice == 0) {
    eos.itherm = 0;
    tarn_eos::init_eos_thermal(eos);
    apply_v0_rule(eos, entry_use(1));
    return;
  }

  // 5.
  if (eos.linear && !tarn_eos::linear_eos_allowed_i(eos.imodel, choice)) {
    warning("The selected thermal model is not valid for linear");
    return;
  }
  if (choice < 0 || choice > 8) return;

  // 6.
  if (choice != eos.itherm) {
    // The old thermal values are zeroed before init_eos_thermal runs, so whatever it fills in for
    // the new model survives. Choosing the current model skips this block and keeps the values for
    // editing.
    for (int i = 10; i <= 19; ++i) eos.params(i) = 0.0f;
    eos.esd.fill(0.0f);
    clear_vcv(eos, 10, 19);
    eos.itherm = choice;
    tarn_eos::init_eos_thermal(eos);
    apply_v0_rule(eos, entry_use(1));
  }

  // 7.
  write_out_blank(1);
  write_out("INPUT THERMAL PARAMETERS FOR " + tarn::trim(eos.tmodel) + " <CR> FOR NO CHANGE:");
  write_out_blank(1);
  run_checkscales_eos(eos);

  // 8.
  const std::string scale(1, tscale);
  if (eos.tref_fixed) {
    write_out(tarn::fformat(R"(("    Reference temperature is fixed at: ",F5.1,A1))",
                            {tconvert(eos.tref, "out"), scale}));
  } else {
    // Two numbers typed for one are asked again.
    do {
      get_input(tarn::fformat(R"(("    Reference temperature (",F6.1,A1,"):"))",
                              {tconvert(eos.tref, "out"), scale}));
    } while (several_numbers_refused(pending_text()));
    float value = 0.0f;
    // An answer that cannot be read keeps the reference temperature.
    if (inlen > 0 && read_f10(value)) {
      // The answer is converted to Kelvin before the test. The small negative margin accepts
      // absolute zero typed in another scale when rounding leaves it just below 0: -0.00005 is
      // stored as 0.00005, while -5 K is ignored and the old temperature stays.
      const float kelvin = tconvert(value, "in");
      if (kelvin > -0.0001f) eos.tref = std::fabs(kelvin);
    }
  }
  write_out_blank(1);

  // 9.
  if (eos.itherm == 7 || eos.itherm == 8) {
    // The switch has to be settled before the flags are set up again, and the flags before the
    // loop of step 10, which uses them to decide what to ask.
    ask_q_compromise(eos, 14);
    set_eos_use_console(eos);
    write_out_blank(1);
  }

  // 10.
  for (int i = 1; i <= 19; ++i) {
    // Parameter 1 is offered here too, because a thermal model can be used without a P-V model.
    // Model 4 also offers parameter 3, so it runs through 1, 3 and 10 to 19; the other models run
    // through 1 and 10 to 19.
    const bool skipped = eos.itherm == 4 ? (i == 2 || (i >= 4 && i <= 9)) : (i >= 2 && i <= 9);
    if (skipped) continue;
    if (i == 18) write_gamma_information(eos);
    if (asked(eos, i)) ask_parameter_commented(eos, i);
  }

  // 11.
  if (eos.pthermaleos) {
    if (eos.imodel == 0) {
      // An empty answer makes set_eos return with imodel still 0, so the loop repeats until a P-V
      // model has been chosen. The set cannot leave here with a thermal-pressure model and no EoS.
      while (eos.imodel == 0) {
        write_out_blank(1);
        write_out(" *****For thermal pressure model, you must enter a full set of EoS parameters");
        set_eos(eos);
      }
    } else {
      write_out_blank(1);
      write_out("*****The results of the thermal pressure model depend on the EoS parameters");
    }
  }

  // 12.
  run_checkscales_eos(eos);
  tarn_eos::set_eos_implied_values(eos);
}

// ---- TRAN -----------------------------------------------------------------------
void set_transition(eos_type& eos) {
  // 1.
  const use_flags entry_use = eos.iuse;
  if (tscale != 'K') write_out("*****WARNING: all parameters including Tr are still in Kelvin units*****");
  write_out_blank(1);
  write_out("     Available transition models are:");
  std::string list;
  for (int m = 1; m <= 3; ++m) list += list_item(m, 1, tarn_eos::tranmodel_names(m));
  write_out("    " + list);

  // 2.
  int choice = 0;
  if (!ask_model(choice_prompt, choice)) return;
  if (choice == 0) {
    eos.itran = 0;
    tarn_eos::init_eos_transition(eos);
    apply_v0_rule(eos, entry_use(1));
    return;
  }
  if (choice < 0 || choice > 3) return;

  // 3.
  if (choice != eos.itran) {
    // The new number is stored before the initialisation, which gets it through eos. Entering the
    // current model again skips both, so its parameters stay as they are and can be edited one by
    // one.
    eos.itran = choice;
    tarn_eos::init_eos_transition(eos);
    apply_v0_rule(eos, entry_use(1));
  }

  // 4.
  write_out_blank(1);
  write_out("INPUT TRANSITION PARAMETERS FOR " + tarn::trim(eos.tranmodel) + " <CR> FOR NO CHANGE:");
  write_out_blank(1);
  for (int i = 20; i <= 29; ++i)
    if (asked(eos, i)) ask_parameter_commented(eos, i);
}

// ---- CROSS ----------------------------------------------------------------------
void set_cross_eos(eos_type& eos) {
  // 1.
  if (eos.pthermaleos) {
    // The refusal comes before the menu, so the set is untouched.
    write_out_blank(1);
    write_out("*****You cannot use cross-terms with a thermal-pressure model");
    return;
  }

  // 2.
  const use_flags entry_use = eos.iuse;
  write_out_blank(1);
  write_out("     Available models for P-T cross-terms are:");
  std::string list;
  for (int m = 1; m <= 2; ++m) list += list_item(m, 1, tarn_eos::crossmodel_names(m));
  write_out("    " + list);

  // 3.
  int choice = 0;
  if (!ask_model(choice_prompt, choice)) return;
  if (choice == 0) {
    eos.icross = 0;
    tarn_eos::init_eos_cross(eos);
    return;
  }
  if (choice < 0 || choice > 2) return;

  // 4.
  if (choice != eos.icross) {
    // Parameters 8 and 9 are the whole cross-term part. They are zeroed, and their rows and
    // columns of the matrix cleared, before the initialisation for the new model.
    eos.params(8) = 0.0f;
    eos.params(9) = 0.0f;
    eos.esd.fill(0.0f);
    clear_vcv(eos, 8, 9);
    eos.icross = choice;
    tarn_eos::init_eos_cross(eos);
    apply_v0_rule(eos, entry_use(1));
  }

  // 5.
  write_out_blank(1);
  write_out("INPUT PARAMETERS FOR " + tarn::trim(eos.crossmodel) + " <CR> FOR NO CHANGE:");
  write_out_blank(1);
  for (int i = 8; i <= 9; ++i)
    if (asked(eos, i)) ask_parameter_commented(eos, i);
}

// ---- SHEAR ----------------------------------------------------------------------
void set_shear(eos_type& eos) {
  // 1.
  write_out_blank(1);
  write_out("     The following models are available for shear modulus:");
  write_out("       0: None (shear modulus set very large)");
  write_out("       1: Polynomial model for G(P) and linear for G(T)");
  write_out_blank(1);

  // 2-3.
  int choice = 0;
  if (!ask_model("     Input model (0-1), blank for no change: ", choice, 0, 1)) return;

  // 4.
  if (choice == 0) {
    eos.ishear = 0;
    tarn_eos::init_eos_shear(eos);
    return;
  }

  // 5.
  if (eos.ishear != 1) {
    eos.ishear = 1;
    tarn_eos::init_eos_shear(eos);
  }
  write_out_blank(1);
  write_out("INPUT G PARAMETERS, <CR> FOR NO CHANGE:");
  for (int i = 30; i <= 39; ++i)
    if (asked(eos, i)) ask_parameter_plain(eos, i);
}

// ---- OSCILLATOR -----------------------------------------------------------------
void set_oscillators(eos_type& eos) {
  // 1.
  if (eos.itherm == 0) {
    warning("No thermal model. Select a MGD or Einstein Oscillator thermal model first");
    return;
  }
  if (!eos.osc_allowed) {
    warning("Current thermal model is not compatible with extra oscillators");
    return;
  }

  // 2.
  write_out("|Current first oscillator model is " + tarn::trim(eos.tmodel) +
            " set by the thermal model");
  write_out("|     You may enter up to two additional oscillator models");
  write_out("     Each may be of type: 1 = Debye, 2 = Einstein");
  if (tscale != 'K') warning("Characteristic Temperatures are always in Kelvin units");

  // 3.
  for (int k = 1; k <= 2; ++k) {
    write_out("|     Input for oscillator " + tarn::edit_i(k + 1, 1) + ":");
    int choice = 0;
    // An empty answer for the first oscillator moves on to the second, so the second can be edited
    // alone.
    if (!ask_model("     Input oscillator type (0-2), blank for no change: ", choice, 0, 2))
      continue;
    if (choice == 0) {
      eos.iosc(k) = 0;
      // Removing the first extra oscillator removes the second as well, so a second is not left
      // without a first. Answering 0 for the second clears just that one.
      if (k == 1) {
        eos.iosc(2) = 0;
        tarn_eos::init_eos_osc(eos, 3);
      } else {
        tarn_eos::init_eos_osc(eos, 2);
      }
      return;
    }
    if (choice != eos.iosc(k)) {
      eos.iosc(k) = choice;
      tarn_eos::init_eos_osc(eos, k);
    }
    // The first extra oscillator owns parameters 40 to 44 and the second 45 to 49. The last of
    // each five is its q-compromise switch, 44 or 49, which is asked before the flags are
    // refreshed and the others are prompted for.
    const int first = k == 1 ? 40 : 45;
    ask_q_compromise(eos, first + 4);
    set_eos_use_console(eos);
    write_out_blank(1);
    write_out("INPUT OSCILLATOR  PARAMETERS, <CR> FOR NO CHANGE:");
    for (int i = first; i <= first + 4; ++i)
      if (asked(eos, i)) ask_parameter_plain(eos, i);
  }
}

// ---- ANGLES ---------------------------------------------------------------------
void set_angles(eos_type& eos) {
  // 1.
  const std::string system = tarn::upper(eos.system);
  // The name is put in upper case and searched for a part, so "Monoclinic" and "TRICLINIC" both
  // pass. Other systems return before the set is changed.
  if (system.find("MONO") == std::string::npos && system.find("TRIC") == std::string::npos) {
    warning(
        "Crystal system has fixed angles. Use CRYSTAL command if you want to change the crystal "
        "system");
    return;
  }

  // 2.
  write_out("|     The following models are available for angle polynomials:");
  write_out("       0: None ");
  write_out("       1: Polynomial model in P, T and PT|");

  // 3.
  int choice = 0;
  if (!ask_model("     Input model (0-1), blank for no change: ", choice, 0, 1)) return;

  // 4.
  eos.iangle = choice;
  if (choice == 0) {
    tarn_eos::init_eos_angles(eos);
    return;
  }

  // 5.
  constexpr std::string_view term_names[3] = {"P, P^2 and P^3", "T, T^2 and T^3",
                                               "PT, P^2T and PT^2"};
  write_out_blank(1);
  for (int k = 1; k <= 3; ++k) {
    // The labels of the angles follow those of the three cell edges, so k = 1 to 3 picks labels 4
    // to 6, while angle_poly is indexed by k itself.
    const std::string angle = tarn::trim(tarn_eos::celllabel(3 + k));
    // 5.1
    if (get_input_yn("      Do you want to change the parameters for the " + angle +
                     " angle (Y/N),<N>? ", "N") != 'Y')
      continue;
    // 5.2
    write_out_blank(1);
    float value = 0.0f;
    get_input_values("        Input value of " + angle + " at Pref,Tref (blank for no change): ",
                     value);
    // Both limits are excluded. The starting value 0 fails the test, so the stored angle is
    // replaced only when a usable one has been entered.
    if (value > 0.0f && value < 180.0f) eos.angle_poly(k, 0, 1) = value;
    // 5.3
    for (int j = 1; j <= 3; ++j) {
      get_input("        Input values for coefficients of " + std::string(term_names[j - 1]) +
                ": ");
      if (inlen == 0) continue;
      // The three coefficients are replaced as a group: if just the first is typed, the other two
      // become 0 and do not keep their old values. An empty or unreadable answer leaves the whole
      // group alone. Several numbers are expected here, so the single-number check of the other
      // prompts is not used.
      float c[3] = {0.0f, 0.0f, 0.0f};
      if (tarn::fread(pending_text(), "(3F10.0)", {&c[0], &c[1], &c[2]}) != tarn::read_status::ok)
        continue;
      for (int n = 1; n <= 3; ++n) eos.angle_poly(k, j, n) = c[n - 1];
    }
    // 5.4
    write_out_blank(1);
  }
}

}  // namespace tov_console
