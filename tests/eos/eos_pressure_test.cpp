#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;
using namespace eos_reference;

TEST(EosPressure, EveryModelAgreesWithThePublishedEquation) {
  for (const auto& m : eos_sets::all_pv_models()) {
    const eos_type e = make_set(m.imodel, m.iorder);
    const auto& p = e.params;
    for (float ratio : {0.7f, 0.8f, 0.9f, 0.95f, 1.05f}) {
      SCOPED_TRACE(std::string(m.name) + " at V/V0 = " + std::to_string(ratio));
      const float v = ratio * p(1);
      init_err_eos();
      const float got = get_pressure(v, e.tref, e);
      const double want = reference_pressure(m.imodel, m.iorder, double(v) / p(1), p(2), p(3),
                                             p(4), p(5), p(1));
      EXPECT_FALSE(err_eos) << err_eos_mess;
      EXPECT_NEAR(got, want, 1.0e-5 * std::fabs(want));
    }
  }
}

TEST(EosPressure, EveryModelHasItsModulusAndDerivativeAtV0) {
  // K = -V dP/dV = K0 and K' = dK/dP = -1 - V P''/P' at V0, by five-point
  // differences of the pressure; K' is the stored or the implied value.
  for (const auto& m : eos_sets::all_pv_models()) {
    SCOPED_TRACE(m.name);
    const eos_type e = make_set(m.imodel, m.iorder);
    const double v0 = e.params(1);
    const double h = 0.02 * v0;
    double pr[5];
    for (int i = -2; i <= 2; ++i)
      pr[i + 2] = get_pressure(static_cast<float>(v0 + i * h), e.tref, e);
    const double d1 = (8.0 * (pr[3] - pr[1]) - (pr[4] - pr[0])) / (12.0 * h);
    const double d2 = (-pr[4] + 16.0 * pr[3] - 30.0 * pr[2] + 16.0 * pr[1] - pr[0]) / (12.0 * h * h);
    EXPECT_NEAR(-v0 * d1, e.params(2), 1.0e-4 * e.params(2));
    EXPECT_NEAR(-1.0 - v0 * d2 / d1, e.params(3), 5.0e-3);  // float noise in P
  }
}

TEST(EosPressure, OrdersIgnoreTheParametersTheyImply) {
  // BM2 ignores a stored K', BM3 a stored K''; APL2 has c2 = c3 = 0.
  const struct {
    int imodel, iorder, index;
  } cases[] = {{2, 2, 3}, {2, 3, 4}, {4, 3, 4}, {6, 2, 3}, {6, 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.imodel << " order " << c.iorder
                                    << " parameter " << c.index);
    eos_type e = make_set(c.imodel, c.iorder);
    const float before = get_pressure(32.0f, e.tref, e);
    e.params(c.index) += 3.0f;
    EXPECT_EQ(get_pressure(32.0f, e.tref, e), before);
  }
}

TEST(EosPressure, LinearSetIsTheVolumeSetInVolumeForm) {
  // M0/3, M'/3, M''/3, L0^3, and expansion terms times 3.
  for (const auto& m : eos_sets::all_pv_models()) {
    if (m.imodel == 6) continue;  // APL is not allowed for linear sets
    for (int itherm = 0; itherm <= 5; ++itherm) {
      for (int icross = 0; icross <= 2; ++icross) {
        SCOPED_TRACE(testing::Message() << m.name << " thermal " << itherm << " cross " << icross);
        eos_type lin = make_set(m.imodel, m.iorder, itherm, true);
        lin.icross = icross;
        if (icross == 1) lin.params(8) = -0.06f;
        if (icross == 2) {  // Anderson delta_T and delta' are ratios of volumes either way
          lin.params(8) = 5.0f;
          lin.params(9) = 1.5f;
        }
        eos_type vol = lin;
        vol.linear = false;
        vol.params(1) = 125.0f;
        for (int i = 2; i <= 4; ++i) vol.params(i) = lin.params(i) / 3.0f;
        if (icross == 1) vol.params(8) = lin.params(8) / 3.0f;
        const int last = itherm <= 3 ? 12 : 10;
        for (int i = 10; i <= last; ++i) vol.params(i) = lin.params(i) * 3.0f;

        for (float t : {lin.tref, 700.0f}) {
          for (float l : {4.6f, 4.9f, 5.1f}) {
            init_err_eos();
            const float pl = get_pressure(l, t, lin);
            const float pv = get_pressure(l * l * l, t, vol);
            EXPECT_NEAR(pl, pv, 2.0e-5f * std::fabs(pv) + 1.0e-4f) << "L = " << l << ", T = " << t;
          }
          for (float pr : {-2.0f, 0.0f, 5.0f, 20.0f}) {
            init_err_eos();
            const float len = get_volume(pr, t, lin);
            const float vv = get_volume(pr, t, vol);
            EXPECT_NEAR(len * len * len, vv, 2.0e-5f * vv) << "P = " << pr << ", T = " << t;
          }
          EXPECT_FALSE(err_eos) << err_eos_mess;
        }
      }
    }
  }
}

