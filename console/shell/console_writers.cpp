// Writers of cells, matrices, tensors and isolines.
#include "console/shell/console_writers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/shell/console_output.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

using tov_utilities::text;

// The rform text of the value in width w without its trailing blanks.
std::string v(float value, int w) { return tarn::trim(tov_utilities::rform(value, w)); }

// The row of a matrix as "(" fields ")".
std::string matrix_row(tarn::mview<const float> m, int r, int width, int decimals) {
  // Each field is cut to exactly the given width, so the columns of successive rows line up.
  std::string part = "(";
  for (int c = 1; c <= m.cols(); ++c)
    part += tov_utilities::write_val('F', width, decimals, m(r, c)).substr(0, static_cast<std::size_t>(width));
  return part + ")";
}

// The field width and decimals of an F=w.d control, or false when the
// control has none that can be read.
bool field_from_control(const std::string& control, int& width, int& decimals) {
  // The search minds the case, so the control must already be in capitals, as write_matrix passes
  // it. The value ends at the first blank or comma.
  const std::size_t at = control.find("F=");
  if (at == std::string::npos) return false;
  std::string word = control.substr(at + 2);
  word = word.substr(0, word.find_first_of(" ,"));
  float x = 0.0f;
  if (tarn::is_blank(word) || tarn::list_read(word, {&x}) != tarn::read_status::ok) return false;
  // Written as a negated "less than" so that NaN is refused too. The test must precede the
  // conversion, which is undefined for a value an int cannot hold.
  if (!(std::fabs(x) < 2.0e9f)) return false;  // beyond the range of a width
  width = static_cast<int>(x);
  // Only one digit of decimals can be given: F=8.3 leaves about 0.3, times 10 is 3. Rounding is
  // needed because 8.3 is not exact in a float, and F=8.12 gives 1.
  decimals = static_cast<int>(std::lround((x - static_cast<float>(width)) * 10.0f));
  return true;
}

}  // namespace

void write_unitcell(const tarn::farray<float, 7>& cell, std::string_view control) {
  static const std::array<const char*, 7> labels = {"a", "b", "c", "alpha", "beta", "gamma", "Vol"};
  // text is the buffer shared through tov_utilities, not a local string, so each writer must empty
  // or assign it before building its line.
  text.clear();
  for (int i = 1; i <= 7; ++i) text += std::string(" ") + labels[i - 1] + "=" + v(cell(i), 8);
  write_out(text, control);
}

void write_unitcell_type(const tarn_crystal_metrics::cell_metrics_type& cell,
                         std::string_view control, std::string_view option) {
  static const std::array<const char*, 3> edges = {"a", "b", "c"};
  static const std::array<const char*, 3> angles = {"alpha", "beta", "gamma"};
  // An R anywhere in the option, in either case, selects the reciprocal cell. Its labels get a
  // star, where the direct cell has a blank to keep the same layout, and no volume is written.
  const bool reciprocal = tarn::upper(option).find('R') != std::string::npos;
  const std::string mark = reciprocal ? "*" : " ";
  const auto& lengths = reciprocal ? cell.rec_lengths : cell.lengths;
  const auto& angle_values = reciprocal ? cell.rec_angles : cell.angles;
  text.clear();
  for (int i = 1; i <= 3; ++i) text += std::string(" ") + edges[i - 1] + mark + "=" + v(lengths(i), 8);
  for (int i = 1; i <= 3; ++i)
    text += std::string(" ") + angles[i - 1] + mark + "=" + v(angle_values(i), 8);
  if (!reciprocal) text += " Vol=" + v(cell.volume, 8);
  write_out(text, control);
}

