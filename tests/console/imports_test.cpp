// IMPORT of Thermocalc data-set entries and P-T-V tables.
#include "console/data/imports.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_settings.hpp"
#include "console_fixture.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_reference.hpp"
#include "support/test_support.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/arrays.hpp"
#include "numerics/string_utilities.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::keyboard_ended;
using tarn_eos::eos_type;

const fs::path data_dir = fs::path(KORVAN_TEST_DATA) / "console";

// The lines of a file as IMPORT reads them.
tarn::darray<std::string> lines_of(const fs::path& path) {
  int n = 0;
  tarn_string_utilities::number_lines(path.string(), n);
  tarn::darray<std::string> lines;
  tarn_string_utilities::reading_lines(path.string(), n, lines, 512);
  return lines;
}

// The entry of the test data set with the label, read by the module.
eos_type read_entry(const std::string& label, int& status, std::string& message) {
  const tarn::darray<std::string> lines = lines_of(data_dir / "tc_small.txt");
  int line_no = 0;
  int found = 1;
  thermocalc::find_thermocalc_phase(lines, lines.size(), label, line_no, found, message);
  EXPECT_EQ(found, 0) << message;
  eos_type e;
  if (found == 0) {
    const tarn::aview<const std::string> view(lines);
    thermocalc::read_thermocalc_phase(view.sub(line_no, line_no + 3), e, status, message);
  }
  return e;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A line of the screen text ends with the text (a message may follow the
// prompt that was answered on the same screen line).
bool has_line(const std::string& shown, const std::string& text) {
  return contains(shown, text + "\n");
}

// Holland & Powell (2011) volume in double precision: the modified Tait
// equation (eqs. 3-4) at P - Pth, with the Einstein thermal pressure
// (eqs. 11-12) referenced to t0.
double hp2011_volume(double p, double t, double v0, double k0, double kp, double kpp,
                     double alpha0, double theta, double t0) {
  const double u0 = theta / t0;
  const double xi0 = u0 * u0 * std::exp(u0) / ((std::exp(u0) - 1.0) * (std::exp(u0) - 1.0));
  const double pth = alpha0 * k0 * theta / xi0 *
                     (1.0 / (std::exp(theta / t) - 1.0) - 1.0 / (std::exp(u0) - 1.0));
  const double a = (1.0 + kp) / (1.0 + kp + k0 * kpp);
  const double b = kp / k0 - kpp / (1.0 + kp);
  const double c = (1.0 + kp + k0 * kpp) / (kp * kp + kp - k0 * kpp);
  return v0 * (1.0 - a * (1.0 - std::pow(1.0 + b * (p - pth), -c)));
}

TEST(ImportsFind, LabelIsMatchedRightAdjustedInTheFirstEightColumns) {
  const std::vector<std::string> lines = {
      "q: a header line with the letter in column 1",
      "       q    2    1  1.0  10  2.0",
      "  line 2", "  line 3", "  line 4",
      "     dup  1  5 1.0", "x", "x", "x",
      "     dup  1  5 1.0", "x", "x", "x",
      "      fo    3    5  2.0   1  1.0  10  4.0",
      "  only two lines follow", "  the second"};
  struct Case {
    const char* label;
    int status;
    int line_no;
    const char* message;
  };
  const Case cases[] = {
      {"q", 0, 2, ""},
      {"  q  ", 0, 2, ""},
      {"Q", 1, 0, "*****No matches found for the phase label:        Q:  Try again!"},
      {"dup", 1, 0,
       "*****Multiple matches found for the phase label     dup:|     dup|     dup|Try input "
       "again!"},
      {"fo", 1, 0, "*****The entry for fo is incomplete: the file ends before its last line"},
  };
  const tarn::aview<const std::string> view(lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int line_no = -1;
    int status = -2;
    std::string message = "old";
    thermocalc::find_thermocalc_phase(view, view.size(), c.label, line_no, status, message);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(line_no, c.line_no);
    EXPECT_EQ(message, c.message);
  }
  // Fewer lines than the entry needs are refused without reading further.
  eos_type e;
  int status = 0;
  std::string message;
  thermocalc::read_thermocalc_phase(view.sub(14, 16), e, status, message);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(message, "*****The entry for fo is incomplete: the file ends before its last line");
}

TEST(ImportsRead, EntriesBecomeTaitSetsWithTheirThermalModel) {
  struct Case {
    const char* label;
    int status, itherm, itran;
    float v0, k0, kp, kpp, p8, alpha, einstein, natom, density;
    const char* title;
    const char* composition;
  };
  // Einstein temperatures 10636 / (S/n + 6.44): fo 10636/(95.1/7 + 6.44),
  // q 10636/(41.46/3 + 6.44); foL keeps the Fei model's 0.  q's V0 holds the
  // Landau excess volume at 298.15 K, 10 Vmax sqrt(1 - 298.15/Tc).
  const Case cases[] = {
      {"fo", 0, 6, 0, 43.66f, 128.5f, 3.84f, -0.03f, 0.0f, 2.85e-5f, 531.1f, 7.0f,
       140.71f / 43.66f, "Eos for solid phase=fo imported from Thermocalc database",
       "Composition: Mg2 Si1 O4"},
      {"q", 0, 6, 3, 22.688f + 1.188f * std::sqrt(1.0f - 298.15f / 847.0f), 73.0f, 6.0f,
       -0.082f, 0.0f, 6.5e-6f, 525.0f, 3.0f, 0.0f,
       "Eos for solid phase=q imported from Thermocalc database", "Composition: Si1 O2"},
      {"foL", 0, 2, 0, 43.12f, 99.0f, 7.3f, -0.074f, -0.055f, 9.2e-5f, 0.0f, 7.0f,
       140.71f / 43.12f, "Eos for liquid phase=foL imported from Thermocalc database",
       "Composition: Mg2 Si1 O4"},
      {"sp", -1, 6, 0, 39.78f, 192.2f, 4.04f, -0.021f, 0.0f, 1.93e-5f, 0.0f, 7.0f,
       (24.31f + 1.5f * 26.98f + 0.5f * 47.87f + 64.0f) / 39.78f,
       "Eos for solid phase=sp imported from Thermocalc database",
       "Composition: Mg1 Al1.5 Ti0.5 O4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int status = 9;
    std::string message;
    const eos_type e = read_entry(c.label, status, message);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(e.imodel, 5);
    EXPECT_EQ(e.iorder, 4);
    EXPECT_EQ(e.itherm, c.itherm);
    EXPECT_EQ(e.itran, c.itran);
    EXPECT_EQ(e.pscale_name, "GPa");
    EXPECT_EQ(e.vscale_name, "cm^3/mol");
    EXPECT_FLOAT_EQ(e.params(1), c.v0);
    EXPECT_FLOAT_EQ(e.params(2), c.k0);
    EXPECT_FLOAT_EQ(e.params(3), c.kp);
    EXPECT_FLOAT_EQ(e.params(4), c.kpp);
    EXPECT_FLOAT_EQ(e.params(8), c.p8);
    EXPECT_FLOAT_EQ(e.params(10), c.alpha);
    if (c.einstein > 0.0f) {
      EXPECT_NEAR(e.params(11), c.einstein, 0.05f);
    }
    EXPECT_FLOAT_EQ(e.params(13), c.natom);
    if (c.density > 0.0f) {
      EXPECT_FLOAT_EQ(e.density0, c.density);
    }
    EXPECT_EQ(e.title, c.title);
    EXPECT_EQ(e.comment(1), c.composition);
    EXPECT_EQ(e.comment(2), "Volumes converted from J/bar/mol to cm3/mol");
    EXPECT_EQ(e.comment(3), "Bulk modulus and Kpp converted to GPa");
    EXPECT_EQ(e.comment(6).empty(), c.status == 0);
    EXPECT_EQ(message.empty(), c.status == 0);
  }
}

TEST(ImportsRead, LiquidHasNoEinsteinTemperatureAndQuartzTheLandauTerms) {
  int status = 0;
  std::string message;
  const eos_type liquid = read_entry("foL", status, message);
  eos_type fei;
  tarn_eos::init_eos_type(fei, std::nullopt, 2);
  EXPECT_EQ(liquid.params(11), fei.params(11));

  const eos_type q = read_entry("q", status, message);
  EXPECT_FLOAT_EQ(q.params(20), 1.0f);
  EXPECT_FLOAT_EQ(q.params(21), 847.0f);
  EXPECT_FLOAT_EQ(q.params(22), 10.0f * 0.1188f / 0.00495f);
  EXPECT_FLOAT_EQ(q.params(23), 0.0f);
  EXPECT_FLOAT_EQ(q.params(24), -1.188f / (q.params(1) * std::sqrt(847.0f)));
  EXPECT_FLOAT_EQ(q.params(25), 0.5f);
  EXPECT_FLOAT_EQ(q.params(27), 0.0f);
  EXPECT_NEAR(q.density0, 60.09f / q.params(1), 1e-5f);
  EXPECT_EQ(q.comment(4),
            "***** WARNING: The model for transitions in Korvan is not identical to Thermocalc");
}

TEST(ImportsRead, ForsteriteVolumeAgreesWithHollandPowell2011) {
  int status = 1;
  std::string message;
  const eos_type fo = read_entry("fo", status, message);
  ASSERT_EQ(status, 0);
  const double theta = 10636.0 / (95.1 / 7.0 + 6.44);
  EXPECT_NEAR(fo.params(11), theta, 1e-3);
  EXPECT_NEAR(theta, 531.1, 0.05);
  const struct {
    float p, t;
  } points[] = {{5.0f, 1000.0f}, {0.0f, 298.0f}, {10.0f, 1500.0f}};
  for (const auto& pt : points) {
    SCOPED_TRACE(std::to_string(pt.p) + " GPa " + std::to_string(pt.t) + " K");
    tarn_eos::init_err_eos();
    const double v = tarn_eos::get_volume(pt.p, pt.t, fo);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    const double expected = hp2011_volume(pt.p, pt.t, 43.66, 128.5, 3.84, -0.03, 2.85e-5,
                                          theta, fo.tref);
    EXPECT_NEAR(v / expected, 1.0, 1e-4);
  }
}

class ImportsTest : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    reset_import();
  }
  void TearDown() override {
    reset_import();
    for (const auto& p : made_) fs::remove(p);
    ConsoleTest::TearDown();
  }
  static void reset_import() {
    tov_console::close_file(korvan_data::import_file, false);
    korvan_data::import_kind = 0;
    korvan_data::import_first_use = true;
  }
  // A scratch data file with the text.
  fs::path scratch(const std::string& name, const std::string& text) {
    const fs::path p = fs::path(::testing::TempDir()) / ("imports_" + std::to_string(getpid()) + "_" + name);
    korvan_test::write_all(p, text);
    made_.push_back(p);
    return p;
  }
  // IMPORT on a set with its own title, typing the answers.
  eos_type import_with(const std::vector<std::string>& answers) {
    eos_type e;
    tarn_eos::init_eos_type(e);
    e.title = "before";
    type(answers);
    try {
      korvan_data::run_import(e);
    } catch (const keyboard_ended&) {
      ADD_FAILURE() << "IMPORT asked for more input";
    }
    return e;
  }
  std::vector<fs::path> made_;
};

TEST_F(ImportsTest, DataSetEntryIsListedAndKeptOnlyWhenAsked) {
  const std::string file = (data_dir / "tc_small.txt").string();
  for (const char* keep : {"Y", "N"}) {
    SCOPED_TRACE(keep);
    reset_import();
    const eos_type e = import_with({"3", "1", file, "Q", "fo", keep});
    const std::string shown = screen_text();
    EXPECT_TRUE(
        contains(shown, "*****If you want to read an Korvan .eos file, use the LOAD command"));
    EXPECT_TRUE(contains(shown, "     (1) Thermocalc\n     (2) Table\n"));
    EXPECT_TRUE(contains(shown, "          *****Invalid Input!****"));
    EXPECT_TRUE(
        contains(shown, "*****No matches found for the phase label:        Q:  Try again!"));
    EXPECT_TRUE(contains(shown, "***** These are the eos parameters read in from the file:"));
    EXPECT_TRUE(
        contains(shown, "Eos for solid phase=fo imported from Thermocalc database Version62"));
    EXPECT_TRUE(contains(shown, "***** Do you want to keep this EoS? (Y/N) <N>?"));
    if (*keep == 'Y') {
      EXPECT_EQ(e.title, "Eos for solid phase=fo imported from Thermocalc database Version62");
      EXPECT_EQ(e.imodel, 5);
      EXPECT_FLOAT_EQ(e.params(1), 43.66f);
    } else {
      EXPECT_EQ(e.title, "before");
    }
  }
}

// Quartz (Tait, Holland & Powell 2011 thermal pressure, Landau transition
// at 847 K): the states near and above the transition have values, and at
// 0 GPa the volume grows with T through it.
TEST_F(ImportsTest, QuartzWithItsTransitionHasValuesAboveTheTransition) {
  const eos_type e = import_with({"1", (data_dir / "tc_small.txt").string(), "q", "Y"});
  ASSERT_EQ(e.itran, 3);
  const struct {
    float p, t;
  } states[] = {{0.0f, 700.0f}, {0.0f, 800.0f}, {0.0f, 846.9f}, {0.0f, 847.1f}, {0.0f, 900.0f},
                {1.0f, 1200.0f}};
  float v_before = 0.0f;
  for (const auto& s : states) {
    SCOPED_TRACE(std::to_string(s.p) + " GPa " + std::to_string(s.t) + " K");
    tarn_eos::init_err_eos();
    const tarn_eos::property_vector v = tarn_eos::eos_cal(s.p, s.t, e);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    EXPECT_GT(v(1), 22.0f);
    EXPECT_LT(v(1), 24.5f);
    if (s.p == 0.0f) {
      EXPECT_GT(v(1), v_before);
      v_before = v(1);
    }
  }
  tarn_eos::init_err_eos();
}

// Quartz on its transition line (the library puts it in the high-symmetry
// phase) and 0.2 and 2 K above it: K'', dK/dT, alpha and Cp are those of
// the high-symmetry phase, whose transition strain is zero: the same set
// without the transition, far from any line.
TEST_F(ImportsTest, QuartzDerivativesNextToTheTransitionAreThoseOfItsPhase) {
  const eos_type e = import_with({"1", (data_dir / "tc_small.txt").string(), "q", "Y"});
  ASSERT_EQ(e.itran, 3);
  eos_type high = e;
  high.itran = 0;
  ASSERT_EQ(e.imodel, 5);
  ASSERT_EQ(e.itherm, 6);
  // The high-symmetry phase in double precision: the Tait equation of
  // Holland & Powell (2011) at P - Pth(T), and its expansion dlnV/dT.
  const auto volume = [&](double p, double t) {
    const double pc = p - eos_reference::reference_pthermal(high, high.params(1), t);
    double lo = 0.8, hi = 1.2;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (eos_reference::reference_pressure(5, high.iorder, mid, high.params(2), high.params(3),
                                         high.params(4), 0.0, high.params(1)) > pc
           ? lo
           : hi) = mid;
    }
    return high.params(1) * 0.5 * (lo + hi);
  };
  const auto high_alpha = [&](double p, double t) {
    return eos_reference::five_point([&](double x) { return std::log(volume(p, x)); }, t, 0.5);
  };
  const auto high_k = [&](double p, double t) {
    return -1.0 / eos_reference::five_point([&](double x) { return std::log(volume(x, t)); }, p,
                                            1.0e-3);
  };
  const auto high_kpp = [&](double p, double t) {
    const auto kp = [&](double x) {
      return eos_reference::five_point([&](double y) { return high_k(y, t); }, x, 1.0e-2);
    };
    return eos_reference::five_point(kp, p, 5.0e-2);
  };
  const auto high_dkdt = [&](double p, double t) {
    return eos_reference::five_point([&](double x) { return high_k(p, x); }, t, 0.5);
  };
  for (float p : {0.0f, 0.5f}) {
    const float ttr = tarn_eos::get_transition_temperature(p, e);
    ASSERT_NEAR(ttr, 847.0f + 240.0f * p, 0.01f);
    for (float dt : {0.0f, 0.2f, 2.0f}) {
      const float t = ttr + dt;
      SCOPED_TRACE(testing::Message() << p << " GPa, " << dt << " K above the line");
      tarn_eos::init_err_eos();
      ASSERT_FALSE(tarn_eos::transition_phase(p, t, e));
      const tarn_eos::property_vector got = tarn_eos::eos_cal(p, t, e);
      const float cp = tarn_eos::get_cp(p, t, e);
      EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
      const tarn_eos::property_vector want = tarn_eos::eos_cal(p, t, high);
      const float cp_want = tarn_eos::get_cp(p, t, high);
      for (int i : {1, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got(i), want(i), 1.0e-5f * std::fabs(want(i)));
      }
      const double kpp = high_kpp(p, t), dkdt = high_dkdt(p, t), alpha = high_alpha(p, t);
      EXPECT_NEAR(got(4), kpp, 1.0e-3 * std::fabs(kpp));
      EXPECT_NEAR(got(5), dkdt, 1.0e-3 * std::fabs(dkdt));
      EXPECT_NEAR(got(6), alpha, 1.0e-3 * alpha);
      EXPECT_NEAR(cp, cp_want, 1.0e-3f * cp_want);
      tarn_eos::init_err_eos();
    }
  }
}

