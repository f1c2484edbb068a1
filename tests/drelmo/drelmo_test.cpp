// The calculator drelmo: its answers and refusals through its own routines,
// and the built program run on typed lines through a pipe.

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "drelmo/calculator.hpp"
#include "eos/eos.hpp"
#include "support/test_support.hpp"

namespace fs = std::filesystem;
using korvan_test::has;
using tarn_eos::eos_type;

namespace {

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Third-order Birch-Murnaghan, V0 100 A^3, K0 100 GPa, K' 4; with the Berman
// expansion (alpha0 3e-5) when thermal, as a length of 5 when linear.
eos_type bm3(bool thermal = false, bool linear = false) {
  eos_type e;
  tarn_eos::init_eos_type(e, linear ? std::optional<std::string_view>("linear") : std::nullopt,
                          thermal ? 1 : 0);
  e.imodel = 2;
  e.iorder = 3;
  e.title = "BM3 test set";
  e.pscale_name = "GPa";
  e.vscale_name = linear ? "A" : "A^3";
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  e.params(1) = linear ? 5.0f : 100.0f;
  e.params(2) = linear ? 300.0f : 100.0f;
  e.params(3) = linear ? 12.0f : 4.0f;
  if (thermal) e.params(10) = 3.0e-5f;
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// The first line of the text that holds the part ("" when none does).
std::string line_with(const std::string& text, const std::string& part) {
  for (const std::string& l : korvan_test::split_lines(text))
    if (has(l, part)) return l;
  return {};
}

class DrelmoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("drelmo_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The set written to a parameter file, after the header given.
  fs::path eos_file(const eos_type& e, const std::string& name = "set.eos",
                    const std::string& header = {}) {
    const fs::path path = root_ / name;
    std::ofstream out(path);
    out << header;
    tarn_eos::write_eos_file(e, out);
    return path;
  }

  struct result {
    int status = -1;
    std::string out;
    std::string err;
  };

  // Runs the built drelmo with the arguments, the typed text through a pipe
  // on its standard input (closed when typed is null), PATH and DISPLAY as
  // given (DISPLAY unset when null).
  result run(const std::vector<std::string>& arguments, const std::string* typed,
             const std::string& path = "/usr/bin:/bin", const char* display = ":0") {
    std::vector<std::string> argv{DRELMO};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const fs::path out = root_ / "out.txt";
    const fs::path err = root_ / "err.txt";
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    const std::string path_setting = "PATH=" + path;
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
      close(pipe_fds[1]);
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || chdir(root_.c_str()) != 0) _exit(126);
      dup2(o, 1);
      dup2(e, 2);
      if (typed)
        dup2(pipe_fds[0], 0);
      else
        close(0);
      close(pipe_fds[0]);
      putenv(const_cast<char*>(path_setting.c_str()));
      if (display)
        setenv("DISPLAY", display, 1);
      else
        unsetenv("DISPLAY");
      execv(args[0], args.data());
      _exit(127);
    }
    close(pipe_fds[0]);
    if (typed) {
      std::size_t done = 0;
      while (done < typed->size()) {
        const ssize_t n = write(pipe_fds[1], typed->data() + done, typed->size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    }
    close(pipe_fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = file_text(out);
    r.err = file_text(err);
    return r;
  }

  fs::path root_;
};

// The answer at 5 GPa and 298 K of the BM3 set, from the file handed over by
// the graphical program (a program header box in front of the set).
TEST_F(DrelmoTest, AnswersAPointOfTheHandedOverSet) {
  const std::string header =
      " !" + std::string(81, '*') + "!\n !****" + std::string(19, ' ') +
      "Korvan7-GUI Program (20210609)" + std::string(24, ' ') + "****!\n !" +
      std::string(81, '*') + "!\n \n";
  const fs::path file = eos_file(bm3(), "xtmp-ab12CD.eos", header);
  const std::string typed = "5 298\n";
  const result r = run({file.string()}, &typed);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(has(r.out, "BM3 test set")) << r.out;
  EXPECT_EQ(line_with(r.out, "   P ="),
            "   P =  5.0000   T =  298.00   V =  95.539   K =  119.57   K' =  3.8374   alpha =  "
            "0.0000E+00");
}

// The whole dialogue: report, help lines, answers; the empty line ends it
// and the lines after it are not read.  Berman (1988) expansion with K
// independent of T: V0(500 K) = V0 (1 + 202 a0), so at 5 GPa V = 100.606 x
// 0.95539 and alpha = a0 / (1 + 202 a0) = 2.9819E-05.
TEST_F(DrelmoTest, TranscriptOfADialogue) {
  const fs::path file = eos_file(bm3(true));
  const std::string typed = "0 298\n5,500\nfive 298\n\n6 298\n";
  const result r = run({file.string()}, &typed);
  EXPECT_EQ(r.status, 0);
  std::ostringstream report;
  eos_type loaded;
  tarn_eos::read_eos_file(file.string(), loaded);
  tarn_eos::write_info_eos(loaded, &report);
  EXPECT_EQ(r.out, report.str() +
                       "\n"
                       " Type P and T (in GPa and K) for V, K, K' and alpha,\n"
                       " TABLE pmin pmax pstep tmin tmax tstep for a table, or an empty line to "
                       "end.\n"
                       "   P =  0.0000   T =  298.00   V =  100.00   K =  100.00   K' =  4.0000   "
                       "alpha =  3.0000E-05\n"
                       "   P =  5.0000   T =  500.00   V =  96.118   K =  119.57   K' =  3.8374   "
                       "alpha =  2.9819E-05\n"
                       " *****ERROR: Type two numbers, P and T, or TABLE pmin pmax pstep tmin tmax "
                       "tstep\n");
}

// A table typed at the calculator is the library's calculation table with
// the ranges in their places.
TEST_F(DrelmoTest, TableIsTheLibrarysCalculationTable) {
  const eos_type e = bm3(true);
  std::ostringstream expected;
  int nrows = 0;
  int ierr = 0;
  tarn_eos::write_calc_table(0.0f, 4.0f, 2.0f, 300.0f, 500.0f, 100.0f, "K", e, expected, nrows,
                             ierr);
  ASSERT_EQ(nrows, 9);
  std::ostringstream out;
  EXPECT_TRUE(drelmo::answer_line("table 0 4 2 300 500 100", e, out));
  EXPECT_EQ(out.str(), expected.str());
}

// Lines that are not two numbers, or a TABLE that cannot be made, get a
// message and the dialogue goes on.
TEST_F(DrelmoTest, BadLinesGetAMessage) {
  struct bad_line {
    const char* typed;
    const char* message;
  };
  const std::string two = "Type two numbers, P and T, or TABLE pmin pmax pstep tmin tmax tstep";
  const std::string six = "TABLE needs six numbers: TABLE pmin pmax pstep tmin tmax tstep";
  const std::vector<bad_line> cases = {
      {"5", two.c_str()},
      {"5 298 7", two.c_str()},
      {"5 kelvin", two.c_str()},
      {"1e50 298", two.c_str()},
      {"nan 298", two.c_str()},
      {"TABLE", six.c_str()},
      {"TABLE 0 10 1 298 300", six.c_str()},
      {"TABLE 0 10 1 298 300 1 5", six.c_str()},
      {"TABLE 0 10 x 298 300 1", six.c_str()},
      {"TABLE 0 10 0 298 298 0",
       "The pressure range of the TABLE needs a step (a step of 0 is for one pressure, with the "
       "maximum equal to the minimum)"},
      {"TABLE 10 0 1 298 298 0", "The maximum pressure of the TABLE is below the minimum"},
      {"TABLE 0 10 0.001 298 298 0", "The pressure range of the TABLE gives more than 1000 steps"},
      {"TABLE 0 10 1 300 200 10", "The maximum temperature of the TABLE is below the minimum"},
  };
  const eos_type e = bm3();
  for (const bad_line& c : cases) {
    SCOPED_TRACE(c.typed);
    std::ostringstream out;
    EXPECT_TRUE(drelmo::answer_line(c.typed, e, out));
    EXPECT_EQ(out.str(), std::string(" *****ERROR: ") + c.message + "\n");
  }
}

// One point where the set is not physical: the library's message, no
// numbers.
TEST_F(DrelmoTest, UnphysicalPointGetsTheLibrarysMessage) {
  const eos_type e = bm3();
  std::ostringstream out;
  EXPECT_TRUE(drelmo::answer_line("-60 298", e, out));
  EXPECT_TRUE(has(out.str(), " *****ERROR: ")) << out.str();
  EXPECT_FALSE(has(out.str(), "V =")) << out.str();
}

// A linear set answers with L, M and M'; the table accepts one point in
// both variables, and lines of blanks or a carriage return alone end.
TEST_F(DrelmoTest, LinearSetAndEndingLines) {
  const eos_type e = bm3(false, true);
  std::ostringstream out;
  EXPECT_TRUE(drelmo::answer_line("\t2 298\r", e, out));
  const std::string answer = out.str();
  EXPECT_TRUE(has(answer, "   L = ") && has(answer, "   M = ") && has(answer, "   M' = "))
      << answer;
  EXPECT_FALSE(has(answer, "V =")) << answer;
  std::ostringstream table;
  EXPECT_TRUE(drelmo::answer_line("TABLE 1 1 0 298 298 0", e, table));
  EXPECT_FALSE(has(table.str(), "*****ERROR")) << table.str();
  for (const char* end : {"", "   ", "\r", " \t "}) {
    SCOPED_TRACE(std::string("[") + end + "]");
    std::ostringstream none;
    EXPECT_FALSE(drelmo::answer_line(end, e, none));
    EXPECT_EQ(none.str(), "");
  }
}

// With a prompt (typing at a terminal) each line is asked for, and the end
// of input closes the last prompt's line.
TEST_F(DrelmoTest, PromptWhenTyping) {
  const fs::path file = eos_file(bm3());
  std::istringstream in("5 298\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(drelmo::run(file.string(), in, out, err, true), 0);
  const std::string text = out.str();
  EXPECT_TRUE(has(text, " drelmo>    P =  5.0000")) << text;
  EXPECT_EQ(text.substr(text.size() - 10), " drelmo> \n");
}

// A file that is missing, unreadable or holds no usable set: the library's
// message on the error stream, nothing else, status 1.
TEST_F(DrelmoTest, UnusableFileGetsTheLibrarysMessage) {
  fs::create_directories(root_ / "folder.eos");
  std::ofstream(root_ / "text.eos") << "just some text\nand more\n";
  std::ofstream(root_ / "empty.eos");
  std::ostringstream whole;
  tarn_eos::write_eos_file(bm3(), whole);
  std::string truncated = whole.str();
  truncated.resize(truncated.find("Variance-Covariance") + 40);
  std::ofstream(root_ / "cut.eos") << truncated;
  struct bad_file {
    const char* name;
    std::string message;
  };
  const std::string dir = root_.string() + "/";
  const std::vector<bad_file> cases = {
      {"missing.eos", "Impossible to read the EoS file " + dir + "missing.eos"},
      {"folder.eos", "Impossible to read the EoS file " + dir + "folder.eos"},
      {"empty.eos", "Impossible to read the EoS file " + dir + "empty.eos"},
      {"text.eos", "No EoS found in EoS file " + dir + "text.eos"},
      {"cut.eos", "EoS parameter set cut short in its Variance-Covariance matrix"},
  };
  const std::string typed = "5 298\n";
  for (const bad_file& c : cases) {
    SCOPED_TRACE(c.name);
    const result r = run({dir + c.name}, &typed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(" *****ERROR: " + c.message, 0), 0u) << r.err;
  }
}

// Without exactly one argument: the usage, status 2.
TEST_F(DrelmoTest, UsageWithoutOneArgument) {
  const std::string typed;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"a.eos", "b.eos"}}) {
    const result r = run(arguments, &typed);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, "Usage: drelmo FILE")) << r.err;
  }
}

