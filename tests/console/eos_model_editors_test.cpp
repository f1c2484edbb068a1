// Tests of the model-part editors of INPUT EOS (PRESSURE, THERMAL, TRAN,
// CROSS, SHEAR, OSCILLATOR, ANGLES): what each prompt accepts and refuses,
// what an empty answer keeps, and what the model changes reset.
#include <functional>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "support/test_support.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/eos_editors.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"

namespace {

using korvan_test::count;
using korvan_test::has;
using korvan_test::ConsoleTest;
using korvan_test::keyboard_ended;
using tarn_eos::eos_type;

using editor_fn = void (*)(eos_type&);

// Returns the initialised set by value, so a case can change it freely without touching another.
// The cases below count on its defaults: no P-V and no thermal model, V0 = 1, K0 = 10 and a
// reference temperature of 298 K.
eos_type default_set() {
  eos_type e;
  tarn_eos::init_eos_type(e);
  return e;
}

// A set with a P-V model of the given order and some fit results.
eos_type pv_set(int imodel, int iorder) {
  // Starting from a default set means that pv_set drops whatever the target held before. A prepare
  // step that assigns its result must therefore do so first, and add thermal models, scales or fit
  // results afterwards.
  eos_type e = default_set();
  e.imodel = imodel;
  e.iorder = iorder;
  // The names and use flags are derived from imodel and iorder, so both must be set before these
  // two calls. A case that wants a different flag, such as an unused V0, has to write it after
  // pv_set returns.
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  // The values are written last and nothing recomputes implied ones afterwards. With order 2 the
  // set therefore still holds K' = 4.5, which the case about the value at the start of the command
  // depends on.
  e.params(1) = 100.0f;
  e.params(2) = 150.0f;
  e.params(3) = 4.5f;
  return e;
}

// Indices run from 1 to n_eospar. Each esd differs, for example esd(2) = 0.02, while the matrix is
// a uniform 0.001. No entry is zero, so a cleared entry can be told from a kept one.
void add_fit_results(eos_type& e) {
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) e.esd(i) = 0.01f * static_cast<float>(i);
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    for (int j = 1; j <= tarn_eos::n_eospar; ++j) e.vcv(i, j) = 0.001f;
}

// True only if both arrays are zero throughout, so a partial reset gives false. The answer means
// something only for a set that went through add_fit_results first. Cases that expect a partial
// reset look at single entries instead.
bool fit_results_cleared(const eos_type& e) {
  for (float x : e.esd)
    if (x != 0.0f) return false;
  for (float x : e.vcv)
    if (x != 0.0f) return false;
  return true;
}

// init_eos_thermal is given only the set, so the model number has to be stored in it before the
// call. Cases that need their own expansion coefficient write params(10) after this helper, not
// before.
void set_thermal_model(eos_type& e, int itherm) {
  e.itherm = itherm;
  tarn_eos::init_eos_thermal(e);
}

// Only the scale names change; no value is converted. The pair matters to thermal model 6: with it
// gamma0 is implied and not asked, without it gamma0 is one prompt more, so the typed lines must
// match.
void set_mgd_scales(eos_type& e) {
  e.pscale_name = "GPa";
  e.vscale_name = "cm^3/mol";
}

// Drives an editor as a user would: answers are queued, the editor runs on a set, and the set and
// the screen text are compared with what is expected. The editors also depend on globals (imode,
// tscale, the error state), so the fixture puts these in a known state.
class ModelEditors : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Mode 0 is the baseline of the tests, because the mode affects the use flags and so which
    // parameters are asked. The old value is kept since imode is a global that outlives the test.
    saved_mode_ = tov_console::imode;
    tov_console::imode = 0;
    tarn_eos::init_err_eos();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, with the base class last. A test may therefore set
    // imode in its body and leave it, even if an expectation fails on the way.
    tov_console::imode = saved_mode_;
    tarn_eos::init_err_eos();
    ConsoleTest::TearDown();
  }

  // Runs the editor on the typed lines; the editor must return by itself
  // and must have read every line.  Returns the screen text.
  std::string run(editor_fn editor, eos_type& eos, const std::vector<std::string>& lines) {
    // The lines must be queued before the editor starts, because it reads them while it runs. They
    // have to match the prompts one for one: with too few, the editor reads past the end,
    // keyboard_ended leaves it and the next expectation fails.
    type(lines);
    EXPECT_NO_THROW(editor(eos));
    // Taken before the extra read below, so that nothing written by that read can enter the text
    // the cases compare, some of them for exact equality.
    const std::string shown = screen_text();
    // One more read must find the input used up. If the editor stopped early, get_input would
    // return the left-over line instead of throwing, and the expectation would fail.
    EXPECT_THROW(tov_console::get_input(""), keyboard_ended) << "typed lines left unread";
    return shown;
  }

  // One row of a prompt table. Rows are independent: run_table builds a new set for each, so their
  // order doesn't matter and a row can be added anywhere.
  struct Case {
    const char* what;
    // May be null, in which case the row runs on the plain default set. It may also change globals
    // such as tscale, since it is called after run_table has reset that one.
    std::function<void(eos_type&)> prepare;
    // One string for each prompt the editor shows, repeats after a refusal included. An empty
    // string is a bare Enter; an empty list states that the editor must return without asking
    // anything.
    std::vector<std::string> lines;
    // Gets the set as prepared, the set as edited and the text of this run. Comparing the first
    // two shows what was kept; comparing with constants shows what was reset or typed.
    std::function<void(const eos_type& before, const eos_type& after, const std::string& screen)>
        check;
  };

  void run_table(editor_fn editor, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Adds the row's name to failure messages. Without it a failure inside a shared check such
      // as unchanged wouldn't tell which row it came from.
      SCOPED_TRACE(c.what);
      // Reset for each row and before prepare: a row that selects 'C' would otherwise change the
      // temperatures and warnings of the rows after it, and resetting later would undo its own
      // choice.
      tov_console::tscale = 'K';
      eos_type eos = default_set();
      if (c.prepare) c.prepare(eos);
      // Copied after prepare, so that the comparison covers only what the editor did and not the
      // preparation.
      const eos_type before = eos;
      // Clears the error state once more, because prepare calls library routines and the editor
      // should start without anything they may have left there.
      tarn_eos::init_err_eos();
      const std::string screen = run(editor, eos, c.lines);
      c.check(before, eos, screen);
    }
  }

  // Has the signature of Case::check, so a row can name it directly. It is static, so no fixture
  // object has to be bound. Equality is tested on the whole set, and the screen text is ignored.
  static void unchanged(const eos_type& before, const eos_type& after, const std::string&) {
    EXPECT_TRUE(before == after);
  }

 private:
  int saved_mode_ = 0;
};

// Counting this text on the screen gives the number of times the choice was asked, which is how
// the rows tell a repeated question from a silent return.
constexpr const char* pv_prompt = "     Input choice (0 for none, space for no change):";
constexpr const char* pv_list_head = "     Available equations of state are:";
constexpr const char* order_refused = "   This order not allowed with this EoS - try again";

// ---- PRESSURE ----------------------------------------------------------------------

