// The HOSTINC sub-menu on host and inclusion cell-EoS sets built from the
// inclusion pair: entry, LIST and LOAD, ORIENT, the inclusion pressures on the
// volumes (PINC, PTRAP, GRIDP) checked against the ISOMEKE exact model,
// isomekes of the volumes, EQUIV, EPTH and PTTRAP, and the guards of the
// solvers and of the typed ranges.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/cells/eoscells.hpp"
#include "console/console_fixture.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/inclusions/hostinc.hpp"
#include "console/inclusions/isomeke.hpp"
#include "console/isomeke_pair.hpp"
#include "console/model_sets.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_file.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::count;
using korvan_test::has;
using korvan_test::split_lines;
using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;

// A cubic cell set whose volume EoS is the set given.
eos_cell_type volume_cell(const eos_type& e) {
  // The initialiser runs before the fields are filled. set_cell_types comes last because it works
  // out from the filled slots how each one is available: a slot can end up loaded or, as for a
  // volume that follows from its axes, calculated.
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = "CUBIC";
  cell.eos(0) = e;
  tarn_eos::set_cell_types(cell);
  return cell;
}

// Names the volume as the direction for the solvers: type V with ieos 0, the slot where
// volume_cell puts the volume set. The vector stays zero, as a volume has no direction.
axis_type volume() {
  axis_type v;
  v.vector.fill(0.0f);
  v.vtype = "V";
  v.ieos = 0;
  return v;
}

// The numbers of a line, read as words split by blanks and brackets
// (others skipped).
std::vector<double> numbers_of(const std::string& line) {
  // Only round brackets become blanks, so "( 1.00000 0.00000 0.00000)" gives three numbers, while
  // a direction such as [1,0,0] stays one word that does not parse and is skipped. The tests count
  // on this when they check how many numbers a row holds.
  std::vector<double> v;
  std::string bare = line;
  for (char& c : bare)
    if (c == '(' || c == ')') c = ' ';
  std::istringstream in(bare);
  for (std::string w; in >> w;) {
    try {
      std::size_t used = 0;
      const double x = std::stod(w, &used);
      // stod stops at the first character it cannot use, so a word counts only when it was
      // consumed whole: "1.0:" would parse as 1.0 with three of four characters used and is
      // dropped. Words that do not start as a number throw and are dropped by the empty handler.
      if (used == w.size()) v.push_back(x);
    } catch (...) {
    }
  }
  return v;
}

// The first screen line that starts with the text (empty when none).
std::string line_starting(const std::string& text, const std::string& start) {
  // rfind from position 0 can match only at the start of the line, which makes it a prefix test.
  // Leading blanks in the text sought therefore have to match the screen exactly.
  for (const auto& l : split_lines(text))
    if (l.rfind(start, 0) == 0) return l;
  return {};
}

// The value after the first '=' of the line that starts with the text.
double value_of(const std::string& text, const std::string& start) {
  const std::string line = line_starting(text, start);
  const std::size_t eq = line.find('=');
  // A line that is missing gives NaN, which fails every EXPECT_NEAR it reaches, so the callers
  // need no separate check that the line was printed.
  return eq == std::string::npos ? NAN : std::stod(line.substr(eq + 1));
}

