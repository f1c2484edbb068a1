// READ, CLEAR and WRITE of the console's dataset.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_prompts.hpp"
#include "dataset_fixture.hpp"
#include "eos/eos_datafile.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using eos_console::dat;
using korvan_test::has;
using korvan_test::keyboard_ended;
using korvan_test::obs_row;

// Six P-V data of a volume file, in the layout of the P-V-T data files.
const std::string six_volumes =
    "Title Six volumes\n"
    "PScale GPa\n"
    "VScale A^3\n"
    "Format P sigP V sigV\n"
    "0.0001 0 74.69 0.01\n"
    "2.0 0.05 73.60 0.01\n"
    "4.0 0.05 72.57 0.01\n"
    "6.0 0.06 71.61 0.02\n"
    "8.0 0.07 70.71 0.02\n"
    "10.0 0.08 69.86 0.02\n";

// The tests never hand this path to READ. They copy the text into a scratch file first, so the
// console opens the copy and the source data stay out of its reach.
const std::string mgo_source = std::string(KORVAN_TEST_DATA) + "/console/MgO_PVT_Dewaele2000.dat";

// The helpers form one path: file and scratch give names inside folder, read and write run the
// command on them and return what the screen showed, and TearDown removes the folder. Both command
// helpers turn the exception for exhausted input into a test failure, so each test must supply
// exactly as many answers as the command asks for, or more.
class DatasetIoTest : public korvan_test::DatasetTest {
 protected:
  // Only folders are recorded in made_, so remove_all has to work recursively to take the files
  // with them. GoogleTest runs this after a failed ASSERT too, and builds a new fixture object for
  // each test, so the list never carries over.
  void TearDown() override {
    for (const auto& p : made_) fs::remove_all(p);
    korvan_test::DatasetTest::TearDown();
  }

  // A scratch file of the text (with an extension, so its name stands), in
  // a folder of this test's own: tests run side by side.
  fs::path file(const std::string& name, const std::string& text) {
    const fs::path p = folder() / name;
    korvan_test::write_all(p, text);
    return p;
  }
  // Gives a name with no file behind it. Tests that loop use the same name in each round, and
  // removing the earlier file means that a file found afterwards was written in this round.
  fs::path scratch(const std::string& name) {
    const fs::path p = folder() / name;
    fs::remove_all(p);
    return p;
  }
  // The test name keeps tests of one process apart and the process number keeps processes apart,
  // as in dataset_io_WriteWithoutDataOnlySaysSo_4711 for process 4711.
  fs::path folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("dataset_io_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    // Every call of file or scratch comes through here, so the check lets the folder be created
    // and recorded on the first call and merely returned on later ones.
    if (!fs::exists(dir)) {
      fs::create_directories(dir);
      made_.push_back(dir);
    }
    return dir;
  }

  // READ of the file with the answers; what the screen showed.
  std::string read(const fs::path& path, const std::vector<std::string>& answers = {},
                   bool skip = false) {
    // The path goes in separately from the typed answers, so a test lists only its replies to the
    // questions that follow the opening of the file.
    pending(path.string());
    type(answers);
    // Taking the screen text also empties it. Dropping it here keeps output of earlier steps out
    // of the returned string, which matters to tests that look for the absence of a message.
    screen_text();
    try {
      korvan_data::read_data(skip);
    } catch (const keyboard_ended&) {
      // ADD_FAILURE does not end the test, so the text up to the unexpected question is still
      // returned and can be printed by the checks of the caller.
      ADD_FAILURE() << "READ asked for more input";
    }
    return screen_text();
  }

  // WRITE typed alone, with the typed answers, expected to end without
  // asking more.
  std::string write(const std::vector<std::string>& answers) {
    type(answers);
    // Whatever is left on the command line would be taken as the file name. Clearing it makes
    // WRITE ask, so the last answer in the list has to be the name whenever a file is to be
    // written.
    tov_console::clear_input();
    screen_text();
    try {
      korvan_data::write_datafile();
    } catch (const keyboard_ended&) {
      ADD_FAILURE() << "WRITE asked for more input";
    }
    return screen_text();
  }

