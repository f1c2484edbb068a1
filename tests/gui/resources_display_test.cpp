// The program's dialogs built by the kit from the compiled catalogue
// (gui/resources): their layout measured in the dialog font, a screenshot of
// each dialog the code shows, and the default button of the EoS tabs.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "gui_fixture.hpp"
#include "kit/catalogue.hpp"

namespace winkit {
const catalogue_tables& catalogue_korvan_resources();
}

namespace {

using namespace winkit;

class ResourcesShown : public GuiTest {
 protected:
  void SetUp() override {
    select_catalogue(&catalogue_korvan_resources());
    GuiTest::SetUp();
    WMessageEnable(FieldChanged, 1);
    WMessageEnable(TabChanged, 1);
  }
  void TearDown() override {
    for (const int id : loaded_) WDialogUnload(id);
    GuiTest::TearDown();
    select_catalogue(nullptr);
  }
  // Loads a dialog and shows it modeless in a window of its own.
  void show(int id) {
    WDialogLoad(id);
    WDialogSelect(id);
    WDialogShow(-1, -1, 0, Modeless);
    loaded_.push_back(id);
  }
  static std::vector<int> shown_dialogs() {
    std::vector<int> ids;
    const auto& t = active_catalogue();
    for (std::size_t r = 0; r + kDialogInts <= t.DIALOG.size(); r += kDialogInts)
      if (t.DIALOG[r] != kClosingId && t.DIALOG[r + 4] != ds_grid_columns) ids.push_back(t.DIALOG[r]);
    return ids;
  }
  std::vector<int> loaded_;
};

}  // namespace

// Each field lies inside its dialog and its group box, no two fields overlap
// (a frame and its contents aside), and each caption fits its field in the
// dialog font as the kit measures it.
TEST_F(ResourcesShown, EveryDialogIsLaidOutInsideItsFramesAndCaptionsFit) {
  for (const int id : shown_dialogs()) {
    SCOPED_TRACE("dialog " + std::to_string(id));
    rc_dialog d;
    ASSERT_TRUE(yyrcdialogload(id, d));
    std::vector<rc_field> fs;
    ASSERT_TRUE(yyrcfieldload(id, fs));
    for (std::size_t i = 0; i < fs.size(); ++i) {
      const rc_field& f = fs[i];
      SCOPED_TRACE("field " + std::to_string(f.id));
      EXPECT_GE(f.x, 0);
      EXPECT_GE(f.y, 0);
      EXPECT_LE(f.x + f.width, d.width);
      EXPECT_LE(f.y + f.height, d.height);
      // Its group box: the last one before it in tab order whose area holds its corner.
      const rc_field* frame = nullptr;
      for (std::size_t k = 0; k < i; ++k)
        if (fs[k].kind == fk_group && f.x >= fs[k].x && f.x < fs[k].x + fs[k].width &&
            f.y >= fs[k].y && f.y < fs[k].y + fs[k].height)
          frame = &fs[k];
      if (frame && f.kind != fk_group) {
        EXPECT_LE(f.x + f.width, frame->x + frame->width) << "sticks out of frame " << frame->id;
        EXPECT_LE(f.y + f.height, frame->y + frame->height) << "sticks out of frame " << frame->id;
      }
      for (std::size_t k = 0; k < i; ++k) {
        const rc_field& g = fs[k];
        if ((f.kind == fk_group) != (g.kind == fk_group)) continue;  // a frame and its contents
        const bool apart = f.x >= g.x + g.width || g.x >= f.x + f.width ||
                           f.y >= g.y + g.height || g.y >= f.y + f.height;
        EXPECT_TRUE(apart) << "overlaps field " << g.id;
      }
      if (f.caption.empty() || (f.style & fs_image)) continue;
      const int font = std::max(yyrcfieldfont(id, f.id), 0);
      const double text = kit_text_units(f.caption, font);
      double room = f.width;
      switch (f.kind) {
        case fk_label: room -= 1; break;
        case fk_check:
        case fk_radio: room -= (f.style & fs_pushlike) ? 4 : 12; break;
        case fk_push: room -= 4; break;
        case fk_group: room -= 8; break;
        default: room -= 3; break;  // an entry's initial text
      }
      EXPECT_GT(text, 0.0);
      EXPECT_LE(text, room) << "caption \"" << f.caption << "\"";
    }
  }
}