// TVCAL of quartz from 807 to 1327 K by 40 at 0 and 0.5 GPa crosses the
// transition line on its rows at 847 and 967 K: those rows have numbers
// too, and no row of the file is an error.
TEST_F(ImportsTest, QuartzTableRowsOnTheTransitionLineHaveNumbers) {
  eos_type e = import_with({"1", (data_dir / "tc_small.txt").string(), "q", "Y"});
  const fs::path dir = fs::path(::testing::TempDir()) / ("quartz_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  pending("q.cal");
  type({"N", "807,1327,40", "0", "0.5", ""});
  try {
    korvan_data::tvcal(e);
  } catch (const keyboard_ended&) {
    ADD_FAILURE() << "TVCAL asked for more input";
  }
  const std::string file = korvan_test::read_all(dir / "q.cal");
  const std::string shown = screen_text();
  fs::current_path(dir.parent_path());
  fs::remove_all(dir);
  EXPECT_EQ(korvan_test::count(shown, "    14 DATA WRITTEN TO FILE q.cal"), 2) << shown;
  EXPECT_FALSE(contains(shown, "Some calculations generated errors")) << shown;
  EXPECT_FALSE(contains(file, " :   ")) << file;
  EXPECT_FALSE(contains(file, "NaN or infinite")) << file;
  for (const char* row : {"\n 0.000   847.0   ", "\n 0.500   967.0   "})
    EXPECT_TRUE(contains(file, row)) << row << "\n" << file;
}

TEST_F(ImportsTest, DataSetFilesThatCannotBeImportedAreRefused) {
  const std::string entry =
      "      fo    3    5  2.0   1  1.0  10  4.0\n   -2172.59    0.0951    4.366\n"
      "    0.2333  0.1494E-05  -603.8  -1.8697\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> answers;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"v3.txt", "title\nphases\n3\n" + entry, {},
       {"     *****Database version number read as 3: cannot import version < 4"}},
      {"word.txt", "title\nphases\nversion 62\n" + entry, {},
       {"     *****Database version number could not be read from line 3 of file: Import aborted!",
        "     *****Check the version of the ds; cannot import versions before ds62"}},
      {"short.txt", "title\n62\n", {},
       {"     *****The file has fewer than 3 lines: it is not a Thermocalc data set: Import "
        "aborted!"}},
      // The entry starts three lines before the end: its fourth line is missing.
      {"cut.txt", "title\nphases\n62\n" + entry, {"fo", ""},
       {"*****The entry for fo is incomplete: the file ends before its last line"}},
      {"empty.txt", "", {},
       {"          *****Error in reading file, or it is empty*****",
        "          *****Import aborted*****"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_import();
    std::vector<std::string> answers = {"1", scratch(c.name, c.text).string()};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    const eos_type e = import_with(answers);
    const std::string shown = screen_text();
    for (const auto& m : c.messages) EXPECT_TRUE(has_line(shown, m)) << m;
    EXPECT_EQ(e.title, "before");
    EXPECT_EQ(e.imodel, 0);
  }
}

TEST_F(ImportsTest, TableIsStoredWithPressureFirstEitherWay) {
  const std::string file = (data_dir / "ptv_3x3.tab").string();
  const std::string p_range = "     The table holds data from Pmin = ";
  const std::string t_range = "     The table holds data from Tmin = ";
  struct Case {
    const char* rows_at_equal_p;
    std::string p_listing, t_listing;
    int i, j;  // the grid point of file row 2 (2.0), column 3 (700.0)
    float pmin, pmax, tmin, tmax;
  };
  const Case cases[] = {
      {"Y", p_range + "  0.000 to Pmax =   4.000 with average step =   2.000",
       t_range + " 298.00 to Tmax =  700.00 with average step =  201.00", 2, 3, 0.0f, 4.0f,
       298.0f, 700.0f},
      {"N", p_range + "298.000 to Pmax = 700.000 with average step = 201.000",
       t_range + "   0.00 to Tmax =    4.00 with average step =    2.00", 3, 2, 298.0f, 700.0f,
       0.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows_at_equal_p);
    reset_import();
    // Answers: kind, file, equal pressures?, P scale, V scale, T scale, V0
    // (the library needs 5 pressures, so V0 is asked), keep.
    const eos_type e =
        import_with({"2", file, c.rows_at_equal_p, "GPa", "cm3/mol", "K", "32", "Y"});
    const std::string shown = screen_text();
    EXPECT_TRUE(has_line(shown, "     Data read for 3 rows and 3 columns"));
    EXPECT_TRUE(has_line(shown, c.p_listing));
    EXPECT_TRUE(has_line(shown, c.t_listing));
    EXPECT_TRUE(has_line(
        shown, "*****There was an error in calcuating the V0 at Pref, Tref from the table"));
    EXPECT_TRUE(has_line(shown, "     (Pref =     0.00 Tref =   298.00)"));
    EXPECT_TRUE(has_line(shown, "     Table volumes rescaled to V0(Pref,Tref) =   32.000"));
    EXPECT_TRUE(has_line(shown, "     Pref =     0.00 Tref =   298.00K"));
    EXPECT_EQ(e.title, "Imported Table from ptv_3x3.tab");
    EXPECT_EQ(e.imodel, -1);
    EXPECT_EQ(e.itherm, -1);
    EXPECT_EQ(e.itran, -1);
    EXPECT_EQ(e.pscale_name, "GPa");
    EXPECT_EQ(e.vscale_name, "cm3/mol");
    EXPECT_EQ(e.params(1), 32.0f);
    EXPECT_EQ(e.params(30), tarn_eos::huge_sp);
    ASSERT_EQ(e.table.np, 3);
    ASSERT_EQ(e.table.nt, 3);
    const bool y = *c.rows_at_equal_p == 'Y';
    EXPECT_EQ(e.table.ptv(c.i, c.j, 1), y ? 2.0f : 700.0f);
    EXPECT_EQ(e.table.ptv(c.i, c.j, 2), y ? 700.0f : 2.0f);
    EXPECT_EQ(e.table.ptv(c.i, c.j, 3), 32.05f / 32.0f);
    EXPECT_EQ(e.table.pmin, c.pmin);
    EXPECT_EQ(e.table.pmax, c.pmax);
    EXPECT_EQ(e.table.tmin, c.tmin);
    EXPECT_EQ(e.table.tmax, c.tmax);
  }
}

TEST_F(ImportsTest, TableAnswersItsGridVolumesExactly) {
  // Rows at equal temperature: answered N; V(0 GPa, 298 K) = 32 is V0.
  const eos_type e =
      import_with({"2", (data_dir / "ptv_5x3.tab").string(), "N", "GPa", "cm3/mol", "", "Y"});
  EXPECT_TRUE(has_line(screen_text(), "     Table volumes rescaled to V0(Pref,Tref) =   32.000"));
  ASSERT_EQ(e.table.np, 5);
  ASSERT_EQ(e.table.nt, 3);
  // The interior grid points: the local equations of rows 1-3 and the
  // temperature pair of columns 1-2 (the library's table rules).
  const float p[] = {0.0f, 1.0f, 2.0f};
  const float t[] = {298.0f, 500.0f};
  const float v[3][2] = {{32.0f, 32.3f}, {31.7f, 32.0f}, {31.4f, 31.7f}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) {
      SCOPED_TRACE(std::to_string(p[i]) + " GPa " + std::to_string(t[j]) + " K");
      tarn_eos::init_err_eos();
      EXPECT_EQ(tarn_eos::get_volume(p[i], t[j], e), v[i][j]);
      EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    }
  }
}