// The menu keeps its state in namespace variables, so each test starts from the same one: cubic
// host and inclusion cells with only their volume sets filled, the identity matrix and the axis
// convention CA. Tests reach the code in two ways: run calls one command by its number, and enter
// goes through the menu loop with typed command words.
class Hostinc : public korvan_test::ConsoleTest {
 protected:
  // The base class is set up first and torn down last, so the console it provides is there for as
  // long as the menu state is in use.
  void SetUp() override {
    ConsoleTest::SetUp();
    // With the flag cleared, entering the menu does not repeat its first-entry setup, which would
    // replace the matrix set below.
    hostinc::firstcall = false;
    hostinc::eoshost_cell = volume_cell(korvan_test::host_set());
    hostinc::eosinc_cell = volume_cell(korvan_test::inclusion_set());
    tov_utilities::imatrix(hostinc::umatrix);
    hostinc::icart = 1;
    hostinc::cartype = "CA";
  }
  void TearDown() override {
    // The flag goes back to true so that a later test entering the menu gets the first-entry setup
    // again.
    hostinc::firstcall = true;
    ConsoleTest::TearDown();
  }
  // Command n of the table on the typed lines; the screen text.
  std::string run(int n, const std::vector<std::string>& lines) {
    // The answers are queued before the command starts, since it reads them as it prompts. If it
    // asks for more than was queued, the exception becomes a test failure and the text shown so
    // far is still returned. screen_text hands over only what was written since it was last
    // called, so each run is judged on its own output.
    type(lines);
    try {
      hostinc::execute_hostinc(n);
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "the command asked for more input";
    }
    return screen_text();
  }
  // Nothing catches an exhausted keyboard here, so the typed lines have to end with X to leave the
  // menu.
  std::string enter(const std::vector<std::string>& lines) {
    type(lines);
    hostinc::run_hostinc();
    return screen_text();
  }
};

const char* identity_rows =
    "     ( 1.00000 0.00000 0.00000)\n"
    "     ( 0.00000 1.00000 0.00000)\n"
    "     ( 0.00000 0.00000 1.00000)\n";
const char* ira_line =
    "     The Cartesian axes for both crystals are oriented with X//a*, Z//c : IRE convention, "
    "code: CA\n";

TEST_F(Hostinc, FirstEntrySetsUpAndReentryKeepsTheState) {
  // The setup is made to run again over a matrix that is not the identity, so identity rows on the
  // screen can come only from that setup. LIST is typed before CSYM and so still shows CA.
  hostinc::firstcall = true;
  hostinc::umatrix(1, 2) = 0.5f;  // whatever the matrix held before the first entry
  std::string shown = enter({"LIST", "CSYM", "BC", "X"});
  EXPECT_TRUE(has(shown, "Host-Inclusion Calculations Including Anisotropy")) << shown;
  EXPECT_TRUE(has(shown, std::string("is:\n") + identity_rows)) << shown;
  EXPECT_TRUE(has(shown, ira_line)) << shown;
  EXPECT_TRUE(has(shown, "HOSTINC>"));
  // The second entry finds the convention CSYM chose.
  shown = enter({"LIST", "X"});
  EXPECT_TRUE(has(shown, "Host-Inclusion Calculations Including Anisotropy"));
  EXPECT_FALSE(has(shown, ira_line)) << shown;
  EXPECT_TRUE(has(shown, ", code: BC\n")) << shown;
  EXPECT_EQ(hostinc::cartype, "BC");
}

TEST_F(Hostinc, LoadTakesTheFileNameAfterTheWordForHostAndInclusion) {
  // Both cells are emptied so that the title found in them afterwards can come only from the file.
  tarn_eos::init_eos_cell_type(hostinc::eoshost_cell);
  tarn_eos::init_eos_cell_type(hostinc::eosinc_cell);
  // The process number in the name keeps test processes that run at the same time from sharing the
  // file.
  const fs::path file =
      fs::path(::testing::TempDir()) / ("hostinc_" + std::to_string(getpid()) + ".eos");
  {
    // The inner block ends the stream's life, so the file is flushed and closed before LOAD opens
    // it.
    std::ofstream out(file);
    eos_type e = korvan_test::host_set();
    e.title = "Loaded volume set";
    tarn_eos::write_eos_file(e, out);
  }
  // The file name is handed over through pending and is not among the typed answers, which hold
  // only the choice of host or inclusion and blank replies.
  pending(file.string());
  // Each load asks for the crystal system the file did not give.
  const std::string shown = run(1, {"H", "", "I", "", ""});
  EXPECT_EQ(count(shown, "     EoS allocated to volume"), 2) << shown;
  EXPECT_EQ(tarn::trim(hostinc::eoshost_cell.eos(0).title), "Loaded volume set");
  EXPECT_EQ(tarn::trim(hostinc::eosinc_cell.eos(0).title), "Loaded volume set");
  fs::remove(file);
}

