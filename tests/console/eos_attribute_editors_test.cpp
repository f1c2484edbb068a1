// Tests of the attribute editors of INPUT EOS.
#include <functional>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "support/test_support.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/eos_editors.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"

namespace {

using korvan_test::count;
using korvan_test::has;
using korvan_test::ConsoleTest;
using korvan_test::keyboard_ended;
using tarn_eos::eos_type;

// Each test sets fields of a parameter set of its own, queues the answers, calls one editor and
// then checks both the field and the screen. The set is started afresh for each test, and tests
// that need a linear set or several rounds start it again themselves.
class AttributeEditors : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    tarn_eos::init_eos_type(eos);
  }
  // All 20 places are returned, blank ones included, so an expected list has to be padded to 20
  // before it is compared.
  std::vector<std::string> comments() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i) lines.push_back(eos.comment(i));
    return lines;
  }
  // Places beyond the given lines are blanked, so nothing of an earlier case remains in the set.
  void set_comments(const std::vector<std::string>& lines) {
    for (int i = 1; i <= 20; ++i)
      eos.comment(i) = i <= static_cast<int>(lines.size()) ? lines[i - 1] : "";
  }
  eos_type eos;
};

// ---- Texts: one prompt, an empty answer keeps the value ---------------------------

TEST_F(AttributeEditors, TextEditorsTakeClearOrKeep) {
  using field = std::string eos_type::*;
  // Each row names an editor and the member it changes, so one loop serves every text field. An
  // empty expected value means that the text was cleared; a kept one stays old.
  struct Case {
    const char* what;
    void (*edit)(eos_type&);
    field text;
    // A linear set is needed for the direction label, which a volume set refuses, and it makes the
    // volume scale editor ask for a linear scale.
    bool linear;
    std::vector<std::string> lines;
    std::string expected;
    std::string prompt;
  };
  const std::string title_prompt = "Input new title, or 'clear' to delete it, <CR> for no change:";
  const std::string p_prompt = "     Input name of pressure scale, blank for no change, or 'none':";
  const std::string v_prompt = "     Input name of volume scale, blank for no change, or 'none':";
  const std::string l_prompt = "     Input name of linear scale, blank for no change, or 'none':";
  const std::string d_prompt =
      "     Input direction label, blank for no change, 'clear' for none:";
  const std::string long_text(100, 'x');
  // The words that clear are matched loosely: clearance clears a title, nonelastic clears a
  // pressure scale, and a c anywhere clears a direction label. Blanks in front are dropped, a
  // title is cut at 80 characters and a scale name at 15. A label with a missing bracket is stored
  // as typed.
  const Case cases[] = {
      {"title kept", tov_console::set_title_eos, &eos_type::title, false, {""}, "old",
       title_prompt},
      {"title new", tov_console::set_title_eos, &eos_type::title, false, {"  Quartz at 1 bar  "},
       "Quartz at 1 bar", title_prompt},
      {"title clearance", tov_console::set_title_eos, &eos_type::title, false, {"clearance"}, "",
       title_prompt},
      {"title CLEAR", tov_console::set_title_eos, &eos_type::title, false, {"CLEAR"}, "",
       title_prompt},
      {"title cut", tov_console::set_title_eos, &eos_type::title, false, {long_text},
       long_text.substr(0, 80), title_prompt},
      {"pscale kept", tov_console::set_pscale, &eos_type::pscale_name, false, {""}, "old",
       p_prompt},
      {"pscale new", tov_console::set_pscale, &eos_type::pscale_name, false, {"GPa"}, "GPa",
       p_prompt},
      {"pscale nonelastic", tov_console::set_pscale, &eos_type::pscale_name, false,
       {"nonelastic"}, "", p_prompt},
      {"pscale cut", tov_console::set_pscale, &eos_type::pscale_name, false,
       {"kilobar of pressure units"}, "kilobar of pres", p_prompt},
      {"vscale new", tov_console::set_vscale, &eos_type::vscale_name, false, {"cm3/mol"},
       "cm3/mol", v_prompt},
      {"vscale NONE", tov_console::set_vscale, &eos_type::vscale_name, false, {"NONE"}, "",
       v_prompt},
      {"vscale linear", tov_console::set_vscale, &eos_type::vscale_name, true, {"A"}, "A",
       l_prompt},
      {"vscale kept", tov_console::set_vscale, &eos_type::vscale_name, true, {""}, "old",
       l_prompt},
      {"dlabel new", tov_console::set_direction, &eos_type::direction, true, {"  [1 0 0]"},
       "[1 0 0]", d_prompt},
      {"dlabel unchecked", tov_console::set_direction, &eos_type::direction, true, {"(1 2 3"},
       "(1 2 3", d_prompt},
      {"dlabel clear", tov_console::set_direction, &eos_type::direction, true, {"clear"}, "",
       d_prompt},
      {"dlabel any c", tov_console::set_direction, &eos_type::direction, true, {"[1 c 0]"}, "",
       d_prompt},
      {"dlabel kept", tov_console::set_direction, &eos_type::direction, true, {""}, "old",
       d_prompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The set is started again in the form the case needs, and the old text is put in only
    // afterwards, since the initialisation would wipe it.
    tarn_eos::init_eos_type(eos, c.linear ? std::optional<std::string_view>("LIN")
                                          : std::nullopt);
    eos.*c.text = "old";
    type(c.lines);
    c.edit(eos);
    EXPECT_EQ(eos.*c.text, c.expected);
    // One prompt for each case also shows that no text is turned down and asked for again.
    EXPECT_EQ(count(screen_text(), c.prompt), 1);
  }
}

TEST_F(AttributeEditors, TitleShowsCurrentTitle) {
  eos.title = "Garnet";
  type({""});
  tov_console::set_title_eos(eos);
  const std::vector<std::string> expected{
      "", "     The current EoS title is: Garnet", "",
      "Input new title, or 'clear' to delete it, <CR> for no change:"};
  // An empty answer ends the editor without another report of the title, so the prompt is the last
  // line.
  EXPECT_EQ(screen_lines(), expected);
}

TEST_F(AttributeEditors, PscaleReportsAndRebuildsNames) {
  eos.imodel = 2;
  // The names are built while no pressure scale is set. The GPa found in the second name at the
  // end must therefore come from the editor, which has to rebuild the names after it stores the
  // scale.
  tarn_eos::set_eos_names(eos);
  type({"GPa"});
  tov_console::set_pscale(eos);
  const std::vector<std::string> expected{
      "",
      "     This command allows you to label the output parameters with the pressure scale "
      "name (e.g. 'GPa')",
      "     It does not change the parameter values or the P values in the dataset!",
      "",
      "     No pressure scale name has been set",
      "",
      "     Input name of pressure scale, blank for no change, or 'none':",
      "     The pressure scale name is: GPa",
      ""};
  EXPECT_EQ(screen_lines(), expected);
  EXPECT_TRUE(has(eos.parcomment(2), "GPa")) << eos.parcomment(2);
}

TEST_F(AttributeEditors, VscaleLinesOfVolumeAndLinearSets) {
  eos.vscale_name = "cm3";
  type({""});
  tov_console::set_vscale(eos);
  // The name is shown once before the prompt and once after it, even though the empty answer
  // changed nothing. Taking the text here also leaves the screen empty for the linear report
  // below.
  EXPECT_EQ(count(screen_text(), "     The volume scale name is: cm3"), 2);
  tarn_eos::init_eos_type(eos, "LIN");
  eos.vscale_name = "A";
  tov_console::report_vscale_console(eos);
  EXPECT_EQ(screen_lines(), (std::vector<std::string>{"", "     The linear scale name is: A", ""}));
}

// A volume set is refused before any prompt, so the label waiting in the input is not used. The
// second half repeats the call on a linear set and follows the full exchange.
TEST_F(AttributeEditors, DlabelLinesAndVolumeRefusal) {
  type({"[0 0 1]"});
  tov_console::set_direction(eos);
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{"", "***** Volume EoS, you cannot set a direction"}));
  EXPECT_EQ(eos.direction, "");

  tarn_eos::init_eos_type(eos, "LIN");
  type({"[0 0 1]"});
  tov_console::set_direction(eos);
  const std::vector<std::string> expected{
      "     This command allows you to label this EoS with a crystallographic direction",
      "     The label must be in the form [1 2 3] or (1 2 3), with spaces and correct brackets",
      "",
      "     There is no direction label set for this EoS",
      "",
      "     Input direction label, blank for no change, 'clear' for none:",
      "     The current direction label is: [0 0 1]",
      ""};
  EXPECT_EQ(screen_lines(), expected);
}