  // The folders that TearDown deletes, filled by folder().
  std::vector<fs::path> made_;
};

// ---------------------------------------------------------------------------
// READ

TEST_F(DatasetIoTest, ReadIntoAnEmptyConsoleSummarisesAndSelectsTheOnlyQuantity) {
  // No answers are given: with one quantity in the file READ selects V by itself, and with an
  // empty console it has nothing to overwrite. A question at either point would run out of input
  // and fail the test.
  const std::string shown = read(file("six.dat", six_volumes));
  const auto lines = korvan_test::split_lines(shown);
  EXPECT_TRUE(has(shown, "\n         6 Data read from file\n")) << shown;
  EXPECT_TRUE(has(shown, "        The title on the file is: Six volumes\n"));
  EXPECT_TRUE(has(shown, "             The data in the file is for:P  ,V\n"));
  EXPECT_TRUE(has(shown, "               with esds in the file for:P  ,V\n"));
  EXPECT_TRUE(has(shown, "Only data available is for V: This will be selected\n"));
  EXPECT_FALSE(has(shown, "overwrite")) << "no question when nothing was loaded";
  EXPECT_EQ(dat.n, 6);
  EXPECT_EQ(eos_console::iflag(2), 1);
  EXPECT_EQ(eos_console::fitdat, "V");
  // The shape is asserted before the sixth row is indexed. Column 3 holds the selected quantity
  // and column 6 its esd, so the last row must show 69.86 and 0.02.
  ASSERT_EQ(eos_console::pvt.rows(), 6);
  EXPECT_FLOAT_EQ(eos_console::pvt(6, 3), 69.86f);
  EXPECT_FLOAT_EQ(eos_console::pvt(6, 6), 0.02f);
}

// New data get the highest loaded group plus one where they are added: three rows in group 1 and
// six from the file give nine rows, with the file's rows in group 2. With O only the six rows of
// the file remain.
TEST_F(DatasetIoTest, ASecondFileIsAddedAsTheNextGroupOrReplacesTheData) {
  struct Case {
    int loaded_group;
    std::string answer;
    int n;
    // An empty message marks the case in which the data are replaced, and the loop then checks the
    // title of the file instead of the group numbers.
    std::string message;
  };
  const Case cases[] = {
      {1, "A", 9, "     This data has been added as group   2"},
      {0, "", 9, "     This data has been added as group   1"},  // the default is A
      {4, "O", 6, ""},
  };
  const fs::path six = file("six.dat", six_volumes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + " after group " + std::to_string(c.loaded_group));
    // Loading again in each round undoes the previous merge. Without it the second case would
    // start from nine rows instead of three.
    load({{.p = 1, .v = 80, .group = c.loaded_group},
          {.p = 2, .v = 79, .group = c.loaded_group},
          {.p = 3, .v = 78, .group = c.loaded_group}});
    const std::string shown = read(six, {c.answer});
    EXPECT_TRUE(has(shown, "    The new file has 6 data\n"));
    EXPECT_TRUE(has(shown, "Do you want to overwrite the current data or add this new data (O/A) <A>?"));
    ASSERT_EQ(dat.n, c.n);
    if (c.message.empty()) {
      EXPECT_FALSE(has(shown, "added as group"));
      EXPECT_EQ(dat.title, "Six volumes");
      continue;
    }
    EXPECT_TRUE(has(shown, c.message + "\n\n")) << shown;
    EXPECT_EQ(dat.title, "Test data") << "the merged data keep the loaded title";
    // Rows 1 to 3 are the loaded ones and keep their group; rows 4 to 9 come from the file in its
    // own order, so row 4 has the first volume, 74.69, and row 9 belongs to the new group.
    EXPECT_EQ(dat.eosd(1).igrp(1), c.loaded_group);
    EXPECT_FLOAT_EQ(dat.eosd(4).v, 74.69f);
    EXPECT_EQ(dat.eosd(9).igrp(1), c.loaded_group + 1);
  }
}

