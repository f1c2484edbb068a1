// What a chart of an EoS page shows, walked through the program's message
// loop on a small P-V file with a BM3 set: a click in the plot area leaves
// the chart as it was, a drag zooms.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos_file.hpp"
#include "eos_pages_fixture.hpp"
#include "eos_sets.hpp"
#include "fit/vexa_plot.hpp"
#include "numerics/fortran_format.hpp"
#include "png_image.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;

class ChartTruth : public EosPages {
 protected:
  void SetUp() override {
    EosPages::SetUp();
    shots_ = fs::path(KORVAN_GUI_SHOTS);
    fs::create_directories(shots_);
    eos_file_ = scratch_ / "bm3.eos";
    std::ofstream out(eos_file_);
    tarn_eos::write_eos_file(bm3(100.2f, 98.0f, 4.3f), out);
  }
  // Open the ten-point file, load the set into EoS1 and draw data and
  // curves on the Volume page.
  std::vector<std::string> volume_chart(const std::string& data_file = "bm3_ten.dat") const {
    return {"command 40102", "answer " + (fs::path(KORVAN_TEST_DATA) / "gui" / data_file).string(),
            "tab 111 1011 117", "push 158 1237", "answer " + eos_file_.string(), "tick 117 1021 1",
            "tick 117 1414 1"};
  }
  static std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t a = text.find(from);
    if (a == std::string::npos) return {};
    const std::size_t b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  fs::path shots_, eos_file_;
};

// A press and a release up to 3 pixels apart each way draw nothing and set
// no limits; 4 pixels apart they zoom.
TEST_F(ChartTruth, AClickIsNotAZoom) {
  struct click_case {
    int dx, dy;
    bool zoom;
  };
  for (const click_case& c : {click_case{0, 0, false}, {1, 1, false}, {3, -3, false}, {-3, 0, false},
                              {4, 0, true}, {0, 4, true}, {40, 30, true}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    std::vector<std::string> steps = volume_chart();
    const std::string shot =
        (shots_ / ("korvan7_gui_click_" + std::to_string(c.dx) + "_" + std::to_string(c.dy) + ".png")).string();
    for (const std::string& s :
         {std::string("log ---- click"), std::string("press 2 1 300 250"),
          "release 2 1 " + std::to_string(300 + c.dx) + " " + std::to_string(250 + c.dy),
          std::string("log ---- clicked"), "shot main " + shot})
      steps.push_back(s);
    loop(steps);
    const std::string seen = log();
    EXPECT_EQ(winkit::script_failures(), 0) << seen;
    const std::string chart = between(seen, "scatter 10", "---- click");
    ASSERT_FALSE(chart.empty()) << seen;
    const std::string after = between(seen, "---- click", "---- clicked");
    EXPECT_EQ(genpref(1).xscale_user, c.zoom);
    EXPECT_EQ(genpref(1).yscale_user, c.zoom);
    if (c.zoom) {
      EXPECT_GT(count(after, "\nunits "), 0) << after;
      EXPECT_LE(genpref(1).xscale_min, genpref(1).xscale_max);
      EXPECT_LE(genpref(1).yscale_min, genpref(1).yscale_max);
    } else {
      // Nothing drawn over the chart: it stays as it was.
      EXPECT_EQ(count(after, "\nunits "), 0) << after;
      EXPECT_EQ(count(after, "\ntext "), 0) << after;
    }
    EXPECT_GT(png_size(shot).first, 0);
    set_user_limits(false);
  }
}

// The titles drawn in a part of the log: the X and the Y title are the two
// texts after the last tick label, before the (empty) chart title.
std::vector<std::string> titles_of(const std::string& part) {
  std::vector<std::string> texts;
  std::istringstream in(part);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("text \"", 0) == 0) texts.push_back(line.substr(6, line.size() - 7));
  if (texts.size() < 3) return texts;
  return {texts[texts.size() - 3], texts[texts.size() - 2]};
}

using strings = std::vector<std::string>;

