// Tests of the console's operations on a cell-EoS set: the slot choice,
// INPUT, CLEAR with the symmetry ties, LOAD, SAVE, PARAMS, the acute or
// obtuse angles, how a direction is obtained, and lengths via the metric.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/cells/eoscells.hpp"
#include "console/console_fixture.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/model_sets.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_types.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::count;
using korvan_test::has;
using korvan_test::model_set;
using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;

// The title a slot carries once CLEAR has emptied it. The tests compare it for exact equality, so
// a change of wording in the console must be made here too.
constexpr const char* cleared = "EoS cleared by user: no parameters";
// Counted as a substring of the output, once for each refused answer.
constexpr const char* illegal = "*****Illegal input";

// A cell set of the system with the slots given their own parameter sets,
// titled "slot <i>" (slot 0 a volume set, the others linear).
eos_cell_type cell_of(const std::string& system, const std::vector<int>& slots) {
  eos_cell_type cell;
  // The initialisation comes before the slots are filled, because it would otherwise wipe them.
  tarn_eos::init_eos_cell_type(cell);
  cell.system = system;
  // The last argument makes the set linear, so slot 0 becomes a volume set and the axis slots
  // become linear ones.
  for (int i : slots) cell.eos(i) = model_set("slot " + std::to_string(i), 2, 0, i != 0);
  // Derives the state of each slot, such as loaded or tied by symmetry, from the system and the
  // filled slots. It has to run last, and tests that change the system or angle_eos afterwards
  // call it again.
  tarn_eos::set_cell_types(cell);
  return cell;
}

// Gives each test an initialised console and a directory of its own for EoS files. The tests queue
// answers with type() or pending(), run one console operation, then read back the screen and the
// cell.
class CellSets : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    korvan_test::ConsoleTest::SetUp();
    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // each other's files.
    dir_ = fs::path(::testing::TempDir()) / ("cell_sets_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  // Undoes SetUp in reverse order: the files go first, then the console state of the base fixture.
  void TearDown() override {
    fs::remove_all(dir_);
    korvan_test::ConsoleTest::TearDown();
  }

  // An EoS file of the sets as the library writes them; without_direction
  // drops the direction lines, as in a file that names none.
  std::string file_of(const std::string& name, const std::vector<eos_type>& sets,
                      bool without_direction = false) {
    const fs::path p = dir_ / name;
    std::ostringstream text;
    // The sets go one after another into a single text, so the file holds as many EoS as the
    // vector has entries.
    for (const auto& e : sets) tarn_eos::write_eos_file(e, text);
    std::string kept;
    // rfind with position 0 can match only at the start of the line, so a line with the word
    // Direction further along, for example in a title, is kept.
    for (const std::string& line : korvan_test::split_lines(text.str()))
      if (!without_direction || line.rfind("Direction", 0) != 0) kept += line + "\n";
    korvan_test::write_all(p, kept);
    return p.string();
  }

  // Created in SetUp and removed with its contents in TearDown, so files do not carry over from
  // one test to the next.
  fs::path dir_;
};

// ---------------------------------------------------------------------------
// The slot choice

