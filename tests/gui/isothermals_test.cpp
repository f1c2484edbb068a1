// The Isotherm Dialog (167), opened by the Volume page's "Isothermal Curves"
// button and driven in the program's message loop as a user would.
#include <filesystem>
#include <string>
#include <vector>

#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "layout_check.hpp"
#include "shell/vexa_isothermals.hpp"
#include "shell_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
namespace vi = vexa_isothermals;

bool logged(const std::string& log, const std::string& line) {
  return log.find(line + "\n") != std::string::npos;
}

class IsothermDialog : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    i_plot = 1;
    iactive_eosv = {{1, 0, 1}};
    // The page offers isotherms only with a P-V and a thermal model.
    for (int slot : {1, 3}) {
      tarn_eos::eos_type& e = edat.eos(slot);
      tarn_eos::init_eos_type(e);
      e.imodel = 2;
      e.iorder = 3;
      e.itherm = 1;
      e.params(1) = 100.0f;
      e.params(2) = 100.0f;
      e.params(3) = 4.0f;
      e.params(10) = 3.0e-5f;
      tarn_eos::set_eos_names(e);
      tarn_eos::set_eos_use(e);
    }
    keep_sets();
    for (auto& p : isopref)
      for (auto& s : p.group_style) s.line_on = 0;
  }
};

TEST_F(IsothermDialog, RowsAreCheckedWhenAPBoxIsClicked) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_isotherms.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  const std::string error = "box \"Error Message\": ";
  loop({"tab 111 1011 117", "push 117 1415", "columns 167 1201",
        // Row 3 with no line style, then given one.
        "choosecell 167 1201 6 3 1", "clickcell 167 1201 1 3", "answer 1",
        "choosecell 167 1201 6 3 3",
        // Row 2 on the inactive EoS 2: refused, the tick stays in the grid;
        // row 3 is read with its style.
        "choosecell 167 1201 3 2 2", "clickcell 167 1201 1 2", "answer 1",
        "expectcell 167 1201 1 2 1",
        // Row 1 on (row 2 refused again), then its temperature edited: the
        // tick goes.
        "clickcell 167 1201 1 1", "answer 1", "putcell 167 1201 2 1 1000",
        "expectcell 167 1201 1 1 0",
        // A colour for row 2: the swatch painted, "..." unticked.
        "clickcell 167 1201 5 2", "answer 0 128 255", "colourcell 167 1201 4 2",
        "expectcell 167 1201 5 2 0", "shot 167 " + shot.string(),
        // Pressed again: the open dialog shows the rows stored.
        "push 117 1415", "expectcell 167 1201 1 1 1", "expectcell 167 1201 2 1 \" 300.00\"",
        "expectcell 167 1201 1 2 0",
        // The close box acts as Exit.
        "close 167", "dump 167"});
  const std::string shown = log();
  EXPECT_EQ(winkit::script_failures(), 0) << shown;
  const std::string not_available = error + "Please, the EoS selection is not available!!";
  EXPECT_EQ(boxes_of(shown),
            (std::vector<std::string>{
                error + "Please, select the Temperature and choices for Isothermal  3!!",
                not_available, not_available}))
      << shown;
  EXPECT_TRUE(logged(shown, "columns 167 1201: 7 x 5: P | Temp. (K) | EoS | Color | ... | Style | Pitch"))
      << shown;
  EXPECT_TRUE(logged(shown, "colour 167 1201 4 2: fg 0 bg " + std::to_string(0 + 128 * 256 + 255 * 65536)))
      << shown;
  EXPECT_TRUE(logged(shown, "dump 167: not loaded")) << shown;
  const plot_pref_type& p = isopref(1);
  EXPECT_EQ(p.group_style(1).line_on, 1);
  EXPECT_EQ(isoth_t(1, 1), 300.0f);  // the edit is not read until a P box is clicked
  EXPECT_EQ(isoth_e(1, 1), 1);
  EXPECT_EQ(p.group_style(2).line_on, 0);
  EXPECT_EQ(p.group_style(3).line_on, 1);
  EXPECT_EQ(p.group_style(3).line_style, 1);  // "Dotted"
  EXPECT_EQ(p.group_style(2).line_colour, 0 + 128 * 256 + 255 * 65536);
  EXPECT_GT(png_size(shot).first, 0) << shown;
}

