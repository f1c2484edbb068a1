// Tests of the CELL sub-menu on cell-EoS sets built here: the empty-set
// guard, the route of PCALC and PROPS through the cell, the cell and its
// tensors at one P, CRYST, the steps and records of CELLCAL, TENSOR, the
// checks and rows of ISORATIO, STRAIN between two pressures and EQUI.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "console/cells/cells_console.hpp"
#include "console/console_fixture.hpp"
#include "console/model_sets.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_init.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::count;
using korvan_test::has;
using korvan_test::model_set;
using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;

// Birch-Murnaghan third order with V0 125, K0 100, K' 4 (double precision):
// the volume EoS that a linear BM3 of a with L0 5, M0 300, M' 12 implies.
double bm3_pressure(double v) {
  const double f = (std::pow(125.0 / v, 2.0 / 3.0) - 1.0) / 2.0;
  return 300.0 * f * std::pow(1.0 + 2.0 * f, 2.5);
}
double bm3_modulus(double v) {
  const double f = (std::pow(125.0 / v, 2.0 / 3.0) - 1.0) / 2.0;
  return 100.0 * std::pow(1.0 + 2.0 * f, 2.5) * (1.0 + 7.0 * f);
}
double bm3_volume(double p) {
  double lo = 60.0, hi = 125.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (bm3_pressure(mid) > p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// A cell set of the system; slots given linear sets with L0 5, M0 300 and
// M' 3 kp (kp per slot), slot 0 a volume set with V0 v0; thermal parts with
// itherm.
eos_cell_type cell_set(const std::string& system, const std::vector<std::pair<int, float>>& slots,
                       int itherm = 0, float v0 = 125.0f) {
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = system;
  for (const auto& [i, kp] : slots) {
    tarn_eos::eos_type e = model_set("slot " + std::to_string(i), 2, itherm, i != 0, kp);
    if (i != 0) {
      e.params(2) = 300.0f;
      e.vscale_name = "A";
    } else {
      e.params(1) = v0;
      e.params(2) = 100.0f;
      e.vscale_name = "A^3";
    }
    cell.eos(i) = e;
  }
  tarn_eos::set_cell_types(cell);
  return cell;
}

eos_cell_type cubic_a() { return cell_set("CUBIC", {{1, 4.0f}}); }
eos_cell_type tetragonal() { return cell_set("TETRAGONAL", {{1, 4.0f}, {3, 6.0f}}, 1); }
eos_cell_type monoclinic() {
  eos_cell_type c = cell_set("Monoclinic C-unique", {{0, 4.0f}, {1, 4.0f}, {2, 5.0f}, {3, 6.0f}}, 0, 120.0f);
  return c;
}

// The value written after a 5-character name by (5X,A5,F10.4,3X,A).
float named_value(const std::string& shown, const std::string& name) {
  std::istringstream in(shown);
  for (std::string line; std::getline(in, line);)
    if (line.size() >= 20 && line.substr(0, 5) == "     " && tarn::trim(line.substr(5, 5)) == name)
      return std::stof(line.substr(10, 10));
  return NAN;
}

// A monoclinic b-unique set of linear BM3 edges (a: L0 5, M0 300, M' 12;
// b: 6, 400, 9; c: 7, 200, 15) with Berman expansion and the angle
// polynomial beta = 100 - 0.5 P + 0.01 P^2.
eos_cell_type monoclinic_b() {
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = "Monoclinic B-unique";
  const float l0[] = {5.0f, 6.0f, 7.0f};
  const float m0[] = {300.0f, 400.0f, 200.0f};
  const float mp[] = {12.0f, 9.0f, 15.0f};
  const float a0[] = {1.0e-5f, 2.0e-5f, 0.5e-5f};
  for (int i = 1; i <= 3; ++i) {
    tarn_eos::eos_type e = model_set("edge " + std::to_string(i), 2, 1, true);
    e.vscale_name = "A";
    e.params(1) = l0[i - 1];
    e.params(2) = m0[i - 1];
    e.params(3) = mp[i - 1];
    e.params(10) = a0[i - 1];
    e.params(11) = 0.0f;
    tarn_eos::set_eos_use(e);
    tarn_eos::set_eos_implied_values(e);
    cell.eos(i) = e;
  }
  auto& angles = cell.angle_eos;
  angles.iangle = 1;
  tarn_eos::init_eos_angles(angles);
  for (int i = 1; i <= 3; ++i) angles.angle_poly(i, 0, 1) = i == 2 ? 100.0f : 90.0f;
  angles.angle_poly(2, 1, 1) = -0.5f;
  angles.angle_poly(2, 1, 2) = 0.01f;
  tarn_eos::set_cell_types(cell);
  return cell;
}

// The edge length of a linear BM3 set at P (double precision): the volume
// BM3 of L^3 with K0 = M0 / 3 and K' = M' / 3.
double linear_bm3_length(double p, double l0, double m0, double mp) {
  const double k0 = m0 / 3.0, kp = mp / 3.0;
  auto pressure = [&](double l) {
    const double f = (std::pow(l0 / l, 2.0) - 1.0) / 2.0;
    return 3.0 * k0 * f * std::pow(1.0 + 2.0 * f, 2.5) * (1.0 + 1.5 * (kp - 4.0) * f);
  };
  double lo = 0.5 * l0, hi = 1.2 * l0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (pressure(mid) > p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The length of [u v w] of monoclinic_b at P and T from its metric: each
// edge L0 (1 + 3 a0 (T - 298))^(1/3) times its isothermal compression (the
// Berman expansion of the volume L^3, constant moduli); and the properties
// of the direction by central differences: M = -L dP/dL, M', dM/dT and
// alpha = dlnL/dT.
double direction_length(double p, double u, double v, double w, double t = 298.0) {
  const auto edge = [&](double l0, double m0, double mp, double a0) {
    return linear_bm3_length(p, l0 * std::cbrt(1.0 + 3.0 * a0 * (t - 298.0)), m0, mp);
  };
  const double a = edge(5.0, 300.0, 12.0, 1.0e-5);
  const double b = edge(6.0, 400.0, 9.0, 2.0e-5);
  const double c = edge(7.0, 200.0, 15.0, 0.5e-5);
  const double beta = (100.0 - 0.5 * p + 0.01 * p * p) * std::acos(-1.0) / 180.0;
  return std::sqrt(u * u * a * a + v * v * b * b + w * w * c * c + 2.0 * u * w * a * c * std::cos(beta));
}
double direction_modulus(double p, double u, double v, double w, double t = 298.0) {
  const double h = 1.0e-3;
  const auto l = [&](double x) { return direction_length(x, u, v, w, t); };
  const double dl = (8.0 * (l(p + h) - l(p - h)) - (l(p + 2 * h) - l(p - 2 * h))) / (12.0 * h);
  return -l(p) / dl;
}
struct direction_derivatives {
  double mp, dmdt, alpha;
};
direction_derivatives direction_props(double p, double u, double v, double w) {
  const auto five = [](auto f, double x, double h) {
    return (8.0 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12.0 * h);
  };
  return {five([&](double x) { return direction_modulus(x, u, v, w); }, p, 1.0e-2),
          five([&](double t) { return direction_modulus(p, u, v, w, t); }, 298.0, 0.5),
          five([&](double t) { return std::log(direction_length(p, u, v, w, t)); }, 298.0, 0.5)};
}

class CellConsole : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    korvan_test::ConsoleTest::SetUp();
    use(cubic_a());
    cells_console::alpha = {};
    cells_console::beta = {};
    cells_console::icart = 0;
    cells_console::firstcall = false;
  }
  void use(const eos_cell_type& cell) {
    cells_console::cell_eos = cell;
    cells_console::props_cell = false;
  }
  // Runs command n of the CELL table on the typed lines; the screen text.
  std::string run(int n, const std::vector<std::string>& lines) {
    type(lines);
    cells_console::execute_cell(n);
    return screen_text();
  }
};

TEST_F(CellConsole, CalculationsNeedALoadedEos) {
  use(cell_set("ORTHORHOMBIC", {}));
  for (int n : {11, 12, 13, 14, 15, 16}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(has(run(n, {}), "***** No EoS have been loaded, so no calculations are possible"));
  }
}

TEST_F(CellConsole, ReentryKeepsTheSetButNotTheCellcalRun) {
  cells_console::props_cell = true;
  type({"X"});
  cells_console::run_cell();
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "Simultaneous Unit Cell Calculations"));
  EXPECT_TRUE(has(shown, "\n         ....the code tries to protect you from silly mistakes, but checking is your responsibility!\n"));
  EXPECT_EQ(cells_console::cell_eos.loaded(1), tarn_eos::axis_loaded);
  EXPECT_EQ(tarn::trim(cells_console::cell_eos.system), "CUBIC");
  type({"TENSOR", "X"});
  cells_console::run_cell();
  EXPECT_TRUE(has(screen_text(), "You must calculate a set of tensor values with CELLCAL first"));
  EXPECT_EQ(cells_console::cell_eos.loaded(1), tarn_eos::axis_loaded);
}

