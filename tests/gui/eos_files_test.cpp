// Load, Save and Export EoS of the EoS tabs, the file chooser and the
// program header boxes.
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>

#include "../eos/eos_sets.hpp"
#include "eos/eos_data.hpp"
#include "kit/os.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_procedures.hpp"
#include "shell_fixture.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
namespace pr = vexa_procedures;
using namespace vexa_parameters;
using korvan_test::read_file;
using korvan_test::split_lines;
using eos_sets::make_set;
using tarn_eos::eos_type;

// The text after the first n lines.
std::string after_lines(const std::string& text, int n) {
  // Steps past one newline per round, so for "a\nb" and n = 1 the newline is found at 1, at
  // becomes 2 and "b" is returned. A text with fewer than n newlines gives an empty string instead
  // of its last line, so a truncated file cannot pass for one whose body matches. A text that ends
  // exactly at the nth newline also gives an empty string, because substr at the size is allowed.
  std::size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : text.substr(at);
}

// Writes the sets one after another into a fresh file, as a file with several parameter sets holds
// them. The stream closes when the function returns, so a load that follows reads the complete
// text. The bare sets are written, without the header box that Save puts in front.
void write_sets(const fs::path& file, const std::vector<eos_type>& sets) {
  std::ofstream out(file);
  for (const eos_type& e : sets) tarn_eos::write_eos_file(e, out);
}

// Takes the set by value and returns the changed copy, so a row of a case table can give its own
// title to a set that other rows use as well.
eos_type titled(eos_type e, const std::string& title) {
  e.title = title;
  return e;
}

// The clock as the header writes it, read independently of the program.
struct clock_text {
  std::string date;  // dd/mm/yyyy
  std::string time;  // hh:mm:ss
  std::string save;  // the save-date text
};
// Callers take one reading before and one after the program writes, and accept a text that agrees
// with either or lies between them. A single reading would make a test fail whenever the second,
// minute or day changes during the write.
clock_text now() {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  winkit::IOsDate(y, mo, d);
  winkit::IOsTime(h, mi, s);
  char date[16], time[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", d, mo, y);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", h, mi, s);
  // The month names are fixed here, so the expected save date does not depend on the locale. The
  // month from IOsDate counts from 1, hence the index mo - 1 below.
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char save[32];
  std::snprintf(save, sizeof save, "%02d-%s-%04d at %02d:%02d", d, months[mo - 1], y, h, mi);
  return {date, time, save};
}

// The date and time of a header line, 1-based columns.
void expect_dated(const std::string& line, int date_col, int time_col, const clock_text& before,
                  const clock_text& after) {
  // The columns count from 1 and substr from 0. The 16 characters are "Date: " (6) and dd/mm/yyyy
  // (10); the 14 of the time are "Time: " (6) and hh:mm:ss (8), which is why substr(6) below
  // leaves the bare clock text.
  const std::string date = line.substr(date_col - 1, 16);
  EXPECT_TRUE(date == "Date: " + before.date || date == "Date: " + after.date) << date;
  const std::string time = line.substr(time_col - 1, 14);
  ASSERT_TRUE(std::regex_match(time, std::regex("Time: \\d\\d:\\d\\d:\\d\\d"))) << time;
  // Zero-padded hh:mm:ss texts sort as strings in the order of the clock, so plain comparisons do.
  // Across midnight that order breaks, as "23:59:59" is greater than "00:00:01", and the bounds
  // are then left out.
  if (before.date == after.date) {
    EXPECT_LE(before.time, time.substr(6));
    EXPECT_GE(after.time, time.substr(6));
  }
}

// Fixture of the file tests. Each test puts sets into edat, scripts the answers to the dialogs,
// runs a routine and then judges three things: the script log, the files in the "files" folder and
// the state left in the globals (edat, datamode, the active flags). The folder starts empty, which
// lets tests prove that nothing was written by counting its entries.
class EosFiles : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    fs::create_directories(scratch_ / "files");
  }
  void TearDown() override {
    // The observations are a global that one test fills, so they are released and reset here; a
    // later test would otherwise load its sets against data it never read.
    tarn_eos::deallocate_eos_data_list(dat);
    dat = {};
    ShellLoop::TearDown();
  }
  // With an empty name the path is the folder itself with a trailing separator; the tests use
  // file("") that way to list its entries or change its permissions.
  fs::path file(const std::string& name) const { return scratch_ / "files" / name; }
  // Runs the routine as the push button of the tab dialog does, on the steps
  // that answer its dialogs.  The closing steps cancel, and so log, any box
  // or chooser beyond those.  The script log.
  std::string call(void (*routine)(), int tab, std::vector<std::string> steps) {
    // The cancels come after the given steps, so an unexpected box is closed and logged instead of
    // holding up the test. Tests that count "box \"" in the log rely on this: an extra box raises
    // the count.
    for (int i = 0; i < 3; ++i) steps.push_back("answer cancel");
    script(steps);
    // The routines take no argument and find their tab through mensaje.win, so it has to be set
    // before the call. Tab 158 is slot 1 of edat, 146 slot 2 and 152 slot 3.
    mensaje.win = tab;
    routine();
    return log();
  }
};

// ---- header boxes ---------------------------------------------------------------

TEST_F(EosFiles, HeaderBoxesAreFramedAndDated) {
  struct header_case {
    const char* name;
    void (*writer)(std::ostream*);
    // The count of lines includes both rules and the single blank line that closes the header. The
    // line and column numbers start at 1, as an editor shows them.
    int lines, width, version_col, date_line, date_col, time_col;
  };
  const header_case cases[] = {
      {"EoS header", pr::write_header_eos, 18, 84, 26, 16, 12, 61},
      {"program-data header", pr::write_header_prog, 7, 78, 23, 5, 9, 58},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    const clock_text before = now();
    c.writer(&out);
    const clock_text after = now();
    const std::vector<std::string> lines = split_lines(out.str());
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
    // A rule is " !", then width - 3 asterisks, then "!": for the width 84 that is 2 + 81 + 1
    // characters.
    const std::string rule = " !" + std::string(c.width - 3, '*') + "!";
    EXPECT_EQ(lines.front(), rule);
    EXPECT_EQ(lines[c.lines - 2], rule);
    EXPECT_EQ(lines.back(), " ");
    // Runs over the lines between the two rules. Each must have the full width and both borders,
    // so a text that is too long or too short for its place shows up as a shifted right border.
    // The trace gives the line number counted from 1.
    for (int i = 1; i < c.lines - 2; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(static_cast<int>(lines[i].size()), c.width);
      EXPECT_EQ(lines[i].substr(0, 6), " !****");
      EXPECT_EQ(lines[i].substr(c.width - 5), "****!");
    }
    // The 31 characters include the blank after the closing bracket, so text running straight on
    // after the program name is noticed.
    EXPECT_EQ(lines[1].substr(c.version_col - 1, 31), "Korvan7-GUI Program (20210609) ");
    EXPECT_EQ(lines[2], " !****" + std::string(c.width - 11, ' ') + "****!");
    expect_dated(lines[c.date_line - 1], c.date_col, c.time_col, before, after);
  }
}

// ---- Save and Load -----------------------------------------------------------------

