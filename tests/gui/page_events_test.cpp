// The charts of the EoS pages: the page's field handler with its refusals,
// the data and group builders with the quantities they hand the plot
// module, and the axis titles.  Expected numbers come from closed forms
// evaluated here in double precision.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eos_pages_fixture.hpp"
#include "eos_sets.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_types.hpp"
#include "fit/vexa_plot.hpp"
#include "kit/winteracter.hpp"

namespace {

using namespace vexa_parameters;
using namespace winkit;
using tarn_eos::eos_type;
namespace fam = vexa_pages_family;

// One observation of a small dataset.
struct point {
  float p = 0.0f, sigp = 0.0f, t = 298.0f, sigt = 0.0f, v = 0.0f, sigv = 0.0f;
  int group = 1;
  int use = 1;
  float a = 0.0f, b = 0.0f, c = 0.0f;
};

// Which columns the dataset has.
struct columns {
  bool pressure = true, temperature = false, volume = true, edges = false;
};

// Third-order Birch-Murnaghan in double: Eulerian strain, pressure,
// normalised pressure and bulk modulus at V (Birch 1947; K' = 4 here).
double bm3_strain(double v, double v0) { return (std::pow(v0 / v, 2.0 / 3.0) - 1.0) / 2.0; }
double bm3_pressure(double v, double v0, double k0, double kp) {
  const double f = bm3_strain(v, v0);
  return 3.0 * k0 * f * std::pow(1.0 + 2.0 * f, 2.5) * (1.0 + 1.5 * (kp - 4.0) * f);
}
double bm3_normalised(double p, double f) { return p / (3.0 * f * std::pow(1.0 + 2.0 * f, 2.5)); }
double bm3_modulus(double v, double v0, double k0, double kp) {
  const double f = bm3_strain(v, v0);
  return k0 * std::pow(1.0 + 2.0 * f, 2.5) *
         (1.0 + (3.0 * kp - 5.0) * f + 13.5 * (kp - 4.0) * f * f);
}

class PageCharts : public EosPages {
 protected:
  void SetUp() override {
    EosPages::SetUp();
    npoints.fill(0);
    dat_grp.fill(0);
    histog = ffplotp0 = false;
  }

  static void set_data(const std::vector<point>& points, int mode, columns with = {}) {
    dat = {};
    dat.n = static_cast<int>(points.size());
    dat.eosd = darray<tarn_eos::eos_data_type>(dat.n);
    grp_active.fill(0);
    for (int i = 1; i <= dat.n; ++i) {
      const point& s = points[static_cast<std::size_t>(i - 1)];
      tarn_eos::eos_data_type& o = dat.eosd(i);
      o.iuse = s.use;
      o.igrp(1) = s.group;
      o.p = s.p;
      o.sigp = s.sigp;
      o.t = s.t;
      o.sigt = s.sigt;
      o.v = s.v;
      o.sigv = s.sigv;
      o.cell = {{s.a, s.b, s.c}};
      o.ang = {{90.0f, 90.0f, 90.0f}};
      if (s.group >= 1 && s.group <= 5) grp_active(s.group) = 1;
    }
    dat.ic_dat.fill(0);
    if (with.temperature) dat.ic_dat(4) = dat.ic_dat(5) = 1;
    if (with.pressure) dat.ic_dat(6) = dat.ic_dat(7) = 1;
    if (with.volume) dat.ic_dat(8) = dat.ic_dat(9) = 1;
    if (with.edges)
      for (int c = 10; c <= 21; ++c) dat.ic_dat(c) = 1;
    cell_defined = with.edges;
    datamode = mode;
    n_grp = 0;
    for (int g = 1; g <= 5; ++g) n_grp += grp_active(g);
  }

