// Tests of the strain-tensor lists, the Cartesian axis conventions, the
// strain kinds and the tensor tables.
#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/cells/eosstrain.hpp"
#include "console/console_fixture.hpp"
#include "crystal/crystal_strain.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

using eosstrain::strain_tensor_type;
using korvan_test::count;
using korvan_test::has;

// The three screen texts below are matched as fragments with has() and count(), so blanks or line
// breaks around them do not affect the result. They repeat the program's wording exactly, and a
// change of wording there has to be repeated here.
constexpr const char* invalid = "***** Invalid value, try again!";
constexpr const char* all_equivalent =
    "     The choices of orientation of the Cartesian axes for 2nd-rank tensors relative to the "
    "cell are all equivalent";
// Stops right after the # because the current number follows it. The fragment therefore counts
// prompts whatever the current choice is; CartAxisPromptShowsTheCurrentNumber checks the number
// itself.
constexpr const char* number_prompt = "Input number for orientation choice (blank to keep #";

// The dialogue tests queue answers with type(), call the routine and then read the screen; the
// table tests set up a tensor and print it. Cases in a loop share one fixture, so the tests depend
// on screen_text() and screen_lines() returning what was printed since the previous read.
// Otherwise the prompt counts and line numbers of a second case would include those of the first.
class StrainTensors : public korvan_test::ConsoleTest {};

// The blank-separated words of a text.
std::vector<std::string> words(const std::string& text) {
  // Stream extraction skips runs of blanks, so the number of words equals the number of printed
  // columns whatever their width. Two values that lost the blank between them count as one word,
  // which is how the table tests notice it.
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string w; in >> w;) result.push_back(w);
  return result;
}

