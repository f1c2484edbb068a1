/*
 * Checks the reading and writing of observation data files, and the crystal-system and cell-volume
 * steps that complete the data. Most tests turn a short text into a temporary file, read it into a
 * dataset and compare the observations, the header and the column flags with expected values.
 * Others build datasets directly, to test one step without the parser or to compare the written
 * text. Failures and warnings are reported through the shared err_eos and warn_eos variables and
 * their messages, so they must be looked at before the next read. Round trips join both
 * directions: written text is read back and must produce the same text again.
 */
#include "eos/eos_datafile.hpp"
#include "eos/eos.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using namespace tarn_eos;

namespace {

// A data file under the test temporary directory, removed at the end of its
// scope.
class temp_data_file {
 public:
  explicit temp_data_file(const std::string& text) {
    // The counter is shared by all instances, so several files made within one test get different
    // names; the test name keeps different tests apart.
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = ::testing::TempDir() + "datafile_" + info->name() + "_" + std::to_string(++counter) +
            ".dat";
    // Binary mode keeps line ends and NUL bytes exactly as given. The unnamed stream is destroyed
    // at the end of this statement, so the text is flushed and the file closed before a reader
    // opens it.
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~temp_data_file() { std::remove(path_.c_str()); }
  // The destructor deletes the file by its path, so a copy would delete it while the other object
  // still refers to it.
  temp_data_file(const temp_data_file&) = delete;
  temp_data_file& operator=(const temp_data_file&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The file exists only during this call. Success is not returned: callers look at err_eos
// afterwards, and on failure the dataset holds whatever the reader left in it, which several tests
// check.
eos_data_list_type read_text(const std::string& text) {
  temp_data_file file(text);
  eos_data_list_type dat;
  read_eos_datafile(file.path(), dat);
  return dat;
}

std::string write_text(const eos_data_list_type& dat) {
  std::ostringstream out;
  write_eos_datafile(dat, out);
  return out.str();
}

// ic_dat(4..21) slot of a data_names column.
int slot(const char* name) {
  // The 18 column names sit behind three other slots, so the third column, P, has slot 6. The
  // match is exact, so names must be spelled as in data_names; an unknown name gives 0, which is
  // outside the 1-based flags.
  for (int k = 1; k <= 18; ++k)
    if (data_names(k) == name) return k + 3;
  return 0;
}

// The flags a reader sets for the named columns: 1 and 22 always.
farray<int, 22> flags_for(std::initializer_list<const char*> names) {
  farray<int, 22> f;
  f(1) = 1;
  f(22) = 1;
  for (const char* n : names) f(slot(n)) = 1;
  return f;
}

// Column k of data_names of an observation.
float& column_ref(eos_data_type& o, int k) {
  float* f[18] = {&o.t,       &o.sigt,       &o.p,       &o.sigp,       &o.v,       &o.sigv,
                  &o.cell(1), &o.sigcell(1), &o.cell(2), &o.sigcell(2), &o.cell(3), &o.sigcell(3),
                  &o.ang(1),  &o.sigang(1),  &o.ang(2),  &o.sigang(2),  &o.ang(3),  &o.sigang(3)};
  return *f[k - 1];
}

// Taking the observation by value lets const datasets be read through column_ref, which needs a
// modifiable object.
float column(eos_data_type o, int k) { return column_ref(o, k); }

// Volume and esds keep their defaults, so the observation looks like one whose file gave only a
// cell. Angles are in degrees.
eos_data_type cell_obs(float a, float b, float c, float al, float be, float ga) {
  eos_data_type o;
  o.cell = {{a, b, c}};
  o.ang = {{al, be, ga}};
  return o;
}

// Builds a dataset without the parser, so that one processing step can be called alone. Allocation
// comes first because it sets n and discards earlier observations; the loop then maps the 1-based
// array to the 0-based vector.
eos_data_list_type dataset(const std::string& system, const std::vector<eos_data_type>& obs) {
  eos_data_list_type dat;
  dat.system = system;
  allocate_eos_data_list(static_cast<int>(obs.size()), dat);
  for (int i = 1; i <= dat.n; ++i) dat.eosd(i) = obs[static_cast<std::size_t>(i - 1)];
  return dat;
}

// Compares only as many components as the list holds, so a list shorter than three leaves the rest
// unchecked.
void expect_vec(const farray<float, 3>& actual, std::initializer_list<float> expected) {
  int i = 0;
  for (float x : expected) {
    ++i;
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(actual(i), x);
  }
}

}  // namespace

TEST(DataFile, BracketEsdsBecomeColumns) {
  init_err_eos();
  // The digits in brackets count in units of the last decimal written: 1.5(2) means 0.2 and
  // 160.22(3) means 0.03. The format line names only P and V, yet the flags of both esd columns
  // must be set as well.
  eos_data_list_type dat = read_text("Title Brackets\nFormat P V\n1.5(2) 160.22(3)\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  ASSERT_EQ(dat.n, 1);
  const eos_data_type& o = dat.eosd(1);
  EXPECT_FLOAT_EQ(o.p, 1.5f);
  EXPECT_FLOAT_EQ(o.sigp, 0.2f);
  EXPECT_FLOAT_EQ(o.v, 160.22f);
  EXPECT_FLOAT_EQ(o.sigv, 0.03f);
  EXPECT_EQ(o.iuse, 1);
  EXPECT_EQ(o.igrp(1), 1);
  EXPECT_EQ(dat.ic_dat, flags_for({"P", "SIGP", "V", "SIGV"}));

  // The same data are refused once the format has esd columns of its own, since the esds would
  // then have two sources. The first observation is the one that fails, so none is kept.
  dat = read_text("Title Brackets\nFormat P SIGP V SIGV\n1.5(2) 160.22(3)\n");
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess,
            "Format says esds as numbers but esd in bracket found on  line 3 of data file!");
  EXPECT_EQ(dat.n, 0);
}

TEST(DataFile, FormatLinesAndDataLines) {
  // The line is 257 characters long. Without the cut its third value would be one too many for the
  // two columns, and the read would fail.
  const std::string long_line = std::string(252, ' ') + "1 2 3";  // cut to 255: "1 2"
  const struct {
    const char* what;
    std::string text;
    int n;
    // Expected values of the first observation, and p of the last one. With two lines per
    // observation, three data lines make one complete observation, so the 2.0 left over must not
    // appear.
    float t1, p1, v1, sigp1, sigv1, p_last;
  } cases[] = {
      {"FORMAT 1 T P V", "FORMAT 1 T P V\n300 1 100\n400 2 110\n", 2, 300, 1, 100, 0, 0, 2},
      {"Format T P V", "Format T P V\n300 1 100\n400 2 110\n", 2, 300, 1, 100, 0, 0, 2},
      {"Format 1 V", "Format 1 V\n100\n", 1, 0, 0, 100, 0, 0, 0},
      {"two lines per observation, dangling line ignored",
       "Format 2 P SIGP V SIGV\n1.0 0.1\n100.0 0.5\n2.0\n", 1, 0, 1, 100, 0.1f, 0.5f, 1},
      {"commas and a trailing comment", "Format P V\n1.0, 2.0 # 3.0\n", 1, 0, 1, 2, 0, 0, 1},
      {"commas and tabs on the format line", "Format P,V\tSIGV\n1\t2,0.5\n", 1, 0, 1, 2, 0, 0.5f, 1},
      {"comments and blank lines between data",
       "Format P V\n# c\n1 2\n\n   # c\n3 4\n", 2, 0, 1, 2, 0, 0, 3},
      {"a line cut at 255 characters", "Format P V\n" + long_line + "\n", 1, 0, 1, 2, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_data_list_type dat = read_text(c.text);
    ASSERT_FALSE(err_eos) << err_eos_mess;
    ASSERT_EQ(dat.n, c.n);
    // Without a T column the reader leaves t at 0, not at the 298 of a newly constructed
    // observation.
    EXPECT_FLOAT_EQ(dat.eosd(1).t, c.t1);
    EXPECT_FLOAT_EQ(dat.eosd(1).p, c.p1);
    EXPECT_FLOAT_EQ(dat.eosd(1).v, c.v1);
    EXPECT_FLOAT_EQ(dat.eosd(1).sigp, c.sigp1);
    EXPECT_FLOAT_EQ(dat.eosd(1).sigv, c.sigv1);
    EXPECT_FLOAT_EQ(dat.eosd(c.n).p, c.p_last);
  }
}

// Temperatures are stored in kelvin. 77 F becomes (77 - 32) * 5/9 + 273.15 = 298.15, while a
// Celsius esd stays 0.2 because that conversion is only a shift. An unknown scale such as Rankine
// leaves the number as it is. A file without a T column has its zero converted too, so Celsius
// gives 273.15 and Fahrenheit 255.372, but no scale line leaves 0.
TEST(DataFile, TemperatureScales) {
  const struct {
    const char* header;
    const char* format_and_data;
    float t;
    float sigt;
  } cases[] = {
      {"TScale Celsius\n", "Format T P V\n25.0(2) 1 2\n", 298.15f, 0.2f},
      {"TScale fahrenheit\n", "Format T P V\n77.0 1 2\n", 298.15f, 0.0f},
      {"TScale K\n", "Format T P V\n25.0 1 2\n", 25.0f, 0.0f},
      {"TScale Rankine\n", "Format T P V\n25.0 1 2\n", 25.0f, 0.0f},
      {"", "Format T P V\n25.0 1 2\n", 25.0f, 0.0f},
      {"TScale C\n", "Format P V\n1 2\n", 273.15f, 0.0f},
      {"TScale F\n", "Format P V\n1 2\n", 255.37222f, 0.0f},
      {"", "Format P V\n1 2\n", 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.header) + c.format_and_data);
    eos_data_list_type dat = read_text(std::string(c.header) + c.format_and_data);
    ASSERT_FALSE(err_eos) << err_eos_mess;
    ASSERT_EQ(dat.n, 1);
    EXPECT_FLOAT_EQ(dat.eosd(1).t, c.t);
    EXPECT_FLOAT_EQ(dat.eosd(1).sigt, c.sigt);
  }
}

TEST(DataFile, FailureMessages) {
  const std::string header = "Title Failing\nPScale GPa\n";  // lines 1-2
  std::string many_words = "Format 1";
  // The keyword itself is not counted: the 1 and 22 names make 23 words, one more than the limit
  // of 22.
  for (int i = 0; i < 22; ++i) many_words += " P";  // 23 words
  const struct {
    const char* what;
    std::string text;  // empty: no file at all
    const char* message;
    // Observations completed before the failure are kept, so an error in the second data line
    // leaves n at 1.
    int n;
    // Whether the column flags must be cleared. The inconsistent cell is the exception: it is
    // found after the data were read successfully, so the observation and its flags remain.
    bool flags_zero;
  } cases[] = {
      {"missing file", "", "Impossible to read the file ", 0, true},
      {"no Format line", header + "1 2\n", "No keywords found on format line in data file!", 0,
       true},
      {"Format V", header + "Format V\n1\n", "No keywords found on format line in data file!",
       0, true},
      {"Format alone", header + "Format\n1\n", "No keywords found on format line in data file!",
       0, true},
      {"23 format words", header + many_words + "\n1\n",
       "Too many items on format line in data file!", 0, true},
      {"count 0", header + "Format 0 P V\n1 2\n",
       "Number of lines per data point on format line must be at least 1", 0, true},
      {"count -1", header + "Format -1 P V\n1 2\n",
       "Number of lines per data point on format line must be at least 1", 0, true},
      {"count 1e30", header + "Format 1e30 P V\n1 2\n",
       "Number of data points estimated in the data file was zero!", 0, true},
      {"count beyond the file", header + "Format 9 P V\n1 2\n",
       "Number of data points estimated in the data file was zero!", 0, true},
      {"count 1e99 (no number: a column name)", header + "Format 1e99 P V\n1 2\n",
       "Error reading data at line 4 or previous line: Too many data items found", 0, true},
      {"fewer data lines than the count", header + "Format 2 P V\n1 2\n",
       "Number of data points estimated in the data file was zero!", 0, true},
      {"only comments after Format", header + "Format P V\n# none\n\n",
       "Number of data points estimated in the data file was zero!", 0, true},
      {"bracket under esd columns", header + "Format P SIGP V SIGV\n1 0.1 2 0.2\n1.5(2) 0.1 3 0\n",
       "Format says esds as numbers but esd in bracket found on  line 5 of data file!", 1, true},
      {"no values", header + "Format P V\n1 2\n\n# c\nabc\n",
       "No values found on line 7 of data file!", 1, true},
      {"too many on one line", header + "Format P V\n1 2 3\n",
       "Error reading data at line 4: Too many data items found", 0, true},
      {"too many over two lines", header + "Format 2 P V\n1 2\n3\n",
       "Error reading data at line 5 or previous line: Too many data items found", 0, true},
      {"value in an unrecognised column", header + "Format P X V\n1 2 3\n",
       "Error reading data at line 4 or previous line: Too many data items found", 0, true},
      {"not enough", header + "Format P V\n1 2\n3\n",
       "Error reading data at line 5: Not enough data items found", 1, true},
      // A value that is no finite number is the read error of its line.
      {"NaN after a value", header + "Format P V\n1 2\n3 NaN\n",
       "Error reading data at line 5: Bad format", 1, true},
      {"1e39 after a value", header + "Format P V\n1 2\n3 1e39\n",
       "Error reading data at line 5: Bad format", 1, true},
      {"-Inf first", header + "Format P V\n1 2\n-Inf 4\n", "No values found on line 5 of data file!", 1,
       true},
      {"Inf in a two-line observation", header + "Format 2 P V\n1 Inf\n2\n",
       "Error reading data at line 4: Bad format", 0, true},
      {"inconsistent first cell", header + "Format A B C ALPHA BETA GAMMA\n5 6 5 90 90 90\n",
       "Cell values for first data in the data file are inconsistent", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_data_list_type dat;
    if (c.text.empty()) {
      read_eos_datafile(::testing::TempDir() + "datafile_no_such_file.dat", dat);
    } else {
      dat = read_text(c.text);
    }
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, c.message);
    EXPECT_EQ(dat.n, c.n);
    if (c.flags_zero) {
      EXPECT_EQ(dat.ic_dat, (farray<int, 22>{}));
    }
    // Header lines read before the failure stay in the dataset, with the pressure unit in
    // capitals.
    if (!c.text.empty()) {
      EXPECT_EQ(dat.title, "Failing");
      EXPECT_EQ(dat.pscale_name, "GPA");
    }
  }
  // A file that exists but has no content gives the same message as a missing one. It is tested
  // apart from the table, where an empty text stands for no file.
  eos_data_list_type dat = read_text("");
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, "Impossible to read the file ");
}

TEST(DataFile, ColumnNamesUnitsAndDataType) {
  // Long column names are accepted in either case and in any order: Linear means the first cell
  // edge and SigL its esd. Unit names are stored in capitals, and the volume unit loses its last
  // word.
  eos_data_list_type dat = read_text(
      "Title Names\nPScale gpa\nVScale a^3 per formula unit\nLScale angstrom\n"
      "DataType Moduli adiabatic\nFormat Pressure Volume Temp Linear SigL\n1 2 3 4 5\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  EXPECT_EQ(dat.ic_dat, flags_for({"P", "V", "T", "A", "SIGA"}));
  ASSERT_EQ(dat.n, 1);
  const eos_data_type& o = dat.eosd(1);
  EXPECT_EQ(o.p, 1.0f);
  EXPECT_EQ(o.v, 2.0f);
  EXPECT_EQ(o.t, 3.0f);
  EXPECT_EQ(o.cell(1), 4.0f);
  EXPECT_EQ(o.sigcell(1), 5.0f);
  EXPECT_EQ(o.xtype, 2);
  EXPECT_EQ(dat.pscale_name, "GPA");
  EXPECT_EQ(dat.vscale_name, "A^3 PER FORMULA");
  EXPECT_EQ(dat.lscale_name, "ANGSTROM");

  const struct {
    const char* line;
    int xtype;
  } kinds[] = {{"", 0},
               {"DataType moduli\n", 1},
               {"DATATYPE MODULI ADIABATIC\n", 2},
               {"DataType volumes\n", 0}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.line);
    // The kind is stated once per file but stored in each observation, so two rows are read and
    // both are checked. ADIABATIC turns kind 1 into 2, and a word other than moduli leaves 0.
    dat = read_text(std::string(k.line) + "Format P V\n1 2\n3 4\n");
    ASSERT_FALSE(err_eos) << err_eos_mess;
    ASSERT_EQ(dat.n, 2);
    EXPECT_EQ(dat.eosd(1).xtype, k.xtype);
    EXPECT_EQ(dat.eosd(2).xtype, k.xtype);
  }
}

TEST(DataFile, CrystalSystemConstraints) {
  // All edges, angles and esds differ, so any component that a constraint overwrites, or wrongly
  // leaves alone, shows up in the comparison.
  eos_data_type base;
  base.cell = {{5.0f, 5.1f, 5.2f}};
  base.sigcell = {{0.01f, 0.02f, 0.03f}};
  base.ang = {{89.0f, 91.0f, 92.0f}};
  base.sigang = {{0.1f, 0.2f, 0.3f}};
  base.v = 130.0f;
  base.sigv = 0.6f;
  const struct {
    const char* system;
    // An edge made equal to a takes the esd of a too, and an angle fixed at 90 or 120 gets esd 0.
    // Monoclinic without an axis means b-unique, and an unknown axis leaves the cell untouched.
    // Letter case and leading blanks do not matter.
    std::initializer_list<float> cell, sigcell, ang, sigang;
  } cases[] = {
      {"Monoclinic b-unique", {5.0f, 5.1f, 5.2f}, {0.01f, 0.02f, 0.03f}, {90, 91, 90}, {0, 0.2f, 0}},
      {"Monoclinic", {5.0f, 5.1f, 5.2f}, {0.01f, 0.02f, 0.03f}, {90, 91, 90}, {0, 0.2f, 0}},
      {"Monoclinic a-unique", {5.0f, 5.1f, 5.2f}, {0.01f, 0.02f, 0.03f}, {89, 90, 90}, {0.1f, 0, 0}},
      {"MONOCLINIC C-UNIQUE", {5.0f, 5.1f, 5.2f}, {0.01f, 0.02f, 0.03f}, {90, 90, 92}, {0, 0, 0.3f}},
      {"Monoclinic x-unique", {5.0f, 5.1f, 5.2f}, {0.01f, 0.02f, 0.03f}, {89, 91, 92}, {0.1f, 0.2f, 0.3f}},
      {"  Orthorhombic", {5.0f, 5.1f, 5.2f}, {0.01f, 0.02f, 0.03f}, {90, 90, 90}, {0, 0, 0}},
      {"Tetragonal", {5.0f, 5.0f, 5.2f}, {0.01f, 0.01f, 0.03f}, {90, 90, 90}, {0, 0, 0}},
      {"Trigonal", {5.0f, 5.0f, 5.2f}, {0.01f, 0.01f, 0.03f}, {90, 90, 120}, {0, 0, 0}},
      {"hexagonal", {5.0f, 5.0f, 5.2f}, {0.01f, 0.01f, 0.03f}, {90, 90, 120}, {0, 0, 0}},
      {"Rhombohedral", {5.0f, 5.0f, 5.0f}, {0.01f, 0.01f, 0.01f}, {89, 89, 89}, {0.1f, 0.1f, 0.1f}},
      {"Cubic", {5.0f, 5.0f, 5.0f}, {0.01f, 0.01f, 0.01f}, {90, 90, 90}, {0, 0, 0}},
      {"Triclinic", {5.0f, 5.1f, 5.2f}, {0.01f, 0.02f, 0.03f}, {89, 91, 92}, {0.1f, 0.2f, 0.3f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    // Two equal observations show that the constraints reach the whole dataset and not only the
    // first entry.
    eos_data_list_type dat = dataset(c.system, {base, base});
    init_err_eos();
    def_crystal_system(dat);
    EXPECT_FALSE(err_eos);
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      expect_vec(dat.eosd(i).cell, c.cell);
      expect_vec(dat.eosd(i).sigcell, c.sigcell);
      expect_vec(dat.eosd(i).ang, c.ang);
      expect_vec(dat.eosd(i).sigang, c.sigang);
      // A volume that was given is not recomputed, even though the constraints change the cell.
      EXPECT_EQ(dat.eosd(i).v, 130.0f);
    }
  }

  // Cubic without a cell: a from V with sigma(a) = sigma(V)/(3 a^2); V = 0
  // gives a = 0 with sigma(a) = 0.
  eos_data_type from_v;
  // The cube root of 125 is 5, and the esd is 0.3 / (3 * 25) = 0.004. The second observation has
  // no volume, so the same formula would divide by zero there.
  from_v.v = 125.0f;
  from_v.sigv = 0.3f;
  eos_data_type no_v;
  eos_data_list_type dat = dataset("Cubic", {from_v, no_v});
  def_crystal_system(dat);
  expect_vec(dat.eosd(1).cell, {5.0f, 5.0f, 5.0f});
  expect_vec(dat.eosd(1).sigcell, {0.004f, 0.004f, 0.004f});
  expect_vec(dat.eosd(1).ang, {90, 90, 90});
  expect_vec(dat.eosd(2).cell, {0, 0, 0});
  expect_vec(dat.eosd(2).sigcell, {0, 0, 0});
}

TEST(DataFile, CrystalSystemFromCells) {
  const eos_data_type cubic = cell_obs(5, 5, 5, 90, 90, 90);
  const eos_data_type cubic2 = cell_obs(5.1f, 5.1f, 5.1f, 90, 90, 90);
  const eos_data_type tetragonal = cell_obs(5, 5, 6, 90, 90, 90);
  // Here a equals c but not b, which is expected to be refused when it is the first cell. The last
  // two cases also have b = 6, but an edge of 0.1 or an angle of 0.5 counts as not given, so they
  // end without a system and without an error.
  const eos_data_type bad = cell_obs(5, 6, 5, 90, 90, 90);
  const struct {
    const char* what;
    std::vector<eos_data_type> obs;
    const char* system;
    bool error;
  } cases[] = {
      {"all cubic", {cubic, cubic2}, "Cubic", false},
      {"mixed", {cubic, tetragonal}, "", false},
      {"inconsistent first cell", {bad, cubic}, "", true},
      {"first cell not given", {cell_obs(0.1f, 6, 5, 90, 90, 90), cubic}, "", false},
      {"first angle not given", {cell_obs(5, 6, 5, 90, 0.5f, 90), cubic}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A blank system asks for it to be worked out from the cells. One system is set only if the
    // observations agree: cubic followed by tetragonal leaves it blank without an error.
    eos_data_list_type dat = dataset("", c.obs);
    const eos_data_list_type before = dat;
    init_err_eos();
    def_crystal_system(dat);
    EXPECT_EQ(err_eos, c.error);
    if (c.error) {
      EXPECT_EQ(err_eos_mess, "Cell values for first data in the data file are inconsistent");
    }
    EXPECT_EQ(dat.system, c.system);
    EXPECT_EQ(dat.eosd, before.eosd);  // no cell changes on this path
  }
  // An empty dataset has no first cell to examine, so the call must return before touching
  // eosd(1).
  eos_data_list_type empty;
  def_crystal_system(empty);
  EXPECT_EQ(empty.n, 0);
}

TEST(DataFile, VolumeFromCell) {
  eos_data_type first = cell_obs(5, 6, 7, 90, 90, 90);
  first.sigcell = {{0.01f, 0.02f, 0.0f}};
  eos_data_type second = cell_obs(2, 3, 4, 90, 90, 90);
  eos_data_list_type dat = dataset("", {first, second});
  set_volume_from_cell(dat);
  EXPECT_FLOAT_EQ(dat.eosd(1).v, 210.0f);
  // Each edge's esd is multiplied by the product of the other two edges, and the terms add in
  // quadrature: 0.01 * 42 and 0.02 * 35 give about 0.816. The third edge has esd 0 and adds
  // nothing.
  EXPECT_NEAR(dat.eosd(1).sigv, std::hypot(0.01 * 42.0, 0.02 * 35.0), 1e-5);
  EXPECT_FLOAT_EQ(dat.eosd(2).v, 24.0f);
  EXPECT_FLOAT_EQ(dat.eosd(2).sigv, 0.0f);
  eos_data_type hexagonal = cell_obs(4, 4, 5, 90, 90, 120);
  dat = dataset("", {hexagonal});
  set_volume_from_cell(dat);
  // With gamma at 120 the product 4 * 4 * 5 = 80 is reduced by sqrt(1 - cos^2(120)) = sqrt(0.75),
  // giving about 69.28.
  EXPECT_NEAR(dat.eosd(1).v, 80.0 * std::sqrt(0.75), 1e-4);

  // Nothing when the first observation has a volume or lacks a cell edge.
  eos_data_type with_v = first;
  with_v.v = 1.0f;
  eos_data_type short_edge = cell_obs(5, 0.4f, 7, 90, 90, 90);
  // The first observation decides for the whole dataset. The second has a complete cell and no
  // volume, yet it must stay without one in both cases.
  for (const auto& head : {with_v, short_edge}) {
    dat = dataset("", {head, second});
    const eos_data_list_type before = dat;
    set_volume_from_cell(dat);
    EXPECT_EQ(dat, before);
  }
  eos_data_list_type empty;
  set_volume_from_cell(empty);
  EXPECT_EQ(empty.n, 0);
}

// A cell that cannot exist is no data: the observation gets no volume and
// is omitted, and the warning names its file line; the real cells around it
// read as they would without it, the first of them deciding that volumes
// come from the cells.
TEST(DataFile, ImpossibleCellsGetNoVolume) {
  const std::string head = "Title Cells\nFormat A B C ALPHA BETA GAMMA\n";  // data from line 3
  const std::string real = "5 6 7 90 90 90\n";
  // The volume contains the square root of 1 - cos^2(alpha) - cos^2(beta) - cos^2(gamma) + 2
  // cos(alpha) cos(beta) cos(gamma). Three angles of 120 make this 1 - 0.75 - 0.25 = 0, and 30,
  // 30, 100 make it negative. Alpha 200 gives about 0.117, a positive number, so the range of the
  // angles has to be tested separately.
  const struct {
    const char* what;
    const char* line;
  } cases[] = {
      {"negative edge", "-5 6 7 90 90 90\n"},
      {"zero edge", "5 0 7 90 90 90\n"},
      {"alpha 200", "5 6 7 200 90 90\n"},
      {"angle 180", "5 6 7 90 180 90\n"},
      {"negative edge and alpha 200", "-5 6 7 200 90 90\n"},
      {"flat cell 120 120 120", "5 6 7 120 120 120\n"},
      {"no real volume 30 30 100", "5 6 7 30 30 100\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The impossible cell comes first on purpose: it must not stop the real cell after it from
    // receiving 5 * 6 * 7 = 210.
    eos_data_list_type dat = read_text(head + c.line + real);
    ASSERT_FALSE(err_eos) << err_eos_mess;
    ASSERT_EQ(dat.n, 2);
    EXPECT_EQ(dat.eosd(1).v, 0.0f);
    EXPECT_EQ(dat.eosd(1).sigv, 0.0f);
    EXPECT_EQ(dat.eosd(1).iuse, 0);
    EXPECT_TRUE(warn_eos);
    EXPECT_EQ(warn_eos_mess,
              "Data on line 3 of data file has impossible cell parameters: it has no volume and has "
              "been omitted");
    EXPECT_FLOAT_EQ(dat.eosd(2).v, 210.0f);
    EXPECT_EQ(dat.eosd(2).iuse, 1);
  }
  // Real cells (a near-flat one included) and the all-zero cell, which is
  // no cell, give no warning.
  eos_data_list_type dat = read_text(head + real + "5 6 7 119.9 119.9 119.9\n0 0 0 0 0 0\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  EXPECT_FALSE(warn_eos) << warn_eos_mess;
  EXPECT_GT(dat.eosd(2).v, 0.0f);
  EXPECT_EQ(dat.eosd(3).v, 0.0f);
  // Several lines are named together.
  dat = read_text(head + real + "-5 6 7 90 90 90\n" + real + "5 6 7 90 90 270\n");
  EXPECT_EQ(warn_eos_mess,
            "Data on lines 4, 6 of data file have impossible cell parameters: they have no volume and "
            "have been omitted");
}

TEST(DataFile, WrittenText) {
  eos_data_list_type dat;
  dat.title = "Quartz run 1";
  dat.system = "Trigonal";
  dat.pscale_name = "GPA";
  dat.vscale_name = "A^3";
  dat.ic_dat = flags_for({"T", "SIGT", "P", "SIGP", "V", "SIGV"});
  allocate_eos_data_list(2, dat);
  dat.eosd(1).t = 298.0f;
  dat.eosd(1).sigt = 1.0f;
  dat.eosd(1).p = 1.5f;
  dat.eosd(1).sigp = 0.05f;
  dat.eosd(1).v = 112.75f;
  dat.eosd(1).sigv = 0.02f;
  dat.eosd(2).t = 500.0f;
  dat.eosd(2).p = 2.25f;
  dat.eosd(2).v = 111.5f;
  // Numbers are right-aligned in 12 characters with six decimals, and esds that were not set
  // appear as zeros. The FORMAT line lists just the flagged columns, in data_names order and not
  // in the order they were filled.
  EXPECT_EQ(write_text(dat),
            "TITLE Quartz run 1\n"
            "#\n"
            "#  Data file written by TARN eos module\n"
            "#\n"
            "SYSTEM Trigonal\n"
            "#\n"
            "TSCALE  K\n"
            "#\n"
            "PSCALE GPA\n"
            "#\n"
            "VSCALE A^3\n"
            "#\n"
            "FORMAT 1 T sigT P sigP V sigV\n"
            "  298.000000    1.000000    1.500000    0.050000  112.750000    0.020000\n"
            "  500.000000    0.000000    2.250000    0.000000  111.500000    0.000000\n");

  // Blank system and pressure names produce no line, and TSCALE is absent without a T column. The
  // TITLE line is written even when empty.
  eos_data_list_type moduli;
  moduli.lscale_name = "A";
  moduli.ic_dat = flags_for({"P", "V"});
  allocate_eos_data_list(1, moduli);
  moduli.eosd(1).xtype = 2;
  moduli.eosd(1).p = 1.0f;
  moduli.eosd(1).v = 150.0f;
  EXPECT_EQ(write_text(moduli),
            "TITLE \n#\n#  Data file written by TARN eos module\n#\nLSCALE A\n#\n"
            "DATATYPE MODULI ADIABATIC\n#\nFORMAT 1 P V\n    1.000000  150.000000\n");
  // Only the kind changes, so the DATATYPE line alone must switch from adiabatic to isothermal.
  moduli.eosd(1).xtype = 1;
  EXPECT_NE(write_text(moduli).find("\nDATATYPE MODULI ISOTHERMAL\n#\nFORMAT 1 P V\n"),
            std::string::npos);
}

TEST(DataFile, WriteReadWriteRoundTrip) {
  // A dataset of the named columns, one row of values per observation.
  auto make = [](const char* system, int xtype, const std::vector<const char*>& cols,
                 const std::vector<std::vector<float>>& rows) {
    eos_data_list_type dat;
    dat.title = "Round trip";
    dat.system = system;
    dat.pscale_name = "KBAR";
    dat.vscale_name = "A^3";
    dat.lscale_name = "A";
    // No names leaves only slots 1 and 22 set, the two that a reader sets in any case. The columns
    // of the dataset are added in the next step.
    dat.ic_dat = flags_for({});
    for (const char* c : cols) dat.ic_dat(slot(c)) = 1;
    allocate_eos_data_list(static_cast<int>(rows.size()), dat);
    for (int i = 1; i <= dat.n; ++i) {
      eos_data_type& o = dat.eosd(i);
      // Use flag, first group and zero temperature are what the reader gives an observation by
      // itself, so the dataset can be compared with the one read back.
      o.iuse = 1;
      o.igrp(1) = 1;
      o.xtype = xtype;
      o.t = 0.0f;
      // slot counts from 4 and column_ref from 1, hence the 3 subtracted. Each row must have one
      // value per column name, in the same order.
      for (std::size_t j = 0; j < cols.size(); ++j)
        column_ref(o, slot(cols[j]) - 3) = rows[static_cast<std::size_t>(i - 1)][j];
    }
    return dat;
  };
  const struct {
    const char* what;
    eos_data_list_type dat;
  } cases[] = {
      {"volumes with esds",
       make("", 0, {"T", "SIGT", "P", "SIGP", "V", "SIGV"},
            {{298, 1, 0.0001f, 0.00005f, 163.25f, 0.012f}, {500, 2, 1.25f, 0.05f, 162.5f, 0.015f}})},
      {"volumes without esds", make("", 0, {"P", "V"}, {{10, 45.5f}, {20.5f, 44.125f}})},
      {"decimals a float does not hold exactly",
       make("", 0, {"T", "P", "SIGP", "V", "SIGV"},
            {{289.06f, 8.1234f, 0.0321f, 163.2531f, 0.0123f},
             {1234.5678f, 98.7654f, 0.1f, 20000.125f, 0.0007f}})},
      {"cells with angles",
       make("Monoclinic b-unique", 0,
            {"P", "SIGP", "A", "SIGA", "B", "SIGB", "C", "SIGC", "ALPHA", "SIGAL", "BETA", "SIGBE",
             "GAMMA", "SIGGA"},
            {{5, 0.1f, 8.25f, 0.001f, 12.875f, 0.002f, 7.0625f, 0.0015f, 90, 0, 116.25f, 0.02f, 90, 0},
             {6, 0.1f, 8.0f, 0.001f, 12.75f, 0.002f, 7.0f, 0.0015f, 90, 0, 116.5f, 0.02f, 90, 0}})},
      {"isothermal moduli", make("", 1, {"T", "P", "V"}, {{300, 2, 130.5f}, {400, 4, 140.25f}})},
      {"adiabatic moduli with esds",
       make("", 2, {"P", "SIGP", "V", "SIGV"}, {{3, 0.2f, 140, 1.5f}, {4.5f, 0.25f, 145, 2}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = write_text(c.dat);
    eos_data_list_type back = read_text(first);
    ASSERT_FALSE(err_eos) << err_eos_mess;
    // The first writing may round a value to six decimals, but after that the text must be stable:
    // reading and writing again may not change a digit.
    EXPECT_EQ(write_text(back), first);
    EXPECT_EQ(back.title, c.dat.title);
    EXPECT_EQ(back.system, c.dat.system);
    EXPECT_EQ(back.pscale_name, c.dat.pscale_name);
    EXPECT_EQ(back.vscale_name, c.dat.vscale_name);
    EXPECT_EQ(back.lscale_name, c.dat.lscale_name);
    EXPECT_EQ(back.ic_dat, c.dat.ic_dat);
    ASSERT_EQ(back.n, c.dat.n);
    for (int i = 1; i <= back.n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(back.eosd(i).iuse, 1);
      EXPECT_EQ(back.eosd(i).igrp, c.dat.eosd(i).igrp);
      // The file has one DATATYPE line for the whole dataset, so the kind of the first observation
      // is the expected one for all.
      EXPECT_EQ(back.eosd(i).xtype, c.dat.eosd(1).xtype);
      // Only the columns in the file are compared. The reader can fill others by itself, such as
      // the volume of the cells case, which has no V column.
      for (int k = 1; k <= 18; ++k)
        if (c.dat.ic_dat(k + 3) == 1) {
          // Half a unit of the sixth decimal covers the rounding in the text, and the relative
          // part covers float precision: for 20000.125 the tolerance is about 0.002.
          const float want = column(c.dat.eosd(i), k);
          EXPECT_NEAR(column(back.eosd(i), k), want, 5e-7 + 1e-7 * std::fabs(want)) << data_names(k);
        }
    }
  }
}

// Values that fill the F12.6 field, or overflow it, stay apart and read
// back to six decimals.
TEST(DataFile, WideValuesStaySeparated) {
  // 99999.99 is written with exactly 12 characters and leaves no room for a separating blank, and
  // -20000 already needs 13. The tiny values test the last decimal that is written.
  const std::vector<float> values = {1.0e-6f,  -1.0e-6f,  0.5f,      -0.5f,     -20000.0f,
                                     20000.0f, 99999.99f, -99999.99f, 123456.79f, -123456.79f,
                                     1.0e6f,   -1.0e6f,   3.25f};
  const int nv = static_cast<int>(values.size());
  eos_data_list_type dat;
  dat.system = "Triclinic";  // no constraints on the cells
  dat.ic_dat.fill(1);
  allocate_eos_data_list(nv, dat);
  for (int i = 1; i <= nv; ++i) {
    eos_data_type& o = dat.eosd(i);
    o.iuse = 1;
    o.igrp(1) = 1;
    // The index moves by one with each row and column, so over the 13 observations every column
    // holds every value, next to different neighbours.
    for (int k = 1; k <= 18; ++k) column_ref(o, k) = values[static_cast<std::size_t>((i + k) % nv)];
  }
  // Observation 1, column 5 takes values[6] = 99999.99. Because the first observation has a
  // volume, the impossible cells in this data are not used to compute any.
  ASSERT_GT(dat.eosd(1).v, 0.0f);  // volumes are not replaced from the cells

  const std::string text = write_text(dat);
  std::istringstream lines(text);
  std::string line;
  // Skips the header and stops with the FORMAT line consumed, so the next line read is the first
  // data row.
  while (std::getline(lines, line) && line.rfind("FORMAT", 0) != 0) {
  }
  for (int i = 1; i <= nv; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream words(line);
    std::string w;
    int count = 0;
    while (words >> w) ++count;
    // Two numbers written without a blank between them would be read as one word and lower the
    // count. Asterisks would mean that a value was replaced because it did not fit.
    EXPECT_EQ(count, 18) << line;
    EXPECT_EQ(line.find('*'), std::string::npos);
  }

  eos_data_list_type back = read_text(text);
  ASSERT_FALSE(err_eos) << err_eos_mess;
  ASSERT_EQ(back.n, nv);
  for (int i = 1; i <= nv; ++i)
    for (int k = 1; k <= 18; ++k) {
      SCOPED_TRACE(std::to_string(i) + " " + std::string(data_names(k)));
      const float expected = column(dat.eosd(i), k);
      EXPECT_NEAR(column(back.eosd(i), k), expected, 5.0e-7f + 1.0e-7f * std::fabs(expected));
    }
  EXPECT_EQ(write_text(back), text);
}

// Keywords count only as the first word of a line.
TEST(DataFile, KeywordsAreFirstWords) {
  // Keywords inside a title, after a comment sign or later in a line must have no effect. The
  // first word "Titles:" still counts as the title keyword, and the line starting with "Note" must
  // not be taken for the format line.
  const struct {
    const char* header;
    const char* title;
    const char* system;
    const char* pscale;
  } cases[] = {
      {"Title Data in the new format\n", "Data in the new format", "", ""},
      {"TITLE   Run with PScale and System notes\nPscale kbar\n",
       "Run with PScale and System notes", "", "KBAR"},
      {"# Format P V System Cubic\n! Title not this\nTitles: first\nSystem Cubic\n", "first",
       "Cubic", ""},
      {"Note on the format: Title and pscale GPa\n", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    eos_data_list_type dat = read_text(std::string(c.header) + "FORMAT P V\n1 2\n");
    ASSERT_FALSE(err_eos) << err_eos_mess;
    EXPECT_EQ(dat.title, c.title);
    EXPECT_EQ(dat.system, c.system);
    EXPECT_EQ(dat.pscale_name, c.pscale);
    ASSERT_EQ(dat.n, 1);
    EXPECT_EQ(dat.eosd(1).v, 2.0f);
  }
}

// Cell edges without angle columns describe right-angled cells.
TEST(DataFile, CellsWithoutAnglesAreRightAngled) {
  // Three edges are enough: the angles are set to 90, the system follows from the unequal edges,
  // and the volume is their product. The flags still name only A, B and C, so they describe the
  // file's columns and not the values filled in later.
  eos_data_list_type dat = read_text("Format A B C\n5 6 7\n5.1 6.1 7.1\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  ASSERT_EQ(dat.n, 2);
  EXPECT_EQ(dat.system, "Orthorhombic");
  expect_vec(dat.eosd(1).ang, {90, 90, 90});
  EXPECT_FLOAT_EQ(dat.eosd(1).v, 210.0f);
  EXPECT_FLOAT_EQ(dat.eosd(2).v, 5.1f * 6.1f * 7.1f);
  EXPECT_EQ(dat.ic_dat, flags_for({"A", "B", "C"}));

  dat = read_text("Format A B C\n5 5 5\n6 6 6\n");
  EXPECT_EQ(dat.system, "Cubic");
  EXPECT_FLOAT_EQ(dat.eosd(2).v, 216.0f);

  // The opposite direction, through the reader: a cubic volume of 125 gives edges of 5, with esd
  // 0.3 / 75 = 0.004.
  dat = read_text("System Cubic\nFormat V SIGV\n125 0.3\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  expect_vec(dat.eosd(1).cell, {5, 5, 5});
  expect_vec(dat.eosd(1).sigcell, {0.004f, 0.004f, 0.004f});
  expect_vec(dat.eosd(1).ang, {90, 90, 90});

  // Missing edges leave the angles alone.
  dat = read_text("Format A B\n5 6\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  expect_vec(dat.eosd(1).ang, {0, 0, 0});
  EXPECT_EQ(dat.eosd(1).v, 0.0f);
}

// Hostile input is refused or read, never a crash.
TEST(DataFile, HostileInput) {
  std::string wide_line = "Format P V\n";
  for (int i = 0; i < 5000; ++i) wide_line += "1 ";
  std::string wide_format = "Format";
  for (int i = 0; i < 5000; ++i) wide_format += " P";
  // The NUL case passes its length explicitly, because a string built from a plain literal would
  // end at the first NUL. The count 2147483648 is one more than a 32-bit int can hold.
  const struct {
    const char* what;
    std::string text;
    bool error;
  } cases[] = {
      {"NUL bytes", std::string("Format P V\n1\0 2\n\0\0\n", 17), true},
      {"5000 values on a line", wide_line + "\n", true},
      {"5000 format words", wide_format + "\n1\n", true},
      {"count nan", "Format nan P V\n1 2 3\n", true},
      {"count with a huge exponent", "Format 1e99999 P V\n1 2\n", true},
      {"count 2147483648", "Format 2147483648 P V\n1 2\n", true},
      {"huge data values", "Format P V\n1e99999 -1e99999\n", true},
      {"unbalanced quote", "Format \"P V\n1 2\n", true},
      {"quoted column", "Format \"P\" V\n1 2\n", false},
      {"long keyword line", "Title " + std::string(5000, 'x') + "\nFormat P V\n1 2\n", false},
      {"brackets everywhere", "Format P V\n((1)) )2(\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The error state is not reset between cases, so the readable ones that follow failures also
    // require the reader to clear an earlier error.
    eos_data_list_type dat = read_text(c.text);
    EXPECT_EQ(err_eos, c.error) << err_eos_mess;
    // Loops run from 1 to n, so even after a failed read n must not exceed the number of stored
    // observations.
    EXPECT_LE(dat.n, dat.eosd.size());
  }
}

// One esd column is enough to refuse brackets; the FORMAT word
// limit and the count of lines per observation.
TEST(DataFile, FormatLimitsAndASingleEsdColumn) {
  // P has the bracket but no esd column, while SIGV belongs to V. The line is refused all the
  // same.
  eos_data_list_type dat = read_text("Format P V SIGV\n1.5(2) 160 0.3\n");
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess,
            "Format says esds as numbers but esd in bracket found on  line 2 of data file!");

  // 22 words: the count and 21 names (T, P and V twice, the later value kept).
  dat = read_text(
      "Format 1 T SIGT P SIGP V SIGV A SIGA B SIGB C SIGC ALPHA SIGAL BETA SIGBE GAMMA SIGGA T P V\n"
      "1 0 2 0 3 0 5 0 6 0 7 0 90 0 90 0 90 0 300 4 210\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  ASSERT_EQ(dat.n, 1);
  // T stands in the first and the nineteenth column, with 1 and then 300. Columns are stored from
  // left to right, so the last one remains.
  EXPECT_FLOAT_EQ(dat.eosd(1).t, 300.0f);
  EXPECT_FLOAT_EQ(dat.eosd(1).p, 4.0f);

  // The count is the integer part of the first word.
  dat = read_text("Format 2.7 P V\n1\n2\n");
  ASSERT_FALSE(err_eos) << err_eos_mess;
  ASSERT_EQ(dat.n, 1);
  EXPECT_FLOAT_EQ(dat.eosd(1).v, 2.0f);
}