TEST_F(Hostinc, OrientStoresOnlyRotations) {
  // The rows 2 0 0, 0 1 0, 0 0 1 become the identity after normalisation and are stored. Two equal
  // rows are no rotation, -1 0 0 with two unit rows has determinant -1, and a blank line cancels;
  // these three leave the matrix alone. The answer Y asks for no matrix and is expected to end
  // with the identity.
  const struct {
    std::vector<std::string> answers;
    const char* message;
    bool stored;
  } cases[] = {
      {{"", "2 0 0", "0 1 0", "0 0 1"}, "     The new matrix after normalisation is:\n", true},
      {{"N", "1 0 0", "1 0 0", "0 0 1"}, "The input matrix is not a pure rotation matrix", false},
      {{"N", "-1 0 0", "0 1 0", "0 0 1"},
       "The input matrix has a negative determinant, so it represents an inversion", false},
      {{"N", "1 0 0", ""}, "Input cancelled by entering a blank line", false},
      {{"Y"}, "     The current matrix is:", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A proper rotation of 90 degrees about z to start from.
    hostinc::umatrix.fill(0.0f);
    hostinc::umatrix(1, 2) = 1.0f;
    hostinc::umatrix(2, 1) = -1.0f;
    hostinc::umatrix(3, 3) = 1.0f;
    // A copy is needed because the command works on the global matrix itself.
    const tov_utilities::mat3 before = hostinc::umatrix;
    const std::string shown = run(5, c.answers);
    EXPECT_TRUE(has(shown, c.message)) << shown;
    EXPECT_EQ(has(shown, "Input the new matrix:"), c.answers.front() != "Y") << shown;
    // Both stored cases end at the identity. The starting matrix is a 90 degree rotation, so a
    // matrix that was wrongly left unchanged cannot pass for a stored one.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(hostinc::umatrix(i, j), c.stored ? (i == j ? 1.0f : 0.0f) : before(i, j));
    EXPECT_EQ(has(shown, "     The current matrix has not been changed:\n"), !c.stored);
  }
}

// PINC of an inclusion trapped at 1 GPa, 298 K and brought to 0 GPa at the
// same temperature: the foot is the trap, and the relaxed pressure is that
// of the ISOMEKE exact model.
TEST_F(Hostinc, PincMatchesTheExactIsomekeModel) {
  const std::string shown = run(14, {"", "1 298", "", "X"});
  EXPECT_TRUE(has(shown, "     Volume of host will be calculated from its EoS and the volume of "
                         "inclusion from its EoS\n"))
      << shown;
  EXPECT_TRUE(has(shown, "      Pfoot =  1.0000\n")) << shown;
  EXPECT_TRUE(has(shown, "    Pthermo =  0.6495\n")) << shown;
  // The relaxation converges to 5e-4 in the residual pressure.
  EXPECT_NEAR(value_of(shown, "    dPrelax ="), -0.1957, 5e-4) << shown;
  // The three results belong together: Pthermo 0.6495 plus dPrelax -0.1957 gives Pinc 0.4538.
  EXPECT_NEAR(value_of(shown, "       Pinc ="), 0.4538, 5e-4) << shown;
  // The exact model reads its own pair of sets from the isomeke namespace, so they are filled
  // before it is called. Its thermal pressure is calculated first because the relaxation takes it
  // as input.
  isomeke::eoshost = korvan_test::host_set();
  isomeke::eosinc = korvan_test::inclusion_set();
  const float pthermo = isomeke::calc_pinc_decompress(1.0f, 0.0f, 298.0f);
  const float exact = isomeke::calc_pinc_relaxed(1.0f, 0.0f, 298.0f, pthermo, 5);
  EXPECT_NEAR(value_of(shown, "       Pinc ="), exact, 5e-4);
  EXPECT_NEAR(value_of(shown, "    Pthermo ="), pthermo, 5e-4);
}

TEST_F(Hostinc, PtrapFindsTheEntrapmentFootBack) {
  // The reverse of the PINC test: its Pinc of 0.4538 goes in and the trap pressure of 1 GPa has to
  // come out. The tolerance on the foot is wider because the typed value is already rounded to
  // four decimals.
  const std::string shown = run(10, {"", "0.4538", "", "", "X"});
  EXPECT_NEAR(value_of(shown, "      Pfoot ="), 1.0, 0.002) << shown;
  EXPECT_TRUE(has(shown, "      Pfoot =   1.0")) << shown;
  EXPECT_TRUE(has(shown, "    Pthermo =   0.650\n")) << shown;
  EXPECT_FALSE(has(shown, "Therefore the results may wrong!")) << shown;
}

TEST_F(Hostinc, GridpRowsOfGoodPointsEndOk) {
  // 298 to 498 by 100 gives three temperatures and 1 to 1 by 1 a single pressure, hence three
  // rows. They are picked out by their leading pressure of 1.000 and their length.
  const std::string shown = run(15, {"", "298 498 100", "1 1 1", "X"});
  std::vector<std::string> rows;
  for (const auto& l : split_lines(shown))
    if (l.size() > 40 && l.rfind("   1.000", 0) == 0) rows.push_back(l);
  ASSERT_EQ(rows.size(), 3u) << shown;
  for (const auto& r : rows) EXPECT_EQ(r.substr(r.size() - 4), " :ok") << r;
  EXPECT_EQ(numbers_of(rows[0]).size(), 5u) << rows[0];
  EXPECT_NEAR(numbers_of(rows[0])[4], 0.4538, 6e-4) << rows[0];  // Pinc of the PINC point
}

TEST_F(Hostinc, HostVolumeFromItsCellNeverRelaxes) {
  // The volume slot is emptied and only slot 1 is filled, so that set_cell_types marks the volume
  // as calculated from the cell. The assertion on loaded(0) stops the test if the host does not
  // reach that state.
  hostinc::eoshost_cell.eos(0) = eos_type{};
  tarn_eos::init_eos_type(hostinc::eoshost_cell.eos(0));
  hostinc::eoshost_cell.eos(1) = korvan_test::model_set("a of host", 2, 1, true);
  tarn_eos::set_cell_types(hostinc::eoshost_cell);
  ASSERT_EQ(hostinc::eoshost_cell.loaded(0), tarn_eos::axis_calculated);
  const std::string shown = run(14, {"", "1 298", "2 298", "", "X"});
  EXPECT_TRUE(has(shown, "     Volume of host will be calculated from its unit-cell parameters"))
      << shown;
  // The message is expected once for each of the two entrapment points typed, 1 and 2 GPa.
  EXPECT_EQ(count(shown, "       No shear model for host, so relaxation and Pinc cannot be "
                         "calculated\n"),
            2)
      << shown;
}

// Volumes of both through 1 GPa, 298 K: the ratio of the volumes stays
// that at the start on the whole isomeke.
TEST_F(Hostinc, IsomekeOfTheVolumes) {
  // The range 298 to 798 by 250 gives rows at 298, 548 and 798 K, the first being the starting
  // point itself.
  const std::string shown = run(8, {"V", "V", "N", "1 298", "298 798 250", "N", "X"});
  std::vector<std::vector<double>> rows;
  // Rows are collected only after the column heading, and each is cut at 48 characters so that the
  // text after the colon cannot add numbers to the five columns.
  bool table = false;
  for (const auto& l : split_lines(shown)) {
    if (l.rfind(" Pressure  Temp(K)    Host      Inc     Ratio", 0) == 0) table = true;
    else if (table && l.size() > 50 && l.find(" :  ") != std::string::npos) rows.push_back(numbers_of(l.substr(0, 48)));
  }
  ASSERT_EQ(rows.size(), 3u) << shown;
  const double expected[] = {1.000, 1.421, 1.852};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(rows[i][0], expected[i], 0.002);
    // Column 4 is the ratio, which stays at 99.344 / 98.094, about 1.01274, while the pressure
    // rises from 1.000 to 1.852 GPa.
    EXPECT_NEAR(rows[i][4], 99.344 / 98.094, 2e-5);
  }
  EXPECT_EQ(count(shown, " :  ok\n"), 3) << shown;
}