// The column flags of a merged dataset are the union of both sets. The file brings T, P and V
// only, so flags 5, 7 and 9 for their esds can come only from the loaded rows; taking over the
// flags of the file would drop those esds on WRITE.
TEST_F(DatasetIoTest, AddingAFileWithoutEsdsKeepsTheEsdsOfTheLoadedData) {
  load({{.p = 1, .t = 300, .v = 80, .sigp = 0.1f, .sigt = 1, .sigv = 0.01f},
        {.p = 2, .t = 300, .v = 79, .sigp = 0.1f, .sigt = 1, .sigv = 0.01f}});
  dat.system = "CUBIC";
  const fs::path plain = file("plain.dat",
                              "Title No esds\nSystem Orthorhombic\nPScale GPA\nVScale A^3\n"
                              "Format T P V\n300 3 78\n300 4 77\n");
  read(plain, {"A"});
  ASSERT_EQ(dat.n, 4);
  for (int k : {4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(dat.ic_dat(k), 1) << "T, P, V and every esd that either file held";
  }
  // Flag 10 stands for the first cell edge, which neither set has. It shows that the merge does
  // not simply switch on every column.
  EXPECT_EQ(dat.ic_dat(10), 0);
  EXPECT_FLOAT_EQ(dat.eosd(2).sigv, 0.01f);
  EXPECT_EQ(tarn::upper(tarn::trim(dat.system)), "ORTHORHOMBIC") << "the lower of the two systems";

  // The esds go out on WRITE and come back.
  const fs::path out = scratch("merged.dat");
  // The empty line accepts the question whether to output V, and the second answer is the file
  // name.
  write({"", out.string()});
  tarn_eos::eos_data_list_type back;
  // The reader is called directly on a separate list, so the check does not pass through the
  // console's dataset or its overwrite question.
  tarn_eos::read_eos_datafile(out.string(), back);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_EQ(back.n, 4);
  EXPECT_FLOAT_EQ(back.eosd(1).sigp, 0.1f);
  EXPECT_FLOAT_EQ(back.eosd(2).sigv, 0.01f);
  EXPECT_FLOAT_EQ(back.eosd(4).v, 77.0f);
}

// Two questions come in turn: A chooses to add, then the difference in units has to be accepted.
// An empty line there counts as N and leaves the two loaded rows; only Y joins the two rows of the
// file to them, giving four.
TEST_F(DatasetIoTest, DifferentUnitsAreWarnedOfBeforeTheDataAreJoined) {
  const std::string kbar =
      "Title In kbar\nPScale kbar\nVScale A^3\nFormat P V\n10 78\n20 77\n";
  const fs::path other = file("kbar.dat", kbar);
  struct Case {
    std::string answer;
    int n;
  };
  for (const Case& c : {Case{"N", 2}, Case{"", 2}, Case{"Y", 4}}) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    load({{.p = 1, .v = 80}, {.p = 2, .v = 79}});
    const std::string shown = read(other, {"A", c.answer});
    EXPECT_TRUE(has(shown, "*****WARNING: The units of the new data are not those of the loaded data:\n"
                           "      The pressure unit is GPA in the loaded data and KBAR in the new file\n"))
        << shown;
    // Both sets have A^3, so a warning that names the volume unit as well would mean that equal
    // units were reported as different.
    EXPECT_FALSE(has(shown, "volume unit"));
    EXPECT_EQ(dat.n, c.n);
    EXPECT_EQ(has(shown, "Data in Korvan has not been changed"), c.n == 2);
  }
}

// One file has no format line, and the other promises three values a row but gives two in its last
// row. No answer is supplied although data are loaded, so READ has to fail before it asks whether
// to overwrite or add.
TEST_F(DatasetIoTest, AFileThatCannotBeReadLeavesTheLoadedDataAsTheyWere) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"noformat.dat", "Title No format line\n1 2 3\n"},
      {"short.dat", "Title Short row\nFormat P V sigV\n1 80 0.1\n2 79\n"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    load({{.p = 1, .v = 80}, {.p = 2, .v = 79}});
    const auto before = dat;
    const std::string shown = read(file(name, text));
    EXPECT_TRUE(has(shown, "\nERROR READING DATA FILE: ")) << shown;
    // The whole dataset is compared, not just its size. In the second file the first row is valid,
    // so a reader that filled the console's dataset as it went along would be caught here.
    EXPECT_EQ(dat, before);
  }
}

