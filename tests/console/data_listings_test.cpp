// LIST and LIST CELL: headings, observed and calculated columns, residuals,
// repeated headings, the cell listing and the library message lines.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "dataset_fixture.hpp"
#include "model_sets.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"

namespace {

using korvan_data::list_cells;
using korvan_data::list_data;
using korvan_data::report_error;
using korvan_test::obs_row;
using tarn_eos::eos_type;

// LIST and LIST CELL write this same line when the dataset is empty.
constexpr const char* no_data =
    "             THERE ARE NO DATA LOADED - USE \"READ\" TO LOAD DATA TO KORVAN";

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

// A parameter set of V0 = 40 A^3, K0 = 160, K' = 4 (or L0, M0, M' of a
// linear set); with itherm 1 a Berman thermal model; imodel 0 leaves the
// set without a P-V model.
eos_type test_set(int imodel, int itherm = 0, bool linear = false) {
  // The last argument is K'. At 4 the third-order term of the Birch-Murnaghan equation vanishes,
  // which lets bm3_pressure check the library with a short formula.
  eos_type e = korvan_test::model_set("BM3 test", imodel, itherm, linear, 4.0f);
  if (!linear) e.vscale_name = "A^3";
  return e;
}

// Birch-Murnaghan third-order pressure with K' = 4 in double precision.
double bm3_pressure(double v, double v0, double k0) {
  const double x = std::cbrt(v0 / v);
  // The factor 1 + 0.75 (K' - 4) (x^2 - 1) of the full equation is 1 for K' = 4 and is left out.
  // At v = v0 the cube root is 1 and the pressure 0; a smaller v gives a positive one.
  return 1.5 * k0 * (std::pow(x, 7) - std::pow(x, 5));
}

// The whitespace-separated words of a line, and those read as numbers.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}
std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  // stod throws on a word that is no number, such as a field of asterisks, so an overflowing
  // column makes the test fail here.
  for (const auto& w : words(line)) v.push_back(std::stod(w));
  return v;
}

// Index of the first line that begins with the text, -1 when none.
int find_line(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
  return -1;
}

// The listing uses the dataset together with the working arrays and the current set in eosconsole,
// all of them globals. A test therefore sets eosconsole first, then loads, then builds the arrays
// and lists.
class DataListingsTest : public korvan_test::DatasetTest {
 protected:
  // The working arrays of the fitted quantity V or a, as the selection
  // builds them from the dataset.
  static void working_arrays(const std::string& quantity = "V") {
    using namespace eos_console;
    const int n = dat.n;
    const bool v = quantity == "V";
    // Columns 1 to 3 hold pressure, temperature and the fitted quantity, and columns 4 to 6 their
    // esds in the same order.
    pvt = tarn::dmatrix<float>(n, 6);
    xtype = tarn::darray<int>(n);
    for (int i = 1; i <= n; ++i) {
      const auto& o = dat.eosd(i);
      pvt(i, 1) = o.p;
      // A temperature that is not positive is replaced by the reference temperature of the current
      // set, which is why eosconsole has to be chosen before this call.
      pvt(i, 2) = o.t > 0.0f ? o.t : eosconsole.tref;
      pvt(i, 3) = v ? o.v : o.cell(1);
      pvt(i, 4) = o.sigp;
      pvt(i, 5) = o.sigt;
      pvt(i, 6) = v ? o.sigv : o.sigcell(1);
      xtype(i) = o.xtype;
    }
    // The name and the units must match the quantity in columns 3 and 6, since the headings and
    // the choice of calculated columns depend on them.
    fitdat = quantity;
    pscale_fit = dat.pscale_name;
    vscale_fit = v ? dat.vscale_name : dat.lscale_name;
  }

  static void load_v(const std::vector<obs_row>& rows) {
    // The arrays are sized and filled from the dataset, so it must be loaded first.
    load(rows);
    working_arrays("V");
  }
};

// ---------------------------------------------------------------------------
// No data

