/*
 * Checks the text that the report writers produce for single equation-of-state sets and for cell
 * sets, down to column positions and trailing blanks. Each test builds a set with a helper,
 * switches model codes on, calls the matching init function and only then overwrites single
 * parameters, so that the init call cannot undo them. Small helpers run a writer into a string and
 * split it into lines, which are compared whole, by prefix or by position. The error flags of the
 * library live outside the sets, so some tests set or reset them explicitly.
 */
#include "eos/eos_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "cell_sets.hpp"
#include "eos_sets.hpp"
#include "numerics/string_utilities.hpp"

namespace {

using tarn_eos::eos_type;

using writer = std::function<void(const eos_type&, std::ostream*)>;

// Runs one writer into a string stream. Taking the writer as a std::function lets tables of cases
// hold different block writers and lets the same block be produced alone or, through report(), as
// part of the whole.
std::string written(const writer& write, const eos_type& e) {
  std::ostringstream out;
  write(e, &out);
  return out.str();
}

std::string report(const eos_type& e) { return written(tarn_eos::write_info_eos, e); }

// std::getline drops the line ends, and a final newline adds no extra element: "a\n" and "a" both
// give one line, and empty text gives an empty vector. The blank report lines hold one space, so
// they come back as " " and not as "".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The whole line must match, trailing blanks and marks included. A line that ends in [FIXED VALUE]
// is therefore not found by its text without the mark.
bool has_line(const std::string& text, const std::string& line) {
  const auto lines = lines_of(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can only match at the start of the line, so this is a prefix test; leading
// blanks in the argument count.
bool has_line_starting(const std::string& text, const std::string& start) {
  for (const std::string& l : lines_of(text))
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

// A BM3 set with a shear modulus whose only listed parameter is G0.
eos_type shear_g0_only() {
  // Model 2 of order 3 is the Birch-Murnaghan set that most tests start from.
  eos_type e = eos_sets::make_set(2, 3);
  e.ishear = 1;
  tarn_eos::init_eos_shear(e);
  // A parameter with iuse 0 gets no line. This has to follow init_eos_shear, which gives the shear
  // parameters nonzero codes, as the full shear block further down shows.
  for (int i = 31; i <= 34; ++i) e.iuse(i) = 0;
  // Code 1 lists the parameter without a mark, so the line ends with the description set next.
  e.iuse(30) = 1;
  e.parcomment(30) = "desc";
  return e;
}

// The line of G0 in the shear block.
std::string g0_line(const eos_type& e) {
  for (const std::string& l : lines_of(written(tarn_eos::write_info_eos_shear, e)))
    if (l.rfind("      G0:", 0) == 0) return l;
  // A text instead of an empty string makes a failed comparison show at once that the line was
  // missing and not merely different.
  return "(no G0 line)";
}

// Compares a complete report character by character, which fixes the order of the sections as well
// as the lines in them. The third argument of make_set selects thermal model 1, and itran 1 adds
// the transition block at the end.
TEST(EosReport, WholeReportOfBm3WithBermanAndLandau) {
  eos_type e = eos_sets::make_set(2, 3, 1);
  e.itran = 1;
  tarn_eos::init_eos_transition(e);
  e.title = "Quartz at room T";
  e.savedate = "Saved 12 March 2024";
  // Slots 1 and 3 are filled and slot 2 is left alone: the report prints just the two texts,
  // without a gap between them, and keeps the leading blanks of the second.
  e.comment(1) = "From a test fit";
  e.comment(3) = "  second comment";
  e.system = "Trigonal";
  e.density0 = 2.648f;
  // The reference pressure is printed with three decimals, so 0.0001 appears as 0.000.
  e.pref = 1.0e-4f;
  // The esd sets the number of decimals of the value and follows in brackets in units of the last
  // digit: 40 with 0.012 gives 40.000(12), and 160 with 1.3 gives 160.0(13).
  e.esd(1) = 0.012f;
  e.esd(2) = 1.3f;
  e.esd(10) = 4.0e-7f;  // 0.04 x 10^-5 K^-1 after the factor
  e.esd(21) = 0.3f;
  // Blank lines in this literal hold a single space and one heading ends in a blank, so an editor
  // that strips trailing blanks breaks the test. Kpp is not entered but implied by the third-order
  // equation: -((4.5 - 4)(4.5 - 3) + 35/9) / 160 = -4.6389 / 160 = -0.0290.
  const std::string expected = R"( 
 
  EOS Information
-------------------
 
    Title: Quartz at room T
Eos Saved: Saved 12 March 2024
  Comment: From a test fit
  Comment:   second comment
 
   System: Trigonal
    Class: Volume
   Pscale: GPa
   Vscale: cm^3/mol
   Stoichiometry:            1.000
   Reference density:        2.648
 
  Compressibility
-------------------
 
    Model: Birch-Murnaghan
    Order:  3
   Pressure of reference:    0.000
 
      V0:  40.000(12)        :Reference pressure volume: units are cm^3/mol
      K0:  160.0(13)         :Bulk modulus: units are GPa
      Kp:  4.50000           :dK/dP: dimensionless
     Kpp: -0.0290            :d2K/dP2: units are inverse GPa [IMPLIED VALUE]
 
 
  Thermal Expansion
-------------------
 
   Model: Berman 1988
 
   Temperature of reference:   298.00 K
 
   alph0:  3.00(4)           :Constant of thermal expansion x10^5 K^-1
   alph1:  1.00000           :Linear term thermal expansion x10^8 K^-2
   Gamm0:  1.00000           :Gruneisen parameter at Tref,Pref [FIXED VALUE]
       q:  0.00000           :Gruneisen power law in V/V0 [FIXED VALUE]
 
 
  Phase Transition 
-------------------
 
   Model: Landau P only
 
    High:  1.00000           :Indicator = +1 if high P phase is high sym phase [FIXED VALUE]
     Ptr:  5.0(3)            :Transition pressure
      aL:  0.00000           :Scaling parameter, low phase x10^3
   betaL:  0.50000           :Power law term, low phase
      aH:  0.00000           :Scaling parameter, high phase x10^3
   betaH:  0.50000           :Power law term, high phase
 
)";
  EXPECT_EQ(report(e), expected);
}

TEST(EosReport, ParameterLineLayout) {
  struct line_case {
    const char* name;
    float value, esd, factor;
    const char* comment;
    const char* expected;
  };
  // The large value is not a float; the nearest one is 123456790528, since neighbouring floats are
  // 8192 apart there. With esd 0.0012 the text is 123456790528.0000(12), whose "1" falls in column
  // 30. The colon replaces that digit, which leaves "(:2)" when there is no description, while
  // "desc" also covers the "2)". A negative esd leaves the value field blank.
  const line_case cases[] = {
      {"no esd", 100.0f, 0.0f, 1.0f, "desc", "      G0:  100.000           :desc"},
      {"no esd negative", -0.0125f, 0.0f, 1.0f, "desc", "      G0: -0.0125            :desc"},
      {"factor on value and esd", 3.0e-5f, 4.0e-7f, 1.0e5f, "desc",
       "      G0:  3.00(4)           :desc"},
      // The value text runs to column 32; the ":" at column 30 and the
      // description overwrite it from there.
      {"long value overwritten", 123456789012.0f, 0.0012f, 1.0f, "desc",
       "      G0:  123456790528.0000(:desc"},
      {"long value, no description", 123456789012.0f, 0.0012f, 1.0f, "",
       "      G0:  123456790528.0000(:2)"},
      {"negative esd", 100.0f, -1.0f, 1.0f, "desc", "      G0:                    :desc"},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = shear_g0_only();
    e.params(30) = c.value;
    e.esd(30) = c.esd;
    e.factor(30) = c.factor;
    e.parcomment(30) = c.comment;
    EXPECT_EQ(g0_line(e), c.expected);
  }
  // Resets the error state of the string utilities after the unusual numbers above, so that
  // nothing they may have left there reaches a later test.
  tarn_string_utilities::init_err_string();
}

// The same iuse code is tried on an ordinary parameter and on a data group scale factor, because
// the two are marked by different rules.
TEST(EosReport, MarksOfFixedAndImpliedValues) {
  struct mark_case {
    int iuse;
    const char* parameter_mark;
    const char* group_mark;
  };
  // For a parameter, code 2 means fixed and code 3 implied. A scale factor gets a mark for code 2
  // alone; with code 3 its line is written without one.
  const mark_case cases[] = {
      {1, "", ""}, {2, " [FIXED VALUE]", " [FIXED VALUE]"}, {3, " [IMPLIED VALUE]", ""}};
  for (const mark_case& c : cases) {
    SCOPED_TRACE(c.iuse);
    eos_type e = shear_g0_only();
    e.iuse(30) = c.iuse;
    EXPECT_EQ(g0_line(e), std::string("      G0:  100.000           :desc") + c.parameter_mark);
    // Parameter 51 is the scale factor of group 1. A nonzero code here is also what makes the
    // block appear, and just this one group is listed in it.
    e.iuse(51) = c.iuse;
    EXPECT_EQ(written(tarn_eos::write_info_eos_groupscales, e),
              std::string(" \n  Scale factors for data groups\n"
                          "---------------------------------\n"
                          "   Sca 1:  1.00000           :Scale factor for data group 1") +
                  c.group_mark + "\n");
  }
}

// Checks which sections appear for each kind of set. Entries in present must equal a whole line,
// while entries in absent are prefixes, so a section cannot slip in with other values.
TEST(EosReport, SectionsWrittenByKindOfSet) {
  struct section_case {
    const char* name;
    eos_type set;
    std::vector<std::string> present;
    std::vector<std::string> absent;  // starts of lines that must not appear
  };
  // Pressure model 0 with a thermal model: the compression section and the scale names disappear,
  // and V0 is described as being in the units of the volume data.
  eos_type thermal_only = eos_sets::make_set(0, 3, 1);
  // Model -1 is the P-T-V table, which keeps its compression heading and model name but has no
  // order, reference pressure or parameter lines.
  eos_type table = eos_sets::make_set(-1, 3);
  // The fourth argument makes the set linear. With neither a pressure nor a thermal model, little
  // more than the header lines remain.
  eos_type linear_bare = eos_sets::make_set(0, 3, 0, true);
  eos_type linear_direction = eos_sets::make_set(2, 3, 0, true);
  linear_direction.direction = "  [1 0 0]";
  // With no pressure model, iangle 1 alone turns the class into Angles and brings in the angle
  // lines.
  eos_type angles = eos_sets::make_set(0, 3);
  angles.iangle = 1;
  eos_type groups = eos_sets::make_set(2, 3);
  // Parameter 52 belongs to group 2, so the block must appear without a line for group 1.
  groups.iuse(52) = 2;
  // Blanks matter in these strings: the model line of the compression section starts with four
  // blanks and the thermal one with three, so the prefix "    Model:" excludes the first without
  // touching the second. "Eos Saved: " ends in a blank because the line is written even without a
  // date.
  const section_case cases[] = {
      {"thermal only", thermal_only,
       {"    Class: Volume", "   Model: Berman 1988",
        "      V0:  40.0000           :Reference pressure volume: units as volume data"},
       {"   Pscale:", "   Vscale:", "   Stoichiometry:", "  Compressibility", "    Model:"}},
      {"P-T-V table", table,
       {"   Pscale: GPa", "   Vscale: cm^3/mol", "   Stoichiometry:            1.000",
        "  Compressibility", "    Model: PTV Table"},
       {"    Order:", "   Pressure of reference:", "      V0:"}},
      {"linear without direction", linear_bare,
       {"    Class: Linear", "Direction: Unknown", "Eos Saved: "},
       {"   Pscale:", "  Compressibility", "  Thermal Expansion"}},
      {"linear with direction", linear_direction,
       {"Direction: [1 0 0]", "   Vscale: A", "    Model: Birch-Murnaghan"},
       {"Direction: Unknown"}},
      {"angles", angles,
       {"    Class: Angles", "   Pscale: GPa", "     alpha= 90.000", "     gamma= 90.000"},
       {"    Model:", "   Vscale:"}},
      {"data groups in use", groups,
       {"  Scale factors for data groups",
        "   Sca 2:  1.00000           :Scale factor for data group 2 [FIXED VALUE]"},
       {"   Sca 1:", "     alpha="}},
      {"no data groups", eos_sets::make_set(2, 3), {}, {"  Scale factors for data groups"}},
  };
  for (const section_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = report(c.set);
    for (const std::string& l : c.present) EXPECT_TRUE(has_line(text, l)) << l << "\n" << text;
    for (const std::string& l : c.absent)
      EXPECT_FALSE(has_line_starting(text, l)) << l << "\n" << text;
  }
}

// An extra oscillator with index i is printed as number i + 1, since number 1 is the main thermal
// model. That model keeps the share the extra ones leave: with a fraction of 0.2 it has 1 - 0.2 =
// 0.800.
TEST(EosReport, OscillatorBlockHasBothHeadingsAndThermalBlockTheShare) {
  eos_type e = eos_sets::with_oscillators(8);
  // Switches the second extra oscillator off. The block still names it, as "Oscillator 3: None",
  // because the first one is in use.
  e.iosc(2) = 0;
  tarn_eos::init_eos_osc(e, 2);
  EXPECT_EQ(written(tarn_eos::write_info_eos_oscillator, e),
            R"( 
  Additional Oscillators
--------------------------
 
Oscillator 2: Debye
 
   mfrac:  0.20000           :Fraction of modes with this oscillator
     ThD:  900.000           :Debye Temperature in K
   gamma:  1.10000           :Gruenesien mode gamma for this oscillator
       q:  0.80000           :Gruneisen power law in V/V0  for this oscillator
 
Oscillator 3: None
 
)");
  const auto thermal = lines_of(written(tarn_eos::write_info_eos_thermal, e));
  // Stops the test here when there are fewer than two lines; size() - 2 is unsigned and would wrap
  // to a huge index.
  ASSERT_GE(thermal.size(), 2u);
  EXPECT_EQ(thermal[thermal.size() - 2], " ");
  EXPECT_EQ(thermal.back(), "   This oscillator models  0.800 of the total modes");

  // The report writes the block after the thermal one; without oscillators
  // the block is empty.
  EXPECT_TRUE(has_line(report(e), "Oscillator 3: None"));
  // Clearing the first oscillator empties the whole block and also removes the share line from the
  // thermal block.
  e.iosc(1) = 0;
  EXPECT_EQ(written(tarn_eos::write_info_eos_oscillator, e), "");
  EXPECT_FALSE(has_line_starting(written(tarn_eos::write_info_eos_thermal, e),
                                 "   This oscillator models"));
}

// The extra line needs both osc_allowed and a value of 1 in parameter 14. Models 6 and 8 word it
// differently; in the other rows the ordinary blank line follows the model line.
TEST(EosReport, QCompromiseLine) {
  struct q_case {
    int itherm;
    bool osc_allowed;
    float qcomp;
    const char* line;  // the line after the model line
  };
  const q_case cases[] = {
      {6, true, 1.0f, "           (this is a q-compromise EoS)"},
      {8, true, 1.0f, "           with q-compromise"},
      {7, true, 0.5f, " "},
      {6, false, 1.0f, " "},
  };
  for (const q_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.itherm << " " << c.osc_allowed << " " << c.qcomp);
    eos_type e = eos_sets::make_set(2, 3, c.itherm);
    e.osc_allowed = c.osc_allowed;
    e.params(14) = c.qcomp;
    const auto lines = lines_of(written(tarn_eos::write_info_eos_thermal, e));
    // Index 4 is the model line, after a blank line, the heading, its underline and another blank;
    // index 5 is the line under test.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4].rfind("   Model: ", 0), 0u);
    EXPECT_EQ(lines[5], c.line);
  }
}

// Checks each block alone and then as an unbroken part of the whole report, so the report must add
// nothing inside a block.
TEST(EosReport, CrossAndShearBlocks) {
  eos_type e = eos_sets::make_set(2, 3, 1);
  e.icross = 2;
  tarn_eos::init_eos_cross(e);
  e.ishear = 1;
  tarn_eos::init_eos_shear(e);
  // Code 1 takes the [FIXED VALUE] mark off dG/dP while its neighbours keep theirs, and the esd of
  // 0.05 turns 1.8 into 1.80(5).
  e.iuse(31) = 1;
  e.esd(31) = 0.05f;
  e.params(31) = 1.8f;
  struct block_case {
    const char* name;
    writer write;
    const char* expected;
  };
  const block_case cases[] = {
      {"cross", tarn_eos::write_info_eos_cross, R"( 
 
      P-T cross-terms
---------------------------
 
   Model: Hellfrich-Conn
   delta:  0.00000           :Anderson delta_T, without units
   delPr:  0.00000           :delta_prime for Kprime power law, without units [FIXED VALUE]
 
)"},
      {"shear", tarn_eos::write_info_eos_shear, R"( 
 
  Shear modulus Information
---------------------------
 
   Model: Polynomial
      G0:  100.000           :Shear modulus at Pref, Tref, in pressure units [FIXED VALUE]
   dG/dP:  1.80(5)           :Pressure derivative of shear modulus: no units
    d2G/:  0.00000           :2nd Pressure derivative of shear modulus: P^-1 [FIXED VALUE]
    d3G/:  0.00000           :3rd Pressure derivative of shear modulus: P^-2 [FIXED VALUE]
   dG/dT:  0.00000           :Temperature derivative of shear modulus [FIXED VALUE]
 
)"},
  };
  // Taken before the models are switched off below, while both blocks are still part of the
  // report.
  const std::string whole = report(e);
  for (const block_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(c.write, e), c.expected);
    EXPECT_NE(whole.find(c.expected), std::string::npos);
  }
  // Without their models both blocks are empty, whoever calls them.
  e.icross = 0;
  // Only the model codes go to 0; the parameters stay filled. The blocks must therefore depend on
  // the code and not on whether values are present.
  e.ishear = 0;
  for (const block_case& c : cases) EXPECT_EQ(written(c.write, e), "") << c.name;
  EXPECT_EQ(written(tarn_eos::write_info_eos_transition, e), "");
}

TEST(EosReport, AnglePolynomialLines) {
  struct angle_case {
    const char* name;
    int iangle;
    std::optional<int> angle;
    const char* expected;
  };
  // Without an angle number all three angles are written; a number outside 1 to 3 writes nothing.
  // With iangle 2 the polynomial terms are left out and the reference values stay.
  const angle_case cases[] = {
      {"alpha", 1, 1, "     alpha= 90.000 -0.0125P\n"},
      {"beta keeps its blank", 1, 2, "     beta = 90.000 +1.00000P^2 +0.25000T\n"},
      {"gamma cross terms", 1, 3, "     gamma= 120.00 -0.5000PT +2.00000PT^2\n"},
      {"all three", 1, std::nullopt,
       "     alpha= 90.000 -0.0125P\n"
       "     beta = 90.000 +1.00000P^2 +0.25000T\n"
       "     gamma= 120.00 -0.5000PT +2.00000PT^2\n"},
      {"reference values only", 2, std::nullopt,
       "     alpha= 90.000\n     beta = 90.000\n     gamma= 120.00\n"},
      {"index 0", 1, 0, ""},
      {"index 4", 1, 4, ""},
      {"no angles", 0, std::nullopt, ""},
  };
  eos_type e = eos_sets::make_set(2, 3);
  // The first index is the angle. The second picks the kind of term: 0 the reference value, 1
  // powers of P, 2 powers of T, 3 the cross terms. The third is the power, or for cross terms the
  // position, where 1 is PT and 3 is PT^2. Coefficients left at zero give no term.
  e.angle_poly(1, 1, 1) = -0.0125f;
  e.angle_poly(2, 1, 2) = 1.0f;
  e.angle_poly(2, 2, 1) = 0.25f;
  e.angle_poly(3, 0, 1) = 120.0f;
  e.angle_poly(3, 3, 1) = -0.5f;
  e.angle_poly(3, 3, 3) = 2.0f;
  for (const angle_case& c : cases) {
    SCOPED_TRACE(c.name);
    e.iangle = c.iangle;
    std::ostringstream out;
    tarn_eos::write_info_angle_poly(e, c.angle, &out);
    EXPECT_EQ(out.str(), c.expected);
  }
}

// Leaving out the stream argument sends the text to standard output, which is captured here;
// reading the capture also ends it.
TEST(EosReport, WritesToStandardOutputWithoutAStream) {
  eos_type e = eos_sets::make_set(2, 3);
  e.iangle = 1;
  testing::internal::CaptureStdout();
  tarn_eos::write_info_angle_poly(e, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "     alpha= 90.000\n");
}

}  // namespace