  // The user changes one field of page k (a box to a tick, a menu to an
  // item) and the page's handler runs; returns the message boxes shown.
  std::vector<std::string> change(int k, int field, int value) {
    const page_descriptor& p = page(k);
    WDialogSelect(p.page->page);
    if (field == p.page->x_menu || field == p.page->y_menu)
      WDialogPutOption(field, value);
    else
      WDialogPutCheckBox(field, value);
    mensaje.win = p.page->page;
    mensaje.value1 = mensaje.value2 = field;
    script(std::vector<std::string>(4, "answer 1"));
    fam::e_fc_page(p);
    drain();
    return boxes_of(log());
  }
  // The shown value of a field of page k.
  std::string on_page(int k, int field) {
    const int dialog = page(k).page->page;
    return shown(run({"dump " + std::to_string(dialog)}), dialog, field);
  }
  // The data builder of page k (its chart current); returns the boxes.
  std::vector<std::string> build(int k, const std::string& x, const std::string& y) {
    i_plot = k;
    c_axis_x = x;
    c_axis_y = y;
    script(std::vector<std::string>(6, "answer 1"));
    fam::page_data_plot(page(k));
    drain();
    return boxes_of(log());
  }
  static std::string error_box(const std::string& text) { return "box \"Error Message\": " + text; }
  static std::string info_box(const std::string& text) { return "box \"Information Message\": " + text; }
};

using strings = std::vector<std::string>;

// ---- The field handler of the Volume page, through the message loop

struct volume_event_case {
  const char* name;
  std::vector<point> points;
  int mode;
  columns with;
  std::vector<eos_type> sets;  // tabs 1.. , all active
  int x_item, y_item;
  strings steps;
  strings boxes;
  int data_flag, curves_flag;
  bool active;
};

TEST_F(PageCharts, VolumePageRefusesWhatDataOrActiveSetsCannotDraw) {
  const std::vector<point> series = {{0.0f, 0.01f, 298.0f, 0.0f, 100.0f, 0.01f},
                                     {5.0f, 0.01f, 298.0f, 0.0f, 95.5f, 0.01f}};
  const std::vector<point> ptv = {{0.0f, 0.01f, 300.0f, 1.0f, 100.0f, 0.01f},
                                  {5.0f, 0.01f, 700.0f, 1.0f, 97.0f, 0.01f}};
  const eos_type none = make_set(false, 0, 0, 0, 0);
  const eos_type murnaghan = make_set(false, 1, 3, 0, 0);
  const eos_type bm2 = make_set(false, 2, 2, 0, 0);
  const eos_type bm3_cold = make_set(false, 2, 3, 0, 0);
  const volume_event_case cases[] = {
      {"Alpha without temperatures", series, 0, {}, {}, 1, 9,
       {"tick 117 1021 1", "answer 1"}, {error_box("Data for Temperature is not available!")}, 0, 0,
       false},
      {"two active tabs without a model", series, 0, {}, {none, none}, 1, 2,
       {"tick 117 1414 1", "answer 1", "answer 1"},
       {error_box("An EoS is active with no model selected. No EoS can be plotted!"),
        error_box("An EoS is active with no model selected. No EoS can be plotted!")},
       0, 0, false},
      {"strain of a Murnaghan set", series, 0, {}, {murnaghan}, 2, 1, {"tick 117 1414 1", "answer 1"},
       {error_box("Strain (f) cannot be used with actual active EoS Models!")}, 0, 0, false},
      {"Kp of order 2", series, 0, {}, {bm2}, 1, 2, {"tick 117 1414 1", "answer 1"},
       {error_box("The order for active EoS Model was less than 3!")}, 0, 0, false},
      {"Cp without thermal models", ptv, 2, {true, true, true, false}, {bm3_cold, bm3_cold}, 1, 11,
       {"tick 117 1414 1", "answer 1"},
       {error_box("Heat capacity cannot be used with actual active EoS Model!")}, 0, 0, false},
      {"strain chosen while nothing is drawn", series, 0, {}, {}, 1, 1, {"choose 117 1198 2"}, {}, 0,
       0, false},
  };
  for (const volume_event_case& c : cases) {
    SCOPED_TRACE(c.name);
    set_data(c.points, c.mode, c.with);
    for (int g = 1; g <= 5; ++g) dat_grp(1, g) = grp_active(g);
    iactive_eosv.fill(0);
    for (std::size_t j = 0; j < c.sets.size(); ++j) {
      edat.eos(static_cast<int>(j) + 1) = c.sets[j];
      iactive_eosv(static_cast<int>(j) + 1) = 1;
    }
    keep_sets();
    plot_data_v = plot_eos_v = 0;
    plot_active(1) = false;
    i_axis_x = c.x_item;
    i_axis_y = c.y_item;
    loop(c.steps);
    EXPECT_EQ(boxes_of(log()), c.boxes) << log();
    EXPECT_EQ(plot_data_v, c.data_flag);
    EXPECT_EQ(plot_eos_v, c.curves_flag);
    EXPECT_EQ(plot_active(1), c.active);
    const std::string d = run({"dump 117"});
    EXPECT_EQ(shown(d, 117, 1021), std::to_string(c.data_flag));
    EXPECT_EQ(shown(d, 117, 1414), std::to_string(c.curves_flag));
  }
  // The last case stored the strain item without a word.
  EXPECT_EQ(i_axis_x, 2);
  EXPECT_EQ(c_axis_x, "Strain");
}

// A new axis item drops that axis's title, preference label and user
// limits, and keeps the other axis's.
TEST_F(PageCharts, NewAxisItemDropsTitleAndLimitsOfThatAxisOnly) {
  set_data({{1.0f, 0.01f, 298.0f, 0.0f, 99.0f, 0.01f}}, 0);
  i_axis_x = 1;
  i_axis_y = 7;
  fam::write_page_dialog(page(4));
  plot_pref_type& pref = genpref(4);
  pref.xlabel = "my X";
  pref.ylabel = "my Y";
  pref.xscale_user = pref.yscale_user = true;
  g_label_x = "X title";
  g_label_y = "Y title";
  plot_active(4) = false;
  EXPECT_EQ(change(4, page(4).page->y_menu, 5), strings{});
  EXPECT_EQ(i_axis_y, 5);
  EXPECT_EQ(c_axis_y, "Norm. Press");
  EXPECT_EQ(g_label_y, "");
  EXPECT_EQ(pref.ylabel, "");
  EXPECT_FALSE(pref.yscale_user);
  EXPECT_EQ(g_label_x, "X title");
  EXPECT_EQ(pref.xlabel, "my X");
  EXPECT_TRUE(pref.xscale_user);
}

// ---- The field handlers of the a, b, c and UVW/hkl pages

struct edge_event_case {
  const char* name;
  int kind;
  int mode;
  columns with;
  bool murnaghan_active;
  int x_item, y_item;
  int data_before;  // the data box before the change
  int field_role;   // 0 the data box, 1 the curves box
  strings boxes;
};

TEST_F(PageCharts, EdgePagesWordTheirRefusalsAsTheirOwn) {
  const columns no_edges = {true, false, true, false};
  const columns t_series = {false, true, true, false};
  const edge_event_case cases[] = {
      {"a page, X a", 2, 0, no_edges, false, 3, 1, 0, 0, {error_box("Data for a is not available!")}},
      {"a page, Norm. Press of a T series", 2, 1, t_series, false, 1, 4, 0, 0,
       {error_box("Data for calculate Normalized Pressure not available!")}},
      {"b page, X b", 3, 0, no_edges, false, 3, 1, 0, 0, {error_box("b not available!")}},
      {"b page, Y b", 3, 0, no_edges, false, 1, 7, 0, 0, {error_box("Data for b is not available!")}},
      {"b page, strain of Murnaghan without b", 3, 0, no_edges, true, 2, 1, 1, 1,
       {error_box("b or EoS Model not available!"),
        error_box("Strain (f) cannot be used with actual active EoS Models!")}},
      {"c page, Norm. Press of a T series", 4, 1, t_series, false, 1, 4, 0, 0,
       {error_box("Normalized Pressure not available!")}},
  };
  for (const edge_event_case& c : cases) {
    SCOPED_TRACE(c.name);
    const page_descriptor& p = page(c.kind);
    set_data({{0.0f, 0.01f, 298.0f, 1.0f, 100.0f, 0.01f}, {3.0f, 0.01f, 400.0f, 1.0f, 98.0f, 0.01f}},
             c.mode, c.with);
    p.active->fill(0);
    if (c.murnaghan_active) {
      edat.eos(p.offset + 1) = make_set(true, 1, 3, 0, 0);
      (*p.active)(1) = 1;
    }
    *p.plot_data = c.data_before;
    *p.plot_eos = 0;
    plot_active(c.kind) = c.data_before != 0;
    i_axis_x = c.x_item;
    i_axis_y = c.y_item;
    fam::write_page_dialog(p);
    const int box = c.field_role == 0 ? p.page->show_data : p.page->show_curves;
    EXPECT_EQ(change(c.kind, box, 1), c.boxes) << log();
    EXPECT_EQ(*p.plot_data, 0);
    EXPECT_EQ(on_page(c.kind, p.page->show_data), "0");
  }
}

// Without a direction or plane the UVW/hkl page draws nothing: a ticked box
// stays ticked, an axis change is undone.  While its V-CV tab is current
// any of its three tabs counts.
TEST_F(PageCharts, UvwPageAsksForADirectionFirst) {
  const page_descriptor& p = page(5);
  set_data({{0.0f, 0.01f, 298.0f, 0.0f, 0.0f, 0.0f, 1, 1, 5.0f, 6.0f, 7.0f}}, 0,
           {true, false, false, true});
  uvw.fill(0);
  uvw(2, 2) = 1;  // only tab 2 has a direction
  neos_d = 1;
  plot_data_d = plot_eos_d = 0;
  i_axis_x = 1;
  i_axis_y = 7;
  fam::write_page_dialog(p);
  const strings ask = {error_box("Please, define the direction [UVW] or plane (hkl)")};
  plot_active(5) = true;
  EXPECT_EQ(change(5, p.page->show_data, 1), ask);
  EXPECT_EQ(plot_data_d, 1);
  EXPECT_FALSE(plot_active(5));
  EXPECT_EQ(on_page(5, p.page->show_data), "1");
  EXPECT_EQ(change(5, p.page->x_menu, 3), ask);
  EXPECT_EQ(i_axis_x, 1);
  EXPECT_EQ(on_page(5, p.page->x_menu), "1 Pressure");
  // Tab 2 current, or the V-CV tab: the direction of tab 2 lets the choice through.
  for (int counter : {2, 4}) {
    SCOPED_TRACE(counter);
    neos_d = counter;
    EXPECT_EQ(change(5, p.page->x_menu, 3), strings{});
    EXPECT_EQ(i_axis_x, 3);
    EXPECT_EQ(c_axis_x, "d");
    change(5, p.page->x_menu, 1);
  }
}

// ---- The data and group builders

// A BM3 set (V0 100, K0 100, K' 4) in tab 1 and a group reference volume of
// 100: the quantities at V 95.539(10), P 5 against closed forms.
TEST_F(PageCharts, VolumeSeriesMatchTheBirchMurnaghanClosedForms) {
  const double v = 95.539, p = 5.0;
  set_data({{5.0f, 0.0f, 298.0f, 0.0f, 95.539f, 0.01f}}, 0);
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  iactive_eosv = {{1, 0, 0}};
  neos_vol = 1;
  v0g(1, 1) = 100.0f;
  sv0g(1, 1) = 0.0f;
  dat_grp(1, 1) = 1;
  const double f = bm3_strain(v, 100.0);
  struct series_case {
    const char* x;
    const char* y;
    double want_x, tol_x, want_y, tol_y, want_sy;
  };
  const series_case cases[] = {
      {"Strain", "Norm. Press", f, 2e-6, bm3_normalised(p, f), 0.01, -1.0},
      {"Pressure", "K", p, 0.0, bm3_modulus(v, 100.0, 100.0, 4.0), 0.01, 0.0},
      {"Pressure", "P(obs-calc)", p, 0.0, p - bm3_pressure(v, 100.0, 100.0, 4.0), 1e-3, 0.0},
      {"Volume", "Volume/Vo", v, 1e-4, v / 100.0, 1e-6, 0.01 / 100.0},
  };
  EXPECT_NEAR(f, 0.015446, 5e-7);
  EXPECT_NEAR(bm3_normalised(p, f), 100.00, 0.005);
  EXPECT_NEAR(bm3_modulus(v, 100.0, 100.0, 4.0), 119.57, 0.005);
  for (const series_case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    EXPECT_EQ(build(1, c.x, c.y), strings{});
    ASSERT_EQ(npoints(1, 1), 1);
    EXPECT_NEAR(xx(1, 1), c.want_x, c.tol_x);
    EXPECT_NEAR(yy(1, 1), c.want_y, c.tol_y);
    if (c.want_sy >= 0.0) {
      EXPECT_NEAR(sy(1, 1), c.want_sy, 1e-6);
    }
  }
  EXPECT_LT(std::fabs(yy(1, 1) - 0.95539f), 1e-6f);
}

// "Num. Data" numbers the points by their place in the whole list; the
// groups are worked out in one build.
TEST_F(PageCharts, PointNumbersKeepTheirPlaceInTheList) {
  std::vector<point> points;
  const int groups[] = {1, 2, 1, 1, 2, 1}, uses[] = {1, 1, 1, 0, 1, 1};
  for (int i = 0; i < 6; ++i)
    points.push_back({static_cast<float>(i), 0.01f, 298.0f, 0.0f, 100.0f - static_cast<float>(i), 0.01f,
                      groups[i], uses[i]});
  set_data(points, 0);
  neos_vol = 1;
  dat_grp(1, 1) = dat_grp(1, 2) = 1;
  EXPECT_EQ(build(1, "Num. Data", "Volume"), strings{});
  ASSERT_EQ(npoints(1, 1), 3);
  ASSERT_EQ(npoints(1, 2), 2);
  const float want1[] = {1.0f, 3.0f, 6.0f}, want2[] = {2.0f, 5.0f};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(xx(j, 1), want1[j - 1]);
    EXPECT_EQ(sx(j, 1), 0.0f);
  }
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(xx(j, 2), want2[j - 1]);
  EXPECT_EQ(yy(3, 1), 95.0f);
  EXPECT_NEAR(sy(3, 1), 0.01f, 1e-5f);
}

