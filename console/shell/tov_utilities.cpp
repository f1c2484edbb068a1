// General text routines of the console.
#include "console/shell/tov_utilities.hpp"

#include <algorithm>
#include <ctime>

#include "console/shell/console_files.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tov_utilities {

namespace {

using tarn_string_utilities::u_case;

// Text helpers for the console, working on single strings and on 1-based arrays of lines. Many
// keep a string at its existing length, padding with blanks or cutting, because callers treat
// texts as fixed-width fields. Searches mostly compare upper-cased copies and report 1-based
// positions, with 0 for not found. The small local conversion used throughout turns a negative
// count into 0, so that it cannot become a huge unsigned size.
std::size_t sz(int n) { return static_cast<std::size_t>(std::max(n, 0)); }

// Whether the adjusted, upper-cased line begins with the adjusted, trimmed,
// upper-cased key.
bool line_begins_with(std::string_view line, std::string_view key) {
  const std::string l = tarn::adjustl(u_case(line));
  const std::string k = tarn::trim(tarn::adjustl(u_case(key)));
  // A line shorter than the key compares unequal; a blank key matches every line.
  return l.compare(0, k.size(), k) == 0;
}

}  // namespace

int indexall(std::string_view text, std::string_view key) {
  // Trailing blanks in key take part in the match. An empty key gives 1, as find reports offset 0.
  const std::size_t p = u_case(text).find(u_case(key));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

void strip_front_blank(std::string& text, int& n) {
  text = tarn::adjustl(text);
  n = tarn::len_trim(text);
}

int lentrim(std::string_view text) {
  // The unsigned cast makes bytes above 127 count as characters; as signed values they would be
  // negative and pass for blanks.
  for (std::size_t i = text.size(); i > 0; --i)
    if (static_cast<unsigned char>(text[i - 1]) > 32) return static_cast<int>(i);
  return 0;
}

std::string makestars(int n, int len) {
  std::string s(sz(len), ' ');
  s.replace(0, sz(std::min(n, len)), sz(std::min(n, len)), '*');
  return s;
}

std::string fillstring(std::string_view pattern, int len) {
  std::string s(sz(len), ' ');
  const std::string piece = tarn::trim(pattern);
  // An empty pattern has no slots: the text stays blank.
  if (pattern.empty()) return s;
  // Steps by the untrimmed length, so trailing blanks in the pattern set the spacing: "ab " at
  // length 7 gives "ab ab a". An empty pattern must not get here, since a step of 0 would never
  // end.
  for (std::size_t at = 0; at < s.size(); at += pattern.size())
    s.replace(at, std::min(piece.size(), s.size() - at), piece, 0,
              std::min(piece.size(), s.size() - at));
  return s;
}

void num_from_text(std::string_view text, tarn::aview<float> values, tarn::aview<int> ivalues,
                   int& n, int& ierr, const bool* keep_words, tarn::aview<bool>* isnum) {
  // Step 1.
  values.fill(0.0f);
  ivalues.fill(0);
  if (isnum != nullptr) isnum->fill(false);
  n = 0;
  ierr = 0;
  // Step 2: brackets, commas, slashes and tabs separate; '#' starts a comment.
  std::string work(text);
  const std::size_t used = sz(tarn::len_trim(text));
  for (std::size_t i = 0; i < used; ++i) {
    const char c = work[i];
    if (c == '#') {
      // Overwrites with blanks up to the end, so numbers after the '#' are ignored and the length
      // stays the same.
      work.replace(i, work.size() - i, work.size() - i, ' ');
      break;
    }
    // A slash separates and does not divide: "3/4" gives the two numbers 3 and 4. Likewise "12,5"
    // gives 12 and 5.
    if (c == ')' || c == '(' || c == ',' || c == '/' || c == '\t') work[i] = ' ';
  }
  // Step 3.
  // Words of up to 255 characters; getnum does not read the blanks that
  // would fill them to that length.
  std::vector<std::string> words(50);
  int nwords = 0;
  tarn_string_utilities::getword(work, words, nwords);
  for (int w = 0; w < nwords; ++w)
    if (words[sz(w)].size() > 255) words[sz(w)].resize(255);
  // Steps 4 and 5.
  const bool keep = keep_words != nullptr && !*keep_words;
  for (int w = 0; w < nwords; ++w) {
    tarn::farray<float, 1> real;
    tarn::farray<int, 1> integer;
    int count = 0;
    tarn_string_utilities::getnum(words[sz(w)], real, integer, count);
    if (count == 1) {
      // Counts numbers that no longer fit too: three numbers with room for two fill both slots and
      // return n = 3 with ierr = 1. Either array being too short is enough to set ierr.
      ++n;
      if (isnum != nullptr && n <= isnum->size()) (*isnum)(n) = true;
      if (n <= values.size()) values(n) = real(1); else ierr = 1;
      if (n <= ivalues.size()) ivalues(n) = integer(1); else ierr = 1;
    } else if (keep) {
      ++n;
    }
  }
}

std::string date_from_tm(const std::tm& date) {
  // tm_mon runs from 0 to 11 with three letters per month: 4 starts at offset 12, "MAY".
  const std::string mon = month.substr(sz(3 * date.tm_mon), 3);
  return tarn::fformat("(I2,'-',A3,'-',I4)", {date.tm_mday, mon, date.tm_year + 1900});
}

void date_tov(std::string& text) { text.replace(0, 11, date_text()); }

std::string date_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the local struct instead of the C library's shared one.
  localtime_r(&now, &local);
  return date_from_tm(local);
}

