#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"
#include "numerics/text.hpp"

using namespace tarn_eos;
using eos_sets::make_set;
using eos_sets::with_oscillators;

namespace {

// K = -V dP/dV of a model in double precision, by differences of the
// reference pressure; x = V/V0.
double reference_k(int imodel, int iorder, double x, double k0, double kp, double kpp = 0.0) {
  auto p = [&](double xx) {
    return eos_reference::reference_pressure(imodel, iorder, xx, k0, kp, kpp, 20.0, 40.0);
  };
  return -x * eos_reference::five_point(p, x, 1.0e-5);
}

// The root of f between a and b, by bisection in double precision.
double bisect(const std::function<double(double)>& f, double a, double b) {
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (a + b);
    if ((f(a) > 0.0) == (f(m) > 0.0))
      a = m;
    else
      b = m;
  }
  return 0.5 * (a + b);
}

eos_type with_transition(eos_type e, int itran) {
  e.itran = itran;
  init_eos_transition(e);
  return e;
}

eos_type with_units(eos_type e, const char* pscale, const char* vscale) {
  e.pscale_name = pscale;
  e.vscale_name = vscale;
  return e;
}

template <class F>
eos_type changed(eos_type e, F&& change) {
  change(e);
  return e;
}

eos_data_list_type dataset(const char* pscale, const char* vscale, const char* lscale) {
  eos_data_list_type d;
  d.pscale_name = pscale;
  d.vscale_name = vscale;
  d.lscale_name = lscale;
  return d;
}

const char* const linear_warning = "Linear EoS only has valid parameters if the material is cubic";

// K'' that a third-order BM truncation implies (Anderson 1995, Table 3.1).
double bm3_kpp(double k0, double kp) { return -((kp - 4.0) * (kp - 3.0) + 35.0 / 9.0) / k0; }

// K' (order 2) and K'' (orders 2, 3) that the APL truncation implies,
// Holzapfel (1996): c0 = -ln(3 K0 / pFG0), pFG0 = 2337 (Z/V0)^(5/3) GPa,
// c2 = 3/2 (K' - 3) - c0.
double apl_kp2(double v0, double k0, double z) {
  const double c0 = -std::log(3.0 * k0 / (2337.0 * std::pow(z / v0, 5.0 / 3.0)));
  return 3.0 + 2.0 * c0 / 3.0;
}
double apl_kpp(double v0, double k0, double kp, double z) {
  const double c0 = -std::log(3.0 * k0 / (2337.0 * std::pow(z / v0, 5.0 / 3.0)));
  const double c2 = 1.5 * (kp - 3.0) - c0;
  return -(c0 * c0 + 12.0 * c0 + 2.0 * c2 * (c0 + 9.0) + 4.0 * c2 * c2 + 20.0) / (9.0 * k0);
}

// gamma0 = alpha0 K0 V0 / Cv at Tref of the HP thermal pressure (Holland &
// Powell 2011), with the Einstein Cv = 3 n R u^2 e^u / (e^u - 1)^2 in J/mol/K
// and K0 V0 in GPa cm^3/mol = kJ/mol.
double hp_gamma0(double v0, double k0, double alpha0, double natom, double theta, double tref) {
  const double u = theta / tref;
  const double cv = 3.0 * natom * 8.314 * u * u * std::exp(u) / std::pow(std::expm1(u), 2.0);
  return alpha0 * k0 * v0 / (cv / 1000.0);
}

}  // namespace

