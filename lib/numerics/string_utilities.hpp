#pragma once
// tarn_string_utilities: the library's text handling.  Case conversion,
// words, numbers with bracketed esds, keyword lookup in files read whole into
// arrays of lines, and number formatting.
//
// Texts: a std::string stands for a text of a declared length equal to its
// size; trailing blanks are not significant unless a routine says so.  Lines
// arrays read from files hold each line truncated to the caller's element
// length and are not blank-padded.  Arrays are 1-based views (aview), whose
// sizes are the capacities the routines respect.

#include <string>
#include <string_view>

#include "numerics/arrays.hpp"

namespace tarn_string_utilities {

using tarn::aview;
using tarn::darray;

// ---- Module state ----------------------------------------------------------
inline bool err_string = false;           // error flag of the module
inline std::string err_string_mess;       // its message (at most 150 characters)
inline int ierr_fmt = 0;                  // error code of the format-free field reader
inline int line_nb = 0;                   // line number of the format-free field reader

void init_err_string();
// Sets err_string with the message (cut to 150 characters).
void set_err_string(std::string_view message);
void inc_linenum(int increment);

// ---- Text basics -------------------------------------------------------------
std::string u_case(std::string_view text);
std::string l_case(std::string_view text);
void ucase(std::string& text);
void lcase(std::string& text);
std::string pack_string(std::string_view text);

// Takes the first blank-delimited word off the line (the line keeps its
// length, left-adjusted).  word_capacity, when >= 0, is the declared length
// of the word argument: the word is cut (or padded) to it, while word_len
// still receives the full length of the word.
void cutst(std::string& line, int* rest_len = nullptr, std::string* word = nullptr,
           int* word_len = nullptr, int word_capacity = -1);

// Splits a line into words (a word opening with a double quote runs to the
// next double quote).  The capacity is words.size(); elem_len, when >= 0, is
// the declared length of the elements.
void getword(std::string_view line, aview<std::string> words, int& count, int elem_len = -1);

// Positions of a separator outside double-quoted text.  count receives the
// number of separators found; only the first pos.size() positions are stored.
void get_separator_pos(std::string_view line, char separator, aview<int> pos, int& count);

std::string strip_string(std::string_view text, std::string_view tail);

// One-way set comparison of two lists of texts of declared element lengths
// len1 and len2 (lists of different element lengths are never equal).
bool equal_sets_text(aview<const std::string> list1, int n1, int len1,
                     aview<const std::string> list2, int n2, int len2);

// ---- Line files and keyword lookup -------------------------------------------
void get_logunit(int& channel);
void number_lines(std::string_view filename, int& nlines, std::string_view stop_text = {});
// Reads the first nlines lines of the file into lines(1..nlines), each cut to
// line_len characters; lines is resized to nlines.
void reading_lines(std::string_view filename, int nlines, darray<std::string>& lines,
                   int line_len = 255);

// The keyword lookups.  comment is the optional comment character (a blank
// means none).
void read_key_str(aview<const std::string> lines, int& first, int last,
                  std::string_view keyword, std::string& value, char comment = ' ');
void read_key_strval(aview<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& value, char comment = ' ');
void read_key_strval(aview<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& value, aview<float> reals,
                     aview<int> ints, int& count, char comment = ' ');
void read_key_value(aview<const std::string> lines, int& first, int last,
                    std::string_view keyword, aview<float> reals, aview<int> ints, int& count,
                    char comment = ' ', std::string* rest = nullptr);
void read_key_valuestd(aview<const std::string> lines, int& first, int last,
                       std::string_view keyword, aview<float> values, aview<float> esds,
                       int& count, char comment = ' ');

// ---- Number scanning ---------------------------------------------------------
// count receives every number found; only as many as the arrays hold are
// stored.
void getnum(std::string_view line, aview<float> reals, aview<int> ints, int& count);
void getnum_std(std::string_view line, aview<float> values, aview<float> esds, int& count);
void numcol_from_numfmt(std::string_view format, int& columns);

// ---- Number formatting -------------------------------------------------------
// A 40-character text with the value in columns 1..width.
std::string rformat(float value, int width);
// The first width characters of the rformat text (width taken as 3..40),
// the field itself without the blanks that fill it to 40.
std::string rformat_field(float value, int width);
// The value(esd) text.  The text's size on entry is its declared length (0:
// as long as needed); a result that does not fit fills it with asterisks.
void setnum_std(float value, float esd, std::string& text);

}  // namespace tarn_string_utilities