// ---- Numbers: STOICH and DENSITY ------------------------------------------------

TEST_F(AttributeEditors, NumberEditorsRetryAndKeep) {
  // The member pointer lets one loop check both editors. The last field counts the lines that
  // report unreadable input, one for each answer that is not a number.
  struct Case {
    const char* what;
    void (*edit)(eos_type&);
    float eos_type::*value;
    std::vector<std::string> lines;
    float expected;
    int retries;
  };
  // The editors differ on negative numbers: stoichiometry stores -1.25 as given, while density
  // takes any negative as none and stores 0. After a failed try an empty line still keeps the old
  // value, so abc followed by an empty line leaves 2.
  const Case cases[] = {
      {"stoich kept", tov_console::set_stoich, &eos_type::stoich, {""}, 2.0f, 0},
      {"stoich new", tov_console::set_stoich, &eos_type::stoich, {"3.5"}, 3.5f, 0},
      {"stoich zero", tov_console::set_stoich, &eos_type::stoich, {"0"}, 0.0f, 0},
      {"stoich negative", tov_console::set_stoich, &eos_type::stoich, {"-1.25"}, -1.25f, 0},
      {"stoich retry", tov_console::set_stoich, &eos_type::stoich, {"abc", "x", "4"}, 4.0f, 2},
      {"stoich retry then empty", tov_console::set_stoich, &eos_type::stoich, {"abc", ""}, 2.0f,
       1},
      {"density kept", tov_console::set_density0, &eos_type::density0, {""}, 2.0f, 0},
      {"density new", tov_console::set_density0, &eos_type::density0, {"3.21"}, 3.21f, 0},
      {"density zero", tov_console::set_density0, &eos_type::density0, {"0"}, 0.0f, 0},
      {"density negative", tov_console::set_density0, &eos_type::density0, {"-1"}, 0.0f, 0},
      {"density retry", tov_console::set_density0, &eos_type::density0, {"3..1", "2.5"}, 2.5f,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting value differs from every new value in the table, so a result of 2 can only mean
    // that the field was kept.
    eos.*c.value = 2.0f;
    type(c.lines);
    c.edit(eos);
    EXPECT_FLOAT_EQ(eos.*c.value, c.expected);
    EXPECT_EQ(count(screen_text(), "     Error reading input, try again:"), c.retries);
  }
}

// The number of tries has no limit within the answers given: both bad lines bring the error
// message, and the next read finds no more input and throws. The field must still hold its old
// value then, as nothing is stored before a number is read.
TEST_F(AttributeEditors, StoichAsksUntilANumberIsRead) {
  eos.stoich = 1.0f;
  type({"abc", "def"});
  EXPECT_THROW(tov_console::set_stoich(eos), keyboard_ended);
  EXPECT_EQ(count(screen_text(), "     Error reading input, try again:"), 2);
  EXPECT_FLOAT_EQ(eos.stoich, 1.0f);
}

// The factor is printed to four decimals and aligned to the right, so the minus sign takes one of
// the leading blanks and the digits stay in their columns.
TEST_F(AttributeEditors, StoichTranscript) {
  eos.stoich = 1.0f;
  type({"-2.5"});
  tov_console::set_stoich(eos);
  const std::vector<std::string> expected{
      "",
      "     This command allows you to associate a stoichiometry factor with this EoS",
      "",
      "     The stochiometry assigned to this EoS is:     1.0000",
      "",
      "     Input stoichiometry factor, blank for no change:",
      "     The stochiometry assigned to this EoS is:    -2.5000",
      ""};
  EXPECT_EQ(screen_lines(), expected);
}

TEST_F(AttributeEditors, DensityLineInUserScaleWithNote) {
  // The reference temperature is held in kelvin whatever the display scale, so 298.15 has to
  // appear as 25.0C.
  tov_console::tscale = 'C';
  eos.tref = 298.15f;
  eos.pref = 0.0001f;
  eos.density0 = 3.5f;
  // With a transition in the set the density line is followed by a note that it refers to the bare
  // phase.
  eos.itran = 1;
  // Zero is stored like any other number but reported as no density set, so the closing line
  // differs in form from the opening one.
  type({"0"});
  tov_console::set_density0(eos);
  const std::vector<std::string> expected{
      "",
      "     This command allows you to set the density at Pref and Tref for this EoS",
      "     The units for density0 are your choice",
      "",
      "     The reference density at Pref =     0.0001, Tref =   25.0C is      3.500",
      "     NOTE: This is the density of the bare phase at the reference conditions",
      "",
      "     Input density0, blank for no change, negative for none:",
      "     No reference density has been set for this EoS",
      ""};
  EXPECT_EQ(screen_lines(), expected);
  EXPECT_EQ(eos.density0, 0.0f);
}

TEST_F(AttributeEditors, DensityRefusedForLinearSet) {
  tarn_eos::init_eos_type(eos, "LIN");
  // A value is put in first, so that the last check can tell a refusal that leaves the field alone
  // from one that resets it.
  eos.density0 = 2.0f;
  type({"3"});
  tov_console::set_density0(eos);
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{"", "     Density cannot be sent for linear EoS"}));
  EXPECT_EQ(eos.density0, 2.0f);
}

