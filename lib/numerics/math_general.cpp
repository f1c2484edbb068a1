// tarn_math_general: module state and degree trigonometry.
#include "numerics/math_general.hpp"

#include <cmath>

namespace tarn_math_general {

// Holds the shared error state and tolerances of the matrix routines, and trigonometry in degrees.
// The eigenvalue routines clear the error state on entry and set it on failure, so a caller must
// read it before the next such call. Changing ep_ss moves the cutoff below which they take an
// element as zero.
void init_err_mathgen() {
  err_mathgen = false;
  err_mathgen_mess.clear();
}

void set_err_mathgen(std::string_view message) {
  err_mathgen = true;
  err_mathgen_mess = std::string(message.substr(0, 150));
}

float epss_val() { return epss; }
double ep_ss_val() { return ep_ss; }
void set_epsg_sp(float value) { epss = value; }
void set_epsg_dp(double value) { ep_ss = value; }
// Resets epss only; ep_ss keeps its current value.
void set_epsg_default() { epss = 1.0e-5f; }

double cosd_dp(double x) { return std::cos(x * to_rad); }
double sind_dp(double x) { return std::sin(x * to_rad); }
double tand_dp(double x) { return std::tan(x * to_rad); }

// Converting in double leaves a single rounding to float at the end.
float cosd_sp(float x) { return static_cast<float>(std::cos(static_cast<double>(x) * to_rad)); }
float sind_sp(float x) { return static_cast<float>(std::sin(static_cast<double>(x) * to_rad)); }
float tand_sp(float x) { return static_cast<float>(std::tan(static_cast<double>(x) * to_rad)); }

double acosd_dp(double x) {
  // An argument that rounding pushed just past 1 gives the end of the range instead of NaN; a NaN
  // passes through to acos.
  if (std::fabs(x) > 1.0) return x > 0.0 ? 0.0 : 180.0;
  return std::acos(x) * to_deg;
}

float acosd_sp(float x) {
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 0.0f : 180.0f;
  return static_cast<float>(static_cast<double>(std::acos(x)) * to_deg);
}

double asind_dp(double x) {
  if (std::fabs(x) > 1.0) return x > 0.0 ? 90.0 : -90.0;
  return std::asin(x) * to_deg;
}

float asind_sp(float x) {
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 90.0f : -90.0f;
  return static_cast<float>(static_cast<double>(std::asin(x)) * to_deg);
}

double atand_dp(double x) { return std::atan(x) * to_deg; }

float atand_sp(float x) { return static_cast<float>(static_cast<double>(std::atan(x)) * to_deg); }

double atan2d_dp(double y, double x) { return std::atan2(y, x) * to_deg; }

float atan2d_sp(float y, float x) {
  return static_cast<float>(static_cast<double>(std::atan2(y, x)) * to_deg);
}

// Divides the smaller magnitude by the larger, so the ratio never exceeds 1, then restores the
// quadrant from the signs.
void rtan_sp(float y, float x, float& angle, bool degrees) {
  constexpr float t = 1.0e-5f;
  constexpr double pi = 3.141592653589793;
  constexpr double pi2 = 1.5707963267948966;
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  if (ax < t && ay < t) {
    angle = 0.0f;
    return;
  }
  float a;
  if (ax < t) {
    a = 1.5707964f;
  } else if (ax > ay) {
    a = std::atan(ay / ax);
    // For y = 1, x = -2: atan(0.5) = 0.4636, and pi - 0.4636 = 2.678, or 153.4 degrees.
    if (x < 0.0f) a = static_cast<float>(pi - a);
  } else {
    a = static_cast<float>(pi2 - std::atan(ax / ay));
    if (x < 0.0f) a = static_cast<float>(pi - a);
  }
  // A y of -0.0 is not negative here, so with negative x the angle stays +pi.
  if (y < 0.0f) a = -a;
  angle = degrees ? static_cast<float>(static_cast<double>(a) * to_deg) : a;
}

void rtan_dp(double y, double x, double& angle, bool degrees) {
  // Widened from float so that both precisions share exactly the same cutoff.
  const double t = static_cast<double>(1.0e-5f);
  constexpr double pi = 3.141592653589793;
  constexpr double pi2 = 1.5707963267948966;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (ax < t && ay < t) {
    angle = 0.0;
    return;
  }
  double a;
  if (ax < t) {
    a = pi2;
  } else if (ax > ay) {
    a = std::atan(ay / ax);
    if (x < 0.0) a = pi - a;
  } else {
    a = pi2 - std::atan(ax / ay);
    if (x < 0.0) a = pi - a;
  }
  if (y < 0.0) a = -a;
  angle = degrees ? a * to_deg : a;
}

}  // namespace tarn_math_general
