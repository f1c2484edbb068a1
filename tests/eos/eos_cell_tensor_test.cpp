#include "eos/eos_cell_tensor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos_sets.hpp"
#include "numerics/math_general.hpp"

namespace {

using tarn_crystal_metrics::strain_tensor_type;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;

// A linear BM3 set with Berman expansion: length l0, modulus m0.
eos_type edge(float l0, float m0, float alpha) {
  eos_type e = eos_sets::make_set(2, 3, 1, true);
  e.params(1) = l0;
  e.params(2) = m0;
  e.params(3) = 12.0f;
  e.params(10) = alpha;
  e.params(11) = 0.0f;
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// Edges a, b, c of different stiffness and expansion; the volume follows.
eos_cell_type edge_cell(const std::string& system) {
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = system;
  cell.eos(1) = edge(5.0f, 100.0f, 1.0e-5f);
  cell.eos(2) = edge(6.0f, 200.0f, 2.0e-5f);
  cell.eos(3) = edge(7.0f, 400.0f, 0.5e-5f);
  tarn_eos::set_cell_types(cell);
  return cell;
}

// A monoclinic b-unique cell whose beta is 100 - 0.5 P + 0.002 dT degrees.
eos_cell_type monoclinic_cell() {
  eos_cell_type cell = edge_cell("Monoclinic b-unique");
  cell.angle_eos.iangle = 1;
  tarn_eos::init_eos_angles(cell.angle_eos);
  cell.angle_eos.angle_poly(2, 0, 1) = 100.0f;
  cell.angle_eos.angle_poly(2, 1, 1) = -0.5f;
  cell.angle_eos.angle_poly(2, 2, 1) = 0.002f;
  tarn_eos::set_cell_types(cell);
  return cell;
}

float modulus(const eos_cell_type& cell, int i, float p, float t) {
  return tarn_eos::get_k(p, t, cell.eos(i));
}

TEST(EosCellTensor, OrthorhombicCompressibilityIsDiagonal) {
  eos_cell_type cell = edge_cell("Orthorhombic");
  tarn_eos::eos_cell_loaded_check(cell);
  ASSERT_FALSE(tarn_eos::warn_eos);
  strain_tensor_type t;
  t.property_eigen = {{7.0f, 7.0f, 7.0f}};
  t.evec(1, 2) = 3.0f;
  t.frame_code = "ca";
  t.ref_index = 4;
  const float tref = cell.eos(1).tref;
  tarn_eos::get_tensor_eos(0.0f, tref, cell, "P", t);
  const float expected[3] = {10.0f, 5.0f, 2.5f};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(t.property(i, i), expected[i - 1], 1e-5f);
    EXPECT_EQ(t.property(i, i), (-1.0f / modulus(cell, i, 0.0f, tref)) * -1000.0f);
    for (int j = 1; j <= 3; ++j) {
      if (j != i) {
        EXPECT_EQ(t.property(i, j), 0.0f);
      }
    }
  }
  EXPECT_EQ(t.property_name, "Compressibility in units of inverse GPa x 10^3");
  EXPECT_EQ(t.frame_code, "CA");
  EXPECT_EQ(t.system, "Orthorhombic");
  EXPECT_EQ(t.ref_index, 0);
  // Principal values and axes are not written for orthogonal systems.
  EXPECT_EQ(t.property_eigen(1), 7.0f);
  EXPECT_EQ(t.evec(1, 2), 3.0f);
}

TEST(EosCellTensor, NamesUnitsAndExpansion) {
  struct Case {
    const char* kind;
    const char* pscale;
    const char* name;
  };
  const Case cases[] = {
      {"P", "GPa", "Compressibility in units of inverse GPa x 10^3"},
      {"compress", "kbar", "Compressibility in units of inverse kbar x 10^3"},
      {"P", "", "Compressibility in units of inverse pressure units x 10^3"},
      {"t", "GPa", "Thermal expansion x 10^5"},
      {"Thermal", "GPa", "Thermal expansion x 10^5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.pscale);
    eos_cell_type cell = edge_cell("Tetragonal");
    cell.eos(2) = cell.eos(1);
    for (int i = 1; i <= 3; ++i) cell.eos(i).pscale_name = c.pscale;
    tarn_eos::set_cell_types(cell);
    strain_tensor_type t;
    tarn_eos::get_tensor_eos(1.0f, 500.0f, cell, c.kind, t);
    EXPECT_EQ(t.property_name, c.name);
    const bool expansion = std::string(c.name).starts_with("Thermal");
    for (int i = 1; i <= 3; ++i) {
      const float value =
          expansion ? tarn_eos::alpha_cal(1.0f, 500.0f, cell.eos(i)) * 100000.0f
                    : 1000.0f / modulus(cell, i, 1.0f, 500.0f);
      EXPECT_NEAR(t.property(i, i), value, 1e-5f * std::fabs(value));
    }
    // The tetragonal constraint: the a and b elements are equal.
    EXPECT_EQ(t.property(1, 1), t.property(2, 2));
  }
}

TEST(EosCellTensor, AngleDerivativesAreZeroWhereSymmetryFixesTheAngle) {
  const eos_cell_type mono = monoclinic_cell();
  const eos_cell_type orth = edge_cell("Orthorhombic");
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    for (const char* kind : {"P", "T"}) {
      EXPECT_EQ(tarn_eos::get_angle_deriv(1.0f, 400.0f, orth, i, true, kind), 0.0f);
      EXPECT_EQ(tarn_eos::get_angle_deriv(1.0f, 400.0f, orth, i, false, kind), 0.0f);
      if (i != 2) {
        EXPECT_EQ(tarn_eos::get_angle_deriv(1.0f, 400.0f, mono, i, true, kind), 0.0f);
      }
    }
  }
}

TEST(EosCellTensor, MonoclinicAngleDerivatives) {
  const eos_cell_type cell = monoclinic_cell();
  const double rad = 3.14159265358979 / 180.0;
  // The direct angle from the polynomial, analytically.
  EXPECT_NEAR(tarn_eos::get_angle_deriv(2.0f, 400.0f, cell, 2, true, "P"), -0.5 * rad, 1e-9);
  EXPECT_NEAR(tarn_eos::get_angle_deriv(2.0f, 400.0f, cell, 2, true, "t"), 0.002 * rad, 1e-10);
  // beta* = 180 - beta, numerically from the cells.
  const float db = tarn_eos::get_angle_deriv(2.0f, 400.0f, cell, 2, false, "P");
  EXPECT_EQ(db, tarn_eos::get_angle_eos_deriv(2.0f, 400.0f, cell, 2, false, "P"));
  EXPECT_NEAR(db, 0.5 * rad, 1e-5);
  EXPECT_NEAR(tarn_eos::get_angle_eos_deriv(2.0f, 400.0f, cell, 2, true, "T"), 0.002 * rad,
              1e-7);
}

TEST(EosCellTensor, MonoclinicTensorInFrameCa) {
  const eos_cell_type cell = monoclinic_cell();
  const float p = 2.0f, t = 400.0f;
  strain_tensor_type tensor;
  tarn_eos::get_tensor_eos(p, t, cell, "P", tensor);
  EXPECT_EQ(tensor.frame_code, "");
  const float beta = 100.0f - 0.5f * p + 0.002f * (t - cell.angle_eos.tref);
  const double d1 = -1.0 / modulus(cell, 1, p, t);
  const double d3 = -1.0 / modulus(cell, 3, p, t);
  const double da2 = -0.5 * 3.14159265358979 / 180.0;
  const double e13 = ((d1 - d3) / std::tan(beta * 3.14159265358979 / 180.0) - da2) / 2.0;
  const auto& prop = tensor.property;
  EXPECT_NEAR(prop(1, 3), -1000.0 * e13, 1e-5);
  EXPECT_NEAR(prop(3, 1), prop(1, 3), 1e-7);
  EXPECT_NEAR(prop(1, 2), 0.0f, 1e-6);
  EXPECT_NEAR(prop(2, 3), 0.0f, 1e-6);
  EXPECT_NEAR(prop(2, 2), 1000.0 / modulus(cell, 2, p, t), 1e-4);
  EXPECT_NEAR(prop(3, 3), 1000.0 / modulus(cell, 3, p, t), 1e-4);
  // e11 = DA_2 / tan(beta) + D_1, scaled.
  EXPECT_NEAR(prop(1, 1), -1000.0 * (da2 / std::tan(beta * 3.14159265358979 / 180.0) + d1), 1e-4);
  // Principal values and axes: property * v = lambda v for each pair.
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    for (int i = 1; i <= 3; ++i) {
      float pv = 0.0f;
      for (int j = 1; j <= 3; ++j) pv += prop(i, j) * tensor.evec(j, k);
      EXPECT_NEAR(pv, tensor.property_eigen(k) * tensor.evec(i, k), 1e-4f);
    }
  }
  // The b axis is a principal axis of a monoclinic b-unique tensor: 90 to
  // the other two.
  EXPECT_NEAR(tensor.cell_ang(2, 2), 0.0f, 0.01f);
  EXPECT_FALSE(tarn_eos::err_eos);
}