// Which standard inputs the program runs on in place, and which need a
// terminal window.
TEST_F(DrelmoTest, RunsInPlaceOnTerminalsPipesAndFiles) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  std::ofstream(root_ / "typed.txt") << "5 298\n";
  const int file = open((root_ / "typed.txt").c_str(), O_RDONLY);
  const int null_device = open("/dev/null", O_RDONLY);
  int terminal = -1;
  int controlled = -1;
  const bool have_terminal = openpty(&terminal, &controlled, nullptr, nullptr, nullptr) == 0;
  int closed = dup(file);
  close(closed);
  struct input {
    const char* what;
    int fd;
    bool in_place;
  };
  std::vector<input> cases = {{"pipe", pipe_fds[0], true},   {"socket", sockets[0], true},
                              {"file", file, true},          {"/dev/null", null_device, false},
                              {"closed", closed, false}};
  if (have_terminal) cases.push_back({"terminal", controlled, true});
  for (const input& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(drelmo::runs_in_place(c.fd), c.in_place);
  }
  for (int fd : {pipe_fds[0], pipe_fds[1], sockets[0], sockets[1], file, null_device, terminal,
                 controlled})
    if (fd >= 0) close(fd);
}

// The terminal window gets the program and the file as one word each,
// whatever they hold, and is wider than the table's rows.
TEST_F(DrelmoTest, TerminalCommandIsAnArgumentVector) {
  EXPECT_EQ(drelmo::terminal_command("/opt/my korvan/drelmo", "/home/o'neil/x tmp.eos"),
            (std::vector<std::string>{"xterm", "-geometry", "170x45", "-e", "/opt/my korvan/drelmo",
                                      "/home/o'neil/x tmp.eos"}));
}