// The file gives beta but neither alpha nor gamma, which follow from the crystal system. More than
// one quantity can be fitted, so this READ needs an answer, and c puts the third edge into column
// 3 of the working array.
TEST_F(DatasetIoTest, AFileOfMonoclinicCellsOffersEveryFittedQuantity) {
  const fs::path cells = file("mono.dat",
                              "Title Monoclinic cells\nSystem Monoclinic\nPScale GPa\nLScale A\n"
                              "Format P a siga b sigb c sigc beta sigbe\n"
                              "0.0001 8.10 0.001 9.20 0.001 5.30 0.001 104.5 0.01\n"
                              "2.0    8.05 0.001 9.16 0.001 5.28 0.001 104.4 0.01\n");
  const std::string shown = read(cells, {"c"});
  EXPECT_TRUE(has(shown, "        Other cell parameters set by crystal system = Monoclinic\n")) << shown;
  EXPECT_TRUE(has(shown, "Data is available for :V,a,b,c, hkl and UVW: Input selection:"));
  EXPECT_EQ(eos_console::fitdat, "c");
  EXPECT_FLOAT_EQ(eos_console::pvt(2, 3), 5.28f);
  // The file has no volume column. The first cell gives 8.10 x 9.20 x 5.30 x sin(104.5), about
  // 382.4, which lies just above the limit.
  EXPECT_GT(dat.eosd(1).v, 380.0f) << "volumes from the cells";
}

// Cells that cannot exist (an edge of -5, an angle of 200, three angles of
// 120) are no data: READ names their lines, and they have no volume and are
// out of use, so that no fit takes them; the real cell after them reads as
// ever.
TEST_F(DatasetIoTest, ImpossibleCellsAreReadAsOmittedDataWithoutVolume) {
  // Each string breaks a different condition: edges must be positive, an angle must stay below
  // 180, and three angles must add up to less than 360, which 120 + 120 + 120 only reaches.
  for (const std::string bad : {"-5 6 7 90 90 90", "5 6 7 200 90 90", "5 6 7 120 120 120"}) {
    SCOPED_TRACE(bad);
    // Without this the second round would find data loaded and ask whether to overwrite them,
    // taking V as the reply to the wrong question.
    dat = {};
    const fs::path path =
        file("cells.dat", "Title Cells\nFormat P A B C ALPHA BETA GAMMA\n1 " + bad + "\n2 5 6 7 90 90 90\n");
    const std::string shown = read(path, {"V"});
    EXPECT_TRUE(has(shown, "*****WARNING: Data on line 3 of data file has impossible cell parameters: it "
                           "has no volume and has been omitted\n"))
        << shown;
    ASSERT_EQ(dat.n, 2);
    EXPECT_EQ(dat.eosd(1).v, 0.0f);
    EXPECT_EQ(dat.eosd(1).iuse, 0);
    EXPECT_FLOAT_EQ(dat.eosd(2).v, 210.0f);
    EXPECT_EQ(dat.eosd(2).iuse, 1);
    // The omitted row keeps its place, so row numbers of the working array and the dataset still
    // agree: row 2 holds 5 x 6 x 7 = 210 in both.
    EXPECT_FLOAT_EQ(eos_console::pvt(2, 3), 210.0f);
  }
}