TEST_F(Hostinc, EquivWithOneSetReturnsTheTypedDirection) {
  // With the same set on both sides, the inclusion direction equivalent to a host direction has to
  // be that direction itself.
  hostinc::eosinc_cell = hostinc::eoshost_cell;
  const std::string shown = run(13, {"0 298", "[1 1 0]", "[0 0 1]", "X", ""});
  EXPECT_TRUE(has(shown, "     The inclusion axis as a lattice vector is: [1,1,0]")) << shown;
  EXPECT_TRUE(has(shown, "     The inclusion axis as a lattice vector is: [0,0,1]")) << shown;
  EXPECT_TRUE(has(shown, "     The ieos of the inclusion axis has been set to  3\n")) << shown;
  const std::string host = line_starting(shown, "     This axis on the Cartesian basis of the host");
  const std::string inc = line_starting(shown, "     This axis on the Cartesian basis of the incl");
  // The two lines differ in their wording, so only the part from the colon on is compared.
  // line_starting takes the first match, which belongs to the first direction typed, [1 1 0].
  EXPECT_EQ(host.substr(host.find(':')), inc.substr(inc.find(':'))) << shown;
}

// EQUIV at a state that VCAL of the host's or the inclusion's set refuses
// gives VCAL's message and no cells, and asks again: below 0 K both refuse,
// at -15 GPa the softer inclusion alone.
TEST_F(Hostinc, EquivRefusesStatesVcalRefuses) {
  // Runs VCAL at one state and returns the message after the 16 characters of the error marker, up
  // to the end of the line, or an empty string when the state was accepted.
  const auto vcal = [this](eos_type e, const std::string& pt) {
    type({"", pt, ""});
    korvan_data::run_get_volume(e);
    const std::string shown = screen_text();
    const std::size_t at = shown.find("*****EoS Error: ");
    return at == std::string::npos ? std::string()
                                   : shown.substr(at + 16, shown.find('\n', at) - at - 16);
  };
  const struct {
    const char* pt;
    bool host_refuses;
  } cases[] = {{"0 -20", true}, {"-15 298", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pt);
    const std::string by_host = vcal(korvan_test::host_set(), c.pt);
    const std::string message = c.host_refuses ? by_host : vcal(korvan_test::inclusion_set(), c.pt);
    // Confirms which set refuses: at -15 GPa the host has to give no message, so the one expected
    // from EQUIV is the inclusion's.
    ASSERT_EQ(by_host.empty(), !c.host_refuses) << by_host;
    ASSERT_FALSE(message.empty());
    const std::string shown = run(13, {c.pt, ""});
    // The line breaks on both sides make this a match of the whole line, so extra text around
    // VCAL's message would fail.
    EXPECT_EQ(count(shown, "\nError in calculations: " + message + "\n"), 1) << shown;
    EXPECT_FALSE(has(shown, "The unit and recip cells")) << shown;
  }
}

