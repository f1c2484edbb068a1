// PARAMS, LOAD and SAVE of parameter sets and the several-set files.
#include "console/data/eos_file_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/tov_utilities.hpp"
#include "console_fixture.hpp"
#include "model_sets.hpp"
#include "support/test_support.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_data::load_eos_file;
using korvan_data::load_meos_file;
using korvan_data::output_eos;
using korvan_data::save_eos_file;
using korvan_data::save_meos_file;
using korvan_test::keyboard_ended;
using korvan_test::model_set;
using tarn_eos::eos_list_type;
using tarn_eos::eos_type;

// The tests compare this text, and the two below, with whole screen lines, so spacing and
// punctuation must match the commands' output exactly. Where a test expects the line to be absent,
// outdated wording here would let it pass without checking anything.
constexpr const char* no_params = "***** No EoS parameters are loaded - use INPUT or LOAD or IMPORT";
constexpr const char* invalid_choice = "*****WARNING: Invalid input, try again:";
constexpr const char* angle_warning =
    "*****WARNING: This EoS file contains only an angle polynomial: this cannot be used for "
    "fitting data or eos calculations";

// Builds a set that holds an angle polynomial and no equation of state: after the initialisation
// just iangle and one coefficient are filled in. The 0.01 is the value the three-set LOAD test
// looks for after the file has been written and read.
eos_type angle_set(const std::string& title) {
  eos_type e;
  tarn_eos::init_eos_type(e);
  e.title = title;
  e.iangle = 1;
  e.angle_poly(1, 1, 1) = 0.01f;
  return e;
}

// What the library reads back from the file, without the console.
eos_list_type read_back(const fs::path& path) {
  // Going straight to the library reader keeps this check independent of the console loader, so a
  // fault shared by the SAVE and LOAD commands cannot hide itself.
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(path.string(), list);
  return list;
}

// Shared base of the tests below: it hands out scratch files, takes the PARAMS text of a set and
// searches screen lines. A test queues a file name with pending and keyboard answers with type
// before it calls a command, then examines what reached the screen.
class EosFileCommandsTest : public korvan_test::ConsoleTest {
 protected:
  // The scratch paths go first, then the base fixture's own clean-up. Since remove_all takes
  // folders as well as files and accepts a path that does not exist, tests may register names that
  // never become files.
  void TearDown() override {
    for (const auto& p : made_) fs::remove_all(p);
    korvan_test::ConsoleTest::TearDown();
  }