TEST_F(CellConsole, PcalcGoesThroughTheCellForTheVolumeAndTheAxisForA) {
  const std::string v = run(12, {"V", "120", "0", "x"});
  EXPECT_TRUE(has(v, "     Properties will be calculated from the axes"));
  EXPECT_TRUE(has(v, "\n             PRESSURE AT volume=  120.00000 IS   4.430\n"));
  EXPECT_NEAR(bm3_pressure(120.0), 4.430, 0.0005);
  const std::string a = run(12, {"a", "4.9", "", "x"});
  EXPECT_TRUE(has(a, "\n             PRESSURE AT length=    4.90000 IS   6.842\n"));
  EXPECT_NEAR(bm3_pressure(4.9 * 4.9 * 4.9), 6.842, 0.0005);
  EXPECT_FALSE(has(a, "AND T ="));
}

TEST_F(CellConsole, PropsOfTheVolumeComeFromTheCell) {
  const std::string shown = run(11, {"V", "1", "", "x"});
  EXPECT_TRUE(has(shown, "     At  P =    1.000 and T =    298.0K The parameter values are:\n"));
  const double v = bm3_volume(1.0);
  EXPECT_NEAR(named_value(shown, "V"), v, 0.002);
  EXPECT_NEAR(named_value(shown, "V"), 123.7803, 0.002);
  EXPECT_NEAR(named_value(shown, "K"), bm3_modulus(v), 0.002);
  EXPECT_NEAR(named_value(shown, "K"), 103.981, 0.002);
  EXPECT_NEAR(named_value(shown, "Kp"), 3.963, 0.002);
}

