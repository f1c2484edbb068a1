// The least-squares listings: the parameter table with its range headings,
// value fields and weighting line, the cycle heading, and the final report
// with its pause, data listing, statistics and matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/data/ls_listings.hpp"
#include "console/shell/console_reader.hpp"
#include "dataset_fixture.hpp"
#include "model_sets.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace {

using korvan_data::print_ls_results;
using korvan_data::write_out_lsparams;
using korvan_data::wrt_ls_cycle;
using tarn_eos::eos_type;

// 75 characters: " PARA REF" at 1-9, " NEW" at 19-22, "SHIFT" at 35-39,
// "E.S.D. " at 52-58 and "SHIFT/ERROR" at 65-75.
const std::string table_heading = " PARA REF" + std::string(9, ' ') + " NEW" + std::string(12, ' ') +
                                  "SHIFT" + std::string(12, ' ') + "E.S.D. " + std::string(6, ' ') +
                                  "SHIFT/ERROR";

// A BM3 set with a Berman thermal model: V0, K0 and alph0 refined, Kp and
// alph1 refinable but not refined, Kpp implied, Gamm0 and q fixed, and the
// scale factors of groups 1 (refinable) and 2 (fixed) in use.
eos_type fitted_set() {
  eos_type e = korvan_test::model_set("BM3 thermal", 3, 1);
  e.iuse(51) = 1;
  e.iuse(52) = 2;
  e.params(52) = 0.98f;
  e.iref(1) = e.iref(2) = e.iref(10) = 1;
  e.esd(1) = 0.01f;
  e.shift(1) = 0.002f;
  e.esd(2) = 2.5f;
  e.shift(2) = -0.75f;
  e.esd(10) = 1.0e-6f;
  e.shift(10) = 5.0e-7f;
  e.iwt(1) = 1;
  e.wchi2 = 1.37f;
  e.delpmax = 0.042f;
  return e;
}

class LsListingsTest : public korvan_test::DatasetTest {
 protected:
  std::vector<std::string> table_of(const eos_type& e) {
    write_out_lsparams(e);
    return screen_lines();
  }
};

// ---------------------------------------------------------------------------
// The parameter table

TEST_F(LsListingsTest, TableListsParametersInUseWithRangeHeadingsAndTrailer) {
  const std::vector<std::string> expected = {
      table_heading,
      " V0      1        40.00000          0.00200          0.01000           0.20",
      " K0      1       160.00000         -0.75000          2.50000          -0.30",
      " Kp      0         4.50000  [NOT REFINED]",
      " Kpp     0        -0.04240  [IMPLIED VALUE]",
      "     Parameters for thermal model",
      " alph0   1         3.00000          0.05000          0.10000           0.50",
      " alph1   0         1.00000  [NOT REFINED]",
      " Gamm0   0         1.00000  [FIXED VALUE]",
      " q       0         0.00000  [FIXED VALUE]",
      "     Dataset scale factors",
      " Sca 1   0         1.00000  [NOT REFINED]",
      " Sca 2   0         0.98000  [FIXED VALUE]",
      "  REFERENCE TEMPERATURE = 298.00",
      " W-CHI^2 =   1.37 (AND ESD'S RESCALED BY W-CHI^2)",
  };
  EXPECT_EQ(table_of(fitted_set()), expected);
}

TEST_F(LsListingsTest, RefinedLineFieldsFollowTheSizeOfTheValues) {
  struct field_case {
    const char* name;
    float value, shift, esd, factor;
    std::string line;
  };
  const std::vector<field_case> cases = {
      // value x factor above 9999: value and shift by rformat, esd by rform.
      {"large value", 12345.5f, 0.25f, 1.5f, 1.0f,
       " V0      1      " + tarn_string_utilities::rformat(12345.5f, 10).substr(0, 10) + "       " +
           tarn_string_utilities::rformat(0.25f, 10).substr(0, 10) + "        1.5000000" +
           "           0.17"},
      // esd x factor above 9999 (through the factor) gives the text form too.
      {"large esd", 0.05f, 0.0f, 0.100005f, 1.0e5f,
       " V0      1      " + tarn_string_utilities::rformat(5000.0f, 10).substr(0, 10) + "       " +
           tarn_string_utilities::rformat(0.0f, 10).substr(0, 10) + "        10000.500" +
           "           0.00"},
      // At or below -1000 the fixed field overflows.
      {"-1000", -1000.0f, 1.0f, 0.5f, 1.0f,
       " V0      1      **********          1.00000          0.50000           2.00"},
      // A relative esd of 5e-5 lists the ratio as 0.
      {"small esd", 100.0f, 0.004f, 0.005f, 1.0f,
       " V0      1       100.00000          0.00400          0.00500           0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = korvan_test::model_set("BM2", 3);
    for (int i = 1; i <= tarn_eos::n_eospar; ++i) e.iuse(i) = 0;
    e.iuse(1) = 1;
    e.iref(1) = 1;
    e.params(1) = c.value;
    e.shift(1) = c.shift;
    e.esd(1) = c.esd;
    e.factor(1) = c.factor;
    const auto lines = table_of(e);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], c.line);
  }
}

