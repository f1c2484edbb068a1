// What the calculation commands share: the limits of the tables of PVCAL,
// TVCAL and PTGRID, and the test for esds from the covariance matrix.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"

namespace korvan_data {

bool get_table_limits(std::string_view prompt, float& low, float& high, float& step,
                      bool temperatures) {
  while (true) {
    tov_console::get_input(prompt);
    if (tov_console::inlen == 0) return false;
    // The numbers as typed, separated by blanks or commas: the fixed fields
    // of ten characters would run "0 10 1" together into one field.
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int count = 0;
    const std::string typed = tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen));
    if (tov_console::extra_values_refused(typed, 3)) continue;
    if (tarn::list_read(typed, {&a, &b, &c}, &count) == tarn::read_status::error || count < 1) {
      tov_console::write_out("*****The limits must be numbers, separated by blanks or commas: try again");
      continue;
    }
    // Three numbers are the minimum, the maximum and the step: a step of 0
    // or below there is a typing slip, not the two-number form.
    if (count == 3 && !(c > 0.0f)) {
      tov_console::write_out("*****" + std::string(tov_console::step_refusal) + ", try again");
      continue;
    }
    if (temperatures) {
      a = tov_console::tconvert(a, "in");
      if (c >= 0.0001f) b = tov_console::tconvert(b, "in");
    }
    if (c < 0.0001f) {
      low = 0.0f;
      high = a;
      step = b;
    } else {
      low = a;
      high = b;
      step = c;
    }
    if (low > high) std::swap(low, high);
    return true;
  }
}

long long range_count(float low, float high, float step) {
  if (!(step > 0.0f) || !(high >= low)) return 0;
  const double quotient = (static_cast<double>(high) - low) / step;
  // The rounding of the typed limits to single precision, in steps, and at
  // least 1e-4 of a step.
  const double slack =
      std::min(0.5, 1.0e-4 + 2.0 * FLT_EPSILON * (std::fabs(static_cast<double>(low)) + std::fabs(high)) / step);
  const double count = std::floor(quotient + slack) + 1.0;
  if (!(count < static_cast<double>(std::numeric_limits<long long>::max()))) return std::numeric_limits<long long>::max();
  return static_cast<long long>(count);
}

tarn::darray<float> range_points(float low, float high, float step) {
  const int n = static_cast<int>(std::min<long long>(range_count(low, high, step), std::numeric_limits<int>::max()));
  tarn::darray<float> points(n);
  for (int i = 1; i <= n; ++i) points(i) = std::min(high, low + static_cast<float>(i - 1) * step);
  return points;
}

std::string range_refusal(float low, float high, float step, long long max_steps) {
  if (!(step > 0.0f)) return std::string(tov_console::step_refusal);
  if (step > high - low) return "The step is larger than the range";
  if (range_count(low, high, step) - 1 > max_steps)
    return "The range has more than " + std::to_string(max_steps) + " steps";
  return {};
}

bool table_range_ok(float low, float high, float step, int max_steps) {
  const std::string refusal = range_refusal(low, high, step, max_steps);
  if (refusal.empty()) return true;
  tov_console::warning(refusal + ": no table was calculated");
  return false;
}

bool has_vcv(const tarn_eos::eos_type& eos) {
  float sum = 0.0f;
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    for (int j = 1; j <= tarn_eos::n_eospar; ++j) sum += eos.vcv(i, j);
  return sum > 1.1754944e-38f;
}

}  // namespace korvan_data
