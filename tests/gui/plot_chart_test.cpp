// The chart of an EoS page and the confidence-ellipse view, drawn in the
// program's plot pane from a GUI state set here, as the kit's drawing log
// records them: the limits handed to IPgUnits, styles, keys, bars.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "fit/vexa_plot.hpp"
#include "shell/vexa_isothermals.hpp"
#include "eos_sets.hpp"
#include "png_image.hpp"
#include "shell_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
namespace vp = vexa_plot;

constexpr int red = 255, blue = 16711680;

std::vector<std::string> lines_of(const std::string& log, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) out.push_back(line);
  return out;
}

// The numbers of a log line after its name.
// Keys drawn with a label.
int keys_of(const std::string& log, const std::string& label) {
  int n = 0;
  for (const std::string& line : lines_of(log, "key "))
    if (line.size() > label.size() + 2 &&
        line.compare(line.size() - label.size() - 2, std::string::npos, "\"" + label + "\"") == 0)
      ++n;
  return n;
}

std::vector<float> numbers_of(const std::string& line) {
  std::istringstream in(line.substr(line.find(' ') + 1));
  std::vector<float> out;
  for (float v; in >> v;) out.push_back(v);
  return out;
}

// The Volume page with two groups of data (group 2 also lined, group 3
// ticked without points), three active EoS and one isotherm at 1000 K.
class PageChart : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    vp::init_main_graph();
    set_state();
  }
  static void set_state() {
    i_plot = 1;
    plot_active(1) = true;
    plot_data_v = plot_eos_v = 1;
    histog = false;
    i_axis_y = 4;
    dat_grp(1, 1) = dat_grp(1, 2) = dat_grp(1, 3) = 1;
    xx = yy = sx = sy = dmatrix<float>(3, 5);
    const float x1[] = {1.0f, 2.0f, 3.0f}, s1[] = {0.1f, 0.2f, 0.1f};
    const float x2[] = {4.0f, 6.0f}, s2[] = {0.5f, 0.3f};
    for (int i = 1; i <= 3; ++i) {
      xx(i, 1) = x1[i - 1];
      sx(i, 1) = s1[i - 1];
      yy(i, 1) = 50.0f + static_cast<float>(i);  // below every curve
      sy(i, 1) = 0.5f;
    }
    for (int i = 1; i <= 2; ++i) {
      xx(i, 2) = x2[i - 1];
      sx(i, 2) = s2[i - 1];
      yy(i, 2) = 200.0f;  // above every curve
      sy(i, 2) = 1.0f;
    }
    npoints.fill(0);
    npoints(1, 1) = 3;
    npoints(1, 2) = 2;
    genpref(1).group_style(2).line_on = 1;
    genpref(1).group_style(2).line_colour = 4242;
    set_user_limits(false);
    edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
    edat.eos(2) = bm3(105.0f, 120.0f, 4.5f);
    edat.eos(3) = bm3(95.0f, 90.0f, 4.0f);
    iactive_eosv = {{1, 1, 1}};
    c_axis_x = "Pressure";
    c_axis_y = "Volume";
    vexa_isothermals::pref_isothermals_default();
    isopref(1).group_style(1) = {1, 123456, 2, 2, 0, 0, 0, 0};
    isoth_t(1, 1) = 1000.0f;
    isoth_e(1, 1) = 2;
    iactive_key(1) = 1;
    keypref(1, 1).label = "Group 1";
    keypref(2, 1).label = "Group 2";
    keypref(6, 1).label = "EoS 1";
  }
  // Draws the chart and returns the drawing log.
  std::string draw(std::vector<std::string> steps = {}) {
    script(steps);
    vp::plotting_graph();
    drain();
    return log();
  }
  // The ranges of every IPgUnits call: all must be the same.
  static std::vector<float> units_of(const std::string& log) {
    const std::vector<std::string> units = lines_of(log, "units ");
    if (units.empty()) return {};
    for (const std::string& u : units) EXPECT_EQ(u, units.front());
    return numbers_of(units.front());
  }
};