TEST_F(ModelEditors, PressurePromptTable) {
  // The lines of a row follow the dialogue: model number, then the order where the model has a
  // choice, then one answer for each parameter in use. Choosing BM order 3 thus takes five lines:
  // 2, 3, V0, K0 and K'.
  const std::vector<Case> cases = {
      {"empty answer changes nothing", nullptr, {""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(count(s, pv_list_head), 1);
         EXPECT_TRUE(has(s, "\n\n" + std::string(pv_prompt)));  // asked after a blank line
         EXPECT_TRUE(has(s, "    1=Murnaghan, 2=Birch-Murnaghan, 3=Vinet, 4=Natural Strain, "
                            "5=Tait, 6=APL, 7=Kumar,\n"));
       }},
      {"empty answer with a thermal-pressure model and no P-V model",
       [](eos_type& e) { set_thermal_model(e, 7); }, {""}, unchanged},
      {"9 and a negative number show the list again", [](eos_type& e) { e = pv_set(2, 3); },
       {"9", "-2", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         // One list and one prompt for each of the three lines: 9, -2 and the Enter that finally
         // leaves the command.
         EXPECT_EQ(count(s, pv_list_head), 3);
         EXPECT_EQ(count(s, pv_prompt), 3);
       }},
      {"unreadable choice is asked again", nullptr, {"abc", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_TRUE(has(s, "Illegal value input, try again:"));
         EXPECT_EQ(count(s, pv_prompt), 2);
       }},
      {"linear set: APL not listed, 6 refused",
       [](eos_type& e) { tarn_eos::init_eos_type(e, "LIN"); }, {"6", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_FALSE(has(s, "APL"));
         // Leaving out APL doesn't renumber the others: Kumar is still 7. The numbers typed are
         // the stored model numbers, so closing the gap would select a different model.
         EXPECT_TRUE(has(s, "    1=Murnaghan, 2=Birch-Murnaghan, 3=Vinet, 4=Natural Strain, "
                            "5=Tait, 7=Kumar,\n"));
         // The warning belongs to the refused 6 alone; the Enter that follows adds none. A refusal
         // returns to the list rather than ending the command, hence two lists.
         EXPECT_EQ(count(s, "*****WARNING: The selected PV model is not valid for linear"), 1);
         EXPECT_EQ(count(s, pv_list_head), 2);
       }},
      {"0 refused with a thermal-pressure model",
       [](eos_type& e) {
         // pv_set replaces the whole set, so the thermal model has to be added after it or it
         // would be lost.
         e = pv_set(2, 3);
         set_thermal_model(e, 6);
       },
       {"0", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(count(s, " *****You have a thermal-pressure model selected: the results "
                            "depend on the EoS\n *****Therefore you must choose an EoS and "
                            "load its parameters\n"),
                   1);
         EXPECT_EQ(count(s, pv_list_head), 2);
       }},
      {"0 removes the P-V model",
       [](eos_type& e) {
         e = pv_set(2, 4);
         // K'' gets a nonzero value so that its return to zero can be seen.
         e.params(4) = -0.1f;
         add_fit_results(e);
       },
       {"0"},
       [](const eos_type& b, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.imodel, 0);
         EXPECT_EQ(a.pmodel, "None");
         EXPECT_EQ(a.params(1), 100.0f);  // V0 stays in use
         // Removing the model puts K0 back to the default of 10 rather than to zero, while K' and
         // K'' go to zero.
         EXPECT_EQ(a.params(2), 10.0f);
         EXPECT_EQ(a.params(3), 0.0f);
         EXPECT_EQ(a.params(4), 0.0f);
         EXPECT_EQ(a.iuse(1), 1);
         EXPECT_EQ(a.vcv(1, 1), b.vcv(1, 1));
         // An entry is cleared if either of its indices belongs to a removed parameter: (7,3) goes
         // because of its column 3, while (7,6) in the same row stays. V0 remains in use, so (1,1)
         // stays too.
         EXPECT_EQ(a.vcv(2, 2), 0.0f);
         EXPECT_EQ(a.vcv(7, 3), 0.0f);
         EXPECT_EQ(a.vcv(7, 6), b.vcv(7, 6));
         EXPECT_EQ(a.esd(2), b.esd(2));  // esds are not cleared
       }},
      {"order prompt refuses empty, 5 and 1, accepts 3.4 as 3", nullptr,
       {"2", "", "5", "1", "3.4", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.imodel, 2);
         EXPECT_EQ(a.iorder, 3);
         // The three refusals are the empty answer, 5 and 1. An empty answer doesn't keep an order
         // here, unlike at the model prompt. The fourth prompt takes 3.4 as 3, and the last three
         // lines are V0, K0 and K'.
         EXPECT_EQ(count(s, order_refused), 3);
         EXPECT_EQ(count(s, "INPUT ORDER OF EOS (2,3,4):"), 4);
       }},
      {"Vinet offers orders 2 and 3 only", [](eos_type& e) { e = pv_set(2, 3); },
       {"3", "4", "2", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.imodel, 3);
         EXPECT_EQ(a.iorder, 2);
         EXPECT_EQ(count(s, "INPUT ORDER OF EOS (2,3):"), 2);
         EXPECT_EQ(count(s, order_refused), 1);
         // A use flag of 3 marks a value that is implied by others. K' is therefore not asked at
         // order 2, and only two Enters, for V0 and K0, follow the order.
         EXPECT_EQ(a.iuse(3), 3);
         EXPECT_FLOAT_EQ(a.params(3), 1.0f);  // the implied K' of Vinet order 2
       }},
      {"Murnaghan sets order 3 without asking", [](eos_type& e) { e = pv_set(2, 4); },
       {"1", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.imodel, 1);
         EXPECT_EQ(a.iorder, 3);
         EXPECT_FALSE(has(s, "INPUT ORDER"));
         // V0, K0 and K' are the three values asked. The set came in with order 4, so a fourth
         // prompt would show that the old order was still in force.
         EXPECT_EQ(count(s, "VALUE OF"), 3);
         EXPECT_EQ(a.params(4), 0.0f);
       }},
      {"Kumar sets order 3 without asking", [](eos_type& e) { e = pv_set(2, 2); },
       {"7", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.imodel, 7);
         // The set came in with order 2; the model raises it to 3, which is why three value
         // answers follow the 7 directly.
         EXPECT_EQ(a.iorder, 3);
         EXPECT_FALSE(has(s, "INPUT ORDER"));
       }},
      {"same model and order, empty values: fit results kept",
       [](eos_type& e) {
         e = pv_set(2, 3);
         add_fit_results(e);
       },
       {"2", "3", "", "", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         // Confirming the same model and order isn't a change, and neither is an Enter at a value.
         // Only then do both the esds and the matrix survive the whole dialogue.
         EXPECT_EQ(a.esd, b.esd);
         EXPECT_EQ(a.vcv, b.vcv);
         EXPECT_EQ(a.params(1), 100.0f);
         EXPECT_EQ(a.params(2), 150.0f);
         EXPECT_TRUE(has(s, "INPUT ORDER OF EOS (2,3,4):\n\nINPUT EOS PARAMETERS, <CR> FOR NO "
                            "CHANGE:\n"));
         // The prompts follow each other without line breaks because the typed answers are not
         // part of the screen text. Values take ten columns with three decimals, so 100 is shown
         // with three leading blanks.
         EXPECT_TRUE(has(s, "INPUT EOS PARAMETERS, <CR> FOR NO CHANGE:\n"
                            "          VALUE OF V0    (   100.000):"
                            "          VALUE OF K0    (   150.000):"
                            "          VALUE OF Kp    (     4.500):"));
       }},
      {"same model and order, a typed value clears the fit results",
       [](eos_type& e) {
         e = pv_set(2, 3);
         add_fit_results(e);
       },
       {"2", "3", "", "", "5"},
       [](const eos_type&, const eos_type& a, const std::string&) {
         // A single typed value is enough to clear the esds and the matrix completely, not just
         // the entries of K', the parameter that was typed.
         EXPECT_TRUE(fit_results_cleared(a));
         EXPECT_EQ(a.params(3), 5.0f);
       }},
      {"a new model clears the fit results",
       [](eos_type& e) {
         e = pv_set(2, 3);
         add_fit_results(e);
       },
       {"4", "3", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.imodel, 4);
         // Each value was answered with Enter, so the change of model alone causes the reset. The
         // order case that follows shows the same for a change from 3 to 4.
         EXPECT_TRUE(fit_results_cleared(a));
       }},
      {"a new order clears the fit results",
       [](eos_type& e) {
         e = pv_set(2, 3);
         add_fit_results(e);
       },
       {"2", "4", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.iorder, 4);
         EXPECT_TRUE(fit_results_cleared(a));
       }},
      {"values shown times factors, typed values divided by them",
       [](eos_type& e) {
         e = pv_set(2, 3);
         // With a factor of 10 the stored K0 of 150 is offered as 1500.000, and the typed 2500 is
         // stored as 2500 / 10 = 250. K' is stored as typed, 4.25.
         e.factor(2) = 10.0f;
       },
       {"2", "3", "", "2500", "4.25"},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(has(s, "          VALUE OF K0    (  1500.000):"));
         EXPECT_FLOAT_EQ(a.params(2), 250.0f);
         EXPECT_FLOAT_EQ(a.params(3), 4.25f);
       }},
      {"from no model the old V0 and K0 are shown", nullptr, {"5", "2", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.imodel, 5);
         EXPECT_EQ(a.iorder, 2);
         // Choosing a first model keeps the V0 and K0 already in the set, here the defaults 1 and
         // 10, and offers them as the current values.
         EXPECT_TRUE(has(s, "          VALUE OF V0    (     1.000):"
                            "          VALUE OF K0    (    10.000):"));
       }},
      {"the value shown is that of the start of the command",
       [](eos_type& e) { e = pv_set(2, 2); }, {"2", "3", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.iorder, 3);
         // The set starts at order 2 but holds K' = 4.5. The prompt must offer this stored number,
         // not a K' that order 2 would imply and that may be computed while the dialogue runs.
         EXPECT_TRUE(has(s, "          VALUE OF Kp    (     4.500):"));
       }},
      {"V0 rule: an unused V0 stays unused", [](eos_type& e) {
         e = pv_set(2, 3);
         // Set after pv_set, whose call of set_eos_use would otherwise decide the flag. With V0
         // out of use only two value answers are typed, for K0 and K'.
         e.iuse(1) = 0;
       },
       {"2", "3", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.iuse(1), 0);
         EXPECT_FALSE(has(s, "VALUE OF V0"));
       }},
      {"APL asks Z", [](eos_type& e) { e = pv_set(2, 3); }, {"6", "3", "", "", "", "30"},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.imodel, 6);
         EXPECT_TRUE(has(s, "VALUE OF Z    "));
         // Z is parameter 5 and is asked after V0, K0 and K', so it takes the last of the four
         // value answers.
         EXPECT_EQ(a.params(5), 30.0f);
       }},
  };
  run_table(&tov_console::set_eos, cases);
}

