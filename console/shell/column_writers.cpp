// Number formatting of the console listings and the column writers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/shell/console_output.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tov_utilities {

namespace {

// 10^e in integers, 0 for a negative exponent as an integer power gives.
std::int64_t ipow10(int e) {
  std::int64_t p = 1;
  if (e < 0) return 0;
  for (int i = 0; i < e; ++i) p *= 10;
  return p;
}

// 1-based position of the first '.', 0 when there is none.
int dot_position(const std::string& cell) {
  const std::size_t at = cell.find('.');
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace

std::string write_val(char letter, int width, int decimals, float value) {
  const std::string format = "(" + std::string(1, letter) + std::to_string(width) + "." +
                             std::to_string(decimals) + ")";
  return tarn::fit(tarn::fformat(format, {value}), 40);
}

std::string rform(float value, int width) {
  const int w = width;
  // Step 1.
  std::string result(255, ' ');
  if (std::isnan(value)) {
    result.replace(0, 3, "NaN");
    return result;
  }
  // Step 2: a true infinity only; large finite values are written as numbers.
  if (std::isinf(value)) {
    const std::string mark = value < 0.0f ? "-Inf" : "Inf";
    result.replace(0, mark.size(), mark);
    return result;
  }
  // Step 3.
  const bool neg = !(value > 0.0f);
  float m = std::fabs(value);
  const std::int64_t limit = ipow10(neg ? w - 2 : w - 1) - 1;
  std::string field;
  if (static_cast<double>(m) > static_cast<double>(limit)) {
    // Step 4: exponent form.
    int d = neg ? w - 7 : w - 6;
    if (d < 0) d = 1;
    field = write_val('E', w, d, value);
  } else {
    // Step 5: fixed point with room for the k digits of the integer part.
    int k = 0;
    do {
      m = m / 10.0f;
      ++k;
    } while (m > 1.0f);
    int d = w - k - 2;
    if (neg) {
      --d;
      if (std::fabs(value) < 1.0f) ++d;
    }
    if (d < 0) d = 0;
    field = write_val('F', w, d, value);
  }
  // Step 6: "-0.5" is shown as " -.5".
  if (field.compare(0, 3, "-0.") == 0) field.replace(0, 3, " -.");
  result.replace(0, field.size(), field);
  return result;
}

std::string write_axis(const tarn_eos::axis_type& axis, std::string_view suffix, bool integers) {
  const bool direct = tarn::eq_trim(tarn_string_utilities::u_case(axis.vtype), "U");
  text = direct ? "[" : "(";
  for (int i = 1; i <= 3; ++i) {
    const float v = axis.vector(i);
    std::string piece;
    // Nearest integer, halves away from zero; a value no integer holds is
    // written as the F6.2 field would show it.
    if (integers && std::isfinite(v) && std::fabs(v) < 2.0e9f)
      piece = tarn::edit_i(std::lround(v), 0);
    else
      piece = tarn::strip(tarn::edit_f(v, 6, 2));
    text += piece;
    text += i < 3 ? "," : (direct ? "]" : ")");
  }
  text += " " + tarn::trim(suffix);
  return tarn::fit(text, 30);
}

bool print_option(std::optional<std::string_view> option) {
  if (!option) return false;
  return tarn_string_utilities::u_case(option->substr(0, 255)).find("PRINT") != std::string::npos;
}

std::string f_apart(float value, int w, int d) {
  const std::string s = tarn::edit_f(value, w, d);
  if (!s.empty() && s.front() == ' ') return s;
  return " " + tarn::strip(tarn::edit_f(value, 40, d));
}

std::string write_cols_fixed_width(tarn::aview<const float> values, tarn::aview<const float> esds,
                                   int n, int width, int length) {
  std::string result(static_cast<std::size_t>(std::max(length, 0)), ' ');
  for (int i = 1; i <= n; ++i) {
    const int first = (width + 2) * (i - 1) + 3;
    const int last = (width + 2) * i;
    if (last > length) {
      // The marker over the last 19 characters (all of a shorter text).
      const std::string marker = "Output truncated   ";
      const int at = std::max(length - 19, 0);
      result.replace(static_cast<std::size_t>(at), result.size() - at,
                     marker.substr(0, result.size() - at));
      break;
    }
    std::string field(static_cast<std::size_t>(width), ' ');
    tarn_string_utilities::setnum_std(values(i), std::fabs(esds(i)), field);
    result.replace(static_cast<std::size_t>(first - 1), field.size(), field);
  }
  return result;
}

tarn::farray<float, 6> matrix_to_vector(const tarn::fmatrix<float, 3, 3>& matrix) {
  return {matrix(1, 1), matrix(2, 2), matrix(3, 3), matrix(1, 2), matrix(1, 3), matrix(2, 3)};
}

std::string write_matrix_in_cols(const tarn::fmatrix<float, 3, 3>& values,
                                 const tarn::fmatrix<float, 3, 3>& esds, bool show, int width,
                                 int length) {
  if (!show) return std::string(static_cast<std::size_t>(std::max(length, 0)), ' ');
  tarn::farray<float, 6> v = matrix_to_vector(values);
  tarn::farray<float, 6> e = matrix_to_vector(esds);
  for (int i = 1; i <= 6; ++i) {
    if (std::isnan(v(i))) v(i) = 0.0f;
    if (std::isnan(e(i))) e(i) = 0.0f;
  }
  return write_cols_fixed_width(v, e, 6, width, length);
}

// The cells share one declared length, that of the longest cell.
void write_cols(tarn::mview<const std::string> cells, int rows, int columns, int unit) {
  std::size_t length = 0;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j) length = std::max(length, cells(i, j).size());
  const int len = static_cast<int>(length);
  tarn::dmatrix<std::string> laid(rows, columns);
  std::vector<int> column_width(static_cast<std::size_t>(std::max(columns, 0)), 0);
  for (int j = 1; j <= columns; ++j) {
    // Left-adjust, then shift each cell so that its first '.' is in the
    // column's largest '.' position, where it still fits.
    int dot = 0;
    for (int i = 1; i <= rows; ++i) {
      laid(i, j) = tarn::adjustl(tarn::fit(cells(i, j), len));
      dot = std::max(dot, dot_position(laid(i, j)));
    }
    for (int i = 1; i <= rows; ++i) {
      const int shift = dot - dot_position(laid(i, j));
      if (tarn::len_trim(laid(i, j)) + shift <= len)
        laid(i, j) = tarn::fit(std::string(static_cast<std::size_t>(shift), ' ') + laid(i, j), len);
      column_width[static_cast<std::size_t>(j - 1)] =
          std::max(column_width[static_cast<std::size_t>(j - 1)], tarn::len_trim(laid(i, j)));
    }
  }
  // Unit 6 is the screen.
  const std::string control = unit == 6 ? "NOLOG" : "UNIT=" + std::to_string(unit);
  for (int i = 1; i <= rows; ++i) {
    std::string line;
    for (int j = 1; j <= columns; ++j) {
      if (j > 1) line += ' ';
      line += tarn::fit(laid(i, j), column_width[static_cast<std::size_t>(j - 1)]);
    }
    tov_console::write_out(line, control);
  }
  tov_console::write_out("", control);
}

}  // namespace tov_utilities
