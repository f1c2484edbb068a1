// Replacing a file through the console never loses the old one: the new
// text takes its place only when it was written whole; failed writes are
// reported; a typed directory becomes current only with an opened file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_settings.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::ConsoleTest;
using korvan_test::read_all;
using korvan_test::keyboard_ended;
using namespace tov_console;

constexpr fs::perms shared_read =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

class FileReplaceSafety : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = fs::canonical(fs::path(::testing::TempDir())) /
           ("file_replace_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    init_params();
    record_ = console_file_type{"", "file for data", 31, false, "dat", ""};
  }
  void TearDown() override {
    close_file(record_);
    for (auto& line : initparms) line.clear();
    ConsoleTest::TearDown();
    fs::remove_all(dir_);
  }
  // An existing file "old\n" that only its owner writes and its group reads.
  void old_file(const fs::path& path) {
    std::ofstream(path) << "old\n";
    fs::permissions(path, shared_read);
  }
  // korvan7c in the working directory on typed.txt, under a file-size
  // limit of 0 blocks when limited (every write of a file fails, for the
  // superuser too); the screen comes through a pipe, since the limit stops
  // any file the child writes, a redirected output too.
  std::string korvan7c(bool limited) {
    const std::string cmd = "cd '" + (dir_ / "work").string() + "' && HOME='" +
                            (dir_ / "home").string() + "' sh -c \"trap '' XFSZ; " +
                            (limited ? "ulimit -f 0;" : "") + " '" KORVAN7C "' < typed.txt 2>&1\"";
    int status = -1;
    const std::string shown = korvan_test::command_output(cmd, status);
    EXPECT_TRUE(status != -1 && WIFEXITED(status));
    return shown;
  }
  std::vector<std::string> work_files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "work"))
      names.push_back(e.path().filename());
    return names;
  }
  std::string wdir() {
    std::string value;
    int status = 1;
    get_param("WDIR", value, status);
    return value;
  }
  fs::path dir_;
  console_file_type record_;
};

struct replace_mode {
  const char* mode;
  std::vector<std::string> typed;  // the answers after the pending name
};
const replace_mode replace_modes[] = {{"REPLACE", {}}, {"REPLACE CONFIRM", {"y"}}};

TEST_F(FileReplaceSafety, NewTextTakesTheOldFilesPlaceOnClosing) {
  for (const auto& m : replace_modes) {
    SCOPED_TRACE(m.mode);
    old_file("f.dat");
    type(m.typed);
    pending("f");
    open_file(record_, m.mode);
    ASSERT_TRUE(record_.is_open);
    EXPECT_EQ(record_.name, "f.dat");
    *unit_stream(record_.unit) << "new\n";
    // Until the record is closed the old file is what is on disk.
    EXPECT_EQ(read_all("f.dat"), "old\n");
    EXPECT_TRUE(close_file(record_));
    EXPECT_EQ(read_all("f.dat"), "new\n");
    EXPECT_EQ(fs::status("f.dat").permissions(), shared_read);
    EXPECT_EQ(work_files(), std::vector<std::string>{"f.dat"});
    EXPECT_EQ(screen_text().find("WARNING"), std::string::npos);
  }
}

TEST_F(FileReplaceSafety, FailedWriteKeepsTheOldFileAndSaysSo) {
  for (const auto& m : replace_modes) {
    SCOPED_TRACE(m.mode);
    old_file("f.dat");
    type(m.typed);
    pending("f");
    open_file(record_, m.mode);
    ASSERT_TRUE(record_.is_open);
    std::fstream* out = unit_stream(record_.unit);
    *out << "half a file\n";
    out->setstate(std::ios::badbit);  // as a full disk leaves the stream
    EXPECT_FALSE(close_file(record_));
    EXPECT_FALSE(record_.is_open);
    EXPECT_EQ(read_all("f.dat"), "old\n");
    EXPECT_EQ(work_files(), std::vector<std::string>{"f.dat"});
    EXPECT_NE(screen_text().find(
                  "*****WARNING: Error writing to file f.dat: the old file is kept unchanged"),
              std::string::npos);
  }
}

TEST_F(FileReplaceSafety, FailedAppendIsReported) {
  old_file("f.dat");
  pending("f");
  open_file(record_, "APPEND");
  ASSERT_TRUE(record_.is_open);
  unit_stream(record_.unit)->setstate(std::ios::badbit);
  EXPECT_FALSE(close_file(record_));
  EXPECT_NE(screen_text().find("*****WARNING: Error writing to file f.dat\n"), std::string::npos);
  // Reading a file to its end is no failure.
  pending("f");
  open_file(record_, "OLD");
  ASSERT_TRUE(record_.is_open);
  std::string line;
  while (std::getline(*unit_stream(record_.unit), line)) {
  }
  EXPECT_TRUE(close_file(record_));
  EXPECT_EQ(screen_text().find("WARNING"), std::string::npos);
}

