// The EoS parameter file never loses a set without a word: files cut short
// are refused, failed writes set the error state, and values that their
// fields cannot hold are reported on writing and on reading back.
#include "eos/eos.hpp"
#include "eos/eos_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

#include "eos_sets.hpp"

namespace {

using tarn_eos::eos_list_type;
using tarn_eos::eos_type;
using Lines = std::vector<std::string>;

using eos_sets::written;

Lines split(const std::string& text) { return korvan_test::split_lines(text); }

std::string joined(const Lines& lines, std::size_t k) {
  std::string text;
  for (std::size_t i = 0; i < k; ++i) text += lines[i] + '\n';
  return text;
}

// A scratch file under the test temporary directory.
std::string scratch(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "eossafe_" + info->name() + "_" + tag + ".eos";
}

void put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Reads the file from a cleared error state.
eos_list_type read_file(const std::string& name) {
  tarn_eos::init_err_eos();
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(name, list);
  return list;
}

// A BM3 set with a Berman thermal model, a Landau transition, comments, a
// density and a variance-covariance matrix of all refinable parameters.
eos_type rich_set() {
  eos_type e = eos_sets::make_set(2, 3, 1);
  e.itran = 1;
  tarn_eos::init_eos_transition(e);
  e.params(24) = 0.0025f;
  e.title = "Truncation test";
  e.comment(1) = "First comment";
  e.comment(2) = "Second comment";
  e.density0 = 3.2f;
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  std::vector<int> refined;
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    if (e.iuse(i) == 1) refined.push_back(i);
  for (std::size_t k = 0; k < refined.size(); ++k) {
    const int i = refined[k];
    const float sd = 0.01f * std::fabs(e.params(i)) + 1.0e-3f / e.factor(i);
    e.vcv(i, i) = sd * sd;
    e.esd(i) = sd;
    if (k > 0) e.vcv(i, refined[k - 1]) = e.vcv(refined[k - 1], i) = 0.3f * sd * e.esd(refined[k - 1]);
  }
  return e;
}

// The number (1-based) of the last line of the matrix: the end of the last
// block of a written set.
std::size_t last_matrix_row(const Lines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "  Variance-Covariance matrix=") return i + 1 + tarn_eos::n_eospar;
  return 0;
}

// ---------------------------------------------------------------------------
// Files cut short.

// Every cut of a written file: refused with the file and the line, or, once
// the cut is past the last matrix row, the whole set.  A second set cut
// short leaves the first one as it was.
TEST(EosFileSafety, EveryTruncationIsRefusedOrReadsWhole) {
  const std::string text = written(rich_set());
  const Lines lines = split(text);
  const std::size_t end = last_matrix_row(lines);
  ASSERT_EQ(end + 2, lines.size());
  const std::string name = scratch("cut");
  put(name, text);
  const eos_list_type full = read_file(name);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_EQ(full.n, 1);
  ASSERT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess;

  for (const bool second : {false, true}) {
    const std::string before = second ? text : std::string();
    const int n_before = second ? static_cast<int>(lines.size()) : 0;
    for (std::size_t k = 1; k <= lines.size(); ++k) {
      SCOPED_TRACE((second ? "second set, " : "") + std::string("first ") + std::to_string(k) + " lines");
      put(name, before + joined(lines, k));
      const eos_list_type list = read_file(name);
      ASSERT_EQ(list.n, second && k >= 2 ? 2 : 1);
      // One more line of the first set is a blank line of its own.
      if (k >= end || (second && k == 1)) {
        EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
        EXPECT_TRUE(list.eos(list.n) == full.eos(1));
      } else {
        EXPECT_TRUE(tarn_eos::err_eos);
        EXPECT_NE(tarn_eos::err_eos_mess.find(" file " + name + " at line " + std::to_string(n_before + k)),
                  std::string::npos)
            << tarn_eos::err_eos_mess;
        if (second) {
          EXPECT_TRUE(list.eos(1) == full.eos(1));
        }
      }
    }
  }
  std::remove(name.c_str());
}

TEST(EosFileSafety, TextsThatAreNoWholeSet) {
  const Lines lines = split(written(rich_set()));
  const std::size_t end = last_matrix_row(lines);
  std::string cut_in_last_row = joined(lines, end);
  cut_in_last_row.resize(cut_in_last_row.size() - 100);  // a write stopped inside a line
  struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"hello world", "hello world\n", "No EoS found in EoS file NAME at line 1"},
      {"no keyword", "Subtitle = z\n\n  some words\n", "No EoS found in EoS file NAME at line 3"},
      {"heading alone", " \n Korvan parameter file\n",
       "EoS parameter set cut short before its Variance-Covariance matrix in file NAME at line 2"},
      {"matrix rows missing", joined(lines, end - 9),
       "EoS parameter set cut short in its Variance-Covariance matrix (50 of its 59 rows) in file NAME at line " +
           std::to_string(end - 9)},
      {"last row cut inside", cut_in_last_row,
       "EoS parameter set cut short in the last row of its Variance-Covariance matrix in file NAME at line " +
           std::to_string(end)},
  };
  const std::string name = scratch("text");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(name, c.text);
    std::string message = c.message;
    message.replace(message.find("NAME"), 4, name);
    read_file(name);
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, message);
    eos_type e;
    tarn_eos::init_err_eos();
    tarn_eos::read_eos_file(name, e);
    EXPECT_EQ(tarn_eos::err_eos_mess, message);
  }
  std::remove(name.c_str());
}

