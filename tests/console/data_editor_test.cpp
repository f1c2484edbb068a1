// The DATA EDITOR sub-menu: CHANGE, DELETE, KILL and PSHIFT on the current
// dataset, and the refusal of commands once no data are left.
#include "console/shell/data_editor.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/data/eos_console.hpp"
#include "dataset_fixture.hpp"
#include "eos/eos_file.hpp"
#include "model_sets.hpp"

namespace {

namespace fs = std::filesystem;
using eos_console::dat;
using korvan_test::keyboard_ended;
using korvan_test::obs_row;
using tarn_eos::eos_data_list_type;

// This is compared with whole screen lines, so a warning with anything added to its line would not
// be counted.
constexpr const char* no_data_warning =
    "*****WARNING: There is no data to edit: : use READ command in this utility to read in data";

// Six observations in groups 1, 2, 1, 2, 3, 2, in falling pressure.
std::vector<obs_row> six_rows() {
  std::vector<obs_row> rows;
  const int groups[6] = {1, 2, 1, 2, 3, 2};
  for (int i = 1; i <= 6; ++i) {
    obs_row r;
    // The pressures run from 6 down to 1, so SORT P has to reorder the rows. The values of V and
    // both esds also differ from row to row, which makes a change to the wrong datum visible.
    r.p = 7.0f - static_cast<float>(i);
    // The temperatures are all equal, so SORT T finds nothing to move.
    r.t = 300.0f;
    r.v = 40.0f - 0.5f * static_cast<float>(i);
    r.sigp = 0.01f * static_cast<float>(i);
    r.sigv = 0.02f * static_cast<float>(i);
    r.group = groups[i - 1];
    rows.push_back(r);
  }
  return rows;
}

class DataEditorTest : public korvan_test::DatasetTest {
 protected:
  // The editor keeps its backup and its edits flag in globals. Both are reset here together with
  // the removal of the files made, so that the next test does not start with the backup of this
  // one.
  void TearDown() override {
    for (const auto& p : made_) fs::remove(p);
    tov_console::datcopy = eos_data_list_type{};
    tov_console::edits = false;
    korvan_test::DatasetTest::TearDown();
  }

  // The editor on the typed lines; the script must leave the editor.
  void edit(const std::vector<std::string>& lines) {
    type(lines);
    // When the typed lines run out, the keyboard throws keyboard_ended. Catching it turns a script
    // that failed to leave the editor into an ordinary failure showing the screen, and the test
    // can go on to its next case.
    try {
      tov_console::run_edit();
    } catch (const keyboard_ended&) {
      ADD_FAILURE() << "the script ended inside the editor:\n" << screen_text();
    }
  }

  // A file holding one parameter set.
  fs::path eos_file(const std::string& name, const tarn_eos::eos_type& eos) {
    // The process id keeps apart the files of test processes that run at the same time.
    const fs::path p = fs::path(::testing::TempDir()) / ("editor_" + std::to_string(getpid()) + "_" + name + ".eos");
    std::ofstream out(p);
    tarn_eos::write_eos_file(eos, out);
    // The path is recorded for TearDown. The stream closes when the function returns, so the text
    // is complete before the editor opens the file.
    made_.push_back(p);
    return p;
  }