// A table of 99 temperature columns has lines of about a thousand
// characters: every column is read, none dropped at a line length.
TEST_F(ImportsTest, WideTableIsReadWhole) {
  std::string text = "Volumes of a test phase at 99 temperatures\n          ";
  for (int c = 0; c < 99; ++c) text += tarn::fformat("(F10.2)", {298.0f + 10.0f * static_cast<float>(c)});
  text += "\n";
  for (int r = 0; r < 6; ++r) {
    text += tarn::fformat("(F10.2)", {static_cast<float>(r)});
    for (int c = 0; c < 99; ++c)
      text += tarn::fformat("(F10.4)", {32.0f - 0.3f * static_cast<float>(r) + 0.001f * static_cast<float>(c)});
    text += "\n";
  }
  ASSERT_GT(text.find('\n', text.find('\n') + 1), 600u);
  const fs::path file = scratch("wide.tab", text);
  const eos_type e = import_with({"2", file.string(), "Y", "GPa", "cm3/mol", "K", "Y"});
  const std::string shown = screen_text();
  EXPECT_TRUE(has_line(shown, "     Data read for 6 rows and 99 columns")) << shown;
  ASSERT_EQ(e.table.np, 6);
  ASSERT_EQ(e.table.nt, 99);
  EXPECT_EQ(e.table.ptv(1, 99, 2), 298.0f + 980.0f);
  EXPECT_EQ(e.table.tmax, 1278.0f);
}

