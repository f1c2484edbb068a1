// tarn_eos: confidence ellipses of two parameters.
//
// The joint confidence region of two least-squares parameters with
// covariance matrix C is (x y) C^-1 (x y)^T = delta chi^2, the increment of
// chi-square for two degrees of freedom at the chosen level (Press et al.,
// Numerical Recipes, section 15.6).

#include "eos/eos_conlev.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>

#include "eos/eos_names.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

bool is_parameter(int i) { return i >= 1 && i <= n_eospar; }

// The significant digits a fixed-point text shows: its digits from the
// first non-zero one on.
int significant_digits(std::string_view text) {
  int count = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') continue;
    if (count > 0 || ch != '0') ++count;
  }
  return count;
}

// A number as rformat writes it in 10 columns, without trailing blanks;
// a non-zero number that the fixed point there shows with fewer than 4
// significant digits (a small variance or a small parameter) in E13.6, so
// that it keeps 6.
std::string number_text(float value) {
  const std::string fixed = tarn::trim(tarn_string_utilities::rformat(value, 10));
  if (value == 0.0f || !std::isfinite(value) || fixed.find('E') != std::string::npos ||
      significant_digits(fixed) >= 4)
    return fixed;
  return tarn::edit_e(static_cast<double>(value), 13, 6);
}

}  // namespace

void calc_conlev(const eos_type& eos, int ix, int iy, int level, tarn::mview<float> xy, int& n) {
  // Step 1.
  std::fill(xy.data(), xy.data() + xy.rows() * xy.cols(), 0.0f);
  n = 0;
  // Step 2.
  if (level < 1 || level > 6) {
    set_err_eos("Confidence level is out of range");
    return;
  }
  if (!is_parameter(ix) || !is_parameter(iy)) {
    set_err_eos("Parameter number is out of range for Confidence ellipses");
    return;
  }
  // Step 3.  A negative determinant is zero spoilt by rounding (two
  // perfectly correlated parameters) or a matrix that is no covariance; with
  // it, or with negative variances, the points would lie on a hyperbola or
  // be NaN.
  const float cxx = eos.vcv(ix, ix);
  const float cyy = eos.vcv(iy, iy);
  const float cxy = eos.vcv(ix, iy);
  const float det = cxx * cyy - cxy * cxy;
  if (!(det > tiny_sp)) {
    set_err_eos("Determinant value is zero in the Confidence ellipses calculation");
    return;
  }
  if (cxx < 0.0f) {
    set_err_eos("Variance-covariance matrix is not positive definite in the Confidence "
                "ellipses calculation");
    return;
  }

  // Step 4: a x^2 + 2 b x y + c y^2 = D about the centre (x0, y0).
  const float d = delchi(level);
  const float a = cyy / det;
  const float b = -cxy / det;
  const float c = cxx / det;
  const float h = std::sqrt(d * c / (a * c - b * b));
  const float s = std::sqrt(cxx) / 10.0f;
  const float x0 = eos.params(ix);
  const float y0 = eos.params(iy);
  const int room = xy.cols();

  auto store = [&](float x, float yu, float yl) {
    ++n;
    xy(1, n) = x0 + x;
    xy(2, n) = y0 + yu;
    xy(3, n) = y0 + yl;
  };
  auto full = [&] {
    if (n < room) return false;
    set_err_eos("Number of points arrived to the limit for Confidence ellipses");
    return true;
  };

  // Step 5: the left end, where the ellipse has a single y.
  if (room < 1) {
    full();
    return;
  }
  float x = -h;
  store(x, -b * x / c, -b * x / c);
  if (full()) return;
  // Step 6: small steps within one base step of either end.
  for (;;) {
    x += std::fabs(x + h) < s || std::fabs(x - h) < s ? s / 5.0f : s;
    if (x > h) {
      store(h, -b * h / c, -b * h / c);
      return;
    }
    const float q = (2.0f * b * x) * (2.0f * b * x) - 4.0f * c * (a * x * x - d);
    if (q < 0.0f) continue;
    const float r = std::sqrt(q);
    store(x, (-2.0f * b * x + r) / (2.0f * c), (-2.0f * b * x - r) / (2.0f * c));
    if (full()) return;
  }
}

void write_info_conlev(const eos_type& eos, int ix, int iy, int level, std::ostream* unit) {
  if (level < 1 || level > 6 || !is_parameter(ix) || !is_parameter(iy)) return;
  std::ostream& out = unit ? *unit : std::cout;
  out << "\n\nCoordinates for confidence ellipse at confidence level of "
      << tarn::edit_f(delchi_levels(level), 6, 2) << "%\n";
  out << "   X axis as " << tarn::trim(eos.parname(ix))
      << " with variance = " << number_text(eos.vcv(ix, ix)) << '\n';
  out << "   Y axis as " << tarn::trim(eos.parname(iy))
      << " with variance = " << number_text(eos.vcv(iy, iy)) << '\n';
  out << "   The covariance of the two variables = " << number_text(eos.vcv(ix, iy)) << '\n';
  out << "\n\nData points for plotting: first column is X with two columns with the two Y "
         "values at that X\n\n\n";
}

void write_data_conlev(tarn::mview<const float> xy, int n, std::ostream* unit) {
  std::ostream& out = unit ? *unit : std::cout;
  const int count = std::min(n, xy.cols());
  for (int i = 1; i <= count; ++i)
    out << "   " << number_text(xy(1, i)) << "   " << number_text(xy(2, i)) << "   "
        << number_text(xy(3, i)) << '\n';
}

}  // namespace tarn_eos