TEST_F(EosFiles, SavedSetLoadsBackIntoAnotherTab) {
  eos_type e = titled(make_set(2, 3, 1), "Saved and loaded");
  e.pref = 0.5f;
  e.tref = 300.0f;
  // Refined V0 and K0: the file keeps them by their variances.
  for (int i : {1, 2}) {
    // A parameter counts as refined through iref, and its variance is the square of its esd: 0.25
    // for V0 (esd 0.5) and 1.0 for K0 (esd 1.0). Both are exact in binary, so the comparison after
    // the reload is not blurred by the input.
    e.iref(i) = 1;
    e.esd(i) = 0.5f * static_cast<float>(i);
    e.vcv(i, i) = e.esd(i) * e.esd(i);
  }
  edat.eos(1) = e;
  const fs::path saved = file("saved.eos");
  const clock_text before = now();
  // The answer is the path given to the chooser. The file does not exist yet, so there is nothing
  // to overwrite and no box of any kind may appear.
  EXPECT_EQ(korvan_test::count(call(pr::save_eos_file, 158, {"answer " + saved.string()}), "box \""), 0);
  const clock_text after = now();

  // Save stamps the date into the set in edat as well as into the file, so the stored set is
  // looked at after the call, and it is this stamped set that the file's text is compared with.
  const eos_type& kept = edat.eos(1);
  EXPECT_TRUE(kept.savedate == before.save || kept.savedate == after.save) << kept.savedate;
  const std::string text = read_file(saved);
  const std::vector<std::string> lines = split_lines(text);
  ASSERT_GT(lines.size(), 18u);
  EXPECT_NE(lines[1].find("Korvan7-GUI Program (20210609)"), std::string::npos);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(lines[i].size(), 84u) << "line " << i + 1;
  expect_dated(lines[15], 12, 61, before, after);
  EXPECT_EQ(lines[17], " ");
  EXPECT_EQ(after_lines(text, 18), eos_sets::written(kept));

  // Tab 146 is slot 2, so the set goes through the file into a slot other than the one it came
  // from. Slot 1 stays inactive: saving does not activate a tab, and loading activates the tab
  // loaded into.
  EXPECT_EQ(korvan_test::count(call(pr::load_eos_file, 146, {"answer " + saved.string()}), "box \""), 0);
  const eos_type& loaded = edat.eos(2);
  EXPECT_EQ(iactive_eosv(2), 1);
  EXPECT_EQ(iactive_eosv(1), 0);
  // A set with both a P-V and a thermal model gives mode 2 when no data are loaded; a P-V set
  // alone gives 0 and a thermal set alone gives 1.
  EXPECT_EQ(datamode, 2);
  EXPECT_EQ(loaded.title, kept.title);
  EXPECT_EQ(loaded.imodel, 2);
  EXPECT_EQ(loaded.iorder, 3);
  EXPECT_EQ(loaded.itherm, 1);
  EXPECT_FALSE(loaded.linear);
  EXPECT_EQ(loaded.pref, 0.5f);
  EXPECT_EQ(loaded.tref, 300.0f);
  EXPECT_EQ(loaded.savedate, kept.savedate);
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
    SCOPED_TRACE(i);
    // The parameters and variances went through decimal text, so they are compared within float
    // rounding, while the integer flags must come back exactly.
    EXPECT_FLOAT_EQ(loaded.params(i), kept.params(i));
    EXPECT_EQ(loaded.iuse(i), kept.iuse(i));
    EXPECT_EQ(loaded.iref(i), kept.iref(i));
    EXPECT_FLOAT_EQ(loaded.vcv(i, i), kept.vcv(i, i));
  }
}

TEST_F(EosFiles, SavingOverAFileAsksFirst) {
  const std::string question = "box \"EoS file for Korvan7-GUI Program\": Overwrite the file?";
  struct overwrite_case {
    const char* name;
    std::vector<std::string> answers;  // after the chooser
    // Says what the script does and what must follow: whether a file is chosen at all, whether the
    // question appears, and whether the old text is gone afterwards.
    bool chosen, asked, replaced;
  };
  // In the overwrite box, answer 1 is Yes and answer 2 is No.
  const overwrite_case cases[] = {
      {"No keeps the file", {"answer 2"}, true, true, false},
      {"Yes replaces it", {"answer 1"}, true, true, true},
      {"a cancelled chooser writes nothing", {}, false, false, false},
  };
  const fs::path old = file("old.eos");
  const std::string old_text = "An old file\nof two lines\n";
  for (const overwrite_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old file is written again for each case, because the case answered with Yes replaces it.
    // The unnamed stream closes at the end of the statement, before the program looks at the file.
    std::ofstream(old) << old_text;
    edat.eos(1) = titled(make_set(2, 3), "Over an old file");
    // A marker no clock text can equal. It must survive whenever nothing was written, since a new
    // date on an unsaved set would claim a save that did not happen.
    edat.eos(1).savedate = "before";
    std::vector<std::string> steps = {c.chosen ? "answer " + old.string() : "answer cancel"};
    steps.insert(steps.end(), c.answers.begin(), c.answers.end());
    const std::string seen = call(pr::save_eos_file, 158, steps);
    EXPECT_EQ(korvan_test::count(seen, question), c.asked ? 1 : 0) << seen;
    // The total number of boxes equals the number of questions, which rules out an error box
    // beside the expected one.
    EXPECT_EQ(korvan_test::count(seen, "box \""), c.asked ? 1 : 0) << seen;
    const std::string text = read_file(old);
    if (c.replaced) {
      EXPECT_NE(edat.eos(1).savedate, "before");
      EXPECT_EQ(after_lines(text, 18), eos_sets::written(edat.eos(1)));
    } else {
      EXPECT_EQ(edat.eos(1).savedate, "before");
      EXPECT_EQ(text, old_text);
    }
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file("")), fs::directory_iterator()), 1);
  }
}

// Loading sets one after another without data: the first active set decides
// the data mode, the others must agree with it unless they replace the only
// active one.
TEST_F(EosFiles, LoadWithoutDataKeepsOneDataMode) {
  const fs::path thermal = file("thermal.eos"), pv = file("pv.eos"), pvt = file("pvt.eos");
  write_sets(thermal, {titled(make_set(0, 3, 1), "thermal only")});
  write_sets(pv, {titled(make_set(2, 3), "pv only")});
  write_sets(pvt, {titled(make_set(2, 3, 1), "pvt")});
  const std::string refused =
      "box \"Error Message\": Eos Model and Thermal mode is incompatible with the rest of EoS "
      "loaded in the program";
  struct load_step {
    const char* name;
    fs::path from;
    int tab, slot;
    bool stored;
    int datamode;
    int active;  // active slots afterwards
  };
  // The steps build on each other and their order matters. The thermal set in EoS1 fixes mode 1,
  // so the P-V set for EoS2 is refused. The same set may replace EoS1, because no other set is
  // active to disagree, and the mode becomes 0. Once EoS3 is active too, EoS1 can no longer change
  // to a thermal set.
  const load_step steps[] = {
      {"thermal-only set into EoS1: mode 1", thermal, 158, 1, true, 1, 1},
      {"P-V set into EoS2: refused", pv, 146, 2, false, 1, 1},
      {"P-V set into EoS1, the only active one: mode 0", pv, 158, 1, true, 0, 1},
      {"P-V-T set into EoS3: refused", pvt, 152, 3, false, 0, 1},
      {"P-V set into EoS3: agrees", pv, 152, 3, true, 0, 2},
      {"thermal-only set into EoS1 of two active: refused", thermal, 158, 1, false, 0, 2},
  };
  for (const load_step& s : steps) {
    SCOPED_TRACE(s.name);
    // Copied, not referenced: a reference would follow whatever the load stores in the slot, and
    // the check that a refused load leaves it alone would compare the slot with itself.
    const eos_type before = edat.eos(s.slot);
    const std::string seen = call(pr::load_eos_file, s.tab, {"answer " + s.from.string()});
    EXPECT_EQ(korvan_test::count(seen, "box \""), s.stored ? 0 : 1) << seen;
    if (s.stored) {
      // The expected set comes from reading the same file directly with the library, so the test
      // compares what the tab stores with what the file says, including any rounding of its
      // decimal text.
      eos_type expected;
      tarn_eos::read_eos_file(s.from.string(), expected);
      EXPECT_EQ(edat.eos(s.slot), expected);
      EXPECT_EQ(pr::active_of_slot(s.slot), 1);
    } else {
      EXPECT_EQ(korvan_test::count(seen, refused), 1) << seen;
      EXPECT_EQ(edat.eos(s.slot), before);
    }
    EXPECT_EQ(datamode, s.datamode);
    // Counts over all 15 slots, so a load that activates a tab of another page by mistake is
    // noticed as well.
    int active = 0;
    for (int slot = 1; slot <= 15; ++slot) active += pr::active_of_slot(slot);
    EXPECT_EQ(active, s.active);
  }
}