TEST_F(CellSets, SlotChoiceMatchesTheLabelAtTheStartOfTheAnswer) {
  const eos_cell_type ortho = cell_of("Orthorhombic", {});
  const eos_cell_type tric = cell_of("Triclinic", {});
  // The prompt text decides which answers are legal. The word all is accepted under offers_all but
  // refused under offers_none, and the angles are tried with the prompt that names Ang.
  const std::string offers_all = "     Which EoS do you want cleared (a,b,c,V, all), X to exit:";
  const std::string offers_none = "     Input which parameter this is for (a,b,c,V), X to exit:";
  const std::string offers_ang = "     Input which parameter this is for (a,b,c,V,Ang), X to exit:";
  struct Case {
    const eos_cell_type* cell;
    std::string prompt;
    std::vector<std::string> lines;
    int expected, illegal_count, prompts;
  };
  // Each row gives the expected result, the number of refusals and the number of times the prompt
  // appears. A refused answer is reported and asked again, so ab then x gives one refusal and two
  // prompts. An empty line is asked again without a refusal, hence 0 and 2. V0 is refused although
  // it begins with a legal label. d010 is slot 5 in a triclinic cell but illegal in an
  // orthorhombic one.
  const Case cases[] = {
      {&ortho, offers_none, {"a"}, 1, 0, 1},
      {&ortho, offers_none, {"A"}, 1, 0, 1},
      {&ortho, offers_none, {"V"}, 0, 0, 1},
      {&ortho, offers_none, {"ab", "x"}, eoscells::choice_exit, 1, 2},
      {&ortho, offers_none, {"V0", "c"}, 3, 1, 2},
      {&ortho, offers_none, {"", "b"}, 2, 0, 2},
      {&ortho, offers_none, {"X"}, eoscells::choice_exit, 0, 1},
      {&ortho, offers_none, {"all", "x"}, eoscells::choice_exit, 1, 2},
      {&ortho, offers_all, {"ALL"}, eoscells::choice_all, 0, 1},
      {&ortho, offers_ang, {"angles"}, eoscells::choice_angles, 0, 1},
      {&ortho, offers_none, {"d010", "x"}, eoscells::choice_exit, 1, 2},
      {&tric, offers_none, {"d010"}, 5, 0, 1},
      {&tric, offers_none, {"D001"}, 6, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    type(c.lines);
    EXPECT_EQ(eoscells::ask_cell_eos(c.prompt, *c.cell), c.expected);
    // Read once and kept, because screen_text() hands over the output gathered since its last
    // call. The counts would be wrong if a case saw the output of the case before it.
    const std::string shown = screen_text();
    EXPECT_EQ(count(shown, illegal), c.illegal_count);
    EXPECT_EQ(count(shown, c.prompt), c.prompts);
  }
}

TEST_F(CellSets, SlotChoiceCanTakeThePendingText) {
  const eos_cell_type cell = cell_of("Orthorhombic", {});
  // Text waiting on the command line counts as the answer when the third argument is true, so c
  // gives slot 3 and the question is never shown.
  pending("c");
  EXPECT_EQ(eoscells::ask_cell_eos("Which (a,b,c,V):", cell, true), 3);
  EXPECT_EQ(count(screen_text(), "Which"), 0);
}

TEST_F(CellSets, ClearAndSaveOfferAllInTheirPrompts) {
  struct Case {
    std::string name;
    void (*run)(eos_cell_type&);
    std::string prompt;
  };
  // CLEAR and SAVE offer all, while the PARAMS prompt lists single slots without it.
  const Case cases[] = {
      {"CLEAR", eoscells::run_clear_cell,
       "     Which EoS do you want cleared (a,b,c,V, all), X to exit:"},
      {"SAVE", eoscells::run_save_cell,
       "     Which EoS do you want to save (a,b,c,V, all), X to exit:"},
      {"PARAMS", eoscells::run_output_eos_cell,
       "     Which EoS do you want listed (a,b,c,V), X to exit:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_cell_type cell = cell_of("Orthorhombic", {0});
    // Empties the pending command text, so that the typed X is what answers the prompt.
    tov_console::clear_input();
    type({"X"});
    c.run(cell);
    const std::string shown = screen_text();
    EXPECT_TRUE(has(shown, c.prompt)) << shown;
    // Leaving with X must not touch the set, which matters most for CLEAR.
    EXPECT_EQ(cell.eos(0).title, "slot 0");
  }
}

TEST_F(CellSets, InputOfD001EditsSlotSixUnderTheNameD) {
  eos_cell_type cell = cell_of("Triclinic", {});
  // One line per question: the slot, the command inside the editor, the text of the title, and X
  // to leave. A single X is enough, since leaving the editor also ends run_input_cell.
  type({"d001", "TITLE", "Sixth slot", "X"});
  eoscells::run_input_cell(cell);
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "(a,b,c,d100,d010,d001,V), X to exit:"));
  EXPECT_TRUE(has(shown, "INPUT EOS d>"));
  EXPECT_EQ(cell.eos(6).title, "Sixth slot");
  // Slots 0 to 5 must stay untitled, which shows that the edit reached slot 6 and no other.
  for (int i = 0; i <= 5; ++i) EXPECT_TRUE(cell.eos(i).title.empty()) << i;
}

TEST_F(CellSets, InputOfTheAnglesEditsTheAnglePolynomial) {
  eos_cell_type cell = cell_of("Monoclinic b-unique", {});
  // A nonzero iangle marks the angle polynomial as present, and set_cell_types then has to run
  // again to bring the derived state up to date.
  cell.angle_eos.iangle = 1;
  tarn_eos::set_cell_types(cell);
  type({"ang", "TITLE", "Angles of the cell", "X"});
  eoscells::run_input_cell(cell);
  EXPECT_TRUE(has(screen_text(), "INPUT EOS Angles>"));
  EXPECT_EQ(cell.angle_eos.title, "Angles of the cell");
}