TEST_F(ModelEditors, PressureBirchMurnaghanThirdOrderImpliesKpp) {
  eos_type eos = default_set();
  // The answers are model, order, V0, K0 and K'. Everything checked further down about K'' is
  // worked out by the editor, as it is never asked at order 3.
  run(&tov_console::set_eos, eos, {"2", "3", "100", "100", "4"});
  EXPECT_EQ(eos.imodel, 2);
  EXPECT_EQ(eos.iorder, 3);
  EXPECT_EQ(eos.params(1), 100.0f);
  EXPECT_EQ(eos.params(2), 100.0f);
  EXPECT_EQ(eos.params(3), 4.0f);
  // Third-order Birch-Murnaghan implies K'' = -((3 - K')(4 - K') + 35/9) / K0. With K' = 4 the
  // product vanishes, leaving -(35/9) / 100 = -35/900, about -0.0388889; the next line checks the
  // same number in decimals.
  EXPECT_NEAR(eos.params(4), -35.0f / 900.0f, 1e-7f);
  EXPECT_NEAR(eos.params(4), -0.0388889f, 1e-7f);
  EXPECT_EQ(eos.iuse(4), 3);
  EXPECT_EQ(eos.pmodel, "Birch-Murnaghan");
}

TEST_F(ModelEditors, PressureInExpertModeAsksFixedParameters) {
  // Expert mode makes fixed parameters refinable: the use flags come from
  // set_eos_use_console.
  tov_console::imode = 1;
  eos_type eos = pv_set(2, 3);
  // The dialogue is as long as that of the APL row in the table, with four value answers. What
  // expert mode changes here is the flag of Z, checked next. TearDown restores the mode.
  run(&tov_console::set_eos, eos, {"6", "3", "", "", "", ""});
  EXPECT_EQ(eos.iuse(5), 1);
}

// ---- THERMAL -----------------------------------------------------------------------

constexpr const char* th_prompt = "     Input choice (0 for none, space for no change):";