TEST_F(FileReplaceSafety, TypedDirectoryBecomesCurrentOnlyWithAnOpenedFile) {
  fs::create_directories("sub");
  std::ofstream("sub/taken.eos") << "old\n";
  const struct {
    const char* mode;
    const char* typed;
  } refused[] = {{"OLD", "sub/none.eos"}, {"REPLACE", "nodir/x.dat"}, {"NEW", "sub/taken.eos"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    type({c.typed, ""});
    EXPECT_NO_THROW(open_file(record_, c.mode));
    EXPECT_FALSE(record_.is_open);
    EXPECT_EQ(fs::current_path(), dir_ / "work");
    EXPECT_EQ(wdir(), "");
  }
  // The same prompt, once a name opens, moves there.
  type({"sub/taken.eos", "sub/made.eos"});
  open_file(record_, "NEW");
  ASSERT_TRUE(record_.is_open);
  EXPECT_EQ(record_.name, (dir_ / "work/sub/made.eos").string());
  EXPECT_EQ(fs::current_path(), dir_ / "work/sub");
  EXPECT_EQ(wdir(), (dir_ / "work/sub").string());
}

// SAVE onto an existing EoS file by the program itself, with and without a
// file-size limit that makes every write fail.
// A folder or a device typed as a file name, in every open mode, is
// refused as no regular file, with or without the default extension: no
// file is made beside it, and neither the current nor the saved working
// folder moves there.
TEST_F(FileReplaceSafety, FolderOrDeviceIsRefusedAndTheWorkingFolderStays) {
  fs::create_symlink("/dev/zero", "zero.dat");
  for (const char* mode : {"OLD", "REPLACE", "REPLACE CONFIRM", "NEW", "APPEND", ""}) {
    SCOPED_TRACE(mode);
    type({"/dev/full", "/", "zero", "/dev/./null", ""});
    EXPECT_NO_THROW(open_file(record_, mode));
    EXPECT_FALSE(record_.is_open);
    const std::string shown = screen_text();
    for (const std::string& name : std::vector<std::string>{"/dev/full", "/", (dir_ / "work/zero.dat").string(), "/dev/./null"})
      EXPECT_EQ(korvan_test::count(shown, "*****File " + name + " cannot be used: it is not a regular file"), 1)
          << name << "\n" << shown;
    EXPECT_EQ(fs::current_path(), dir_ / "work");
    EXPECT_EQ(wdir(), "");
  }
  EXPECT_FALSE(fs::exists("/dev/full.dat"));
  EXPECT_FALSE(fs::exists("/.dat"));
  // A folder beside a file of the name with the extension: the file opens.
  fs::create_directories("mgo");
  std::ofstream("mgo.dat") << "data\n";
  type({"mgo"});
  open_file(record_, "OLD");
  ASSERT_TRUE(record_.is_open);
  EXPECT_EQ(record_.name, "mgo.dat");
}

TEST_F(FileReplaceSafety, SaveOntoAnExistingFileUnderAFileSizeLimit) {
  fs::copy_file(fs::path(KORVAN_TEST_DATA).parent_path().parent_path() / "examples" / "bm3_example.eos", "in.eos");
  std::ofstream("typed.txt") << "LOAD in.eos\nSAVE out.eos\nY\nY\nEXIT\n";
  const struct {
    bool limited;
    bool replaced;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limited ? "limited" : "no limit");
    old_file("out.eos");
    const std::string shown = korvan7c(c.limited);
    const std::string saved = read_all("out.eos");
    if (c.replaced) {
      EXPECT_NE(shown.find("Eos parameters written to file out.eos"), std::string::npos) << shown;
      EXPECT_NE(saved.find("Birch-Murnaghan"), std::string::npos) << saved;
    } else {
      EXPECT_NE(shown.find("*****WARNING: Error writing to file out.eos: the EoS parameters may "
                           "not have been saved"),
                std::string::npos)
          << shown;
      EXPECT_EQ(shown.find("Eos parameters written to file"), std::string::npos);
      EXPECT_EQ(saved, "old\n");
    }
    EXPECT_EQ(fs::status("out.eos").permissions(), shared_read);
    EXPECT_EQ(work_files().size(), 3u);  // in.eos, out.eos, typed.txt: no temporary left
  }
}

// WRITE and SAVE to new names on a device that takes no byte: the files
// they made are removed and the failure is said; WRITE over an existing file
// keeps its old bytes.  Without the limit the same lines write all three.
TEST_F(FileReplaceSafety, FailedWritesToNewNamesLeaveNoFile) {
  const fs::path data = fs::path(KORVAN_TEST_DATA);
  fs::copy_file(data.parent_path().parent_path() / "examples" / "bm3_example.eos", "in.eos");
  fs::copy_file(data / "console" / "six_volumes.dat", "six.dat");
  std::ofstream("typed.txt") << "READ six.dat\nWRITE new.dat\n\nWRITE old.dat\n\nY\n"
                                "LOAD in.eos\nSAVE new.eos\nY\nEXIT\n";
  for (const bool limited : {true, false}) {
    SCOPED_TRACE(limited ? "limited" : "no limit");
    fs::remove("new.dat");
    fs::remove("new.eos");
    old_file("old.dat");
    const std::string shown = korvan7c(limited);
    if (limited) {
      EXPECT_FALSE(fs::exists("new.dat"));
      EXPECT_FALSE(fs::exists("new.eos"));
      EXPECT_EQ(read_all("old.dat"), "old\n");
      EXPECT_NE(shown.find("*****WARNING: The data could not be written to file new.dat: no file was made"),
                std::string::npos)
          << shown;
      EXPECT_NE(shown.find("*****WARNING: The data could not be written to file old.dat: the file has "
                           "not been changed"),
                std::string::npos);
      EXPECT_NE(shown.find("*****WARNING: Error writing to file new.eos: the EoS parameters may not "
                           "have been saved"),
                std::string::npos);
      EXPECT_EQ(shown.find("data points were written to file"), std::string::npos);
    } else {
      EXPECT_NE(shown.find("        6 data points were written to file new.dat"), std::string::npos) << shown;
      EXPECT_NE(shown.find("        6 data points were written to file old.dat"), std::string::npos);
      EXPECT_NE(shown.find("Eos parameters written to file new.eos"), std::string::npos);
      EXPECT_NE(read_all("new.dat").find("FORMAT 1"), std::string::npos);
      EXPECT_NE(read_all("old.dat").find("FORMAT 1"), std::string::npos);
      EXPECT_NE(read_all("new.eos").find("Birch-Murnaghan"), std::string::npos);
    }
  }
}

}  // namespace