TEST_F(CellConsole, CalcGivesTheCubicCellAndItsCompressibility) {
  const std::string shown = run(17, {"1", ""});
  const double a = std::cbrt(bm3_volume(1.0));
  EXPECT_NEAR(a, 4.98368, 0.000005);
  EXPECT_TRUE(has(shown, " a = 4.98368 b = 4.98368 c = 4.98368 alpha = 90.0000 beta = 90.0000 gamma = 90.0000 Vol= 123.780"));
  const double m = 3.0 * bm3_modulus(bm3_volume(1.0));
  EXPECT_NEAR(m, 311.943, 0.002);
  EXPECT_NEAR(1000.0 / m, 3.2057, 0.00005);
  EXPECT_TRUE(has(shown, "beta11= 3.20571 beta22= 3.20571 beta33= 3.20571 beta23= 0.00000 beta13= 0.00000 beta12= 0.00000"));
  EXPECT_FALSE(has(shown, "alpha11"));
}

TEST_F(CellConsole, CrystAsksBeforeLeavingTheSystemOfLoadedEos) {
  struct Case {
    std::vector<std::string> lines;
    std::string system;
    int unique;
    bool warned;
  };
  const Case cases[] = {
      {{"TETR", "N"}, "CUBIC", 0, true},
      {{""}, "CUBIC", 0, false},
      {{"cubic"}, "Cubic", 0, false},
      {{"MONO", "c", "Y", "O"}, "Monoclinic C-unique", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    use(cubic_a());
    cells_console::props_cell = true;
    const std::string shown = run(6, c.lines);
    EXPECT_EQ(tarn::trim(cells_console::cell_eos.system), c.system);
    EXPECT_EQ(cells_console::cell_eos.unique, c.unique);
    EXPECT_EQ(has(shown, "different from previous: CUBIC"), c.warned);
    EXPECT_FALSE(cells_console::props_cell);
  }
}

// Every step of CELLCAL has its record: the tenth-of-a-step rule can take
// one step more than the count from the range, and the maximum-and-step
// reading can leave a maximum below the minimum.
TEST_F(CellConsole, CellcalKeepsOneRecordPerStepTaken) {
  struct Case {
    std::string range;
    std::vector<float> pressures;
  };
  const Case cases[] = {
      {"0 10 1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"0 1.95 1", {0, 1, 2}},
      {"-5 1 0.00001", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const std::string shown = run(18, {c.range, ""});
    const auto& list = cells_console::beta.tensors;
    ASSERT_EQ(list.size(), static_cast<int>(c.pressures.size()));
    for (int k = 1; k <= list.size(); ++k) {
      EXPECT_EQ(list(k).ref_index, 1);
      EXPECT_FLOAT_EQ(list(k).pressure(2), c.pressures[static_cast<std::size_t>(k - 1)]);
    }
    EXPECT_TRUE(cells_console::props_cell);
    EXPECT_EQ(count(shown, "Calculated Compressibility in units of inverse GPa x 10^3 calculated from Cell Eos"), 1);
  }
}

// CELLCAL along T in the Celsius scale: the cell rows under T(C) and the
// rows of the tensor tables give the temperatures in Celsius.
TEST_F(CellConsole, CellcalAlongTPrintsTheUserScale) {
  tov_console::tscale = 'C';
  use(cell_set("CUBIC", {{1, 4.0f}}, 1));
  const std::string shown = run(18, {"T", "726.85 926.85 100", "10", "", ""});
  tov_console::tscale = 'K';
  const std::vector<std::string> lines = korvan_test::split_lines(shown);
  // The second number of the n rows after the first line holding the heading.
  const auto second_numbers = [&lines](const std::string& heading, std::size_t n) {
    std::vector<float> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!has(lines[i], heading)) continue;
      for (std::size_t k = i + 1; k < lines.size() && found.size() < n; ++k) {
        std::istringstream in(lines[k]);
        float first = 0.0f, second = 0.0f;
        if (in >> first >> second) found.push_back(second);
      }
      break;
    }
    return found;
  };
  const std::vector<float> cells = second_numbers("T(C)", 3);
  EXPECT_EQ(cells, (std::vector<float>{727.0f, 827.0f, 927.0f})) << shown;
  int tables = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!has(lines[i], "Pcell     Tcell")) continue;
    ++tables;
    for (int k = 1; k <= 3; ++k) {
      ASSERT_LT(i + static_cast<std::size_t>(k), lines.size());
      std::istringstream in(lines[i + static_cast<std::size_t>(k)]);
      float p = 0.0f, t = 0.0f;
      ASSERT_TRUE(in >> p >> t) << lines[i + static_cast<std::size_t>(k)];
      EXPECT_EQ(p, 10.0f);
      EXPECT_NEAR(t, 626.85f + 100.0f * static_cast<float>(k), 0.01f);
    }
  }
  EXPECT_EQ(tables, 2) << shown;  // compressibility, then thermal expansion
}