TEST_F(DatasetIoTest, TheMgODatasetReadsListsAndWritesBackUnchanged) {
  const fs::path mgo = file("mgo.dat", korvan_test::read_all(mgo_source));
  const std::string shown = read(mgo);
  EXPECT_TRUE(has(shown, "\n        61 Data read from file\n"));
  EXPECT_TRUE(has(shown, "             The data in the file is for:T  ,P  ,V\n"));
  EXPECT_TRUE(has(shown, "Only data available is for V: This will be selected\n"));
  EXPECT_TRUE(has(shown, "       Esds available for all data points for:  T, V\n"));
  EXPECT_TRUE(has(shown, "      Esds available for some data points for:  P\n"));
  ASSERT_EQ(dat.n, 61);
  // A copy taken before WRITE serves twice, to show that WRITE changes nothing in memory and as
  // the reference for the file read back.
  const auto loaded = dat;

  const fs::path out = scratch("mgo_out.dat");
  const std::string written = write({"", out.string()});
  EXPECT_TRUE(has(written, "    The active dataset contains data for: V SIGV\n")) << written;
  EXPECT_TRUE(has(written, "\n       61 data points were written to file " + out.string() + "\n"));
  EXPECT_EQ(dat, loaded) << "WRITE leaves the dataset as it was";

  tarn_eos::eos_data_list_type back;
  tarn_eos::read_eos_datafile(out.string(), back);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_EQ(back.n, 61);
  for (int i = 1; i <= 61; ++i) {
    SCOPED_TRACE(i);
    const auto& a = loaded.eosd(i);
    const auto& b = back.eosd(i);
    // These comparisons are exact, not within a tolerance, so the file must carry enough digits
    // for every value to come back as the same float.
    EXPECT_EQ(b.p, a.p);
    EXPECT_EQ(b.sigp, a.sigp);
    EXPECT_EQ(b.t, a.t);
    EXPECT_EQ(b.sigt, a.sigt);
    EXPECT_EQ(b.v, a.v);
    EXPECT_EQ(b.sigv, a.sigv);
  }
}

// Checks that the observations are the loaded ones ordered by SORT's rule:
// a band starts at the smallest first key left and holds every row within
// 2 % of it; inside a band the second key ascends.
void expect_banded_order(const tarn_eos::eos_data_list_type& sorted,
                         const tarn_eos::eos_data_list_type& loaded, bool pressure_first) {
  // An ASSERT in a helper leaves only the helper, not the test that called it. Here it stops the
  // row-by-row checks from indexing past a shorter list.
  ASSERT_EQ(sorted.n, loaded.n);
  auto key1 = [&](const tarn_eos::eos_data_type& o) { return pressure_first ? o.p : o.t; };
  auto key2 = [&](const tarn_eos::eos_data_type& o) { return pressure_first ? o.t : o.p; };
  // The bands are worked out afresh from the unsorted rows, so the check does not lean on the
  // order it is testing. Rows are taken out of this copy as their band is found.
  std::vector<tarn_eos::eos_data_type> left(loaded.eosd.begin(), loaded.eosd.begin() + loaded.n);
  int i = 1;
  while (!left.empty()) {
    float anchor = key1(left.front());
    for (const auto& o : left) anchor = std::min(anchor, key1(o));
    std::vector<tarn_eos::eos_data_type> band;
    for (auto it = left.begin(); it != left.end();) {
      // An anchor of 300 takes keys up to 306, and an anchor of 0 takes only keys equal to 0. The
      // absolute value keeps the width positive for a negative anchor. The anchor row itself has a
      // difference of 0, so each pass removes at least one row and the outer loop ends.
      if (key1(*it) - anchor <= std::fabs(0.02f * anchor)) {
        band.push_back(*it);
        it = left.erase(it);
      } else {
        ++it;
      }
    }
    // k restarts with each band while i runs on through the sorted list, so each band must fill
    // the positions directly after the one before it.
    for (std::size_t k = 0; k < band.size(); ++k, ++i) {
      SCOPED_TRACE(i);
      const auto& o = sorted.eosd(i);
      EXPECT_NE(std::find(band.begin(), band.end(), o), band.end()) << "row of another band";
      // The first row of a band has no predecessor in it, and its second key may well be lower
      // than the last one of the previous band. Equal keys are allowed within a band.
      if (k > 0) {
        EXPECT_LE(key2(sorted.eosd(i - 1)), key2(o)) << "second key out of order";
      }
    }
  }
}