TEST_F(ImportsTest, TableUsesItsLastColumnAndHasNoTransition) {
  // MgO volumes of BM3 (V0 74.71, K0 160, K' 4) with an Einstein thermal
  // pressure (alpha0 3e-5, theta 535 K), 0-50 GPa by 5, 298-2098 K by 300.
  eos_type e = import_with(
      {"2", (data_dir / "ptv_mgo.tab").string(), "Y", "GPa", "cm3/mol", "K", "Y"});
  ASSERT_EQ(e.table.np, 11);
  ASSERT_EQ(e.table.nt, 7);
  const float v0 = e.params(1);
  EXPECT_NEAR(v0, 74.71f, 1e-4f);
  auto node = [&e, v0](int i, int j) { return static_cast<double>(e.table.ptv(i, j, 3)) * v0; };
  // Every node whose row has its own local equation (rows 1 to np - 2) in
  // every column, the last one too, is the table's volume.
  for (int i = 1; i <= e.table.np - 2; ++i) {
    for (int j = 1; j <= e.table.nt; ++j) {
      SCOPED_TRACE(testing::Message() << "row " << i << ", column " << j);
      tarn_eos::init_err_eos();
      const float v = tarn_eos::get_volume(e.table.ptv(i, 1, 1), e.table.ptv(1, j, 2), e);
      EXPECT_NEAR(v, node(i, j), 1e-6 * node(i, j));
      EXPECT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess;
    }
  }
  EXPECT_NEAR(tarn_eos::get_volume(0.0f, 2098.0f, e), 80.87084, 1e-6 * 80.87084);
  EXPECT_NEAR(tarn_eos::get_volume(5.0f, 2098.0f, e), 77.70945, 1e-6 * 77.70945);
  // Between the last two columns the two columns' mean at their middle, as
  // between any other pair (1798 K: 79.61668, 2098 K: 80.87084).
  for (const auto& [t, lo] : {std::pair{1948.0f, 6}, std::pair{1648.0f, 5}, std::pair{448.0f, 1}}) {
    SCOPED_TRACE(t);
    tarn_eos::init_err_eos();
    const double expected = (node(1, lo) + node(1, lo + 1)) / 2.0;
    EXPECT_NEAR(tarn_eos::get_volume(0.0f, t, e), expected, 1e-6 * expected);
    EXPECT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess;
  }
  EXPECT_NEAR(tarn_eos::get_volume(0.0f, 1948.0f, e), 80.24376, 1e-6 * 80.24376);

  // PROPS at a point: no transition lines for the table.
  screen_text();
  type({"", "0 2098", ""});
  try {
    korvan_data::get_props(e);
  } catch (const keyboard_ended&) {
    ADD_FAILURE() << "PROPS did not end at the empty answer";
  }
  const std::string shown = screen_text();
  EXPECT_TRUE(contains(shown, "80.8708")) << shown;
  for (const char* transition : {"symmetry phase", "transition", "Transition"})
    EXPECT_FALSE(contains(shown, transition)) << transition << "\n" << shown;
}