TEST_F(PageChart, RangesPointsCurvesIsothermAndKeys) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_volume_chart.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  const std::string shown = draw({"shot main " + shot.string()});
  // X: groups 1 (0.8 to 3.2) and 2 (3.5 to 6.5), each widened by its
  // largest sigma, with 5 % margins; group 3 has no points.
  const std::vector<float> u = units_of(shown);
  ASSERT_EQ(u.size(), 4u) << shown;
  EXPECT_FLOAT_EQ(u[0], 0.8f - 0.285f);
  EXPECT_FLOAT_EQ(u[2], 6.5f + 0.285f);
  // Y: the data and the curves together, with 5 % margins: the data lie
  // on both sides of every curve (group 1 from 50.5, group 2 up to 201)
  // and no point drawn is left out of the plot.
  float lo = 1e30f, hi = -1e30f;
  for (int e = 1; e <= 3; ++e)
    for (int i = 1; i <= npe(e); ++i) {
      lo = std::min(lo, ye(i, e));
      hi = std::max(hi, ye(i, e));
    }
  EXPECT_GT(lo, 60.0f);
  EXPECT_LT(hi, 190.0f);
  EXPECT_FLOAT_EQ(u[1], 50.5f - 0.05f * (201.0f - 50.5f));
  EXPECT_FLOAT_EQ(u[3], 201.0f + 0.05f * (201.0f - 50.5f));
  // Markers with both error bars for each group; group 2's line; three
  // curves; the isotherm in its own style; no bars.
  EXPECT_EQ(lines_of(shown, "scatter ").size(), 2u);
  EXPECT_EQ(lines_of(shown, "errorbars ").size(), 4u);
  EXPECT_EQ(lines_of(shown, "lines 2").size(), 1u);
  EXPECT_EQ(lines_of(shown, "lines 100").size(), 4u);
  EXPECT_EQ(lines_of(shown, "style 1 2 0 0 123456 0 2").size(), 1u) << shown;
  EXPECT_EQ(lines_of(shown, "style 1 0 0 0 4242 0 1").size(), 1u);
  EXPECT_TRUE(lines_of(shown, "histogram").empty());
  // Keys: group 2 twice (markers and line), group 1 and EoS 1 once.
  EXPECT_EQ(keys_of(shown, "Group 1"), 1) << shown;
  EXPECT_EQ(keys_of(shown, "Group 2"), 2);
  EXPECT_EQ(keys_of(shown, "EoS 1"), 1);
  EXPECT_EQ(lines_of(shown, "key ").size(), 4u);
  // The page's axis titles.
  EXPECT_EQ(lines_of(shown, "text \"Pressure\"").size(), 1u);
  EXPECT_EQ(lines_of(shown, "text \"Volume (\xC5\xB3)\"").size(), 1u);
  EXPECT_GT(png_size(shot).first, 0) << shown;
}

// A redraw clears the whole plot pane: what an earlier drawing left in the
// margin outside the graphics area (the last tick label of an ellipse view
// stands out of it) does not stay beside the new chart.
TEST_F(PageChart, RedrawLeavesNothingInTheMarginOfThePane) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_chart_margin.png";
  fs::create_directories(shot.parent_path());
  auto dark_in_margin = [&] {
    script({"shot main " + shot.string()});
    drain();
    const png_image image = read_png(shot);
    int n = 0;
    for (int y = image.height / 4; y < 3 * image.height / 4; ++y)
      for (int x = image.width - 20; x < image.width - 4; ++x) n += image.dark(x, y);
    return n;
  };
  draw();
  const int clean = dark_in_margin();
  winkit::WindowSelect(nwin(2));
  winkit::IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
  winkit::IGrColourN(0);
  winkit::WGrTextFont(101, 0, 0.02f, 0.3f);
  winkit::WGrTextString(0.985f, 0.5f, "8");
  vp::init_main_graph();
  vp::reset_graphic_text();
  ASSERT_GT(dark_in_margin(), clean);
  draw();
  EXPECT_EQ(dark_in_margin(), clean);
}