TEST_F(DataListingsTest, NoDataEndsTheListingOrShowsACountOfZero) {
  struct no_data_case {
    const char* name;
    void (*list)();
    std::vector<std::string> expected;
  };
  // With the option the heading block is skipped, and the count is shown even when it is 0. The
  // options are read without regard to case: "NoHead", "Nohead" and "nohead" all occur in these
  // tests.
  const std::vector<no_data_case> cases = {
      {"LIST", [] { list_data(""); }, {"", no_data}},
      {"LIST nohead", [] { list_data("NoHead"); }, {"", "  THE   0 LOADED DATA ARE AS FOLLOWS:"}},
      {"LIST CELL", [] { list_cells(eos_console::dat, ""); }, {"", no_data}},
  };
  // A usable set is in place, so the missing data are the only reason for the message.
  eos_console::eosconsole = test_set(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.list();
    EXPECT_EQ(screen_lines(), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Observed and calculated columns

TEST_F(DataListingsTest, VolumeSetShowsHeadingsAndSignedResidualsOfPAndV) {
  eos_console::eosconsole = test_set(2);
  const eos_type& eos = eos_console::eosconsole;
  // One volume above and one below the set's curve.
  const float v1 = tarn_eos::get_volume(2.0f, 298.0f, eos) * 1.002f;
  const float v2 = tarn_eos::get_volume(5.0f, 298.0f, eos) * 0.998f;
  load_v({{.p = 2.0f, .t = 298.0f, .v = v1, .sigp = 0.05f, .sigv = 0.02f},
          {.p = 5.0f, .t = 298.0f, .v = v2, .sigp = 0.05f, .sigv = 0.02f}});
  list_data("");
  const auto lines = screen_lines();

  const std::string heading =
      "  N USE         P      esdP      T(K)       V      esd(V)      Pcal    deltaP delta/esd"
      "    V  cal    deltaV   delV/esd";
  const std::string bracket = "<" + dashes(20) + "Observed Values" + dashes(22) + "><" +
                              dashes(16) + "Calculated Values" + dashes(24) + ">";
  // The pressure unit stands twice, in capitals under the observed column and as "GPa" under the
  // calculated one.
  const std::string units =
      blanks(14) + "GPA" + blanks(24) + "A^3" + blanks(20) + "GPa" + blanks(23) + "A^3";
  const std::vector<std::string> top = {"",
                                        "           The title on the data file is:  Test data",
                                        "           The calculated values are from: BM3 test",
                                        "",
                                        "  THE   2 LOADED DATA ARE AS FOLLOWS:",
                                        bracket,
                                        heading,
                                        units};
  // The sizes must agree before lines are taken by index: the headings and then one line for each
  // of the two data.
  ASSERT_EQ(lines.size(), top.size() + 2);
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(lines[i], top[i]) << "line " << i;

  const float vs[2] = {v1, v2};
  const float ps[2] = {2.0f, 5.0f};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k + 1);
    const std::vector<double> got = numbers(lines[top.size() + k]);
    ASSERT_EQ(got.size(), 13u);
    // Pcal is checked against the formula in double precision, independently of the library. Vcal
    // comes from the library, as it needs the inverse of that formula.
    const double pcal = bm3_pressure(vs[k], 40.0, 160.0);
    const double vcal = tarn_eos::get_volume(ps[k], 298.0f, eos);
    // The order is that of the heading: number, use flag, P, esd P, T, V, esd V, then calculated
    // value, difference and ratio for P and again for V.
    const double expected[13] = {k + 1.0, 1.0, ps[k], 0.05, 298.0, vs[k], 0.02,
                                 pcal, ps[k] - pcal, std::fabs(ps[k] - pcal) / 0.05,
                                 vcal, vs[k] - vcal, std::fabs(vs[k] - vcal) / 0.02};
    for (int j = 0; j < 13; ++j)
      EXPECT_NEAR(got[j], expected[j], 2e-4 + 2e-4 * std::fabs(expected[j])) << "column " << j;
    // Above the curve the observed P exceeds Pcal; below it both deltas are
    // negative, while the ratios stay positive.
    EXPECT_EQ(got[8] > 0.0, k == 0);
    EXPECT_EQ(got[11] > 0.0, k == 0);
    EXPECT_GT(got[9], 0.0);
    EXPECT_GT(got[12], 0.0);
  }
}

TEST_F(DataListingsTest, CalculatedColumnsFollowTheSetAndTheFittedQuantity) {
  struct columns_case {
    const char* name;
    eos_type eos;
    const char* quantity;
    float p;  // 0: the dataset has no P column
    bool pcal, xcal;
  };
  // Calculated columns need a set of the same kind as the fitted quantity: a volume set with V or
  // a linear set with a. A thermal model without a P-V model still gives X at the observed
  // temperature but no Pcal, and without a pressure column Pcal is left out while X remains.
  const std::vector<columns_case> cases = {
      {"volume set, V fitted", test_set(2), "V", 2.0f, true, true},
      {"volume set, a fitted", test_set(2), "a", 2.0f, false, false},
      {"linear set, V fitted", test_set(2, 0, true), "V", 2.0f, false, false},
      {"linear set, a fitted", test_set(2, 0, true), "a", 2.0f, true, true},
      {"thermal model only", test_set(0, 1), "V", 2.0f, false, true},
      {"no P column", test_set(2), "V", 0.0f, false, true},
      {"no model", test_set(0), "V", 2.0f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share global state, so each starts from a reset before its own set is put in.
    korvan_test::reset_console_state();
    eos_console::eosconsole = c.eos;
    // The row carries both V and a with their esds, so either can be the fitted quantity. The esd
    // of the pressure is not given, and its column does not appear.
    load({{.p = c.p, .t = 500.0f, .v = 39.5f, .sigv = 0.02f, .a = 5.0f, .siga = 0.001f}});
    working_arrays(c.quantity);
    list_data("");
    const auto lines = screen_lines();
    const int at = find_line(lines, "  N USE");
    // The index must be valid before the lines at and above it are read.
    ASSERT_GE(at, 0);
    const std::string& heading = lines[at];
    const std::string q = c.quantity;
    EXPECT_EQ(heading.find("Pcal") != std::string::npos, c.pcal) << heading;
    EXPECT_EQ(heading.find("    " + q + "  cal    delta" + q + "   del" + q + "/esd") !=
                  std::string::npos,
              c.xcal)
        << heading;
    // The bracket marks the calculated block only where Pcal stands.
    EXPECT_EQ(lines[at - 1].find("Calculated Values") != std::string::npos, c.pcal);
    // One number per heading column: 5 observed (N, USE, P or not, T, X,
    // esd X) and 3 per calculated block.
    const std::size_t observed = c.p > 0.0f ? 6 : 5;
    // With pressure and both blocks this makes 6 + 3 + 3 = 12 words; the thermal set has 6 + 3 = 9
    // and the set without a model 6.
    EXPECT_EQ(words(lines.back()).size(), observed + (c.pcal ? 3 : 0) + (c.xcal ? 3 : 0));
    const bool from = lines.size() > 2 && lines[2].rfind("           The calculated values", 0) == 0;
    // The line naming the source of the calculated values appears as soon as the set has a P-V or
    // a thermal model, even if its kind does not suit the fitted quantity and no column is shown.
    EXPECT_EQ(from, c.eos.imodel != 0 || c.eos.itherm != 0);
    // No message line may accompany these listings, not even where the calculated columns are left
    // out.
    EXPECT_EQ(find_line(lines, "*****"), -1);
  }
}

TEST_F(DataListingsTest, ThermalOnlySetCalculatesVolumeAtTheObservedT) {
  eos_console::eosconsole = test_set(0, 1);
  const eos_type& eos = eos_console::eosconsole;
  // A pressure of 0.0001 GPa is 1 bar, so the volume differs from V0 almost wholly by thermal
  // expansion.
  load_v({{.p = 0.0001f, .t = 700.0f, .v = 40.5f, .sigv = 0.05f}});
  list_data("");
  const std::vector<double> got = numbers(screen_lines().back());
  // The nine numbers are N, use flag, P, T, V, esd V, Vcal, difference and ratio, so Vcal has
  // index 6.
  ASSERT_EQ(got.size(), 9u);
  const double vcal = tarn_eos::get_property_x(0.0001f, 700.0f, eos, 0);
  EXPECT_GT(vcal, 40.0);  // expanded from V0 at 298 K
  EXPECT_NEAR(got[6], vcal, 2e-4 * vcal);
  EXPECT_NEAR(got[7], 40.5 - vcal, 2e-4);
  EXPECT_NEAR(got[8], std::fabs(40.5 - vcal) / 0.05, 5e-3);
}

TEST_F(DataListingsTest, GroupScaleMultipliesXcalAndTheRatioStaysOnTheObservedScale) {
  eos_console::eosconsole = test_set(2);
  // Parameter 51 is the scale factor applied to the group of this datum.
  eos_console::eosconsole.params(51) = 1.02f;
  const eos_type& eos = eos_console::eosconsole;
  // The datum is placed 0.04 above the scaled curve. With an esd of 0.02 the ratio is 2; dividing
  // by an esd reduced by the scale would give 2.04.
  const float v = 1.02f * tarn_eos::get_volume(3.0f, 298.0f, eos) + 0.04f;
  load_v({{.p = 3.0f, .t = 298.0f, .v = v, .sigp = 0.05f, .sigv = 0.02f}});
  list_data("");
  const auto lines = screen_lines();
  const int msg = find_line(lines, "     **********Scale factors in use");
  // The line before the message is read next, so the message must not be the first line.
  ASSERT_GT(msg, 0);
  EXPECT_EQ(lines[msg - 1], "");
  EXPECT_EQ(lines[msg],
            "     **********Scale factors in use: Calculated values have been scaled to observed "
            "values**********");

  const std::vector<double> got = numbers(lines.back());
  ASSERT_EQ(got.size(), 13u);
  // For Pcal the observed volume is first divided by 1.02, which brings it back to the scale of
  // the set.
  const double pcal = bm3_pressure(v / 1.02f, 40.0, 160.0);
  const double vcal = 1.02 * tarn_eos::get_volume(3.0f, 298.0f, eos);
  EXPECT_NEAR(got[7], pcal, 2e-4 * pcal);
  EXPECT_NEAR(got[10], vcal, 2e-4 * vcal);
  EXPECT_NEAR(got[11], v - vcal, 2e-4);
  EXPECT_NEAR(got[12], std::fabs(v - vcal) / 0.02, 1e-3);  // 2, not 2.04
}

TEST_F(DataListingsTest, ModuliGetATypeColumnAndTheirLabels) {
  // The second datum is a bulk modulus and not a volume, so the listing has to tell the kinds
  // apart with a column of labels and the general heading "Value".
  load_v({{.p = 1.0f, .t = 298.0f, .v = 39.7f}, {.p = 2.0f, .t = 298.0f, .v = 168.0f, .kind = 1}});
  list_data("");
  const auto lines = screen_lines();
  const int at = find_line(lines, "  N USE");
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines[at], "  N USE TYPE       P      T(K)     Value       esd");
  // Two data kinds: the unit of X is left out.
  EXPECT_EQ(lines[at + 1], blanks(17) + "GPA");
  // The pressure ends under the P of the heading whatever the label.
  EXPECT_EQ(lines[at + 2].substr(0, 20), "  1  1  V    1.00000");
  EXPECT_EQ(lines[at + 3].substr(0, 20), "  2  1  KT   2.00000");
}

TEST_F(DataListingsTest, WeightColumnIsAddedAndTitlesLeftOut) {
  load_v({{.p = 1.0f, .t = 298.0f, .v = 39.7f, .sigv = 0.02f},
          {.p = 2.0f, .t = 298.0f, .v = 39.5f, .sigv = 0.02f}});
  // The plain listing gives the text to which the weights are added. It is stored before the
  // second call, because that one is read from the screen separately.
  list_data("");
  const auto plain = screen_lines();
  const std::vector<float> weights = {4.0f, 0.25f};
  list_data("Nohead weight", weights);
  const auto weighted = screen_lines();

  // The seven lines are a blank, the count, the bracket, the heading, the units and two data; the
  // title lines are gone.
  ASSERT_EQ(weighted.size(), 7u);
  EXPECT_EQ(weighted[0], "");
  EXPECT_EQ(weighted[1], "  THE   2 LOADED DATA ARE AS FOLLOWS:");
  // Counted from the end of the plain listing, the heading stands fourth, before the units and the
  // two data lines.
  EXPECT_EQ(weighted[3], plain.end()[-4] + "       Wt");
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k + 1);
    const std::string& w = weighted[5 + k];
    const std::string& p = plain.end()[-2 + k];
    EXPECT_EQ(w.substr(0, p.size()), p);
    // The weight takes 12 characters after an otherwise unchanged line.
    EXPECT_EQ(w.size(), p.size() + 12);
    // 4 and 0.25 are exact in binary, so the printed weight can be compared as an equal value.
    EXPECT_DOUBLE_EQ(numbers(w).back(), weights[static_cast<std::size_t>(k)]);
  }
}

