// PROPS: the block of properties at each typed point, its rows and labels
// for volume, linear, thermal and expansion-only sets, the esds from the
// covariance matrix, the wide-volume form, the finite-strain lines and the
// reports of volumes the library cannot find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/data/imports.hpp"
#include "console/model_sets.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::has;
using tarn_eos::eos_type;
using block = std::vector<std::string>;

// Birch-Murnaghan third order with V0 100, K0 100, K' 4 (K'' implied), in
// GPa and A^3, without a thermal model.
eos_type bm3_100() {
  eos_type e = korvan_test::model_set("BM3", 2);
  e.vscale_name = "A^3";
  e.params(1) = 100.0f;
  e.params(2) = 100.0f;
  e.params(3) = 4.0f;
  tarn_eos::set_eos_implied_values(e);
  tarn_eos::set_eos_use(e);
  return e;
}

// Refined V0 and K0 (and alpha0 when its esd is given) with uncorrelated
// esds, as a fit leaves them.
eos_type with_covariances(eos_type e, float sig_v0, float sig_k0, float sig_a0 = 0.0f) {
  e.iref(1) = e.iref(2) = 1;
  e.vcv(1, 1) = sig_v0 * sig_v0;
  e.vcv(2, 2) = sig_k0 * sig_k0;
  if (sig_a0 > 0.0f) {
    e.iref(10) = 1;
    e.vcv(10, 10) = sig_a0 * sig_a0;
  }
  return e;
}

eos_type berman() { return korvan_test::model_set("Berman", 2, 1); }

eos_type with_transition(eos_type e, int itran) {
  e.itran = itran;
  tarn_eos::init_eos_transition(e);
  e.params(24) = 0.002f;
  tarn_eos::set_eos_use(e);
  return e;
}

// The closed form of the set of bm3_100 at pressure p, in double precision:
// P = 3/2 K0 (x^7 - x^5) with x = (V0/V)^(1/3), K = K0/2 (7x^7 - 5x^5),
// K' = (49x^2 - 25) / (3 (7x^2 - 5)), K'' = dK'/dx / dP/dx.
struct bm3_point {
  double v, k, kp, kpp;
};
bm3_point bm3_closed_form(double p) {
  const double k0 = 100.0;
  double x = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double f = 1.5 * k0 * (std::pow(x, 7) - std::pow(x, 5)) - p;
    const double df = 1.5 * k0 * (7.0 * std::pow(x, 6) - 5.0 * std::pow(x, 4));
    x -= f / df;
  }
  const double u = x * x;
  const double dpdx = 1.5 * k0 * (7.0 * std::pow(x, 6) - 5.0 * std::pow(x, 4));
  return {100.0 / (x * u), 0.5 * k0 * (7.0 * std::pow(x, 7) - 5.0 * std::pow(x, 5)),
          (49.0 * u - 25.0) / (3.0 * (7.0 * u - 5.0)),
          -420.0 * x / ((21.0 * u - 15.0) * (21.0 * u - 15.0)) / dpdx};
}

// Every "esd =" field of the block.
std::vector<double> esd_fields(const block& lines) {
  std::vector<double> esds;
  for (const auto& l : lines) {
    const std::size_t at = l.find("esd =");
    if (at != std::string::npos) esds.push_back(std::stod(l.substr(at + 5, 10)));
  }
  return esds;
}

class PropertyTable : public korvan_test::ConsoleTest {
 protected:
  // Runs PROPS on a copy of the set: the question after its listing gets the
  // default answer (no change), then the answers, then an empty answer.
  // Returns, for each answer, the lines written after its prompt up to the
  // next prompt, trailing blank lines removed.
  std::vector<block> props(eos_type e, const std::vector<std::string>& answers) {
    std::vector<std::string> typed{""};
    typed.insert(typed.end(), answers.begin(), answers.end());
    typed.push_back("");
    type(typed);
    try {
      korvan_data::get_props(e);
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "PROPS did not end at the empty answer";
    }
    // The answers are not echoed: what follows a prompt on its line is the
    // first line written after it.
    const std::string prompt_end = "(<cr> TO EXIT) :";
    const std::vector<std::string> lines = screen_lines();
    std::vector<std::size_t> prompts;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (has(lines[i], prompt_end)) prompts.push_back(i);
    std::vector<block> blocks;
    for (std::size_t k = 0; k + 1 < prompts.size(); ++k) {
      const std::string& prompt = lines[prompts[k]];
      const std::string rest = prompt.substr(prompt.find(prompt_end) + prompt_end.size());
      block b;
      if (!rest.empty()) b.push_back(rest);
      b.insert(b.end(), lines.begin() + static_cast<long>(prompts[k] + 1),
               lines.begin() + static_cast<long>(prompts[k + 1]));
      while (!b.empty() && b.back().empty()) b.pop_back();
      blocks.push_back(b);
    }
    EXPECT_EQ(blocks.size(), answers.size());
    return blocks;
  }

