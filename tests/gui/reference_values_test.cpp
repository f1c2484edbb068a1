// Reference values per data group: the estimates of Vo, ao, bo, co and do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"

using namespace vexa_parameters;
namespace dd = vexa_dialog_data;

namespace {

// One observation: pressure, temperature, volume and its esd, group, use.
struct obs {
  float p = 0.0f;
  float t = 298.0f;
  float v = 0.0f;
  float sigv = 0.0f;
  int group = 1;
  int iuse = 1;
};

// The GUI state as after a reset, with the observations in list order.
struct RefValues : ::testing::Test {
  void SetUp() override {
    vexa_init::initialize_main_variables();
    dat = tarn_eos::eos_data_list_type{};
  }
  static void load(const std::vector<obs>& points) {
    dat = tarn_eos::eos_data_list_type{};
    dat.n = static_cast<int>(points.size());
    dat.eosd.resize(dat.n);
    for (int i = 1; i <= dat.n; ++i) {
      const obs& o = points[i - 1];
      tarn_eos::eos_data_type& d = dat.eosd(i);
      d.p = o.p;
      d.t = o.t;
      d.v = o.v;
      d.sigv = o.sigv;
      d.igrp(1) = o.group;
      d.iuse = o.iuse;
    }
  }
};

// Vo of group 1 along pressure.
TEST_F(RefValues, VoAlongPressureFitsOrTakesThePointAtZero) {
  struct Case {
    const char* what;
    std::vector<obs> points;
    float v0, sv0;
  };
  const std::vector<Case> cases = {
      // S = 300, Sx = 600, Sxx = 1400, D = 60000: sa = sqrt(1400/60000).
      {"weighted line through 1, 2, 3 GPa",
       {{1, 298, 99, 0.1f}, {2, 298, 98, 0.1f}, {3, 298, 97, 0.1f}}, 100.0f, 0.1528f},
      // Weights 100, 100, 1: D = 10500, b = -8520/10500, sa = sqrt(509/10500).
      {"unequal esds weight the line",
       {{1, 298, 99, 0.1f}, {2, 298, 98.2f, 0.1f}, {3, 298, 97, 1.0f}}, 99.8152f, 0.2202f},
      {"a 0 GPa point is taken, not fitted",
       {{0, 298, 100.5f, 0.3f}, {1, 298, 99, 0.1f}, {2, 298, 98, 0.1f}, {3, 298, 97, 0.1f}},
       100.5f, 0.3f},
      {"0.005 GPa lies within 1 % of the 1 GPa step",
       {{0.005f, 298, 100.5f, 0.3f}, {1, 298, 99, 0.1f}, {2, 298, 98, 0.1f}}, 100.5f, 0.3f},
      // Steps 2.98 and |2.0 - 2.9| (the previous point is of group 2): the
      // tolerance 0.009 lies below 0.02, so the three points are fitted.
      {"the step is taken to the previous point of any group",
       {{0.02f, 298, 100.5f, 0.3f}, {3, 298, 97, 0.1f}, {2.9f, 298, 50, 0.1f, 2},
        {2, 298, 98, 0.1f}},
       100.3077f, 0.2317f},
      {"unused and other groups' points at 0 GPa do not count",
       {{0, 298, 50, 0.1f, 1, 0}, {0, 298, 60, 0.1f, 2, 1}, {1, 298, 99, 0.1f},
        {2, 298, 98, 0.1f}, {3, 298, 97, 0.1f}},
       100.0f, 0.1528f},
      // Unweighted: slope -1, intercept 98.0667 + 2.
      {"without esds the line is unweighted and its esd 0",
       {{1, 298, 99, 0}, {2, 298, 98.2f, 0}, {3, 298, 97, 0}}, 100.0667f, 0.0f},
      // |P| = 1, 1.5, 3 lie on V = 100 - |P|; Sxx = 1225, D = 65000.
      {"a negative pressure enters at its magnitude",
       {{1, 298, 99, 0.1f}, {-1.5f, 298, 98.5f, 0.1f}, {3, 298, 97, 0.1f}}, 100.0f, 0.1373f},
      {"one point away from 0: its value and esd", {{2, 298, 98, 0.2f}}, 98.0f, 0.2f},
      // In single precision D of these weights comes out as +1.2e-4, not 0.
      {"points at one |P|: the first of them",
       {{0.3f, 298, 99.7f, 0.1f}, {-0.3f, 298, 99.6f, 0.3f}, {0.3f, 298, 99.5f, 0.7f}}, 99.7f,
       0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    load(c.points);
    dat_grp(1, 1) = 1;
    dd::define_v0("P");
    EXPECT_TRUE(std::isfinite(v0g(1, 1)) && std::isfinite(sv0g(1, 1)));
    EXPECT_NEAR(v0g(1, 1), c.v0, 1e-4f);
    EXPECT_NEAR(sv0g(1, 1), c.sv0, 1e-4f);
  }
}

// Only the gated quantities and the groups with counted points are written;
// an axis other than P or T writes nothing.
TEST_F(RefValues, VoLeavesUngatedQuantitiesEmptyGroupsAndOtherAxes) {
  load({{1, 298, 99, 0.1f}, {2, 298, 98, 0.1f}, {3, 298, 97, 0.1f}});
  dat_grp(1, 1) = 1;
  v0g(2, 1) = 7.5f;  // quantity a: no a column, no cells
  sv0g(2, 1) = 0.5f;
  v0g(1, 3) = 42.0f;  // group 3 holds no observation
  dd::define_v0("x");
  EXPECT_EQ(v0g(1, 1), 0.0f);
  dd::define_v0("pressure");
  EXPECT_NEAR(v0g(1, 1), 100.0f, 1e-4f);
  EXPECT_EQ(v0g(2, 1), 7.5f);
  EXPECT_EQ(sv0g(2, 1), 0.5f);
  EXPECT_EQ(v0g(1, 3), 42.0f);
}

// Along temperature the coldest used point of the group is taken, for V and
// for the cell edges.
TEST_F(RefValues, VoAlongTemperatureTakesTheColdestUsedPoint) {
  load({{0, 500, 101, 0.1f}, {0, 300, 100, 0.2f}, {0, 250, 90, 0.1f, 1, 0},
        {0, 400, 100.5f, 0.1f}, {0, 280, 80, 0.1f, 2, 1}, {0, 1200, 110, 0.1f, 3, 1}});
  for (int i = 1; i <= dat.n; ++i) {
    dat.eosd(i).cell(1) = dat.eosd(i).v / 10.0f;
    dat.eosd(i).sigcell(1) = 0.01f * static_cast<float>(i);
  }
  dat_grp(1, 1) = dat_grp(2, 1) = 1;
  v0g(1, 3) = 42.0f;
  dd::define_v0("T");
  EXPECT_EQ(v0g(1, 1), 100.0f);
  EXPECT_EQ(sv0g(1, 1), 0.2f);
  EXPECT_EQ(v0g(2, 1), 10.0f);
  EXPECT_EQ(sv0g(2, 1), 0.02f);
  EXPECT_EQ(v0g(1, 2), 80.0f);
  EXPECT_EQ(v0g(1, 3), 42.0f);  // nothing below 1000 K
}

// Length of a direction and d-spacing of a plane with their esds.
TEST_F(RefValues, LengthsAndSpacingsOfEveryObservation) {
  struct Case {
    const char* what;
    float a, b, c, beta;
    int u1, u2, u3;
    bool direction;
    double length, esd;
  };
  const double cos_beta = std::cos(100.0 * M_PI / 180.0);
  const std::vector<Case> cases = {
      {"[110] of a cubic cell", 4, 4, 4, 90, 1, 1, 0, true, 5.656854, 0.0100},
      {"(110) of a cubic cell", 4, 4, 4, 90, 1, 1, 0, false, 2.828427, 0.0050},
      {"(100) of a cubic cell", 4, 4, 4, 90, 1, 0, 0, false, 4.0, 0.0100},
      // L^2 = a^2 + c^2 + 2 a c cos(beta); the esd takes the edges only.
      {"[101] of a monoclinic cell", 4, 5, 6, 100, 1, 0, 1, true,
       std::sqrt(16.0 + 36.0 + 48.0 * cos_beta),
       std::sqrt(0.04 * 0.04 + 0.06 * 0.06) / std::sqrt(16.0 + 36.0 + 48.0 * cos_beta)},
      // d = 1 / sqrt(1/a^2 + 1/b^2 + 1/c^2); dd/da_i = d^3 / a_i^3.
      {"(111) of an orthorhombic cell", 4, 5, 6, 90, 1, 1, 1, false,
       1.0 / std::sqrt(1.0 / 16 + 1.0 / 25 + 1.0 / 36),
       std::pow(1.0 / std::sqrt(1.0 / 16 + 1.0 / 25 + 1.0 / 36), 3) * 0.01 *
           std::sqrt(1.0 / std::pow(4.0, 6) + 1.0 / std::pow(5.0, 6) + 1.0 / std::pow(6.0, 6))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    load({{0, 298, 64, 0}, {1, 298, 63, 0}});
    for (int i = 1; i <= 2; ++i) {
      dat.eosd(i).cell = {{c.a, c.b, c.c}};
      dat.eosd(i).ang = {{90.0f, c.beta, 90.0f}};
      dat.eosd(i).sigcell = {{0.01f, 0.01f, 0.01f}};
    }
    vec_t_d = tarn::darray3<float>(2, 2, 3, -1.0f);
    neos_d = 2;
    uvw(1, 2) = c.u1;
    uvw(2, 2) = c.u2;
    uvw(3, 2) = c.u3;
    uvw_dir(2) = c.direction;
    dd::calc_vec_d();
    for (int i = 1; i <= 2; ++i) {
      EXPECT_NEAR(vec_t_d(i, 1, 2), c.length, 2e-6 * c.length);
      EXPECT_NEAR(vec_t_d(i, 2, 2), c.esd, 1e-6);
      EXPECT_EQ(vec_t_d(i, 1, 1), -1.0f);  // other EoS untouched
      EXPECT_EQ(vec_t_d(i, 2, 3), -1.0f);
    }
  }
}

// A refused cell ends the loop; a zero index vector gives zeros, no NaN.
TEST_F(RefValues, BadCellStopsAndZeroIndicesLeaveZeros) {
  load({{0, 298, 64, 0}, {1, 298, 0, 0}, {2, 298, 62, 0}});
  for (int i = 1; i <= 3; ++i) {
    const float a = i == 2 ? 0.0f : 4.0f;
    dat.eosd(i).cell = {{a, a, a}};
    dat.eosd(i).ang = {{90.0f, 90.0f, 90.0f}};
    dat.eosd(i).sigcell = {{0.01f, 0.01f, 0.01f}};
  }
  vec_t_d = tarn::darray3<float>(3, 2, 3, -1.0f);
  neos_d = 1;
  uvw(1, 1) = 1;
  dd::calc_vec_d();
  EXPECT_EQ(vec_t_d(1, 1, 1), 4.0f);
  for (int i = 2; i <= 3; ++i) {
    EXPECT_EQ(vec_t_d(i, 1, 1), 0.0f) << i;
    EXPECT_EQ(vec_t_d(i, 2, 1), 0.0f) << i;
  }

  uvw(1, 1) = 0;
  dat.eosd(2).cell = {{4.0f, 4.0f, 4.0f}};
  dd::calc_vec_d();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(vec_t_d(i, 1, 1), 0.0f) << i;
    EXPECT_EQ(vec_t_d(i, 2, 1), 0.0f) << i;
  }
}

// do of one d-spacing EoS from the lengths already computed.
TEST_F(RefValues, DoAlongPressureOrTemperature) {
  // Pressure, temperature, length, esd, group, use.
  struct pt {
    float p, t, d, s;
    int group = 1;
    int iuse = 1;
  };
  struct Case {
    const char* what;
    const char* axis;
    int e, eos_group;
    std::vector<pt> points;
    int slot;
    float d0, sd0;
  };
  const std::vector<Case> cases = {
      {"T: a point at 298.0005 K is taken", "T", 1, 0,
       {{0, 400, 10.1f, 0.02f}, {0, 298.0005f, 10.0f, 0.03f}, {0, 500, 10.2f, 0.01f}}, 1,
       10.0f, 0.03f},
      // Slope 0.001/K; S = 2e4, Sxx = 1.85e9, D = 1e12: sa + sb 298.
      {"T: the line's value at 298 K", "T", 1, 0,
       {{0, 250, 9.97f, 0.01f}, {0, 350, 10.07f, 0.01f}}, 1, 10.018f,
       0.0430116f + 0.0421434f},
      {"P, EoS 2 of group 3 only", "P", 2, 3,
       {{0, 298, 5.0f, 0.01f, 1}, {0, 298, 6.0f, 0.01f, 3, 0}, {1, 298, 9.9f, 0.01f, 3},
        {2, 298, 9.8f, 0.01f, 3}},
       3, 10.0f, 0.0223607f},  // sa = sqrt(5e4/1e8)
      {"P, All: every group into group 1, unweighted", "P", 2, 0,
       {{1, 298, 9.9f, 0, 2}, {2, 298, 9.8f, 0, 1}}, 1, 10.0f, 0.01f},
      // The zero esd weighs as 0.01: D = 2.25e8, a = 226000/22500.
      {"P, a zero esd among positive ones", "P", 3, 0,
       {{1, 298, 9.9f, 0.01f}, {2, 298, 9.8f, 0}, {3, 298, 9.6f, 0.02f}}, 1, 10.044444f,
       0.0179505f},
      // In single precision D of these weights comes out as +1.2e-4, not 0.
      {"P, all at one pressure: the first point", "P", 1, 0,
       {{0.3f, 298, 9.7f, 0.1f}, {0.3f, 298, 9.6f, 0.3f}, {0.3f, 298, 9.5f, 0.7f}}, 1, 9.7f,
       0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<obs> points;
    for (const pt& q : c.points) points.push_back({q.p, q.t, 64, 0, q.group, q.iuse});
    load(points);
    cell_defined = true;
    uvw(1, c.e) = 1;
    eos_grp(12 + c.e) = c.eos_group;
    vec_t_d = tarn::darray3<float>(dat.n, 2, 3, 0.0f);
    for (int i = 1; i <= dat.n; ++i) {
      vec_t_d(i, 1, c.e) = c.points[i - 1].d;
      vec_t_d(i, 2, c.e) = c.points[i - 1].s;
    }
    d0_vec.fill(-1.0f);
    sd0_vec.fill(-1.0f);
    dd::define_d0_uvw(c.axis);
    EXPECT_NEAR(d0_vec(c.e, c.slot), c.d0, 1e-4f);
    EXPECT_NEAR(sd0_vec(c.e, c.slot), c.sd0, 1e-4f);
    for (int g = 1; g <= 5; ++g) {
      if (g == c.slot) continue;
      EXPECT_EQ(d0_vec(c.e, g), -1.0f) << g;
    }
  }
}

// No estimate without cells, without any index, or on another axis.
TEST_F(RefValues, DoNeedsCellsAndIndices) {
  load({{0, 298, 64, 0}});
  vec_t_d = tarn::darray3<float>(1, 2, 3, 4.0f);
  d0_vec.fill(-1.0f);
  cell_defined = false;
  uvw(1, 1) = 1;
  dd::define_d0_uvw("P");
  EXPECT_EQ(d0_vec(1, 1), -1.0f);
  cell_defined = true;
  dd::define_d0_uvw("Q");
  EXPECT_EQ(d0_vec(1, 1), -1.0f);
  uvw(1, 1) = 0;
  dd::define_d0_uvw("P");
  EXPECT_EQ(d0_vec(1, 1), -1.0f);
  uvw(1, 1) = 1;
  dd::define_d0_uvw("p");
  EXPECT_EQ(d0_vec(1, 1), 4.0f);
}

}  // namespace