// A point where the direction has no length (edge c has none at -20 GPa)
// reports the error and writes no values: the point check of edge c's own
// set refuses it, as VCAL of that set does.
TEST_F(CellConsole, PropsOfADirectionWithoutALengthWriteTheErrorOnly) {
  use(monoclinic_b());
  const std::string shown = run(11, {"[1 0 1]", "-20 298", "", "x"});
  EXPECT_TRUE(has(shown, "\nError in calculations: Volume cannot be calculated at P,T = -20.0")) << shown;
  EXPECT_FALSE(has(shown, "     At  P =")) << shown;
  EXPECT_FALSE(has(shown, "     M  ")) << shown;
}

// Three numbers whose step is 0 or below are refused and asked again.
TEST_F(CellConsole, CellcalRefusesAStepOfZeroOrBelow) {
  for (const char* range : {"20 5 0", "0 10 0", "0 10 -1"}) {
    SCOPED_TRACE(range);
    const std::string shown = run(18, {range, "0 10 5", ""});
    EXPECT_EQ(count(shown, "*****The step must be above zero, try again"), 1);
    EXPECT_EQ(count(shown, "INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP:"), 3);
    EXPECT_EQ(cells_console::beta.tensors.size(), 3);
  }
}

// A temperature below 0 K reaches no calculation: CALC and PROPS of an
// axis give the library's message and no cell, tensor or property.
TEST_F(CellConsole, NegativeTemperatureGivesTheLibraryMessageOnly) {
  use(tetragonal());
  const std::string message = "\nError in calculations: T is less than zero K\n";
  const struct {
    const char* name;
    int command;
    std::vector<std::string> lines;
  } cases[] = {{"CALC at -1e6 K", 17, {"1 -1e6", "1 -100", ""}},
               {"PROPS of [1 1 0] at -1e6 K", 11, {"[1 1 0]", "1 -1e6", "1 -100", "", "x"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown;
    try {
      shown = run(c.command, c.lines);
    } catch (const korvan_test::keyboard_ended&) {
      shown = screen_text();
      ADD_FAILURE() << "asked for more answers:\n" << shown;
    }
    EXPECT_EQ(count(shown, message), 2) << shown;
    EXPECT_FALSE(has(shown, "NaN")) << shown;
    EXPECT_FALSE(has(shown, "     M  ")) << shown;
  }
}

// CELLCAL at a pressure where the set has no state lists the point as the
// calculation tables do: P, T and the library's message, no fallback cell.
TEST_F(CellConsole, CellcalMarksAFailedPointWithTheError) {
  use(tetragonal());
  const std::string shown = run(18, {"T", "300,300,1", "-200", "", ""});
  tarn_eos::init_err_eos();
  const std::string point = tarn_eos::calc_error_line(-200.0f, 300.0f);  // without a message
  EXPECT_EQ(count(shown, "\n" + point), 1) << shown;
  EXPECT_FALSE(has(shown, "10.000000")) << shown;
}

TEST_F(CellConsole, CellcalAsksAgainForMoreThanAThousandSteps) {
  const std::string shown = run(18, {"0 10 0.001", ""});
  EXPECT_EQ(count(shown, "INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP:"), 2);
  EXPECT_EQ(cells_console::beta.tensors.size(), 0);
}

TEST_F(CellConsole, TensorNeedsTheRecordsOfACellcal) {
  const std::string refusal = "You must calculate a set of tensor values with CELLCAL first";
  EXPECT_TRUE(has(run(19, {}), refusal));
  // CELLCAL stopped at the set's warning still counts as run.
  use(cell_set("ORTHORHOMBIC", {{1, 4.0f}}));
  const std::string stopped = run(18, {});
  EXPECT_TRUE(has(stopped, "Orthorhombic crystal system, but not enough EoS loaded"));
  EXPECT_TRUE(cells_console::props_cell);
  EXPECT_TRUE(has(run(19, {}), refusal));
}

TEST_F(CellConsole, MonoclinicCellcalPointsToTensorWithSevenItems) {
  use(monoclinic());
  const std::string shown = run(18, {"", "0 2 1", ""});
  EXPECT_TRUE(has(shown, "|            For information about the tensor properties, exit from this command and use TENSOR") ||
              has(shown, "            For information about the tensor properties, exit from this command and use TENSOR"));
  EXPECT_EQ(cells_console::beta.tensors.size(), 3);
  const std::string listed = run(19, {"0"});
  for (const char* item : {"1: cells", "2: tensor", "3: Eigen Vals", "4: AngtoCart", "5: AngtoCell",
                           "6: AngtoRecip", "7: Nearest Dir"})
    EXPECT_TRUE(has(listed, item)) << item;
}

TEST_F(CellConsole, IsoratioRefusesCubicSetsAndEquivalentAxes) {
  EXPECT_EQ(run(16, {}), "     *****Isoratio lines cannot be calculated for Cubic system!\n");
  use(tetragonal());
  const std::string ab = run(16, {"a", "b", "x"});
  EXPECT_TRUE(has(ab, "     *****Cannot do ratio between symmetry-equivalent axes!"));
  const std::string aa = run(16, {"a", "a", "x"});
  EXPECT_TRUE(has(aa, "These two directions are the same, so no isoratio line can be calculated"));
  const std::string vc = run(16, {"V", "c", "N", "Y", "0", "Y", "24.9", "300 600 100", "x"});
  EXPECT_EQ(count(vc, " Do you want to input a ratio"), 2);
  EXPECT_EQ(count(vc, " Pressure  Temp(K)  Axis1      Axis2     Ratio"), 1);
  EXPECT_EQ(count(vc, " :  ok"), 4);
}

TEST_F(CellConsole, IsoratioFamilyGivesOneLinePerStartPressure) {
  use(tetragonal());
  const std::string shown = run(16, {"V", "c", "Y", "0 2 1", "300 600 100", "x"});
  EXPECT_EQ(count(shown, " Pressure  Temp(K)  Axis1      Axis2     Ratio"), 3);
  EXPECT_EQ(count(shown, " :  ok"), 12);
}

// Each row of a line holds the ratio of the line; the stepping of 0 to 1.8
// by 0.3 reaches seven temperatures although the quotient is 5.9999995.
TEST_F(CellConsole, IsoratioRowsKeepTheRatioOfTheirLine) {
  use(tetragonal());
  axis_type v;
  v.ieos = 0;
  axis_type c;
  c.ieos = 3;
  struct Case {
    float p, t, tmin, tstep, tmax;
    int rows;
  };
  const Case cases[] = {{0.0f, 300.0f, 300.0f, 100.0f, 700.0f, 5},
                        {2.0f, 300.0f, 300.0f, 50.0f, 500.0f, 5},
                        {1.0f, 1.0f, 0.0f, 0.3f, 1.8f, 7}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tstep);
    tarn::darray<std::string> messages;
    tarn::dmatrix<float> table;
    int n = 0;
    cells_console::calc_isoratio(v, c, k.p, k.t, k.tmin, k.tstep, k.tmax, messages, n, table);
    ASSERT_EQ(n, k.rows);
    const float ratio = tarn_eos::get_volume_cell(k.p, k.t, cells_console::cell_eos, v) /
                        tarn_eos::get_volume_cell(k.p, k.t, cells_console::cell_eos, c);
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(table(i, 3) / table(i, 4), ratio, 1.0e-5 * ratio) << i;
      EXPECT_EQ(messages(i), "ok") << i;
    }
  }
}

