// What the calculation commands share: the limits of the tables of PVCAL,
// TVCAL and PTGRID, and the test for esds from the covariance matrix.
#include <utility>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_output.hpp"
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
    float a = 0.0f, b = 0.0f, c = 0.0f;
    const std::string typed = tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen));
    if (tarn::fread(typed, "(3F10.0)", {&a, &b, &c}) == tarn::read_status::error) continue;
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

bool table_range_ok(float low, float high, float step, int max_steps) {
  if (step > 0.0f && step <= high - low && (high - low) / step <= static_cast<float>(max_steps))
    return true;
  tov_console::warning("The step must be above zero and no larger than the range, with at most " +
                       tarn::edit_i(max_steps, 0) + " steps: no table was calculated");
  return false;
}

bool has_vcv(const tarn_eos::eos_type& eos) {
  float sum = 0.0f;
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    for (int j = 1; j <= tarn_eos::n_eospar; ++j) sum += eos.vcv(i, j);
  return sum > 1.1754944e-38f;
}

}  // namespace korvan_data
