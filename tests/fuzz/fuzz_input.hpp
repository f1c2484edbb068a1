#pragma once
// Shared part of the file-reader fuzz targets: the readers take a file name,
// so each input is written to a scratch file of this process first.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace korvan_fuzz {

// The scratch file of this process, with the given extension.
inline std::string scratch_name(const char* extension) {
  const char* dir = std::getenv("TMPDIR");
  std::string name = (dir && *dir) ? dir : "/tmp";
  name += "/korvan_fuzz_" + std::to_string(::getpid()) + extension;
  return name;
}

inline void write_scratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Whether the input is plain text: no control characters but tabs and line
// ends.  Only such files are held to reading back what the writer makes of
// them (a carriage return ending a written text would be taken for a CRLF
// line end, for example).
inline bool plain_text(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = data[i];
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) return false;
  }
  return true;
}

// Ends the run when a check fails: prints what failed and, for two texts
// that should be equal, their first differing line, so that a finding can
// be understood from the log alone.
[[noreturn]] inline void fail(std::string_view what, const std::string& expected = {},
                              const std::string& actual = {}) {
  std::fprintf(stderr, "check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::istringstream a(expected);
  std::istringstream b(actual);
  std::string la;
  std::string lb;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) break;
    if (!more_a) la = "<end>";
    if (!more_b) lb = "<end>";
    if (la != lb) {
      std::fprintf(stderr, "line %d expected: [%s]\nline %d actual:   [%s]\n", line, la.c_str(),
                   line, lb.c_str());
      break;
    }
  }
  std::abort();
}

// Checks that a written text settles in one rewrite.  reread(name, error)
// reads the scratch file and returns what the writer makes of it, or sets
// error to the reader's message; the text is written, reread twice, and the
// second rewrite must equal the first.
template <class Reread>
void check_settles(const std::string& name, std::string text, Reread reread) {
  for (int pass = 1; pass <= 2; ++pass) {
    write_scratch(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::string error;
    const std::string next = reread(name, error);
    if (!error.empty()) fail("the written file does not read: " + error);
    if (pass == 2 && next != text) fail("the written file is not rewritten as it is", text, next);
    text = next;
  }
}

}  // namespace korvan_fuzz