TEST_F(LsListingsTest, WeightingLineFollowsFlagsAndChiSquare) {
  struct weight_case {
    int flag;  // which iwt is set, 0 none
    float wchi2;
    std::string line;
  };
  const std::vector<weight_case> cases = {
      {1, 0.85f, " W-CHI^2 =   0.85 (ESD'S NOT RESCALED)"},
      {2, 1.0f, " W-CHI^2 =   1.00 (ESD'S NOT RESCALED)"},
      {1, 999.0f, " W-CHI^2 = 999.00 (AND ESD'S RESCALED BY W-CHI^2)"},
      {3, 1234.5f, " W-CHI^2 =   1235 (AND ESD'S RESCALED BY W-CHI^2)"},
      {4, 2.0e6f, " W-CHI^2 > 10^6 (AND ESD'S RESCALED BY W-CHI^2)"},
      {0, 3.5f, "  UNIT WEIGHTS USED: NO W-CHI^2 CALCULATED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    eos_type e = korvan_test::model_set("BM3", 3);
    if (c.flag > 0) e.iwt(c.flag) = 1;
    e.wchi2 = c.wchi2;
    const auto lines = table_of(e);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line);
    // Without a thermal model there is no reference temperature line.
    for (const auto& l : lines) EXPECT_EQ(l.find("REFERENCE TEMPERATURE"), std::string::npos);
  }
}

TEST_F(LsListingsTest, CycleHeadingPrecedesTheTable) {
  const eos_type e = fitted_set();
  const auto table = table_of(e);
  for (int cycle : {3, 12}) {
    SCOPED_TRACE(cycle);
    wrt_ls_cycle(1, cycle, e);
    std::vector<std::string> expected = {"", "", cycle == 3 ? "   RESULTS FROM CYCLE  3"
                                                            : "   RESULTS FROM CYCLE 12"};
    expected.insert(expected.end(), table.begin(), table.end());
    EXPECT_EQ(screen_lines(), expected);
  }
}

// ---------------------------------------------------------------------------
// The final report

class LsListingsReportTest : public LsListingsTest {
 protected:
  void SetUp() override {
    LsListingsTest::SetUp();
    load({{.p = 1.0f, .t = 298.0f, .v = 39.8f, .sigp = 0.02f, .sigv = 0.01f},
          {.p = 2.0f, .t = 298.0f, .v = 39.6f, .sigp = 0.02f, .sigv = 0.01f, .use = 0},
          {.p = 3.0f, .t = 298.0f, .v = 39.3f, .sigp = 0.02f, .sigv = 0.01f}});
    korvan_data::dat_to_pvt(1, "NOOUT");
    screen_lines();
    eos_console::ndatls = 10;
    weights_ = std::vector<float>(500, 0.0f);
    weights_[0] = 2.5f;
    weights_[2] = 0.75f;
  }

  // V0, K0 and alph0 of fitted_set with esds 0.02, 2 and 1e-6 and the
  // correlations V0-K0 -50 %, V0-alph0 30 %, K0-alph0 75 %.
  static eos_type report_set() {
    eos_type e = fitted_set();
    const auto both = [&e](int i, int j, float v) { e.vcv(i, j) = e.vcv(j, i) = v; };
    both(1, 1, 0.0004f);
    both(2, 2, 4.0f);
    both(10, 10, 1.0e-12f);
    both(1, 2, -0.02f);
    both(1, 10, 6.0e-9f);
    both(2, 10, 1.5e-6f);
    return e;
  }

