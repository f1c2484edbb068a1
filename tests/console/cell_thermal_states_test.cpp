// The CELL commands that ask for a P and T on cell sets of every thermal
// model: CALC, PROPS of [1 1 0], CELLCAL over T and EQUI give the cell that
// VCAL gives of the same sets, away from the reference temperature too, and
// a state that VCAL of an axis's own set refuses is refused in CELL with
// the same message, with no cell and no tensor.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/cells/cells_console.hpp"
#include "console/console_fixture.hpp"
#include "console/data/eos_calcs.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_cell_tensor.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_sets.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::count;
using korvan_test::has;
using korvan_test::split_lines;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;

eos_type with_qcomp(eos_type e) {
  e.params(14) = 1.0f;
  return e;
}

// MgO as examples/mgo_fit.mcr fits it: BM3 with V0 74.71 A^3 and the
// Holland-Powell thermal pressure (Einstein temperature 535 K, 2 atoms).
eos_type mgo_hp() {
  eos_type e = eos_sets::make_set(2, 3, 6);
  e.vscale_name = "A^3";
  e.params(1) = 74.71f;
  e.params(2) = 160.0f;
  e.params(3) = 3.99f;
  e.params(10) = 3.07e-5f;
  e.params(11) = 535.0f;
  e.params(13) = 2.0f;
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// A linear BM3 edge with the Holland-Powell thermal pressure.
eos_type hp_edge(float l0, float m0, float mp) {
  eos_type e = eos_sets::make_set(2, 3, 6, true);
  e.params(1) = l0;
  e.params(2) = m0;
  e.params(3) = mp;
  e.params(10) = 1.0e-5f;
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

eos_cell_type cell_of(const std::string& system, const std::vector<std::pair<int, eos_type>>& axes) {
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = system;
  for (const auto& [i, e] : axes) cell.eos(i) = e;
  tarn_eos::set_cell_types(cell);
  return cell;
}

eos_cell_type cubic(const eos_type& v) { return cell_of("CUBIC", {{0, v}}); }
// Hexagonal a and c; the c edge is the softer one.
eos_cell_type hexagonal() {
  return cell_of("HEXAGONAL", {{1, hp_edge(5.0f, 600.0f, 12.0f)}, {3, hp_edge(7.0f, 300.0f, 15.0f)}});
}

// The number after the first occurrence of the key in the text (NaN when
// it is not there).
double number_after(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return NAN;
  std::istringstream in(text.substr(at + key.size()));
  double x = NAN;
  in >> x;
  return x;
}

// The rows of numbers after each line holding the heading: the tokens of
// every line that reads as numbers up to the next that does not; the error
// line of a point (P, T, " :   " and the message) is passed over.
std::vector<std::vector<std::vector<double>>> tables_after(const std::string& shown,
                                                           const std::string& heading) {
  std::vector<std::vector<std::vector<double>>> tables;
  const std::vector<std::string> lines = split_lines(shown);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!has(lines[i], heading)) continue;
    auto& table = tables.emplace_back();
    for (std::size_t k = i + 1; k < lines.size(); ++k) {
      if (has(lines[k], " :   ")) continue;
      std::istringstream in(lines[k]);
      std::vector<double> row;
      for (double x; in >> x;) row.push_back(x);
      if (row.size() < 3 || !in.eof()) break;
      table.push_back(row);
    }
  }
  return tables;
}

class CellThermalStates : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    korvan_test::ConsoleTest::SetUp();
    cells_console::alpha = {};
    cells_console::beta = {};
    cells_console::icart = 0;
    cells_console::firstcall = false;
    tov_console::tscale = 'K';
  }
  void use(const eos_cell_type& cell) {
    cells_console::cell_eos = cell;
    cells_console::props_cell = false;
  }
  // Command n of the CELL table on the typed lines; the screen text, with
  // a failure when the command asks for more.
  std::string cell(int n, const std::vector<std::string>& lines) {
    type(lines);
    try {
      cells_console::execute_cell(n);
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "CELL command " << n << " asked for more answers";
    }
    return screen_text();
  }
  // VCAL of the set at the typed P and T: the screen text.
  std::string vcal(eos_type e, const std::string& pt) {
    type({"", pt, ""});
    korvan_data::run_get_volume(e);
    return screen_text();
  }
};

struct state_case {
  const char* name;
  std::function<eos_cell_type()> make;
};

