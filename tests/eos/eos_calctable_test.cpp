#include "eos/eos_calctable.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eos/eos.hpp"
#include "eos/eos_cell_checks.hpp"
#include "cell_sets.hpp"
#include "eos_sets.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

struct table_run {
  std::string text;
  int nrows = -99;
  int ierr = -99;
};

table_run run_table(float pmin, float pmax, float pstep, float tmin, float tmax, float tstep,
                    std::string_view scale, const eos_type& eos, eos_cell_type* cell = nullptr,
                    const axis_type* axis = nullptr) {
  std::ostringstream out;
  table_run r;
  write_calc_table(pmin, pmax, pstep, tmin, tmax, tstep, scale, eos, out, r.nrows, r.ierr, cell,
                   axis);
  r.text = out.str();
  return r;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool is_head(const std::string& line) {
  return line.rfind(" Press", 0) == 0 || line.rfind("   Press", 0) == 0;
}

// The column head of a table.
std::string head_of(const std::string& text) {
  for (const std::string& l : lines_of(text))
    if (is_head(l)) return l;
  return "";
}

// The lines after the column head in their blocks; every block must be
// followed by exactly two empty lines.
std::vector<std::vector<std::string>> blocks_of(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  std::size_t i = 0;
  while (i < lines.size() && !is_head(lines[i])) ++i;
  ++i;
  std::vector<std::vector<std::string>> blocks;
  while (i < lines.size()) {
    std::vector<std::string> block;
    while (i < lines.size() && !lines[i].empty()) block.push_back(lines[i++]);
    EXPECT_FALSE(block.empty()) << "an empty block at line " << i;
    EXPECT_TRUE(i + 1 < lines.size() && lines[i].empty() && lines[i + 1].empty())
        << "block not followed by two empty lines at line " << i;
    i += 2;
    blocks.push_back(block);
    if (block.empty()) break;
  }
  return blocks;
}

// A number as a table field of width w.
std::string field(float value, int w) {
  return tarn::trim(tarn_string_utilities::rformat(value, w));
}

// A third-order Birch-Murnaghan set with refined V0 and K0, esds 0.01 and
// 1.5, uncorrelated.
eos_type bm3_with_esds() {
  eos_type e = make_set(2, 3);
  e.iref(1) = 1;
  e.iref(2) = 1;
  e.vcv(1, 1) = 1.0e-4f;
  e.vcv(2, 2) = 2.25f;
  return e;
}

const std::string volume_head =
    " Press   TempK     Volume  esdV       V/V0T  esd(V/V0T)  K      esdK  Kprime esdKp   Kpp  "
    "esdKpp  f         esdf       NP      esdNP   dK/dT    esddK   alpha  esda";
const std::string length_head =
    " Press   TempK     Length  esdL       L/L0T  esd(L/L0T)  M      esdM  Mprime esdMp   Mpp  "
    "esdMpp  f         esdf       NP      esdNP   dM/dT    esddK   alpha  esda";

// An orthorhombic cell set whose V, a, b and c all have their own sets.
eos_cell_type orthorhombic_cell() {
  eos_cell_type cell;
  init_eos_cell_type(cell);
  cell.eos(0) = make_set(2, 3, 1);
  for (int i = 1; i <= 3; ++i) {
    cell.eos(i) = make_set(2, 3, 1, true);
    cell.eos(i).params(1) = 4.0f + static_cast<float>(i);
    cell.eos(i).params(2) = 300.0f + 100.0f * static_cast<float>(i);
  }
  set_cell_types(cell);
  return cell;
}

constexpr auto axis_of = cell_sets::axis;

}  // namespace

