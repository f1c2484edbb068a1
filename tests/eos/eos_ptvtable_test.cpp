#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "numerics/fortran_format.hpp"

using namespace tarn_eos;

namespace {

// The table is computed from a third-order Birch-Murnaghan set whose V0 grows
// linearly with temperature and whose K0 falls linearly with it.  V0 is a
// power of two, so that scaling a ratio by it and back is exact.
constexpr double ref_v0 = 32.0;
constexpr double ref_tref = 298.0;
constexpr double ref_a = 3.0e-5;      // 1/K
constexpr double ref_k0 = 160.0;      // GPa
constexpr double ref_dkdt = -0.02;    // GPa/K
constexpr double ref_kp = 4.5;

constexpr int grid_np = 8;  // 0, 2, ... 14 GPa
constexpr int grid_nt = 5;  // 300, 500, ... 1100 K

double grid_p(int i) { return 2.0 * (i - 1); }
double grid_t(int j) { return 300.0 + 200.0 * (j - 1); }

// V/V0(Tref) of the reference set at (p, t), by bisection on the BM3 pressure.
double ref_ratio(double p, double t) {
  const double k0 = ref_k0 + ref_dkdt * (t - ref_tref);
  double lo = 0.3;
  double hi = 1.5;
  for (int n = 0; n < 200; ++n) {
    const double x = 0.5 * (lo + hi);
    const double px = eos_reference::reference_pressure(2, 3, x, k0, ref_kp, 0.0, 0.0, 1.0);
    (px > p ? lo : hi) = x;
  }
  return (1.0 + ref_a * (t - ref_tref)) * 0.5 * (lo + hi);
}

// A table set on the regular grid above with np rows and nt columns.
eos_type make_table(int np = grid_np, int nt = grid_nt) {
  eos_type e;
  init_eos_type(e);
  e.title = "BM3 with linear expansion";
  e.pscale_name = "GPa";
  e.vscale_name = "cm^3/mol";
  e.imodel = -1;
  e.itherm = -1;
  e.params(1) = static_cast<float>(ref_v0);
  auto& tab = e.table;
  tab.np = np;
  tab.nt = nt;
  tab.ptv = darray3<float>(np, nt, 3);
  for (int i = 1; i <= np; ++i) {
    for (int j = 1; j <= nt; ++j) {
      tab.ptv(i, j, 1) = static_cast<float>(grid_p(i));
      tab.ptv(i, j, 2) = static_cast<float>(grid_t(j));
      tab.ptv(i, j, 3) = static_cast<float>(ref_ratio(grid_p(i), grid_t(j)));
    }
  }
  tab.pmin = tab.ptv(1, 1, 1);
  tab.pmax = tab.ptv(np, 1, 1);
  tab.tmin = tab.ptv(1, 1, 2);
  tab.tmax = tab.ptv(1, nt, 2);
  return e;
}

float tab_p(const eos_type& e, int i) { return e.table.ptv(i, 1, 1); }
float tab_t(const eos_type& e, int j) { return e.table.ptv(1, j, 2); }
float tab_v(const eos_type& e, int i, int j) { return e.table.ptv(i, j, 3); }

// Central-difference modulus -V dP/dV of row i of column j, in double.
double table_k(const eos_type& e, int i, int j) {
  const double dp = static_cast<double>(tab_p(e, i + 1)) - tab_p(e, i - 1);
  const double dv = static_cast<double>(tab_v(e, i + 1, j)) - tab_v(e, i - 1, j);
  return -static_cast<double>(tab_v(e, i, j)) * dp / dv;
}
// Its central difference over pressure.
double table_kp(const eos_type& e, int i, int j) {
  return (table_k(e, i + 1, j) - table_k(e, i - 1, j)) /
         (static_cast<double>(tab_p(e, i + 1)) - tab_p(e, i - 1));
}

// -V dP/dV of the reference set at (p, t), by a central difference of the
// BM3 pressure over x = V/V0(T).
double ref_k(double p, double t) {
  const double k0 = ref_k0 + ref_dkdt * (t - ref_tref);
  const double x = ref_ratio(p, t) / (1.0 + ref_a * (t - ref_tref));
  const double h = 1.0e-6;
  auto pr = [&](double y) {
    return eos_reference::reference_pressure(2, 3, y, k0, ref_kp, 0.0, 0.0, 1.0);
  };
  return -x * (pr(x + h) - pr(x - h)) / (2.0 * h);
}

}  // namespace

