// FFCON: finite strain and normalised pressure of the data, on the screen
// and in an .ff file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "dataset_fixture.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "model_sets.hpp"
#include "numerics/text.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_data::dat_to_pvt;
using korvan_data::ffconv;
using korvan_test::obs_row;

// The tests find the listing by comparing this whole line, so a change of one blank in the printed
// header makes rows_after return no rows.
constexpr const char* volume_header =
    "  N USE   PRESS VOLUME    SIGMA(P) SIGMA(V)   f       sig(f)     F        sig(F)";
// Stands in place of volume_header when the working arrays hold lengths; only the name of the
// fourth column and of its esd differ.
constexpr const char* length_header =
    "  N USE   PRESS LENGTH    SIGMA(P) SIGMA(L)   f       sig(f)     F        sig(F)";
// F at zero strain is the bulk modulus of the cubed length, and the modulus of the length itself
// is three times that, hence the factor of three.
constexpr const char* linear_line = "          This is linear data: M0 is three times F at P=0!!!";

// Third-order Birch-Murnaghan pressure at V with V0 100, K0 100, K' 4.5.
double bm3_pressure(double v) {
  // x is the cube root of V0/V, so x^7 and x^5 below are the 7/3 and 5/3 powers of the
  // Birch-Murnaghan equation, and 0.75 * 0.5 is 3/4 (K' - 4). V = 95 gives x = 1.01725 and a
  // pressure of about 5.76.
  const double x = std::cbrt(100.0 / v);
  return 1.5 * 100.0 * (std::pow(x, 7) - std::pow(x, 5)) * (1.0 + 0.75 * 0.5 * (x * x - 1.0));
}

// The fields of a listing row: N, USE, P, X, sig(P), sig(X), f, sig(f), F,
// sig(F).
struct ff_row {
  int n = 0, use = 0;
  double p = 0, x = 0, sigp = 0, sigx = 0, f = 0, sigf = 0, fn = 0, sigfn = 0;
};

// Splits at blanks, not at columns, so it suits only rows with all ten numbers: a blank sig(f)
// would move the next number into its place. Fields that cannot be read stay zero, without an
// error.
ff_row parse_row(const std::string& line) {
  ff_row r;
  std::istringstream in(line);
  in >> r.n >> r.use >> r.p >> r.x >> r.sigp >> r.sigx >> r.f >> r.sigf >> r.fn >> r.sigfn;
  return r;
}

// The lines after the header line up to the first empty line.
std::vector<std::string> rows_after(const std::vector<std::string>& lines, const std::string& header) {
  std::vector<std::string> rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != header) ++i;
  // The first step passes the header itself. When no header was found, i already equals the size,
  // the loop does not start and the result is empty, which the callers' size checks catch.
  for (++i; i < lines.size() && !lines[i].empty(); ++i) rows.push_back(lines[i]);
  return rows;
}

// A newline at the end of the text adds no empty last line, so the tail of a file can be compared
// directly with rows taken from the screen.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class FfconTest : public korvan_test::DatasetTest {
 protected:
  // The path is empty in tests that name no file; removing one that was never written is no error.
  void TearDown() override {
    if (!ff_path_.empty()) fs::remove(ff_path_);
    korvan_test::DatasetTest::TearDown();
  }

  // BM3 volumes with the reference datum (P = 0) third and the fourth
  // datum out of use; the working arrays hold V.
  void load_bm3() {
    std::vector<obs_row> rows;
    for (double v : {95.0, 90.0, 100.0, 85.0, 80.0, 75.0, 70.0}) {
      obs_row r;
      r.v = static_cast<float>(v);
      r.p = v == 100.0 ? 0.0f : static_cast<float>(bm3_pressure(v));
      r.t = 298.0f;
      r.sigp = 0.01f;
      r.sigv = 0.02f;
      rows.push_back(r);
    }
    // Datum 4, the volume of 85, is switched off to show that FFCON still lists such data, with
    // USE 0.
    rows[3].use = 0;
    load(rows, "BM3 test data");
    eos_console::eosconsole = korvan_test::model_set("BM3", 2);
    eos_console::eosconsole.params(1) = 100.0f;
    eos_console::eosconsole.params(2) = 100.0f;
    dat_to_pvt(1, "NOOUT");
    // Takes away what loading and conversion printed, so that run() returns only the output of
    // FFCON.
    screen_text();
  }

  // The answers must be queued before ffconv() starts, as it reads them while it runs.
  std::vector<std::string> run(const std::vector<std::string>& lines) {
    type(lines);
    ffconv();
    return screen_lines();
  }

  // Removes a file left by an earlier run, so the command meets a new name. Only the last path is
  // remembered for TearDown, so a test should ask for one.
  fs::path ff_path(const std::string& name) {
    ff_path_ = fs::path(::testing::TempDir()) / name;
    fs::remove(ff_path_);
    return ff_path_;
  }

  fs::path ff_path_;
};