TEST_F(DatasetIoTest, TheMgODatasetSortsByTemperatureOrPressureBands) {
  const fs::path mgo = file("mgo.dat", korvan_test::read_all(mgo_source));
  for (const bool pressure_first : {false, true}) {
    SCOPED_TRACE(pressure_first ? "PT" : "TP");
    // The second round needs an empty console, as READ would otherwise ask whether to overwrite
    // the data of the first.
    korvan_test::reset_console_state();
    read(mgo);
    const auto loaded = dat;
    // The order of the keys is passed the way a file path is passed to READ, as text waiting on
    // the command line, so the sort has no question to ask.
    pending(pressure_first ? "PT" : "TP");
    screen_text();
    korvan_data::sort_list(" ");
    expect_banded_order(dat, loaded, pressure_first);
    // The working arrays moved with the observations.
    for (int i = 1; i <= dat.n; ++i) ASSERT_EQ(eos_console::pvt(i, 3), dat.eosd(i).v);
    if (pressure_first) continue;
    // TP: the 20 room-temperature data come first, by pressure.
    EXPECT_EQ(dat.eosd(1).t, 300.0f);
    EXPECT_EQ(dat.eosd(1).p, 0.0f);
    EXPECT_EQ(dat.eosd(20).t, 300.0f);
    EXPECT_EQ(dat.eosd(20).p, 44.7f);
    EXPECT_GT(dat.eosd(21).t, 1700.0f);
  }
}

// The count is the first to need five digits, so the listing must show row 10000 from the start of
// its line. Pressures run from 0.001 to 10 and volumes from 99.999 down to 90, so all rows are
// valid data.
TEST_F(DatasetIoTest, TenThousandObservationsReadListAndWrite) {
  std::string text = "Title Many\nPScale GPa\nVScale A^3\nFormat P T V sigV\n";
  for (int i = 1; i <= 10000; ++i)
    text += std::to_string(i * 0.001) + " 300 " + std::to_string(100.0 - i * 0.001) + " 0.01\n";
  const std::string shown = read(file("many.dat", text));
  EXPECT_TRUE(has(shown, "\n     10000 Data read from file\n"));
  ASSERT_EQ(dat.n, 10000);
  ASSERT_EQ(eos_console::pvt.rows(), 10000);
  EXPECT_TRUE(has(shown, "\n10000  1 ")) << shown.substr(shown.size() - 300);

  const fs::path out = scratch("many_out.dat");
  const std::string written = write({"", out.string()});
  EXPECT_TRUE(has(written, "    10000 data points were written to file "));
  tarn_eos::eos_data_list_type back;
  tarn_eos::read_eos_datafile(out.string(), back);
  EXPECT_EQ(back.n, 10000);
}

// ---------------------------------------------------------------------------
// WRITE