  block props_at(const eos_type& e, const std::string& answer) {
    const std::vector<block> blocks = props(e, {answer});
    return blocks.empty() ? block{} : blocks[0];
  }
};

TEST_F(PropertyTable, BlocksOfModelSets) {
  const struct {
    const char* what;
    eos_type eos;
    std::string answer;
    block expected;
  } cases[] = {
      {"P-V model only, P = 0: f and F of the set itself, with zero esds",
       with_covariances(bm3_100(), 0.1f, 2.0f),
       "0",
       {"     At  P =    0.000 and T =    298.0K The parameter values are:",
        "",
        "     V      100.0000  esd =     0.1000   A^3",
        "     K      100.0000  esd =     2.0000   GPa",
        "     Kp       4.0000  esd =     0.0000",
        "     Kpp     -0.0389  esd =     0.0008   /GPa",
        "",
        "",
        "  V/V(0,T)   1.00000  esd =    0.00100",
        "  V/V(0,Tref)1.00000  esd =    0.00100",
        "",
        "  Strain f   0.00000  esd =    0.00000 esd calculated from esd(V) only",
        "  NormP     100.0000  esd =    0.00000 esd calculated from esd(V) only"}},
      {"P-V model only, P = 5",
       with_covariances(bm3_100(), 0.1f, 2.0f),
       "5",
       {"     At  P =    5.000 and T =    298.0K The parameter values are:",
        "",
        "     V       95.5389  esd =     0.1245   A^3",
        "     K      119.5695  esd =     2.0077   GPa",
        "     Kp       3.8374  esd =     0.0027",
        "     Kpp     -0.0273  esd =     0.0004   /GPa",
        "",
        "",
        "  V/V(0,T)   0.95539  esd =    0.00125",
        "  V/V(0,Tref)0.95539  esd =    0.00125",
        "",
        "  Strain f   0.01545  esd =    0.00045 esd calculated from esd(V) only",
        "  NormP      99.9999  esd =    3.11753 esd calculated from esd(V) only"}},
      {"P-V and thermal model away from Tref",
       with_covariances(berman(), 0.02f, 1.0f, 1.0e-6f),
       "5 800",
       {"     At  P =    5.000 and T =    800.0K The parameter values are:",
        "",
        "     V       39.4806  esd =     0.0286   cm^3/mol",
        "     K      182.1681  esd =     1.0019   GPa",
        "     Kp       4.3727  esd =     0.0007",
        "     Kpp     -0.0224  esd =     0.0001   /GPa",
        "     dK/dT    0.0000  esd =     0.0000   GPa/K",
        "     alpha    3.4458  esd =     0.0967   /K both multiplied by   1.0x10^5",
        "",
        "     Ks     187.1897  esd =     1.0295",
        "",
        "     Pth      2.8465",
        "",
        "     Gamma    1.0000",
        "",
        "  Calculated Heat Capacities in J/mol/K:",
        "     Cv     247.8233",
        "     Cp     254.6548",
        "",
        "  V/V(0,T)   0.97117  esd =    0.00098",
        "  V/V(0,Tref)0.98702  esd =    0.00071",
        "",
        "  Strain f   0.00985  esd =    0.00025 esd calculated from esd(V) only",
        "  NormP     161.1817  esd =    4.21915 esd calculated from esd(V) only"}},
      {"linear set: its labels, and no heat capacities",
       korvan_test::model_set("Linear Berman", 2, 1, true),
       "2 800",
       {"     At  P =    2.000 and T =    800.0K The parameter values are:",
        "",
        "     a        5.0597  esd =     0.0000   A",
        "     M      506.8319  esd =     0.0000   GPa",
        "     Mp      13.3353  esd =     0.0000",
        "     Mpp     -0.0780  esd =     0.0000   /GPa",
        "     dM/dT    0.0000  esd =     0.0000   GPa/K",
        "     alpha    3.3385  esd =     0.0000   /K both multiplied by   1.0x10^5",
        "",
        "     Ms     547.4418  esd =     0.0000",
        "",
        "     Pth      7.2630",
        "",
        "     Gamma    1.0000",
        "",
        "  No Heat Capacities can be calculated: volume scale is not cm^3/mol",
        "",
        "  a/a(0,T)   0.99595  esd =    0.00000",
        "  a/a(0,Tref)1.01195  esd =    0.00000",
        "",
        "  Strain f   0.00407  esd =    0.00000 esd calculated from esd(V) only",
        "  NormP     160.4904  esd =    0.00000 esd calculated from esd(V) only"}},
      {"thermal expansion only, with a reference density",
       [] {
         eos_type e = korvan_test::model_set("Expansion", 0, 1);
         e.density0 = 2.5f;
         return e;
       }(),
       "800",
       {"     At  P =    0.000 and T =    800.0K The parameter values are:",
        "",
        "     V       40.6528  esd =     0.0000   cm^3/mol",
        "     Density  2.4599  esd =     0.0000",
        "     alpha    3.4456  esd =     0.0000   /K both multiplied by   1.0x10^5",
        "",
        "",
        "  V/V(0,Tref)1.01632  esd =    0.00000"}},
      {"transition in P only, low-symmetry phase",
       with_transition(korvan_test::model_set("Landau P", 2), 1),
       "3",
       {"     At  P =    3.000 and T =    298.0K The parameter values in the low-symmetry phase are:",
        "",
        "     V       39.3974  esd =     0.0000   cm^3/mol",
        "     K      154.4900  esd =     0.0000   GPa",
        "     Kp      -0.7098  esd =     0.0000",
        "     Kpp     -3.3564  esd =     0.0000   /GPa",
        "",
        "",
        "  V/V(0,T)   0.98055  esd =    0.00000",
        "  V/V(0,Tref)0.98055  esd =    0.00000",
        "",
        "  Strain f   0.00659  esd =    0.00000 esd calculated from esd(V) only",
        "  NormP     146.8429  esd =    0.00000 esd calculated from esd(V) only",
        "",
        "     Phase Transition Information:  in the low-symmetry phase",
        "     Volume spontaneous strain =    0.00283",
        "     At T =    298.0K       the transition pressure is    5.000GPa"}},
      {"Mie-Grueneisen-Debye with an extra Einstein oscillator",
       [] {
         eos_type e = korvan_test::model_set("MGD", 2, 7);
         e.params(11) = 500.0f;
         e.params(13) = 2.0f;
         e.iosc(1) = 2;
         tarn_eos::init_eos_osc(e, 1);
         e.params(40) = 0.2f;
         e.params(41) = 900.0f;
         tarn_eos::set_eos_use(e);
         return e;
       }(),
       "5 1000",
       {"     At  P =    5.000 and T =   1000.0K The parameter values are:",
        "",
        "     V       39.0263  esd =     0.0000   cm^3/mol",
        "     K      179.2386  esd =     0.0000   GPa",
        "     Kp       4.3765  esd =     0.0000",
        "     Kpp     -0.0228  esd =     0.0000   /GPa",
        "     dK/dT   -0.0043  esd =     0.0000   GPa/K",
        "     alpha    0.6960  esd =     0.0000   /K both multiplied by   1.0x10^5",
        "",
        "     Ks     180.4861  esd =     0.0000",
        "",
        "     Pth      0.8321",
        "",
        "     Gamma    1.0000",
        "",
        "  Oscillators:  main         2         3",
        "              Debye    Einstein   None",
        "Frac modes    0.8000    0.2000    0.0000",
        "   N modes      4.80      1.20      0.00",
        "     Gamma    1.0000    1.0000    0.0000",
        "     Tchar  512.4747  922.4545  298.0000  in K",
        "     Pth      0.6877    0.1444    0.0000",
        "     Cv      39.3880    9.2985    0.0000",
        "",
        "  Calculated Heat Capacities in J/mol/K:",
        "     Cv      48.6865",
        "     Cp      49.0254",
        "",
        "  V/V(0,T)   0.97067  esd =    0.00000",
        "  V/V(0,Tref)0.97566  esd =    0.00000",
        "",
        "  Strain f   0.01002  esd =    0.00000 esd calculated from esd(V) only",
        "  NormP     158.2416  esd =    0.00000 esd calculated from esd(V) only"}},
      {"linear set with a P-V-T transition",
       with_transition(korvan_test::model_set("Landau PVT", 2, 0, true), 3),
       "3",
       {"     At  P =    3.000 and T =    298.0K The parameter values in the low-symmetry phase are:",
        "",
        "     a        5.1935  esd =     0.0000   A",
        "     M      531.9105  esd =     0.0000   GPa",
        "     Mp      13.8543  esd =     0.0000",
        "     Mpp     -0.0627  esd =     0.0000   /GPa",
        "",
        "",
        "  a/a(0,T)   0.99414  esd =    0.00000",
        "  a/a(0,Tref)0.99414  esd =    0.00000",
        "",
        "  Strain f   0.00591  esd =    0.00000 esd calculated from esd(V) only",
        "  NormP     164.3496  esd =    0.00000 esd calculated from esd(V) only",
        "",
        "     Phase Transition Information:  in the low-symmetry phase",
        "     Linear spontaneous strain =    0.04494",
        "     At T =    298.0K       the transition pressure is -502.000GPa",
        "     At P =    3.000GPa  the transition temperature is    803.0K"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(props_at(c.eos, c.answer), c.expected);
  }
}

// The printed V, K, K', K'' and V/V0 of the BM3 set agree with an
// independent evaluation to the printed digits.
TEST_F(PropertyTable, BirchMurnaghanRowsMatchTheClosedForm) {
  const std::vector<block> blocks = props(bm3_100(), {"0", "5"});
  ASSERT_EQ(blocks.size(), 2u);
  const double pressures[] = {0.0, 5.0};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(pressures[k]);
    const block& b = blocks[static_cast<std::size_t>(k)];
    ASSERT_GE(b.size(), 10u);
    const bm3_point x = bm3_closed_form(pressures[k]);
    auto field = [](const std::string& line, std::size_t at, std::size_t width) {
      return std::stod(line.substr(at, width));
    };
    // Half a unit of the last printed digit, and the float resolution.
    auto near = [](double printed, double exact, int decimals) {
      return std::fabs(printed - exact) <=
             0.5 * std::pow(10.0, -decimals) + 4.0e-7 * std::fabs(exact);
    };
    EXPECT_EQ(b[2].substr(0, 10), "     V    ");
    EXPECT_PRED3(near, field(b[2], 10, 10), x.v, 4);
    EXPECT_PRED3(near, field(b[3], 10, 10), x.k, 4);
    EXPECT_PRED3(near, field(b[4], 10, 10), x.kp, 4);
    EXPECT_PRED3(near, field(b[5], 10, 10), x.kpp, 4);
    EXPECT_PRED3(near, field(b[8], 10, 10), x.v / 100.0, 5);
    EXPECT_PRED3(near, field(b[9], 13, 7), x.v / 100.0, 5);
  }
  EXPECT_EQ(blocks[1][2], "     V       95.5389  esd =     0.0000   A^3");
  EXPECT_EQ(blocks[1][3], "     K      119.5695  esd =     0.0000   GPa");
}

// The thermal rows show what the library calculates: alpha times the
// output factor, and the heat capacities.
TEST_F(PropertyTable, ThermalRowsAgreeWithTheLibrary) {
  const eos_type e = berman();
  const struct {
    std::string answer;
    float p, t;
  } points[] = {{"5 800", 5.0f, 800.0f}, {"0 298", 0.0f, 298.0f}, {"2.5 1250", 2.5f, 1250.0f}};
  std::vector<std::string> answers;
  for (const auto& pt : points) answers.push_back(pt.answer);
  const std::vector<block> blocks = props(e, answers);
  ASSERT_EQ(blocks.size(), std::size(points));
  for (std::size_t k = 0; k < std::size(points); ++k) {
    SCOPED_TRACE(points[k].answer);
    const block& b = blocks[k];
    const float alpha = tarn_eos::alpha_cal(points[k].p, points[k].t, e) * e.alphafactor;
    EXPECT_EQ(std::count(b.begin(), b.end(),
                         "     alpha" + tarn::edit_f(alpha, 10, 4) +
                             "  esd =     0.0000   /K both multiplied by   1.0x10^5"),
              1);
    const float cp = tarn_eos::get_cp(points[k].p, points[k].t, e);
    EXPECT_EQ(std::count(b.begin(), b.end(), "     Cp   " + tarn::edit_f(cp, 10, 4)), 1);
    const float cv = tarn_eos::get_cv(points[k].p, points[k].t, e);
    EXPECT_EQ(std::count(b.begin(), b.end(), "     Cv   " + tarn::edit_f(cv, 10, 4)), 1);
  }
}

// Without a covariance matrix every esd is zero, also that of V/V(0,T)
// away from Tref, after the same set with one printed esds.
TEST_F(PropertyTable, ZeroCovarianceMatrixGivesZeroEsds) {
  eos_type e = with_covariances(berman(), 0.02f, 1.0f, 1.0e-6f);
  const block with_vcv = props_at(e, "5 800");
  const std::vector<double> first = esd_fields(with_vcv);
  ASSERT_EQ(first.size(), 11u);
  EXPECT_GT(first[0], 0.0);                    // V
  EXPECT_GT(first[7], 0.0);                    // V/V(0,T)
  EXPECT_GT(first[9], 0.0);                    // f
  e.vcv.fill(0.0f);
  const block without = props_at(e, "5 800");
  const std::vector<double> second = esd_fields(without);
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < second.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(second[i], 0.0);
  }
}