// Without a terminal the program runs itself again in xterm, by argument
// vector (a stand-in xterm records what it gets); without xterm it says so.
TEST_F(DrelmoTest, WithoutATerminalItOpensXterm) {
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  const fs::path record = root_ / "xterm-args.txt";
  std::ofstream(bin / "xterm") << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '"
                               << record.string() << "'\n";
  fs::permissions(bin / "xterm", fs::perms(0755));
  const fs::path file = eos_file(bm3(), "it's a set.eos");

  const result opened = run({file.string()}, nullptr, bin.string() + ":/usr/bin:/bin");
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(file_text(record),
            "[-geometry]\n[170x45]\n[-e]\n[" + fs::canonical(DRELMO).string() + "]\n[" + file.string() + "]\n");

  const fs::path empty = root_ / "nothing";
  fs::create_directories(empty);
  const result missing = run({file.string()}, nullptr, empty.string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_TRUE(has(missing.err, "xterm (Debian package xterm) is not installed")) << missing.err;

  // No display to open the window on, blank or unset: one line says why,
  // and xterm is not tried.
  for (const char* display : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(display ? "DISPLAY blank" : "DISPLAY unset");
    fs::remove(record);
    const result headless = run({file.string()}, nullptr, bin.string() + ":/usr/bin:/bin", display);
    EXPECT_EQ(headless.status, 1);
    EXPECT_EQ(headless.out, "");
    EXPECT_EQ(headless.err,
              "drelmo: standard input is not a terminal and DISPLAY names no X display to open a "
              "terminal window on: run drelmo FILE in a terminal\n");
    EXPECT_FALSE(fs::exists(record));
  }
}

}  // namespace
