/*
 * Checks the calculation of cell angles from a polynomial in pressure and temperature, the volume
 * factor V / (abc) they give, and the length, modulus and expansion of an axis that has to be
 * worked out from the others. Expected values come from closed forms in double precision or from
 * five-point differences of a length or modulus. The library reports failures through the shared
 * state err_eos and err_eos_mess, so tests clear it with init_err_eos before the calls whose
 * errors they check. A cell edited after make_cell goes through set_cell_types again before it is
 * used.
 */
#include "eos/eos_cell_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cell_sets.hpp"
#include "eos/eos.hpp"

namespace {

using cell_sets::angle_poly;
using cell_sets::bm3_set;
using cell_sets::make_cell;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;

constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;

// Five-point derivative in double of a function sampled with step h.
double five_point(const std::function<double(double)>& f, double x, double h) {
  // The outer pair enters with the opposite sign to cancel the cubic error term, which leaves an
  // error of order h^4 and makes polynomials up to degree four exact apart from rounding. For f =
  // x^3 at x = 1 with h = 1: (8 (8 - 0) + (-1) - 27) / 12 = 36 / 12 = 3.
  return (8.0 * (f(x + h) - f(x - h)) + f(x - 2.0 * h) - f(x + 2.0 * h)) / (12.0 * h);
}

// An angle record whose three angles use every term of the polynomial.
eos_type full_angle_record() {
  eos_type e;
  // The initialisers run first, so the reference temperature and coefficients stored below are the
  // values that remain.
  tarn_eos::init_eos_type(e);
  e.iangle = 1;
  tarn_eos::init_eos_angles(e);
  e.tref = 300.0f;
  const float base[3] = {85.0f, 100.0f, 112.0f};
  for (int i = 1; i <= 3; ++i) {
    // The first index is the angle, the second the kind of term (0 constant, 1 pressure, 2
    // temperature, 3 mixed). Base and linear pressure term differ between the angles, so an index
    // mixed up between them shows: at P = 12 the linear term adds 3.6, 7.2 and 10.8 degrees.
    auto& c = e.angle_poly;
    c(i, 0, 1) = base[i - 1];
    c(i, 1, 1) = 0.3f * static_cast<float>(i);
    c(i, 1, 2) = -2.0e-3f;
    c(i, 1, 3) = 1.0e-5f;
    c(i, 2, 1) = 4.0e-3f;
    c(i, 2, 2) = -1.0e-6f;
    c(i, 2, 3) = 2.0e-9f;
    c(i, 3, 1) = 1.0e-4f;
    c(i, 3, 2) = -3.0e-6f;
    c(i, 3, 3) = 2.0e-7f;
  }
  return e;
}

// The polynomial of angle i in double.
double poly(const eos_type& e, int i, double p, double t) {
  // The result is in degrees and is not limited to 0-180. For angle 1 of the full record at P = 3,
  // T = 650, dT is 350: the constant 85, pressure terms 0.88227, temperature terms 1.36325 and
  // mixed terms 0.16905 add up to 87.41457.
  const auto& c = e.angle_poly;
  const double dt = t - e.tref;
  return c(i, 0, 1) + c(i, 1, 1) * p + c(i, 1, 2) * p * p + c(i, 1, 3) * p * p * p +
         c(i, 2, 1) * dt + c(i, 2, 2) * dt * dt + c(i, 2, 3) * dt * dt * dt + c(i, 3, 1) * p * dt +
         c(i, 3, 2) * p * p * dt + c(i, 3, 3) * p * dt * dt;
}

TEST(EosCellAngles, PolynomialAndItsAnalyticDerivatives) {
  const eos_type e = full_angle_record();
  for (float p : {0.0f, 3.0f, 12.0f}) {
    for (float t : {300.0f, 650.0f, 1000.0f}) {
      for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(testing::Message() << "P " << p << " T " << t << " angle " << i);
        tarn_eos::init_err_eos();
        EXPECT_NEAR(tarn_eos::get_angle_poly(p, t, e, i), poly(e, i, p, t), 1.0e-4);
        // The polynomial is in degrees but its library derivative is in radians per unit of P or
        // T, hence the factor rad. For angle 1 at P = 0, T = 300 the slope of 0.3 degrees becomes
        // 0.005236.
        const double dp = five_point([&](double x) { return poly(e, i, x, t); }, p, 0.01) * rad;
        const double dt = five_point([&](double x) { return poly(e, i, p, x); }, t, 0.1) * rad;
        EXPECT_NEAR(tarn_eos::get_angle_poly_deriv(p, t, e, i, "P"), dp, 1.0e-6 * std::fabs(dp));
        EXPECT_NEAR(tarn_eos::get_angle_poly_deriv(p, t, e, i, "temp"), dt, 1.0e-5 * std::fabs(dt));
        EXPECT_FLOAT_EQ(tarn_eos::get_angle_poly_deriv(p, t, e, i, "p"),
                        tarn_eos::get_angle_poly_deriv(p, t, e, i, "P"));
        // A kind that names neither pressure nor temperature gives exactly zero and raises no
        // error, as the next check confirms.
        EXPECT_EQ(tarn_eos::get_angle_poly_deriv(p, t, e, i, "V"), 0.0f);
        EXPECT_FALSE(tarn_eos::err_eos);
      }
    }
  }
}

