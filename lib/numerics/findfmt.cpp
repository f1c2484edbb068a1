/*
 * Turns a free-form data line into the fixed-width format that reads it. For each template code in
 * turn, findfmt fetches the code with sgetftmfield, measures the field with treatmcharfield or
 * treatnumerfield, and appends an item with buildfmt. The helpers share a position, the last
 * column consumed (0 before the first), and signal faults through the global ierr_fmt, which
 * findfmt tests after each call and which stops the work. Reports collect in mess_findfmt, and
 * line_nb runs on from call to call, so init_findfmt belongs at the start of each file.
 */
#include "numerics/findfmt.hpp"

#include <algorithm>
#include <istream>
#include <ostream>

#include "numerics/channels.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tarn_string_utilities {

using tarn::edit_i;
using tarn::len_trim;
using tarn::trim;

namespace {

constexpr int report_width = 132;
constexpr int max_report_lines = 5;
// Numeric codes are negative so that findfmt can tell them by sign from word codes, which are 48
// plus a length; 0 ends the template.
constexpr int code_integer = -1;
constexpr int code_real = -2;

// Message table of the reader: index -2 is the read-error message (followed
// by the status), -1 end of file, 0 no error, 1..12 the field faults.
constexpr tarn::barray<std::string_view, -2, 12> messages{{
    "FindFMT: reading the data line failed, status:",
    "FindFMT: End of file !",
    "FindFMT: no error",
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !",
}};

// Adds a line to the report; a full report has its last line replaced.
void add_report_line(const std::string& text) {
  if (mess_findfmt.nlines < max_report_lines) ++mess_findfmt.nlines;
  mess_findfmt.txt(mess_findfmt.nlines) = tarn::cut(text, report_width);
}

void report(std::string_view line, int position) {
  findfmt_err(line, position);
  add_report_line(" => Please check your input file at line: " + edit_i(line_nb, 6) + " !");
}

bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void init_findfmt(int line_number) {
  line_nb = line_number;
  mess_findfmt = mess_findfmt_type{};
}

// After a fault fmt is left as far as it was built, without its closing parenthesis once an item
// has been written, so callers must test ierr_fmt before using it.
void findfmt(int channel, std::string& line, std::string_view field_template, std::string& fmt,
             int debug_channel, bool comment_request) {
  // Step 1.
  fmt = tarn::fit("()", static_cast<int>(fmt.size()));
  ierr_fmt = 0;
  const int template_len = len_trim(field_template);
  // Counts a line supplied by the caller as well; the reading loop adds one more for each line it
  // skips.
  ++line_nb;
  // Step 2.
  if (template_len == 0) {
    ierr_fmt = 1;
    report(line, 0);
    return;
  }
  // Step 3.
  const std::string upper_template = u_case(field_template);
  int line_len = 0;
  if (channel >= 1) {
    // Step 4.
    std::istream* in = tarn::unit_istream(channel);
    const char last = upper_template[static_cast<std::size_t>(template_len - 1)];
    // A final word field may itself hold '#' or '!', so the cut is made only when the last field
    // is numeric.
    const bool cut_comments = comment_request && (last == 'F' || last == 'I');
    for (;;) {
      // Step 4.1.
      if (in == nullptr) {
        // The status is stored negated and shifted by 100, here -5107, which keeps it clear of -1
        // for end of file; findfmt_err undoes the shift to print 5007.
        ierr_fmt = -findfmt_status_no_stream - 100;
        report(line, 0);
        return;
      }
      if (!tarn::read_record(*in, line)) {
        if (in->eof()) {
          ierr_fmt = -1;
          add_report_line(" => Non FATAL End of file !,  logical unit: " + edit_i(channel, 4));
        } else {
          ierr_fmt = -findfmt_status_stream_error - 100;
          report(line, 0);
        }
        return;
      }
      // Step 4.2.
      line = tarn::adjustl(line);
      // Step 4.3.
      if (cut_comments) {
        for (char mark : {'#', '!'}) {
          const std::size_t at = line.find(mark);
          // A mark in the first column stays, so the debug echo still shows the comment line
          // before it is skipped below.
          if (at != std::string::npos && at > 0) line.resize(at);
        }
      }
      // Step 4.4.
      line_len = len_trim(line);
      // Step 4.5.
      if (debug_channel >= 1) {
        if (std::ostream* out = tarn::unit_ostream(debug_channel)) *out << trim(line) << '\n';
      }
      // Step 4.6.
      if (line_len == 0 || line[0] == '!' || line[0] == '#') {
        ++line_nb;
        continue;
      }
      break;
    }
  } else {
    // Step 5.
    line_len = len_trim(line);
  }

  // Step 6.
  int position = 0;
  // Column of the last character written, which as a zero-based index is also the next free place.
  // It starts at 1, just after the opening parenthesis; after "i2," it is 4, the column of the
  // comma.
  int format_pos = 1;
  int field_index = 0;
  int code = 0;
  bool line_used_up = false;
  // An error of the last step is reported (at the current position).
  const auto reported = [&] {
    if (ierr_fmt == 0) return false;
    report(line, position);
    return true;
  };
  for (;;) {
    // Step 6.1.
    sgetftmfield(code, upper_template, field_index, template_len);
    // An invalid template character also gives code 0, so the fault must be tested before 0 is
    // taken as the end of the template.
    if (reported()) return;
    if (code == 0) break;
    // Step 6.2.
    int n = 0;
    if (code > 0) {
      // Overwrites code with the length of the word found, so the item built below has the actual
      // width and not the template's maximum.
      treatmcharfield(code, line, line_len, position, n);
    } else {
      treatnumerfield(code, line, line_len, position, n);
    }
    if (reported()) return;
    // Step 6.3.
    if (code < 0 && n == 0) {
      // Width 0 comes from a tab in column 1, which treatnumerfield gives back. This exit writes
      // no report, so mess_findfmt keeps its earlier content.
      ierr_fmt = 8;
      return;
    }
    // Step 6.4.
    buildfmt(code, n, format_pos, fmt);
    if (reported()) return;
    // Step 6.5.
    if (position >= line_len) {
      // The position may be line_len or, after a numeric field that ran into the end, line_len +
      // 1.
      line_used_up = true;
      break;
    }
  }
  // Step 7: the remaining fields get width 1.
  if (line_used_up) {
    for (;;) {
      sgetftmfield(code, upper_template, field_index, template_len);
      if (reported()) return;
      if (code == 0) break;
      // The line '12' with the template 'II3' thus gives '(i2,i1,tr1,a3)': a word keeps its
      // maximum length, and the 1 becomes its skipped blank.
      buildfmt(code, 1, format_pos, fmt);
      if (reported()) return;
    }
  }
  // Step 8: the closing parenthesis replaces the last comma.
  fmt[static_cast<std::size_t>(format_pos - 1)] = ')';
}

void findfmt_err(std::string_view line, int position) {
  // Step 1.
  if (ierr_fmt == 0 || ierr_fmt == -1) return;
  // Step 2.
  std::string first;
  if (ierr_fmt <= -2) {
    first = " " + trim(messages(-2)) + edit_i(-ierr_fmt - 100, 4);
  } else if (ierr_fmt <= 12) {
    first = " " + trim(messages(ierr_fmt));
  } else {
    first = " FMT decode error number:" + edit_i(ierr_fmt, 2);
  }
  mess_findfmt.nlines = 1;
  mess_findfmt.txt(1) = tarn::cut(first, report_width);
  // Step 3: a line of 130 characters or more is shown without apostrophes,
  // cut to the 131 that fit after the blank.
  const int c = std::max(1, len_trim(line));
  // The leading blank and two apostrophes take 3 of the 132 columns, which leaves 129 for the
  // line.
  const bool quoted = c <= 129;
  const int shown = quoted ? c : std::min(c, report_width - 1);
  const std::string text = tarn::fit(line, shown);
  mess_findfmt.nlines = 2;
  mess_findfmt.txt(2) = quoted ? " '" + text + "'" : " " + text;
  // Step 4: the caret stands under column position of the line in line 2;
  // no pointer for a position of 0 or less, or one beyond the report width.
  if (position < 1 || position > report_width) return;
  // The text starts after a blank and an apostrophe, or after the blank alone. For position 5 of a
  // quoted line the caret is in column 7, after a blank and five dashes.
  const int caret_column = quoted ? position + 2 : position + 1;
  if (caret_column > report_width) return;
  std::string pointer;
  if (quoted && position == 1) {
    pointer = "   ^----";
  } else {
    pointer = " " + std::string(static_cast<std::size_t>(caret_column - 2), '-') + "^";
  }
  mess_findfmt.nlines = 3;
  mess_findfmt.txt(3) = pointer;
}

void sgetftmfield(int& code, std::string_view upper_template, int& field_index,
                  int template_len) {
  ++field_index;
  code = 0;
  // Running off the template leaves ierr_fmt alone, which sets the normal end apart from an
  // invalid character.
  if (field_index > template_len || field_index > static_cast<int>(upper_template.size()))
    return;
  const char c = upper_template[static_cast<std::size_t>(field_index - 1)];
  if (c == 'I') {
    code = code_integer;
  } else if (c == 'F') {
    code = code_real;
  } else if (c >= '1' && c <= '9') {
    code = c;
  } else if (c >= 'A' && c <= 'E') {
    // Continues the digits, whose character codes are already 48 plus their value: 'A' gives 58
    // for 10 characters, 'E' gives 62 for 14.
    code = 58 + (c - 'A');
  } else {
    ierr_fmt = 6;
  }
}

void treatmcharfield(int& code, std::string_view line, int line_len, int& position, int& count) {
  const int m = code - 48;
  const int len = std::min(line_len, static_cast<int>(line.size()));
  auto at = [&](int column) { return line[static_cast<std::size_t>(column - 1)]; };
  count = 0;
  // Step 1.
  if (position >= len) return;
  // Step 2: the separator after a field that ends past column 1.
  if (position >= 2) {
    // An overlong word is caught here by the field after it: 'abcd e' with the template '31' takes
    // abc, then finds d in column 4 and stops with fault 10, the position moved onto d for the
    // caret.
    if (at(position + 1) != ' ' && at(position + 1) != '\t') {
      ++position;
      ierr_fmt = 10;
      return;
    }
    ++position;
    count = 1;
  }
  // Step 3.
  while (position < len && at(position + 1) == ' ') {
    ++position;
    ++count;
  }
  if (position >= len) return;
  // Step 4.
  int word_len = 0;
  while (word_len < m && position < len && at(position + 1) != ' ' && at(position + 1) != '\t') {
    ++position;
    ++word_len;
  }
  // Step 5.
  if (word_len == 0) {
    // Only a tab can stop the word at length 0 here, since the loop above skips blanks alone; two
    // tabs in a row before a word end this way.
    ierr_fmt = 8;
    return;
  }
  code = 48 + word_len;
  ierr_fmt = 0;
}

void treatnumerfield(int code, std::string& line, int line_len, int& position, int& width) {
  const bool real = code == code_real;
  const int len = std::min(line_len, static_cast<int>(line.size()));
  auto at = [&](int column) -> char& { return line[static_cast<std::size_t>(column - 1)]; };
  const int start = position;
  width = 0;
  // Takes the next column; false at the end of the line.
  auto take = [&]() {
    if (position >= len) {
      // One past the end tells findfmt that the line is used up, while width keeps to the columns
      // really taken.
      position = len + 1;
      return false;
    }
    ++position;
    ++width;
    return true;
  };
  // Returns the character that ended the number, so that the next field meets it as its own
  // separator or sign.
  auto give_back = [&]() {
    --position;
    --width;
  };

  // Step 1: blanks and signs before the number.
  bool sign = false;
  for (;;) {
    if (!take()) return;
    char& c = at(position);
    if (c == '\t') {
      // A tab right after the previous field is its separator. It is overwritten in the caller's
      // line and counted in width, so the line must be read in its changed form for the format to
      // match.
      if (position == start + 1 && position != 1) {
        c = ' ';
        continue;
      }
      if (sign) {
        ierr_fmt = 12;
      } else {
        give_back();
      }
      return;
    }
    if (c == ' ') {
      if (sign) {
        ierr_fmt = 12;
        return;
      }
      // Leading blanks stay in width because the item has no skip of its own: in '12  3.5' the
      // second field is 5 wide.
      continue;
    }
    if (is_sign(c)) {
      sign = true;
      continue;
    }
    break;
  }

  // Step 2: the first character of the number.
  bool dot = false;
  const char first = at(position);
  // A digit or point touching the previous field has no separator, as in 'abc5' with the template
  // '3I'. After a field ending in column 1 this is allowed: 'x5' with '1I' gives '(a1,i1)'.
  if (start >= 2 && position == start + 1) {
    ierr_fmt = 10;
    return;
  }
  if (first == '.') {
    if (!real) {
      ierr_fmt = 3;
      return;
    }
    dot = true;
  } else if (is_exponent(first)) {
    ierr_fmt = real ? 11 : 5;
    return;
  } else if (!is_digit(first)) {
    ierr_fmt = 7;
    return;
  }

  // Step 3: the rest of the number, each column judged with the one before.
  for (;;) {
    if (!take()) return;
    const char c = at(position);
    const char p = at(position - 1);
    if (c == ' ' || c == '\t') {
      // Within this loop a sign can only precede when it follows an exponent letter, so a blank
      // here leaves an exponent such as '1e-' without digits.
      if (is_sign(p)) {
        ierr_fmt = 12;
      } else {
        give_back();
      }
      return;
    }
    if (is_sign(c)) {
      if (is_sign(p)) {
        ierr_fmt = 4;
        return;
      }
      if (real && is_exponent(p)) continue;
      // Elsewhere a sign starts the next number without a separator: '12-5' with the template 'II'
      // gives '(i2,i2)'.
      give_back();
      return;
    }
    if (c == '.') {
      if (dot) {
        ierr_fmt = 4;
        return;
      }
      if (!real) {
        ierr_fmt = 3;
        return;
      }
      dot = true;
      continue;
    }
    if (is_exponent(c)) {
      if (!real) {
        ierr_fmt = 5;
      } else if (is_sign(p)) {
        ierr_fmt = 11;
      } else if (p == c) {
        ierr_fmt = 4;
      }
      // Relies on ierr_fmt being 0 on entry, which findfmt ensures by resetting it and stopping at
      // the first fault.
      if (ierr_fmt != 0) return;
      continue;
    }
    if (is_digit(c)) continue;
    ierr_fmt = 7;
    return;
  }
}

void buildfmt(int code, int n, int& format_pos, std::string& fmt) {
  // Steps 1 to 3.
  std::string item;
  if (code == code_integer) {
    item = "i" + edit_i(n, 0);
  } else if (code == code_real) {
    // With no decimals in the item, a decimal point in the data sets the scale, and a number
    // without one is read as whole.
    item = "f" + edit_i(n, 0) + ".0";
  } else {
    item = n > 0 ? "tr" + edit_i(n, 0) + ",a" : "a";
    item += edit_i(code - 48, 0);
  }
  // Steps 4 and 5: the item and its comma are written only when both fit.
  item += ',';
  const int size = static_cast<int>(fmt.size());
  // The comma counted here also reserves room for the closing parenthesis that replaces the last
  // one: "i2," just fits a fmt of size 4, as 1 + 3 = 4, and ends as '(i2)'.
  if (format_pos < 0 || format_pos + static_cast<int>(item.size()) > size) {
    ierr_fmt = 9;
    return;
  }
  fmt.replace(static_cast<std::size_t>(format_pos), item.size(), item);
  format_pos += static_cast<int>(item.size());
}

}  // namespace tarn_string_utilities