 private:
  std::vector<fs::path> made_;
};

// The dataset of the rows without the observations numbered in gone.
eos_data_list_type without(const std::vector<obs_row>& rows, const std::vector<int>& gone) {
  // The numbers in gone count from 1, as the editor's do, hence the + 1 on the index.
  std::vector<obs_row> kept;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (std::find(gone.begin(), gone.end(), static_cast<int>(i) + 1) == gone.end())
      kept.push_back(rows[i]);
  eos_data_list_type d = korvan_test::dataset_of(kept);
  // The column flags are taken from the full rows, so a deletion is not expected to change which
  // columns count as present.
  d.ic_dat = korvan_test::dataset_of(rows).ic_dat;
  return d;
}

TEST_F(DataEditorTest, ChangeAppliesScaleAndOffsetToOneColumnOfTheChosenData) {
  // The expect function applies the intended change to a copy of the loaded dataset, and the whole
  // dataset is then compared, so a change to another datum fails too.
  struct change_case {
    const char* name;
    std::vector<std::string> answers;  // after CHANGE and the column name
    void (*expect)(eos_data_list_type&);
  };
  // Scale 2 and offset 1 turn the V of datum 3 from 38.5 into 78, while its esd is only scaled,
  // from 0.06 to 0.12. When the esd is itself the chosen column the offset applies as well, giving
  // 1.12. The list of data is asked for until a blank line, then a Y or N decides. "N", or a blank
  // in place of the list, leaves the dataset as it was.
  const change_case cases[] = {
      {"V", {"2 1", "3", "", "Y"},
       [](eos_data_list_type& d) {
         d.eosd(3).v = 2.0f * d.eosd(3).v + 1.0f;
         d.eosd(3).sigv = 2.0f * d.eosd(3).sigv;
       }},
      {"sigv", {"2 1", "3", "", "Y"},
       [](eos_data_list_type& d) { d.eosd(3).sigv = 2.0f * d.eosd(3).sigv + 1.0f; }},
      // Cell edge a is not present: the chosen data get the value, the
      // column counts as present once the change is kept.
      {"a", {"Y", "5.5", "2,4", "", "Y"},
       [](eos_data_list_type& d) {
         d.eosd(2).cell(1) = 5.5f;
         d.eosd(4).cell(1) = 5.5f;
         // Flag 10 belongs to cell edge a. Only two data receive a value, yet the column is then
         // present for the whole dataset.
         d.ic_dat(10) = 1;
       }},
      {"V", {"2 1", "3", "", "N"}, [](eos_data_list_type&) {}},
      {"V", {"2 1", ""}, [](eos_data_list_type&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(six_rows());
    eos_data_list_type expected = dat;
    c.expect(expected);
    std::vector<std::string> script{"CHANGE", c.name};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    // The blank line leaves CHANGE at its next question for a column, and EXIT leaves the editor.
    script.insert(script.end(), {"", "EXIT"});
    edit(script);
    EXPECT_EQ(dat, expected);
    EXPECT_EQ(dat.ic_dat(10), expected.ic_dat(10));
  }
}

TEST_F(DataEditorTest, DeleteRemovesTheListedDataOrGroups) {
  struct delete_case {
    std::vector<std::string> script;
    std::vector<int> gone;
  };
  // A number listed twice is deleted once, so "2,5,5" removes two data. "6,-4" is a range that may
  // run downwards and covers 4, 5 and 6. Group 2 holds observations 2, 4 and 6. A list on the
  // command line is carried out at once, while a prompted one ends with a blank line.
  const delete_case cases[] = {
      {{"DELETE 2,5,5", "EXIT"}, {2, 5}},
      {{"DELETE GROUP", "2", "", "EXIT"}, {2, 4, 6}},
      {{"DELETE", "6,-4", "", "EXIT"}, {4, 5, 6}},
      {{"DELETE", "", "EXIT"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script[0]);
    load(six_rows());
    edit(c.script);
    EXPECT_EQ(dat, without(six_rows(), c.gone));
  }
}

// LIST of the editor shows a triclinic cell whose texts pass 10 characters
// whole, each in its own column.
TEST_F(DataEditorTest, ListShowsWideCellTextsWhole) {
  load({{.p = 1.5f, .t = 298.0f, .v = 1234.5f, .sigp = 0.03f, .sigv = 0.3f, .a = 15.12345f,
         .b = 25.5432f, .c = 110.123f, .al = 100.0f, .be = 120.0f, .ga = 95.5f, .siga = 0.00123f,
         .sigb = 0.0456f, .sigc = 0.005f}});
  const float sigang[3] = {0.02f, 0.015f, 0.3f};
  // The angle esds are written straight into the loaded dataset; both its data and its angles are
  // numbered from 1.
  for (int k = 1; k <= 3; ++k) eos_console::dat.eosd(1).sigang(k) = sigang[k - 1];
  // Reading the screen here discards what is already on it, so the search below sees the output of
  // the editor only.
  screen_text();
  edit({"LIST", "EXIT"});
  const std::string screen = screen_text();
  // When the heading is missing, find returns npos and substr would throw. Limiting the start to
  // the size gives an empty string instead, and the next check then reports the screen.
  const std::string shown = screen.substr(std::min(screen.find("unit cell data are:"), screen.size()));
  EXPECT_NE(shown, "") << screen;
  // An asterisk would mean that a number had overflowed its field.
  EXPECT_EQ(shown.find('*'), std::string::npos) << shown;
  // The esd sets the decimals shown: 0.0456 rounds to one digit, as in 25.54(5), while 0.00123,
  // 0.02 and 0.015 keep two, as in 15.1235(12) and 100.000(20).
  EXPECT_NE(shown.find("  1  1  1.50(3)   298.000   15.1235(12) 25.54(5) 110.123(5) 100.000(20) "
                       "120.000(15) 95.5(3)   1234.5(3)\n"),
            std::string::npos)
      << shown;
}

TEST_F(DataEditorTest, AfterDeletingAllDataOnlyReadAndLogAreCarriedOut) {
  load(six_rows());
  // LIST, SORT P and CHANGE are refused, which makes the three warnings counted below. READ is
  // accepted, and the blank line answers its question for a file name.
  edit({"DELETE all", "LIST", "SORT P", "CHANGE", "READ", "", "EXIT"});
  EXPECT_EQ(dat.n, 0);
  const auto lines = screen_lines();
  const auto deleted = std::find(lines.begin(), lines.end(), "             ALL DATA HAVE BEEN DELETED");
  // These two checks must stop the test, because the line after the match is read next.
  ASSERT_NE(deleted, lines.end());
  ASSERT_NE(deleted + 1, lines.end());
  EXPECT_EQ(*(deleted + 1), "");
  EXPECT_EQ(std::count(deleted, lines.end(), no_data_warning), 3);
  // READ goes on to ask for its file.
  const auto last = std::find(lines.rbegin(), lines.rend(), no_data_warning).base();
  std::string after;
  for (auto it = last; it != lines.end(); ++it) after += *it + "\n";
  EXPECT_NE(after.find("Input name"), std::string::npos) << after;
}

// KILL gives back cells that TRANSFORM changed.
TEST_F(DataEditorTest, KillUndoesATransform) {
  load({{.p = 1, .t = 300, .v = 126, .a = 4.2f, .b = 5.0f, .c = 6.0f, .siga = 0.001f},
        {.p = 2, .t = 300, .v = 124, .a = 4.18f, .b = 4.98f, .c = 5.97f, .siga = 0.001f}});
  const eos_data_list_type entry = dat;
  // The matrix is typed row by row and doubles the first axis. KILL confirmed with Y leaves the
  // editor by itself, so the script needs no EXIT.
  edit({"TRANSFORM", "2 0 0", "0 1 0", "0 0 1", "", "KILL", "Y"});
  EXPECT_NE(screen_text().find("The transformed unit cells are:"), std::string::npos);
  EXPECT_EQ(dat, entry);
}

// KILL is carried out without data too: deleting every datum can be undone.
TEST_F(DataEditorTest, KillAfterDeletingAllGivesTheDataBack) {
  load(six_rows());
  const eos_data_list_type entry = dat;
  // The deletion leaves no data to edit, so this also shows that KILL is not among the commands
  // refused in that state.
  edit({"DELETE all", "KILL", "Y"});
  EXPECT_EQ(dat, entry);
}

TEST_F(DataEditorTest, KillRestoresTheDatasetOfEntryAfterAnyChange) {
  struct kill_case {
    const char* what;
    std::vector<std::string> script;  // before KILL
  };
  // "all" finishes the choice of data at once, so no blank line stands before the Y, unlike after
  // the list "1,-3".
  const kill_case cases[] = {
      {"change", {"CHANGE", "V", "2 1", "1,-3", "", "Y", ""}},
      {"delete", {"DELETE 2"}},
      {"sort", {"SORT P"}},
      {"omit", {"OMIT 1,2"}},
      {"all three", {"CHANGE", "P", "1 0.5", "all", "Y", "", "DELETE 6", "SORT P"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(six_rows());
    tov_console::priv = true;
    const eos_data_list_type entry = dat;
    std::vector<std::string> script = c.script;
    // The first KILL is answered N and must leave both the editor running and the backup intact;
    // LIST in between shows that commands still work. The second KILL then restores the data.
    script.insert(script.end(), {"KILL", "N", "LIST", "KILL", "Y"});
    edit(script);
    EXPECT_EQ(dat, entry);
    const std::string screen = screen_text();
    EXPECT_NE(screen.find("*****WARNING: Your changes to the data will be lost"),
              std::string::npos);
    // This text appears when KILL finds no edits, so its absence shows that each of these commands
    // was registered as one.
    EXPECT_EQ(screen.find("No edits have been made"), std::string::npos);
  }
}

TEST_F(DataEditorTest, KillWithoutChangesSaysSoAndAsksNothing) {
  load(six_rows());
  const eos_data_list_type entry = dat;
  // A sort that finds the order already right changes nothing.
  edit({"SORT T", "LIST", "KILL"});
  EXPECT_EQ(dat, entry);
  const std::string screen = screen_text();
  EXPECT_NE(screen.find("*****WARNING: No edits have been made, just exiting without changes"),
            std::string::npos);
  EXPECT_EQ(screen.find("Do you want to continue"), std::string::npos);
}

TEST_F(DataEditorTest, KillReturnsToTheDataOfTheLatestEntry) {
  load(six_rows());
  // This visit ends with EXIT, so its changes are kept, and the backup taken when it began must
  // not be used again later.
  edit({"CHANGE", "V", "2 1", "all", "Y", "", "EXIT"});
  const eos_data_list_type first_visit = dat;
  // A new dataset read in the main menu between the two visits.
  std::vector<obs_row> second = six_rows();
  // Three rows with pressures raised by 10 cannot be mistaken for the data of the first visit.
  second.resize(3);
  for (auto& r : second) r.p += 10.0f;
  load(second);
  const eos_data_list_type read_again = dat;
  edit({"CHANGE", "P", "1 2", "1", "", "Y", "", "DELETE 3", "KILL", "Y"});
  EXPECT_EQ(dat, read_again);
  // Together with the check above, this rules out that KILL went back to the dataset left by the
  // first visit.
  EXPECT_NE(dat, first_visit);
}

TEST_F(DataEditorTest, PshiftWithTheSameStandardKeepsThePressures) {
  load(six_rows());
  const eos_data_list_type entry = dat;
  const fs::path file = eos_file("same", korvan_test::model_set("Standard", 2));
  // The same file serves as old and new standard, so the recalibration must give back the starting
  // pressures, here to within 1e-4 for the rounding of single precision.
  edit({"PSHIFT", file.string(), file.string(), "EXIT"});
  ASSERT_EQ(dat.n, entry.n);
  // The copy gets the original pressures put back one by one, so the comparison after the loop is
  // exact for everything except the pressure.
  eos_data_list_type others = dat;
  for (int i = 1; i <= dat.n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(dat.eosd(i).p, entry.eosd(i).p, 1.0e-4f);
    others.eosd(i).p = entry.eosd(i).p;
  }
  EXPECT_EQ(others, entry);
  EXPECT_NE(screen_text().find("    Pressure Conversion"), std::string::npos);
}

TEST_F(DataEditorTest, PshiftChangesNoPressureWhenOneDatumFails) {
  std::vector<obs_row> rows = six_rows();
  // Index 3 is datum 4 in the editor's numbering. Its pressure lies far in tension and cannot be
  // converted, while the other five keep ordinary values.
  rows[3].p = -500.0f;
  load(rows);
  const eos_data_list_type entry = dat;
  const fs::path old_file = eos_file("old", korvan_test::model_set("Old", 2));
  // The last argument gives the new standard another K', so the two curves differ and a conversion
  // carried out for the other data would show up as a change.
  const fs::path new_file = eos_file("new", korvan_test::model_set("New", 2, 0, false, 6.0f));
  edit({"PSHIFT", old_file.string(), new_file.string(), "EXIT"});
  // One failure holds back the whole shift: none of the six pressures may change.
  EXPECT_EQ(dat, entry);
  const auto lines = screen_lines();
  const auto heading = std::find(lines.begin(), lines.end(),
                                 "*****WARNING: The pressures of these data could not be converted:");
  ASSERT_NE(heading, lines.end());
  // The lines up to heading[4] are read below, so five must exist from the heading on.
  ASSERT_GE(lines.end() - heading, 5);
  EXPECT_EQ(heading[3].substr(0, 16), "    4:  -500.000");
  EXPECT_EQ(heading[4], "     No pressures have been changed");
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "    Pressure Conversion"), lines.end());
}

TEST_F(DataEditorTest, ScaleRenamesByTheFirstLetterOfTheAnswer) {
  load(six_rows());
  // "pressure" is taken by its first letter, and the blanks before "KBAR" are dropped. The blank
  // answer after "v" leaves the volume name empty, "x" names no scale, and the length name keeps
  // its value.
  edit({"SCALE", "pressure", "  KBAR", "v", "", "x", "y", "", "EXIT"});
  EXPECT_EQ(dat.pscale_name, "KBAR");
  EXPECT_EQ(dat.vscale_name, "");
  EXPECT_EQ(dat.lscale_name, "A");
  const std::string screen = screen_text();
  EXPECT_NE(screen.find("\n    The name for the Pscale is now: KBAR\n"), std::string::npos);
  EXPECT_NE(screen.find("     *****Not a valid option for a scale"), std::string::npos);
}

}  // namespace

// KILL gives back the data of entry after a READ that loaded nothing: such
// a READ keeps the backup.
TEST_F(DataEditorTest, ReadThatLoadsNothingKeepsTheBackup) {
  // A file with a parameter set exists and can be opened but holds no dataset, so READ fails on
  // its content rather than on its name.
  const fs::path not_data = eos_file("not_data", korvan_test::model_set("Not data", 2));
  const std::vector<std::vector<std::string>> reads = {{"READ", ""}, {"READ", not_data.string()}};
  for (const auto& read : reads) {
    SCOPED_TRACE(read[1].empty() ? "blank name" : "unreadable file");
    load(six_rows());
    const eos_data_list_type entry = dat;
    // The change comes before the READ. If a READ without result replaced the backup or cleared
    // the edits flag, KILL could no longer return to the data of entry.
    std::vector<std::string> script{"CHANGE", "V", "1 1", "1", "", "Y", ""};
    script.insert(script.end(), read.begin(), read.end());
    script.insert(script.end(), {"KILL", "Y"});
    edit(script);
    EXPECT_EQ(dat, entry);
    EXPECT_EQ(screen_text().find("No edits have been made"), std::string::npos);
  }
}

// A negative scale changes the sign of a value, never of its esd.
TEST_F(DataEditorTest, ChangeWithANegativeScaleKeepsTheEsdPositive) {
  load(six_rows());
  eos_data_list_type expected = dat;
  // Scale -1 and offset 200 turn 39.5 into 160.5. The esd stays at 0.02, as it is scaled by the
  // size of the factor and not by its sign.
  expected.eosd(1).v = 200.0f - expected.eosd(1).v;
  edit({"CHANGE", "V", "-1 200", "1", "", "Y", "", "EXIT"});
  EXPECT_EQ(dat, expected);
  EXPECT_FLOAT_EQ(dat.eosd(1).sigv, 0.02f);
}

// PSHIFT does not convert units: a shift between standards, or between the
// data and a standard, of different pressure units is refused naming both.
TEST_F(DataEditorTest, PshiftBetweenPressureUnitsIsRefused) {
  tarn_eos::eos_type kbar = korvan_test::model_set("Standard in kbar", 2);
  kbar.pscale_name = "kbar";
  // 1600 kbar equals the 160 GPa of the other set, so the two standards differ in their unit and
  // not in their stiffness.
  kbar.params(2) = 1600.0f;
  const fs::path gpa_file = eos_file("gpa", korvan_test::model_set("Standard", 2));
  const fs::path kbar_file = eos_file("kbar", kbar);
  struct unit_case {
    const char* what;
    std::string old_file, new_file, data_unit, message;
  };
  // The first case has data and old standard in the same unit, so only the pair of standards
  // clashes. In the second both standards agree, and the data are the odd one out.
  const unit_case cases[] = {
      {"GPa set to kbar set", gpa_file.string(), kbar_file.string(), "GPa",
       "*****WARNING: The pressure unit of the old EoS is GPa and of the new EoS is kbar: "
       "pressures cannot be recalibrated between different units"},
      {"kbar data", gpa_file.string(), gpa_file.string(), "kbar",
       "*****WARNING: The pressure unit of the data is kbar and of the old EoS is GPa: "
       "pressures cannot be recalibrated between different units"},
  };
  for (const unit_case& c : cases) {
    SCOPED_TRACE(c.what);
    load(six_rows());
    dat.pscale_name = c.data_unit;
    // The entry copy is taken after the unit has been changed; otherwise the comparison below
    // would fail on the unit name alone.
    const eos_data_list_type entry = dat;
    edit({"PSHIFT", c.old_file, c.new_file, "EXIT"});
    EXPECT_EQ(dat, entry);
    const auto lines = screen_lines();
    const auto refusal = std::find(lines.begin(), lines.end(), c.message);
    std::string shown;
    for (const auto& l : lines) shown += l + "\n";
    ASSERT_NE(refusal, lines.end()) << shown;
    // The search starts at the refusal, so the statement that nothing was changed has to follow
    // it.
    EXPECT_NE(std::find(refusal, lines.end(), "     No pressures have been changed"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "    Pressure Conversion"), lines.end());
  }
}
