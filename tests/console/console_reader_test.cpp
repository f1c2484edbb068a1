// Tests of the command reader: prefix matching, built-in words, privileged
// mode, the log copy and macro recording and replay.
#include "console/shell/console_reader.hpp"

#include <crypt.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console_fixture.hpp"
#include "console/data/eos_console.hpp"
#include "eos/eos_init.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_types.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::ConsoleTest;
using korvan_test::read_all;
using namespace tov_console;

// Hashes a password the way a configured priv_pass is stored. The salt is fixed, so the same
// password gives the same hash on each run. crypt_r needs its crypt_data zeroed before the first
// call and may return a pointer into it, so the result is copied into the returned string before
// data goes out of scope.
std::string hash_of(const std::string& password) {
  crypt_data data{};
  return crypt_r(password.c_str(), "$6$korvantest$", &data);
}

class ConsoleReader : public ConsoleTest {
 protected:
  // The reader keeps its state in globals, so they are given known values before each test.
  // version_no and prompt_root come before set_cmd_prompt, which builds "KORVAN-7.6>" from them.
  // An empty priv_pass means that no password is configured.
  void SetUp() override {
    ConsoleTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's files.
    dir_ = fs::path(::testing::TempDir()) / ("console_reader_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    tov_utilities::version_no = 7.6f;
    prompt_root = "KORVAN";
    set_cmd_prompt();
    set_clist_main();
    priv_pass.clear();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    priv_pass.clear();
    // Tests in one process share this path, so the logs and macros of one test must be gone before
    // the next one starts.
    fs::remove_all(dir_);
  }
  // The entry number command returns for the typed lines.
  int read_command(const std::vector<std::string>& lines) {
    // The lines must include one that makes command return, either a word that selects an entry or
    // X. Built-in words and words that match nothing are read past.
    type(lines);
    int number = 0;
    command(number);
    return number;
  }
  fs::path dir_;
};

TEST_F(ConsoleReader, PromptIsRootVersionAndAngle) {
  EXPECT_EQ(cmd_prompt, "KORVAN-7.6>");
  type({"X"});
  int number = 0;
  command(number);
  EXPECT_EQ(screen_text(), "\nKORVAN-7.6>");
  // Text after the angle is dropped when the prompt is shown. A prompt without an angle shrinks to
  // a lone ">", while a prompt that is nothing but ">" is shown as ">>".
  const struct {
    const char* prompt;
    const char* shown;
  } cases[] = {{"CELL>", "CELL>"}, {"DATA EDITOR> rest", "DATA EDITOR>"}, {">", ">>"},
               {"no angle", ">"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    cmd_prompt = c.prompt;
    type({"X"});
    command(number);
    // The whole text is compared on each pass, which works because screen_text hands over only
    // what was written since its last call.
    EXPECT_EQ(screen_text(), std::string("\n") + c.shown);
  }
}

TEST_F(ConsoleReader, UniquePrefixesSelectEntries) {
  // Each word is typed, then X: a word that selects nothing leaves the
  // reader to read X, which returns -1.
  const struct {
    // A word must be a prefix of exactly one entry that the current mode can see. "P" fits several
    // and is reported as ambiguous, "D" finds entry 7 only when privileged, and "FITX" is longer
    // than the entry it resembles, so it selects nothing. Case and leading blanks do not matter.
    const char* word;
    bool privileged;
    int number;
    const char* shown;
  } cases[] = {
      {"P", false, -1, "*****Ambiguous command\n"},
      {"PV", false, -1, "*****Ambiguous command\n"},
      {"pvc", false, 5, ""},
      {"PVFILE", false, 38, ""},
      {"FITX", false, -1, ""},
      {"EX", false, -1, ""},
      {"END", false, -1, ""},
      {"XY", false, -1, ""},
      {"   fit  now", false, 13, ""},
      {"D", false, -1, ""},
      {"DP", false, -1, ""},
      {"TE", false, -1, ""},
      {"VS", false, -1, ""},
      {"D", true, 7, ""},
      {"TE", true, 36, ""},
      {"VS", true, 30, ""},
      {"KF", true, 32, ""},
      {"KF", false, -1, ""},
      {"E", false, 23, ""},
      {"EDI", true, 23, ""},
      {"PS", true, 24, ""},
      {"P", true, -1, "*****Ambiguous command\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    priv = c.privileged;
    EXPECT_EQ(read_command({c.word, "X"}), c.number);
    std::string shown = screen_text();
    const std::string prompt = "\nKORVAN-7.6>";
    // A selected entry returns after one prompt. When the word selects nothing, its message, if it
    // has one, is followed by a second prompt, at which X is read. So "PV" shows prompt, message,
    // prompt, and "pvc" shows just one prompt.
    std::string expected = prompt + c.shown + (c.number == -1 ? prompt : "");
    EXPECT_EQ(shown, expected);
  }
}

// The command word is cut off and the rest is left in instring for the command to use as its first
// answer. Outer blanks go and the inner one stays, so "my file.log" has a length of 11.
TEST_F(ConsoleReader, ArgumentsAfterTheWordArePending) {
  EXPECT_EQ(read_command({"LOG    my file.log  "}), 12);
  EXPECT_EQ(instring, "my file.log");
  EXPECT_EQ(inlen, 11);
}

TEST_F(ConsoleReader, BuiltInWordsInsideLongerWords) {
  // No X follows here: EXIT is found inside EXITING and ends the reader by itself.
  EXPECT_EQ(read_command({"EXITING"}), -1);
  EXPECT_EQ(read_command({"x"}), -1);
  // TIME is a toggle, so the first use turns ipdate on and the second, in lower case, turns it off
  // again. While it is on, the date stands before the prompt, which is why the search text begins
  // with a blank.
  read_command({"TIMES", "X"});
  EXPECT_TRUE(ipdate);
  EXPECT_NE(screen_text().find(" KORVAN-7.6>"), std::string::npos);
  read_command({"time", "X"});
  EXPECT_FALSE(ipdate);
  // Throws away the output so far, so that the next search sees only what HELPME writes.
  screen_text();
  read_command({"HELPME", "X"});
  EXPECT_NE(screen_text().find("        ******General Commands******\n"), std::string::npos);
  tov_utilities::program_name = "KORVAN7c";
  read_command({"INFORMATION", "X"});
  EXPECT_NE(screen_text().find(" KORVAN7c "), std::string::npos);
  // SYSTEM reads lines at its own prompt until PROG, in either case. X is then read by the command
  // reader again, under the usual prompt.
  read_command({"SYSTEM", "prog", "X"});
  EXPECT_EQ(screen_text(),
            "\nKORVAN-7.6>     To exit from system and return to the program, type PROG\n"
            "\nSYSTEM>\nKORVAN-7.6>");
  EXPECT_EQ(cmd_prompt, "KORVAN-7.6>");
}

// The clock is not fixed, so only the length and the separators are checked. Fields of 2, 3 and 4
// characters, a blank, and 2 and 2 around the colon make 17, and " CELL>" adds 6 to give 23.
TEST_F(ConsoleReader, DatePromptForm) {
  cmd_prompt = "CELL>";
  const std::string p = set_cmd_prompt_date();
  ASSERT_EQ(p.size(), 23u);
  EXPECT_EQ(p.substr(2, 1), "-");
  EXPECT_EQ(p.substr(6, 1), "-");
  EXPECT_EQ(p.substr(11, 1), " ");
  EXPECT_EQ(p.substr(14, 1), ":");
  EXPECT_EQ(p.substr(17), " CELL>");
}

TEST_F(ConsoleReader, HelpListsReservedAndSpareEntriesOnlyWhenPrivileged) {
  console_help();
  const std::string plain = screen_text();
  EXPECT_EQ(plain.find("DP        :"), std::string::npos);
  EXPECT_EQ(plain.find("Spare"), std::string::npos);
  // The search text runs on into the next group's title, which proves that nothing is listed
  // between LOG and the end of its group in normal mode.
  EXPECT_NE(plain.find("\n           LOG       :  Open a log file\n\n        ******EoS Input"),
            std::string::npos);
  priv = true;
  console_help();
  const std::string all = screen_text();
  EXPECT_NE(all.find("\n           DP        :  Calculate dP/dParams\n"), std::string::npos);
  EXPECT_NE(all.find("\n                     :  Spare\n"), std::string::npos);
  // A group with a blank title is not listed, nor are its commands.
  clist_group_title[4].clear();
  console_help();
  const std::string without = screen_text();
  EXPECT_EQ(without.find("Other Utilities"), std::string::npos);
  EXPECT_EQ(without.find("MODE      :"), std::string::npos);
}

TEST_F(ConsoleReader, PasswordIsCheckedAgainstItsHash) {
  // The hash is made from upper-case text because answers are trimmed and put in upper case before
  // they are hashed. A blank hash matches no answer at all, so an unset password cannot be met by
  // an empty one.
  const std::string hash = hash_of("OPEN SESAME");
  const struct {
    const char* answer;
    const char* hash;
    bool matches;
  } cases[] = {
      {"open sesame", hash.c_str(), true}, {"  Open Sesame  ", hash.c_str(), true},
      {"open", hash.c_str(), false},        {"", hash.c_str(), false},
      {"open sesame", "", false},           {"anything", "   ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(password_matches(c.answer, c.hash), c.matches);
  }
}

TEST_F(ConsoleReader, PrivTogglesPrivilegedModeWithoutLoggingThePassword) {
  priv_pass = hash_of("SECRET");
  const fs::path log = dir_ / "priv.log";
  pending(log.string());
  open_log_file();
  // After the wrong answer DP is still hidden, so it selects nothing and X gives -1. In the next
  // call the right answer makes DP return 7 at once, with no X needed.
  EXPECT_EQ(read_command({"PRIV", "wrong", "DP", "X"}), -1);
  EXPECT_FALSE(priv);
  EXPECT_EQ(read_command({"PRIV", "secret", "DP"}), 7);
  EXPECT_TRUE(priv);
  // PRIV in privileged mode switches it off, and the line after it is no password. DP is hidden
  // again.
  EXPECT_EQ(read_command({"PRIV", "DP", "X"}), -1);
  EXPECT_FALSE(priv);
  const std::string text = read_all(log);
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_EQ(text.find("wrong"), std::string::npos);
  EXPECT_EQ(text.find("password"), std::string::npos);
  // The command itself is logged, but neither the password prompt nor the answer to it.
  EXPECT_NE(text.find("KORVAN-7.6>PRIV\n"), std::string::npos);
  // Without a configured hash no answer unlocks the reserved commands.
  priv_pass.clear();
  EXPECT_EQ(read_command({"PRIV", "", "PRIV", "secret", "DP", "X"}), -1);
  EXPECT_FALSE(priv);
}

TEST_F(ConsoleReader, RecordThenMacroReplaysTheRecordedLines) {
  const fs::path macro = dir_ / "steps";
  // RECORD adds ".mcr" to the name. The lines typed after it are carried out as well as written,
  // trimmed, to the file. END stops the recording and is itself stored as the last line.
  EXPECT_EQ(read_command({"RECORD " + macro.string(), "TIME", "  ZZZ  ", "END", "X"}), -1);
  EXPECT_EQ(read_all(dir_ / "steps.mcr"), "TIME\nZZZ\nEND\n");
  EXPECT_EQ(imacro, 0);
  EXPECT_FALSE(macrofile.is_open);
  EXPECT_TRUE(ipdate);
  std::string shown = screen_text();
  EXPECT_NE(shown.find("***** Macro recording intiated"), std::string::npos);
  EXPECT_NE(shown.find("***** Macro recording stopped"), std::string::npos);

  // Replay: TIME toggles back, ZZZ and END match nothing, and the end of
  // the file hands over to the keyboard.
  ipdate = false;
  EXPECT_EQ(read_command({"MACRO " + macro.string() + ".mcr", "X"}), -1);
  EXPECT_TRUE(ipdate);
  EXPECT_EQ(imacro, 0);
  EXPECT_FALSE(macrofile.is_open);
  shown = screen_text();
  EXPECT_NE(shown.find("***** Running macro"), std::string::npos);
  // The first replayed prompt has no date yet. Once TIME has run, the later prompts carry one,
  // hence the leading blank in the searches below.
  EXPECT_NE(shown.find("KORVAN-7.6>TIME\n"), std::string::npos);
  EXPECT_NE(shown.find(" KORVAN-7.6>ZZZ\n"), std::string::npos);
  EXPECT_NE(shown.find(" KORVAN-7.6>END\n"), std::string::npos);
  EXPECT_NE(shown.find(" KORVAN-7.6>END\n\n***** Macro completed\n"), std::string::npos);
}

TEST_F(ConsoleReader, MacroEndingAtAPromptGivesAnEmptyAnswer) {
  const fs::path macro = dir_ / "short.mcr";
  std::ofstream(macro) << "  first  \n";
  // The pending text serves as the file name for open_file, so nothing has to be typed for it.
  pending(macro.string());
  open_file(macrofile, "OLD");
  ASSERT_TRUE(macrofile.is_open);
  // imacro is 1 during replay, -1 during recording and 0 otherwise. With 1, get_input takes its
  // answers from macrofile.
  imacro = 1;
  type({"typed"});
  get_input("Answer:");
  EXPECT_EQ(instring, "first");
  // The macro has only one line, so this prompt meets the end of the file. It gets an empty
  // answer, the file is closed and imacro returns to 0. The keyboard is not read, and "typed" is
  // still there for the next prompt.
  get_input("Answer:");
  EXPECT_EQ(inlen, 0);
  EXPECT_EQ(imacro, 0);
  EXPECT_FALSE(macrofile.is_open);
  get_input("Again:");
  EXPECT_EQ(instring, "typed");
  EXPECT_TRUE(screen_text().ends_with("Answer:  first\n***** Macro completed\nAgain:"));
}

TEST_F(ConsoleReader, MacroOfAMissingFileFailsAndTheKeyboardStays) {
  EXPECT_EQ(read_command({"MACRO " + (dir_ / "none.mcr").string(), "", "X"}), -1);
  // Replay must not be switched on when the open fails, or the reader would look for lines in a
  // file that is not there.
  EXPECT_EQ(imacro, 0);
  const std::string shown = screen_text();
  EXPECT_NE(shown.find("does not exist, but is required to pre-exist"), std::string::npos);
  EXPECT_NE(shown.find("***** Failed to start macro"), std::string::npos);
}

TEST_F(ConsoleReader, GetInputLogsPromptAndAnswerAsOneLine) {
  const fs::path log = dir_ / "input.log";
  pending(log.string());
  open_log_file();
  type({"  a|b  "});
  get_input("Value:  ");
  EXPECT_EQ(instring, "a|b");
  // Only the tail is compared, since opening the log has already written text of its own to it.
  EXPECT_TRUE(read_all(log).ends_with("\nValue:  a|b\n"));
  // A typed line longer than 255 characters is cut.
  type({std::string(300, 'z')});
  get_input("");
  EXPECT_EQ(inlen, 255);
}

TEST_F(ConsoleReader, ChangeOfDirectoryLines) {
  fs::create_directories(dir_ / "sub");
  // HOME must be set when this runs, as a path cannot be built from a null pointer.
  const fs::path home = std::getenv("HOME");
  fs::create_directories(home / "hsub");
  const struct {
    std::string line;
    fs::path entered;
  } cases[] = {
      {"abcd sub", dir_ / "sub"},        // a first word merely containing CD
      {"chdir sub", dir_ / "sub"},
      {"cd ~/hsub", home / "hsub"},
      {"CD " + (dir_ / "sub").string(), dir_ / "sub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Each pass starts again from dir_, because "sub" is relative and the pass before has moved
    // into another directory.
    fs::current_path(dir_);
    // Starts as true so that the check shows system_command itself clearing it.
    bool failed = true;
    system_command(c.line, failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(fs::current_path(), c.entered);
  }
}

TEST_F(ConsoleReader, ReplayedLineIsLoggedOnce) {
  const fs::path log = dir_ / "replay.log";
  pending(log.string());
  open_log_file();
  std::ofstream(dir_ / "one.mcr") << "TIME\n";
  pending((dir_ / "one.mcr").string());
  open_file(macrofile, "OLD");
  ASSERT_TRUE(macrofile.is_open);
  imacro = 1;
  screen_text();
  get_input("P>");
  EXPECT_EQ(screen_text(), "P>TIME\n");
  const std::string text = read_all(log);
  // The first and the last match are at the same place when the line occurs once. They are also
  // equal when it does not occur, so the next check is needed too.
  EXPECT_EQ(text.find("P>TIME\n"), text.rfind("P>TIME\n"));
  EXPECT_NE(text.find("P>TIME\n"), std::string::npos);
}

TEST_F(ConsoleReader, MacroStateKeptWhenTheOpenFileIsKept) {
  // Leaving the reader with X does not stop a recording: the file stays open and imacro stays -1
  // from one call to the next.
  ASSERT_EQ(read_command({"RECORD " + (dir_ / "keep").string(), "X"}), -1);
  ASSERT_EQ(imacro, -1);
  screen_text();
  // The already-open question answered no: recording goes on.
  const struct {
    const char* word;
    const char* answer;
    const char* message;
  } cases[] = {{"RECORD", "N", "***** Macro recording FAILED to be intiated"},
               {"MACRO", "", "***** Failed to start macro"}};
  // Both cases meet the file opened above, and the second depends on the first leaving it open. A
  // blank answer counts as no, just as N does.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(read_command({c.word, c.answer, "X"}), -1);
    EXPECT_EQ(imacro, -1);
    EXPECT_TRUE(macrofile.is_open);
    EXPECT_NE(screen_text().find(c.message), std::string::npos);
  }
}

TEST_F(ConsoleReader, InfoWritesTheBannerToTheLogToo) {
  tov_utilities::program_name = "KORVAN7c";
  const fs::path log = dir_ / "info.log";
  pending(log.string());
  open_log_file();
  read_command({"INFO", "X"});
  const std::string text = read_all(log);
  std::size_t banners = 0;
  // Stepping at past each match keeps the search from finding the same banner again.
  for (std::size_t at = 0; (at = text.find(" KORVAN7c ", at)) != std::string::npos; ++at) ++banners;
  EXPECT_EQ(banners, 2u);  // LOG's own banner and INFO's
}

TEST_F(ConsoleReader, LibraryStateReports) {
  const struct {
    bool err, warn;
    const char* shown;
  } cases[] = {
      {false, false, ""},
      {true, false, "\n*****ERROR: bad\n\n*****Therefore any results may  be in error\n"},
      {false, true, "\n*****WARNING: odd\n\n*****Therefore any results may  be in error\n"},
      {true, true,
       "\n*****ERROR: bad\n\n*****WARNING: odd\n\n*****Therefore any results may  be in error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // The library holds its error and warning state between calls, so each pass has to clear what
    // the last one set. With both set, the error is reported before the warning and the closing
    // sentence appears once.
    tarn_eos::init_err_eos();
    if (c.err) tarn_eos::set_err_eos("bad");
    if (c.warn) tarn_eos::set_warn_eos("odd");
    write_eos_error();
    EXPECT_EQ(screen_text(), c.shown);
  }
  tarn_eos::init_err_eos();
}

TEST_F(ConsoleReader, ScaleCheckWarnsAboutDifferentPressureUnits) {
  tarn_eos::init_eos_type(eos_console::eosconsole);
  eos_console::eosconsole.pscale_name = "GPa";
  eos_console::dat.pscale_name = "kbar";
  // The two names are compared as they stand: "GPa" against "kbar" warns, and equal names write
  // nothing.
  run_checkscales();
  EXPECT_EQ(screen_text(), "\n*****WARNING:  Pscales of data and EoS are different.\n\n");
  eos_console::dat.pscale_name = "GPa";
  run_checkscales();
  EXPECT_EQ(screen_text(), "");
  // The console's EoS and data are shared by the whole program, so they are put back for later
  // tests.
  tarn_eos::init_eos_type(eos_console::eosconsole);
  eos_console::dat = {};
  tarn_eos::init_err_eos();
}

TEST_F(ConsoleReader, OnlyExpertModeMakesFixedParametersRefinable) {
  // A flag of 2 on these two parameters becomes 1 only in mode 1. Modes 0 and 2 leave it at 2.
  const struct {
    int mode;
    int flag;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    tarn_eos::eos_type eos;
    tarn_eos::init_eos_type(eos);
    eos.iuse(55) = 2;
    eos.iuse(59) = 2;
    imode = c.mode;
    set_eos_use_console(eos);
    EXPECT_EQ(eos.iuse(55), c.flag);
    EXPECT_EQ(eos.iuse(59), c.flag);
  }
  // imode is global and would otherwise stay at 2 for the tests that follow.
  imode = 0;
}

}  // namespace