// ---- SCALES -----------------------------------------------------------------------

TEST_F(AttributeEditors, ScalesRefuseNonPositiveAndKeepOnEmpty) {
  // Parameter 50 + n is the scale factor of data group n, and a use flag of 0 keeps that group out
  // of the questions. The first factor is shown times its display factor, 0.1 x 10 = 1.000.
  eos.iuse(51) = 1;
  eos.factor(51) = 10.0f;
  eos.params(51) = 0.1f;      // shown as 1.000
  eos.iuse(52) = 2;
  eos.params(52) = 1.0e6f;    // shown in exponent form
  eos.iuse(53) = 0;           // no data: not offered
  eos.iuse(54) = 1;
  eos.params(54) = 999999.0f; // still fits F10.3
  eos.parcomment(54) = "Old name";
  // All values are asked for before the names. Group 1 refuses 0 and -2 and takes 2.5, and groups
  // 2 and 4 are kept; then group 1 is named quartz, group 2 keeps its name, and the answer
  // beginning with None clears that of group 4.
  type({"0", "-2", "2.5", "", "", "quartz", "", "None of these"});
  tov_console::set_groupscales(eos);
  const std::string shown = screen_text();
  // The typed 2.5 is in display units, so it is divided by 10 before it is stored.
  EXPECT_FLOAT_EQ(eos.params(51), 0.25f);
  EXPECT_FLOAT_EQ(eos.params(52), 1.0e6f);
  EXPECT_FLOAT_EQ(eos.params(53), 1.0f);
  EXPECT_FLOAT_EQ(eos.params(54), 999999.0f);
  // Zero is refused with the same message as a negative value, hence two messages for the two bad
  // answers.
  EXPECT_EQ(count(shown, "     Negative Values not allowed, try again:"), 2);
  EXPECT_EQ(count(shown, "          VALUE OF Sca 1(     1.000):"), 1);
  // 1000000.000 needs eleven characters and the field has ten, so the value changes to exponent
  // form; 999999.000 just fits.
  EXPECT_EQ(count(shown, "          VALUE OF Sca 2( 0.100E+07):"), 1);
  EXPECT_EQ(count(shown, "          VALUE OF Sca 4(999999.000):"), 1);
  EXPECT_FALSE(has(shown, "Sca 3"));
  EXPECT_TRUE(has(shown, "*****WARNING: REMEMBER that the scale factors depend on the current "
                         "allocation of data to groups!!"));
  EXPECT_TRUE(has(shown, "     The name of scale factor 1 is : Scale factor for data group 1\n"));
  EXPECT_TRUE(has(shown, "     The name of scale factor 4 is : Old name\n"));
  EXPECT_EQ(count(shown, "     Input new name, blank for no change, or 'none':"), 3);
  EXPECT_EQ(eos.parcomment(51), "quartz");
  // The test gave group 2 no name. The default found here shows that the editor leaves a group it
  // offers with a name even when the answer is empty.
  EXPECT_EQ(eos.parcomment(52), "Scale factor for data group 2");
  EXPECT_EQ(eos.parcomment(54), "");
}

