// Operating-system layer of the console: terminal, I/O channels, shell,
// working directory, settings-file location, start-up and shutdown.
#include "console/shell/console_io.hpp"

#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "console/shell/console_files.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/channels.hpp"
#include "numerics/text.hpp"

// Keeps a table of numbered streams and handles keyboard reading, child processes, the working
// directory and the settings file. open_unit, unit_stream and close_unit share the table and keep
// it in step with tarn's own record of connected units. Keyboard lines pass through
// read_kept_line; when get_input_cmd gets no line, keyboard_ended either calls the end_of_input
// hook or ends the program through close_console. The screen is flushed before a child starts, so
// that earlier output is not shown after the child's.
extern char** environ;

namespace tov_console {

namespace {

// The map owns the streams through pointers, so a stream keeps its address while other units come
// and go. finish_unit and finish_orphans rely on this when they compare stream addresses.
std::map<int, std::unique_ptr<std::fstream>>& units() {
  static std::map<int, std::unique_ptr<std::fstream>> table;
  return table;
}

// Counts successful opens; closing a unit does not lower it.
unsigned long opened_count = 0;

void flush_screen() {
  screen->flush();
  std::cout.flush();
}

}  // namespace

// ---- I/O channels -------------------------------------------------------------

bool open_unit(int unit, const std::string& path, std::ios::openmode mode) {
  // A unit in use is refused, not reopened, so a caller must close it first. The stream test comes
  // before connect_unit, so a refused unit keeps the connection it has.
  if (unit_stream(unit) != nullptr || !tarn::connect_unit(unit, path)) return false;
  auto stream = std::make_unique<std::fstream>(path, mode);
  if (!stream->is_open()) {
    // Without this the unit would stay connected with no stream, and close_unit could not release
    // it, since it returns early for a unit missing from the table.
    tarn::disconnect_unit(unit);
    return false;
  }
  units()[unit] = std::move(stream);
  ++opened_count;
  return true;
}

// Null when the unit is not open. The table keeps ownership, so the pointer is dead once
// close_unit has run.
std::fstream* unit_stream(int unit) {
  auto it = units().find(unit);
  return it == units().end() ? nullptr : it->second.get();
}

unsigned long units_opened() { return opened_count; }

void close_unit(int unit) {
  auto it = units().find(unit);
  // Closing an unopened unit does nothing; open_ini and the failed-open path of open_file count on
  // that.
  if (it == units().end()) return;
  it->second->close();
  units().erase(it);
  tarn::disconnect_unit(unit);
}

void close_all_units() {
  while (!units().empty()) close_unit(units().begin()->first);
}

bool read_line(std::istream& in, std::string& line) { return tarn::read_record(in, line); }

// Takes characters straight from the stream buffer and stores at most keep of them, but still
// consumes the rest of the line, so the next call starts on the next line. With keep 3, "abcdef"
// is stored as "abcd" and cut to "abc", while "abc" plus CR loses only the CR. A limit of 0 turns
// off the NUL and length checks.
line_status read_kept_line(std::istream& in, std::string& line, std::size_t keep,
                           std::size_t limit) {
  line.clear();
  std::streambuf* buffer = in.good() ? in.rdbuf() : nullptr;
  if (buffer == nullptr) {
    in.setstate(std::ios::failbit);
    return line_status::end;
  }
  using traits = std::char_traits<char>;
  std::size_t length = 0;
  for (bool first = true;; first = false) {
    const traits::int_type c = buffer->sbumpc();
    if (traits::eq_int_type(c, traits::eof())) {
      // End of file on the first character means there is no line. Later it ends a last line
      // without a newline, which is still returned as ok; the eofbit makes the next call report
      // the end.
      in.setstate(first ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      if (first) return line_status::end;
      break;
    }
    if (c == '\n') break;
    if (limit > 0 && c == 0) return line_status::nul;
    // Counts every character, including those not stored and a CR: a line of exactly limit
    // characters passes, one more stops the read with the rest unconsumed.
    if (limit > 0 && ++length > limit) return line_status::too_long;
    // One character beyond keep, for the CR of a line ended CR LF.
    if (line.size() <= keep) line.push_back(traits::to_char_type(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > keep) line.resize(keep);
  return line_status::ok;
}

// True for folders and devices too. Links are followed, so a link to a missing file counts as
// missing.
bool file_exists(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0;
}

// ---- Terminal -----------------------------------------------------------------

void keyboard_ended() {
  if (end_of_input) {
    end_of_input();
    return;
  }
  *screen << '\n';
  close_console();
}

namespace {

// One keyboard line cut to 255 characters.  A line beyond the bound or a
// NUL byte is no typed text (standard input from /dev/zero, say): the input
// ends there, with the reason shown once.
bool read_keyboard_line(std::string& line) {
  const line_status status = read_kept_line(*keyboard, line, 255, keyboard_line_limit);
  if (status == line_status::ok) return true;
  line.clear();
  if (status == line_status::too_long)
    write_out_console("*****Input line longer than " + std::to_string(keyboard_line_limit) +
                      " characters: the input is ended");
  else if (status == line_status::nul)
    write_out_console("*****Input holds a NUL byte: the input is ended");
  // The rest of a refused line is still unread; these flags make the next read return end at once,
  // so it is not taken as typed text.
  if (status != line_status::end) keyboard->setstate(std::ios::eofbit | std::ios::failbit);
  return false;
}

}  // namespace

void get_input_cmd(std::string_view prompt) {
  *screen << tarn::trim(prompt);
  flush_screen();
  std::string line;
  if (!read_keyboard_line(line)) {
    keyboard_ended();
    line.clear();
  }
  instring = line;
}

bool get_hidden_line(std::string_view prompt, std::string& line) {
  *screen << tarn::trim(prompt);
  flush_screen();
  line.clear();
  // Echo is switched off only for a real terminal; piped input or another keyboard stream is read
  // as it is.
  const bool terminal = keyboard == &std::cin && isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    const bool ok = read_keyboard_line(line);
    // Runs whether or not the read succeeded, otherwise the terminal would stay without echo.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    *screen << '\n';
    return ok;
  }
  return read_keyboard_line(line);
}

void write_out_console(std::string_view line) { *screen << tarn::trim(line) << '\n'; }

// ---- Shell and directories ----------------------------------------------------

std::string current_dir() {
  // A path that does not fit in the buffer with its terminator gives an empty result, like any
  // other failure.
  std::string buffer(4096, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

bool change_dir(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

namespace {

// Waits for a child and tells whether it ended with status 0.
bool wait_ok(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A directory change is made in this process, because one made by a child shell would end with the
// child. Other lines go to sh, and a nonzero exit status sets failed. The reason is filled only
// for a failed directory change.
void system_command(std::string_view line, bool& failed, std::string* reason) {
  failed = false;
  const std::string own = tarn::cut(line, 255);
  const std::string upper = tarn::upper(own);
  // The first word ends at the first blank; a line starting with a blank
  // has none.
  const std::size_t blank = upper.find(' ');
  const std::string first = upper.substr(0, blank);
  if (first.find("CD") != std::string::npos || first.find("CHDIR") != std::string::npos) {
    const std::string rest = blank == std::string::npos ? std::string() : tarn::trim(own.substr(blank + 1));
    const std::string arg = tarn::strip(rest);
    std::string target;
    if (!arg.empty() && arg.front() == '/') {
      target = arg;
    } else if (arg == "~" || arg.starts_with("~/")) {
      const char* home = std::getenv("HOME");
      // With HOME "/h", "~/data" becomes "/h" plus "/data". A lone "~" without HOME leaves
      // nothing, hence the "/" below.
      target = std::string(home ? home : "") + arg.substr(1);
      if (target.empty()) target = "/";
    } else {
      // A change with no argument ends up here with an empty rest and so stays in the current
      // directory.
      target = current_dir() + "/" + rest;
    }
    failed = !change_dir(target);
    if (failed && reason != nullptr) *reason = target + ": " + std::strerror(errno);
    return;
  }
  const std::string command = tarn::trim(tarn::adjustl(own));
  flush_screen();
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    failed = true;
    return;
  }
  failed = !wait_ok(pid);
}

// Runs ls without a shell: words are split at blanks and wildcards expanded here, so quotes do not
// group words.
void list_directory(std::string_view words, bool& failed) {
  failed = false;
  std::vector<std::string> args{"ls"};
  std::string rest(words);
  std::size_t pos = 0;
  while (true) {
    pos = rest.find_first_not_of(' ', pos);
    if (pos == std::string::npos) break;
    const std::size_t end = rest.find(' ', pos);
    const std::string word = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end;
    glob_t found{};
    // GLOB_NOCHECK returns a pattern without matches as typed, so options such as "-l" pass
    // through and ls itself reports missing names.
    if (glob(word.c_str(), GLOB_NOCHECK | GLOB_TILDE, nullptr, &found) == 0) {
      for (std::size_t i = 0; i < found.gl_pathc; ++i) args.emplace_back(found.gl_pathv[i]);
    } else {
      args.push_back(word);
    }
    globfree(&found);
    if (end == std::string::npos) break;
  }
  std::vector<char*> argv;
  // Pointers are taken only when args is complete, since a growing vector may move its strings.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  flush_screen();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ls", nullptr, nullptr, argv.data(), environ) != 0) {
    failed = true;
    return;
  }
  failed = !wait_ok(pid);
}

// ---- Settings file and start-up ----------------------------------------------

std::string settings_path() {
  const char* home = std::getenv("HOME");
  std::string path = home ? home : "";
  if (path.empty() || path.back() != '/') path += '/';
  return path + ".korvan7c";
}

// Status is 0 on success and 1 on failure. On success the file stays open on unit 99, and the
// caller closes it.
void open_ini(int& status, bool rewrite) {
  constexpr int ini_unit = 99;
  close_unit(ini_unit);
  const std::string path = settings_path();
  bool ok = false;
  if (rewrite) {
    ok = open_unit(ini_unit, path, std::ios::out | std::ios::trunc);
  } else {
    ok = open_unit(ini_unit, path, std::ios::in);
    if (!ok) {
      // Created when missing.
      std::ofstream create(path, std::ios::app);
      // The append mode leaves the content of an existing file alone if it was the read that
      // failed.
      ok = create.is_open() && (create.close(), open_unit(ini_unit, path, std::ios::in));
    }
  }
  status = ok ? 0 : 1;
}

void init_work_dir() {
  std::string value;
  int status = 1;
  get_param("WDIR", value, status);
  if (status == 0) change_dir(tarn::trim(tarn::adjustl(value)));
}

bool replace_settings_file(const std::string& text) {
  std::string target;
  std::string temp;
  // The new text goes to a temporary file first; the commit is called after a failed write too,
  // with written false, so that the settings stay as they were.
  if (!make_replacement(settings_path(), target, temp)) return false;
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  bool written = out.good();
  out.close();
  written = written && !out.fail();
  return commit_replacement(temp, target, written);
}

void init_console() {
  // A file-size limit makes a write fail (EFBIG) and be reported, instead of
  // ending the program by the signal.
  signal(SIGXFSZ, SIG_IGN);
  console_kind = 2;
  tov_utilities::screenw = 119;
  init_params();
  init_work_dir();
}

void save_work_dir() { save_param("WDIR", current_dir()); }

// The whole settings file becomes this one line, which old_init_work_dir reads back.
void old_save_work_dir() { replace_settings_file(current_dir() + '\n'); }

void old_init_work_dir() {
  int status = 1;
  open_ini(status);
  if (status != 0) return;
  std::string line;
  std::fstream* in = unit_stream(99);
  const bool read = in != nullptr && read_line(*in, line);
  close_unit(99);
  if (read) change_dir(tarn::trim(tarn::adjustl(line)));
}

void close_console() {
  save_work_dir();
  // Must precede close_all_units: once a unit's stream is gone, its replacement is skipped here
  // and later committed by finish_orphans as if fully written, without a check for lost writes.
  close_replacing_files();
  close_all_units();
  flush_screen();
  // The settings that could not be saved (warned about) fail the run.
  std::exit(settings_unsaved ? 1 : 0);
}

void get_input_filename(console_file_type& file, std::string& previous_dir) {
  previous_dir = current_dir();
  // The directory of the answer becomes current in open_file, once the file
  // is open: a name that fails to open moves nothing.
  get_input("Input name for " + tarn::trim(file.label) + " (Blank to exit):");
}

}  // namespace tov_console