TEST_F(EosFiles, LoadChecksTheSetBeforeStoringIt) {
  // A set with a transition model and a nonzero transition parameter. After the load both must be
  // gone: itran 0 and the parameters 20 to 29 zero, which the end of the loop checks.
  eos_type transition = make_set(2, 3, 1);
  transition.itran = 1;
  tarn_eos::init_eos_transition(transition);
  transition.params(21) = 7.5f;
  // Model 6 with an empty pressure scale name is the case of the APL warning below, which refuses
  // the set: nothing is stored and the mode stays -1.
  eos_type apl = make_set(6, 3);
  apl.pscale_name.clear();
  struct load_case {
    const char* name;
    std::vector<eos_type> sets;  // none: a file without a set
    int tab;
    std::string answer;     // "file", "missing" (the file is removed) or "cancel"
    std::string box;        // the one box shown, "" none
    int slot;               // where it is stored, 0 nowhere
    std::string title;      // of the stored set
    bool with_data;         // one observation loaded, pressure series
    int datamode;           // afterwards
  };
  // A mismatch between a linear or volume set and its tab only informs, and the set is stored all
  // the same. The "Error Message" and "Warning Message" boxes here go with a refusal: slot 0 and
  // mode -1. A cancelled chooser and a window that is not an EoS tab end without any box.
  const load_case cases[] = {
      {"neither model", {titled(make_set(0, 3), "none")}, 158, "file",
       "box \"Error Message\": Eos Model and Thermal mode were zero!", 0, "", false, -1},
      {"linear set into a volume tab", {titled(make_set(2, 3, 0, true), "lin")}, 146, "file",
       "box \"Information Message\": The loaded EoS File is linear and not volume type", 2, "lin",
       false, 0},
      {"volume set into an a tab", {titled(make_set(2, 3), "vol")}, 106, "file",
       "box \"Information Message\": The loaded EoS File is volume and not linear type", 4, "vol",
       false, 0},
      {"linear set into a UVW/hkl tab", {titled(make_set(3, 3, 1, true), "dir")}, 136, "file", "",
       15, "dir", false, 2},
      {"transition", {titled(transition, "tran")}, 158, "file",
       "box \"Information Message\": Transition models not supported in Korvan-GUI\n"
       "Only the high-symmetry phase parameters are read in",
       1, "tran", false, 2},
      {"three sets: the first",
       {titled(make_set(2, 3), "first"), titled(make_set(3, 3, 1), "second"),
        titled(make_set(0, 3, 1), "third")},
       152, "file", "", 3, "first", false, 0},
      {"APL without a pressure unit", {titled(apl, "apl")}, 158, "file",
       "box \"Warning Message\": Problem with EoS file: APL EoS must have a Pscale (and K0) in GPa",
       0, "", false, -1},
      {"no set in the file", {}, 158, "file",
       "box \"Error Message\": No EoS found in EoS file $FILE", 0, "", false, -1},
      {"a file that does not exist", {}, 158, "missing",
       "box \"Error Message\": The EoS file $FILE does not exist", 0, "", false, -1},
      {"chooser cancelled", {titled(make_set(2, 3), "x")}, 158, "cancel", "", 0, "", false, -1},
      {"not an EoS tab", {titled(make_set(2, 3), "x")}, 119, "file", "", 0, "", false, -1},
      {"P-V-T set with pressure-series data", {titled(make_set(2, 3, 1), "with data")}, 146,
       "file", "", 2, "with data", true, 0},
  };
  const fs::path from = file("case.eos");
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the program back to no active set and no data mode, so that a case does not inherit the
    // sets of the one before. The observations are released separately.
    vexa_init::initialize_main_variables();
    tarn_eos::deallocate_eos_data_list(dat);
    // One observation with mode 0 stands for loaded pressure-series data, with EoS1 already
    // active. The data decide the mode here: the P-V-T set is stored and the mode stays 0, where
    // the same kind of set without data gives 2.
    if (c.with_data) {
      dat.n = 1;
      dat.eosd.resize(1);
      datamode = 0;
      iactive_eosv(1) = 1;
    }
    // The three ways to prepare the file: taken away, present but holding only text that is not a
    // parameter set, or written with the sets of the case. The same path is used throughout, so
    // the missing case has to remove what the case before it left.
    if (c.answer == "missing")
      fs::remove(from);
    else if (c.sets.empty())
      std::ofstream(from) << "No parameter set\nin this file\n";
    else
      write_sets(from, c.sets);
    std::vector<std::string> steps = {c.answer == "cancel" ? "answer cancel" : "answer " + from.string()};
    const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_load_missing_eos.png";
    if (c.answer == "missing") {
      fs::create_directories(shot.parent_path());
      // An old picture is removed first, so that the size check after the call can only pass on
      // one taken in this run.
      fs::remove(shot);
      // The picture step stands after the chooser's answer and before the closing cancels, because
      // the box must still be open when it is taken.
      steps.push_back("shot box " + shot.string());
    }
    const std::string seen = call(pr::load_eos_file, c.tab, steps);
    if (c.answer == "missing") {
      EXPECT_GT(png_size(shot).first, 0) << seen;
    }
    EXPECT_EQ(korvan_test::count(seen, "box \""), c.box.empty() ? 0 : 1) << seen;
    if (!c.box.empty()) {
      // The expected text is kept with the placeholder $FILE, as the scratch path is known only
      // when the test runs.
      std::string box = c.box;
      if (const std::size_t at = box.find("$FILE"); at != std::string::npos)
        box.replace(at, 5, from.string());
      EXPECT_NE(seen.find(box), std::string::npos) << seen;
    }
    EXPECT_EQ(datamode, c.datamode);
    int active = 0;
    // The target slot is left out, so the sum tells whether any other tab was switched on. It is 1
    // only in the case with data, which activates EoS1 beforehand.
    for (int slot = 1; slot <= 15; ++slot)
      if (slot != c.slot) active += pr::active_of_slot(slot);
    EXPECT_EQ(active, c.with_data ? 1 : 0);
    if (c.slot == 0) continue;
    const eos_type& stored = edat.eos(c.slot);
    EXPECT_EQ(pr::active_of_slot(c.slot), 1);
    EXPECT_EQ(stored.title, c.title);
    // Compared with the first set of the case. In the case of three sets this shows that the later
    // ones neither replace the first nor spill into other slots.
    EXPECT_EQ(stored.imodel, c.sets.front().imodel);
    EXPECT_EQ(stored.itherm, c.sets.front().itherm);
    EXPECT_EQ(stored.linear, c.sets.front().linear);
    EXPECT_EQ(stored.itran, 0);
    for (int i = 20; i <= 29; ++i) EXPECT_EQ(stored.params(i), 0.0f) << i;
  }
}