// A group whose reference volume is 0 has no V/Vo points; the other
// group divides by its own reference.
TEST_F(PageCharts, RatioNeedsTheGroupsReference) {
  set_data({{1.0f, 0.01f, 298.0f, 0.0f, 99.0f, 0.0f, 1}, {1.0f, 0.01f, 298.0f, 0.0f, 99.0f, 0.0f, 2}}, 0);
  neos_vol = 1;
  v0g(1, 1) = 110.0f;
  sv0g(1, 1) = 0.0f;
  v0g(1, 2) = 0.0f;
  dat_grp(1, 1) = dat_grp(1, 2) = 1;
  EXPECT_EQ(build(1, "Pressure", "Volume/Vo"), strings{});
  ASSERT_EQ(npoints(1, 1), 1);
  EXPECT_FLOAT_EQ(yy(1, 1), 99.0f / 110.0f);
  EXPECT_EQ(sy(1, 1), 0.0f);
  EXPECT_EQ(npoints(1, 2), 0);
}

// The edge pages plot their own edge and its ratio to the group's
// reference edge; before any EoS tab has been made current their groups
// stay empty, without a word.
TEST_F(PageCharts, EdgeChartsUseTheirOwnEdge) {
  set_data({{1.0f, 0.01f, 298.0f, 0.0f, 0.0f, 0.0f, 1, 1, 5.0f, 6.0f, 7.0f}}, 0, {true, false, false, true});
  dat.eosd(1).sigcell = {{0.01f, 0.02f, 0.03f}};
  for (int k = 2; k <= 4; ++k) {
    const page_descriptor& p = page(k);
    SCOPED_TRACE(p.quantity_text);
    const float edge = 3.0f + static_cast<float>(k), esd = 0.01f * static_cast<float>(k - 1);
    v0g(k, 1) = 10.0f;
    sv0g(k, 1) = 0.0f;
    dat_grp(k, 1) = 1;
    *p.counter = 1;
    EXPECT_EQ(build(k, p.quantity_text, p.ratio_text), strings{});
    ASSERT_EQ(npoints(k, 1), 1);
    EXPECT_FLOAT_EQ(xx(1, 1), edge);
    EXPECT_NEAR(sx(1, 1), esd, 1e-6f);
    EXPECT_FLOAT_EQ(yy(1, 1), edge / 10.0f);
    EXPECT_NEAR(sy(1, 1), esd / 10.0f, 1e-6f);
    *p.counter = 0;
    EXPECT_EQ(build(k, p.quantity_text, p.modulus), strings{});
    EXPECT_EQ(npoints(k, 1), 0);
  }
}