TEST(EosCellTensor, LowerCaseFrameCodeSelectsItsFormulas) {
  const eos_cell_type cell = monoclinic_cell();
  const float p = 2.0f, t = 400.0f;
  strain_tensor_type tensor;
  tensor.frame_code = "bc";
  tarn_eos::get_tensor_eos(p, t, cell, "P", tensor);
  EXPECT_EQ(tensor.frame_code, "BC");
  // In BC, b lies along y and c* along z; beta* = 180 - beta differs from 90
  // so the corrections apply: e33 = D_3 + dB cot(beta*), e13 = dB/2 +
  // (D_1 - D_3) cot(beta*)/2.
  const double rad = 3.14159265358979 / 180.0;
  const double bstar = 180.0 - (100.0f - 0.5f * p + 0.002f * (t - cell.angle_eos.tref));
  const double s = 1.0 / std::tan(bstar * rad);
  const double d1 = -1.0 / modulus(cell, 1, p, t);
  const double d3 = -1.0 / modulus(cell, 3, p, t);
  const double db = tarn_eos::get_angle_deriv(p, t, cell, 2, false, "P");
  const auto& prop = tensor.property;
  EXPECT_NEAR(prop(1, 1), -1000.0 * d1, 1e-4);
  EXPECT_NEAR(prop(3, 3), -1000.0 * (d3 + db * s), 1e-4);
  EXPECT_NEAR(prop(1, 3), -1000.0 * (db / 2.0 + (d1 - d3) * s / 2.0), 1e-4);
  EXPECT_NEAR(prop(1, 2), 0.0f, 1e-6);
  EXPECT_NEAR(prop(2, 3), 0.0f, 1e-6);
  // The principal values do not depend on the frame.
  strain_tensor_type ca;
  tarn_eos::get_tensor_eos(p, t, cell, "P", ca);
  for (int k = 1; k <= 3; ++k) {
    float lo = 1e30f;
    for (int j = 1; j <= 3; ++j)
      lo = std::fmin(lo, std::fabs(tensor.property_eigen(k) - ca.property_eigen(j)));
    EXPECT_LT(lo, 1e-3f * std::fabs(tensor.property_eigen(k)));
  }
}

}  // namespace