// A loaded set gets the parameter check a typed one gets, with the same box
// (naming the file): K0 -100 is shown as 10.  A model number outside its
// table (Model 99, Order 7, Thermal 42) is refused with a box naming the
// file and the line, and nothing is stored; a folder is said to be one.
TEST_F(EosFiles, LoadChecksTheValuesAndTheModelNumbers) {
  struct load_case {
    const char* name;
    std::string key;      // the keyword line changed ("" none)
    std::string value;    // its new value
    float k0;             // K0 of the file
    std::string box;      // $FILE: the file's name, $LINE: the changed line's number
    bool stored;
  };
  const load_case cases[] = {
      {"K0 -100", "", "", -100.0f,
       "box \"Warning Message\": K0 was < 0. Not allowed! Reset to 10.0\n(in the EoS file $FILE)", true},
      {"Model 99", "Model", "99", 100.0f,
       "box \"Error Message\": The EoS file $FILE was not loaded:\nline $LINE \"Model = 99\": no EoS "
       "model has the number 99",
       false},
      {"Order 7", "Order", "7", 100.0f,
       "box \"Error Message\": The EoS file $FILE was not loaded:\nline $LINE \"Order = 7\": the EoS "
       "model Birch-Murnaghan has no order 7",
       false},
      {"Thermal 42", "Thermal", "42", 100.0f,
       "box \"Error Message\": The EoS file $FILE was not loaded:\nline $LINE \"Thermal = 42\": no "
       "thermal model has the number 42",
       false},
  };
  const fs::path from = file("checked.eos");
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.name);
    vexa_init::initialize_main_variables();
    eos_type set = titled(make_set(2, 3, 1), "checked");
    // The value is put straight into the set before writing, so the file really holds -100 and the
    // correction to 10 has to happen while loading.
    set.params(2) = c.k0;
    write_sets(from, {set});
    int line_number = 0;
    if (!c.key.empty()) {
      // The model numbers are changed in the text of a good file, so the changed line is the one
      // thing wrong with it. The first line that starts with the keyword and " =" after its
      // leading blanks is replaced, and its number, counted from 1, is the one the box must name.
      std::vector<std::string> lines = split_lines(read_file(from));
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (tarn::adjustl(lines[i]).rfind(c.key + " =", 0) == 0) {
          lines[i] = c.key + " = " + c.value;
          line_number = static_cast<int>(i) + 1;
          break;
        }
      // Guards the test itself: if the writer spelled the keyword otherwise, no line would change
      // and the good file would load without the expected refusal.
      ASSERT_GT(line_number, 0) << read_file(from);
      // The stream belongs to this block, so the changed file is closed before the load reads it.
      std::ofstream out(from);
      for (const std::string& l : lines) out << l << '\n';
    }
    std::vector<std::string> steps = {"answer " + from.string()};
    if (c.key == "Model" || c.key.empty())
      steps.push_back("shot box " + (fs::path(KORVAN_GUI_SHOTS) /
                                     ("korvan7_gui_load_checked_" + std::string(c.key.empty() ? "k0" : "model") +
                                      ".png")).string());
    const std::string seen = call(pr::load_eos_file, 158, steps);
    std::string box = c.box;
    // Each text of the table contains $FILE, and this replacement needs that: with no match the
    // position would be out of range and replace would throw. $LINE occurs only in the cases with
    // a changed line, so it is looked for first.
    box.replace(box.find("$FILE"), 5, from.string());
    if (const std::size_t at = box.find("$LINE"); at != std::string::npos)
      box.replace(at, 5, std::to_string(line_number));
    EXPECT_EQ(boxes_of(seen).size(), 1u) << seen;
    // The line break after the text makes sure that the message ends there and carries nothing
    // more than expected.
    EXPECT_EQ(korvan_test::count(seen, box + "\n"), 1) << seen;
    EXPECT_EQ(pr::active_of_slot(1), c.stored ? 1 : 0);
    if (c.stored) {
      EXPECT_EQ(edat.eos(1).params(2), 10.0f);
      EXPECT_EQ(edat.eos(1).title, "checked");
    }
  }
  // A folder in place of the file.
  for (const fs::path& folder : {scratch_ / "files", fs::path("/tmp")}) {
    SCOPED_TRACE(folder.string());
    const std::string seen = call(pr::load_eos_file, 158, {"answer " + folder.string()});
    EXPECT_EQ(boxes_of(seen), std::vector<std::string>{"box \"Error Message\": The EoS file " + folder.string() +
                                                       " is a folder: please, choose a file"})
        << seen;
  }
}

// ---- Export EoS ------------------------------------------------------------------------

TEST_F(EosFiles, ExportWritesTheRangesOfTheDataMode) {
  eos_type pv = titled(make_set(2, 3), "P-V only");
  pv.pref = 0.25f;
  pv.tref = 310.0f;
  eos_type pvt = titled(make_set(2, 3, 1), "P-V-T");
  eos_type thermal = titled(make_set(0, 3, 1), "thermal only");
  thermal.pref = 1.5f;
  struct export_case {
    const char* name;
    int mode;
    eos_type set;
    std::vector<std::string> dialog;  // steps of the Export Conditions dialog
    // "written" tells whether a file appears at all, "table" whether rows follow the report of the
    // set. A set with neither model gets its header and report but no table.
    bool written, table;
    // Each range is first value, last value and step. A range held at a single point repeats its
    // value and has step 0.
    float p[3], t[3];  // the table's ranges
    int rows;
  };
  // In dialog 166 the fields 1104, 1105 and 1106 are the lowest pressure, the highest and the
  // step; 1108, 1109 and 1110 are the same for temperature. Button 1 is OK and 2 is Cancel. The
  // rows follow from the ranges: 0 to 10 by 0.1 gives 101, 100 to 300 by 5 gives 41, and three
  // pressures (1, 1.5, 2) at three temperatures (300, 350, 400) give 9.
  const export_case cases[] = {
      {"mode 0, defaults, P-V set: 0 to 10 by 0.1 at tref", 0, pv, {"push 166 1"}, true, true,
       {0.0f, 10.0f, 0.1f}, {310.0f, 310.0f, 0.0f}, 101},
      {"mode 1, P-V set: the temperatures are not taken as pressures", 1, pv, {"push 166 1"}, true,
       true, {0.25f, 0.25f, 0.0f}, {310.0f, 310.0f, 0.0f}, 1},
      {"mode 1, thermal-only set: pref and the temperatures", 1, thermal, {"push 166 1"}, true,
       true, {1.5f, 1.5f, 0.0f}, {100.0f, 300.0f, 5.0f}, 41},
      {"mode 2, both ranges typed",
       2,
       pvt,
       {"put 166 1104 1", "put 166 1105 2", "put 166 1106 0.5", "put 166 1108 300",
        "put 166 1109 400", "put 166 1110 50", "push 166 1"},
       true,
       true,
       {1.0f, 2.0f, 0.5f},
       {300.0f, 400.0f, 50.0f},
       9},
      {"mode 2, both ranges typed as a user types them: a click into each entry and its keys",
       2,
       pvt,
       {"click 166 1104", "keys 1", "click 166 1105", "keys 2", "click 166 1106", "keys 0 period 5",
        "click 166 1108", "keys 3 0 0", "click 166 1109", "keys 4 0 0", "click 166 1110", "keys 5 0",
        "push 166 1"},
       true,
       true,
       {1.0f, 2.0f, 0.5f},
       {300.0f, 400.0f, 50.0f},
       9},
      {"mode 0, P-V-T set: the isotherm at tref", 0, pvt, {"put 166 1106 2", "push 166 1"}, true,
       true, {0.0f, 10.0f, 2.0f}, {298.0f, 298.0f, 0.0f}, 6},
      {"set with neither model: header and report", 0, titled(make_set(0, 3), "none"),
       {"push 166 1"}, true, false, {}, {}, 0},
      {"cancelled", 0, pv, {"push 166 2"}, false, false, {}, {}, 0},
      {"Pmin above Pmax: the bounds exchanged", 0, pv,
       {"put 166 1104 10", "put 166 1105 0", "push 166 1"}, true, true,
       {0.0f, 10.0f, 0.1f}, {310.0f, 310.0f, 0.0f}, 101},
      {"no data mode", -1, pv, {"push 166 1"}, false, false, {}, {}, 0},
  };
  const fs::path out = file("table.cal");
  for (const export_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the table of the case before would still be there, and a case that must write
    // nothing could not be told from one that did.
    fs::remove(out);
    edat.eos(1) = c.set;
    datamode = c.mode;
    std::vector<std::string> steps = c.dialog;
    // The chooser's answer is supplied in all cases, also where none should be asked for. If a
    // cancelled dialog went on to the chooser, a file would appear and the check on its existence
    // would fail.
    steps.push_back("answer " + out.string());
    const std::string seen = call(pr::export_eos_tab, 158, steps);
    EXPECT_EQ(korvan_test::count(seen, "box \""), 0) << seen;
    // The log says "refused" for a step aimed at a field that is not offered, so this shows that
    // the values of the case really reached the dialog.
    EXPECT_EQ(korvan_test::count(seen, "refused"), 0) << seen;
    ASSERT_EQ(fs::exists(out), c.written);
    if (!c.written) continue;
    const std::string text = read_file(out);
    const std::vector<std::string> lines = split_lines(text);
    ASSERT_GT(lines.size(), 18u);
    EXPECT_NE(lines[1].find("Korvan7-GUI Program (20210609)"), std::string::npos);
    // The expected body is made by the library's own report and table writers with the ranges of
    // the case. The test therefore checks which ranges the tab chooses and how the parts are put
    // together; the numbers in the table are not judged here.
    std::ostringstream expected;
    tarn_eos::write_info_eos(c.set, &expected);
    if (c.table) {
      int rows = 0, status = 0;
      tarn_eos::write_calc_table(c.p[0], c.p[1], c.p[2], c.t[0], c.t[1], c.t[2], "K", c.set,
                                 expected, rows, status);
      // The row count is compared with one worked out by hand, because a wrong range used on both
      // sides would otherwise agree with itself.
      EXPECT_EQ(rows, c.rows);
    }
    EXPECT_EQ(after_lines(text, 18), expected.str());
  }
}

