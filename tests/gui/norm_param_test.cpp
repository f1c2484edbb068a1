// The Norm. Param tab: its builders of the normalised series, range, curves
// and titles, its check boxes driven in the program's message loop, and the
// chart of kind 6 as the kit's drawing log records it.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eos/eos_data.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "fit/vexa_plot.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_dialog_e.hpp"
#include "eos_sets.hpp"
#include "shell_fixture.hpp"

namespace {

using namespace vexa_parameters;
namespace ve = vexa_dialog_e;
namespace vp = vexa_plot;

// The line of a field in a dump of dialog 160: "kind K state S: shown".
std::string field_line(const std::string& log, int field) {
  const std::string start = "160 " + std::to_string(field) + " ";
  const std::size_t at = log.rfind("\n" + start);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + 1 + start.size();
  return log.substr(from, log.find('\n', from) - from);
}

int lines_with(const std::string& log, const std::string& start, const std::string& part) {
  int n = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos) ++n;
  return n;
}

// Two observations on a pressure axis: V 100.0 (esd 0.1) at 2.5 GPa in
// group 1, V 98 in group 2, whose Vo is 0; a 5.0 (esd 0.01) in both.
class NormParam : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    vp::init_main_graph();
    set_data();
  }
  static void set_data() {
    tarn_eos::deallocate_eos_data_list(dat);
    dat.n = 2;
    dat.eosd = darray<tarn_eos::eos_data_type>(2);
    dat.ic_dat.fill(0);
    dat.ic_dat(6) = dat.ic_dat(8) = dat.ic_dat(10) = 1;
    const float p[] = {2.5f, 5.0f}, v[] = {100.0f, 98.0f};
    for (int i = 1; i <= 2; ++i) {
      tarn_eos::eos_data_type& o = dat.eosd(i);
      o.iuse = 1;
      o.igrp(1) = i;
      o.p = p[i - 1];
      o.sigp = 0.05f;
      o.v = v[i - 1];
      o.sigv = 0.1f;
      o.cell(1) = 5.0f;
      o.sigcell(1) = 0.01f;
    }
    grp_active = {{1, 1, 0, 0, 0}};
    n_grp = 2;
    v0g.fill(0.0f);
    sv0g.fill(0.0f);
    v0g(1, 1) = 100.0f;
    sv0g(1, 1) = 0.2f;
    v0g(2, 1) = v0g(2, 2) = 5.0f;
    i_axis_ex = 1;
    i_plot = 6;
    norm_plot.fill(0);
    norm_grp.fill(0);
    norm_eos.fill(0);
  }
};

TEST_F(NormParam, NormalisedSeriesRangeAndCurves) {
  norm_plot(1) = 1;
  norm_grp(1, 1) = norm_grp(1, 2) = 1;
  norm_eos(1, 1) = 1;
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  ve::e_data_plot();
  ve::e_eos_plot();
  EXPECT_EQ(n_p(1, 1), 1);
  EXPECT_EQ(n_p(1, 2), 0);  // Vo 0: no ratio, the point is left out
  EXPECT_FLOAT_EQ(xxp(1, 1, 1), 2.5f);
  EXPECT_EQ(sxp(1, 1, 1), 0.0f);
  EXPECT_FLOAT_EQ(yyp(1, 1, 1), 1.0f);
  EXPECT_NEAR(syp(1, 1, 1), 0.002236f, 5.0e-7f);
  EXPECT_EQ(xmin, 2.5f);
  EXPECT_EQ(xmax, 2.5f);
  EXPECT_EQ(npe(1), 100);
  EXPECT_EQ(npe(2), 0);
  const tarn_eos::eos_type& s = edat.eos(1);
  EXPECT_EQ(ye(50, 1), tarn_eos::get_volume(xe(50, 1), s.tref, s) / 100.0f);
}

