// The Preferences dialog (161) run in its own message loop on scripted
// steps: defaults, user limits, positions, the kind radios and the key rows.
#include <filesystem>
#include <string>
#include <vector>

#include "numerics/text.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_preferences.hpp"
#include "layout_check.hpp"
#include "shell_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
namespace vf = vexa_preferences;

bool logged(const std::string& log, const std::string& line) {
  return log.find(line + "\n") != std::string::npos;
}

class PreferencesDialog : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    vexa_init::preferences_default();
    grp_active = {{1, 1, 1, 0, 1}};
    iactive_eosv = {{1, 0, 0}};
    // As the program's message loop has them.
    winkit::WMessageEnable(winkit::FieldChanged, 1);
    winkit::WMessageEnable(winkit::TabChanged, 1);
  }
  // Runs the dialog for the kind on the steps (ended by "Exit").
  std::string run(int kind, std::vector<std::string> steps) {
    steps.push_back("push 161 1325");
    script(steps);
    vf::dialog_plot_preferences(kind);
    return log();
  }
};

TEST_F(PreferencesDialog, DefaultsLimitsAndPositions) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_preferences.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  genpref(1).title_just = "L ";
  std::string shown = run(1, {"push 161 1121", "getcell 173 1326 4 1", "getcell 173 1326 5 1",
                              "getcell 173 1326 6 1", "getcell 173 1326 7 1",
                              "clickcell 173 1327 8 2", "putcell 173 1327 9 2 1.5",
                              "putcell 173 1327 10 2 7.25", "choosecell 173 1326 4 3 1",
                              "getcell 173 1326 4 3", "shot 161 " + shot.string(),
                              "push 161 1324"});
  EXPECT_EQ(winkit::script_failures(), 0) << shown;
  // A menu cell shows its item and text.
  for (const char* line : {"173 1326 4 1 = 3 Centre", "173 1326 5 1 = 3 Times Roman",
                           "173 1326 6 1 = 4 Bold+Italic", "173 1326 7 1 = 5 5",
                           "173 1326 4 3 = 6 Top/Vert"})
    EXPECT_TRUE(logged(shown, line)) << line << "\n" << shown;
  const plot_pref_type& p = genpref(1);
  EXPECT_EQ(p.title_size, 5);
  EXPECT_EQ(p.title_just, "C ");
  EXPECT_EQ(p.ylabel_just, "TV");
  EXPECT_TRUE(p.yscale_user);
  EXPECT_EQ(p.yscale_min, 1.5f);
  EXPECT_EQ(p.yscale_max, 7.25f);
  EXPECT_FALSE(p.xscale_user);
  EXPECT_GT(png_size(shot).first, 0) << shown;

  // Reopened: the limits shown again.
  shown = run(1, {"getcell 173 1327 9 2", "getcell 173 1327 10 2"});
  EXPECT_TRUE(logged(shown, "173 1327 9 2 =   1.5000")) << shown;
  EXPECT_TRUE(logged(shown, "173 1327 10 2 =   7.2500")) << shown;
}

// Typed as a user types, by clicks and keys: the title and the Y limits
// are taken; a label still being edited (no Return, no move) when "Apply"
// is pressed is taken as well.
TEST_F(PreferencesDialog, TypedCellsAndAnEditUnderWayAreApplied) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_preferences_typed.png";
  fs::create_directories(shot.parent_path());
  std::string shown = run(1, {"typecell 173 1326 1 1 \"Sample T\"", "clickcell 173 1327 8 2",
                              "typecell 173 1327 9 2 1.5", "typecell 173 1327 10 2 7.25",
                              "clickcell 173 1326 1 2", "keys P a r t i a l",
                              "shot 161 " + shot.string(), "push 161 1324"});
  EXPECT_EQ(winkit::script_failures(), 0) << shown;
  EXPECT_EQ(shown.find("refused"), std::string::npos) << shown;
  const plot_pref_type& p = genpref(1);
  EXPECT_EQ(tarn::trim(p.title), "Sample T") << shown;
  EXPECT_TRUE(p.yscale_user) << shown;
  EXPECT_EQ(p.yscale_min, 1.5f);
  EXPECT_EQ(p.yscale_max, 7.25f);
  EXPECT_EQ(tarn::trim(p.xlabel), "Partial") << shown;
}