// ---------------------------------------------------------------------------
// Repeated headings

TEST_F(DataListingsTest, HeadingsRepeatEveryFiftyWhileMoreThanTenFollow) {
  struct repeat_case {
    int n;
    std::vector<int> first_after_heading;
  };
  // A new heading before datum 51 needs more than ten data after it: of 61 data ten follow, of 62
  // eleven do. With 160 data the heading before 151 is dropped, since only nine would follow.
  const std::vector<repeat_case> cases = {
      {55, {1}}, {61, {1}}, {62, {1, 51}}, {75, {1, 51}}, {160, {1, 51, 101}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    korvan_test::reset_console_state();
    eos_console::eosconsole = test_set(2);
    std::vector<obs_row> rows;
    for (int i = 1; i <= c.n; ++i)
      rows.push_back({.p = 0.01f * static_cast<float>(i), .t = 298.0f, .v = 40.0f, .sigv = 0.02f});
    load_v(rows);
    list_data("");
    const auto lines = screen_lines();
    std::vector<int> after;
    int data_lines = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("  N USE", 0) == 0) {
        EXPECT_EQ(lines[i - 1].front(), '<');
        // The units stand between the heading and the first datum, whose number takes the first
        // three characters.
        after.push_back(std::stoi(lines[i + 2].substr(0, 3)));
      }
      // The third character is the last digit of the number on a data line, while it is a letter
      // or a blank in the headings and the count line. The size is tested first so that the empty
      // line is not indexed.
      if (lines[i].size() > 3 && std::isdigit(static_cast<unsigned char>(lines[i][2]))) ++data_lines;
    }
    EXPECT_EQ(after, c.first_after_heading);
    EXPECT_EQ(data_lines, c.n);
  }
}