TEST(EosPressure, StrainOfEachModel) {
  const struct {
    int imodel;
    bool linear;
    float x;
    double f;  // expected finite strain
  } cases[] = {
      {2, false, 0.8f, 0.5 * (std::pow(0.8, -2.0 / 3.0) - 1.0)},
      {3, false, 0.8f, 1.0 - std::cbrt(0.8)},
      {4, false, 0.8f, -std::log(0.8) / 3.0},
      {2, true, 0.9f, 0.5 * (std::pow(0.729, -2.0 / 3.0) - 1.0)},
      {4, true, 0.9f, -std::log(0.9)},
      {1, false, 0.8f, 0.0},
      {5, false, 0.8f, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.imodel << (c.linear ? " linear" : ""));
    const eos_type e = make_set(c.imodel, 3, 0, c.linear);
    init_err_eos();
    EXPECT_NEAR(strain(c.x, e), c.f, 1.0e-6);
    EXPECT_FALSE(err_eos);
  }
}

TEST(EosPressure, InvalidVolumeRatioSetsTheStrainError) {
  const eos_type e = make_set(2, 3);
  init_err_eos();
  EXPECT_EQ(strain(1.0e-5f, e), 0.0f);
  EXPECT_EQ(err_eos_mess, "Strain calculation called with invalid V/V0 =< 0: strain set zero");

  init_err_eos();
  EXPECT_EQ(get_pressure(0.0f, 298.0f, e), 0.0f);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess,
            "Strain calculation called with invalid V/V0 =< 0: strain set zero called from "
            "Get_Pressure");

  // An error left set by an earlier call stops the pressure in its first pass.
  set_err_eos("earlier");
  EXPECT_EQ(get_pressure(35.0f, 298.0f, e), 0.0f);
  EXPECT_EQ(err_eos_mess, "earlier called from Get_Pressure");
}

TEST(EosPressure, TaitCoefficients) {
  farray<float, 3> abc;
  eos_type e = make_set(5, 3);
  get_tait(abc, e.tref, e);
  // At orders 2 and 3, K0 K'' = -K', so a = 1 + K'.
  EXPECT_NEAR(abc(1), 5.5f, 2.0e-6f);
  EXPECT_NEAR(abc(2), 4.5 / 160.0 + 4.5 / 160.0 / 5.5, 1.0e-8);
  EXPECT_NEAR(abc(3), 1.0 / (4.5 * 4.5 + 2.0 * 4.5), 1.0e-7);

  e = make_set(2, 3);  // not Tait: all zero
  abc.fill(7.0f);
  get_tait(abc, e.tref, e);
  EXPECT_EQ(abc(1), 0.0f);
  EXPECT_EQ(abc(2), 0.0f);
  EXPECT_EQ(abc(3), 0.0f);
}

// Beside the removable pole of the fourth-order Tait, 1 + K' + K0 K'' = 0,
// on both sides of it and at distances down to 1e-4, the pressure keeps
// the digits of the published equation (evaluated here in double).
TEST(EosPressure, TaitBesideItsPoleKeepsItsDigits) {
  for (const double distance : {-0.2, -0.02, -1.0e-4, 1.0e-4, 0.02, 0.2}) {
    eos_type e = make_set(5, 4);
    const auto& p = e.params;
    const double kpp = (distance - 1.0 - p(3)) / p(2);
    e.params(4) = static_cast<float>(kpp);
    set_eos_implied_values(e);
    const double kpp_f = p(4);
    for (float ratio : {0.7f, 0.85f, 0.95f}) {
      SCOPED_TRACE("1 + K' + K0 K'' = " + std::to_string(distance) + " at V/V0 = " +
                   std::to_string(ratio));
      const float v = ratio * p(1);
      init_err_eos();
      const float got = get_pressure(v, e.tref, e);
      const double want = reference_pressure(5, 4, double(v) / p(1), p(2), p(3), kpp_f, p(5), p(1));
      EXPECT_FALSE(err_eos) << err_eos_mess;
      EXPECT_NEAR(got, want, 2.0e-6 * std::fabs(want));
    }
  }
}

TEST(EosPressure, AplDerivativeRowsAreDerivatives) {
  // Rows 2 and 3 of each column against central differences of row 1 in X.
  for (int order : {2, 3, 4}) {
    SCOPED_TRACE(order);
    auto factors = [order](double xx) {
      fmatrix<float, 3, 3> t;
      get_apl(t, static_cast<float>(xx * xx * xx), 40.0f, 160.0f, 4.5f, -0.03f, 20.0f, order);
      return t;
    };
    const double xx = 0.93;
    const double h = 1.0e-2;
    const auto mid = factors(xx);
    const auto lo = factors(xx - h);
    const auto hi = factors(xx + h);
    for (int j = 1; j <= 3; ++j) {
      const double d1 = (hi(1, j) - lo(1, j)) / (2.0 * h);
      const double d2 = (hi(1, j) - 2.0 * mid(1, j) + lo(1, j)) / (h * h);
      EXPECT_NEAR(mid(2, j), d1, 1.0e-3 * (std::fabs(d1) + 1.0)) << "column " << j;
      EXPECT_NEAR(mid(3, j), d2, 2.0e-2 * (std::fabs(d2) + 1.0)) << "column " << j;
    }
  }
}