// ---------------------------------------------------------------------------
// CLEAR

TEST_F(CellSets, ClearFollowsTheSymmetryTies) {
  struct Case {
    std::string system;
    std::vector<int> loaded;
    std::string answer;
    std::vector<int> cleared_slots;
  };
  // Clearing one axis clears the axes tied to it. In the tetragonal and hexagonal cells a and b go
  // together whichever is named, while c stands alone. In the cubic cell c takes slots 1, 2 and 3
  // with it. The volume is tied to no axis, so V clears slot 0 alone.
  const Case cases[] = {
      {"Tetragonal", {0, 1, 3}, "a", {1, 2}},
      {"Hexagonal", {0, 2, 3}, "b", {1, 2}},
      {"Tetragonal", {0, 1, 3}, "c", {3}},
      {"Cubic", {0, 1}, "V", {0}},
      {"Cubic", {0, 1}, "c", {1, 2, 3}},
      {"Orthorhombic", {0, 1, 2, 3}, "a", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system + " " + c.answer);
    eos_cell_type cell = cell_of(c.system, c.loaded);
    type({c.answer, "X"});
    eoscells::run_clear_cell(cell);
    // Slots that were neither loaded nor cleared are passed over, such as 2 and 3 in the cubic V
    // case.
    for (int i = 0; i <= 3; ++i) {
      const bool is_cleared =
          std::find(c.cleared_slots.begin(), c.cleared_slots.end(), i) != c.cleared_slots.end();
      const bool was_loaded = std::find(c.loaded.begin(), c.loaded.end(), i) != c.loaded.end();
      if (is_cleared) {
        // A tied slot gets the title even if it held no set of its own, as slot 1 does in the
        // hexagonal case, where only b was loaded.
        EXPECT_EQ(cell.eos(i).title, cleared) << i;
        EXPECT_EQ(cell.eos(i).imodel, 0) << i;
      } else if (was_loaded) {
        EXPECT_EQ(cell.eos(i).title, "slot " + std::to_string(i)) << i;
      }
    }
    // Clearing single slots keeps the crystal system, unlike ALL, which puts it back to
    // orthorhombic.
    EXPECT_EQ(cell.system, c.system);
  }
}

TEST_F(CellSets, ClearAllOnTheCommandLineResetsTheSetWithoutAPrompt) {
  eos_cell_type cell = cell_of("Monoclinic b-unique", {0, 1, 2, 3});
  cell.angle_eos.iangle = 1;
  // Set away from the reset value, so that the later check for true proves that the flag was
  // really reset.
  cell.obtuse(2) = false;
  tarn_eos::set_cell_types(cell);
  pending("ALL");
  eoscells::run_clear_cell(cell);  // nothing typed: a question would end the test
  EXPECT_EQ(cell.system, "ORTHORHOMBIC");
  EXPECT_EQ(cell.unique, 0);
  EXPECT_EQ(cell.angle_eos.iangle, 0);
  EXPECT_TRUE(cell.obtuse(2));
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(cell.loaded(i), tarn_eos::axis_no_eos) << i;
    EXPECT_EQ(cell.eos(i).title, cleared) << i;
  }
  const std::string shown = screen_text();
  EXPECT_FALSE(has(shown, "Which EoS"));
  EXPECT_TRUE(has(shown, "The crystal system is ORTHORHOMBIC"));
  // The pending ALL must be used up, or the next command would read it as its own input.
  EXPECT_EQ(tov_console::inlen, 0);
}

TEST_F(CellSets, ClearOfTheAnglePolynomialKeepsTheSlots) {
  eos_cell_type cell = cell_of("Triclinic", {0, 1});
  cell.angle_eos.iangle = 1;
  tarn_eos::set_cell_types(cell);
  // No X follows, since the run returns once the polynomial has been cleared.
  type({"ang"});
  eoscells::run_clear_cell(cell);
  EXPECT_EQ(cell.angle_eos.iangle, 0);
  EXPECT_EQ(cell.eos(1).title, "slot 1");
}

// ---------------------------------------------------------------------------
// SAVE