// Data in kbar and cm3/mol with a set that names no units: the titles name
// the data's units through an Apply of Preferences and a new Y item, with
// and without the dialog open while the item is chosen; a title typed in
// Preferences stays.  K is a value of the set: no markers, only its curve.
TEST_F(ChartTruth, TitlesNameWhatIsDrawnAndComputedValuesAreNoPoints) {
  {
    std::ofstream out(scratch_ / "kbar.dat");
    out << "Title P-V data in kbar and cm3/mol\nPScale kbar\nVScale cm3/mol\nFormat P SIGP V SIGV\n";
    const double v[] = {11.20, 11.02, 10.84, 10.66, 10.48};
    for (int i = 0; i < 5; ++i) out << 100.0 * i << " 1.0 " << v[i] << " 0.007\n";
  }
  {
    tarn_eos::eos_type set = bm3(11.2f, 1600.0f, 4.0f);
    set.pscale_name.clear();
    set.vscale_name.clear();
    std::ofstream out(eos_file_);
    tarn_eos::write_eos_file(set, out);
  }
  const std::string kbar = (scratch_ / "kbar.dat").string();
  struct title_case {
    bool dialog_open;  // Y "K" chosen while Preferences is open
  };
  for (const title_case& c : {title_case{false}, title_case{true}}) {
    SCOPED_TRACE(c.dialog_open ? "chosen with Preferences open" : "chosen after Preferences");
    std::vector<std::string> steps = {"command 40102", "answer " + kbar, "tab 111 1011 117", "push 158 1237",
                                      "answer " + eos_file_.string(), "tick 117 1021 1", "tick 117 1414 1",
                                      "log ---- chart", "command 40104", "push 161 1324", "log ---- applied",
                                      "shot main " + (shots_ / "korvan7_gui_titles_volume_applied.png").string()};
    const std::string shot = (shots_ / (std::string("korvan7_gui_titles_k") +
                                        (c.dialog_open ? "_dialog_open" : "") + ".png")).string();
    if (c.dialog_open) {
      for (const char* s : {"choose 117 1199 1", "log ---- K", "push 161 1325"}) steps.push_back(s);
    } else {
      for (const char* s : {"push 161 1325", "choose 117 1199 1", "log ---- K"}) steps.push_back(s);
    }
    for (const std::string& s : {"shot main " + shot, std::string("log ---- end")}) steps.push_back(s);
    loop(steps);
    const std::string seen = log();
    EXPECT_EQ(winkit::script_failures(), 0) << seen;
    EXPECT_EQ(titles_of(seen.substr(0, seen.find("---- chart"))),
              (strings{"Pressure (kbar)", "Volume (cm3/mol)"}));
    EXPECT_EQ(titles_of(between(seen, "---- chart", "---- applied")),
              (strings{"Pressure (kbar)", "Volume (cm3/mol)"}));
    // The log marks are written as the steps are played, a redraw when its
    // message is taken: the chart of K is the one after the last volume
    // chart.
    std::string k = between(seen, "---- applied", "---- end");
    k = k.substr(std::min(k.size(), k.rfind("text \"Volume (cm3/mol)\"") + 1));
    EXPECT_EQ(titles_of(k), (strings{"Pressure (kbar)", "K (kbar)"})) << k;
    EXPECT_EQ(count(k, "\nscatter "), 0) << k;
    EXPECT_EQ(count(k, "\nerrorbars "), 0) << k;
    // One curve in each drawing of the chart of K.
    EXPECT_GE(count(k, "\nlines 100"), 1) << k;
    EXPECT_EQ(count(k, "\nlines 100"), count(k, "text \"K (kbar)\"")) << k;
    EXPECT_FALSE(genpref(1).ylabel_typed);
    if (!c.dialog_open) {
      // The volume chart's data exported: the sigmas as the file holds
      // them.
      c_axis_y = "Volume";
      i_axis_y = 7;
      vexa_plot::plotting_graph();
      ASSERT_EQ(npoints(1, 1), 5);
      const fs::path data = scratch_ / "kbar_plot.dat";
      vexa_plot::save_plot(data.string());
      std::ifstream in(data);
      int rows = 0;
      for (std::string line; std::getline(in, line);)
        if (line.size() == 60) {
          ++rows;
          EXPECT_EQ(line.substr(30, 15), tarn::fformat("(G15.5)", {1.0f})) << line;
          EXPECT_EQ(line.substr(45, 15), tarn::fformat("(G15.5)", {0.007f})) << line;
        }
      EXPECT_EQ(rows, 5);
    }
    EXPECT_GT(png_size(shot).first, 0);
  }
  // A typed Y title stays over a later Apply and a redraw; emptied, the
  // made one is back.
  loop({"command 40104", "putcell 173 1326 1 3 My K", "log ---- typed", "push 161 1324", "push 161 1325",
        "log ---- applied", "tick 117 1414 0", "tick 117 1414 1", "log ---- redrawn", "command 40104",
        "putcell 173 1326 1 3  ", "log ---- emptying", "push 161 1324", "push 161 1325", "log ---- emptied"});
  const std::string seen = log();
  EXPECT_EQ(titles_of(between(seen, "---- typed", "---- applied")), (strings{"Pressure (kbar)", "My K"}));
  EXPECT_EQ(titles_of(between(seen, "---- applied", "---- redrawn")), (strings{"Pressure (kbar)", "My K"}));
  EXPECT_EQ(titles_of(between(seen, "---- emptying", "---- emptied")), (strings{"Pressure (kbar)", "K (kbar)"}));
}

