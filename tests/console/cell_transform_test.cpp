// TRANSFORM: the cells of the dataset in the setting of a typed matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "dataset_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_data::run_transform_cells;
using korvan_data::transform_dat;
using korvan_test::keyboard_ended;
using korvan_test::obs_row;
using tarn_eos::eos_data_type;

// The tests look for these texts as substrings. The first two differ after "matrix is", so finding
// one never counts as finding the other.
constexpr const char* negative_message = "*****Determinant of Transformation matrix is negative";
constexpr const char* zero_message = "*****Determinant of Transformation matrix is zero!";
constexpr const char* preview_line = "The transformed first unit cell will have these cell parameters:";

// V = abc sin(beta) of a cell with alpha = gamma = 90.
float monoclinic_volume(double a, double b, double c, double beta) {
  // The angle goes from degrees to radians in double and only the result is narrowed to float:
  // 3.9, 4.9, 5.9 and 100 degrees give 112.749 * 0.98481, about 111.04.
  return static_cast<float>(a * b * c * std::sin(beta * std::acos(-1.0) / 180.0));
}

// Fixture for TRANSFORM: load_cells fills the global dataset and keeps a copy in before_, then run
// plays the typed answers and keeps the screen text in shown, so a test can compare the data on
// both sides of the command.
class CellTransformTest : public korvan_test::DatasetTest {
 protected:
  // An orthorhombic and a monoclinic cell with edge, angle and volume esds,
  // and a bulk-modulus datum, which has no cell.
  void load_cells() {
    // V agrees with the edges, 4 * 5 * 6 = 120, so a volume recomputed from the cell and one
    // scaled by the determinant come out alike.
    obs_row ortho{.p = 0.0f, .t = 298.0f, .v = 120.0f, .sigv = 0.06f,
                  .a = 4.0f, .b = 5.0f, .c = 6.0f, .siga = 0.001f, .sigb = 0.002f, .sigc = 0.003f};
    obs_row mono{.p = 2.0f, .t = 298.0f, .v = monoclinic_volume(3.9, 4.9, 5.9, 100.0),
                 .sigv = 0.05f, .a = 3.9f, .b = 4.9f, .c = 5.9f, .be = 100.0f,
                 .siga = 0.0015f, .sigb = 0.0025f, .sigc = 0.0035f};
    obs_row modulus{.p = 1.0f, .t = 298.0f, .v = 150.0f, .sigv = 2.0f, .kind = 1};
    load({ortho, mono, modulus});
    // Beta gets an esd that is not zero, so that the check that a transformation clears the angle
    // esds has something to clear.
    for (int i = 1; i <= 2; ++i) eos_console::dat.eosd(i).sigang(2) = 0.01f;
    // The copy comes after the esds are set; taken earlier, it would differ from the dataset even
    // when TRANSFORM changes nothing.
    before_ = eos_console::dat;
    // Reads off what loading wrote, so that shown holds the text of the command alone.
    screen_text();
  }

  // Runs TRANSFORM on the typed lines; the screen text is kept.
  bool run(const std::vector<std::string>& lines) {
    type(lines);
    // Starts as true, so a false result shows that the command itself set it.
    bool changed = true;
    run_transform_cells(changed);
    shown = screen_text();
    return changed;
  }

  tarn_eos::eos_data_list_type before_;
  std::string shown;
};

// unchanged means the matrix was given up or the preview refused; identity is an applied matrix,
// which still reports a change and clears the angle esds.
enum class outcome { unchanged, identity, swap_ab, double_a };

// The observation before TRANSFORM as each outcome should leave it.
eos_data_type expected(eos_data_type o, outcome kind) {
  if (kind == outcome::unchanged) return o;
  if (kind == outcome::swap_ab) {
    // Alpha lies opposite a and beta opposite b, so the angles change places with the edges: the
    // monoclinic 90, 100, 90 becomes 100, 90, 90. The volume stays positive although the
    // determinant is -1.
    std::swap(o.cell(1), o.cell(2));
    std::swap(o.sigcell(1), o.sigcell(2));
    std::swap(o.ang(1), o.ang(2));
  } else if (kind == outcome::double_a) {
    // The volume and its esd scale with the determinant, 2: for the first cell a goes from 4 to 8,
    // V from 120 to 240 and its esd from 0.06 to 0.12.
    o.cell(1) *= 2.0f;
    o.sigcell(1) *= 2.0f;
    o.v *= 2.0f;
    o.sigv *= 2.0f;
  }
  for (int k = 1; k <= 3; ++k) o.sigang(k) = 0.0f;
  return o;
}