TEST_F(CellSets, SaveAllWritesTheLoadedSetsAndRefusesSymmetrySlots) {
  eos_cell_type cell = cell_of("Tetragonal", {0, 1});
  // Guards the premise of the test: with a loaded in a tetragonal cell, slot 2 is supplied by
  // symmetry and has no set of its own to save.
  ASSERT_EQ(cell.loaded(2), tarn_eos::axis_symmetry);
  const std::string file = (dir_ / "saved.eos").string();
  pending("all");
  // The pending all answers the first slot question, so the first typed line is the file name. The
  // prompt then returns, where b is refused and X leaves.
  type({file, "b", "X"});
  eoscells::run_save_cell(cell);
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "     Eos for this axis is only set by symmetry and cannot be saved"));
  // Two and not three: the volume and a are written, while the symmetry slot is left out.
  EXPECT_TRUE(has(shown, "     Parameters for  2 EoS written to file: "));

  tarn_eos::eos_list_type back;
  // The error state is global, so it is reset first and the check below then speaks for this read
  // alone.
  tarn_eos::init_err_eos();
  tarn_eos::read_multiple_eos_file(file, back);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_EQ(back.n, 2);
  // The list counts from 1 and the slots from 0, so slot 0 comes back as entry 1 and slot 1 as
  // entry 2.
  EXPECT_EQ(back.eos(1).title, "slot 0");
  EXPECT_EQ(back.eos(2).title, "slot 1");
  // The linear flag has to survive the round trip, or an axis set would be read back as a volume
  // set.
  EXPECT_TRUE(back.eos(2).linear);
}

