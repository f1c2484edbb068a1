#pragma once
// tarn_math_general: general numerics of the library.  This header holds the
// module state (error flag and message, comparison tolerances) and the degree
// trigonometry; the topic headers included at the end hold the rest, so a
// caller includes this one header.
//
// Matrices are 1-based column-major views (mview), vectors 1-based views
// (aview).  Routines that report a failure set err_mathgen with a message;
// the caller clears the state with init_err_mathgen where the routine does
// not do so itself.

#include <string>
#include <string_view>

namespace tarn_math_general {

// ---- Module state ----------------------------------------------------------
inline bool err_mathgen = false;       // set by a failing routine of the module
inline std::string err_mathgen_mess;   // its message (at most 150 characters)
inline float epss = 1.0e-5f;           // tolerance of the single-precision tests
inline double ep_ss = 1.0e-12;         // tolerance of the double-precision tests

void init_err_mathgen();
// Sets err_mathgen with the message (cut to 150 characters).
void set_err_mathgen(std::string_view message);

float epss_val();
double ep_ss_val();
void set_epsg_sp(float value);
void set_epsg_dp(double value);
// Restores epss to 1e-5; ep_ss keeps its value.
void set_epsg_default();

// ---- Degree trigonometry ------------------------------------------------------
inline constexpr double to_deg = 57.29577951308232;     // 180/pi
inline constexpr double to_rad = 0.017453292519943295;  // pi/180

double cosd_dp(double x);
double sind_dp(double x);
double tand_dp(double x);
// Single-precision members: computed in double and rounded once.
float cosd_sp(float x);
float sind_sp(float x);
float tand_sp(float x);

// Inverse functions in degrees; arguments outside [-1, 1] are clamped.
double acosd_dp(double x);
float acosd_sp(float x);
double asind_dp(double x);
float asind_sp(float x);
double atand_dp(double x);
float atand_sp(float x);
// y is the ordinate, x the abscissa.
double atan2d_dp(double y, double x);
float atan2d_sp(float y, float x);

// Angle of the point (x, y) from the positive x axis, in (-pi, pi].  The
// degree request stands for the optional fourth argument of the routine: its
// presence asks for degrees instead of radians.
void rtan_sp(float y, float x, float& angle, bool degrees = false);
void rtan_dp(double y, double x, double& angle, bool degrees = false);

}  // namespace tarn_math_general

#include "numerics/math_predicates.hpp"
#include "numerics/math_debye.hpp"
#include "numerics/math_splines.hpp"
#include "numerics/math_sorting.hpp"
#include "numerics/math_small_tools.hpp"
#include "numerics/math_lu.hpp"
#include "numerics/math_doolittle.hpp"
#include "numerics/math_gauss_jordan.hpp"
#include "numerics/math_eigen.hpp"
#include "numerics/math_metric.hpp"
#include "numerics/math_bessel_erf.hpp"
#include "numerics/math_polyfit.hpp"
#include "numerics/math_svd.hpp"
#include "numerics/math_integer_forms.hpp"
#include "numerics/math_median.hpp"
