// SELECT: the choice of the fitted quantity and the working arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "dataset_fixture.hpp"
#include "model_sets.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "support/test_support.hpp"

namespace {

using eos_console::dat;
using eos_console::pvt;
using korvan_test::has;
using korvan_test::keyboard_ended;
using korvan_test::obs_row;

// Each test loads rows, runs SELECT on a list of typed answers and checks two things: the returned
// screen text and the globals SELECT leaves in eos_console (fitdat, pvt, fitvec, vscale_fit,
// eosconsole). The globals carry over from one select to the next within a test, and the test of
// changes between volume and length depends on that.
class FittedQuantityTest : public korvan_test::DatasetTest {
 protected:
  // SELECT with the typed answers; what the screen showed.
  std::string select(const std::vector<std::string>& answers) {
    type(answers);
    // Drops whatever loading or an earlier SELECT has shown, so the text returned below belongs to
    // this SELECT alone and prompts can be counted in it.
    screen_text();
    try {
      korvan_data::select_data();
    } catch (const keyboard_ended&) {
      ADD_FAILURE() << "SELECT asked for more input";
    }
    return screen_text();
  }

  // A Birch-Murnaghan set, with a thermal model when itherm is given.
  static void bm3_set(int itherm = 0) {
    // Replaces the whole set, so a linear flag or parameters left by an earlier SELECT are gone
    // afterwards.
    eos_console::eosconsole = korvan_test::model_set("BM3", 2, itherm);
  }
};

// The number of times this text appears is the number of times the choice of quantity was asked.
constexpr const char* cell_offer = "Data is available for :V,a,b,c, hkl and UVW: Input selection:";

// Monoclinic cells with volumes.
const std::vector<obs_row> monoclinic = {
    {.p = 0.0001f, .t = 298, .v = 400, .a = 8.0f, .b = 9.0f, .c = 5.8f, .be = 104.0f},
    {.p = 2.0f, .t = 298, .v = 394, .a = 7.97f, .b = 8.96f, .c = 5.78f, .be = 104.1f},
};

TEST_F(FittedQuantityTest, CellsOfferEveryQuantityAndTheChosenEdgeBecomesX) {
  load(monoclinic);
  const std::string shown = select({"x", "b"});
  EXPECT_EQ(korvan_test::count(shown, cell_offer), 2) << "x is not offered: asked again";
  EXPECT_FALSE(has(shown, "Input not recognised")) << "and without a message";
  EXPECT_TRUE(has(shown, "\nData for B will be used\n\n"));
  EXPECT_EQ(eos_console::fitdat, "b");
  EXPECT_TRUE(eos_console::eosconsole.linear);
  ASSERT_EQ(pvt.rows(), 2);
  // Column 3 of the working array is X: 8.96 is the b of the second row.
  EXPECT_EQ(pvt(2, 3), 8.96f);
  EXPECT_EQ(eos_console::vscale_fit, "A");
}

// Both rows have a cell edge, yet a single row of kind 1 is enough to shorten the offer to the
// volume and the edges.
TEST_F(FittedQuantityTest, ModuliNeverOfferPlanesOrDirections) {
  load({{.p = 1, .v = 160, .a = 4.0f, .kind = 1}, {.p = 2, .v = 100, .a = 4.0f}});
  const std::string shown = select({"V"});
  EXPECT_TRUE(has(shown, "Data is available for :V,a,b,c: Input selection:")) << shown;
}

TEST_F(FittedQuantityTest, LengthsOfDirectionsAndPlanesOfACubicCell) {
  struct Case {
    std::string letter, vector_prompt;
    float x, esd;
    std::string fitdat;
  };
  const Case cases[] = {
      {"U", "Input UVW:", 5.656854f, 0.01f, "UVW"},
      {"h", "Input hkl:", 2.828427f, 0.005f, "hkl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fitdat);
    load({{.p = 1, .t = 300, .v = 64, .a = 4.0f, .siga = 0.01f, .sigb = 0.01f, .sigc = 0.01f}});
    dat.lscale_name = "A";
    const std::string shown = select({c.letter, "1 1 0"});
    EXPECT_TRUE(has(shown, c.vector_prompt));
    EXPECT_EQ(eos_console::fitdat, c.fitdat);
    EXPECT_FLOAT_EQ(pvt(1, 3), c.x);
    EXPECT_NEAR(pvt(1, 6), c.esd, 1e-7f);
    EXPECT_EQ(eos_console::vscale_fit, "A");
    EXPECT_EQ(eos_console::fitvec(1), 1.0f);
    EXPECT_EQ(eos_console::fitvec(3), 0.0f);
  }
}

TEST_F(FittedQuantityTest, AZeroVectorIsRefusedAndAnEmptyOneGoesBackToTheChoice) {
  load(monoclinic);
  // The zero vector is asked again in place; the empty answer brings the offer back, hence two
  // offers in all. The last vector is typed with commas, which must read like blanks.
  const std::string shown = select({"U", "0 0 0", "", "h", "0,0,1"});
  EXPECT_TRUE(has(shown, "     The vector has zero length - input another\n")) << shown;
  EXPECT_EQ(korvan_test::count(shown, cell_offer), 2);
  EXPECT_EQ(eos_console::fitdat, "hkl");
  // The monoclinic rows are given no esds, and column 6 must still come out finite.
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::isfinite(pvt(i, 3)) && pvt(i, 3) > 0.0f);
    EXPECT_TRUE(std::isfinite(pvt(i, 6)));
  }
  // d(001) of a monoclinic-b cell is c sin(beta).
  EXPECT_NEAR(pvt(1, 3), 5.8f * std::sin(104.0f * 3.14159265f / 180.0f), 2e-6f);
}

