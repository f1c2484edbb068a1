// The settings file, the log and the macro file never lose what they hold
// and never fail silently: a failed rewrite keeps the old settings file, a
// failed log or macro write is reported once, and neither the log nor a
// recording can be put onto the settings file or onto a replayed macro.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "support/test_support.hpp"
#include "numerics/text.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::ConsoleTest;
using korvan_test::keyboard_ended;
using korvan_test::read_all;
using korvan_test::write_all;
using namespace tov_console;

// A settings file with more lines than the program uses: a password hash,
// 22 settings, a blank line and a comment after the 20th, and no newline at
// the end.
std::string full_settings() {
  std::string text = "PRIV  $6$salt$0123456789abcdefABCDEF./xyz\nTSCA  K\n";
  for (int i = 3; i <= 22; ++i) text += "K" + std::to_string(100 + i) + "  value " + std::to_string(i) + "\n";
  return text + "\n! kept as it was";
}

// The text of the file after its 20th non-blank line.
std::string after_twenty(const std::string& text) {
  std::size_t pos = 0;
  for (int stored = 0; stored < 20;) {
    const std::size_t end = text.find('\n', pos);
    if (!tarn::is_blank(text.substr(pos, end - pos))) ++stored;
    pos = end + 1;
  }
  return text.substr(pos);
}

// A scratch HOME and working directory.
class SettingsLogSafety : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    root_ = fs::path(::testing::TempDir()) / ("settings_log_safety_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(home());
    fs::create_directories(work());
    setenv("HOME", home().c_str(), 1);
    fs::current_path(work());
  }
  void TearDown() override {
    settings_tail.clear();
    settings_read_only = false;
    settings_unsaved = false;
    ConsoleTest::TearDown();
    fs::remove_all(root_);
  }
  fs::path home() const { return root_ / "home"; }
  fs::path work() const { return root_ / "work"; }
  fs::path settings() const { return home() / ".korvan7c"; }
  // The names in the home directory: a failed rewrite leaves no stray file.
  std::vector<std::string> home_files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home())) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path root_;
};

// korvan7c under a file-size limit of 0: the rewrite of the settings file
// fails (the program ignores SIGXFSZ, so the write fails with EFBIG); the
// file stays byte for byte, the user is warned, and the run fails.  Without
// the limit the same run stores the scale and keeps every other line.
TEST_F(SettingsLogSafety, Korvan7cKeepsTheSettingsFileWhenItCannotBeRewritten) {
  const struct {
    const char* limit;
    bool saved;
  } cases[] = {{"ulimit -f 0; ", false}, {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const std::string before = full_settings();
    write_all(settings(), before);
    const std::string cmd = "cd '" + work().string() + "' && HOME='" + home().string() + "' sh -c \"(" +
                            c.limit + "printf 'TSCALE\\nC\\nEXIT\\n' | '" + KORVAN7C + "')\" 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string shown;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) shown.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(home_files(), std::vector<std::string>{".korvan7c"});
    const std::string after = read_all(settings());
    const std::string warned = "*****WARNING: Settings file " + settings().string() +
                               " could not be written: the setting TSCA was not saved";
    if (c.saved) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(shown.find("*****WARNING"), std::string::npos) << shown;
      EXPECT_TRUE(after.starts_with(tarn::fit("PRIV  $6$salt$0123456789abcdefABCDEF./xyz", 255) + "\n" +
                                    tarn::fit("TSCA  C", 255) + "\n"));
      EXPECT_EQ(after_twenty(after), after_twenty(full_settings()));
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(after, before);
      EXPECT_NE(shown.find(warned), std::string::npos) << shown;
      EXPECT_NE(shown.find("the setting WDIR was not saved"), std::string::npos) << shown;
    }
  }
}

// A rewrite keeps the lines beyond the 20 in use, the file's permissions,
// and a settings file that is a link (its target is rewritten).
TEST_F(SettingsLogSafety, RewriteKeepsExtraLinesModeAndLink) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "link" : "file");
    fs::remove_all(home());
    fs::create_directories(home());
    const fs::path real = linked ? root_ / "dotfiles" / "korvan" : settings();
    fs::create_directories(real.parent_path());
    write_all(real, full_settings());
    chmod(real.c_str(), 0640);
    if (linked) fs::create_symlink(real, settings());
    init_params();
    save_param("TSCA", "C");
    EXPECT_FALSE(settings_unsaved);
    EXPECT_EQ(screen_text(), "");
    const std::string after = read_all(real);
    EXPECT_TRUE(after.starts_with(tarn::fit("PRIV  $6$salt$0123456789abcdefABCDEF./xyz", 255) + "\n" +
                                  tarn::fit("TSCA  C", 255) + "\n"));
    EXPECT_EQ(after_twenty(after), after_twenty(full_settings()));
    EXPECT_EQ(fs::is_symlink(settings()), linked);
    struct stat info{};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