// Blocks whose conditions and ranges the tests above leave open.
namespace {

// Code 1 is enough to bring up the block, and the line then carries no mark.
TEST(EosReport, OneDataGroupInUseGetsItsBlock) {
  eos_type e = eos_sets::make_set(2, 3);
  e.iuse(51) = 1;
  EXPECT_TRUE(has_line(report(e), "   Sca 1:  1.00000           :Scale factor for data group 1"));
}

// Parameters 40 and 45 are the fractions of the two extra oscillators. Both are taken off the main
// share: 1 - 0.2 - 0.1 = 0.700.
TEST(EosReport, TwoExtraOscillators) {
  eos_type e = eos_sets::with_oscillators(7);
  e.params(40) = 0.2f;
  e.params(45) = 0.1f;
  const std::string thermal = written(tarn_eos::write_info_eos_thermal, e);
  EXPECT_TRUE(has_line(thermal, "   This oscillator models  0.700 of the total modes")) << thermal;
  const auto osc = lines_of(written(tarn_eos::write_info_eos_oscillator, e));
  EXPECT_EQ(std::count_if(osc.begin(), osc.end(),
                          [](const std::string& l) { return l.rfind("   mfrac:", 0) == 0; }),
            2);
}

// The set has a thermal and a cross-term model together, so counting the delta lines shows that
// the thermal block does not list the cross terms a second time. Slot 20 shows that a comment
// after many unfilled slots is still printed.
TEST(EosReport, CrossTermsOnlyInTheirBlockDensityAndLastComment) {
  eos_type e = eos_sets::make_set(2, 3, 1);
  e.icross = 2;
  tarn_eos::init_eos_cross(e);
  e.density0 = 0.917f;
  e.comment(20) = "Last comment";
  const auto lines = lines_of(report(e));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("   delta:", 0) == 0; }),
            1);
  EXPECT_TRUE(has_line(report(e), "   Reference density:        0.917"));
  EXPECT_TRUE(has_line(report(e), "  Comment: Last comment"));
}

