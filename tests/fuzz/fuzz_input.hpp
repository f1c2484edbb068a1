#pragma once
// Shared part of the file-reader fuzz targets: the readers take a file name,
// so each input is written to a scratch file of this process first.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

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

}  // namespace korvan_fuzz