  // The report's lines from the blank line before the statistics to the end.
  static std::vector<std::string> tail_from_statistics(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("  FITTING STATISTICS", 0) == 0)
        return {lines.begin() + static_cast<long>(i) - 1, lines.end()};
    return {};
  }

  std::vector<float> weights_;
};

TEST_F(LsListingsReportTest, ReportListsTableDataStatisticsCorrelationsAndMatrix) {
  const eos_type e = report_set();
  const auto table = table_of(e);
  type({"anything"});
  print_ls_results(e, weights_);
  const auto lines = screen_lines();

  // The table after its heading, then the pause.
  std::vector<std::string> head = {"", "", "   RESULTS AFTER FINAL REFINEMENT CYCLE"};
  head.insert(head.end(), table.begin(), table.end());
  head.push_back("");
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())),
            head);
  EXPECT_EQ(lines[head.size()], " INPUT <CR> TO CONTINUE");

  // The data listing without its title lines, with a weight column.
  const std::string listing = [&] {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }();
  EXPECT_EQ(listing.find("The title on the data file is"), std::string::npos);
  EXPECT_NE(listing.find("  THE   3 LOADED DATA ARE AS FOLLOWS:"), std::string::npos);
  for (float w : {2.5f, 0.0f, 0.75f}) {
    const std::string ends = "  " + tarn_string_utilities::rformat(w, 10).substr(0, 10);
    bool found = false;
    for (const auto& l : lines)
      found = found || (l.size() > ends.size() && l.compare(l.size() - ends.size(), ends.size(), ends) == 0 &&
                        l.find(" 298.") != std::string::npos);
    EXPECT_TRUE(found) << "no data line ends with the weight" << ends;
  }

  const std::vector<std::string> tail = {
      "",
      "  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO  10 DATA:",
      "      CHI^2 (WEIGHTED)=   1.3700",
      "      MAXIMUM DELTA-PRESSURE= 0.042",
      "",
      "",
      "CORRELATION COEFFICIENTS (IN %)",
      "  VARIABLE      V0        K0        alph0",
      "    V0   :     100.0     -50.0      30.0",
      "    K0   :     -50.0     100.0      75.0",
      "    alph0:      30.0      75.0     100.0",
      "",
      "",
      "  VARIANCE-COVARIANCE MATRIX RESCALED",
      "  VARIABLE     V0        K0        alph0",
      "    V0   :   0.00040  -0.02000   0.00060",
      "    K0   :  -0.02000   4.00000   0.15000",
      "    alph0:   0.00060   0.15000   0.01000",
  };
  EXPECT_EQ(tail_from_statistics(lines), tail);
}