  // A scratch path (with extension, so the name is taken as it stands).
  fs::path scratch(const std::string& name) {
    // The process id keeps test programs running at the same time apart. Within one process the
    // same name gives the same path, so whatever is there is removed first and the caller starts
    // with nothing at that path.
    const fs::path p = fs::path(::testing::TempDir()) / ("eosfile_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(p);
    made_.push_back(p);
    return p;
  }

  // A file of the sets, as the library writes them one after the other.
  fs::path file_of(const std::string& name, const std::vector<eos_type>& sets) {
    // An empty list of sets still creates the file, with no content, which the "empty" LOAD case
    // relies on. The stream is closed when the function returns, so the text is complete before a
    // caller loads it.
    const fs::path p = scratch(name);
    std::ofstream out(p);
    for (const auto& e : sets) tarn_eos::write_eos_file(e, out);
    return p;
  }

  // The PARAMS text of the set.
  std::string params_text(eos_type& eos) {
    // This first call discards what earlier commands left on the screen. Without it the returned
    // text would begin with old output, and comparing two listings or a listing with the log would
    // fail.
    screen_text();
    output_eos(eos);
    return screen_text();
  }

  static bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static int count_lines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  // Paths that TearDown removes. A name requested in a loop is entered more than once, which does
  // no harm because removing a missing path is not an error.
  std::vector<fs::path> made_;
};

// ---------------------------------------------------------------------------
// PARAMS

TEST_F(EosFileCommandsTest, ParamsWithoutAModelWritesOnlyTheNoParametersLine) {
  // The whole screen is compared with a one-line vector, so an extra heading or blank line fails
  // the test too.
  eos_type none;
  tarn_eos::init_eos_type(none);
  output_eos(none);
  EXPECT_EQ(screen_lines(), std::vector<std::string>{no_params});
}

TEST_F(EosFileCommandsTest, ParamsWritesTheReportToTheLogToo) {
  const fs::path log = scratch("params.log");
  // The queued name is what open_file takes for the log, so no name has to be typed.
  pending(log.string());
  tov_console::open_file(tov_console::logfile, "REPLACE");
  ASSERT_TRUE(tov_console::logfile.is_open);
  // The length is taken once the log is open, so anything written on opening is left out of the
  // comparison. From this offset on, the log must equal the screen text character for character.
  const auto before = korvan_test::read_all(log).size();
  eos_type eos = model_set("Log garnet", 2, 1);
  const std::string shown = params_text(eos);
  // Closing comes before the reading below, so text still buffered for the log has reached the
  // file.
  tov_console::close_file(tov_console::logfile);

  EXPECT_NE(shown.find("Log garnet"), std::string::npos);
  EXPECT_EQ(korvan_test::read_all(log).substr(before), shown);
}

// ---------------------------------------------------------------------------
// SAVE and LOAD

TEST_F(EosFileCommandsTest, SavedSetLoadsBackWithTheSameFieldsAndListing) {
  const fs::path file = scratch("garnet.eos");
  eos_type saved = model_set("Pyrope test", 2, 1);
  saved.comment(1) = "from a made-up fit";
  saved.tref = 300.0f;

  pending(file.string());
  type({"Y"});
  EXPECT_NO_THROW(save_eos_file(saved));
  const auto lines = screen_lines();
  // The question comes first, then the pending name opens the file.
  const auto question = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    // The question is searched for as part of a line, since other text may share the line with it.
    return l.find("Do you want to save this EoS to file (Y/N) <Y>?") != std::string::npos;
  });
  ASSERT_NE(question, lines.end());
  // The search starts at the question and not at the top of the screen, which is what proves the
  // order: a file opened before the question would not be found here.
  EXPECT_NE(std::find(question, lines.end(), "Named " + file.string()), lines.end());
  EXPECT_TRUE(has_line(lines, "     Eos parameters written to file " + file.string()));

  // The save date is today's, to the minute, and the file starts with the
  // header box.
  EXPECT_TRUE(std::regex_match(saved.savedate, std::regex("[ 0-9][0-9]-[A-Z]{3}-[0-9]{4} at [0-9]{2}:[0-9]{2}")))
      << saved.savedate;
  // The first 11 characters are the date part: in " 1-JAN-2000 at 10:00" they are " 1-JAN-2000",
  // with a blank filling the place of a one-digit day's first figure.
  EXPECT_EQ(saved.savedate.substr(0, 11), tov_utilities::date_text());
  std::istringstream content(korvan_test::read_all(file));
  std::string first;
  std::getline(content, first);
  EXPECT_EQ(first, std::string(static_cast<std::size_t>(tov_utilities::screenw), '*'));

  // Taken after the save, because saving sets savedate and the loaded set is to be compared with
  // the set as it was written.
  const std::string listing = params_text(saved);
  // The target starts with another title and model, loaded starts false and the warning text is
  // not empty. A loader that left any of these untouched would therefore be caught by the checks
  // below.
  eos_type loaded_set = model_set("Something else", 3);
  bool loaded = false;
  std::string warning_text = "left over";
  pending(file.string());
  EXPECT_NO_THROW(load_eos_file(loaded_set, loaded, warning_text));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(warning_text, "");
  EXPECT_EQ(loaded_set.title, saved.title);
  EXPECT_EQ(loaded_set.savedate, saved.savedate);
  EXPECT_EQ(loaded_set.comment(1), saved.comment(1));
  EXPECT_EQ(loaded_set.imodel, saved.imodel);
  EXPECT_EQ(loaded_set.iorder, saved.iorder);
  EXPECT_EQ(loaded_set.itherm, saved.itherm);
  EXPECT_EQ(loaded_set.pscale_name, saved.pscale_name);
  EXPECT_EQ(loaded_set.vscale_name, saved.vscale_name);
  EXPECT_EQ(loaded_set.tref, saved.tref);
  // Parameters count from 1. The values have passed through text in the file, so they are compared
  // with EXPECT_FLOAT_EQ, which allows a few units in the last place, while the integer use flags
  // must match exactly.
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(loaded_set.params(i), saved.params(i));
    EXPECT_EQ(loaded_set.iuse(i), saved.iuse(i));
  }
  EXPECT_EQ(params_text(loaded_set), listing);
}

