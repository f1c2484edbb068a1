// The five EoS pages: filling a page, writing a parameter set into an EoS
// tab and reading it back, the axis menus; checked as the kit shows them.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "eos/eos_file.hpp"
#include "eos_pages_fixture.hpp"
#include "numerics/text.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_procedures.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
using tarn_eos::eos_type;

constexpr int blue = 16711680, red = 255;

class Pages : public EosPages {
 protected:
  // A cell data file for every page, and a volume and a linear set with a
  // thermal model and a covariance, each in a parameter file.
  struct page_files {
    fs::path data, volume, linear;
  };
  page_files write_page_files(const fs::path& folder) {
    const page_files f{folder / "cells.dat", folder / "volume.eos", folder / "linear.eos"};
    std::ofstream(f.data) << "Title cells\nFormat T P A B C ALPHA BETA GAMMA V\n"
                             "300 0.0 4.0 5.0 6.0 90 90 90 120.0\n400 1.0 3.99 4.98 5.97 90 90 90 118.6\n"
                             "500 2.0 3.98 4.96 5.94 90 90 90 117.3\n300 3.0 3.97 4.95 5.92 90 90 90 116.3\n";
    eos_type volume = make_set(false, 2, 3, 2, 2), linear = make_set(true, 2, 3, 2, 2);
    for (eos_type* set : {&volume, &linear}) {
      set->params(1) = set->linear ? 4.0f : 120.0f;
      set->vcv(1, 1) = 1.0e-4f;
    }
    std::ofstream v(f.volume), l(f.linear);
    tarn_eos::write_eos_file(volume, v);
    tarn_eos::write_eos_file(linear, l);
    return f;
  }
  // The ten-point P-V file: one data group, pressure series.
  void load_pressure_series() {
    vexa_procedures::load_datafile((fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat").string());
    ASSERT_EQ(dat.n, 10);
  }
  std::string dump_page(const page_descriptor& p, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> steps = {"dump " + std::to_string(p.page->page),
                                      "tabs " + std::to_string(p.page->page) + " " +
                                          std::to_string(p.page->tab)};
    steps.insert(steps.end(), extra.begin(), extra.end());
    return run(steps);
  }
};

// Without data and without an active set a page offers nothing: the group
// boxes, Set, the fitting-information box and every plot option disabled,
// and the fitting-information window closed.
TEST_F(Pages, PageWithoutDataOrActiveSetIsDisabled) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const page_descriptor& p = page(k);
    vexa_init::open_window_ref();
    ASSERT_GT(iwlog, 0);
    vexa_pages_family::write_page_dialog(p);
    EXPECT_EQ(iwlog, -1);
    EXPECT_EQ(*p.counter, 1);
    const std::string d = dump_page(p);
    const int P = p.page->page;
    for (int box : p.page->groups) EXPECT_EQ(state(d, P, box), 0) << box;
    for (int f : {p.page->set_reference, resid::id_fit_information, p.page->x_menu, p.page->y_menu,
                  p.page->show_data, p.page->show_curves, p.page->isotherms, p.page->preferences})
      EXPECT_EQ(field(d, P, f).substr(0, 1), "0") << f;
    EXPECT_EQ(shown(d, P, resid::id_fit_information), "0");
    EXPECT_EQ(shown(d, P, p.page->show_data), "0");
  }
}

// One data group: the boxes show dat_grp but cannot be changed; Set works;
// the tab's group menu shows the group selected.
TEST_F(Pages, SingleGroupShowsItsBoxesDisabledAndSetEnabled) {
  load_pressure_series();
  for (int k = 1; k <= 5; ++k) dat_grp(k, 1) = 1;
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const page_descriptor& p = page(k);
    (*p.active)(1) = 1;
    vexa_pages_family::write_page_dialog(p);
    const int P = p.page->page, T = p.page->eos_tabs[0];
    const std::string d = dump_page(p, {"dump " + std::to_string(T)});
    EXPECT_EQ(field(d, P, p.page->groups[0]), "0: 1");
    for (int g = 2; g <= 5; ++g) EXPECT_EQ(field(d, P, p.page->groups[g - 1]), "0: 0");
    EXPECT_EQ(state(d, P, p.page->set_reference), 1);
    EXPECT_EQ(field(d, P, resid::id_fit_information), "1: 0");
    EXPECT_EQ(field(d, T, p.tab->group), "1: 1 1");
    EXPECT_EQ(eos_grp(p.offset + 1), 1);
  }
}