// A written data file is readable by others: 0644 under the umask 022.
TEST_F(DatasetIoTest, WrittenFileHasThePlainCreateMode) {
  load({{.p = 1, .v = 80}, {.p = 2, .v = 79}});
  const fs::path out = scratch("shared.dat");
  // The umask belongs to the whole process. It is put back straight after WRITE and ahead of the
  // ASSERT, which could leave the test early and pass the changed mask on to later tests.
  const mode_t saved_mask = ::umask(022);
  const std::string shown = write({"Y", out.string()});
  ::umask(saved_mask);
  ASSERT_TRUE(fs::exists(out)) << shown;
  // A plain create asks for 0666, and the mask 022 takes away writing for group and others, which
  // leaves 0644. A file made through a private temporary file of mode 0600 would fail here.
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(DatasetIoTest, WriteOffersEachDataKindInItsOwnFile) {
  struct Case {
    bool linear;
    std::string cell_label, modulus_label;
  };
  // The same rows are written twice, with only the linear flag changed: the labels in the
  // questions become L and MT instead of V and KT.
  for (const Case& c : {Case{false, "V", "KT"}, Case{true, "L", "MT"}}) {
    SCOPED_TRACE(c.cell_label);
    load({{.p = 1, .v = 80, .a = 4.3f},
          {.p = 2, .v = 79, .a = 4.29f},
          {.p = 1, .v = 160, .kind = 1},
          {.p = 2, .v = 168, .kind = 1}});
    eos_console::eosconsole.linear = c.linear;
    const fs::path cells = scratch("cells.dat");
    const fs::path moduli = scratch("moduli.dat");
    // The answers make two rounds, one for each kind of data: Y, ALL and a name for the cells,
    // then y, an empty line, all and a name for the moduli. ALL works in either case and ends the
    // questions about columns.
    const std::string shown = write({"Y", "ALL", cells.string(), "y", "", "all", moduli.string()});
    EXPECT_TRUE(has(shown, "      The loaded dataset includes multiple datatypes, but datatypes cannot "
                           "be mixed in one Korvan dat file\n"));
    EXPECT_TRUE(has(shown, "     There are data for " + c.cell_label + " in the dataset\n"));
    EXPECT_TRUE(has(shown, "     There are data for " + c.modulus_label + " in the dataset\n"));
    EXPECT_EQ(korvan_test::count(shown, "Do you want to write these to a file (Y/N)?"), 2) << shown;
    EXPECT_EQ(korvan_test::count(shown, "        2 data points were written to file "), 2);

    tarn_eos::eos_data_list_type back;
    tarn_eos::read_eos_datafile(cells.string(), back);
    ASSERT_EQ(back.n, 2);
    EXPECT_FLOAT_EQ(back.eosd(2).cell(1), 4.29f) << "ALL keeps every later column";
    EXPECT_FLOAT_EQ(back.eosd(2).v, 79.0f);
    // The list of the first file is used again, so the count of 2 also shows that reading replaces
    // its rows instead of adding to them.
    tarn_eos::read_eos_datafile(moduli.string(), back);
    ASSERT_EQ(back.n, 2);
    EXPECT_EQ(back.eosd(1).xtype, 1);
    EXPECT_FLOAT_EQ(back.eosd(2).v, 168.0f);
  }
}

TEST_F(DatasetIoTest, WriteAsksAboutOmittedDataAndTheColumns) {
  load({{.p = 1, .v = 80, .a = 4.3f},
        {.p = 2, .v = 79, .use = 0, .a = 4.29f},
        {.p = 3, .v = 78, .a = 4.28f}});
  const fs::path out = scratch("used.dat");
  // No default at the omitted-data question: an empty line asks again.
  const std::string shown = write({"", "N", "n", "", "", "", "", "", "", out.string()});
  // The empty line makes the question appear a second time, and N then leaves the omitted row out.
  // After that n refuses V, six empty lines accept A, B, C, ALPHA, BETA and GAMMA, and the last
  // answer names the file.
  EXPECT_EQ(korvan_test::count(shown, "There are   1 datapoints omitted. Include these in output file (Y/N)?"), 2) << shown;
  EXPECT_TRUE(has(shown, "     Output V    (Y/N)?"));
  EXPECT_TRUE(has(shown, "     Output A    (Y/N)?"));
  EXPECT_TRUE(has(shown, "     Output ALPHA(Y/N)?"));
  EXPECT_TRUE(has(shown, "        2 data points were written to file "));
  tarn_eos::eos_data_list_type back;
  tarn_eos::read_eos_datafile(out.string(), back);
  ASSERT_EQ(back.n, 2);
  // The omitted row was the middle one, so the second row in the file is the third loaded, with a
  // pressure of 3.
  EXPECT_FLOAT_EQ(back.eosd(2).p, 3.0f);
  EXPECT_FLOAT_EQ(back.eosd(2).cell(1), 4.28f);
  // The reader computes the volume from the cubic cell: 4.28 cubed is about 78.40, which can be
  // told from the loaded 78.0.
  EXPECT_NE(back.eosd(2).v, 78.0f) << "V was refused, so the reader made it from the cell";
}

// A name typed after WRITE is the file's name, and the questions before
// the file do not take it as their answer; WRITE alone asks for the name.
TEST_F(DatasetIoTest, WriteTakesTheNameTypedAfterIt) {
  load({{.p = 1, .v = 80}, {.p = 2, .v = 79}});
  for (const bool typed_after : {true, false}) {
    SCOPED_TRACE(typed_after ? "WRITE out.dat" : "WRITE");
    const fs::path out = scratch("out.dat");
    // The empty line answers the question about V in both rounds. If the waiting name were used up
    // by that question, WRITE would ask for a name in the first round and the input would run out.
    type(typed_after ? std::vector<std::string>{""} : std::vector<std::string>{"", out.string()});
    screen_text();
    // The command is called here without the write helper, which would clear the name that this
    // line sets.
    tov_console::set_instring(typed_after ? out.string() : "");
    try {
      korvan_data::write_datafile();
    } catch (const keyboard_ended&) {
      ADD_FAILURE() << "WRITE asked for more input";
    }
    const std::string shown = screen_text();
    EXPECT_EQ(korvan_test::count(shown, "     Output V    (Y/N)?"), 1);
    EXPECT_EQ(korvan_test::count(shown, "Input name for file for data (Blank to exit):"), typed_after ? 0 : 1);
    EXPECT_TRUE(has(shown, "        2 data points were written to file " + out.string() + "\n")) << shown;
    EXPECT_TRUE(fs::exists(out));
  }
}

TEST_F(DatasetIoTest, WriteWithoutDataOnlySaysSo) {
  // No answers are supplied, so WRITE has to stop before its first question.
  const std::string shown = write({});
  EXPECT_EQ(shown,
            "\n             THERE ARE NO DATA LOADED - USE \"READ\" TO LOAD DATA TO KORVAN\n");
}

// ---------------------------------------------------------------------------
// CLEAR

TEST_F(DatasetIoTest, ClearEmptiesTheDataOnlyWhenConfirmed) {
  struct Case {
    std::string answer;
    bool cleared;
  };
  for (const Case& c : {Case{"", false}, Case{"n", false}, Case{"y", true}}) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    load({{.p = 1, .v = 80, .sigv = 0.1f}, {.p = 2, .v = 79, .sigv = 0.1f}});
    // Loading fills the dataset but not the working arrays. This call copies V into them, so that
    // the value 79 is there to be zeroed, or kept, by CLEAR.
    korvan_data::dat_to_pvt(1, "NOOUT");
    eos_console::eosconsole.params(1) = 81.0f;
    type({c.answer});
    screen_text();
    korvan_data::clear_data();
    const std::string shown = screen_text();
    EXPECT_TRUE(has(shown, "*****WARNING: This command will delete all of your data loaded in Korvan\n"));
    EXPECT_TRUE(has(shown, "Are you sure you want to clear all data (Y/N) <N>? "));
    EXPECT_EQ(dat.n, c.cleared ? 0 : 2);
    EXPECT_EQ(eos_console::iflag(2), c.cleared ? 0 : 1);
    EXPECT_EQ(has(shown, "     All data has been cleared from Korvan\n"
                         "     The datafiles have not been changed\n"),
              c.cleared);
    EXPECT_EQ(has(shown, "     Data in Korvan has not been changed\n"), !c.cleared);
    EXPECT_EQ(eos_console::pvt.rows(), 2) << "the working arrays keep their shape";
    EXPECT_EQ(eos_console::pvt(2, 3), c.cleared ? 0.0f : 79.0f);
    EXPECT_EQ(eos_console::fitdat, "V");
    EXPECT_EQ(eos_console::eosconsole.params(1), 81.0f) << "the parameter set stays";
  }
  // This relies on the confirmed case being last in the loop: the data are gone by now, so CLEAR
  // must report that and return without its question.
  type({});
  korvan_data::clear_data();
  EXPECT_EQ(screen_text(), "\n     No data to delete\n");
}

TEST_F(DatasetIoTest, SelectAfterClearSaysNoDataLoaded) {
  load({{.p = 1, .v = 80}});
  type({"Y"});
  korvan_data::clear_data();
  // Takes away the output of CLEAR, so that the exact comparison below sees only what the
  // selection prints.
  screen_text();
  korvan_data::select_data();
  EXPECT_EQ(screen_text(), "      No data loaded\n");
}

}  // namespace