// A saved file is readable by others: the mode a plain create gives under
// the umask, 0644 under 022.
TEST_F(EosFileCommandsTest, SavedFileHasThePlainCreateMode) {
  const fs::path file = scratch("shared.eos");
  eos_type eos = model_set("Shared", 2);
  // The umask belongs to the whole process, so the old one is kept and put back right after the
  // save, before any check. With 022 a plain create turns 0666 into 0644.
  const mode_t saved_mask = ::umask(022);
  pending(file.string());
  type({"Y"});
  EXPECT_NO_THROW(save_eos_file(eos));
  ::umask(saved_mask);
  // The comparison is for equality, so a missing read permission for group or others fails, and so
  // does any extra bit.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(EosFileCommandsTest, SaveAnsweredNoWritesNothingAndAsksNoName) {
  const fs::path file = scratch("declined.eos");
  eos_type eos = model_set("Declined", 2);
  eos.savedate = "earlier";
  // A name is queued although the answer is no: the test shows that declining leaves even a ready
  // name unused, with no file made and savedate unchanged.
  pending(file.string());
  type({"N"});
  EXPECT_NO_THROW(save_eos_file(eos));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(eos.savedate, "earlier");
  EXPECT_EQ(screen_text().find("Input name for"), std::string::npos);
}

TEST_F(EosFileCommandsTest, SetWithOnlyATransitionIsListedButNotSaved) {
  eos_type eos;
  // The last argument puts in a transition and the model is left out. Such a set has something to
  // list, so the no-parameters line must not appear, yet it has nothing that SAVE would write.
  tarn_eos::init_eos_type(eos, std::nullopt, std::nullopt, 1);
  tarn_eos::set_eos_use(eos);
  // No answers are queued, so a question would run out of input and throw, which the next line
  // would report.
  type({});
  EXPECT_NO_THROW(save_eos_file(eos));
  const auto lines = screen_lines();
  EXPECT_FALSE(has_line(lines, no_params));
  // Needed before lines.back(), which is undefined on an empty vector.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "***** Nothing to Save to File!");
  EXPECT_TRUE(has_line(lines, "***** Nothing to Save to File!"));
}