// The normalised pressure leaves out |P| <= 0.001; residuals against the
// point number are bars.
TEST_F(PageCharts, ZeroPressureAndHistogramRules) {
  set_data({{0.001f, 0.0f, 298.0f, 0.0f, 99.999f, 0.01f},
            {-0.001f, 0.0f, 298.0f, 0.0f, 100.0f, 0.01f},
            {0.0011f, 0.0f, 298.0f, 0.0f, 99.999f, 0.01f},
            {5.0f, 0.0f, 298.0f, 0.0f, 95.539f, 0.01f}},
           0);
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  iactive_eosv = {{1, 0, 0}};
  neos_vol = 1;
  v0g(1, 1) = 100.0f;
  dat_grp(1, 1) = 1;
  EXPECT_EQ(build(1, "Strain", "Norm. Press"), strings{});
  EXPECT_EQ(npoints(1, 1), 2);
  EXPECT_TRUE(ffplotp0);
  EXPECT_NEAR(xx(2, 1), bm3_strain(95.539, 100.0), 2e-6);
  struct bar_case {
    const char* x;
    const char* y;
    bool bars;
  };
  for (const bar_case c : {bar_case{"Num. Data", "P(obs-calc)", true}, bar_case{"Num. Data", "V(obs-calc)", true},
                           bar_case{"Pressure", "P(obs-calc)", false}, bar_case{"Num. Data", "Volume", false}}) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    build(1, c.x, c.y);
    EXPECT_EQ(histog, c.bars);
    EXPECT_FALSE(ffplotp0);
    EXPECT_EQ(npoints(1, 1), 4);
  }
}

