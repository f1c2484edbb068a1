/*
 * Thin layer over POSIX and C library calls for paths, files, clock and program runs, plus a few
 * text and sorting helpers. Most path arguments are trimmed first, and directory paths also lose
 * trailing separators. Failing operations store a code in the shared kit_system_error, which
 * success does not reset, so a caller has to clear it before relying on it. The existence tests
 * only return false. IOsCommand is the most involved part: it forks, and pipes carry start
 * failures and collected error output back to the parent.
 */
#include "kit/os.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "numerics/text.hpp"

namespace winkit {

namespace {

// The path without trailing separators (the root stays "/").
std::string without_trailing_separator(const std::string& path) {
  std::string p = tarn::trim(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string two_digits(int v) {
  char buf[16];
  // The width is a minimum, not a cut: 7 gives "07", 123 stays "123".
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

void IOsVariable(const std::string& name, std::string& value) {
  const char* v = std::getenv(tarn::trim(name).c_str());
  // getenv gives null for an unset name, which must not reach the string assignment; unset and
  // empty look alike to the caller.
  value = v ? v : "";
}

bool IOsDirExists(const std::string& dir) {
  struct stat st{};
  const std::string p = without_trailing_separator(dir);
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void IOsDirMake(const std::string& dir) {
  const std::string p = without_trailing_separator(dir);
  if (p.empty()) {
    kit_system_error = ENOENT;
    return;
  }
  // Creates each prefix in turn, parents first: "/a/b" makes "/a", then "/a/b". The search starts
  // at 1 so that a leading separator yields no empty part.
  for (std::size_t at = p.find('/', 1);; at = p.find('/', at + 1)) {
    const std::string part = at == std::string::npos ? p : p.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      kit_system_error = errno;
      return;
    }
    if (at == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports when a plain file has the name, so the final path is checked
  // to be a directory.
  if (!IOsDirExists(p)) kit_system_error = ENOTDIR;
}

void IOsDirChange(const std::string& dir) {
  if (::chdir(without_trailing_separator(dir).c_str()) != 0) kit_system_error = errno;
}

void IOsDirName(std::string& dir) {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means only that the buffer is too small, so it is doubled and the call repeated;
    // other errors end with a blank dir.
    if (errno != ERANGE) {
      kit_system_error = errno;
      dir.clear();
      return;
    }
    buf.resize(buf.size() * 2);
  }
  dir = without_trailing_separator(buf.data());
}

bool IOsFileExists(const std::string& file) {
  struct stat st{};
  const std::string p = tarn::trim(file);
  // stat follows links, so a link counts as what it points to, and a dangling one as absent.
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void IOsDeleteFile(const std::string& file) {
  if (std::remove(tarn::trim(file).c_str()) != 0) kit_system_error = errno;
}

bool IOsWriteNewFile(const std::string& dir, const std::string& prefix, const std::string& suffix,
                     const std::string& text, std::string& name) {
  name.clear();
  // mkstemps creates the file with O_CREAT | O_EXCL (mode 0600): a name
  // that exists, a dangling link included, is never opened.
  std::string path = dir + prefix + "XXXXXX" + suffix;
  // The six X characters are replaced inside path itself, so path then holds the real name; the
  // suffix length tells where they end.
  const int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    kit_system_error = errno;
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  // write may take only part of the text, so done advances by what was accepted and the rest is
  // sent again.
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      kit_system_error = n < 0 ? errno : EIO;
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // close can report a late write error, which also fails the call; an earlier error code is kept.
  if (::close(fd) != 0 && ok) {
    kit_system_error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(path.c_str());
    return false;
  }
  name = path;
  return true;
}

void IOsDate(int& iyear, int& imonth, int& iday) {
  const std::tm t = local_now();
  // tm_year counts from 1900 and tm_mon from 0: 121 and 5 mean June 2021.
  iyear = t.tm_year + 1900;
  imonth = t.tm_mon + 1;
  iday = t.tm_mday;
}

void IOsTime(int& ihour, int& iminute, int& isecond) {
  const std::tm t = local_now();
  ihour = t.tm_hour;
  iminute = t.tm_min;
  isecond = t.tm_sec;
}

void WDateToString(int iyear, int imonth, int iday, std::string& text, int iformat,
                   char separator) {
  static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char year[16];
  std::snprintf(year, sizeof year, "%04d", iyear);
  // A month outside 1 to 12 falls back to digits, which keeps the table index in range.
  const std::string month = iformat == 17 && imonth >= 1 && imonth <= 12
                                ? months[imonth - 1]
                                : two_digits(imonth);
  text = two_digits(iday) + separator + month + separator + year;
}

void WTimeToString(int ihour, int iminute, int isecond, std::string& text) {
  text = two_digits(ihour) + ":" + two_digits(iminute) + ":" + two_digits(isecond);
}

namespace {

// Child side of IOsCommand: exec the program; on failure report errno through
// the close-on-exec pipe and end with 127. Allocates nothing after the fork.
[[noreturn]] void exec_child(char* const* args, int report_fd, int error_fd) {
  if (error_fd >= 0) {
    ::dup2(error_fd, STDERR_FILENO);
    ::close(error_fd);
  }
  ::execvp(args[0], args);
  // Saved at once, because the following write may change errno.
  const int e = errno;
  [[maybe_unused]] const auto n = ::write(report_fd, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

int IOsCommand(const std::vector<std::string>& argv, int mode, std::string* errors) {
  if (argv.empty() || argv[0].empty()) {
    kit_system_error = ENOENT;
    return 127;
  }
  // The pointers refer to the caller's strings and are built before the fork, so the child need
  // not allocate; execvp needs the closing null.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  // Close-on-exec makes this pipe a start signal: a successful exec closes the write end and the
  // parent reads end of file, a failure sends an errno value.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    kit_system_error = errno;
    return 127;
  }
  const bool wait = mode == 2;
  // The pipe of the program's standard error, when it is collected.
  int err_fds[2] = {-1, -1};
  if (wait && errors != nullptr && ::pipe2(err_fds, O_CLOEXEC) != 0) {
    kit_system_error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return 127;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    kit_system_error = errno;
    for (int fd : {fds[0], fds[1], err_fds[0], err_fds[1]})
      if (fd >= 0) ::close(fd);
    return 127;
  }
  if (pid == 0) {
    ::close(fds[0]);
    if (!wait) {
      // Detached: a grandchild runs the program, so no zombie is left behind.
      ::setsid();
      const pid_t grandchild = ::fork();
      if (grandchild < 0) {
        const int e = errno;
        [[maybe_unused]] const auto n = ::write(fds[1], &e, sizeof e);
        ::_exit(127);
      }
      // The middle process ends at once, so the waitpid below returns without waiting for the
      // detached program.
      if (grandchild > 0) ::_exit(0);
    }
    if (err_fds[0] >= 0) ::close(err_fds[0]);
    exec_child(args.data(), fds[1], err_fds[1]);
  }
  ::close(fds[1]);
  // The parent's write ends must be closed, or its reads would never reach end of file.
  if (err_fds[1] >= 0) ::close(err_fds[1]);
  int exec_errno = 0;
  ssize_t got;
  do got = ::read(fds[0], &exec_errno, sizeof exec_errno);
  while (got < 0 && errno == EINTR);
  ::close(fds[0]);
  // Drained before waitpid: a program blocked on a full pipe would otherwise never exit.
  if (err_fds[0] >= 0) {
    errors->clear();
    char buffer[1024];
    for (;;) {
      const ssize_t n = ::read(err_fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      errors->append(buffer, static_cast<std::size_t>(n));
      [[maybe_unused]] const auto echoed = ::write(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
    }
    ::close(err_fds[0]);
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A whole int arrived, so the exec or the second fork failed; the child has been reaped by now.
  if (got == static_cast<ssize_t>(sizeof exec_errno)) {
    kit_system_error = exec_errno;
    return 127;
  }
  if (!wait) return 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // For example, signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

void INextString(std::string& text, std::string& word) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) {
    word.clear();
    text.clear();
    return;
  }
  std::size_t end = text.find(' ', start);
  if (end == std::string::npos) end = text.size();
  word = text.substr(start, end - start);
  // The blank after the word stays and is skipped next time: "  ab cd" gives "ab" and leaves "
  // cd".
  text.erase(0, end);
}

int IStringToInteger(const std::string& text) {
  std::string t = tarn::strip(text);
  // from_chars does not accept a leading plus sign.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must be consumed: "12x" gives 0, as does a value too large for int.
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return 0;
  return value;
}

void WSortInteger(tarn::aview<int> values, int n) {
  // A negative count sorts nothing, and one past the end sorts the whole array.
  n = std::clamp(n, 0, values.size());
  std::sort(values.data(), values.data() + n);
}

}  // namespace winkit