// Warnings about units; an error set before is cleared.
TEST(EosChecksScales, UnitWarnings) {
  const eos_type apl = make_set(6, 3);
  const eos_type apl_linear = changed(apl, [](eos_type& e) { e.linear = true; });
  const eos_type mgd = make_set(2, 3, 7);
  const eos_type apl_mgd = make_set(6, 3, 7);
  const eos_type bm = make_set(2, 3);
  const eos_type lin = make_set(2, 3, 0, true);  // GPa and A
  const struct {
    const char* name;
    eos_type eos;
    std::optional<eos_data_list_type> data;
    std::string warning;
  } cases[] = {
      {"APL without units", with_units(apl, "", ""), {},
       "APL EoS must have a Pscale (and K0) in GPa and a Vscale and V0 in A^3"},
      {"linear APL without units", with_units(apl_linear, "", ""), {},
       "APL EoS must have a Pscale (and M0) in GPa and a Vscale and L0 in A"},
      {"APL volume in cm^3/mol", apl, {}, "APL EoS must have a Vscale and V0 in A^3"},
      {"linear APL without length unit", with_units(apl_linear, "GPa", ""), {},
       "APL EoS must have a Vscale and L0 in A"},
      {"APL without pressure unit", with_units(apl, "", "A^3"), {},
       "APL EoS must have a Pscale (and K0) in GPa"},
      {"APL with lower-case a^3", with_units(apl, "GPa", "a^3"), {}, ""},
      {"MGD in GPa and A^3", with_units(mgd, "GPa", "A^3"), {},
       "EoS must have a Vscale in cm3/mol set to get correct results."},
      {"MGD without units", with_units(mgd, "", ""), {},
       "EoS must have a Pscale in kbar or GPa and a Vscale in cm3/mol set to get correct results."},
      {"Einstein in bar", with_units(make_set(2, 3, 8), "bar", "cm^3/mol"), {},
       "EoS must have a Pscale in kbar or GPa set to get correct results."},
      {"MGD in kbar and cm3/mol", with_units(mgd, "kbar", "cm3/mol"), {}, ""},
      // The MGD text replaces the APL text.
      {"APL MGD without units", with_units(apl_mgd, "", ""), {},
       "EoS must have a Pscale in kbar or GPa and a Vscale in cm3/mol set to get correct results."},
      {"APL MGD in GPa and A^3", with_units(apl_mgd, "GPa", "A^3"), {},
       "EoS must have a Vscale in cm3/mol set to get correct results."},
      {"data in kbar", bm, dataset("kbar", "cm^3/mol", ""),
       " Pscales of data and EoS are different."},
      {"same units written differently", bm, dataset("  gpa", " CM^3/MOL", "A"), ""},
      {"data volumes in A^3", bm, dataset("GPa", "A^3", ""), " Vscales of data and EoS are different"},
      {"both units differ", bm, dataset("kbar", "A^3", ""),
       " Pscales of data and EoS are different. And Vscales of data and EoS are different"},
      {"data without units", bm, dataset("", "", ""), ""},
      {"set without units", with_units(bm, "", ""), dataset("kbar", "A^3", ""), ""},
      {"linear set against data lengths", lin, dataset("GPa", "A", "nm"),
       " Vscales of data and EoS are different"},
      {"linear set, same length unit", lin, dataset("GPa", "cm^3", "a"), ""},
      {"MGD units and data units", with_units(mgd, "GPa", "A^3"), dataset("kbar", "A^3", ""),
       "EoS must have a Vscale in cm3/mol set to get correct results. And Pscales of data and EoS "
       "are different."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_err_eos("earlier error");
    check_scales(c.eos, c.data ? &*c.data : nullptr);
    EXPECT_FALSE(err_eos);
    EXPECT_EQ(warn_eos, !c.warning.empty());
    EXPECT_EQ(warn_eos_mess, c.warning);
  }
}

// Each repair: the error and warning texts, and the set afterwards equal to
// the set before with only the named values reset.
TEST(EosChecksRepair, ResetsAndMessages) {
  using resets = std::vector<std::pair<int, float>>;
  using implied = std::vector<std::pair<int, double>>;
  const eos_type bm = make_set(2, 3);
  const eos_type einstein = make_set(2, 3, 8);
  const eos_type landau = with_transition(make_set(2, 3), 3);
  const eos_type osc = with_oscillators(7);
  const struct {
    const char* name;
    eos_type eos;
    std::string error;
    std::string warning;
    resets values;
    std::optional<float> tref;
    implied implied_values = {};  // worked out again from the repaired set
  } cases[] = {
      {"negative V0 and zero K0",
       changed(bm, [](eos_type& e) { e.params(1) = -5.0f; e.params(2) = 0.0f; }),
       " V0 was < 0. Not allowed! Reset to 1.00 And K0 was < 0. Not allowed! Reset to 10.0", "",
       {{1, 1.0f}, {2, 10.0f}}, {}, {{4, bm3_kpp(10.0, 4.5)}}},
      {"linear set: a0 reset, M0 left",
       changed(make_set(2, 3, 0, true), [](eos_type& e) { e.params(1) = -1.0f; e.params(2) = 0.0f; }),
       " a0 was < 0. Not allowed! Reset to 1.00", "", {{1, 1.0f}}, {}},
      {"angle polynomials have no V0",
       changed(bm, [](eos_type& e) { e.iangle = 1; e.params(1) = 0.0f; }), "", "", {}, {}},
      {"no P-V model: K0 left", changed(make_set(0, 3), [](eos_type& e) { e.params(2) = -1.0f; }),
       "", "", {}, {}},
      {"APL with zero Z", changed(make_set(6, 3), [](eos_type& e) { e.params(5) = 0.0f; }),
       " Z must be above 0. Reset to 1.0", "APL EoS must have a Vscale and V0 in A^3",
       {{5, 1.0f}}, {}, {{4, apl_kpp(40.0, 160.0, 4.5, 1.0)}}},
      {"APL: Z appended without a joining word",
       changed(make_set(6, 3), [](eos_type& e) { e.params(2) = 0.0f; e.params(5) = -2.0f; }),
       " K0 was < 0. Not allowed! Reset to 10.0 Z must be above 0. Reset to 1.0",
       "APL EoS must have a Vscale and V0 in A^3", {{2, 10.0f}, {5, 1.0f}}, {},
       {{4, apl_kpp(40.0, 10.0, 4.5, 1.0)}}},
      {"negative Tref", changed(bm, [](eos_type& e) { e.tref = -10.0f; }),
       " Tref was < 0. Not allowed! Reset to 0 K", "", {}, 0.0f},
      {"Einstein temperature 0, Tref 298",
       changed(einstein, [](eos_type& e) { e.params(11) = 0.0f; }),
       "Einstein temperature in K was =< 0. Not allowed! Reset to Tref", "", {{11, 298.0f}}, {}},
      {"Einstein temperature 0, Tref 0",
       changed(einstein, [](eos_type& e) { e.params(11) = 0.0f; e.tref = 0.0f; }),
       "Einstein temperature in K was =< 0. Not allowed! Reset to Tref", "", {{11, 0.1f}}, {}},
      {"Kroll: Tref reset first, then the Einstein temperature",
       changed(make_set(2, 3, 4), [](eos_type& e) { e.params(11) = -5.0f; e.tref = -10.0f; }),
       " Tref was < 0. Not allowed! Reset to 0 K And Einstein temperature in K was =< 0. Not "
       "allowed! Reset to Tref",
       "", {{11, 0.1f}}, 0.0f},
      {"Debye temperature below 0.1",
       changed(make_set(2, 3, 7), [](eos_type& e) { e.params(11) = 0.05f; }),
       "Debye temperature in K was =< 0. Not allowed! Reset to Tref", "", {{11, 298.0f}}, {}},
      {"Berman alpha1 is no temperature",
       changed(make_set(2, 3, 1), [](eos_type& e) { e.params(11) = 0.0f; }), "", "", {}, {}},
      {"HP thermal pressure without Natom",
       changed(make_set(2, 3, 6), [](eos_type& e) { e.params(13) = 0.0f; }), "",
       "Natom =0 so PVT  correct, but not heat capacities or calculated alpha", {}, {}},
      {"MGD with Natom below 1",
       changed(make_set(2, 3, 7), [](eos_type& e) { e.params(13) = 0.5f; }),
       "Natom < 1.0 not valid: reset it!", "", {}, {}},
      {"qcomp below 0", changed(einstein, [](eos_type& e) { e.params(14) = -0.3f; }), "", "",
       {{14, 0.0f}}, {}},
      {"qcomp above 1", changed(make_set(2, 3, 7), [](eos_type& e) { e.params(14) = 1.7f; }), "", "",
       {{14, 1.0f}}, {}},
      {"oscillator temperatures",
       changed(osc, [](eos_type& e) { e.params(41) = 0.0f; e.params(46) = -1.0f; }),
       "ThDfor 2nd oscillator was =< 0. Not allowed! Reset to Tref And Th_Efor 3rd oscillator was "
       "=< 0. Not allowed! Reset to Tref",
       "", {{41, 298.0f}, {46, 298.0f}}, {}},
      // With Tref 0 the Einstein oscillator would have a temperature of 0.
      {"oscillator temperature with Tref 0",
       changed(with_oscillators(8), [](eos_type& e) { e.tref = 0.0f; e.params(46) = 0.0f; }),
       "Th_Efor 3rd oscillator was =< 0. Not allowed! Reset to Tref", "", {{46, 0.1f}}, {}},
      {"mode fractions 0.7 and 0.5",
       changed(osc, [](eos_type& e) { e.params(40) = 0.7f; e.params(45) = 0.5f; }),
       "Mode fractions of extra oscillators reset to sum to 1", "", {{45, 0.3f}}, {}},
      {"mode fractions 1.2 and 0.5",
       changed(osc, [](eos_type& e) { e.params(40) = 1.2f; e.params(45) = 0.5f; }),
       "Mode fractions of extra oscillators reset to sum to 1", "", {{40, 1.0f}, {45, 0.0f}}, {}},
      {"Natom and mode fractions",
       changed(osc, [](eos_type& e) { e.params(13) = 0.0f; e.params(40) = 0.6f; e.params(45) = 0.6f; }),
       "Natom < 1.0 not valid: reset it! And mode fractions of extra oscillators reset to sum to 1",
       "", {{45, 1.0f - 0.6f}}, {}},
      {"data scale factors",
       changed(bm,
               [](eos_type& e) {
                 e.iuse(53) = 1;
                 e.iuse(55) = 2;
                 e.params(53) = 0.0f;
                 e.params(55) = -2.0f;
                 e.params(57) = 0.0f;  // group not in use
               }),
       "Data scale factor =< 0., reset to 1.0", "", {{53, 1.0f}, {55, 1.0f}}, {}},
      {"scale factor after another finding",
       changed(bm,
               [](eos_type& e) {
                 e.tref = -1.0f;
                 e.iuse(59) = 1;
                 e.params(59) = 0.0f;
               }),
       " Tref was < 0. Not allowed! Reset to 0 K and Data scale factor =< 0., reset to 1.0", "",
       {{59, 1.0f}}, 0.0f},
      {"transition line turning at 5 GPa",
       changed(landau, [](eos_type& e) { e.params(22) = 10.0f; e.params(23) = -1.0f; }),
       "Phase boundary inflects at P ~  5.0 GPa", "", {}, {}},
      {"transition line turning at 50 GPa",
       changed(landau, [](eos_type& e) { e.params(22) = 10.0f; e.params(23) = -0.1f; }), "", "", {},
       {}},
      {"transition line turning at -5 kbar",
       changed(with_units(landau, "kbar", "cm^3/mol"),
               [](eos_type& e) { e.params(1) = -5.0f; e.params(22) = 10.0f; e.params(23) = 1.0f; }),
       " V0 was < 0. Not allowed! Reset to 1.00 And Phase boundary inflects at P ~ -5.0 kbar", "",
       {{1, 1.0f}}, {}},
      {"Landau P only has no line", changed(with_transition(bm, 1), [](eos_type& e) {
         e.params(22) = 10.0f;
         e.params(23) = -1.0f;
       }),
       "", "", {}, {}},
      {"linear HP thermal pressure", make_set(2, 3, 6, true), "",
       std::string(" *****WARNING: ") + linear_warning, {}, {}},
      {"linear HP thermal pressure without Natom",
       changed(make_set(2, 3, 6, true), [](eos_type& e) { e.params(13) = 0.0f; }), "",
       std::string("Natom =0 so PVT  correct, but not heat capacities or calculated alpha And ") +
           linear_warning,
       {}, {}},
      {"linear MGD in GPa and A", make_set(2, 3, 7, true), "",
       std::string("EoS must have a Vscale in cm3/mol set to get correct results. And ") +
           linear_warning,
       {}, {}},
      {"valid MGD set with oscillators", osc, "", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = c.eos;
    eos_type expected = c.eos;
    for (const auto& [i, value] : c.values) expected.params(i) = value;
    if (c.tref) expected.tref = *c.tref;

    set_err_eos("earlier error");
    eosparams_check(e);
    for (const auto& [i, value] : c.implied_values) {
      EXPECT_NEAR(e.params(i), value, 2.0e-6 * std::fabs(value)) << "implied parameter " << i;
      expected.params(i) = e.params(i);
    }
    EXPECT_EQ(err_eos, !c.error.empty());
    EXPECT_EQ(err_eos_mess, c.error);
    EXPECT_EQ(warn_eos, !c.warning.empty());
    EXPECT_EQ(warn_eos_mess, c.warning);
    for (int i = 1; i <= n_eospar; ++i) EXPECT_EQ(e.params(i), expected.params(i)) << "parameter " << i;
    EXPECT_EQ(e.tref, expected.tref);
    EXPECT_TRUE(e == expected);
  }
}

// A value the model implies is worked out again from the repaired set: a
// set whose implied values were NaN (APL from a negative V0; the HP gamma0
// from an Einstein temperature of 0) has finite ones after the repair, as
// the console's INPUT gives them.  A set with nothing to repair keeps even
// an inconsistent K''.
TEST(EosChecksRepair, ImpliedValuesFollowTheRepairedSet) {
  auto entered = [](eos_type e, auto&& change) {
    change(e);
    set_eos_implied_values(e);
    return e;
  };
  const eos_type hp = changed(make_set(2, 3, 6), [](eos_type& e) { e.params(13) = 5.0f; });
  const double apl_kp = apl_kp2(1.0, 160.0, 20.0);
  const struct {
    const char* name;
    eos_type eos;
    std::vector<std::pair<int, double>> implied;
  } cases[] = {
      {"APL2 with V0 -1", entered(make_set(6, 2), [](eos_type& e) { e.params(1) = -1.0f; }),
       {{3, apl_kp}, {4, apl_kpp(1.0, 160.0, apl_kp, 20.0)}}},
      {"APL3 with Z -1", entered(make_set(6, 3), [](eos_type& e) { e.params(5) = -1.0f; }),
       {{3, 4.5}, {4, apl_kpp(40.0, 160.0, 4.5, 1.0)}}},
      {"BM2 with K0 0", entered(make_set(2, 2), [](eos_type& e) { e.params(2) = 0.0f; }),
       {{3, 4.0}, {4, bm3_kpp(10.0, 4.0)}}},
      {"HP thermal pressure with Einstein temperature 0",
       entered(hp, [](eos_type& e) { e.params(11) = 0.0f; }),
       {{18, hp_gamma0(40.0, 160.0, 3.0e-5, 5.0, 298.0, 298.0)}}},
      {"BM3 with nothing to repair", changed(make_set(2, 3), [](eos_type& e) { e.params(4) = -0.1f; }),
       {{4, -0.1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = c.eos;
    eosparams_check(e);
    for (const auto& [i, value] : c.implied)
      EXPECT_NEAR(e.params(i), value, 2.0e-6 * std::fabs(value)) << "parameter " << i;
    for (int i = 1; i <= n_eospar; ++i)
      EXPECT_TRUE(std::isfinite(e.params(i))) << "parameter " << i;
  }
}

// Findings beyond 256 characters are cut.
TEST(EosChecksRepair, LongTextIsCut) {
  eos_type e = with_oscillators(7);
  e.params(1) = -1.0f;
  e.params(2) = -1.0f;
  e.tref = -1.0f;
  e.params(11) = 0.0f;
  e.params(13) = 0.0f;
  e.params(41) = 0.0f;
  e.params(46) = 0.0f;
  const std::string full =
      " V0 was < 0. Not allowed! Reset to 1.00 And K0 was < 0. Not allowed! Reset to 10.0 And Tref "
      "was < 0. Not allowed! Reset to 0 K And Debye temperature in K was =< 0. Not allowed! Reset "
      "to Tref And Natom < 1.0 not valid: reset it! And ThDfor 2nd oscillator was =< 0. Not "
      "allowed! Reset to Tref And Th_Efor 3rd oscillator was =< 0. Not allowed! Reset to Tref";
  ASSERT_GT(full.size(), 256u);
  eosparams_check(e);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, tarn::trim(full.substr(0, 256)));
  // The resets still happen after the text is full.
  EXPECT_EQ(e.params(41), 0.1f);
  EXPECT_EQ(e.params(46), 0.1f);
}

namespace {

struct point_case {
  const char* name;
  eos_type eos;
  std::optional<float> p;
  std::optional<float> t;
  std::optional<float> v;
  std::string error;  // empty: no error
};

void run_point_cases(const std::vector<point_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    init_err_eos();
    physical_check(c.eos, c.p, c.t, c.v);
    EXPECT_EQ(err_eos, !c.error.empty());
    EXPECT_EQ(err_eos_mess, c.error);
  }
}

}  // namespace

// Which arguments are needed before anything is tested, and the first
// tests.
TEST(EosChecksPoint, ArgumentsAndFirstTests) {
  const eos_type berman = make_set(2, 3, 1);
  const eos_type bad_berman = changed(berman, [](eos_type& e) { e.params(1) = -5.0f; });
  const std::vector<point_case> cases = {
      {"negative V before anything", changed(bad_berman, [](eos_type& e) { e.tref = -1.0f; }), {},
       -5.0f, -1.0f, "Volume is negative"},
      {"negative V alone", bad_berman, {}, {}, -1.0f, "Volume is negative"},
      {"no arguments", bad_berman, {}, {}, {}, ""},
      {"T alone with P-V and thermal models", bad_berman, {}, -5.0f, {}, ""},
      {"V alone with P-V and thermal models", bad_berman, {}, {}, 30.0f, ""},
      {"P and T", bad_berman, 0.0f, -5.0f, {}, "T is less than zero K"},
      {"T alone without a thermal model", make_set(2, 3), {}, -5.0f, {}, "T is less than zero K"},
      {"T alone without a P-V model", make_set(0, 3, 1), {}, -5.0f, {}, "T is less than zero K"},
      {"T defaults to Tref", changed(make_set(2, 3), [](eos_type& e) { e.tref = -10.0f; }), 1.0f, {},
       {}, "T is less than zero K"},
      {"repair message", bad_berman, 0.0f, 500.0f, {}, " V0 was < 0. Not allowed! Reset to 1.00"},
      {"valid set", berman, 2.0f, 500.0f, {}, ""},
  };
  run_point_cases(cases);
}

// The check works on a copy, and once the parameters are checked the state
// set before the call is gone.
TEST(EosChecksPoint, CallerSetAndStateBefore) {
  eos_type e = make_set(2, 3, 8);
  e.params(1) = -5.0f;
  e.params(2) = 0.0f;
  e.params(11) = 0.0f;
  const eos_type before = e;
  init_err_eos();
  physical_check(e, 1.0f, 500.0f);
  EXPECT_EQ(err_eos_mess,
            " V0 was < 0. Not allowed! Reset to 1.00 And K0 was < 0. Not allowed! Reset to 10.0 And "
            "Einstein temperature in K was =< 0. Not allowed! Reset to Tref");
  EXPECT_TRUE(e == before);

  const eos_type good = make_set(2, 3, 8);
  set_err_eos("earlier error");
  set_warn_eos("earlier warning");
  physical_check(good);  // nothing tested: the state stays
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(warn_eos_mess, "earlier warning");
  physical_check(good, 1.0f, 500.0f);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  EXPECT_FALSE(warn_eos) << warn_eos_mess;
}

// The HP thermal pressure on the isotherm at Tref: V beyond the volume where
// K has fallen to K0/2, and a negative K.
TEST(EosChecksPoint, ThermalPressure) {
  const float k0 = 160.0f, kp = 4.5f;
  const eos_type bm3 = make_set(2, 3, 6);
  const eos_type bm4 = changed(make_set(2, 4, 6), [](eos_type& e) { e.params(4) = -1.0f; });
  // Landau P only with a low-symmetry phase above 5 GPa whose strain grows
  // with P (see FinalTests): K < 0 at 5.5 GPa.
  const eos_type landau = changed(with_transition(bm3, 1), [](eos_type& e) {
    e.params(20) = -1.0f;
    e.params(24) = 0.01f;
    e.params(25) = 0.5f;
  });
  // Mie-Grueneisen-Debye with q = 15: -V dPth/dV outweighs K of the
  // isotherm at V0 and 3000 K.
  const eos_type mgd = changed(make_set(2, 3, 7), [](eos_type& e) { e.params(19) = 15.0f; });
  {
    auto pth = [&](double v) { return eos_reference::reference_pthermal(mgd, v, 3000.0); };
    ASSERT_LT(k0 - 40.0 * eos_reference::five_point(pth, 40.0, 0.4), 0.0);
  }

  // BM3 (Birch 1947) in double: K0/2 at V/V0 = 1.151, i.e. V = 46.05 and
  // P = -16.4; K = 0 at P = -26.5.
  auto k_bm3 = [&](double x) { return reference_k(2, 3, x, k0, kp); };
  const double x_half = bisect([&](double x) { return k_bm3(x) - k0 / 2.0; }, 1.0, 1.5);
  const double x_zero = bisect(k_bm3, 1.0, 2.0);
  auto p_bm3 = [&](double x) {
    return eos_reference::reference_pressure(2, 3, x, k0, kp, 0.0, 20.0, 40.0);
  };
  ASSERT_GT(52.0, 40.0 * x_half);
  ASSERT_LT(44.0, 40.0 * x_half);
  ASSERT_LT(p_bm3(x_zero), -20.0);
  ASSERT_GT(p_bm3(x_half), -20.0);
  ASSERT_LT(p_bm3(x_half), -10.0);
  // BM4 with K'' = -1: K < 0 at V = 34, which is below the K0/2 volume.
  ASSERT_LT(reference_k(2, 4, 34.0 / 40.0, k0, kp, -1.0), 0.0);
  ASSERT_GT(reference_k(2, 4, 1.0, k0, kp, -1.0), 0.0);

  const std::string at_v = "Thermal pressure EoS not valid at this V and T: ";
  const std::string at_p = "Thermal pressure EoS not valid at this P and T: ";
  const std::string too_big = "the V is too big so the compressional part of the EoS at Tref is not valid";
  const std::string negative = "the K is negative (maybe because of q large?)";
  const std::vector<point_case> cases = {
      {"V beyond the K0/2 volume", bm3, {}, 298.0f, 52.0f, at_v + too_big},
      {"V within it", bm3, {}, 800.0f, 44.0f, ""},
      {"negative K at V", bm4, {}, 298.0f, 34.0f, at_v + negative},
      {"negative K at V, q large", mgd, {}, 3000.0f, 40.0f, at_v + negative},
      {"negative K at P", landau, 5.5f, 298.0f, {}, at_p + negative},
      {"V at P beyond the K0/2 volume", bm3, -20.0f, 298.0f, {}, at_p + too_big},
      {"P within it", bm3, -10.0f, 298.0f, {}, ""},
      {"high T", bm3, 5.0f, 1500.0f, {}, ""},
  };
  run_point_cases(cases);
}

// Expansion models below the temperature where alpha turns unphysical.
TEST(EosChecksPoint, ExpansionModels) {
  const eos_type fei = make_set(2, 3, 2);  // a0 = 3e-5, a1 = 1e-8, a2 = -0.5
  const eos_type fei_min = changed(fei, [](eos_type& e) { e.params(12) = 0.5f; });
  const eos_type hp = make_set(2, 3, 3);   // a0 = 4e-5, a1 = 1e-5
  const std::vector<point_case> cases = {
      // d(alpha)/dT = a1 - 2 a2 / T^3 = 0 at T = (1e8)^(1/3) = 464.16.
      {"Fei minimum of alpha", fei_min, 0.0f, 300.0f, {},
       "Fei equation yields non-physical behaviour below T = 464.2K"},
      {"Fei above the minimum", fei_min, 0.0f, 500.0f, {}, ""},
      // alpha = 0 near T = sqrt(0.5 / 3e-5) = 129.10.
      {"Fei zero of alpha", fei, 0.0f, 100.0f, {},
       "Fei equation yields non-physical behaviour below T = 129.1K"},
      {"Fei above the zero", fei, 0.0f, 300.0f, {}, ""},
      {"Fei with a0 = a2 = 0: no test",
       changed(fei, [](eos_type& e) { e.params(10) = 0.0f; e.params(12) = 0.0f; }), 0.0f, 100.0f,
       {}, ""},
      // alpha = a0 - (10 a0 + a1)/sqrt(T) = 0 at T = 10.25^2 = 105.06.
      {"HP1998 zero of alpha", hp, 0.0f, 100.0f, {},
       "HP1998 equation yields non-physical behaviour below T = 105.1K"},
      {"HP1998 above it", hp, 0.0f, 110.0f, {}, ""},
  };
  run_point_cases(cases);
}

// The compressional check as seen through the point check.
TEST(EosChecksPoint, CompressionalPart) {
  const eos_type cross = changed(make_set(2, 3, 1), [](eos_type& e) {
    e.icross = 1;
    init_eos_cross(e);
    e.params(8) = -0.1f;  // K0 + (T - Tref) dK/dT < 0 above 1898 K
  });
  const std::vector<point_case> cases = {
      {"BM3 below the K0/2 pressure", make_set(2, 3), -20.0f, {}, {},
       "Compressional EoS not valid at this PV: K < K0/2"},
      {"negative K0 at T", cross, 0.0f, 2000.0f, {},
       "Compressional EoS not valid at this PV: K is negative at P=0 and this T"},
      {"positive K0 at T", cross, 0.0f, 1800.0f, {}, ""},
      {"Kumar below -K0/(K'+1)", make_set(7, 3), -40.0f, {}, {},
       "Compressional EoS not valid at this PV: Pressure < -K0/(Kp+1): yields meaningless volumes "
       "for Kumar EoS"},
  };
  run_point_cases(cases);
}

// The final tests: volume and modulus at the point, and the turning point
// of the transition line.
TEST(EosChecksPoint, FinalTests) {
  // Kroll et al. (2012): 1 - K'(2 + K') s/(1 + K') < 0 above about 5300 K.
  const eos_type kroll = make_set(2, 3, 4);
  // Kumar (1995) V/V0 = 1 - ln(1 + P (K'+1)/K0)/(K'+1) < 0 at 10000 GPa.
  ASSERT_LT(1.0 - std::log(1.0 + 10000.0 * 5.5 / 160.0) / 5.5, 0.0);
  // BM3 with K' = -2: K < 0 at V/V0 = 0.7.
  const eos_type soft = changed(make_set(2, 3), [](eos_type& e) { e.params(3) = -2.0f; });
  ASSERT_LT(reference_k(2, 3, 0.7, 160.0, -2.0), 0.0);
  // Landau P only above Ptr = 5 as the low-symmetry phase whose strain
  // es = 0.01 (P - 5)^0.5 grows with P: 1/K = 1/Kh - (des/dP)/(1 + es) < 0
  // at 5.5 GPa.
  const eos_type landau_p = changed(with_transition(make_set(2, 3), 1), [](eos_type& e) {
    e.params(20) = -1.0f;
    e.params(21) = 5.0f;
    e.params(24) = 0.01f;
    e.params(25) = 0.5f;
  });
  {
    const double x = bisect(
        [](double xx) {
          return eos_reference::reference_pressure(2, 3, xx, 160.0, 4.5, 0.0, 20.0, 40.0) - 5.5;
        },
        0.5, 1.0);
    const double kh = reference_k(2, 3, x, 160.0, 4.5);
    const double des = 0.01 * 0.5 / std::sqrt(0.5);
    ASSERT_LT(1.0 / kh - des / (1.0 + 0.01 * std::sqrt(0.5)), 0.0);
  }
  const eos_type landau_shrinking = changed(landau_p, [](eos_type& e) { e.params(24) = -0.01f; });
  // Landau PVT with Ttr = 800 + 10 P - 0.25 P^2, turning at 20 GPa; with
  // +0.25 P^2 it turns at -20 GPa.
  const eos_type landau_pvt = changed(with_transition(make_set(2, 3), 3), [](eos_type& e) {
    e.params(22) = 10.0f;
    e.params(23) = -0.25f;
  });
  const eos_type landau_pvt_neg = changed(landau_pvt, [](eos_type& e) { e.params(23) = 0.25f; });
  const std::string inflection =
      "P in region of boundary inflection P: PVT calculations may be inaccurate or wrong";
  const std::vector<point_case> cases = {
      {"Kroll beyond its limit", kroll, 0.0f, 6000.0f, {},
       "Volume cannot be calculated at P,T = 0.0    6000.0 K"},
      {"Kroll within it", kroll, 0.0f, 5000.0f, {}, ""},
      {"Kumar at 10000 GPa", make_set(7, 3), 10000.0f, {}, {},
       "Volume calculated as zero or negative at P,T = 10000.0     298.0 K"},
      {"negative K at V", soft, {}, {}, 28.0f,
       "Bulk modulus calculated as zero or negative at P,T = 0.0     298.0 K"},
      {"negative K at P", landau_p, 5.5f, {}, {},
       "Bulk modulus calculated as zero or negative at P,T = 5.5     298.0 K"},
      {"shrinking low-symmetry phase", landau_shrinking, 5.5f, {}, {}, ""},
      {"near the turning point", landau_pvt, 21.0f, 298.0f, {}, inflection},
      {"away from it", landau_pvt, 25.0f, 298.0f, {}, ""},
      {"within a tenth below it", landau_pvt, 18.5f, 298.0f, {}, inflection},
      {"beyond a tenth above it", landau_pvt, 22.5f, 298.0f, {}, ""},
      {"turning point at negative P", landau_pvt_neg, 21.0f, 298.0f, {}, ""},
  };
  run_point_cases(cases);
}

// With V given alone the modulus is taken at the pressure of that volume,
// not at P = 0: a Murnaghan MGD set at 7000 K, whose K at P = 0 of the
// isotherm, K0 - K' Pth, would be negative.
TEST(EosChecksPoint, ModulusAtGivenVolume) {
  const eos_type e = make_set(1, 3, 7);
  const double v = 36.0, t = 7000.0;
  const double pth = eos_reference::reference_pthermal(e, v, t);
  ASSERT_LT(160.0 - 4.5 * pth, 0.0);
  // Murnaghan K at V plus the Mie-Grueneisen term -V dPth/dV.
  const double k = 160.0 * std::pow(40.0 / v, 4.5) -
                   v * eos_reference::five_point(
                           [&](double vv) { return eos_reference::reference_pthermal(e, vv, t); },
                           v, 0.01 * v);
  ASSERT_GT(k, 0.0);
  init_err_eos();
  physical_check(e, std::nullopt, static_cast<float>(t), static_cast<float>(v));
  EXPECT_FALSE(err_eos) << err_eos_mess;
}

// A linear set with a thermal-pressure model is valid, with a warning.
TEST(EosChecksPoint, LinearThermalPressureSet) {
  const eos_type e = make_set(2, 3, 6, true);
  init_err_eos();
  physical_check(e, 1.0f, 500.0f);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  EXPECT_EQ(warn_eos_mess, std::string(" *****WARNING: ") + linear_warning);
}

// The compressional part alone: K0 at T, and K below K0/2 at a volume above
// V0 or at a negative pressure.
TEST(EosChecksCompression, HalfModulusLimits) {
  const float k0 = 160.0f, kp = 4.5f;
  const eos_type murnaghan = make_set(1, 3);
  const eos_type bm3 = make_set(2, 3);
  const eos_type kumar = make_set(7, 3);
  // BM3 in double: K = K0/2 at P = -16.45 and at V/V0 = 1.151.
  const double x_half = bisect([&](double x) { return reference_k(2, 3, x, k0, kp) - k0 / 2.0; },
                               1.0, 1.5);
  const double p_half = eos_reference::reference_pressure(2, 3, x_half, k0, kp, 0.0, 20.0, 40.0);
  ASSERT_LT(p_half, -16.0);
  ASSERT_GT(p_half, -17.0);
  // Kumar (1995): K/K0 = x exp((K'+1)(1 - x)); at P, K/K0 = g x with
  // g = 1 + P (K'+1)/K0 and x = 1 - ln(g)/(K'+1).
  auto kumar_v = [&](double x) { return x * std::exp((kp + 1.0) * (1.0 - x)); };
  auto kumar_p = [&](double p) {
    const double g = 1.0 + p * (kp + 1.0) / k0;
    return g * (1.0 - std::log(g) / (kp + 1.0));
  };
  ASSERT_LT(kumar_v(1.3), 0.5);
  ASSERT_GT(kumar_v(1.05), 0.5);
  ASSERT_LT(kumar_p(-20.0), 0.5);
  ASSERT_GT(kumar_p(-5.0), 0.5);
  ASSERT_LT(kumar_v(1.2), 0.5);
  ASSERT_GT(kumar_p(-14.0), 0.5);
  // Berman expansion at 1000 K: the K0/2 volume of the isotherm at Tref
  // (46.05) has a pressure between -15 and -14 GPa at 1000 K, where V0 is
  // larger.
  const eos_type berman = make_set(2, 3, 1);
  const double v0_1000 = eos_reference::reference_v0t(berman, 1000.0);
  const double p_half_1000 = eos_reference::reference_pressure(2, 3, 40.0 * x_half / v0_1000, k0,
                                                               kp, 0.0, 20.0, v0_1000);
  ASSERT_GT(p_half_1000, -15.0);
  ASSERT_LT(p_half_1000, -14.0);
  // A transition is left out of the check: the strain of a low-pressure
  // phase below 5 GPa does not move the limit of the BM3 isotherm.
  const eos_type landau = changed(make_set(2, 3), [](eos_type& e) {
    e.itran = 1;
    init_eos_transition(e);
    e.params(21) = 5.0f;
    e.params(24) = 0.01f;
    e.params(25) = 0.5f;
  });
  // With the HP thermal pressure at 1500 K added, the K0/2 pressure would
  // lie above -12 GPa.
  ASSERT_GT(p_half + eos_reference::reference_pthermal(make_set(2, 3, 6), 40.0, 1500.0), -12.0);

  const eos_type cross = changed(make_set(2, 3, 1), [](eos_type& e) {
    e.icross = 1;
    init_eos_cross(e);
    e.params(8) = -0.1f;
  });
  const std::string half = "K < K0/2";
  const struct {
    const char* name;
    eos_type eos;
    float p;
    float v;
    float t;
    bool vol_given;
    std::string error;
  } cases[] = {
      // Murnaghan: -K0/K' = -35.6.
      {"Murnaghan V given, P below -K0/K'", murnaghan, -40.0f, 60.0f, 298.0f, true, half},
      {"Murnaghan V given, P above", murnaghan, -30.0f, 60.0f, 298.0f, true, ""},
      {"Murnaghan V below V0", murnaghan, -40.0f, 39.0f, 298.0f, true, ""},
      {"Murnaghan P below -K0/K'", murnaghan, -40.0f, 0.0f, 298.0f, false, half},
      {"Murnaghan P above", murnaghan, -30.0f, 0.0f, 298.0f, false, ""},
      {"BM3 at 1.3 V0", bm3, 0.0f, 52.0f, 298.0f, true, half},
      {"BM3 at 1.05 V0", bm3, 0.0f, 42.0f, 298.0f, true, ""},
      {"BM3 at -17 GPa", bm3, -17.0f, 0.0f, 298.0f, false, half},
      {"BM3 at -16 GPa", bm3, -16.0f, 0.0f, 298.0f, false, ""},
      {"BM3 at positive P", bm3, 50.0f, 0.0f, 298.0f, false, ""},
      {"Kumar at 1.3 V0", kumar, 0.0f, 52.0f, 298.0f, true, half},
      {"Kumar at 1.05 V0", kumar, 0.0f, 42.0f, 298.0f, true, ""},
      {"Kumar at -20 GPa", kumar, -20.0f, 0.0f, 298.0f, false, half},
      {"Kumar at -5 GPa", kumar, -5.0f, 0.0f, 298.0f, false, ""},
      {"Kumar at 1.2 V0", kumar, 0.0f, 48.0f, 298.0f, true, half},
      {"Kumar at -14 GPa", kumar, -14.0f, 0.0f, 298.0f, false, ""},
      {"Berman at 1000 K, -15 GPa", berman, -15.0f, 0.0f, 1000.0f, false, half},
      {"Berman at 1000 K, -14 GPa", berman, -14.0f, 0.0f, 1000.0f, false, ""},
      {"APL3 at -30 GPa", make_set(6, 3), -30.0f, 0.0f, 298.0f, false, half},
      {"APL3 at -10 GPa", make_set(6, 3), -10.0f, 0.0f, 298.0f, false, ""},
      {"transition left out, -17 GPa", landau, -17.0f, 0.0f, 298.0f, false, half},
      {"transition left out, -16 GPa", landau, -16.0f, 0.0f, 298.0f, false, ""},
      {"Kumar below -K0/(K'+1)", kumar, -40.0f, 0.0f, 298.0f, false,
       "Pressure < -K0/(Kp+1): yields meaningless volumes for Kumar EoS"},
      {"negative K0", changed(bm3, [](eos_type& e) { e.params(2) = -1.0f; }), 1.0f, 0.0f, 298.0f,
       false, "K is negative at P=0 and this T"},
      {"negative K0 at T", cross, 1.0f, 0.0f, 2000.0f, false, "K is negative at P=0 and this T"},
      {"positive K0 at T", cross, 1.0f, 0.0f, 1000.0f, false, ""},
      {"thermal pressure: the isotherm at Tref", make_set(2, 3, 6), -17.0f, 0.0f, 1500.0f, false,
       half},
      {"thermal pressure: no thermal pressure added", make_set(2, 3, 6), -12.0f, 0.0f, 1500.0f,
       false, ""},
      {"linear set: nothing",
       changed(make_set(2, 3, 0, true), [](eos_type& e) { e.params(2) = -1.0f; }), -50.0f, 0.0f,
       298.0f, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    init_err_eos();
    pveos_check(c.eos, c.p, c.v, c.t, c.vol_given);
    EXPECT_EQ(err_eos, !c.error.empty());
    EXPECT_EQ(err_eos_mess, c.error);
  }
}

// The state is not cleared first: a warning from before stays.
TEST(EosChecksCompression, WarningBeforeTheCall) {
  const eos_type bm3 = make_set(2, 3);
  for (float p : {-10.0f, -20.0f}) {
    SCOPED_TRACE(p);
    init_err_eos();
    set_warn_eos("earlier warning");
    pveos_check(bm3, p, 0.0f, 298.0f, false);
    EXPECT_EQ(err_eos_mess, p < -16.5f ? "K < K0/2" : "");
    EXPECT_TRUE(warn_eos);
    EXPECT_EQ(warn_eos_mess, "earlier warning");
  }
}

namespace {

// The value of a call and the error state it leaves.
struct call_result {
  std::uint32_t bits;
  bool err;
  std::string err_mess;
  bool warn;
  std::string warn_mess;
  bool operator==(const call_result&) const = default;
};

// The call made from the state with the given error text (none: clear).
call_result from_state(const std::string& entry, const std::function<float()>& call) {
  init_err_eos();
  if (!entry.empty()) set_err_eos(entry);
  const float value = call();
  return {std::bit_cast<std::uint32_t>(value), err_eos, err_eos_mess, warn_eos, warn_eos_mess};
}

}  // namespace

// With a row's point cache open, get_volume and k_cal give the value and
// leave the error state of the calculation itself, whatever calls and states
// came before: a call made again from another state is calculated again, and
// copies of the set are not served from the cache.
TEST(PointCache, RepeatedCallsGiveTheCalculatedValueAndState) {
  const eos_type e = make_set(2, 3, 7);
  const eos_type copy = e;
  struct point {
    float p;
    float t;
  };
  // Inside the valid range, and far below the K0/2 limit, where the volume
  // search reports its failure.
  const std::vector<point> points = {{10.0f, 1000.0f}, {0.0f, 300.0f}, {-500.0f, 2500.0f}};
  const std::vector<std::string> entries = {"", "An earlier message", ""};
  bool any_error = false;
  for (const point& pt : points) {
    SCOPED_TRACE(std::to_string(pt.p) + " " + std::to_string(pt.t));
    const auto volume = [&] { return get_volume(pt.p, pt.t, e); };
    const auto modulus = [&] { return k_cal(40.0f, pt.t, e, pt.p); };
    std::vector<call_result> want_v;
    std::vector<call_result> want_k;
    for (const std::string& entry : entries) {
      want_v.push_back(from_state(entry, volume));
      want_k.push_back(from_state(entry, modulus));
    }
    any_error = any_error || want_v[0].err;
    detail::point_cache cache;
    {
      const detail::point_cache_scope scope(e, cache);
      for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
          EXPECT_EQ(from_state(entries[i], volume), want_v[i]);
          EXPECT_EQ(from_state(entries[i], modulus), want_k[i]);
        }
      }
      EXPECT_EQ(detail::point_cache_of(copy), nullptr);
    }
    EXPECT_EQ(detail::point_cache_of(e), nullptr);
  }
  EXPECT_TRUE(any_error) << "no point raised an error: the state replay is not tested";
  init_err_eos();
}