// The V-CV tab is enabled by a covariance above the smallest normal float.
TEST_F(Pages, VcvTabFollowsTheCovarianceOfTheSlots) {
  struct vcv_case {
    float value;
    bool enabled;
  };
  for (const vcv_case c : {vcv_case{1e-30f, true}, vcv_case{1e-39f, false}, vcv_case{-1e-30f, true}}) {
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE(std::to_string(k) + " " + std::to_string(c.value));
      const page_descriptor& p = page(k);
      for (int s = 1; s <= 15; ++s) edat.eos(s).vcv.fill(0.0f);
      edat.eos(p.offset + 2).vcv(3, 4) = c.value;
      vexa_pages_family::write_page_dialog(p);
      const std::string d = dump_page(p);
      const std::string tabs = after(d, "tabs " + std::to_string(p.page->page) + " " +
                                            std::to_string(p.page->tab) + ": ");
      EXPECT_EQ(tabs, c.enabled ? "EoS1 | EoS2 | EoS3 | V-CV" : "EoS1 | EoS2 | EoS3 | V-CV (disabled)");
    }
  }
}

// Through the message loop: on the b page dialog 103 is tab 2 (slot 8); the
// c page entered with its sub-tab on dialog 149 writes slot 12.
TEST_F(Pages, SubTabsNameTheirSlots) {
  for (int s : {7, 8, 12}) {
    edat.eos(s) = make_set(true, 2, 3, 0, 0);
    edat.eos(s).params(1) = static_cast<float>(s) + 0.25f;
  }
  keep_sets();
  iactive_eosb = {{1, 1, 0}};
  iactive_eosc = {{0, 0, 1}};
  loop({"tab 111 1011 120", "tab 120 1227 103", "getcell 103 1241 1 1", "tab 123 1257 149",
        "tab 111 1011 117", "tab 111 1011 123", "getcell 149 1262 1 1", "expect 111 1011 123"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(neos_b, 2);
  EXPECT_EQ(neos_c, 3);
  EXPECT_EQ(cell(log(), 103, 1241, 1, 1), "      8.2500") << log();
  EXPECT_EQ(cell(log(), 149, 1262, 1, 1), "     12.2500") << log();
  EXPECT_EQ(i_plot, 4);
}

// What one thermal row of a tab shows.
struct row_look {
  int parameter;  // 0: a blank read-only row
  int colour;
};

struct thermal_case {
  int kind;
  int model, thermal, cross;
  int iuse19;  // -1: as the library sets it
  std::vector<row_look> rows;
};

// The thermal grid by model and cross term: rows, their parameters, text
// colours and which refine boxes take input.
TEST_F(Pages, ThermalGridShowsTheRowsOfTheModel) {
  load_pressure_series();
  const thermal_case cases[] = {
      {1, 2, 1, 2, -1, {{10, blue}, {11, blue}, {8, blue}, {9, red}}},
      {1, 2, 2, 2, -1, {{10, blue}, {11, blue}, {12, blue}, {8, blue}, {9, red}}},
      {1, 2, 4, 0, -1, {{10, blue}, {11, blue}, {0, 0}, {0, 0}}},
      {1, 2, 7, 0, 0, {{11, blue}, {13, red}, {18, blue}, {0, 0}}},
      {1, 2, 6, 0, -1, {{10, blue}, {11, blue}, {13, red}, {0, 0}}},
      {2, 2, 1, 2, -1, {{10, blue}, {11, blue}, {8, blue}, {9, red}}},
      {5, 3, 4, 1, -1, {{10, blue}, {11, blue}, {8, blue}, {0, 0}}},
      {4, 2, 5, 0, -1, {{10, blue}, {11, blue}, {0, 0}, {0, 0}}},
  };
  for (const thermal_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ": " + std::to_string(c.model) + " " +
                 std::to_string(c.thermal) + " " + std::to_string(c.cross));
    const page_descriptor& p = page(c.kind);
    const int slot = p.offset + 1, T = p.page->eos_tabs[0], G = p.tab->thermal_grid;
    eos_type set = make_set(c.kind != 1, c.model, 3, c.thermal, c.cross);
    if (c.iuse19 >= 0) set.iuse(19) = c.iuse19;
    // Distinct values: row of parameter j shows j in display units.
    for (int j = 8; j <= 19; ++j) set.params(j) = static_cast<float>(j) / set.factor(j);
    edat.eos(slot) = set;
    (*p.active)(1) = 1;
    vexa_pages_family::wd_eos_page(p, T);
    const std::string d = run(grid_steps(T, G, static_cast<int>(c.rows.size())));
    EXPECT_EQ(grid_rows(d, T, G), static_cast<int>(c.rows.size())) << d;
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      SCOPED_TRACE(r + 1);
      const int row = static_cast<int>(r) + 1;
      const row_look& want = c.rows[r];
      if (want.parameter == 0) {
        EXPECT_EQ(tarn::strip(cell(d, T, G, 1, row)), "");
        EXPECT_TRUE(read_only(d, T, G, 1, row)) << d;
        EXPECT_TRUE(read_only(d, T, G, 2, row)) << d;
        continue;
      }
      EXPECT_EQ(tarn::strip(cell(d, T, G, 1, row)), std::to_string(want.parameter) + ".0000");
      EXPECT_EQ(colour(d, T, G, 1, row), want.colour);
      EXPECT_FALSE(read_only(d, T, G, 1, row));
      EXPECT_EQ(read_only(d, T, G, 2, row), want.colour == red);
    }
  }
}

