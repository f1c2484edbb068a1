/*
 * Checks the bookkeeping around an equation-of-state set: which parameters a model uses, which
 * values it implies, the output factors, the unit names, and the conversion between a linear set
 * and its volume form. The tests share one path: init_eos_type fills a set, the model indices and
 * parameters are changed by hand, set_eos_use derives the iuse flags from them, and
 * set_eos_implied_values overwrites what the model dictates. Parameters and flags are indexed from
 * 1, with one number meaning the same entry in both. The conversion tests go through eos_to_vec
 * and vec_to_eos and leave the flags aside. Expected values come from literal tables or from the
 * formula evaluated in double precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "eos/eos.hpp"

using namespace tarn_eos;

namespace {

eos_type pv_set(int imodel, int iorder, float k0, float kp, bool linear = false) {
  eos_type eos;
  init_eos_type(eos, linear ? std::optional<std::string_view>("linear") : std::nullopt);
  eos.imodel = imodel;
  eos.iorder = iorder;
  eos.params(2) = k0;
  eos.params(3) = kp;
  eos.params(4) = 0.25f;
  set_eos_names(eos);
  set_eos_use(eos);
  return eos;
}

// Units in the last place between two floats of the same sign.
int ulps(float a, float b) {
  // The bit patterns of neighbouring floats of one sign are consecutive integers, so their
  // difference counts the representable steps between them. Copying the bytes avoids the undefined
  // behaviour of a pointer cast.
  std::int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::abs(ia - ib);
}

}  // namespace

// For BM3 with K0 = 100 and K' = 5, K'' = -((3 - 5)(4 - 5) + 35/9)/100 = -0.0588889. The linear
// row with M0 = 300 and M' = 15 is the same material, and its result is three times that,
// -0.1766667. With K0 = 0 that division is impossible, and K'' is expected to stay as it was.
TEST(EosUse, ImpliedPressureDerivatives) {
  const struct {
    const char* what;
    int imodel, iorder;
    float k0, kp;
    bool linear;
    float kp_after, kpp_after;
  } cases[] = {
      {"BM2", 2, 2, 100.0f, 7.0f, false, 4.0f, -0.0388889f},
      {"BM3", 2, 3, 100.0f, 5.0f, false, 5.0f, -0.0588889f},
      {"BM3 linear", 2, 3, 300.0f, 15.0f, true, 15.0f, -0.1766667f},
      {"BM4 keeps K''", 2, 4, 100.0f, 5.0f, false, 5.0f, 0.25f},
      {"Vinet2", 3, 2, 100.0f, 7.0f, false, 1.0f, -0.002222222f},
      {"NS2", 4, 2, 100.0f, 7.0f, false, 2.0f, -0.01f},
      {"NS3", 4, 3, 100.0f, 5.0f, false, 5.0f, -0.13f},
      {"Tait2", 5, 2, 100.0f, 7.0f, false, 4.0f, -0.04f},
      {"Kumar2", 7, 2, 100.0f, 7.0f, false, 4.0f, 0.25f},
      {"Murnaghan", 1, 3, 100.0f, 7.0f, false, 7.0f, 0.0f},
      {"BM3, K0 = 0", 2, 3, 0.0f, 5.0f, false, 5.0f, 0.25f},
      // Values the model does not imply keep every digit in a linear set.
      {"BM3 linear, M0 = 0", 2, 3, 0.0f, 1.548f, true, 1.548f, 0.25f},
      {"Kumar2 linear", 7, 2, 300.0f, 0.1f, true, 12.0f, 0.25f},
      {"Murnaghan linear", 1, 3, 300.0f, 0.1f, true, 0.1f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = pv_set(c.imodel, c.iorder, c.k0, c.kp, c.linear);
    set_eos_implied_values(eos);
    EXPECT_FLOAT_EQ(eos.params(3), c.kp_after);
    EXPECT_FLOAT_EQ(eos.params(4), c.kpp_after);
    // EXPECT_FLOAT_EQ tolerates 4 ulps and would miss the rounding of a division and
    // multiplication by 3. A K' that was not implied must come back bit for bit, for instance
    // 1.548 in the linear set.
    if (c.kp_after == c.kp) {
      EXPECT_EQ(eos.params(3), c.kp);
    }
    if (c.kpp_after == 0.25f) {
      EXPECT_EQ(eos.params(4), 0.25f);
    }
  }
  // The linear set works on the volume form: K0 = M0/3, K' = M'/3.
  eos_type lin = pv_set(2, 3, 300.0f, 15.0f, true);
  const auto vec = eos_to_vec(lin);
  EXPECT_EQ(vec(2), 100.0f);
  EXPECT_EQ(vec(3), 5.0f);
}

TEST(EosUse, AplImpliedValuesAgreeWithADoubleEvaluation) {
  // Holzapfel APL: c0 = -ln(3 K0 / (2337 (Z/V0)^(5/3))).
  for (int order : {2, 3}) {
    SCOPED_TRACE(order);
    eos_type eos = pv_set(6, order, 160.0f, 4.5f);
    eos.params(1) = 11.2f;
    eos.params(5) = 10.0f;
    set_eos_implied_values(eos);
    // The float literal for V0 is widened to double so that the reference uses the very value
    // stored in params(1). 160, 10 and 4.5 are exact in both precisions.
    const double k0 = 160.0, z = 10.0, v0 = 11.2f;
    const double c0 = -std::log(3.0 * k0 / (2337.0 * std::pow(z / v0, 5.0 / 3.0)));
    const double kp = order == 2 ? 3.0 + 2.0 * c0 / 3.0 : 4.5;
    // At order 2 the K' above makes c2 vanish: 1.5 * (2 c0 / 3) - c0 = 0. The same K'' expression
    // therefore serves both orders.
    const double c2 = 1.5 * (kp - 3.0) - c0;
    const double kpp = -(c0 * c0 + 12.0 * c0 + 2.0 * c2 * (c0 + 9.0) + 4.0 * c2 * c2 + 20.0) /
                       (9.0 * k0);
    EXPECT_NEAR(eos.params(3), kp, 1e-5 * std::abs(kp));
    EXPECT_NEAR(eos.params(4), kpp, 1e-4 * std::abs(kpp));
    EXPECT_EQ(eos.iuse(5), 2);
  }
}

// Flag values: 0 is not used, 1 is used and refinable, 2 is used but fixed, 3 is implied by the
// model. BM2 thus has 3 for both K' and K'', the two entries that set_eos_implied_values fills in.
TEST(EosUse, PressureVolumeUseFlagsAndAllowedOrders) {
  const struct {
    int imodel, iorder;
    std::vector<int> iuse1_5;
    std::vector<bool> orders;
  } cases[] = {
      {0, 3, {1, 0, 0, 0, 0}, {false, false, false}},
      {1, 3, {1, 1, 1, 0, 0}, {false, true, false}},
      {7, 2, {1, 1, 1, 0, 0}, {false, true, false}},
      {2, 2, {1, 1, 3, 3, 0}, {true, true, true}},
      {4, 3, {1, 1, 1, 3, 0}, {true, true, true}},
      {5, 4, {1, 1, 1, 1, 0}, {true, true, true}},
      {3, 3, {1, 1, 1, 3, 0}, {true, true, false}},
      {6, 2, {1, 1, 3, 3, 2}, {true, true, true}},
      {-1, 3, {0, 0, 0, 0, 0}, {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.imodel) + "/" + std::to_string(c.iorder));
    eos_type eos = pv_set(c.imodel, c.iorder, 100.0f, 4.0f);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(eos.iuse(i), c.iuse1_5[i - 1]) << i;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(eos.allowed_orders(k), c.orders[k - 1]) << k;
  }
}

// No pressure-volume model is chosen here, so flags 2 to 4 show what the thermal model needs by
// itself. Model 4 asks for K' alone, while 6 and 7 need K0, K' and K'', all as fixed values.
TEST(EosUse, ThermalUseFlags) {
  const struct {
    int itherm;
    std::vector<int> iuse10_19;
    std::vector<int> iuse2_4_without_pv;
  } cases[] = {
      {1, {1, 1, 0, 0, 0, 0, 0, 0, 2, 2}, {0, 0, 0}},
      {2, {1, 1, 1, 0, 0, 0, 0, 0, 2, 2}, {0, 0, 0}},
      {4, {1, 1, 0, 0, 0, 0, 0, 0, 2, 2}, {0, 2, 0}},
      {5, {1, 1, 0, 0, 0, 0, 0, 0, 2, 2}, {0, 0, 0}},
      {6, {1, 1, 0, 2, 0, 0, 0, 0, 2, 0}, {2, 2, 2}},
      {7, {0, 1, 0, 2, 0, 0, 0, 0, 1, 1}, {2, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itherm);
    eos_type eos;
    init_eos_type(eos, std::nullopt, c.itherm);
    // Entry 14 is the q-compromise switch. At 1 it would clear flag 19, and the table expects that
    // flag to be 1.
    if (c.itherm == 7) eos.params(14) = 0.0f;
    set_eos_use(eos);
    for (int i = 10; i <= 19; ++i) EXPECT_EQ(eos.iuse(i), c.iuse10_19[i - 10]) << i;
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(eos.iuse(i), c.iuse2_4_without_pv[i - 2]) << i;
  }
}

// A switch of 1 clears both the flag and the value of q, which is why params(19) starts at a
// nonzero 1.3. A switch of 0.5 still counts as off and leaves q untouched.
TEST(EosUse, QCompromiseSwitchOfMieGruneisenDebye) {
  const struct {
    float p14;
    int iuse19;
    float p19;
  } cases[] = {{1.0f, 0, 0.0f}, {0.5f, 1, 1.3f}, {0.0f, 1, 1.3f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p14);
    eos_type eos;
    init_eos_type(eos, std::nullopt, 7);
    eos.params(14) = c.p14;
    eos.params(19) = 1.3f;
    set_eos_use(eos);
    EXPECT_EQ(eos.iuse(19), c.iuse19);
    EXPECT_EQ(eos.params(19), c.p19);
  }
}

// Gamma0 can be computed from the other parameters only if pressure times volume converts to
// J/mol, so flag 18 is 3 for GPa or kbar with cm3/mol and falls back to 2 for A^3. The last row
// shows that letter case and the caret do not matter.
TEST(EosUse, HpThermalPressureGammaIsImpliedOnlyInMolarUnits) {
  const struct {
    const char* pscale;
    const char* vscale;
    int iuse18;
  } cases[] = {{"GPa", "cm3/mol", 3}, {"kbar", "A^3", 2}, {"GPa", "A^3", 2}, {"kbar", "CM^3/MOL", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pscale) + " " + c.vscale);
    eos_type eos;
    init_eos_type(eos, std::nullopt, 6);
    eos.pscale_name = c.pscale;
    eos.vscale_name = c.vscale;
    set_eos_use(eos);
    EXPECT_EQ(eos.iuse(18), c.iuse18);
    EXPECT_EQ(eos.iuse(19), 0);
    EXPECT_TRUE(eos.pthermaleos);
  }

  // Holland & Powell (2011): gamma0 = alpha0 K0 V0 / Cv(Einstein) at Tref,
  // with Cv = 3 n R u^2 e^u / (e^u - 1)^2, u = ThetaE / Tref, in J/mol turned
  // into GPa cm3/mol.
  eos_type eos;
  init_eos_type(eos, std::nullopt, 6);
  eos.imodel = 5;
  eos.pscale_name = "GPa";
  eos.vscale_name = "cm3/mol";
  eos.params(1) = 45.0f;
  eos.params(2) = 125.0f;
  eos.params(10) = 2.8e-5f;
  eos.params(11) = 520.0f;
  eos.params(13) = 7.0f;
  set_eos_use(eos);
  set_eos_implied_values(eos);
  // 298 is the reference temperature the set has from init_eos_type. Worked through, u is about
  // 1.745, Cv about 136.3 J/(mol K), and gamma0 = 0.1575 / 0.1363, about 1.16.
  const double u = 520.0 / 298.0;
  const double cv = 3.0 * 7.0 * 8.314 * u * u * std::exp(u) / std::pow(std::exp(u) - 1.0, 2);
  const double gamma = double(2.8e-5f) * 125.0 * 45.0 / (cv * 1.0e-3);
  EXPECT_NEAR(eos.params(18), gamma, 1e-5 * gamma);
}

// One set is carried through all the blocks, so each block starts from the indices and flags the
// previous one left. Reordering them changes what is tested.
TEST(EosUse, CrossTermsOscillatorsGroupsAndRefinementFlags) {
  eos_type eos;
  init_eos_type(eos, std::nullopt, 1, std::nullopt, std::nullopt, 2);
  EXPECT_EQ(eos.iuse(8), 1);
  EXPECT_EQ(eos.iuse(9), 2);

  // A thermal-pressure model removes the cross terms.
  eos.itherm = 6;
  eos.pthermaleos = true;
  eos.params(8) = 0.3f;
  set_eos_use(eos);
  EXPECT_EQ(eos.icross, 0);
  EXPECT_EQ(eos.params(8), 0.0f);
  EXPECT_EQ(eos.iuse(8), 0);

  // Oscillators follow their own index; q is dropped with the compromise.
  eos.iosc(1) = 1;
  eos.iosc(2) = 2;
  // Entry 49 is the second oscillator's switch. Setting it to 1 clears flag 48 but not 47, and the
  // first oscillator keeps its own flag 43.
  eos.params(49) = 1.0f;
  set_eos_use(eos);
  for (int i = 40; i <= 43; ++i) EXPECT_EQ(eos.iuse(i), 1) << i;
  EXPECT_EQ(eos.iuse(44), 0);
  EXPECT_EQ(eos.iuse(48), 0);
  EXPECT_EQ(eos.iuse(47), 1);

  // Group scale flags set by a fit survive; a refinement flag is kept only
  // on a refinable parameter.
  eos.iuse(53) = 1;
  eos.iref(53) = 1;
  // These three requests meet the three outcomes: entry 11 has flag 1, entry 13 has flag 2, and
  // entry 25 has flag 0 because no transition model is selected yet.
  eos.iref(11) = 1;
  eos.iref(13) = 1;
  eos.iref(25) = 1;
  set_eos_use(eos);
  EXPECT_EQ(eos.iuse(53), 1);
  EXPECT_EQ(eos.iref(53), 1);
  EXPECT_EQ(eos.iref(11), 1);
  EXPECT_EQ(eos.iref(13), 0);  // fixed
  EXPECT_EQ(eos.iref(25), 0);  // not used

  // Transition and shear models.
  eos.itran = 3;
  eos.ishear = 1;
  set_eos_use(eos);
  for (int i = 20; i <= 23; ++i) EXPECT_EQ(eos.iuse(i), 2) << i;
  for (int i = 24; i <= 27; ++i) EXPECT_EQ(eos.iuse(i), 1) << i;
  for (int i = 30; i <= 34; ++i) EXPECT_EQ(eos.iuse(i), 2) << i;
  // Going from model 3 to model 1 in the same set shows that set_eos_use also clears flags: entry
  // 22 drops from 2 to 0, and entry 21 changes from fixed to refinable.
  eos.itran = 1;
  set_eos_use(eos);
  EXPECT_EQ(eos.iuse(20), 2);
  EXPECT_EQ(eos.iuse(21), 1);
  EXPECT_EQ(eos.iuse(22), 0);
}

TEST(EosUse, OutputFactorsPerThermalModel) {
  const struct {
    int itherm;
    float f10, f11, f12;
  } cases[] = {
      {-1, 1e5f, 1.0f, 1.0f}, {0, 1.0f, 1.0f, 1.0f}, {1, 1e5f, 1e8f, 1.0f}, {2, 1e5f, 1e8f, 1.0f},
      {3, 1e5f, 1e4f, 1.0f},  {5, 1e5f, 1.0f, 1.0f}, {7, 1.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itherm);
    eos_type eos;
    init_eos_type(eos);
    // No expected factor equals 3, so an entry that set_eos_factors failed to reset would show up.
    // The thermal index is assigned after init_eos_type, which leaves the choice of factors to the
    // call under test.
    eos.factor.fill(3.0f);
    eos.alphafactor = 1.0f;
    eos.itherm = c.itherm;
    set_eos_factors(eos);
    EXPECT_EQ(eos.factor(10), c.f10);
    EXPECT_EQ(eos.factor(11), c.f11);
    EXPECT_EQ(eos.factor(12), c.f12);
    EXPECT_EQ(eos.factor(24), 1.0f);
    EXPECT_EQ(eos.alphafactor, 100000.0f);
  }
}

TEST(EosUse, LinearAllowedAndUnitNames) {
  EXPECT_TRUE(linear_eos_allowed_i());
  EXPECT_FALSE(linear_eos_allowed_i(6));
  EXPECT_TRUE(linear_eos_allowed_i(5, 5));
  // The second argument 8 is refused but 9 is accepted, so the rule excludes particular models and
  // is not an upper limit.
  EXPECT_FALSE(linear_eos_allowed_i(std::nullopt, 8));
  EXPECT_TRUE(linear_eos_allowed_i(std::nullopt, 9));
  eos_type eos;
  init_eos_type(eos, std::nullopt, 7);
  EXPECT_FALSE(linear_eos_allowed_eos(eos));

  const struct {
    const char* name;
    bool pressure_mgd, volume_mgd;
  } units[] = {
      {"GPa", true, false},      {"gpa", true, false},     {"kbar", true, false},
      {"  KBAR", true, false},   {"MPa", false, false},    {"bar", false, false},
      {"", false, false},        {"cm3/mol", false, true}, {"CM^3/MOL", false, true},
      {"cm**3/mol", false, true}, {"A^3", false, false},   {"cm3", false, false},
      {"J/mol", false, false},
  };
  for (const auto& u : units) {
    SCOPED_TRACE(u.name);
    // Each name is tried as both a pressure and a volume unit, so a valid name of one kind must
    // also be rejected as the other.
    eos.pscale_name = u.name;
    eos.vscale_name = u.name;
    EXPECT_EQ(pscalemgd(eos), u.pressure_mgd);
    EXPECT_EQ(vscalemgd(eos), u.volume_mgd);
  }

  const struct {
    const char* pscale;
    const char* vscale;
    float factor;
  } factors[] = {
      {"GPa", "cm3/mol", 1e-3f}, {"kbar", "cm3/mol", 1e-2f}, {"GPa", "A^3", 1e-9f},
      {"kbar", "A^3", 1e-8f},    {"MPa", "A^3", 1.0f},       {"", "", 1.0f},
      {"bar", "cm3/mol", 1e6f},
  };
  // The factor is a product of a pressure part (1e-9 for GPa, 1e-8 for kbar, otherwise 1) and a
  // volume part (1e6 for cm3/mol, otherwise 1). GPa with cm3/mol gives 1e-9 * 1e6 = 1e-3, and bar
  // counts as unrecognised, leaving 1e6.
  for (const auto& f : factors) {
    SCOPED_TRACE(std::string(f.pscale) + " " + f.vscale);
    eos.pscale_name = f.pscale;
    eos.vscale_name = f.vscale;
    EXPECT_EQ(epthermal_factor(eos), f.factor);
  }
}

TEST(EosUse, VolumeFormOfALinearSet) {
  const struct {
    int itherm, icross;
    std::vector<int> tripled;  // entries multiplied by 3 in the vector
  } cases[] = {
      {1, 1, {10, 11, 12}}, {2, 2, {10, 11, 12}}, {3, 0, {10, 11, 12}},
      {4, 0, {10}},         {5, 0, {10}},         {6, 0, {10}},
      {8, 0, {10}},         {7, 0, {}},           {0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itherm);
    eos_type eos;
    init_eos_type(eos, "linear");
    eos.itherm = c.itherm;
    eos.icross = c.icross;
    // Every entry gets a different value, so a factor applied to the wrong index cannot go
    // unnoticed.
    for (int i = 1; i <= n_eospar; ++i) eos.params(i) = 0.5f * i;
    const auto vec = eos_to_vec(eos);
    for (int i = 1; i <= n_eospar; ++i) {
      SCOPED_TRACE(i);
      // Length becomes volume by cubing, 0.5^3 = 0.125. Linear moduli are three times the volume
      // ones and are divided by 3, while linear expansion terms are multiplied by 3. Entry 8 is
      // divided only for cross-term model 1. The comparison is exact, so these must be the same
      // float operations as in eos_to_vec.
      float expected = eos.params(i);
      if (i == 1) expected = 0.125f;
      if (i >= 2 && i <= 4) expected = eos.params(i) / 3.0f;
      if (i == 8 && c.icross == 1) expected = eos.params(8) / 3.0f;
      for (int t : c.tripled)
        if (i == t) expected = 3.0f * eos.params(i);
      EXPECT_EQ(vec(i), expected);
    }
    eos.linear = false;
    EXPECT_EQ(eos_to_vec(eos), eos.params);
  }
}

TEST(EosUse, VectorRoundTripForEveryModel) {
  // eos_to_vec then vec_to_eos gives the set back: exactly for a volume set,
  // and to the rounding of one multiplication and division by 3 (or of a cube
  // and its root) for a linear set.
  std::mt19937 rng(7);
  // Positive values keep the cube and its root well defined and meet the same-sign condition of
  // ulps.
  std::uniform_real_distribution<float> value(0.01f, 500.0f);
  for (bool linear : {false, true})
    for (int imodel = -1; imodel <= 7; ++imodel)
      for (int itherm = -1; itherm <= 8; ++itherm)
        for (int icross = 0; icross <= 2; ++icross) {
          SCOPED_TRACE(std::to_string(linear) + " " + std::to_string(imodel) + " " +
                       std::to_string(itherm) + " " + std::to_string(icross));
          eos_type eos;
          init_eos_type(eos, linear ? std::optional<std::string_view>("lin") : std::nullopt);
          eos.imodel = imodel;
          eos.itherm = itherm;
          eos.icross = icross;
          for (float& p : eos.params) p = value(rng);
          // The copy carries the linear flag and the model indices, from which the scaling of each
          // entry follows. Both directions must see the same ones for the factors to cancel.
          eos_type back = eos;
          vec_to_eos(eos_to_vec(eos), back);
          for (int i = 1; i <= n_eospar; ++i) {
            if (!linear)
              EXPECT_EQ(back.params(i), eos.params(i)) << i;
            else
              EXPECT_LE(ulps(back.params(i), eos.params(i)), 1) << i;
          }
        }
}