TEST_F(ModelEditors, ThermalPromptTable) {
  // A choice is followed by the reference temperature, then by the q-compromise question for
  // models 7 and 8, then by the parameters in use. Model 5 has no temperature prompt. K0 isn't
  // asked here, so the answer after V0 goes to K' or to a thermal parameter.
  const std::vector<Case> cases = {
      {"empty answer changes nothing", nullptr, {""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_TRUE(has(s, "\n     Available thermal expansion equations are:\n"
                            "       1=Berman 1988,  2=Fei 1995,  3=Modified HP1998,  4=Kroll,  "
                            "5=Salje low-T,\n"
                            "     Available thermal-pressure EoS are:\n"
                            "       6=HP Thermal Pressure,  7=Mie-Gruneisen-Debye,  8=Einstein "
                            "Oscillator,\n\n"));
         EXPECT_FALSE(has(s, "Kelvin"));
       }},
      {"9 ends silently", [](eos_type& e) { set_thermal_model(e, 1); }, {"9"},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         // Unlike PRESSURE, which shows its list again for 9, this editor returns at once on a
         // number outside its range, so a single prompt is expected.
         EXPECT_EQ(count(s, th_prompt), 1);
         EXPECT_FALSE(has(s, "INPUT THERMAL"));
       }},
      {"-1 ends silently", nullptr, {"-1"}, unchanged},
      {"unreadable choice asked again", nullptr, {"x", "1.5", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         // Here 1.5 counts as unreadable and is asked again, whereas the order prompt of PRESSURE
         // takes 3.4 as 3.
         EXPECT_EQ(count(s, th_prompt), 3);
       }},
      {"linear set: thermal-pressure models refused",
       [](eos_type& e) { tarn_eos::init_eos_type(e, "LIN"); }, {"7"},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_TRUE(has(s, "*****WARNING: The selected thermal model is not valid for linear"));
         EXPECT_FALSE(has(s, "Mie-Gruneisen"));
         // The heading stays for a linear set, but with an empty list below it. The refused 7 ends
         // the command, so there is no second line to type.
         EXPECT_TRUE(has(s, "     Available thermal-pressure EoS are:\n\n"));
       }},
      {"0 removes the thermal model",
       [](eos_type& e) {
         set_thermal_model(e, 2);
         e.params(10) = 3.0e-5f;
       },
       {"0"},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.itherm, 0);
         EXPECT_EQ(a.params(10), 0.0f);
         EXPECT_EQ(a.iuse(10), 0);
       }},
      {"Berman: typed values in output units, unreadable value reinput",
       [](eos_type& e) {
         e = pv_set(2, 3);
         add_fit_results(e);
       },
       {"1", "", "", "abc", "3.5", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.itherm, 1);
         // The prompt works in units of 10^-5, so the typed 3.5 is stored as 3.5 x 10^-5.
         EXPECT_FLOAT_EQ(a.params(10), 3.5e-5f);
         EXPECT_TRUE(fit_results_cleared(a));
         EXPECT_EQ(count(s, "***** Error on reading value, reinput"), 1);
         EXPECT_EQ(count(s, "    Constant of thermal expansion x10^5 K^-1:\n"), 1);
         // After the unreadable abc only the value prompt is repeated. The description line above
         // it appears once, and the value offered is still the old one.
         EXPECT_EQ(count(s, "                    VALUE OF alph0 (     0.000):"), 2);
         EXPECT_TRUE(has(s, "\nINPUT THERMAL PARAMETERS FOR Berman 1988 <CR> FOR NO CHANGE:\n\n"));
         EXPECT_TRUE(has(s, "    Reference temperature ( 298.0K):"));
         EXPECT_FALSE(has(s, "VALUE OF Kp"));
         EXPECT_TRUE(has(s, "\n*****INFORMATION*****\n\n    Gamma0 and q are only used to "
                            "convert Ks to Kt\n    They cannot be refined unless you have "
                            "moduli data\n\n"));
       }},
      {"same model keeps fit results when nothing is typed",
       [](eos_type& e) {
         e = pv_set(2, 3);
         set_thermal_model(e, 1);
         e.params(10) = 2.0e-5f;
         add_fit_results(e);
       },
       {"1", "", "", "", "", "", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         // Re-entering model 1 with Enter at each prompt leaves alpha0 at 2 x 10^-5, shown as
         // 2.000, and neither the esds nor the matrix is touched.
         EXPECT_EQ(a.esd, b.esd);
         EXPECT_EQ(a.vcv, b.vcv);
         EXPECT_EQ(a.params(10), 2.0e-5f);
         EXPECT_TRUE(has(s, "VALUE OF alph0 (     2.000):"));
       }},
      {"new model clears esds and the thermal rows of the matrix",
       [](eos_type& e) {
         e = pv_set(2, 3);
         set_thermal_model(e, 1);
         e.params(10) = 2.0e-5f;
         add_fit_results(e);
       },
       {"3", "", "", "", "", "", ""},
       [](const eos_type& b, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.itherm, 3);
         EXPECT_EQ(a.params(10), 0.0f);
         for (float x : a.esd) EXPECT_EQ(x, 0.0f);
         // Only entries with a thermal index are cleared, (2,19) by its column. The K0-K' entry
         // (2,3) survives, in contrast to a new P-V model, which clears the whole matrix. The
         // esds, however, go completely.
         EXPECT_EQ(a.vcv(10, 1), 0.0f);
         EXPECT_EQ(a.vcv(2, 19), 0.0f);
         EXPECT_EQ(a.vcv(2, 3), b.vcv(2, 3));
       }},
      {"reference temperature typed in C is stored in K",
       [](eos_type& e) { tov_console::tscale = 'C'; set_thermal_model(e, 1); },
       {"1", "25", "", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         // 25 + 273.15 = 298.15 K is stored. The offered value goes the other way: 298.0 - 273.15
         // = 24.85, printed with one decimal as 24.9.
         EXPECT_FLOAT_EQ(a.tref, 298.15f);
         EXPECT_TRUE(has(s, "\n*****WARNING: all parameters except Tref are still in Kelvin "
                            "units*****\n\n"));
         EXPECT_TRUE(has(s, "    Reference temperature (  24.9C):"));
       }},
      {"reference temperature below 0 K is not stored",
       [](eos_type& e) { tov_console::tscale = 'C'; set_thermal_model(e, 1); },
       {"1", "-300", "", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string&) {
         // -300 C is -26.85 K, so the old 298 K stays. The question isn't repeated: the five lines
         // after it already answer the parameter prompts.
         EXPECT_EQ(a.tref, 298.0f);
       }},
      {"reference temperature: negative in K just above -0.0001 stored as its magnitude",
       [](eos_type& e) { set_thermal_model(e, 1); }, {"1", "-0.00005", "", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_FLOAT_EQ(a.tref, 0.00005f);
       }},
      {"reference temperature: unreadable answer keeps it",
       [](eos_type& e) { set_thermal_model(e, 1); }, {"1", "warm", "", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string&) {
         // An unreadable temperature is passed over and not asked again, unlike an unreadable
         // parameter value. The row therefore has no extra line after the word.
         EXPECT_EQ(a.tref, 298.0f);
       }},
      {"Salje: reference temperature fixed, not asked", nullptr, {"5", "", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.itherm, 5);
         EXPECT_TRUE(has(s, "\n    Reference temperature is fixed at:   0.0K\n\n"));
         EXPECT_FALSE(has(s, "Reference temperature ("));
       }},
      {"Kroll asks K' too", [](eos_type& e) { e = pv_set(2, 3); },
       {"4", "", "", "4.8", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.itherm, 4);
         EXPECT_TRUE(has(s, "    dK/dP: dimensionless:\n                    VALUE OF Kp    ("));
         // 4.8 is the fourth line: model 4, reference temperature and V0 come before it.
         EXPECT_FLOAT_EQ(a.params(3), 4.8f);
       }},
      {"HP thermal pressure: gamma0 implied with GPa and cm3/mol",
       [](eos_type& e) {
         e = pv_set(2, 3);
         set_mgd_scales(e);
       },
       {"6", "", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.itherm, 6);
         EXPECT_TRUE(has(s, "\n*****INFORMATION*****\n\n    Gamma0 has a value implied by alpha0, "
                            "K0 and the EinsteinT. It cannot be set or refined\n    This is a "
                            "q-compromise type EoS and therefore q is not defined\n\n"));
         // Because gamma0 is implied, the row has six lines: the model, the temperature and four
         // parameters. The next row leaves out the scales and needs a seventh line for gamma0.
         EXPECT_FALSE(has(s, "VALUE OF Gamma"));
         EXPECT_TRUE(has(s, "\n*****The results of the thermal pressure model depend on the EoS "
                            "parameters\n"));
       }},
      {"HP thermal pressure without MGD scales", [](eos_type& e) { e = pv_set(2, 3); },
       {"6", "", "", "", "", "", ""},
       [](const eos_type&, const eos_type&, const std::string& s) {
         EXPECT_TRUE(has(s, "\n    Gamma0 is only used to convert Ks to Kt: It cannot be refined "
                            "unless you have moduli data\n    This is a q-compromise"));
       }},
  };
  run_table(&tov_console::set_thermal, cases);
}