// Save and Export EoS need a model and V0 above 0.5; the q-compromise box
// shows with the thermal-pressure models; a temperature series disables
// the model menu and the order buttons.
TEST_F(Pages, TabFieldStatesFollowTheSet) {
  load_pressure_series();
  const page_descriptor& p = page(1);
  const int T = p.page->eos_tabs[0];
  iactive_eosv(1) = 1;
  struct button_case {
    int model;
    float v0;
    int state;
  };
  for (const button_case c : {button_case{2, 0.5f, 0}, button_case{2, 0.5001f, 1}, button_case{0, 100.0f, 0}}) {
    SCOPED_TRACE(c.v0);
    edat.eos(1) = make_set(false, c.model, 3, 0, 0);
    edat.eos(1).params(1) = c.v0;
    vexa_pages_family::wd_eos_page(p, T);
    const std::string d = run({"dump " + std::to_string(T)});
    EXPECT_EQ(state(d, T, p.tab->save), c.state);
    EXPECT_EQ(state(d, T, p.tab->export_eos), c.state);
  }
  for (int thermal = 0; thermal <= 8; ++thermal) {
    SCOPED_TRACE(thermal);
    edat.eos(1) = make_set(false, 2, 3, thermal, 0);
    vexa_pages_family::wd_eos_page(p, T);
    const std::string d = run({"dump " + std::to_string(T)});
    EXPECT_EQ(state(d, T, p.tab->q_compromise), thermal <= 5 ? 3 : thermal == 6 ? 0 : 1);
  }
  datamode = 1;
  edat.eos(1) = make_set(false, 2, 3, 1, 0);
  vexa_pages_family::wd_eos_page(p, T);
  std::string d = run({"dump " + std::to_string(T)});
  for (int f : {p.tab->model, p.tab->order[0], p.tab->order[1], p.tab->order[2]})
    EXPECT_EQ(state(d, T, f), 0) << f;
  EXPECT_EQ(state(d, T, p.tab->thermal), 1);
  datamode = 0;
  vexa_pages_family::wd_eos_page(p, T);
  d = run({"dump " + std::to_string(T)});
  EXPECT_EQ(state(d, T, p.tab->model), 1);
  for (int f : {p.tab->thermal, p.tab->temp_ref, p.tab->cross}) EXPECT_EQ(state(d, T, f), 0) << f;
}

}  // namespace