TEST_F(ImportsTest, CelsiusTableIsListedAsReadAndStoredInKelvin) {
  tov_console::tscale = 'C';
  const eos_type e = import_with(
      {"2", (data_dir / "ptv_celsius.tab").string(), "Y", "GPa", "cm3/mol", "C", "32", "Y"});
  const std::string shown = screen_text();
  EXPECT_TRUE(has_line(shown, "     The table holds data from Tmin =   25.00 to Tmax =  425.00 "
                              "with average step =  200.00"));
  EXPECT_TRUE(has_line(shown, "     Pref =     0.00 Tref =    24.85C"));
  EXPECT_EQ(e.table.tmin, 25.0f + 273.15f);
  EXPECT_EQ(e.table.tmax, 425.0f + 273.15f);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(e.table.ptv(i, 2, 2), 225.0f + 273.15f);
}

TEST_F(ImportsTest, SecondImportOfTheSameKindCanReadTheOpenFileAgain) {
  const std::string file = (data_dir / "ptv_5x3.tab").string();
  import_with({"2", file, "N", "", "", "", "N"});
  ASSERT_TRUE(korvan_data::import_file.is_open);
  screen_text();
  const eos_type e = import_with({"2", "N", "N", "", "", "", "Y"});
  const std::string shown = screen_text();
  EXPECT_TRUE(contains(shown, " is already open"));
  EXPECT_FALSE(contains(shown, "If you want to read an Korvan .eos file"));
  EXPECT_EQ(e.table.np, 5);
  EXPECT_EQ(e.title, "Imported Table from ptv_5x3.tab");
}

