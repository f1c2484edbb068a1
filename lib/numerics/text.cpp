/*
 * Handles blank-padded text, where only the space character counts as blank: tabs and line ends
 * are kept as content. Trimming at the right end rests on len_trim, whose 0 for an all-blank text
 * gives the callers an empty prefix without a special case.
 */
#include "numerics/text.hpp"

namespace tarn {

std::string fit(std::string_view s, int n) {
  if (n <= 0) return {};
  std::string r(s.substr(0, static_cast<std::size_t>(n)));
  // substr has already cut the text to n, so this only pads: "ab" with n = 4 gains two blanks.
  r.resize(static_cast<std::size_t>(n), ' ');
  return r;
}

std::string cut(std::string_view s, int n) {
  if (n <= 0) return {};
  // Cutting before trimming also drops blanks that the cut exposes: "ab cd" with n = 3 gives "ab".
  return trim(s.substr(0, static_cast<std::size_t>(n)));
}

int len_trim(std::string_view s) {
  std::size_t k = s.find_last_not_of(' ');
  return k == std::string_view::npos ? 0 : static_cast<int>(k + 1);
}

std::string trim(std::string_view s) {
  return std::string(s.substr(0, static_cast<std::size_t>(len_trim(s))));
}

std::string strip(std::string_view s) {
  std::size_t k = s.find_first_not_of(' ');
  if (k == std::string_view::npos) return {};
  return trim(s.substr(k));
}

std::string adjustl(std::string_view s) {
  std::size_t k = s.find_first_not_of(' ');
  if (k == std::string_view::npos) return std::string(s.size(), ' ');
  std::string r(s.substr(k));
  r.append(k, ' ');
  return r;
}

std::string adjustr(std::string_view s) {
  int n = len_trim(s);
  std::string r(s.size() - static_cast<std::size_t>(n), ' ');
  r.append(s.substr(0, static_cast<std::size_t>(n)));
  return r;
}

bool eq_trim(std::string_view a, std::string_view b) {
  int na = len_trim(a);
  int nb = len_trim(b);
  return na == nb && a.substr(0, na) == b.substr(0, nb);
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Only s is raised to upper case, so part must already be upper case: "abc" contains "B" but not
// "b". An empty part is found in every text.
bool upper_contains(std::string_view s, std::string_view part) {
  if (part.size() > s.size()) return false;
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (std::size_t k = 0; k + part.size() <= s.size(); ++k) {
    std::size_t j = 0;
    while (j < part.size() && up(s[k + j]) == part[j]) ++j;
    if (j == part.size()) return true;
  }
  return false;
}

bool is_blank(std::string_view s) { return len_trim(s) == 0; }

}  // namespace tarn
