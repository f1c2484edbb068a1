// Procedures of the shell that no command reaches: the Data grid as text,
// the weighted straight line with its reduced chi-square, the tabs the data
// can fill, the data mode a parameter set implies, and the question which
// cell edge a linear set belongs to.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "eos_pages_fixture.hpp"
#include "numerics/channels.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_procedures.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;

using Procedures = EosPages;

// The ten MgO rows: a blank line, the titles in 15-character fields, the
// rule, one line per row.
TEST_F(Procedures, DataLogWritesTheGridAsText) {
  vexa_procedures::load_datafile((fs::path(KORVAN_TEST_DATA) / "gui" / "mgo_ten.dat").string());
  ASSERT_EQ(dat.n, 10);
  std::ostringstream out;
  ASSERT_TRUE(tarn::connect_unit(12, (scratch_ / "data.log").string()));
  ASSERT_TRUE(tarn::attach_unit_stream(12, nullptr, &out));
  vexa_dialog_data::write_data_log();
  tarn::disconnect_unit(12);
  const std::vector<std::string> lines = korvan_test::split_lines(out.str());
  ASSERT_EQ(lines.size(), 13u) << out.str();
  EXPECT_EQ(lines[0], "");
  // A15 of a shorter text puts it at the right of its field.
  const std::string titles =
      "         Active    Temperature       Sigma(T)       Pressure       Sigma(P)         Volume"
      "       Sigma(V)          Group";
  EXPECT_EQ(lines[1], titles);
  EXPECT_EQ(lines[2], std::string(titles.size(), '-'));
  EXPECT_EQ(lines[3], "  1            2015.000       181.5000          20.5000        1.20000         "
                      "70.816         0.0070       1");
  const std::string last =
      "  1            1964.000       176.4000          53.0000        2.20000         62.390"
      "         0.0040       1";
  EXPECT_EQ(lines[12], last);
  // Rows come in display order.
  for (int r = 1; r <= 10; ++r) nsort(r) = 11 - r;
  std::ostringstream sorted;
  ASSERT_TRUE(tarn::connect_unit(12, (scratch_ / "data.log").string()));
  ASSERT_TRUE(tarn::attach_unit_stream(12, nullptr, &sorted));
  vexa_dialog_data::write_data_log();
  tarn::disconnect_unit(12);
  EXPECT_EQ(korvan_test::split_lines(sorted.str())[3], last);
  // Without a stream on channel 12 nothing is written and nothing fails.
  vexa_dialog_data::write_data_log();
}

// Bevington's weighted line; the reduced chi-square against a
// double-precision sum of the residuals.
TEST_F(Procedures, LinearFitGivesTheReducedChiSquare) {
  struct line_case {
    std::vector<float> x, y, s;
  };
  const line_case cases[] = {
      {{0, 1, 2}, {1, 3, 5}, {1, 1, 1}},
      {{0, 1, 2, 3}, {1.0f, 2.9f, 5.2f, 6.8f}, {1.0f, 0.5f, 1.0f, 2.0f}},
      {{1, 2}, {4, 7}, {1, 1}},  // two points: no degree of freedom
  };
  for (const line_case& c : cases) {
    const int m = static_cast<int>(c.x.size());
    SCOPED_TRACE(m);
    float a = 0, b = 0, sa = 0, sb = 0, chi2 = -1;
    ASSERT_TRUE(vexa_dialog_data::linearfit(m, c.x.data(), c.y.data(), c.s.data(), a, b, sa, sb, &chi2));
    double sum = 0.0;
    for (int j = 0; j < m; ++j) sum += std::pow((b * c.x[j] + a - c.y[j]) / c.s[j], 2);
    EXPECT_NEAR(chi2, m > 2 ? sum / (m - 2) : 0.0, 1e-5);
    if (m == 3) {
      EXPECT_FLOAT_EQ(a, 1.0f);
      EXPECT_FLOAT_EQ(b, 2.0f);
      EXPECT_EQ(chi2, 0.0f);
    }
  }
}

// Dialog 164: the edge chosen with OK, 0 when closed.
TEST_F(Procedures, LinearEosAsksForTheEdge) {
  struct edge_case {
    std::vector<std::string> steps;
    int edge;
  };
  const edge_case cases[] = {
      {{"close 164"}, 0}, {{"push 164 1"}, 1}, {{"tick 164 1413 1", "push 164 1"}, 3}};
  for (const edge_case& c : cases) {
    SCOPED_TRACE(c.edge);
    script(c.steps);
    EXPECT_EQ(vexa_procedures::define_linear_eos(), c.edge) << log();
  }
}

// The main tabs by the columns of the data.
TEST_F(Procedures, TabsFollowTheColumns) {
  dat.n = 1;
  dat.ic_dat.fill(0);
  dat.ic_dat(6) = dat.ic_dat(12) = 1;
  cell_defined = false;
  vexa_procedures::show_data_dialog();
  const std::string d = run({"tabs 111 1011"});
  EXPECT_TRUE(has_line(d, "tabs 111 1011: Volume (disabled) | a (disabled) | b | c (disabled) | "
                          "UVW/hkl (disabled) | Norm. Param | Data"))
      << d;
  dat.n = 0;
}

// Without data a set gives the data mode, unless two sets are active; then
// a set of another mode loses its models.
TEST_F(Procedures, DataModeFromTheParameterSets) {
  struct mode_case {
    int imodel, itherm, active, mode_before;
    int mode_after, imodel_after, itherm_after;
  };
  const mode_case cases[] = {
      {2, 1, 0, -1, 2, 2, 1}, {2, 0, 1, -1, 0, 2, 0}, {0, 1, 0, 2, 1, 0, 1},
      {0, 0, 0, 2, 2, 0, 0},  {2, 1, 2, 0, 0, 0, 0},  {2, 0, 2, 0, 0, 2, 0},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(&c - cases);
    iactive_eosv = {{c.active >= 1 ? 1 : 0, c.active >= 2 ? 1 : 0, 0}};
    datamode = c.mode_before;
    tarn_eos::eos_type set = make_set(false, c.imodel, c.imodel > 0 ? 3 : 0, c.itherm, 0);
    vexa_procedures::check_datamode(set);
    EXPECT_EQ(datamode, c.mode_after);
    EXPECT_EQ(set.imodel, c.imodel_after);
    EXPECT_EQ(set.itherm, c.itherm_after);
  }
}

}  // namespace