TEST_F(ImportsTest, TableFilesWithoutDataAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"words.tab", "no numbers here\nnor here\n", "*****No data found in table file"},
      {"ragged.tab", "title\n 298 500\n 0.0 32.0\n 2.0 31.4 31.7 31.9\n",
       "*****No data read from table file, maybe format problems"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_import();
    const eos_type e = import_with({"2", scratch(c.name, c.text).string()});
    EXPECT_TRUE(has_line(screen_text(), c.message));
    EXPECT_EQ(e.imodel, 0);
  }
}

}  // namespace

// A liquid is imported with its dK/dT as the linear cross term: foL of the
// Holland & Powell (2011) data set (ds62 line 4 "9.200E-05 362.00000
// 10.06000 -0.02780 -0.04400"), at 0 GPa and 1600 K, has
// K = K0 + dK/dT (T - T0) = 36.2 - 0.0044 (1600 - T0) and, with a constant
// expansion, V = V0 exp(a0 (T - T0)).
TEST_F(ImportsTest, LiquidKeepsItsDkdt) {
  const std::string text =
      "ds62 liquid entry\nfoL\n62\n"
      "     foL    3    5  2.0   1  1.0  10  4.0\n"
      "   -2237.35000   -0.06200    4.31200\n"
      "    0.26940  0.0000E+00     0.0000     0.00000\n"
      "    9.200E-05 362.00000 10.06000 -0.02780 -0.04400\n";
  const eos_type e = import_with({"1", scratch("fol.txt", text).string(), "foL", "Y"});
  ASSERT_EQ(e.itherm, 2);
  ASSERT_EQ(e.icross, 1);
  // The listing names the term and its parameter as K0(T) uses them.
  const std::string shown = screen_text();
  EXPECT_TRUE(contains(shown, "\n   Model: Linear dK/dT\n")) << shown;
  EXPECT_TRUE(contains(shown, "\n   dK/dT: -0.0044            :dK/dT units are P units/K\n"))
      << shown;
  EXPECT_FALSE(contains(shown, "   Model: None")) << shown;
  tarn_eos::init_err_eos();
  const double t0 = e.tref;
  const double k = 36.2 - 0.0044 * (1600.0 - t0);
  EXPECT_NEAR(tarn_eos::get_property_x(0.0f, 1600.0f, e, 1), k, 1e-4 * k);
  const double v = 43.12 * std::exp(9.2e-5 * (1600.0 - t0));
  EXPECT_NEAR(tarn_eos::get_property_x(0.0f, 1600.0f, e, 0), v, 1e-5 * v);
  EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
}

