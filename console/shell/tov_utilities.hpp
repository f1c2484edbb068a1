#pragma once
// tov_utilities: the console program's identity, its shared scratch line and
// screen width, and its general text routines (case-insensitive search,
// fills, numbers from a typed line, date stamps, arrays of text lines) and
// direction labels.  Texts of a declared length are std::string of that many
// characters where the length matters; positions are 1-based, 0 = not found.

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crystal/crystal_metrics.hpp"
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

// The 30-character label [u,v,w] or (h,k,l) followed by a blank and the
// trimmed suffix; components as nearest integers, or in F6.2 when integers is
// false.  Uses the scratch line text.
std::string write_axis(const tarn_eos::axis_type& axis, std::string_view suffix, bool integers);

// ---- Number formatting and column writers --------------------------------------
// A 255-character text with the value right-adjusted in its first width
// characters (1..10), fixed point while the integer part fits, else exponent
// form; "NaN", "Inf" and "-Inf" at the start for values that are not finite.
std::string rform(float value, int width);

// A 40-character text with the value in the edit letter (F or E), width and
// decimals, in its first width characters.
std::string write_val(char letter, int width, int decimals, float value);

// True when the option is given and its first 255 characters hold PRINT in
// any case.
bool print_option(std::optional<std::string_view> option);

// The value in Fw.d, or, when it fills the field or does not fit it, in as
// many characters as it needs after one blank: a listing's numbers stay
// whole and apart.
std::string f_apart(float value, int w, int d);

// A text of the given length: value(esd) columns of width characters, column
// i in characters (width+2)(i-1)+3 .. (width+2)i; "Output truncated" over the
// last 19 characters when a column would not fit.
std::string write_cols_fixed_width(tarn::aview<const float> values, tarn::aview<const float> esds,
                                   int n, int width, int length);

// The components 11, 22, 33, 12, 13, 23 of two symmetric matrices laid out as
// by write_cols_fixed_width (NaN written as 0); blank when show is false.
std::string write_matrix_in_cols(const tarn::fmatrix<float, 3, 3>& values,
                                 const tarn::fmatrix<float, 3, 3>& esds, bool show, int width,
                                 int length);

// The components 11, 22, 33, 12, 13, 23 of a 3 x 3 matrix.
tarn::farray<float, 6> matrix_to_vector(const tarn::fmatrix<float, 3, 3>& matrix);

// Writes the rows x columns table of text cells to an open unit, each column
// aligned on the first '.' of its cells, then an empty line.
void write_cols(tarn::mview<const std::string> cells, int rows, int columns, int unit);

// ---- Directions, vectors and matrices ------------------------------------------
using tarn_crystal_metrics::cell_metrics_type;
using vec3 = tarn::farray<float, 3>;
using mat3 = tarn::fmatrix<float, 3, 3>;

// The unit Cartesian vector of a direction [u v w] (vtype U) or of the normal
// of a plane (h k l) (any other vtype).
vec3 cell_to_cart(const tarn_eos::axis_type& axis, const cell_metrics_type& cell);
// Fills vector and ieos of the record, whose vtype the caller has set, from a
// Cartesian vector: unit-length [u v w] for U, unnormalised (h k l) otherwise.
void cart_to_cell(const vec3& x, const cell_metrics_type& cell, tarn_eos::axis_type& axis);
// The plane normal to a direction, and the direction normal to a plane.
tarn_eos::axis_type uvw_to_hkl(const cell_metrics_type& cell, const tarn_eos::axis_type& axis);
tarn_eos::axis_type hkl_to_uvw(const cell_metrics_type& cell, const tarn_eos::axis_type& axis);
// A copy whose indices are scaled so that the smallest non-negligible one is
// +-1 and the largest at most 99 in magnitude.
tarn_eos::axis_type integer_vector(const tarn_eos::axis_type& axis);

// The vector divided by its length (NaN components for a zero vector).
tarn::darray<float> unit_vector(tarn::aview<const float> v);
// u . g . v, the scalar product of two index triples through a metric tensor.
float scalar_product(const vec3& u, const vec3& v, const mat3& g);
// All elements 0, the diagonal 1 when the matrix is square.
void imatrix(tarn::mview<float> m);
// Normalises the rows in place; flag 0 for a rotation, 1 when not orthogonal
// to 0.001, 2 when the determinant is negative.
void check_rotation_matrix(mat3& m, int& flag);
void swap(float& a, float& b);
// Right-handed rotation by angle degrees about an axis.
vec3 rotate_vector_cart(const vec3& v, float angle, const vec3& axis);
void rotate_matrix_cart(mat3& m, float angle, const vec3& axis);
// Inverts a 2 x 2 matrix in place; det receives its determinant, and a
// singular matrix is left unchanged.
void minv2(tarn::fmatrix<float, 2, 2>& m, float& det);

// ---- Number tests ----------------------------------------------------------------
bool notnum(float x);
bool infinity(float x);
bool invalid_number(float x);

// ---- Searches of a tabulated function (flag 0 found, -1 not found) ---------------
void find_zero(tarn::aview<const float> x, tarn::aview<const float> y, float& x0, int& flag);
void find_zero_mid(tarn::aview<const float> x, tarn::aview<const float> y, float& x0, int& flag);
void find_minimum(tarn::aview<const float> x, tarn::aview<const float> y, float& xmin, int& flag);

// ---- Selection sorts -------------------------------------------------------------
void set_sort(tarn::aview<const float> values, int m, int n, tarn::aview<int> index, int izero);
void do_sort(tarn::aview<float> a, int m, int n, tarn::aview<const int> index, int direction);
void sort_array(tarn::aview<float> sorted, tarn::aview<const float> values, int m, int n,
                std::string_view option);

}  // namespace tov_utilities