// Edges, volume and their esds are compared with a relative tolerance, so a wanted value of zero
// would leave no margin. Angles get 0.001 degrees, and the fields that no matrix touches must
// match exactly.
void expect_near_obs(const eos_data_type& want, const eos_data_type& got) {
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    EXPECT_NEAR(got.cell(k), want.cell(k), 1e-5f * want.cell(k));
    EXPECT_NEAR(got.sigcell(k), want.sigcell(k), 1e-5f * want.sigcell(k));
    EXPECT_NEAR(got.ang(k), want.ang(k), 1e-3f);
    EXPECT_EQ(got.sigang(k), want.sigang(k));
  }
  EXPECT_NEAR(got.v, want.v, 1e-5f * want.v);
  EXPECT_NEAR(got.sigv, want.sigv, 1e-5f * want.sigv);
  EXPECT_EQ(got.p, want.p);
  EXPECT_EQ(got.t, want.t);
  EXPECT_EQ(got.iuse, want.iuse);
  EXPECT_EQ(got.igrp, want.igrp);
}

TEST_F(CellTransformTest, MatricesAndAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    outcome result;
    bool negative;  // the negative-determinant message is shown
    bool zero;      // the zero-determinant message is shown
  };
  // Each script is three matrix rows and then the answers in the order asked; an empty last answer
  // takes the default Y. A negative determinant asks one question before the preview does, hence
  // two Y for the swap. In the singular cases row 2 is twice row 1.
  const std::vector<Case> cases = {
      {"identity", {"1 0 0", "0 1 0", "0 0 1", ""}, outcome::identity, false, false},
      {"swap a and b", {"0 1 0", "1 0 0", "0 0 1", "Y", "Y"}, outcome::swap_ab, true, false},
      {"double a", {"2 0 0", "0 1 0", "0 0 1", ""}, outcome::double_a, false, false},
      {"empty and unreadable lines asked again",
       {"", "2 0 0", "1 2 3 4", "0,1,0", "(0 0 1)", "Y"}, outcome::double_a, false, false},
      {"singular, give up", {"1 0 0", "2 0 0", "0 0 1", "N"}, outcome::unchanged, false, true},
      {"singular, then a good matrix",
       {"1 0 0", "2 0 0", "0 0 1", "Y", "2 0 0", "0 1 0", "0 0 1", "Y"}, outcome::double_a,
       false, true},
      {"negative refused, then a good matrix",
       {"0 1 0", "1 0 0", "0 0 1", "N", "2 0 0", "0 1 0", "0 0 1", "Y"}, outcome::double_a,
       true, false},
      {"preview refused", {"2 0 0", "0 1 0", "0 0 1", "N"}, outcome::unchanged, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded afresh for each case, since an applied matrix has altered the dataset of the case
    // before.
    load_cells();
    const bool changed = run(c.lines);
    EXPECT_EQ(changed, c.result != outcome::unchanged);
    EXPECT_EQ(shown.find(negative_message) != std::string::npos, c.negative);
    EXPECT_EQ(shown.find(zero_message) != std::string::npos, c.zero);
    if (c.negative) {
      EXPECT_NE(shown.find("Do you want to apply this transformation? (Y/N) <Y>?"),
                std::string::npos);
    }
    if (c.zero) {
      EXPECT_NE(shown.find("Do you want to try again? (Y/N) <Y>?"), std::string::npos);
    }
    EXPECT_NE(shown.find("Input vector for a_new:"), std::string::npos);
    const auto& dat = eos_console::dat;
    if (c.result == outcome::unchanged) {
      EXPECT_EQ(dat, before_);
      continue;
    }
    EXPECT_NE(shown.find(preview_line), std::string::npos);
    EXPECT_NE(shown.find("The transformed unit cells are:"), std::string::npos);
    EXPECT_NE(shown.find("*****New cell parameter esds ignore esds on angles and covariance"),
              std::string::npos);
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE("observation " + std::to_string(i));
      expect_near_obs(expected(before_.eosd(i), c.result), dat.eosd(i));
    }
    // The modulus datum has no cell and stays as it was.
    EXPECT_EQ(dat.eosd(3), before_.eosd(3));
    EXPECT_EQ(dat.title, before_.title);
    EXPECT_EQ(dat.ic_dat, before_.ic_dat);
  }
}

TEST_F(CellTransformTest, PreviewShowsTheFirstCellBeforeTheDatasetChanges) {
  load_cells();
  // No answer follows the three rows, so the command runs out of input at the question under the
  // preview, which freezes it before anything is applied.
  type({"2 0 0", "0 1 0", "0 0 1"});
  bool changed = true;
  EXPECT_THROW(run_transform_cells(changed), keyboard_ended);
  const std::string text = screen_text();
  const std::size_t at = text.find(preview_line);
  ASSERT_NE(at, std::string::npos);
  // The doubled first edge, 8.0(2), is in the preview, not yet in the data.
  EXPECT_NE(text.find("8.000(2)", at), std::string::npos);
  EXPECT_NE(text.find("Is this ok? (Y/N) <Y>?", at), std::string::npos);
  EXPECT_EQ(eos_console::dat, before_);
  EXPECT_FALSE(changed);
}

