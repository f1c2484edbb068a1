#include "eos/eos_cell_props.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cell_sets.hpp"
#include "eos/eos.hpp"
#include "eos_reference.hpp"

namespace {

using cell_sets::angle_poly;
using cell_sets::axis;
using cell_sets::bm3_set;
using cell_sets::direction;
using cell_sets::make_cell;
using namespace tarn_eos;

// The six quantities of one direction at (p, t), through the cell level.
std::vector<float> six(float p, float t, const eos_cell_type& cell, const axis_type& ax) {
  init_err_eos();
  return {
      get_volume_cell(p, t, cell, ax), get_press_cell(get_volume_cell(p, t, cell, ax), t, cell, ax),
      get_mod_cell(p, t, cell, ax),    get_modp_cell(p, t, cell, ax),
      get_dmdt_cell(p, t, cell, ax),   get_alpha_cell(p, t, cell, ax)};
}

// Three edge sets with different parameters and a thermal model.
struct edge_sets {
  eos_type a = cell_sets::bm3_set_dmdt(5.0f, 480.0f, 13.5f, 1, true, -0.05f);
  eos_type b = cell_sets::bm3_set_dmdt(6.2f, 390.0f, 11.0f, 1, true, -0.04f);
  eos_type c = cell_sets::bm3_set_dmdt(7.1f, 620.0f, 16.0f, 1, true, -0.08f);
};
const edge_sets& edges() {
  static const edge_sets s;
  return s;
}

eos_cell_type orth_from_edges() {
  return make_cell("ORTHORHOMBIC", {{1, edges().a}, {2, edges().b}, {3, edges().c}});
}

TEST(EosCellProps, FallbacksOfUnsetDirectionsAndAxesWithoutEoS) {
  const eos_cell_type orth = orth_from_edges();
  const std::vector<float> fallback = {10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (int ieos : {-1, -3, 7}) {
    SCOPED_TRACE(ieos);
    EXPECT_EQ(six(2.0f, 400.0f, orth, axis(ieos)), fallback);
    EXPECT_EQ(get_v0_cell(orth, axis(ieos)), 10.0f);
  }
  // An axis without an EoS (d100 of an orthorhombic set is never used).
  EXPECT_EQ(six(2.0f, 400.0f, orth, axis(4)), fallback);
  EXPECT_EQ(get_v0_axis(orth, 4), 10.0f);
  EXPECT_EQ(get_volume_axis(2.0f, 400.0f, orth, 9), 10.0f);
  // A direction of an unknown type.
  EXPECT_EQ(get_volume_general(2.0f, 400.0f, orth, direction(1.0f, 1.0f, 0.0f, "X")), 10.0f);
  EXPECT_EQ(get_volume_general(2.0f, 400.0f, orth, direction(1.0f, 1.0f, 0.0f, "u")),
            get_volume_general(2.0f, 400.0f, orth, direction(1.0f, 1.0f, 0.0f, "U")));
  // Code 4 evaluates the set of the unique axis; it has no reference value.
  eos_cell_type unique = orth;
  unique.unique = 3;
  unique.loaded(2) = axis_unique;
  EXPECT_EQ(get_volume_axis(2.0f, 400.0f, unique, 2), get_volume(2.0f, 400.0f, edges().c));
  EXPECT_EQ(get_mod_axis(2.0f, 400.0f, unique, 2), get_k(2.0f, 400.0f, edges().c));
  EXPECT_EQ(get_v0_axis(unique, 2), 10.0f);
}

TEST(EosCellProps, SymmetryAxisFollowsEdgeA) {
  const eos_type v = bm3_set(120.0f, 150.0f, 4.0f, 1, false);
  const eos_type c = edges().c;
  // A uniaxial set given by V and c: a is calculated and b follows it.
  for (const char* system : {"TETRAGONAL", "HEXAGONAL"}) {
    SCOPED_TRACE(system);
    const eos_cell_type cell = make_cell(system, {{0, v}, {3, c}});
    ASSERT_EQ(cell.loaded(1), axis_calculated);
    ASSERT_EQ(cell.loaded(2), axis_symmetry);
    eos_cell_loaded_check(cell);
    EXPECT_FALSE(warn_eos) << warn_eos_mess;
    const float f = std::string(system) == "TETRAGONAL" ? 1.0f : 0.8660254f;
    for (float p : {0.0f, 6.0f}) {
      for (float t : {298.0f, 800.0f}) {
        SCOPED_TRACE(testing::Message() << "P " << p << " T " << t);
        const float a = get_volume_axis(p, t, cell, 1);
        EXPECT_FLOAT_EQ(a, std::sqrt(get_volume(p, t, v) / (f * get_volume(p, t, c))));
        EXPECT_EQ(six(p, t, cell, axis(2)), six(p, t, cell, axis(1)));
        init_err_eos();
        const auto record = get_params_cell(p, t, cell);
        EXPECT_FALSE(err_eos || warn_eos);
        EXPECT_EQ(record.lengths(1), a);
        EXPECT_EQ(record.lengths(2), a);
        EXPECT_EQ(record.lengths(3), get_volume(p, t, c));
      }
    }
    EXPECT_EQ(get_v0_axis(cell, 2), get_v0_axis(cell, 1));
    EXPECT_FLOAT_EQ(get_v0_axis(cell, 1), std::sqrt(120.0f / (f * 7.1f)));
  }
  // Given by a and c: b has exactly the values of a's own set.
  const eos_cell_type cell = make_cell("TETRAGONAL", {{1, edges().a}, {3, c}});
  ASSERT_EQ(cell.loaded(2), axis_symmetry);
  EXPECT_EQ(six(4.0f, 600.0f, cell, axis(2)), six(4.0f, 600.0f, cell, axis(1)));
  EXPECT_EQ(get_mod_axis(4.0f, 600.0f, cell, 2), get_k(4.0f, 600.0f, edges().a));
  EXPECT_EQ(get_v0_axis(cell, 2), get_volume(0.0f, 298.0f, edges().a));
}

TEST(EosCellProps, CubicDirectionsAndPlanes) {
  // Edge a of 5 at P = 0, T = tref.
  const eos_cell_type cell = make_cell("CUBIC", {{1, bm3_set(5.0f, 480.0f, 13.5f)}});
  struct Case {
    axis_type dir;
    float want;
  };
  const std::vector<Case> cases = {
      {direction(1.0f, 1.0f, 0.0f, "U"), 5.0f * std::sqrt(2.0f)},
      {direction(1.0f, 1.0f, 0.0f, "u"), 5.0f * std::sqrt(2.0f)},
      {direction(1.0f, 1.0f, 0.0f, "H"), 5.0f / std::sqrt(2.0f)},
      {direction(1.0f, 1.0f, 1.0f, "U"), 5.0f * std::sqrt(3.0f)},
      {direction(0.0f, 2.0f, 0.0f, "h"), 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.dir.vtype << " " << c.dir.vector(1) << c.dir.vector(2) << c.dir.vector(3));
    init_err_eos();
    EXPECT_FLOAT_EQ(get_volume_cell(0.0f, 298.0f, cell, c.dir), c.want);
    EXPECT_FLOAT_EQ(get_v0_cell(cell, c.dir), c.want);
    EXPECT_FALSE(err_eos || warn_eos);
  }
  const auto record = get_params_cell(0.0f, 298.0f, cell);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(record.lengths(i), 5.0f);
    EXPECT_EQ(record.angles(i), 90.0f);
  }
  EXPECT_EQ(get_v0_axis(cell, 0), 125.0f);
  EXPECT_EQ(get_v0_cell(cell, axis(0)), 125.0f);
}

TEST(EosCellProps, HexagonalCell) {
  const eos_cell_type cell = make_cell("HEXAGONAL", {{1, edges().a}, {3, edges().c}});
  for (float p : {0.0f, 5.0f}) {
    SCOPED_TRACE(p);
    const float a = get_volume(p, 500.0f, edges().a);
    const float c = get_volume(p, 500.0f, edges().c);
    init_err_eos();
    const auto record = get_params_cell(p, 500.0f, cell);
    EXPECT_EQ(record.angles(1), 90.0f);
    EXPECT_EQ(record.angles(2), 90.0f);
    EXPECT_EQ(record.angles(3), 120.0f);
    EXPECT_FLOAT_EQ(get_volume_cell(p, 500.0f, cell, axis(0)), 0.8660254f * a * a * c);
    EXPECT_FLOAT_EQ(get_volume_cell(p, 500.0f, cell, direction(1.0f, 0.0f, 0.0f, "U")), a);
    EXPECT_FLOAT_EQ(get_volume_cell(p, 500.0f, cell, direction(0.0f, 0.0f, 1.0f, "H")), c);
    EXPECT_FLOAT_EQ(get_volume_cell(p, 500.0f, cell, direction(1.0f, 0.0f, 0.0f, "H")),
                    a * 0.8660254f);
    EXPECT_FALSE(err_eos || warn_eos);
  }
}

TEST(EosCellProps, OrthorhombicVolumeFromThreeEdges) {
  const eos_cell_type cell = orth_from_edges();
  ASSERT_EQ(cell.loaded(0), axis_calculated);
  for (float p : {0.0f, 3.0f, 12.0f}) {
    for (float t : {298.0f, 650.0f, 1000.0f}) {
      SCOPED_TRACE(testing::Message() << "P " << p << " T " << t);
      init_err_eos();
      const float a = get_volume(p, t, edges().a);
      const float b = get_volume(p, t, edges().b);
      const float c = get_volume(p, t, edges().c);
      const float ma = get_k(p, t, edges().a);
      const float mb = get_k(p, t, edges().b);
      const float mc = get_k(p, t, edges().c);
      EXPECT_EQ(get_volume_cell(p, t, cell, axis(0)), a * b * c);
      EXPECT_EQ(get_mod_cell(p, t, cell, axis(0)), 1.0f / (1.0f / ma + 1.0f / mb + 1.0f / mc));
      EXPECT_FLOAT_EQ(get_params_cell(p, t, cell).volume, a * b * c);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
  EXPECT_EQ(get_v0_axis(cell, 0), 5.0f * 6.2f * 7.1f);
}

TEST(EosCellProps, MonoclinicUniqueAngle) {
  // Edges of 5 at P = 0 and T = tref, so abc = 125.
  const eos_type edge = bm3_set(5.0f, 480.0f, 13.5f);
  struct Case {
    const char* name;
    float v0;  // s = v0 / 125
    const char* label;
    bool obtuse;
    int angle;
    float want;
  };
  const std::vector<Case> cases = {
      {"V = abc", 125.0f, "b", true, 2, 90.0f},        {"obtuse", 62.5f, "b", true, 2, 150.0f},
      {"acute", 62.5f, "b", false, 2, 30.0f},          {"unique c", 62.5f, "c", true, 3, 150.0f},
      {"unique a", 100.0f, "A", false, 1, 53.130102f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_cell_type cell =
        make_cell("MONOCLINIC",
                  {{0, bm3_set(c.v0, 160.0f, 4.0f, 0, false)}, {1, edge}, {2, edge}, {3, edge}});
    cell.unique_label = c.label;
    cell.obtuse(c.angle) = c.obtuse;
    set_cell_types(cell);
    init_err_eos();
    const auto record = get_params_cell(0.0f, 298.0f, cell);
    EXPECT_FALSE(err_eos || warn_eos) << err_eos_mess << warn_eos_mess;
    for (int i = 1; i <= 3; ++i) {
      if (i == c.angle) {
        EXPECT_FLOAT_EQ(record.angles(i), c.want);
      } else {
        EXPECT_EQ(record.angles(i), 90.0f);
      }
    }
  }
  // With an angle polynomial the unique angle is the polynomial's, and one
  // outside 0-180 degrees is reported and replaced by 90.
  const angle_poly poly{90.0f, 100.0f, 90.0f, -1.0f};
  const eos_cell_type cell =
      make_cell("MONOCLINIC b-unique", {{1, edge}, {2, edge}, {3, edge}}, &poly);
  ASSERT_EQ(cell.loaded(0), axis_calculated);
  init_err_eos();
  EXPECT_FLOAT_EQ(get_params_cell(20.0f, 298.0f, cell).angles(2), 80.0f);
  EXPECT_FALSE(err_eos || warn_eos);
  const auto record = get_params_cell(150.0f, 298.0f, cell);
  EXPECT_EQ(record.angles(2), 90.0f);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, "Angle polynomial predicted cell angle <0 or >180: reset to 90deg");
  EXPECT_FLOAT_EQ(record.lengths(1), get_volume(150.0f, 298.0f, edge));
}

TEST(EosCellProps, TriclinicAngles) {
  // A cell 5, 6, 7, 80, 95, 105 given by its volume, edges and d-spacings.
  tarn_crystal_metrics::cell_metrics_type want;
  tarn_crystal_metrics::set_crystal_cell({5.0f, 6.0f, 7.0f}, {80.0f, 95.0f, 105.0f}, want);
  eos_cell_type cell =
      make_cell("TRICLINIC", {{0, bm3_set(want.volume, 160.0f, 4.0f, 0, false)},
                              {1, bm3_set(5.0f, 480.0f, 13.5f)},
                              {2, bm3_set(6.0f, 480.0f, 13.5f)},
                              {3, bm3_set(7.0f, 480.0f, 13.5f)},
                              {4, bm3_set(1.0f / want.rec_lengths(1), 480.0f, 13.5f)},
                              {5, bm3_set(1.0f / want.rec_lengths(2), 480.0f, 13.5f)},
                              {6, bm3_set(1.0f / want.rec_lengths(3), 480.0f, 13.5f)}});
  cell.obtuse(1) = false;
  init_err_eos();
  auto record = get_params_cell(0.0f, 298.0f, cell);
  EXPECT_FALSE(err_eos || warn_eos) << warn_eos_mess;
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(record.angles(i), want.angles(i), 2.0e-3f) << i;
  // Every angle taken acute.
  cell.obtuse.fill(false);
  record = get_params_cell(0.0f, 298.0f, cell);
  EXPECT_NEAR(record.angles(2), 85.0f, 2.0e-3f);
  EXPECT_NEAR(record.angles(3), 75.0f, 2.0e-3f);

  // With angle polynomials: V is calculated and the angles are the
  // polynomials'.
  const angle_poly poly{84.0f, 97.0f, 106.0f, 0.02f};
  const eos_cell_type with_poly =
      make_cell("TRICLINIC", {{1, edges().a}, {2, edges().b}, {3, edges().c}}, &poly);
  ASSERT_EQ(with_poly.loaded(0), axis_calculated);
  init_err_eos();
  record = get_params_cell(10.0f, 298.0f, with_poly);
  EXPECT_FALSE(err_eos || warn_eos) << warn_eos_mess;
  EXPECT_FLOAT_EQ(record.angles(1), 84.2f);
  EXPECT_FLOAT_EQ(record.angles(2), 97.2f);
  EXPECT_FLOAT_EQ(record.angles(3), 106.2f);
  EXPECT_NEAR(get_volume_cell(10.0f, 298.0f, with_poly, axis(0)), record.volume,
              1.0e-5f * record.volume);
}

TEST(EosCellProps, CellOfAnIncompleteSetAndFrameCodes) {
  const eos_type e = edges().a;
  const angle_poly poly{90.0f, 100.0f, 90.0f};
  struct Case {
    eos_cell_type cell;
    const char* message;
  };
  const std::vector<Case> cases = {
      {make_cell("ORTHORHOMBIC", {{1, e}, {2, e}}),
       "Orthorhombic crystal system, but not enough EoS loaded to do calculations"},
      {make_cell("MONOCLINIC",
                 {{0, bm3_set(120.0f, 160.0f, 4.0f, 0, false)}, {1, e}, {2, e}, {3, e}}),
       "Monoclinic crystal system, but unique axis not defined"},
      {make_cell("MONOCLINIC b-unique",
                 {{0, bm3_set(120.0f, 160.0f, 4.0f, 0, false)}, {1, e}, {2, e}, {3, e}}, &poly),
       "More than required EoS are loaded with angles: either delete angle polynomial or 1 EoS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    init_err_eos();
    const auto record = get_params_cell(1.0f, 400.0f, c.cell);
    EXPECT_TRUE(warn_eos);
    EXPECT_EQ(warn_eos_mess, c.message);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(record.lengths(i), 10.0f);
      EXPECT_EQ(record.angles(i), 90.0f);
    }
  }
  const eos_cell_type cell = orth_from_edges();
  EXPECT_EQ(get_params_cell(1.0f, 400.0f, cell).frame_code, "");
  EXPECT_EQ(get_params_cell(1.0f, 400.0f, cell, "bcx").frame_code, "BC");
}

// Edge sets whose thermal model fails at and below 0 K (Fei), with dM/dT.
struct fei_sets {
  eos_type a = cell_sets::bm3_set_dmdt(5.0f, 480.0f, 13.5f, 2, true, -0.05f);
  eos_type b = cell_sets::bm3_set_dmdt(6.2f, 390.0f, 11.0f, 2, true, -0.03f);
  eos_type c = cell_sets::bm3_set_dmdt(7.1f, 620.0f, 16.0f, 2, true, -0.08f);
};

// A direction along an edge has the properties of the edge's own set, also
// at 100 K, near 0 K where the thermal model of these sets fails.
TEST(EosCellProps, GeneralPropertiesOfAnEdgeMatchItsOwn) {
  const fei_sets s;
  const eos_cell_type cell = make_cell("ORTHORHOMBIC", {{1, s.a}, {2, s.b}, {3, s.c}});
  init_err_eos();
  get_volume(0.0f, 0.0f, s.a);
  ASSERT_TRUE(err_eos);  // the model fails at 0 K
  struct Case {
    axis_type dir;
    int edge;
    float scale;  // length of the direction over the edge
  };
  const std::vector<Case> cases = {
      {direction(1.0f, 0.0f, 0.0f, "U"), 1, 1.0f},
      {direction(0.0f, 2.0f, 0.0f, "U"), 2, 2.0f},
      {direction(0.0f, 0.0f, 1.0f, "H"), 3, 1.0f},
  };
  for (float t : {100.0f, 300.0f}) {
    for (float p : {0.0f, 5.0f}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge << " P " << p << " T " << t);
        init_err_eos();
        const float l = get_volume_axis(p, t, cell, c.edge);
        const float m = get_mod_axis(p, t, cell, c.edge);
        const float mp = get_modp_axis(p, t, cell, c.edge);
        const float mt = get_dmdt_axis(p, t, cell, c.edge);
        const float al = get_alpha_axis(p, t, cell, c.edge);
        ASSERT_FALSE(err_eos) << err_eos_mess;
        const auto props = get_props_general(p, t, cell, c.dir);
        EXPECT_FLOAT_EQ(props(1), l * c.scale);
        EXPECT_NEAR(props(2), m, 1.0e-5f * m);
        EXPECT_NEAR(props(3), mp, 1.0e-5f * mp);
        EXPECT_EQ(props(4), 0.0f);
        EXPECT_NEAR(props(5), mt, 1.0e-5f * std::fabs(mt));
        EXPECT_NEAR(props(6), al, 1.0e-5f * std::fabs(al));
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
}

TEST(EosCellProps, GeneralModulusOfADirectionThatExpandsUnderPressure) {
  // c = V / (ab) of stiff V and soft a, b grows with pressure.
  const eos_type v = bm3_set(190.0f, 150.0f, 4.0f, 0, false);
  const eos_type a = bm3_set(5.0f, 200.0f, 12.0f);
  const eos_type b = bm3_set(6.0f, 220.0f, 12.0f);
  const eos_cell_type cell = make_cell("ORTHORHOMBIC", {{0, v}, {1, a}, {2, b}});
  for (float p : {0.0f, 4.0f}) {
    SCOPED_TRACE(p);
    init_err_eos();
    const float mc = get_mod_axis(p, 298.0f, cell, 3);
    ASSERT_LT(mc, 0.0f);
    EXPECT_NEAR(get_mod_general(p, 298.0f, cell, direction(0.0f, 0.0f, 1.0f, "U")), mc,
                2.0e-3f * std::fabs(mc));
  }
}

TEST(EosCellProps, PressureAtALength) {
  const eos_cell_type orth = orth_from_edges();
  const eos_cell_type tetr = make_cell("TETRAGONAL", {{1, edges().a}, {3, edges().c}});
  struct Case {
    const char* name;
    const eos_cell_type* cell;
    axis_type dir;
  };
  const std::vector<Case> cases = {
      {"own set", &orth, axis(2)},
      {"calculated", &orth, axis(0)},
      {"same as a", &tetr, axis(2)},
      {"direction", &orth, direction(1.0f, 1.0f, 0.0f, "U")},
      {"plane", &orth, direction(1.0f, 1.0f, 1.0f, "H")},
  };
  for (const auto& c : cases) {
    for (float p : {0.0f, 3.0f, 10.0f}) {
      for (float t : {298.0f, 700.0f}) {
        SCOPED_TRACE(testing::Message() << c.name << " P " << p << " T " << t);
        init_err_eos();
        const float l = get_volume_cell(p, t, *c.cell, c.dir);
        EXPECT_NEAR(get_press_cell(l, t, *c.cell, c.dir), p, 0.01f);
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
  // A length that the direction never reaches.
  init_err_eos();
  const float p = get_press_cell(100.0f, 298.0f, orth, direction(1.0f, 1.0f, 0.0f, "U"));
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, "Pressure search did not reach the requested volume or length");
  EXPECT_TRUE(std::isfinite(p));
}

TEST(EosCellProps, PropertiesOfTheThirdAxis) {
  const eos_cell_type orth = orth_from_edges();
  init_err_eos();
  const auto props = get_props_third(4.0f, 600.0f, orth, 0);
  EXPECT_EQ(props(1), get_volume_axis(4.0f, 600.0f, orth, 0));
  EXPECT_EQ(props(2), get_mod_axis(4.0f, 600.0f, orth, 0));
  EXPECT_EQ(props(3), get_modp_axis(4.0f, 600.0f, orth, 0));
  EXPECT_EQ(props(4), 0.0f);
  EXPECT_EQ(props(5), get_dmdt_axis(4.0f, 600.0f, orth, 0));
  EXPECT_EQ(props(6), get_alpha_axis(4.0f, 600.0f, orth, 0));
  // Whatever the code: an edge with its own set is still calculated from
  // the others.
  const eos_cell_type full =
      make_cell("ORTHORHOMBIC", {{0, bm3_set(220.0f, 160.0f, 4.0f, 1, false)},
                                 {1, edges().a},
                                 {2, edges().b},
                                 {3, edges().c}});
  const auto third = get_props_third(0.0f, 298.0f, full, 1);
  EXPECT_FLOAT_EQ(third(1), 220.0f / (6.2f * 7.1f));
  EXPECT_EQ(third(4), 0.0f);
  EXPECT_FALSE(err_eos) << err_eos_mess;
}

}  // namespace

namespace {

// The reference values are those at the reference pressure and temperature
// of the shared set.
TEST(EosCellProps, ReferenceValuesAtTheSharedReferenceConditions) {
  edge_sets s = edges();
  for (eos_type* e : {&s.a, &s.b, &s.c}) {
    e->pref = 1.5f;
    e->tref = 500.0f;
  }
  const eos_cell_type cell = make_cell("ORTHORHOMBIC", {{1, s.a}, {2, s.b}, {3, s.c}});
  ASSERT_EQ(cell.common_eos.pref, 1.5f);
  ASSERT_EQ(cell.common_eos.tref, 500.0f);
  const axis_type dir = direction(1.0f, 1.0f, 0.0f, "U");
  init_err_eos();
  EXPECT_EQ(get_v0_axis(cell, 1), get_volume(1.5f, 500.0f, s.a));
  EXPECT_EQ(get_v0_axis(cell, 0), get_volume_third(1.5f, 500.0f, cell, 0));
  EXPECT_EQ(get_v0_cell(cell, axis(2)), get_volume(1.5f, 500.0f, s.b));
  EXPECT_EQ(get_v0_cell(cell, dir), get_volume_general(1.5f, 500.0f, cell, dir));
  EXPECT_NE(get_v0_cell(cell, dir), get_volume_general(0.0f, 500.0f, cell, dir));
  EXPECT_FALSE(err_eos || warn_eos);
}

// Below 220 K the temperature grid is not centred on T; the expansion is
// still the slope at T over the length at T.
TEST(EosCellProps, GeneralExpansionAtLowTemperature) {
  const eos_cell_type cell = orth_from_edges();
  const axis_type dir = direction(1.0f, 0.0f, 0.0f, "U");
  for (float t : {30.0f, 60.0f, 100.0f}) {
    SCOPED_TRACE(t);
    init_err_eos();
    const float want = get_alpha_axis(0.0f, t, cell, 1);
    // Single-precision lengths leave about 4e-4 of noise in the slope.
    EXPECT_NEAR(get_alpha_general(0.0f, t, cell, dir), want, 6.0e-4f * std::fabs(want));
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
}

// Edge a of a cubic set in tension, its modulus falling with T: at -17 GPa
// the edge has a length, modulus and dM/dP, but its own dM/dT and expansion
// cannot be found; [1 0 0] gives the quantities that exist and reports the
// others by name.  At -20 GPa the edge has no length and every quantity is
// reported.
TEST(EosCellProps, GeneralDirectionReportsTheQuantitiesThatDoNotExist) {
  const eos_cell_type cell =
      make_cell("CUBIC", {{1, cell_sets::bm3_set_dmdt(5.0f, 300.0f, 12.0f, 1, true, -0.3f)}});
  const axis_type dir = direction(1.0f, 0.0f, 0.0f, "U");
  const char* names[] = {"", "", "The modulus of the direction cannot be calculated at this P and T: ",
                         "dM/dP of the direction cannot be calculated at this P and T: ", "",
                         "dM/dT of the direction cannot be calculated at this P and T: ",
                         "The expansion of the direction cannot be calculated at this P and T: "};
  const struct {
    float p;
    bool exists[7];  // by the index of the property vector
  } cases[] = {
      // The edge's expansion and dM/dT exist at -17 GPa, though the stencil
      // of the usual temperature step reaches states beyond its limit.
      {-17.0f, {false, true, true, true, false, true, true}},
      {-20.0f, {false, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    init_err_eos();
    const float own[] = {0.0f,
                         get_volume_axis(c.p, 298.0f, cell, 1),
                         get_mod_axis(c.p, 298.0f, cell, 1),
                         get_modp_axis(c.p, 298.0f, cell, 1),
                         0.0f,
                         get_dmdt_axis(c.p, 298.0f, cell, 1),
                         get_alpha_axis(c.p, 298.0f, cell, 1)};
    tarn::farray<std::string, 6> errors;
    init_err_eos();
    const property_vector props = get_props_general(c.p, 298.0f, cell, dir, &errors);
    EXPECT_EQ(err_eos, !c.exists[1]);
    for (int i : {1, 2, 3, 5, 6}) {
      SCOPED_TRACE(i);
      if (c.exists[i]) {
        EXPECT_TRUE(errors(i).empty()) << errors(i);
        EXPECT_NEAR(props(i), own[i], 1.0e-5f * std::fabs(own[i]));
      } else {
        EXPECT_FALSE(errors(i).empty());
        EXPECT_TRUE(errors(i).starts_with(names[i])) << errors(i);
      }
    }
  }
  // The routine of one quantity reports its own error only.
  init_err_eos();
  EXPECT_NEAR(get_mod_general(-17.0f, 298.0f, cell, dir), get_mod_axis(-17.0f, 298.0f, cell, 1),
              0.01f);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  get_alpha_general(-17.0f, 298.0f, cell, dir);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  get_alpha_general(-20.0f, 298.0f, cell, dir);
  EXPECT_TRUE(err_eos);
  EXPECT_TRUE(err_eos_mess.starts_with(names[6])) << err_eos_mess;
  init_err_eos();
}

// ---- General directions against the metric in double precision -------------

namespace metric_reference {

// A linear (or volume) BM3 set with Berman expansion and constant dM/dT.
struct edge {
  double l0, m0, mp, dmdt, a0, a1;
  bool linear = true;
};

eos_type library_set(const edge& e) {
  eos_type s = cell_sets::bm3_set_dmdt(static_cast<float>(e.l0), static_cast<float>(e.m0),
                                       static_cast<float>(e.mp), 1, e.linear,
                                       static_cast<float>(e.dmdt));
  s.params(10) = static_cast<float>(e.a0);
  s.params(11) = static_cast<float>(e.a1);
  set_eos_use(s);
  set_eos_implied_values(s);
  return s;
}

// The length (or volume) at P and T: V0(T) = V0 (1 + (a0 + a1 dT / 2) dT)
// (Berman 1988), K(T) = K0 + dK/dT dT, and the BM3 of the volume L^3 with
// the volume moduli M / 3 and expansion 3 alpha of a linear set, solved by
// bisection.
double length(const edge& e, double p, double t) {
  const double s = e.linear ? 3.0 : 1.0;
  const double dt = t - 298.0;
  const double v0 = e.linear ? e.l0 * e.l0 * e.l0 : e.l0;
  const double v0t = v0 * (1.0 + (s * e.a0 + 0.5 * s * e.a1 * dt) * dt);
  const double k = (e.m0 + e.dmdt * dt) / s;
  const double kp = e.mp / s;
  double lo = 0.7, hi = 1.2;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (eos_reference::reference_pressure(2, 3, mid, k, kp, 0.0, 0.0, v0t) > p ? lo : hi) = mid;
  }
  const double v = v0t * 0.5 * (lo + hi);
  return e.linear ? std::cbrt(v) : v;
}

// A cell: edges a, b, c (c from V / (a b sin beta) when the volume is
// given instead), angles alpha, beta, gamma of the polynomial
// angle + dp P + dp2 P^2 + dt dT + dpdt P dT (monoclinic: beta only).
struct cell {
  std::string system;
  edge a, b, c;
  bool c_from_volume = false;
  angle_poly angles;
};

eos_cell_type library_cell(const cell& c) {
  std::vector<std::pair<int, eos_type>> axes = {{1, library_set(c.a)}, {2, library_set(c.b)}};
  axes.emplace_back(c.c_from_volume ? 0 : 3, library_set(c.c));
  return make_cell(c.system, axes, &c.angles);
}

double angle(const angle_poly& a, double base, double p, double t) {
  const double dt = t - 298.0;
  const double deg = base + double(a.dp) * p + double(a.dp2) * p * p + double(a.dt) * dt +
                     double(a.dpdt) * p * dt;
  return deg * std::acos(-1.0) / 180.0;
}

// The length of [uvw] (direct) or the spacing of (hkl) from the metric.
double direction_length(const cell& c, const axis_type& dir, double p, double t) {
  const bool mono = c.system.starts_with("Mono");
  const double al = mono ? std::acos(0.0) : angle(c.angles, c.angles.alpha, p, t);
  const double be = angle(c.angles, c.angles.beta, p, t);
  const double ga = mono ? std::acos(0.0) : angle(c.angles, c.angles.gamma, p, t);
  const double a = length(c.a, p, t), b = length(c.b, p, t);
  const double cc = c.c_from_volume ? length(c.c, p, t) / (a * b * std::sin(be)) : length(c.c, p, t);
  const double g[3][3] = {{a * a, a * b * std::cos(ga), a * cc * std::cos(be)},
                          {a * b * std::cos(ga), b * b, b * cc * std::cos(al)},
                          {a * cc * std::cos(be), b * cc * std::cos(al), cc * cc}};
  const double u[3] = {dir.vector(1), dir.vector(2), dir.vector(3)};
  double m[3][3];
  if (dir.vtype == "U") {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = g[i][j];
  } else {
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        m[j][i] = (g[(i + 1) % 3][(j + 1) % 3] * g[(i + 2) % 3][(j + 2) % 3] -
                   g[(i + 1) % 3][(j + 2) % 3] * g[(i + 2) % 3][(j + 1) % 3]) / det;
  }
  double q = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q += u[i] * m[i][j] * u[j];
  return dir.vtype == "U" ? std::sqrt(q) : 1.0 / std::sqrt(q);
}

// L, M = -L dP/dL, dM/dP, dM/dT and alpha = dlnL/dT by central differences
// of the double-precision length.
struct props {
  double l, m, mp, dmdt, alpha;
};
props direction_props(const cell& c, const axis_type& dir, double p, double t) {
  const auto y = [&](double x, double tk) { return std::log(direction_length(c, dir, x, tk)); };
  const auto mod = [&](double x, double tk) {
    return -1.0 / eos_reference::five_point([&](double s) { return y(s, tk); }, x, 1.0e-3);
  };
  return {direction_length(c, dir, p, t), mod(p, t),
          eos_reference::five_point([&](double s) { return mod(s, t); }, p, 1.0e-2),
          eos_reference::five_point([&](double s) { return mod(p, s); }, t, 0.05),
          eos_reference::five_point([&](double s) { return y(p, s); }, t, 1.0)};
}

}  // namespace metric_reference

// M, M', dM/dT and alpha of general directions of two monoclinic cells (one
// with edge c from the volume, of negative linear compressibility) and a
// triclinic cell, angles varying with P and T: within 1e-3 of the metric
// reference plus half the resolution CELL PROPS prints.
TEST(EosCellProps, GeneralDirectionsFollowTheDerivativesOfTheMetric) {
  using metric_reference::cell;
  using metric_reference::edge;
  const angle_poly beta{90.0f, 100.0f, 90.0f, -0.5f, 0.002f, 0.01f, 0.0f, 0.001f};
  const angle_poly tric{80.0f, 95.0f, 105.0f, -0.3f, 0.003f, 0.004f, 0.0f, -0.0005f};
  const edge a{5.0, 300.0, 12.0, -0.02, 1.0e-5, 0.0};
  const edge b{6.0, 400.0, 9.0, -0.03, 2.0e-5, 1.0e-8};
  const edge c{7.0, 200.0, 15.0, -0.01, 0.5e-5, 0.0};
  const cell cells[] = {
      {"Monoclinic B-unique", a, b, c, false, beta},
      {"Monoclinic B-unique", {5.0, 200.0, 12.0, -0.02, 1.0e-5, 0.0},
       {6.0, 220.0, 12.0, -0.03, 2.0e-5, 0.0}, {207.0, 150.0, 4.0, -0.02, 3.0e-5, 0.0, false},
       true, beta},
      {"Triclinic", a, b, c, false, tric},
  };
  const std::vector<axis_type> dirs = {
      direction(1.0f, 0.0f, 1.0f, "U"),  direction(1.0f, 1.0f, 0.0f, "U"),
      direction(-1.0f, 0.0f, 1.0f, "U"), direction(1.0f, 1.0f, 1.0f, "U"),
      direction(2.0f, -1.0f, 1.0f, "U"), direction(0.0f, 0.0f, 1.0f, "U"),
      direction(1.0f, 0.0f, 1.0f, "H"),  direction(1.0f, 1.0f, 1.0f, "H"),
      direction(0.0f, 1.0f, 1.0f, "H"),  direction(-1.0f, 0.0f, 2.0f, "H"),
  };
  struct state {
    float p, t;
  };
  const state states[] = {{0.0f, 298.0f}, {3.0f, 298.0f}, {0.0f, 700.0f}, {3.0f, 700.0f}};
  int near_zero = 0;
  int negative = 0;
  for (std::size_t k = 0; k < std::size(cells); ++k) {
    const eos_cell_type lib = metric_reference::library_cell(cells[k]);
    std::vector<std::pair<axis_type, state>> cases;
    for (const auto& d : dirs)
      for (const auto& s : states) cases.push_back({d, s});
    // [1 0 1] of the first cell near where its M passes through infinity.
    if (k == 0) cases.push_back({dirs[0], {-2.0f, 298.0f}});
    for (const auto& [d, s] : cases) {
      SCOPED_TRACE(testing::Message() << "cell " << k << " " << d.vtype << " " << d.vector(1) << " "
                                      << d.vector(2) << " " << d.vector(3) << " at " << s.p << " GPa "
                                      << s.t << " K");
      const auto want = metric_reference::direction_props(cells[k], d, s.p, s.t);
      tarn::farray<std::string, 6> errors;
      init_err_eos();
      const property_vector got = get_props_general(s.p, s.t, lib, d, &errors);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      init_err_eos();
      EXPECT_NEAR(got(1), want.l, 2.0e-6 * want.l);
      EXPECT_NEAR(got(2), want.m, 1.0e-3 * std::fabs(want.m) + 5.0e-5);
      EXPECT_NEAR(got(3), want.mp, 1.0e-3 * std::fabs(want.mp) + 5.0e-5);
      EXPECT_NEAR(got(5), want.dmdt, 1.0e-3 * std::fabs(want.dmdt) + 5.0e-5) << want.m;
      EXPECT_NEAR(got(6), want.alpha, 1.0e-3 * std::fabs(want.alpha) + 5.0e-10);
      if (std::fabs(want.m) > 5000.0) ++near_zero;
      if (want.m < 0.0) ++negative;
    }
  }
  EXPECT_GT(near_zero, 0);
  EXPECT_GT(negative, 0);
}

}  // namespace