namespace {

class Menus : public Pages {
 protected:
  // The items and the shown item of both axis menus of page k.
  std::string menus(int k) {
    const page_descriptor& p = page(k);
    const std::string P = std::to_string(p.page->page);
    return run({"items " + P + " " + std::to_string(p.page->x_menu),
                "items " + P + " " + std::to_string(p.page->y_menu), "dump " + P});
  }
  static std::string items(const std::string& d, const page_descriptor& p, int menu) {
    return after(d, "items " + std::to_string(p.page->page) + " " + std::to_string(menu) + ": ");
  }
};

// The lists by data mode and the default items.
TEST_F(Menus, ListsFollowTheDataMode) {
  struct menu_case {
    int kind, mode;
    std::string x, y, x_shown, y_shown;
  };
  const menu_case cases[] = {
      {1, -1, "Pressure | Temperature | Strain | Volume | Volume/Vo | Num. Data",
       "K | Kp | Kpp | Pressure | Norm. Press | P(obs-calc) | Volume | Volume/Vo | Alpha | "
       "V(obs-calc) | Cp | Cv",
       "1 Pressure", "7 Volume"},
      {1, 2, "Pressure | Temperature | Strain | Volume | Volume/Vo | Num. Data",
       "K | Kp | Kpp | Pressure | Norm. Press | P(obs-calc) | Volume | Volume/Vo | Alpha | "
       "V(obs-calc) | Cp | Cv",
       "1 Pressure", "7 Volume"},
      {1, 1, "Temperature | Strain | Volume | Volume/Vo | Num. Data",
       "K | Kp | Kpp | Norm. Press | Volume | Volume/Vo | Alpha | V(obs-calc)", "1 Temperature",
       "5 Volume"},
      {1, 0, "Pressure | Strain | Volume | Volume/Vo | Num. Data",
       "K | Kp | Kpp | Pressure | Norm. Press | P(obs-calc) | Volume | Volume/Vo | Alpha",
       "1 Pressure", "7 Volume"},
      {2, 2, "Pressure | Temperature | Strain | a | a/ao | Num. Data",
       "M | Mp | Mpp | Pressure | Norm. Press | P(obs-calc) | a | a/ao | Alpha | a(obs-calc)",
       "1 Pressure", "7 a"},
      {3, 1, "Temperature | Strain | b | b/bo | Num. Data",
       "M | Mp | Mpp | Norm. Press | b | b/bo | Alpha | b(obs-calc)", "1 Temperature", "5 b"},
      {5, 0, "Pressure | Strain | d | d/do | Num. Data",
       "M | Mp | Mpp | Pressure | Norm. Press | P(obs-calc) | d | d/do | Alpha", "1 Pressure",
       "7 d"},
  };
  for (const menu_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " mode " + std::to_string(c.mode));
    const page_descriptor& p = page(c.kind);
    datamode = c.mode;
    i_axis_x = i_axis_y = 0;
    vexa_pages_family::write_page_dialog(p);
    const std::string d = menus(c.kind);
    EXPECT_EQ(items(d, p, p.page->x_menu), c.x);
    EXPECT_EQ(items(d, p, p.page->y_menu), c.y);
    EXPECT_EQ(shown(d, p.page->page, p.page->x_menu), c.x_shown);
    EXPECT_EQ(shown(d, p.page->page, p.page->y_menu), c.y_shown);
    EXPECT_EQ(c_axis_y, c.y_shown.substr(c.y_shown.find(' ') + 1));
  }
}

// One item number serves all pages; one beyond a page's list shows that
// page's own quantity.
TEST_F(Menus, ChoicesCarryOverFromPageToPage) {
  datamode = 2;
  i_axis_x = 2;
  i_axis_y = 11;  // "Cp"
  vexa_pages_family::write_page_dialog(page(1));
  std::string d = menus(1);
  EXPECT_EQ(shown(d, 117, 1199), "11 Cp");
  EXPECT_EQ(shown(d, 117, 1198), "2 Temperature");
  vexa_pages_family::write_page_dialog(page(5));
  d = menus(5);
  EXPECT_EQ(shown(d, 174, 1253), "7 d");
  EXPECT_EQ(shown(d, 174, 1168), "2 Temperature");
  EXPECT_EQ(i_axis_y, 7);
  EXPECT_EQ(c_axis_y, "d");
}