// The listings of TRANSFORM show a triclinic cell whose texts pass 10
// characters whole: the data before, the preview and the data after.
TEST_F(CellTransformTest, ListingsShowWideCellTextsWhole) {
  load({{.p = 1.5f, .t = 298.0f, .v = 1234.5f, .sigp = 0.03f, .sigv = 0.3f, .a = 15.12345f,
         .b = 25.5432f, .c = 110.123f, .al = 100.0f, .be = 120.0f, .ga = 95.5f, .siga = 0.00123f,
         .sigb = 0.0456f, .sigc = 0.005f}});
  const float sigang[3] = {0.02f, 0.015f, 0.3f};
  for (int k = 1; k <= 3; ++k) eos_console::dat.eosd(1).sigang(k) = sigang[k - 1];
  screen_text();
  // With the identity matrix the edges and their esds stay the same, so one text can be counted in
  // all three listings.
  EXPECT_TRUE(run({"1 0 0", "0 1 0", "0 0 1", "Y"}));
  // Ten asterisks would be an overflowed field; the command's own messages start with only five.
  EXPECT_EQ(shown.find("**********"), std::string::npos) << shown;
  // Before: every value with its esd; preview and after: the edges (the
  // transformed angles carry no esds).
  EXPECT_NE(shown.find(" 15.1235(12) 25.54(5) 110.123(5) 100.000(20) 120.000(15) 95.5(3)"),
            std::string::npos)
      << shown;
  EXPECT_EQ(korvan_test::count(shown, " 15.1235(12) 25.54(5) 110.123(5)"), 3) << shown;
}

TEST_F(CellTransformTest, EmptyDatasetOnlyReports) {
  // With nothing typed, any question would end the keyboard input and fail the test.
  type({});
  bool changed = true;
  run_transform_cells(changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(screen_text(),
            "             THERE ARE NO DATA LOADED - USE \"READ\" TO LOAD DATA TO KORVAN\n");
}

// A C-centred orthorhombic cell to its primitive cell: a' = a + b,
// b' = -a + b; the edge esds follow the old edge esds only.
TEST(CellTransformDat, MixedRowsPropagateEdgeEsds) {
  eos_data_type o;
  o.cell = {{4.0f, 5.0f, 6.0f}};
  o.ang = {{90.0f, 90.0f, 90.0f}};
  o.sigcell = {{0.001f, 0.002f, 0.003f}};
  o.sigang = {{0.02f, 0.02f, 0.02f}};
  o.v = 120.0f;
  o.sigv = 0.06f;
  // Row i holds the new axis i in terms of the old ones; elements not set here count as zero.
  tarn::fmatrix<float, 3, 3> t;
  t(1, 1) = 1.0f;
  t(1, 2) = 1.0f;
  t(2, 1) = -1.0f;
  t(2, 2) = 1.0f;
  t(3, 3) = 1.0f;
  transform_dat(o, t);
  // Both new edges are sqrt(16 + 25), about 6.403, and their dot product is -16 + 25 = 9, so
  // cos(gamma) = 9/41 and gamma is about 77.3 degrees.
  const double len = std::sqrt(41.0);
  // From a'^2 = a^2 + b^2, each old esd is weighted by its edge over a', which gives about
  // 0.00168; the angle esds of 0.02 do not enter.
  const double sig = std::sqrt(4.0 * 4.0 * 0.001 * 0.001 + 5.0 * 5.0 * 0.002 * 0.002) / len;
  const double gamma = std::acos(9.0 / 41.0) * 180.0 / std::acos(-1.0);
  EXPECT_NEAR(o.cell(1), len, 1e-5);
  EXPECT_NEAR(o.cell(2), len, 1e-5);
  EXPECT_NEAR(o.cell(3), 6.0, 1e-5);
  EXPECT_NEAR(o.sigcell(1), sig, 1e-8);
  EXPECT_NEAR(o.sigcell(2), sig, 1e-8);
  EXPECT_NEAR(o.sigcell(3), 0.003, 1e-8);
  EXPECT_NEAR(o.ang(1), 90.0, 1e-3);
  EXPECT_NEAR(o.ang(2), 90.0, 1e-3);
  EXPECT_NEAR(o.ang(3), gamma, 1e-3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(o.sigang(k), 0.0f);
  // The determinant is 1 * 1 - 1 * (-1) = 2, which doubles both V and its esd.
  EXPECT_NEAR(o.v, 240.0, 1e-3);
  EXPECT_NEAR(o.sigv, 0.12, 1e-6);
}

}  // namespace
