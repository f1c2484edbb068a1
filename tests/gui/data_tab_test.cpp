// Open and Close of a data file, the Data tab (columns, sort order, use
// boxes, groups) and the hand-off of a parameter set to the calculator,
// through the message loop of the graphical program.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell_fixture.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
using korvan_test::read_file;
using korvan_test::split_lines;

class DataTab : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    data_ = scratch_ / "bm3_ten.dat";
    fs::copy_file(fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat", data_);
    // As at program start: the sort order and the view last only for a run.
    sort_data = show_data_all = false;
    jsort = isort = 0;
  }
  bool logged(const std::string& line) const {
    const std::vector<std::string> lines = split_lines(log());
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The steps that open the ten-point file and enter the Data tab.
  std::vector<std::string> open_steps() const {
    return {"command 40102", "answer " + data_.string(), "tab 111 1011 119"};
  }
  static std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  fs::path data_;
};

// The file's columns, the sort menu, the tabs and the toolbar of data.
TEST_F(DataTab, OpenShowsTheColumnsOfTheFile) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_data_tab.png";
  fs::create_directories(shot.parent_path());
  loop(with(open_steps(), {"columns 119 1026", "items 119 1043", "tabs 111 1011", "tooltip 40101",
                           "expect 119 1023 10", "expect 119 1167 10", "expectcell 119 1026 3 2 \"    0.0000\"", "expectcell 119 1026 5 6 \"    91.000\"", "shot main " + shot.string()}));
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(datamode, 0);
  EXPECT_EQ(dat.n, 10);
  EXPECT_EQ(ncdat, 4);
  EXPECT_TRUE(logged("columns 119 1026: 6 x 10: A | G | Pressure (read-only) | Sigma(P) (read-only) | "
                     "Volume (read-only) | Sigma(V) (read-only)"))
      << log();
  EXPECT_TRUE(logged("items 119 1043: None | Pressure | Sigma(P) | Volume | Sigma(V) | Group"))
      << log();
  EXPECT_TRUE(logged("tabs 111 1011: Volume | a (disabled) | b (disabled) | c (disabled) | "
                     "UVW/hkl (disabled) | Norm. Param | Data"))
      << log();
  EXPECT_TRUE(logged("tooltip 40101: Close")) << log();
  EXPECT_EQ(v0g(1, 1), 100.0f);  // the point at P = 0
  EXPECT_GT(png_size(shot).first, 0);
}

// A file of 100,000 observations opens and its Data tab shows, the last
// row labelled whole, well within a limit that only a hang would pass (a
// label set per row made the fill quadratic: minutes).  The
// time is measured by the Data-tab benchmark, not here.
TEST_F(DataTab, AHundredThousandRowsShowWithoutAHang) {
  constexpr int rows = 100000;
  const fs::path big = scratch_ / "big.dat";
  {
    FILE* out = std::fopen(big.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out, "Title many points\nFormat P SIGP V SIGV\n");
    for (int i = 1; i <= rows; ++i)
      std::fprintf(out, "%.4f 0.01 %.3f 0.02\n", 1.0e-4 * i, 100.0 - 1.0e-4 * i);
    std::fclose(out);
  }
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_data_tab_100000.png";
  fs::create_directories(shot.parent_path());
  // Under the sanitizers, with every core busy, the script may take over the
  // watchdog's usual minute; the limit below still tells a hang.
#ifdef __SANITIZE_ADDRESS__
  constexpr double limit = 280.0;
#else
  constexpr double limit = 120.0;
#endif
  setenv("KORVAN_GUI_WATCHDOG", "300", 1);
  const auto start = std::chrono::steady_clock::now();
  loop({"command 40102", "answer " + big.string(), "tab 111 1011 119", "expect 119 1023 100000",
        "expectcell 119 1026 3 100000 \"   10.0000\"", "expectcell 119 1026 5 100000 \"    90.000\"",
        "push 119 1034", "push 119 1034", "shot main " + shot.string()});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  unsetenv("KORVAN_GUI_WATCHDOG");
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(dat.n, rows);
  EXPECT_LT(seconds, limit);
  EXPECT_GT(png_size(shot).first, 0);
}