TEST(CalcTable, WholeTableWithEsds) {
  const table_run r = run_table(0.0f, 6.0f, 3.0f, 298.0f, 298.0f, 0.0f, "K", bm3_with_esds());
  const std::string expected =
      "\n\n\n\n\n\n"
      "  Normalised Pressure is NP and finite strain is f\n"
      "\n" +
      volume_head +
      "\n"
      " 0.000   298.0   40.00000  0.010000   1.00000  0.00025   160.0  1.500   4.50  0.00   -0.0  "
      "0.00   0.000000  0.000000   160.00  0.0000   0.0000  0.0000   0.00  0.00\n"
      // esdV and esdNP difference single-precision volumes: these are the
      // digits that the stencil gives on the correctly rounded roots.
      " 3.000   298.0   39.28624  0.011709   0.98216  0.00029   173.4  1.501   4.42  0.00   -0.0  "
      "0.00   0.006038  0.000101   160.72  2.7563   0.0000  0.0000   0.00  0.00\n"
      " 6.000   298.0   38.63650  0.015134   0.96591  0.00038   186.5  1.504   4.35  0.00   -0.0  "
      "0.00   0.011695  0.000134   161.40  1.9494   0.0000  0.0000   0.00  0.00\n"
      "\n\n";
  EXPECT_EQ(r.text, expected);
  EXPECT_EQ(r.nrows, 3);
  EXPECT_EQ(r.ierr, 0);
}

TEST(CalcTable, EsdColumnsAreZeroWithoutVcv) {
  std::string text;
  calc_table_text(3.0f, 500.0f, "K", make_set(3, 3, 1), text);
  const std::vector<std::string> w = words_of(text);
  ASSERT_EQ(w.size(), 24u);  // with Ks, Gamma, Cp and Cv
  for (std::size_t i = 3; i < 20; i += 2) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::stof(w[i]), 0.0f);
  }
  EXPECT_GT(std::stof(w[18]), 0.0f);  // alpha itself
}

TEST(CalcTable, GridOfPressuresAndTemperatures) {
  using point = std::pair<float, float>;
  const struct {
    const char* name;
    float pmin, pmax, pstep, tmin, tmax, tstep;
    std::vector<std::vector<point>> blocks;
  } cases[] = {
      {"isotherm 0-10 by 3", 0, 10, 3, 298, 298, 0,
       {{{0, 298}, {3, 298}, {6, 298}, {9, 298}, {12, 298}}}},
      {"maximum off the grid", 0, 10, 4, 298, 298, 0, {{{0, 298}, {4, 298}, {8, 298}, {12, 298}}}},
      {"pressure held: one isobar", 1, 1, 0, 300, 500, 100, {{{1, 300}, {1, 400}, {1, 500}}}},
      {"isotherms in blocks", 0, 3, 3, 300, 400, 100,
       {{{0, 300}, {3, 300}}, {{0, 400}, {3, 400}}}},
      {"negative steps by magnitude", 0, 3, -3, 300, 400, -100,
       {{{0, 300}, {3, 300}}, {{0, 400}, {3, 400}}}},
      {"both steps zero", 2, 2, 0, 350, 350, 0, {{{2, 350}}}},
      // A range without a step takes its minimum only, never a value
      // beyond its maximum.
      {"temperature range without a step", 0, 3, 3, 300, 400, 0, {{{0, 300}, {3, 300}}}},
      {"pressure range without a step", 0, 3, 0, 300, 400, 100,
       {{{0, 300}, {0, 400}}}},
      {"step too small to move", 1000, 1001, 1.0e-5f, 300, 300, 0, {{{1000, 300}}}},
  };
  const eos_type e = make_set(2, 3, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const table_run r = run_table(c.pmin, c.pmax, c.pstep, c.tmin, c.tmax, c.tstep, "K", e);
    std::vector<std::vector<point>> got;
    int n = 0;
    for (const auto& block : blocks_of(r.text)) {
      got.emplace_back();
      for (const std::string& row : block) {
        const std::vector<std::string> w = words_of(row);
        got.back().emplace_back(std::stof(w[0]), std::stof(w[1]));
        ++n;
      }
    }
    EXPECT_EQ(got, c.blocks);
    EXPECT_EQ(r.nrows, n);
    EXPECT_EQ(r.ierr, 0);
  }
}