// A coefficient of 0.0005 must neither be dropped as zero nor lose its sign: it is written with
// five decimals as +0.00050P.
TEST(EosReport, SmallPositiveAngleCoefficientHasItsPlus) {
  eos_type e = eos_sets::make_set(0, 3);
  e.iangle = 1;
  e.angle_poly(1, 1, 1) = 0.0005f;
  std::ostringstream out;
  tarn_eos::write_info_angle_poly(e, 1, &out);
  EXPECT_EQ(out.str(), "     alpha= 90.000 +0.00050P\n");
}

// Loads one set for each letter in axes. The letter is added to the title, so every loaded line in
// the table can be told apart.
tarn_eos::eos_cell_type cell_set(const std::string& system, const std::string& axes) {
  return cell_sets::lettered_cell(system, axes, "Quartz 2024 compression run, axis ");
}

// The cell is taken by non-const reference because the writer brings its stored codes up to date
// before it prints them.
std::string cell_report(tarn_eos::eos_cell_type& cell) {
  std::ostringstream out;
  tarn_eos::write_info_eos_cell_type(cell, &out);
  return out.str();
}

const std::string rule(110, '_');

// Cell sets are indexed 0 for V and 1 to 3 for a, b and c. Without a thermal part, b has PV data
// alone and its flags read Y N N. The title of c is cut after 47 characters, at "forty-s".
TEST(EosCellReport, MonoclinicSetWithObtuseBeta) {
  tarn_eos::eos_cell_type cell = cell_set("Monoclinic b-unique", "Vabc");
  cell.eos(2).itherm = 0;  // b without thermal part
  cell.eos(3).title = "c axis, a long title that runs past the forty-seven characters shown";
  cell.eos(3).pscale_name = "kbar";
  const std::string expected =
      rule + "\n"
      "     The crystal system is Monoclinic b-unique\n"
      "     Monoclinic angle defined eos of cell edges and volume:\n"
      "     Monoclinic angle beta  is set obtuse (>90deg)\n" +
      rule + "\n"
      "  The loaded EoS are:                                         PV    VT    PVT  PSCALE"
      "      VSCALE\n"
      "  V   : Quartz 2024 compression run, axis V                    Y     Y     Y   GPa"
      "         cm^3/mol\n"
      "  a   : Quartz 2024 compression run, axis a                    Y     Y     Y   GPa"
      "         A\n"
      "  b   : Quartz 2024 compression run, axis b                    Y     N     N   GPa"
      "         A\n"
      "  c   : c axis, a long title that runs past the forty-s        Y     Y     Y   kbar"
      "        A\n" +
      rule + "\n \n";
  EXPECT_EQ(cell_report(cell), expected);
  // The flags stand under PV, VT and PVT (columns 64, 70, 76), the units
  // under PSCALE and VSCALE.
  const auto lines = lines_of(expected);
  const std::string& head = lines[5];
  const std::string& v_line = lines[6];
  struct Word {
    const char* word;
    std::size_t column;  // 0-based position of the value in the V line
  };
  // Each value must start inside the columns of its heading word and follow a blank. The trailing
  // blanks in "PV " and "VT " widen those spans to three columns.
  for (const Word& w : {Word{"PV ", 63}, Word{"VT ", 69}, Word{"PVT", 75}, Word{"PSCALE", 79},
                        Word{"VSCALE", 91}}) {
    SCOPED_TRACE(w.word);
    const auto column = head.find(w.word);
    EXPECT_GE(w.column, column);
    EXPECT_LT(w.column, column + std::string(w.word).size());
    EXPECT_NE(v_line[w.column], ' ');
    EXPECT_EQ(v_line[w.column - 1], ' ');
  }
}