TEST_F(FfconTest, BirchMurnaghanDataLieOnTheLineOfKPrime) {
  load_bm3();
  // A copy to prove that choosing a model for the strain leaves the EoS of the console as it was.
  const tarn_eos::eos_type kept = eos_console::eosconsole;
  const auto lines = run({"2", "N"});
  EXPECT_EQ(eos_console::eosconsole, kept);
  const auto rows = rows_after(lines, volume_header);
  ASSERT_EQ(rows.size(), 6u);
  // Datum 3 is missing because it is the reference: it supplies V0 and is not listed, but the
  // others keep their original numbers.
  const int expected_n[] = {1, 2, 4, 5, 6, 7};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(rows[k]);
    ASSERT_EQ(rows[k].size(), 80u);
    const ff_row r = parse_row(rows[k]);
    EXPECT_EQ(r.n, expected_n[k]);
    EXPECT_EQ(r.use, r.n == 4 ? 0 : 1);
    // Worked from the printed volume: V = 90 gives f = 0.03638, and the line below it then expects
    // F = 102.73.
    const double f = (std::pow(100.0 / r.x, 2.0 / 3.0) - 1.0) / 2.0;
    EXPECT_NEAR(r.f, f, 1.5e-6);
    // F = K0 (1 + 1.5 (K' - 4) f) to the fourth decimal, within the float
    // rounding of a strain of a few per cent.
    EXPECT_NEAR(r.fn, 100.0 * (1.0 + 1.5 * 0.5 * f), 2e-4);
    EXPECT_NEAR(r.p, bm3_pressure(r.x), 6e-4);
    EXPECT_NEAR(r.sigp, 0.01, 1e-9);
    EXPECT_NEAR(r.sigx, 0.02, 1e-9);
    EXPECT_GT(r.sigf, 0.0);
    EXPECT_GT(r.sigfn, 0.0);
  }
  // The lines are joined again so that one search can also check the empty lines around the
  // message.
  const std::string text = [&] {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }();
  EXPECT_NE(text.find("\n          The data closest to zero pressure is at P =  0.00  V =  100.00000\n"
                      "          This will be used as V0 to calculate f and F\n\n\n\n"),
            std::string::npos);
  EXPECT_EQ(text.find("This is linear data"), std::string::npos);
  EXPECT_NE(text.find("\nDo you want to output these f-F values to file (Y/N)?"), std::string::npos);
}

TEST_F(FfconTest, FileHoldsTheHeaderBoxTheTextsAndTheScreenRows) {
  load_bm3();
  const fs::path path = ff_path("ffcon_layout.ff");
  const auto lines = run({"2", "Y", path.string()});
  const auto screen_rows = rows_after(lines, volume_header);
  ASSERT_EQ(screen_rows.size(), 6u);
  EXPECT_EQ(lines.back(), "FF values from data written to file " + path.string());

  // Builds the model name for the same choice, 2, that was typed, so the expected title follows
  // the name tables instead of a fixed text.
  tarn_eos::eos_type bm;
  tarn_eos::init_eos_type(bm);
  bm.imodel = 2;
  tarn_eos::set_eos_names(bm);
  const auto file = split_lines(korvan_test::read_all(path));
  std::size_t at = 0;
  while (at < file.size() && file[at].find("Data from dataset") == std::string::npos) ++at;
  // These two bounds keep the indexing below inside the file: file[at - 3] is read, and the eleven
  // texts cover at - 2 to at + 8, with the rows starting at at + 9.
  ASSERT_GE(at, 3u);
  ASSERT_LT(at + 10, file.size());
  // The header box ends two empty lines before the title.
  EXPECT_EQ(file.front().find_first_not_of('*'), std::string::npos);
  EXPECT_EQ(file[at - 3].find_first_not_of('*'), std::string::npos);
  const std::vector<std::string> texts = {
      "",
      "",
      "          Data from dataset BM3 test data",
      "",
      "          Finite strain and Norm Pressure for " + tarn::trim(bm.pmodel) + " EoS",
      "",
      "          The data closest to zero pressure is at P =  0.00  V =  100.00000",
      "          This will be used as V0 to calculate f and F",
      "",
      "",
      volume_header};
  for (std::size_t k = 0; k < texts.size(); ++k)
    EXPECT_EQ(file[at - 2 + k], texts[k]) << "file line " << at - 2 + k;
  const std::vector<std::string> file_rows(file.begin() + static_cast<long>(at - 2 + texts.size()),
                                           file.end());
  EXPECT_EQ(file_rows, screen_rows);
}