// Export of a hot Mie-Grueneisen-Debye set at 4000 K, where no volume
// exists at P = 0: the rows from 10 GPa show a dash for V/V0T, f
// and NP, and the thermal pressure and Cp of a clear calculation (18.09 and
// 233.1 at 10 GPa), as PVCAL writes them.
TEST_F(EosFiles, ExportOfAHotSetMarksWhatRestsOnAMissingVolume) {
  edat.eos(1) = titled(eos_sets::hot_mgd(), "hot MGD");
  datamode = 2;
  const fs::path out = file("hot.cal");
  const std::string seen =
      call(pr::export_eos_tab, 158,
           {"put 166 1104 10", "put 166 1105 20", "put 166 1106 5", "put 166 1108 4000",
            "put 166 1109 4000", "put 166 1110 100", "push 166 1", "answer " + out.string()});
  EXPECT_EQ(korvan_test::count(seen, "box \""), 0) << seen;
  const std::vector<std::string> lines = split_lines(read_file(out));
  std::vector<std::vector<std::string>> rows;
  for (const std::string& l : lines) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    // Table rows are picked out from the header, report and warnings by their 26 words with the
    // temperature as the second. A dash counts as a word, so the columns keep their positions even
    // where a value is missing.
    if (w.size() == 26 && w[1] == "4000.") rows.push_back(w);
  }
  ASSERT_EQ(rows.size(), 3u) << read_file(out);
  // The columns are counted from 0. Those that need the volume at zero pressure must hold a dash
  // in all three rows; a number there would come from a volume that does not exist.
  for (const auto& w : rows)
    for (std::size_t k : {4u, 5u, 12u, 13u, 14u, 15u}) EXPECT_EQ(w[k], "-") << w[0] << " " << k;
  EXPECT_EQ(rows[0][0], "10.00");
  EXPECT_EQ(rows[0][20], "18.09");
  EXPECT_EQ(rows[0][24], "233.1");
  // One warning for each of the three rows.
  EXPECT_EQ(korvan_test::count(read_file(out), "   *****WARNING:    *****No volume found in get_volume\n"), 3);
}

// A step that is not a positive normal number gives a box naming it, and no
// chooser and no file (the dialog shown again is cancelled).
TEST_F(EosFiles, ExportRefusesAStepNotAboveZero) {
  struct step_case {
    int mode;
    std::string field, text, step;
  };
  // "-0" compares equal to zero, and "1e-45" becomes the smallest float above zero, which is
  // positive but not a normal number. Both must be refused like the plain 0 and the negative
  // steps. The set has both models, so the mode decides which step field is offered.
  const step_case cases[] = {{0, "1106", "0", "pressure"},     {0, "1106", "-1", "pressure"},
                             {0, "1106", "-0", "pressure"},    {0, "1106", "1e-45", "pressure"},
                             {2, "1110", "0", "temperature"},  {1, "1110", "-5", "temperature"}};
  const fs::path out = file("table.cal");
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.field + " " + c.text);
    datamode = c.mode;
    edat.eos(1) = make_set(2, 3, 1);
    // The distance from the start of the array is the index of the case and keeps the picture
    // names apart. It works because the loop variable is a reference into the array, not a copy.
    const std::string shot =
        (fs::path(KORVAN_GUI_SHOTS) / ("korvan7_gui_export_step_" + std::to_string(&c - cases) + ".png")).string();
    fs::create_directories(fs::path(KORVAN_GUI_SHOTS));
    // "answer 1" closes the error box, and "push 166 2" cancels the dialog that comes back. The
    // path at the end would be taken by a chooser if one appeared, and the check for an empty
    // folder would then fail.
    const std::string seen = call(pr::export_eos_tab, 158,
                                  {"put 166 " + c.field + " " + c.text, "push 166 1", "shot box " + shot,
                                   "answer 1", "push 166 2", "answer " + out.string()});
    EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": The " + c.step +
                                           " step of the Export Conditions must be above 0: no "
                                           "table was written"),
              1)
        << seen;
    EXPECT_EQ(korvan_test::count(seen, "box \""), 1) << seen;
    EXPECT_TRUE(fs::is_empty(scratch_ / "files")) << seen;
  }
}

TEST_F(EosFiles, ExportConditionsEnableTheFieldsOfTheDataMode) {
  struct mode_case {
    int mode;
    int pressure_state, temperature_state;
    const char* pressures;  // shown values of 1104-1106
    const char* temperatures;
  };
  const mode_case cases[] = {
      {0, 1, 0, "0.000 10.000 0.1000", "0.00 0.00 0.000"},
      {1, 0, 1, "0.000 0.000 0.0000", "100.00 300.00 5.000"},
      {2, 1, 1, "0.000 10.000 0.1000", "100.00 300.00 5.000"},
  };
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_export_conditions.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  for (const mode_case& c : cases) {
    SCOPED_TRACE(c.mode);
    datamode = c.mode;
    // The set has both models, so the differences between the cases come from the data mode alone.
    edat.eos(1) = make_set(2, 3, 1);
    std::vector<std::string> steps = {"dump 166"};
    if (c.mode == 2) steps.push_back("shot 166 " + shot.string());
    steps.push_back("push 166 2");
    const std::string seen = call(pr::export_eos_tab, 158, steps);
    // One word is taken per field in the order of the loop: the pressure fields read from the
    // first text and the temperature fields from the second.
    std::istringstream p(c.pressures), t(c.temperatures);
    for (int field : {1104, 1105, 1106, 1108, 1109, 1110}) {
      SCOPED_TRACE(field);
      std::string value;
      (field < 1108 ? p : t) >> value;
      const int state = field < 1108 ? c.pressure_state : c.temperature_state;
      // The dots are escaped so that they match only a dot. The blanks allowed after the colon and
      // the line break at the end pin the whole value, so "0.000" does not pass for "0.0000", and
      // the number of decimals is checked too.
      const std::regex shown("166 " + std::to_string(field) + " kind 6 state " +
                             std::to_string(state) + ": *" + std::regex_replace(value, std::regex("\\."), "\\.") +
                             "\n");
      EXPECT_TRUE(std::regex_search(seen, shown)) << seen;
    }
  }
  EXPECT_GT(png_size(shot).first, 0);
}