// The parameter set chosen for an isotherm that is on is taken when the
// dialog closes (Exit or its close box), drawn with, and shown when the
// dialog opens again; one inactive is refused with the box of a P box and
// the isotherm keeps its set.
TEST_F(IsothermDialog, TheEosShownAtExitIsTheOneDrawn) {
  struct exit_case {
    const char* name;
    int chosen;
    const char* exit_step;
    std::vector<std::string> boxes;
    int drawn;
  };
  const std::string not_available = "box \"Error Message\": Please, the EoS selection is not available!!";
  const exit_case cases[] = {
      {"EoS 3, Exit", 3, "push 167 1202", {}, 3},
      {"EoS 3, the close box", 3, "close 167", {}, 3},
      {"EoS 2, inactive", 2, "push 167 1202", {not_available}, 1},
  };
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_isotherm_eos3.png";
  fs::create_directories(shot.parent_path());
  // EoS 3 the larger: its curve and isotherm stand above those of EoS 1.
  edat.eos(3).params(1) = 110.0f;
  keep_sets();
  plot_active(1) = true;
  plot_eos_v = 1;
  for (const exit_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& s : isopref(1).group_style) s.line_on = 0;
    isoth_e(1, 1) = 1;
    loop({"tab 111 1011 117", "push 117 1415", "clickcell 167 1201 1 1",
          "choosecell 167 1201 3 1 " + std::to_string(c.chosen), c.exit_step, "answer 1",
          "log ---- closed", "shot main " + shot.string(), "push 117 1415", "getcell 167 1201 3 1",
          "push 167 1202"});
    const std::string shown = log();
    EXPECT_EQ(boxes_of(shown), c.boxes) << shown;
    EXPECT_EQ(isopref(1).group_style(1).line_on, 1);
    EXPECT_EQ(isoth_e(1, 1), c.drawn);
    const std::string reopened = shown.substr(shown.find("---- closed"));
    EXPECT_NE(reopened.find("167 1201 3 1 = " + std::to_string(c.drawn) + " " + std::to_string(c.drawn) + "\n"),
              std::string::npos)
        << reopened;
  }
  EXPECT_GT(png_size(shot).first, 0);
}

// A temperature that is no number, or outside 0 to 5000 K, is refused by
// the cell itself as it is typed, naming the range; the cell keeps its
// 300 K and the row is stored with it.  A good row is stored with its
// choices.  Put into the cell, and typed as a user types (a click into
// the cell, its keys, Tab).
TEST_F(IsothermDialog, TemperaturesOutsideTheColumnRangeAreRefused) {
  const std::string no_number =
      "box \"Error Message\": \"abc\" is no number for this cell: please, give a finite number of "
      "at most 3.4E+38 in size. The cell keeps its value";
  auto out_of_range = [](const std::string& typed) {
    return "box \"Error Message\": \"" + typed +
           "\" is no value for this cell: please, give a number from 0 to 5000. The cell keeps its value";
  };
  struct Case {
    const char* typed;
    std::string box;  // "" for none
    float stored;     // the temperature stored, 0 for none
  };
  for (const std::string step : {"putcell", "typecell"})
    for (const Case& c : {Case{"abc", no_number, 300.0f}, Case{"-5", out_of_range("-5"), 300.0f},
                          Case{"5000.5", out_of_range("5000.5"), 300.0f}, Case{"1273.15", "", 1273.15f}}) {
      SCOPED_TRACE(step + " " + c.typed);
      isopref(1).group_style(1).line_on = 0;
      isoth_t(1, 1) = 300.0f;
      const bool cell_refuses = !c.box.empty();
      loop({"tab 111 1011 117", "push 117 1415", step + " 167 1201 2 1 \"" + c.typed + "\"",
            cell_refuses ? "answer 1" : "log typed", "choosecell 167 1201 3 1 3",
            "choosecell 167 1201 6 1 4", "choosecell 167 1201 7 1 2", "clickcell 167 1201 1 1",
            c.box.empty() || cell_refuses ? "log none" : "answer 1", "push 167 1202"});
      const std::string shown = log();
      EXPECT_EQ(boxes_of(shown), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box})
          << shown;
      const curve_style_type& s = isopref(1).group_style(1);
      EXPECT_EQ(s.line_on, c.stored > 0.0f ? 1 : 0);
      if (c.stored > 0.0f) {
        EXPECT_EQ(isoth_t(1, 1), c.stored);
        EXPECT_EQ(isoth_e(1, 1), 3);
        EXPECT_EQ(s.line_style, 2);  // "Dashed"
        EXPECT_EQ(s.line_pitch, 2);
      }
    }
}