TEST_F(CellConsole, StrainFromZeroToOneGpa) {
  struct Case {
    std::vector<std::string> kind;
    std::string strain;
  };
  const Case cases[] = {{{"E", "F"}, "-0.0032793"}, {{"Y", "L", "I"}, "-0.0032633"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strain);
    std::vector<std::string> lines = c.kind;
    for (const char* l : {"0", "1", "", ""}) lines.push_back(l);
    const std::string shown = run(20, lines);
    EXPECT_TRUE(has(shown, "\n     At P =0.000 and T =   298K the starting unit cell parameters are:\n"));
    EXPECT_EQ(count(shown, "0.9967367"), 3);
    EXPECT_EQ(count(shown, c.strain), 3);
  }
}

TEST_F(CellConsole, EquiConvertsBracketedAndCartesianDirections) {
  const std::string shown = run(21, {"", "0", "[1 1 0]", "1 0 0", "", ""});
  EXPECT_TRUE(has(shown, "     This axis on the Cartesian basis  has dcosines:   0.7071  0.7071  0.0000"));
  EXPECT_TRUE(has(shown, "     The axis as a plane normal is: (1,1,0)"));
  EXPECT_TRUE(has(shown, "     The ieos of the axis has been set to -2"));
  EXPECT_TRUE(has(shown, "     The input vector on the Cartesian basis has dcosines:   1.0000  0.0000  0.0000"));
  EXPECT_TRUE(has(shown, "     The axis as a lattice vector is: [1,0,0]"));
}