// The axis checks of the data builder; a refused chart has no points left
// from the one before.
TEST_F(PageCharts, AxisChecksOfTheDataBuilder) {
  struct check_case {
    int mode;
    const char* x;
    const char* y;
    int active_model;  // -2: no active set
    const char* message;
  };
  const check_case cases[] = {
      {1, "Pressure", "Volume", -2, "Incompatible axis plot for actual Data!"},
      {0, "Temperature", "Volume", -2, "Incompatible axis plot for actual Data!"},
      {0, "Pressure", "Alpha", -2, "Incompatible axis plot for actual Data!"},
      {1, "Temperature", "Pressure", -2, "Incompatible axis plot for actual Data!"},
      {0, "Strain", "Volume", -2, "You need to define an EoS Model before!"},
      {0, "Pressure", "Norm. Press", 1, "Incompatible axis plot for actual Data with EoS Model selected!"},
      {0, "Strain", "Volume", 5, "Incompatible axis plot for actual Data with EoS Model selected!"},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    set_data({{1.0f, 0.01f, 300.0f, 1.0f, 99.0f, 0.01f}}, c.mode, {true, true, true, false});
    iactive_eosv.fill(0);
    if (c.active_model != -2) {
      edat.eos(1) = make_set(false, c.active_model, 3, 0, 0);
      iactive_eosv(1) = 1;
    }
    neos_vol = 1;
    dat_grp(1, 1) = dat_grp(1, 2) = 1;
    npoints(1, 1) = npoints(1, 2) = 7;
    histog = true;
    EXPECT_EQ(build(1, c.x, c.y), strings{info_box(c.message)});
    EXPECT_EQ(npoints(1, 1), 0);
    EXPECT_EQ(npoints(1, 2), 0);
    EXPECT_FALSE(histog);
  }
}

// The computed quantities use the current tab's set, active or not: a
// Murnaghan set there refuses f-F plots once per ticked group.
TEST_F(PageCharts, CurrentMurnaghanSetRefusesFfPlotsPerGroup) {
  set_data({{1.0f, 0.01f, 298.0f, 0.0f, 99.0f, 0.01f, 1}, {2.0f, 0.01f, 298.0f, 0.0f, 98.0f, 0.01f, 2}}, 0);
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  edat.eos(2) = make_set(false, 1, 3, 0, 0);
  iactive_eosv = {{1, 0, 0}};
  neos_vol = 2;
  v0g(1, 1) = v0g(1, 2) = 100.0f;
  dat_grp(1, 1) = dat_grp(1, 2) = 1;
  npoints(1, 1) = npoints(1, 2) = 3;
  const std::string refused = info_box("Selected EoS model incompatible for f-F plots");
  EXPECT_EQ(build(1, "Pressure", "Norm. Press"), (strings{refused, refused}));
  EXPECT_EQ(npoints(1, 1), 0);
  EXPECT_EQ(npoints(1, 2), 0);
}

// After a refusal the chart keeps what it showed: nothing is cleared or
// drawn, so no curve of another tab over a strain range that no data set
// and no axis title of a quantity that is not shown.  Accepted axes draw.
TEST_F(PageCharts, ARefusedChartKeepsWhatItShowed) {
  set_data({{1.0f, 0.01f, 298.0f, 0.0f, 99.0f, 0.01f}, {2.0f, 0.01f, 298.0f, 0.0f, 98.0f, 0.01f}}, 0);
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  edat.eos(2) = make_set(false, 1, 3, 0, 0);
  iactive_eosv = {{1, 0, 0}};
  v0g(1, 1) = 100.0f;
  dat_grp(1, 1) = 1;
  i_plot = 1;
  plot_active(1) = true;
  plot_data_v = plot_eos_v = 1;
  c_axis_x = "Strain";
  c_axis_y = "Norm. Press";
  vexa_plot::init_main_graph();
  struct refusal_case {
    int tab;
    strings boxes;
    bool drawn;
  };
  for (const refusal_case& c :
       {refusal_case{2, {info_box("Selected EoS model incompatible for f-F plots")}, false},
        refusal_case{1, {}, true}}) {
    SCOPED_TRACE(c.tab);
    neos_vol = c.tab;
    script(std::vector<std::string>(2, "answer 1"));
    vexa_plot::plotting_graph();
    drain();
    const std::string shown = log();
    EXPECT_EQ(boxes_of(shown), c.boxes) << shown;
    EXPECT_EQ(shown.find("units ") != std::string::npos, c.drawn) << shown;
    EXPECT_EQ(shown.find("lines ") != std::string::npos, c.drawn) << shown;
  }
}

// A refused chart is not copied: an export or a print of it is answered
// with the refusal's box, and no file is written (nor handed to lpr).
TEST_F(PageCharts, ExportOrPrintOfARefusedChartShowsTheRefusal) {
  set_data({{1.0f, 0.01f, 298.0f, 0.0f, 99.0f, 0.01f}, {2.0f, 0.01f, 298.0f, 0.0f, 98.0f, 0.01f}}, 0);
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  edat.eos(2) = make_set(false, 1, 3, 0, 0);
  iactive_eosv = {{1, 0, 0}};
  v0g(1, 1) = 100.0f;
  dat_grp(1, 1) = 1;
  i_plot = 1;
  plot_active(1) = true;
  plot_data_v = plot_eos_v = 1;
  c_axis_x = "Strain";
  c_axis_y = "Norm. Press";
  vexa_plot::init_main_graph();
  neos_vol = 2;
  for (const std::string name : {"refused.png", "refused.eps", "refused.svg", ""}) {
    SCOPED_TRACE(name.empty() ? std::string("print") : name);
    script(std::vector<std::string>(2, "answer 1"));
    if (name.empty())
      vexa_plot::print_plot();
    else
      vexa_plot::save_plot((scratch_ / name).string());
    drain();
    const std::string shown = log();
    EXPECT_EQ(boxes_of(shown), strings{info_box("Selected EoS model incompatible for f-F plots")}) << shown;
    EXPECT_EQ(shown.find("units "), std::string::npos) << shown;
    if (!name.empty()) {
      EXPECT_FALSE(std::filesystem::exists(scratch_ / name));
    }
  }
  // Accepted axes are copied.
  neos_vol = 1;
  script({});
  vexa_plot::save_plot((scratch_ / "accepted.png").string());
  drain();
  EXPECT_EQ(boxes_of(log()), strings{}) << log();
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "accepted.png"));
}

