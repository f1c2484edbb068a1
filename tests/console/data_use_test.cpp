// USE, OMIT, GROUP and SORT of the current dataset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "dataset_fixture.hpp"

namespace {

using korvan_test::obs_row;

// The leading blanks belong to the expected text, because the whole screen is compared for
// equality with this string plus one newline.
constexpr const char* no_data = "             THERE ARE NO DATA LOADED - USE \"READ\"";

// Fixture for the four commands. Its helpers work on the global dataset, so a test loads rows
// first. Sorting moves whole observations, and a row is recognised afterwards by its volume, which
// pt_rows sets to its original number.
class DataUseTest : public korvan_test::DatasetTest {
 protected:
  // Observations at the pressures and temperatures; each volume is the row's
  // number, so that the order can be followed, and sigv marks the row too.
  static std::vector<obs_row> pt_rows(const std::vector<std::pair<float, float>>& pt) {
    std::vector<obs_row> rows;
    for (std::size_t k = 0; k < pt.size(); ++k) {
      obs_row r;
      r.p = pt[k].first;
      r.t = pt[k].second;
      // Numbering starts at 1, like the dataset's own index. The sigmas are scaled from this
      // number, so every column except kind tells rows apart even when pressure and temperature
      // are equal.
      r.v = static_cast<float>(k + 1);
      r.sigp = 0.01f * r.v;
      r.sigt = 0.1f * r.v;
      r.sigv = 0.001f * r.v;
      r.kind = static_cast<int>(k % 3);
      rows.push_back(r);
    }
    return rows;
  }

  // The working arrays as SELECT V leaves them.
  static void fill_working_arrays() {
    using namespace eos_console;
    // Sizes come from the loaded dataset, so this must run after load. Rows and columns count from
    // 1: column 3 holds the volume and column 6 its sigma.
    const int n = dat.n;
    pvt = tarn::dmatrix<float>(n, 6);
    xtype = tarn::darray<int>(n);
    for (int i = 1; i <= n; ++i) {
      const auto& o = dat.eosd(i);
      pvt(i, 1) = o.p;
      pvt(i, 2) = o.t;
      pvt(i, 3) = o.v;
      pvt(i, 4) = o.sigp;
      pvt(i, 5) = o.sigt;
      pvt(i, 6) = o.sigv;
      xtype(i) = o.xtype;
    }
    fitdat = "V";
  }

  // The row numbers (volumes) of the observations in their present order.
  static std::vector<int> order() {
    // The volumes are small whole numbers, which a float holds exactly, so the cast to int loses
    // nothing. The result means row numbers only for data made by pt_rows.
    std::vector<int> v;
    for (int i = 1; i <= eos_console::dat.n; ++i)
      v.push_back(static_cast<int>(eos_console::dat.eosd(i).v));
    return v;
  }

  // Every row of pvt and xtype still belongs to the observation beside it.
  static void expect_rows_match() {
    using namespace eos_console;
    // The sizes are asserted, not just expected, so that a mismatch leaves the helper before the
    // loop indexes pvt or xtype beyond their ends.
    ASSERT_EQ(pvt.rows(), dat.n);
    ASSERT_EQ(xtype.size(), dat.n);
    for (int i = 1; i <= dat.n; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      const auto& o = dat.eosd(i);
      const float expected[6] = {o.p, o.t, o.v, o.sigp, o.sigt, o.sigv};
      for (int c = 1; c <= 6; ++c) {
        // A NaN never equals itself, so EXPECT_EQ would fail on a correctly moved NaN pressure.
        // Such a value only has to be NaN on both sides.
        if (std::isnan(expected[c - 1])) EXPECT_TRUE(std::isnan(pvt(i, c)));
        else EXPECT_EQ(pvt(i, c), expected[c - 1]) << "column " << c;
      }
      EXPECT_EQ(xtype(i), o.xtype);
    }
  }