TEST(EosPtvTable, GridPointsReturnTheTable) {
  const eos_type e = make_table();
  const float v0 = e.params(1);
  // Rows up to np - 2 have their own local equations ("V"); for "P" the
  // row np - 1 lies on the linear segment to the last row.  Every column,
  // the last one too, gives its own volumes.
  for (int i = 1; i <= grid_np - 1; ++i) {
    for (int j = 1; j <= grid_nt; ++j) {
      SCOPED_TRACE(testing::Message() << "row " << i << ", column " << j);
      const float p = tab_p(e, i);
      const float t = tab_t(e, j);
      const float v = tab_v(e, i, j) * v0;
      init_err_eos();
      if (i <= grid_np - 2) {
        EXPECT_EQ(get_props_ptvtable(p, t, 0.0f, e, "V"), v);
        EXPECT_EQ(get_volume(p, t, e), v);
      }
      EXPECT_EQ(get_props_ptvtable(0.0f, t, v, e, "P"), p);
      EXPECT_EQ(get_pressure(v, t, e), p);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      EXPECT_FALSE(warn_eos) << warn_eos_mess;
    }
  }
}

TEST(EosPtvTable, VolumeBetweenGridPointsFollowsTheEquation) {
  // Local Murnaghan equations over 2 GPa rows and linear interpolation over
  // 200 K columns follow the BM3 set to 2.5e-5 of the volume up to the row
  // np - 1 and the column nt - 1; beyond them (extrapolated from row np - 2
  // and columns nt - 2, nt - 1) to 1e-4.
  struct region {
    const char* name;
    double p_lo, p_hi, t_lo, t_hi, tolerance;
  };
  const region regions[] = {{"interpolated", 0.0, 12.0, 300.0, 900.0, 2.5e-5},
                            {"last row and column", 12.0, 14.0, 900.0, 1100.0, 1.0e-4}};
  const eos_type e = make_table();
  for (const region& r : regions) {
    SCOPED_TRACE(r.name);
    double worst = 0.0;
    for (double p = r.p_lo; p <= r.p_hi; p += 0.25) {
      for (double t = r.t_lo; t <= r.t_hi; t += 25.0) {
        init_err_eos();
        const float v = get_volume(static_cast<float>(p), static_cast<float>(t), e);
        ASSERT_FALSE(err_eos) << err_eos_mess;
        const double expected = ref_ratio(p, t) * ref_v0;
        worst = std::max(worst, std::fabs(v - expected) / expected);
      }
    }
    EXPECT_LT(worst, r.tolerance) << "worst relative error " << worst;
  }
}

TEST(EosPtvTable, PressureOfTheVolumeRoundTrip) {
  // Below the row np - 1 and the column nt - 1 both directions use local
  // equations of the same rows; at and above P(np - 1) the volume comes from
  // the equation of row np - 2 and the pressure from the linear segment to
  // the last row, which differ by up to 0.02 GPa here.
  const eos_type e = make_table();
  double worst = 0.0;
  double worst_ref = 0.0;
  for (double p = 0.3; p < 12.0; p += 0.7) {
    for (double t = 310.0; t <= 900.0; t += 45.0) {
      init_err_eos();
      const float v = get_volume(static_cast<float>(p), static_cast<float>(t), e);
      const float back = get_pressure(v, static_cast<float>(t), e);
      ASSERT_FALSE(err_eos) << err_eos_mess;
      worst = std::max(worst, std::fabs(back - p));
      // The pressure at the volume of the reference set: the volume error
      // of the table times K.
      const float pv =
          get_pressure(static_cast<float>(ref_ratio(p, t) * ref_v0), static_cast<float>(t), e);
      worst_ref = std::max(worst_ref, std::fabs(pv - p));
    }
  }
  EXPECT_LT(worst, 5.0e-4) << "worst round-trip error " << worst;
  EXPECT_LT(worst_ref, 5.0e-3) << "worst error against the reference " << worst_ref;
}