// An edit under way when "Apply" is pressed is taken first; Lim ticked with
// "Min" empty switches the limits off.
TEST_F(PreferencesDialog, LimitsWithoutMinimumAreSwitchedOff) {
  const std::string shown = run(2, {"clickcell 173 1327 8 1", "putcell 173 1327 10 1 3",
                                    "push 161 1324"});
  EXPECT_FALSE(genpref(2).xscale_user) << shown;
  EXPECT_EQ(genpref(2).xscale_min, 0.0f);
  EXPECT_EQ(genpref(2).xscale_max, 0.0f);
}

// Limits that make no chart (Min not below Max, or too close for single
// precision) are refused with a box on Apply and not taken; sound ones are.
TEST_F(PreferencesDialog, LimitsWithoutWidthAreRefusedWithABox) {
  struct limit_case {
    int row;  // 1 X, 2 Y
    const char* min;
    const char* max;
    bool taken;
  };
  for (const limit_case& c : {limit_case{1, "5", "5", false}, {1, "60", "-5", false},
                              {2, "1e-45", "2e-45", false}, {2, "10", "10.000001", false},
                              {1, "-5", "60", true}, {2, "1e-30", "2e-30", true}}) {
    SCOPED_TRACE(testing::Message() << c.row << ": " << c.min << " " << c.max);
    vexa_init::preferences_default();
    vf::give_xlimits = vf::give_ylimits = false;  // no earlier edit of the limits
    set_user_limits(false);
    const std::string r = std::to_string(c.row);
    const std::string shown =
        run(1, {"clickcell 173 1327 8 " + r, "putcell 173 1327 9 " + r + " " + c.min,
                "putcell 173 1327 10 " + r + " " + c.max, "push 161 1324", "answer 1"});
    const std::string axis = c.row == 1 ? "X" : "Y";
    const std::vector<std::string> boxes = boxes_of(shown);
    if (c.taken) {
      EXPECT_TRUE(boxes.empty()) << shown;
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{"box \"Error Message\": The Min of Scale" + axis +
                                                 " must be smaller than its Max!"})
          << shown;
    }
    const plot_pref_type& p = genpref(1);
    EXPECT_EQ(c.row == 1 ? p.xscale_user : p.yscale_user, c.taken);
    EXPECT_FALSE(c.row == 1 ? p.yscale_user : p.xscale_user);
  }
}

TEST_F(PreferencesDialog, KindSixAndKeyRows) {
  iactive_key(1) = 1;
  keypref(4, 1).label = "kept";
  keypref(1, 1).label = "old";
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_preferences_data.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  const std::string shown =
      run(1, {"tab 161 1300 176", "dump 176", "shot 161 " + shot.string(), "getcell 176 1284 1 4", "getcell 176 1284 1 6",
              "getcell 176 1284 1 7", "putcell 176 1284 1 1 new", "putcell 176 1284 1 4 lost",
              "push 161 1324", "tick 161 1326 1", "tabs 161 1300"});
  EXPECT_TRUE(logged(shown, "176 1274 kind 9 state 1: 1")) << shown;  // "Active"
  EXPECT_TRUE(logged(shown, "176 1284 1 4 = ")) << shown;
  EXPECT_TRUE(logged(shown, "176 1284 1 7 = ")) << shown;
  EXPECT_TRUE(logged(shown, "refused 176 1284 1 4")) << shown;
  EXPECT_EQ(keypref(1, 1).label, "new");
  EXPECT_EQ(keypref(4, 1).label, "kept");
  EXPECT_TRUE(logged(shown, "tabs 161 1300: Legends / Axis | Data / EoS (disabled)")) << shown;
  EXPECT_GT(png_size(shot).first, 0) << shown;
}