// The dialog shows its whole grid, every column and row, on the fonts of
// the X server it runs on.
TEST_F(IsothermDialog, ShowsAllItHolds) {
  fs::remove(layout_check::shot(167));
  loop({"tab 111 1011 117", "push 117 1415", layout_check::step(167), "push 167 1202"});
  EXPECT_EQ(layout_check::faults(log(), 167), std::vector<std::string>{}) << log();
  EXPECT_GT(png_size(layout_check::shot(167)).first, 0);
}

// A temperature typed (a click into the cell, then its keys) is kept by
// Exit, with the edit still under way or ended by Return: the dialog opened
// again shows it.
TEST_F(IsothermDialog, ExitKeepsTheTemperatureTyped) {
  for (const char* end : {"log under way", "keys Return"}) {
    SCOPED_TRACE(end);
    isoth_t(1, 1) = 300.0f;
    loop({"tab 111 1011 117", "push 117 1415", "clickcell 167 1201 2 1", "typekeys 800", end,
          "click 167 1202", "push 117 1415", "getcell 167 1201 2 1", "push 167 1202"});
    EXPECT_EQ(isoth_t(1, 1), 800.0f) << log();
    EXPECT_TRUE(logged(log(), "167 1201 2 1 =  800.00")) << log();
  }
}

TEST_F(IsothermDialog, OpeningWithoutAChartOrOnTheNormalisedChart) {
  i_plot = 6;
  script({"answer 1", "dump 167"});
  vi::show_dialog_isothermals();
  drain();
  EXPECT_EQ(boxes_of(log()), (std::vector<std::string>{"box \"Information Message\": This option "
                                                       "is not available for Normalization plots!"}));
  EXPECT_TRUE(logged(log(), "dump 167: not loaded")) << log();
  i_plot = 0;
  script({"dump 167"});
  vi::show_dialog_isothermals();
  drain();
  EXPECT_TRUE(boxes_of(log()).empty());
  EXPECT_TRUE(logged(log(), "dump 167: not loaded")) << log();
}

// Opening with none of the kind's isotherms on gives that kind its default
// styles; an isotherm on for another page stays on.
TEST_F(IsothermDialog, OpeningResetsTheStylesOfItsKindOnly) {
  isopref(1).group_style(3).line_colour = 42;
  isopref(2).group_style(1) = {1, 77, 3, 2, 0, 0, 0, 0};
  script({});
  vi::show_dialog_isothermals();
  EXPECT_EQ(isopref(1).group_style(3).line_colour, 65280);
  EXPECT_EQ(isopref(1).group_style(3).line_style, 0);
  EXPECT_EQ(isopref(2).group_style(1), (curve_style_type{1, 77, 3, 2, 0, 0, 0, 0}));
  // An isotherm of the kind on: its styles are kept.
  vi::close_dialog_isothermals();
  isopref(1).group_style(2) = {1, 99, 1, 3, 0, 0, 0, 0};
  vi::show_dialog_isothermals();
  EXPECT_EQ(isopref(1).group_style(2).line_colour, 99);
  script({"getcell 167 1201 6 2", "getcell 167 1201 7 2"});
  drain();
  EXPECT_TRUE(logged(log(), "167 1201 6 2 = 3 Dotted")) << log();
  EXPECT_TRUE(logged(log(), "167 1201 7 2 = 3 3")) << log();
  vi::close_dialog_isothermals();
}

}  // namespace