TEST(EosPtvTable, LocalMurnaghanSetsOfEveryRow) {
  // K0 and K' of the local equation from the central differences of the
  // table, evaluated here in double; row r is referenced to the centre row
  // c of its five rows.
  const eos_type e = make_table();
  for (int j = 1; j <= grid_nt; ++j) {
    for (int r = 1; r <= grid_np; ++r) {
      SCOPED_TRACE(testing::Message() << "row " << r << ", column " << j);
      const int c = r > grid_np - 2 ? grid_np - 2 : std::max(r, 3);
      const double kp = table_kp(e, c, j);
      const double k0 = table_k(e, c, j) + kp * (tab_p(e, r) - tab_p(e, c));
      init_err_eos();
      const eos_type m = murn_ptv_table(r, j, e);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      EXPECT_EQ(m.imodel, 1);
      EXPECT_EQ(m.title, "Murnaghan for interpolation");
      EXPECT_EQ(m.pmodel, "Murnaghan");
      EXPECT_EQ(m.params(1), tab_v(e, r, j));
      EXPECT_NEAR(m.params(2), k0, 2.0e-6 * k0);
      EXPECT_NEAR(m.params(3), kp, 1.0e-5 * kp);
      // K' of the BM3 set is 4.5 at P = 0 and falls with pressure.
      EXPECT_GT(m.params(3), 3.5f);
      EXPECT_LT(m.params(3), 4.6f);
    }
  }
}

TEST(EosPtvTable, ThreeRowMurnaghanForm) {
  // Through rows k, k+1, k+2 (k = max(r - 2, 1)): exact at P(k+1), and half
  // a row away within 2.5e-4 of the reference set (the chord modulus of rows
  // k, k+1 stands for the modulus at row k+1).
  const eos_type e = make_table();
  for (int j = 1; j <= grid_nt; ++j) {
    for (int r = 1; r <= grid_np; ++r) {
      SCOPED_TRACE(testing::Message() << "row " << r << ", column " << j);
      const int mid = std::max(r - 2, 1) + 1;
      init_err_eos();
      EXPECT_EQ(murn_interpolate_ptv_table(r, j, tab_p(e, mid), e), tab_v(e, mid, j));
      const double p = grid_p(mid) + 1.0;
      const double expected = ref_ratio(p, grid_t(j));
      EXPECT_NEAR(murn_interpolate_ptv_table(r, j, static_cast<float>(p), e), expected,
                  2.5e-4 * expected);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosPtvTable, ConstantModulusFallsBackToKp4) {
  // Volumes halving at every 1 GPa row: every central-difference modulus is
  // 4/3 GPa, so K' comes out 0 and is replaced by 4.
  eos_type e = make_table(5, 3);
  e.params(1) = 1.0f;
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 3; ++j) {
      e.table.ptv(i, j, 1) = static_cast<float>(i - 1);
      e.table.ptv(i, j, 3) = std::ldexp(1.0f, 1 - i);
    }
  }
  init_err_eos();
  const eos_type m = murn_ptv_table(3, 1, e);
  EXPECT_FLOAT_EQ(m.params(2), 4.0f / 3.0f);
  EXPECT_EQ(m.params(3), 4.0f);
  EXPECT_EQ(get_props_ptvtable(1.5f, 500.0f, 0.0f, e, "KP"), 4.0f);
  // Three-row form through rows 1-3: Ka = 1.5, so 1.5 GPa above row 2 the
  // volume is V(2) (1 + 4)^(-1/4).
  EXPECT_FLOAT_EQ(murn_interpolate_ptv_table(3, 1, 2.5f, e), 0.5f * std::pow(5.0f, -0.25f));
  EXPECT_FALSE(err_eos) << err_eos_mess;
}