// A file larger than 64 kB is used as far as read and never rewritten; a
// settings file that cannot be written at all is warned about.
TEST_F(SettingsLogSafety, LargeOrUnwritableSettingsAreNotSavedAndSaySo) {
  std::string big = "TSCA  C\n";
  while (big.size() <= settings_max_size) big += "! " + std::string(98, 'x') + "\n";
  write_all(settings(), big);
  init_params();
  EXPECT_EQ(screen_text(), "\n*****WARNING: Settings file " + settings().string() +
                               " is larger than 64 kB: only its first 64 kB are used, and it is not "
                               "rewritten\n\n");
  init_tscale();
  EXPECT_EQ(tscale, 'C');
  screen_text();
  save_param("WDIR", "/somewhere");
  EXPECT_TRUE(settings_unsaved);
  EXPECT_EQ(read_all(settings()), big);
  EXPECT_EQ(screen_text(), "\n*****WARNING: Settings file " + settings().string() +
                               " is not rewritten: the setting WDIR was not saved\n\n");

  // A HOME below a plain file: nothing can be created there, not even by root.
  write_all(root_ / "plain", "x");
  setenv("HOME", (root_ / "plain").c_str(), 1);
  init_params();
  save_param("TSCA", "C");
  EXPECT_TRUE(settings_unsaved);
  EXPECT_EQ(screen_text(), "\n*****WARNING: Settings file " + (root_ / "plain/.korvan7c").string() +
                               " could not be written: the setting TSCA was not saved\n\n");
}