TEST(EosCellReport, AngleSectionsAndAxisLines) {
  struct Case {
    const char* system;
    const char* axes;
    bool polynomial;
    bool obtuse;
    std::vector<std::string> angle_lines;  // between the first two rules
    std::vector<std::string> axis_lines;   // those that are not "loaded"
  };
  // The rows cover the choice of angle text. A monoclinic cell without a unique axis gets a
  // notice, and the system name also works in lower case. Polynomials replace the obtuse or acute
  // lines and are reported as ignored for orthorhombic cells. Cubic and isotropic cells have no
  // angle lines even with the obtuse flags set.
  const std::vector<Case> cases = {
      {"Monoclinic", "Vabc", false, true, {"     Monoclinic unique axis has not been set"}, {}},
      {"Monoclinic c-unique", "Vab", true, true,
       {"     Monoclinic angle defined by polynomial:", "     gamma= 90.000"},
       {"  c   :  No eos loaded but will be calculated from others"}},
      {"monoclinic a-unique", "Vabc", false, false,
       {"     Monoclinic angle defined eos of cell edges and volume:",
        "     Monoclinic angle alpha is set acute (<90deg)"},
       {}},
      {"Triclinic", "Vabc", false, false,
       {"     Triclinic angles defined by eos of cell edges, volume, and d-spacings:",
        "     Triclinic angle alpha is set acute  (<90deg)",
        "     Triclinic angle beta  is set acute  (<90deg)",
        "     Triclinic angle gamma is set acute  (<90deg)"},
       {"  d100:  No eos loaded", "  d010:  No eos loaded", "  d001:  No eos loaded"}},
      {"Triclinic", "abc", true, true,
       {"     Triclinic angles defined by polynomials:", "     alpha= 90.000",
        "     beta = 90.000", "     gamma= 90.000"},
       {"  V   :  No eos loaded but will be calculated from others"}},
      {"Orthorhombic", "Vabc", true, true,
       {"     Polynomials for angles have been loaded but the crystal system has fixed angles",
        "     The angle polynomials will be ignored unless you change the system to triclinic or "
        "monoclinic"},
       {}},
      {"Cubic", "a", false, true, {},
       {"  V   :  No eos loaded but will be calculated from others",
        "  b   :  No eos loaded but set by symmetry",
        "  c   :  No eos loaded but set by symmetry"}},
      {"Isotropic", "V", false, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.axes);
    tarn_eos::eos_cell_type cell = cell_set(c.system, c.axes);
    cell.obtuse.fill(c.obtuse);
    cell.angle_eos.iangle = c.polynomial ? 1 : 0;
    const auto lines = lines_of(cell_report(cell));
    ASSERT_GE(lines.size(), 4u + c.angle_lines.size());
    // The angle lines start at index 2, after the first rule and the system line, so the second
    // rule moves down by their number.
    EXPECT_EQ(lines[2 + c.angle_lines.size()], rule);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + c.angle_lines.size()),
              c.angle_lines);
    // Skips that rule and the table heading at the front, and the closing rule and blank line at
    // the end, which leaves one line for each set. Their number is n + 1 because V has index 0.
    const std::vector<std::string> axis(lines.begin() + 4 + c.angle_lines.size(), lines.end() - 2);
    EXPECT_EQ(static_cast<int>(axis.size()), cell.n + 1);
    std::vector<std::string> others;
    for (const std::string& l : axis)
      if (l.find(": Quartz") == std::string::npos) others.push_back(l);
    EXPECT_EQ(others, c.axis_lines);
  }
}