TEST_F(ModelEditors, ThermalQCompromiseQuestionAskedEachTime) {
  const char* question = "     Do you want to use q-compromise version (Y/N) <N>?";
  // The same set passes through the three runs, so each one starts from the switch left by the one
  // before. That is what shows whether the answer is remembered.
  eos_type eos = pv_set(2, 3);
  set_mgd_scales(eos);
  // Answer Y: the switch is 1 and q is not asked (V0, theta, Natom, gamma0).
  std::string s = run(&tov_console::set_thermal, eos, {"7", "", "y", "", "", "", ""});
  EXPECT_EQ(eos.itherm, 7);
  EXPECT_EQ(eos.params(14), 1.0f);
  EXPECT_EQ(count(s, question), 1);
  // The trailing blanks keep the search to the prompt of q itself.
  EXPECT_FALSE(has(s, "VALUE OF q  "));
  EXPECT_TRUE(has(s, "\n    Gamma0 is a refineable parameter in the thermal-pressure model, q is "
                     "not defined for q-compromise\n\n"));
  // Same model again: asked again, and the default N resets the switch.
  s = run(&tov_console::set_thermal, eos, {"7", "", "", "", "", "", "", ""});
  // The blank third line answers the question and turns the switch from 1 back to 0. q is then in
  // use again, which adds an eighth line to the dialogue.
  EXPECT_EQ(eos.params(14), 0.0f);
  EXPECT_EQ(count(s, question), 1);
  EXPECT_TRUE(has(s, "VALUE OF q     ("));
  EXPECT_TRUE(has(s, "\n    Gamma0 and q are  refineable parameters in the thermal-pressure "
                     "model\n\n"));
  // Einstein oscillator model asks it too.
  s = run(&tov_console::set_thermal, eos, {"8", "", "yes", "", "", "", ""});
  EXPECT_EQ(eos.itherm, 8);
  // The word yes works like the single letter y. Model 8 keeps its switch in the same parameter 14
  // as model 7.
  EXPECT_EQ(eos.params(14), 1.0f);
  EXPECT_EQ(count(s, question), 1);
}

TEST_F(ModelEditors, ThermalPressureModelWithoutPvModelRunsPressureUntilChosen) {
  eos_type eos = default_set();
  // THERMAL: model 6, Tref, V0, alph0, Th_E, Natom, gamma0 (fixed without
  // the MGD scales).  Then PRESSURE: empty (no model: asked again), 0
  // (refused), 2, order 3, V0, K0, K'.
  const std::string s = run(&tov_console::set_thermal, eos,
                            {"6", "", "", "", "", "", "", "", "0", "2", "3", "", "100", ""});
  EXPECT_EQ(eos.itherm, 6);
  EXPECT_EQ(eos.imodel, 2);
  EXPECT_EQ(eos.params(2), 100.0f);
  // Written before each call of PRESSURE, and there are two: the Enter leaves the first without a
  // model. The 0 is refused inside the second, which asks again by itself, so it adds its own
  // message but not this one.
  EXPECT_EQ(count(s, "\n *****For thermal pressure model, you must enter a full set of EoS "
                     "parameters\n"),
            2);
  EXPECT_EQ(count(s, " *****You have a thermal-pressure model selected"), 1);
  // That note was seen where the set already had a P-V model. Here the user is taken through the
  // parameters at once, so it must not appear.
  EXPECT_FALSE(has(s, "*****The results of the thermal pressure model depend"));
}

TEST_F(ModelEditors, ThermalInformationWrittenWhenGammaNotAsked) {
  // The HP thermal-pressure model with GPa and cm3/mol: gamma0 is implied,
  // so not asked, and the block is written all the same.
  eos_type eos = pv_set(2, 3);
  set_mgd_scales(eos);
  const std::string s = run(&tov_console::set_thermal, eos, {"6", "", "", "", "", ""});
  // Flag 3 marks gamma0 as implied, which is why the dialogue ends after Natom and there is no
  // line for it.
  EXPECT_EQ(eos.iuse(18), 3);
  EXPECT_EQ(count(s, "*****INFORMATION*****"), 1);
}

// ---- TRAN --------------------------------------------------------------------------

TEST_F(ModelEditors, TransitionPromptTable) {
  // After the model number come the indicator of the high-symmetry phase and then the parameters
  // the model uses. As in THERMAL, a number outside the range ends the command, while unreadable
  // text is asked again.
  const std::vector<Case> cases = {
      {"empty answer changes nothing", nullptr, {""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_TRUE(has(s, "\n     Available transition models are:\n"
                            "     1=Landau P only, 2=Landau T only, 3=Landau PVT,\n"
                            "     Input choice (0 for none, space for no change):"));
       }},
      {"4 ends silently", nullptr, {"4"},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_FALSE(has(s, "INPUT TRANSITION"));
       }},
      {"-1 ends silently", nullptr, {"-1"}, unchanged},
      {"unreadable choice asked again", nullptr, {"one", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(count(s, "Input choice"), 2);
       }},
      {"0 removes the transition",
       [](eos_type& e) {
         // The model number goes in first because init_eos_transition is given only the set and
         // has no other source for it.
         e.itran = 1;
         tarn_eos::init_eos_transition(e);
       },
       {"0"},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.itran, 0);
         // Parameters 20 to 29 are the transition block; removing the model must leave the whole
         // of it at zero.
         for (int i = 20; i <= 29; ++i) EXPECT_EQ(a.params(i), 0.0f);
       }},
      {"Landau P: values, factors, reinput; model change keeps esds",
       [](eos_type& e) {
         e = pv_set(2, 3);
         add_fit_results(e);
       },
       {"1", "", "x", "5.5", "2", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.itran, 1);
         EXPECT_EQ(a.params(21), 5.5f);
         // The prompt scales this value by 10^3, so the typed 2 is stored as 0.002. It goes to
         // parameter 24 because that is the next one asked after 21 for the pressure-only model.
         EXPECT_FLOAT_EQ(a.params(24), 0.002f);
         EXPECT_TRUE(fit_results_cleared(a));  // by the typed values
         EXPECT_EQ(count(s, "***** Error on reading value, reinput"), 1);
         EXPECT_TRUE(has(s, "\nINPUT TRANSITION PARAMETERS FOR Landau P only <CR> FOR NO "
                            "CHANGE:\n\n    Indicator = +1 if high P phase is high sym phase:\n"
                            "                    VALUE OF High  (     1.000):"));
         EXPECT_TRUE(has(s, "    Scaling parameter, low phase x10^3:\n"
                            "                    VALUE OF aL    (     0.000):"));
       }},
      {"model change alone clears no esds",
       [](eos_type& e) {
         e = pv_set(2, 3);
         add_fit_results(e);
       },
       {"2", "", "", "", "", "", ""},
       [](const eos_type& b, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.itran, 2);
         // Choosing a new transition model keeps the esds, whereas a new model in THERMAL or CROSS
         // sets them to zero. They are cleared only by typing a value, as in the row above.
         EXPECT_EQ(a.esd, b.esd);
         EXPECT_EQ(a.params(21), 800.0f);
       }},
      {"temperature scale warning", [](eos_type&) { tov_console::tscale = 'C'; }, {""},
       [](const eos_type&, const eos_type&, const std::string& s) {
         EXPECT_TRUE(has(s, "*****WARNING: all parameters including Tr are still in Kelvin "
                            "units*****\n\n     Available transition"));
       }},
  };
  run_table(&tov_console::set_transition, cases);
}