// The five liquid end-members of ds62 (Holland & Powell 2011), imported from
// the published entries: at 0 GPa and 1600 K each has the bulk modulus
// K0 + dK/dT (T - Tref) and, with its constant expansion, the volume
// V0 exp(a0 (T - Tref)), at the set's reference temperature of 298 K.
// Values from line 4 of each entry (K0 and dK/dT in kbar) and line 2 (V in
// J/bar).
TEST_F(ImportsTest, Ds62LiquidsHaveTheirClosedFormVolumeAndModulus) {
  struct liquid {
    const char* label;
    double v_jbar, alpha0, k0_kbar, dkdt_kbar;
  };
  const liquid liquids[] = {
      {"foL", 4.312, 9.2e-5, 362.0, -0.044},   {"faL", 4.677, 1.071e-4, 290.0, -0.055},
      {"qL", 2.730, 0.0, 220.0, -0.035},       {"corL", 3.369, 7.03e-5, 150.0, -0.035},
      {"perL", 0.839, 2.26e-4, 362.0, -0.041},
  };
  const std::string file = (data_dir / "ds62_liquids.txt").string();
  const double t = 1600.0;
  for (const liquid& l : liquids) {
    SCOPED_TRACE(l.label);
    reset_import();
    const eos_type e = import_with({"1", file, l.label, "Y"});
    ASSERT_EQ(e.itherm, 2);
    EXPECT_EQ(e.tref, 298.0f);
    const double tref = 298.0;
    tarn_eos::init_err_eos();
    const double k = l.k0_kbar / 10.0 + l.dkdt_kbar / 10.0 * (t - tref);
    EXPECT_NEAR(tarn_eos::get_property_x(0.0f, 1600.0f, e, 1), k, 1e-4 * k);
    const double v = 10.0 * l.v_jbar * std::exp(l.alpha0 * (t - tref));
    EXPECT_NEAR(tarn_eos::get_property_x(0.0f, 1600.0f, e, 0), v, 2e-5 * v);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  }
}