TEST_F(PageChart, UserLimitsAreUsedExactly) {
  genpref(1).xscale_user = true;
  genpref(1).xscale_min = 1.5f;
  genpref(1).xscale_max = 4.25f;
  genpref(1).yscale_user = true;
  genpref(1).yscale_min = 80.0f;
  genpref(1).yscale_max = 101.0f;
  EXPECT_EQ(units_of(draw()), (std::vector<float>{1.5f, 80.0f, 4.25f, 101.0f}));
}

// X "Num. Data" with Y "P(obs-calc)": bars, red below 0 and blue from 0,
// no curve and no isotherm though "EoS Curves" is ticked; the range is the
// data's.
TEST_F(PageChart, ResidualsAsBars) {
  histog = true;
  c_axis_x = "Num. Data";
  c_axis_y = "P(obs-calc)";
  dat_grp(1, 2) = 0;
  const float r[] = {-0.5f, 0.3f, 0.0f};
  for (int i = 1; i <= 3; ++i) {
    xx(i, 1) = static_cast<float>(i);
    sx(i, 1) = 0.0f;
    yy(i, 1) = r[i - 1];
    sy(i, 1) = 0.0f;
  }
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_residual_bars.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  g_label_x = "Num. Data";
  g_label_y = "P(obs-calc)";
  const std::string shown = draw({"shot main " + shot.string()});
  EXPECT_GT(png_size(shot).first, 0) << shown;
  EXPECT_EQ(lines_of(shown, "histogram "),
            (std::vector<std::string>{"histogram 1 " + std::to_string(red),
                                      "histogram 2 " + std::to_string(blue)}))
      << shown;
  EXPECT_TRUE(lines_of(shown, "lines ").empty());
  EXPECT_TRUE(lines_of(shown, "scatter ").empty());
  const std::vector<float> u = units_of(shown);
  ASSERT_EQ(u.size(), 4u);
  EXPECT_FLOAT_EQ(u[1], -0.5f - 0.04f);
  EXPECT_FLOAT_EQ(u[3], 0.3f + 0.04f);
  // Bars rise from zero: residuals of one sign keep zero in the range.
  for (int i = 1; i <= 3; ++i) yy(i, 1) = -0.1f * static_cast<float>(2 * i - 1);
  const std::vector<float> one_sign = units_of(draw());
  ASSERT_EQ(one_sign.size(), 4u);
  EXPECT_FLOAT_EQ(one_sign[1], -0.5f - 0.025f);
  EXPECT_FLOAT_EQ(one_sign[3], 0.025f);
}

// The modulus and its derivatives (Y items 1-3) have no data points; the
// curves are still drawn.
TEST_F(PageChart, ModulusItemsDrawNoPoints) {
  for (int item : {1, 2, 3}) {
    SCOPED_TRACE(item);
    i_axis_y = item;
    const std::string shown = draw();
    EXPECT_TRUE(lines_of(shown, "scatter ").empty());
    EXPECT_TRUE(lines_of(shown, "errorbars ").empty());
    EXPECT_TRUE(lines_of(shown, "lines 2").empty());
    EXPECT_EQ(lines_of(shown, "lines 100").size(), 4u);
  }
}

