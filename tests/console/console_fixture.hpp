#pragma once
// A console fixture for unit tests: the keyboard reads a given text, the
// screen is captured, and the end of the typed text stops the routine under
// test (it throws keyboard_ended instead of ending the program).  The shared
// reader state is reset before and after each test; HOME points to a
// scratch directory, so no test touches the user's settings file, and the
// working directory is restored afterwards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"

namespace korvan_test {

struct keyboard_ended {};

// The whole content of a file ("" when it cannot be read), and a file
// written with the text.
inline std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_all(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_dir_ = std::filesystem::current_path();
    const char* home = std::getenv("HOME");
    had_home_ = home != nullptr;
    if (home) old_home_ = home;
    scratch_home_ = std::filesystem::path(::testing::TempDir()) /
                    ("console_home_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch_home_);
    setenv("HOME", scratch_home_.c_str(), 1);
    identity_ = {tov_utilities::program_name, tov_utilities::version_no,
                 tov_utilities::version_date, tov_utilities::program_author,
                 tov_utilities::program_comment};
    reset();
  }
  void TearDown() override {
    reset();
    // A test that names the program leaves the banner as it found it: other
    // tests of this process compare banners with recorded files.
    tov_utilities::program_name = identity_.name;
    tov_utilities::version_no = identity_.version;
    tov_utilities::version_date = identity_.date;
    tov_utilities::program_author = identity_.author;
    tov_utilities::program_comment = identity_.comment;
    std::filesystem::current_path(start_dir_);
    if (!work_dir_.empty()) std::filesystem::remove_all(work_dir_);
    work_dir_.clear();
    if (had_home_) setenv("HOME", old_home_.c_str(), 1);
    else unsetenv("HOME");
    std::filesystem::remove_all(scratch_home_);
    tov_console::keyboard = &std::cin;
    tov_console::screen = &std::cout;
    tov_console::end_of_input = nullptr;
  }

  // A new scratch folder of this process, the working folder until the test
  // ends, when it is removed.
  std::filesystem::path enter_work_dir(const std::string& name) {
    work_dir_ = std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(work_dir_);
    std::filesystem::create_directories(work_dir_);
    std::filesystem::current_path(work_dir_);
    return work_dir_;
  }

  // The lines the keyboard will give, each ended by a newline.
  void type(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    typed_.str(all);
    typed_.clear();
  }

  // What the screen received since the last call, split into lines (the
  // text after the last newline, a prompt waiting for its answer, is the
  // last element when not empty).
  std::vector<std::string> screen_lines() {
    std::vector<std::string> lines;
    std::string all = shown_.str();
    shown_.str("");
    std::size_t start = 0;
    while (start < all.size()) {
      const std::size_t nl = all.find('\n', start);
      if (nl == std::string::npos) {
        lines.push_back(all.substr(start));
        break;
      }
      lines.push_back(all.substr(start, nl - start));
      start = nl + 1;
    }
    return lines;
  }

  // The whole screen text since the last call.
  std::string screen_text() {
    std::string all = shown_.str();
    shown_.str("");
    return all;
  }

  // A scratch file opened for writing on unit 31, and its content once the
  // unit is closed (the file is removed).
  static std::filesystem::path open_scratch(const std::string& name) {
    // Named by process, so that test programs running side by side never
    // share a scratch file.
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / (std::to_string(getpid()) + "_" + name);
    EXPECT_TRUE(tov_console::open_unit(31, path.string(), std::ios::out | std::ios::trunc));
    return path;
  }
  static std::string close_scratch(const std::filesystem::path& path) {
    tov_console::close_unit(31);
    const std::string content = read_all(path);
    std::filesystem::remove(path);
    return content;
  }

  // Pending input as a command line's arguments leave it.
  static void pending(const std::string& text) { tov_console::set_instring(text); }

 private:
  void reset() {
    typed_.str("");
    typed_.clear();
    shown_.str("");
    tov_console::keyboard = &typed_;
    tov_console::screen = &shown_;
    tov_console::end_of_input = [] { throw keyboard_ended{}; };
    tov_console::instring.clear();
    tov_console::inlen = 0;
    tov_console::imacro = 0;
    tov_console::isys = 0;
    tov_console::priv = false;
    tov_console::ipdate = false;
    tov_console::tscale = 'K';
    for (auto& line : tov_console::initparms) line.clear();
    if (tov_console::logfile.is_open) tov_console::close_file(tov_console::logfile);
    if (tov_console::macrofile.is_open) tov_console::close_file(tov_console::macrofile);
  }

  struct program_identity {
    std::string name;
    float version = 0.0f;
    std::string date, author;
    std::array<std::string, 10> comment;
  } identity_;
  std::filesystem::path start_dir_, scratch_home_, work_dir_;
  std::string old_home_;
  bool had_home_ = false;
  std::istringstream typed_;
  std::ostringstream shown_;
};

}  // namespace korvan_test