TEST_F(FfconTest, ModelChoicesThatEndTheCommand) {
  struct Case {
    const char* answer;
    bool message;
  };
  // Only one answer is typed, so each choice must end the command without a further question.
  // Choices 1 and 5 are refused with a message; 6, 0, a word and an empty line end it silently.
  const Case cases[] = {{"1", true}, {"5", true}, {"6", false}, {"0", false},
                        {"two", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    load_bm3();
    const auto lines = run({c.answer});
    ASSERT_FALSE(lines.empty());
    const std::string last = lines.back();
    // The answer is not echoed: the message follows the prompt.
    EXPECT_EQ(last.ends_with(": Finite strain not defined for this EoS"), c.message) << last;
    for (const auto& l : lines) EXPECT_EQ(l.find("closest to zero pressure"), std::string::npos);
  }
}

TEST_F(FfconTest, DataThatCannotBeConverted) {
  struct Case {
    const char* name;
    std::vector<obs_row> rows;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no data read", {}, {"", "THERE ARE NO DATA LOADED - USE \"READ\""}},
      {"a bulk modulus datum",
       {{.p = 0.0f, .v = 100.0f}, {.p = 1.0f, .v = 104.0f, .kind = 1}},
       {" THE DATASET INCLUDES DATA OTHER THAN LENGTHS OR VOLUME - CANNOT USE FFCON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset the data of an earlier case would remain, and the case with no rows would
    // not test an empty dataset.
    korvan_test::reset_console_state();
    if (!c.rows.empty()) load(c.rows);
    screen_text();
    // The whole screen is compared and holds no model prompt, so the refusal must come before the
    // model is asked for.
    EXPECT_EQ(run({"2"}), c.expected);
  }
}

// With P = -0.1 and 0.1 the first datum is the reference; a datum at V0
// has f = 0 and gets the short row without esds.
TEST_F(FfconTest, FirstDatumClosestToZeroIsTheReferenceAndZeroStrainIsShort) {
  // Both pressures lie 0.1 from zero; the tie goes to the earlier datum, so datum 2 is listed
  // although its volume equals V0.
  load({{.p = -0.1f, .t = 298.0f, .v = 100.0f, .sigv = 0.02f},
        {.p = 0.1f, .t = 298.0f, .v = 100.0f, .sigv = 0.02f},
        {.p = 2.0f, .t = 298.0f, .v = 98.0f, .sigv = 0.02f}});
  dat_to_pvt(1, "NOOUT");
  screen_text();
  const auto lines = run({"3", "N"});
  bool found = false;
  for (const auto& l : lines)
    found = found || l == "          The data closest to zero pressure is at P = -0.10  V =  100.00000";
  EXPECT_TRUE(found);
  const auto rows = rows_after(lines, volume_header);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 3), "  2");
  EXPECT_EQ(rows[0].size(), 71u);
  // Columns 42 to 51 hold f and 52 to 61 hold sig(f), which must be blank here, not zero. The row
  // ends nine characters short of the full 80.
  EXPECT_EQ(rows[0].substr(42, 10), "  0.000000");
  EXPECT_EQ(rows[0].substr(52, 10), std::string(10, ' '));
  EXPECT_EQ(rows[1].substr(0, 3), "  3");
  EXPECT_EQ(rows[1].size(), 80u);
  // Vinet strain 1 - (V/V0)^(1/3).
  EXPECT_NEAR(parse_row(rows[1]).f, 1.0 - std::cbrt(0.98), 1e-6);
}