TEST_F(Hostinc, EpthAtTheEntrapmentConditionsGivesNoStrain) {
  // Trap and final conditions are equal, so the host does not deform: the gradient is the identity
  // and the strain is zero.
  const std::string shown = run(7, {"1 298", "1 298", ""});
  const std::vector<std::string> lines = split_lines(shown);
  for (const char* head :
       {"The deformation gradient tensor of the host from trap to end:",
        "The strain tensor of the inclusion from free crystal at end to Pth DIRECTLY from F:"}) {
    SCOPED_TRACE(head);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != head) ++at;
    ASSERT_LT(at + 3, lines.size()) << shown;
    // One loop checks both tables: a heading that contains "strain" expects zeros everywhere, the
    // other ones on the diagonal.
    const bool strain = std::string(head).find("strain") != std::string::npos;
    for (int i = 1; i <= 3; ++i) {
      const std::vector<double> row = numbers_of(lines[at + i]);
      ASSERT_EQ(row.size(), 3u) << lines[at + i];
      for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(row[j - 1], strain ? 0.0 : (i == j ? 1.0 : 0.0), 1e-5) << lines[at + i];
    }
  }
}

// One entrapment point equal to the final conditions: a single row of zero
// strain.
TEST_F(Hostinc, GrideOfOnePointWritesOneRow) {
  const std::string shown = run(16, {"", "298 298 1", "0 0 1", "X"});
  EXPECT_EQ(count(shown, "   0.000   298   "), 1) << shown;
  const std::string row = line_starting(shown, "   0.000   298   ");
  ASSERT_EQ(row.substr(row.size() - 2), " :") << row;
  const std::vector<double> v = numbers_of(row);
  // The pressure and temperature come first, followed by the six strain values that the loop
  // checks from index 2.
  ASSERT_EQ(v.size(), 8u) << row;
  for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ(std::fabs(v[i]), 0.0) << row;
}