const state_case state_cases[] = {
    {"MgO HP thermal pressure", [] { return cubic(mgo_hp()); }},
    {"BM3 HP thermal pressure, q-compromise", [] { return cubic(with_qcomp(eos_sets::make_set(2, 3, 6))); }},
    {"BM3 MGD", [] { return cubic(eos_sets::make_set(2, 3, 7)); }},
    {"BM3 MGD, q-compromise", [] { return cubic(with_qcomp(eos_sets::make_set(2, 3, 7))); }},
    {"Vinet Einstein", [] { return cubic(eos_sets::make_set(3, 3, 8)); }},
    {"Vinet Einstein, q-compromise", [] { return cubic(with_qcomp(eos_sets::make_set(3, 3, 8))); }},
    {"BM3 Berman", [] { return cubic(eos_sets::make_set(2, 3, 1)); }},
    {"hexagonal a + c, HP thermal pressure", hexagonal},
};

// At Tref + 700 K every command gives the edges of VCAL: a the cube root of
// V in a cubic cell, a and c the edges' own lengths in the hexagonal one.
TEST_F(CellThermalStates, CellCommandsGiveTheEdgesOfVcalAwayFromTref) {
  const std::string pt = "5 998";
  // One case at a time, so that a case that stops leaves the others to run.
  const auto check = [&](const state_case& c) {
    SCOPED_TRACE(c.name);
    const eos_cell_type set = c.make();
    const bool hexa = set.loaded(0) != tarn_eos::axis_loaded;
    double a = 0.0, edge_c = 0.0;
    if (hexa) {
      a = number_after(vcal(set.eos(1), pt), " IS ");
      edge_c = number_after(vcal(set.eos(3), pt), " IS ");
    } else {
      a = edge_c = std::cbrt(number_after(vcal(set.eos(0), pt), " IS "));
    }
    ASSERT_TRUE(std::isfinite(a) && std::isfinite(edge_c));
    const auto expect_edges = [&](const std::string& shown, const char* what) {
      SCOPED_TRACE(what);
      EXPECT_FALSE(has(shown, "Error in calculations")) << shown;
      EXPECT_NEAR(number_after(shown, " a = "), a, 2.0e-6 * a) << shown;
      EXPECT_NEAR(number_after(shown, " c = "), edge_c, 2.0e-6 * edge_c) << shown;
    };
    use(set);
    expect_edges(cell(17, {pt, ""}), "CALC");
    expect_edges(cell(21, {"", pt, "", ""}), "EQUI");

    // PROPS of [1 1 0]: the face diagonal of the cube, a of the hexagonal
    // cell (F10.4, so within half its last digit).
    const std::string props = cell(11, {"[1 1 0]", pt, "", "x"});
    EXPECT_FALSE(has(props, "Error in calculations")) << props;
    const double luvw = hexa ? a : a * std::sqrt(2.0);
    EXPECT_NEAR(number_after(props, "     LUVW"), luvw, 5.0e-5 + 2.0e-6 * luvw) << props;

    // CELLCAL from 898 to 1098 K: three cells, the middle one at 998 K,
    // and three rows in each tensor table.
    const std::string cellcal = cell(18, {"T", "898 1098 100", "5", "", ""});
    const auto cells = tables_after(cellcal, "T(K)");
    ASSERT_EQ(cells.size(), 1u) << cellcal;
    ASSERT_EQ(cells[0].size(), 3u) << cellcal;
    const std::vector<double>& row = cells[0][1];
    ASSERT_GE(row.size(), 5u);
    EXPECT_EQ(row[1], 998.0);
    EXPECT_NEAR(row[2], a, 2.0e-6 * a) << cellcal;
    EXPECT_NEAR(row[4], edge_c, 2.0e-6 * edge_c) << cellcal;
    const auto tensors = tables_after(cellcal, "Pcell     Tcell");
    ASSERT_EQ(tensors.size(), 2u) << cellcal;
    for (const auto& table : tensors) EXPECT_EQ(table.size(), 3u) << cellcal;
    EXPECT_EQ(cells_console::alpha.tensors.size(), 3);
  };
  for (const state_case& c : state_cases) check(c);
}

struct refusal_case {
  const char* name;
  std::function<eos_cell_type()> make;
  int axis;    // the axis whose own set VCAL refuses
  const char* p;  // the refused state
  const char* t;
  const char* cellcal_range;  // over T at p, the refused T among others
  std::vector<double> computed;  // the temperatures CELLCAL lists in its tensors
};

eos_type fei() {
  eos_type e = eos_sets::make_set(2, 3, 2);  // alpha turns at T = 129 K
  return e;
}