TEST(CalcTable, HeaderNotes) {
  const auto with = [](eos_type e, auto change) {
    change(e);
    return e;
  };
  const std::string alpha_note = "  Note that values of alpha are multiplied by a factor of ";
  const std::string np_thermal =
      "  Normalised Pressure (NP) and finite strain (f) are defined relative to V at P=0 and "
      "same T";
  const std::string joules = "  Heat capacities in J/mol/K provided K0 in kbar or GPa";
  const std::string units =
      "  Heat capacities are in units that depend on the volume and pressure units";
  const struct {
    const char* name;
    eos_type eos;
    std::vector<std::string> notes;  // the lines before the column head
  } cases[] = {
      {"no thermal model", make_set(2, 3),
       {"", "", "", "", "", "", "  Normalised Pressure is NP and finite strain is f", ""}},
      {"MGD in GPa and cm^3/mol", make_set(2, 3, 7),
       {"", "", "", alpha_note + "  1.0x10^5", joules, "", "", "", np_thermal, ""}},
      {"Berman in A^3 with alphafactor 1e6", with(make_set(2, 3, 1),
                                                   [](eos_type& e) {
                                                     e.vscale_name = "A^3";
                                                     e.alphafactor = 1.0e6f;
                                                   }),
       {"", "", "", alpha_note + " 10.0x10^5", units, "", "", "", np_thermal, ""}},
      {"linear Berman: no heat capacities", make_set(2, 3, 1, true),
       {"", "", "", alpha_note + "  1.0x10^5", "", "", "", np_thermal, ""}},
      {"Murnaghan with thermal model", make_set(1, 3, 1),
       {"", "", "", alpha_note + "  1.0x10^5", joules, "", "", "",
        "  Do not forget: Normalised Pressure and strain not defined for Murnaghan Eos", ""}},
      {"Tait", make_set(5, 3),
       {"", "", "", "", "", "",
        "  Do not forget: Normalised Pressure and strain not defined for Tait Eos", ""}},
      {"APL", make_set(6, 3),
       {"", "", "", "", "", "",
        "  Do not forget: Normalised Pressure and strain not defined for APL Eos", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    write_calc_table_header(c.eos, out, "K");
    std::vector<std::string> lines = lines_of(out.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(is_head(lines.back()));
    lines.pop_back();
    EXPECT_EQ(lines, c.notes);
  }
}

TEST(CalcTable, OptionalColumns) {
  const auto with = [](eos_type e, auto change) {
    change(e);
    return e;
  };
  const struct {
    const char* name;
    eos_type eos;
    const char* pieces;  // the head after its base text
    std::size_t extra;   // fields after the 20 of every row
  } cases[] = {
      {"none", make_set(2, 3), "", 0},
      {"transition", with(make_set(2, 3),
                          [](eos_type& e) {
                            e.itran = 1;
                            init_eos_transition(e);
                          }),
       "   spstrain", 1},
      {"density", with(make_set(2, 3), [](eos_type& e) { e.density0 = 3.0f; }),
       "  density  esdden", 2},
      {"Berman with gamma", make_set(2, 3, 1), "    Ks    Gamma    Cp      Cv", 4},
      {"Berman without gamma", with(make_set(2, 3, 1), [](eos_type& e) { e.params(18) = 0.0f; }),
       "", 0},
      {"Berman with oscillators allowed",
       with(make_set(2, 3, 1),
            [](eos_type& e) {
              e.params(18) = 0.0f;
              e.osc_allowed = true;
            }),
       "    Cp      Cv", 2},
      {"transition hides Ptherm", with(make_set(2, 3, 1),
                                       [](eos_type& e) {
                                         e.itran = 1;
                                         init_eos_transition(e);
                                         e.pthermaleos = true;
                                       }),
       "   spstrain    Ks    Gamma    Cp      Cv", 5},
      {"MGD", make_set(2, 3, 7), "  Ptherm    Ks    Gamma DebyeT    Cp      Cv", 6},
      {"linear MGD", make_set(2, 3, 7, true), "  Ptherm    Ms    Gamma DebyeT", 4},
      {"linear Berman in cm^3/mol: no heat capacities",
       with(make_set(2, 3, 1, true), [](eos_type& e) { e.vscale_name = "cm^3/mol"; }),
       "    Ms    Gamma", 2},
      {"Einstein in A^3", with(make_set(2, 3, 8), [](eos_type& e) { e.vscale_name = "A^3"; }),
       "  Ptherm    Ks    Gamma    EinT", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const table_run r = run_table(1.0f, 1.0f, 0.0f, 300.0f, 300.0f, 0.0f, "K", c.eos);
    EXPECT_EQ(head_of(r.text), (c.eos.linear ? length_head : volume_head) + c.pieces);
    const auto blocks = blocks_of(r.text);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 1u);
    EXPECT_EQ(words_of(blocks[0][0]).size(), 20 + c.extra);
    EXPECT_EQ(r.ierr, 0);
  }
}

TEST(CalcTable, OptionalColumnValues) {
  // At P = 0 and Tref: the density is density0 and there is no thermal
  // pressure.
  eos_type e = make_set(2, 3, 7);
  e.density0 = 3.0f;
  std::string text;
  calc_table_text(0.0f, e.tref, "K", e, text);
  const std::vector<std::string> w = words_of(text);
  ASSERT_EQ(w.size(), 28u);
  EXPECT_EQ(w[20], "3.0000");
  EXPECT_EQ(std::stof(w[21]), 0.0f);
  EXPECT_EQ(std::stof(w[22]), 0.0f);
  // Ks = K (1 + alpha gamma T) and the Debye temperature at V0.
  const property_vector v = eos_cal(0.0f, e.tref, e);
  const float gamma = get_grun_th(0.0f, e.tref, e);
  EXPECT_EQ(w[23], tarn::strip(field(v(2) * (1.0f + v(6) * gamma * e.tref), 6)));
  EXPECT_EQ(w[24], tarn::strip(field(gamma, 6)));
  EXPECT_EQ(w[25], "600.0");
}

TEST(CalcTable, TemperatureScale) {
  const struct {
    const char* scale;
    float t;
    char letter;
    const char* shown;
  } cases[] = {
      {"C", 273.15f, 'C', " 0.000"},  // T - 273.15
      {"celsius", 300.0f, 'C', " 26.85"},
      {"K", 300.0f, 'K', " 300.0"},
      {"kelvin", 300.0f, 'K', " 300.0"},
      {"F", 300.0f, 'K', " 300.0"},
      {"", 300.0f, 'K', " 300.0"},
      {" C", 300.0f, 'K', " 300.0"},
  };
  const eos_type e = make_set(2, 3, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    const table_run r = run_table(0.0f, 0.0f, 0.0f, c.t, c.t, 0.0f, c.scale, e);
    EXPECT_EQ(head_of(r.text).substr(0, 14), std::string(" Press   Temp") + c.letter);
    const auto blocks = blocks_of(r.text);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][0].substr(6, 8), std::string("  ") + c.shown);
  }
}

TEST(CalcTable, ErrorLinesForPointsThatFailTheCheck) {
  // The error line shows T in the table's scale, as its rows do: -10 K is
  // -283.15 C, which a 6-character field gives as -283.
  const table_run r = run_table(0.0f, 5.0f, 5.0f, -10.0f, 290.0f, 300.0f, "C", make_set(2, 3, 1));
  const auto blocks = blocks_of(r.text);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], (std::vector<std::string>{" 0.000   -283. :   T is less than zero K",
                                                 " 5.000   -283. :   T is less than zero K"}));
  ASSERT_EQ(blocks[1].size(), 2u);
  EXPECT_EQ(blocks[1][0].substr(0, 14), " 0.000   16.85");
  EXPECT_EQ(r.nrows, 4);
  EXPECT_EQ(r.ierr, -1);
}

