#pragma once
// Small helpers shared by the test programs.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/arrays.hpp"

namespace korvan_test {

// Element-by-element comparison of two float vectors (within 4 ulps).
inline void expect_floats(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(actual[i], expected[i]);
  }
}

// A matrix given row by row (rows of equal length), as a 1-based
// column-major dmatrix.
template <class T = float>
tarn::dmatrix<T> from_rows(const std::vector<std::vector<T>>& rows) {
  const int r = static_cast<int>(rows.size());
  const int c = r == 0 ? 0 : static_cast<int>(rows[0].size());
  tarn::dmatrix<T> m(r, c);
  for (int i = 1; i <= r; ++i)
    for (int j = 1; j <= c; ++j)
      m(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  return m;
}

// The whole content of a file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a text, without their end-of-line marks.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Whether the text holds the part, and how many times it does.
inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
inline int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What a shell command writes on its standard output, and the status that
// pclose gives (-1 when it could not start).
inline std::string command_output(const std::string& command, int& status) {
  status = -1;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return {};
  std::string shown;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;) shown.append(buffer, n);
  status = pclose(child);
  return shown;
}

// A full file system while the object lives: a 16 kB tmpfs mounted on
// folder (made if need be), holding the files put before fill() and a
// filler that takes every byte left.  mounted() is false where no tmpfs can
// be mounted (not the superuser); the caller then skips.
class full_disk {
 public:
  explicit full_disk(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=16k") == 0;
  }
  ~full_disk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  full_disk(const full_disk&) = delete;
  full_disk& operator=(const full_disk&) = delete;
  bool mounted() const { return mounted_; }
  // Writes the filler until the file system refuses a byte more.
  void fill() const {
    FILE* f = std::fopen((folder_ / filler_name).c_str(), "wb");
    if (f == nullptr) return;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const char block[512] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
    }
    while (std::fwrite(block, 1, 1, f) == 1) {
    }
    std::fclose(f);
  }
  // The names in the folder, the filler's among them, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  static constexpr const char* filler_name = "filler";

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

// The superuser's override of file permissions, dropped from the effective
// set while the object lives, so that a read-only directory holds for root
// too; nothing for another user.
class without_permission_override {
 public:
  without_permission_override() {
    if (::geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, data_) != 0) return;
    __user_cap_data_struct lowered[2] = {data_[0], data_[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    dropped_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~without_permission_override() {
    if (dropped_) ::syscall(SYS_capset, &header_, data_);
  }
  bool holds() const { return ::geteuid() != 0 || dropped_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct data_[2]{};
  bool dropped_ = false;
};

// A file-size limit of 0 bytes while the object lives: every write of a
// file fails (for the superuser too), with the signal ignored.
class without_file_space {
 public:
  without_file_space() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~without_file_space() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

// What run returns when run in a child process whose files cannot grow
// beyond bytes (RLIMIT_FSIZE): a write past the limit fails with EFBIG, as
// on a full disk, with SIGXFSZ ignored as the console ignores it.  Where no
// tmpfs can be mounted this stands in for full_disk.  Empty with a failure
// when the child does not end normally.
inline std::string with_file_size_limit(rlim_t bytes, const std::function<std::string()>& run) {
  int channel[2];
  if (::pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    const std::string text = run();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    ADD_FAILURE() << "the child with a file-size limit ended with status " << status;
    return {};
  }
  return text;
}

}  // namespace korvan_test