// Each chooser starts in the folder of the file opened or saved before it:
// a name given without a folder lands there.  Open in one folder, Save
// there by name alone, Save into another folder, Export there by name
// alone; LastD written at exit is that last folder.
TEST_F(EosFiles, EachChooserStartsInTheFolderOfTheFileBefore) {
  const fs::path one = scratch_ / "files" / "one", two = scratch_ / "files" / "two";
  fs::create_directories(one);
  fs::create_directories(two);
  // The data file is copied into the scratch folder, since the files saved by name alone land
  // beside it and must not end up among the test data.
  fs::copy_file(fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat", one / "bm3_ten.dat");
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_chooser_folder.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  // The answers alternate between a full path and a bare name. "fit.eos" must land beside the data
  // file just opened, "again.eos" moves to the second folder by its full path, and "table.cal"
  // must follow it there.
  loop({"command 40102", "answer " + (one / "bm3_ten.dat").string(), "tab 111 1011 117",
        "tick 158 1046 1", "choose 158 1047 3", "push 158 1190", "shot chooser " + shot.string(),
        "answer fit.eos", "push 158 1190", "answer " + (two / "again.eos").string(), "push 158 1200",
        "push 166 1", "answer table.cal"});
  const std::string seen = log();
  EXPECT_TRUE(boxes_of(seen).empty()) << seen;
  EXPECT_TRUE(fs::exists(one / "fit.eos")) << seen;
  EXPECT_TRUE(fs::exists(two / "again.eos")) << seen;
  EXPECT_TRUE(fs::exists(two / "table.cal")) << seen;
  // The working folder is kept with a trailing slash, while the LastD line of the settings file
  // has none.
  EXPECT_EQ(var_workdir, two.string() + "/");
  vexa_init::save_settings();
  const std::string settings = read_file(scratch_ / "home" / ".korvan7_set");
  EXPECT_NE(settings.find("\n  LastD = " + two.string() + "\n"), std::string::npos) << settings;
  EXPECT_GT(png_size(shot).first, 0);
}

// Only the ranges the set's table uses are asked: a set without a thermal
// model is tabulated at its tref, one without a P-V model at its pref, so
// with P-T data their temperature or pressure fields are not offered (a T
// step of 0 typed there is not taken, nor refused).
TEST_F(EosFiles, ExportConditionsAskOnlyTheRangesTheTableUses) {
  struct set_case {
    const char* name;
    // The zero step is typed into a field that is not offered, 1110 for the P-V set and 1106 for
    // the thermal one. If it were taken, the export would stop with the box about steps not above
    // 0 instead of writing a table.
    eos_type set;
    int pressure_state, temperature_state;
    const char* zero_step;  // the step field given a 0 where it is not offered
    float p[3], t[3];       // the table's ranges
  };
  eos_type pv = titled(make_set(2, 3), "P-V only");
  pv.tref = 310.0f;
  eos_type thermal = titled(make_set(0, 3, 1), "thermal only");
  thermal.pref = 1.5f;
  const set_case cases[] = {
      {"P-V set", pv, 1, 0, "1110", {0.0f, 10.0f, 0.1f}, {310.0f, 310.0f, 0.0f}},
      {"thermal-only set", thermal, 0, 1, "1106", {1.5f, 1.5f, 0.0f}, {100.0f, 300.0f, 5.0f}},
      {"P-V-T set", titled(make_set(2, 3, 1), "P-V-T"), 1, 1, "", {0.0f, 10.0f, 0.1f},
       {100.0f, 300.0f, 5.0f}},
  };
  const fs::path out = file("table.cal");
  const fs::path shots(KORVAN_GUI_SHOTS);
  fs::create_directories(shots);
  for (const set_case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(out);
    datamode = 2;
    edat.eos(1) = c.set;
    const std::string seen =
        call(pr::export_eos_tab, 158,
             {"dump 166", "shot 166 " + (shots / ("korvan7_gui_export_conditions_" + std::to_string(&c - cases) + ".png")).string(),
              c.zero_step[0] ? std::string("put 166 ") + c.zero_step + " 0" : "log nothing typed",
              "push 166 1", "answer " + out.string()});
    EXPECT_EQ(korvan_test::count(seen, "box \""), 0) << seen;
    for (int field : {1104, 1105, 1106, 1108, 1109, 1110}) {
      const int state = field < 1108 ? c.pressure_state : c.temperature_state;
      EXPECT_NE(seen.find("166 " + std::to_string(field) + " kind 6 state " + std::to_string(state) + ":"),
                std::string::npos)
          << field << "\n" << seen;
    }
    // For the set with both models the searched text ends after the dialog number, so the expected
    // count of 0 means that no step on this dialog was refused.
    EXPECT_EQ(korvan_test::count(seen, std::string("refused 166 ") + c.zero_step), c.zero_step[0] ? 1 : 0)
        << seen;
    // The range not offered shows the reference point the table is written at.
    if (c.temperature_state == 0) {
      EXPECT_TRUE(std::regex_search(seen, std::regex("166 1109 kind 6 state 0: *310\\.00\n"))) << seen;
    }
    if (c.pressure_state == 0) {
      EXPECT_TRUE(std::regex_search(seen, std::regex("166 1105 kind 6 state 0: *1\\.500\n"))) << seen;
    }
    ASSERT_TRUE(fs::exists(out)) << seen;
    std::ostringstream expected;
    tarn_eos::write_info_eos(c.set, &expected);
    int rows = 0, status = 0;
    tarn_eos::write_calc_table(c.p[0], c.p[1], c.p[2], c.t[0], c.t[1], c.t[2], "K", c.set, expected, rows,
                               status);
    EXPECT_EQ(after_lines(read_file(out), 18), expected.str());
  }
}

// Conditions refused (a step not above 0, a table of too many rows) show
// the dialog again with what was typed; mended, they are exported.  The
// step is typed and Return pressed, which is OK.
TEST_F(EosFiles, ExportConditionsKeepWhatWasTypedAfterARefusal) {
  struct refusal_case {
    const char* name;
    const char* step;  // the step typed first, refused
    const char* box;
  };
  // With the pressures 1.5 to 2.5 typed below, a step of 0.00001 makes about 100001 rows, just
  // over the limit, so this case also probes where the limit lies.
  const refusal_case cases[] = {
      {"step 0", "0", "box \"Error Message\": The pressure step of the Export Conditions must be above 0"},
      {"too many rows", "0.00001",
       "box \"Error Message\": The table of these conditions would have more than 100000 rows"},
  };
  const fs::path out = file("table.cal");
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(out);
    datamode = 0;
    edat.eos(1) = make_set(2, 3);
    const std::string seen =
        call(pr::export_eos_tab, 158,
             {"put 166 1104 1.5", "put 166 1105 2.5", std::string("type 166 1106 ") + c.step,
              "answer 1", "log ---- shown again", "dump 166",
              "shot 166 " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_export_conditions_again.png").string(),
              "type 166 1106 0.5", "answer " + out.string()});
    EXPECT_EQ(korvan_test::count(seen, "box \""), 1) << seen;
    EXPECT_EQ(korvan_test::count(seen, c.box), 1) << seen;
    // Only the log after the marker counts, because the values must be seen in the dialog shown
    // again and not in traces of the first typing.
    const std::string again = seen.substr(seen.find("---- shown again"));
    for (const auto& [field, value] : {std::pair{1104, "1.5"}, std::pair{1105, "2.5"}}) {
      const std::regex shown("166 " + std::to_string(field) + " kind 6 state 1: *" +
                             std::regex_replace(value, std::regex("\\."), "\\.") + "\n");
      EXPECT_TRUE(std::regex_search(again, shown)) << field << "\n" << again;
    }
    ASSERT_TRUE(fs::exists(out)) << seen;
    const eos_type& set = edat.eos(1);
    std::ostringstream expected;
    tarn_eos::write_info_eos(set, &expected);
    int rows = 0, status = 0;
    tarn_eos::write_calc_table(1.5f, 2.5f, 0.5f, set.tref, set.tref, 0.0f, "K", set, expected, rows, status);
    // 1.5, 2.0 and 2.5.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(after_lines(read_file(out), 18), expected.str());
  }
}

TEST_F(EosFiles, AFileThatCannotBeMadeIsReported) {
  // The folder is never created. The routines must report it and not make it themselves, which is
  // checked after each call.
  const fs::path folder = file("missing");
  const fs::path target = folder / "x.eos";
  struct failure_case {
    const char* name;
    void (*routine)();
    std::vector<std::string> steps;
    std::string box;
  };
  const failure_case cases[] = {
      {"Save", pr::save_eos_file, {"answer " + target.string(), "answer 1"},
       "Cannot write the file " + target.string() +
           ": No such file or directory. The EoS parameter set was not saved"},
      {"Export", pr::export_eos_tab, {"push 166 1", "answer " + target.string(), "answer 1"},
       "Cannot write the file " + target.string() +
           ": No such file or directory. The EoS calculation table was not written"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    datamode = 0;
    edat.eos(1) = make_set(2, 3);
    edat.eos(1).savedate = "before";
    const std::string seen = call(c.routine, 158, c.steps);
    EXPECT_EQ(korvan_test::count(seen, "box \""), 1) << seen;
    EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": " + c.box), 1) << seen;
    EXPECT_FALSE(fs::exists(folder));
    // The date is compared after Export as well, which has no business changing it; after the
    // failed Save it shows that the date is set only once the file is in place.
    EXPECT_EQ(edat.eos(1).savedate, "before");
  }
}

