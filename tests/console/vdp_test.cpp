// VDP: the energies of compression against the closed forms of the
// Murnaghan equation, the unit lines and energy factor, the refusals; TEST:
// its thermal-pressure lines against the library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/dataset_fixture.hpp"
#include "console/data/eos_console.hpp"
#include "console/data/vdp.hpp"
#include "console/model_sets.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::ConsoleTest;
using korvan_test::has;
using tarn_eos::eos_type;

constexpr const char* change_question = "Do you want to change these EoS parameters";
constexpr const char* units_line =
    "     Integral results (energies): units depend on units for V and P in the EoS!";
constexpr const char* gpa_line =
    "          with pscale = GPa and vscale = cm3/mol, energies are in KJ/mol";
constexpr const char* kbar_line =
    "          with pscale = kbar and vscale = cm3/mol, the energies are given in KJ/mol";

// A Murnaghan set (K' 4.5) in the given units, without thermal model unless
// itherm is given.
eos_type murnaghan_set(const std::string& pscale, const std::string& vscale, float v0, float k0,
                       int itherm = 0) {
  eos_type e = korvan_test::model_set("Murnaghan", 1, itherm);
  e.pscale_name = pscale;
  e.vscale_name = vscale;
  e.params(1) = v0;
  e.params(2) = k0;
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// Murnaghan (1944) in double precision: V(P), the integral of V dP from 0
// to P, and the strain energy -integral of P dV, which is that integral
// less P V(P).
struct murnaghan {
  double v0, k0, kp;
  double volume(double p) const { return v0 * std::pow(1.0 + kp * p / k0, -1.0 / kp); }
  double vdp(double p) const {
    return v0 * k0 / (kp - 1.0) * (std::pow(1.0 + kp * p / k0, 1.0 - 1.0 / kp) - 1.0);
  }
  double strain(double p) const { return vdp(p) - p * volume(p); }
};

// The values of the result lines in screen order: strain energies (linear,
// numerical), then V dP (linear, Murnaghan, numerical).
std::vector<double> results(const std::vector<std::string>& lines) {
  std::vector<double> found;
  for (const auto& l : lines)
    if (l.rfind("         ", 0) == 0 && l.size() == 55 && l.compare(44, 2, ": ") == 0)
      found.push_back(std::stod(l.substr(46)));
  return found;
}

class Vdp : public ConsoleTest {
 protected:
  // Runs VDP on the set, keeping it at the question of start_input_eos.
  std::vector<std::string> run(eos_type& e, std::vector<std::string> answers) {
    answers.insert(answers.begin(), "");
    type(answers);
    korvan_data::run_vdp(e);
    return screen_lines();
  }
};

// The numerical integrals of a Murnaghan set agree with its closed forms
// within 0.1 %, in every pressure unit, also where the step of 1e-4 would
// take millions of steps; the energies are scaled by 0.1 for kbar with a
// molar volume only, and the unit line follows the units.
TEST_F(Vdp, MurnaghanIntegralsMatchClosedForms) {
  const struct {
    const char* pscale;
    const char* vscale;
    float v0, k0, p;
    double factor;
    const char* unit_line;  // nullptr: none
  } cases[] = {
      {"GPa", "cm3/mol", 40.0f, 160.0f, 0.0f, 1.0, gpa_line},
      {"GPa", "cm3/mol", 40.0f, 160.0f, 0.05f, 1.0, gpa_line},
      {"GPa", "cm3/mol", 40.0f, 160.0f, 3.0f, 1.0, gpa_line},
      {"GPa", "A^3", 40.0f, 160.0f, 10.0f, 1.0, nullptr},
      {"GPa", "A^3", 40.0f, 160.0f, 40.0f, 1.0, nullptr},
      {"kbar", "cm3/mol", 40.0f, 1600.0f, 50.0f, 0.1, kbar_line},
      {"Kbar", "CM3/Mol", 40.0f, 1600.0f, 50.0f, 0.1, kbar_line},
      {"kbar", "A^3", 40.0f, 1600.0f, 50.0f, 1.0, nullptr},
      {"MPa", "A^3", 1.0f, 160000.0f, 2000.0f, 1.0, nullptr},
      {"bar", "A^3", 1.0f, 1.6e6f, 20000.0f, 1.0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pscale) + " " + c.vscale + " P " + tarn::edit_f(c.p, 0, 2));
    eos_type e = murnaghan_set(c.pscale, c.vscale, c.v0, c.k0);
    const auto lines = run(e, {tarn::edit_f(c.p, 0, 3), ""});
    const murnaghan m{c.v0, c.k0, 4.5};

    const auto values = results(lines);
    ASSERT_EQ(values.size(), 5u);
    const auto near = [&](double printed, double exact, double rel) {
      EXPECT_NEAR(printed, exact * c.factor, rel * std::fabs(exact * c.factor) + 6.0e-4);
    };
    near(values[1], m.strain(c.p), 1.0e-3);
    near(values[3], m.vdp(c.p), 1.0e-5);
    near(values[4], m.vdp(c.p), 1.0e-3);

    int units = 0, gpa = 0, kbar = 0;
    for (const auto& l : lines) {
      units += l == units_line;
      gpa += l == gpa_line;
      kbar += l == kbar_line;
    }
    EXPECT_EQ(units, 1);
    EXPECT_EQ(gpa, c.unit_line == gpa_line ? 1 : 0);
    EXPECT_EQ(kbar, c.unit_line == kbar_line ? 1 : 0);
  }
}