// Without volumes and whole cells the first page with data is shown.
TEST_F(DataTab, AnACellEdgeFileShowsTheAPage) {
  const fs::path file = scratch_ / "edges.dat";
  std::ofstream(file) << "Title a edges\nFormat P A SIGA\n0 4.0 0.001\n1 3.98 0.001\n2 3.96 0.001\n";
  loop({"command 40102", "answer " + file.string(), "tabs 111 1011", "expect 111 1011 118"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(i_plot, 2);
  EXPECT_TRUE(logged("tabs 111 1011: Volume (disabled) | a | b (disabled) | c (disabled) | "
                     "UVW/hkl (disabled) | Norm. Param | Data"))
      << log();
  EXPECT_EQ(v0g(2, 1), 4.0f);
  EXPECT_EQ(v0g(1, 1), 0.0f);  // no volumes: Vo is not estimated
}

// Show All: every value column, all read-only (the tab never reads them),
// and 22 sort items.
TEST_F(DataTab, ShowAllShowsEveryColumn) {
  show_data_all = false;
  loop(with(open_steps(), {"push 119 1034", "columns 119 1026", "expect 119 1034 Show Input",
                           "push 119 1034", "expect 119 1034 Show All"}));
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_TRUE(logged("columns 119 1026: 22 x 10: A | G | X (read-only) | Sigma(X) (read-only) | "
                     "Temperature (read-only) | Sigma(T) (read-only) | Pressure (read-only) | "
                     "Sigma(P) (read-only) | Volume (read-only) | Sigma(V) (read-only) | a (read-only) | Sigma(a) (read-only) | b (read-only) | "
                     "Sigma(b) (read-only) | c (read-only) | Sigma(c) (read-only) | "
                     "alpha (read-only) | Sig(alpha) (read-only) | beta (read-only) | "
                     "Sig(beta) (read-only) | gamma (read-only) | Sig(gamma) (read-only)"))
      << log();
  EXPECT_EQ(ncorder, 6);
  EXPECT_FALSE(show_data_all);
}

// "1, 3, 6-8" to group 2 marks those rows in all five group numbers; the
// menus of the pages get "1", "2" and "All"; Vo is estimated per group.
TEST_F(DataTab, SetAssignsTheSelectedRowsToAGroup) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_data_tab_group_set.png";
  fs::create_directories(shot.parent_path());
  loop(with(open_steps(), {"put 119 1017 1, 3, 6-8", "choose 119 1109 2", "push 119 1108",
                           "expectcell 119 1026 2 1 2", "expectcell 119 1026 2 2 1",
                           "expect 119 1017 \"\"", "expect 119 1109 2 2", "shot main " + shot.string()}));
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_GT(png_size(shot).first, 0);
  for (int i = 1; i <= 10; ++i) {
    const int group = (i == 1 || i == 3 || (i >= 6 && i <= 8)) ? 2 : 1;
    EXPECT_EQ(dat.eosd(i).igrp(1), group) << i;
    if (group == 2) {
      for (int j = 2; j <= 5; ++j) EXPECT_EQ(dat.eosd(i).igrp(j), 2) << i << " " << j;
    }
  }
  EXPECT_EQ(n_grp, 3);
  EXPECT_EQ(m_grp(1), "1");
  EXPECT_EQ(m_grp(2), "2");
  EXPECT_EQ(m_grp(3), "All");
  EXPECT_EQ(grp_active(1), 1);
  EXPECT_EQ(grp_active(2), 1);
  EXPECT_EQ(grp_active(3), 0);
  EXPECT_EQ(v0g(1, 1), 100.0f);  // group 1 still holds the point at 0 GPa
  EXPECT_GT(v0g(1, 2), 95.0f);   // group 2 from its line
}

// Sorted by pressure, descending: row 1 is the highest pressure, and a
// selection counts rows in the order shown.  "None" brings the file order
// back and disables the direction.
TEST_F(DataTab, SortOrderDecidesWhatARowIs) {
  loop(with(open_steps(), {"choose 119 1043 2", "tick 119 1045 1", "expectcell 119 1026 3 1 \"   11.3907\"",
                           "put 119 1017 1", "choose 119 1109 3", "push 119 1108",
                           "expect 119 1043 2 Pressure", "expect 119 1045 1",
                           "expectcell 119 1026 2 1 3", "expectcell 119 1026 3 1 \"   11.3907\"",
                           "choose 119 1043 1", "expectcell 119 1026 3 1 \"    5.6837\"", "dump 119"}));
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(dat.eosd(6).igrp(1), 3);  // 11.3907 GPa
  for (int i = 1; i <= 10; ++i)
    if (i != 6) {
      EXPECT_EQ(dat.eosd(i).igrp(1), 1) << i;
    }
  EXPECT_FALSE(sort_data);
  EXPECT_EQ(jsort, 0);
  EXPECT_TRUE(logged("119 1044 kind 10 state 0: 0")) << log();
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(nsort(r), r);
}

// A use box takes effect at once and, with a sort in force, the rows are
// sorted again.
TEST_F(DataTab, UseBoxCountsAtOnceAndResorts) {
  loop(with(open_steps(), {"choose 119 1043 4", "clickcell 119 1026 1 1", "expect 119 1167 9",
                           "expectcell 119 1026 1 1 0", "expectcell 119 1026 5 1 \"    91.000\""}));
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(dat.eosd(6).iuse, 0);  // V 91, the first row by volume
  EXPECT_EQ(dat.eosd(1).iuse, 1);
}

// Set with a selection that names no rows ("a-b", "--", "-2") or with no
// group chosen in the menu says so with a box, and no group changes.
TEST_F(DataTab, SetRefusesAnUnreadableSelectionOrNoGroup) {
  struct set_case {
    std::string text;
    bool group_chosen;
    std::string box;
  };
  const std::string form = "\" in the selection is no row number nor range: please, give rows as in 1, 3, 6-8";
  const set_case cases[] = {
      {"a-b", true, "box \"Error Message\": \"a-b" + form},
      {"--", true, "box \"Error Message\": \"--" + form},
      {"1, -2", true, "box \"Error Message\": \"-2" + form},
      {"1-3", false, "box \"Error Message\": Please, choose the group of the selected rows in the Group menu"},
  };
  for (const set_case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> steps = {"put 119 1017 " + c.text};
    if (c.group_chosen) steps.push_back("choose 119 1109 2");
    steps.push_back("push 119 1108");
    if (c.text == "a-b")
      steps.push_back("shot box " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_set_selection.png").string());
    steps.push_back("answer 1");
    loop(with(open_steps(), steps));
    EXPECT_EQ(boxes_of(log()), std::vector<std::string>{c.box}) << log();
    for (int i = 1; i <= dat.n; ++i) EXPECT_EQ(dat.eosd(i).igrp(1), 1) << i;
  }
}

// Rows of a selection, as positions of the display order.
TEST_F(DataTab, SelectionsMarkRowsOfTheDisplayOrder) {
  struct selection_case {
    std::string text;
    std::vector<int> rows;
  };
  std::string commas = "10";
  for (int i = 0; i < 30; ++i) commas += ", 2";
  const selection_case cases[] = {
      {"1, 3, 6-8", {1, 3, 6, 7, 8}}, {"8-6", {6, 7, 8}}, {"7-99", {7, 8, 9, 10}},
      {"0-3", {}},                    {"word", {}},       {"11, -2, 0", {}},
      {commas, {2, 10}},  // more commas than a fixed table of 20 would hold
  };
  loop(open_steps());
  ASSERT_EQ(dat.n, 10);
  for (const selection_case& c : cases) {
    SCOPED_TRACE(c.text);
    for (int i = 1; i <= 10; ++i) dat.eosd(i).igrp.fill(1);
    vexa_dialog_data::define_group(c.text, 4);
    for (int r = 1; r <= 10; ++r) {
      const bool marked = std::find(c.rows.begin(), c.rows.end(), r) != c.rows.end();
      EXPECT_EQ(dat.eosd(nsort(r)).igrp(1), marked ? 4 : 1) << "row " << r;
    }
  }
}

// Group numbers typed into the grid take effect with Set; a bad one keeps
// the row's group, with one message per row; no whole number is refused as
// it is typed, with the box of the integer cells.  Put into the cells, and
// typed as a user types (a click into the cell, its keys, Tab).
TEST_F(DataTab, TypedGroupNumbersTakeEffectWithSet) {
  for (const std::string step : {"putcell", "typecell"}) {
    SCOPED_TRACE(step);
    dat = tarn_eos::eos_data_list_type{};
    loop(with(open_steps(), {step + " 119 1026 2 2 3", step + " 119 1026 2 4 6",
                             step + " 119 1026 2 5 x", "answer 1", "put 119 1017 1", "choose 119 1109 2",
                             "push 119 1108", "answer 1", "expectcell 119 1026 2 4 1",
                             "expectcell 119 1026 2 2 3"}));
    EXPECT_EQ(winkit::script_failures(), 0) << log();
    const std::string shown = log();
    EXPECT_NE(shown.find("Error Group number in row 4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("box \"Error Message\": \"x\" is no value for this cell: please, give a whole "
                         "number from 0 to 10. The cell keeps its value"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Error Group number in row 5"), std::string::npos) << shown;
    EXPECT_EQ(dat.eosd(1).igrp(1), 2);
    EXPECT_EQ(dat.eosd(2).igrp(1), 3);
    EXPECT_EQ(dat.eosd(4).igrp(1), 1);
    EXPECT_EQ(dat.eosd(5).igrp(1), 1);
    EXPECT_EQ(n_grp, 4);
    EXPECT_EQ(m_grp(3), "3");
    EXPECT_EQ(m_grp(4), "All");
  }
}

// A group number of two characters typed into a G cell (a click, then the
// keys and Return) stays whole, the key typed after a Return into the next
// cell is not lost, and "-1" is refused as a whole.
TEST_F(DataTab, GroupCellsTakeEveryTypedKey) {
  loop(with(open_steps(), {"clickcell 119 1026 2 3", "typekeys 10", "keys Return", "clickcell 119 1026 2 4",
                           "typekeys 7", "keys Return", "clickcell 119 1026 2 5", "typekeys -1", "keys Return",
                           "answer 1", "expectcell 119 1026 2 3 10", "expectcell 119 1026 2 4 7",
                           "expectcell 119 1026 2 5 1"}));
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(boxes_of(log()), std::vector<std::string>{"box \"Error Message\": \"-1\" is no value for this cell: "
                                                      "please, give a whole number from 0 to 10. The cell keeps "
                                                      "its value"})
      << log();
}

// Typed groups survive the rewrites of the grid that a sort in force makes
// (typing the selection is one) until Set reads them: the same outcome with
// and without a sort.
TEST_F(DataTab, TypedGroupsSurviveASortUntilSet) {
  struct Case {
    const char* sort;
    std::vector<std::string> steps;
  };
  const Case cases[] = {{"None", {}}, {"Sigma(P)", {"choose 119 1043 3", "expect 119 1043 3 Sigma(P)"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    sort_data = false;
    jsort = isort = 0;
    loop(with(with(open_steps(), c.steps),
              {"putcell 119 1026 2 2 7", "putcell 119 1026 2 4 3", "put 119 1017 10",
               "expectcell 119 1026 2 2 7", "expectcell 119 1026 2 4 3", "choose 119 1109 4",
               "push 119 1108", "answer 1", "expectcell 119 1026 2 2 1",
               "expectcell 119 1026 2 4 3", "expectcell 119 1026 2 10 4"}));
    EXPECT_EQ(winkit::script_failures(), 0) << log();
    EXPECT_EQ(korvan_test::count(log(), "box \"Information Message\": Error Group number in row 2"), 1)
        << log();
    EXPECT_EQ(korvan_test::count(log(), "box \""), 1) << log();
  }
}

// The values are read-only; rows beyond the data show no use box.  Wide
// values show whole: the columns take their formats' widths, and a value
// too wide for its format shows in exponent form.
TEST_F(DataTab, ValuesAreReadOnlyWholeAndEmptyRowsHaveNoBox) {
  const fs::path file = scratch_ / "wide.dat";
  std::ofstream(file) << "Title wide values\nFormat P SIGP V SIGV\n1500.0 0.01 12345.678 0.02\n"
                         "-250.5 0.01 100.0 0.02\n123456.0 0.01 97.0 0.02\n";
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_data_tab_wide.png";
  fs::create_directories(shot.parent_path());
  loop({"command 40102", "answer " + file.string(), "tab 111 1011 119",
        "putcell 119 1026 3 1 999", "expectcell 119 1026 3 1 \" 1500.0000\"",
        "expectcell 119 1026 3 2 \" -250.5000\"", "expectcell 119 1026 5 1 \" 12345.678\"",
        "expectcell 119 1026 3 3 \" 1.235E+05\"", "expectcell 119 1026 1 1 1",
        "expectcell 119 1026 1 4 \"\"", "putcell 119 1026 2 1 2", "clickcell 119 1026 1 4",
        "layout 119", "shot main " + shot.string()});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_TRUE(logged("refused 119 1026 3 1")) << log();
  EXPECT_TRUE(logged("refused 119 1026 1 4")) << log();
  EXPECT_FALSE(logged("refused 119 1026 2 1")) << log();
  EXPECT_TRUE(logged("layout 119: ok")) << log();
  EXPECT_EQ(dat.eosd(1).p, 1500.0f);
  EXPECT_GT(png_size(shot).first, 0);
}

// All rows in one group: that group alone in the menus, shown on every page.
TEST_F(DataTab, OneGroupIsShownOnEveryPage) {
  loop(with(open_steps(), {"put 119 1017 1-10", "choose 119 1109 2", "push 119 1108"}));
  EXPECT_EQ(grp_active(1), 0);
  EXPECT_EQ(grp_active(2), 1);
  EXPECT_EQ(n_grp, 1);
  EXPECT_EQ(m_grp(1), "2");
  EXPECT_EQ(m_grp(2), "");
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(dat_grp(k, 1), 1) << k;
}

// A file that cannot be read after a good one, and Close, leave the look of
// no data: no points, an empty disabled Data tab, Close off.
TEST_F(DataTab, BadFileAndCloseGiveTheNoDataLook) {
  const fs::path bad = scratch_ / "bad.dat";
  std::ofstream(bad) << "Title bad\nFormat P V\n1 100\n2\n";
  struct look_case {
    const char* what;
    std::vector<std::string> steps;
  };
  const look_case cases[] = {
      {"bad file", {"command 40102", "answer " + bad.string(), "answer 1"}},
      {"Close", {"command 40101"}},
  };
  for (const look_case& c : cases) {
    SCOPED_TRACE(c.what);
    loop(with(with(open_steps(), c.steps),
              {"tabs 111 1011", "tooltip 40101", "expect 119 1023 0", "columns 119 1026", "dump 119",
               "expect 111 1430 \"\""}));
    EXPECT_EQ(dat.n, 0);
    EXPECT_EQ(datamode, -1);
    EXPECT_EQ(winkit::script_failures(), 0) << log();
    EXPECT_TRUE(logged("tooltip 40101: Close (disabled)")) << log();
    EXPECT_NE(log().find("119 1026 kind 15 state 0:"), std::string::npos) << log();
    EXPECT_NE(log().find("119 1108 kind 8 state 0:"), std::string::npos) << log();
    EXPECT_NE(log().find("Data (disabled)"), std::string::npos) << log();
    EXPECT_TRUE(logged("columns 119 1026: 6 x 10:  |  |  |  |  | ")) << log();
    if (c.steps.size() > 1) {
      EXPECT_NE(log().find("box \"Error Message\": "), std::string::npos);
    }
  }
}

TEST_F(DataTab, LongFileNamesShowTheirTail) {
  const std::string sixty(60, 'x');
  struct name_case {
    std::string name, shown;
  };
  const name_case cases[] = {
      {"/" + std::string(59, 'a'), "/" + std::string(59, 'a')},
      {"/dir/" + sixty.substr(0, 56) + "/z.dat", " .../z.dat"},
      {"/dir/" + std::string(50, 'b') + "/" + std::string(20, 'c'), " .../" + std::string(20, 'c')},
      {"/" + std::string(70, 'd'), "/" + std::string(70, 'd')},  // the separator is the first character
      {std::string(70, 'e'), std::string(70, 'e')},              // no separator
      {"/a/" + std::string(65, 'f'), "/a/" + std::string(65, 'f')},  // no tail short enough
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vexa_mproc::shown_file_name(c.name), c.shown);
  }
  // Through Open, from a folder with a long name.
  const fs::path deep = scratch_ / std::string(64, 'g');
  fs::create_directories(deep);
  fs::copy_file(data_, deep / "bm3_ten.dat");
  loop({"command 40102", "answer " + (deep / "bm3_ten.dat").string(), "dump 111"});
  EXPECT_TRUE(logged("111 1430 kind 1 state 1:  .../bm3_ten.dat")) << log();
}

// ---- the calculator hand-off -----------------------------------------------------

class Calculator : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    start_ = fs::current_path();
    work_ = scratch_ / "work dir 'q\" x";
    fs::create_directories(work_);
    fs::current_path(work_);
    record_ = scratch_ / "record.txt";
    copy_ = scratch_ / "copy.eos";
    // The active set of the first EoS tab of the Volume page.
    tarn_eos::eos_type& set = edat.eos(1);
    tarn_eos::init_eos_type(set);
    set.imodel = 3;
    set.params(1) = 100.0f;
    set.params(2) = 100.0f;
    set.params(3) = 4.0f;
    iactive_eosv(1) = 1;
    keep_sets();
  }
  void TearDown() override {
    fs::current_path(start_);
    ShellLoop::TearDown();
  }
  // A stand-in drelmo that records its arguments and copies its file.
  void stand_in() {
    const fs::path program = fs::path(var_korvan) / "drelmo";
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record_.string()
                           << "'\ncp \"$1\" '" << copy_.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  std::vector<fs::path> handoff_files() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(work_))
      if (e.path().filename().string().rfind("xtmp-", 0) == 0) out.push_back(e.path());
    return out;
  }
  fs::path start_, work_, record_, copy_;
};

TEST_F(Calculator, HandsANewFileToDrelmoAndRemovesIt) {
  ASSERT_EQ(var_system, "LIN");
  stand_in();
  // A user's own xtmp.eos, as a file and as a link, is never touched.
  struct user_case {
    const char* what;
    bool link;
  };
  for (const user_case& c : {user_case{"file", false}, user_case{"link", true}}) {
    SCOPED_TRACE(c.what);
    fs::remove(work_ / "xtmp.eos");
    fs::remove(record_);
    fs::remove(copy_);
    const fs::path target = scratch_ / "target.eos";
    std::ofstream(target) << "the user's own\n";
    if (c.link)
      fs::create_symlink(target, work_ / "xtmp.eos");
    else
      std::ofstream(work_ / "xtmp.eos") << "the user's own\n";
    edat.eos(1).savedate.clear();
    loop({"tab 111 1011 117", "command 40108"});

    const std::vector<std::string> rec = split_lines(read_file(record_));
    ASSERT_EQ(rec.size(), 2u) << read_file(record_);
    EXPECT_EQ(rec[0], "1");  // one argument
    const fs::path handed = rec[1];
    EXPECT_EQ(handed.parent_path(), work_);
    EXPECT_TRUE(std::regex_match(handed.filename().string(), std::regex("xtmp-[A-Za-z0-9]{6}\\.eos")))
        << handed;
    EXPECT_FALSE(fs::exists(handed));
    EXPECT_TRUE(handoff_files().empty());

    // The header, then the set stamped "dd-Mon-yyyy at hh:mm"; the stamp stays.
    const std::string copied = read_file(copy_);
    const std::vector<std::string> lines = split_lines(copied);
    ASSERT_GT(lines.size(), 18u);
    EXPECT_NE(lines[1].find("Korvan7-GUI Program (20210609)"), std::string::npos);
    const std::regex stamp("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} at [0-9]{2}:[0-9]{2}");
    EXPECT_TRUE(std::regex_match(edat.eos(1).savedate, stamp)) << edat.eos(1).savedate;
    EXPECT_NE(copied.find(edat.eos(1).savedate), std::string::npos);
    tarn_eos::eos_type back;
    tarn_eos::read_eos_file(copy_.string(), back);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    EXPECT_EQ(back.params(2), 100.0f);

    EXPECT_EQ(read_file(target), "the user's own\n");
    EXPECT_EQ(fs::is_symlink(work_ / "xtmp.eos"), c.link);
    EXPECT_EQ(read_file(work_ / "xtmp.eos"), "the user's own\n");
  }
}

TEST_F(Calculator, MissingDrelmoIsReportedAndLeavesNoFile) {
  fs::remove(fs::path(var_korvan) / "drelmo");
  loop({"tab 111 1011 117", "command 40108", "answer 1"});
  EXPECT_NE(log().find("box \"Error Message\": Sorry, but I cannot found the Drelmo program in " +
                       tarn::trim(var_korvan)),
            std::string::npos)
      << log();
  EXPECT_TRUE(handoff_files().empty());
}

// The calculator itself, started where it finds no terminal (standard input
// not a terminal, no xterm on the path): its reason is shown in a box, and
// the hand-off file is removed.
TEST_F(Calculator, DrelmoWithoutATerminalIsToldInABox) {
  const fs::path program = fs::path(var_korvan) / "drelmo";
  fs::create_directories(program.parent_path());
  fs::copy_file(DRELMO_PROGRAM, program, fs::copy_options::overwrite_existing);
  const fs::path empty = scratch_ / "no programs";
  fs::create_directories(empty);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", empty.c_str(), 1);
  const int input = dup(STDIN_FILENO);
  FILE* null_in = std::fopen("/dev/null", "r");
  ASSERT_NE(null_in, nullptr);
  dup2(fileno(null_in), STDIN_FILENO);
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "calculator_no_terminal.png";
  fs::create_directories(shot.parent_path());
  loop({"tab 111 1011 117", "command 40108", "shot box " + shot.string(), "answer 1"});
  dup2(input, STDIN_FILENO);
  close(input);
  std::fclose(null_in);
  setenv("PATH", path.c_str(), 1);
  EXPECT_NE(log().find("box \"Error Message\": drelmo: no terminal to run in, and xterm (Debian "
                       "package xterm) is not installed to open one"),
            std::string::npos)
      << log();
  EXPECT_TRUE(handoff_files().empty());
  EXPECT_GT(png_size(shot).first, 0);
}

// Only an active EoS tab of a page hands its set over; an EoS tab without
// a set says so.
TEST_F(Calculator, NothingWithoutAnActiveEosTab) {
  stand_in();
  struct idle_case {
    const char* what;
    std::vector<std::string> steps;
    int active;
    std::vector<std::string> boxes;
  };
  const idle_case cases[] = {
      {"inactive tab",
       {"tab 111 1011 117", "command 40108",
        "shot box " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_calculator_empty_tab.png").string(),
        "answer 1"},
       0,
       {"box \"Information Message\": This EoS tab holds no parameter set for the calculator: "
        "please, load, estimate or fit one first"}},
      {"V-CV tab", {"tab 111 1011 117", "tab 117 1092 104", "command 40108", "tab 117 1092 158"}, 1, {}},
  };
  // The Volume page's V-CV tab opens only when one of its sets holds a covariance.
  edat.eos(1).vcv(1, 1) = 1.0e-4f;
  keep_sets();
  for (const idle_case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(record_);
    iactive_eosv(1) = c.active;
    winkit::WDialogSelect(111);
    winkit::WDialogTabState(1011, 119, 1);
    loop(c.steps);
    EXPECT_EQ(boxes_of(log()), c.boxes) << log();
    EXPECT_FALSE(fs::exists(record_));
    EXPECT_TRUE(handoff_files().empty());
  }
  // The Data tab current (the Norm. Param tab likewise is no page).
  iactive_eosv(1) = 1;
  winkit::WDialogSelect(111);
  winkit::WDialogTabState(1011, 119, 1);
  winkit::WDialogSetTab(1011, 119);
  vexa_mproc::em_calculator();
  EXPECT_FALSE(fs::exists(record_));
  EXPECT_TRUE(handoff_files().empty());
}

}  // namespace

namespace {

// Rows typed under Selection and a group chosen, then a look at the Volume
// page and back: both are still there, and Set takes them.
TEST_F(DataTab, SelectionAndGroupStayAcrossAPageSwitch) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_data_tab_back.png";
  fs::create_directories(shot.parent_path());
  loop(with(open_steps(), {"put 119 1017 2-4", "choose 119 1109 3", "tab 111 1011 117", "tab 111 1011 119",
                           "shot main " + shot.string()}));
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  winkit::WDialogSelect(119);
  std::string selection;
  winkit::WDialogGetString(1017, selection);
  int item = 0;
  winkit::WDialogGetMenu(1109, item);
  EXPECT_EQ(tarn::trim(selection), "2-4");
  EXPECT_EQ(item, 3);
  loop({"push 119 1108"});
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(dat.eosd(nsort(r)).igrp(1), r >= 2 && r <= 4 ? 3 : 1) << r;
  EXPECT_GT(png_size(shot).first, 0);
}

}  // namespace