TEST(CalcTable, WarningLineAfterARowWithAnError) {
  // V0T below 1e-5 leaves no strain at P > 0.
  eos_type e = make_set(2, 3);
  e.params(1) = 1.0e-6f;
  const table_run r = run_table(5.0f, 5.0f, 0.0f, 298.0f, 298.0f, 0.0f, "K", e);
  const auto blocks = blocks_of(r.text);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].size(), 2u);
  EXPECT_EQ(blocks[0][0].substr(0, 25), " 5.000   298.0   0.000001");
  EXPECT_EQ(blocks[0][1], "   *****WARNING:   V0 is zero - No strain can be calculated!");
  EXPECT_EQ(r.nrows, 1);
  EXPECT_EQ(r.ierr, -1);

  // The row text leaves the error for its caller, and clears an earlier one.
  std::string text;
  calc_table_text(5.0f, 298.0f, "K", e, text);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(tarn::trim(err_eos_mess), "V0 is zero - No strain can be calculated!");
  set_err_eos("an earlier error");
  calc_table_text(5.0f, 298.0f, "K", make_set(2, 3), text);
  EXPECT_FALSE(err_eos);
}

TEST(CalcTable, CellHeader) {
  const std::string note = "  Note that values of alpha are multiplied by a factor of 10^5";
  const struct {
    int ieos;
    const char* scale;
    const char* head;
  } cases[] = {
      {0, "K", "   Press   TempK   Volume    V/V0T       K    Kprime    dK/dT    alpha"},
      {1, "C", "   Press   TempC   Length    L/L0T       M    Mprime    dM/dT    alpha"},
      {-2, "K", "   Press   TempK   Length    L/L0T       M    Mprime    dM/dT    alpha"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ieos);
    std::ostringstream out;
    write_calc_table_cell_header(axis_of(c.ieos), out, c.scale);
    EXPECT_EQ(out.str(), "\n\n\n" + note + "\n\n" + c.head + "\n");
  }
}

