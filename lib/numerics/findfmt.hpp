#pragma once
// Format-free field reader: checks a data line against a field template and builds the fixed-field format that reads it.
//
// Template codes, one character per field: I integer, F real, 1..9 and A..E a
// word of at most 1..9 and 10..14 characters.  The line '12  3.5 abc' with
// the template 'IF3' gives the format '(i2,f5.0,tr1,a3)'.  The result code is
// ierr_fmt: 0 success, -1 end of file, -s - 100 a read error with status s,
// 1..12 the faults of findfmt_err's table.  After any code other than 0 and
// -1 (and 8 from an empty numeric field) mess_findfmt holds the report.

#include <string>
#include <string_view>

#include "numerics/arrays.hpp"
#include "numerics/string_utilities.hpp"

namespace tarn_string_utilities {

// Status s of a read from a channel that has no input stream attached (as a
// Fortran read on a unit not open for reading), and of a failed stream.
inline constexpr int findfmt_status_no_stream = 5007;
inline constexpr int findfmt_status_stream_error = 5000;

// The reader's error report: lines txt(1..nlines), each at most 132
// characters.
struct mess_findfmt_type {
  int nlines = 0;
  tarn::farray<std::string, 5> txt;
};

inline mess_findfmt_type mess_findfmt;

// Starts a file: line_nb becomes line_number, and mess_findfmt is cleared.
void init_findfmt(int line_number = 0);

// Builds in fmt the format that reads the line with the field template.
// channel >= 1: the line is first read from the stream attached to that unit
// (comment and blank lines skipped, each counted in line_nb); otherwise the
// line is taken as given.  fmt is a text of declared length fmt.size(): it
// keeps its size, and holds "(items)" padded with blanks; an item that does
// not fit gives ierr_fmt 9.  debug_channel >= 1: each line read is echoed to
// the output stream of that unit (if one is attached).  comment_request:
// when the template ends in I or F, text from a '#' or '!' is cut off.
void findfmt(int channel, std::string& line, std::string_view field_template, std::string& fmt,
             int debug_channel = 0, bool comment_request = false);

// Writes the report of the current ierr_fmt into mess_findfmt, the caret
// under column position of the line.
void findfmt_err(std::string_view line, int position);

// The next field code of the upper-case template: -1 integer, -2 real,
// 48 + the maximum length of a word, 0 when the template is used up (or
// invalid, with ierr_fmt 6).
void sgetftmfield(int& code, std::string_view upper_template, int& field_index,
                  int template_len);

// Checks the word field after column position of the line: count receives
// the blanks before the word, code becomes 48 + its length.
void treatmcharfield(int& code, std::string_view line, int line_len, int& position, int& count);

// Checks the numeric field after column position of the line (a tab that
// opens the field becomes a blank): width receives its columns.
void treatnumerfield(int code, std::string& line, int line_len, int& position, int& width);

// Appends the item of a field of count or width n, and its comma, after
// column format_pos of fmt; format_pos becomes the column of the comma.
void buildfmt(int code, int n, int& format_pos, std::string& fmt);

}  // namespace tarn_string_utilities