// Each observation starts from a clear library error state: a flag left
// set must not turn every residual into the observed pressure.
TEST_F(PageCharts, ResidualsDoNotInheritALibraryError) {
  set_data({{5.0f, 0.0f, 298.0f, 0.0f, 95.539f, 0.01f}, {2.0f, 0.0f, 298.0f, 0.0f, 98.1f, 0.01f}}, 0);
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  neos_vol = 1;
  dat_grp(1, 1) = 1;
  tarn_eos::set_err_eos("left from before");
  EXPECT_EQ(build(1, "Pressure", "P(obs-calc)"), strings{});
  ASSERT_EQ(npoints(1, 1), 2);
  EXPECT_NEAR(yy(1, 1), 5.0 - bm3_pressure(95.539, 100.0, 100.0, 4.0), 1e-3);
  EXPECT_NEAR(yy(2, 1), 2.0 - bm3_pressure(98.1, 100.0, 100.0, 4.0), 1e-3);
}

// On P-T-V data the pressure residual of each point is taken at its own
// temperature (Berman 1988 thermal expansion, V0(T) = V0 (1 + a0 (T - Tref))).
TEST_F(PageCharts, PressureResidualOfPtvDataAtEachTemperature) {
  const double a0 = 3.0e-5, v = 98.0;
  struct hot_case {
    float t;
  };
  std::vector<point> points;
  for (const hot_case c : {hot_case{298.0f}, hot_case{800.0f}, hot_case{1200.0f}}) {
    const double v0t = 100.0 * (1.0 + a0 * (c.t - 298.0));
    points.push_back({static_cast<float>(bm3_pressure(v, v0t, 100.0, 4.0)), 0.0f, c.t, 0.0f,
                      static_cast<float>(v), 0.01f});
  }
  set_data(points, 2, {true, true, true, false});
  eos_type set = make_set(false, 2, 3, 1, 0);
  set.params(1) = 100.0f;
  set.params(2) = 100.0f;
  set.params(3) = 4.0f;
  set.params(10) = static_cast<float>(a0);
  set.params(11) = 0.0f;
  set.tref = 298.0f;
  edat.eos(1) = set;
  neos_vol = 1;
  dat_grp(1, 1) = 1;
  for (const char* y : {"P(obs-calc)", "V(obs-calc)"}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(build(1, "Pressure", y), strings{});
    ASSERT_EQ(npoints(1, 1), 3);
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(yy(j, 1), 0.0f, 2e-3f) << j;
  }
}

// The UVW/hkl chart while its V-CV tab is current, redrawn by a click on
// the plot pane: the d-spacings and reference of the EoS tab shown before
// (tab 1 if none), never a fourth set.
TEST_F(PageCharts, UvwChartUnderTheVcvTabStaysWithinItsThreeSets) {
  const page_descriptor& p = page(5);
  std::vector<point> points;
  for (int i = 0; i < 4; ++i)
    points.push_back({static_cast<float>(i), 0.01f, 298.0f, 0.0f, 0.0f, 0.0f, 1, 1, 5.0f, 6.0f, 7.0f});
  set_data(points, 0, {true, false, false, true});
  // Tab n: d = 5 + n - 0.01 P with esd 0.001.
  vec_t_d = darray3<float>(4, 2, 3);
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 4; ++i) {
      vec_t_d(i, 1, n) = 5.0f + static_cast<float>(n) - 0.01f * static_cast<float>(i - 1);
      vec_t_d(i, 2, n) = 0.001f;
    }
  uvw.fill(0);
  for (int n = 1; n <= 3; ++n) uvw(n, n) = 1;
  for (int n = 1; n <= 3; ++n) {
    edat.eos(12 + n) = bm3(5.0f + static_cast<float>(n), 300.0f, 12.0f, true);
    eos_grp(12 + n) = 1;
  }
  iactive_eosd = {{1, 1, 1}};
  keep_sets();
  dat_grp(5, 1) = 1;
  plot_data_d = 1;
  plot_eos_d = 0;
  plot_active(5) = true;
  i_axis_x = 1;  // Pressure on both pages
  i_axis_y = 5;  // Norm. Press on both pages
  for (int shown_before : {0, 2}) {
    SCOPED_TRACE(shown_before);
    neos_d = shown_before;
    fam::chart_tab(p);  // 0 forgets the tab of an earlier chart
    neos_d = 4;
    i_plot = 5;
    loop({"mouse 2 3 200 200"});
    const int tab = shown_before == 0 ? 1 : shown_before;
    ASSERT_EQ(npoints(5, 1), 3) << log();  // P = 0 is left out
    for (int j = 1; j <= 3; ++j) {
      const double d = 5.0 + tab - 0.01 * j, d0 = 5.0 + tab;
      // A linear set: the strain of the cubed length ratio.
      const double f = bm3_strain(std::pow(d / d0, 3.0), 1.0);
      const double want = bm3_normalised(j, f);
      EXPECT_NEAR(yy(j, 1), want, 1e-3 * want) << j;
    }
    EXPECT_EQ(g_label_y, "Normalized Pressure (F) (GPa)");
  }
}

// ---- Axis titles