// Ranges that would be empty or of zero width reach the kit as sound ones.
TEST_F(PageChart, DegenerateRangesAreWidened) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<float> units;
  };
  const std::vector<Case> cases = {
      {"one point without sigmas: 5 % each way",
       [] {
         plot_eos_v = 0;
         dat_grp(1, 2) = 0;
         npoints(1, 1) = 1;
         xx(1, 1) = 2.0f;
         sx(1, 1) = 0.0f;
         yy(1, 1) = 5.0f;
         sy(1, 1) = 0.0f;
       },
       {1.89f, 4.725f, 2.11f, 5.275f}},
      {"ticked groups without points, curves without points",
       [] {
         npoints.fill(0);
         iactive_eosv.fill(0);
         isopref(1).group_style(1).line_on = 0;
       },
       {-0.05f, -0.05f, 1.05f, 1.05f}},
      {"a point at zero: widened by 1",
       [] {
         plot_eos_v = 0;
         dat_grp(1, 2) = 0;
         npoints(1, 1) = 1;
         xx(1, 1) = 0.0f;
         sx(1, 1) = 0.0f;
         yy(1, 1) = 0.0f;
         sy(1, 1) = 0.0f;
       },
       {-1.1f, -1.1f, 1.1f, 1.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_state();
    c.set();
    const std::vector<float> u = units_of(draw());
    ASSERT_EQ(u.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(u[i], c.units[i]) << i;
  }
}

// The residual axes have no curve: their flat zero line does not take the
// range from the data points, which keep theirs (with the line in it).
TEST_F(PageChart, FlatCurvesLeaveTheDataTheirRange) {
  struct Case {
    const char* what;
    float r[3];
    std::vector<float> y_units;
  };
  const std::vector<Case> cases = {
      {"residuals of both signs", {-2.0f, 0.5f, 3.0f}, {-2.5f - 0.3f, 3.5f + 0.3f}},
      {"residuals of one sign keep the zero line", {0.6f, 0.8f, 1.5f}, {0.0f - 0.1f, 2.0f + 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_state();
    c_axis_y = "P(obs-calc)";
    dat_grp(1, 2) = 0;
    for (int i = 1; i <= 3; ++i) {
      yy(i, 1) = c.r[i - 1];
      sy(i, 1) = 0.5f;
    }
    const std::string shown = draw();
    const std::vector<float> u = units_of(shown);
    ASSERT_EQ(u.size(), 4u) << shown;
    EXPECT_FLOAT_EQ(u[1], c.y_units[0]);
    EXPECT_FLOAT_EQ(u[3], c.y_units[1]);
    EXPECT_EQ(lines_of(shown, "lines 100").size(), 4u);  // the zero lines are drawn
  }
}

// The extents of the keys drawn ("keyextent" lines): left, bottom, right, top
// in fractions of the plot area.
std::vector<std::vector<float>> key_boxes(const std::string& log) {
  std::vector<std::vector<float>> out;
  for (const std::string& line : lines_of(log, "keyextent ")) out.push_back(numbers_of(line));
  return out;
}

// Keys stay inside the plot area, clear of each other and of the points,
// whatever their preferred positions: here group 1's key is asked for on
// its own middle point, group 2's on top of it; EoS 1's long text, which
// fits the plot area whole, ends in "..." on a plot area too narrow for it.
TEST_F(PageChart, KeysStayInsideClearOfEachOtherAndOfThePoints) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_chart_keys.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  const std::string long_label = "Third-order Birch-Murnaghan of the 300 K";  // 40 characters
  keypref(6, 1).label = long_label;
  keypref(6, 1).size = 4;
  for (int entry : {1, 2}) {
    keypref(entry, 1).x = (2.0f - (0.8f - 0.285f)) / (6.785f - 0.515f);  // group 1's point at x = 2
    keypref(entry, 1).y = 0.05f;
  }
  const std::string shown = draw({"shot main " + shot.string()});
  const std::vector<float> u = units_of(shown);
  ASSERT_EQ(u.size(), 4u) << shown;
  const std::vector<std::vector<float>> boxes = key_boxes(shown);
  ASSERT_EQ(boxes.size(), 4u) << shown;  // group 2's key twice, in one place
  EXPECT_EQ(boxes[1], boxes[2]);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<float>& b = boxes[i];
    ASSERT_EQ(b.size(), 4u);
    EXPECT_GE(b[0], 0.0f);
    EXPECT_GE(b[1], 0.0f);
    EXPECT_LE(b[2], 1.0f);
    EXPECT_LE(b[3], 1.0f);
    for (std::size_t j = 0; j < boxes.size(); ++j) {
      if (j == i || boxes[j] == b) continue;
      EXPECT_FALSE(b[0] < boxes[j][2] && boxes[j][0] < b[2] && b[1] < boxes[j][3] && boxes[j][1] < b[3]) << j;
    }
    for (int g = 1; g <= 2; ++g)
      for (int p = 1; p <= npoints(1, g); ++p) {
        const float fx = (xx(p, g) - u[0]) / (u[2] - u[0]), fy = (yy(p, g) - u[1]) / (u[3] - u[1]);
        EXPECT_FALSE(fx > b[0] && fx < b[2] && fy > b[1] && fy < b[3]) << "group " << g << " point " << p;
      }
  }
  const std::vector<std::string> keys = lines_of(shown, "key 1 ");
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_NE(keys.back().find("\"" + long_label + "\""), std::string::npos) << keys.back();
  EXPECT_GT(png_size(shot).first, 0) << shown;

  // The plot area a quarter of the pane wide: the long text is shortened
  // to what it holds, ending in "...", and stays inside.
  const fs::path narrow = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_chart_keys_narrow.png";
  winkit::IPgArea(0.2f, 0.15f, 0.45f, 0.85f);
  const std::string cut = draw({"shot main " + narrow.string()});
  vp::init_main_graph();
  const std::string last = lines_of(cut, "key 1 ").back();
  EXPECT_EQ(last.substr(last.size() - 4), "...\"") << last;
  EXPECT_EQ(last.rfind("key 1 ", 0), 0u) << last;
  EXPECT_NE(last.find(" \"Third-"), std::string::npos) << last;
  const std::vector<float> b = key_boxes(cut).back();
  EXPECT_GE(b[0], 0.0f);
  EXPECT_LE(b[2], 1.0f);
  EXPECT_GT(png_size(narrow).first, 0) << cut;
}

// The F-f chart: F is defined on both sides of f = 0, so curves do not drop
// to 0 at the negative strains of the data and the range stays the data's
// and the curves' own; a tab without a model draws no curve and no
// isotherm.
// The key text is as high as its size x 0.005 of the graphics area says,
// the largest sizes included.
TEST_F(PageChart, KeyTextHeightFollowsTheSize) {
  std::vector<float> heights;
  for (int size : {2, 4, 6, 8}) {
    SCOPED_TRACE(size);
    keypref(1, 1).size = size;
    const std::vector<std::string> extents = lines_of(draw(), "keyextent ");
    ASSERT_FALSE(extents.empty());
    const std::vector<float> box = numbers_of(extents.front());
    ASSERT_EQ(box.size(), 4u);
    heights.push_back(box[3] - box[1]);
  }
  for (std::size_t i = 1; i < heights.size(); ++i)
    EXPECT_NEAR(heights[i] / heights[0], static_cast<float>(i + 1), 0.02f * static_cast<float>(i + 1));
}

TEST_F(PageChart, CurvesOnlyWhereTheyMeanSomething) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::size_t curves;  // "lines 100": curves and isotherms
    float y_above;       // the lower Y limit stays above this
  };
  const std::vector<Case> cases = {
      {"F against f, points of negative strain",
       [] {
         c_axis_x = "Strain";
         c_axis_y = "Norm. Press.";
         const float f[] = {-0.004f, 0.01f, 0.02f}, fn[] = {100.0f, 101.0f, 103.0f};
         for (int i = 1; i <= 3; ++i) {
           xx(i, 1) = f[i - 1];
           sx(i, 1) = 0.0005f;
           yy(i, 1) = fn[i - 1];
           sy(i, 1) = 1.0f;
         }
         dat_grp(1, 2) = 0;
       },
       4, 80.0f},
      {"an active tab without a model",
       [] {
         tarn_eos::eos_type none;
         tarn_eos::init_eos_type(none);
         edat.eos(2) = none;
       },
       2, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_state();
    c.set();
    const std::string shown = draw();
    EXPECT_EQ(lines_of(shown, "lines 100").size(), c.curves) << shown;
    const std::vector<float> u = units_of(shown);
    ASSERT_EQ(u.size(), 4u) << shown;
    EXPECT_GT(u[1], c.y_above) << shown;
  }
}

// ---- the confidence-ellipse view

// K' (X, esd 0.01 about 4) against K0 (Y, esd 2 about 100) of the Volume
// page's three sets; tab 3 centred at K' 4.5.
class EllipseView : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    vp::init_main_graph();
    i_plot = 1;
    plot_active(1) = true;
    for (int e = 1; e <= 3; ++e) {
      tarn_eos::eos_type s = bm3(100.0f, 100.0f, e == 3 ? 4.5f : 4.0f);
      s.iref(2) = s.iref(3) = 1;
      s.vcv(2, 2) = 4.0f;
      s.vcv(3, 3) = 1.0e-4f;
      s.vcv(2, 3) = s.vcv(3, 2) = 0.01f;
      edat.eos(e) = s;
    }
    nlab = 4;
    for (int j = 1; j <= 4; ++j) vclab(j) = edat.eos(1).parname(j);
    i_axis_cx = 3;
    i_axis_cy = 2;
    level_conf = 1;
    eos_conf = {{1, 0, 0}};
    set_user_limits(true);
  }
  std::string draw(std::vector<std::string> steps = {}) {
    script(steps);
    vp::plotting_confidence();
    drain();
    return log();
  }
};