TEST(CalcTable, CellRowsOfAnAxisFromItsOwnSet) {
  eos_cell_type cell = orthorhombic_cell();
  for (int i = 0; i <= 3; ++i) ASSERT_EQ(cell.loaded(i), axis_loaded) << i;
  const float p = 2.0f;
  const float t = 400.0f;
  for (int i : {0, 1, 3}) {
    SCOPED_TRACE(i);
    const eos_type& s = cell.eos(i);
    const float v = get_volume(p, t, s);
    const std::string expected = "  " + field(p, 6) + "  " + field(t - 273.15f, 6) + "  " +
                                 field(v, 8) + "  " + field(v / get_volume(0.0f, t, s), 8) +
                                 "  " + field(get_k(p, t, s), 6) + "  " +
                                 field(get_kp(p, t, s), 6) + "  " + field(dkdt_cal(p, t, s), 7) +
                                 "  " + field(alpha_cal(p, t, s) * 1.0e5f, 7);
    std::string text;
    calc_table_text_direction(p, t, "C", cell, axis_of(i), text);
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(err_eos);
  }
}

TEST(CalcTable, CellTable) {
  // A blank parameter set fails every check: it must not be read.
  const eos_type unused;
  const struct {
    int ieos;
    const char* word;
  } cases[] = {{0, "Volume"}, {2, "Length"}, {-2, "Length"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ieos);
    eos_cell_type cell = orthorhombic_cell();
    axis_type axis = axis_of(c.ieos);
    if (c.ieos == -2) {
      axis.vtype = "U";
      axis.vector(1) = 1.0f;
      axis.vector(2) = 1.0f;
    }
    const table_run r = run_table(0.0f, 2.0f, 1.0f, 300.0f, 400.0f, 100.0f, "K", unused, &cell,
                                  &axis);
    EXPECT_TRUE(cell.common_eos.linear);
    EXPECT_NE(head_of(r.text).find(c.word), std::string::npos);
    const auto blocks = blocks_of(r.text);
    ASSERT_EQ(blocks.size(), 2u);
    for (const auto& block : blocks) {
      ASSERT_EQ(block.size(), 3u);
      for (const std::string& row : block) {
        SCOPED_TRACE(row);
        // Eight fields of widths 6, 6, 8, 8, 6, 6, 7, 7, each after two
        // blanks.
        ASSERT_EQ(row.size(), 70u);
        std::size_t at = 0;
        for (int w : {6, 6, 8, 8, 6, 6, 7, 7}) {
          EXPECT_EQ(row.substr(at, 2), "  ");
          EXPECT_NE(row[at + 2 + static_cast<std::size_t>(w) - 1], ' ');
          at += 2 + static_cast<std::size_t>(w);
        }
      }
    }
    EXPECT_EQ(words_of(blocks[1][2])[0], "2.000");
    EXPECT_EQ(words_of(blocks[1][2])[1], "400.0");
    std::string text;
    calc_table_text_direction(1.0f, 400.0f, "K", cell, axis, text);
    EXPECT_EQ(blocks[1][1], text);
    EXPECT_EQ(r.nrows, 6);
    EXPECT_EQ(r.ierr, 0);
  }
}