void add_front_blanks(std::string& text, int n) {
  const int used = tarn::len_trim(text);
  // Leaves the text unchanged when the shift would push characters off the end: 8 used of 10
  // accepts n = 2 but not 3.
  if (n <= 0 || used + n > static_cast<int>(text.size())) return;
  text = tarn::fit(std::string(sz(n), ' ') + text.substr(0, sz(used)), static_cast<int>(text.size()));
}

// The label's size on entry is its declared length (0: as long as needed).
void label_from_text(std::string_view text, char separator, std::string& label) {
  const int length = static_cast<int>(label.size());
  const std::size_t p = text.find(separator);
  std::string found;
  if (p != std::string_view::npos) {
    const std::size_t end = sz(tarn::len_trim(text));
    // Takes what follows the first separator, without trailing blanks: "TITLE=Host" with '=' has p
    // = 5 and end = 10, giving the 4 characters "Host". A separator in last place gives an empty
    // label.
    if (p + 1 < end) found = std::string(text.substr(p + 1, end - p - 1));
  }
  label = length > 0 ? tarn::fit(found, length) : found;
}

void replace_char(std::string& text, char old_char, char new_char) {
  const std::string key = u_case(std::string(1, old_char));
  // Trailing blanks lie outside the scan, so replacing ' ' by '_' turns "A B  " into "A_B  ".
  const std::size_t used = sz(tarn::len_trim(text));
  for (std::size_t i = 0; i < used; ++i)
    if (u_case(std::string(1, text[i])) == key) text[i] = new_char;
}

int findline(tarn::aview<const std::string> lines, int i1, int i2, std::string_view key) {
  const int n = lines.size();
  // Limits outside the array give 0 and are not clipped; i1 above i2 scans nothing.
  if (i1 < 1 || i1 > n || i2 < 1 || i2 > n) return 0;
  for (int i = i1; i <= i2; ++i)
    if (line_begins_with(lines(i), key)) return i;
  return 0;
}

int prevline(tarn::aview<const std::string> lines, int i1, int i2, std::string_view key) {
  const int n = lines.size();
  if (i1 < 1 || i1 > n || i2 < 1 || i2 > n) return 0;
  // Scans downwards, so i1 is the higher limit and the match nearest to it wins.
  for (int i = i1; i >= i2; --i)
    if (line_begins_with(lines(i), key)) return i;
  return 0;
}

// Without a blank line after line i: the number one past the end of the
// scan, plus one.
int nextblank(tarn::aview<const std::string> lines, int i) {
  const int n = lines.size();
  for (int j = std::max(i + 1, 1); j <= n; ++j)
    if (tarn::is_blank(lines(j))) return j;
  // With 10 lines and i = 3 this gives 12, so a result above the line count means no blank line
  // was found.
  return std::max(i, n) + 2;
}

void clean_file(tarn::aview<std::string> lines) {
  for (std::string& line : lines)
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
}

void strip_blank_lines(tarn::aview<std::string> lines, int& n, int& flag) {
  int kept = 0;
  for (int i = 1; i <= n; ++i) {
    if (tarn::is_blank(lines(i))) continue;
    ++kept;
    if (kept < i) lines(kept) = lines(i);
  }
  // Blanks the freed tail, which would otherwise still hold copies of moved lines.
  for (int i = kept + 1; i <= n; ++i) lines(i).assign(lines(i).size(), ' ');
  n = kept;
  flag = 0;
}

void strip_comments(tarn::aview<std::string> lines, int n, std::string_view marker, int& flag) {
  const std::string key = tarn::trim(marker);
  for (int i = 1; i <= n; ++i) {
    std::string& line = lines(i);
    // The marker needs a non-blank character: an empty key is found at position 0 of every line.
    const std::size_t p = line.find(key);
    if (p != std::string::npos) line.replace(p, line.size() - p, line.size() - p, ' ');
  }
  flag = 0;
}

void replace_word(tarn::aview<std::string> lines, int n, std::string_view old_word,
                  std::string_view new_word) {
  const std::string old_up = u_case(old_word);
  const std::string new_up = u_case(new_word);
  for (int i = 1; i <= n; ++i) {
    std::string& line = lines(i);
    // The whole line ends up in upper case, even when the word does not occur in it. Only the
    // first occurrence is replaced.
    line = u_case(line);
    const std::size_t p = line.find(old_up);
    if (p == std::string::npos) continue;
    const int length = static_cast<int>(line.size());
    if (new_up.size() > old_up.size()) {
      // A longer word pushes the rest of the line to the right, and what passes the original
      // length is cut.
      line = tarn::fit(line.substr(0, p) + new_up + line.substr(p + old_up.size()), length);
    } else {
      // A shorter word is padded to the old one's width, so later columns stay put: "TEMP 300"
      // with T for TEMP becomes "T    300".
      line.replace(p, old_up.size(), old_up.size(), ' ');
      line.replace(p, new_up.size(), new_up);
    }
  }
}

void count_key(tarn::aview<const std::string> lines, int n, std::string_view key, int& count) {
  const std::string k = u_case(tarn::trim(key));
  // Counts lines holding the key, not occurrences: two in one line add 1.
  count = 0;
  for (int i = 1; i <= n; ++i)
    if (u_case(lines(i)).find(k) != std::string::npos) ++count;
}

std::string filename(std::string_view path, std::string_view option) {
  const std::size_t slash = path.rfind('\\');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t end = path.size();
  if (indexall(option, "NOEXT") > 0) {
    const std::size_t dot = path.rfind('.');
    // The dot must follow the last backslash, so one in a folder name does not cut the file name:
    // "a.b\data" keeps "data".
    if (dot != std::string_view::npos && dot >= start) end = dot;
  }
  return tarn::fit(path.substr(start, end - start), 255);
}

}  // namespace tov_utilities