TEST_F(AttributeEditors, ScalesWithoutDataEnd) {
  // No group is in use in a fresh set, so the editor ends at once and this answer stays unread.
  type({"2"});
  tov_console::set_groupscales(eos);
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{
                "", "     There are no relevant data loaded, so you cannot set scale factors"}));
}

// ---- DOCUMENT ---------------------------------------------------------------------

TEST_F(AttributeEditors, DocumentFillsAfterTheLinesInUse) {
  // The lines before, the typed lines and the lines after describe one exchange. The offer is the
  // part of the prompt that tells how many lines are still free.
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> lines;
    std::vector<std::string> after;
    std::string offer;
  };
  // The number offered is 20 less the lines in use, not the places after the last one: comments in
  // places 1 and 20 leave 18. Gaps close only when a new line is stored, so t moves from place 20
  // to 2 and the new line goes to 3. The word cle alone clears, while a longer word with the same
  // beginning is stored.
  const Case cases[] = {
      {"empty set", {}, {"first", "  second  ", ""}, {"first", "second"},
       "Input new info (up to  20 lines, terminate input with blank line), or <CR> for no "
       "change:"},
      {"appended", {"a", "b", "c"}, {"d", ""}, {"a", "b", "c", "d"},
       "Input new info (up to  17 lines, terminate input with blank line)\n or 'clear' to "
       "delete current info, or <CR> for no change:"},
      {"no change", {"a", "b"}, {""}, {"a", "b"}, "up to  18 lines"},
      // A set with blank lines among its comments: nothing is overwritten,
      // the lines close up before the new one is stored.
      {"gap closed", {"a", "", "c"}, {"new", ""}, {"a", "c", "new"}, "up to  18 lines"},
      {"gap kept without input", {"a", "", "c"}, {""}, {"a", "", "c"}, "up to  18 lines"},
      {"line 20 after a gap",
       {"a", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "t"},
       {"new", ""}, {"a", "t", "new"}, "up to  18 lines"},
      {"clear removes typed lines", {"a"}, {"b", "Clear"}, {}, "up to  19 lines"},
      {"cle clears", {"a"}, {"  cle  "}, {}, "up to  19 lines"},
      // A comment that begins with the letters of clear is a comment.
      {"cleavage is a comment", {"a"}, {"Cleavage perfect on (010)", "clearer", ""},
       {"a", "Cleavage perfect on (010)", "clearer"}, "up to  19 lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_comments(c.before);
    type(c.lines);
    tov_console::set_doc_eos(eos);
    std::vector<std::string> expected = c.after;
    expected.resize(20);
    EXPECT_EQ(comments(), expected);
    const std::string shown = screen_text();
    EXPECT_TRUE(has(shown, c.offer)) << shown;
    // Each typed line answers one prompt, including the blank or the clear that ends the input.
    EXPECT_EQ(count(shown, "INPUT EOS INFO>"), static_cast<int>(c.lines.size()));
  }
}