TEST_F(NormParam, NoDataRangeAndTitles) {
  struct Case {
    std::vector<int> shown;
    std::string y_title;
  };
  const std::vector<Case> cases = {
      {{1}, "V/Vo"}, {{3}, "b/bo"}, {{1, 4}, "Norm. Parameters"}, {{6}, "t[uvw]/to"}, {{}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y_title);
    norm_plot.fill(0);
    for (int q : c.shown) norm_plot(q) = 1;
    ve::preparing_legends_e();
    EXPECT_EQ(g_label_x, "Pressure");
    EXPECT_EQ(g_label_y, c.y_title);
  }
  // On the temperature axis, in the kelvin of the data and of the sets.
  i_axis_ex = 2;
  ve::preparing_legends_e();
  EXPECT_EQ(g_label_x, "Temperature (K)");
  i_axis_ex = 1;
  // No observations on the pressure axis: 0 to 10, curves in 99 equal steps.
  dat.n = 0;
  ve::e_data_plot();
  ve::e_eos_plot();
  EXPECT_EQ(xmin, 0.0f);
  EXPECT_EQ(xmax, 10.0f);
  EXPECT_EQ(xe(1, 1), 0.0f);
  EXPECT_EQ(xe(2, 3), 10.0f / 99.0f);
  EXPECT_EQ(xe(100, 2), 10.0f);
}

// The t[uvw]/to curve of a linear BM3 set (L0 9.577, M0 10, M' 4) whose
// pressure peaks near 1.16 GPa: where the library cannot compute a length
// the curve has no point, as on the page's own chart; elsewhere the points
// are the lengths over L0.
TEST_F(NormParam, CurveLeavesOutPressuresWithoutALength) {
  dat.n = 0;
  norm_plot(5) = 1;
  norm_eos(5, 1) = 1;
  edat.eos(13) = bm3(9.577f, 10.0f, 4.0f, true);
  iactive_eosd(1) = 1;
  plot_active(6) = true;
  const std::string shot = std::string(KORVAN_GUI_SHOTS) + "/korvan7_gui_norm_param_peaked_set.png";
  std::filesystem::create_directories(KORVAN_GUI_SHOTS);
  script({"shot main " + shot});
  vp::plotting_graph();
  drain();
  const tarn_eos::eos_type& s = edat.eos(13);
  ASSERT_EQ(npe(1), 100);
  ASSERT_EQ(xe(100, 1), 10.0f);
  int values = 0, gaps = 0;
  float last = -1.0f;
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(xe(k, 1));
    tarn_eos::init_err_eos();
    const float l = tarn_eos::get_volume(xe(k, 1), s.tref, s);
    if (tarn_eos::err_eos || !std::isfinite(l)) {
      EXPECT_TRUE(std::isnan(ye(k, 1))) << ye(k, 1);
      ++gaps;
    } else {
      EXPECT_EQ(ye(k, 1), l / 9.577f);
      last = xe(k, 1);
      ++values;
    }
  }
  tarn_eos::init_err_eos();
  EXPECT_GT(values, 5);
  EXPECT_GT(gaps, 80);
  EXPECT_LT(last, 1.2f);
  EXPECT_GT(png_size(shot).first, 0);
}

TEST_F(NormParam, TabBoxesFollowTheGroups) {
  // Ticking "Plot" of a/ao ticks its first group with data; then with one
  // group the group boxes are disabled.
  grp_active = {{0, 1, 0, 0, 0}};
  ve::write_e_dialog();
  loop({"tick 160 1071 1", "dump 160"});
  std::string shown = log();
  EXPECT_EQ(norm_plot(2), 1);
  EXPECT_EQ(norm_grp(2, 2), 1);
  EXPECT_EQ(norm_grp(2, 1), 0);
  EXPECT_EQ(field_line(shown, 1080).substr(field_line(shown, 1080).find("state")), "state 1: 1")
      << shown;
  EXPECT_NE(field_line(shown, 1079).find("state 0"), std::string::npos) << shown;
  EXPECT_TRUE(plot_active(6));

  n_grp = 1;
  script({"dump 160"});
  ve::write_e_dialog();
  drain();
  shown = log();
  for (int field : {1079, 1080, 1082, 1083, 1084})
    EXPECT_NE(field_line(shown, field).find("state 0"), std::string::npos) << field << shown;
}