// At P = 0 every energy is zero, printed without a sign.
TEST_F(Vdp, ZeroPressureGivesZeroEnergies) {
  eos_type e = murnaghan_set("GPa", "cm3/mol", 40.0f, 160.0f);
  const auto lines = run(e, {"0", ""});
  int zeros = 0;
  for (const auto& l : lines)
    if (l.size() == 55 && l.substr(46) == "    0.000") ++zeros;
  EXPECT_EQ(zeros, 5);
}

// Along an isotherm away from Tref the sum follows the volumes of that
// isotherm (a Simpson integral of the library's volumes at 800.15 K); the block
// heads give P, its unit and T in the user scale.
TEST_F(Vdp, ThermalSetIntegratesAlongTheIsotherm) {
  eos_type e = murnaghan_set("GPa", "cm3/mol", 40.0f, 160.0f, 1);
  tov_console::tscale = 'C';
  const auto lines = run(e, {"2 527", ""});
  double simpson = 0.0;
  const int n = 200;
  for (int i = 0; i <= n; ++i) {
    const double w = i == 0 || i == n ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    simpson += w * tarn_eos::get_volume(static_cast<float>(2.0 * i / n), 800.15f, e);
  }
  simpson *= 2.0 / n / 3.0;
  const auto values = results(lines);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_NEAR(values[4], simpson, 1.0e-3 * simpson);
  // The Murnaghan form takes V0 at Tref, so it differs at 800 K.
  EXPECT_GT(std::fabs(values[3] - values[4]), 0.01);
  int heads = 0;
  for (const auto& l : lines)
    heads += l == "      Elastic strain energies from P=0 to P=  2.000GPa at T =   527.0C:" ||
             l == "      Results of VdP integrals from P=0 to P=  2.000GPa at T =   527.0C:";
  EXPECT_EQ(heads, 2);
}

