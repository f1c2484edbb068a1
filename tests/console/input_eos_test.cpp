// The INPUT EOS sub-menu: its prompt, the pre-checks of its model
// commands, CLEAR, KILL, the V0 rule, start_input_eos, and the conversions
// between volume and linear sets with their esds and covariances.
#include "console/shell/input_eos.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "support/test_support.hpp"
#include "console/shell/console_reader.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"

namespace {

using korvan_test::ConsoleTest;
using korvan_test::has;
using tarn_eos::eos_type;

// A set of the P-V model and order, with the thermal and cross models, the
// names and use flags of those models, and a fit's esds and covariances.
eos_type fitted_set(int imodel, int iorder, int itherm = 0, int icross = 0) {
  eos_type eos;
  tarn_eos::init_eos_type(eos);
  eos.imodel = imodel;
  eos.iorder = iorder;
  eos.itherm = itherm;
  eos.icross = icross;
  tarn_eos::set_eos_names(eos);
  if (itherm != 0) tarn_eos::init_eos_thermal(eos);
  if (icross != 0) tarn_eos::init_eos_cross(eos);
  tarn_eos::set_eos_use(eos);
  eos.params(1) = 100.0f;
  eos.params(2) = 100.0f;
  eos.params(3) = 4.0f;
  eos.params(4) = -0.0388889f;
  eos.params(8) = 0.02f;
  eos.params(10) = 3.0e-5f;
  eos.params(11) = 1.0e-8f;
  eos.params(12) = 0.2f;
  eos.params(24) = 0.5f;
  eos.params(26) = 0.7f;
  // Esds and a covariance matrix with correlations 0.5 between neighbours.
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) eos.esd(i) = 0.01f * static_cast<float>(i);
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    for (int j = 1; j <= tarn_eos::n_eospar; ++j)
      eos.vcv(i, j) = (i == j ? 1.0f : std::abs(i - j) == 1 ? 0.5f : 0.0f) * eos.esd(i) *
                      eos.esd(j);
  return eos;
}

class InputEos : public ConsoleTest {};