TEST_F(EllipseView, OneTabRangeAndTheZoomDropped) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_ellipse.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  g_label_x = "Kp";
  g_label_y = "K0";
  const std::string shown = draw({"shot main " + shot.string()});
  EXPECT_FLOAT_EQ(g_lim_x(1), 4.0f - 0.01925f);
  EXPECT_FLOAT_EQ(g_lim_x(2), 4.0f + 0.01925f);
  EXPECT_FLOAT_EQ(g_lim_y(1), 100.0f - 3.85f);
  EXPECT_FLOAT_EQ(g_lim_y(2), 100.0f + 3.85f);
  EXPECT_FALSE(genpref(1).xscale_user);
  EXPECT_FALSE(genpref(1).yscale_user);
  const std::vector<std::string> lines = lines_of(shown, "lines ");
  ASSERT_EQ(lines.size(), 1u) << shown;
  EXPECT_GT(numbers_of(lines[0])[0], 10.0f);
  EXPECT_EQ(lines_of(shown, "errorbars 1 0").size(), 2u);  // the cross in EoS 1's colour
  EXPECT_GT(png_size(shot).first, 0) << shown;
}

TEST_F(EllipseView, ANonRefinedParameterSkipsItsTab) {
  eos_conf = {{1, 1, 1}};
  edat.eos(2).iref(3) = 0;
  const std::string shown = draw({"answer 1"});
  EXPECT_NE(shown.find("box \"Information Message\": The parameter selected for X-axis in EoS2 "
                       "is not refinable"),
            std::string::npos)
      << shown;
  EXPECT_EQ(lines_of(shown, "lines ").size(), 2u);  // tabs 1 and 3
  EXPECT_EQ(lines_of(shown, "errorbars ").size(), 6u);  // every tab's cross
  EXPECT_FLOAT_EQ(g_lim_x(1), 4.0f - 0.01925f);
  EXPECT_FLOAT_EQ(g_lim_x(2), 4.5f + 0.01925f);
}