TEST(EosPtvTable, ModuliAndExpansionOfTheTable) {
  const eos_type e = make_table();
  const float v0 = e.params(1);
  // At interior grid points, rows 3..np-2 being the centres of their own
  // local equations.
  for (int i = 3; i <= grid_np - 2; ++i) {
    for (int j = 1; j <= grid_nt - 2; ++j) {
      SCOPED_TRACE(testing::Message() << "row " << i << ", column " << j);
      const float p = tab_p(e, i);
      const float t = tab_t(e, j);
      const float v = tab_v(e, i, j) * v0;
      const double k = table_k(e, i, j);
      const double kp = table_kp(e, i, j);
      const double vj = tab_v(e, i, j);
      const double vj1 = tab_v(e, i, j + 1);
      const double alpha = 2.0 * (vj1 - vj) / ((grid_t(j + 1) - grid_t(j)) * (vj + vj1));
      init_err_eos();
      EXPECT_NEAR(get_props_ptvtable(p, t, 0.0f, e, "K"), k, 2.0e-6 * k);
      EXPECT_NEAR(get_k(p, t, e), k, 2.0e-6 * k);
      EXPECT_NEAR(k_cal(v, t, e), k, 2.0e-6 * k);
      EXPECT_NEAR(get_props_ptvtable(p, t, 0.0f, e, "KP"), kp, 1.0e-5 * kp);
      EXPECT_NEAR(kp_cal(v, t, e), kp, 1.0e-5 * kp);
      EXPECT_NEAR(get_props_ptvtable(p, t, 0.0f, e, "AL"), alpha, 1.0e-6 * alpha);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      EXPECT_FALSE(warn_eos) << warn_eos_mess;
    }
  }
  // Between grid points the modulus follows the reference set; rows 1 and 2
  // take K0 from row 3 extrapolated linearly in P, which misses K'' of the
  // BM3 set by about 0.1 %.
  double worst = 0.0;
  for (double p = 0.0; p <= 12.0; p += 0.25) {
    for (double t = 300.0; t <= 900.0; t += 25.0) {
      init_err_eos();
      const float k =
          get_props_ptvtable(static_cast<float>(p), static_cast<float>(t), 0.0f, e, "K");
      ASSERT_FALSE(err_eos) << err_eos_mess;
      const double expected = ref_k(p, t);
      worst = std::max(worst, std::fabs(k - expected) / expected);
    }
  }
  EXPECT_LT(worst, 2.0e-3) << "worst relative error of K " << worst;
}

TEST(EosPtvTable, WarningsOutsideTheGrid) {
  // The whole message of the last warning raised, or none.
  struct warning_case {
    const char* request;
    float p, t, v;
    const char* message;
  };
  const warning_case cases[] = {
    {"V", 3.0f, 1200.0f, 0.0f,
     "PTV table request for T = 1200.0 bigger than Tmax = 1100.0 at P =   3.0: Linear guess made"},
    {"V", 3.0f, 250.0f, 0.0f,
     "PTV table request for T =  250.0 smaller than Tmin =  300.0 at P =  3.00: Linear guess made"},
    {"V", -1.0f, 500.0f, 0.0f,
     "PTV table request for P =  -1.00 smaller than Pmin =   0.00 at T = 500.0: Linear guess made"},
    {"V", 15.0f, 500.0f, 0.0f,
     "PTV table request for P =  15.00 bigger than Pmax =  14.00 at T = 500.0: Linear guess made"},
    {"V", 14.0f, 500.0f, 0.0f,
     "PTV table request for P =  14.00 bigger than Pmax =  14.00 at T = 500.0: Linear guess made"},
    {"AL", 15.0f, 1200.0f, 0.0f,
     "PTV table request for T = 1200.0 bigger than Tmax = 1100.0 at P =  15.0: Linear guess made"},
    {"KP", -1.0f, 500.0f, 0.0f,
     "PTV table request for P =  -1.00 smaller than Pmin =   0.00 at T = 500.0: Linear guess made"},
    {"P", 0.0f, 500.0f, 33.0f,
     "PTV table request for V =   33.0at T =  500.0 is below Pmin: Linear guess made"},
    {"P", 0.0f, 500.0f, 28.0f,
     "PTV table request for V =   28.0at T =  500.0 is above Pmax: Linear guess made"},
    {"P", 0.0f, 1200.0f, 31.0f,
     "PTV table request for T = 1200.0 bigger than Tmax = 1100.0 at P =   0.0: Linear guess made"},
    {"P", 0.0f, 250.0f, 31.0f,
     "PTV table request for T =  250.0 smaller than Tmin =  300.0 at P =  0.00: Linear guess made"},
    // Inside the searched range: T between the last two columns or on the
    // last, P between the last two rows, V between the volumes of the last
    // two rows.
    {"V", 3.0f, 1000.0f, 0.0f, ""},
    {"V", 3.0f, 1100.0f, 0.0f, ""},
    {"P", 0.0f, 1100.0f, 31.0f, ""},
    {"V", 13.0f, 500.0f, 0.0f, ""},
    {"P", 0.0f, 500.0f, 30.0f, ""},
  };
  const eos_type e = make_table();
  for (const warning_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.request << " at P = " << c.p << ", T = " << c.t
                                    << ", V = " << c.v);
    init_err_eos();
    const float result = get_props_ptvtable(c.p, c.t, c.v, e, c.request);
    EXPECT_FALSE(err_eos) << err_eos_mess;
    EXPECT_TRUE(std::isfinite(result));
    EXPECT_EQ(warn_eos, c.message[0] != '\0');
    EXPECT_EQ(warn_eos_mess, c.message);
  }
}