namespace {

// A set that fails the sufficiency check: the tensor call returns (with
// whatever values) and the reason stays in warn_eos for the caller.
TEST(EosCellTensor, InsufficientSetLeavesItsReason) {
  for (const char* system : {"Monoclinic b-unique", "Triclinic", "Orthorhombic"}) {
    SCOPED_TRACE(system);
    eos_cell_type cell;
    tarn_eos::init_eos_cell_type(cell);
    cell.system = system;
    cell.eos(1) = edge(5.0f, 100.0f, 1.0e-5f);
    tarn_eos::set_cell_types(cell);
    strain_tensor_type t;
    tarn_eos::get_tensor_eos(1.0f, 300.0f, cell, "P", t);
    tarn_eos::eos_cell_loaded_check(cell);
    EXPECT_TRUE(tarn_eos::warn_eos);
    // Edge a itself is known.
    EXPECT_NEAR(t.property(1, 1), 1000.0f / modulus(cell, 1, 1.0f, 300.0f), 1e-4f);
  }
}

}  // namespace

namespace {

// A cell whose three angles change with P and T through their polynomials,
// so that beta* and gamma* both differ from 90 degrees (triclinic), or whose
// unique angle does (monoclinic).
eos_cell_type cell_with_angles(const std::string& system, const float (&base)[3],
                               const float (&dp)[3], const float (&dt)[3]) {
  eos_cell_type cell = edge_cell(system);
  cell.angle_eos.iangle = 1;
  tarn_eos::init_eos_angles(cell.angle_eos);
  for (int i = 1; i <= 3; ++i) {
    cell.angle_eos.angle_poly(i, 0, 1) = base[i - 1];
    cell.angle_eos.angle_poly(i, 1, 1) = dp[i - 1];
    cell.angle_eos.angle_poly(i, 1, 2) = 0.01f;
    cell.angle_eos.angle_poly(i, 2, 1) = dt[i - 1];
  }
  tarn_eos::set_cell_types(cell);
  return cell;
}

using dmat = double[3][3];

// The symmetric strain per unit of x of the Cartesian cells built in the
// frame, from central differences of their crystal-to-Cartesian matrices:
// sym(dA/dx A^-1), times the scale.
void strain_rate(const eos_cell_type& cell, float p, float t, bool in_t, float h,
                 const std::string& frame, double scale, dmat& e) {
  auto matrix = [&](float x) {
    const auto rec = in_t ? tarn_eos::get_params_cell(p, x, cell, frame)
                          : tarn_eos::get_params_cell(x, t, cell, frame);
    return rec.Cr_Orth_cel;
  };
  const auto lo = matrix((in_t ? t : p) - h);
  const auto hi = matrix((in_t ? t : p) + h);
  const auto a = matrix(in_t ? t : p);
  double m[3][3], inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = a(i + 1, j + 1);
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      inv[i][j] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  double g[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      g[i][j] = 0.0;
      for (int k = 0; k < 3; ++k)
        g[i][j] += (static_cast<double>(hi(i + 1, k + 1)) - lo(i + 1, k + 1)) / (2.0 * h) *
                   inv[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i][j] = scale * (g[i][j] + g[j][i]) / 2.0;
}

// In each Cartesian frame the tensor is the strain of the cells of the set
// expressed in that same frame, off-diagonal and correction terms included.
TEST(EosCellTensor, TensorInEveryFrameIsTheStrainOfTheCells) {
  struct Case {
    const char* name;
    eos_cell_type cell;
  };
  const Case cases[] = {
      {"triclinic", cell_with_angles("Triclinic", {84.0f, 98.0f, 106.0f}, {0.4f, -0.5f, 0.3f},
                                     {0.004f, 0.003f, -0.005f})},
      // gamma* near 86 degrees: still corrected.
      {"nearly orthogonal triclinic", cell_with_angles("Triclinic", {88.0f, 93.0f, 94.0f},
                                                       {0.2f, -0.3f, 0.25f},
                                                       {0.002f, 0.003f, -0.002f})},
      {"monoclinic c-unique", cell_with_angles("Monoclinic c-unique", {90.0f, 90.0f, 104.0f},
                                               {0.0f, 0.0f, -0.6f}, {0.0f, 0.0f, 0.004f})},
      {"monoclinic a-unique", cell_with_angles("Monoclinic a-unique", {97.0f, 90.0f, 90.0f},
                                               {0.5f, 0.0f, 0.0f}, {0.003f, 0.0f, 0.0f})},
  };
  const float p = 2.0f, t = 500.0f;
  for (const Case& c : cases) {
    tarn_eos::eos_cell_loaded_check(c.cell);
    ASSERT_FALSE(tarn_eos::warn_eos) << c.name << ": " << tarn_eos::warn_eos_mess;
    for (const char* frame : {"CA", "BC", "BA", "CB"}) {
      for (const char* kind : {"P", "T"}) {
        SCOPED_TRACE(testing::Message() << c.name << " frame " << frame << " kind " << kind);
        const bool in_t = kind[0] == 'T';
        dmat want;
        strain_rate(c.cell, p, t, in_t, in_t ? 5.0f : 0.05f, frame, in_t ? 1.0e5 : -1.0e3,
                    want);
        strain_tensor_type tensor;
        tensor.frame_code = frame;
        tarn_eos::init_err_eos();
        tarn_eos::get_tensor_eos(p, t, c.cell, kind, tensor);
        EXPECT_FALSE(tarn_eos::err_eos || tarn_eos::warn_eos);
        double big = 0.0;
        for (const auto& r : want)
          for (double x : r) big = std::fmax(big, std::fabs(x));
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(tensor.property(i, j), want[i - 1][j - 1], 2.0e-3 * big)
                << "element " << i << j;
      }
    }
  }
}

// The principal axes come ordered and signed, with their angles to the cell
// edges.
TEST(EosCellTensor, PrincipalAxesAreOrientedAndMeasured) {
  const eos_cell_type cell = cell_with_angles("Triclinic", {84.0f, 98.0f, 106.0f},
                                              {0.4f, -0.5f, 0.3f}, {0.004f, 0.003f, -0.005f});
  strain_tensor_type tensor;
  tarn_eos::get_tensor_eos(2.0f, 500.0f, cell, "P", tensor);
  const auto& v = tensor.evec;
  for (int k = 1; k <= 3; ++k) EXPECT_GE(v(k, k), 0.0f) << k;
  EXPECT_GE(std::fabs(v(1, 1)), std::fabs(v(1, 2)));
  EXPECT_GE(std::fabs(v(1, 1)), std::fabs(v(1, 3)));
  EXPECT_GE(std::fabs(v(2, 2)), std::fabs(v(2, 3)));
  const auto c = tarn_eos::get_params_cell(2.0f, 500.0f, cell);
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(testing::Message() << "edge " << i << " axis " << k);
      float dot = 0.0f;
      for (int r = 1; r <= 3; ++r) dot += c.Cr_Orth_cel(r, i) * v(r, k);
      EXPECT_NEAR(std::cos(tensor.cell_ang(i, k) * 3.14159265f / 180.0f),
                  dot / c.lengths(i), 1.0e-4f);
    }
  }
}