// Components so huge that the length or an esd overflows single precision
// are refused and asked again; the next vector is used, with finite X and
// esd: d(100) and L[100] of a cubic cell are a, with the esd of a.
TEST_F(FittedQuantityTest, AVectorGivingNoFiniteValueIsRefused) {
  // 1e20 squared is 1e40, beyond the single precision limit of about 3.4e38. 1e15 squared is 1e30
  // and still fits, so a check on the squared components alone would let that case through. The
  // last vector has one square that underflows and one that overflows.
  const struct {
    const char* letter;
    const char* vector;
  } cases[] = {{"h", "1e20 0 0"}, {"h", "0 1e15 0"}, {"U", "1e20 0 0"}, {"U", "1e-25 1e25 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + " " + c.vector);
    load({{.p = 1, .t = 300, .v = 64, .a = 4.0f, .siga = 0.01f, .sigb = 0.01f, .sigc = 0.01f}});
    dat.lscale_name = "A";
    const std::string shown = select({c.letter, c.vector, "1 0 0"});
    EXPECT_EQ(korvan_test::count(
                  shown, "     The vector is too long or too short to give finite values - input another\n"),
              1)
        << shown;
    EXPECT_EQ(eos_console::fitvec(1), 1.0f);
    EXPECT_FLOAT_EQ(pvt(1, 3), 4.0f);
    EXPECT_NEAR(pvt(1, 6), 0.01f, 1e-7f);
  }
}

TEST_F(FittedQuantityTest, AnImpossibleCellIsNamedAndTakenOutOfUse) {
  std::vector<obs_row> rows = monoclinic;
  // Each angle by itself lies between 0 and 180, but gamma = 170 is more than alpha + beta = 20,
  // so no three axes can enclose them.
  rows.push_back({.p = 3.0f, .t = 298, .v = 390, .a = 7.9f, .b = 8.9f, .c = 5.7f,
                  .al = 10.0f, .be = 10.0f, .ga = 170.0f});
  rows.push_back({.p = 4.0f, .t = 298, .v = 388, .a = 7.9f, .b = 8.9f, .c = 5.7f, .be = 104.2f});
  load(rows);
  const std::string shown = select({"U", "1 0 0"});
  EXPECT_TRUE(has(shown, "*****WARNING: Data point 3 has impossible cell parameters: it has been omitted\n"))
      << shown;
  EXPECT_EQ(dat.eosd(3).iuse, 0);
  EXPECT_EQ(dat.eosd(4).iuse, 1);
  EXPECT_FLOAT_EQ(pvt(4, 3), 7.9f) << "the data after it are still calculated";
}

TEST_F(FittedQuantityTest, UnknownLettersOfTheOfferSelectNothing) {
  load(monoclinic);
  // A comma and, apart from its case, K occur in the text of the offer without being choices. They
  // get a message, unlike the x of the first test, which is asked again silently.
  const std::string shown = select({",", "K", "a"});
  EXPECT_EQ(korvan_test::count(shown, "Input not recognised\n"), 2);
  EXPECT_EQ(eos_console::fitdat, "a");
}

TEST_F(FittedQuantityTest, AMissingTemperatureIsTheReferenceTemperatureInTheWorkingArrayOnly) {
  load({{.p = 1, .t = 0, .v = 80}, {.p = 2, .t = 500, .v = 81}});
  eos_console::eosconsole.tref = 300.0f;
  // With volumes alone there is nothing to choose: any prompt would run out of input and fail the
  // test.
  select({});
  EXPECT_EQ(pvt(1, 2), 300.0f);
  EXPECT_EQ(pvt(2, 2), 500.0f);
  EXPECT_EQ(dat.eosd(1).t, 0.0f);
}

TEST_F(FittedQuantityTest, EsdLinesTellWhichColumnsCanWeightAFit) {
  // An empty all or some means that the heading of that line must not appear at all. The second
  // case has esds of T only and expects no warning, so one complete column is enough to avoid it.
  struct Case {
    std::vector<obs_row> rows;
    std::string all, some;
    bool warned;
  };
  const Case cases[] = {
      {{{.p = 1, .v = 80, .sigp = 0.1f, .sigv = 0.1f}, {.p = 2, .v = 79, .sigp = 0.1f}},
       "       Esds available for all data points for:  P\n",
       "      Esds available for some data points for:  V\n", false},
      {{{.p = 1, .t = 300, .v = 80, .sigt = 1}, {.p = 2, .t = 300, .v = 79, .sigt = 1}},
       "       Esds available for all data points for:  T\n", "", false},
      {{{.p = 1, .v = 80}, {.p = 2, .v = 79}}, "", "", true},
  };
  for (const Case& c : cases) {
    load(c.rows);
    const std::string shown = select({});
    SCOPED_TRACE(shown);
    EXPECT_EQ(!c.all.empty(), has(shown, "Esds available for all"));
    EXPECT_TRUE(c.all.empty() || has(shown, c.all));
    EXPECT_EQ(!c.some.empty(), has(shown, "Esds available for some"));
    EXPECT_TRUE(c.some.empty() || has(shown, c.some));
    EXPECT_EQ(c.warned,
              has(shown, "*****WARNING: No esds available for weighting fits of this variable\n"));
  }
}

TEST_F(FittedQuantityTest, ChangingBetweenVolumeAndLengthWarnsOnlyAfterAFirstChoice) {
  bm3_set();
  load(monoclinic);
  const std::string warning =
      "*****WARNING: The Eos type (linear/volume) has been changed to match the data\n\n"
      "  *****You should probably also input new parameters!\n";
  // This choice does turn a volume set into a linear one; the warning stays away only because no
  // quantity was chosen before it.
  EXPECT_FALSE(has(select({"a"}), "linear/volume")) << "the first choice of a run never warns";
  EXPECT_FALSE(has(select({"b"}), "linear/volume")) << "a to b keeps the kind";
  const std::string to_volume = select({"V"});
  EXPECT_TRUE(has(to_volume, warning)) << to_volume;
  EXPECT_FALSE(eos_console::eosconsole.linear);
  EXPECT_TRUE(has(select({"c"}), warning));
  EXPECT_TRUE(eos_console::eosconsole.linear);
  EXPECT_EQ(eos_console::eosconsole.imodel, 2) << "the parameters stay";
  EXPECT_EQ(eos_console::eosconsole.params(2), 160.0f);

  // A thermal model that a linear set cannot carry is cleared.
  select({"V"});
  // The set is replaced after V has been chosen, so the next choice of a is again a change from
  // volume to length, now with a thermal model to lose.
  bm3_set(7);
  // Guards the premise: if this pair became allowed for linear sets, the clearing checked below
  // would no longer be expected.
  ASSERT_FALSE(tarn_eos::linear_eos_allowed_i(2, 7));
  const std::string shown = select({"a"});
  EXPECT_TRUE(has(shown, "*****WARNING: MGD not valid for linear: thermal model was cleared\n")) << shown;
  EXPECT_EQ(eos_console::eosconsole.itherm, 0);
}

TEST_F(FittedQuantityTest, ScaleFactorsAreInUseWhenAGroupScaleDiffersFromOne) {
  // The group 1 scale counts by its value, 1.01 against 1. The group 2 scale counts by its use
  // flag once a datum belongs to group 2, even at a value of 1: the last two cases differ in that
  // flag alone, the third and fourth only in the group of the second datum.
  struct Case {
    float p51, p52;
    int iuse52;
    int second_group;
    bool scaling;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 0, 1, false},
      {1.01f, 0.0f, 0, 1, true},
      {1.0f, 1.0f, 1, 1, false},  // one group: only the group-1 scale counts
      {1.0f, 1.0f, 1, 2, true},
      {1.0f, 1.0f, 0, 2, false},  // not used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p51);
    load({{.p = 1, .v = 80}, {.p = 2, .v = 79, .group = c.second_group}});
    eos_console::eosconsole.params(51) = c.p51;
    eos_console::eosconsole.params(52) = c.p52;
    eos_console::eosconsole.iuse(52) = c.iuse52;
    EXPECT_EQ(korvan_data::console_scaling(), c.scaling);
  }
}

}  // namespace
