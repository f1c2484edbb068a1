// File-name parts and substring search, count and replacement of
// tarn_string_utilities.

#include "numerics/file_names.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "numerics/text.hpp"

namespace tarn_string_utilities {

using tarn::fit;
using tarn::len_trim;
using tarn::trim;

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Longest piece of text between two occurrences kept by the second method of
// sstring_replace.
constexpr std::size_t piece_len = 1024;

std::string_view trimmed(std::string_view s) {
  return s.substr(0, static_cast<std::size_t>(len_trim(s)));
}

}  // namespace

std::string get_basename(std::string_view filename, std::string_view separator) {
  const std::string_view sep = trimmed(separator);
  const std::size_t p = filename.rfind(sep);
  if (p == npos) return std::string(filename);
  return std::string(filename.substr(std::min(p + sep.size(), filename.size())));
}

std::string get_dirname(std::string_view filename) {
  const std::size_t p = filename.rfind('/');
  if (p == npos) return std::string(filename);
  return std::string(filename.substr(0, p));
}

std::string get_extension(std::string_view filename, bool with_dot) {
  const std::size_t p = filename.rfind('.');
  if (p == npos) return {};
  return std::string(filename.substr(with_dot ? p : p + 1));
}

void get_substring_positions(std::string_view text, std::string_view substring,
                             tarn::aview<int> pos, int& count) {
  count = 0;
  const std::string_view sub = trimmed(substring);
  const std::string_view t = trimmed(text);
  const std::size_t m = sub.size();
  // A match ends on the last character of the substring, a non-blank one,
  // so no match reaches past the trimmed text.
  for (std::size_t i = 0; i + m <= t.size() && i < t.size(); ++i) {
    if (t.compare(i, m, sub) != 0) continue;
    ++count;
    if (count <= pos.size()) pos(count) = static_cast<int>(i) + 1;
  }
}

int string_count(std::string_view text, std::string_view substring) {
  const std::string_view sub = trimmed(substring);
  if (sub.empty()) return 0;
  const std::string_view t = trimmed(text);
  int n = 0;
  for (std::size_t k = t.find(sub); k != npos; k = t.find(sub, k + sub.size())) ++n;
  return n;
}

void sstring_replace(std::string& text, std::string_view substring, std::string_view replacement,
                     std::string& warning) {
  warning.clear();
  if (substring.empty()) return;
  const int len = static_cast<int>(text.size());
  const std::size_t ls = substring.size();

  if (replacement.find(substring) == npos) {
    // Method 1: replace the first occurrence until there is none.  A
    // replacement that gives back the same text would be repeated for ever
    // (a blank substring whose replacement is shorter, say), so it stops the
    // loop.
    for (std::size_t k = text.find(substring); k != npos; k = text.find(substring)) {
      std::string next(text.substr(0, k));
      next.append(replacement);
      next.append(trim(std::string_view(text).substr(k + ls)));
      next = fit(next, len);
      if (next == text) break;
      text = std::move(next);
    }
    return;
  }

  // Method 2: the occurrences left to right, without overlap.
  std::vector<std::size_t> p;
  for (std::size_t k = text.find(substring); k != npos; k = text.find(substring, k + ls))
    p.push_back(k);
  if (p.empty()) return;
  std::size_t widest = 0;
  for (std::size_t i = 1; i < p.size(); ++i) widest = std::max(widest, p[i] - p[i - 1]);
  if (widest > piece_len)
    warning = " => Warning! ... string too long to be fetch into the splitted_string";

  const std::string_view t(text);
  std::vector<std::string_view> pieces;
  pieces.push_back(t.substr(0, p[0]));
  for (std::size_t i = 1; i < p.size(); ++i)
    pieces.push_back(t.substr(p[i - 1] + ls, p[i] - (p[i - 1] + ls)));
  pieces.push_back(t.substr(std::min(p.back() + ls, t.size())));
  for (auto& s : pieces) s = trimmed(s.substr(0, piece_len));

  // Rebuild the text piece by piece; every step keeps the text's length.
  std::string rebuilt(static_cast<std::size_t>(len), ' ');
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    std::string next = trim(rebuilt);
    next.append(pieces[i]);
    next.append(replacement);
    rebuilt = fit(next, len);
  }
  text = fit(trim(rebuilt) + std::string(pieces.back()), len);
}

}  // namespace tarn_string_utilities
