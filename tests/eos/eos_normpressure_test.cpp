#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "eos/eos.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

// Finite strain of each model at the volume ratio x, in double precision:
// Eulerian (Birch 1947), Vinet et al. (1987), natural (Poirier & Tarantola 1998).
double strain_ref(int imodel, double x) {
  switch (imodel) {
    case 2:
      return (std::pow(x, -2.0 / 3.0) - 1.0) / 2.0;
    case 3:
      return 1.0 - std::cbrt(x);
    case 4:
      return -std::log(x) / 3.0;
    default:
      return 0.0;
  }
}

// Normalised pressure of a datum: P over the leading strain term of the model.
double fn_ref(int imodel, double f, double p) {
  switch (imodel) {
    case 2:
      return p / (3.0 * f * std::pow(1.0 + 2.0 * f, 2.5));
    case 3:
      return p * (1.0 - f) * (1.0 - f) / (3.0 * f);
    case 4:
      return p / (3.0 * f * std::exp(3.0 * f));
    default:
      return 0.0;
  }
}

struct finite_strain_set {
  int imodel;
  int iorder;
  const char* name;
};

const finite_strain_set finite_strain_sets[] = {{2, 2, "BM2"},    {2, 3, "BM3"}, {2, 4, "BM4"},
                                                {3, 2, "Vinet2"}, {3, 3, "Vinet3"},
                                                {4, 2, "NS2"},    {4, 3, "NS3"}, {4, 4, "NS4"}};

}  // namespace

TEST(EosNormPressure, DataNormalisedPressureAndItsInverse) {
  for (int imodel : {2, 3, 4}) {
    const eos_type e = make_set(imodel, 3);
    for (float f : {0.004f, 0.03f, 0.12f}) {
      for (float p : {-0.5f, 12.0f, 80.0f}) {
        SCOPED_TRACE(testing::Message() << "model " << imodel << ", f " << f << ", P " << p);
        const float fn = normpressure_p(f, p, imodel);
        EXPECT_NEAR(fn, fn_ref(imodel, f, p), 1.0e-6 * std::fabs(fn_ref(imodel, f, p)));
        EXPECT_NEAR(pressure_f(fn, f, e), p, 1.0e-6f * std::fabs(p));
      }
    }
    // The expanded side and the reference state have no normalised pressure.
    EXPECT_EQ(normpressure_p(0.0f, 5.0f, imodel), 0.0f);
    EXPECT_EQ(normpressure_p(-0.02f, -5.0f, imodel), 0.0f);
  }
  // Other models: no normalised pressure, no strain, no pressure.
  for (int imodel : {-1, 0, 1, 5, 6, 7}) {
    SCOPED_TRACE(testing::Message() << "model " << imodel);
    eos_type e = make_set(2, 3);
    e.imodel = imodel;
    EXPECT_EQ(normpressure_p(0.05f, 10.0f, imodel), 0.0f);
    EXPECT_EQ(pressure_f(160.0f, 0.05f, e), 0.0f);
    EXPECT_EQ(normpressure_eos(0.05f, e.tref, e), 0.0f);
    float fn = 1.0f, sigfn = 1.0f, f = 1.0f, sigf = 1.0f;
    ffcal_dat_esd(36.0f, 0.01f, 40.0f, 0.01f, 10.0f, 0.1f, e, fn, sigfn, f, sigf);
    EXPECT_EQ(fn, 0.0f);
    EXPECT_EQ(sigfn, 0.0f);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(sigf, 0.0f);
  }
}