TEST_F(InputEos, PromptCarriesTheLabelAfterOneBlank) {
  const struct {
    std::string label, prompt;
  } cases[] = {{" ", "INPUT EOS>"}, {"", "INPUT EOS>"}, {"HOST", "INPUT EOS HOST>"},
               {"   INC", "INPUT EOS INC>"}, {"Angles", "INPUT EOS Angles>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    eos_type eos;
    tarn_eos::init_eos_type(eos);
    type({"EXIT"});
    tov_console::input_eos(eos, c.label);
    const std::string screen = screen_text();
    EXPECT_TRUE(has(screen, "\n" + c.prompt));
    EXPECT_FALSE(has(screen, "INPUT EOS >"));
    EXPECT_TRUE(has(screen, "Exiting from INPUT"));
  }
}

// L0 = V0^(1/3), M = 3K; linear expansion a third of the volume one.  The
// esd of L0 is that of V0 times dL0/dV0 = L0/(3 V0); covariances follow.
TEST_F(InputEos, LinearConvertsValuesEsdsAndCovariances) {
  struct expected_factor {
    int i;
    double d;  // d(new value)/d(old value)
  };
  const double l0 = std::cbrt(100.0);
  const struct {
    const char* what;
    int imodel, iorder, itherm, icross;
    std::vector<expected_factor> factors;
  } cases[] = {
      {"BM3", 2, 3, 0, 0, {{1, l0 / 300.0}, {2, 3}, {3, 3}, {4, 3}, {24, 1 / 3.0}, {26, 1 / 3.0}}},
      {"Vinet with Berman", 3, 3, 1, 0,
       {{1, l0 / 300.0}, {2, 3}, {10, 1 / 3.0}, {11, 1 / 3.0}, {12, 1 / 3.0}}},
      {"BM3 with Kroll and dK/dT", 2, 3, 4, 1,
       {{1, l0 / 300.0}, {8, 3}, {10, 1 / 3.0}, {11, 1}, {12, 1}}},
      {"Tait with HP1998", 5, 3, 3, 0, {{10, 1}, {11, 1}, {12, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = fitted_set(c.imodel, c.iorder, c.itherm, c.icross);
    const eos_type before = eos;
    tov_console::set_linear_eos(eos);
    EXPECT_TRUE(eos.linear);
    EXPECT_EQ(eos.parname(1), "L0");
    EXPECT_EQ(eos.parname(2), "M0");
    EXPECT_NE(screen_text().find(
                  "***** Eos type changed to linear, parameter values will be changed to linear"),
              std::string::npos);
    for (const auto& f : c.factors) {
      SCOPED_TRACE(f.i);
      if (f.i == 1) EXPECT_FLOAT_EQ(eos.params(1), std::cbrt(100.0f));
      else EXPECT_FLOAT_EQ(eos.params(f.i), static_cast<float>(before.params(f.i) * f.d));
      EXPECT_FLOAT_EQ(eos.esd(f.i), static_cast<float>(before.esd(f.i) * f.d));
      EXPECT_FLOAT_EQ(eos.vcv(f.i, f.i), static_cast<float>(before.vcv(f.i, f.i) * f.d * f.d));
      // The correlation with the neighbours is unchanged.
      for (int j : {f.i - 1, f.i + 1}) {
        if (j < 1 || j > tarn_eos::n_eospar) continue;
        const double r_before =
            before.vcv(f.i, j) / std::sqrt(double(before.vcv(f.i, f.i)) * before.vcv(j, j));
        const double r_after =
            eos.vcv(f.i, j) / std::sqrt(double(eos.vcv(f.i, f.i)) * eos.vcv(j, j));
        EXPECT_NEAR(r_after, r_before, 1e-6);
        EXPECT_FLOAT_EQ(eos.vcv(j, f.i), eos.vcv(f.i, j));
      }
    }
    EXPECT_EQ(eos.iuse, before.iuse);
    EXPECT_EQ(eos.factor, before.factor);
    // VOLUME gives the former values, esds and covariances back.
    tov_console::set_volume_eos(eos);
    EXPECT_FALSE(eos.linear);
    EXPECT_EQ(eos.parname(1), "V0");
    for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(eos.params(i), before.params(i), 4e-6 * std::fabs(before.params(i)));
      EXPECT_NEAR(eos.esd(i), before.esd(i), 4e-6 * before.esd(i));
      EXPECT_NEAR(eos.vcv(i, i), before.vcv(i, i), 8e-6 * before.vcv(i, i));
    }
  }
}

TEST_F(InputEos, LinearAndVolumeRefusalsChangeNothing) {
  const struct {
    const char* what;
    int imodel, itherm;
    bool linear, to_linear;
    const char* message;
  } cases[] = {
      {"APL", 6, 0, false, true, "***** Linear is not allowed by the chosen EoS models"},
      {"HP thermal pressure", 2, 6, false, true,
       "***** Linear is not allowed by the chosen EoS models"},
      {"MGD", 2, 7, false, true, "***** Linear is not allowed by the chosen EoS models"},
      {"Einstein", 3, 8, false, true, "***** Linear is not allowed by the chosen EoS models"},
      {"already linear", 2, 0, true, true, "***** Linear already set, no change"},
      {"already volume", 2, 0, false, false, "***** Volume EoS already set, no change"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = fitted_set(c.imodel, 3, c.itherm);
    eos.linear = c.linear;
    const eos_type before = eos;
    if (c.to_linear) tov_console::set_linear_eos(eos);
    else tov_console::set_volume_eos(eos);
    EXPECT_TRUE(eos == before);
    EXPECT_NE(screen_text().find(c.message), std::string::npos);
  }
}

TEST_F(InputEos, VolumeOfALinearAplSetKeepsKpp) {
  eos_type eos = fitted_set(6, 3);
  eos.linear = true;
  eos.params(1) = 2.0f;
  eos.params(2) = 30.0f;
  eos.params(3) = 12.0f;
  eos.params(4) = 0.5f;
  tov_console::set_volume_eos(eos);
  EXPECT_FLOAT_EQ(eos.params(1), 8.0f);
  EXPECT_FLOAT_EQ(eos.params(2), 10.0f);
  EXPECT_FLOAT_EQ(eos.params(3), 4.0f);
  EXPECT_FLOAT_EQ(eos.params(4), 0.5f);
}

// LINEAR on angle polynomials asks first; N leaves the set as it was.
TEST_F(InputEos, ModelCommandsAskBeforeClearingAnglePolynomials) {
  for (const char* reply : {"N", "", "Y"}) {
    SCOPED_TRACE(reply);
    eos_type eos = fitted_set(2, 3);
    eos.iangle = 1;
    eos.angle_poly(2, 0, 1) = 95.0f;
    const eos_type before = eos;
    type({"LINEAR", reply, "EXIT"});
    tov_console::input_eos(eos, " ");
    const std::string screen = screen_text();
    EXPECT_TRUE(has(screen, "*****WARNING: Inputing Eos parameters will clear the loaded angle polynomials"));
    EXPECT_TRUE(has(screen, "     Is this what you want to do (Y/N),<N>?"));
    if (std::string(reply) == "Y") {
      EXPECT_EQ(eos.iangle, 0);
      EXPECT_FLOAT_EQ(eos.angle_poly(2, 0, 1), 90.0f);
      EXPECT_TRUE(eos.linear);
    } else {
      EXPECT_EQ(eos.iangle, 1);
      EXPECT_EQ(eos.angle_poly, before.angle_poly);
      EXPECT_FALSE(eos.linear);
      EXPECT_EQ(eos.params, before.params);
    }
  }
}

// CRYSTAL runs the crystal-system dialogue on the set's 20-character text.
TEST_F(InputEos, CrystalSetsTheSystemOfTheSet) {
  eos_type eos = fitted_set(2, 3);
  type({"CRYSTAL", "hex", "monoclinic", "c", "EXIT"});
  tov_console::input_eos(eos, " ");
  EXPECT_EQ(eos.system, "Monoclinic C-unique");
  EXPECT_TRUE(has(screen_text(), "     Input not recognised - try again"));
}

TEST_F(InputEos, KillAfterClearRestoresEveryField) {
  eos_type eos = fitted_set(2, 3, 1);
  eos.title = "Quartz";
  eos.comment(1) = "Angel et al.";
  eos.pscale_name = "GPa";
  eos.system = "Trigonal";
  eos.table.np = 2;
  const eos_type before = eos;
  type({"CLEAR", "KILL"});
  tov_console::input_eos(eos, " ");
  const std::string screen = screen_text();
  EXPECT_TRUE(has(screen, "  All EoS parameters and settings have been deleted"));
  EXPECT_TRUE(has(screen,
                    "   Exiting the input commands without saving changes: original eos will be "
                    "restored"));
  // Listed once after the restore, before the closing title.
  const std::size_t restored = screen.find("original eos will be restored");
  const std::size_t exiting = screen.find("Exiting from INPUT");
  const std::string tail = screen.substr(restored, exiting - restored);
  EXPECT_TRUE(has(tail, "Quartz"));
  EXPECT_EQ(tail.find("Quartz"), tail.rfind("Quartz"));
  // The listing refreshes the use flags; everything else is as on entry.
  eos_type expected = before;
  expected.iuse = eos.iuse;
  EXPECT_TRUE(eos == expected);
}

TEST_F(InputEos, ExitAfterClearLeavesTheDefaultSet) {
  eos_type eos = fitted_set(2, 3, 1);
  eos.title = "Quartz";
  type({"CLEAR", "EXIT"});
  tov_console::input_eos(eos, " ");
  eos_type fresh;
  tarn_eos::init_eos_type(fresh);
  EXPECT_TRUE(eos == fresh);
}

// A set that came in with V0 out of use (a tabulated set) keeps it so.
TEST_F(InputEos, V0OutOfUseOnEntryStaysOutOfUse) {
  for (const char* last : {"EXIT", "KILL"}) {
    SCOPED_TRACE(last);
    eos_type eos = fitted_set(2, 3);
    eos.iuse(1) = 0;
    type({"PARAMS", "PARAMS", last});
    tov_console::input_eos(eos, " ");
    EXPECT_EQ(eos.iuse(1), 0);
  }
}

TEST_F(InputEos, StartInputEosEntersWithoutAModelAndAsksWithOne) {
  // Only a transition: no model for a calculation, the editor opens at once.
  {
    eos_type eos;
    tarn_eos::init_eos_type(eos);
    eos.itran = 1;
    type({"EXIT"});
    tov_console::start_input_eos(eos);
    const std::string screen = screen_text();
    EXPECT_TRUE(has(screen,
                      "     You must load or input an EoS or thermal model: now starting INPUT "
                      "utility"));
    EXPECT_TRUE(has(screen, "INPUT EOS>"));
  }
  // Only a thermal model: listed, then asked; N uses it unchanged.
  for (const char* reply : {"N", "", "Y"}) {
    SCOPED_TRACE(reply);
    eos_type eos;
    tarn_eos::init_eos_type(eos, std::nullopt, 1);
    eos.title = "Thermal only";
    type({reply, "EXIT"});
    tov_console::start_input_eos(eos);
    const std::string screen = screen_text();
    EXPECT_TRUE(has(screen, "Thermal only"));
    EXPECT_TRUE(has(screen,
                      "    Do you want to change these EoS parameters or the EoS type? (Y/N) <N>?"));
    EXPECT_EQ(has(screen, "INPUT EOS>"), std::string(reply) == "Y");
  }
}

}  // namespace