// Which plot options the data and the active sets allow.
TEST_F(Menus, PlotOptionsFollowDataAndActiveSets) {
  struct option_case {
    bool data;
    std::array<int, 3> active;
    std::array<std::pair<int, int>, 3> models;  // P-V model and thermal model of slots 1-3
    int flags;                                  // plot_data and plot_eos
    // States of X menu, data box, curves box, Isothermal Curves, Preferences;
    // ticks of the data and curves boxes.
    std::array<int, 5> states;
    std::array<int, 2> ticks;
  };
  const option_case cases[] = {
      {false, {0, 0, 0}, {{{2, 1}, {0, 0}, {0, 0}}}, 1, {0, 0, 0, 0, 0}, {0, 0}},
      {false, {0, 1, 0}, {{{2, 1}, {2, 0}, {0, 0}}}, 1, {1, 0, 1, 1, 1}, {0, 1}},
      {false, {0, 1, 0}, {{{0, 1}, {2, 0}, {-1, -1}}}, 1, {1, 0, 1, 0, 1}, {0, 1}},
      {true, {0, 0, 0}, {{{2, 1}, {0, 0}, {0, 0}}}, 1, {1, 1, 0, 0, 1}, {1, 0}},
      {true, {1, 0, 0}, {{{2, 0}, {0, 0}, {0, 0}}}, 0, {1, 1, 1, 0, 1}, {0, 0}},
  };
  for (const option_case& c : cases) {
    SCOPED_TRACE(&c - cases);
    dat.n = c.data ? 1 : 0;
    if (c.data && dat.eosd.size() < 1) dat.eosd = tarn::darray<tarn_eos::eos_data_type>(1);
    iactive_eosv = {{c.active[0], c.active[1], c.active[2]}};
    for (int s = 1; s <= 3; ++s) {
      edat.eos(s) = make_set(false, std::max(c.models[s - 1].first, 0), 3,
                             std::max(c.models[s - 1].second, 0), 0);
      edat.eos(s).imodel = c.models[s - 1].first;
      edat.eos(s).itherm = c.models[s - 1].second;
    }
    plot_data_v = plot_eos_v = c.flags;
    vexa_pages_family::wd_plot_page(page(1));
    const std::string d = run({"dump 117"});
    EXPECT_EQ(state(d, 117, 1198), c.states[0]);
    EXPECT_EQ(state(d, 117, 1199), c.states[0]);
    EXPECT_EQ(state(d, 117, 1021), c.states[1]);
    EXPECT_EQ(state(d, 117, 1414), c.states[2]);
    EXPECT_EQ(state(d, 117, 1415), c.states[3]);
    EXPECT_EQ(state(d, 117, 1416), c.states[4]);
    EXPECT_EQ(shown(d, 117, 1021), std::to_string(c.ticks[0]));
    EXPECT_EQ(shown(d, 117, 1414), std::to_string(c.ticks[1]));
  }
  dat.n = 0;
}

// The V-CV tab hides the plot options; leaving it shows them ruled afresh.
TEST_F(Menus, PlotOptionsHideAndShow) {
  const page_descriptor& p = page(3);
  vexa_pages_family::show_fields_plot_page(p, 2);
  std::string d = run({"dump 120"});
  for (int f : {1013, 1086, 1158, 1157, 1189, 1211, 1212, 1222, 1223}) EXPECT_EQ(state(d, 120, f), 3) << f;
  vexa_pages_family::show_fields_plot_page(p, 1);
  d = run({"dump 120"});
  for (int f : {1013, 1086, 1157}) EXPECT_EQ(state(d, 120, f), 1) << f;
  for (int f : {1158, 1189, 1211, 1212, 1222, 1223}) EXPECT_EQ(state(d, 120, f), 0) << f;
}

}  // namespace