// ---- CROSS -------------------------------------------------------------------------

TEST_F(ModelEditors, CrossPromptTable) {
  const std::vector<Case> cases = {
      {"refused with a thermal-pressure model",
       [](eos_type& e) {
         e = pv_set(2, 3);
         set_thermal_model(e, 7);
       },
       {},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         // Compared for equality, not searched, so this also proves that no list and no prompt was
         // written. The command returns before reading any line.
         EXPECT_EQ(s, "\n*****You cannot use cross-terms with a thermal-pressure model\n");
       }},
      {"empty answer changes nothing", nullptr, {""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_TRUE(has(s, "\n     Available models for P-T cross-terms are:\n"
                            "     1=Linear dK/dT, 2=Hellfrich-Conn,\n"));
       }},
      {"3 ends silently", nullptr, {"3"}, unchanged},
      {"unreadable choice asked again", nullptr, {"?", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(count(s, "Input choice"), 2);
       }},
      {"0 removes the cross terms",
       [](eos_type& e) {
         e = pv_set(2, 3);
         set_thermal_model(e, 1);
         // Cross-terms are added on top of a thermal expansion model, here 1. The model number
         // must precede init_eos_cross, and the value must follow it to be the one the editor
         // meets.
         e.icross = 1;
         tarn_eos::init_eos_cross(e);
         e.params(8) = -0.02f;
       },
       {"0"},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.icross, 0);
         EXPECT_EQ(a.params(8), 0.0f);
         EXPECT_EQ(a.iuse(8), 0);
       }},
      {"Hellfrich-Conn: new model clears esds, both asked, reinput",
       [](eos_type& e) {
         e = pv_set(2, 3);
         set_thermal_model(e, 1);
         add_fit_results(e);
       },
       {"2", "4", "bad", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.icross, 2);
         EXPECT_EQ(a.params(8), 4.0f);
         // The new model zeroes the esds even though only one value was typed. The matrix is a
         // separate matter: it goes because of the typed 4.
         for (float x : a.esd) EXPECT_EQ(x, 0.0f);
         EXPECT_EQ(a.vcv(3, 3), 0.0f);  // cleared by the typed value
         // The second parameter gets the unreadable word, is asked again and is then kept by the
         // Enter, so both prompts of the model are covered by three lines.
         EXPECT_EQ(count(s, "***** Error on reading value, reinput"), 1);
         EXPECT_TRUE(has(s, "\nINPUT PARAMETERS FOR Hellfrich-Conn <CR> FOR NO CHANGE:\n\n"
                            "    Anderson delta_T, without units:\n"
                            "                    VALUE OF delta (     0.000):"));
       }},
      {"same model, nothing typed: fit results kept",
       [](eos_type& e) {
         e = pv_set(2, 3);
         set_thermal_model(e, 1);
         e.icross = 1;
         tarn_eos::init_eos_cross(e);
         // A nonzero value lets the comparison of the whole set show that re-entering model 1
         // doesn't reset the parameter.
         e.params(8) = -0.02f;
         add_fit_results(e);
       },
       {"1", ""},
       [](const eos_type& b, const eos_type& a, const std::string&) { EXPECT_TRUE(b == a); }},
  };
  run_table(&tov_console::set_cross_eos, cases);
}

// ---- SHEAR -------------------------------------------------------------------------

constexpr const char* model01_prompt = "     Input model (0-1), blank for no change:";

TEST_F(ModelEditors, ShearPromptTable) {
  // After model 1 five values are asked, starting with G0 and dG/dP. Bad model numbers are asked
  // again here, including those outside the range that would end THERMAL, TRAN or CROSS.
  const std::vector<Case> cases = {
      {"empty answer changes nothing", nullptr, {""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(s,
                   "\n     The following models are available for shear modulus:\n"
                   "       0: None (shear modulus set very large)\n"
                   "       1: Polynomial model for G(P) and linear for G(T)\n\n" +
                       std::string(model01_prompt));
       }},
      {"bad model numbers asked again", nullptr, {"2", "-1", "x", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(count(s, model01_prompt), 4);
       }},
      {"0 makes the shear modulus infinite",
       [](eos_type& e) {
         e.ishear = 1;
         tarn_eos::init_eos_shear(e);
       },
       {"0"},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.ishear, 0);
         // No shear model means a modulus set to huge_sp, not to zero, so the material counts as
         // rigid in shear.
         EXPECT_EQ(a.params(30), tarn_eos::huge_sp);
       }},
      {"polynomial: values, silent reinput, esds kept",
       [](eos_type& e) { add_fit_results(e); }, {"1", "abc", "50", "1.5", "", "", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.ishear, 1);
         EXPECT_EQ(a.params(30), 50.0f);
         EXPECT_EQ(a.params(31), 1.5f);
         // Typed values leave the esds and the matrix alone in this editor, whereas PRESSURE
         // clears both as soon as one value is typed.
         EXPECT_EQ(a.esd, b.esd);
         EXPECT_EQ(a.vcv, b.vcv);
         EXPECT_FALSE(has(s, "Error"));
         // G0 appears twice because abc is asked again, and without an error line. The repeated
         // prompt still offers the stored 100, not anything taken from the bad answer.
         EXPECT_TRUE(has(s, "\nINPUT G PARAMETERS, <CR> FOR NO CHANGE:\n"
                            "          VALUE OF G0   (   100.000):"
                            "          VALUE OF G0   (   100.000):"
                            "          VALUE OF dG/dP(     0.000):"));
       }},
      {"two numbers typed for one are refused and asked again", nullptr,
       {"1 0", "1", "55 5", "55", "", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.ishear, 1);
         EXPECT_EQ(a.params(30), 55.0f);
         // One warning for "1 0" at the model prompt and one for "55 5" at G0. Neither is read as
         // its first number or joined into 10 or 555, and each prompt is simply shown once more.
         EXPECT_EQ(count(s, "\n*****WARNING: One number is expected, try again:\n"), 2);
         EXPECT_EQ(count(s, model01_prompt), 2);
         EXPECT_EQ(count(s, "          VALUE OF G0   ("), 2);
       }},
      {"same model keeps values; large values in E10.3",
       [](eos_type& e) {
         e.ishear = 1;
         tarn_eos::init_eos_shear(e);
         e.params(30) = 2.0e6f;
         e.params(31) = -1.0e6f;
         // Just below the change of format: 999999.000 still fills exactly ten columns, while
         // magnitudes of a million and more are shown with an exponent, such as 0.200E+07 for
         // 2000000.
         e.params(32) = 999999.0f;
       },
       {"1", "", "", "", "", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_TRUE(has(s, "          VALUE OF G0   ( 0.200E+07):"));
         EXPECT_TRUE(has(s, "          VALUE OF dG/dP(-0.100E+07):"));
         EXPECT_TRUE(has(s, "          VALUE OF d2G/ (999999.000):"));
       }},
  };
  run_table(&tov_console::set_shear, cases);
}