// A set saved onto a full disk, over a file that was there: the failure is
// reported, nothing is claimed as saved, and the old file is kept.
TEST_F(EosFileCommandsTest, WriteFailureIsReportedNotClaimedAsSaved) {
  const fs::path folder = scratch("full_disk");
  korvan_test::full_disk disk(folder);
  // Mounting may not be possible on the machine running the tests. The test is then skipped and
  // not counted as a failure.
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string full = (folder / "kept.eos").string();
  // The old file has to be written before the disk is filled, as there would be no room for it
  // afterwards.
  korvan_test::write_all(full, "kept\n");
  disk.fill();
  {
    eos_type eos = model_set("Full disk", 2);
    eos.savedate = "earlier";
    pending(full);
    type({"Y", "Y"});  // save it; overwrite the existing file
    EXPECT_NO_THROW(save_eos_file(eos));
    const std::string shown = screen_text();
    EXPECT_EQ(shown.find("Eos parameters written to file"), std::string::npos) << shown;
    EXPECT_NE(shown.find("*****WARNING: Error writing to file " + full), std::string::npos) << shown;
    // A failed save must not leave a new date in the set, or the set would appear to have been
    // saved.
    EXPECT_EQ(eos.savedate, "earlier");
  }
  {
    eos_list_type list;
    tarn_eos::allocate_eos_list(1, list);
    list.eos(1) = model_set("Full disk", 2);
    pending(full);
    // One answer is enough here: save_meos_file does not ask whether to save, so the Y goes to the
    // overwrite question.
    type({"Y"});
    EXPECT_NO_THROW(save_meos_file(list));
    const std::string shown = screen_text();
    EXPECT_EQ(shown.find("EoS written to file"), std::string::npos) << shown;
    EXPECT_NE(shown.find("*****WARNING: Error writing to file " + full), std::string::npos) << shown;
  }
  // No stream may remain on the save unit after the failures. The old content is then read once
  // for both attempts, so neither the single-set nor the several-set save may have damaged it.
  EXPECT_EQ(tov_console::unit_stream(korvan_data::eos_save_file.unit), nullptr);
  EXPECT_EQ(korvan_test::read_all(full), "kept\n");
}