// Decimals (-1 to 5) and Key X-Pos (0 to 1) refuse a value out of range or
// no number with the box of the real cells, naming the range; the old
// values are kept and applied unchanged.
TEST_F(PreferencesDialog, RangedCellsRefuseWithABoxNamingTheRange) {
  iactive_key(1) = 1;
  genpref(1).xscale_decimals = 2;
  keypref(1, 1).x = 0.25f;
  struct Case {
    int tab, grid, column;
    const char* typed;
    const char* range;
  };
  const Case cases[] = {{173, 1327, 3, "99", "a whole number from -1 to 5"},
                        {173, 1327, 3, "-2", "a whole number from -1 to 5"},
                        {173, 1327, 3, "NaN", "a whole number from -1 to 5"},
                        {173, 1327, 3, "abc", "a whole number from -1 to 5"},
                        {173, 1327, 3, "1e39", "a whole number from -1 to 5"},
                        {173, 1327, 3, "2.5", "a whole number from -1 to 5"},
                        {176, 1284, 2, "7", "a number from 0 to 1"},
                        {176, 1284, 2, "-5", "a number from 0 to 1"},
                        {176, 1284, 2, "1e30", "a number from 0 to 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string cell =
        std::to_string(c.tab) + " " + std::to_string(c.grid) + " " + std::to_string(c.column) + " 1";
    std::vector<std::string> steps;
    if (c.tab == 176) steps.push_back("tab 161 1300 176");
    steps.push_back("putcell " + cell + " " + c.typed);
    if (std::string(c.typed) == "99" || std::string(c.typed) == "7")
      steps.push_back("shot box " + (fs::path(KORVAN_GUI_SHOTS) /
                                     ("korvan7_gui_preferences_range_" + std::string(c.typed) + ".png"))
                                        .string());
    steps.insert(steps.end(), {"answer 1", "getcell " + cell, "push 161 1324"});
    const std::string shown = run(1, steps);
    const std::vector<std::string> boxes = boxes_of(shown);
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("box \"Error Message\": \"") + c.typed +
                                              "\" is no value for this cell: please, give " + c.range +
                                              ". The cell keeps its value"})
        << shown;
    EXPECT_TRUE(logged(shown, cell + (c.tab == 173 ? " = 2" : " = 0.250"))) << shown;
    EXPECT_EQ(genpref(1).xscale_decimals, 2);
    EXPECT_EQ(keypref(1, 1).x, 0.25f);
  }
}

// At its own size the dialog shows every row and column of its five grids
// without a scroll bar, and every caption and button whole, on both tabs;
// the screenshots are kept.
TEST_F(PreferencesDialog, ShowsAllItHoldsAtItsOwnSize) {
  iactive_key(1) = 1;
  keypref(1, 1).label = "Group 1 at 300 K";
  genpref(1).yscale_user = true;
  genpref(1).yscale_min = -12.5f;
  genpref(1).yscale_max = 125.25f;
  for (const int dialog : {161, 173, 176}) fs::remove(layout_check::shot(dialog));
  const std::string shown = run(1, {layout_check::step(161), layout_check::step(173),
                                    "tab 161 1300 176", layout_check::step(176)});
  for (const int dialog : {161, 173, 176}) {
    SCOPED_TRACE(dialog);
    EXPECT_EQ(layout_check::faults(shown, dialog), std::vector<std::string>{}) << shown;
    EXPECT_GT(png_size(layout_check::shot(dialog)).first, 0) << shown;
  }
}

// The pages' "Preferences" buttons open the dialog for their kind; after
// "Exit" the page that sent the button is selected again, although the
// dialog's loop has replaced the message record.
TEST_F(PreferencesDialog, PageButtonsOpenTheirKindAndReselectTheSender) {
  struct Case {
    int page, button, kind;
  };
  for (const Case c : {Case{117, 1416, 1}, Case{123, 1248, 4}, Case{160, 1102, 6}}) {
    SCOPED_TRACE(c.button);
    genpref(c.kind).title_just = "L ";
    script({"push 161 1121", "push 161 1324", "push 161 1325"});
    mensaje = winkit::win_message{};
    mensaje.win = c.page;
    mensaje.value1 = c.button;
    vexa_mproc::evento_pushbutton();
    drain();
    EXPECT_EQ(genpref(c.kind).title_just, "C ") << log();  // defaults read into that kind
    EXPECT_EQ(winkit::WInfoDialog(2), c.page);
  }
}

}  // namespace
