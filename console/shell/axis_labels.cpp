// Direction labels a, b, c, [u v w] and (h k l).
#include <cmath>

#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tov_utilities {

namespace {

constexpr float tiny_real = 1.1754944e-38f;

// Reads the three indices between the first open and the first close
// bracket; false when the brackets or the numbers cannot be read.
bool read_bracketed(std::string_view label, char open, char close, tarn_eos::axis_type& axis) {
  const std::size_t i = label.find(open);
  const std::size_t j = label.find(close);
  if (j == std::string_view::npos || j < i + 3) return false;
  const std::string inside(label.substr(i + 1, j - i - 1));
  return tarn::list_read(inside, {&axis.vector(1), &axis.vector(2), &axis.vector(3)}) ==
         tarn::read_status::ok;
}

}  // namespace

void read_axis(std::string_view label, tarn_eos::axis_type& axis) {
  // Step 1.
  axis.vector(1) = 1.0f;
  axis.vector(2) = 0.0f;
  axis.vector(3) = 0.0f;
  axis.vtype = "U";
  axis.ieos = 0;
  const std::string trimmed = tarn::trim(label);
  // Steps 2 and 3: (h k l) or [u v w].
  const bool plane = trimmed.find('(') != std::string::npos;
  if (plane || trimmed.find('[') != std::string::npos) {
    axis.vtype = plane ? "H" : "U";
    if (!read_bracketed(trimmed, plane ? '(' : '[', plane ? ')' : ']', axis)) {
      axis.ieos = -1;
      return;
    }
    ieos_from_axis(axis);
    return;
  }
  // Step 4: the first of the letters A, B, C that the label contains.
  const std::string up = tarn_string_utilities::u_case(trimmed);
  if (up.find('A') != std::string::npos) {
    axis.ieos = 1;
  } else if (up.find('B') != std::string::npos) {
    axis.vector = {0.0f, 1.0f, 0.0f};
    axis.ieos = 2;
  } else if (up.find('C') != std::string::npos) {
    axis.vector = {0.0f, 0.0f, 1.0f};
    axis.ieos = 3;
  } else {
    axis.ieos = -1;
  }
}

// A vector with a NaN component fails both tests and is a general direction.
void ieos_from_axis(tarn_eos::axis_type& axis) {
  const tarn::farray<float, 3>& v = axis.vector;
  // Step 1: a unit vector to the last bit.
  const float length = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
  if (!(std::fabs(length - 1.0f) <= tiny_real)) {
    axis.ieos = -2;
    return;
  }
  // Step 2: the component of largest magnitude, the earlier on a tie.
  int k = 1;
  for (int i = 2; i <= 3; ++i)
    if (std::fabs(v(i)) > std::fabs(v(k))) k = i;
  if (!(std::fabs(std::fabs(v(k)) - 1.0f) <= 1e-5f)) {
    axis.ieos = -2;
    return;
  }
  // Step 3.
  const bool plane = tarn::eq_trim(tarn_string_utilities::u_case(axis.vtype), "H");
  axis.ieos = plane ? k + 3 : k;
}

}  // namespace tov_utilities