TEST(EosPtvTable, ExtrapolatedValues) {
  // Temperatures between T(nt - 1) and T(nt) interpolate between those two
  // columns, beyond T(nt) extrapolate from them, below T(1) from columns 1
  // and 2; pressures below P(1) use the local equation of row 1.
  const eos_type e = make_table();
  const float v0 = e.params(1);
  struct column_case {
    float t;
    int lo;  // the lower column of the pair
  };
  for (const column_case& c : {column_case{800.0f, 3}, column_case{900.0f, 4},
                               column_case{1000.0f, 4}, column_case{1100.0f, 4},
                               column_case{1300.0f, 4}, column_case{250.0f, 1}}) {
    for (int i = 1; i <= grid_np - 2; ++i) {
      SCOPED_TRACE(testing::Message() << "T = " << c.t << ", row " << i);
      const double v1 = tab_v(e, i, c.lo);
      const double v2 = tab_v(e, i, c.lo + 1);
      const double tf = (c.t - grid_t(c.lo)) / (grid_t(c.lo + 1) - grid_t(c.lo));
      const double expected = (v1 + (v2 - v1) * tf) * v0;
      EXPECT_NEAR(get_volume(tab_p(e, i), c.t, e), expected, 1.0e-6 * expected);
    }
  }
  // Pressures at and above P(np - 1) use the local equation of row np - 2:
  // V0 (1 + K' dP / K0)^(-1/K') with dP from P(np - 2), in double.
  for (int j = 1; j <= grid_nt; ++j) {
    const eos_type m = murn_ptv_table(grid_np - 2, j, e);
    for (float p : {tab_p(e, grid_np - 1), 13.0f, tab_p(e, grid_np), 16.0f}) {
      SCOPED_TRACE(testing::Message() << "column " << j << ", P = " << p);
      const double dp = static_cast<double>(p) - tab_p(e, grid_np - 2);
      const double kp = m.params(3);
      const double expected = m.params(1) * std::pow(1.0 + kp * dp / m.params(2), -1.0 / kp) * v0;
      EXPECT_NEAR(get_volume(p, tab_t(e, j), e), expected, 1.0e-6 * expected);
    }
  }
  // One GPa below the table the local equation of row 1 still follows the
  // reference set closely.
  for (int j = 1; j <= grid_nt - 1; ++j) {
    SCOPED_TRACE(testing::Message() << "column " << j);
    const double expected = ref_ratio(-1.0, grid_t(j)) * ref_v0;
    init_err_eos();
    EXPECT_NEAR(get_volume(-1.0f, tab_t(e, j), e), expected, 1.0e-4 * expected);
    EXPECT_TRUE(warn_eos);
  }
}

TEST(EosPtvTable, RequestTexts) {
  const eos_type e = make_table();
  const float p = tab_p(e, 4);
  const float t = tab_t(e, 2);
  const float kp = get_props_ptvtable(p, t, 0.0f, e, "KP");
  const float v = get_props_ptvtable(p, t, 0.0f, e, "V");
  struct request_case {
    const char* request;
    float expected;
    const char* error;
  };
  const request_case cases[] = {
      {" kp", kp, ""},
      {"kp", kp, ""},
      {"  v ", v, ""},
      {"PX", 0.0f, "Request for P to get_props_pvttable not valid"},
      {"VOL", 0.0f, "Request for V to get_props_pvttable not valid"},
      {"KPX", 0.0f, "Request for K to get_props_pvttable not valid"},
      {"g", 0.0f, "Request for G to get_props_pvttable not valid"},
      {"", 0.0f, "Request for   to get_props_pvttable not valid"},
  };
  for (const request_case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.request << '"');
    init_err_eos();
    EXPECT_EQ(get_props_ptvtable(p, t, 0.0f, e, c.request), c.expected);
    EXPECT_EQ(err_eos, c.error[0] != '\0');
    EXPECT_EQ(err_eos_mess, c.error);
  }
}