// A row whose length could not be calculated carries the error text in
// place of its numbers.
TEST(CalcTable, CellErrorLine) {
  // A Murnaghan edge has no length below P = -M0/M'.
  eos_cell_type cell = orthorhombic_cell();
  cell.eos(1) = make_set(1, 3, 1, true);
  set_cell_types(cell);
  const axis_type axis = axis_of(1);
  const table_run r =
      run_table(-100.0f, -100.0f, 0.0f, 300.0f, 300.0f, 0.0f, "K", eos_type{}, &cell, &axis);
  // The point check of the axis sets refuses the state, with the message
  // of the first set that refuses it, as that set's own table does.
  init_err_eos();
  physical_check_cell(prepare_cell_checks(cell), -100.0f, 300.0f);
  ASSERT_TRUE(err_eos);
  const std::string refusal = tarn::trim(err_eos_mess);
  std::string text;
  calc_table_text_direction(-100.0f, 300.0f, "K", cell, axis, text);
  ASSERT_TRUE(err_eos);
  const auto blocks = blocks_of(r.text);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].size(), 1u);
  const std::string& row = blocks[0][0];
  EXPECT_TRUE(row.ends_with(" :   " + refusal)) << row;
  // The P and T fields of the row, then the message.
  const std::size_t k = row.find(" :   ");
  EXPECT_EQ(row.substr(0, k), text.substr(2, k)) << row;
  EXPECT_EQ(r.nrows, 1);
  EXPECT_EQ(r.ierr, -1);
}

// A cubic set given by edge a alone: the rows of a come from a's own set and
// those of V from a^3; an isotropic MGD set, whose shared factor(10) is 1,
// still shows alpha x 10^5 as the header says.
TEST(CalcTable, CellRowsFollowTheAxisCodes) {
  const float p = 1.0f;
  const float t = 500.0f;
  eos_cell_type cubic;
  init_eos_cell_type(cubic);
  cubic.system = "Cubic";
  cubic.eos(1) = make_set(2, 3, 1, true);
  set_cell_types(cubic);
  ASSERT_EQ(cubic.loaded(0), axis_calculated);
  const eos_type& a = cubic.eos(1);
  const float len = get_volume(p, t, a);
  const float len0 = get_volume(0.0f, t, a);

  eos_cell_type isotropic;
  init_eos_cell_type(isotropic);
  isotropic.system = "Isotropic";
  isotropic.eos(0) = make_set(2, 3, 7);
  set_cell_types(isotropic);
  ASSERT_EQ(isotropic.common_eos.factor(10), 1.0f);
  const eos_type& mgd = isotropic.eos(0);

  struct Case {
    const eos_cell_type* cell;
    int ieos;
    std::vector<float> values;  // V or L, ratio, M, M', dM/dT, alpha x 1e5
  };
  const std::vector<Case> cases = {
      {&cubic, 1,
       {len, len / len0, get_k(p, t, a), get_kp(p, t, a), dkdt_cal(p, t, a),
        alpha_cal(p, t, a) * 1.0e5f}},
      {&cubic, 0,
       {len * len * len, (len * len * len) / (len0 * len0 * len0), get_k(p, t, a) / 3.0f,
        get_kp(p, t, a) / 3.0f, dkdt_cal(p, t, a) / 3.0f, 3.0f * alpha_cal(p, t, a) * 1.0e5f}},
      {&isotropic, 0,
       {get_volume(p, t, mgd), get_volume(p, t, mgd) / get_volume(0.0f, t, mgd),
        get_k(p, t, mgd), get_kp(p, t, mgd), dkdt_cal(p, t, mgd),
        alpha_cal(p, t, mgd) * 1.0e5f}},
  };
  const int widths[] = {8, 8, 6, 6, 7, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ieos);
    std::string expected = "  " + field(p, 6) + "  " + field(t, 6);
    for (int k = 0; k < 6; ++k) expected += "  " + field(c.values[k], widths[k]);
    std::string text;
    calc_table_text_direction(p, t, "K", *c.cell, axis_of(c.ieos), text);
    EXPECT_EQ(text, expected);
  }
  EXPECT_GT(alpha_cal(p, t, mgd) * 1.0e5f, 1.0f);
}