// Numbers too wide for their fields: an F of 1000 and more (a small strain
// at a few GPa) and volumes of 1000 and more widen their fields by a blank,
// so that each row still reads as its ten numbers; a row whose numbers fit
// keeps the layout of 80 characters.
TEST_F(FfconTest, WideNumbersStayApart) {
  // In the first case f is only 0.00033, so 3.2 GPa gives an F near 3190. In the second F is about
  // 138, and the volume and its esd are what overflow.
  const struct {
    const char* name;
    std::vector<obs_row> data;  // the reference datum first
  } cases[] = {
      {"F above 1000", {{.p = 0.0f, .t = 298.0f, .v = 100.0f, .sigp = 0.01f, .sigv = 0.002f},
                        {.p = 3.2f, .t = 298.0f, .v = 99.9f, .sigp = 0.01f, .sigv = 0.002f}}},
      {"volumes above 1000",
       {{.p = 0.0f, .t = 298.0f, .v = 1200.0f, .sigp = 0.01f, .sigv = 0.05f},
        {.p = 5.0f, .t = 298.0f, .v = 1160.0f, .sigp = 0.01f, .sigv = 1000.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.data);
    dat_to_pvt(1, "NOOUT");
    screen_text();
    const auto rows = rows_after(run({"2", "N"}), volume_header);
    ASSERT_EQ(rows.size(), 1u);
    SCOPED_TRACE(rows[0]);
    EXPECT_EQ(rows[0].find('*'), std::string::npos);
    std::istringstream in(rows[0]);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // Counted before parsing, because two numbers run together would shift every later field of
    // parse_row.
    ASSERT_EQ(words.size(), 10u);
    const ff_row r = parse_row(rows[0]);
    const obs_row& d = c.data[1];
    EXPECT_NEAR(r.p, d.p, 1e-3);
    EXPECT_NEAR(r.x, d.v, 1e-4);
    EXPECT_NEAR(r.sigx, d.sigv, 1e-4);
    // Birch-Murnaghan F = P / [3 f (1 + 2 f)^(5/2)].
    const double f = (std::pow(static_cast<double>(c.data[0].v) / d.v, 2.0 / 3.0) - 1.0) / 2.0;
    EXPECT_NEAR(r.f, f, 2e-6);
    // Compared as a ratio, since F differs more than twentyfold between the cases and one absolute
    // tolerance would not suit both.
    EXPECT_NEAR(r.fn / (d.p / (3.0 * f * std::pow(1.0 + 2.0 * f, 2.5))), 1.0, 2e-3);
  }
}

TEST_F(FfconTest, LengthsOfALinearSetAreLabelledLength) {
  std::vector<obs_row> rows;
  // The pressure rises by 1 for each 0.05 of shortening, from zero at length 5, which makes the
  // first datum the reference and leaves two rows to list.
  for (float a : {5.0f, 4.95f, 4.9f}) rows.push_back({.p = (5.0f - a) * 20.0f, .t = 298.0f, .a = a});
  load(rows);
  dat_to_pvt(2, "NOOUT");
  // The conversion with argument 2 must itself mark the set as linear; the label, the note and the
  // cubing of lengths checked below rest on it.
  ASSERT_TRUE(eos_console::eosconsole.linear);
  screen_text();
  // Choice 4 is the natural strain: the length 4.95 gives -ln(0.99), or 0.01005.
  const auto lines = run({"4", "N"});
  const auto listed = rows_after(lines, length_header);
  ASSERT_EQ(listed.size(), 2u);
  // Natural strain of a linear set: -ln((L/L0)^3)/3.
  EXPECT_NEAR(parse_row(listed[0]).f, -std::log(std::pow(4.95 / 5.0, 3.0)) / 3.0, 1e-6);
  // Counted instead of searched for, so that a note repeated for each row would fail the test.
  int linear_lines = 0;
  for (const auto& l : lines) linear_lines += l == linear_line;
  EXPECT_EQ(linear_lines, 1);
  bool reference = false;
  for (const auto& l : lines)
    reference = reference || l == "          The data closest to zero pressure is at P =  0.00  L =    5.00000";
  EXPECT_TRUE(reference);
}

}  // namespace