TEST_F(CellSets, SaveReportsSlotsThatCannotBeSaved) {
  struct Case {
    std::string system;
    std::vector<int> loaded;
    std::string answer, message;
  };
  // With only the volume loaded, a cannot be derived and counts as not loaded. With V, a and b
  // loaded, c follows from them in an orthorhombic cell, so it is usable but has no parameters to
  // write.
  const Case cases[] = {
      {"Orthorhombic", {0}, "a", "     Eos for this axis is not loaded"},
      {"Orthorhombic", {0, 1, 2}, "c",
       "     Eos for this axis is only calculated from others, and cannot be saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    eos_cell_type cell = cell_of(c.system, c.loaded);
    type({c.answer, "X"});
    eoscells::run_save_cell(cell);
    EXPECT_TRUE(has(screen_text(), c.message));
  }
}

// ---------------------------------------------------------------------------
// LOAD

TEST_F(CellSets, LoadPutsEachSetIntoItsSlot) {
  // Builds a linear set with the direction and system that the loader will find in the file. An
  // empty direction means that the user has to be asked for the slot.
  auto linear = [](const std::string& title, const std::string& direction,
                   const std::string& system) {
    eos_type e = model_set(title, 2, 0, true);
    e.direction = direction;
    e.system = system;
    return e;
  };
  auto volume = [](const std::string& title, const std::string& system) {
    eos_type e = model_set(title, 2);
    e.system = system;
    return e;
  };
  const std::string dialogue = "     Input the crystal system by name";
  const std::string no_system =
      "*****WARNING: No crystal system was read from the input files. Please set it now";
  // The answers are typed after the file name. The titles map a slot to its expected title, where
  // an empty one states that nothing was loaded there.
  struct Case {
    std::string name;
    std::vector<eos_type> sets;
    bool without_direction;
    std::vector<std::string> answers;
    std::string system;
    std::map<int, std::string> titles;
    std::vector<std::string> shown, not_shown;
  };
  // A direction may be a label or a vector, so [0 1 0] lands in slot 2. Without a direction the
  // user is asked: X drops that set while the others still load, and b puts it into slot 2. A
  // system is asked for only when the file gives none. A system that differs from the current one
  // replaces it with a warning, whereas ortho is recognised as the current system and changes
  // nothing.
  const Case cases[] = {
      {"abc",
       {linear("edge a", "a", "Orthorhombic"), linear("edge b", "[0 1 0]", "Orthorhombic"),
        linear("edge c", "c", "Orthorhombic")},
       false,
       {},
       "ORTHORHOMBIC",
       {{1, "edge a"}, {2, "edge b"}, {3, "edge c"}},
       {"     The file contained  3 eos", "     Linear direction specified in file: [0 1 0]",
        "     EoS allocated to b"},
       {"Input which parameter", dialogue, "WARNING"}},
      {"blank_direction",
       {volume("volume", "Orthorhombic"), linear("no direction", "", "Orthorhombic")},
       true,
       {"X"},
       "ORTHORHOMBIC",
       {{0, "volume"}, {1, ""}},
       {"     Linear direction is not specified in file",
        "     Input which parameter this is for (a,b,c,V), X to not load:",
        "     EoS not loaded", "     EoS allocated to volume"},
       {dialogue}},
      {"asked_direction",
       {linear("no direction", "", "Orthorhombic")},
       true,
       {"b"},
       "ORTHORHOMBIC",
       {{2, "no direction"}},
       {"     EoS allocated to b"},
       {"EoS not loaded"}},
      {"no_system", {volume("volume", "")}, false, {"cubic"}, "Cubic", {{0, "volume"}},
       {no_system, dialogue}, {}},
      {"monoclinic",
       {volume("volume", "Monoclinic b-unique")},
       false,
       {},
       "Monoclinic b-unique",
       {{0, "volume"}},
       {"*****WARNING: Crystal system changed to Monoclinic b-unique from eos file"},
       {dialogue}},
      {"ortho", {volume("volume", "ortho")}, false, {}, "ORTHORHOMBIC", {{0, "volume"}}, {},
       {"WARNING", dialogue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell starts out orthorhombic in capitals, so files that say Orthorhombic also show that
    // a difference in case alone is no change of system and raises no warning.
    eos_cell_type cell = cell_of("ORTHORHOMBIC", {});
    // The file name has to be the first line, as it answers the first question of LOAD.
    std::vector<std::string> lines{file_of(c.name + ".eos", c.sets, c.without_direction)};
    lines.insert(lines.end(), c.answers.begin(), c.answers.end());
    type(lines);
    // Drops pending command text but not the typed lines, which the loader still reads afterwards.
    tov_console::clear_input();
    eoscells::run_load_cell(cell);
    const std::string shown = screen_text();
    EXPECT_EQ(cell.system, c.system);
    for (const auto& [slot, title] : c.titles) EXPECT_EQ(cell.eos(slot).title, title) << slot;
    for (const auto& s : c.shown) EXPECT_TRUE(has(shown, s)) << s;
    for (const auto& s : c.not_shown) EXPECT_FALSE(has(shown, s)) << s;
  }
}

TEST_F(CellSets, LoadOfAMissingFileLeavesTheSet) {
  eos_cell_type cell = cell_of("Cubic", {0});
  type({(dir_ / "missing.eos").string(), ""});
  eoscells::run_load_cell(cell);
  EXPECT_TRUE(has(screen_text(), "     No EoS loaded from file"));
  // A failed load must leave both the system and the slots as they were.
  EXPECT_EQ(cell.system, "Cubic");
  EXPECT_EQ(cell.eos(0).title, "slot 0");
}

// ---------------------------------------------------------------------------
// PARAMS

TEST_F(CellSets, ParamsTellsHowEachSlotIsObtained) {
  {
    eos_cell_type empty = cell_of("Orthorhombic", {});
    // Nothing is typed here: an empty set is reported at once, before any question about a slot.
    // The exact comparison of the lines below also rules out a prompt.
    eoscells::run_output_eos_cell(empty);
    EXPECT_EQ(screen_lines(), (std::vector<std::string>{"", "     *****No EoS are loaded"}));
  }
  struct Case {
    std::string system;
    std::vector<int> loaded;
    std::string answer, message;
  };
  // Three reasons for a slot without parameters, each with its own message: b equals a by
  // tetragonal symmetry, c follows from V, a and b, and a cannot be obtained from the volume alone
  // in an orthorhombic cell.
  const Case cases[] = {
      {"Tetragonal", {1}, "b", "     No EoS available; properties calculated symmetry-equivalent axis:"},
      {"Orthorhombic", {0, 1, 2}, "c",
       "     No EoS available; properties calculated from other cell parameters"},
      {"Orthorhombic", {0}, "a", "     No EoS loaded, and cannot be calculated from other loaded EoS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system + " " + c.answer);
    eos_cell_type cell = cell_of(c.system, c.loaded);
    type({c.answer, "X"});
    eoscells::run_output_eos_cell(cell);
    const std::string shown = screen_text();
    EXPECT_TRUE(has(shown, c.message));
  }
}

// ---------------------------------------------------------------------------
// Acute or obtuse angles

TEST_F(CellSets, SetAnglesAsksForTheAnglesOfTheSystem) {
  struct Case {
    std::string system;
    bool polynomial;
    std::vector<std::string> answers;
    bool alpha, beta, gamma;
    int questions;
  };
  // An empty answer takes the default, obtuse, so a, o and an empty line give false, true, true
  // for the triclinic cell. The monoclinic cells ask about the unique angle only and set the other
  // two flags to obtuse. With an angle polynomial, or in an orthorhombic cell, nothing is asked
  // and the flags keep the value they had.
  const Case cases[] = {
      {"Monoclinic b-unique", false, {"A"}, true, false, true, 1},
      {"Monoclinic c-unique", false, {""}, true, true, true, 1},
      {"Triclinic", false, {"a", "o", ""}, false, true, true, 3},
      {"Triclinic", true, {}, false, false, false, 0},
      {"Orthorhombic", false, {}, false, false, false, 0},
      {"Monoclinic", false, {}, true, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system + (c.polynomial ? " with angles" : ""));
    eos_cell_type cell = cell_of(c.system, {});
    cell.angle_eos.iangle = c.polynomial ? 1 : 0;
    tarn_eos::set_cell_types(cell);
    // Starting from false separates flags that the call sets from flags it leaves alone: the
    // monoclinic rows must turn true without a question, while the orthorhombic row must stay
    // false.
    cell.obtuse.fill(false);
    type(c.answers);
    eoscells::run_set_angles(cell);
    EXPECT_EQ(cell.obtuse(1), c.alpha);
    EXPECT_EQ(cell.obtuse(2), c.beta);
    EXPECT_EQ(cell.obtuse(3), c.gamma);
    // Counts the ending that the questions share, so the check does not depend on which angle is
    // named.
    EXPECT_EQ(count(screen_text(), "? (A/O) <O>?"), c.questions);
  }
  // The rows above check only that ending, so the full wording is checked once, for beta.
  type({"A"});
  eos_cell_type beta = cell_of("Monoclinic b-unique", {});
  eoscells::run_set_angles(beta);
  EXPECT_TRUE(has(screen_text(),
                  "     Is the monoclinic angle beta acute (<90deg) or obtuse (>90deg)? (A/O) <O>?"));
}

// A monoclinic system chosen without a unique axis has no monoclinic angle:
// nothing is asked and the flags stay obtuse.
TEST_F(CellSets, MonoclinicWithoutUniqueAxisAsksNoAngle) {
  eos_cell_type cell = cell_of("Orthorhombic", {});
  // The empty line leaves the unique axis unchosen, which is what yields the plain name Monoclinic
  // and unique 0.
  type({"monoclinic", ""});
  eoscells::run_get_system(cell.system, 30);
  tarn_eos::set_cell_types(cell);
  ASSERT_EQ(cell.system, "Monoclinic");
  ASSERT_EQ(cell.unique, 0);
  // Throws away the output of the system dialogue, so that the empty screen expected below
  // concerns run_set_angles alone.
  screen_text();
  eoscells::run_set_angles(cell);  // nothing more typed: a question would end the test
  EXPECT_TRUE(cell.obtuse(1) && cell.obtuse(2) && cell.obtuse(3));
  EXPECT_EQ(screen_text(), "");
}

// ---------------------------------------------------------------------------
// axis_info and get_length

TEST_F(CellSets, AxisInfoResolvesTheDirection) {
  // All three axes together with the angle polynomial describe the whole triclinic cell, which is
  // what the metric tensor needs. The thin cell below has the polynomial but only the a axis, so
  // the same route has to fail.
  eos_cell_type tric = cell_of("Triclinic", {1, 2, 3});
  tric.angle_eos.iangle = 1;
  tarn_eos::set_cell_types(tric);
  eos_cell_type tric_thin = cell_of("Triclinic", {1});
  tric_thin.angle_eos.iangle = 1;
  tarn_eos::set_cell_types(tric_thin);
  struct Case {
    std::string name;
    eos_cell_type cell;
    int ieos, expected_ieos, status;
    std::string message;
  };
  // The slot number is both input and output. In the orthorhombic cell d100 is the a axis, so 4
  // becomes 1. In the triclinic cell it becomes -2, which selects the metric tensor, and the thin
  // cell gives -2 as well but with status -2. An empty set keeps the slot and reports -3, while an
  // input of -1 stays -1 without a message.
  const Case cases[] = {
      {"ortho d100", cell_of("Orthorhombic", {1}), 4, 1, 0,
       "     Using the loaded EoS for this axis"},
      {"ortho V", cell_of("Orthorhombic", {0}), 0, 0, 0, "     Using the loaded Volume EoS"},
      {"ortho c", cell_of("Orthorhombic", {0, 1, 2}), 3, 3, 0,
       "     Properties will be calculated from the other axes and volume"},
      {"ortho V from axes", cell_of("Orthorhombic", {1, 2, 3}), 0, 0, 0,
       "     Properties will be calculated from the axes"},
      {"tetra b", cell_of("Tetragonal", {1, 3}), 2, 2, 0,
       "     Using the Eos for symmetry-equivalent axis a"},
      {"ortho empty", cell_of("Orthorhombic", {}), 1, 1, -3, "     This EoS has not been loaded!"},
      {"tric d100", tric, 4, -2, 0,
       "     Properties will be calculated from all loaded eos via the metric tensor!"},
      {"tric thin", tric_thin, 5, -2, -2, "*****WARNING: "},
      {"none", cell_of("Orthorhombic", {1}), -1, -1, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    axis_type axis;
    axis.ieos = c.ieos;
    // A value that no case expects, so a call that forgot to set the status could not pass as
    // success.
    int status = 99;
    eoscells::axis_info(c.cell, axis, status);
    EXPECT_EQ(axis.ieos, c.expected_ieos);
    EXPECT_EQ(status, c.status);
    const std::string shown = screen_text();
    // A direction that was never chosen must print nothing at all, and a search for an empty
    // message would not show that.
    if (c.message.empty()) {
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_TRUE(has(shown, c.message)) << shown;
    }
  }
}

TEST_F(CellSets, GetLengthGivesLengthsAndDSpacings) {
  using mat3 = tarn::fmatrix<float, 3, 3>;
  mat3 cubic;
  cubic.fill(0.0f);
  // The diagonal holds squared edges, so 25 means a = 5, and the zeros elsewhere make the axes
  // perpendicular.
  cubic(1, 1) = cubic(2, 2) = cubic(3, 3) = 25.0f;
  // Hexagonal a = 3, c = 5: G12 = a^2 cos(120).
  mat3 hexagonal;
  hexagonal.fill(0.0f);
  hexagonal(1, 1) = hexagonal(2, 2) = 9.0f;
  // 9 times cos(120) is -4.5, and both entries are set because the tensor is symmetric.
  hexagonal(1, 2) = hexagonal(2, 1) = -4.5f;
  hexagonal(3, 3) = 25.0f;
  // An all-zero tensor has no inverse, so no d-spacing can be formed from it.
  mat3 singular;
  singular.fill(0.0f);
  struct Case {
    std::string name;
    const mat3* g;
    std::string vtype;
    tarn::farray<float, 3> v;
    float expected;
  };
  // U gives the length of a lattice vector, the root of v.G.v: for hexagonal [110] that is 9 + 9 -
  // 9 = 9, so 3. H gives a d-spacing from the inverse tensor: for cubic (200) it is 1 / sqrt(4/25)
  // = 2.5, and for hexagonal (100) it is 3 * sqrt(3) / 2. The kind may be in lower case. A
  // singular tensor or a missing kind returns the fallback length 10.
  const Case cases[] = {
      {"cubic [100]", &cubic, "U", {1, 0, 0}, 5.0f},
      {"cubic (200)", &cubic, "H", {2, 0, 0}, 2.5f},
      {"cubic [111] lower case", &cubic, "u", {1, 1, 1}, 5.0f * std::sqrt(3.0f)},
      {"hexagonal [110]", &hexagonal, "U", {1, 1, 0}, 3.0f},
      {"hexagonal (100)", &hexagonal, "H", {1, 0, 0}, 1.5f * std::sqrt(3.0f)},
      {"hexagonal (001)", &hexagonal, "H", {0, 0, 1}, 5.0f},
      {"singular (100)", &singular, "H", {1, 0, 0}, 10.0f},
      {"no kind", &cubic, "", {1, 0, 0}, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    axis_type axis;
    axis.vtype = c.vtype;
    axis.vector = c.v;
    // The tolerance scales with the expected value, which suits single precision: a length of 5
    // may be off by 0.00005.
    EXPECT_NEAR(eoscells::get_length(*c.g, axis), c.expected, 1e-5f * c.expected);
  }
}

}  // namespace
