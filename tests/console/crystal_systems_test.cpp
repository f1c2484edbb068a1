// Tests of the crystal-system vocabulary and of its dialogue.
#include "console/cells/eoscells.hpp"

#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::count;
using korvan_test::ConsoleTest;

// The dialogue tests count how often these texts appear, so one more prompt on the screen means
// one more round of questions.
constexpr const char* system_prompt =
    "     Input the crystal system by name (blank to exit with no change):";
constexpr const char* axis_prompt = "     Input the unique axis: a,b, or c:";
// This message and the axis message below differ right after "recognised", so counting one does
// not pick up the other.
constexpr const char* not_recognised = "     Input not recognised - try again";
constexpr const char* axis_set_to_b = "     Input not recognised, unique axis set to b";

class CrystalSystems : public ConsoleTest {};

TEST_F(CrystalSystems, DialogueSetsNormalFormAndUniqueAxis) {
  // The lines are typed in order; the two prompt counts and the two flags describe what the screen
  // must then hold.
  struct Case {
    std::string start;
    std::vector<std::string> lines;
    std::string expected;
    int system_prompts, axis_prompts;
    bool rejected, axis_defaulted;
  };
  // An unknown name such as "hex" is asked for again, and a blank keeps the starting system. Plain
  // "monoclinic" leads to the axis question, where a blank leaves the name without an axis and "q"
  // falls back to b. An axis typed together with the name skips that question and is stored in
  // lower case, unlike one given as an answer.
  const Case cases[] = {
      {"Triclinic", {"cubic"}, "Cubic", 1, 0, false, false},
      {"Triclinic", {"hex", "  Cubic  "}, "Cubic", 2, 0, true, false},
      {"Orthorhombic", {"hex", ""}, "Orthorhombic", 2, 0, true, false},
      {"Cubic", {""}, "Cubic", 1, 0, false, false},
      {"Cubic", {"monoclinic", "c"}, "Monoclinic C-unique", 1, 1, false, false},
      {"Cubic", {"monoclinic", ""}, "Monoclinic", 1, 1, false, false},
      {"Cubic", {"monoclinic", "q"}, "Monoclinic B-unique", 1, 1, false, true},
      {"Cubic", {"mono a-unique"}, "Monoclinic a-unique", 1, 0, false, false},
      {"Cubic", {"Monoclinic B-unique"}, "Monoclinic b-unique", 1, 0, false, false},
      {"Cubic", {"tetragonal or trigonal"}, "Tetragonal", 1, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    std::string system = c.start;
    // The answers must be queued before the dialogue starts, because it reads them as it runs.
    type(c.lines);
    eoscells::run_get_system(system, 20);
    EXPECT_EQ(system, c.expected);
    // The text is read once and kept, since reading empties the screen and four counts need it.
    const std::string shown = screen_text();
    EXPECT_EQ(count(shown, system_prompt), c.system_prompts);
    EXPECT_EQ(count(shown, axis_prompt), c.axis_prompts);
    EXPECT_EQ(count(shown, not_recognised), c.rejected ? 1 : 0);
    EXPECT_EQ(count(shown, axis_set_to_b), c.axis_defaulted ? 1 : 0);
  }
}

TEST_F(CrystalSystems, DialogueTranscript) {
  std::string system = "Cubic";
  type({"hex", "monoclinic", "q"});
  eoscells::run_get_system(system, 20);
  // Typed answers do not show on the screen, so a rejection or the axis default continues on the
  // line of its prompt, while the confirmation starts a line of its own.
  const std::vector<std::string> expected{
      "",
      "     The crystal system is currently: Cubic",
      "",
      std::string(system_prompt) + not_recognised,
      std::string(system_prompt),
      "     The crystal system is set to Monoclinic",
      "",
      std::string(axis_prompt) + axis_set_to_b,
  };
  EXPECT_EQ(screen_lines(), expected);
  EXPECT_EQ(system, "Monoclinic B-unique");
}

TEST_F(CrystalSystems, DialogueKeepsTextWithinItsLength) {
  std::string system;
  type({"mono b-unique and more words"});
  // The length of 20 has room for "Monoclinic b-unique", which takes 19 characters; the words
  // typed after it are not kept.
  eoscells::run_get_system(system, 20);
  EXPECT_EQ(system, "Monoclinic b-unique");
}

TEST_F(CrystalSystems, CheckSystemNormalForm) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"cubic", "Cubic"},
      {"ORTHO", "Orthorhombic"},
      {"trigonal", "Trigonal"},
      {"  monoclinic  ", "Monoclinic"},
      {"mono b-unique", "Monoclinic b-unique"},
      {"Monoclinic C-unique", "Monoclinic c-unique"},
      {"hex", ""},
      {"rhombohedral", ""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    // check_system rewrites its argument in place, so it works on a copy. An empty result means
    // that the name was not recognised, and nothing is written to the screen in either case.
    std::string system = in;
    eoscells::check_system(system);
    EXPECT_EQ(system, out);
    EXPECT_EQ(screen_text(), "");
  }
}

TEST(CrystalSystemLookup, GetSystemN) {
  // The numbers run from 1 for triclinic to 7 for cubic, and 0 stands for text that names no
  // system, "Isotropic" included. Where a text holds two names the first counts here, giving 4 for
  // tetragonal.
  const std::vector<std::pair<std::string, int>> cases{
      {"Triclinic", 1}, {"mono", 2},     {"ortho", 3},        {"Tetragonal", 4},
      {"trigonal", 5},  {"HEXAGONAL", 6}, {"cubic", 7},        {"hex", 0},
      {"rhombohedral", 0}, {"Isotropic", 0}, {"", 0}, {"tetragonal or trigonal", 4},
  };
  for (const auto& [text, n] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(eoscells::get_system_n(text), n);
  }
}

TEST(CrystalSystemLookup, LowerSym) {
  struct Case {
    std::string first, second;
    bool lower;
  };
  // The comparison is strict, so equal systems give false. Trigonal is 5 and hexagonal 6, hence
  // true for that order only. In the last case reading the first name would compare 4 with 5 and
  // give true.
  const Case cases[] = {
      {"Trigonal", "Hexagonal", true},
      {"Hexagonal", "Trigonal", false},
      {"Hexagonal", "Hexagonal", false},
      {"Tetragonal", "Trigonal", true},
      {"Triclinic", "Monoclinic b-unique", true},
      {"Cubic", "Orthorhombic", false},
      // The last key a text holds counts here: both are trigonal.
      {"tetragonal or trigonal", "Trigonal", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    EXPECT_EQ(eoscells::lower_sym(c.first, c.second), c.lower);
  }
}

TEST(CrystalSystemLookup, MinSystem) {
  struct Case {
    std::string first, second, result;
  };
  // The system with the smaller number is returned by its bare name, so the axis of "Monoclinic
  // b-unique" is dropped. If either text names no system the result is empty.
  const Case cases[] = {
      {"Cubic", "Tetragonal", "Tetragonal"},
      {"Tetragonal", "Cubic", "Tetragonal"},
      {"Orthorhombic", "Cubic", "Orthorhombic"},
      {"Orthorhombic", "Monoclinic b-unique", "Monoclinic"},
      {"Monoclinic b-unique", "Cubic", "Monoclinic"},
      {"Cubic", "Isotropic", ""},
      {"", "Cubic", ""},
      {"Hexagonal", "Hexagonal", "Hexagonal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    // The result starts with other text, so the empty results show that min_system overwrites it
    // even when it finds no system.
    std::string result = "left over";
    eoscells::min_system(c.first, c.second, result);
    EXPECT_EQ(result, c.result);
  }
}

}  // namespace