TEST_F(AttributeEditors, DocumentFullSetAsksToClear) {
  std::vector<std::string> full;
  for (int i = 1; i <= 20; ++i) full.push_back("line " + std::to_string(i));
  const std::string question = "The space for info is full, do you want to clear all the info?";

  // A full set has no room to offer, so the editor asks about clearing in place of its usual
  // prompt, and n ends it with all 20 lines kept.
  set_comments(full);
  type({"n"});
  tov_console::set_doc_eos(eos);
  EXPECT_EQ(comments(), full);
  std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "    line 20\n"));
  EXPECT_TRUE(has(shown, question));
  EXPECT_FALSE(has(shown, "INPUT EOS INFO>"));

  // The set is still full from the first part. After y all the old lines go, and the editor
  // continues with its normal prompt in the same call.
  type({"y", "fresh", ""});
  tov_console::set_doc_eos(eos);
  std::vector<std::string> expected{"fresh"};
  expected.resize(20);
  EXPECT_EQ(comments(), expected);
}

TEST_F(AttributeEditors, DocumentStopsAtTwentyLines) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 19; ++i) lines.push_back("typed " + std::to_string(i));
  // The twentieth line is both the last that fits and ten characters too long, so both messages
  // have to appear, the truncation first.
  lines.push_back(std::string(130, 'z'));
  lines.push_back("one too many");
  type(lines);
  tov_console::set_doc_eos(eos);
  EXPECT_EQ(eos.comment(19), "typed 19");
  EXPECT_EQ(eos.comment(20), std::string(120, 'z'));
  const std::string shown = screen_text();
  // The editor stops by itself after the twentieth line, without a further prompt for a blank line
  // to end the input.
  EXPECT_EQ(count(shown, "INPUT EOS INFO>"), 20);
  const std::string tail =
      "INPUT EOS INFO>The input was truncated to 120 characters for storage\n"
      "The space for info is now full\n";
  // Guards the subtraction below, which would wrap around for a text shorter than the expected
  // ending, as sizes are unsigned.
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  // The line after the twentieth is left unread.
  tov_console::get_input("next:");
  EXPECT_EQ(tov_console::instring, "one too many");
}

TEST_F(AttributeEditors, DocumentTruncatesLongLine) {
  type({std::string(125, 'q') + "   ", ""});
  tov_console::set_doc_eos(eos);
  EXPECT_EQ(eos.comment(1), std::string(120, 'q'));
  EXPECT_EQ(count(screen_text(), "The input was truncated to 120 characters for storage"), 1);
}

}  // namespace