// CELL PROPS of general directions of monoclinic_b: length, M, M', dM/dT
// and alpha as the metric reference gives them, to 1e-3 plus half the
// printed resolution; [1 0 1] at 0 GPa (whose M is negative and passes
// through infinity near -2.5 GPa) and at 2 GPa has M' 533.2 and 25.90.
TEST_F(CellConsole, PropsOfMonoclinicDirectionsFollowTheMetric) {
  const struct {
    const char* direction;
    const char* pt;
    double p, u, v, w;
    double mp;  // the M' the reference gives; 0: not stated
  } cases[] = {
      {"[1 0 1]", "0 298", 0, 1, 0, 1, 533.18}, {"[1 0 1]", "2 298", 2, 1, 0, 1, 25.90},
      {"[1 1 0]", "0 298", 0, 1, 1, 0, 0},      {"[0 1 1]", "0 298", 0, 0, 1, 1, 0},
      {"[-1 0 1]", "0 298", 0, -1, 0, 1, 0},    {"[-1 0 1]", "3 298", 3, -1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " at " + c.pt);
    use(monoclinic_b());
    const std::string shown = run(11, {c.direction, c.pt, "", "x"});
    EXPECT_FALSE(has(shown, "*****ERROR")) << shown;
    EXPECT_NEAR(named_value(shown, "LUVW"), direction_length(c.p, c.u, c.v, c.w), 0.00006);
    const double m = direction_modulus(c.p, c.u, c.v, c.w);
    const direction_derivatives d = direction_props(c.p, c.u, c.v, c.w);
    EXPECT_NEAR(named_value(shown, "M"), m, 1.0e-3 * std::fabs(m) + 5.0e-5) << shown;
    EXPECT_NEAR(named_value(shown, "Mp"), d.mp, 1.0e-3 * std::fabs(d.mp) + 5.0e-5) << shown;
    EXPECT_NEAR(named_value(shown, "dM/dT"), d.dmdt, 1.0e-3 * std::fabs(d.dmdt) + 5.0e-5);
    EXPECT_NEAR(named_value(shown, "alpha"), 1.0e5 * d.alpha, 1.0e-3 * std::fabs(1.0e5 * d.alpha) + 5.0e-5);
    if (c.mp != 0.0) {
      EXPECT_NEAR(d.mp, c.mp, 0.01);
      EXPECT_NEAR(named_value(shown, "Mp"), c.mp, 0.01 + 1.0e-3 * c.mp);
    }
  }
}