// In debug mode the three routes come in order, and route 2 (the host
// deformation applied to the trapped inclusion cell) gives the metric and
// strain of route 3.
TEST_F(Hostinc, EpthRoutesAgreeInDebugMode) {
  // The mode is global, so it is put back right after the run, before an ASSERT could leave the
  // test early.
  tov_console::imode = 2;
  const std::string shown = run(7, {"2 298", "0 298", ""});
  tov_console::imode = 0;
  const std::size_t r1 = shown.find("Route 1: ");
  const std::size_t r2 = shown.find("Route 2: ");
  const std::size_t r3 = shown.find("Route 3: ");
  // A text that is not found gives npos, the largest value, so a missing route 1 or 2 already
  // fails the ordering; only route 3 needs its own check.
  ASSERT_TRUE(r1 < r2 && r2 < r3 && r3 != std::string::npos) << shown;
  EXPECT_FALSE(has(shown, "set mode to debug"));
  // The three rows after a heading, from the route's text on.
  const auto block = [&](std::size_t from, const std::string& head) {
    // The search starts at the route's position because the same headings are printed by more than
    // one route. Element 0 is the heading, and at() throws if the three rows after it are missing.
    const std::vector<std::string> lines = split_lines(shown.substr(shown.find(head, from)));
    std::vector<double> v;
    for (int i = 1; i <= 3; ++i)
      for (double x : numbers_of(lines.at(i))) v.push_back(x);
    return v;
  };
  for (const char* head : {"      The metric tensor of the inclusion at Pthermo:",
                           "The Cinc at Pth, and the strain tensor"}) {
    SCOPED_TRACE(head);
    const std::vector<double> two = block(r2, head);
    const std::vector<double> three = block(r3, head);
    ASSERT_EQ(two.size(), three.size());
    // At least three numbers in each of three rows, so two empty blocks cannot agree by default.
    ASSERT_GE(two.size(), 9u);
    for (std::size_t i = 0; i < two.size(); ++i) EXPECT_NEAR(two[i], three[i], 2e-5) << i;
  }
}

TEST_F(Hostinc, PttrapWithoutStrainGivesTheFinalPressure) {
  // Zero normal strains and a blank off-diagonal line give a zero strain tensor, so every length
  // keeps its starting value and every pressure is the final one, 0 GPa.
  const std::string shown = run(17, {"", "0 0 0", "", "Y", "298 398 100", "X"});
  EXPECT_TRUE(has(shown, "Host and Inclusion have the same symmetry, so Isomekes will be "
                         "calculated for the crystallographic axes of the inclusion:"))
      << shown;
  int axes = 0;
  for (const auto& l : split_lines(shown)) {
    const std::vector<double> v = numbers_of(l);
    // Axis rows are known by their length, a direction in square brackets and exactly four
    // numbers; the direction itself is not counted because numbers_of skips it.
    if (l.size() > 60 && l.find('[') != std::string::npos && v.size() == 4) {
      ++axes;
      EXPECT_EQ(v[1], v[2]) << l;   // Lpth = L0
      EXPECT_NEAR(v[3], 0.0, 1e-3) << l;  // Pth = Pend
    }
  }
  EXPECT_EQ(axes, 3) << shown;
  const std::string first = line_starting(shown, "    298");
  ASSERT_FALSE(first.empty()) << shown;
  // The cut at 57 characters leaves the six number columns, which start with the temperature, and
  // drops what follows them.
  const std::vector<double> row = numbers_of(first.substr(0, 57));
  ASSERT_EQ(row.size(), 6u) << first;
  EXPECT_NEAR(row[4], 0.0, 2e-3) << first;  // Pave
  EXPECT_NEAR(row[5], 0.0, 2e-3) << first;  // Pdif
}