const refusal_case refusal_cases[] = {
    {"below 0 K", [] { return cubic(eos_sets::make_set(2, 3, 1)); }, 0, "1", "-20",
     "-20 280 150", {130.0, 280.0}},
    {"HP set beyond the K0/2 volume", [] { return cubic(mgo_hp()); }, 0, "-12", "1500",
     "500 1500 500", {500.0, 1000.0}},
    {"Fei set below its validity", [] { return cubic(fei()); }, 0, "0", "50", "50 250 100",
     {150.0, 250.0}},
    {"HP1998 set below its validity", [] { return cubic(eos_sets::make_set(2, 3, 3)); }, 0, "0",
     "50", "50 250 100", {150.0, 250.0}},
    {"hexagonal: c beyond its limit, a within", hexagonal, 3, "-5", "1500", "500 1500 500",
     {500.0, 1000.0}},
};

// A state the main menu refuses for an axis's own set is refused by every
// CELL command that asks for P and T, with VCAL's message; CELLCAL lists
// its error line and neither a cell nor a tensor for it.
TEST_F(CellThermalStates, StatesVcalRefusesAreRefusedInCell) {
  const auto check = [&](const refusal_case& c) {
    SCOPED_TRACE(c.name);
    const eos_cell_type set = c.make();
    const std::string pt = std::string(c.p) + " " + c.t;
    const std::string refused = vcal(set.eos(c.axis), pt);
    const std::size_t at = refused.find("*****EoS Error: ");
    ASSERT_NE(at, std::string::npos) << refused;
    const std::string message =
        refused.substr(at + 16, refused.find('\n', at) - at - 16);
    // The other axis of the hexagonal set has a state there.
    if (c.axis == 3) {
      EXPECT_FALSE(has(vcal(set.eos(1), pt), "Error")) << pt;
    }
    const std::string line = "\nError in calculations: " + message + "\n";
    use(set);
    const struct {
      const char* what;
      int command;
      std::vector<std::string> lines;
    } commands[] = {{"CALC", 17, {pt, ""}},
                    {"PROPS of [1 1 0]", 11, {"[1 1 0]", pt, "", "x"}},
                    {"EQUI", 21, {"", pt, ""}},
                    // The strain kind changed to finite Eulerian, or
                    // chosen so on the first run ("Y" asked again then).
                    {"STRAIN", 20, {"Y", "E", "F", pt, ""}}};
    for (const auto& command : commands) {
      SCOPED_TRACE(command.what);
      const std::string shown = cell(command.command, command.lines);
      EXPECT_EQ(count(shown, line), 1) << shown;
      EXPECT_FALSE(has(shown, " a = ")) << shown;
      EXPECT_FALSE(has(shown, "     LUVW")) << shown;
    }
    const std::string cellcal =
        cell(18, {"T", c.cellcal_range, c.p, "", ""});
    EXPECT_EQ(count(cellcal, " :   " + message + "\n"), 1) << cellcal;
    const auto cells = tables_after(cellcal, "T(K)");
    ASSERT_FALSE(cells.empty()) << cellcal;
    const auto tensors = tables_after(cellcal, "Pcell     Tcell");
    ASSERT_EQ(tensors.size(), 2u) << cellcal;
    for (const auto& table : tensors) {
      std::vector<double> temperatures;
      for (const auto& row : table) temperatures.push_back(row[1]);
      EXPECT_EQ(temperatures, c.computed) << cellcal;
    }
    EXPECT_EQ(cells_console::alpha.tensors.size(), static_cast<int>(c.computed.size()));
    // Each computed step keeps its own tensors, those CALC gives at its
    // state, whatever the refused step does.
    ASSERT_EQ(cells_console::beta.tensors.size(), static_cast<int>(c.computed.size()));
    for (int k = 1; k <= cells_console::beta.tensors.size(); ++k) {
      const float t = static_cast<float>(c.computed[static_cast<std::size_t>(k - 1)]);
      SCOPED_TRACE(t);
      for (const char* kind : {"P", "T"}) {
        tarn_crystal_metrics::strain_tensor_type own;
        tarn_crystal_metrics::init_strain_tensor(own);
        tarn_eos::init_err_eos();
        tarn_eos::get_tensor_eos(std::stof(c.p), t, set, kind, own);
        ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
        const auto& listed = (kind[0] == 'P' ? cells_console::beta : cells_console::alpha).tensors(k);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(listed.property(i, i), own.property(i, i)) << kind;
      }
    }
  };
  for (const refusal_case& c : refusal_cases) check(c);
}

