// Temperature derivatives (alpha, dK/dT and the direction properties built
// on them) and K'' where the usual steps of their stencils fail: at low
// temperature, next to a Murnaghan limit and beside a Landau transition.
// The references are the models' closed forms and double-precision
// finite differences of an independent double-precision evaluation of each
// set, with Richardson extrapolation.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cell_sets.hpp"
#include "eos/eos.hpp"
#include "eos/eos_memo.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;

namespace {

// ---- The double-precision reference of a volume set -------------------------

// Five-point derivative of step h and h/2, Richardson-extrapolated.
template <class F>
double derivative(F f, double x, double h) {
  const double d1 = eos_reference::five_point(f, x, h);
  const double d2 = eos_reference::five_point(f, x, 0.5 * h);
  return d2 + (d2 - d1) / 15.0;
}

// The spontaneous strain a |delta|^beta of the Landau models (indicator +1).
double reference_strain(const eos_type& e, double p, double t) {
  const auto& v = e.params;
  double delta = 0.0;
  switch (e.itran) {
    case 1:
      delta = v(21) - p;
      break;
    case 2:
      delta = v(21) - t;
      break;
    case 3:
      delta = v(21) + v(22) * p + v(23) * p * p - t;
      break;
    default:
      return 0.0;
  }
  const bool low = delta > 0.0;
  return low ? v(24) * std::pow(std::fabs(delta), v(25)) : v(26) * std::pow(std::fabs(delta), v(27));
}

// V(P, T) of a volume set: the isothermal equation at V0(T) and K0(T) of the
// expansion models (constant dK/dT) or at V0, K0 plus the thermal pressure,
// times 1 + es of the transition.
double reference_volume(const eos_type& e, double p, double t) {
  const auto& v = e.params;
  const bool expansion = e.itherm >= 1 && e.itherm <= 5;
  const double v0 = expansion ? eos_reference::reference_v0t(e, t) : v(1);
  const double k0 = v(2) + (expansion && e.icross == 1 ? v(8) * (t - e.tref) : 0.0);
  const auto pressure = [&](double vol) {
    double pr = eos_reference::reference_pressure(e.imodel, e.iorder, vol / v0, k0, v(3), v(4), v(5), v0);
    if (e.pthermaleos) pr += eos_reference::reference_pthermal(e, vol, t);
    return pr;
  };
  double lo = 0.3 * v0, hi = 1.6 * v0;
  for (int i = 0; i < 52; ++i) {
    const double mid = 0.5 * (lo + hi);
    (pressure(mid) > p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi) * (1.0 + reference_strain(e, p, t));
}

// alpha, K, dK/dT, K' and K'' of the reference; ht and hp are the steps,
// small enough to keep the stencils beside a transition.
struct reference_props {
  double alpha, k, dkdt, kp, kpp;
};

reference_props reference_at(const eos_type& e, double p, double t, double ht = 2.0,
                             double hp = 0.1) {
  const auto k = [&](double pp, double tt) {
    return -1.0 / derivative([&](double x) { return std::log(reference_volume(e, x, tt)); }, pp,
                             1.0e-3);
  };
  // K at p + i hp/2, i = -4..4: K' and K'' by the five-point first and
  // second differences of steps hp and hp/2, Richardson-extrapolated.
  double ks[9];
  for (int i = 0; i < 9; ++i) ks[i] = k(p + 0.5 * hp * (i - 4), t);
  const auto first = [&](int m, double h) {  // step m samples of hp/2
    return (8.0 * (ks[4 + m] - ks[4 - m]) - (ks[4 + 2 * m] - ks[4 - 2 * m])) / (12.0 * h);
  };
  const auto second = [&](int m, double h) {
    return (16.0 * (ks[4 + m] + ks[4 - m]) - (ks[4 + 2 * m] + ks[4 - 2 * m]) - 30.0 * ks[4]) /
           (12.0 * h * h);
  };
  reference_props r;
  r.alpha = derivative([&](double x) { return std::log(reference_volume(e, p, x)); }, t, ht);
  r.k = ks[4];
  r.dkdt = derivative([&](double x) { return k(p, x); }, t, ht);
  const double kp1 = first(2, hp), kp2 = first(1, 0.5 * hp);
  r.kp = kp2 + (kp2 - kp1) / 15.0;
  const double kpp1 = second(2, hp), kpp2 = second(1, 0.5 * hp);
  r.kpp = kpp2 + (kpp2 - kpp1) / 15.0;
  return r;
}

// ---- Sets ---------------------------------------------------------------------

// A BM3 volume set (V0 100, K0 160, K' 4) with the thermal model and its
// parameters.
eos_type bm3(int itherm, float a0, float a1, float a2, float dkdt) {
  eos_type e = eos_sets::make_set(2, 3, itherm);
  auto& p = e.params;
  p(1) = 100.0f;
  p(2) = 160.0f;
  p(3) = 4.0f;
  p(10) = a0;
  p(11) = a1;
  p(12) = a2;
  if (dkdt != 0.0f) {
    e.icross = 1;
    p(8) = dkdt;
  }
  set_eos_use(e);
  set_eos_implied_values(e);
  return e;
}

void landau(eos_type& e, int itran, float ttr_or_ptr, float slope, float al, float betal) {
  e.itran = itran;
  init_eos_transition(e);
  e.params(20) = 1.0f;
  e.params(21) = ttr_or_ptr;
  e.params(22) = slope;
  e.params(23) = 0.0f;
  e.params(24) = al;
  e.params(25) = betal;
  e.params(26) = 0.0f;
  e.params(27) = 1.0f;
  set_eos_use(e);
}

// The relative gap of got from want, or the absolute gap near zero.
::testing::AssertionResult near(double got, double want, double rel, double floor) {
  const double gap = std::fabs(got - want);
  if (gap <= std::fmax(rel * std::fabs(want), floor)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " where the reference is " << want;
}

}  // namespace

// Alpha and dK/dT at 0 GPa of Berman, Fei, modified HP1998 and
// Salje sets against each model's own alpha = d ln V0/dT and dK/dT.
TEST(TemperatureDerivatives, ExpansionModelsAtZeroPressureAreTheirClosedForms) {
  const double tr = 298.0;
  const struct {
    const char* name;
    eos_type e;
  } sets[] = {
      {"Berman", bm3(1, 3.0e-5f, 1.0e-8f, 0.0f, -0.02f)},
      {"Fei", bm3(2, 3.0e-5f, 1.0e-8f, -0.25f, -0.02f)},
      {"HP1998", bm3(3, 4.0e-5f, -3.5e-4f, 0.0f, -0.025f)},
      {"Salje", bm3(5, 2.0e-5f, 300.0f, 0.0f, -0.015f)},
  };
  for (const auto& s : sets) {
    const auto& p = s.e.params;
    const double a0 = p(10), a1 = p(11), a2 = p(12);
    for (double t : {100.0, 150.0, 298.0, 1000.0}) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(t) + " K");
      double alpha = 0.0;
      switch (s.e.itherm) {
        case 1:  // Berman (1988): V0 (1 + a0 dT + a1 dT^2 / 2)
          alpha = (a0 + a1 * (t - tr)) / (1.0 + a0 * (t - tr) + 0.5 * a1 * (t - tr) * (t - tr));
          break;
        case 2:  // Fei (1995)
          alpha = a0 + a1 * t + a2 / (t * t);
          break;
        case 3:  // Holland & Powell (1998), modified
          alpha = (a0 - (10.0 * a0 + a1) / std::sqrt(t)) /
                  (1.0 + a0 * (t - tr) - 2.0 * (10.0 * a0 + a1) * (std::sqrt(t) - std::sqrt(tr)));
          break;
        default: {  // Salje et al. (1991): V0^(1/3) + a0 theta (coth(theta/T) - 1), cubed
          const double theta = a1, u = theta / t;
          const double l = std::cbrt(p(1)) + a0 * theta * (1.0 / std::tanh(u) - 1.0);
          alpha = 3.0 * a0 * u * u / (std::sinh(u) * std::sinh(u)) / l;
          break;
        }
      }
      init_err_eos();
      EXPECT_TRUE(near(alpha_cal(0.0f, static_cast<float>(t), s.e), alpha, 1.0e-3, 1.0e-9));
      EXPECT_TRUE(near(dkdt_cal(0.0f, static_cast<float>(t), s.e), p(8), 1.0e-3, 1.0e-6));
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

// A Fei set at 100 and 150 K (valid above 91 K), 0-30 GPa, and
// its expansion: the usual five-point step of 33 K reached 34 K.
TEST(TemperatureDerivatives, FeiSetAtLowTemperatureKeepsItsStencilInTheValidRange) {
  const eos_type e = bm3(2, 3.0e-5f, 1.0e-8f, -0.25f, 0.0f);
  for (float p : {0.0f, 2.0f, 30.0f})
    for (float t : {100.0f, 150.0f}) {
      SCOPED_TRACE(std::to_string(p) + " GPa " + std::to_string(t) + " K");
      const reference_props r = reference_at(e, p, t, 1.0);
      init_err_eos();
      EXPECT_TRUE(near(alpha_cal(p, t, e), r.alpha, 1.0e-3, 1.0e-9));
      EXPECT_TRUE(near(dkdt_cal(p, t, e), r.dkdt, 1.0e-3, 1.0e-5));
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
}

// Directions of an orthorhombic cell of Fei axes at 100-150 K
// and 0-30 GPa: alpha and dM/dT of [110] and the thermal expansion tensor
// against the metric of the axes' double-precision reference.
TEST(TemperatureDerivatives, DirectionsOfFeiAxesAtLowTemperature) {
  // Linear Fei sets (M = 3K) whose a2/T^2 is a third to a half of a0 at
  // 100 K (valid above 55-60 K).
  auto axis = [](float l0, float m0, float a0, float a2) {
    eos_type e = cell_sets::bm3_set(l0, m0, 12.0f, 2, true);
    e.params(10) = a0;
    e.params(11) = 3.0e-9f;
    e.params(12) = a2;
    set_eos_use(e);
    set_eos_implied_values(e);
    return e;
  };
  const eos_type a = axis(5.0f, 480.0f, 1.0e-5f, -0.03f);
  const eos_type b = axis(7.0f, 600.0f, 1.2e-5f, -0.045f);
  const eos_type c = axis(9.0f, 540.0f, 0.8e-5f, -0.025f);
  const eos_cell_type cell = cell_sets::make_cell("ORTHORHOMBIC", {{1, a}, {2, b}, {3, c}});
  const axis_type dir = cell_sets::direction(1.0f, 1.0f, 0.0f, "U");
  // The volume form of a linear set: V = L^3, K = M/3, ln V0(T) three times ln L0(T).
  auto volume_form = [](eos_type e) {
    auto& p = e.params;
    p(1) = p(1) * p(1) * p(1);
    p(2) /= 3.0f;
    p(3) /= 3.0f;
    for (int i : {10, 11, 12}) p(i) *= 3.0f;
    e.linear = false;
    return e;
  };
  const eos_type av = volume_form(a), bv = volume_form(b), cv = volume_form(c);
  const auto edge = [](const eos_type& e, double p, double t) {
    return std::cbrt(reference_volume(e, p, t));
  };
  const auto length = [&](double p, double t) {
    const double la = edge(av, p, t), lb = edge(bv, p, t);
    return std::sqrt(la * la + lb * lb);
  };
  const auto modulus = [&](double p, double t) {
    return -1.0 / derivative([&](double x) { return std::log(length(x, t)); }, p, 1.0e-3);
  };
  for (float p : {0.0f, 10.0f, 30.0f})
    for (float t : {100.0f, 120.0f, 150.0f}) {
      SCOPED_TRACE(std::to_string(p) + " GPa " + std::to_string(t) + " K");
      const double alpha = derivative([&](double x) { return std::log(length(p, x)); }, t, 1.0);
      const double dmdt = derivative([&](double x) { return modulus(p, x); }, t, 1.0);
      init_err_eos();
      EXPECT_TRUE(near(get_alpha_general(p, t, cell, dir), alpha, 1.0e-3, 1.0e-10));
      EXPECT_TRUE(near(get_dmdt_general(p, t, cell, dir), dmdt, 1.0e-3, 5.0e-4));
      // The thermal expansion tensor (x 10^5) holds the axes' expansions.
      tarn_crystal_metrics::strain_tensor_type tensor;
      tensor.frame_code = "CA";
      get_tensor_eos(p, t, cell, "T", tensor);
      const eos_type* axes[] = {&av, &bv, &cv};
      for (int i = 1; i <= 3; ++i) {
        const double want = 1.0e5 * derivative(
            [&](double x) { return std::log(edge(*axes[i - 1], p, x)); }, t, 1.0);
        EXPECT_TRUE(near(tensor.property(i, i), want, 1.0e-3, 1.0e-5)) << i;
      }
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
}

// An edge next to its Murnaghan limit P = -M0(T)/M', which
// rises with T: 0.2 GPa from it alpha is that of the reference; 0.03 GPa
// from it, where the stencil of the usual step crosses the limit, alpha
// exists.
TEST(TemperatureDerivatives, EdgeNextToItsMurnaghanLimit) {
  eos_type e = cell_sets::bm3_set_dmdt(5.0f, 300.0f, 12.0f, 1, true, -0.3f);
  e.imodel = 1;
  set_eos_use(e);
  set_eos_implied_values(e);
  // Murnaghan (1944) in volume form: V = V0(T) (1 + K' P / K0(T))^(-1/K'),
  // V0 125 (1 + a0 dT + a1 dT^2 / 2), a0 3e-5, a1 3e-8, K0 100 - 0.1 dT, K' 4.
  const auto length = [&](double p, double t) {
    const double dt = t - e.tref;
    const double v0 = 125.0 * (1.0 + 3.0 * e.params(10) * dt + 1.5 * e.params(11) * dt * dt);
    const double k0 = (e.params(2) + e.params(8) * dt) / 3.0;
    const double kp = e.params(3) / 3.0;
    return std::cbrt(v0 * std::pow(1.0 + kp * p / k0, -1.0 / kp));
  };
  const float t = 500.0f;
  const float limit = -(e.params(2) + e.params(8) * (t - e.tref)) / e.params(3);
  for (float gap : {0.2f, 0.03f}) {
    SCOPED_TRACE(gap);
    const float p = limit + gap;
    const double alpha = derivative([&](double x) { return std::log(length(p, x)); }, t, 0.01);
    init_err_eos();
    EXPECT_TRUE(near(alpha_cal(p, t, e), alpha, 1.0e-3, 0.0));
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
}

// A BM3 set with Berman expansion and a Landau PVT transition,
// Ttr = 800 K + 2 K/GPa P, aL 1e-3, betaL 0.5: alpha 0.5-100 K below Ttr is
// d ln V/dT of V = Vh (1 + aL (Ttr - T)^0.5); above Ttr that of the set
// without the transition.
TEST(TemperatureDerivatives, AlphaBesideALandauTransition) {
  eos_type e = bm3(1, 3.0e-5f, 1.0e-8f, 0.0f, 0.0f);
  landau(e, 3, 800.0f, 2.0f, 1.0e-3f, 0.5f);
  eos_type high = e;
  high.itran = 0;
  for (float p : {0.0f, 5.0f}) {
    const float ttr = 800.0f + 2.0f * p;
    for (float below : {0.5f, 2.0f, 10.0f, 100.0f}) {
      SCOPED_TRACE(std::to_string(p) + " GPa, " + std::to_string(below) + " K below Ttr");
      const float t = ttr - below;
      const double alpha = derivative([&](double x) { return std::log(reference_volume(e, p, x)); },
                                      t, 0.05 * below);
      init_err_eos();
      EXPECT_TRUE(near(alpha_cal(p, t, e), alpha, 1.0e-3, 0.0));
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
    for (float above : {0.5f, 10.0f}) {
      SCOPED_TRACE(std::to_string(p) + " GPa, " + std::to_string(above) + " K above Ttr");
      init_err_eos();
      EXPECT_NEAR(alpha_cal(p, ttr + above, e), alpha_cal(p, ttr + above, high), 1.0e-9f);
    }
  }
}

// K'' of a Murnaghan set with HP thermal pressure and a Landau P transition
// at 5 GPa, 4 GPa below it, is dK'/dP.
TEST(TemperatureDerivatives, KppBesideALandauPTransitionIsTheSlopeOfKp) {
  eos_type e = eos_sets::make_set(1, 3, 6);
  e.params(2) = 160.0f;
  e.params(3) = 5.0f;
  set_eos_implied_values(e);
  landau(e, 1, 5.0f, 0.0f, 4.0e-3f, 0.5f);
  for (float p : {0.9f, 1.0f, 1.1f, 3.0f, 4.0f}) {
    SCOPED_TRACE(p);
    const reference_props r = reference_at(e, p, 1000.0f, 2.0, 0.05);
    init_err_eos();
    const float v = get_volume(p, 1000.0f, e);
    EXPECT_TRUE(near(get_kp(p, 1000.0f, e), r.kp, 1.0e-4, 0.0));
    EXPECT_TRUE(near(kpp_cal(v, 1000.0f, e), r.kpp, 2.0e-3, 2.0e-4));
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
}

// Sets of every thermal model, without and with each Landau
// transition (states 20 K and 0.5 GPa or more from it), at 100-2000 K and
// 0-30 GPa: alpha, dK/dT and K'' against the double-precision reference;
// no derivative raises an error at a state the program accepts.
TEST(TemperatureDerivatives, EveryThermalModelAndTransitionAgainstTheReference) {
  std::vector<std::pair<std::string, eos_type>> sets;
  const float a0 = 3.0e-5f;
  const eos_type thermal[] = {
      bm3(0, 0.0f, 0.0f, 0.0f, 0.0f),        bm3(1, a0, 1.0e-8f, 0.0f, -0.02f),
      bm3(2, a0, 1.0e-8f, -0.25f, -0.02f),   bm3(3, 4.0e-5f, -3.5e-4f, 0.0f, -0.02f),
      bm3(4, a0, 500.0f, 0.0f, 0.0f),        bm3(5, 2.0e-5f, 300.0f, 0.0f, 0.0f),
      bm3(6, a0, 500.0f, 0.0f, 0.0f),        eos_sets::make_set(2, 3, 7),
      eos_sets::make_set(2, 3, 8),
  };
  for (const eos_type& base : thermal) {
    const std::string name = "thermal model " + std::to_string(base.itherm);
    sets.emplace_back(name, base);
    eos_type p_only = base;
    landau(p_only, 1, 12.0f, 0.0f, 4.0e-3f, 0.5f);
    sets.emplace_back(name + ", Landau P", p_only);
    eos_type t_only = base;
    landau(t_only, 2, 600.0f, 0.0f, 1.0e-3f, 0.5f);
    sets.emplace_back(name + ", Landau T", t_only);
    eos_type pvt = base;
    landau(pvt, 3, 800.0f, 2.0f, 1.0e-3f, 0.5f);
    sets.emplace_back(name + ", Landau PVT", pvt);
  }
  // A Vinet set with HP thermal pressure, whose expansion at 100 K the usual
  // step of 33 K does not resolve.
  eos_type vinet = eos_sets::make_set(3, 3, 6);
  sets.emplace_back("Vinet, HP thermal pressure", vinet);

  for (const auto& [name, e] : sets) {
    for (float t : {100.0f, 298.0f, 700.0f, 2000.0f})
      for (float p : {0.0f, 5.0f, 30.0f}) {
        if (e.itran == 1 && std::fabs(p - 12.0f) < 0.5f) continue;
        if (e.itran == 2 && std::fabs(t - 600.0f) < 20.0f) continue;
        if (e.itran == 3 && std::fabs(t - 800.0f - 2.0f * p) < 20.0f) continue;
        init_err_eos();
        physical_check(e, p, t);
        if (err_eos) continue;  // a state the program refuses
        SCOPED_TRACE(name + " at " + std::to_string(p) + " GPa, " + std::to_string(t) + " K");
        const reference_props r = reference_at(e, p, t, 2.0, 0.1);
        init_err_eos();
        const float v = get_volume(p, t, e);
        ASSERT_TRUE(near(get_k(p, t, e), r.k, 1.0e-4, 0.0)) << "the reference is not the set";
        // Without a thermal model alpha is 0 by definition, though a Landau T
        // or PVT strain changes the volume with T.
        if (e.itherm != 0) {
          EXPECT_TRUE(near(alpha_cal(p, t, e), r.alpha, 2.0e-3, 2.0e-8));
        }
        EXPECT_TRUE(near(dkdt_cal(p, t, e), r.dkdt, 2.0e-3, 5.0e-5));
        EXPECT_TRUE(near(kpp_cal(v, t, e), r.kpp, 2.0e-3, 2.0e-4));
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
  }
  init_err_eos();
}

namespace {

// The derivative at x of f from samples on one side (dir +1 above, -1
// below): the three-point one-sided difference of steps h and h/2,
// Richardson-extrapolated; second the one-sided second derivative.
template <class F>
double one_sided(F f, double x, double h, int dir) {
  const auto d = [&](double s) {
    const double q = dir * s;
    return (-3.0 * f(x) + 4.0 * f(x + q) - f(x + 2.0 * q)) / (2.0 * q);
  };
  return (4.0 * d(0.5 * h) - d(h)) / 3.0;
}
template <class F>
double one_sided_second(F f, double x, double h) {  // from above
  const auto d = [&](double s) {
    return (2.0 * f(x) - 5.0 * f(x + s) + 4.0 * f(x + 2.0 * s) - f(x + 3.0 * s)) / (s * s);
  };
  return (4.0 * d(0.5 * h) - d(h)) / 3.0;
}

bool accepted(const eos_type& e, float p, float t) {
  init_err_eos();
  physical_check(e, p, t);
  const bool ok = !err_eos;
  init_err_eos();
  return ok;
}

// The states (P, T) at which the derivative got a volume, or a modulus at a
// pressure, of the set itself, from the set's point cache.
std::vector<std::pair<float, float>> sampled_states(const detail::point_cache& cache) {
  std::vector<std::pair<float, float>> states;
  for (const detail::point_memo& m : cache.volumes)
    if (m.valid) states.emplace_back(m.x, m.t);
  for (const detail::point_memo& m : cache.moduli)
    if (m.valid && m.has_p) states.emplace_back(m.p, m.t);
  return states;
}

}  // namespace

// States just inside a limit of the point check that the volume and moduli
// routines do not raise, where the stencil of the usual step crosses it:
// the volume limit of the isotherm at Tref of the thermal-pressure models
// (at high T, and at negative P), and the K0/2 limit of an expansion set
// at negative P.  The derivative samples accepted states only, and is the
// one-sided derivative from the accepted side.
TEST(TemperatureDerivatives, StencilsBesideALimitOfThePointCheckSampleAcceptedStatesOnly) {
  const eos_type mgd = eos_sets::make_set(2, 3, 7);
  enum kind_type { alpha, dkdt, kpp };
  const struct {
    const char* name;
    eos_type e;
    kind_type kind;
    float p, t;  // the start, accepted; the limit lies above T, or below P (kpp)
    float gap;   // K (alpha, dK/dT) or GPa (K'') inside the limit
  } rows[] = {
      {"HP, alpha", bm3(6, 3.0e-5f, 500.0f, 0.0f, 0.0f), alpha, 0.0f, 300.0f, 20.0f},
      {"HP, dK/dT", bm3(6, 3.0e-5f, 500.0f, 0.0f, 0.0f), dkdt, 0.0f, 300.0f, 20.0f},
      {"HP, K''", bm3(6, 3.0e-5f, 500.0f, 0.0f, 0.0f), kpp, 0.0f, 1000.0f, 0.3f},
      {"MGD, dK/dT", mgd, dkdt, 0.0f, 300.0f, 20.0f},
      {"Berman, K0/2, K''", bm3(1, 3.0e-5f, 1.0e-8f, 0.0f, -0.02f), kpp, 0.0f, 298.0f, 0.3f},
      // The K0/2 limit of the point check holds below 0 GPa only: at 3500 K
      // it refuses every negative pressure, and K'' comes from above.
      {"Kroll, K0/2 at 0 GPa, K''", bm3(4, 3.0e-5f, 500.0f, 0.0f, 0.0f), kpp, 0.0f, 3500.0f, 0.0f},
      {"Berman, K0/2, alpha", bm3(1, 3.0e-5f, 1.0e-8f, 0.0f, -0.02f), alpha, -17.0f, 300.0f,
       20.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const eos_type& e = row.e;
    // The limit along the stencil's axis: stepped to, then bisected.
    const bool along_t = row.kind != kpp;
    const auto ok = [&](double x) {
      return along_t ? accepted(e, row.p, static_cast<float>(x))
                     : accepted(e, static_cast<float>(x), row.t);
    };
    double in = along_t ? row.t : row.p;
    ASSERT_TRUE(ok(in));
    const double step = along_t ? 50.0 : -0.5;
    double out = in + step;
    for (int i = 0; i < 200 && ok(out); ++i) out += step;
    ASSERT_FALSE(ok(out)) << "no limit";
    for (int i = 0; i < 40; ++i) (ok(0.5 * (in + out)) ? in : out) = 0.5 * (in + out);
    const float p = along_t ? row.p : static_cast<float>(in + row.gap);
    const float t = along_t ? static_cast<float>(in - row.gap) : row.t;
    SCOPED_TRACE(std::to_string(p) + " GPa, " + std::to_string(t) + " K");
    ASSERT_TRUE(accepted(e, p, t)) << "the state itself is refused";

    // The reference from the accepted side, within it.
    const auto k = [&](double pp, double tt) {
      return -1.0 / derivative([&](double x) { return std::log(reference_volume(e, x, tt)); }, pp,
                               1.0e-3);
    };
    double want = 0.0;
    float got = 0.0f;
    detail::point_cache cache;
    init_err_eos();
    {
      const detail::point_cache_scope scope(e, cache);
      switch (row.kind) {
        case alpha:
          want = one_sided([&](double x) { return std::log(reference_volume(e, p, x)); }, t,
                           0.4 * row.gap, -1);
          got = alpha_cal(p, t, e);
          break;
        case dkdt:
          want = one_sided([&](double x) { return k(p, x); }, t, 0.4 * row.gap, -1);
          got = dkdt_cal(p, t, e);
          break;
        case kpp:
          want = one_sided_second([&](double x) { return k(x, t); }, p,
                                  std::fmax(0.3 * row.gap, 0.1));
          got = kpp_cal(get_volume(p, t, e), t, e);
          break;
      }
    }
    EXPECT_FALSE(err_eos) << err_eos_mess;
    EXPECT_TRUE(near(got, want, 1.0e-3, row.kind == kpp ? 2.0e-4 : 1.0e-9));
    for (const auto& [sp, st] : sampled_states(cache))
      EXPECT_TRUE(accepted(e, sp, st)) << "a sample at the refused state " << sp << " GPa, "
                                       << st << " K";
  }
  init_err_eos();
}

namespace {

// A Landau T (itran 2) or PVT (itran 3, Ttr = 600 K + 2 K/GPa P) transition
// at 600 K with a strain on both sides: aL 1e-3, aH 5e-4, both exponents 1/2.
void landau_both_sides(eos_type& e, int itran) {
  landau(e, itran, 600.0f, itran == 3 ? 2.0f : 0.0f, 1.0e-3f, 0.5f);
  e.params(26) = 5.0e-4f;
  e.params(27) = 0.5f;
  set_eos_use(e);
}

// The sets of P-V models Tait, Kumar, Vinet and BM3 with the thermal model.
std::vector<std::pair<std::string, eos_type>> transition_sets(int itran) {
  std::vector<std::pair<std::string, eos_type>> sets;
  for (const auto& [imodel, name] :
       {std::pair{5, "Tait3"}, {7, "Kumar"}, {3, "Vinet3"}, {2, "BM3"}})
    for (int itherm : {7, 8, 6, 1}) {
      eos_type e = eos_sets::make_set(imodel, 3, itherm);
      if (itherm == 6 || itherm == 1) {
        e.params(10) = 3.0e-5f;
        e.params(11) = itherm == 6 ? 500.0f : 1.0e-8f;
      }
      set_eos_use(e);
      set_eos_implied_values(e);
      landau_both_sides(e, itran);
      sets.emplace_back(std::string(name) + ", thermal model " + std::to_string(itherm) +
                            (itran == 2 ? ", Landau T" : ", Landau PVT"),
                        e);
    }
  return sets;
}

}  // namespace

// Transition sets at 0 K, exactly at the transition temperature and 0.1 K
// either side of it: at 0 K only the strain changes the volume of the
// oscillator models, and alpha, dK/dT and K'' are those of the reference;
// at Ttr the state lies on the high-temperature side, where d es/dT of the
// exponent 1/2 is infinite: the properties are refused with the reason.
TEST(TemperatureDerivatives, TransitionSetsAtZeroKelvinAndAtTheTransitionTemperature) {
  for (int itran : {2, 3})
    for (const auto& [name, e] : transition_sets(itran))
      for (float p : {0.0f, 5.0f}) {
        const float ttr = itran == 2 ? 600.0f : 600.0f + 2.0f * p;
        SCOPED_TRACE(name + " at " + std::to_string(p) + " GPa");
        const auto ln_v = [&, p = p](double x) { return std::log(reference_volume(e, p, x)); };
        const auto k = [&, p = p](double x) {
          return -1.0 / derivative([&](double y) { return std::log(reference_volume(e, y, x)); },
                                   p, 1.0e-3);
        };
        init_err_eos();
        const property_vector zero = eos_cal(p, 0.0f, e);
        EXPECT_FALSE(err_eos) << "0 K: " << err_eos_mess;
        EXPECT_TRUE(near(zero(6), one_sided(ln_v, 0.0, 0.4, 1), 1.0e-4, 1.0e-10)) << "alpha, 0 K";
        // dK/dT below 1 K is K(1 K) - K(0 K), a difference of two moduli in
        // single precision.
        EXPECT_TRUE(near(zero(5), k(1.0) - k(0.0), 1.0e-3, 1.0e-4)) << "dK/dT, 0 K";
        EXPECT_TRUE(near(zero(4), reference_at(e, p, 0.0, 2.0, 0.1).kpp, 2.0e-3, 2.0e-4))
            << "K'', 0 K";

        init_err_eos();
        eos_cal(p, ttr, e);
        EXPECT_TRUE(err_eos) << "at Ttr";
        EXPECT_NE(err_eos_mess.find("infinite at the transition temperature"), std::string::npos)
            << err_eos_mess;
        for (float gap : {-0.1f, 0.1f}) {
          const float t = ttr + gap;
          init_err_eos();
          const property_vector near_ttr = eos_cal(p, t, e);
          EXPECT_FALSE(err_eos) << gap << " K from Ttr: " << err_eos_mess;
          EXPECT_TRUE(near(near_ttr(6), derivative(ln_v, t, 0.01), 2.0e-5, 1.0e-10))
              << "alpha " << gap << " K from Ttr";
        }
      }
  init_err_eos();
}

// An MGD or Einstein set with a Landau PVT transition whose high-symmetry
// phase has no strain (aH = 0): there every property is that of the set
// without the transition, and K'' that of the reference.
TEST(TemperatureDerivatives, HighSymmetrySideWithoutStrainIsTheSetWithoutTheTransition) {
  for (int itherm : {7, 8}) {
    eos_type e = eos_sets::make_set(2, 3, itherm);
    landau(e, 3, 599.0f, 2.0f, 1.0e-3f, 0.5f);  // Ttr 600 K at 0.5 GPa
    eos_type plain = e;
    plain.itran = 0;
    for (float t : {600.1f, 605.0f, 627.0f}) {
      SCOPED_TRACE("thermal model " + std::to_string(itherm) + " at 0.5 GPa, " +
                   std::to_string(t) + " K");
      init_err_eos();
      const property_vector with = eos_cal(0.5f, t, e);
      const property_vector without = eos_cal(0.5f, t, plain);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(near(with(i), without(i), 1.0e-5, 1.0e-10)) << "property " << i;
      EXPECT_TRUE(near(with(4), reference_at(plain, 0.5, t).kpp, 1.0e-3, 0.0));
    }
  }
  init_err_eos();
}

// Seeded sets of every P-V model, thermal model and transition kind, in GPa
// and kbar, with transitions of either indicator and curved PVT lines:
// every state whose volume the program gives has its properties computed.
TEST(TemperatureDerivatives, EveryStateWithAVolumeHasItsProperties) {
  std::mt19937 rng(98);
  const auto uniform = [&](float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(rng);
  };
  const std::vector<eos_sets::pv_model> models = eos_sets::all_pv_models();
  int computed = 0;
  for (int i = 0; i < 120; ++i) {
    const eos_sets::pv_model m = models[i % models.size()];
    const int itherm = 1 + (i / 3) % 8;
    const int itran = 1 + i % 3;
    const bool kbar = i % 2 == 1;
    eos_type e = eos_sets::make_set(m.imodel, m.iorder, itherm);
    e.itran = itran;
    init_eos_transition(e);
    auto& q = e.params;
    q(20) = rng() % 4 == 0 ? -1.0f : 1.0f;
    q(21) = itran == 1 ? uniform(1.0f, 10.0f) : uniform(300.0f, 1200.0f);
    if (itran == 3) {
      q(22) = uniform(-40.0f, 40.0f);
      q(23) = rng() % 2 == 0 ? uniform(-1.0f, 1.0f) : 0.0f;
    }
    q(24) = uniform(0.0f, 5.0e-3f);
    q(25) = uniform(0.3f, 1.0f);
    q(26) = rng() % 2 == 0 ? uniform(0.0f, 2.0e-3f) : 0.0f;
    q(27) = uniform(0.3f, 1.0f);
    const float scale = kbar ? 10.0f : 1.0f;  // kbar per GPa
    if (kbar) {
      e.pscale_name = "kbar";
      q(2) *= scale;
      q(4) /= scale;
      if (itran == 1) q(21) *= scale;
      if (itran == 3) {
        q(22) /= scale;
        q(23) /= scale * scale;
      }
    }
    set_eos_use(e);
    set_eos_implied_values(e);
    for (float p : {0.0f, 1.0f, 5.0f, 20.0f})
      for (float t : {0.0f, 100.0f, 500.0f, 601.0f, 1200.0f}) {
        const float pp = p * scale;
        init_err_eos();
        physical_check(e, pp, t);
        if (err_eos) continue;
        const float v = get_volume(pp, t, e);
        if (err_eos || !std::isfinite(v)) continue;
        SCOPED_TRACE("set " + std::to_string(i) + " (" + m.name + ", thermal model " +
                     std::to_string(itherm) + ", transition " + std::to_string(itran) + ", " +
                     e.pscale_name + ") at " + std::to_string(pp) + ", " + std::to_string(t) +
                     " K");
        init_err_eos();
        const property_vector r = eos_cal(pp, t, e);
        EXPECT_FALSE(err_eos) << err_eos_mess;
        for (int k = 1; k <= 6; ++k) EXPECT_TRUE(std::isfinite(r(k))) << "property " << k;
        ++computed;
      }
  }
  EXPECT_GT(computed, 1000);  // the sweep reaches its states
  init_err_eos();
}

// Expansion sets without dK/dT, where alpha = d ln V0/dT at every pressure,
// and HP thermal-pressure sets, where alpha = (dPth/dT)/K, at 0-30 GPa and
// 100-2000 K: alpha to single precision, which its printed digits need.
TEST(TemperatureDerivatives, ClosedFormsOfAlphaAtEveryPressure) {
  const double tr = 298.0;
  eos_type kumar_kroll = eos_sets::make_set(7, 3, 4);
  const struct {
    const char* name;
    eos_type e;
  } sets[] = {
      {"Berman", bm3(1, 3.0e-5f, 1.0e-8f, 0.0f, 0.0f)},
      {"Fei", bm3(2, 2.5e-5f, 1.0e-8f, -0.25f, 0.0f)},
      {"HP1998", bm3(3, 4.0e-5f, -3.5e-4f, 0.0f, 0.0f)},
      {"Kroll", bm3(4, 3.0e-5f, 500.0f, 0.0f, 0.0f)},
      {"Salje", bm3(5, 2.0e-5f, 300.0f, 0.0f, 0.0f)},
      {"HP thermal pressure", bm3(6, 3.0e-5f, 500.0f, 0.0f, 0.0f)},
      {"Kumar, Kroll", kumar_kroll},
  };
  for (const auto& s : sets) {
    const auto& p = s.e.params;
    const double a0 = p(10), a1 = p(11), a2 = p(12);
    for (float pressure : {0.0f, 5.0f, 25.0f, 30.0f})
      for (double t : {100.0, 298.0, 500.0, 1000.0, 2000.0}) {
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(pressure) + " GPa, " +
                     std::to_string(t) + " K");
        init_err_eos();
        physical_check(s.e, pressure, static_cast<float>(t));
        if (err_eos) continue;  // a state the program refuses
        double alpha = 0.0;
        switch (s.e.itherm) {
          case 1:  // Berman (1988): V0 (1 + a0 dT + a1 dT^2 / 2)
            alpha = (a0 + a1 * (t - tr)) / (1.0 + a0 * (t - tr) + 0.5 * a1 * (t - tr) * (t - tr));
            break;
          case 2:  // Fei (1995)
            alpha = a0 + a1 * t + a2 / (t * t);
            break;
          case 3:  // Holland & Powell (1998), modified
            alpha = (a0 - (10.0 * a0 + a1) / std::sqrt(t)) /
                    (1.0 + a0 * (t - tr) - 2.0 * (10.0 * a0 + a1) * (std::sqrt(t) - std::sqrt(tr)));
            break;
          case 4:  // Kroll et al. (2012): by differences of the closed-form V0(T)
            alpha = derivative(
                [&](double x) { return std::log(eos_reference::reference_v0t(s.e, x)); }, t,
                0.5);
            break;
          case 5: {  // Salje et al. (1991)
            const double theta = a1, u = theta / t;
            const double l = std::cbrt(p(1)) + a0 * theta * (1.0 / std::tanh(u) - 1.0);
            alpha = 3.0 * a0 * u * u / (std::sinh(u) * std::sinh(u)) / l;
            break;
          }
          default: {  // Holland & Powell (2011): a0 K0 xi(T)/xi(Tref) / K
            const double theta = a1, u = theta / t;
            const double xi = u * u * std::exp(u) / ((std::exp(u) - 1.0) * (std::exp(u) - 1.0));
            alpha = a0 * p(2) * xi / eos_reference::xi0(theta, tr) /
                    reference_at(s.e, pressure, t).k;
            break;
          }
        }
        init_err_eos();
        if (t < 0.05 * p(11) && s.e.itherm >= 4) alpha = 0.0;  // below 5 % of thetaE: none
        EXPECT_TRUE(near(alpha_cal(pressure, static_cast<float>(t), s.e), alpha, 1.0e-6, 1.0e-12));
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
  }
  init_err_eos();
}

// K'' of the properties at P and T (as PROPS and the tables take them) just
// above a Landau P transition at 5 GPa (aH 1e-4, exponent 1/2), and of
// plain MGD and Einstein sets at 2000 K, against the reference.
TEST(TemperatureDerivatives, KppBesideALandauPTransitionAndAtHighTemperature) {
  eos_type landau_p = bm3(1, 3.0e-5f, 1.0e-8f, 0.0f, 0.0f);
  landau(landau_p, 1, 5.0f, 0.0f, 4.0e-3f, 0.5f);
  landau_p.params(26) = 1.0e-4f;
  landau_p.params(27) = 0.5f;
  set_eos_use(landau_p);
  const struct {
    const char* name;
    eos_type e;
    float p, t;
    double hp, tolerance;
  } rows[] = {
      {"Landau P, 0.01 GPa above Ptr", landau_p, 5.01f, 300.0f, 0.002, 5.0e-3},
      {"Landau P, 0.1 GPa above Ptr", landau_p, 5.1f, 300.0f, 0.02, 5.0e-3},
      {"MGD, 0 GPa", eos_sets::make_set(2, 3, 7), 0.0f, 2000.0f, 0.1, 1.0e-3},
      {"MGD, 5 GPa", eos_sets::make_set(2, 3, 7), 5.0f, 2000.0f, 0.1, 1.0e-3},
      {"Einstein, 0 GPa", eos_sets::make_set(2, 3, 8), 0.0f, 2000.0f, 0.1, 1.0e-3},
      {"Einstein, 5 GPa", eos_sets::make_set(2, 3, 8), 5.0f, 2000.0f, 0.1, 1.0e-3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const reference_props r = reference_at(row.e, row.p, row.t, 2.0, row.hp);
    init_err_eos();
    EXPECT_TRUE(near(eos_cal(row.p, row.t, row.e)(4), r.kpp, row.tolerance, 0.0));
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
  init_err_eos();
}