TEST_F(DataListingsTest, TenThousandDataAllListWithTheirNumbers) {
  eos_console::eosconsole = test_set(2);
  const int n = 10000;
  std::vector<obs_row> rows(static_cast<std::size_t>(n),
                            obs_row{.p = 1.0f, .t = 298.0f, .v = 39.75f, .sigp = 0.05f, .sigv = 0.02f,
                                    .a = 5.0f});
  load_v(rows);
  // The option removes the titles, so two lines come before the first heading: a blank one and the
  // count.
  list_data("nohead");
  auto lines = screen_lines();
  // Headings before 1, 51, ..., 9951: 200 times three lines.
  EXPECT_EQ(lines.size(), 2u + 200u * 3u + static_cast<std::size_t>(n));
  EXPECT_EQ(lines[1], "  THE 10000 LOADED DATA ARE AS FOLLOWS:");
  // The number takes five characters instead of three and pushes the rest of the line to the right
  // without closing up the gap before the use flag.
  EXPECT_EQ(lines.back().substr(0, 19), "10000  1    1.00000");
  EXPECT_EQ(find_line(lines, "*****"), -1);

  // The cell columns move right with the wider number.
  list_cells(eos_console::dat, "noinfo");
  lines = screen_lines();
  EXPECT_EQ(lines[2], "           The 10000 unit cell data are:");
  EXPECT_EQ(lines.back().substr(0, 27), "10000  1  1.00(5)   298.000");
}

