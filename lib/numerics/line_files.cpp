// Line files and keyword lookup of tarn_string_utilities: free channel
// numbers, counting and reading the lines of a text file, and finding a
// keyword in a range of buffered lines.
//
// Files are read by name with their own stream whether or not a unit is
// connected to them: a file that the caller holds open for reading is thus
// simply read again from its start, and the caller's position is untouched.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "numerics/channels.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_string_utilities {

using tarn::adjustl;
using tarn::fit;
using tarn::is_blank;
using tarn::len_trim;
using tarn::trim;

namespace {

// Opens an existing regular file for reading; false when it is missing, is
// not a regular file, or cannot be opened.
bool open_existing(std::string_view filename, std::ifstream& in) {
  const std::string name = trim(filename);
  std::error_code ec;
  if (name.empty() || !std::filesystem::is_regular_file(name, ec)) return false;
  in.open(name);
  return in.is_open();
}


// Where a keyword was found, and the text that follows it.
struct key_hit {
  int line = 0;         // 0: not found
  std::string value;    // remainder with its letters as they stand in the line
  std::string lowered;  // the same, lower-cased
};

// The search common to the read_key_ routines.  Lines count as padded with
// blanks, so a key with trailing blanks matches a keyword at the end of a line.
key_hit find_key(aview<const std::string> lines, int first, int last,
                 std::string_view keyword, char comment) {
  key_hit hit;
  const int last_searched = std::min(last, lines.size());
  const std::string key = l_case(adjustl(keyword));
  const std::string pad(key.size(), ' ');
  for (int i = std::max(first, 1); i <= last_searched; ++i) {
    const std::string line = adjustl(lines(i)) + pad;
    if (is_blank(line) || line[0] == '!' || line[0] == comment) continue;
    const std::string lowered = l_case(line);
    const std::size_t at = lowered.find(key);
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at);
    std::string rest_lowered = lowered.substr(at);
    cutst(rest);
    cutst(rest_lowered);
    hit.line = i;
    hit.value = trim(rest);
    hit.lowered = trim(rest_lowered);
    break;
  }
  return hit;
}

}  // namespace

void get_logunit(int& channel) {
  for (int unit = tarn::first_unit; unit <= tarn::last_unit; ++unit) {
    if (!tarn::unit_connected(unit)) {
      channel = unit;
      return;
    }
  }
  channel = -1;
}

// An empty stop text counts as absent; a blank one matches every line.
void number_lines(std::string_view filename, int& nlines, std::string_view stop_text) {
  nlines = 0;
  std::ifstream in;
  if (!open_existing(filename, in)) return;
  const bool stop = !stop_text.empty();
  const int n = len_trim(stop_text);
  const std::string stop_key = u_case(fit(stop_text, n));
  std::string line;
  while (tarn::read_record(in, line)) {
    if (stop) {
      const std::string head = adjustl(fit(line, 256));
      if (u_case(fit(head, n)) == stop_key) break;
    }
    ++nlines;
  }
}

// A file with fewer lines than asked for leaves the remaining elements empty
// and sets no error; a file that cannot be opened counts as missing.
void reading_lines(std::string_view filename, int nlines, darray<std::string>& lines,
                   int line_len) {
  init_err_string();
  lines.resize(nlines);
  lines.fill(std::string());
  std::ifstream in;
  if (!open_existing(filename, in)) {
    set_err_string("The file" + trim(filename) + " does not exist ");
    return;
  }
  const std::size_t len = static_cast<std::size_t>(std::max(line_len, 0));
  std::string line;
  for (int i = 1; i <= lines.size() && tarn::read_record(in, line); ++i) lines(i) = line.substr(0, len);
}

// The value is the text after the keyword without its trailing blanks (empty
// when the keyword is not found).
void read_key_str(aview<const std::string> lines, int& first, int last,
                  std::string_view keyword, std::string& value, char comment) {
  value.clear();
  key_hit hit = find_key(lines, first, last, keyword, comment);
  if (hit.line == 0) return;
  value = hit.value;
  first = hit.line;
}

void read_key_strval(aview<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& value, char comment) {
  read_key_str(lines, first, last, keyword, value, comment);
}

void read_key_strval(aview<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& value, aview<float> reals,
                     aview<int> ints, int& count, char comment) {
  value.clear();
  reals.fill(0.0f);
  ints.fill(0);
  count = 0;
  key_hit hit = find_key(lines, first, last, keyword, comment);
  if (hit.line == 0) return;
  value = hit.value;
  first = hit.line;
  if (is_blank(value)) return;
  getnum(value, reals, ints, count);
  if (count < 1) {
    reals.fill(0.0f);
    ints.fill(0);
  }
}

void read_key_value(aview<const std::string> lines, int& first, int last,
                    std::string_view keyword, aview<float> reals, aview<int> ints, int& count,
                    char comment, std::string* rest) {
  reals.fill(0.0f);
  ints.fill(0);
  count = 0;
  key_hit hit = find_key(lines, first, last, keyword, comment);
  if (hit.line == 0) return;
  getnum(hit.lowered, reals, ints, count);
  if (rest) *rest = hit.lowered;
  if (!err_string) first = hit.line;
}

void read_key_valuestd(aview<const std::string> lines, int& first, int last,
                       std::string_view keyword, aview<float> values, aview<float> esds,
                       int& count, char comment) {
  values.fill(0.0f);
  esds.fill(0.0f);
  count = 0;
  key_hit hit = find_key(lines, first, last, keyword, comment);
  if (hit.line == 0) return;
  getnum_std(hit.lowered, values, esds, count);
  if (!err_string) first = hit.line;
}

}  // namespace tarn_string_utilities