TEST_F(PageCharts, AxisTitlesFollowTheItems) {
  struct title_case {
    int kind;
    int model;  // of the current tab's set
    const char* x;
    const char* y;
    const char* want_x;
    const char* want_y;
  };
  const title_case cases[] = {
      {1, 2, "Volume", "Volume/Vo", "Volume (\xC5\xB3)", "V/Vo"},
      {1, 2, "Volume/Vo", "Volume", "V/Vo", "Volume (\xC5\xB3)"},
      {1, 2, "Pressure", "Kpp", "Pressure", "Kpp"},
      {1, 2, "pressure", "Kp", "Pressure", "Kp"},
      {1, 2, "Strain", "K", "Strain (f)", "K"},
      {1, 3, "Strain", "Norm. Press", "Strain (f)", "Normalized Pressure (F)"},
      {1, 4, "Strain", "Cv", "Strain (f)", "Heat capacity Cv"},
      {1, 1, "Strain", "Norm. Press", "", ""},
      {1, 5, "Strain", "Cp", "", "Heat capacity Cp"},
      {1, 2, "Num. Data", "V(obs-calc)", "Num. Data", "V(obs-calc) (\xC5\xB3)"},
      {1, 2, "Pressure", "Alpha", "Pressure", "Alpha (K^-1)"},
      {1, 2, "Temperature", "Temperature", "Temperature (K)", ""},
      {3, 2, "b", "b(obs-calc)", "b (\xC5)", "b(obs-calc) (\xC5)"},
      {3, 2, "b/bo", "Mpp", "b/bo", "Mpp"},
      {3, 2, "Pressure", "Cp", "Pressure", ""},
      {5, 2, "d", "d/do", "d (\xC5)", "d/do"},
      {5, 1, "Strain", "P(obs-calc)", "", "P(obs-calc)"},
  };
  for (const title_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ": " + c.x + " / " + c.y);
    const page_descriptor& p = page(c.kind);
    edat.eos(p.offset + 1) = make_set(c.kind != 1, c.model, 3, 0, 0);
    *p.counter = 1;
    c_axis_x = c.x;
    c_axis_y = c.y;
    fam::preparing_legends_page(p);
    EXPECT_EQ(g_label_x, c.want_x);
    EXPECT_EQ(g_label_y, c.want_y);
  }
  // The normalised pressure is in the pressure unit, of the set or else of
  // the data, as the pressure is.
  for (const char* unit : {"GPa", "kbar"}) {
    SCOPED_TRACE(unit);
    edat.eos(1) = make_set(false, 3, 3, 0, 0);
    edat.eos(1).pscale_name = unit;
    *page(1).counter = 1;
    c_axis_x = "Strain";
    c_axis_y = "Norm. Press";
    fam::preparing_legends_page(page(1));
    EXPECT_EQ(g_label_y, std::string("Normalized Pressure (F) (") + unit + ")");
  }
  // The volume title in ISO 8859-1 bytes.
  c_axis_x = "Volume";
  fam::preparing_legends_page(page(1));
  ASSERT_EQ(g_label_x.size(), 11u);
  EXPECT_EQ(static_cast<unsigned char>(g_label_x[8]), 197);
  EXPECT_EQ(static_cast<unsigned char>(g_label_x[9]), 179);
}