// Sets that cannot be integrated are refused before any point is asked;
// a negative pressure is refused and the point asked again.
TEST_F(Vdp, RefusalsAndNegativePressure) {
  const struct {
    const char* name;
    eos_type set;
    const char* message;
  } cases[] = {
      {"linear", korvan_test::model_set("Linear", 1, 0, true),
       "*****Integral not valid for linear eos"},
      {"thermal only", korvan_test::model_set("Thermal", 0, 1),
       "*****No Pressure EoS loaded, calculation not possible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = c.set;
    const auto lines = run(e, {});
    // The message follows the answered question on its line.
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    EXPECT_TRUE(has(last, change_question)) << last;
    EXPECT_EQ(last.substr(last.size() - std::string(c.message).size()), c.message);
  }

  eos_type e = murnaghan_set("GPa", "cm3/mol", 40.0f, 160.0f);
  const auto lines = run(e, {"-1", "1", ""});
  int refused = 0, prompts = 0;
  for (const auto& l : lines) {
    refused +=
        l == "*****WARNING: The integrals start at P = 0: give a pressure of zero or more";
    prompts += has(l, " INPUT PRESSURE (<cr> TO EXIT) :");
  }
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(results(lines).size(), 5u);
}

// With K' = 1 the Murnaghan form is 0/0: the line says so and the other
// results are printed.  For a Murnaghan set with K' = 1, V = V0 K0 / (K0 + P)
// and the integral of V dP is V0 K0 ln(1 + P / K0).
TEST_F(Vdp, MurnaghanFormDoesNotExistForKpOne) {
  eos_type vinet = korvan_test::model_set("Vinet", 3);
  vinet.iorder = 2;
  eos_type murn = murnaghan_set("GPa", "cm3/mol", 40.0f, 160.0f);
  for (eos_type* e : {&vinet, &murn}) {
    SCOPED_TRACE(e->title);
    e->params(3) = 1.0f;
    tarn_eos::set_eos_use(*e);
    tarn_eos::set_eos_implied_values(*e);
    ASSERT_EQ(e->params(3), 1.0f);
    const auto lines = run(*e, {"10", ""});
    int said = 0;
    for (const auto& l : lines) {
      EXPECT_FALSE(has(l, "NaN")) << l;
      said += l == "         Murnaghan approximation, analytic  : does not exist for K' = 1.000";
    }
    EXPECT_EQ(said, 1);
    const auto values = results(lines);
    ASSERT_EQ(values.size(), 4u);
    if (e == &murn) {
      const double exact = 40.0 * 160.0 * std::log(1.0 + 10.0 / 160.0);
      EXPECT_NEAR(values[3], exact, 1.0e-3 * exact);
    }
  }
}

// TEST prints the library's thermal-pressure quantities of the console's
// set at the typed point; without a thermal model it asks for P only and
// works at Tref.
class VdpTestRoutines : public korvan_test::DatasetTest {};

TEST_F(VdpTestRoutines, LinesFollowTheLibrary) {
  eos_type hp = korvan_test::model_set("HP thermal pressure", 2, 6);
  hp.params(10) = 3.0e-5f;
  hp.params(11) = 500.0f;
  hp.params(13) = 5.0f;
  tarn_eos::set_eos_use(hp);
  tarn_eos::set_eos_implied_values(hp);
  const struct {
    const char* name;
    eos_type set;
    const char* typed;
    const char* prompt;
    float p, t;
  } cases[] = {
      {"HP", hp, "5 800", " INPUT PRESSURE AND TEMPERATURE (K) (<cr> TO EXIT) :", 5.0f, 800.0f},
      {"no thermal", korvan_test::model_set("BM3", 2), "3", " INPUT PRESSURE (<cr> TO EXIT) :",
       3.0f, 298.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_console::eosconsole = c.set;
    const eos_type& e = eos_console::eosconsole;
    type({c.typed, ""});
    korvan_data::run_test_routines();
    const auto lines = screen_lines();

    const float v = tarn_eos::get_volume(c.p, c.t, e);
    const float gamma = tarn_eos::get_grun_pt(c.p, c.t, e);
    const float pth = tarn_eos::pthermal(v, c.t, e);
    const float p0 = tarn_eos::get_pressure(v, e.tref, e);
    const std::vector<std::string> expected{
        std::string(c.prompt) + "               Volume is = " + tarn::edit_f(v, 8, 4),
        "                   Gamma = " + tarn::edit_f(gamma, 8, 4),
        "                 Gamma/V = " + tarn::edit_f(gamma / v, 8, 4),
        "               Gamma0/V0 = " + tarn::edit_f(e.params(18) / e.params(1), 8, 4),
        "",
        "     Thermal Pressure is = " + tarn::edit_f(pth, 8, 4),
        "             Pref from V = " + tarn::edit_f(p0, 8, 4),
        "       Ptotal = Pref+Pth = " + tarn::edit_f(p0 + pth, 8, 4),
        "",
        "",
        "",
        c.prompt,
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()),
                                       lines.end()),
              expected);
    EXPECT_TRUE(has(lines[1], "Test routine thermal pressure")) << lines[1];
  }
}

}  // namespace

namespace {

// Simpson's rule (qsimp) and the Murnaghan form agree with the closed form
// of a Murnaghan set to single-precision rounding.
TEST(VdpIntegrals, SimpsonAndMurnaghanFormsMatchTheClosedForm) {
  const struct {
    float v0, k0, p;
  } cases[] = {{40.0f, 160.0f, 5.0f}, {100.0f, 100.0f, 13.0f}, {22.6f, 1250.0f, 50.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    const eos_type e = murnaghan_set("GPa", "cm3/mol", c.v0, c.k0);
    const murnaghan exact{c.v0, c.k0, e.params(3)};
    EXPECT_NEAR(korvan_data::qsimp(c.p, e.tref, e), exact.vdp(c.p), 2.0e-6 * exact.vdp(c.p));
    EXPECT_NEAR(korvan_data::get_vdp_murnaghan(c.p, e.tref, e), exact.vdp(c.p),
                2.0e-6 * exact.vdp(c.p));
  }
}

}  // namespace