// Files without a heading line keep their rules: keyword lines alone, or
// parameters without a matrix, make a set.
TEST(EosFileSafety, FilesWithoutHeadingReadAsBefore) {
  const std::string name = scratch("bare");
  for (const char* text : {"Title =bare\nModel =  3\n", "Model =  2\nParam = 1 40.0000\nParam = 2 160.000\n"}) {
    SCOPED_TRACE(text);
    put(name, text);
    const eos_list_type list = read_file(name);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    ASSERT_EQ(list.n, 1);
    EXPECT_NE(list.eos(1).imodel, 0);
  }
  std::remove(name.c_str());
}

// ---------------------------------------------------------------------------
// Failed writes.

void expect_write_fails(std::ostream& out) {
  tarn_eos::init_err_eos();
  tarn_eos::write_eos_file(rich_set(), out);
  EXPECT_TRUE(tarn_eos::err_eos);
  EXPECT_EQ(tarn_eos::err_eos_mess.rfind("Error writing the EoS file", 0), 0u) << tarn_eos::err_eos_mess;
}

TEST(EosFileSafety, WriteOntoAFullDevice) {
  std::ofstream out("/dev/full");
  ASSERT_TRUE(out.is_open());
  expect_write_fails(out);
}

TEST(EosFileSafety, WriteOntoAStreamThatHasFailed) {
  std::ofstream missing("/nonexistent/dir/set.eos");
  ASSERT_TRUE(missing.fail());
  expect_write_fails(missing);
  std::ostringstream bad;
  bad.setstate(std::ios::badbit);
  expect_write_fails(bad);
  // A sound stream leaves the state clear.
  std::ostringstream good;
  tarn_eos::init_err_eos();
  tarn_eos::write_eos_file(rich_set(), good);
  EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
}

// A file that cannot be made, for the superuser too: its directory is a
// regular file (ENOTDIR).
TEST(EosFileSafety, WriteIntoAReadOnlyDirectory) {
  const std::filesystem::path not_a_dir = ::testing::TempDir() + "eossafe_file_" + std::to_string(getpid());
  std::ofstream(not_a_dir) << "a file\n";
  std::ofstream out(not_a_dir / "set.eos");
  EXPECT_FALSE(out.is_open());
  EXPECT_TRUE(out.fail());
  expect_write_fails(out);
  std::filesystem::remove(not_a_dir);
}

// ---------------------------------------------------------------------------
// Values that their fields cannot hold.

TEST(EosFileSafety, ValuesTheirFieldsCannotHoldWarn) {
  struct {
    const char* name;
    eos_type set;
    const char* write_warning;  // nullptr: none
    const char* read_error;     // nullptr: the set reads back
  } cases[] = {
      {"K0 in Pa", [] {
         eos_type e = eos_sets::make_set(2, 3);
         e.pscale_name = "Pa";
         e.params(2) = 3.7e10f;
         return e;
       }(),
       "Values not held by their fields in the EoS file: K0 (parameter 2) written as Inf",
       "Error reading the EoS Parameters: Inf is no value for K0 (parameter 2)"},
      {"tiny K'' and Pref", [] {
         eos_type e = eos_sets::make_set(2, 4);
         e.params(4) = -2.0e-6f;
         e.pref = 1.0e-6f;
         return e;
       }(),
       "Values not held by their fields in the EoS file: Pref written as 0, Kpp (parameter 4) written as 0",
       nullptr},
      {"tiny angle coefficient", [] {
         eos_type e;
         tarn_eos::init_eos_type(e);
         e.iangle = 1;
         e.angle_poly(1, 1, 2) = 3.0e-6f;
         return e;
       }(),
       "Values not held by their fields in the EoS file: angle parameter 3 written as 0", nullptr},
      // An infinite shear modulus is the unlimited value that Inf stands for.
      {"infinite shear modulus", eos_sets::make_set(2, 3), nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tarn_eos::init_err_eos();
    const std::string text = written(c.set);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    EXPECT_EQ(tarn_eos::warn_eos, c.write_warning != nullptr);
    if (c.write_warning) {
      EXPECT_EQ(tarn_eos::warn_eos_mess, c.write_warning);
    }

    const std::string name = scratch("field");
    put(name, text);
    const eos_list_type list = read_file(name);
    std::remove(name.c_str());
    EXPECT_EQ(tarn_eos::err_eos, c.read_error != nullptr) << tarn_eos::err_eos_mess;
    if (c.read_error) {
      EXPECT_EQ(tarn_eos::err_eos_mess, c.read_error);
    }
    EXPECT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess;
    EXPECT_EQ(list.n, 1);
  }
}

}  // namespace