// [1 0 1] of monoclinic_b where its M passes through infinity: the length
// and the expansion are printed, M, M' and dM/dT are reported by name.
TEST_F(CellConsole, PropsOfADirectionAtItsPoleReportTheModulusByName) {
  // The pressure where dL/dP of the reference changes sign, by bisection.
  double lo = -4.0, hi = -1.0;
  const auto slope = [](double p) {
    return direction_length(p + 1.0e-4, 1, 0, 1) - direction_length(p - 1.0e-4, 1, 0, 1);
  };
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    ((slope(lo) < 0) == (slope(mid) < 0) ? lo : hi) = mid;
  }
  // The same pressure of the program's single-precision edges: the float
  // between two floats of M of opposite sign.
  use(monoclinic_b());
  tarn_eos::axis_type dir;
  dir.ieos = -2;
  dir.vtype = "U";
  dir.vector(1) = 1.0f;
  dir.vector(3) = 1.0f;
  tarn::farray<std::string, 6> errors;
  const auto modulus = [&](float p) {
    tarn_eos::init_err_eos();
    const tarn_eos::property_vector v = tarn_eos::get_props_general(p, 298.0f, cells_console::cell_eos, dir, &errors);
    tarn_eos::init_err_eos();
    return v(2);
  };
  float below = -3.0f, above = -2.0f;
  ASSERT_LT(modulus(below) * modulus(above), 0.0f);
  while (std::nextafter(below, above) != above) {
    const float mid = 0.5f * (below + above);
    if (mid == below || mid == above) break;
    modulus(mid);
    if (!errors(2).empty()) {
      below = above = mid;
      break;
    }
    ((modulus(below) < 0.0f) == (modulus(mid) < 0.0f) ? below : above) = mid;
  }
  float pole = below;
  modulus(pole);
  if (errors(2).empty()) pole = above;
  modulus(pole);
  ASSERT_FALSE(errors(2).empty()) << "M exists at " << pole;
  EXPECT_NEAR(pole, 0.5 * (lo + hi), 1.0e-3);
  const std::string shown = run(11, {"[1 0 1]", tarn::edit_f(pole, 0, 8) + " 298", "", "x"});
  EXPECT_NEAR(named_value(shown, "LUVW"), direction_length(pole, 1, 0, 1), 0.00006) << shown;
  EXPECT_FALSE(std::isnan(named_value(shown, "alpha"))) << shown;
  for (const char* name : {"M    ", "Mp   ", "dM/dT"})
    EXPECT_TRUE(has(shown, std::string("     ") + name + "   ")) << name << shown;
  EXPECT_TRUE(has(shown, "     M       The modulus of the direction cannot be calculated at this P and T: M is infinite")) << shown;
  EXPECT_TRUE(has(shown, "     Mp      dM/dP of the direction cannot be calculated at this P and T: M is infinite")) << shown;
  EXPECT_TRUE(has(shown, "     dM/dT   dM/dT of the direction cannot be calculated at this P and T: M is infinite")) << shown;
  EXPECT_FALSE(has(shown, "*****ERROR")) << shown;
}

}  // namespace