  static std::vector<int> use_flags() {
    std::vector<int> v;
    for (int i = 1; i <= eos_console::dat.n; ++i) v.push_back(eos_console::dat.eosd(i).iuse);
    return v;
  }

  // Reads slot 1 of each observation's group numbers; the GROUP test checks slots 2 to 5
  // separately.
  static std::vector<int> groups() {
    std::vector<int> v;
    for (int i = 1; i <= eos_console::dat.n; ++i) v.push_back(eos_console::dat.eosd(i).igrp(1));
    return v;
  }
};

// ---- Empty dataset ------------------------------------------------------------------

TEST_F(DataUseTest, EmptyDatasetOnlyWritesTheMessage) {
  // All four commands take one string_view, so plain function pointers can run them through the
  // same checks.
  const struct {
    const char* name;
    void (*run)(std::string_view);
    const char* option;
  } cases[] = {
      {"USE", korvan_data::run_use, "DAT"},
      {"OMIT", korvan_data::run_omit, "CELLS"},
      {"GROUP", korvan_data::run_group, ""},
      {"SORT", korvan_data::sort_list, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.run(c.option);
    // Equality in every pass also requires that screen_text gives only the text written since it
    // was last read; otherwise the second command would show two messages.
    EXPECT_EQ(screen_text(), std::string(no_data) + "\n");
    EXPECT_EQ(eos_console::pvt.rows(), 0);
    EXPECT_TRUE(eos_console::fitdat.empty());
  }
}

// ---- USE and OMIT ---------------------------------------------------------------------

TEST_F(DataUseTest, UseAndOmitByNumbersAndGroups) {
  // Flags and groups are listed by row. In "1,-3" the negative number closes a range, so rows 1 to
  // 3 are omitted and the flags become 0, 0, 0, 1. A blank line ends the list.
  const struct {
    const char* name;
    bool use;
    std::vector<int> flags_before, groups;
    const char* pending;
    std::vector<std::string> typed;
    const char* prompt;  // nullptr: no prompt expected
    std::vector<int> flags_after;
  } cases[] = {
      {"USE numbers from the command line", true, {0, 0, 0, 0}, {1, 1, 1, 1}, "2 4", {}, nullptr,
       {0, 1, 0, 1}},
      {"OMIT numbers at the prompt", false, {1, 1, 1, 1}, {1, 1, 1, 1}, "", {"1,-3", ""},
       "Input the data point numbers to omit, <CR> to exit:", {0, 0, 0, 1}},
      {"OMIT empty list", false, {1, 1, 1, 1}, {1, 1, 1, 1}, "", {""},
       "Input the data point numbers to omit, <CR> to exit:", {1, 1, 1, 1}},
      {"USE by groups", true, {0, 0, 0, 0}, {1, 2, 2, 3}, "GROUP", {"2", ""},
       "Input the group numbers to use, <CR> to exit:", {0, 1, 1, 0}},
      {"OMIT by groups, lower case word", false, {1, 1, 1, 1}, {3, 1, 2, 3}, "gr", {"3", ""},
       "Input the group numbers to omit, <CR> to exit:", {0, 1, 1, 0}},
      {"USE by groups without groups", true, {0, 1, 0, 1}, {0, 0, 0, 0}, "group", {}, nullptr,
       {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<obs_row> rows(4);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      rows[k].p = static_cast<float>(k);
      rows[k].v = 10.0f;
      rows[k].use = c.flags_before[k];
      rows[k].group = c.groups[k];
    }
    load(rows);
    // Cleared first, so that the 1 expected in element 0 must come from the command. It is
    // expected even when no flag changes, as with an empty list or no groups.
    eos_console::xdatatypes = {};
    type(c.typed);
    pending(c.pending);
    if (c.use) korvan_data::run_use("DAT");
    else korvan_data::run_omit("DAT");
    const std::string shown = screen_text();
    EXPECT_EQ(use_flags(), c.flags_after);
    EXPECT_EQ(groups(), c.groups);
    EXPECT_EQ(eos_console::xdatatypes(0), 1);
    // Without an expected prompt, the common ending of the prompts is searched for, which catches
    // either the numbers or the groups question.
    if (c.prompt) EXPECT_NE(shown.find(c.prompt), std::string::npos) << shown;
    else EXPECT_EQ(shown.find("<CR> to exit"), std::string::npos) << shown;
  }
}

// ---- GROUP ------------------------------------------------------------------------------

TEST_F(DataUseTest, GroupMovesDataToExistingAndNewGroups) {
  const std::string intro = "     This command allows you to move data to a different or new group";
  // Lines expected on the screen; the answer typed after a prompt is not
  // echoed, so a message may follow the prompt on its line.
  const struct {
    const char* name;
    std::vector<int> groups_before;
    // Answers alternate between a group and its data points. With "7", "1,-2", "", "": 7 is above
    // the highest group 2, so group 3 is made; rows 1 to 2 move there; the first blank ends the
    // point list and the second ends the command.
    std::vector<std::string> typed;
    std::vector<int> groups_after;
    std::vector<std::string> messages;  // lines expected on the screen
    std::vector<std::string> absent;    // texts that must not appear
  } cases[] = {
      {"answer 7 with highest group 2 and n 10 makes group 3",
       {1, 1, 1, 2, 2, 2, 1, 1, 2, 2}, {"7", "1,-2", "", ""},
       {3, 3, 1, 2, 2, 2, 1, 1, 2, 2}, {intro, "     Data will be put in new group #  3"}, {}},
      {"each new group follows the highest one", {1, 1, 2, 2}, {"7", "1", "", "9", "2", "", ""},
       {3, 4, 2, 2},
       {"     Data will be put in new group #  3", "     Data will be put in new group #  4"},
       {}},
      {"an existing group is taken unchanged", {1, 3, 3, 1}, {"2", "4", "", ""}, {1, 3, 3, 2}, {},
       {"Data will be put"}},
      {"a half rounds away from zero", {1, 3, 3, 1}, {"2.5", "1", "", ""}, {3, 3, 3, 1}, {},
       {"Data will be put"}},
      {"answer 0 ends", {1, 2}, {"0"}, {1, 2}, {intro}, {"<CR> to exit"}},
      {"empty answer ends", {1, 2}, {""}, {1, 2}, {intro}, {"<CR> to exit"}},
      {"no new group when the highest group reaches n", {1, 2}, {"3", ""}, {1, 2},
       {"*****Invalid Group Number"}, {"<CR> to exit", "Data will be put"}},
      {"a new group beyond 9 is warned about", {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9},
       {"12", "11", "", ""}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10},
       {"     Data will be put in new group # 10"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row count follows the case, and it matters: with 2 rows and highest group 2 no new group
    // is allowed, while 4 rows with the same highest group allow groups 3 and then 4.
    std::vector<obs_row> rows(c.groups_before.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      rows[k].p = static_cast<float>(k);
      rows[k].v = 10.0f;
      rows[k].group = c.groups_before[k];
    }
    load(rows);
    eos_console::xdatatypes = {};
    type(c.typed);
    pending("");
    korvan_data::run_group("");
    const std::string shown = screen_text();
    EXPECT_EQ(groups(), c.groups_after);
    // A moved row must carry its new group in slots 2 to 5 as well, while an unmoved row keeps 0
    // there. Moved means that slot 1 changed, so a case must not send a row to the group it
    // already has.
    for (int i = 1; i <= eos_console::dat.n; ++i)
      for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(eos_console::dat.eosd(i).igrp(k),
                  c.groups_after[i - 1] == c.groups_before[i - 1] ? 0 : c.groups_after[i - 1]);
    EXPECT_EQ(eos_console::xdatatypes(0), 1);
    // The added newline requires the message to end its line, while its start may follow a prompt.
    for (const auto& m : c.messages)
      EXPECT_NE(shown.find(m + "\n"), std::string::npos) << m << "\n" << shown;
    for (const auto& a : c.absent)
      EXPECT_EQ(shown.find(a), std::string::npos) << a << "\n" << shown;
    // Looks at the last row only, so a case that makes group 10 has to put its last row there. The
    // comparison below then demands the warning in that case and its absence in the others.
    const bool beyond_nine = c.groups_after.back() == 10;
    EXPECT_EQ(shown.find("Group 10 has no scale factor") != std::string::npos, beyond_nine);
  }
}

// ---- SORT -------------------------------------------------------------------------------

TEST_F(DataUseTest, SortOrdersRowsTogether) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    // Pressure first, then temperature. In the PT cases 1.01 lies within 2 % of 1.00, so rows 1
    // and 2 form a band and sort by temperature to 2, 1; 1.05 starts the next band, which sorts to
    // 4, 3.
    std::vector<std::pair<float, float>> pt;
    const char* pending;  // "" : the answer is typed
    std::vector<std::string> typed;
    // Original row numbers in their new order. Pressures 3, 1, 2, 1 give 2, 4, 3, 1: the two equal
    // pressures keep row 2 before row 4.
    std::vector<int> order;
  } cases[] = {
      {"P keeps equal pressures in order", {{3, 300}, {1, 400}, {2, 500}, {1, 200}}, "P", {},
       {2, 4, 3, 1}},
      {"T at the prompt", {{3, 300}, {1, 400}, {2, 500}, {1, 200}}, "", {"t"}, {4, 1, 2, 3}},
      {"PT sorts T inside 2 % pressure bands",
       {{1.00f, 500}, {1.01f, 300}, {1.05f, 400}, {1.051f, 200}}, "PT", {}, {2, 1, 4, 3}},
      {"pt in lower case at the prompt",
       {{1.00f, 500}, {1.01f, 300}, {1.05f, 400}, {1.051f, 200}}, "", {"pt"}, {2, 1, 4, 3}},
      // Temperature bands anchored on their first row: 311 is more than 2 %
      // above 300, though within 2 % of 305.
      {"TP sorts P inside 2 % temperature bands",
       {{5, 300}, {1, 305}, {0.5f, 311}, {3, 1000}, {2, 990}}, "TP", {}, {2, 1, 3, 5, 4}},
      {"a longer answer beginning with TP", {{2, 300}, {1, 301}}, "TPX", {}, {2, 1}},
      // The selection takes a NaN only when no earlier value is taken before it.
      {"NaN pressure in selection order", {{2, 300}, {nan, 400}, {1, 500}}, "P", {}, {3, 1, 2}},
      {"PRESSURE does not sort", {{3, 300}, {1, 400}}, "PRESSURE", {}, {1, 2}},
      {"another single character does not sort", {{3, 300}, {1, 400}}, "", {"X"}, {1, 2}},
      {"an empty answer does not sort", {{3, 300}, {1, 400}}, "", {""}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(pt_rows(c.pt));
    // Arrays that already match the dataset must be sorted along with it and kept, which the row
    // check and the unchanged fitdat confirm below.
    fill_working_arrays();
    type(c.typed);
    pending(c.pending);
    korvan_data::sort_list("NOOUT");
    const std::string shown = screen_text();
    EXPECT_EQ(order(), c.order);
    expect_rows_match();
    EXPECT_EQ(eos_console::fitdat, "V");
    // Must be zero whether the keys came from the command line or the prompt, and also when the
    // answer led to no sort.
    EXPECT_EQ(tov_console::inlen, 0);
    // Nothing is written with the keys on the command line and NOOUT.
    if (std::string(c.pending).empty()) {
      EXPECT_NE(shown.find("Input quantity to be sorted (P,T,PT or TP):"), std::string::npos);
    } else {
      EXPECT_EQ(shown, "");
    }
  }
}

// Without a chosen quantity SORT builds the working arrays for V, sorts
// them with the data and releases them; arrays that do not match the
// dataset are rebuilt for the current choice and kept.  A missing
// temperature sorts as the reference temperature.
TEST_F(DataUseTest, SortBuildsWorkingArraysWhenNeeded) {
  const struct {
    const char* name;
    const char* fitdat;
    int rows_after;
  } cases[] = {
      {"no quantity chosen yet", "", 0},
      {"arrays not built for the dataset", "V", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 2 has temperature 0, which stands for a missing one and sorts as 298. The order is then
    // 290, 298, 300, or rows 3, 2, 1; taken as a plain 0, row 2 would come first.
    load(pt_rows({{1, 300}, {2, 0}, {3, 290}}));
    // An empty matrix cannot match three rows, so both cases make the command build the arrays
    // itself.
    eos_console::pvt = tarn::dmatrix<float>{};
    eos_console::fitdat = c.fitdat;
    // Starts as true so that the false expected afterwards must be the command's doing.
    eos_console::eosconsole.linear = true;
    eos_console::eosconsole.tref = 298.0f;
    pending("T");
    korvan_data::sort_list("NOOUT");
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(eos_console::pvt.rows(), c.rows_after);
    EXPECT_EQ(eos_console::fitdat, c.fitdat);
    EXPECT_FALSE(eos_console::eosconsole.linear);
    EXPECT_EQ(screen_text(), "");
  }
}

TEST_F(DataUseTest, SortListsTheDataUnlessNoout) {
  for (const char* option : {"", "noout"}) {
    SCOPED_TRACE(option);
    load(pt_rows({{2, 300}, {1, 300}}));
    fill_working_arrays();
    pending("P");
    korvan_data::sort_list(option);
    EXPECT_EQ(order(), (std::vector<int>{2, 1}));
    // The option is wrapped in a string because comparing two char pointers would compare
    // addresses. Text must appear for the empty option and none for the lower case "noout".
    EXPECT_EQ(screen_text().empty(), std::string(option) == "noout");
  }
}

// 10,000 observations with many equal pressures: ascending, equal pressures
// in their earlier order, rows kept together.
TEST_F(DataUseTest, SortOfTenThousandObservations) {
  // The pressures are 97 multiples of 0.5, exact in a float, so about 103 rows share each one.
  // Temperatures vary among those rows, so ordering them by temperature as well would be noticed.
  std::vector<std::pair<float, float>> pt;
  for (int i = 0; i < 10000; ++i)
    pt.emplace_back(static_cast<float>((i * 7919) % 97) * 0.5f,
                    300.0f + static_cast<float>(i % 13));
  load(pt_rows(pt));
  fill_working_arrays();
  pending("P");
  korvan_data::sort_list("NOOUT");
  const auto& d = eos_console::dat;
  for (int i = 2; i <= d.n; ++i) {
    ASSERT_LE(d.eosd(i - 1).p, d.eosd(i).p) << "row " << i;
    if (d.eosd(i - 1).p == d.eosd(i).p) {
      // Volumes are the original row numbers, so strictly rising volumes within one pressure prove
      // that the earlier order was kept.
      ASSERT_LT(d.eosd(i - 1).v, d.eosd(i).v) << "row " << i;
    }
  }
  expect_rows_match();
}

TEST_F(DataUseTest, DoSortEosdReordersARun) {
  load(pt_rows({{1, 300}, {2, 300}, {3, 300}, {4, 300}, {5, 300}}));
  // Entries are positions within the run, counted from 1, and name the row to fetch. For rows 2 to
  // 4, the values 3, 1, 2 fetch rows 4, 2, 3. Read as destinations they would give 3, 4, 2
  // instead, so the test tells the two meanings apart.
  const std::vector<int> index{3, 1, 2};
  korvan_data::do_sort_eosd(eos_console::dat, 2, 4, index);
  EXPECT_EQ(order(), (std::vector<int>{1, 4, 2, 3, 5}));
  EXPECT_EQ(eos_console::dat.title, "Test data");
}

}  // namespace