// ---- OSCILLATOR --------------------------------------------------------------------

constexpr const char* osc_prompt = "     Input oscillator type (0-2), blank for no change:";

eos_type mgd_set() {
  // pv_set must come first because it yields a complete new set. The P-V model, the scales and
  // thermal model 7 together give the starting point on which extra oscillators are allowed.
  eos_type e = pv_set(2, 3);
  set_mgd_scales(e);
  set_thermal_model(e, 7);
  return e;
}

TEST_F(ModelEditors, OscillatorPromptTable) {
  // The editor goes through oscillators 2 and 3, which are iosc(1) with parameters 40 to 44 and
  // iosc(2) with 45 to 49. A type of 1 or 2 is followed by the q-compromise question and the
  // values; Enter moves on.
  const std::vector<Case> cases = {
      {"no thermal model", nullptr, {},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(s,
                   "\n*****WARNING: No thermal model. Select a MGD or Einstein Oscillator "
                   "thermal model first\n\n");
       }},
      {"thermal model without oscillators", [](eos_type& e) { set_thermal_model(e, 6); }, {},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(s,
                   "\n*****WARNING: Current thermal model is not compatible with extra "
                   "oscillators\n\n");
       }},
      {"empty answers change nothing", [](eos_type& e) { e = mgd_set(); }, {"", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_TRUE(has(s, "\nCurrent first oscillator model is Mie-Gruneisen-Debye set by the "
                            "thermal model\n\n     You may enter up to two additional oscillator "
                            "models\n     Each may be of type: 1 = Debye, 2 = Einstein\n\n"
                            "     Input for oscillator 2:\n" +
                                std::string(osc_prompt) + "\n     Input for oscillator 3:\n"));
         EXPECT_FALSE(has(s, "Kelvin"));
       }},
      {"bad types asked again; Debye oscillator entered",
       [](eos_type& e) { e = mgd_set(); }, {"3", "x", "1", "", "0.2", "400", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         // Three prompts for oscillator 2, after the refused 3 and x and the accepted 1, and one
         // for oscillator 3. The blank after the 1 answers the q-compromise question, so 0.2 and
         // 400 go to the first two values.
         EXPECT_EQ(count(s, osc_prompt), 4);
         EXPECT_EQ(a.iosc(1), 1);
         EXPECT_EQ(a.iosc(2), 0);
         EXPECT_FLOAT_EQ(a.params(40), 0.2f);
         EXPECT_FLOAT_EQ(a.params(41), 400.0f);
         EXPECT_EQ(a.params(44), 0.0f);
         EXPECT_TRUE(has(s, "\nINPUT OSCILLATOR  PARAMETERS, <CR> FOR NO CHANGE:\n"
                            "          VALUE OF mfrac(     0.000):"
                            "          VALUE OF ThD  (   298.000):"));
       }},
      {"q-compromise: switch set, q not asked", [](eos_type& e) { e = mgd_set(); },
       {"", "2", "y", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.iosc(1), 0);
         EXPECT_EQ(a.iosc(2), 2);
         // Parameter 49 is the q-compromise switch of oscillator 3, as 44 is for oscillator 2.
         // With it on, q drops out and three values are left to ask. Skipping oscillator 2 doesn't
         // prevent entering the other.
         EXPECT_EQ(a.params(49), 1.0f);
         EXPECT_EQ(count(s, "VALUE OF"), 3);
         EXPECT_TRUE(has(s, "VALUE OF Th_E ("));
       }},
      {"type 0 for the first removes both",
       [](eos_type& e) {
         e = mgd_set();
         e.iosc(1) = 1;
         e.iosc(2) = 2;
         // The second argument is 3 when both oscillators are set and 1 in the later row that has
         // only the first. The types must be stored before the call and the test values after it.
         tarn_eos::init_eos_osc(e, 3);
         e.params(40) = 0.3f;
         e.params(45) = 0.1f;
       },
       {"0"},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.iosc(1), 0);
         // Removing oscillator 2 takes oscillator 3 with it. The second question isn't even asked,
         // which is why this row has a single line.
         EXPECT_EQ(a.iosc(2), 0);
         EXPECT_EQ(a.params(40), 0.0f);
         EXPECT_EQ(a.params(45), 0.0f);
         EXPECT_FALSE(has(s, "oscillator 3"));
       }},
      {"type 0 for the second removes it only",
       [](eos_type& e) {
         e = mgd_set();
         e.iosc(1) = 1;
         e.iosc(2) = 2;
         tarn_eos::init_eos_osc(e, 3);
         e.params(40) = 0.3f;
         e.params(45) = 0.1f;
       },
       {"", "0"},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.iosc(1), 1);
         // The Enter for oscillator 2 keeps its type and its fraction of 0.3; only the block of
         // oscillator 3 is reset by the 0.
         EXPECT_EQ(a.params(40), 0.3f);
         EXPECT_EQ(a.iosc(2), 0);
         EXPECT_EQ(a.params(45), 0.0f);
       }},
      {"same type keeps values and esds",
       [](eos_type& e) {
         e = mgd_set();
         e.iosc(1) = 2;
         tarn_eos::init_eos_osc(e, 1);
         // Brings the use flags into line with the new type before run_table copies the set and
         // the editor decides which values to ask.
         tarn_eos::set_eos_use(e);
         e.params(40) = 0.3f;
         add_fit_results(e);
       },
       {"2", "", "0.4", "", "", "", ""},
       [](const eos_type& b, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.iosc(1), 2);
         EXPECT_FLOAT_EQ(a.params(40), 0.4f);
         EXPECT_EQ(a.params(41), b.params(41));
         // The esds stay although a new fraction was typed, as in SHEAR. Retyping type 2 also
         // keeps the characteristic temperature, which a new type could have reset.
         EXPECT_EQ(a.esd, b.esd);
       }},
      {"temperature scale warning",
       [](eos_type& e) {
         e = mgd_set();
         // Must be set here in prepare, since run_table puts the scale back to K before each row.
         tov_console::tscale = 'C';
       },
       {"", ""},
       [](const eos_type&, const eos_type&, const std::string& s) {
         EXPECT_TRUE(has(s, "\n*****WARNING: Characteristic Temperatures are always in Kelvin "
                            "units\n\n"));
       }},
  };
  run_table(&tov_console::set_oscillators, cases);
}