// ---------------------------------------------------------------------------
// Temperature scale

TEST_F(DataListingsTest, UserScaleAppliesToListButCellsStayInKelvin) {
  struct scale_case {
    char scale;
    const char* heading;
    double t_shown;
  };
  // 298.15 K is 25 C. The second row checks the conversion and the heading together, so a
  // converted value under the old label would fail.
  const std::vector<scale_case> cases = {{'K', "      T(K)", 298.15}, {'C', "      T(C)", 25.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    korvan_test::reset_console_state();
    tov_console::tscale = c.scale;
    load_v({{.p = 1.0f, .t = 298.15f, .v = 39.7f, .a = 5.0f}});
    list_data("");
    auto lines = screen_lines();
    const int at = find_line(lines, "  N USE");
    ASSERT_GE(at, 0);
    EXPECT_NE(lines[at].find(c.heading), std::string::npos) << lines[at];
    // Without an esd for the pressure the temperature is the fourth number: N, use flag, P, T.
    EXPECT_NEAR(numbers(lines.back())[3], c.t_shown, 1e-3);

    list_cells(eos_console::dat, "");
    lines = screen_lines();
    // The number and the use flag take 7 characters and the pressure 10, so the temperature starts
    // at position 17. The same kelvin text is expected for both user scales.
    EXPECT_EQ(lines.back().substr(17, 10), " 298.150  ");
  }
}

// ---------------------------------------------------------------------------
// LIST CELL

TEST_F(DataListingsTest, CellListingColumnsAndValueEsdTexts) {
  struct cells_case {
    const char* name;
    int second_group;
    const char* options;
    const char* system;
    std::vector<std::string> info;  // the lines between the first blank and the count
  };
  // The title and the crystal system appear unless "noinfo" is given, and a dataset without a
  // system says so in a line of its own.
  const std::vector<cells_case> cases = {
      {"one group", 1, "", "", {"           The title on the data file is:  Test data",
                                "           No crystal system has been set for this data"}},
      {"two groups, noinfo", 2, "NOINFO", "", {}},
      {"crystal system", 1, "", "Cubic", {"           The title on the data file is:  Test data",
                                          "           The crystal system is:  Cubic"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korvan_test::reset_console_state();
    // Only edge a is given for these cells, and the listing shows b and c equal to it with angles
    // of 90. The second datum has no esds for its edges and volume, so they print as plain
    // numbers.
    tarn_eos::eos_data_list_type list = korvan_test::dataset_of(
        {{.p = 1.5f, .t = 298.0f, .v = 74.69f, .sigp = 0.03f, .sigv = 0.01f, .a = 5.4321f,
          .siga = 0.0003f, .sigb = 0.0003f, .sigc = 0.0003f},
         {.p = 3.0f, .t = 1273.15f, .v = 159.1f, .sigp = 0.03f, .sigt = 0.12f,
          .group = c.second_group, .a = 5.41f}});
    list.system = c.system;
    list_cells(list, c.options);
    const auto lines = screen_lines();

    const bool groups = c.second_group != 1;
    // The group column appears only when there is more than one group and takes three characters,
    // which shifts all that follows.
    const int col = groups ? 11 : 8;  // where the pressure starts
    std::vector<std::string> expected = {""};
    expected.insert(expected.end(), c.info.begin(), c.info.end());
    expected.push_back("");
    expected.push_back("           The   2 unit cell data are:");
    expected.push_back("");
    // The temperature 1273.15(12) needs 12 columns: its column widens by 2
    // and the heading and units right of it move with it.
    expected.push_back(std::string(groups ? "  N USE GP" : "  N USE") +
                       "   P        T            a         b         c       alpha    beta      "
                       "gamma       V");
    // The first gap follows the start of the pressure column, and the + 2 in the second is the
    // widening of the temperature column, so the units stay under their headings in both layouts.
    expected.push_back(blanks(col + 1) + "GPA" + blanks(39 - col - 4 + 2) + "A" + blanks(24) +
                       "degrees" + blanks(15) + "A^3");
    const std::string edge = " 5.4321(3)";
    const std::string angle = " 90.0000  ";
    // V = 74.690(10) needs the whole field and gives up its sign blank.
    expected.push_back(std::string(groups ? "  1  1  1 " : "  1  1 ") + " 1.50(3)  " +
                       " 298.000    " + edge + edge + edge + angle + angle + angle + "74.690(10)");
    expected.push_back(std::string(groups ? "  2  1  2 " : "  2  1 ") + " 3.00(3)  " +
                       " 1273.15(12)" + " 5.41000  " + " 5.41000  " + " 5.41000  " + angle + angle +
                       angle + " 159.100");
    EXPECT_EQ(lines, expected);
    // The fourth entry from the end is the heading; 95 against 92 characters is the width of the
    // group column.
    EXPECT_EQ(expected[expected.size() - 4].size(), groups ? 95u : 92u);
  }
}

// Cells whose value(esd) texts pass 10 characters: a triclinic cell with a
// long edge, a 3-digit edge with 3 decimals and 3-digit angles with 2-digit
// esds, and a monoclinic cell whose beta has esds 0.02 and 0.001.  Each
// column is as wide as its longest text with its sign blank; every value
// and esd is shown whole, apart from its neighbours.
TEST_F(DataListingsTest, WideCellTextsWidenTheirColumns) {
  struct wide_case {
    const char* name;
    std::vector<korvan_test::obs_row> rows;
    std::vector<std::array<float, 6>> angles;  // alpha, beta, gamma and their esds
    std::vector<std::string> expected;         // heading, units, data lines
  };
  // In the triclinic cell the columns of a, alpha and beta grow, as 15.1235(12) has 11 characters
  // and takes 12 with its blank. In the monoclinic one only beta grows: 100.000(20) and
  // 95.0000(10) are both 11 long although they differ in decimals, so the two rows stay aligned.
  const std::vector<wide_case> cases = {
      {"triclinic",
       {{.p = 1.5f, .t = 298.0f, .v = 1234.5f, .sigp = 0.03f, .sigv = 0.3f, .a = 15.12345f,
         .b = 25.5432f, .c = 110.123f, .siga = 0.00123f, .sigb = 0.0456f, .sigc = 0.005f}},
       {{100.0f, 120.0f, 95.5f, 0.02f, 0.015f, 0.3f}},
       {std::string("  N USE") + "   P      " + "  T       " + "   a        " + "   b      " +
            "   c      " + " alpha      " + "beta        " + "gamma     " + "  V",
        std::string(9, ' ') + "GPA" + std::string(29, ' ') + "A" + std::string(24, ' ') +
            "degrees" + std::string(19, ' ') + "A^3",
        std::string("  1  1 ") + " 1.50(3)  " + " 298.000  " + " 15.1235(12)" + " 25.54(5) " +
            "110.123(5)" + " 100.000(20)" + " 120.000(15)" + " 95.5(3)  " + " 1234.5(3)"}},
      {"monoclinic",
       {{.p = 1.5f, .t = 298.0f, .v = 150.0f, .sigp = 0.03f, .a = 5.4321f, .siga = 0.0003f,
         .sigb = 0.0003f, .sigc = 0.0003f},
        {.p = 3.0f, .t = 298.0f, .v = 149.0f, .sigp = 0.03f, .a = 5.4321f, .siga = 0.0003f,
         .sigb = 0.0003f, .sigc = 0.0003f}},
       {{90.0f, 100.0f, 90.0f, 0.0f, 0.02f, 0.0f}, {90.0f, 95.0f, 90.0f, 0.0f, 0.001f, 0.0f}},
       {std::string("  N USE") + "   P      " + "  T       " + "   a      " + "   b      " +
            "   c      " + " alpha    " + "beta        " + "gamma     " + "  V",
        std::string(9, ' ') + "GPA" + std::string(27, ' ') + "A" + std::string(24, ' ') +
            "degrees" + std::string(17, ' ') + "A^3",
        std::string("  1  1 ") + " 1.50(3)  " + " 298.000  " + " 5.4321(3)" + " 5.4321(3)" +
            " 5.4321(3)" + " 90.0000  " + " 100.000(20)" + " 90.0000  " + " 150.000",
        std::string("  2  1 ") + " 3.00(3)  " + " 298.000  " + " 5.4321(3)" + " 5.4321(3)" +
            " 5.4321(3)" + " 90.0000  " + " 95.0000(10)" + " 90.0000  " + " 149.000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korvan_test::reset_console_state();
    tarn_eos::eos_data_list_type list = korvan_test::dataset_of(c.rows);
    for (int i = 1; i <= list.n; ++i) {
      // The six floats are three angles followed by their three esds, so for k = 1 the esd stands
      // at index 3, that is k + 2.
      const auto& a = c.angles[static_cast<std::size_t>(i - 1)];
      for (int k = 1; k <= 3; ++k) {
        list.eosd(i).ang(k) = a[static_cast<std::size_t>(k - 1)];
        list.eosd(i).sigang(k) = a[static_cast<std::size_t>(k + 2)];
      }
    }
    list_cells(list, "noinfo");
    const auto lines = screen_lines();
    ASSERT_GE(lines.size(), 4u);
    // The first four lines are two blanks, the count and another blank. The size check above keeps
    // the start of this range within the lines.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.expected);
    for (const auto& l : lines) EXPECT_EQ(l.find('*'), std::string::npos) << l;
  }
}

// A text that fills its field without a sign blank (an angle of 101.00(17)
// after one of 89.00(17), a negative pressure) is kept apart from the field
// before it by a blank.
TEST_F(DataListingsTest, FullCellTextsKeepABlankBeforeThem) {
  korvan_test::reset_console_state();
  tarn_eos::eos_data_list_type list = korvan_test::dataset_of(
      {{.p = -0.5f, .t = 298.0f, .v = 150.0f, .sigp = 0.05f, .a = 5.4321f, .siga = 0.0003f,
        .sigb = 0.0003f, .sigc = 0.0003f}});
  const float angles[] = {89.0f, 101.0f, 90.0f};
  for (int k = 1; k <= 3; ++k) {
    list.eosd(1).ang(k) = angles[k - 1];
    // The esd of 0.17 gives both alpha and beta two decimals: 89.00(17) has 9 characters and
    // 101.00(17) has 10, filling a field of ten. Gamma has no esd and stays short.
    list.eosd(1).sigang(k) = k < 3 ? 0.17f : 0.0f;
  }
  list_cells(list, "noinfo");
  const auto lines = screen_lines();
  ASSERT_GE(lines.size(), 7u);
  // Four opening lines, the heading and the units come first, so the only datum is the seventh
  // line.
  const std::string& row = lines[6];
  EXPECT_EQ(row.rfind("  1  1 -0.50(5)", 0), 0u) << row;
  EXPECT_NE(row.find(" 89.00(17) 101.00(17)"), std::string::npos) << row;
}

// ---------------------------------------------------------------------------
// Library messages

TEST_F(DataListingsTest, ReportErrorWritesTheSetMessages) {
  struct message_case {
    bool err, warn;
    std::vector<std::string> expected;
  };
  // Nothing is written when neither message is set, and the error comes before the warning when
  // both are. Trailing blanks of the stored text are not printed.
  const std::vector<message_case> cases = {
      {false, false, {}},
      {true, false, {"*****Error message from tarn eos is: No volume found"}},
      {false, true, {"*****Warning message from tarn eos is: Slow convergence"}},
      {true, true,
       {"*****Error message from tarn eos is: No volume found",
        "*****Warning message from tarn eos is: Slow convergence"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.err) + std::to_string(c.warn));
    // The messages live in the library's own global state, so they are cleared before each case; a
    // message left by the previous one would add a line.
    tarn_eos::init_err_eos();
    if (c.err) tarn_eos::set_err_eos("No volume found   ");
    if (c.warn) tarn_eos::set_warn_eos("Slow convergence");
    report_error();
    EXPECT_EQ(screen_lines(), c.expected);
  }
  // The last case leaves both messages set, and clearing them keeps them out of the tests that run
  // afterwards.
  tarn_eos::init_err_eos();
}

}  // namespace