TEST_F(LsListingsReportTest, StatisticsAndMatrixLabelFollowWeightsChiSquareAndCount) {
  struct report_case {
    const char* name;
    bool weighted;
    float wchi2;
    bool ten_refined;
    std::vector<std::string> statistics;  // the lines after the blank one
    std::string matrix_label_line;
  };
  const std::vector<report_case> cases = {
      {"unit weights", false, 0.8f, false,
       {"  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO  10 DATA:",
        "      MAXIMUM DELTA-PRESSURE= 0.042"},
       "  VARIANCE-COVARIANCE MATRIX NOT RESCALED"},
      {"unit weights, chi-square above 1", false, 2.0f, false,
       {"  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO  10 DATA:",
        "      MAXIMUM DELTA-PRESSURE= 0.042"},
       "  VARIANCE-COVARIANCE MATRIX RESCALED"},
      {"weighted, chi-square at 1", true, 1.0f, false,
       {"  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO  10 DATA:",
        "      CHI^2 (WEIGHTED)=   1.0000", "      MAXIMUM DELTA-PRESSURE= 0.042"},
       "  VARIANCE-COVARIANCE MATRIX NOT RESCALED"},
      {"ten refined", true, 1.37f, true,
       {"  FITTING STATISTICS FOR * PARAMETERS FITTED TO  10 DATA:",
        "      CHI^2 (WEIGHTED)=   1.3700", "      MAXIMUM DELTA-PRESSURE= 0.042"},
       "  VARIANCE-COVARIANCE MATRIX RESCALED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = report_set();
    e.iwt(1) = c.weighted ? 1 : 0;
    e.wchi2 = c.wchi2;
    if (c.ten_refined)
      for (int i : {3, 11, 18, 19, 51, 52, 53}) {
        e.iuse(i) = std::max(e.iuse(i), 1);
        e.iref(i) = 1;
        e.vcv(i, i) = 1.0f;
      }
    type({""});
    print_ls_results(e, weights_);
    const auto tail = tail_from_statistics(screen_lines());
    ASSERT_GT(tail.size(), c.statistics.size() + 1);
    EXPECT_EQ(std::vector<std::string>(tail.begin() + 1,
                                       tail.begin() + 1 + static_cast<long>(c.statistics.size())),
              c.statistics);
    const std::size_t m = c.ten_refined ? 10 : 3;
    // Blank, statistics, 2 blanks, title, heading, m rows, 2 blanks, label.
    const std::size_t label_at = 1 + c.statistics.size() + 4 + m + 2;
    ASSERT_GT(tail.size(), label_at);
    EXPECT_EQ(tail[label_at], c.matrix_label_line);
    EXPECT_EQ(tail.size(), label_at + 2 + m);
  }
}

// The count of data keeps its field of 3 while it fits and widens for more
// digits, up to counts of seven digits and beyond.
TEST_F(LsListingsReportTest, CountOfDataIsPrintedWhateverItsDigits) {
  const std::pair<int, const char*> cases[] = {
      {999, "  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO 999 DATA:"},
      {1000, "  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO 1000 DATA:"},
      {9999999, "  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO 9999999 DATA:"},
      {12345678, "  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO 12345678 DATA:"},
  };
  for (const auto& [count, heading] : cases) {
    SCOPED_TRACE(count);
    eos_console::ndatls = count;
    type({""});
    print_ls_results(report_set(), weights_);
    const auto tail = tail_from_statistics(screen_lines());
    ASSERT_GT(tail.size(), 1u);
    EXPECT_EQ(tail[1], heading);
  }
}

TEST_F(LsListingsReportTest, PauseConsumesOneTypedLineAndWaitsForIt) {
  const eos_type e = report_set();
  type({"ignored words", "NEXT"});
  print_ls_results(e, weights_);
  screen_lines();
  tov_console::get_input("");
  EXPECT_EQ(tov_console::instring, "NEXT");

  // With nothing typed the report stops at the pause.
  type({});
  EXPECT_THROW(print_ls_results(e, weights_), korvan_test::keyboard_ended);
  EXPECT_EQ(screen_text().find("FITTING STATISTICS"), std::string::npos);
}

}  // namespace

// A variance too small for F10.5 (a group scale factor's) is written in
// ES10.3, as gfortran writes it, never as 0.00000.
TEST_F(LsListingsReportTest, SmallVarianceIsWrittenInExponentForm) {
  eos_type e = report_set();
  e.vcv(1, 1) = 1.234e-7f;
  e.vcv(1, 2) = e.vcv(2, 1) = -3.0e-6f;
  type({""});
  print_ls_results(e, weights_);
  const auto tail = tail_from_statistics(screen_lines());
  ASSERT_GE(tail.size(), 3u);
  EXPECT_EQ(tail[tail.size() - 3], "    V0   : 1.234E-07-3.000E-06   0.00060");
  EXPECT_EQ(tail[tail.size() - 2].substr(0, 20), "    K0   :-3.000E-06");
}

// A fit that stopped lists its parameters and data, and no W-CHI^2, esds,
// statistics, correlations or matrix.
TEST_F(LsListingsReportTest, StoppedFitPrintsNoStatistics) {
  const eos_type e = report_set();
  type({""});
  print_ls_results(e, weights_, false);
  const auto lines = screen_lines();
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("   PARAMETERS WHEN THE FIT STOPPED\n"), std::string::npos) << all;
  EXPECT_NE(all.find("  THE FIT STOPPED: NO W-CHI^2, ESD'S OR CORRELATIONS ARE GIVEN\n"),
            std::string::npos);
  for (const char* absent : {"W-CHI^2 =", "E.S.D.", "FITTING STATISTICS", "CORRELATION COEFFICIENTS",
                             "VARIANCE-COVARIANCE"})
    EXPECT_EQ(all.find(absent), std::string::npos) << absent;
  EXPECT_NE(all.find("  THE   3 LOADED DATA ARE AS FOLLOWS:"), std::string::npos);
}
