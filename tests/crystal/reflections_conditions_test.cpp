#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/reflections_conditions.hpp"
#include "group_fixtures.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace ru = tarn_reflections_utilities;
using ru::space_group_record;

using namespace crystal_test;

namespace {

using routine_type = void (*)(const space_group_record&, std::ostream*);

// Groups in their standard settings, from the coordinate triplets of their
// reduced operators.
space_group_record p1() { return make_group(1, "Triclinic", "-1", {"x,y,z"}, false); }

space_group_record c2m() {
  return make_group(12, "Monoclinic", "2/m", {"x,y,z", "-x,y,-z"}, true, {rv(0.5f, 0.5f, 0)}, "C");
}

space_group_record immm() {
  return make_group(71, "Orthorhombic", "mmm", {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, true,
                    {rv(0.5f, 0.5f, 0.5f)}, "I");
}

space_group_record f222() {
  return make_group(22, "Orthorhombic", "mmm", {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, false,
                    {rv(0, 0.5f, 0.5f), rv(0.5f, 0, 0.5f), rv(0.5f, 0.5f, 0)}, "F");
}

space_group_record r3_hexagonal_axes() {
  return make_group(146, "Trigonal", "-3", {"x,y,z", "-y,x-y,z", "-x+y,-x,z"}, false,
                    {rv(2.0f / 3, 1.0f / 3, 1.0f / 3), rv(1.0f / 3, 2.0f / 3, 2.0f / 3)}, "hR");
}

space_group_record p21c() {
  return make_group(14, "Monoclinic", "2/m", {"x,y,z", "-x,y+1/2,-z+1/2"}, true, {}, "P", "b");
}

space_group_record pnma() {
  return make_group(62, "Orthorhombic", "mmm",
                    {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z", "x+1/2,-y+1/2,-z+1/2"}, true);
}

space_group_record p_42c() {
  return make_group(112, "Tetragonal", "4/mmm",
                    {"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "-x,y,-z+1/2", "x,-y,-z+1/2",
                     "-y,-x,z+1/2", "y,x,z+1/2"},
                    false);
}

space_group_record i_42d() {
  return make_group(122, "Tetragonal", "4/mmm",
                    {"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "-x+1/2,y,-z+3/4", "x+1/2,-y,-z+3/4",
                     "-y+1/2,-x,z+3/4", "y+1/2,x,z+3/4"},
                    false, {rv(0.5f, 0.5f, 0.5f)}, "I");
}

space_group_record p212121() {
  return make_group(19, "Orthorhombic", "mmm",
                    {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z"}, false);
}

space_group_record p2221() {
  return make_group(17, "Orthorhombic", "mmm", {"x,y,z", "-x,-y,z+1/2", "-x,y,-z+1/2", "x,-y,-z"},
                    false);
}

space_group_record p42(const char* system) {
  return make_group(77, system, "4/m", {"x,y,z", "-x,-y,z", "-y,x,z+1/2", "y,-x,z+1/2"}, false);
}

space_group_record p63() {
  return make_group(
      173, "Hexagonal", "6/m",
      {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z+1/2", "y,-x+y,z+1/2", "x-y,x,z+1/2"}, false, {},
      "hP");
}

space_group_record p63mmc() {
  return make_group(
      194, "Hexagonal", "6/mmm",
      {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z+1/2", "y,-x+y,z+1/2", "x-y,x,z+1/2", "y,x,-z",
       "x-y,-y,-z", "-x,-x+y,-z", "-y,-x,-z+1/2", "-x+y,y,-z+1/2", "x,x-y,-z+1/2"},
      true, {}, "hP");
}

space_group_record p61() {
  return make_group(
      169, "Hexagonal", "6/m",
      {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "-x,-y,z+1/2", "y,-x+y,z+5/6", "x-y,x,z+1/6"},
      false, {}, "hP");
}

space_group_record p31() {
  return make_group(144, "Trigonal", "-3", {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}, false, {},
                    "hP");
}

space_group_record fdd2(const char* system) {
  return make_group(43, system, "mmm",
                    {"x,y,z", "-x,-y,z", "x+1/4,-y+1/4,z+1/4", "-x+1/4,y+1/4,z+1/4"}, false,
                    {rv(0, 0.5f, 0.5f), rv(0.5f, 0, 0.5f), rv(0.5f, 0.5f, 0)}, "F");
}

// Groups closed from generator triplets; for a centric group the generators
// are those of its proper part, the inversion sitting at the origin.
space_group_record closed(int number, const char* system, const char* laue,
                          const std::vector<std::string_view>& generators, bool centric,
                          const std::vector<rvec3>& centring, const char* lattice) {
  space_group_record sg = make_group(close_group(generators, centring), centric, centring);
  sg.number = number;
  sg.crystal_system = system;
  sg.laue_class = laue;
  sg.lattice_symbol = lattice;
  return sg;
}

const rvec3 body = rv(0.5f, 0.5f, 0.5f);
const std::vector<rvec3> faces{rv(0, 0.5f, 0.5f), rv(0.5f, 0, 0.5f), rv(0.5f, 0.5f, 0)};

// Cubic groups: the 2-fold axes of P23 or P2_13, the 3-fold axis along
// [111] and a 2-fold axis along [110] (with its translation) generate each.
const std::vector<std::string_view> p4232_gens{"-x,-y,z", "-x,y,-z", "z,x,y", "y+1/2,x+1/2,-z+1/2"};
const std::vector<std::string_view> p4132_gens{"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "z,x,y",
                                               "y+1/4,x+3/4,-z+3/4"};
const std::vector<std::string_view> p4332_gens{"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "z,x,y",
                                               "y+3/4,x+1/4,-z+1/4"};
// Origin choice 2 of Fd-3m, at the centre of symmetry.
const std::vector<std::string_view> fd3m_gens{"-x+3/4,-y+1/4,z+1/2", "-x+1/4,y+1/2,-z+3/4", "z,x,y",
                                              "-y,-x,-z"};

space_group_record p4232() { return closed(208, "Cubic", "m-3m", p4232_gens, false, {}, "cP"); }
space_group_record pm3n() { return closed(223, "Cubic", "m-3m", p4232_gens, true, {}, "cP"); }
space_group_record p4132() { return closed(213, "Cubic", "m-3m", p4132_gens, false, {}, "cP"); }
space_group_record p4332() { return closed(212, "Cubic", "m-3m", p4332_gens, false, {}, "cP"); }
// I4_132 and Ia-3d share their proper operators (P4_332 and I centring).
space_group_record i4132() { return closed(214, "Cubic", "m-3m", p4332_gens, false, {body}, "cI"); }
space_group_record ia3d() { return closed(230, "Cubic", "m-3m", p4332_gens, true, {body}, "cI"); }
space_group_record fd3m() { return closed(227, "Cubic", "m-3m", fd3m_gens, true, faces, "cF"); }

// Hexagonal and trigonal groups on hexagonal axes with c glides.
space_group_record p63cm() {
  return closed(185, "Hexagonal", "6/mmm", {"-y,x-y,z", "-x,-y,z+1/2", "-y,-x,z+1/2"}, false, {},
                "hP");
}
space_group_record p63mc() {
  return closed(186, "Hexagonal", "6/mmm", {"-y,x-y,z", "-x,-y,z+1/2", "y,x,z+1/2"}, false, {},
                "hP");
}
space_group_record p_31c() {
  return closed(163, "Trigonal", "-31m", {"-y,x-y,z", "-y,-x,-z+1/2"}, true, {}, "hP");
}
space_group_record p_3c1() {
  return closed(165, "Trigonal", "-3m", {"-y,x-y,z", "y,x,-z+1/2"}, true, {}, "hP");
}

template <class Edit>
space_group_record edited(space_group_record sg, Edit edit) {
  edit(sg);
  return sg;
}

std::string run(routine_type routine, const space_group_record& sg) {
  ru::init_ref_cond();
  std::ostringstream out;
  routine(sg, &out);
  return out.str();
}

// The row numbers of the condition lines ("     #nn: ...") of a report.
std::vector<int> rows_in(const std::string& report) {
  std::vector<int> rows;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("     #", 0) == 0) rows.push_back(std::stoi(line.substr(6, 2)));
  return rows;
}

using korvan_test::split_lines;

std::string dashes(int n) { return " " + std::string(static_cast<std::size_t>(n), '-') + "\n"; }

const std::string integral_head =
    " \n  >>> Integral reflections conditions for centred lattices:\n" + dashes(58) + " \n";
const std::string zonal_head =
    " \n  >>> Zonal reflections conditions for glide planes:\n" + dashes(51) + " \n";
const std::string serial_head =
    " \n  >>> Serial reflections conditions for screw axes:\n" + dashes(51) + " \n";

struct rows_case {
  const char* name;
  space_group_record sg;
  std::vector<int> rows;
};

void expect_rows(routine_type routine, const std::vector<rows_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows_in(run(routine, c.sg)), c.rows);
  }
}

}  // namespace

TEST(RefCondReport, PrimitiveTriclinicHasHeadingsAndClosingMessagesOnly) {
  ru::hkl_ref_cond_ini = false;
  ru::hkl_ref_conditions.fill(std::string());
  std::ostringstream out;
  ru::search_extinctions_iunit(p1(), out);
  EXPECT_EQ(out.str(), integral_head + "      =====>>> no general reflection condition\n" +
                           zonal_head + "      =====>>> no zonal reflection condition\n" +
                           serial_head + "      =====>>> no serial reflection condition\n");
  // The first report fills the table.
  EXPECT_TRUE(ru::hkl_ref_cond_ini);
  EXPECT_EQ(
      ru::hkl_ref_conditions(58),
      tarn::fit("(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)", 80));
}

TEST(RefCondReport, ConditionLineCarriesTheWholeRowText) {
  const std::string row48 =
      tarn::fit("(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)", 80);
  EXPECT_EQ(run(ru::screw_axis_conditions, p2221()), serial_head + "     #48: " + row48 + "\n");
  ru::init_ref_cond();
  for (int n = 1; n <= ru::ref_cond_count; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ru::hkl_ref_conditions(n).size(), 80u);
  }
  EXPECT_EQ(tarn::trim(ru::hkl_ref_conditions(5)),
            "(h k l)  h,k,l same parity: all-face centred (F)");
}

TEST(RefCondReport, WithoutStreamNothingIsWritten) {
  ru::init_ref_cond();
  testing::internal::CaptureStdout();
  ru::integral_conditions(f222());
  ru::glide_planes_conditions(pnma());
  ru::screw_axis_conditions(p61());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The closed groups have the orders of their point groups times their
// centrings, and a centric group stays closed when the inversion is added.
TEST(RefCondGroups, ClosedGroupsHaveTheirOrders) {
  struct order_case {
    const char* name;
    space_group_record sg;
    int reduced;
    int total;
  };
  const std::vector<order_case> cases{
      {"P4_232", p4232(), 24, 24}, {"Pm-3n", pm3n(), 24, 48},   {"P4_132", p4132(), 24, 24},
      {"P4_332", p4332(), 24, 24}, {"I4_132", i4132(), 24, 48}, {"Ia-3d", ia3d(), 24, 96},
      {"Fd-3m", fd3m(), 24, 192},  {"P6_3cm", p63cm(), 12, 12}, {"P6_3mc", p63mc(), 12, 12},
      {"P-31c", p_31c(), 6, 12},   {"P-3c1", p_3c1(), 6, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.sg.reduced_count, c.reduced);
    EXPECT_EQ(c.sg.operator_count, c.total);
    EXPECT_EQ(c.sg.operators(1).rotation, oper(unit_rot).rotation);
    EXPECT_EQ(c.sg.operators(1).translation, rv(0, 0, 0));
  }
  const std::vector<std::pair<std::vector<std::string_view>, std::vector<rvec3>>> centric{
      {p4232_gens, {}}, {p4332_gens, {body}}, {fd3m_gens, faces}};
  for (const auto& [gens, centring] : centric) {
    std::vector<std::string_view> with_inversion = gens;
    with_inversion.push_back("-x,-y,-z");
    EXPECT_EQ(close_group(with_inversion, centring).size(), 2 * close_group(gens, centring).size());
  }
}

TEST(RefCondIntegral, CentredLatticesReportTheirRows) {
  expect_rows(ru::integral_conditions, {{"P1", p1(), {}},
                                        {"C2/m", c2m(), {1}},
                                        {"Immm", immm(), {4}},
                                        {"F222", f222(), {1, 2, 3, 5}},
                                        {"R3 hexagonal axes", r3_hexagonal_axes(), {6}},
                                        {"Ia-3d", ia3d(), {4}},
                                        {"Fd-3m", fd3m(), {1, 2, 3, 5}},
                                        {"P6_3cm", p63cm(), {}}});
}

TEST(RefCondZonal, GlidePlanesReportTheirRows) {
  expect_rows(ru::glide_planes_conditions,
              {{"P1", p1(), {}},
               {"P21/c", p21c(), {12}},
               {"Pnma", pnma(), {9, 15}},
               {"P-42c", p_42c(), {25, 28, 30}},
               // I centring alone gives rows 9, 13, 17, 25-28 and 30; the d glides add 29, 31.
               {"I-42d", i_42d(), {9, 13, 17, 25, 26, 27, 28, 29, 30, 31}},
               // d glides on (100) and (010): rows 10 and 14, tested only for
               // orthorhombic and cubic systems.
               {"Fdd2", fdd2("Orthorhombic"), {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
               {"Fdd2 as tetragonal", fdd2("Tetragonal"), {7, 8, 9, 11, 12, 13, 15, 16, 17}},
               // Cubic groups: hkl and its permutations; h-hl, hk-k, -hkh are
               // equivalent to hhl, hkk, hkh under the 4-fold axes.
               {"P4_132: no glide plane", p4132(), {}},
               // hhl: l=2n, the c and n glides of rows 25-28, 30, 32, 34, 36, 38.
               {"Pm-3n", pm3n(), {25, 26, 27, 28, 30, 32, 34, 36, 38}},
               // I centring alone: 0kl: k+l=2n, hhl: l=2n.
               {"I4_132", i4132(), {9, 13, 17, 25, 26, 27, 28, 30, 32, 34, 36, 38}},
               // 0kl: k,l=2n and hhl: 2h+l=4n, the d glides on {110}.
               {"Ia-3d", ia3d(), {7,  8,  9,  11, 12, 13, 15, 16, 17, 25, 26, 27,
                                  28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
               // 0kl: k+l=4n, the d glides on {100}; hhl: h+l=2n admits 111.
               {"Fd-3m", fd3m(), {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
               // Hexagonal axes: h-h0l: l=2n gives rows 19-21 (the three planes
               // related by the 3-fold axis); hh-2hl: l=2n gives 22-24 and, as
               // the zone (h h l), row 25.
               {"P6_3cm", p63cm(), {19, 20, 21}},
               {"P-3c1", p_3c1(), {19, 20, 21}},
               {"P6_3mc", p63mc(), {22, 23, 24, 25}},
               {"P-31c", p_31c(), {22, 23, 24, 25}}});
}

// A lone glide reflection fixes exactly one zone (h R = h) and takes its
// reflections out by the phase h.t; each pins the zone and rule of its rows,
// which in a full group coincide with those of equivalent zones.
TEST(RefCondZonal, LoneGlideReportsTheRowsOfItsZone) {
  struct glide_case {
    const char* glide;
    const char* system;
    const char* lattice;
    std::vector<int> rows;
  };
  const std::vector<glide_case> cases{
      // Diagonal planes, cubic: (h k k), (h k -k), (h k h), (-h k h), (h h l), (h -h l).
      {"x+1/2,z,y", "Cubic", "cP", {26, 32}},
      {"x+1/2,-z,-y", "Cubic", "cP", {34}},
      {"z,y+1/2,x", "Cubic", "cP", {27, 36}},
      {"-z,y+1/2,-x", "Cubic", "cP", {38}},
      // Phases (h+2k)/4, (2h+k)/4, (k-2h)/4 on the zones above.
      {"x+1/4,z+1/4,y+1/4", "Cubic", "cP", {26, 32, 33}},
      {"z+1/4,y+1/4,x+1/4", "Cubic", "cP", {27, 36, 37}},
      {"-z+1/4,y+1/4,-x+3/4", "Cubic", "cP", {38, 39}},
      {"y+1/4,x+1/4,z+1/4", "Cubic", "cP", {25, 28, 29}},
      {"-y+1/4,-x+3/4,z+1/4", "Cubic", "cP", {30, 31}},
      // c glides on hexagonal axes: zones (h -h l), (0 k l), (h 0 l),
      // (h h l), (-2h h l), (h -2h l).
      {"-y,-x,z+1/2", "Hexagonal", "hP", {19}},
      {"-x+y,y,z+1/2", "Hexagonal", "hP", {20}},
      {"x,x-y,z+1/2", "Hexagonal", "hP", {21}},
      {"y,x,z+1/2", "Hexagonal", "hP", {22, 25}},
      {"x-y,-y,z+1/2", "Hexagonal", "hP", {23}},
      {"-x,-x+y,z+1/2", "Hexagonal", "hP", {24}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glide);
    const space_group_record sg =
        make_group(0, c.system, "", {"x,y,z", c.glide}, false, {}, c.lattice);
    EXPECT_EQ(rows_in(run(ru::glide_planes_conditions, sg)), c.rows);
  }
}

TEST(RefCondSerial, ScrewAxesReportTheirRows) {
  expect_rows(
      ru::screw_axis_conditions,
      {{"P1", p1(), {}},
       {"P212121", p212121(), {40, 44, 48}},
       {"P4_2 tetragonal", p42("Tetragonal"), {49}},
       {"P4_2 axis as orthorhombic", p42("Orthorhombic"), {48}},
       {"P2221", p2221(), {48}},
       {"P21/c", p21c(), {44, 48}},
       {"P6_3 6/m", p63(), {52}},
       {"P6_3/mmc 6/mmm", p63mmc(), {52}},
       {"P6_1", p61(), {52, 53, 54, 55, 56, 57, 58}},
       {"P3_1 Laue -3", p31(), {53, 54}},
       {"P6_1 axis, Laue -3", edited(p61(), [](auto& g) { g.laue_class = "-3"; }), {52, 53, 54}},
       {"P6_1 axis, Laue 6/mmm",
        edited(p61(), [](auto& g) { g.laue_class = "6/mmm"; }),
        {52, 53, 54, 55, 56, 57, 58}},
       // h00: h=4n along the three axes.
       {"P4_132", p4132(), {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
       {"P4_332", p4332(), {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
       {"I4_132", i4132(), {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
       {"Ia-3d", ia3d(), {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
       {"Fd-3m", fd3m(), {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
       // h00: h=2n only (4_2 axes).
       {"P4_232", p4232(), {40, 41, 44, 45, 48, 49}},
       // 000l: l=2n from the 6_3 axis or the c glide.
       {"P6_3cm", p63cm(), {52}},
       {"P-31c", p_31c(), {52}},
       {"P2221, system with trailing blanks",
        edited(p2221(), [](auto& g) { g.crystal_system = "Orthorhombic  "; }),
        {48}}});
}

TEST(SearchExtinctionsFile, SameLinesAsTheChannelReport) {
  const std::vector<std::pair<const char*, space_group_record>> groups{
      {"P1", p1()}, {"Pnma", pnma()}, {"I-42d", i_42d()}, {"P6_1", p61()}};
  for (const auto& [name, sg] : groups) {
    SCOPED_TRACE(name);
    std::ostringstream out;
    ru::search_extinctions_iunit(sg, out);
    std::vector<std::string> expected = split_lines(out.str());
    for (auto& line : expected) line = tarn::trim(line);

    tarn::darray<std::string> lines(80, "junk");
    int count = -1;
    ru::search_extinctions_file(sg, count, lines);
    ASSERT_EQ(count, static_cast<int>(expected.size()));
    for (int i = 1; i <= count; ++i) EXPECT_EQ(lines(i), expected[i - 1]) << "line " << i;
    for (int i = count + 1; i <= lines.size(); ++i) EXPECT_EQ(lines(i), "") << "line " << i;
  }
}

TEST(SearchExtinctionsFile, ShortArrayStopsAtItsSize) {
  std::ostringstream out;
  ru::search_extinctions_iunit(p61(), out);
  const std::vector<std::string> full = split_lines(out.str());
  for (int size : {0, 5}) {
    SCOPED_TRACE(size);
    tarn::darray<std::string> lines(size, "junk");
    int count = -1;
    ru::search_extinctions_file(p61(), count, lines);
    EXPECT_EQ(count, size);
    EXPECT_EQ(lines.size(), size);
    for (int i = 1; i <= count; ++i) EXPECT_EQ(lines(i), tarn::trim(full[i - 1]));
  }
}

TEST(SearchExtinctionsFile, CreatesNoFileAndLeavesOneOfTheOldScratchName) {
  namespace fs = std::filesystem;
  const fs::path old_dir = fs::current_path();
  std::string name = (fs::temp_directory_path() / "refcond_XXXXXX").string();
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  const fs::path dir = name;
  fs::current_path(dir);
  { std::ofstream(dir / "search_extin_xyx.tmp") << "user data\n"; }

  tarn::darray<std::string> lines(70);
  int count = 0;
  ru::search_extinctions_file(pnma(), count, lines);

  std::vector<fs::path> entries(fs::directory_iterator(dir), fs::directory_iterator{});
  std::ifstream kept(dir / "search_extin_xyx.tmp");
  const std::string content((std::istreambuf_iterator<char>(kept)),
                            std::istreambuf_iterator<char>());
  fs::current_path(old_dir);
  fs::remove_all(dir);

  EXPECT_GT(count, 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].filename(), "search_extin_xyx.tmp");
  EXPECT_EQ(content, "user data\n");
}