// A tensor of the system with the strain, property and esds filled, final
// state at 2.5 GPa and 299.6 K.
strain_tensor_type tensor_of(const std::string& system) {
  strain_tensor_type t;
  // Comes first so that the assignments below replace its defaults; members not set here, such as
  // the property name and the angles, keep what it gives them.
  tarn_crystal_metrics::init_strain_tensor(t);
  // A nonzero reference number makes the record count as filled. EmptyRecordsWriteNoRow sets it
  // back to 0 and expects no rows.
  t.ref_index = 1;
  t.cell_index = 2;
  t.system = system;
  // In these pairs the first element is the reference state and the second the final state. The
  // tables print the second, here 2.5 with esd 0.1, shown as 2.50(10).
  t.pressure = {0.0f, 2.5f};
  t.pressure_esd = {0.0f, 0.1f};
  t.temperature = {298.0f, 299.6f};
  t.temperature_esd = {0.0f, 0.0f};
  t.eij.fill(0.0f);
  t.eij_esd.fill(0.0f);
  // Symmetric, with 12 the one nonzero off-diagonal component. The diagonal values differ from one
  // another, so a swapped column shows up in the tables.
  const float e[3][3] = {{0.00123f, 0.0005f, 0.0f}, {0.0005f, 0.00234f, 0.0f}, {0.0f, 0.0f, 0.00345f}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      t.eij(i, j) = e[i - 1][j - 1];
      // Zero components get the esd too, so they print as 0.00000(4) and not as bare zeros.
      t.eij_esd(i, j) = 0.00004f;
      // Ten times the strain, so a property row cannot pass for a strain row: component 11 prints
      // as 0.0123(4) here and as 0.00123(4) in the strain table.
      t.property(i, j) = 10.0f * e[i - 1][j - 1];
      t.property_esd(i, j) = -0.0004f;  // printed as its absolute value
    }
  // Set directly and not computed from eij. The eigenvalue tables are tested on their formatting,
  // so these need not agree with the components above.
  t.eigen = {0.004f, 0.002f, 0.001f};
  t.eigen_esd = {0.0003f, 0.0003f, 0.0003f};
  t.property_eigen = {4.5f, 2.5f, 1.5f};
  t.property_eigen_esd = {0.3f, 0.3f, 0.3f};
  return t;
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(StrainTensors, AllocationGivesEmptyTensors) {
  // A zero and a negative count both have to give an empty list; 3 is smaller than the starting
  // size of 5 and checks shrinking.
  for (int n : {0, -2, 3}) {
    SCOPED_TRACE(n);
    eosstrain::strain_tensor_list_type list;
    list.tensors.resize(5, tensor_of("Cubic"));
    // An arbitrary nonzero value: the allocation has to leave the caller's status as it was.
    int status = 7;
    eosstrain::allocate_strain_tensor(list, n, status);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(list.tensors.size(), std::max(n, 0));
    // The elements started with ref_index 1, so 0 proves they were reset. Merely cutting the list
    // from 5 to 3 would keep the old records and fail here.
    for (const auto& t : list.tensors) EXPECT_EQ(t.ref_index, 0);
  }
}

// ---------------------------------------------------------------------------
// Cartesian conventions

TEST_F(StrainTensors, CartAxisDialogue) {
  // prompts counts repeated prompts as well, so each rejected answer adds one to both prompts and
  // invalid_count.
  struct Case {
    std::string system;
    int start;
    std::vector<std::string> answers;
    int expected;
    std::string code, equivalence;
    int prompts, invalid_count;
  };
  // Orthorhombic and cubic ask nothing and set the choice to 0, even from 2, yet still give the
  // code CA. For the oblique systems a blank keeps the current number, or gives 1 when it was 0.
  // Fractions go to the nearest integer: 2.6 gives 3 and 2.4 gives 2. For a-unique, 0 and 5 lie
  // outside 1 to 4 and are refused before 4 is taken, making 3 prompts and 2 invalid messages.
  const Case cases[] = {
      {"Orthorhombic", 2, {}, 0, "CA", "", 0, 0},
      {"Cubic", 0, {}, 0, "CA", "", 0, 0},
      {"Monoclinic b-unique", 2, {""}, 2, "BC",
       "     Cartesian axis choices 1, 3 and 4 are equivalent", 1, 0},
      {"Monoclinic b-unique", 1, {"2.6"}, 3, "BA",
       "     Cartesian axis choices 1, 3 and 4 are equivalent", 1, 0},
      {"Monoclinic a-unique", 1, {"0", "5", "4"}, 4, "CB",
       "     Cartesian axis choices 1 and 4 are equivalent, and 2 & 3 are equivalent", 3, 2},
      {"Monoclinic c-unique", 3, {"2.4"}, 2, "BC",
       "     Cartesian axis choices 1,2, and 3 are equivalent", 1, 0},
      {"Triclinic", 0, {""}, 1, "CA", "", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system + " " + std::to_string(c.start));
    type(c.answers);
    int icart = c.start;
    // A code no orientation uses, so the check below proves that the routine wrote one even where
    // nothing was asked.
    std::string code = "xx";
    eosstrain::set_cart_axis(c.system, icart, &code);
    EXPECT_EQ(icart, c.expected);
    EXPECT_EQ(code, c.code);
    const std::string shown = screen_text();
    const bool oblique = c.prompts > 0;
    EXPECT_EQ(has(shown, all_equivalent), !oblique);
    EXPECT_EQ(count(shown, number_prompt), c.prompts);
    EXPECT_EQ(count(shown, invalid), c.invalid_count);
    // Triclinic is asked for a choice but has no equivalence text to look for, and the systems
    // without a prompt are covered by all_equivalent.
    if (!c.equivalence.empty()) {
      EXPECT_TRUE(has(shown, c.equivalence));
    }
    if (oblique) {
      // The newline at each end pins the whole menu line, so extra text before or after it would
      // fail.
      EXPECT_TRUE(has(shown, "\n     2:Y//b, Z//c* : Redfern & Carpenter\n"));
      EXPECT_TRUE(has(shown, "\n     4:Y//b*, Z//c : Neumann (1861)\n"));
      EXPECT_TRUE(has(shown, "     The Cartesian axes for the tensor are oriented with " +
                                 std::string(eosstrain::cart_choice(c.expected)) + "\n"));
    }
  }
}

TEST_F(StrainTensors, CartAxisPromptShowsTheCurrentNumber) {
  type({""});
  int icart = 2;
  // Called without the code argument, which is optional. The number is right-aligned in three
  // characters, hence the two blanks before 2.
  eosstrain::set_cart_axis("Triclinic", icart);
  EXPECT_TRUE(has(screen_text(), "Input number for orientation choice (blank to keep #  2)"));
}

TEST_F(StrainTensors, CartAxisSymbolDialogue) {
  struct Case {
    int start;
    std::vector<std::string> answers;
    int expected;
    std::string code;
    bool not_two, unrecognised;
  };
  // Lower case and surrounding blanks are accepted, so " ba " gives BA, number 3. CAB fails on its
  // length and AB has two letters but is no known code, so each brings its own warning. The blank
  // after them ends the dialogue with number 2 kept.
  const Case cases[] = {
      {1, {"cb"}, 4, "CB", false, false},
      {4, {"CA"}, 1, "CA", false, false},
      {2, {"CAB", "AB", ""}, 2, "xx", true, true},
      {0, {" ba "}, 3, "BA", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.front());
    type(c.answers);
    int icart = c.start;
    // Stays "xx" when the dialogue ends on a blank, because the routine then leaves the caller's
    // code alone. The last check of the loop uses this to tell a made choice from a kept one.
    std::string code = "xx";
    eosstrain::set_cart_axis_symbol(icart, &code);
    EXPECT_EQ(icart, c.expected);
    EXPECT_EQ(code, c.code);
    const std::string shown = screen_text();
    EXPECT_EQ(has(shown, "*****WARNING: Input must be a two-letter code - try again"), c.not_two);
    EXPECT_EQ(has(shown, "*****WARNING: Unrecognised code or unsupported orientation"),
              c.unrecognised);
    // A start of 0 means no orientation has been chosen yet, so there is no current one to report.
    EXPECT_EQ(has(shown, "The current orientation of the Cartesian axes for tensors is: "),
              c.start >= 1);
    if (c.start >= 1) {
      EXPECT_TRUE(has(shown, "is: " + std::string(eosstrain::cart_choice(c.start)) + "\n"));
    }
    EXPECT_TRUE(has(shown, "\n        CA   BC   BA   CB\n"));
    // The closing message appears after a new choice and has to be absent when the blank kept the
    // old one.
    EXPECT_EQ(has(shown, "     The orientation of the Cartesian axes for tensors is now: " +
                             std::string(eosstrain::cart_choice(c.expected)) + "\n"),
              c.code != "xx");
  }
}

// ---------------------------------------------------------------------------
// Strain kinds

TEST_F(StrainTensors, StrainTypeDialogue) {
  struct Case {
    int start;
    std::vector<std::string> answers;
    int expected;
    std::string name;
  };
  const Case cases[] = {
      {3, {"N"}, 3, "kept"},
      {3, {""}, 3, "kept"},
      {3, {"Y", "L", "I"}, 4, "infinitesimal Lagrangian"},
      {0, {"", "e", "", "f"}, 1, "finite Eulerian"},
      {4, {"y", "E", "I"}, 2, "infinitesimal Eulerian"},
      {1, {"y", "L", "F"}, 3, "finite Lagrangian"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.answers.front());
    type(c.answers);
    int kind = c.start;
    std::string name = "kept";
    eosstrain::set_strain_type(kind, &name);
    EXPECT_EQ(kind, c.expected);
    EXPECT_EQ(name, c.name);
    // Start 3 is the case whose current type has this name; for the others the text has to be
    // missing, including start 0, which has no current type.
    EXPECT_EQ(has(screen_text(), "      Current strain type is: finite Lagrangian"), c.start == 3);
  }
  // One below and one above the valid range of 1 to 4.
  EXPECT_EQ(eosstrain::set_strain_name(0), "undefined");
  EXPECT_EQ(eosstrain::set_strain_name(5), "undefined");
}

// ---------------------------------------------------------------------------
// Tables

TEST_F(StrainTensors, StrainAndPropertyTablesHaveTheColumnsOfTheSystem) {
  struct Case {
    std::string system;
    std::string strain_head, property_head;
    std::vector<std::string> strain_fields;
  };
  // The bar at the start of each heading makes its leading blank visible and is cut off with
  // substr(1) before comparing. Cubic shows the three diagonal components; monoclinic adds 12, 13
  // and 23 in that order.
  const Case cases[] = {
      {"Cubic", "| Nref Ncell Pcell     Tcell      e11           e22           e33",
       "| Nref Ncell Pcell     Tcell      b11           b22           b33",
       {"0.00123(4)", "0.00234(4)", "0.00345(4)"}},
      {"Monoclinic b-unique",
       "| Nref Ncell Pcell     Tcell      e11           e22           e33           e12       "
       "    e13           e23",
       "| Nref Ncell Pcell     Tcell      b11           b22           b33           b12       "
       "    b13           b23",
       {"0.00123(4)", "0.00234(4)", "0.00345(4)", "0.00050(4)", "0.00000(4)", "0.00000(4)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    const strain_tensor_type t = tensor_of(c.system);
    eosstrain::list_strains_header(t);
    eosstrain::list_tensor_vals(t);
    eosstrain::list_property_header(t);
    const std::vector<std::string> lines = screen_lines();
    // Each header writes a blank line and a heading, and the strain row stands between the two
    // headers: 2 + 1 + 2 lines.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], c.strain_head.substr(1));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], c.property_head.substr(1));
    // Columns 1-30 hold the indices and the final P and T; the components
    // follow in fields of 12, each after two blanks, from column 34.
    const std::string& row = lines[2];
    EXPECT_EQ(row.substr(0, 10), "    1    2");
    EXPECT_EQ(tarn::strip(row.substr(10, 10)), "2.50(10)");
    // A zero esd prints no brackets, and the value gets a fixed number of decimals instead.
    EXPECT_EQ(tarn::strip(row.substr(20, 10)), "299.600");
    // Guards against surplus columns, which the loop below would not notice since it looks at the
    // expected ones alone.
    EXPECT_EQ(words(row.substr(30)).size(), c.strain_fields.size());
    // Offsets here count from 0. For k = 1 the two blanks are at 45 and 46 and the field takes 47
    // to 58.
    for (std::size_t k = 0; k < c.strain_fields.size(); ++k) {
      EXPECT_EQ(row.substr(31 + 14 * k, 2), "  ");
      EXPECT_EQ(tarn::strip(row.substr(33 + 14 * k, 12)), c.strain_fields[k]) << k;
    }
  }
}

TEST_F(StrainTensors, PropertyRowsShowAbsoluteEsdsAndTheNameDecidesTheLetter) {
  strain_tensor_type t = tensor_of("Tetragonal");
  // This name turns the component letter in the heading into a; the tensors in the previous test,
  // which leave the name at its default, get b.
  t.property_name = "Thermal expansion x 10^5";
  // The flag leaves out the reference and cell numbers but keeps their width as blanks, so the
  // later columns stay where they are.
  eosstrain::list_property_header(t, true);
  eosstrain::list_property_vals(t, true);
  const std::vector<std::string> lines = screen_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(11, ' ') + " Pcell     Tcell      a11           a22           a33");
  EXPECT_EQ(lines[2].substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(tarn::strip(lines[2].substr(33, 12)), "0.0123(4)");
  // The sign is dropped in the printed text and not in the record.
  EXPECT_EQ(t.property_esd(1, 1), -0.0004f);
}

TEST_F(StrainTensors, SixColumnRowsWriteInvalidComponentsAsZero) {
  strain_tensor_type t = tensor_of("Triclinic");
  t.eij(1, 3) = std::numeric_limits<float>::quiet_NaN();
  t.eij_esd(1, 3) = 0.0f;
  eosstrain::list_tensor_vals(t);
  const std::vector<std::string> lines = screen_lines();
  ASSERT_EQ(lines.size(), 1u);
  // Component 13 is the fifth column, so its field starts at 33 + 14 * 4 = 89. A printed nan would
  // be parsed as NaN, which compares unequal to 0, and the check would fail.
  EXPECT_EQ(std::stof(lines[0].substr(33 + 14 * 4, 12)), 0.0f);
  EXPECT_EQ(words(lines[0].substr(30)).size(), 6u);
}

TEST_F(StrainTensors, EmptyRecordsWriteNoRow) {
  strain_tensor_type empty = tensor_of("Monoclinic b-unique");
  // The other values stay filled, so the reference number alone is what suppresses the rows.
  empty.ref_index = 0;
  eosstrain::list_tensor_vals(empty);
  eosstrain::list_property_vals(empty);
  eosstrain::list_eigenvalues(empty);
  eosstrain::list_tensor_paxis_angles(empty, "CART");
  eosstrain::list_cells_tensor(empty, 1);
  EXPECT_EQ(screen_text(), "");
}

TEST_F(StrainTensors, EigenvalueTables) {
  const strain_tensor_type t = tensor_of("Orthorhombic");
  eosstrain::list_eigenvalues_header();
  eosstrain::list_eigenvalues(t);
  // The first flag selects the property eigenvalues without the strain ones, and the second leaves
  // out the reference and cell numbers. This heading has no second line, which is why seven lines
  // are expected and not eight.
  eosstrain::list_eigenvalues_header(true, true);
  eosstrain::list_eigenvalues(t, true, true);
  const std::vector<std::string> lines = screen_lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1],
            " Nref Ncell Pcell     Tcell          Evec1                   Evec2                   "
            "Evec3");
  EXPECT_EQ(lines[2],
            "                               strain      prop        strain      prop        strain"
            "      prop");
  // Strain and property eigenvalues in 12 columns each from 31, 55, 79.
  const std::string& both = lines[3];
  EXPECT_EQ(both.substr(0, 10), "    1    2");
  const char* strain[] = {"0.0040(3)", "0.0020(3)", "0.0010(3)"};
  const char* prop[] = {"4.5(3)", "2.5(3)", "1.5(3)"};
  for (int i = 1; i <= 3; ++i) {
    // Offset from 0 of the strain value: 30, 54 and 78 for the three eigenvectors, with the
    // property value 12 further on.
    const std::size_t p = 24 * i + 7 - 1;
    EXPECT_EQ(tarn::strip(both.substr(p, 12)), strain[i - 1]) << i;
    EXPECT_EQ(tarn::strip(both.substr(p + 12, 12)), prop[i - 1]) << i;
  }
  EXPECT_EQ(lines[5], std::string(11, ' ') + " Pcell     Tcell    Evec1       Evec2       Evec3");
  const std::string& prop_only = lines[6];
  EXPECT_EQ(words(prop_only.substr(30)).size(), 3u);
  // Without the strain values the columns close up to 12 characters, giving offsets 30, 42 and 54.
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(tarn::strip(prop_only.substr(12 * i + 18, 12)), prop[i - 1]) << i;
}

TEST_F(StrainTensors, PrincipalAxisTables) {
  strain_tensor_type t = tensor_of("Monoclinic b-unique");
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      t.cart_ang(j, i) = j == i ? 5.0f : 85.0f;
      t.cart_ang_esd(j, i) = 0.5f;
      // The first index is the cell axis and the second the eigenvector. The values make a mix-up
      // visible: eigenvector 1 has to print 11, 21, 31, while swapped indices would print 11, 12,
      // 13.
      t.cell_ang(j, i) = 10.0f * j + i;
      t.cell_ang_esd(j, i) = 0.5f;
      t.rcell_ang(j, i) = 20.0f * j + i;
      // Negative on purpose: the row has to show (5), without the sign.
      t.rcell_ang_esd(j, i) = -0.5f;
    }
  t.lowindex_dir.fill(0.0f);
  // Rows 1 and 4 hold the two directions for the first eigenvector, printed in round and square
  // brackets, and the second index is the component. The indices are printed as integers, so 2.2
  // comes out as 2 and row 4 reads [  2  0 -1].
  t.lowindex_dir(1, 1) = 1.0f;
  t.lowindex_dir(4, 3) = -1.0f;
  t.lowindex_dir(4, 1) = 2.2f;
  t.lowindex_ang(1) = 2.5f;
  t.lowindex_ang(4) = 12.0f;
  struct Case {
    std::string kind;
    bool pt;
    std::string head_end, first_text;
  };
  // The kind is recognised in upper or lower case and in longer or shorter spellings; CART and DIR
  // are tried elsewhere. With pt set, the final P and T replace the reference and cell numbers,
  // and 299.6 K is rounded to 300.
  const Case cases[] = {
      {"Cartesian", true, "Evec 3 Angles  to XYZ ---->", "   5.0(5)      85.0(5)     85.0(5)"},
      {"dir", false, "angle [UVW]      angle", " (  1  0  0)  2.5 [  2  0 -1] 12.0"},
      {"RECIPROCAL", false, "Evec 3 Angles to a*b*c*---->", "   21.0(5)     41.0(5)     61.0(5)"},
      {"cell", false, "Evec 3 Angles  to abc ---->", "   11.0(5)     21.0(5)     31.0(5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    eosstrain::list_tensor_paxes_angles_header(c.kind, t, 3, c.pt);
    eosstrain::list_tensor_paxis_angles(t, c.kind, c.pt);
    std::vector<std::string> lines = screen_lines();
    // The direction listing starts with one extra line about the search range. Removing it lets
    // the checks below use the same line numbers for the four kinds.
    if (c.kind == "dir") {
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[0], "     Nearest directions searched up to indices = +/-3");
      lines.erase(lines.begin());
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 11), c.pt ? "   P      T" : " Nref Ncell");
    EXPECT_EQ(lines[1].substr(lines[1].size() - c.head_end.size()), c.head_end);
    const std::string& row = lines[2];
    EXPECT_EQ(row.substr(0, 10), c.pt ? " 2.50  300" : "    1    2");
    // Eigenvalues in columns 13-24, 63-74, 113-124; the angles from 25, 75, 125.
    EXPECT_EQ(tarn::strip(row.substr(12, 12)), "0.0040(3)");
    EXPECT_EQ(tarn::strip(row.substr(62, 12)), "0.0020(3)");
    EXPECT_EQ(tarn::strip(row.substr(112, 12)), "0.0010(3)");
    EXPECT_EQ(row.substr(24, c.first_text.size()), c.first_text);
  }
  // Without the third argument there is no maximum index to report, and the first line says so.
  eosstrain::list_tensor_paxes_angles_header("DIR", t);
  EXPECT_EQ(screen_lines().front(), "     Maximum index for direction search not specified");
  // The last flag puts the property eigenvalues in place of the strain ones, so 4.5(3) appears
  // where 0.0040(3) stood.
  eosstrain::list_tensor_paxis_angles(t, "CART", false, true);
  EXPECT_EQ(tarn::strip(screen_lines().front().substr(12, 12)), "4.5(3)");
}