TEST(EosPtvTable, RefusesOtherModels) {
  eos_type e = make_table();
  for (int imodel : {0, 2, -2}) {
    SCOPED_TRACE(imodel);
    e.imodel = imodel;
    init_err_eos();
    EXPECT_EQ(get_props_ptvtable(3.0f, 500.0f, 0.0f, e, "V"), 0.0f);
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, "Request to get_props_pvttable with invalid imodel #" +
                                tarn::edit_i(imodel, 5));
  }
  e.imodel = 2;
  init_err_eos();
  get_props_ptvtable(3.0f, 500.0f, 0.0f, e, "K");
  EXPECT_EQ(err_eos_mess, "Request to get_props_pvttable with invalid imodel #    2");
}

TEST(EosPtvTable, RefusesTablesTooSmallForTheLocalEquations) {
  const std::string too_small =
      "PTV table too small: needs at least 5 pressures and 3 temperatures";
  const std::string incomplete =
      "PTV table incomplete: fewer values stored than its pressures and temperatures";
  struct small_case {
    const char* name;
    eos_type e;
    std::string message;
  };
  std::vector<small_case> cases;
  cases.push_back({"4 rows", make_table(4, grid_nt), too_small});
  cases.push_back({"2 columns", make_table(grid_np, 2), too_small});
  cases.push_back({"empty", make_table(), too_small});
  cases.back().e.table = pvt_table{};
  cases.push_back({"7 rows stored for 8", make_table(), incomplete});
  cases.back().e.table.ptv = make_table(grid_np - 1, grid_nt).table.ptv;
  cases.push_back({"4 columns stored for 5", make_table(), incomplete});
  cases.back().e.table.ptv = make_table(grid_np, grid_nt - 1).table.ptv;
  cases.push_back({"no volumes", make_table(), incomplete});
  cases.back().e.table.ptv = darray3<float>(grid_np, grid_nt, 2);

  for (const small_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* request : {"V", "P", "K", "KP", "AL"}) {
      SCOPED_TRACE(request);
      init_err_eos();
      EXPECT_EQ(get_props_ptvtable(2.0f, 500.0f, 31.0f, c.e, request), 0.0f);
      EXPECT_TRUE(err_eos);
      EXPECT_EQ(err_eos_mess, c.message);
    }
    init_err_eos();
    EXPECT_EQ(get_volume(2.0f, 500.0f, c.e), 0.0f);
    EXPECT_EQ(err_eos_mess, c.message);
    init_err_eos();
    EXPECT_EQ(get_pressure(31.0f, 500.0f, c.e), 0.0f);
    EXPECT_EQ(err_eos_mess, c.message);
    init_err_eos();
    (void)murn_ptv_table(1, 1, c.e);
    EXPECT_EQ(err_eos_mess, c.message);
    init_err_eos();
    EXPECT_EQ(murn_interpolate_ptv_table(3, 1, 2.0f, c.e), 0.0f);
    EXPECT_EQ(err_eos_mess, c.message);
  }
}

TEST(EosPtvTable, LocalEquationsOutsideTheGridAreRefused) {
  const eos_type e = make_table();
  struct cell {
    int r, j;
  };
  for (const cell& c : {cell{0, 1}, cell{grid_np + 1, 1}, cell{1, 0}, cell{1, grid_nt + 1},
                        cell{-3, -3}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.r << ", column " << c.j);
    const std::string where =
        "Row " + std::to_string(c.r) + " or column " + std::to_string(c.j) +
        " outside the PTV table";
    init_err_eos();
    const eos_type m = murn_ptv_table(c.r, c.j, e);
    EXPECT_EQ(err_eos_mess, where + " in murn_ptv_table");
    EXPECT_EQ(m.imodel, 1);
    EXPECT_EQ(m.params(1), 1.0f);
    init_err_eos();
    EXPECT_EQ(murn_interpolate_ptv_table(c.r, c.j, 2.0f, e), 0.0f);
    EXPECT_EQ(err_eos_mess, where + " in murn_interpolate_ptv_table");
  }
}