// A set whose file LOAD could not read back (a NaN K', a K0 its field
// writes as Inf) is refused with a message, and no file is made.
TEST_F(EosFileCommandsTest, SetThatWouldNotReadBackIsNotSaved) {
  // The index is the place in params, 2 for K0 and 3 for K'. The 1e38 is still a finite float,
  // whose limit is about 3.4e38, so testing the value for infinity would not be enough to refuse
  // it.
  const struct {
    const char* name;
    int index;
    float value;
  } cases[] = {{"NaN K'", 3, std::nanf("")}, {"K0 of 1e38", 2, 1.0e38f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = scratch("unreadable.eos");
    eos_type eos = model_set("Unreadable", 2);
    eos.params(c.index) = c.value;
    pending(file.string());
    type({"Y", "Y"});
    EXPECT_NO_THROW(save_eos_file(eos));
    const std::string shown = screen_text();
    EXPECT_NE(shown.find("*****WARNING: A parameter is not a number the file can hold (NaN or too "
                         "large): the EoS cannot be saved"),
              std::string::npos) << shown;
    EXPECT_EQ(shown.find("written to file"), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(file));
  }
}

// A device or a folder is no file to save to: refused before anything is
// written, and the next name is asked for.
TEST_F(EosFileCommandsTest, DeviceOrFolderIsRefusedAsAFile) {
  for (const std::string name : {"/dev/full", "/dev/null", "/"}) {
    SCOPED_TRACE(name);
    eos_type eos = model_set("Device", 2);
    pending(name);
    type({"Y"});  // save it
    // After the refusal the command asks for another name. The only typed answer went to the save
    // question, so the input ends there and the exception shows that the name was asked for again.
    EXPECT_THROW(save_eos_file(eos), korvan_test::keyboard_ended);
    const std::string shown = screen_text();
    EXPECT_NE(shown.find("*****File " + name + " cannot be used: it is not a regular file"),
              std::string::npos) << shown;
    EXPECT_EQ(shown.find("written to file"), std::string::npos) << shown;
    // The exception left the command halfway. The save file is closed and the input cleared so
    // that the next name starts from a clean state.
    tov_console::close_file(korvan_data::eos_save_file);
    tov_console::clear_input();
  }
  // Neither name has an extension, so these checks make sure that no file was created under the
  // name with .eos added, such as "/" becoming "/.eos".
  EXPECT_FALSE(fs::exists("/dev/full.eos"));
  EXPECT_FALSE(fs::exists("/.eos"));
}

// ---------------------------------------------------------------------------
// LOAD: the choice among several sets

TEST_F(EosFileCommandsTest, ThreeSetsAreListedAndTheChosenOneLoads) {
  // The three sets differ in kind so that each list line gets another description: a volume set
  // with P and T, a set for direction a, and an angle polynomial.
  const fs::path file = file_of("three.eos", {model_set("First", 2, 2), model_set("Second", 1, 0, true),
                                              angle_set("Third")});
  // Murnaghan (model 1) earns its P mark as well.
  const eos_type current = model_set("Current", 3);
  // With three sets the valid choices are 1 to 3. An answer outside them, such as 0, 4 or -1,
  // costs one warning and a new question, while an empty answer gives up without a warning and
  // loads nothing.
  struct {
    const char* name;
    std::vector<std::string> answers;
    bool loads;
    int invalid;  // warnings before the choice
  } cases[] = {
      {"3", {"3"}, true, 0},         {"2.6 rounds to 3", {"2.6"}, true, 0},
      {"0 then 3", {"0", "3"}, true, 1}, {"4 then 3", {"4", "3"}, true, 1},
      {"-1 then 3", {"-1", "3"}, true, 1}, {"empty answer", {""}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type eos = current;
    // Starts as the opposite of the expected result, so a loader that never sets the flag fails in
    // every case.
    bool loaded = !c.loads;
    std::string warning_text;
    pending(file.string());
    type(c.answers);
    EXPECT_NO_THROW(load_eos_file(eos, loaded, warning_text));
    const auto lines = screen_lines();
    const auto heading = std::find(lines.begin(), lines.end(), "    There are 3 EoS in the file:");
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(*(heading - 1), "");
    // The heading and the three lines after it make four. The check must stop the test here, as
    // heading + 3 would otherwise run past the end.
    ASSERT_GE(lines.end() - heading, 4);
    EXPECT_EQ(*(heading + 1), "     1: First:for V with P T");
    EXPECT_EQ(*(heading + 2), "     2: Second: for direction a with P");
    EXPECT_EQ(*(heading + 3), "     3: Third: polynomial for cell angles");
    EXPECT_EQ(count_lines(lines, invalid_choice), c.invalid);
    EXPECT_EQ(loaded, c.loads);
    if (c.loads) {
      EXPECT_EQ(eos.title, "Third");
      EXPECT_EQ(eos.iangle, 1);
      EXPECT_FLOAT_EQ(eos.angle_poly(1, 1, 1), 0.01f);
      EXPECT_TRUE(has_line(lines, angle_warning));
    } else {
      // Giving up must leave the whole current set as it was, not just its title.
      EXPECT_EQ(eos, current);
    }
  }
}

TEST_F(EosFileCommandsTest, WrongChoiceAsksAgainWithoutLimit) {
  const fs::path file = file_of("two.eos", {model_set("One", 2), model_set("Two", 3)});
  eos_type eos = model_set("Current", 3);
  const eos_type current = eos;
  bool loaded = true;
  std::string warning_text;
  pending(file.string());
  // Three answers outside 1 to 2 give three warnings. The fourth question finds no input and
  // throws, which shows that the loader neither gave up nor picked a set by itself.
  type({"9", "0", "-5"});
  EXPECT_THROW(load_eos_file(eos, loaded, warning_text), keyboard_ended);
  EXPECT_EQ(count_lines(screen_lines(), invalid_choice), 3);
  EXPECT_EQ(eos, current);
}

TEST_F(EosFileCommandsTest, OneSetLoadsWithoutQuestion) {
  const fs::path file = file_of("one.eos", {model_set("Only", 2, 1)});
  eos_type eos = model_set("Current", 3);
  bool loaded = false;
  std::string warning_text;
  pending(file.string());
  type({});
  EXPECT_NO_THROW(load_eos_file(eos, loaded, warning_text));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(eos.title, "Only");
  EXPECT_EQ(screen_text().find("EoS in the file"), std::string::npos);
}

TEST_F(EosFileCommandsTest, ReaderWarningIsHandedBackNotShown) {
  const fs::path file = scratch("oscillator.eos");
  // The file is written by hand to include the Osc2 line that triggers the reader's warning. The
  // load still succeeds: the text comes back in warning_text for the caller to show, and the
  // loader itself prints nothing of it.
  korvan_test::write_all(file, "Title =Osc\nModel =  2\nThermal =  7\nPscale =GPa\nVscale =cm^3/mol\nOsc2 =  1\n");
  eos_type eos = model_set("Current", 3);
  bool loaded = false;
  std::string warning_text;
  pending(file.string());
  type({});
  EXPECT_NO_THROW(load_eos_file(eos, loaded, warning_text));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(eos.title, "Osc");
  EXPECT_EQ(warning_text, "   Extra oscillators in eos file. These are not supported in this version");
  EXPECT_EQ(screen_text().find("Extra oscillators"), std::string::npos);
}

// ---------------------------------------------------------------------------
// LOAD: files that give no set keep the current one

TEST_F(EosFileCommandsTest, FileWithoutASetKeepsTheCurrentSet) {
  const fs::path missing = scratch("missing.eos");
  const fs::path empty = file_of("empty.eos", {});
  const fs::path words = scratch("words.eos");
  korvan_test::write_all(words, "no parameters here\njust words\n");
  const fs::path bad = scratch("bad.eos");
  korvan_test::write_all(bad, "Title =Broken\nModel = xx\n");
  const fs::path dir = scratch("folder.eos");
  fs::create_directories(dir);
  // Each case stops the load at a different point: no file, no content, text without a set, a set
  // with a bad model number, and a folder in place of a file.
  struct {
    const char* name;
    fs::path path;
    const char* message;  // the warning shown; empty: none
  } cases[] = {
      {"missing", missing, ""},
      {"empty", empty, "*****WARNING: Impossible to read the EoS file"},
      {"no set", words, "*****WARNING: No EoS found in EoS file " },
      {"unreadable set", bad, "*****WARNING: Error reading the EoS Model number"},
      {"directory", dir, " cannot be used: it is not a regular file"},
  };
  const eos_type current = model_set("Current", 2, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type eos = current;
    // The flag and the old warning text are set to values the loader must overwrite even when it
    // fails.
    bool loaded = true;
    std::string warning_text = "old";
    pending(c.path.string());
    type({""});  // a blank name ends a second name prompt
    EXPECT_NO_THROW(load_eos_file(eos, loaded, warning_text));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(warning_text, "");
    EXPECT_EQ(eos, current);
    const std::string shown = screen_text();
    // An empty message means that no particular text is required, as for the missing file.
    if (*c.message) {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    }
    EXPECT_EQ(shown.find("EOS Information"), std::string::npos);
    // A load file left open by one failure would still be open when the next case starts, so it
    // must be closed after each of them.
    EXPECT_FALSE(korvan_data::eos_load_file.is_open);
  }
}

// ---------------------------------------------------------------------------
// Several sets in one file

TEST_F(EosFileCommandsTest, SaveMeosSkipsAnEmptyElementButListsItsTitle) {
  const fs::path file = scratch("multi.eos");
  eos_list_type list;
  tarn_eos::allocate_eos_list(3, list);
  // Element 2 stays as allocated. The file therefore gets 2 sets, but the title list on the screen
  // still has three lines, the middle one blank.
  list.eos(1) = model_set("Axis a", 2, 0, true);
  list.eos(1).savedate = "1-JAN-2000 at 10:00";
  list.eos(3) = model_set("Volume", 3, 1);
  pending(file.string());
  type({});
  EXPECT_NO_THROW(save_meos_file(list));
  const auto lines = screen_lines();
  const auto done = std::find(lines.begin(), lines.end(),
                              "     Parameters for  2 EoS written to file: " + file.string());
  ASSERT_NE(done, lines.end());
  ASSERT_GE(lines.end() - done, 6);
  EXPECT_EQ(*(done + 1), "     With the Eos titles:");
  EXPECT_EQ(*(done + 2), "       Axis a");
  EXPECT_EQ(*(done + 3), "");
  EXPECT_EQ(*(done + 4), "       Volume");
  // Unlike save_eos_file, which puts the current date in the set, saving several sets keeps the
  // date each one already has.
  EXPECT_EQ(list.eos(1).savedate, "1-JAN-2000 at 10:00");

  const std::string border(static_cast<std::size_t>(tov_utilities::screenw), '*');
  std::istringstream content(korvan_test::read_all(file));
  int borders = 0;
  // The comparison adds 1 for each line that is exactly a full-width row of stars. Each header box
  // has two, so two saved sets give 4.
  for (std::string l; std::getline(content, l);) borders += l == border;
  EXPECT_EQ(borders, 4);  // two header boxes
  const eos_list_type back = read_back(file);
  // The empty element leaves no gap in the file: Volume was element 3 in memory and is read back
  // as element 2.
  ASSERT_EQ(back.n, 2);
  EXPECT_EQ(back.eos(1).title, "Axis a");
  EXPECT_EQ(back.eos(1).savedate, "1-JAN-2000 at 10:00");
  EXPECT_EQ(back.eos(2).title, "Volume");
}

TEST_F(EosFileCommandsTest, LoadMeosReplacesTheList) {
  const fs::path file =
      file_of("meos.eos", {model_set("A", 2, 0, true), model_set("B", 2, 0, true), model_set("C", 3)});
  eos_list_type list;
  // The list starts with one old set, so a size of 3 with "A" first shows that the sets were
  // replaced, not appended, which would have given 4.
  tarn_eos::allocate_eos_list(1, list);
  list.eos(1) = model_set("Old", 2);
  bool loaded = false;
  pending(file.string());
  type({});
  EXPECT_NO_THROW(load_meos_file(list, loaded));
  EXPECT_TRUE(loaded);
  ASSERT_EQ(list.n, 3);
  EXPECT_EQ(list.eos(1).title, "A");
  EXPECT_EQ(list.eos(3).title, "C");
  EXPECT_EQ(list.eos(3).imodel, 3);

  // No file named: the list is emptied and nothing is loaded.
  pending("");
  type({""});
  EXPECT_NO_THROW(load_meos_file(list, loaded));
  EXPECT_FALSE(loaded);
  EXPECT_EQ(list.n, 0);
}

TEST_F(EosFileCommandsTest, OldLoaderRefusesAnAngleSet) {
  const fs::path angles = file_of("angles.eos", {angle_set("Angles")});
  const fs::path volume = file_of("volume.eos", {model_set("Volume", 2)});
  eos_type eos = model_set("Current", 3);
  const eos_type current = eos;
  bool loaded = true;
  std::string warning_text;
  pending(angles.string());
  // The old loader refuses the angle set outright, where load_eos_file loads it and shows a
  // warning. The current set must survive the refusal.
  EXPECT_NO_THROW(korvan_data::load_eos_file_old(eos, loaded, warning_text));
  EXPECT_FALSE(loaded);
  EXPECT_EQ(eos, current);
  EXPECT_NE(screen_text().find("*****WARNING: This EoS file contains only an angle polynomial: not "
                               "valid in this context. No parameters loaded"),
            std::string::npos);
  // Reuses the same set and flag after the refusal. The flag is false at this point, so finding it
  // true shows that this load set it.
  pending(volume.string());
  EXPECT_NO_THROW(korvan_data::load_eos_file_old(eos, loaded, warning_text));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(eos.title, "Volume");
}

}  // namespace