// Row 1 switches to rformat at 9999, where F10.4 would soon overflow.
TEST_F(PropertyTable, LargeVolumesAreWrittenByRformat) {
  const struct {
    float v0;
    std::string row;
  } cases[] = {
      {9998.9f, "     V     9998.9004  esd =     0.0000   A^3"},
      {9999.0f, "     V     9999.0000  esd =  0.0000000   A^3"},
      {123456.7f, "     V     123456.70  esd =  0.0000000   A^3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v0);
    eos_type e = bm3_100();
    e.params(1) = c.v0;
    const block b = props_at(e, "0");
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(b[2], c.row);
  }
}

TEST_F(PropertyTable, StrainIsNotDefinedForSomeModels) {
  const struct {
    int imodel;
    std::string sentence;
  } cases[] = {
      {1, "  Normalised Pressure and strain not defined for Murnaghan Eos"},
      {5, "  Normalised Pressure and strain not defined for Tait Eos"},
      {6, "  Normalised Pressure and strain not defined for APL Eos"},
      {7, "  Normalised Pressure and strain not defined for Kumar Eos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    eos_type e = korvan_test::model_set("No strain", c.imodel);
    e.vscale_name = "A^3";
    e.params(5) = 4.0f;
    tarn_eos::set_eos_implied_values(e);
    const block b = props_at(e, "2");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back(), c.sentence);
    EXPECT_TRUE(has(b[b.size() - 2], "(0,Tref)"));
    for (const auto& l : b) EXPECT_FALSE(has(l, "Strain f") || has(l, "NormP"));
  }
}

// An output factor of K other than 1 scales the K line and adds the
// multiplier to it, and to no other line.
TEST_F(PropertyTable, OutputFactorOfKAddsTheMultiplier) {
  const struct {
    float factor;
    std::string k_line;
  } cases[] = {
      {10.0f, "     K     1000.0000  esd =     0.0000   GPa both multiplied by   0.0x10^5"},
      {1.0005f, "     K      100.0500  esd =     0.0000   GPa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    eos_type e = bm3_100();
    e.factor(2) = c.factor;
    const block b = props_at(e, "0");
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(b[3], c.k_line);
    for (std::size_t i = 0; i < b.size(); ++i) {
      if (i != 3) {
        EXPECT_FALSE(has(b[i], "both multiplied by")) << b[i];
      }
    }
  }
}

// A value that does not fit its field is written whole after a blank of
// its own, never as asterisks and never run into its label; an exact zero
// prints without a sign.  References in double precision: a Berman set
// (Berman 1988, alpha = a0 + a1 (T - Tref), gamma 1) at P = 0 and Tref =
// 298 K has V = V0, K = K0, alpha = a0 = 3e-5, Ks = K0 (1 + a0 Tref) and, in
// cm^3/mol and GPa, Cv = K0 a0 V0 x 1000 J/mol/K and Cp = Cv (1 + a0 Tref)
// (to 1e-5 of the value: alpha comes from a difference of volumes); its
// density is the reference density there; a dK/dT typed as -0 is zero.
TEST_F(PropertyTable, ValuesWiderThanTheirFieldStayWholeAndApart) {
  const auto berman_with = [](float k0, float v0, float density0) {
    eos_type e = korvan_test::model_set("Wide", 2, 1);
    e.params(1) = v0;
    e.params(2) = k0;
    e.density0 = density0;
    tarn_eos::set_eos_implied_values(e);
    return e;
  };
  eos_type negative_zero_dkdt = berman_with(160.0f, 40.0f, 0.0f);
  negative_zero_dkdt.icross = 1;
  tarn_eos::set_cross_names(negative_zero_dkdt);
  tarn_eos::set_eos_use(negative_zero_dkdt);
  negative_zero_dkdt.params(8) = -0.0f;
  const double a0 = 3.0e-5;
  const double cv = 160.0 * a0 * 40000.0 * 1000.0;
  const struct {
    const char* name;
    eos_type set;
    const char* label;  // the line's start, up to its value
    double value;
    double tolerance;
  } cases[] = {
      {"Ks of K0 150000", berman_with(150000.0f, 40.0f, 0.0f), "     Ks   ",
       150000.0 * (1.0 + a0 * 298.0), 0.05},
      {"Cv of V0 40000", berman_with(160.0f, 40000.0f, 0.0f), "     Cv   ", cv, 1.0e-5 * cv},
      {"Cp of V0 40000", berman_with(160.0f, 40000.0f, 0.0f), "     Cp   ",
       cv * (1.0 + a0 * 298.0), 1.0e-5 * cv},
      {"density of 150", berman_with(160.0f, 40.0f, 150.0f), "     Density", 150.0, 1.0e-4},
      {"dK/dT of -0", negative_zero_dkdt, "     dK/dT", 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const block b = props_at(c.set, "0 298");
    for (const std::string& l : b) EXPECT_EQ(l.find('*'), std::string::npos) << l;
    const auto line = std::find_if(b.begin(), b.end(), [&](const std::string& l) {
      return l.rfind(c.label, 0) == 0;
    });
    ASSERT_NE(line, b.end());
    const std::string rest = line->substr(std::string(c.label).size());
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest[0], ' ') << *line;
    std::istringstream in(rest);
    std::string word;
    in >> word;
    EXPECT_NEAR(std::stod(word), c.value, c.tolerance) << *line;
    if (c.value == 0.0) {
      EXPECT_EQ(word, "0.0000") << *line;
    }
  }
  tarn_eos::init_err_eos();
}

// A point the library refuses writes its message and no block; a typed
// answer that is not a number is asked again with "Illegal value input".
TEST_F(PropertyTable, RefusedPointsWriteTheLibraryMessage) {
  const eos_type e = berman();
  tarn_eos::init_err_eos();
  (void)tarn_eos::eos_cal(2.0f, -5.0f, e);
  ASSERT_TRUE(tarn_eos::err_eos);
  const std::string refusal = tarn::trim(tarn_eos::err_eos_mess);
  tarn_eos::init_err_eos();
  const std::vector<block> blocks = props(e, {"abc", "2 -5", "2 800"});
  ASSERT_EQ(blocks.size(), 3u);
  for (const auto& l : blocks[0])
    EXPECT_TRUE(l.empty() || l == "*****WARNING: Illegal value input, try again:") << l;
  EXPECT_EQ(std::count(blocks[0].begin(), blocks[0].end(), "*****WARNING: Illegal value input, try again:"), 1);
  EXPECT_EQ(blocks[1], block{"*****EoS Error: " + refusal});
  ASSERT_FALSE(blocks[2].empty());
  EXPECT_EQ(blocks[2][0], "     At  P =    2.000 and T =    800.0K The parameter values are:");
}

// When the volume search finds no volume at P = 0 and T (a hot Mie-Grueneisen
// set whose thermal pressure exceeds what the cold curve can hold), the
// ratio and the finite strain, which rest on it, give the library's message
// instead of numbers.
TEST_F(PropertyTable, ZeroPressureVolumeNotFoundIsReported) {
  eos_type e = korvan_test::model_set("Hot MGD", 2, 7);
  e.params(2) = 20.0f;
  e.params(11) = 500.0f;
  e.params(13) = 2.0f;
  e.params(18) = 1.5f;
  tarn_eos::set_eos_implied_values(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::init_err_eos();
  (void)tarn_eos::get_volume(0.0f, 6000.0f, e);
  ASSERT_TRUE(tarn_eos::err_eos) << "the set no longer fails at P = 0, 6000 K";
  const std::string error = "*****EoS Error: " + tarn::trim(tarn_eos::err_eos_mess);
  tarn_eos::init_err_eos();

  const block b = props_at(e, "10 6000");
  ASSERT_GE(b.size(), 4u);
  const block expected{error, "  V/V(0,Tref)1.02042  esd =    0.00000", "", error};
  EXPECT_EQ(block(b.end() - 4, b.end()), expected);
  for (const auto& l : b)
    EXPECT_FALSE(has(l, "V/V(0,T) ") || has(l, "Strain f") || has(l, "NormP")) << l;
}

// A volume that is not finite (a Fei expansion of alpha0 = 1/K at 1000 K
// overflows) refuses the point, as the tables refuse its row, rather than
// printing INF and NaN as values or a density of zero.
TEST_F(PropertyTable, NonFiniteValuesAreNotPrintedAsNumbers) {
  eos_type e = korvan_test::model_set("Runaway", 0, 2);
  e.params(10) = 1.0f;
  e.density0 = 3.0f;
  tarn_eos::set_eos_implied_values(e);
  EXPECT_EQ(props_at(e, "1000"),
            (block{"*****EoS Error: Values calculated as NaN or infinite at P,T = 0.0    1000.0 K"}));
}

// At the transition pressure of a Landau P set with betaL 0.5 the pressure
// derivative of the modulus is not finite: the point is refused with the
// message of the tables' rows, and no NaN is printed as a value; beside
// the transition the block is written.
TEST_F(PropertyTable, AtTheTransitionPressureThePointIsRefused) {
  eos_type e = korvan_test::model_set("Landau P", 1, 4, true);
  e.params(11) = 300.0f;
  e.itran = 1;
  e.params(20) = 1.0f;
  e.params(21) = 8.0f;
  e.params(24) = 1.0e-3f;
  e.params(25) = 0.5f;
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  const std::vector<block> blocks = props(e, {"8 700", "7 700"});
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0],
            (block{"*****EoS Error: Values calculated as NaN or infinite at P,T = 8.0     700.0 K"}));
  EXPECT_GT(blocks[1].size(), 5u);
  for (const auto& l : blocks[1]) {
    std::istringstream words(l);
    for (std::string w; words >> w;)
      EXPECT_TRUE(w.find("NaN") == std::string::npos && w != "Inf" && w != "INF") << l;
  }
}

// Heat capacities are printed only where the set's model defines them and
// they are positive: the five liquids of the Thermocalc data set (which
// holds no Grueneisen parameter for them) print none, a Fei set whose
// large dK/dT gives a negative expansion prints the reason in place of the
// numbers, in PROPS and in the row of the PVCAL and PTGRID tables, and a
// solid keeps its own.
class HeatCapacities : public PropertyTable {
 protected:
  eos_type imported(const std::string& file, const std::string& label) {
    tov_console::close_file(korvan_data::import_file, false);
    korvan_data::import_kind = 0;
    korvan_data::import_first_use = true;
    eos_type e;
    tarn_eos::init_eos_type(e);
    type({"1", std::string(KORVAN_TEST_DATA) + "/" + file, label, "Y"});
    try {
      korvan_data::run_import(e);
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "IMPORT asked for more input";
    }
    tov_console::close_file(korvan_data::import_file, false);
    screen_text();
    return e;
  }
  static std::string table_row(float p, float t, const eos_type& e) {
    std::string row;
    tarn_eos::calc_table_text(p, t, "K", e, row);
    return row;
  }
  static std::string table_head(const eos_type& e) {
    std::ostringstream head;
    tarn_eos::write_calc_table_header(e, head, "K");
    return head.str();
  }
  // The PROPS lines of Cv and Cp.
  static block heat_lines(const block& b) {
    block lines;
    for (const std::string& l : b)
      if (l.rfind("     Cv   ", 0) == 0 || l.rfind("     Cp   ", 0) == 0) lines.push_back(l);
    return lines;
  }
};

TEST_F(HeatCapacities, LiquidsOfTheDataSetHaveNone) {
  for (const char* label : {"foL", "faL", "qL", "corL", "perL"}) {
    SCOPED_TRACE(label);
    const eos_type e = imported("ds62_liquids.txt", label);
    ASSERT_EQ(e.itherm, 2);
    const block b = props_at(e, "20 2000");
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(heat_lines(b).empty()) << heat_lines(b)[0];
    EXPECT_FALSE(has(table_head(e), "Cp")) << table_head(e);
  }
}

TEST_F(HeatCapacities, NotPositiveOnesGiveTheirReason) {
  // BM2, V0 40 cm^3/mol, K0 60, Fei expansion 3e-5 + 1e-8 T, dK/dT -0.0243
  // GPa/K: at 5 GPa and 1000 K the modulus has fallen to about 43 GPa and
  // the volume shrinks as T rises.
  eos_type fei = korvan_test::model_set("Fei dK/dT", 2, 2);
  fei.iorder = 2;
  fei.params(2) = 60.0f;
  fei.icross = 1;
  tarn_eos::set_eos_use(fei);
  fei.params(8) = -0.0243f;
  tarn_eos::set_eos_implied_values(fei);
  tarn_eos::init_err_eos();
  ASSERT_LT(tarn_eos::alpha_cal(5.0f, 1000.0f, fei), 0.0f);
  ASSERT_LT(tarn_eos::get_cv(5.0f, 1000.0f, fei), 0.0f);
  ASSERT_LT(tarn_eos::get_cp(5.0f, 1000.0f, fei), 0.0f);
  const eos_type fo = imported("console/tc_small.txt", "fo");
  ASSERT_EQ(fo.itherm, 6);

  const struct {
    const char* name;
    const eos_type& set;
    float p, t;
    bool shown;
  } cases[] = {{"Fei set at 5 GPa, 1000 K", fei, 5.0f, 1000.0f, false},
               {"Fei set at 0 GPa, 300 K", fei, 0.0f, 300.0f, true},
               {"fo at 20 GPa, 2000 K", fo, 20.0f, 2000.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const block lines =
        heat_lines(props_at(c.set, tarn::edit_f(c.p, 6, 1) + " " + tarn::edit_f(c.t, 7, 1)));
    ASSERT_EQ(lines.size(), 2u);
    const std::string row = table_row(c.p, c.t, c.set);
    ASSERT_TRUE(has(table_head(c.set), "    Cp      Cv"));
    if (c.shown) {
      // The numbers, positive, as the library gives them.
      EXPECT_EQ(lines[0], "     Cv   " + tarn::edit_f(tarn_eos::get_cv(c.p, c.t, c.set), 10, 4));
      EXPECT_EQ(lines[1], "     Cp   " + tarn::edit_f(tarn_eos::get_cp(c.p, c.t, c.set), 10, 4));
      EXPECT_GT(std::stof(lines[0].substr(10)), 0.0f);
      EXPECT_FALSE(has(row, "none")) << row;
    } else {
      const std::string why = "  none: the thermal expansion is negative here";
      EXPECT_EQ(lines[0], "     Cv   " + why);
      EXPECT_EQ(lines[1], "     Cp   " + why);
      EXPECT_EQ(row.substr(row.size() - 16), "    none    none") << row;
    }
  }
}

// Cp = Cv (1 + alpha gamma T) and Ks = K (1 + alpha gamma T) are no result
// where Cv is none or 1 + alpha gamma T is not positive.  A Berman set
// (3e-5 + 1e-8 T) with a Landau T transition at 600 K (aL 0.002, betaL 0.5)
// has below Ttr alpha = a0 + a1 T + (des/dT) / (1 + es), es = aL (Ttr - T)^0.5:
// -1.88e-4 /K at 580 K, where 1 + alpha gamma T = 0.89 and Ks alone was a
// number (142.5), and -3.124e-3 at 599.9 K, where 1 + alpha gamma T < 0 and
// Cp was the positive product of two negative factors (17724) beside a
// negative Ks (-140.2).  The same transition on an MGD set has a positive
// Cv of its Debye model, but at 599.9 K 1 + alpha gamma T = -1.85 (Ks was
// -279.0, Cp 172.8).  At 300 K the MGD set shows all three.
TEST_F(HeatCapacities, CpAndKsAreNoneWhereCvIsOrOnePlusAlphaGammaTIsNotPositive) {
  const auto landau_t = [](int itherm) {
    eos_type e = korvan_test::model_set("Landau T", 2, itherm);
    if (itherm == 7) {
      e.params(11) = 600.0f;
      e.params(13) = 7.0f;
      e.params(18) = 1.5f;
      e.params(19) = 1.2f;
    }
    e = with_transition(e, 2);
    e.params(20) = 1.0f;
    e.params(21) = 600.0f;
    e.params(25) = 0.5f;
    tarn_eos::set_eos_implied_values(e);
    return e;
  };
  const eos_type berman_t = landau_t(1);
  const eos_type mgd_t = landau_t(7);
  const std::string alpha_negative = "  none: the thermal expansion is negative here";
  const std::string not_positive = "  none: 1 + alpha gamma T is not positive here";
  const struct {
    const char* name;
    const eos_type& set;
    const char* answer;
    float t;
    bool cv_none;
    std::string none;  // the text of Ks and Cp, empty where they are numbers
  } cases[] = {
      {"Berman, 580 K", berman_t, "0 580", 580.0f, true, alpha_negative},
      {"Berman, 599.9 K", berman_t, "0 599.9", 599.9f, true, alpha_negative},
      {"MGD, 599.9 K", mgd_t, "0 599.9", 599.9f, false, not_positive},
      {"MGD, 300 K", mgd_t, "0 300", 300.0f, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const block b = props_at(c.set, c.answer);
    block ks;
    for (const std::string& l : b)
      if (l.rfind("     Ks   ", 0) == 0) ks.push_back(l);
    ASSERT_EQ(ks.size(), 1u);
    const block heat = heat_lines(b);
    ASSERT_EQ(heat.size(), 2u);
    EXPECT_EQ(heat[0] == "     Cv   " + alpha_negative, c.cv_none) << heat[0];
    const std::string row = table_row(0.0f, c.t, c.set);
    const std::vector<std::string> words = [&row] {
      std::vector<std::string> w;
      std::istringstream in(row);
      for (std::string x; in >> x;) w.push_back(x);
      return w;
    }();
    ASSERT_GE(words.size(), 4u) << row;
    // The last columns: Ks Gamma [DebyeT] Cp Cv.
    const std::string& cp_word = words[words.size() - 2];
    const std::string& ks_word = words[words.size() - (c.set.itherm == 7 ? 5 : 4)];
    if (c.none.empty()) {
      EXPECT_GT(std::stof(ks[0].substr(10, 10)), 0.0f) << ks[0];
      EXPECT_GT(std::stof(heat[1].substr(10)), 0.0f) << heat[1];
      EXPECT_GT(std::stof(ks_word), 0.0f) << row;
      EXPECT_GT(std::stof(cp_word), 0.0f) << row;
    } else {
      EXPECT_EQ(ks[0], "     Ks   " + c.none);
      EXPECT_EQ(heat[1], "     Cp   " + c.none);
      EXPECT_EQ(ks_word, "none") << row;
      EXPECT_EQ(cp_word, "none") << row;
    }
  }
  tarn_eos::init_err_eos();
}

}  // namespace
