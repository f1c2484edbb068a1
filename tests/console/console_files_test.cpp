// Tests of console file records: name sources, default extensions, open
// modes and their questions, directories typed at the name prompt.
#include "console/shell/console_files.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console_fixture.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/text.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::ConsoleTest;
using korvan_test::read_all;
using korvan_test::keyboard_ended;
using namespace tov_console;

// A scratch directory that is current during the test, with HOME in it.
class ConsoleFiles : public ConsoleTest {
 protected:
  // The base SetUp has to run first: it records the working directory and HOME that TearDown puts
  // back, and both are changed below. Run later, it would save the scratch values instead.
  void SetUp() override {
    ConsoleTest::SetUp();
    // Canonical, because the tests compare paths built from dir_ with fs::current_path(), which
    // gives resolved names. A symbolic link in the temporary path would make equal folders differ
    // as text.
    dir_ = fs::canonical(fs::path(::testing::TempDir())) /
           ("console_files_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "home");
    fs::current_path(dir_);
    setenv("HOME", (dir_ / "home").c_str(), 1);
    init_params();
    // The record starts closed on unit 31. "file for data" is the wording that appears in prompts
    // and messages, and "dat" is the extension added to a bare name, as in data.dat.
    record_ = console_file_type{"", "file for data", 31, false, "dat", ""};
  }
  // The scratch directory goes last, since it, or a folder in it, is the working directory until
  // the base TearDown returns to the start directory. The record is closed before its file is
  // removed.
  void TearDown() override {
    close_file(record_);
    for (auto& line : initparms) line.clear();
    ConsoleTest::TearDown();
    fs::remove_all(dir_);
  }
  // Replaces any earlier content and creates the folders on the way. The default text "old" is
  // what the mode tests look for to tell a kept file from a written one.
  void touch(const fs::path& path, const std::string& text = "old\n") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The directory stored in the settings under WDIR. The status is not looked at, so a setting
  // that was not found also reads as "" here.
  std::string wdir() {
    std::string value;
    int status = 1;
    get_param("WDIR", value, status);
    return value;
  }
  fs::path dir_;
  console_file_type record_;
};

// A bare name gets ".dat", also when it holds a blank. A name with its own extension, or a pending
// name with a directory part such as ./run1/data, is opened as given.
TEST_F(ConsoleFiles, PendingNamesGetTheDefaultExtension) {
  fs::create_directories(dir_ / "run1");
  const struct {
    const char* name;
    const char* opened;
  } cases[] = {{"data", "data.dat"}, {"data.txt", "data.txt"}, {"./run1/data", "./run1/data"},
               {"my data", "my data.dat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pending(c.name);
    open_file(record_);
    ASSERT_TRUE(record_.is_open);
    EXPECT_EQ(record_.name, c.opened);
    EXPECT_TRUE(fs::exists(dir_ / c.opened));
    // The message names the file where it was opened: in the working
    // directory, which need not be the shell's.
    EXPECT_EQ(screen_text(), "\n\nSuccessfully opened file for data\nNamed " +
                                 (dir_ / c.opened).lexically_normal().string() + "\n\n");
    close_file(record_);
    // Closing empties the name as well as the flag, so the next case starts from a fresh record
    // without the already-open question.
    EXPECT_EQ(record_.name, "");
    EXPECT_FALSE(record_.is_open);
  }
  // A command-line name with a directory moves nothing.
  EXPECT_EQ(fs::current_path(), dir_);
  // Only the name prompt sets WDIR and the working directory, as
  // DirectoryTypedAtThePromptBecomesCurrent shows; a pending name leaves both alone.
  EXPECT_EQ(wdir(), "");
}

// Every case opens the pending name f, hence f.dat, and writes "new" if the open succeeds. Modes
// are matched without regard to case.
TEST_F(ConsoleFiles, ModesDecideWhatHappensToAnExistingFile) {
  const struct {
    const char* mode;
    bool existing;
    // An empty list also proves that no question was asked: a read would find the keyboard ended
    // and throw. In {"", ""} the first blank takes the default N of the overwrite question and the
    // second leaves the name prompt.
    std::vector<std::string> typed;  // answers after the pending name
    bool opened;
    // Null means that the file must not exist afterwards. "old" and "new" have the same length, so
    // "new" alone is also the result when the old text is overwritten in place from its start.
    const char* content;              // after writing "new"
    std::string message;
  } cases[] = {
      {"", true, {}, true, "new\n", ""},
      {"append", true, {}, true, "old\nnew\n", ""},
      {"APPEND", false, {}, true, "new\n", ""},
      {"REPLACE", true, {}, true, "new\n", ""},
      {"REPLACE CONFIRM", true, {"y"}, true, "new\n", "*****File " + (dir_ / "f.dat").string() + " exists\n"},
      {"REPLACE CONFIRM", true, {"", ""}, false, "old\n", "*****File " + (dir_ / "f.dat").string() + " exists\n"},
      {"REPLACE CONFIRM", false, {}, true, "new\n", ""},
      {"NEW", true, {""}, false, "old\n", "*****File already exists, overwriting not allowed\n"},
      {"NEW", false, {}, true, "new\n", ""},
      {"OLD", false, {""}, false, nullptr,
       "*****File " + (dir_ / "f.dat").string() + " does not exist, but is required to pre-exist\n"},
      {"old", true, {}, true, "new\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.existing ? " existing" : " missing"));
    // Each case starts without the file, whatever the case before it left behind.
    fs::remove(dir_ / "f.dat");
    if (c.existing) touch(dir_ / "f.dat");
    type(c.typed);
    pending("f");
    open_file(record_, c.mode);
    EXPECT_EQ(record_.is_open, c.opened);
    if (record_.is_open) {
      *unit_stream(record_.unit) << "new\n";
      // Closed before the content is compared, so that the written line has left the stream's
      // buffer.
      close_file(record_);
    }
    // Taken once and kept, because screen_text() empties the capture and two checks below need the
    // text.
    const std::string shown = screen_text();
    if (!c.message.empty()) {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    }
    if (c.content) {
      EXPECT_EQ(read_all(dir_ / "f.dat"), c.content);
    } else {
      // OLD must not create the file that it reports as absent.
      EXPECT_FALSE(fs::exists(dir_ / "f.dat"));
    }
    // A refused name is asked for again at the prompt.
    if (!c.opened) {
      EXPECT_NE(shown.find("Input name for file for data (Blank to exit):"), std::string::npos);
    }
  }
}

// The N answers the overwrite question for keep.dat, and "other" then answers the name prompt. The
// new name gets the default extension too, and the refused file keeps its content.
TEST_F(ConsoleFiles, RefusedOverwriteAsksForAnotherName) {
  touch(dir_ / "keep.dat");
  type({"N", "other"});
  pending("keep");
  open_file(record_, "REPLACE CONFIRM");
  ASSERT_TRUE(record_.is_open);
  EXPECT_EQ(record_.name, "other.dat");
  EXPECT_EQ(read_all(dir_ / "keep.dat"), "old\n");
  EXPECT_NE(screen_text().find("Do you want to overwrite it (Y/N) <N>?"), std::string::npos);
}

TEST_F(ConsoleFiles, AlreadyOpenQuestion) {
  pending("first");
  open_file(record_);
  ASSERT_TRUE(record_.is_open);
  // Drops the messages of the first open, so that the comparison below sees the question alone.
  screen_text();
  // An empty answer keeps the open file; the pending text is not used.
  type({""});
  pending("second");
  open_file(record_);
  EXPECT_TRUE(record_.is_open);
  EXPECT_EQ(record_.name, "first.dat");
  // The whole text is compared: after the blank answer no name prompt may follow.
  EXPECT_EQ(screen_text(),
            "\nfile for data named first.dat is already open\n"
            "Do you want to close this and open a new file (Y/N)?");
  // Yes: the new name is always asked for.
  type({"y", "third"});
  pending("second");
  open_file(record_);
  EXPECT_EQ(record_.name, "third.dat");
  // The pending "second" was dropped, not tried first: its file was never created.
  EXPECT_FALSE(fs::exists(dir_ / "second.dat"));
}

// Nothing is pending, so the name comes from the prompt. There the directory part becomes both the
// working directory and WDIR, for a relative and for an absolute path.
TEST_F(ConsoleFiles, DirectoryTypedAtThePromptBecomesCurrent) {
  touch(dir_ / "sub" / "run.eos");
  type({"sub/run.eos"});
  open_file(record_, "OLD");
  ASSERT_TRUE(record_.is_open);
  EXPECT_EQ(fs::current_path(), dir_ / "sub");
  EXPECT_EQ(wdir(), (dir_ / "sub").string());
  // Opened, and named, by its resolved path, so it can be read again.
  EXPECT_EQ(record_.name, (dir_ / "sub/run.eos").string());
  // Without this the next open_file would ask the already-open question and read the typed path as
  // its answer.
  close_file(record_);

  touch(dir_ / "abs" / "x" / "run.eos");
  type({(dir_ / "abs/x/run.eos").string()});
  open_file(record_, "OLD");
  ASSERT_TRUE(record_.is_open);
  EXPECT_EQ(fs::current_path(), dir_ / "abs/x");
  EXPECT_EQ(wdir(), (dir_ / "abs/x").string());
  EXPECT_EQ(record_.name, (dir_ / "abs/x/run.eos").string());
}

TEST_F(ConsoleFiles, EmptyAnswerAtTheNamePromptOpensNothing) {
  type({""});
  open_file(record_, "OLD");
  EXPECT_FALSE(record_.is_open);
  EXPECT_EQ(screen_text(), "\n\nInput name for file for data (Blank to exit):");
  // A folder is no file: refused, and the name asked again.
  fs::create_directories(dir_ / "adir.dat");
  // "adir" becomes adir.dat, the folder just made. The blank line answers the second name prompt
  // and ends the call.
  type({"adir", ""});
  open_file(record_, "REPLACE");
  EXPECT_FALSE(record_.is_open);
  EXPECT_NE(screen_text().find("*****File " + (dir_ / "adir.dat").string() +
                               " cannot be used: it is not a regular file\n"),
            std::string::npos);
}

// read_file opens the file by the name in the record, with no prompt. The blank line counts and
// the final newline adds no fourth line, so n is 3.
TEST_F(ConsoleFiles, WholeFileIsReadIntoLines) {
  touch(dir_ / "lines.txt", "one\n\nthree\n");
  record_.name = (dir_ / "lines.txt").string();
  // Neither outcome gives -1: success sets 0 and the failures below set 1.
  int n = 0, ierr = -1;
  tarn::darray<std::string> lines;
  std::string message;
  tov_utilities::read_file(record_, n, lines, ierr, message);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(tarn::trim(lines(3)), "three");
  // After a successful read the file stays open, and closing it is left to the caller.
  EXPECT_TRUE(record_.is_open);
  close_file(record_);

  const struct {
    std::string name;
    std::string message;
    // A name that could not be opened stays in the record. The empty file was opened and closed
    // again, which clears the name.
    bool name_kept;
  } failures[] = {
      {"", "File cannot be read: No file name given", true},
      {"missing.txt", "*****Error opening file: missing.txt", true},
      {"empty.txt", "*****Error in reading file: empty.txt or it is empty", false},
  };
  touch(dir_ / "empty.txt", "");
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    record_.name = f.name;
    tov_utilities::read_file(record_, n, lines, ierr, message);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(message, f.message);
    EXPECT_FALSE(record_.is_open);
    EXPECT_EQ(record_.name, f.name_kept ? f.name : "");
    // A failed read must leave no stream on the unit.
    EXPECT_EQ(unit_stream(record_.unit), nullptr);
  }
}

TEST_F(ConsoleFiles, PromptNameInADottedDirectoryGetsTheExtension) {
  // The current directory's name holds a "."; the typed name does not.
  const fs::path cwd = dir_ / "v1.0";
  touch(cwd / "sub" / "data.dat");
  fs::current_path(cwd);
  // The file exists already, so "y" is needed for the overwrite question.
  type({"sub/data", "y"});
  open_file(record_, "REPLACE CONFIRM");
  ASSERT_TRUE(record_.is_open);
  EXPECT_EQ(record_.name, (cwd / "sub/data.dat").string());
  EXPECT_NE(screen_text().find("*****File " + (cwd / "sub/data.dat").string() + " exists\n"),
            std::string::npos);
}

TEST_F(ConsoleFiles, FailedOpenIsNotLogged) {
  pending((dir_ / "files.log").string());
  open_file(logfile, "append");
  ASSERT_TRUE(logfile.is_open);
  fs::create_directories(dir_ / "adir.dat");
  type({"adir", ""});
  open_file(record_, "REPLACE");
  EXPECT_FALSE(record_.is_open);
  // Closed first, so that the log is complete on disk when it is read.
  close_file(logfile);
  const std::string log = read_all(dir_ / "files.log");
  EXPECT_EQ(log.find("Error trying to open file"), std::string::npos);
  EXPECT_EQ(log.find("try again"), std::string::npos);
}

// A file that opens for reading only: the running test program itself,
// which the system refuses to open for writing (ETXTBSY), for the superuser
// too.  A link with the data file's name points to it.
TEST_F(ConsoleFiles, ReadOnlyFileOpensInOldMode) {
  const fs::path program = fs::read_symlink("/proc/self/exe");
  // Removing the scratch directory deletes the link and not the program, as remove_all does not
  // follow symbolic links.
  fs::create_symlink(program, dir_ / "ro.dat");
  // Checks the premise of the test: if the program could be opened for writing, the open below
  // would prove nothing about reading only.
  ASSERT_FALSE(std::fstream(dir_ / "ro.dat", std::ios::in | std::ios::out).is_open())
      << "the running program opens for writing";
  // The expected line, read directly from the program: the bytes up to the first newline.
  std::string first;
  std::getline(std::ifstream(program, std::ios::binary), first);
  pending("ro");
  open_file(record_, "OLD");
  ASSERT_TRUE(record_.is_open);
  std::string line;
  std::getline(*unit_stream(record_.unit), line);
  EXPECT_EQ(line, first);
  // The literal is in two parts because E is a hexadecimal digit: "\x7fE" would be read as one
  // escape.
  EXPECT_EQ(line.substr(0, 4), "\x7f" "ELF");
}

}  // namespace