// Every dialog the code shows, on each of its tabs, kept as a PNG at the
// size of the dialog shown; the dumps show what they hold.
TEST_F(ResourcesShown, ScreenshotOfEveryDialogTheCodeShows) {
  const std::filesystem::path shots = KORVAN_GUI_SHOTS;
  std::filesystem::create_directories(shots);
  // The main dialog on each of its seven tabs; every EoS page on its EoS and
  // V-CV tabs (shown in the main dialog); the Preferences on both tabs.
  std::vector<std::pair<std::string, std::vector<std::string>>> views;
  auto shot = [&](int shown, const std::string& name, std::vector<std::string> steps) {
    const std::string path = (shots / ("dialog_" + name + ".png")).string();
    std::remove(path.c_str());
    steps.push_back("shot " + std::to_string(shown) + " " + path);
    steps.push_back("log shot " + path);  // logged as "shot PATH"
    views.push_back({path, steps});
  };
  const int pages[] = {117, 118, 120, 123, 174, 160, 119};
  for (const int p : pages) shot(111, "111_" + std::to_string(p), {"tab 111 1011 " + std::to_string(p)});
  const std::map<int, std::pair<int, std::vector<int>>> eos = {
      {117, {1092, {158, 146, 152, 104}}}, {118, {1020, {106, 128, 131, 170}}},
      {120, {1227, {140, 103, 137, 193}}}, {123, {1257, {142, 145, 149, 178}}},
      {174, {1275, {105, 122, 136, 171}}}};
  for (const auto& [page, tabs] : eos)
    for (const int t : tabs.second)
      shot(111, "111_" + std::to_string(page) + "_" + std::to_string(t),
           {"tab 111 1011 " + std::to_string(page),
            "tab " + std::to_string(page) + " " + std::to_string(tabs.first) + " " + std::to_string(t)});
  for (const int id : {116, 166, 167, 169, 181, 182}) shot(id, std::to_string(id), {});
  shot(161, "161_173", {"tab 161 1300 173"});
  shot(161, "161_176", {"tab 161 1300 176"});
  // One dialog on the screen at a time: windows that overlap would show in
  // each other's pictures.
  std::string got;
  int on_screen = 0;
  for (const auto& v : views) {
    const int id = std::atoi(v.first.substr(v.first.rfind("dialog_") + 7).c_str());
    if (id != on_screen) {
      if (on_screen != 0) WDialogUnload(on_screen);
      show(id);
      on_screen = id;
    }
    std::vector<std::string> steps = v.second;
    if (id == 166) steps.push_back("dump 166");
    if (id == 111) steps.insert(steps.end(), {"items 158 1165", "items 106 1089"});
    script(steps);
    drain();
    got += log();
  }
  std::cout << got;  // the names of the screenshots, for a reader
  for (const auto& v : views) {
    SCOPED_TRACE(v.first);
    EXPECT_NE(got.find("shot " + v.first + "\n"), std::string::npos);
    EXPECT_EQ(got.find("shot failed: " + v.first), std::string::npos);
    const auto size = png_size(v.first);
    const int shown = std::atoi(v.first.substr(v.first.rfind("dialog_") + 7).c_str());
    rc_dialog d;
    ASSERT_TRUE(yyrcdialogload(shown, d));
    EXPECT_EQ(size.first, static_cast<int>(d.width * 1.5 + 0.5));
    EXPECT_EQ(size.second, static_cast<int>(d.height * 1.5 + 0.5));
  }
  for (const char* line : {"166 1103 kind 3 state 1: Pressure", "166 1107 kind 3 state 1: Temperature",
                           "166 1024 kind 1 state 1: Min:", "166 1041 kind 1 state 1: Max:",
                           "166 1055 kind 1 state 1: Step:", "166 1007 kind 1 state 1: Min:",
                           "166 1010 kind 1 state 1: Max:", "166 1001 kind 1 state 1: Step:",
                           "166 1 kind 8 state 1: OK", "166 2 kind 8 state 1: Cancel",
                           "166 1104 kind 6 state 1: 0.0000",
                           "items 158 1165: ---- None ---- | Berman 1988 | Fei 1995 | Modified HP1998 | "
                           "Kroll | Salje  low-T | HP 2011 | Mie-Gruneisen-Debye | Einstein oscillator\n",
                           "items 106 1089: ---- None ---- | Berman 1988 | Fei 1995 | Modified HP1998 | "
                           "Kroll | Salje  low-T\n"})
    EXPECT_NE(got.find(line), std::string::npos) << line;
}

// On an EoS tab (a child page) Return in an entry ends the edit and does not
// press the tab's default button "Export EoS"; in a pop-up it does press it.
TEST_F(ResourcesShown, DefaultButtonActsInPopupsOnlyNotOnAnEoSTab) {
  // The messages while the typing steps run.
  auto typed = [&](const std::string& step) {
    script({step});
    std::vector<std::pair<int, win_message>> got;
    int kind = 0;
    win_message m;
    for (int i = 0; i < 200; ++i) {
      WMessagePeek(kind, m);
      if (kind == FieldChanged || kind == PushButton) got.push_back({kind, m});
    }
    return got;
  };
  show(111);
  bool changed = false;
  for (const auto& [kind, m] : typed("type 158 1166 25.5")) {
    EXPECT_NE(kind, PushButton) << "button " << m.value1 << " of " << m.win << " pressed";
    if (kind == FieldChanged && m.win == 158 && m.value1 == 1166) changed = true;
  }
  EXPECT_TRUE(changed);
  WDialogSelect(158);
  float v = 0.0f;
  WDialogGetReal(1166, v);
  EXPECT_EQ(v, 25.5f);
  // "Export Conditions" (a pop-up): Return in an entry presses its default button OK.
  show(166);
  bool pressed = false;
  for (const auto& [kind, m] : typed("type 166 1104 1.5"))
    if (kind == PushButton && m.win == 166 && m.value1 == 1) pressed = true;
  EXPECT_TRUE(pressed);
}

// A number outside a field's catalogue range is read and reported as a
// conversion error; one inside it is not.
TEST_F(ResourcesShown, NumberOutsideTheFieldsRangeIsReportedOnGet) {
  show(121);
  WDialogSelect(121);
  struct Case { int put; int error; };
  for (const Case c : {Case{5, 0}, Case{-3, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.put);
    WDialogPutInteger(1036, c.put);
    int v = 99;
    WDialogGetInteger(1036, v);
    EXPECT_EQ(v, c.put);
    EXPECT_EQ(WInfoError(1) != 0, c.error != 0);
  }
  show(166);  // (F10.4) entries without a range take any number
  WDialogSelect(166);
  WDialogPutReal(1104, -1234.5f);
  float r = 0.0f;
  WDialogGetReal(1104, r);
  EXPECT_EQ(r, -1234.5f);
  EXPECT_EQ(WInfoError(1), 0);
}
