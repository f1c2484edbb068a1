// The commands on a fourth-order Tait set beside and at 1 + K' + K0 K'' = 0,
// where the equation tends to V/V0 = 1 - (1 + K')/W ln(1 + b P) (Holland &
// Powell 2011, eq. 3 as c tends to 0): VCAL and PROPS give the volume and
// bulk modulus of the published forms, in long double in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/model_sets.hpp"
#include "eos/eos_use.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::ConsoleTest;
using korvan_test::has;
using tarn_eos::eos_type;

class TaitCommands : public ConsoleTest {
 protected:
  // The command on the set with the typed answers, the first keeping the set.
  std::vector<std::string> run(void (*command)(eos_type&), eos_type& e,
                               std::vector<std::string> answers) {
    answers.insert(answers.begin(), "");
    type(answers);
    command(e);
    return screen_lines();
  }
  // The number after the part in the one line that holds it.
  static double number_after(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& l : lines)
      if (has(l, part)) found.push_back(l);
    EXPECT_EQ(found.size(), 1u) << part;
    if (found.empty()) return std::nan("");
    return std::stod(found.front().substr(found.front().find(part) + part.size()));
  }
};

TEST_F(TaitCommands, VolumeAndModulusBesideAndAtThePole) {
  const long double k0 = 80.0L, kp = 4.0L;
  for (const float kpp : {-0.06249f, -0.0625f, -0.06251f}) {
    SCOPED_TRACE(kpp);
    eos_type e = korvan_test::model_set("Tait beside its pole", 5);
    e.iorder = 4;
    e.params(1) = 100.0f;
    e.params(2) = 80.0f;
    e.params(3) = 4.0f;
    e.params(4) = kpp;
    tarn_eos::set_eos_use(e);
    tarn_eos::set_eos_implied_values(e);
    const long double p = 10.0L;
    const long double q = 1.0L + kp + k0 * kpp;
    const long double w = kp * kp + kp - k0 * kpp;
    const long double b = kp / k0 - kpp / (1.0L + kp);
    const long double l = std::log(1.0L + b * p);
    const long double x = q == 0.0L ? 1.0L - (1.0L + kp) / w * l
                                    : 1.0L - (1.0L + kp) / q * (1.0L - std::exp(-q / w * l));
    const long double k = k0 * std::exp((q / w + 1.0L) * l) * x;

    auto lines = run(korvan_data::run_get_volume, e, {"10", ""});
    EXPECT_NEAR(number_after(lines, " IS "), 100.0L * x, 1.0e-6L * 100.0L * x);
    lines = run(korvan_data::get_props, e, {"10", ""});
    EXPECT_NEAR(number_after(lines, "     V  "), 100.0L * x, 1.0e-6L * 100.0L * x);
    EXPECT_NEAR(number_after(lines, "     K  "), k, 1.0e-6L * k);
  }
}

}  // namespace