TEST(EosNormPressure, CurveOfTheSetAgainstStrain) {
  // F(f) of each order: BM2 the constant K0; BM3 the line K0 + 1.5 K0 (K' - 4) f;
  // Vinet ln(F/K0) = 1.5 (K' - 1) f; NS3 the line K0 + 1.5 K0 (K' - 2) f.
  const struct {
    int imodel, iorder;
    std::function<double(double)> want;
  } cases[] = {
      {2, 2, [](double) { return 160.0; }},
      {2, 3, [](double f) { return 160.0 + 1.5 * 160.0 * 0.5 * f; }},
      {3, 3, [](double f) { return 160.0 * std::exp(1.5 * 3.5 * f); }},
      {3, 2, [](double) { return 160.0; }},  // order 2 implies K' = 1
      {4, 3, [](double f) { return 160.0 + 1.5 * 160.0 * 2.5 * f; }},
  };
  for (const auto& c : cases) {
    const eos_type e = make_set(c.imodel, c.iorder);
    for (float f : {0.0f, 0.01f, 0.05f, 0.15f, -0.02f}) {
      SCOPED_TRACE(testing::Message() << "model " << c.imodel << " order " << c.iorder << ", f "
                                      << f);
      init_err_eos();
      EXPECT_NEAR(normpressure_eos(f, e.tref, e), c.want(f), 2.0e-6 * c.want(f));
      EXPECT_FALSE(err_eos);
    }
  }
}