TEST(EosCellAngles, UnsetAndOutOfRangeAngles) {
  struct Case {
    const char* name;
    float a0, slope, p;
    float want;
    bool error;
  };
  // A constant term of zero marks the polynomial as unset: the first case would otherwise give
  // -150, yet 90 is returned without an error. With the constant 100, P = 150 gives -50 and P =
  // -100 gives 200, both reported and replaced by 90, while P = 50 gives a valid 50.
  const std::vector<Case> cases = {
      {"unset polynomial", 0.0f, -1.0f, 150.0f, 90.0f, false},
      {"below 0", 100.0f, -1.0f, 150.0f, 90.0f, true},
      {"above 180", 100.0f, -1.0f, -100.0f, 90.0f, true},
      {"inside", 100.0f, -1.0f, 50.0f, 50.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e;
    tarn_eos::init_eos_type(e);
    e.angle_poly(2, 0, 1) = c.a0;
    e.angle_poly(2, 1, 1) = c.slope;
    tarn_eos::init_err_eos();
    // At T = tref the temperature and mixed terms vanish, which leaves a0 + slope * P.
    EXPECT_EQ(tarn_eos::get_angle_poly(c.p, e.tref, e, 2), c.want);
    EXPECT_EQ(tarn_eos::err_eos, c.error);
    if (c.error) {
      EXPECT_EQ(tarn_eos::err_eos_mess,
                "Angle polynomial predicted cell angle <0 or >180: reset to 90deg");
    }
  }
}

// V / (abc) of a cell with the angles in double.
double triclinic_factor(double al, double be, double ga) {
  // For 80, 95 and 105 degrees the expression under the root is 0.9031 and the factor 0.9503.
  // Angles that cannot close a cell make it negative: 10, 10 and 170 give about -3.8 and so NaN
  // here, which is why the table below states 1 for them directly.
  const double ca = std::cos(al * rad), cb = std::cos(be * rad), cg = std::cos(ga * rad);
  return std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
}

TEST(EosCellAngles, VolumeFactorBySystem) {
  struct Case {
    const char* system;
    const char* unique_label;
    angle_poly angles;
    double want;
  };
  // System names and axis labels match in either case. Monoclinic cells use only the sine of the
  // unique angle, so with no label the alpha of 95 is ignored in favour of beta. The orthorhombic
  // row keeps the factor 1 although its polynomial says 100, and the 0.866 of a hexagonal cell is
  // likewise not part of this factor.
  const std::vector<Case> cases = {
      {"MONOCLINIC", "b", {90.0f, 100.0f, 90.0f}, 0.98480775},
      {"monoclinic", "C", {90.0f, 90.0f, 110.0f}, std::sin(110.0 * rad)},
      {"Monoclinic", "a", {95.0f, 90.0f, 90.0f}, std::sin(95.0 * rad)},
      {"MONOCLINIC", "", {95.0f, 104.0f, 90.0f}, std::sin(104.0 * rad)},  // beta when undefined
      {"TRICLINIC", "", {90.0f, 90.0f, 90.0f}, 1.0},
      {"TRICLINIC", "", {80.0f, 95.0f, 105.0f}, triclinic_factor(80.0, 95.0, 105.0)},
      {"TRICLINIC", "", {10.0f, 10.0f, 170.0f}, 1.0},  // no cell: 1
      {"ORTHORHOMBIC", "", {90.0f, 100.0f, 90.0f}, 1.0},
      {"HEXAGONAL", "", {90.0f, 90.0f, 120.0f}, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.system << " " << c.unique_label);
    eos_cell_type cell = make_cell(c.system, {}, &c.angles);
    cell.unique_label = c.unique_label;
    // The label changed after make_cell had built the cell, so the types are set again before the
    // factor is asked for.
    tarn_eos::set_cell_types(cell);
    EXPECT_FLOAT_EQ(tarn_eos::get_angle_volfactor(0.0f, 298.0f, cell), static_cast<float>(c.want));
  }
}

// A monoclinic (b unique) and a triclinic angle record whose angles change
// with P and T, with their volume factor in double.
struct factor_case {
  const char* system;
  std::function<double(double, double)> vf;
};

TEST(EosCellAngles, VolumeFactorDerivatives) {
  eos_type rec = full_angle_record();
  rec.tref = 298.0f;
  // The inner lambda outlives the call that receives i and must hold it by value; rec lives to the
  // end of the test and can be held by reference.
  auto angle = [&](int i) { return [&rec, i](double p, double t) { return poly(rec, i, p, t); }; };
  const std::vector<factor_case> cases = {
      {"MONOCLINIC b-unique", [&](double p, double t) { return std::sin(angle(2)(p, t) * rad); }},
      {"TRICLINIC",
       [&](double p, double t) {
         return triclinic_factor(angle(1)(p, t), angle(2)(p, t), angle(3)(p, t));
       }},
  };
  for (const auto& c : cases) {
    eos_cell_type cell = make_cell(c.system, {});
    // The angle record replaces the one from make_cell, so set_cell_types has to follow. At P = 0,
    // T = 298 the monoclinic angle is 100 with a slope of 0.6 degrees per unit of P, so the factor
    // is 0.98481 and its pressure derivative cos(100) * 0.6 * rad = -0.001818.
    cell.angle_eos = rec;
    tarn_eos::set_cell_types(cell);
    for (float p : {0.0f, 6.0f}) {
      for (float t : {298.0f, 900.0f}) {
        SCOPED_TRACE(testing::Message() << c.system << " P " << p << " T " << t);
        auto vf_p = [&](double pp, double tt) {
          return five_point([&](double x) { return c.vf(x, tt); }, pp, 0.01);
        };
        auto vf_t = [&](double pp, double tt) {
          return five_point([&](double x) { return c.vf(pp, x); }, tt, 1.0);
        };
        const double want_p = vf_p(p, t);
        const double want_t = vf_t(p, t);
        // Second derivatives are differences of differences. The outer step is ten times the inner
        // one (0.1 over 0.01 in P, 10 over 1 in T), which keeps the rounding noise of the inner
        // result from being magnified too much.
        const double want_pp = five_point([&](double x) { return vf_p(x, t); }, p, 0.1);
        const double want_tt = five_point([&](double x) { return vf_t(p, x); }, t, 10.0);
        const double want_pt = five_point([&](double x) { return vf_p(p, x); }, t, 10.0);
        EXPECT_NEAR(tarn_eos::get_angle_volfactor(p, t, cell), c.vf(p, t), 1.0e-6);
        EXPECT_NEAR(tarn_eos::get_angle_volfactor_deriv(p, t, cell, "P"), want_p,
                    1.0e-3 * std::fabs(want_p));
        EXPECT_NEAR(tarn_eos::get_angle_volfactor_deriv(p, t, cell, "pressure"), want_p,
                    1.0e-3 * std::fabs(want_p));
        EXPECT_NEAR(tarn_eos::get_angle_volfactor_deriv(p, t, cell, "T"), want_t,
                    2.0e-3 * std::fabs(want_t));
        EXPECT_NEAR(tarn_eos::get_angle_volfactor_deriv2(p, t, cell, "P"), want_pp,
                    2.0e-2 * std::fabs(want_pp));
        EXPECT_NEAR(tarn_eos::get_angle_volfactor_deriv2(p, t, cell, "T"), want_tt,
                    2.0e-2 * std::fabs(want_tt));
        // For the second derivative an unknown kind falls through to the one in temperature,
        // unlike the derivative of the polynomial, where an unknown kind gives zero.
        EXPECT_NEAR(tarn_eos::get_angle_volfactor_deriv2(p, t, cell, "x"), want_tt,
                    2.0e-2 * std::fabs(want_tt));
        // The mixed derivative is accepted with its letters in either order and either case.
        for (const char* kind : {"PT", "tp"}) {
          EXPECT_NEAR(tarn_eos::get_angle_volfactor_deriv2(p, t, cell, kind), want_pt,
                      2.0e-2 * std::fabs(want_pt))
              << kind;
        }
      }
    }
  }
  // Every other system has a constant factor.
  eos_cell_type orth = make_cell("ORTHORHOMBIC", {});
  // The record still varies with P and T, so an exact zero shows that the crystal system decides
  // the result and not the coefficients.
  orth.angle_eos = rec;
  for (const char* kind : {"P", "T", "PT"}) {
    EXPECT_EQ(tarn_eos::get_angle_volfactor_deriv(3.0f, 500.0f, orth, kind), 0.0f);
    EXPECT_EQ(tarn_eos::get_angle_volfactor_deriv2(3.0f, 500.0f, orth, kind), 0.0f);
  }
}

// ---- Third axis ----------------------------------------------------------------

// Three BM3 edge sets and a volume set, each with a Berman expansion and a
// constant dM/dT.
eos_type thermal_set(float v0, float m0, float mp, bool linear, float dmdt) {
  return cell_sets::bm3_set_dmdt(v0, m0, mp, 1, linear, dmdt);
}
// The sets deliberately disagree: at the reference state abc is 5 * 5.2 * 5.1 = 132.6 while v has
// 130. An axis calculated from the others therefore differs from the one with its own set, for
// example a = 130 / (5.2 * 5.1) = 4.902 against 5, and using the wrong source is noticed.
struct axis_sets {
  eos_type v = thermal_set(130.0f, 120.0f, 4.2f, false, -0.02f);
  eos_type a = thermal_set(5.0f, 480.0f, 13.5f, true, -0.05f);
  eos_type b = thermal_set(5.2f, 390.0f, 11.0f, true, -0.04f);
  eos_type c = thermal_set(5.1f, 620.0f, 16.0f, true, -0.08f);
};
const axis_sets& sets() {
  // Built at the first call, which happens inside a running test and so after static
  // initialisation; later calls share the same constant sets.
  static const axis_sets s;
  return s;
}

struct Sets {
  float p, t;
  float v, a, b, c;     // volume and lengths
  float k, ma, mb, mc;  // moduli
};
Sets evaluate(float p, float t) {
  using tarn_eos::get_k;
  using tarn_eos::get_volume;
  // The values fill the struct by position and are all floats, so a changed order here or in the
  // fields compiles without complaint and swaps quantities.
  return {p,
          t,
          get_volume(p, t, sets().v),
          get_volume(p, t, sets().a),
          get_volume(p, t, sets().b),
          get_volume(p, t, sets().c),
          get_k(p, t, sets().v),
          get_k(p, t, sets().a),
          get_k(p, t, sets().b),
          get_k(p, t, sets().c)};
}

TEST(EosCellAngles, ThirdAxisClosedForms) {
  const eos_cell_type cubic_a = make_cell("CUBIC", {{1, sets().a}});
  const eos_cell_type cubic_v = make_cell("cubic", {{0, sets().v}});
  const eos_cell_type orth =
      make_cell("ORTHORHOMBIC", {{1, sets().a}, {2, sets().b}, {3, sets().c}});
  const eos_cell_type hexa = make_cell("HEXAGONAL", {{1, sets().a}, {3, sets().c}});
  const eos_cell_type tetr = make_cell("TETRAGONAL", {{1, sets().a}, {3, sets().c}});
  using namespace tarn_eos;
  for (float p : {0.0f, 4.0f, 15.0f}) {
    for (float t : {298.0f, 800.0f}) {
      SCOPED_TRACE(testing::Message() << "P " << p << " T " << t);
      const Sets s = evaluate(p, t);
      init_err_eos();
      // Cubic from a: V = a^3 and its properties from those of a.
      EXPECT_FLOAT_EQ(get_volume_third(p, t, cubic_a, 0), s.a * s.a * s.a);
      // With V = a^3 the relative change of V is three times that of a, so moduli and their
      // derivatives are divided by 3 and the expansion is multiplied by 3. At the reference state
      // M = 480 gives K = 160; in the other direction K = 120 gives an edge modulus of 360.
      EXPECT_FLOAT_EQ(get_mod_third(p, t, cubic_a, 0), s.ma / 3.0f);
      EXPECT_FLOAT_EQ(get_modp_third(p, t, cubic_a, 0), get_kp(p, t, sets().a) / 3.0f);
      EXPECT_FLOAT_EQ(get_dmdt_third(p, t, cubic_a, 0), dkdt_cal(p, t, sets().a) / 3.0f);
      EXPECT_FLOAT_EQ(get_alpha_third(p, t, cubic_a, 0), 3.0f * alpha_cal(p, t, sets().a));
      // Cubic from V: every edge V^(1/3).
      for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(get_volume_third(p, t, cubic_v, i), static_cast<float>(std::cbrt(s.v)));
        EXPECT_FLOAT_EQ(get_mod_third(p, t, cubic_v, i), 3.0f * s.k);
        EXPECT_FLOAT_EQ(get_modp_third(p, t, cubic_v, i), 3.0f * get_kp(p, t, sets().v));
        EXPECT_FLOAT_EQ(get_alpha_third(p, t, cubic_v, i), alpha_cal(p, t, sets().v) / 3.0f);
      }
      // Orthorhombic: V = abc and the Reuss sum of the edge moduli.
      EXPECT_EQ(get_volume_third(p, t, orth, 0), s.a * s.b * s.c);
      // Compliances add, and at the reference state 1 / (1/480 + 1/390 + 1/620) is about 159.7.
      // The comparison is exact, so the library has to add the terms in this order; another order
      // may round differently.
      EXPECT_EQ(get_mod_third(p, t, orth, 0), 1.0f / (1.0f / s.ma + 1.0f / s.mb + 1.0f / s.mc));
      EXPECT_FLOAT_EQ(
          get_alpha_third(p, t, orth, 0),
          alpha_cal(p, t, sets().a) + alpha_cal(p, t, sets().b) + alpha_cal(p, t, sets().c));
      // Uniaxial: V = f a^2 c.
      EXPECT_FLOAT_EQ(get_volume_third(p, t, hexa, 0), 0.8660254f * s.a * s.a * s.c);
      EXPECT_FLOAT_EQ(get_volume_third(p, t, tetr, 0), s.a * s.a * s.c);
      // Edge a counts twice because b equals it. The hexagonal factor 0.866 is constant and drops
      // out of the relative change, so it does not appear in the modulus.
      EXPECT_FLOAT_EQ(get_mod_third(p, t, hexa, 0), 1.0f / (2.0f / s.ma + 1.0f / s.mc));
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
  // Edge b of a uniaxial cell is never calculated: 10 and 0.
  EXPECT_EQ(get_volume_third(0.0f, 298.0f, hexa, 2), 10.0f);
  EXPECT_EQ(get_mod_third(0.0f, 298.0f, hexa, 2), 0.0f);
  EXPECT_EQ(get_modp_third(0.0f, 298.0f, tetr, 2), 0.0f);
  EXPECT_EQ(get_dmdt_third(0.0f, 298.0f, tetr, 2), 0.0f);
  EXPECT_EQ(get_alpha_third(0.0f, 298.0f, hexa, 2), 0.0f);
  // A system outside the known ones.
  const eos_cell_type other = make_cell("RHOMBIC", {{1, sets().a}, {2, sets().b}, {3, sets().c}});
  // All three edges are loaded, so the fallback comes from the unknown system name alone and not
  // from a lack of data.
  EXPECT_EQ(get_volume_third(0.0f, 298.0f, other, 0), 10.0f);
  EXPECT_EQ(get_mod_third(0.0f, 298.0f, other, 0), 0.0f);
  EXPECT_EQ(get_alpha_third(0.0f, 298.0f, other, 0), 0.0f);
}

// The modulus, dM/dP, dM/dT and expansion of every calculated axis agree
// with the numerical derivatives of its length and of its modulus, angle
// terms of monoclinic and triclinic cells included.
TEST(EosCellAngles, ThirdAxisPropertiesAreDerivativesOfItsLength) {
  // The values after the three angles make them change with P and T; the first of these is the
  // linear term in P. With constant angles the derivatives of the volume factor would be zero and
  // their share in the modulus and expansion would go unchecked.
  const angle_poly mono_angles{90.0f, 103.0f, 90.0f, 0.05f, 0.004f, 0.004f, 1.0e-5f, 2.0e-4f};
  const angle_poly tric_angles{84.0f, 97.0f, 106.0f, 0.02f, 0.004f, 0.001f, 1.0e-5f, 1.0e-4f};
  struct Case {
    const char* name;
    eos_cell_type cell;
    int axis;  // the calculated one
  };
  // Each cell is loaded with just enough sets to leave the named axis to be calculated. At the
  // reference state, orthorhombic c is 130 / (5 * 5.2) = 5, tetragonal V is 5 * 5 * 5.1 = 127.5
  // and trigonal a is sqrt(130 / (0.866 * 5.1)), about 5.425.
  const std::vector<Case> cases = {
      {"orth V", make_cell("ORTHORHOMBIC", {{1, sets().a}, {2, sets().b}, {3, sets().c}}), 0},
      {"orth a", make_cell("ORTHORHOMBIC", {{0, sets().v}, {2, sets().b}, {3, sets().c}}), 1},
      {"orth c", make_cell("ORTHORHOMBIC", {{0, sets().v}, {1, sets().a}, {2, sets().b}}), 3},
      {"mono V",
       make_cell("MONOCLINIC b-unique", {{1, sets().a}, {2, sets().b}, {3, sets().c}},
                 &mono_angles),
       0},
      {"mono b",
       make_cell("MONOCLINIC b-unique", {{0, sets().v}, {1, sets().a}, {3, sets().c}},
                 &mono_angles),
       2},
      {"tric V",
       make_cell("TRICLINIC", {{1, sets().a}, {2, sets().b}, {3, sets().c}}, &tric_angles), 0},
      {"tric a",
       make_cell("TRICLINIC", {{0, sets().v}, {2, sets().b}, {3, sets().c}}, &tric_angles), 1},
      {"tetr V", make_cell("TETRAGONAL", {{1, sets().a}, {3, sets().c}}), 0},
      {"hexa c", make_cell("HEXAGONAL", {{0, sets().v}, {1, sets().a}}), 3},
      {"trig a", make_cell("TRIGONAL", {{0, sets().v}, {3, sets().c}}), 1},
      {"cubic V", make_cell("CUBIC", {{1, sets().a}}), 0},
      {"cubic a", make_cell("CUBIC", {{0, sets().v}}), 1},
  };
  using namespace tarn_eos;
  for (const auto& c : cases) {
    ASSERT_EQ(c.cell.loaded(c.axis), axis_calculated) << c.name;
    for (float p : {0.0f, 8.0f}) {
      for (float t : {298.0f, 900.0f}) {
        SCOPED_TRACE(testing::Message() << c.name << " P " << p << " T " << t);
        // The library works in single precision, so the steps below are large. Floats near 5 lie
        // 4.8e-7 apart and an edge shortens by about 5 / 480 = 0.0104 per unit of P: a step of 1
        // leaves an error near 5e-5 of the slope, while a step of 0.01 would raise it to about
        // 5e-3, beyond the tolerance on the modulus.
        auto len = [&](double pp, double tt) {
          return static_cast<double>(
              get_volume_third(static_cast<float>(pp), static_cast<float>(tt), c.cell, c.axis));
        };
        auto mod = [&](double pp, double tt) {
          return static_cast<double>(
              get_mod_third(static_cast<float>(pp), static_cast<float>(tt), c.cell, c.axis));
        };
        init_err_eos();
        const double l = len(p, t);
        // This is M = -L dP/dL, written with the inverse slope dL/dP. The next two lines
        // differentiate the library's own modulus instead, so they check its consistency with its
        // derivatives.
        const double m = -l / five_point([&](double x) { return len(x, t); }, p, 1.0);
        const double mp = five_point([&](double x) { return mod(x, t); }, p, 1.0);
        const double mt = five_point([&](double x) { return mod(p, x); }, t, 10.0);
        const double al = five_point([&](double x) { return len(p, x); }, t, 10.0) / l;
        // The sets' own dM/dT and expansion, and the second derivatives of
        // the volume factor, are single-precision five-point differences of
        // limited accuracy, and a calculated axis is a difference of them.
        EXPECT_NEAR(get_mod_third(p, t, c.cell, c.axis), m, 2.0e-3 * std::fabs(m));
        // The fixed addends here and below keep the tolerance from shrinking to nothing where a
        // derivative of a calculated axis comes close to zero.
        EXPECT_NEAR(get_modp_third(p, t, c.cell, c.axis), mp, 2.0e-2 * std::fabs(mp) + 0.05);
        EXPECT_NEAR(get_dmdt_third(p, t, c.cell, c.axis), mt, 3.0e-2 * std::fabs(mt) + 1.0e-3);
        EXPECT_NEAR(get_alpha_third(p, t, c.cell, c.axis), al, 1.0e-2 * std::fabs(al) + 5.0e-8);
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
}

TEST(EosCellAngles, MonoclinicOrTriclinicWithoutAnglePolynomial) {
  using namespace tarn_eos;
  using third_fn = float (*)(float, float, const eos_cell_type&, int);
  struct Case {
    third_fn fn;
    const char* message;
  };
  const std::vector<Case> cases = {
      {get_volume_third, "Get_Volume_Third called for mono or triclinic, without angle poly set"},
      {get_mod_third, "Get_Mod_Third called for mono or triclinic, without angle poly set"},
      {get_modp_third, "Get_Modp_Third called for mono or triclinic, without angle poly set"},
      {get_dmdt_third, "Get_DmDt_Third called for mono or triclinic, without angle poly set"},
      {get_alpha_third, "Get_Alpha_Third called for mono or triclinic, without angle poly set"},
  };
  const eos_cell_type orth =
      make_cell("ORTHORHOMBIC", {{1, sets().a}, {2, sets().b}, {3, sets().c}});
  for (const char* system : {"MONOCLINIC b-unique", "TRICLINIC"}) {
    eos_cell_type cell = orth;
    // Only the name changes: the edges stay loaded and no angle polynomial is set, which is the
    // state each of the five routines has to report under its own name.
    cell.system = system;
    tarn_eos::set_cell_types(cell);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << system << ": " << c.message);
      init_err_eos();
      // The error does not stop the calculation; a finite value is still returned, so callers have
      // to look at err_eos.
      EXPECT_TRUE(std::isfinite(c.fn(2.0f, 500.0f, cell, 0)));
      EXPECT_TRUE(err_eos);
      EXPECT_EQ(err_eos_mess, c.message);
    }
    // The volume is that of a right-angled cell.
    init_err_eos();
    EXPECT_EQ(get_volume_third(2.0f, 500.0f, cell, 0), get_volume_third(2.0f, 500.0f, orth, 0));
    // The pressure search reports what the routines it calls report.
    init_err_eos();
    // The target is the right-angled volume at P = 2, which this cell also reaches, so the message
    // left behind is that of the volume routine and not one about a failed search.
    get_press_third(get_volume_third(2.0f, 500.0f, orth, 0), 500.0f, cell, 0);
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, cases[0].message);
  }
}

// ---- The pressure search --------------------------------------------------------

TEST(EosCellAngles, PressureSearchEnds) {
  using tarn_eos::detail::pressure_search;
  struct Case {
    const char* name;
    std::function<float(float)> length;
    float target, modulus;
    bool reached;
  };
  // The search starts at P = 2, where the linear length is 4.98. A shorter target lies at higher
  // pressure (4.9 at P = 10), a longer one at lower pressure (5.05 at P = -5), and 4.90373 at P =
  // 9.627. The jump has only lengths 6 and 4, so no pressure gives 5 however small the step
  // becomes.
  const std::vector<Case> cases = {
      {"reached", [](float p) { return 5.0f - 0.01f * p; }, 4.9f, 500.0f, true},
      {"reached from above", [](float p) { return 5.0f - 0.01f * p; }, 5.05f, 500.0f, true},
      // A target between the points of the first steps, with a tolerance of
      // about 5e-5 in pressure: the step must shrink well below 0.001.
      {"reached off the grid", [](float p) { return 5.0f - 0.01f * p; }, 4.90373f, 5000.0f,
       true},
      {"never reached", [](float) { return 5.0f; }, 6.0f, 500.0f, false},
      {"jump over the target", [](float p) { return p < 0.05f ? 6.0f : 4.0f; }, 5.0f, 500.0f,
       false},
      // A search whose length evaluation clears the error state.
      {"length clears errors",
       [](float p) {
         // Since each evaluation wipes the error state, the search has to raise its own error
         // after the last one for this case to pass.
         tarn_eos::init_err_eos();
         return p < 0.05f ? 6.0f : 4.0f;
       },
       5.0f, 500.0f, false},
      {"zero modulus", [](float) { return 5.0f; }, 6.0f, 0.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tarn_eos::init_err_eos();
    int calls = 0;
    const float p = pressure_search(c.target, 2.0f, c.modulus, [&](float x) {
      ++calls;
      return c.length(x);
    });
    // The error state is checked before the length is evaluated again below, because a length
    // function may change it.
    EXPECT_EQ(tarn_eos::err_eos, !c.reached);
    if (c.reached) {
      EXPECT_LT(std::fabs(c.length(p) - c.target), 0.0005f * c.target / c.modulus);
    } else {
      EXPECT_EQ(tarn_eos::err_eos_mess,
                "Pressure search did not reach the requested volume or length");
    }
    if (std::string(c.name) == "never reached") {
      // 1001 passes of the step -0.1 from 2, and the last pressure returned.
      float want = 2.0f;
      // The steps are added one by one in single precision to collect the same rounding as the
      // search; 2 - 100.1 computed at once could differ in the last digits and fail the exact
      // comparison.
      for (int k = 0; k < 1001; ++k) want += -0.1f;
      EXPECT_EQ(calls, 1001);
      EXPECT_EQ(p, want);
    }
    if (std::string(c.name) == "zero modulus") {
      // A zero modulus makes the tolerance infinite, so any length would do. The search still
      // takes one step of -0.1, as 5 is below the target 6, and accepts the second evaluation.
      EXPECT_EQ(calls, 2);
      EXPECT_EQ(p, 2.0f - 0.1f);
    }
  }
}

TEST(EosCellAngles, PressureOfTheThirdAxis) {
  using namespace tarn_eos;
  const angle_poly mono_angles{90.0f, 103.0f, 90.0f, 0.05f, 0.004f, 0.004f, 1.0e-5f, 2.0e-4f};
  const std::vector<std::pair<eos_cell_type, int>> cases = {
      {make_cell("ORTHORHOMBIC", {{1, sets().a}, {2, sets().b}, {3, sets().c}}), 0},
      {make_cell("MONOCLINIC b-unique", {{0, sets().v}, {1, sets().a}, {3, sets().c}},
                 &mono_angles),
       2},
      {make_cell("HEXAGONAL", {{0, sets().v}, {3, sets().c}}), 1},
  };
  for (const auto& [cell, i] : cases) {
    for (float p : {0.0f, 3.0f, 9.0f}) {
      for (float t : {298.0f, 700.0f}) {
        SCOPED_TRACE(testing::Message()
                     << cell.system << " axis " << i << " P " << p << " T " << t);
        const float l = get_volume_third(p, t, cell, i);
        // A length error of 0.0005 L / M corresponds to a pressure error of about 0.0005, whatever
        // the size of the axis. The checks below allow twice this in length and 0.05 in pressure.
        const float tol = 0.0005f * l / get_mod_third(p, t, cell, i);
        for (auto start : {std::optional<float>(), std::optional<float>(5.0f)}) {
          // An error left from before must not survive a successful search, with or without a
          // starting pressure.
          set_err_eos("earlier");
          const float found = get_press_third(l, t, cell, i, start);
          EXPECT_FALSE(err_eos) << err_eos_mess;
          EXPECT_LT(std::fabs(get_volume_third(found, t, cell, i) - l), 2.0f * tol);
          EXPECT_NEAR(found, p, 0.05f);
        }
      }
    }
  }
  // A length the axis never reaches.
  const auto& [orth, axis] = cases[0];
  // The reference volume of this cell is 132.6, far below the target. The search has to give up
  // with an error and still return a finite pressure.
  const float p = get_press_third(1.0e4f, 298.0f, orth, axis);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, "Pressure search did not reach the requested volume or length");
  EXPECT_TRUE(std::isfinite(p));
}

}  // namespace