TEST(EosCellReport, UniqueAxisLineAndSetTypesBroughtUpToDate) {
  tarn_eos::eos_cell_type cell = cell_set("Cubic", "a");
  cell.loaded(0) = 0;  // stale codes are recomputed
  // The error flag is shared by the whole library. Raising it first shows that writing the report
  // clears an old error.
  tarn_eos::set_err_eos("old");
  const std::string text = cell_report(cell);
  EXPECT_TRUE(has_line(text, "  V   :  No eos loaded but will be calculated from others"));
  EXPECT_FALSE(tarn_eos::err_eos);
}

// Each angle line reads the obtuse flag of its own angle.
TEST(EosCellReport, EachAngleLineHasItsOwnObtuseFlag) {
  struct Case {
    const char* system;
    std::array<bool, 3> obtuse;
    std::vector<std::string> lines;  // the angle lines after the section title
  };
  // In the c-unique row alpha and beta are obtuse but gamma is not, so a writer that looked at the
  // wrong flag would print obtuse.
  const std::vector<Case> cases = {
      {"Monoclinic b-unique", {false, true, false},
       {"     Monoclinic angle beta  is set obtuse (>90deg)"}},
      {"Monoclinic c-unique", {true, true, false},
       {"     Monoclinic angle gamma is set acute (<90deg)"}},
      {"Triclinic", {false, true, false},
       {"     Triclinic angle alpha is set acute  (<90deg)",
        "     Triclinic angle beta  is set obtuse (>90deg)",
        "     Triclinic angle gamma is set acute  (<90deg)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    tarn_eos::eos_cell_type cell = cell_set(c.system, "Vabc");
    // The library array counts from 1 and std::array from 0, hence the shift by one.
    for (int i = 1; i <= 3; ++i) cell.obtuse(i) = c.obtuse[static_cast<std::size_t>(i - 1)];
    const auto lines = lines_of(cell_report(cell));
    ASSERT_GE(lines.size(), 3u + c.lines.size());
    // The angle lines begin at index 3, after the rule, the system line and the section title.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 3 + c.lines.size()),
              c.lines);
  }
}

}  // namespace