// Values too wide for their fields: a cell at 1098 K with a 1 K esd, an
// angle of 120.39(17) degrees, an angle of 90 degrees whose esd is rounding
// noise (printed as the exact value), and a negative eigenvalue after a
// full temperature field.  Each is printed whole and apart from its
// neighbours in every listing; the columns after a wide field move right.
TEST_F(StrainTensors, WideValuesStayWholeAndApart) {
  // The temperature column is ten characters wide. 1098.0(10) and 2000.0(10) fill it completely,
  // leaving no blank of their own, while 498.0(10) leaves one.
  const std::pair<float, std::string> cases[] = {
      {1098.0f, "1098.0(10)"}, {498.0f, "498.0(10)"}, {2000.0f, "2000.0(10)"}};
  for (const auto& [temperature, temperature_text] : cases) {
    SCOPED_TRACE(temperature);
    strain_tensor_type t = tensor_of("Monoclinic b-unique");
    t.temperature = {298.0f, temperature};
    t.temperature_esd = {0.0f, 1.0f};
    // The minus sign takes the place of the blank that would otherwise part this value from a full
    // temperature field.
    t.eigen = {-0.00019f, 0.002f, 0.001f};
    t.eigen_esd = {0.00007f, 0.0003f, 0.0003f};
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) {
        t.cell_ang(j, i) = 120.39f;
        t.cell_ang_esd(j, i) = 0.17f;
      }
    t.cell_ang(2, 2) = 90.0f;
    t.cell_ang_esd(2, 2) = 4.0e-6f;  // rounding noise
    eosstrain::list_tensor_vals(t);
    eosstrain::list_property_vals(t);
    eosstrain::list_eigenvalues(t);
    eosstrain::list_eigenvalues(t, true);
    eosstrain::list_tensor_paxis_angles(t, "cell", false);
    const std::vector<std::string> lines = screen_lines();
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& l : lines) {
      SCOPED_TRACE(l);
      // An asterisk would mean a number had been replaced by overflow marks.
      EXPECT_EQ(l.find('*'), std::string::npos);
    }
    // The first four rows begin with reference number, cell number, P and T, so T is word 3 and
    // the first component or eigenvalue is word 4. Values that ran together would shift these
    // positions.
    for (std::size_t k = 0; k < 4; ++k) {
      const std::vector<std::string> w = words(lines[k]);
      ASSERT_GT(w.size(), 4u) << lines[k];
      EXPECT_EQ(w[3], temperature_text) << lines[k];
    }
    const std::vector<std::string> eigen = words(lines[2]);
    EXPECT_EQ(eigen[4], "-0.00019(7)") << lines[2];
    const std::vector<std::string> angles = words(lines[4]);
    // This row has no P and T: two numbers, then for each of three eigenvectors an eigenvalue and
    // three angles, 14 words. Words 7 to 9 are the angles of the second eigenvector, so word 8 is
    // the 90 degree one.
    ASSERT_EQ(angles.size(), 2u + 3u * 4u) << lines[4];
    EXPECT_EQ(angles[3], "120.39(17)");
    EXPECT_EQ(angles[8], "90.0000");
    EXPECT_EQ(angles[9], "120.39(17)");
  }
}