namespace {

// Open data file resets the pages: the Volume page's tabs lose their cross
// term choice, the other pages keep theirs (and the UVW/hkl page its
// direction); both kinds empty Tref and untick Active.
TEST_F(Pages, OpenResetsTheEosTabs) {
  const fs::path data = scratch_ / "bm3_ten.dat";
  fs::copy_file(fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat", data);
  for (int k : {1, 2, 5}) {
    const page_descriptor& p = page(k);
    winkit::WDialogSelect(p.page->eos_tabs[1]);
    winkit::WDialogPutOption(p.tab->cross, 3);
    winkit::WDialogPutCheckBox(p.tab->active, 1);
    winkit::WDialogPutString(p.tab->temp_ref, "300.00");
    if (p.direction) winkit::WDialogPutString(p.tab->direction, "1 1 0");
  }
  loop({"command 40102", "answer " + data.string(), "dump 146", "dump 128", "dump 122"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  const std::string d = log();
  EXPECT_EQ(shown(d, 146, 1296), "1 ---- None ----");
  EXPECT_EQ(shown(d, 128, 1297), "3 Hellfrich-Conn");
  EXPECT_EQ(shown(d, 122, 1356), "3 Hellfrich-Conn");
  EXPECT_EQ(shown(d, 122, 1384), "1 1 0");
  for (const auto& [tab, active, tref] : {std::tuple{146, 1046, 1166}, std::tuple{128, 1087, 1090},
                                          std::tuple{122, 1276, 1283}}) {
    EXPECT_EQ(shown(d, tab, active), "0") << tab;
    EXPECT_EQ(shown(d, tab, tref), "") << tab;
  }
}

}  // namespace

namespace {

// Screenshots of every page with a set loaded into its first EoS tab (data
// with whole cells, so that every page is open), and of its V-CV tab, kept
// in the build tree for a reader to look at.
TEST_F(Pages, ScreenshotsOfThePages) {
  const fs::path shots = fs::path(KORVAN_GUI_SHOTS);
  fs::create_directories(shots);
  const page_files files = write_page_files(scratch_);
  const fs::path &data = files.data, &volume_file = files.volume, &linear_file = files.linear;
  std::vector<std::string> steps = {"command 40102", "answer " + data.string()};
  for (int k = 1; k <= 5; ++k) {
    const page_descriptor& p = page(k);
    const std::string P = std::to_string(p.page->page), T = std::to_string(p.page->eos_tabs[0]);
    steps.push_back("tab 111 1011 " + P);
    steps.push_back("push " + T + " " + std::to_string(p.tab->load));
    steps.push_back("answer " + (k == 1 ? volume_file : linear_file).string());
    // Entering the page again writes it: its V-CV tab opens for the set's covariance.
    steps.push_back("tab 111 1011 119");
    steps.push_back("tab 111 1011 " + P);
    steps.push_back("shot main " + (shots / ("korvan7_gui_page_" + P + ".png")).string());
    steps.push_back("tab " + P + " " + std::to_string(p.page->tab) + " " + std::to_string(p.page->vcv_tab));
    steps.push_back("shot main " + (shots / ("korvan7_gui_page_" + P + "_vcv.png")).string());
    steps.push_back("tab " + P + " " + std::to_string(p.page->tab) + " " + T);
  }
  loop(steps);
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(log().find("refused"), std::string::npos) << log();
  for (int k = 1; k <= 5; ++k) {
    const std::string P = std::to_string(page(k).page->page);
    EXPECT_EQ((*page(k).active)(1), 1) << P;
    EXPECT_GT(png_size(shots / ("korvan7_gui_page_" + P + ".png")).first, 0) << P;
    EXPECT_GT(png_size(shots / ("korvan7_gui_page_" + P + "_vcv.png")).first, 0) << P;
  }
}

// K0, K' and V0 typed as a user types them (a click into the cell, the
// program handling it, then the keys and Return or Tab) into the parameter
// grid of each EoS tab of each page, and a thermal parameter into its grid,
// after a set with a thermal model (or the shipped BM3 example) was loaded
// there: each cell shows the whole value, the saved set holds what was
// typed, and no EoS grid is cut, at the default size and at 760x560.
TEST_F(Pages, TypedParametersAreSavedOnEveryTab) {
  const fs::path shots = fs::path(KORVAN_GUI_SHOTS);
  fs::create_directories(shots);
  const page_files files = write_page_files(scratch_);
  const fs::path &data = files.data, &volume_file = files.volume, &linear_file = files.linear;
  const fs::path bm3_example = fs::path(KORVAN_SOURCE_DIR) / "examples" / "bm3_example.eos";
  auto saved = [&](int k, int e) { return scratch_ / ("typed_" + std::to_string(k) + "_" + std::to_string(e) + ".eos"); };
  std::vector<std::string> steps = {"command 40102", "answer " + data.string()};
  std::vector<std::string> small = {"size main 760 560"};
  for (int k = 1; k <= 5; ++k) {
    const page_descriptor& p = page(k);
    const std::string P = std::to_string(p.page->page), tabs = P + " " + std::to_string(p.page->tab) + " ";
    steps.push_back("tab 111 1011 " + P);
    small.push_back("tab 111 1011 " + P);
    for (int e = 1; e <= 3; ++e) {
      const std::string T = std::to_string(p.page->eos_tabs[static_cast<std::size_t>(e - 1)]);
      const std::string grid = T + " " + std::to_string(p.tab->pressure_grid);
      const std::string thermal = T + " " + std::to_string(p.tab->thermal_grid);
      // The Volume page's EoS1 takes the shipped BM3 example, with no thermal model.
      const fs::path set = k > 1 ? linear_file : e == 1 ? bm3_example : volume_file;
      steps.insert(steps.end(), {"tab " + tabs + T, "push " + T + " " + std::to_string(p.tab->load),
                                 "answer " + set.string(), "clickcell " + grid + " 1 2", "typekeys 161.25",
                                 "keys Return", "clickcell " + grid + " 1 3", "typekeys 4.125", "keys Return",
                                 "clickcell " + grid + " 1 1", "typekeys 74.7123", "keys Tab"});
      if (set != bm3_example)
        steps.insert(steps.end(), {"clickcell " + thermal + " 1 1", "typekeys 2.5", "keys Return",
                                   "getcell " + thermal + " 1 1"});
      steps.insert(steps.end(), {"getcell " + grid + " 1 1", "getcell " + grid + " 1 2", "getcell " + grid + " 1 3",
                                 "layout " + T, "push " + T + " " + std::to_string(p.tab->save),
                                 "answer " + saved(k, e).string()});
      if (e == 1) steps.push_back("shot main " + (shots / ("korvan7_gui_typed_" + P + ".png")).string());
      small.insert(small.end(), {"tab " + tabs + T, "layout " + T});
    }
    small.push_back("shot main " + (shots / ("korvan7_gui_typed_" + P + "_small.png")).string());
  }
  steps.insert(steps.end(), small.begin(), small.end());
  loop(steps, {"answer 2"});
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  EXPECT_EQ(seen.find("refused"), std::string::npos) << seen;
  for (int k = 1; k <= 5; ++k)
    for (int e = 1; e <= 3; ++e) {
      SCOPED_TRACE(std::to_string(k) + " " + std::to_string(e));
      const std::string T = std::to_string(page(k).page->eos_tabs[static_cast<std::size_t>(e - 1)]);
      std::ifstream in(saved(k, e));
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("Param = 1 74.7123 "), std::string::npos) << text;
      EXPECT_NE(text.find("Param = 2 161.250 "), std::string::npos) << text;
      EXPECT_NE(text.find("Param = 3 4.12500 "), std::string::npos) << text;
      // What the cells show after the program wrote the tab again.
      auto shown_in = [&](int grid_id, int row) {
        const std::string cell = T + " " + std::to_string(grid_id) + " 1 " + std::to_string(row) + " = ";
        const std::size_t at = seen.find(cell);
        if (at == std::string::npos) return std::string("(not shown)");
        const std::size_t from = seen.find(" = ", at) + 3;
        return tarn::strip(seen.substr(from, seen.find('\n', from) - from));
      };
      auto shown = [&](int row) { return shown_in(page(k).tab->pressure_grid, row); };
      EXPECT_EQ(shown(1), "74.7123") << seen;
      EXPECT_EQ(shown(2), "161.2500") << seen;
      EXPECT_EQ(shown(3), "4.1250") << seen;
      if (k > 1 || e > 1) {
        EXPECT_EQ(shown_in(page(k).tab->thermal_grid, 1), "2.5000") << seen;
      }
      // Both sizes: every check of the tab's layout is clean.
      std::size_t count = 0;
      for (std::size_t at = seen.find("layout " + T + ": "); at != std::string::npos;
           at = seen.find("layout " + T + ": ", at + 1)) {
        ++count;
        EXPECT_EQ(seen.substr(at, seen.find('\n', at) - at), "layout " + T + ": ok");
      }
      EXPECT_EQ(count, 2u) << seen;
    }
}

}  // namespace

namespace {

// The V-CV tab's look of a page: group boxes and Set disabled, the
// fitting-information box hidden with its tick kept; leaving it gives them
// back.
TEST_F(Pages, DataAndFitFieldsHideAndReturn) {
  load_pressure_series();
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const page_descriptor& p = page(k);
    const int P = p.page->page;
    vexa_pages_family::write_page_dialog(p);
    winkit::WDialogSelect(P);
    winkit::WDialogPutCheckBox(resid::id_fit_information, 1);
    vexa_pages_family::show_fields_data_page(p, 0);
    vexa_pages_family::show_fieldfit_page(p, 2);
    std::string d = dump_page(p);
    for (int box : p.page->groups) EXPECT_EQ(state(d, P, box), 0) << box;
    EXPECT_EQ(state(d, P, p.page->set_reference), 0);
    EXPECT_EQ(field(d, P, resid::id_fit_information), "3: 1");
    vexa_pages_family::show_fieldfit_page(p, 1);
    vexa_pages_family::show_fields_data_page(p, 1);
    d = dump_page(p);
    EXPECT_EQ(state(d, P, p.page->set_reference), 1);
    EXPECT_EQ(field(d, P, resid::id_fit_information), "1: 0");  // the window is closed
  }
}

}  // namespace