void write_tensor2(const tarn::fmatrix<float, 3, 3>& tensor, std::string_view control,
                   std::string_view label) {
  std::string lab = tarn::trim(label);
  if (lab.size() > 4) lab.resize(4);
  // The label is brought to four characters and set to the right, next to the indices: "U" gives "
  // U11=", and a longer label loses its end.
  lab = tarn::adjustr(tarn::fit(lab, 4));
  // Only the diagonal and the upper triangle are written, in the order 11, 22, 33, 23, 13, 12. The
  // lower triangle is never looked at, so the tensor is taken as symmetric.
  static const std::array<std::array<int, 2>, 6> ij = {{{1, 1}, {2, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}};
  text.clear();
  for (const auto& [i, j] : ij)
    text += " " + lab + std::to_string(i) + std::to_string(j) + "=" + v(tensor(i, j), 8);
  write_out(text, control);
}

void write_matrix(tarn::mview<const float> matrix1, std::string_view control,
                  std::optional<tarn::mview<const float>> matrix2,
                  std::optional<tarn::mview<const float>> matrix3) {
  // Step 1: shapes.
  const auto same_shape = [&](const tarn::mview<const float>& m) {
    return m.rows() == matrix1.rows() && m.cols() == matrix1.cols();
  };
  // A mismatch here drops the third matrix as well, so the next test cannot add a second message.
  // A third matrix given without a second is allowed and is printed beside the first.
  if (matrix2 && !same_shape(*matrix2)) {
    write_out("*****Input matrices to write_matrix different sizes..Only first will be printed");
    matrix2.reset();
    matrix3.reset();
  }
  if (matrix3 && !same_shape(*matrix3)) {
    write_out("*****Input matrices to write_matrix different sizes..Only first 2 will be printed");
    matrix3.reset();
  }
  // Step 2: field width and decimals.
  const std::string ctl = tarn::upper(control);
  int width = 0;
  int decimals = 0;
  // A width or decimals of 0 counts as not given, so "F=10" also leads to the automatic format.
  if (!field_from_control(ctl, width, decimals) || width == 0 || decimals == 0) {
    // Starts below every finite value, so the first element replaces it. One maximum over all the
    // matrices gives them a common format.
    float largest = -HUGE_VALF;
    for (const auto* m : {&matrix1, matrix2 ? &*matrix2 : nullptr, matrix3 ? &*matrix3 : nullptr}) {
      if (m == nullptr) continue;
      for (int r = 1; r <= m->rows(); ++r)
        for (int c = 1; c <= m->cols(); ++c) largest = std::max(largest, (*m)(r, c));
    }
    width = 10;
    // The decimals fill what the integer part and the point leave of width 10. If the text begins
    // "12.", the point is at index 2 and 10 - 3 = 7 decimals remain; without a point all 10 are
    // used.
    const std::size_t dot = v(largest, 10).find('.');
    decimals = 10 - (dot == std::string::npos ? 0 : static_cast<int>(dot) + 1);
  }
  // Step 3: one line per row.
  for (int r = 1; r <= matrix1.rows(); ++r) {
    text = "     " + matrix_row(matrix1, r, width, decimals);
    // Further matrices stand on the same line, to the right of the first, each cut at 100
    // characters; absent ones are skipped.
    for (const auto& m : {matrix2, matrix3})
      if (m) text += "     " + matrix_row(*m, r, width, decimals).substr(0, 100);
    write_out(text, ctl);
  }
  // Step 4.
  write_out_blank(1);
}

void write_isoline(tarn::mview<const float> iso, int n, tarn::aview<const std::string> notes,
                   int unit, char scale, const tarn::farray<std::string, 3>* labels) {
  // Step 1: header.
  std::string header = " Pressure  Temp(" + std::string(1, scale) + ")";
  // The letter comes from the argument, but the rows are converted by tconvert with the global
  // tscale. The caller must pass that same scale, or heading and numbers disagree.
  if (labels == nullptr) {
    header += "  Axis1      Axis2     Ratio";
  } else {
    for (int k = 1; k <= 3; ++k) header += "    " + tarn::fit((*labels)(k), 5);
  }
  // Unit 6 is the screen and the log; any other unit gets the lines alone.
  const std::string control = unit == 6 ? "" : "UNIT=" + std::to_string(unit);
  // Step 2.
  write_out("", control);
  write_out(header, control);
  // Step 3: rows, the temperature in the user's scale.
  for (int i = 1; i <= n; ++i) {
    // Columns 1 to 5 of iso hold pressure, temperature in kelvin, two axis values and their ratio;
    // 2F10.4 covers both axes. n must not exceed the rows of iso or the number of notes, as
    // neither is checked here.
    write_out(tarn::fformat("(F9.3,F9.2,2F10.4,F10.6,A,A)",
                      {iso(i, 1), tconvert(iso(i, 2), "out"), iso(i, 3), iso(i, 4), iso(i, 5),
                       std::string(" :  "), tarn::trim(notes(i))}),
              control);
  }
}

}  // namespace tov_console
