// korvan_setup run as a child process: each test makes a scratch home, start
// directory and temporary directory, puts a package archive in the start
// directory, types the answers on standard input and checks what was shown,
// the exit status and what was installed.  The launcher is run with bash and
// the desktop entries are parsed by the Desktop Entry rules implemented here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "setup/setup_pro.hpp"
#include "support/test_support.hpp"

namespace fs = std::filesystem;
using korvan_test::split_lines;

namespace {

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_all(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool contains(const std::string& text, const std::string& key) {
  return text.find(key) != std::string::npos;
}

int occurrences(const std::string& text, const std::string& key) {
  int n = 0;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
  return n;
}

struct run_result {
  int status = -1;
  std::string out;
};

// Runs the program (looked up on PATH) in cwd with exactly the environment
// env, standard input from the file typed and both output streams to shown.
int run_program(const std::vector<std::string>& argv, const fs::path& cwd,
                const std::vector<std::string>& env, const fs::path& typed, const fs::path& shown) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_copy = env;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int in = open(typed.c_str(), O_RDONLY);
    const int out = open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    clearenv();
    for (auto& e : env_copy) putenv(e.data());
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a tree holds: each entry's kind, size, time and mode.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const auto st = fs::symlink_status(e.path());
    std::ostringstream info;
    info << static_cast<int>(st.type()) << ' ' << static_cast<int>(st.permissions()) << ' '
         << e.last_write_time().time_since_epoch().count();
    if (fs::is_regular_file(st)) info << ' ' << fs::file_size(e.path());
    entries[fs::relative(e.path(), dir).string()] = info.str();
  }
  return entries;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Desktop Entry Specification 1.5: values of type string, Exec key ----

// Undoes the escapes of a value of type string (\s \n \t \r \\).
std::string entry_unescape(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    const char next = i + 1 < value.size() ? value[++i] : '\0';
    switch (next) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        ADD_FAILURE() << "invalid escape in " << value;
        return text;
    }
  }
  return text;
}

// The arguments of an Exec value (after entry_unescape): blanks separate,
// a double-quoted argument has " ` $ \ escaped by a backslash; then %% is %.
std::vector<std::string> exec_arguments(const std::string& command) {
  std::vector<std::string> args;
  std::string arg;
  bool have = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ') {
      if (have) args.push_back(arg);
      arg.clear();
      have = false;
    } else if (c == '"') {
      have = true;
      for (++i; i < command.size() && command[i] != '"'; ++i) {
        if (command[i] == '\\') {
          const char e = i + 1 < command.size() ? command[++i] : '\0';
          if (e != '"' && e != '`' && e != '$' && e != '\\')
            ADD_FAILURE() << "bad quoting " << command;
          arg += e;
        } else {
          EXPECT_NE(command[i], '`') << command;
          EXPECT_NE(command[i], '$') << command;
          arg += command[i];
        }
      }
      if (i >= command.size()) ADD_FAILURE() << "unclosed quote in " << command;
    } else {
      have = true;
      arg += c;
    }
  }
  if (have) args.push_back(arg);
  for (std::string& a : args) {
    std::string plain;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == '%') {
        if (i + 1 < a.size() && a[i + 1] == '%')
          ++i;
        else
          ADD_FAILURE() << "field code in " << a;
      }
      plain += a[i];
    }
    a = plain;
  }
  return args;
}

// The words of a POSIX shell command line without expansions: single
// quotes, double quotes (\ before $ ` " \) and backslashes.
std::vector<std::string> shell_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool have = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (have) words.push_back(word);
      word.clear();
      have = false;
    } else if (c == '\'') {
      have = true;
      for (++i; i < line.size() && line[i] != '\''; ++i) word += line[i];
    } else if (c == '"') {
      have = true;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        EXPECT_NE(line[i], '$') << "expansion in " << line;
        EXPECT_NE(line[i], '`') << "expansion in " << line;
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        word += line[i];
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      have = true;
      word += line[++i];
    } else {
      EXPECT_NE(c, '$') << "expansion in " << line;
      EXPECT_NE(c, '`') << "expansion in " << line;
      have = true;
      word += c;
    }
  }
  if (have) words.push_back(word);
  return words;
}

