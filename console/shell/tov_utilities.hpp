#pragma once
// tov_utilities: the console program's identity, its shared scratch line and
// screen width, and its general text routines (case-insensitive search,
// fills, numbers from a typed line, date stamps, arrays of text lines) and
// direction labels.  Texts of a declared length are std::string of that many
// characters where the length matters; positions are 1-based, 0 = not found.

#include <array>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "eos/eos_cell.hpp"
#include "numerics/arrays.hpp"

namespace tov_console { struct console_file_type; }

namespace tov_utilities {

// ---- Program identity, set once by the main program -------------------------
inline std::string program_name;                  // 255
inline float version_no = 0.0f;
inline std::string version_date;                  // 20
inline std::string program_author;                // 255
inline std::array<std::string, 10> program_comment;  // lines 1..10 at [0..9]

// Screen width in columns: 100 until the console is initialised, then 119.
inline int screenw = 100;

// Shared 512-character scratch line of the formatters.
inline std::string text;

// Month names in calendar order.
inline const std::string month = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// ---- Text routines ------------------------------------------------------------
// Position of the first occurrence of key in text, both upper-cased and taken
// at their full lengths; 0 when absent.
int indexall(std::string_view text, std::string_view key);

// Removes leading blanks (the text keeps its length, the freed tail blank);
// n receives the trimmed length afterwards.
void strip_front_blank(std::string& text, int& n);

// Position of the last character whose code is above 32; 0 when none.
int lentrim(std::string_view text);

// A text of length len whose first min(n, len) characters are '*'.
std::string makestars(int n, int len);

// A text of length len filled with slots of the pattern's full length, each
// holding the trimmed pattern; the last slot cut at the end.
std::string fillstring(std::string_view pattern, int len);

// Extracts the numbers of a line (values and ivalues have their caller's
// sizes; isnum, when given, as well).
void num_from_text(std::string_view text, tarn::aview<float> values, tarn::aview<int> ivalues,
                   int& n, int& ierr, const bool* keep_words = nullptr,
                   tarn::aview<bool>* isnum = nullptr);

// Today's date as dd-MON-yyyy (a day below 10 has a leading blank), written
// into the first 11 characters of text (which has at least 11).
void date_tov(std::string& text);
std::string date_text();
// The 11-character date text of the given local date.
std::string date_from_tm(const std::tm& date);

void add_front_blanks(std::string& text, int n);
void label_from_text(std::string_view text, char separator, std::string& label);
void replace_char(std::string& text, char old_char, char new_char);

// Line arrays (1-based).
int findline(tarn::aview<const std::string> lines, int i1, int i2, std::string_view key);
int prevline(tarn::aview<const std::string> lines, int i1, int i2, std::string_view key);
int nextblank(tarn::aview<const std::string> lines, int i);
void read_file(tov_console::console_file_type& file, int& n, tarn::darray<std::string>& lines,
               int& ierr, std::string& message);
void clean_file(tarn::aview<std::string> lines);
void strip_blank_lines(tarn::aview<std::string> lines, int& n, int& flag);
void strip_comments(tarn::aview<std::string> lines, int n, std::string_view marker, int& flag);
void replace_word(tarn::aview<std::string> lines, int n, std::string_view old_word,
                  std::string_view new_word);
void count_key(tarn::aview<const std::string> lines, int n, std::string_view key, int& count);

// The part of path after its last backslash (255 characters); with an option
// holding NOEXT also before the last '.' that follows it.
std::string filename(std::string_view path, std::string_view option = {});

// ---- Direction labels ---------------------------------------------------------
// Parses a, b, c, [u v w] or (h k l) into an axis record; ieos -1 when the
// label cannot be read.
void read_axis(std::string_view label, tarn_eos::axis_type& axis);

// Sets ieos of the record from its vector and vtype by the principal-direction
// rule: 1..3 for a unit edge direction, 4..6 for a unit plane normal, -2 else.
void ieos_from_axis(tarn_eos::axis_type& axis);

}  // namespace tov_utilities