// The numerical angle derivatives are taken at the centre of their samples;
// an angle that bends with pressure shows it.
TEST(EosCellTensor, NumericalAngleDerivativeAtTheCentre) {
  eos_cell_type cell = monoclinic_cell();
  cell.angle_eos.angle_poly(2, 1, 2) = 0.05f;  // beta = 100 - 0.5 P + 0.05 P^2 + ...
  const double rad = 3.14159265358979 / 180.0;
  for (float p : {0.0f, 3.0f}) {
    SCOPED_TRACE(p);
    const double dbeta = (-0.5 + 0.1 * p) * rad;
    // beta* = 180 - beta in a b-unique cell.
    EXPECT_NEAR(tarn_eos::get_angle_eos_deriv(p, 400.0f, cell, 2, false, "P"), -dbeta,
                1.0e-3 * std::fabs(dbeta));
    EXPECT_NEAR(tarn_eos::get_angle_eos_deriv(p, 400.0f, cell, 2, true, "P"), dbeta,
                1.0e-3 * std::fabs(dbeta));
  }
}

// The polynomial of an angle that monoclinic symmetry fixes is not used.
TEST(EosCellTensor, MonoclinicIgnoresPolynomialsOfFixedAngles) {
  eos_cell_type cell = monoclinic_cell();
  cell.angle_eos.angle_poly(1, 0, 1) = 90.0f;
  cell.angle_eos.angle_poly(1, 1, 1) = 0.3f;
  cell.angle_eos.angle_poly(3, 0, 1) = 90.0f;
  cell.angle_eos.angle_poly(3, 2, 1) = 0.01f;
  for (int i : {1, 3}) {
    for (const char* kind : {"P", "T"}) {
      SCOPED_TRACE(testing::Message() << i << kind);
      EXPECT_EQ(tarn_eos::get_angle_deriv(1.0f, 400.0f, cell, i, true, kind), 0.0f);
    }
  }
}

}  // namespace