// The value of the key in the lines of an entry ("" when missing).
std::string entry_value(const std::vector<std::string>& lines, const std::string& key) {
  for (const auto& l : lines)
    if (l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
  ADD_FAILURE() << "no " << key << " line";
  return {};
}

const std::vector<std::string> installed_names = {
    "Html",     "docs",       "drelmo",          "examples",     "korvan7_gui",
    "korvan7c", "korvan7gui", "korvan7_gui.ico", "korvan_7c.ico"};

// A directory name that a shell would split, unquote or expand.
const std::string awkward_name = "Kor van'7 \"q\" $(touch x) `touch x` 5%d \\b";

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root_ =
        fs::path(::testing::TempDir()) / ("korvan_setup_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(home());
    fs::create_directories(start());
    fs::create_directories(tmp());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path home() const { return root_ / "home"; }
  fs::path start() const { return root_ / "start"; }
  fs::path tmp() const { return root_ / "tmp"; }
  fs::path apps() const { return home() / ".local/share/applications"; }
  fs::path archive() const { return start() / "Korvan7_Package_linux64.tgz"; }

  std::vector<std::string> base_env() const {
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home().string(),
                                    "TMPDIR=" + tmp().string()};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    return env;
  }

  run_result run(const std::vector<std::string>& argv, const std::string& typed,
                 const std::vector<std::string>& env, const fs::path& cwd) {
    write_all(root_ / "typed.txt", typed);
    run_result r;
    r.status = run_program(argv, cwd, env, root_ / "typed.txt", root_ / "shown.txt");
    r.out = read_all(root_ / "shown.txt");
    fs::remove(root_ / "typed.txt");
    fs::remove(root_ / "shown.txt");
    return r;
  }

  // korvan_setup in the start directory with the arguments, the typed
  // answers and environment variables beside PATH, HOME and TMPDIR.
  run_result setup(const std::string& typed, const std::vector<std::string>& args = {},
                   const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> argv = {KORVAN_SETUP};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = base_env();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return run(argv, typed, env, start());
  }

  // A package with a stand-in korvan7_gui that shows the environment the
  // launcher gives it, and the real korvan7c or a small stand-in.
  void make_package(bool real_console = false) {
    const fs::path stage = root_ / "stage";
    fs::create_directories(stage / "examples");
    fs::create_directories(stage / "docs");
    fs::create_directories(stage / "Html");
    if (real_console) {
      fs::copy_file(KORVAN7C, stage / "korvan7c");
    } else {
      write_all(stage / "korvan7c", "#!/bin/sh\necho korvan7c\n");
      fs::permissions(stage / "korvan7c", fs::perms(0755));
    }
    write_all(stage / "korvan7_gui",
              "#!/bin/sh\nprintf 'KORVAN7=%s\\nPATH=%s\\n' \"$KORVAN7\" \"$PATH\"\n");
    write_all(stage / "drelmo", "#!/bin/sh\nexit 0\n");
    fs::permissions(stage / "korvan7_gui", fs::perms(0755));
    fs::permissions(stage / "drelmo", fs::perms(0755));
    write_all(stage / "korvan_7c.ico", "console icon");
    write_all(stage / "korvan7_gui.ico", "gui icon");
    write_all(stage / "examples" / "MgO.dat", "Title MgO\n");
    write_all(stage / "docs" / "guide.txt", "the guide\n");
    write_all(stage / "Html" / "index.html", "<html></html>\n");
    write_all(stage / "README.txt", "read me\n");
    const run_result tar =
        run({"tar", "-czf", archive().string(), "-C", stage.string(), "korvan7c", "korvan_7c.ico",
             "korvan7_gui", "drelmo", "korvan7_gui.ico", "examples", "docs", "Html", "README.txt"},
            "", base_env(), root_);
    ASSERT_EQ(tar.status, 0) << tar.out;
    fs::remove_all(stage);
  }

  // Runs the launcher with bash and returns what the stand-in showed.
  run_result launch(const fs::path& dir) {
    return run({"bash", (dir / "korvan7gui").string()}, "", {"PATH=/usr/bin:/bin"}, root_);
  }

  // A file named x anywhere in the scratch tree or the test's directory.
  bool x_made() const {
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.path().filename() == "x") return true;
    return fs::exists(fs::current_path() / "x");
  }

  fs::path root_;
};

// ---- Header, arguments and the proposed directory ------------------------

struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  std::string korvan7;  // "" leaves KORVAN7 unset
  bool debug;
  std::string proposal;  // after the home directory, or the whole of it
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class SetupArguments : public SetupTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(SetupArguments, HeaderModeAndProposal) {
  const ArgumentCase& c = GetParam();
  std::vector<std::string> env;
  if (!c.korvan7.empty()) env.push_back("KORVAN7=" + c.korvan7);
  const run_result r = setup("", c.args, env);
  const std::vector<std::string> lines = split_lines(r.out);
  ASSERT_GE(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[0], " !=======================================================!");
  EXPECT_EQ(lines[1], " !====  SETUP KORVAN SUITE PROGRAM FOR LINUX SYSTEMS ====!");
  EXPECT_TRUE(std::regex_match(
      lines[2],
      std::regex(R"( !====  Date: \d\d/\d\d/\d{4}             Time: \d\d:\d\d:\d\d  ====!)")))
      << lines[2];
  EXPECT_EQ(lines[3], lines[0]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].size(), 58u) << lines[i];
  EXPECT_EQ(lines[4], "");
  const std::string proposal = c.korvan7.empty() ? home().string() + c.proposal : c.proposal;
  EXPECT_TRUE(contains(r.out, " Installation Directory (" + proposal + ") ? ")) << r.out;
  EXPECT_EQ(contains(r.out, "\n ==>> Running in DEBUG mode\n"), c.debug) << r.out;
  if (c.debug) {
    EXPECT_TRUE(contains(r.out, " ==>> Number of arguments: " + std::string(11, ' ') +
                                    std::to_string(c.args.size()) + "\n"));
    EXPECT_TRUE(contains(r.out, " ==>> Current Directory is " + start().string() + "\n"));
  }
  // Input ends at the first question: a stop.
  EXPECT_NE(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupArguments,
    ::testing::Values(ArgumentCase{"none", {}, "", false, "/Korvan7"},
                      ArgumentCase{"debug_word", {"DEBUG"}, "", true, "/Korvan7"},
                      ArgumentCase{"two_words", {"x", "y"}, "", true, "/Korvan7"},
                      ArgumentCase{"three_words", {"x", "y", "z"}, "", false, "/Korvan7"},
                      ArgumentCase{"korvan7_set", {}, "  /opt/korvan  ", false, "/opt/korvan"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A whole installation ---------------------------------------------------

TEST_F(SetupTest, InstallsBothProgramsLauncherAndEntries) {
  make_package(true);
  // The user's own documents beside the archive.
  fs::create_directories(start() / "docs");
  write_all(start() / "docs" / "mine.txt", "mine\n");
  write_all(start() / "notes.txt", "notes\n");
  const auto before = snapshot(start());

  const run_result r = setup("\nY\nB\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const fs::path dir = home() / "Korvan7";
  ASSERT_TRUE(fs::is_directory(dir)) << r.out;
  EXPECT_EQ(names_in(dir), [] {
    auto n = installed_names;
    std::sort(n.begin(), n.end());
    return n;
  }());
  EXPECT_EQ(read_all(dir / "docs" / "guide.txt"), "the guide\n");
  EXPECT_TRUE(fs::exists(dir / "examples" / "MgO.dat"));
  EXPECT_TRUE(fs::exists(dir / "Html" / "index.html"));

  const auto launcher = split_lines(read_all(dir / "korvan7gui"));
  EXPECT_EQ(launcher.size(), 13u);
  EXPECT_EQ(launcher[0], "#!/bin/bash");
  EXPECT_EQ(launcher[4], "KORVAN7='" + dir.string() + "'");
  EXPECT_EQ(launcher[12], "korvan7_gui");
  EXPECT_EQ(fs::status(dir / "korvan7gui").permissions() & fs::perms::all, fs::perms(0755));

  EXPECT_EQ(names_in(apps()), (std::vector<std::string>{"korvan7c.desktop", "korvan7gui.desktop"}));
  EXPECT_EQ(split_lines(read_all(apps() / "korvan7c.desktop")).size(), 9u);
  EXPECT_EQ(split_lines(read_all(apps() / "korvan7gui.desktop")).size(), 8u);

  // The launcher starts the installed korvan7_gui with KORVAN7 set and the
  // installation directory first on PATH.
  const run_result gui = launch(dir);
  EXPECT_EQ(gui.status, 0) << gui.out;
  EXPECT_EQ(gui.out, "KORVAN7=" + dir.string() + "\nPATH=" + dir.string() + ":/usr/bin:/bin\n");

  // The installed console program runs.
  const run_result console =
      run({(dir / "korvan7c").string()}, "EXIT\n", {"HOME=" + home().string()}, root_);
  EXPECT_EQ(console.status, 0) << console.out;
  EXPECT_TRUE(contains(console.out, "KORVAN7c")) << console.out;

  // Nothing of the start directory changed, and nothing is left unpacked.
  EXPECT_EQ(snapshot(start()), before);
  EXPECT_TRUE(fs::is_empty(tmp()));
}

// A second run copies only what is newer than the installed files and
// writes the same launcher and entries again.
TEST_F(SetupTest, UpdateCopiesOnlyNewerFiles) {
  make_package();
  ASSERT_EQ(setup("\nY\nB\n").status, 0);
  const fs::path dir = home() / "Korvan7";
  const std::string c_entry = read_all(apps() / "korvan7c.desktop");
  const std::string gui_entry = read_all(apps() / "korvan7gui.desktop");
  const std::string script = read_all(dir / "korvan7gui");
  const auto now = fs::file_time_type::clock::now();
  write_all(dir / "docs" / "guide.txt", "edited by the user\n");
  fs::last_write_time(dir / "docs" / "guide.txt", now + std::chrono::hours(24));
  write_all(dir / "examples" / "MgO.dat", "stale\n");
  fs::last_write_time(dir / "examples" / "MgO.dat", now - std::chrono::hours(24 * 365 * 20));

  const run_result r = setup("\nB\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, " The Directory exists! The program will do an update.\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "create it")) << r.out;
  EXPECT_EQ(read_all(dir / "docs" / "guide.txt"), "edited by the user\n");
  EXPECT_EQ(read_all(dir / "examples" / "MgO.dat"), "Title MgO\n");
  EXPECT_EQ(read_all(apps() / "korvan7c.desktop"), c_entry);
  EXPECT_EQ(read_all(apps() / "korvan7gui.desktop"), gui_entry);
  EXPECT_EQ(read_all(dir / "korvan7gui"), script);
}

// A second installation of one program into another folder says that the
// other program's menu entry still starts the first installation, and
// leaves that entry as it was.
TEST_F(SetupTest, SecondInstallationOfOneProgramNamesTheOtherEntry) {
  make_package();
  ASSERT_EQ(setup("\nY\nB\n").status, 0);
  const std::string gui_entry = read_all(apps() / "korvan7gui.desktop");
  const fs::path second = home() / "K7";
  const run_result r = setup(second.string() + "\nY\nC\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, " Note: the menu entry korvan7gui.desktop still starts the installation in " +
                                  (home() / "Korvan7").string() + ";\n"))
      << r.out;
  EXPECT_TRUE(contains(read_all(apps() / "korvan7c.desktop"), second.string() + "/korvan7c"));
  EXPECT_EQ(read_all(apps() / "korvan7gui.desktop"), gui_entry);
  // Installed again into the first folder with both programs: no note.
  const run_result both = setup("\nB\n");
  EXPECT_EQ(both.status, 0) << both.out;
  EXPECT_FALSE(contains(both.out, "Note:")) << both.out;
}

// A directory name with blanks, quotes, a per cent sign, a backslash and
// command substitutions is only a path: nothing is run, the launcher sets
// KORVAN7 to it and the graphical entry starts its launcher.
TEST_F(SetupTest, DirectoryNameIsOnlyAPath) {
  make_package();
  const fs::path dir = root_ / awkward_name;
  const run_result r = setup(dir.string() + "/\nY\nB\n");
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(fs::is_directory(dir)) << r.out;
  for (const auto& name : installed_names) EXPECT_TRUE(fs::exists(dir / name)) << name;
  const run_result gui = launch(dir);
  EXPECT_EQ(split_lines(gui.out).at(0), "KORVAN7=" + dir.string());
  const auto entry = split_lines(read_all(apps() / "korvan7gui.desktop"));
  EXPECT_EQ(exec_arguments(entry_unescape(entry_value(entry, "Exec"))),
            std::vector<std::string>{(dir / "korvan7gui").string()});
  EXPECT_EQ(entry_unescape(entry_value(entry, "Icon")), (dir / "korvan7_gui.ico").string());
  EXPECT_FALSE(x_made());
}

// A relative directory is taken from the start directory, so that the
// launcher names it wholly; missing parents are made with it.
TEST_F(SetupTest, RelativeDirectoryIsTakenFromTheStartDirectory) {
  make_package();
  const run_result r = setup("sub/inst\nY\nG\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const fs::path dir = start() / "sub" / "inst";
  EXPECT_EQ(split_lines(read_all(dir / "korvan7gui")).at(4), "KORVAN7='" + dir.string() + "'");
  EXPECT_EQ(split_lines(launch(dir).out).at(0), "KORVAN7=" + dir.string());
  EXPECT_FALSE(fs::exists(dir / "korvan7c"));
}

// A leading "~" is the home folder, never a folder named "~" in the start
// directory; installing twice into it is an update.
TEST_F(SetupTest, TildeIsTheHomeFolder) {
  make_package();
  for (const char* typed : {"~/K7\nY\nC\n", "~/K7/\nC\n"}) {
    SCOPED_TRACE(typed);
    const run_result r = setup(typed);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(home() / "K7" / "korvan7c")) << r.out;
    EXPECT_FALSE(fs::exists(start() / "~")) << r.out;
    EXPECT_TRUE(contains(r.out, "Installed korvan7c in " + (home() / "K7").string())) << r.out;
  }
}

// ---- The console entry for each desktop ---------------------------------

struct DesktopCase {
  const char* name;
  std::vector<std::string> env;
  // Stand-in terminals on a PATH of their own beside tar and gzip ("a->b"
  // is a link a to the stand-in b, as Debian's alternatives make them);
  // null keeps the usual PATH.
  const std::vector<std::string>* terminals;
  std::string comment;
  // The expected Exec arguments for the installation directory and the
  // stand-ins' folder; the last of gnome-terminal is a shell command line,
  // compared by its words.
  std::vector<std::string> (*exec)(const std::string& dir, const std::string& bin);
  bool shell_command;
  // No terminal: the last lines warn that the entry needs one.
  bool warns = false;
  // The Terminal key: true where the desktop picks the terminal.
  std::string terminal_key = "false";
};

void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }

class SetupDesktop : public SetupTest, public ::testing::WithParamInterface<DesktopCase> {};

std::vector<std::string> gnome_exec(const std::string& dir, const std::string&) {
  return {"gnome-terminal", "--geometry=132x40", "--working-directory=" + dir, "-e",
          dir + "/korvan7c"};
}
std::vector<std::string> kde_exec(const std::string& dir, const std::string&) {
  return {"konsole", "--vt_sz", "130x40", "--workdir", dir, "-e", dir + "/korvan7c"};
}
// At least 120 columns: korvan7c writes lines of 119.
std::vector<std::string> xterm_exec(const std::string& dir, const std::string&) {
  return {"xterm", "-geometry", "132x40", "-e", dir + "/korvan7c"};
}
// x-terminal-emulator resolved to the terminal its link names.
std::vector<std::string> resolved_xterm_exec(const std::string& dir, const std::string& bin) {
  return {bin + "/xterm", "-geometry", "132x40", "-e", dir + "/korvan7c"};
}
std::vector<std::string> resolved_lxterm_exec(const std::string& dir, const std::string& bin) {
  return {bin + "/lxterm", "-geometry", "132x40", "-e", dir + "/korvan7c"};
}
std::vector<std::string> resolved_gnome_exec(const std::string& dir, const std::string& bin) {
  return {bin + "/gnome-terminal", "--geometry=132x40", "--working-directory=" + dir, "-e",
          dir + "/korvan7c"};
}
std::vector<std::string> resolved_xfce_exec(const std::string& dir, const std::string& bin) {
  return {bin + "/xfce4-terminal", "--geometry=132x40", "--working-directory=" + dir, "-e",
          dir + "/korvan7c"};
}
// No terminal the installer knows: the program alone, with Terminal=true.
std::vector<std::string> program_exec(const std::string& dir, const std::string&) {
  return {dir + "/korvan7c"};
}
const std::vector<std::string> no_terminal,
    debian_terminal = {"x-terminal-emulator->xterm", "xterm"},
    debian_lxterm = {"x-terminal-emulator->lxterm", "lxterm", "xterm"},
    debian_gnome = {"x-terminal-emulator->gnome-terminal.wrapper", "gnome-terminal"},
    debian_xfce = {"x-terminal-emulator->xfce4-terminal.wrapper", "xfce4-terminal"},
    debian_unknown = {"x-terminal-emulator->stand-in-terminal", "xterm"},
    xterm_only = {"xterm"}, gnome_terminal = {"gnome-terminal", "xterm"},
    kde_terminal = {"konsole", "xterm"};
const std::string no_terminal_warning =
    " Warning: the menu entry of korvan7c needs a terminal program, and none of\n"
    " gnome-terminal, konsole, x-terminal-emulator or xterm is on PATH: install one\n"
    " (e.g. the Debian package xterm) and run korvan_setup again.\n";

// The programs of the usual PATH that the installer runs.
fs::path usual_program(const std::string& name) {
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"})
    if (fs::exists(fs::path(dir) / name)) return fs::path(dir) / name;
  return {};
}

TEST_P(SetupDesktop, ConsoleEntryStartsTheInstalledProgram) {
  const DesktopCase& c = GetParam();
  make_package();
  const fs::path dir = root_ / awkward_name;
  const fs::path bin = root_ / "bin";
  std::vector<std::string> env = c.env;
  if (c.terminals != nullptr) {
    fs::create_directories(bin);
    for (const char* tool : {"tar", "gzip"}) fs::create_symlink(usual_program(tool), bin / tool);
    for (const std::string& t : *c.terminals) {
      const std::size_t arrow = t.find("->");
      const std::string file = arrow == std::string::npos ? t : t.substr(arrow + 2);
      write_all(bin / file, "#!/bin/sh\n");
      fs::permissions(bin / file, fs::perms(0755));
      if (arrow != std::string::npos) fs::create_symlink(file, bin / t.substr(0, arrow));
    }
    env.push_back("PATH=" + bin.string());
  }
  const run_result r = setup(dir.string() + "\nY\nc\n", {}, env);
  EXPECT_EQ(r.status, 0) << r.out;
  // Only the console program was chosen.
  EXPECT_FALSE(fs::exists(dir / "korvan7_gui"));
  EXPECT_EQ(names_in(apps()), std::vector<std::string>{"korvan7c.desktop"});
  const auto entry = split_lines(read_all(apps() / "korvan7c.desktop"));
  ASSERT_EQ(entry.size(), 9u);
  EXPECT_EQ(entry[3], c.comment);
  EXPECT_EQ(entry[4].rfind("Exec=", 0), 0u) << entry[4];
  std::vector<std::string> args = exec_arguments(entry_unescape(entry_value(entry, "Exec")));
  if (c.shell_command && !args.empty()) {
    const std::vector<std::string> words = shell_words(args.back());
    ASSERT_EQ(words.size(), 1u) << args.back();
    args.back() = words[0];
  }
  EXPECT_EQ(args, c.exec(dir.string(), bin.string()));
  EXPECT_EQ(entry_value(entry, "Terminal"), c.terminal_key);
  EXPECT_EQ(entry_unescape(entry_value(entry, "Icon")), (dir / "korvan_7c.ico").string());
  EXPECT_FALSE(x_made());
  EXPECT_TRUE(r.out.ends_with("?  Installed korvan7c in " + dir.string() +
                              " (with the examples, docs and Html; menu entries in " +
                              apps().string() + ")\n" + (c.warns ? no_terminal_warning : "")))
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SetupDesktop,
    ::testing::Values(
        DesktopCase{"gnome", {"XDG_CURRENT_DESKTOP=ubuntu:GNOME"}, &gnome_terminal, "# GNOME",
                    gnome_exec, true},
        DesktopCase{"gdm_session", {"GDMSESSION=  Ubuntu"}, &gnome_terminal, "# GNOME", gnome_exec,
                    true},
        DesktopCase{"kde", {"XDG_CURRENT_DESKTOP=KDE"}, &kde_terminal, "# KDE", kde_exec, false},
        DesktopCase{"kde_before_gnome",
                    {"XDG_CURRENT_DESKTOP=GNOME", "GDMSESSION=plasma-kde"},
                    &kde_terminal,
                    "# KDE",
                    kde_exec,
                    false},
        // The desktop's own terminal missing: one that is installed.
        DesktopCase{"gnome_without_gnome_terminal", {"XDG_CURRENT_DESKTOP=GNOME"}, &xterm_only,
                    "# GNOME", xterm_exec, false},
        DesktopCase{"kde_without_konsole", {"XDG_CURRENT_DESKTOP=KDE"}, &debian_terminal, "# KDE",
                    resolved_xterm_exec, false},
        // Neither variable set: the Debian terminal when there is one,
        // resolved to the terminal it stands for, else xterm.
        DesktopCase{"unknown_debian", {}, &debian_terminal, "# Window Manager",
                    resolved_xterm_exec, false},
        DesktopCase{"debian_lxterm", {}, &debian_lxterm, "# Window Manager", resolved_lxterm_exec,
                    false},
        DesktopCase{"debian_gnome_wrapper", {}, &debian_gnome, "# Window Manager",
                    resolved_gnome_exec, true},
        DesktopCase{"debian_xfce_wrapper", {}, &debian_xfce, "# Window Manager", resolved_xfce_exec,
                    true},
        DesktopCase{"unknown_xterm", {"XDG_CURRENT_DESKTOP=XFCE"}, &xterm_only, "# Window Manager",
                    xterm_exec, false},
        // A terminal of unknown options: the desktop picks the terminal.
        DesktopCase{"debian_unknown_terminal", {}, &debian_unknown, "# Window Manager",
                    program_exec, false, false, "true"},
        // No terminal at all: an Exec line that names the program, the
        // desktop's terminal, and a warning in the last lines.
        DesktopCase{"unknown_without_terminal", {}, &no_terminal, "# Window Manager", program_exec,
                    false, true, "true"},
        DesktopCase{"gnome_without_terminal", {"XDG_CURRENT_DESKTOP=GNOME"}, &no_terminal,
                    "# GNOME", program_exec, false, true, "true"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stops -----------------------------------------------------------------

struct StopCase {
  const char* name;
  std::vector<std::string> args;
  std::string typed;  // $START and $ROOT stand for the scratch directories,
                      // here and in the lines shown
  void (*prepare)(const fs::path& root, const fs::path& start);
  std::vector<std::string> shown;
  // Texts that must not be shown (a question asked for nothing).
  std::vector<std::string> not_shown = {};
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class SetupStops : public SetupTest, public ::testing::WithParamInterface<StopCase> {};

std::string expand(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at; (at = text.find(key)) != std::string::npos;)
    text.replace(at, key.size(), value);
  return text;
}

TEST_P(SetupStops, StopsWithMessageAndNonZeroStatus) {
  const StopCase& c = GetParam();
  make_package();
  if (c.prepare != nullptr) c.prepare(root_, start());
  const auto before = snapshot(start());
  const std::string typed =
      expand(expand(c.typed, "$START", start().string()), "$ROOT", root_.string());
  const run_result r = setup(typed, c.args);
  EXPECT_NE(r.status, 0) << r.out;
  for (const auto& shown : c.shown) {
    const std::string line = expand(shown, "$ROOT", root_.string());
    EXPECT_TRUE(contains(r.out, line + "\n")) << line << "\n" << r.out;
  }
  for (const auto& text : c.not_shown) EXPECT_FALSE(contains(r.out, text)) << text << "\n" << r.out;
  EXPECT_EQ(snapshot(start()), before);
  EXPECT_TRUE(fs::is_empty(tmp()));
  EXPECT_FALSE(fs::exists(apps() / "korvan7gui.desktop"));
}

const std::string declined = " Sorry but in this case, The installation will be stopped!";

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupStops,
    ::testing::Values(
        StopCase{"declined", {}, "\nN\n", nullptr, {declined}},
        StopCase{"blank_to_create", {}, "\n\n", nullptr, {declined}},
        StopCase{"input_ends_at_directory", {}, "", nullptr, {declined}},
        StopCase{"input_ends_at_create", {}, "\n", nullptr, {declined}},
        StopCase{"input_ends_at_programs", {}, "\nY\n", nullptr, {declined}},
        StopCase{"input_ends_after_wrong_answer",
                 {},
                 "\nY\nx\n",
                 nullptr,
                 {" Sorry but your answer is not one of the options available!", declined}},
        StopCase{
            "not_made",
            {},
            "$ROOT/plain/sub\nY\n",
            [](const fs::path& root, const fs::path&) { write_all(root / "plain", "a file\n"); },
            {" Sorry but there is a problem related with permisions to create the new directory.",
             " Please, check it and try again!"}},
        StopCase{
            "single_slash",
            {},
            "/\nY\n",
            nullptr,
            {" Sorry but there is a problem related with permisions to create the new directory."}},
        StopCase{"corrupt_archive",
                 {},
                 "\nY\nB\n",
                 [](const fs::path&, const fs::path& start) {
                   write_all(start / "Korvan7_Package_linux64.tgz", "not a gzip archive\n");
                 },
                 {" Error uncompressing the Package file!. Please, check it!"}},
        StopCase{"corrupt_archive_debug",
                 {"debug"},
                 "\nY\nB\n",
                 [](const fs::path&, const fs::path& start) {
                   write_all(start / "Korvan7_Package_linux64.tgz", "not a gzip archive\n");
                 },
                 {" ==>> Error uncompressing the Package file! Please, check it!",
                  " Error uncompressing the Package file!. Please, check it!"}},
        // The start directory is refused before the program choice.
        StopCase{"start_directory",
                 {},
                 "$START/./\nB\n",
                 nullptr,
                 {" Installation Directory ($ROOT/home/Korvan7) ?  You are trying to install the "
                  "programs in the actual directory!",
                  " Please, uses a different directory to final installation!"},
                 {"Which Programs", "The Directory exists"}},
        StopCase{"start_directory_through_link",
                 {},
                 "$ROOT/link\nB\n",
                 [](const fs::path& root, const fs::path& start) {
                   fs::create_directory_symlink(start, root / "link");
                 },
                 {" You are trying to install the programs in the actual directory!"},
                 {"Which Programs"}},
        // "~name" is not guessed at.
        StopCase{"tilde_with_a_name",
                 {},
                 "~someone/K7\nY\nC\n",
                 nullptr,
                 {" The Directory ~someone/K7 starts with ~ followed by a name: type the full path.",
                  declined},
                 {"Which Programs"}},
        StopCase{"program_not_copied",
                 {},
                 "$ROOT/inst\nC\n",
                 [](const fs::path& root, const fs::path&) {
                   fs::create_directories(root / "inst" / "korvan7c");
                 },
                 {" Problems copying the korvan7c program in the Install Directory!"}},
        StopCase{"program_not_copied_debug",
                 {"debug"},
                 "$ROOT/inst\nB\n",
                 [](const fs::path& root, const fs::path&) {
                   fs::create_directories(root / "inst" / "korvan7c");
                 },
                 {" Problems copying the korvan7c program in the Install Directory!",
                  " ==>> Please, check the Console version installation!"}},
        StopCase{"entry_not_written",
                 {},
                 "\nY\nC\n",
                 [](const fs::path& root, const fs::path&) {
                   fs::create_directories(root / "home/.local/share");
                   write_all(root / "home/.local/share/applications", "a file\n");
                 },
                 {" Problems writing $ROOT/home/.local/share/applications/korvan7c.desktop!"}}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A wrong answer to the program choice is refused and asked again.
TEST_F(SetupTest, WrongProgramAnswerIsAskedAgain) {
  make_package();
  const run_result r = setup("\nY\nx\nc\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string question =
      " Which Programs do you want to install (Console(C), GUI(G) or Both(B)? ";
  EXPECT_EQ(occurrences(r.out, question), 2) << r.out;
  EXPECT_TRUE(contains(
      r.out,
      question + " Sorry but your answer is not one of the options available!\n\n" + question));
  const fs::path dir = home() / "Korvan7";
  EXPECT_TRUE(fs::exists(dir / "korvan7c"));
  EXPECT_FALSE(fs::exists(dir / "korvan7_gui"));
  EXPECT_FALSE(fs::exists(dir / "korvan7gui"));
}

// Manual mode unpacks into the start directory but replaces nothing there;
// it asks nothing (no input at all), its last lines name that directory,
// and no installation directory is created.
TEST_F(SetupTest, ManualModeUnpacksBesideTheUsersFiles) {
  make_package();
  fs::create_directories(start() / "docs");
  write_all(start() / "docs" / "mine.txt", "mine\n");
  write_all(start() / "README.txt", "the user's own\n");
  const run_result r = setup("", {"Manual"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.out.ends_with(" Manual Mode Finished the installation!\n The unpacked files are in " +
                              start().string() + "\n"))
      << r.out;
  EXPECT_FALSE(contains(r.out, "?")) << r.out;
  EXPECT_FALSE(contains(r.out, "Installation Directory")) << r.out;
  EXPECT_FALSE(fs::exists(home() / "Korvan7"));
  EXPECT_EQ(names_in(start()),
            (std::vector<std::string>{"Html", "Korvan7_Package_linux64.tgz", "README.txt", "docs",
                                      "drelmo", "examples", "korvan7_gui", "korvan7_gui.ico",
                                      "korvan7c", "korvan_7c.ico"}));
  EXPECT_EQ(names_in(start() / "docs"), std::vector<std::string>{"mine.txt"});
  EXPECT_EQ(read_all(start() / "README.txt"), "the user's own\n");
  EXPECT_TRUE(fs::exists(start() / "examples" / "MgO.dat"));
  EXPECT_TRUE(fs::is_empty(tmp()));
}

// The package made by scripts/package installs, with the calculator and
// with stand-ins for the programs that are not built yet.
TEST_F(SetupTest, PackageScriptMakesAnInstallableArchive) {
  const run_result made = run({"bash", KORVAN_PACKAGE_SCRIPT, KORVAN_BUILD_DIR, start().string()},
                              "", base_env(), root_);
  ASSERT_EQ(made.status, 0) << made.out;
  const run_result listing = run({"tar", "-tzf", archive().string()}, "", base_env(), root_);
  std::vector<std::string> top;
  for (const auto& line : split_lines(listing.out)) {
    const std::string name = line.substr(0, line.find('/'));
    if (std::find(top.begin(), top.end(), name) == top.end()) top.push_back(name);
  }
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"Html", "README.txt", "docs", "drelmo", "examples",
                                           "korvan7_gui", "korvan7_gui.ico", "korvan7c",
                                           "korvan_7c.ico", "korvan_setup"}));

  // As its README.txt says: the installer taken out of the archive and run
  // in the archive's directory.
  const run_result readme =
      run({"tar", "-xzf", archive().string(), "-O", "README.txt"}, "", base_env(), root_);
  const std::string take_out = "tar -xzf Korvan7_Package_linux64.tgz korvan_setup";
  ASSERT_TRUE(contains(readme.out, "    " + take_out + "\n    ./korvan_setup\n")) << readme.out;
  ASSERT_EQ(run({"sh", "-c", take_out}, "", base_env(), start()).status, 0);
  const run_result r = run({"./korvan_setup"}, "\nY\nB\n", base_env(), start());
  EXPECT_EQ(r.status, 0) << r.out;
  const fs::path dir = home() / "Korvan7";
  // The last line, after the prompts that the typed answers would end.
  EXPECT_TRUE(r.out.ends_with(
      "?  Installed korvan7c, korvan7_gui, drelmo and the launcher korvan7gui in " + dir.string() +
      " (with the examples, docs and Html; menu entries in " + apps().string() + ")\n"))
      << r.out;
  EXPECT_FALSE(fs::is_empty(dir / "examples"));
  // The documents, as the sources hold them.
  const fs::path sources = fs::path(KORVAN_PACKAGE_SCRIPT).parent_path().parent_path();
  for (const char* doc : {"README.md", "DEVELOPING.md", "bench/README.md"}) {
    SCOPED_TRACE(doc);
    EXPECT_EQ(read_all(dir / "docs" / doc), read_all(sources / doc));
  }
  // The help pages the graphical program opens, as the sources hold them.
  for (const char* page : {"Korvan7GUI.html", "Korvananddisplay.html", "Datainputandcontrol.html"}) {
    SCOPED_TRACE(page);
    const std::string installed = read_all(dir / "Html" / page);
    EXPECT_TRUE(contains(installed, "Korvan7-GUI"));
    EXPECT_EQ(installed, read_all(fs::path(KORVAN_PACKAGE_SCRIPT).parent_path().parent_path() / "Html" / page));
  }
  const run_result console =
      run({(dir / "korvan7c").string()}, "EXIT\n", {"HOME=" + home().string()}, root_);
  EXPECT_EQ(console.status, 0) << console.out;
  EXPECT_TRUE(contains(console.out, "KORVAN7c")) << console.out;
  const run_result calculator =
      run({(dir / "drelmo").string()}, "", {"HOME=" + home().string()}, root_);
  EXPECT_EQ(calculator.status, 2) << calculator.out;
  EXPECT_TRUE(contains(calculator.out, "Usage: drelmo FILE")) << calculator.out;
  if (contains(read_all(dir / "korvan7_gui"), "not available yet")) {
    const run_result gui = launch(dir);
    EXPECT_EQ(gui.status, 1);
    EXPECT_TRUE(contains(gui.out, "korvan7_gui is not available yet")) << gui.out;
  }
}

// A file is replaced through a temporary file beside it: a failed write
// leaves the old file as it was and no temporary file behind.
TEST(SetupReplaceFile, OldFileStaysUnlessTheNewOneWasWritten) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("replace_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "korvan7c.desktop";
  write_all(target, "old\n");
  const struct {
    const char* what;
    bool writes;
    const char* expected;
  } cases[] = {{"failed write", false, "old\n"}, {"good write", true, "new\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool ok = setup_pro::replace_file(target, [&](const fs::path& temp) {
      write_all(temp, "new\n");
      return c.writes;
    });
    EXPECT_EQ(ok, c.writes);
    EXPECT_EQ(read_all(target), c.expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  EXPECT_FALSE(setup_pro::replace_file(dir / "missing" / "file", [](const fs::path&) { return true; }));
  fs::remove_all(dir);
}

}  // namespace