// A family of two isomekes of a host edge and its equivalent inclusion
// direction, written to a calculation file after both sets.
TEST_F(Hostinc, IsomekeFamilyWithTheEquivalentDirectionToAFile) {
  const fs::path file =
      fs::path(::testing::TempDir()) / ("hostinc_" + std::to_string(getpid()) + ".cal");
  fs::remove(file);
  // The range 1 2 1 gives starting pressures of 1 and 2 GPa, so two isomekes are calculated, each
  // at 298 and 398 K. The counts of 2 below follow from this.
  const std::string shown =
      run(8, {"[1 0 0]", "Y", "Y", "1 2 1", "298 398 100", "Y", file.string(), "X"});
  // The command leaves closing to the caller, so the file is closed before it is read back and
  // removed.
  tov_console::close_file(hostinc::isomeke_file);
  EXPECT_TRUE(has(shown, "     At reference conditions, the equivalent direction in the inclusion "
                         "is: [1,0,0]\n"))
      << shown;
  EXPECT_EQ(count(shown, "     At first isomeke point, the equivalent direction in the inclusion "
                         "is: [1,0,0]\n"),
            2)
      << shown;
  EXPECT_EQ(count(shown, " Pressure  Temp(K)    Host      Inc     Ratio\n"), 2) << shown;
  EXPECT_TRUE(has(shown, "      2 isomekes have been written to file\n")) << shown;
  const std::string saved = korvan_test::read_all(file);
  const std::size_t host = saved.find("Host");
  const std::size_t inc = saved.find("Inclusion");
  const std::size_t table = saved.find(" Pressure  Temp(K)    Host      Inc     Ratio");
  EXPECT_TRUE(host < inc && inc < table && table != std::string::npos) << saved;
  EXPECT_TRUE(has(saved, "  This file contains calculated P,T points on isomeke lines of these two EoS"))
      << saved;
  EXPECT_EQ(count(saved, " Pressure  Temp(K)    Host      Inc     Ratio\n"), 2) << saved;
  fs::remove(file);
}

// A file that takes no more data (the process's file-size limit) is
// reported, not announced as written.
TEST_F(Hostinc, IsomekeFileThatCannotBeWrittenIsReported) {
  const fs::path file =
      fs::path(::testing::TempDir()) / ("hostinc_full_" + std::to_string(getpid()) + ".cal");
  fs::remove(file);
  // By default this signal ends the process when a write passes the size limit. Once ignored, the
  // write fails with an error instead, which is what the command has to report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered to 200 bytes; the hard limit stays, so the process may raise
  // the soft one again.
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string shown =
      run(8, {"[1 0 0]", "Y", "Y", "1 2 1", "298 398 100", "Y", file.string(), "X"});
  // The limit covers every file the process writes, so it is lifted before the checks below can
  // produce output.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  tov_console::close_file(hostinc::isomeke_file, false);
  EXPECT_TRUE(has(shown, "Error writing to file " + file.string())) << shown;
  EXPECT_FALSE(has(shown, "isomekes have been written to file")) << shown;
  fs::remove(file);
}

// Mends of the solvers and of the input.