// ---- ANGLES ------------------------------------------------------------------------

void monoclinic(eos_type& e) { e.system = "Monoclinic"; }

TEST_F(ModelEditors, AnglesPromptTable) {
  // Model 1 asks about alpha, beta and gamma in turn. A Y leads to four prompts: the value at the
  // reference point and the P, T and mixed PT coefficients, three to a line. An N goes straight to
  // the next angle.
  const std::vector<Case> cases = {
      {"orthorhombic refused", [](eos_type& e) { e.system = "ORTHORHOMBIC"; }, {},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(s,
                   "\n*****WARNING: Crystal system has fixed angles. Use CRYSTAL command if you "
                   "want to change the crystal system\n\n");
       }},
      {"blank system refused", nullptr, {}, unchanged},
      {"empty answer changes nothing", monoclinic, {""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         EXPECT_TRUE(b == a);
         EXPECT_EQ(s,
                   "\n     The following models are available for angle polynomials:\n"
                   "       0: None\n       1: Polynomial model in P, T and PT\n\n" +
                       std::string(model01_prompt));
       }},
      {"bad model numbers asked again", [](eos_type& e) { e.system = "triclinic"; },
       {"2", "y", ""},
       [](const eos_type& b, const eos_type& a, const std::string& s) {
         // The system name is written in lower case here and as Monoclinic in other rows; both are
         // accepted, so these names need not be in one fixed case.
         EXPECT_TRUE(b == a);
         EXPECT_EQ(count(s, model01_prompt), 3);
       }},
      {"0 resets the polynomials",
       [](eos_type& e) {
         monoclinic(e);
         e.iangle = 1;
         // The indices are the angle (1 alpha, 2 beta, 3 gamma), the group of terms (0 the
         // reference value, 1 P, 2 T, 3 PT) and the place within the group.
         e.angle_poly(2, 0, 1) = 101.0f;
         e.angle_poly(2, 1, 1) = 0.01f;
       },
       {"0"},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.iangle, 0);
         // The reset value is 90 degrees with zero coefficients, not zero for the angle itself.
         EXPECT_EQ(a.angle_poly(2, 0, 1), 90.0f);
         EXPECT_EQ(a.angle_poly(2, 1, 1), 0.0f);
       }},
      {"polynomial: 0 and 180 not stored, fixed fields, unreadable kept", monoclinic,
       {"1",
        // alpha: value 0 (not stored), P terms, T terms kept, PT unreadable
        "y", "0", "1,2,3", "", "abc",
        // beta: no change
        "n",
        // gamma: value 180 (not stored), P terms in ten-character fields
        "Y", "180", "       1.5       2.5       3.5", "", "  4 4"},
       [](const eos_type&, const eos_type& a, const std::string& s) {
         EXPECT_EQ(a.iangle, 1);
         // A value of 0 is passed over without a message and without asking again: the next line
         // already holds the P coefficients. The same goes for the 180 typed for gamma.
         EXPECT_EQ(a.angle_poly(1, 0, 1), 90.0f);
         EXPECT_EQ(a.angle_poly(1, 1, 1), 1.0f);
         EXPECT_EQ(a.angle_poly(1, 1, 2), 2.0f);
         EXPECT_EQ(a.angle_poly(1, 1, 3), 3.0f);
         EXPECT_EQ(a.angle_poly(1, 2, 1), 0.0f);
         EXPECT_EQ(a.angle_poly(1, 3, 1), 0.0f);
         EXPECT_EQ(a.angle_poly(3, 0, 1), 90.0f);
         // Without commas the line is cut into fields of ten characters: each number here has
         // seven leading blanks and three characters, so the three fields give 1.5, 2.5 and 3.5.
         EXPECT_EQ(a.angle_poly(3, 1, 1), 1.5f);
         EXPECT_EQ(a.angle_poly(3, 1, 2), 2.5f);
         EXPECT_EQ(a.angle_poly(3, 1, 3), 3.5f);
         EXPECT_EQ(a.angle_poly(3, 3, 1), 44.0f);  // blanks inside a field are ignored
         EXPECT_EQ(count(s, "Do you want to change the parameters for the"), 3);
         EXPECT_TRUE(has(s, "      Do you want to change the parameters for the alpha angle "
                            "(Y/N),<N>?\n\n        Input value of alpha at Pref,Tref (blank "
                            "for no change):        Input values for coefficients of P, P^2 "
                            "and P^3:        Input values for coefficients of T, T^2 and T^3:"
                            "        Input values for coefficients of PT, P^2T and PT^2:\n"));
         // Only a Y is followed by a line break and the value prompts. After the N for beta the
         // screen goes on without one.
         EXPECT_FALSE(has(s, "for the beta angle (Y/N),<N>?\n"));
       }},
      {"values strictly between 0 and 180 stored", monoclinic,
       {"1", "n", "y", "100.5", "", "", "", "y", "179.99", "", "", ""},
       [](const eos_type&, const eos_type& a, const std::string&) {
         EXPECT_EQ(a.angle_poly(1, 0, 1), 90.0f);
         EXPECT_EQ(a.angle_poly(2, 0, 1), 100.5f);
         // 179.99 lies just inside the upper limit, which together with the refused 180 above
         // fixes the limit as exclusive.
         EXPECT_EQ(a.angle_poly(3, 0, 1), 179.99f);
       }},
  };
  run_table(&tov_console::set_angles, cases);
}

// A parameter value the EoS file cannot hold (written as Inf, so that LOAD
// would refuse it) is refused with a message and asked again; the next
// answer is taken, its digits beyond the field's kept as typed.
TEST_F(ModelEditors, ThermalRefusesAValueTheFileCannotHold) {
  // The three samples are a huge number, one just too wide for the field and a negative one, so
  // that both signs and more than one size are covered.
  for (const char* typed : {"1e38", "1e7", "-2e7"}) {
    SCOPED_TRACE(typed);
    // A new set for each sample, so the K' accepted in one pass can't hide a failure in the next.
    eos_type eos = pv_set(2, 3);
    // Model 4 asks K' after the temperature and V0, which puts the refused number fourth and its
    // replacement fifth. The remaining four Enters answer the prompts that follow.
    const std::string shown = run(&tov_console::set_thermal, eos, {"4", "", "", typed, "4.81234", "", "", "", ""});
    EXPECT_EQ(korvan_test::count(shown, "*****That value cannot be held in the EoS file, try again\n"), 1)
        << shown;
    EXPECT_EQ(korvan_test::count(shown, "VALUE OF Kp    ("), 2) << shown;
    // The prompt shows three decimals only, but the stored K' is 4.81234 and not the rounded
    // 4.812.
    EXPECT_FLOAT_EQ(eos.params(3), 4.81234f);
  }
}

}  // namespace