// An entry whose fields cannot be read as written is refused, its file line
// named, and nothing is offered: a label longer than its 8 columns, a
// line 4 without its numbers, a line 2 of two numbers, an entropy that
// leaves no Einstein temperature, an element code outside the table, a
// tenth element pair.
TEST_F(ImportsTest, UnreadableEntriesAreRefusedNamingTheirLine) {
  const std::string line2 = "   -2172.59000    0.09510    4.36600\n";
  const std::string line3 = "    0.23330  0.1494E-05  -603.8000    -1.86970\n";
  const std::string line4 = "    0.285E-04  1285.00000    3.84000   -0.00300    0\n";
  struct Case {
    const char* name;
    std::string label, entry;
    std::string line;  // the file line named
  };
  const Case cases[] = {
      {"long label", "forsterite",
       "forsterite    3    5  2.0   1  1.0  10  4.0\n" + line2 + line3 + line4, "line 4"},
      {"unreadable line 4", "fo",
       "      fo    3    5  2.0   1  1.0  10  4.0\n" + line2 + line3 + "   none\n", "line 7"},
      {"two numbers on line 2", "fo",
       "      fo    3    5  2.0   1  1.0  10  4.0\n   -2172.59000    0.09510\n" + line3 + line4,
       "line 5"},
      {"entropy", "fo",
       "      fo    3    5  2.0   1  1.0  10  4.0\n   -2172.59000   -0.06000    4.36600\n" + line3 +
           line4,
       "line 5"},
      {"element code", "fo", "      fo    3   25  2.0   1  1.0  10  4.0\n" + line2 + line3 + line4,
       "line 4"},
      {"ten pairs", "fo",
       "      fo   10    5  1.0   1  1.0  10  1.0   2 1.0   3 1.0   4 1.0   6 1.0   7 1.0   8 1.0   "
       "9 1.0\n" + line2 + line3 + line4,
       "line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_import();
    const std::string text = "title\nphases\n62\n" + c.entry;
    const eos_type e = import_with({"1", scratch("bad.txt", text).string(), c.label, ""});
    const std::string shown = screen_text();
    // The entry's label is its first 8 columns.
    const std::string start = "*****The entry for " + c.label.substr(0, 8) + " cannot be read: " +
                              c.line + " (";
    EXPECT_TRUE(contains(shown, start)) << shown;
    EXPECT_FALSE(contains(shown, "These are the eos parameters read in"));
    EXPECT_FALSE(contains(shown, "Do you want to keep this EoS"));
    EXPECT_EQ(e.title, "before");
  }
}

// A K0 that the check resets is the K0 of what is derived from it: the
// Grueneisen parameter of the kept set is that of K0 10.
TEST_F(ImportsTest, ResetK0IsTheK0OfTheDerivedValues) {
  const std::string text =
      "title\nphases\n62\n      fo    3    5  2.0   1  1.0  10  4.0\n"
      "   -2172.59000    0.09510    4.36600\n    0.23330  0.1494E-05  -603.8000    -1.86970\n"
      "    0.285E-04  -1285.00000    3.84000   -0.00300    0\n";
  const eos_type e = import_with({"1", scratch("negative.txt", text).string(), "fo", "Y"});
  ASSERT_EQ(e.params(2), 10.0f);
  // gamma0 = alpha0 K0 V0 / Cv, Cv the Einstein heat capacity 3 n R u^2 e^u/(e^u - 1)^2
  // at Tref, u = theta/Tref, in J/K/mol: K0 in GPa and V0 in cm^3/mol give kJ.
  const double u = e.params(11) / e.tref;
  const double cv = 3.0 * 7.0 * 8.314 * u * u * std::exp(u) / std::pow(std::exp(u) - 1.0, 2.0);
  EXPECT_NEAR(e.params(18), 2.85e-5 * 10.0 * 43.66 * 1000.0 / cv, 1e-3 * e.params(18));
}
