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

TEST(RefCondIntegral, CentredLatticesReportTheirRows) {
  expect_rows(ru::integral_conditions, {{"P1", p1(), {}},
                                        {"C2/m", c2m(), {1}},
                                        {"Immm", immm(), {4}},
                                        {"F222", f222(), {1, 2, 3, 5}},
                                        {"R3 hexagonal axes", r3_hexagonal_axes(), {6}}});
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
               {"Fdd2 as tetragonal", fdd2("Tetragonal"), {7, 8, 9, 11, 12, 13, 15, 16, 17}}});
}

TEST(RefCondSerial, ScrewAxesReportTheirRows) {
  expect_rows(ru::screw_axis_conditions, {{"P1", p1(), {}},
                                          {"P212121", p212121(), {40, 44, 48}},
                                          {"P4_2 tetragonal", p42("Tetragonal"), {49}},
                                          {"P4_2 axis as orthorhombic", p42("Orthorhombic"), {48}},
                                          {"P2221", p2221(), {48}},
                                          {"P21/c", p21c(), {44, 48}},
                                          {"P6_3 6/m", p63(), {52}},
                                          {"P6_3/mmc 6/mmm", p63mmc(), {52}},
                                          {"P6_1", p61(), {52, 53, 54, 55, 56, 57, 58}},
                                          {"P3_1 Laue -3", p31(), {53, 54}},
                                          {"P6_1 axis, Laue -3",
                                           edited(p61(), [](auto& g) { g.laue_class = "-3"; }),
                                           {52, 53, 54}},
                                          {"P6_1 axis, Laue 6/mmm",
                                           edited(p61(), [](auto& g) { g.laue_class = "6/mmm"; }),
                                           {52, 53, 54, 55, 56, 57, 58}},
                                          {"P2221, system with trailing blanks",
                                           edited(p2221(),
                                                  [](auto& g) { g.crystal_system = "Orthorhombic  "; }),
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
