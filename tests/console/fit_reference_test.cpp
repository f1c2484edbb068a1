// Fits of the console's least-squares engine checked against an independent
// weighted least squares in double precision on seeded synthetic data
// (tests/data/fits): a Tait set that refines K'', a Landau transition, a
// linear edge with one datum of tiny esd, and P-V with isothermal moduli.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/data/eos_kfit.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_types.hpp"
#include "support/reference_fits.hpp"
#include "support/reference_sets.hpp"
#include "support/test_support.hpp"

namespace {

using reference_fits::datum;
using reference_fits::wls_result;
using reference_sets::dataset;
using reference_sets::engine_table;
using tarn_eos::eos_type;

const std::string converged = "Least Squares converged";

// The committed files are the generator's text (KORVAN_WRITE_FIT_DATA=1
// writes them anew).
TEST(FitReference, DataFilesAreTheGeneratorsOwn) {
  std::vector<dataset> sets = {reference_sets::make_tait(),  reference_sets::make_landau(),
                               reference_sets::make_edge(),  reference_sets::make_pv20(),
                               reference_sets::make_k10(),   reference_sets::make_poor_start()};
  for (const auto& [k0, d] : reference_sets::tait_pole_sets()) sets.push_back(d);
  for (const auto& c : reference_sets::tait4_sets()) sets.push_back(c.data);
  for (const dataset& d : sets) {
    SCOPED_TRACE(d.file);
    if (std::getenv("KORVAN_WRITE_FIT_DATA") != nullptr) std::ofstream(d.path()) << d.text();
    EXPECT_EQ(korvan_test::read_file(d.path()), d.text());
  }
}

bool fit(engine_table& t, eos_type& e, bool grouped = false) {
  tarn_eos::init_err_eos();
  const bool ok = eos_kfit::least_squares_kfit(t.table, t.kinds, t.weights, t.n(), e, 0, 0.0f,
                                               1.0f, false, grouped ? &t.groups : nullptr);
  return ok;
}

// Values within tol_value esd and esds within tol_esd (relative) of the
// reference, for the parameters refined (index k+1 of the set for entry k).
void expect_as_reference(const eos_type& e, const wls_result& r, const std::vector<int>& index,
                         double tol_value, double tol_esd) {
  for (std::size_t k = 0; k < index.size(); ++k) {
    SCOPED_TRACE("parameter " + std::to_string(index[k]));
    EXPECT_NEAR(e.params(index[k]), r.value[k], tol_value * r.esd[k]);
    EXPECT_NEAR(e.esd(index[k]), r.esd[k], tol_esd * r.esd[k]);
  }
}

TEST(FitReference, TaitFitRefinesKpp) {
  engine_table t = reference_sets::read_tables({reference_sets::make_tait().path()});
  eos_type e = reference_sets::start_set(5, 4, {99.0f, 150.0f, 4.2f, -0.025f});
  e.iwt(3) = 1;  // sigma P and sigma V
  ASSERT_TRUE(fit(t, e)) << tarn_eos::err_eos_mess;
  EXPECT_EQ(tarn_eos::err_eos_mess.rfind(converged, 0), 0u) << tarn_eos::err_eos_mess;
  const wls_result r = reference_fits::weighted_fit(
      t.data,
      [](const datum& d, int, const std::vector<double>& a) {
        return reference_fits::tait_pressure(d.x, a[0], a[1], a[2], a[3]);
      },
      {99.0, 150.0, 4.2, -0.025}, true);
  ASSERT_TRUE(r.converged);
  expect_as_reference(e, r, {1, 2, 3, 4}, 0.05, 0.02);
}

// Fourth-order Tait fits that refine K'' converge at the minimum of the
// independent fit, with its esds and its chi-square.
TEST(FitReference, TaitFourthOrderFitsReachTheMinimum) {
  for (const auto& c : reference_sets::tait4_sets()) {
    SCOPED_TRACE(c.data.file);
    engine_table t = reference_sets::read_tables({c.data.path()});
    eos_type e = reference_sets::start_set(5, 4, c.start);
    e.iwt(3) = 1;
    ASSERT_TRUE(fit(t, e)) << tarn_eos::err_eos_mess;
    EXPECT_EQ(tarn_eos::err_eos_mess.rfind(converged, 0), 0u) << tarn_eos::err_eos_mess;
    const wls_result r = reference_fits::weighted_fit(
        t.data,
        [](const datum& d, int, const std::vector<double>& a) {
          return reference_fits::tait_pressure(d.x, a[0], a[1], a[2], a[3]);
        },
        {c.start.begin(), c.start.end()}, true);
    ASSERT_TRUE(r.converged);
    EXPECT_NEAR(e.wchi2, r.chi2, 0.003 * r.chi2);
    expect_as_reference(e, r, {1, 2, 3, 4}, 0.05, 0.02);
  }
}

TEST(FitReference, LandauFitReachesTheMinimum) {
  engine_table t = reference_sets::read_tables({reference_sets::make_landau().path()});
  eos_type e = reference_sets::start_set(2, 3, {100.0f, 160.0f, 4.5f}, false, 1);
  e.params(20) = 1.0f;
  e.params(21) = 5.0f;
  e.params(24) = 2.0e-3f;
  e.params(25) = 0.5f;
  e.params(26) = 0.0f;
  e.params(27) = 0.5f;
  e.iref(24) = 1;
  ASSERT_TRUE(fit(t, e)) << tarn_eos::err_eos_mess;
  EXPECT_EQ(tarn_eos::err_eos_mess.rfind(converged, 0), 0u) << tarn_eos::err_eos_mess;
  const reference_fits::landau l{5.0, 2.0e-3, 0.5};
  const wls_result r = reference_fits::weighted_fit(
      t.data,
      [&](const datum& d, int, const std::vector<double>& a) {
        return l.pressure(d.x, a[0], a[1], a[2], a[3]);
      },
      {100.0, 160.0, 4.5, 2.0e-3}, false);
  ASSERT_TRUE(r.converged);
  expect_as_reference(e, r, {1, 2, 3}, 0.05, 0.02);
  EXPECT_NEAR(e.params(24), r.value[3], 0.05 * r.esd[3]);
  EXPECT_NEAR(e.esd(24), r.esd[3], 0.02 * r.esd[3]);
}

// A Landau fit started 1 % and 3 % off that stops on a rise of the
// chi-square keeps the parameters of the lowest chi-square it reached, says
// so, and reports them: W-CHI^2 is their chi-square, computed here in
// double precision, and their esds are given.
TEST(FitReference, DivergingFitKeepsItsLowestChiSquare) {
  for (const float f : {0.99f, 0.97f}) {
    SCOPED_TRACE(f);
    engine_table t = reference_sets::read_tables({reference_sets::make_landau().path()});
    eos_type e =
        reference_sets::start_set(2, 3, {100.0f * (2.0f - f), 160.0f * f, 4.5f * f}, false, 1);
    e.params(20) = 1.0f;
    e.params(21) = 5.0f;
    e.params(24) = 2.0e-3f * f;
    e.params(25) = 0.5f * (2.0f - f);
    e.params(26) = 0.0f;
    e.params(27) = 0.5f;
    e.iref(24) = 1;
    EXPECT_FALSE(fit(t, e));
    const std::string message = tarn_eos::err_eos_mess;
    const std::string diverging = "Least Squares exited because diverging:  wChi2 increased to ";
    ASSERT_EQ(message.rfind(diverging, 0), 0u) << message;
    const float risen = std::stof(message.substr(diverging.size(), 6));
    EXPECT_NE(message.find(" | the fit stopped at the parameters of its lowest wChi2, "),
              std::string::npos)
        << message;
    EXPECT_TRUE(eos_kfit::ls_final_report);
    const reference_fits::landau l{5.0, 0.0, e.params(25)};
    const double chi2 = reference_fits::chi2_at(
        t.data,
        [&](const datum& d, int, const std::vector<double>& a) {
          return l.pressure(d.x, a[0], a[1], a[2], a[3]);
        },
        {e.params(1), e.params(2), e.params(3), e.params(24)}, 4);
    EXPECT_LT(chi2, risen);
    EXPECT_NEAR(e.wchi2, chi2, 0.01 * chi2);
    for (const int j : {1, 2, 3, 24}) EXPECT_GT(e.esd(j), 0.0f) << j;
  }
}

// The report is of the final parameters: W-CHI^2 is the chi-square of the
// final parameters, computed here in double precision; so are the esds.
TEST(FitReference, EdgeFitReportsTheFinalChiSquare) {
  engine_table t = reference_sets::read_tables({reference_sets::make_edge().path()});
  ASSERT_EQ(t.n(), 20);
  eos_type e = reference_sets::start_set(2, 3, {4.17f, 140.0f, 13.0f}, true);
  ASSERT_TRUE(fit(t, e)) << tarn_eos::err_eos_mess;
  auto model = [](const datum& d, int, const std::vector<double>& a) {
    return reference_fits::bm3_pressure(d.x * d.x * d.x, a[0] * a[0] * a[0], a[1] / 3.0,
                                        a[2] / 3.0);
  };
  const std::vector<double> final_values = {e.params(1), e.params(2), e.params(3)};
  const double chi2 = reference_fits::chi2_at(t.data, model, final_values, 3);
  EXPECT_NEAR(e.wchi2, chi2, 0.005 * chi2);
  const wls_result r = reference_fits::weighted_fit(t.data, model, {4.17, 140.0, 13.0}, false);
  ASSERT_TRUE(r.converged);
  EXPECT_NEAR(e.wchi2, r.chi2, 0.005 * r.chi2);
  expect_as_reference(e, r, {1, 2, 3}, 0.05, 0.02);
}

// P-V data and isothermal moduli (group 2), weights from sigma P and sigma
// X: each modulus row is fitted at the pressure where the set has that
// modulus, and the fit is the independent one.
TEST(FitReference, ModuliAreFittedAtTheirOwnPressure) {
  engine_table t = reference_sets::read_tables(
      {reference_sets::make_pv20().path(), reference_sets::make_k10().path()});
  ASSERT_EQ(t.n(), 30);
  ASSERT_EQ(t.kinds(30), 1);
  eos_type e = reference_sets::start_set(2, 3, {99.0f, 150.0f, 4.0f});
  e.iwt(3) = 1;
  ASSERT_TRUE(fit(t, e)) << tarn_eos::err_eos_mess;
  for (int i = 1; i <= t.n(); ++i) {
    if (t.kinds(i) != 1) continue;
    SCOPED_TRACE("row " + std::to_string(i));
    tarn_eos::init_err_eos();
    const double p = reference_fits::bm3_pressure_at_modulus(t.table(i, 3), e.params(1),
                                                              e.params(2), e.params(3));
    EXPECT_NEAR(tarn_eos::get_pressure_x(t.table(i, 3), 298.0f, e, 1, t.table(i, 1)), p, 2.0e-4);
  }
  const wls_result r = reference_fits::weighted_fit(
      t.data,
      [&](const datum& d, int i, const std::vector<double>& a) {
        if (t.data_kinds[static_cast<std::size_t>(i)] == 1)
          return reference_fits::bm3_pressure_at_modulus(d.x, a[0], a[1], a[2]);
        return reference_fits::bm3_pressure(d.x, a[0], a[1], a[2]);
      },
      {99.0, 150.0, 4.0}, true);
  ASSERT_TRUE(r.converged);
  // The esds to 0.2 %: a modulus row whose derivative took a runaway
  // stencil step leaves them some 1 % off.
  expect_as_reference(e, r, {1, 2, 3}, 0.01, 0.002);
}

// From a start whose chi-square is above 10^6 (a datum of sigmas 1e-5), the
// esds of the first cycles are rescaled by that chi-square and every shift
// looks small against them: the fit goes on to the minimum and reports it.
TEST(FitReference, PoorStartConvergesOnlyAtTheMinimum) {
  engine_table t = reference_sets::read_tables({reference_sets::make_poor_start().path()});
  ASSERT_EQ(t.n(), 20);
  eos_type e = reference_sets::start_set(2, 3, {50.5f, 150.0f, 4.0f});
  e.iwt(3) = 1;
  ASSERT_TRUE(fit(t, e)) << tarn_eos::err_eos_mess;
  EXPECT_EQ(tarn_eos::err_eos_mess.rfind(converged, 0), 0u) << tarn_eos::err_eos_mess;
  const wls_result r = reference_fits::weighted_fit(
      t.data,
      [](const datum& d, int, const std::vector<double>& a) {
        return reference_fits::bm3_pressure(d.x, a[0], a[1], a[2]);
      },
      {50.0, 160.0, 4.5}, true);
  ASSERT_TRUE(r.converged);
  EXPECT_NEAR(e.wchi2, r.chi2, 0.01 * r.chi2);
  expect_as_reference(e, r, {1, 2, 3}, 0.05, 0.02);
}

// Fourth-order Tait data beside 1 + K' + K0 K'' = 0, started on the other
// side of it: each fit converges at the minimum of the independent fit,
// with its esds (their derivatives in double precision, whose stencils hold
// in the long flat valley of the chi-square beside the pole) and its
// chi-square (the pressures in the form that holds through the pole).
TEST(FitReference, TaitBesideThePoleConvergesOnlyAtTheMinimum) {
  for (const auto& [k0, set] : reference_sets::tait_pole_sets()) {
    SCOPED_TRACE("K0 " + std::to_string(k0));
    const float fk0 = static_cast<float>(k0);
    engine_table t = reference_sets::read_tables({set.path()});
    ASSERT_EQ(t.n(), 25);
    eos_type e = reference_sets::start_set(5, 4, {101.0f, 1.05f * fk0, 4.6f, -5.0f / fk0});
    e.iwt(3) = 1;
    fit(t, e);
    const std::string message = tarn_eos::err_eos_mess;
    const wls_result r = reference_fits::weighted_fit(
        t.data,
        [](const datum& d, int, const std::vector<double>& a) {
          return reference_fits::tait_pressure(d.x, a[0], a[1], a[2], a[3]);
        },
        {100.0, static_cast<double>(k0), 5.0, -7.0 / k0}, true);
    ASSERT_TRUE(r.converged);
    EXPECT_EQ(message.rfind(converged, 0), 0u) << message;
    EXPECT_NEAR(e.wchi2, r.chi2, 0.003 * r.chi2);
    expect_as_reference(e, r, {1, 2, 3, 4}, 0.05, 0.02);
  }
}

// A fit that stopped on a failure leaves no statistics in the set.
TEST(FitReference, StoppedFitCarriesNoStatistics) {
  engine_table t = reference_sets::read_tables({reference_sets::make_pv20().path()});
  eos_type e = reference_sets::start_set(2, 3, {99.0f, 150.0f, 4.0f});
  // V0 and K0 refined twice over through K'' of BM3: no K'' of order 3, so
  // the matrix of V0, K0, K' and K'' is singular.
  e.iref(4) = 1;
  EXPECT_FALSE(fit(t, e));
  EXPECT_FALSE(eos_kfit::ls_final_report);
  EXPECT_EQ(e.wchi2, 0.0f);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(e.esd(j), 0.0f) << j;
}

}  // namespace
