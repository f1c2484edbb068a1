/*
 * Converts byte by byte: values below 0x80 stay as they are, the others become two bytes.
 */
#include "numerics/text_latin1.hpp"

namespace tarn {

std::string latin1_to_utf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // The lead byte takes the top two bits, the next one the low six: 0xC5 becomes 0xC3 0x85.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace tarn
