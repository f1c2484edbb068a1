/*
 * Checks degree-based trigonometry, the angle of a point, and a module's tolerances and error
 * record against known values. Table-driven cases run in loops, with a trace naming the failing
 * input. Comparisons are exact where rounding or clamping is the point, and approximate elsewhere.
 * The tolerances and error record are namespace state that outlives a test, so the final test
 * expects the starting tolerances and puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numerics/math_general.hpp"

namespace mg = tarn_math_general;

namespace {
const float nan_f = std::numeric_limits<float>::quiet_NaN();
}

TEST(DegreeTrig, InverseFunctionsClampOutsideTheUnitInterval) {
  struct Case {
    float (*f)(float);
    float x;
    float expected;
  };
  // The first input is the float just above 1, as rounding can produce; an unclamped arc cosine
  // would give NaN there instead of 0.
  const std::vector<Case> cases = {
      {mg::acosd_sp, 1.0000001f, 0.0f}, {mg::acosd_sp, -1.5f, 180.0f},
      {mg::asind_sp, 2.0f, 90.0f},      {mg::asind_sp, -2.0f, -90.0f},
      {mg::acosd_sp, 1.0f, 0.0f},       {mg::acosd_sp, -1.0f, 180.0f},
      {mg::asind_sp, 1.0f, 90.0f},      {mg::asind_sp, -1.0f, -90.0f},
      {mg::acosd_sp, 0.5f, 60.0f},      {mg::asind_sp, 0.5f, 30.0f},
      {mg::atand_sp, 1.0f, 45.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_FLOAT_EQ(c.f(c.x), c.expected);
  }
  // NaN lies on neither side of the interval, so clamping must let it through rather than turn it
  // into a limit angle.
  EXPECT_TRUE(std::isnan(mg::acosd_sp(nan_f)));
  EXPECT_TRUE(std::isnan(mg::asind_sp(nan_f)));
  EXPECT_TRUE(std::isnan(mg::acosd_dp(std::nan(""))));
  EXPECT_EQ(mg::acosd_dp(-3.0), 180.0);
  EXPECT_EQ(mg::asind_dp(3.0), 90.0);
}

TEST(DegreeTrig, SinglePrecisionForwardFunctionsRoundTheDoubleResultOnce) {
  for (float x : {0.0f, 30.0f, 45.0f, 60.0f, 90.0f, 123.456f, -271.5f}) {
    SCOPED_TRACE(x);
    // Widening x before the multiplication keeps the radians in double, leaving the final cast as
    // the only rounding to single.
    const double r = static_cast<double>(x) * 0.017453292519943295;
    EXPECT_EQ(mg::cosd_sp(x), static_cast<float>(std::cos(r)));
    EXPECT_EQ(mg::sind_sp(x), static_cast<float>(std::sin(r)));
    EXPECT_EQ(mg::tand_sp(x), static_cast<float>(std::tan(r)));
    EXPECT_EQ(mg::cosd_dp(x), std::cos(r));
  }
  EXPECT_FLOAT_EQ(mg::sind_sp(30.0f), 0.5f);
  EXPECT_NEAR(mg::cosd_sp(90.0f), 0.0f, 1e-7f);
}

TEST(DegreeTrig, Atan2TakesTheOrdinateFirst) {
  // Swapped arguments would give 0 here instead of 90.
  EXPECT_FLOAT_EQ(mg::atan2d_sp(1.0f, 0.0f), 90.0f);
  EXPECT_FLOAT_EQ(mg::atan2d_sp(0.0f, -1.0f), 180.0f);
  EXPECT_FLOAT_EQ(mg::atan2d_sp(-1.0f, 0.0f), -90.0f);
  EXPECT_DOUBLE_EQ(mg::atan2d_dp(1.0, 1.0), 45.0);
}

TEST(DegreeTrig, RtanGivesTheAngleOfAPoint) {
  struct Case {
    float y, x;
    bool degrees;
    float expected;
  };
  const float pi = 3.14159265f;
  // The tiny point (5e-6, -5e-6) expects 0, not the 135 degrees of its direction. A negative zero
  // ordinate expects +pi, where std::atan2 would return -pi.
  const std::vector<Case> cases = {
      {0.0f, 0.0f, false, 0.0f},      {0.0f, 0.0f, true, 0.0f},
      {5e-6f, -5e-6f, true, 0.0f},    {-3.0f, 0.0f, false, -pi / 2},
      {-3.0f, 0.0f, true, -90.0f},    {0.0f, -1.0f, false, pi},
      {-0.0f, -1.0f, false, pi},      {0.0f, -1.0f, true, 180.0f},
      {1.0f, 1.0f, true, 45.0f},      {1.0f, 2.0f, false, std::atan(0.5f)},
      {2.0f, -1.0f, true, 116.56505f}, {-1.0f, -2.0f, true, -153.43495f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.x << " " << c.degrees);
    float a = 99.0f;
    mg::rtan_sp(c.y, c.x, a, c.degrees);
    EXPECT_FLOAT_EQ(a, c.expected);
    double ad = 99.0;
    mg::rtan_dp(c.y, c.x, ad, c.degrees);
    // The expected value is only single precision, so the tolerance grows with it: 3.6e-3 at 180,
    // but never below 2e-5.
    EXPECT_NEAR(ad, c.expected, 2e-5 * std::max(1.0f, std::fabs(c.expected)));
  }
}

// Exact results: single-precision arc tangent, the differences pi/2 - a and
// pi - a in double rounded to single after each step, the degree scaling in
// double.  Each value differs from an all-single and from an all-double
// evaluation rounded at the end.
TEST(DegreeTrig, RtanSpRoundsEachDoubleStepToSingle) {
  struct Case {
    float y, x;
    bool degrees;
    float expected;
  };
  // For (1, 1), pi/2 minus the single-precision pi/4 rounds to one float step below pi/4, and the
  // degree result lands one step below 45.
  const std::vector<Case> cases = {
      {1.0f, 1.0f, false, 0x1.921fb4p-1f},     {1.0f, 1.0f, true, 0x1.67fffep+5f},
      {0.25f, -15.0f, true, 0x1.66171ep+7f},   {-1.0f, -0.25f, false, -0x1.d0d6ap+0f},
      {-1.0f, -0.25f, true, -0x1.a0251cp+6f},  {-6.0f, -10.75f, false, -0x1.50f678p+1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.x << " " << c.degrees);
    float a = 99.0f;
    mg::rtan_sp(c.y, c.x, a, c.degrees);
    // EXPECT_FLOAT_EQ would accept these one-step differences, so equality is exact.
    EXPECT_EQ(a, c.expected);
  }
}

TEST(MathGeneralState, TolerancesAndErrorState) {
  EXPECT_EQ(mg::epss_val(), 1.0e-5f);
  EXPECT_EQ(mg::ep_ss_val(), 1.0e-12);
  mg::set_epsg_sp(1.0e-3f);
  mg::set_epsg_dp(1.0e-6);
  EXPECT_EQ(mg::epss_val(), 1.0e-3f);
  mg::set_epsg_default();
  EXPECT_EQ(mg::epss_val(), 1.0e-5f);
  EXPECT_EQ(mg::ep_ss_val(), 1.0e-6);  // the default resets only epss
  // Restores the value that the default reset leaves alone.
  mg::set_epsg_dp(1.0e-12);

  // The message is longer than the 150 characters kept, so it must be cut while the flag is still
  // set.
  mg::set_err_mathgen(std::string(200, 'x'));
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess.size(), 150u);
  mg::init_err_mathgen();
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_TRUE(mg::err_mathgen_mess.empty());
}