TEST_F(EllipseView, AnAxisItemOutsideTheMenuDrawsNothing) {
  for (int item : {0, 5, 60}) {
    SCOPED_TRACE(item);
    i_axis_cx = item;
    const std::string shown = draw({"answer 1"});
    EXPECT_NE(shown.find("box \"Error Message\": Problems with axis in V-CV Plots"),
              std::string::npos)
        << shown;
    EXPECT_TRUE(lines_of(shown, "units ").empty());
    EXPECT_TRUE(lines_of(shown, "lines ").empty());
  }
}

// The view draws the covariances of the fitted sets: while the page's V-CV
// tab is shown it draws them even when the page's chart has nothing to
// draw (its data and curve boxes, hidden on that tab, unticked); with no
// refined parameter to offer it draws nothing, nor on an EoS tab.
TEST_F(EllipseView, TheVcvTabDrawsWithoutAnActiveChart) {
  struct Case {
    int subtab, parameters;
    bool drawn;
  };
  for (const Case& c : {Case{4, 4, true}, Case{4, 0, false}, Case{1, 4, false}}) {
    SCOPED_TRACE(std::to_string(c.subtab) + " " + std::to_string(c.parameters));
    plot_active(1) = false;
    neos_vol = c.subtab;
    nlab = c.parameters;
    const std::string shown = draw();
    EXPECT_EQ(lines_of(shown, "lines ").size(), c.drawn ? 1u : 0u) << shown;
  }
}

}  // namespace