// A zero vector is no direction: PROPS refuses [0 0 0] and (0 0 0) at its
// prompt, EQUI too, and neither writes a value.
TEST_F(CellThermalStates, ZeroDirectionsAreRefused) {
  use(cubic(eos_sets::make_set(2, 3, 1)));
  const std::string refusal = "*****WARNING: A direction needs a component that is not zero, try again:";
  const std::string props = cell(11, {"[0 0 0]", "(0 0 0)", "x"});
  EXPECT_EQ(count(props, refusal), 2) << props;
  EXPECT_FALSE(has(props, "LUVW")) << props;
  EXPECT_FALSE(has(props, "dhkl")) << props;
  EXPECT_FALSE(has(props, "INPUT PRESSURE")) << props;
  const std::string equi = cell(21, {"", "0 298", "[0 0 0]", "(0 0 0)", "", ""});
  EXPECT_EQ(count(equi, refusal), 2) << equi;
  EXPECT_FALSE(has(equi, "NaN")) << equi;
  EXPECT_FALSE(has(equi, "The input axis was")) << equi;
}

}  // namespace

namespace {

// The tables and points that go through the cell for a direction without
// an EoS of its own mark a state that VCAL of an axis's own set refuses
// with VCAL's message, as the main menu's tables do: a cubic set of the
// Fei expansion model, whose states below 129 K VCAL refuses.
TEST_F(CellThermalStates, CellTablesAndPointsRefuseStatesVcalRefuses) {
  enter_work_dir("cell_refusals");
  const eos_cell_type set = cubic(fei());
  const std::string refused = vcal(set.eos(0), "0 50");
  const std::size_t at = refused.find("*****EoS Error: ");
  ASSERT_NE(at, std::string::npos) << refused;
  const std::string message = refused.substr(at + 16, refused.find('\n', at) - at - 16);
  ASSERT_TRUE(has(vcal(set.eos(0), "0 150"), " IS ")) << "150 K has a volume";
  use(set);
  tarn_eos::axis_type diagonal;
  diagonal.vector = {{1.0f, 1.0f, 0.0f}};
  diagonal.vtype = "U";
  diagonal.ieos = -2;
  tarn_eos::init_err_eos();
  const float length = tarn_eos::get_volume_cell(0.0f, 50.0f, set, diagonal);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  const struct {
    const char* what;
    int command;
    std::vector<std::string> lines;
    const char* file;       // the table's file, or the screen
    std::string marked;     // how a refused state is marked
    int refused_rows;
  } cases[] = {
      {"PVCAL at 50 K", 13, {"[1 1 0]", "pv.cal", "0 1 1", "50", "", "x"}, "pv.cal",
       " :   " + message + "\n", 2},
      {"TVCAL at 0 GPa", 14, {"[1 1 0]", "tv.cal", "50 250 100", "0", "", "x"}, "tv.cal",
       " :   " + message + "\n", 1},
      {"PCALC of the length at 0 GPa and 50 K", 12,
       {"[1 1 0]", tarn::fformat("(F10.6)", {length}) + " 50", "", "x"}, nullptr,
       "\nError in calculations: " + message + "\n", 1},
      {"ISOCHOR through 0 GPa, 300 K from 50 K", 15,
       {"[1 1 0]", "N", "0", "300", "50 300 50", "N", "", "x"}, nullptr,
       " : " + message + "\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = cell(c.command, c.lines);
    const std::string text = c.file != nullptr ? korvan_test::read_all(c.file) : shown;
    EXPECT_EQ(count(text, c.marked), c.refused_rows) << text;
    EXPECT_FALSE(has(shown, "PRESSURE AT")) << shown;
  }
}

// An iso-ratio line of the same set carries VCAL's message in each row at
// a state that VCAL of an axis's own set refuses (50 and 100 K), and "ok"
// in the others.
TEST_F(CellThermalStates, IsoratioRowsCarryTheMessageOfStatesVcalRefuses) {
  const eos_cell_type set = cubic(fei());
  const std::string refused = vcal(set.eos(0), "0 50");
  const std::size_t at = refused.find("*****EoS Error: ");
  ASSERT_NE(at, std::string::npos) << refused;
  const std::string message = refused.substr(at + 16, refused.find('\n', at) - at - 16);
  use(set);
  tarn_eos::axis_type volume;
  volume.ieos = 0;
  tarn_eos::axis_type edge;
  edge.ieos = 1;
  tarn::darray<std::string> messages;
  tarn::dmatrix<float> table;
  int n = 0;
  cells_console::calc_isoratio(volume, edge, 0.0f, 300.0f, 50.0f, 50.0f, 300.0f, messages, n,
                               table);
  ASSERT_EQ(n, 6);
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tarn::trim(messages(i)), i <= 2 ? tarn::trim(message) : "ok");
  }
}

}  // namespace