// Columns of rows away from P = 0 and Tref, each against the quantity it
// names: (word of the row, value, field width).
TEST(CalcTable, RowColumnsAwayFromTheReference) {
  struct Column {
    std::size_t word;
    float value;
    int width;
  };
  struct Case {
    const char* name;
    eos_type eos;
    float p, t;
    std::vector<Column> columns;
  };
  // K0 alone refined, with an esd of 0.5: the esds still show.
  eos_type k_only = make_set(2, 3);
  k_only.iref(2) = 1;
  k_only.vcv(2, 2) = 0.25f;
  eos_type dense = bm3_with_esds();
  dense.density0 = 3.0f;
  const eos_type mgd = make_set(2, 3, 7);
  const eos_type linear_berman = make_set(2, 3, 1, true);
  eos_type berman = make_set(2, 3, 1);
  berman.icross = 1;
  berman.params(8) = -0.02f;  // dK/dT
  set_eos_use(berman);

  auto cases = std::vector<Case>{};
  {
    const property_vector esd = eos_cal_esd(3.0f, 298.0f, k_only);
    ASSERT_GT(esd(2), 0.4f);
    cases.push_back({"K0 esd only", k_only, 3.0f, 298.0f, {{7, esd(2), 6}}});
  }
  {
    const property_vector v = eos_cal(3.0f, 298.0f, dense);
    const property_vector esd = eos_cal_esd(3.0f, 298.0f, dense);
    const float density = 3.0f * dense.params(1) / v(1);
    cases.push_back({"density under pressure", dense, 3.0f, 298.0f,
                     {{20, density, 7}, {21, density * esd(1) / v(1), 7}}});
  }
  {
    // Ks = K (1 + alpha gamma T), and the thermal pressure against Tref.
    const float p = 2.0f, t = 700.0f;
    const property_vector v = eos_cal(p, t, mgd);
    const float gamma = get_grun_th(p, t, mgd);
    cases.push_back({"MGD at 700 K", mgd, p, t,
                     {{18, v(6) * mgd.alphafactor, 5},
                      {20, p - get_pressure(v(1), mgd.tref, mgd), 6},
                      {21, v(2) * (1.0f + v(6) * gamma * t), 6},
                      {22, gamma, 6}}});
  }
  {
    // A linear set: Ms with the volume expansion, 3 alpha.
    const float p = 2.0f, t = 700.0f;
    const property_vector v = eos_cal(p, t, linear_berman);
    const float gamma = get_grun_th(p, t, linear_berman);
    ASSERT_GT(v(6) * gamma * t, 0.005f);
    cases.push_back({"linear Berman at 700 K", linear_berman, p, t,
                     {{20, v(2) * (1.0f + 3.0f * v(6) * gamma * t), 6}, {21, gamma, 6}}});
  }
  {
    const property_vector v = eos_cal(1.0f, 600.0f, berman);
    ASSERT_LT(v(5), -0.01f);
    cases.push_back({"Berman dK/dT", berman, 1.0f, 600.0f, {{16, v(5) * berman.factor(8), 7}}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    calc_table_text(c.p, c.t, "K", c.eos, text);
    const std::vector<std::string> w = words_of(text);
    for (const Column& col : c.columns) {
      SCOPED_TRACE(col.word);
      ASSERT_LT(col.word, w.size());
      EXPECT_EQ(w[col.word], tarn::strip(field(col.value, col.width)));
    }
  }
  // Below zero pressure the strain is that of the expanded volume.
  std::string text;
  calc_table_text(-1.0f, 298.0f, "K", bm3_with_esds(), text);
  EXPECT_LT(std::stof(words_of(text)[12]), 0.0f);
}

// A quantity that cannot be calculated at a row shows a dash for its value
// and its esd, and the row is followed by the warning line: K'' of a
// fourth-order Tait set with Mie-Grueneisen-Debye thermal pressure whose
// K'' lies beyond 1 + K' + K0 K'' = 0, at 1 GPa and 300 K, where the
// pressure steps of K'' reach a zero bulk modulus.  The other quantities of
// the row keep their numbers.
TEST(CalcTable, AQuantityThatFailedShowsADash) {
  eos_type e = make_set(5, 4, 7);
  e.params(4) = -0.1f;
  set_eos_names(e);
  set_eos_use(e);
  set_eos_implied_values(e);
  const float p = 1.0f, t = 300.0f;
  physical_check_type check;
  prepare_physical_check(e, check);
  farray<bool, 6> failed;
  init_err_eos();
  const property_vector val = eos_cal(p, t, e, check, failed);
  ASSERT_TRUE(failed(4)) << "K'' of the fixture is calculated now: choose a state where one fails";
  for (int i : {1, 2, 3, 5, 6}) ASSERT_FALSE(failed(i)) << i;
  const std::string message = tarn::trim(err_eos_mess);
  init_err_eos();

  const table_run r = run_table(p, p, 0.0f, t, t, 0.0f, "K", e);
  const auto blocks = blocks_of(r.text);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].size(), 2u) << r.text;
  const std::vector<std::string> w = words_of(blocks[0][0]);
  ASSERT_GT(w.size(), 17u) << blocks[0][0];
  // P T V esdV V/V0T esd K esdK Kp esdKp Kpp esdKpp f esdf NP esdNP dK/dT ...
  for (std::size_t i = 0; i < w.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 10 || i == 11) EXPECT_EQ(w[i], "-");
    else EXPECT_NE(w[i], "-");
  }
  EXPECT_EQ(w[8], tarn::strip(field(val(3), 5)));
  EXPECT_EQ(blocks[0][1], "   *****WARNING:   " + message);
  EXPECT_EQ(r.ierr, -1);
  init_err_eos();
}

// A point without a volume has no row: calc_table_text leaves no text and
// the error for its caller (an MGD set with a Landau P transition at its
// transition pressure of 5 GPa, where the modulus is not positive), rather
// than a row of zeros.
TEST(CalcTable, APointWithoutItsVolumeHasNoRowText) {
  eos_type e = make_set(2, 3, 7);
  e.itran = 1;
  init_eos_transition(e);
  e.params(20) = 1.0f;
  e.params(21) = 5.0f;
  e.params(24) = 0.002f;
  e.params(25) = 0.5f;
  set_eos_names(e);
  set_eos_use(e);
  set_eos_implied_values(e);
  init_err_eos();
  (void)eos_cal(5.0f, 300.0f, e);
  ASSERT_TRUE(err_eos) << "the fixture's point is calculated now: choose one that fails";
  const std::string message = tarn::trim(err_eos_mess);
  std::string text = "before";
  calc_table_text(5.0f, 300.0f, "K", e, text);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(tarn::trim(err_eos_mess).substr(0, message.size()), message);
  init_err_eos();
}
