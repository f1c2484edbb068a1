// Tests of the prompted-input routines.
#include "console/shell/console_prompts.hpp"

#include <optional>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/shell/console_settings.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::ConsoleTest;
using korvan_test::keyboard_ended;

// Answers are not echoed, so the expected screen of a repeated question is its prompt, once for
// each line read. Most tests below compare with that and so also check how many lines were used.
class ConsolePrompts : public ConsoleTest {
 protected:
  // The prompt as the screen shows it, n times over (answers are not echoed).
  static std::string shown(const std::string& prompt, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += prompt;
    return all;
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

// Checks the tools that the other tests rest on: leading blanks are dropped, inlen is the length
// of what is left, and a read past the typed lines throws instead of waiting.
TEST_F(ConsolePrompts, FixtureReadsTypedLines) {
  type({"  hello there"});
  tov_console::get_input("Say:");
  EXPECT_EQ(tov_console::instring, "hello there");
  EXPECT_EQ(tov_console::inlen, 11);
  EXPECT_EQ(screen_text(), "Say:");
  EXPECT_THROW(tov_console::get_input("Again:"), korvan_test::keyboard_ended);
}

// Either letter is searched for anywhere in the answer, without regard to case, and the second
// letter wins when both occur: "any" holds n and y and gives N. An answer with neither, such as
// "hello", is asked again.
TEST_F(ConsolePrompts, GetAnswerPromptDefaultAndChoice) {
  struct Case {
    char first, second;
    // The default for a blank answer, shown in angle brackets. With R in it a blank is asked again
    // and no default is shown; without any option a blank gives a space character.
    std::optional<std::string_view> option;
    std::vector<std::string> lines;
    char expected;
    std::string prompt;
    int prompts;
  };
  const Case cases[] = {
      {'Y', 'N', "N", {""}, 'N', "Overwrite (Y/N) <N>?", 1},
      {'Y', 'N', "N", {"y"}, 'Y', "Overwrite (Y/N) <N>?", 1},
      {'Y', 'N', "N", {"yes and no"}, 'N', "Overwrite (Y/N) <N>?", 1},
      {'Y', 'N', "N", {"any"}, 'N', "Overwrite (Y/N) <N>?", 1},
      {'Y', 'N', "N", {"hello", "Yes"}, 'Y', "Overwrite (Y/N) <N>?", 2},
      {'Y', 'N', std::nullopt, {""}, ' ', "Overwrite (Y/N)?", 1},
      {'Y', 'N', "R", {"", "n"}, 'N', "Overwrite (Y/N)?", 2},
      {'Y', 'N', "Yr", {"", "y"}, 'Y', "Overwrite (Y/N)?", 2},
      {'Y', 'N', "Y", {""}, 'Y', "Overwrite (Y/N) <Y>?", 1},
      // The default letter is matched with its case; K is no default here.
      {'K', 'C', "k", {""}, 'C', "Overwrite (K/C) <C>?", 1},
      {'K', 'C', "K", {"c"}, 'C', "Overwrite (K/C) <K>?", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt + " " + c.lines.back());
    type(c.lines);
    // The blanks at the end of the prompt are trimmed before the choices are added.
    EXPECT_EQ(tov_console::get_answer("Overwrite   ", c.first, c.second, c.option), c.expected);
    EXPECT_EQ(screen_text(), shown(c.prompt, c.prompts));
    // The answer is used up here, unlike in get_input_yn below, which leaves it pending.
    EXPECT_EQ(tov_console::inlen, 0);
    EXPECT_EQ(tov_console::instring, "");
  }
}

TEST_F(ConsolePrompts, GetAnswerYnUsesYAndN) {
  type({"sure, yes"});
  EXPECT_EQ(tov_console::get_answer_yn("Go on", "N"), 'Y');
  EXPECT_EQ(screen_text(), "Go on (Y/N) <N>?");
}

// An answer that holds neither y nor n takes the default: N, or Y when the option has a Y. So "ok"
// gives N without an option and Y with one. R makes a blank line ask again, but not an unclear
// word.
TEST_F(ConsolePrompts, GetInputYnDefaultsAndRequiredAnswer) {
  struct Case {
    std::optional<std::string_view> option;
    std::vector<std::string> lines;
    char expected;
  };
  const Case cases[] = {
      {std::nullopt, {""}, 'N'},     {std::nullopt, {"Yes"}, 'Y'}, {std::nullopt, {"ok"}, 'N'},
      {"Y", {"no"}, 'N'},            {"Y", {""}, 'Y'},             {"y", {"ok"}, 'Y'},
      {"R", {"", "", "why"}, 'Y'},   {"YR", {"", "x"}, 'Y'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option.value_or("none")) + " " + c.lines.back());
    type(c.lines);
    EXPECT_EQ(tov_console::get_input_yn("Continue? ", c.option), c.expected);
    EXPECT_EQ(screen_text(), shown("Continue?", static_cast<int>(c.lines.size())));
    // The answer stays pending.
    EXPECT_EQ(tov_console::instring, c.lines.back());
  }
}

// A slash ends the input and leaves the rest at 0, so "2.5 /" gives 2.5 and 0. A blank line gives
// zeros without a warning, and a single trailing comma does not count as a second number.
TEST_F(ConsolePrompts, GetInputValuesReadsOneOrTwoNumbers) {
  struct Case {
    bool two;
    std::vector<std::string> lines;
    float v1, v2;
    int warnings;
  };
  const Case cases[] = {
      {true, {"5", "5 6"}, 5.0f, 6.0f, 1},
      // More numbers than asked are refused, never read in part.
      {true, {"5,6.5 7", "5,6.5"}, 5.0f, 6.5f, 1},
      {true, {""}, 0.0f, 0.0f, 0},
      {true, {"abc", "x y", ""}, 0.0f, 0.0f, 2},
      {true, {"2.5 /"}, 2.5f, 0.0f, 0},
      {false, {"-1.25e3 9", "-1.25e3"}, -1250.0f, 99.0f, 1},
      {false, {"1,5", "1.5"}, 1.5f, 99.0f, 1},
      {false, {"5,"}, 5.0f, 99.0f, 0},
      // A refused answer leaves nothing for the null value of the next.
      {true, {"5", ", 300"}, 0.0f, 300.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    type(c.lines);
    // Start values that no case types. When one number is asked for, v2 must still be 99
    // afterwards; when two are asked for, a value not given must become 0 and not keep these.
    float v1 = 42.0f;
    float v2 = 99.0f;
    tov_console::get_input_values("Values: ", v1, c.two ? &v2 : nullptr);
    EXPECT_EQ(v1, c.v1);
    EXPECT_EQ(v2, c.v2);
    int warnings = 0;
    // Both wordings count, because the text depends on why the line was refused: "5" is illegal
    // input, while "5,6.5 7" has too many numbers.
    for (const auto& line : screen_lines())
      if (line == "*****WARNING: Illegal value input, try again:" ||
          line == (c.two ? "*****WARNING: Two numbers are expected, try again:"
                         : "*****WARNING: One number is expected, try again:"))
        ++warnings;
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST_F(ConsolePrompts, GetInputValuesBlankLineOnlyBeforeFirstPrompt) {
  type({"5", "5 6"});
  float v1 = 0.0f;
  float v2 = 0.0f;
  tov_console::get_input_values("Values: ", v1, &v2);
  // The second empty element is the blank line that ends the warning, not one put before the
  // repeated prompt.
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{"", "Values:", "*****WARNING: Illegal value input, try again:",
                                      "", "Values:"}));
  type({"3"});
  tov_console::get_input_values("Values: ", v1, nullptr, "NoFeed");
  EXPECT_EQ(screen_text(), "Values:");
  EXPECT_EQ(v1, 3.0f);
}

// Every range prompt of the sub-menus reads through get_input_range: a
// step of 0 or below is refused with the step message, a value that is no
// number with "Illegal value input", too few numbers without a word; each
// refusal asks again.
TEST_F(ConsolePrompts, GetInputRangeOrdersLimitsAndStep) {
  const std::string illegal = "*****WARNING: Illegal value input, try again:";
  const std::string no_step = "*****The step must be above zero, try again";
  struct Case {
    bool with_step;
    std::vector<std::string> lines;
    // What the caller must get back. The limits are put in order, so "300 100 25" gives 100 and
    // 300, and a step left out by a slash or a blank line becomes 1.
    float low, high, step;
    // An empty string stands for a line with too few numbers, which is asked again without a
    // message.
    std::vector<std::string> refusals;  // one per line but the last
  };
  const Case cases[] = {
      {true, {"300 100 25"}, 100.0f, 300.0f, 25.0f, {}},
      {true, {"0 10 0", "1 2 3"}, 1.0f, 2.0f, 3.0f, {no_step}},
      {true, {"0 10 -1", "1 2 3"}, 1.0f, 2.0f, 3.0f, {no_step}},
      {true, {"0 10 -0", "0 10 0.5"}, 0.0f, 10.0f, 0.5f, {no_step}},
      {true, {"100 300", "1 2 -3", ""}, 0.0f, 0.0f, 1.0f, {"", no_step}},
      {true, {"100 300 /"}, 100.0f, 300.0f, 1.0f, {}},
      {true, {""}, 0.0f, 0.0f, 1.0f, {}},
      {true, {"0 10 nan", "0 1e39 1", "0 10 2"}, 0.0f, 10.0f, 2.0f, {illegal, illegal}},
      // A step below the smallest normal float reads as 0.
      {true, {"5 5 1e-39", "5 5 1e-30"}, 5.0f, 5.0f, 1e-30f, {no_step}},
      {false, {"20,-10"}, -10.0f, 20.0f, 7.0f, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    type(c.lines);
    // Values that no case expects for the limits. The step of 7 does come back in the case without
    // a step, where no pointer is passed.
    float low = -9.0f;
    float high = -9.0f;
    float step = 7.0f;
    // One refusal too many runs out of typed lines and throws. It is caught here so that the case
    // is reported and the others still run.
    try {
      tov_console::get_input_range("Range: ", low, high, c.with_step ? &step : nullptr);
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "asked for more lines: " << screen_text();
      continue;
    }
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(step, c.step);
    // Each prompt has a blank line before it; each refusal its message, the
    // step's after the prompt (the typed line is not shown).
    std::vector<std::string> expected{""};
    // Rebuilds the screen line by line. Each prompt starts with a newline, which after a silent
    // refusal just ends the line of the prompt before it.
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      expected.push_back("Range:");
      if (i >= c.refusals.size() || c.refusals[i].empty()) continue;
      if (c.refusals[i] == illegal) {
        // The warning brings its own newline in front and an empty line behind; the second empty
        // string comes from the next prompt.
        expected.insert(expected.end(), {illegal, "", ""});
      } else {
        // The step message starts without a newline, so it continues the line of the prompt.
        expected.back() += c.refusals[i];
        expected.push_back("");
      }
    }
    EXPECT_EQ(screen_lines(), expected);
  }
}

// The temperature ranges (in the scale of the session) refuse the same steps.
TEST_F(ConsolePrompts, GetInputTrangeRefusesStepsOfZeroOrBelow) {
  for (const std::string typed : {"0 10 0", "0 10 -1"}) {
    SCOPED_TRACE(typed);
    // The fixture sets the temperature scale to K, and these values are expected back as typed.
    type({typed, "300 400 50"});
    float low = 0.0f, high = 0.0f, step = 0.0f;
    tov_console::get_input_trange("T range ", low, high, &step);
    EXPECT_EQ(low, 300.0f);
    EXPECT_EQ(high, 400.0f);
    EXPECT_EQ(step, 50.0f);
    EXPECT_EQ(korvan_test::count(screen_text(), "*****The step must be above zero, try again"), 1);
  }
}

// Blanks in front are removed before the text is cut, so eight characters of "   some text here  "
// are "some tex". With the option "r" a blank answer is asked again.
TEST_F(ConsolePrompts, GetInputStringCutsAndRequires) {
  struct Case {
    std::vector<std::string> lines;
    int length;
    std::string option;
    std::string expected;
  };
  const Case cases[] = {
      {{"   some text here  "}, 8, "", "some tex"},
      {{"abc"}, 80, "", "abc"},
      {{""}, 80, "", ""},
      {{"", "", "title"}, 80, "r", "title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    type(c.lines);
    // A blank answer must replace this text with an empty one, not keep it.
    std::string text = "old";
    tov_console::get_input_string("Title: ", text, c.length, c.option);
    EXPECT_EQ(text, c.expected);
    // The one newline comes before the first prompt, and repeated prompts follow on the same line.
    EXPECT_EQ(screen_text(), "\n" + shown("Title:", static_cast<int>(c.lines.size())));
  }
}

// A negative number extends the list from the entry before it: "4,-7" adds 5, 6 and 7, and
// "2,-4,-6" runs on to 6. A range going down is stored in rising order, so "7,-4" gives 4 to 7. A
// blank line ends the input.
TEST_F(ConsolePrompts, GetListItemsRangesAndRefusals) {
  const std::string first_msg = "First input cannot be zero or negative - try again:";
  const std::string max_msg = "Input exceeds max number of data - try again:";
  struct Case {
    std::string pending;
    std::vector<std::string> lines;
    // The list has ten places. In "3 1,-10" the range would need ten after the 3, so it stops at
    // 9. A line with a word that is no number, such as "1 x", is refused as a whole.
    std::vector<int> expected;
    std::string message;
  };
  const Case cases[] = {
      {"", {"2 4,-7 9", ""}, {2, 4, 5, 6, 7, 9, 0, 0, 0, 0}, ""},
      {"", {"7,-4", ""}, {4, 5, 6, 7, 0, 0, 0, 0, 0, 0}, ""},
      {"", {"all"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ""},
      {"", {"0 3", "3", ""}, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, first_msg},
      {"", {"-3", ""}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, first_msg},
      {"", {"11", "3", ""}, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, max_msg},
      {"", {"4,-11", ""}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, max_msg},
      // The most negative int has no magnitude of its own type.
      {"", {"1,-2147483648", "3", ""}, {1, 3, 0, 0, 0, 0, 0, 0, 0, 0}, max_msg},
      {"", {"1,-2147483647", "3", ""}, {1, 3, 0, 0, 0, 0, 0, 0, 0, 0}, max_msg},
      {"", {"3", "5", ""}, {3, 5, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"", {"1 x", "2", ""}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"", {"2,-4,-6 0 1", ""}, {2, 3, 4, 5, 6, 1, 0, 0, 0, 0}, ""},
      // Entries before a refused one stay; the next line continues after them.
      {"", {"1 2 11", "3", ""}, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}, max_msg},
      // A full list returns at once.
      {"", {"3 1,-10"}, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
      {"", {""}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"4 6", {}, {4, 6, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"ALL of them", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ""},
      // A refused pending line is followed by the prompt.
      {"0 2", {"8", ""}, {8, 0, 0, 0, 0, 0, 0, 0, 0, 0}, first_msg},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pending + "|" + (c.lines.empty() ? "" : c.lines.front()));
    type(c.lines);
    pending(c.pending);
    // Filled with -5 to show that places not used are set to 0.
    std::vector<int> list(10, -5);
    tov_console::get_list("Points: ", list, 10);
    EXPECT_EQ(list, c.expected);
    EXPECT_EQ(tov_console::inlen, 0);
    const std::string screen = screen_text();
    if (!c.message.empty()) {
      EXPECT_TRUE(has(screen, c.message)) << screen;
    }
    // The help text belongs to input that starts at the prompt. A refused pending line leads to a
    // prompt too, but without this text.
    EXPECT_EQ(has(screen, "(Input negative numbers to define a range: 4,-7 means 4,5,6 and 7, "
                          "or 'all' for everything)"),
              c.pending.empty());
  }
}

// With no room for entries the call only warns: it reads nothing and leaves the list as it was.
// The contact in the message is taken from the MAIL line of the settings, with a fixed wording
// when there is none.
TEST_F(ConsolePrompts, GetListWithoutRoomWarnsWithSupportAddress) {
  const auto saved = tov_console::initparms;
  std::vector<int> list(1, 7);
  for (const std::string address : {"", "help@korvan.example"}) {
    SCOPED_TRACE(address);
    for (auto& line : tov_console::initparms) line.clear();
    if (!address.empty()) tov_console::initparms[1] = "MAIL  " + address;
    tov_console::get_list("Points: ", list, 0);
    EXPECT_EQ(screen_lines(),
              std::vector<std::string>{
                  "*****System warning: get_list called with nmax<1, please report to " +
                  (address.empty() ? std::string("the Korvan maintainers") : address)});
  }
  EXPECT_EQ(list[0], 7);
  tov_console::initparms = saved;
}

// The pending word may be a shortened option in either case. A match removes the word and leaves
// the rest for the next reader: "st 3" gives 2 and leaves "3". Without a match the result is 0 and
// the text stays.
TEST_F(ConsolePrompts, GetListInstringTakesUniqueLeadingWord) {
  struct Case {
    std::vector<std::string> options;
    std::string pending;
    int expected;
    std::string left;
  };
  const std::vector<std::string> two{"Cells", "Strains"};
  const Case cases[] = {
      {two, "st 3", 2, "3"},
      {two, "CEL  more words", 1, "more words"},
      {two, "x 3", 0, "x 3"},
      {two, "cells", 0, "cells"},
      {two, "cellsx 1", 0, "cellsx 1"},
      {{"Cells", "Cubic"}, "c 1", -1, ""},
      {{}, "st 3", 0, "st 3"},
      {two, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pending);
    pending(c.pending);
    EXPECT_EQ(tov_console::get_list_instring(c.options), c.expected);
    EXPECT_EQ(tov_console::instring, c.left);
    EXPECT_EQ(tov_console::inlen, static_cast<int>(c.left.size()));
    // A word that fits two options gives -1 and a warning, and the whole pending text is dropped,
    // so the 1 in "c 1" is gone as well.
    EXPECT_EQ(has(screen_text(), "*****WARNING: Ambiguous option"), c.expected == -1);
  }
}

// Numbers are rounded before they are checked: 2.49 selects 2, while 2.5 becomes 3 and is refused
// with two options. A blank line, a negative number or one that rounds to 0 leaves with 0.
TEST_F(ConsolePrompts, GetListSelectionFromPendingOrByNumber) {
  struct Case {
    std::vector<std::string> options;
    std::string pending;
    // False makes the call ignore pending text, so "st 3" selects nothing and the menu is shown.
    bool use_pending;
    std::vector<std::string> lines;
    int expected;
    // In the ambiguous case the menu still follows the warning, and the blank answer then returns
    // -1 instead of 0.
    std::string message;
  };
  const std::vector<std::string> two{"Cells", "Strains"};
  const Case cases[] = {
      {two, "x", true, {"1"}, 1, ""},
      {two, "", true, {"2.6", "1.4"}, 1, "     Invalid input!"},
      {two, "", true, {"2.5", "2.49"}, 2, "     Invalid input!"},
      {two, "", true, {"abc", "2"}, 2, "*****WARNING: Illegal value input, try again:"},
      {two, "", true, {""}, 0, ""},
      {two, "", true, {"0.4"}, 0, ""},
      {two, "", true, {"-3"}, 0, ""},
      {two, "st 3", false, {"1"}, 1, ""},
      {{"Cells", "Cubic"}, "c 5", true, {""}, -1, "*****WARNING: Ambiguous option"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pending + "|" + c.lines.front());
    type(c.lines);
    pending(c.pending);
    EXPECT_EQ(tov_console::get_list_selection("phase  ", c.options, c.use_pending), c.expected);
    EXPECT_EQ(tov_console::inlen, 0);
    const std::string screen = screen_text();
    EXPECT_TRUE(has(screen, "\n     Possible selections for phase:\n     1: " + c.options[0] +
                                "\n     2: " + c.options[1] + "\n\n     Enter selection by number:"))
        << screen;
    if (!c.message.empty()) {
      EXPECT_TRUE(has(screen, c.message)) << screen;
    }
  }
}

// A pending word that matches selects at once: no menu is shown and the rest stays pending. An
// empty option list gives 0.
TEST_F(ConsolePrompts, GetListSelectionTakesPendingWordSilently) {
  pending("st 3");
  EXPECT_EQ(tov_console::get_list_selection("phase", {"Cells", "Strains"}), 2);
  EXPECT_EQ(tov_console::instring, "3");
  EXPECT_EQ(screen_text(), "");
  EXPECT_EQ(tov_console::get_list_selection("phase", {}), 0);
  // An invalid number is followed by a blank line before the next prompt.
  type({"7", "2"});
  tov_console::get_list_selection("phase", {"Cells", "Strains"});
  EXPECT_TRUE(has(screen_text(), "number:     Invalid input!\n\n     Enter"));
}

// Only the first five words are searched: the 6 is found in fifth place but not in sixth. The
// number is cut, not rounded, so 3.7 gives 3.
TEST_F(ConsolePrompts, GetNumInstringTakesFirstNumberWord) {
  struct Case {
    std::string pending;
    int value;
    bool found;
    // On success the words searched are joined again by single blanks without the number, so the f
    // in sixth place is not kept. When no number is found, the text stays as it was.
    std::string left;
  };
  const Case cases[] = {
      {"phase 2 all", 2, true, "phase all"},
      {"  3.7   x  y", 3, true, "x y"},
      {"a b c d 6 f", 6, true, "a b c d"},
      {"a b c d f 6", 0, false, "a b c d f 6"},
      // A word of the letter E alone reads as a number.
      {"phase e 2", 0, true, "phase 2"},
      {"no number", 0, false, "no number"},
      {"", 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pending);
    pending(c.pending);
    // Start values opposite to the result without a number, which must set 0 and false.
    int value = 99;
    bool found = true;
    tov_console::get_num_instring(value, found);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(tov_console::instring, c.left);
    EXPECT_EQ(tov_console::inlen, static_cast<int>(c.left.size()));
  }
}

// The result is the position of the word counted from 1, so "all" in "phase 2 all" is at 9, and 0
// means not found. Case and trailing blanks of the word do not matter.
TEST_F(ConsolePrompts, AnswerFindsWordInPendingText) {
  pending("phase 2 all");
  EXPECT_EQ(tov_console::answer("ALL"), 9);
  EXPECT_EQ(tov_console::answer("all "), 9);
  EXPECT_EQ(tov_console::answer("Phase"), 1);
  EXPECT_EQ(tov_console::answer("cell"), 0);
  tov_console::clear_input();
  EXPECT_EQ(tov_console::instring, "");
  EXPECT_EQ(tov_console::inlen, 0);
  EXPECT_EQ(tov_console::answer("ALL"), 0);
}

// A blank line or an answer starting with x leaves with -1. An answer starting with v gives 0
// where a volume is allowed; elsewhere it is illegal and asked again.
TEST_F(ConsolePrompts, GetInputDirectionEndsOrTakesVolume) {
  struct Case {
    std::vector<std::string> lines;
    bool allow_volume;
    int ieos;
    int illegal;
  };
  const Case cases[] = {
      {{""}, true, -1, 0},
      {{"x"}, true, -1, 0},
      {{"Xa"}, false, -1, 0},
      {{"v"}, true, 0, 0},
      {{"Vol"}, true, 0, 0},
      {{"v", ""}, false, -1, 1},
      {{"??", ""}, true, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    type(c.lines);
    tarn_eos::axis_type axis;
    // Marks of an earlier use, to show below that the call clears them.
    axis.vector(1) = 1.0f;
    axis.vtype = "d";
    axis.ieos = 3;
    tov_console::get_input_direction("Direction:  ", axis, c.allow_volume);
    EXPECT_EQ(axis.ieos, c.ieos);
    // The record is reset on entry (a refused label may leave its parse).
    if (c.illegal == 0) {
      EXPECT_EQ(axis.vector(1), 0.0f);
      EXPECT_EQ(axis.vtype, "");
    }
    int illegal = 0;
    for (const auto& line : screen_lines())
      if (line.find("*****Illegal input") != std::string::npos) ++illegal;
    EXPECT_EQ(illegal, c.illegal);
  }
}

// A bracketed zero vector has no length or normal: it is refused with a
// warning and asked again; the next answer is taken, a blank one leaves.
TEST_F(ConsolePrompts, GetInputDirectionRefusesZeroVectors) {
  const std::string refusal = "*****WARNING: A direction needs a component that is not zero, try again:";
  const struct {
    std::vector<std::string> lines;
    // How often the warning must appear. Minus zero counts as zero, while one small component such
    // as 0.001 is enough to be accepted.
    int refused;
    int ieos;
    std::string vtype;
  } cases[] = {
      {{"[0 0 0]", ""}, 1, -1, ""},
      {{"(0 0 0)", "[0,0,0]", "[1 1 0]"}, 2, -2, "U"},
      {{"(0 -0 0)", "(0 0 1)"}, 1, 6, "H"},
      {{"[0 0 0.001]"}, 0, -2, "U"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    type(c.lines);
    tarn_eos::axis_type axis;
    tov_console::get_input_direction("Direction:", axis);
    EXPECT_EQ(axis.ieos, c.ieos);
    EXPECT_EQ(axis.vtype, c.vtype);
    const std::string shown = screen_text();
    EXPECT_EQ(korvan_test::count(shown, refusal), c.refused) << shown;
    // One prompt for each typed line: every refusal asked again and nothing was read after the
    // accepted answer.
    EXPECT_EQ(korvan_test::count(shown, "Direction:"), static_cast<int>(c.lines.size())) << shown;
  }
}

// Without the third argument a volume is not allowed. The "v" is refused, and the repeated prompt
// finds the keyboard ended, which is what the exception shows.
TEST_F(ConsolePrompts, GetInputDirectionDefaultRefusesVolume) {
  type({"v"});
  tarn_eos::axis_type axis;
  EXPECT_THROW(tov_console::get_input_direction("Direction:", axis), keyboard_ended);
}

// The row "4 5" is too short and is asked for again without losing row 1. A slash ends the last
// row, and its third value becomes 0, not the 5 that filled the matrix before.
TEST_F(ConsolePrompts, GetInputMatrixReadsRows) {
  type({"1 2 3", "4 5", "4,5,6", "7 8 /"});
  tarn::dmatrix<float> m(3, 3, 5.0f);
  int status = 9;
  tov_console::get_input_matrix("Strain ", 3, 3, m, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(m, korvan_test::from_rows<float>({{1, 2, 3}, {4, 5, 6}, {7, 8, 0}}));
  // The typed newlines are not shown, so the prompt for the next row continues the line of the one
  // before.
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{"Strain:", "  Row 1:  Row 2:",
                                      "*****WARNING: Error reading input for this row, try again",
                                      "", "  Row 2:  Row 3:"}));
}

// A blank line stops the input with -1 but keeps the rows already read. Sizes outside the limits,
// or larger than the matrix passed in, give -1 too, with the matrix set to zero.
TEST_F(ConsolePrompts, GetInputMatrixEmptyLineOrBadSizeGivesMinusOne) {
  struct Case {
    // The size asked for and the real size of the matrix. The refused sizes include 1 and 10 rows,
    // 0 and 10 columns, and 3 rows for a matrix of 2.
    int nrows, ncols, mrows, mcols;
    std::vector<std::string> lines;
    std::vector<std::vector<float>> expected;
  };
  const Case cases[] = {
      {3, 3, 3, 3, {"1 2 3", ""}, {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}}},
      {1, 3, 3, 3, {}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {10, 3, 10, 3, {}, std::vector<std::vector<float>>(10, {0, 0, 0})},
      {2, 0, 2, 2, {}, {{0, 0}, {0, 0}}},
      {2, 10, 2, 10, {}, {std::vector<float>(10, 0.0f), std::vector<float>(10, 0.0f)}},
      {3, 2, 2, 2, {}, {{0, 0}, {0, 0}}},
      {2, 3, 2, 2, {}, {{0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nrows) + "x" + std::to_string(c.ncols));
    type(c.lines);
    tarn::dmatrix<float> m(c.mrows, c.mcols, 5.0f);
    int status = 9;
    tov_console::get_input_matrix("M", c.nrows, c.ncols, m, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(m, korvan_test::from_rows<float>(c.expected));
    const std::string screen = screen_text();
    // A bad size must be found before anything is shown or read.
    if (c.lines.empty()) {
      EXPECT_EQ(screen, "");
    }
  }
}

}  // namespace