using korvan_test::without_file_space;
using korvan_test::without_permission_override;

// A save that fails once the file is chosen (a read-only folder, a
// file-size limit, a folder that does not exist, a full disk) leaves any
// old file as it was and nothing beside it, and keeps the set's save date;
// its box names the file, the system's reason and that the set was not
// saved.
TEST_F(EosFiles, FailedSaveKeepsTheOldFileAndSaysWhy) {
  auto with_steps = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  enum class where { read_only, size_limit, missing_folder, full_disk };
  struct Case {
    where kind;
    std::string reason;
  };
  const Case cases[] = {{where::read_only, "Permission denied"},
                        {where::size_limit, "File too large"},
                        {where::missing_folder, "No such file or directory"},
                        {where::full_disk, "No space left on device"}};
  const std::string old_text = "An old file\nof two lines\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The read-only case takes the write permission away, so each case starts by giving it back.
    fs::permissions(file(""), fs::perms::owner_all);
    const fs::path folder = c.kind == where::missing_folder ? file("no_folder")
                            : c.kind == where::full_disk    ? scratch_ / "full"
                                                            : file("");
    const fs::path old = folder / "old.eos";
    // Declared in the loop so that the small disk lasts until the checks of the case are done and
    // is gone before the next one. It stays empty for the other kinds.
    std::optional<korvan_test::full_disk> disk;
    if (c.kind == where::full_disk) {
      disk.emplace(folder);
      if (!disk->mounted()) continue;  // no tmpfs can be mounted here
    }
    // The order matters: the disk is mounted, the old file is written onto it, and only then is
    // the rest filled. Filling first would leave no room for the old file, and writing before the
    // mount would put it underneath.
    if (c.kind != where::missing_folder) std::ofstream(old) << old_text;
    if (disk) disk->fill();
    edat.eos(1) = titled(make_set(2, 3), "Not saved");
    edat.eos(1).savedate = "before";
    const std::string shot =
        (fs::path(KORVAN_GUI_SHOTS) / ("korvan7_gui_save_failed_" + std::to_string(&c - cases) + ".png")).string();
    fs::create_directories(fs::path(KORVAN_GUI_SHOTS));
    std::vector<std::string> steps = {"answer " + old.string()};
    // Yes: overwrite (a folder that cannot be written is refused first).
    if (fs::exists(old) && c.kind != where::read_only) steps.push_back("answer 1");
    // No screenshot under the file-size limit: it could not be written.
    if (c.kind != where::size_limit) steps.push_back("shot box " + shot);
    script(with_steps(steps, {"answer cancel", "answer cancel"}));
    mensaje.win = 158;
    if (c.kind == where::read_only) {
      // Read and execute let the folder be listed and entered, but no entry can be made in it. A
      // process that may override permissions, such as root, would write all the same, so that
      // right is dropped for the length of this block and the test insists that this worked.
      fs::permissions(file(""), fs::perms::owner_read | fs::perms::owner_exec);
      const without_permission_override as_a_user;
      ASSERT_TRUE(as_a_user.holds());
      pr::save_eos_file();
    } else if (c.kind == where::size_limit) {
      // The limit holds for the save alone and ends with the block, because it would also stop the
      // test from writing its own files.
      const without_file_space full;
      pr::save_eos_file();
    } else {
      pr::save_eos_file();
    }
    fs::permissions(file(""), fs::perms::owner_all);
    const std::string seen = log();
    if (c.kind == where::read_only) {
      EXPECT_EQ(seen.find("Overwrite the file?"), std::string::npos) << seen;
    }
    EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": Cannot write the file " + old.string() +
                                           ": " + c.reason +
                                           ". The EoS parameter set was not saved"),
              1)
        << seen;
    if (c.kind == where::missing_folder) {
      EXPECT_FALSE(fs::exists(folder));
    } else {
      EXPECT_EQ(read_file(old), old_text);
      // A temporary file left by the failed save would raise this count.
      const std::size_t files = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
      EXPECT_EQ(files, disk ? 2u : 1u);  // the old file (and the filler)
    }
    EXPECT_EQ(edat.eos(1).savedate, "before");
  }
}

// A target no file can be written to (an old file in a read-only folder,
// /dev/full, a link to it) is refused as soon as it is chosen, before
// "Overwrite the file?", by Save, Export and Save all at Exit alike; the
// working folder (where the next chooser starts, and LastD at exit) stays
// where it was, and Exit does not go on.
TEST_F(EosFiles, RefusedTargetAsksNothingAndMovesNoFolder) {
  const fs::path start = file("start"), locked = file("locked");
  fs::create_directories(start);
  fs::create_directories(locked);
  std::ofstream(locked / "old.eos") << "old\n";
  // The link looks like an ordinary name in the folder but leads to a device, so the check has to
  // follow it to its target.
  fs::create_symlink("/dev/full", file("full.eos"));
  struct target_case {
    std::string target, reason;
    bool as_a_user;
  };
  const target_case targets[] = {{(locked / "old.eos").string(), "Permission denied", true},
                                 {"/dev/full", "it is not a regular file", false},
                                 {file("full.eos").string(), "it is not a regular file", false}};
  struct routine_case {
    const char* name;
    std::vector<std::string> before;  // the steps up to the chooser
    std::string what;                 // the end of the box
  };
  // Save all at Exit first asks whether to save, hence its "answer 1" before the chooser; Export
  // has its conditions dialog to pass, and Save goes to the chooser at once.
  const routine_case routines[] = {
      {"Save", {}, "The EoS parameter set was not saved"},
      {"Export", {"push 166 1"}, "The EoS calculation table was not written"},
      {"Save all at Exit", {"answer 1"}, "The EoS parameter set was not saved"}};
  for (const routine_case& r : routines) {
    for (const target_case& t : targets) {
      SCOPED_TRACE(std::string(r.name) + " onto " + t.target);
      // The folder of the process and var_workdir are two separate pieces of state. Both are set
      // for each pair, and both must be unchanged afterwards.
      winkit::IOsDirChange(start.string());
      var_workdir = start.string() + "/";
      datamode = 0;
      edat.eos(1) = make_set(2, 3);
      // The title is changed after the sets are kept, so the current set differs from the kept one
      // and Exit has something to save.
      keep_sets();
      edat.eos(1).title = "changed";
      std::vector<std::string> steps = r.before;
      steps.push_back("answer " + t.target);
      for (int i = 0; i < 3; ++i) steps.push_back("answer cancel");
      script(steps);
      mensaje.win = 158;
      fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
      bool went_on = false;
      {
        // Optional, since only the target in the locked folder needs the process to lose its
        // override. It ends with the block, before the permissions are restored and the files are
        // read.
        std::optional<without_permission_override> as_a_user;
        if (t.as_a_user) {
          as_a_user.emplace();
          ASSERT_TRUE(as_a_user->holds());
        }
        if (std::string(r.name) == "Save")
          pr::save_eos_file();
        else if (std::string(r.name) == "Export")
          pr::export_eos_tab();
        else
          went_on = vexa_mproc::exit_settled();
      }
      fs::permissions(locked, fs::perms::owner_all);
      const std::string seen = log();
      EXPECT_EQ(seen.find("Overwrite the file?"), std::string::npos) << seen;
      EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": Cannot write the file " + t.target +
                                             ": " + t.reason + ". " + r.what + "\n"),
                1)
          << seen;
      // Only the Exit routine sets this, so for Save and Export it holds from the start. For Exit
      // it means that the program stays open with its unsaved set.
      EXPECT_FALSE(went_on);
      EXPECT_EQ(read_file(locked / "old.eos"), "old\n");
      EXPECT_EQ(fs::current_path(), start);
      EXPECT_EQ(var_workdir, start.string() + "/");
      vexa_init::save_settings();
      const std::string settings = read_file(scratch_ / "home" / ".korvan7_set");
      EXPECT_NE(settings.find("\n  LastD = " + start.string() + "\n"), std::string::npos) << settings;
    }
  }
}