TEST(EosNormPressure, DataOfTheSetLieOnItsCurve) {
  // Data made by get_pressure of a set have the F of the set at their strain,
  // relative to V0 at T: at Tref, with an expansion model at 900 K (with
  // both cross terms) and for linear sets.
  const struct {
    int itherm, icross;
    bool linear;
    float t;
  } variants[] = {{0, 0, false, 298.0f}, {1, 0, false, 900.0f}, {1, 1, false, 900.0f},
                  {2, 2, false, 900.0f}, {0, 0, true, 298.0f},  {3, 0, true, 900.0f}};
  for (const auto& s : finite_strain_sets) {
    for (const auto& var : variants) {
      eos_type e = make_set(s.imodel, s.iorder, var.itherm, var.linear);
      e.icross = var.icross;
      e.params(8) = var.icross == 1 ? -0.02f : 5.0f;
      e.params(9) = 1.5f;  // K' rises with V0(T)
      init_err_eos();
      const float v0t = get_volume(0.0f, var.t, e);
      for (float ratio : {0.97f, 0.9f, 0.8f}) {
        SCOPED_TRACE(testing::Message() << s.name << ", thermal " << var.itherm << ", cross "
                                        << var.icross << (var.linear ? " linear" : "")
                                        << ", V/V0 " << ratio);
        const float v = var.linear ? std::cbrt(ratio) * v0t : ratio * v0t;
        const float p = get_pressure(v, var.t, e);
        float fn = 0.0f, f = 0.0f;
        ffcal_dat(v, v0t, p, e, &fn, &f);
        EXPECT_NEAR(f, strain_ref(s.imodel, ratio), 2.0e-6);
        // f is single precision to about 1e-7: F to about 1e-7 / f relative.
        const float set_fn = normpressure_eos(f, var.t, e);
        EXPECT_NEAR(fn, set_fn, (2.0e-7f / f + 2.0e-6f) * set_fn);
        EXPECT_NEAR(strain_eos(v, var.t, e), f, 1.0e-6f);

        float fn_eos = 0.0f, f_eos = 0.0f;
        ffcal_eos(p, var.t, e, fn_eos, f_eos);
        // through the volume solver, to about 2e-6 of V
        EXPECT_NEAR(f_eos, f, 1.0e-6f);
        EXPECT_NEAR(fn_eos, set_fn, 1.0e-5f * set_fn);
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
}

TEST(EosNormPressure, ThermalPressureSetsAtTheirReferenceVolume) {
  // A thermal-pressure set has F(0) = K of the set at V0(T); its data at a
  // small strain lie near its curve.  K from the pressure by differences.
  for (int itherm : {6, 7}) {
    for (int imodel : {2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << "model " << imodel << ", thermal " << itherm);
      const eos_type e = make_set(imodel, 3, itherm);
      const float t = 1200.0f;
      init_err_eos();
      const float v0t = get_volume(0.0f, t, e);
      const double h = 0.002 * v0t;
      const double k = -v0t *
                       (get_pressure(static_cast<float>(v0t + h), t, e) -
                        get_pressure(static_cast<float>(v0t - h), t, e)) /
                       (2.0 * h);
      EXPECT_NEAR(normpressure_eos(0.0f, t, e), k, 3.0e-4 * k);

      const float v = 0.97f * v0t;
      float fn = 0.0f, f = 0.0f;
      ffcal_dat(v, v0t, get_pressure(v, t, e), e, &fn, &f);
      // the isotherm at T is not exactly of the model's form about V0(T)
      EXPECT_NEAR(fn, normpressure_eos(f, t, e), 3.0e-4f * fn);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosNormPressure, EsdsAgainstNumericalPropagation) {
  // First-order propagation of the esds of V, V0 and P, computed here by
  // central differences of the double-precision f(V/V0) and F(f, P).
  const double sv = 0.02, sv0 = 0.03, sp = 0.15;
  for (const auto& s : finite_strain_sets) {
    if (s.iorder != 3) continue;
    for (bool linear : {false, true}) {
      const eos_type e = make_set(s.imodel, s.iorder, 0, linear);
      const double v0 = linear ? 5.0 : 40.0;
      for (double ratio : {0.95, 0.8}) {
        for (double p : {8.0, 0.0}) {
          SCOPED_TRACE(testing::Message() << s.name << (linear ? " linear" : "") << ", ratio "
                                          << ratio << ", P " << p);
          const double v = ratio * v0;
          auto at = [&](double vv, double vv0, double pp, bool want_fn) {
            const double x = linear ? std::pow(vv / vv0, 3.0) : vv / vv0;
            const double f = strain_ref(s.imodel, x);
            return want_fn ? fn_ref(s.imodel, f, pp) : f;
          };
          auto esd = [&](bool want_fn) {
            const double dv = 1.0e-4 * v, dv0 = 1.0e-4 * v0, dp = 1.0e-3;
            const double gv = (at(v + dv, v0, p, want_fn) - at(v - dv, v0, p, want_fn)) / (2 * dv);
            const double gv0 =
                (at(v, v0 + dv0, p, want_fn) - at(v, v0 - dv0, p, want_fn)) / (2 * dv0);
            const double gp = (at(v, v0, p + dp, want_fn) - at(v, v0, p - dp, want_fn)) / (2 * dp);
            return std::sqrt(gv * gv * sv * sv + gv0 * gv0 * sv0 * sv0 + gp * gp * sp * sp);
          };
          float fn = 0.0f, sigfn = 0.0f, f = 0.0f, sigf = 0.0f;
          init_err_eos();
          ffcal_dat_esd(static_cast<float>(v), static_cast<float>(sv), static_cast<float>(v0),
                        static_cast<float>(sv0), static_cast<float>(p), static_cast<float>(sp), e,
                        fn, sigfn, f, sigf);
          EXPECT_FALSE(err_eos);
          EXPECT_NEAR(f, at(v, v0, p, false), 1.0e-6);
          EXPECT_NEAR(fn, at(v, v0, p, true), 1.0e-5 * std::fabs(fn) + 1.0e-6);
          EXPECT_NEAR(sigf, esd(false), 1.0e-4 * esd(false));
          // At P = 0 the esd of F comes from P alone and the formula drops
          // it: F and its esd are 0.
          EXPECT_NEAR(sigfn, p == 0.0 ? 0.0 : esd(true), 1.0e-4 * esd(true));
        }
      }
    }
  }
}

TEST(EosNormPressure, LinearDatumIsTheVolumeDatumOfItsCube) {
  // L/L0 of a linear set gives the f and F of the volume ratio (L/L0)^3, and
  // the esd of the ratio becomes 3 (L/L0)^2 times that of L/L0.
  for (const auto& s : finite_strain_sets) {
    const eos_type lin = make_set(s.imodel, s.iorder, 0, true);
    const eos_type vol = make_set(s.imodel, s.iorder, 0, false);
    for (float lr : {0.99f, 0.95f, 0.9f}) {
      SCOPED_TRACE(testing::Message() << s.name << ", L/L0 " << lr);
      const float sl = 0.004f;
      float lfn = 0.0f, lsfn = 0.0f, lf = 0.0f, lsf = 0.0f;
      ffcal_dat_esd(lr, sl, 1.0f, 0.0f, 20.0f, 0.1f, lin, lfn, lsfn, lf, lsf);
      float vfn = 0.0f, vsfn = 0.0f, vf = 0.0f, vsf = 0.0f;
      ffcal_dat_esd(lr * lr * lr, 3.0f * lr * lr * sl, 1.0f, 0.0f, 20.0f, 0.1f, vol, vfn, vsfn,
                    vf, vsf);
      EXPECT_FLOAT_EQ(lf, vf);
      EXPECT_FLOAT_EQ(lfn, vfn);
      EXPECT_NEAR(lsf, vsf, 1.0e-6f * vsf);
      EXPECT_NEAR(lsfn, vsfn, 1.0e-6f * vsfn);
      EXPECT_GT(lsf, 0.0f);

      float fn = 0.0f, f = 0.0f;
      ffcal_dat(lr, 1.0f, 20.0f, lin, &fn, &f);
      EXPECT_EQ(f, lf);
      EXPECT_EQ(fn, lfn);
    }
  }
}

TEST(EosNormPressure, FailuresAndTheExpandedSide) {
  // Each call returns F, its esd, f and its esd (0 where it has none); every
  // output starts at 7 so that an output left unwritten shows.
  const eos_type e = make_set(2, 3);
  using outputs = std::array<float, 4>;
  const struct {
    const char* name;
    std::function<outputs()> call;
    const char* message;
  } cases[] = {
      {"ffcal_dat, V0 = 0",
       [&] {
         float fn = 7.0f, f = 7.0f;
         ffcal_dat(36.0f, 0.0f, 10.0f, e, &fn, &f);
         return outputs{fn, 0.0f, f, 0.0f};
       },
       "V0 is zero - No strain can be calculated!"},
      {"ffcal_dat_esd, V0 = 1e-5",
       [&] {
         outputs o{7.0f, 7.0f, 7.0f, 7.0f};
         ffcal_dat_esd(36.0f, 0.1f, 1.0e-5f, 0.1f, 10.0f, 0.1f, e, o[0], o[1], o[2], o[3]);
         return o;
       },
       "V0 is zero - No strain can be calculated!"},
      {"ffcal_dat_esd, V/V0 = 0",
       [&] {
         outputs o{7.0f, 7.0f, 7.0f, 7.0f};
         ffcal_dat_esd(0.0f, 0.1f, 40.0f, 0.1f, 10.0f, 0.1f, e, o[0], o[1], o[2], o[3]);
         return o;
       },
       "Strain calculation called with invalid V/V0 =< 0: strain set zero"},
      {"strain_eos, V = 0", [&] { return outputs{0.0f, 0.0f, strain_eos(0.0f, 298.0f, e), 0.0f}; },
       "Strain calculation called with invalid V =< 0: strain set zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    init_err_eos();
    const outputs o = c.call();
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, c.message);
    EXPECT_EQ(o, (outputs{0.0f, 0.0f, 0.0f, 0.0f}));
  }

  // A datum on the expanded side has its negative strain, F = 0 and no esds.
  init_err_eos();
  float fn = 7.0f, sfn = 7.0f, f = 7.0f, sf = 7.0f;
  ffcal_dat_esd(41.0f, 0.1f, 40.0f, 0.1f, -2.0f, 0.1f, e, fn, sfn, f, sf);
  EXPECT_FALSE(err_eos);
  EXPECT_NEAR(f, strain_ref(2, 41.0 / 40.0), 1.0e-6);
  EXPECT_EQ(fn, 0.0f);
  EXPECT_EQ(sfn, 0.0f);
  EXPECT_EQ(sf, 0.0f);

  // Only the outputs asked for are written.
  fn = 7.0f;
  ffcal_dat(36.0f, 40.0f, 10.0f, e, &fn);
  EXPECT_NEAR(fn, fn_ref(2, strain_ref(2, 0.9), 10.0), 1.0e-4);
}