// A negative final pressure has no sign blank: every row keeps a blank
// between the cell number and it.
TEST_F(StrainTensors, NegativePressuresStayApartFromTheCellNumber) {
  // One system with three component columns and one with six, so both row layouts are covered.
  for (const char* system : {"Orthorhombic", "Triclinic"}) {
    SCOPED_TRACE(system);
    strain_tensor_type t = tensor_of(system);
    t.cell_index = 3;
    t.pressure = {0.0f, -0.5f};
    t.pressure_esd = {0.0f, 0.05f};
    eosstrain::list_tensor_vals(t);
    eosstrain::list_property_vals(t);
    eosstrain::list_eigenvalues(t);
    eosstrain::list_eigenvalues(t, true);
    const std::vector<std::string> lines = screen_lines();
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 tests whether the row starts with this text. The cell number ends at
    // the fifth column of its field, so the blank before the minus sign has to come from the
    // pressure field.
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("    1    3 -0.50(5)", 0), 0u) << l;
  }
}

TEST_F(StrainTensors, CellTableListsTheChosenCellWithTheFinalPAndT) {
  strain_tensor_type t = tensor_of("Cubic");
  // The two cells differ in length and volume, 5 cubed being 125 and 4.9 cubed 117.649, so the
  // rows show which one was listed.
  t.cell0.lengths = {5.0f, 5.0f, 5.0f};
  t.cell0.angles = {90.0f, 90.0f, 90.0f};
  t.cell0.volume = 125.0f;
  t.cell1.lengths = {4.9f, 4.9f, 4.9f};
  t.cell1.angles = {90.0f, 90.0f, 90.0f};
  t.cell1.volume = 117.649f;
  eosstrain::list_cells_tensor_header('K');
  // The number does not follow the member names: 2 lists cell0 and 1 lists cell1. Both rows carry
  // the final P and T, with 299.6 rounded to 300.
  eosstrain::list_cells_tensor(t, 2);
  eosstrain::list_cells_tensor(t, 1);
  const std::vector<std::string> expected{
      "",
      "        P          T(K)    a         b         c         alpha     beta      gamma      V",
      "        2.500       300  5.000000  5.000000  5.000000  90.00000  90.00000  90.00000   "
      "125.00000",
      "        2.500       300  4.900000  4.900000  4.900000  90.00000  90.00000  90.00000   "
      "117.64900",
  };
  EXPECT_EQ(screen_lines(), expected);
}

}  // namespace