// LOG and RECORD never write onto the settings file or the replayed macro,
// and MACRO never replays the open log; the files themselves are compared,
// so another spelling of the name is refused too.
TEST_F(SettingsLogSafety, LogAndMacroFilesAreNeverTheSettingsFileOrEachOther) {
  write_all(settings(), full_settings());
  init_params();
  const std::string settings_name = settings().string();

  // LOG m.mcr, then MACRO ./m.mcr: refused at once, nothing is replayed.
  pending("m.mcr");
  open_log_file();
  ASSERT_TRUE(logfile.is_open);
  screen_text();
  type({"MACRO ./m.mcr", "EXIT"});
  int number = 0;
  command(number);
  EXPECT_EQ(number, -1);
  EXPECT_FALSE(macrofile.is_open);
  EXPECT_EQ(imacro, 0);
  const std::string shown = screen_text();
  EXPECT_NE(shown.find("*****WARNING: File ./m.mcr is already open as the Log file and cannot be used "
                       "as the file for macros\n\n***** Failed to start macro\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Running macro"), std::string::npos);
  close_file(logfile);
  const std::string logged = read_all(work() / "m.mcr");

  // The settings file as the log, named with the command or at the prompt,
  // and as a recording answered at the prompt (the file is written again).
  const struct {
    const char* what;
    std::vector<std::string> typed;
    bool record;
  } cases[] = {
      {"log named", {}, false},
      {"log at the prompt", {settings_name}, false},
      {"recording at the prompt", {"RECORD", settings_name, "Y", "EXIT"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.typed.empty()) pending(settings_name);
    type(c.typed);
    if (c.record) command(number);
    else open_log_file();
    EXPECT_FALSE(logfile.is_open);
    EXPECT_FALSE(macrofile.is_open);
    EXPECT_EQ(imacro, 0);
    const std::string text = screen_text();
    EXPECT_NE(text.find("*****WARNING: File " + settings_name + " is the settings file and cannot be used as the " +
                        (c.record ? "file for macros" : "Log file")),
              std::string::npos)
        << text;
    int status = 1;
    std::string hash;
    init_params();
    get_param("PRIV", hash, status);
    EXPECT_EQ(hash, "$6$salt$0123456789abcdefABCDEF./xyz");
    EXPECT_EQ(after_twenty(read_all(settings())), after_twenty(full_settings()));
  }
  EXPECT_EQ(read_all(work() / "m.mcr"), logged);
}

// MACRO, LOG and RECORD with the settings file, named with the command or
// at the prompt from the home folder: refused before anything is opened,
// asked about or run.
TEST_F(SettingsLogSafety, SettingsFileIsRefusedBeforeItIsOpened) {
  write_all(settings(), "WDIR  /nowhere/at/all\n" + full_settings());
  const std::string before = read_all(settings());
  const struct {
    const char* what;
    std::vector<std::string> typed;
    const char* label;
  } cases[] = {
      {"MACRO named", {"MACRO .korvan7c", "EXIT"}, "file for macros"},
      {"MACRO at the prompt", {"MACRO", ".korvan7c", "EXIT"}, "file for macros"},
      {"RECORD named", {"RECORD .korvan7c", "EXIT"}, "file for macros"},
      {"RECORD at the prompt", {"RECORD", ".korvan7c", "EXIT"}, "file for macros"},
      {"LOG at the prompt", {".korvan7c"}, "Log file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::current_path(home());
    init_params();
    screen_text();
    type(c.typed);
    if (c.typed.size() == 1) {
      open_log_file();
    } else {
      int number = 0;
      command(number);
    }
    EXPECT_FALSE(logfile.is_open);
    EXPECT_FALSE(macrofile.is_open);
    EXPECT_EQ(imacro, 0);
    const std::string shown = screen_text();
    EXPECT_NE(shown.find("*****WARNING: File .korvan7c is the settings file and cannot be used as the " +
                         std::string(c.label)),
              std::string::npos)
        << shown;
    for (const char* never : {"Successfully opened", "Do you want to overwrite it", "Running macro",
                              "password", "/nowhere"})
      EXPECT_EQ(shown.find(never), std::string::npos) << never << "\n" << shown;
    EXPECT_EQ(fs::current_path(), home());
    EXPECT_EQ(read_all(settings()), before);
  }
}

// LOG with a new file where nothing can be written (korvan7c under a
// file-size limit of 0): the failure is shown, no success line, and the
// empty file it made is gone; an existing log keeps its bytes.
TEST_F(SettingsLogSafety, LogThatCannotBeWrittenIsNotReportedOpened) {
  write_all(work() / "old.log", "kept\n");
  for (const char* name : {"new.log", "old.log"}) {
    SCOPED_TRACE(name);
    const std::string cmd = "cd '" + work().string() + "' && HOME='" + home().string() +
                            "' sh -c \"(ulimit -f 0; printf 'LOG " + name + "\\nEXIT\\n' | '" + KORVAN7C +
                            "')\" 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string shown;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) shown.append(buffer, n);
    pclose(pipe);
    EXPECT_NE(shown.find("*****WARNING: Log file " + std::string(name) +
                         " could not be written: the log is closed"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Successfully opened"), std::string::npos) << shown;
  }
  EXPECT_FALSE(fs::exists(work() / "new.log"));
  EXPECT_EQ(read_all(work() / "old.log"), "kept\n");
}

// A replayed macro that asks to record onto itself, and to log onto itself:
// both refused, the macro file unchanged, the replay goes on.
TEST_F(SettingsLogSafety, ReplayedMacroCannotFeedItself) {
  const std::string macro = "RECORD m.mcr\nLOG ./m.mcr\nEXIT\n";
  write_all(work() / "m.mcr", macro);
  clear_clist();
  set_clist_entry(1, "LOG", "Open a log file", 0, false);
  n_comm = 1;
  type({"MACRO m"});
  int number = 0;
  command(number);
  ASSERT_EQ(number, 1);
  EXPECT_EQ(tarn::trim(instring), "./m.mcr");
  open_log_file();
  EXPECT_FALSE(logfile.is_open);
  command(number);
  EXPECT_EQ(number, -1);
  const std::string shown = screen_text();
  EXPECT_NE(shown.find("*****WARNING: File m.mcr is the macro being replayed and cannot be recorded to\n\n"
                       "***** Macro recording FAILED to be intiated"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("*****WARNING: File ./m.mcr is already open as the file for macros and cannot "
                       "be used as the Log file"),
            std::string::npos)
      << shown;
  EXPECT_EQ(read_all(work() / "m.mcr"), macro);
}

// A log or a recording onto a full disk: the failure is shown once, the
// file is closed, the program goes on.
TEST_F(SettingsLogSafety, FailedLogAndMacroWritesAreShownOnce) {
  korvan_test::full_disk disk(work() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  write_all(work() / "disk/full.log", "");
  write_all(work() / "disk/full.mcr", "");
  disk.fill();
  pending("disk/full.log");
  open_log_file();  // the banner already fails
  write_out("one");
  write_out("two");
  EXPECT_FALSE(logfile.is_open);
  std::string shown = screen_text();
  const std::string log_failed = "*****WARNING: Log file disk/full.log could not be written: the log is closed";
  ASSERT_NE(shown.find(log_failed), std::string::npos) << shown;
  EXPECT_EQ(shown.find(log_failed), shown.rfind(log_failed));
  EXPECT_TRUE(shown.ends_with("one\ntwo\n"));

  clear_clist();
  type({"RECORD disk/full", "Y", "HELP", "TIME", "TIME"});
  int number = 0;
  EXPECT_THROW(command(number), keyboard_ended);
  EXPECT_EQ(imacro, 0);
  EXPECT_FALSE(macrofile.is_open);
  shown = screen_text();
  const std::string macro_failed =
      "*****WARNING: Macro file disk/full.mcr could not be written: recording stopped";
  ASSERT_NE(shown.find(macro_failed), std::string::npos) << shown;
  EXPECT_EQ(shown.find(macro_failed), shown.rfind(macro_failed));
}

}  // namespace