// Export EoS on a full disk: the box names the file and the system's
// reason, and the old file is kept.
TEST_F(EosFiles, ExportOnAFullDiskSaysWhy) {
  const fs::path folder = scratch_ / "full";
  korvan_test::full_disk disk(folder);
  // A required condition here, while the test of failed saves passes over its full-disk case when
  // nothing can be mounted.
  ASSERT_TRUE(disk.mounted()) << "no tmpfs can be mounted here: the full disk cannot be made";
  const fs::path old = folder / "old.cal";
  std::ofstream(old) << "old table\n";
  disk.fill();
  datamode = 0;
  edat.eos(1) = make_set(2, 3);
  const std::string seen =
      call(pr::export_eos_tab, 158,
           {"push 166 1", "answer " + old.string(), "answer 1",
            "shot box " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_export_eos_full.png").string()});
  // The overwrite question was answered with Yes before this, so the failure happens during the
  // write itself, and the old table must still survive it.
  EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": Cannot write the file " + old.string() +
                                         ": No space left on device. The EoS calculation table was not "
                                         "written"),
            1)
      << seen;
  EXPECT_EQ(read_file(old), "old table\n");
}

// A set holding a parameter without a finite value is not saved: the
// program's own reader would refuse the file.  No chooser is shown.
TEST_F(EosFiles, SaveRefusesAParameterWithoutAValue) {
  // Both values are tried because they fail differently: NaN compares unequal to everything, while
  // infinity passes an ordinary check for being above zero.
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    edat.eos(1) = make_set(2, 3);
    edat.eos(1).params(2) = bad;
    call(pr::save_eos_file, 158, {});
    // The steps left over are worked off first, so that they show up in the log read next. The log
    // returned by call() is taken too early for that and is not used.
    drain();
    const std::string seen = log();
    EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": The parameter set holds no number "
                                       "for K0: it was not saved"),
              1)
        << seen;
    EXPECT_EQ(korvan_test::count(seen, "box \""), 1) << seen;
    // The box took one answer; no chooser asked for the others.
    EXPECT_EQ(korvan_test::count(seen, "step: nothing to answer"), 2) << seen;
    EXPECT_TRUE(fs::is_empty(scratch_ / "files"));
  }
}

// A value too large for its field of the file (written as Inf) would make
// the file one that the program's reader refuses: the save is refused, the
// old file kept, the box says why.
TEST_F(EosFiles, SaveRefusesASetItsReaderWouldNotTake) {
  const fs::path old = file("old.eos");
  const std::string old_text = "An old file\n";
  std::ofstream(old) << old_text;
  edat.eos(1) = make_set(2, 3);
  // 1e23 is a finite float, so it passes the check for missing values, and the chooser and the
  // overwrite question follow as usual. The refusal comes only when the written text is read back,
  // which is why the old file must still be in place at that point.
  edat.eos(1).params(2) = 1.0e23f;
  const std::string seen = call(pr::save_eos_file, 158, {"answer " + old.string(), "answer 1"});
  EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": Cannot write the file " + old.string() +
                                         ": the program could not read it back (Error reading the EoS "
                                         "Parameters: Inf is no value for K0 (parameter 2)). The EoS "
                                         "parameter set was not saved"),
            1)
      << seen;
  EXPECT_EQ(read_file(old), old_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(file("")), fs::directory_iterator()), 1);
}

// A table of more than 100000 rows is a mistyped step: refused with a box,
// before any file is asked for; nothing is left in the folder.
TEST_F(EosFiles, ExportRefusesATableOfMoreThan100000Rows) {
  datamode = 0;
  edat.eos(1) = make_set(2, 3);
  const fs::path target = file("huge.cal");
  const std::string seen =
      call(pr::export_eos_tab, 158,
           {"put 166 1105 100000", "put 166 1106 0.001", "push 166 1", "answer 1", "push 166 2"});
  EXPECT_EQ(korvan_test::count(seen, "box \"Error Message\": The table of these conditions would "
                                     "have more than 100000 rows"),
            1)
      << seen;
  EXPECT_EQ(korvan_test::count(seen, "box \""), 1) << seen;
  EXPECT_TRUE(fs::is_empty(scratch_ / "files")) << seen;
  EXPECT_FALSE(fs::exists(target));
}

// New files get the mode a plain create gives under the umask; a file
// written over keeps its own.
TEST_F(EosFiles, NewFilesAreReadableByOthersAndOldOnesKeepTheirMode) {
  // The mask belongs to the whole process, so it is fixed for the calls and put back before the
  // checks.
  const mode_t saved_mask = ::umask(022);
  datamode = 0;
  edat.eos(1) = make_set(2, 3);
  auto mode_of = [](const fs::path& p) {
    struct stat st {};
    // The mask 07777 keeps the permission bits and drops the file type. A file that cannot be
    // looked up gives -1, which equals no real mode.
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  const fs::path saved = file("new.eos"), exported = file("new.cal"), old = file("old.eos");
  call(pr::save_eos_file, 158, {"answer " + saved.string()});
  call(pr::export_eos_tab, 158, {"push 166 1", "answer " + exported.string()});
  std::ofstream(old) << "old\n";
  ::chmod(old.c_str(), 0664);
  call(pr::save_eos_file, 158, {"answer " + old.string(), "answer 1"});
  ::umask(saved_mask);
  // A plain create asks for 0666, and the mask 022 takes the write bits of group and others,
  // leaving 0644. The old file has 0664, which no new file could get under this mask, so finding
  // it again shows that its mode was carried over.
  EXPECT_EQ(mode_of(saved), 0644);
  EXPECT_EQ(mode_of(exported), 0644);
  EXPECT_EQ(mode_of(old), 0664);
  // The old file must really have been replaced; otherwise its mode would be unchanged for the
  // wrong reason.
  EXPECT_NE(read_file(old).find("Korvan7-GUI Program"), std::string::npos);
}

TEST_F(EosFiles, SaveDateIsDayMonthYearAtHoursAndMinutes) {
  // The text goes down to the minute, so readings on both sides of the call cover a minute that
  // changes in between.
  const clock_text before = now();
  const std::string text = pr::save_date_text();
  const clock_text after = now();
  EXPECT_TRUE(text == before.save || text == after.save) << text;
}

TEST_F(EosFiles, SlotsAndActiveFlagsOfTheTabs) {
  // Page by page: Volume, a, b, c, UVW/hkl.
  const int tabs[15] = {158, 146, 152, 106, 128, 131, 140, 103, 137, 142, 145, 149, 105, 122, 136};
  farray<int, 3>* flags[5] = {&iactive_eosv, &iactive_eosa, &iactive_eosb, &iactive_eosc,
                              &iactive_eosd};
  for (int slot = 1; slot <= 15; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(pr::slot_of_tab(tabs[slot - 1]), slot);
    // The addresses are compared, not the values: active_of_slot must hand out the page's own
    // flag, so that writing through it switches the tab. Slot 5, for example, gives (5 - 1) / 3 =
    // 1, the second page, and (5 - 1) % 3 + 1 = 2, its second flag.
    EXPECT_EQ(&pr::active_of_slot(slot), &(*flags[(slot - 1) / 3])((slot - 1) % 3 + 1));
  }
  // Windows that are not EoS tabs, the export dialog 166 among them, give slot 0, which is how a
  // routine can tell that it has no set to work on.
  for (int other : {111, 117, 119, 160, 166, 104, 0}) EXPECT_EQ(pr::slot_of_tab(other), 0) << other;
}

}  // namespace
