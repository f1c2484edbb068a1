// Replacing a file without losing it: the new content goes to a temporary
// file beside the old one and is renamed over it only once it is on disk.
#include "numerics/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tarn {

bool make_replacement(const std::string& path, std::string& target, std::string& temp) {
  namespace fs = std::filesystem;
  target = path;
  struct stat old{};
  const bool had_old = ::stat(path.c_str(), &old) == 0;  // a link is followed
  if (had_old) {
    if (!S_ISREG(old.st_mode)) return false;
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    target = real.string();
  }
  const fs::path t(target);
  temp = (t.parent_path() / ("." + t.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  if (had_old) {
    (void)::fchown(fd, old.st_uid, old.st_gid);  // succeeds only for the superuser
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  } else {
    // mkstemp makes the file 0600; a new file gets the mode a plain create
    // gives under the user's umask (0644 under 022), so others may read it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0;
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool can_replace(const std::string& path, std::string& reason) {
  std::string target, temp;
  errno = 0;
  if (!make_replacement(path, target, temp)) {
    reason = system_reason(errno, "it is not a regular file");
    return false;
  }
  ::unlink(temp.c_str());
  return true;
}

bool commit_replacement(const std::string& temp, const std::string& target, bool written) {
  bool ok = written;
  if (ok) {
    const int fd = ::open(temp.c_str(), O_RDONLY);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
  }
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::string system_reason(int error, const std::string& fallback) {
  return error != 0 ? std::string(std::strerror(error)) : fallback;
}

}  // namespace tarn