// A click on an option cell of Preferences (the Style of EoS 1's line)
// leaves its items open after the button comes up; an item chosen there
// is taken.
TEST_F(ChartTruth, OptionCellsOpenOnAClick) {
  const std::string shot = (shots_ / "korvan7_gui_preferences_style_clicked.png").string();
  genpref(1).eos_style(1).line_on = 1;
  genpref(1).eos_style(1).line_style = 0;
  loop({"command 40104", "tab 161 1300 176", "clickcell 176 1009 4 1", "shot 161 " + shot,
        "choosecell 176 1009 4 1 3", "push 161 1324", "push 161 1325"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_NE(log().find("\nitems open 176 1009 4 1\n"), std::string::npos) << log();
  EXPECT_EQ(genpref(1).eos_style(1).line_style, 1);
  EXPECT_GT(png_size(shot).first, 0);
}

// At 760 x 560 the left pane scrolls: every control of the Plot group and
// the Data File box can be scrolled into view above the status bar, and the
// chart's texts keep a readable height (10 pixels) in the narrow pane.
TEST_F(ChartTruth, ASmallWindowKeepsItsControlsInReachAndItsTextsReadable) {
  std::vector<std::string> steps = volume_chart();
  const std::string shot = (shots_ / "korvan7_gui_small_window.png").string();
  const std::string scrolled = (shots_ / "korvan7_gui_small_window_scrolled.png").string();
  for (const std::string& s : {std::string("texts"), std::string("size main 760 560"), std::string("tick 117 1414 0"),
                               std::string("tick 117 1414 1"), std::string("texts"), "shot main " + shot})
    steps.push_back(s);
  const std::vector<std::pair<int, int>> fields = {{117, 1057}, {117, 1198}, {117, 1199}, {117, 1021}, {117, 1414},
                                                   {117, 1415}, {117, 1416}, {111, 1431}, {111, 1430}};
  for (const auto& [dialog, field] : fields) steps.push_back("reach " + std::to_string(dialog) + " " + std::to_string(field));
  steps.push_back("reach 117 1416");
  steps.push_back("shot main " + scrolled);
  loop(steps);
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  for (const auto& [dialog, field] : fields) {
    const std::string head = "reach " + std::to_string(dialog) + " " + std::to_string(field) + ": ";
    EXPECT_NE(seen.find(head + "ok"), std::string::npos) << head << "\n" << seen;
  }
  const std::size_t small = seen.rfind("texts: smallest ");
  ASSERT_NE(small, std::string::npos) << seen;
  EXPECT_GE(std::stoi(seen.substr(small + 16)), 10) << seen.substr(small, 30);
  EXPECT_EQ(png_size(shot), (std::pair<int, int>{760, 560}));
  EXPECT_GT(png_size(scrolled).first, 0);
}

// Y Alpha on P-V-T data with a thermal set, chosen with and without
// Preferences open: the thermal expansion is computed, never measured, so
// only its curve is drawn, under its own title, no markers or bars.
TEST_F(ChartTruth, AlphaIsDrawnAsACurveOnly) {
  {
    tarn_eos::eos_type set;
    tarn_eos::init_eos_type(set, std::nullopt, 1);
    set.imodel = 2;
    set.iorder = 3;
    set.params(1) = 74.7f;
    set.params(2) = 160.0f;
    set.params(3) = 4.0f;
    set.params(10) = 3.1e-5f;
    set.pscale_name = "GPa";
    set.vscale_name = "A^3";
    tarn_eos::set_eos_names(set);
    tarn_eos::set_eos_use(set);
    std::ofstream out(eos_file_);
    tarn_eos::write_eos_file(set, out);
  }
  for (const bool dialog_open : {false, true}) {
    SCOPED_TRACE(dialog_open ? "chosen with Preferences open" : "chosen without Preferences");
    std::vector<std::string> steps = volume_chart("mgo_ten.dat");
    steps.push_back("log ---- chart");
    if (dialog_open) {
      for (const char* s : {"command 40104", "choose 117 1199 9", "log ---- alpha", "push 161 1325"})
        steps.push_back(s);
    } else {
      for (const char* s : {"choose 117 1199 9", "log ---- alpha"}) steps.push_back(s);
    }
    const std::string shot = (shots_ / (std::string("korvan7_gui_alpha") + (dialog_open ? "_dialog_open" : "") +
                                        ".png")).string();
    for (const std::string& s : {"shot main " + shot, std::string("log ---- end")}) steps.push_back(s);
    loop(steps);
    const std::string seen = log();
    EXPECT_EQ(winkit::script_failures(), 0) << seen;
    EXPECT_GT(count(between(seen, "", "---- chart"), "\nscatter "), 0) << seen;
    std::string a = between(seen, "---- chart", "---- end");
    a = a.substr(std::min(a.size(), a.rfind("text \"Volume (") + 1));
    EXPECT_EQ(titles_of(a), (strings{"Pressure (GPa)", "Alpha (K^-1)"})) << a;
    EXPECT_EQ(count(a, "\nscatter "), 0) << a;
    EXPECT_EQ(count(a, "\nerrorbars "), 0) << a;
    EXPECT_GE(count(a, "\nlines 100"), 1) << a;
    EXPECT_EQ(count(a, "\nlines 100"), count(a, "text \"Alpha (K^-1)\"")) << a;
    EXPECT_GT(png_size(shot).first, 0);
  }
}

}  // namespace