// The V-CV axes: each parameter's name with the unit of its raw value, the
// pressure unit the set's, the volume or length unit the set's or the
// page's own.
TEST_F(PageCharts, ConfidenceAxisTitlesCarryTheParametersUnits) {
  struct Case {
    int kind;
    int thermal, cross, transition;
    const char* pscale;
    const char* vscale;
    int j;
    const char* want;
  } cases[] = {
      {1, 0, 0, 0, "GPa", "", 1, "V0 (\xC5\xB3)"},
      {1, 0, 0, 0, "kbar", "cm3/mol", 1, "V0 (cm3/mol)"},
      {2, 0, 0, 0, "GPa", "", 1, "L0 (\xC5)"},
      {1, 0, 0, 0, "GPa", "", 2, "K0 (GPa)"},
      {1, 0, 0, 0, "", "", 2, "K0"},
      {1, 0, 0, 0, "GPa", "", 3, "Kp"},
      {1, 0, 0, 0, "kbar", "", 4, "Kpp (kbar^-1)"},
      {1, 1, 1, 0, "GPa", "", 8, "dK/dT (GPa/K)"},
      {1, 1, 2, 0, "GPa", "", 8, "delta"},
      {1, 1, 0, 0, "GPa", "", 10, "alph0 (K^-1)"},
      {1, 1, 0, 0, "GPa", "", 11, "alph1 (K^-2)"},
      {1, 3, 0, 0, "GPa", "", 11, "alph1 (K^-1/2)"},
      {1, 2, 0, 0, "GPa", "", 12, "alph2 (K)"},
      {1, 4, 0, 0, "GPa", "", 11, "Th_E (K)"},
      {1, 7, 0, 0, "GPa", "", 18, "Gamm0"},
      {1, 0, 0, 1, "GPa", "", 21, "Ptr (GPa)"},
      {1, 0, 0, 3, "GPa", "", 21, "Ttr (K)"},
      {1, 0, 0, 3, "GPa", "", 22, "Ttr-P (K/GPa)"},
      {1, 0, 0, 3, "GPa", "", 23, "TtrP2 (K/GPa^2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.j) + " " + c.want);
    eos_type set = make_set(c.kind != 1, 2, 3, c.thermal, c.cross);
    set.pscale_name = c.pscale;
    set.vscale_name = c.vscale;
    set.itran = c.transition;
    tarn_eos::set_eos_names(set);
    tarn_eos::set_thermal_names(set);
    tarn_eos::set_transition_names(set);
    EXPECT_EQ(fam::parameter_title(page(c.kind), set, c.j), c.want);
  }
}

// The chart shows a preference label instead of the title on its own axis
// only.
TEST_F(PageCharts, PreferenceLabelWinsOnItsAxisOnly) {
  vexa_plot::init_main_graph();
  set_data({{5.0f, 0.01f, 298.0f, 0.0f, 95.539f, 0.01f}, {1.0f, 0.01f, 298.0f, 0.0f, 99.0f, 0.01f}}, 0);
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  iactive_eosv = {{1, 0, 0}};
  neos_vol = 1;
  dat_grp(1, 1) = 1;
  plot_data_v = 1;
  plot_eos_v = 0;
  plot_active(1) = true;
  i_plot = 1;
  c_axis_x = "Pressure";
  c_axis_y = "Kp";
  genpref(1).xlabel = "P in GPa";
  genpref(1).xlabel_typed = true;
  genpref(1).ylabel.clear();
  script({});
  vexa_plot::plotting_graph();
  drain();
  const std::string drawn = log();
  EXPECT_NE(drawn.find("text \"P in GPa\""), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("text \"Kp\""), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("text \"Pressure\""), std::string::npos) << drawn;
}

// What the user sees: the ten-point P-V file with a BM3 set loaded into
// tab 1, data and curves, then the pressure residuals against the point
// number as bars; a refused "Alpha" in its box.
TEST_F(PageCharts, ScreenshotsOfVolumeCharts) {
  namespace fs = std::filesystem;
  const fs::path shots = fs::path(KORVAN_GUI_SHOTS);
  fs::create_directories(shots);
  eos_type set = bm3(100.2f, 98.0f, 4.3f);
  const fs::path eos_file = scratch_ / "bm3.eos";
  {
    std::ofstream out(eos_file);
    tarn_eos::write_eos_file(set, out);
  }
  const fs::path chart = shots / "korvan7_gui_volume_data_curves.png";
  const fs::path bars = shots / "korvan7_gui_volume_residuals.png";
  const fs::path box = shots / "korvan7_gui_volume_refused_alpha_box.png";
  for (const fs::path& f : {chart, bars, box}) fs::remove(f);
  i_axis_x = 1;
  i_axis_y = 7;
  loop({"command 40102", "answer " + (fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat").string(),
        "tab 111 1011 117", "push 158 1237", "answer " + eos_file.string(), "tick 117 1021 1",
        "tick 117 1414 1", "shot main " + chart.string(), "choose 117 1198 5", "choose 117 1199 6",
        "shot main " + bars.string(), "choose 117 1198 1", "choose 117 1199 9",
        "shot box " + box.string(), "answer 1", "answer 1"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(log().find("refused"), std::string::npos) << log();
  EXPECT_EQ(boxes_of(log()),
            (strings{error_box("Data for Temperature is not available!"),
                     error_box("EoS Thermal model was not selected!")}))
      << log();
  for (const fs::path& f : {chart, bars, box}) EXPECT_GT(png_size(f).first, 0) << f;
  EXPECT_EQ(npoints(1, 1), 10);
  EXPECT_EQ(plot_data_v, 0);
  EXPECT_EQ(plot_eos_v, 0);
  EXPECT_FALSE(plot_active(1));
}

}  // namespace

namespace {

// The pane drawings of each step of a session: the kit's log notes every
// clear of a pane or hard copy, the start of a drawing; a marker line
// "---- N" goes before step N.
std::vector<int> drawings_per_step(const std::string& log, int steps) {
  std::vector<int> counts(static_cast<std::size_t>(steps), 0);
  int step = -1;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("---- ", 0) == 0) step = std::stoi(line.substr(5)) - 1;
    if (line == "clear" && step >= 0 && step < steps) ++counts[static_cast<std::size_t>(step)];
  }
  return counts;
}

// Every change of the Volume chart draws it once: ticking the data and the
// curves, each axis item, a new model on the tab, the Volume tab entered
// again; the Data tab shows the title screen, no chart; a PNG export draws
// the chart once, into the file.
TEST_F(PageCharts, EachChangeOfTheChartDrawsItOnce) {
  namespace fs = std::filesystem;
  const eos_type set = bm3(100.2f, 98.0f, 4.3f);
  const fs::path eos_file = scratch_ / "bm3.eos", png = scratch_ / "chart.png";
  {
    std::ofstream out(eos_file);
    tarn_eos::write_eos_file(set, out);
  }
  i_axis_x = 1;
  i_axis_y = 7;
  struct change {
    std::vector<std::string> steps;
    int drawings;
  };
  const std::vector<change> changes = {
      {{"tick 117 1021 1"}, 1},
      {{"tick 117 1414 1"}, 1},
      {{"choose 117 1198 5"}, 1},
      {{"choose 117 1199 6"}, 1},
      {{"choose 117 1198 1"}, 1},
      {{"choose 117 1199 7"}, 1},
      {{"choose 158 1047 3"}, 1},
      {{"tab 111 1011 119"}, 0},
      {{"tab 111 1011 117"}, 1},
      {{"command 40110", "answer " + png.string()}, 1},
  };
  std::vector<std::string> steps = {"command 40102",
                                    "answer " + (fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat").string(),
                                    "tab 111 1011 117", "push 158 1237", "answer " + eos_file.string()};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    steps.push_back("log ---- " + std::to_string(i + 1));
    steps.insert(steps.end(), changes[i].steps.begin(), changes[i].steps.end());
  }
  steps.push_back("log ---- 0");
  loop(steps, {"answer 2"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(log().find("refused"), std::string::npos) << log();
  const std::vector<int> drawn = drawings_per_step(log(), static_cast<int>(changes.size()));
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(changes[i].steps.front());
    EXPECT_EQ(drawn[i], changes[i].drawings);
  }
  EXPECT_GT(png_size(png).first, 0);
}

}  // namespace