TEST_F(NormParam, NeitherPressureNorTemperature) {
  dat.ic_dat(6) = 0;
  i_axis_ex = 0;
  script({"answer 1"});
  ve::write_e_dialog();
  drain();
  EXPECT_EQ(i_axis_ex, 0);
  EXPECT_EQ(boxes_of(log()),
            (std::vector<std::string>{
                "box \"Error Message\": Aparently you haven't Pressure or Temperature data!"}))
      << log();
}

// V/Vo and a/ao together: each in the group style and keys of its own
// page; each draws only the curves ticked for it; the page state left by
// an EoS page (Y item, histogram) does not change the chart, and the page
// counts survive it.
TEST_F(NormParam, ChartOfVAndA) {
  norm_plot(1) = norm_plot(2) = 1;
  norm_grp(1, 1) = norm_grp(2, 1) = norm_grp(2, 2) = 1;
  norm_eos(1, 1) = 1;
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  edat.eos(4) = bm3(5.0f, 100.0f, 4.0f, true);
  plot_active(6) = true;
  dat_grp.fill(0);
  dat_grp(1, 1) = dat_grp(2, 1) = dat_grp(2, 2) = 1;
  for (int k = 1; k <= 2; ++k) {
    iactive_key(k) = 1;
    genpref(k).group_style(1).marker_on = 1;
    genpref(k).group_style(1).marker_colour = 1000 + k;
    genpref(k).eos_style(1).line_on = 1;
    keypref(1, k).label = "group 1 of " + std::to_string(k);
    keypref(6, k).label = "EoS 1 of " + std::to_string(k);
  }
  i_axis_y = 2;
  histog = true;
  npoints.fill(0);
  for (int k = 1; k <= 5; ++k) npoints(k, 1) = 10 + k;
  const auto before = npoints;
  script({});
  vp::plotting_graph();
  drain();
  const std::string shown = log();
  EXPECT_EQ(lines_with(shown, "style ", " 1001 "), 1) << shown;
  EXPECT_EQ(lines_with(shown, "style ", " 1002 "), 1) << shown;
  EXPECT_EQ(lines_with(shown, "key ", "\"group 1 of 1\""), 1) << shown;
  EXPECT_EQ(lines_with(shown, "key ", "\"group 1 of 2\""), 1) << shown;
  EXPECT_EQ(lines_with(shown, "key ", "\"EoS 1 of 1\""), 1) << shown;
  EXPECT_EQ(lines_with(shown, "key ", "\"EoS 1 of 2\""), 0) << shown;
  for (int k = 1; k <= 5; ++k)
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(npoints(k, g), before(k, g)) << k << " " << g;
  EXPECT_EQ(i_axis_y, 2);
  EXPECT_TRUE(histog);
  EXPECT_EQ(g_label_y, "Norm. Parameters");
}

}  // namespace

// The tab's own group boxes choose the groups it draws: a group ticked on a
// row is drawn for that row though its page shows other groups (a page
// showing a group does not add it to the row either).
TEST_F(NormParam, RowGroupsDrawnWhateverThePagesShow) {
  norm_plot(1) = norm_plot(2) = 1;
  norm_grp(1, 1) = norm_grp(2, 2) = 1;
  plot_active(6) = true;
  dat_grp.fill(0);
  dat_grp(1, 2) = dat_grp(2, 1) = 1;
  for (int k = 1; k <= 2; ++k)
    for (int g = 1; g <= 2; ++g) {
      genpref(k).group_style(g).marker_on = 1;
      genpref(k).group_style(g).marker_colour = 1000 + 10 * k + g;
    }
  script({});
  vp::plotting_graph();
  drain();
  const std::string shown = log();
  for (const auto& [colour, count] : std::vector<std::pair<std::string, int>>{
           {" 1011 ", 1}, {" 1012 ", 0}, {" 1021 ", 0}, {" 1022 ", 1}})
    EXPECT_EQ(lines_with(shown, "style ", colour), count) << colour << "\n" << shown;
  for (int k = 1; k <= 5; ++k)
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(dat_grp(k, g), (k == 1 && g == 2) || (k == 2 && g == 1)) << k << g;
}
