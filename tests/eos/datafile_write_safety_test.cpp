// The data-file and calculation-table writers say when the file did not take
// what they wrote: a full device, a directory where the file cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "eos/eos.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_datafile.hpp"
#include "eos_sets.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tarn_eos;

// A small P-V dataset, read from its text as a user's file would be.
eos_data_list_type small_dataset() {
  const fs::path path =
      fs::path(::testing::TempDir()) / ("write_safety_" + std::to_string(getpid()) + ".dat");
  std::ofstream(path) << "TITLE quartz\nFORMAT 1 P sigP V sigV\n0.0 0.0 112.98 0.02\n"
                         "1.5 0.01 110.47 0.02\n3.0 0.01 108.40 0.03\n";
  eos_data_list_type dat;
  read_eos_datafile(path.string(), dat);
  fs::remove(path);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  EXPECT_EQ(dat.n, 3);
  return dat;
}

// The writers, each onto a stream.
struct writer {
  const char* name;
  std::function<void(std::ostream&)> write;
};

std::vector<writer> writers() {
  const eos_data_list_type dat = small_dataset();
  const eos_type eos = eos_sets::make_set(2, 3);
  return {
      {"write_eos_datafile", [dat](std::ostream& out) { write_eos_datafile(dat, out); }},
      {"write_calc_table",
       [eos](std::ostream& out) {
         int nrows = 0;
         int ierr = 0;
         write_calc_table(0.0f, 5.0f, 1.0f, 300.0f, 300.0f, 0.0f, "K", eos, out, nrows, ierr);
       }},
      {"write_calc_table_header",
       [eos](std::ostream& out) { write_calc_table_header(eos, out, "K"); }},
  };
}

TEST(WriteSafety, GoodStreamLeavesTheErrorStateClear) {
  for (const writer& w : writers()) {
    SCOPED_TRACE(w.name);
    init_err_eos();
    std::ostringstream out;
    w.write(out);
    EXPECT_FALSE(err_eos) << err_eos_mess;
    EXPECT_FALSE(out.str().empty());
  }
}

TEST(WriteSafety, FullDeviceSetsTheErrorState) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const writer& w : writers()) {
    SCOPED_TRACE(w.name);
    init_err_eos();
    std::ofstream out("/dev/full");
    ASSERT_TRUE(out.is_open());
    w.write(out);
    EXPECT_TRUE(err_eos);
    EXPECT_NE(err_eos_mess.find("Error writing"), std::string::npos) << err_eos_mess;
  }
}

// A file that cannot be made: its directory is a regular file (ENOTDIR),
// which stops the superuser too, where a read-only directory would not.
TEST(WriteSafety, ReadOnlyDirectorySetsTheErrorState) {
  const fs::path not_a_dir =
      fs::path(::testing::TempDir()) / ("write_safety_file_" + std::to_string(getpid()));
  std::ofstream(not_a_dir) << "a file\n";
  for (const writer& w : writers()) {
    SCOPED_TRACE(w.name);
    init_err_eos();
    std::ofstream out(not_a_dir / "out.txt");
    ASSERT_FALSE(out.is_open());
    w.write(out);
    EXPECT_TRUE(err_eos);
    EXPECT_NE(err_eos_mess.find("Error writing"), std::string::npos) << err_eos_mess;
  }
  EXPECT_EQ(korvan_test::read_file(not_a_dir), "a file\n");
  fs::remove(not_a_dir);
}

// A long table onto a full device stops instead of running over the whole
// grid, and its last point's message gives way to the write failure.
TEST(WriteSafety, TableOntoAFullDeviceStopsEarly) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const eos_type eos = eos_sets::make_set(2, 3);
  std::ofstream out("/dev/full");
  int nrows = 0;
  int ierr = 0;
  init_err_eos();
  write_calc_table(0.0f, 10.0f, 0.01f, 300.0f, 400.0f, 1.0f, "K", eos, out, nrows, ierr);
  EXPECT_TRUE(err_eos);
  EXPECT_NE(err_eos_mess.find("Error writing the calculation table"), std::string::npos);
  EXPECT_LE(nrows, 1001);
}

}  // namespace
