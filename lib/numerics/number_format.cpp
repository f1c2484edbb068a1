// Number formatting of tarn_string_utilities: a real in a field of a given
// width, and a value with its esd in value(esd) notation.

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_string_utilities {

using tarn::adjustl;
using tarn::fit;
using tarn::strip;
using tarn::trim;

namespace {

// The rformat text of width 8, left-adjusted, with a blank in front unless it
// starts with a minus sign.
std::string plain_value(float value) {
  std::string t = adjustl(rformat(value, 8));
  if (t[0] != '-') {
    t.pop_back();
    t.insert(t.begin(), ' ');
  }
  return trim(t);
}

// The result in a text of the given declared length (0: as long as needed);
// asterisks when it does not fit.
std::string in_field(const std::string& result, std::size_t length) {
  if (length == 0) return result;
  if (result.size() > length) return std::string(length, '*');
  return fit(result, static_cast<int>(length));
}

// 10^k in single precision for k = 0..39, as std::pow gives it, worked out
// once.
float pow10_float(int k) {
  static const std::array<float, 40> table = [] {
    std::array<float, 40> t{};
    for (int i = 0; i < 40; ++i) t[static_cast<std::size_t>(i)] = std::pow(10.0f, static_cast<float>(i));
    return t;
  }();
  return table[static_cast<std::size_t>(k)];
}

}  // namespace

// Widths outside 3..40 are taken as 3 or 40.
std::string rformat(float value, int width) {
  std::string field = rformat_field(value, width);
  field.resize(40, ' ');
  return field;
}

std::string rformat_field(float value, int width) {
  const int w = std::clamp(width, 3, 40);
  // Step 1.
  std::string field;
  if (std::isnan(value)) {
    // Step 2.
    field = std::string(static_cast<std::size_t>(w - 3), ' ') + "NaN";
  } else if (std::isinf(value)) {
    field = std::string(static_cast<std::size_t>(w - 3), ' ') + "INF";
  } else {
    // Step 3: sign column.
    const float x = value + 0.001f;
    const int s = x > 0.0f ? 0 : 1;
    float y = s == 0 ? x : std::fabs(x);
    if (y > pow10_float(w - 1 - s) - 1.0f) {
      // Step 4: exponent form.
      int d = w - s - 6;
      if (d < 0) d = 1;
      field = tarn::edit_e(static_cast<double>(value), w, d);
    } else {
      // Step 5: fixed point, room for k integer digits.
      int k = 0;
      do {
        y = y / 10.0f;
        ++k;
      } while (y > 1.0f);
      const int d = std::max(w - s - k - 2, 0);
      field = tarn::edit_f(static_cast<double>(value), w, d);
    }
  }
  // Step 6, without the blanks from w to 40.
  field.resize(static_cast<std::size_t>(w), ' ');
  return field;
}

// A NaN or infinite value or esd gives the text written as with no esd
// (" NaN", " INF", or the value alone).
void setnum_std(float value, float esd, std::string& text) {
  const std::size_t length = text.size();
  // Step 1.
  text.assign(length, ' ');
  // Step 2.
  if (esd < 0.0f) {
    set_err_string("A negative standard deviation was passed on SetNum_Std procedure!");
    return;
  }
  // Step 3: no deviation.
  if (!std::isfinite(value) || !std::isfinite(esd) || std::fabs(esd) < 1.0e-8f) {
    text = in_field(plain_value(value), length);
    return;
  }
  // Step 4: decimals and deviation digits.
  int i = 0;
  float s = esd;
  while (s < 2.0f) {
    s = s * 10.0f;
    ++i;
  }
  std::string digits = strip(tarn::edit_f(std::round(static_cast<double>(s)), 40, 0));
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
  // Step 5: the value with i decimals, in a field wide enough for any float.
  std::string result = strip(tarn::edit_f(static_cast<double>(value), i + 42, i));
  if (!result.empty() && result.back() == '.') result.pop_back();
  // Step 6.
  result += "(" + digits + ")";
  // Step 7.
  result = trim(pack_string(result));
  if (result.empty() || result[0] != '-') result.insert(result.begin(), ' ');
  text = in_field(result, length);
}

}  // namespace tarn_string_utilities