TEST_F(Hostinc, PfootWithEqualModuliReportsAndReturnsPinc) {
  // One set used as both host and inclusion makes the two moduli equal, and then the inclusion
  // pressure says nothing about where the foot lies.
  const eos_cell_type one = hostinc::eoshost_cell;
  // The error flag is shared between calls, so it is cleared first and what is read afterwards
  // belongs to this call.
  eoscells::err_eoscells = false;
  const float pfoot = eoscells::pfoot_from_pinc_aniso(0.0f, 298.0f, 0.0f, one, one, volume(), volume());
  EXPECT_TRUE(eoscells::err_eoscells);
  EXPECT_TRUE(has(eoscells::err_eoscells_mess, "moduli are equal")) << eoscells::err_eoscells_mess;
  EXPECT_EQ(pfoot, 0.0f);
  hostinc::eosinc_cell = one;
  const std::string shown = run(10, {"", "0", "", "", "X"});
  EXPECT_TRUE(has(shown, "moduli are equal")) << shown;
  EXPECT_TRUE(has(shown, ": Therefore the results may wrong!")) << shown;
  EXPECT_FALSE(has(shown, "NaN")) << shown;
  EXPECT_TRUE(has(shown, "      Pfoot =   0.000\n")) << shown;
}

TEST_F(Hostinc, PttrapAsksAgainForAPartlyReadOffDiagonalLine) {
  // Two of the three off-diagonal values are refused as a line and all three are typed again. In
  // the matrix 0.001 goes to positions 1,2 and 2,1, 0.002 to 1,3 and 3,1, and 0.003 to 2,3 and
  // 3,2.
  const std::string shown = run(17, {"", "0.01 0.01 0.01", "0.001 0.002", "0.001 0.002 0.003", "N"});
  EXPECT_EQ(count(shown, "*****Error reading input, try again:"), 1) << shown;
  EXPECT_TRUE(has(shown, "     ( 0.01000 0.00100 0.00200)\n"
                         "     ( 0.00100 0.01000 0.00300)\n"
                         "     ( 0.00200 0.00300 0.01000)\n"))
      << shown;
}

TEST_F(Hostinc, HostShearNotAboveZeroMeansNoRelaxation) {
  // Both a zero and a negative shear modulus are tried. Without relaxation the result has to be
  // Pthermo exactly, and going back from that pressure has to find the 1 GPa trap again.
  for (float g0 : {0.0f, -20.0f}) {
    SCOPED_TRACE(g0);
    const eos_cell_type host = volume_cell(korvan_test::phase("Host", 150.0f, 2.0e-5f, true, g0));
    const eos_cell_type& inc = hostinc::eosinc_cell;
    const float pth = eoscells::pthermo_from_isomeke(1.0f, 298.0f, 0.0f, 298.0f, host, inc,
                                                     volume(), volume());
    EXPECT_EQ(eoscells::calc_pinc_relaxed_aniso(host.eos(0), inc, 1.0f, 0.0f, 298.0f, pth), pth);
    const float pfoot = eoscells::pfoot_from_pinc_aniso(0.0f, 298.0f, pth, host, inc, volume(), volume());
    EXPECT_FALSE(eoscells::err_eoscells) << eoscells::err_eoscells_mess;
    EXPECT_NEAR(pfoot, 1.0f, 1e-3);
  }
}

TEST_F(Hostinc, TypedTablesAreBounded) {
  // Each case puts a step of 1e-6 at one range prompt: 298 to 798 would need 500 million points
  // and 0 to 1 a million, both above the limit of 100000. The fourth case gives a good temperature
  // range first so that the pressure range is the one refused. The blank answer after it must not
  // bring the message a second time.
  const struct {
    int command;
    std::vector<std::string> answers;
  } cases[] = {
      {8, {"V", "V", "N", "1 298", "298 798 1e-6", "", "X"}},
      {17, {"", "0 0 0", "", "Y", "298 798 1e-6", "", "X"}},
      {15, {"", "298 798 1e-6", "", "X"}},
      {15, {"", "298 298 1", "0 1 1e-6", "", "X"}},
      {10, {"", "0.4538", "298 798 1e-6", "", "", "X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string shown = run(c.command, c.answers);
    EXPECT_EQ(count(shown, "     *****That step gives more than 100000 points: use a larger step"), 1)
        << shown;
  }
}

}  // namespace
