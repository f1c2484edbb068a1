// Text basics of tarn_string_utilities: case conversion, blanks, words,
// separators, tails, text sets, and the module's error state.

#include <algorithm>

#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_string_utilities {

using tarn::adjustl;
using tarn::fit;
using tarn::is_blank;
using tarn::len_trim;

// The flag stays set until init_err_string clears it, and a second error replaces the message of
// the first.
void set_err_string(std::string_view message) {
  err_string = true;
  // The new text is built before the assignment, so the message may itself be a view of
  // err_string_mess.
  err_string_mess = std::string(message.substr(0, 150));
}

void init_err_string() {
  err_string = false;
  err_string_mess.clear();
}

void inc_linenum(int increment) { line_nb += increment; }

std::string u_case(std::string_view text) { return tarn::upper(text); }

std::string l_case(std::string_view text) { return tarn::lower(text); }

void ucase(std::string& text) { text = u_case(text); }

void lcase(std::string& text) { text = l_case(text); }

// All blanks removed; the result keeps the trimmed length of the text.
std::string pack_string(std::string_view text) {
  std::string packed;
  for (char c : text)
    if (c != ' ') packed += c;
  // Padding keeps the length: " 1 / 2 " has trimmed length 6 and gives "1/2" plus three blanks, so
  // callers that need the bare text trim the result.
  return fit(packed, len_trim(text));
}

void cutst(std::string& line, int* rest_len, std::string* word, int* word_len,
           int word_capacity) {
  // Step 1: empty results.
  if (rest_len) *rest_len = 0;
  if (word_len) *word_len = 0;
  if (word) *word = word_capacity >= 0 ? std::string(static_cast<std::size_t>(word_capacity), ' ')
                                       : std::string();
  // Step 2.
  line = adjustl(line);
  // The outputs already hold their empty values here; a word length of 0 is what ends the loop in
  // getnum_std.
  if (is_blank(line)) return;
  // Step 3.
  std::size_t p = line.find(' ');
  std::string first;
  int first_len = 0;
  if (line.size() == 1) {
    // Step 4.
    first = line;
    first_len = 1;
    line.assign(1, ' ');
  } else if (p == std::string::npos) {
    // Step 5.
    first = line;
    first_len = len_trim(line);
    line.assign(line.size(), ' ');
  } else {
    // Step 6.
    first = line.substr(0, p);
    first_len = static_cast<int>(p);
    // The p blanks make up for the word taken off, so the line keeps its size: "ab cd" has p = 2
    // and becomes "cd" plus three blanks.
    line = adjustl(line.substr(p)) + std::string(p, ' ');
  }
  if (word) *word = word_capacity >= 0 ? fit(first, word_capacity) : first;
  if (word_len) *word_len = first_len;
  // Step 7.
  if (rest_len) *rest_len = len_trim(line);
}

void getword(std::string_view line, aview<std::string> words, int& count, int elem_len) {
  init_err_string();
  count = 0;
  const int capacity = words.size();
  // Words are taken off the front of the rest of the line, from pos on, as
  // cutst takes them: blanks delimit a word.
  std::size_t pos = 0;
  for (;;) {
    pos = line.find_first_not_of(' ', pos);
    if (pos == std::string_view::npos) return;
    std::string_view word;
    // A quote counts only as the first character of a word; inside an unquoted word it is ordinary
    // text.
    if (line[pos] == '"') {
      const std::size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos) {
        set_err_string("Non balanced quotes!");
        return;
      }
      word = line.substr(pos + 1, close - pos - 1);
      // Trailing blanks inside the quotes are dropped, leading ones stay.
      word = word.substr(0, static_cast<std::size_t>(len_trim(word)));
      pos = close + 1;
    } else {
      const std::size_t end = line.find(' ', pos);
      word = line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      // After the last word pos is npos, and the next search from there finds nothing and ends the
      // loop.
      pos = end;
    }
    // Only a quoted text that is empty or blank gets here; it ends the reading without an error,
    // and the words before it stand.
    if (word.empty()) return;
    ++count;
    if (count > capacity) {
      set_err_string("Dimension of DIRE exceeded");
      // The count is put back to the words really stored, whereas get_separator_pos goes on
      // counting past its capacity.
      count = capacity;
      return;
    }
    words(count) = elem_len >= 0 ? fit(word, elem_len) : std::string(word);
  }
}

void get_separator_pos(std::string_view line, char separator, aview<int> pos, int& count) {
  count = 0;
  const std::size_t n = static_cast<std::size_t>(len_trim(line));
  for (std::size_t p = 0; p < n; ++p) {
    if (line[p] == '"') {
      std::size_t close = line.find('"', p + 1);
      if (close == std::string_view::npos || close >= n) return;
      // Jumping to the closing quote hides the separators between: a,"b,c",d gives count 2 with
      // the 1-based positions 2 and 8. An unclosed quote ends the scan with the count so far.
      p = close;
    }
    if (line[p] == separator) {
      ++count;
      if (count <= pos.size()) pos(count) = static_cast<int>(p) + 1;
    }
  }
}

// The text without the last occurrence of the tail and all that follows it.
std::string strip_string(std::string_view text, std::string_view tail) {
  const int n = len_trim(text);
  std::string_view trimmed = text.substr(0, static_cast<std::size_t>(n));
  std::string_view t = tail.substr(0, static_cast<std::size_t>(len_trim(tail)));
  if (t.empty()) return std::string(trimmed);
  std::size_t q = trimmed.rfind(t);
  if (q == std::string_view::npos) return std::string(trimmed);
  // With tail "." the text "a.b.c" is cut at its second point and padded back to 5 characters.
  return fit(trimmed.substr(0, q), n);
}

bool equal_sets_text(aview<const std::string> list1, int n1, int len1,
                     aview<const std::string> list2, int n2, int len2) {
  if (n1 != n2 || len1 != len2) return false;
  if (n1 <= 0) return true;
  const int n = std::min({n1, list1.size(), list2.size()});
  for (int i = 1; i <= n; ++i) {
    const std::string a = fit(list1(i), len1);
    bool found = false;
    // Matches are not used up, so duplicates matter: A,A against B,A is equal, but B,A against A,A
    // is not, as B finds no partner.
    for (int j = 1; j <= n && !found; ++j) found = fit(list2(j), len2) == a;
    if (!found) return false;
  }
  return true;
}

}  // namespace tarn_string_utilities
