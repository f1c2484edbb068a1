// Dialogs of every field kind built from the test catalogue: the put and get
// contract, field states, the messages of the user's edits, modal dialogs
// and the close box.
#include "gui_fixture.hpp"
#include "png_image.hpp"

namespace {

using namespace winkit;

constexpr int kDialog = 201;

class DialogTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    WDialogLoad(kDialog);
    WDialogSelect(kDialog);
    WMessageEnable(FieldChanged, 1);
    WMessageEnable(TabChanged, 1);
  }
  void TearDown() override {
    WDialogUnload(kDialog);
    GuiTest::TearDown();
  }
  // The next message that is not a redraw, kind 0 when none comes.
  static int next(win_message& m) {
    int kind = 0;
    for (int i = 0; i < 50; ++i) {
      WMessagePeek(kind, m);
      if (kind != 0 && kind != PaneExpose && kind != Resize) return kind;
    }
    return 0;
  }
};

TEST_F(DialogTest, RealPutWithAFormatShowsItAndReadsBack) {
  struct Case {
    float value;
    std::string format, shown;
    float read;
  } cases[] = {
      {1.5f, "(f10.4)", "    1.5000", 1.5f},
      {-0.25f, "(F8.3)", "  -0.250", -0.25f},
      {123.456f, "", "  123.4560", 123.456f},  // the field's own format (f10.4)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    WDialogPutReal(1104, c.value, c.format);
    std::string text;
    WDialogGetString(1104, text);
    EXPECT_EQ(text, c.shown);
    float v = 0.0f;
    WDialogGetReal(1104, v);
    EXPECT_EQ(v, c.read);
    EXPECT_EQ(WInfoError(1), 0);
  }
}

TEST_F(DialogTest, EmptyOrBadRealReadsMinus999WithTheConversionError) {
  for (const std::string text : {"", "   ", "1.5x", "abc"}) {
    SCOPED_TRACE("'" + text + "'");
    WDialogPutString(1105, text);
    float v = 0.0f;
    WDialogGetReal(1105, v);
    EXPECT_EQ(v, -999.0f);
    EXPECT_EQ(WInfoError(1), 1);
    EXPECT_EQ(WInfoError(1), 0);  // reading cleared it
  }
}

// Text typed into a real entry that is no finite single-precision number
// is refused with a box as the edit ends; the entry shows its old text and
// posts nothing.  Numbers in range are taken.
TEST_F(DialogTest, TypedRealThatIsNoNumberIsRefusedAndTheOldValueKept) {
  WDialogShow(-1, -1, 0, Modeless);
  for (const std::string text : {"NaN", "nan", "Inf", "-inf", "1e39", "-1e39", "abc", "1.5x"}) {
    SCOPED_TRACE(text);
    WDialogPutReal(1104, 1.5f, "(f10.4)");
    script({"put 201 1104 " + text, "answer 1"});
    win_message m;
    EXPECT_EQ(next(m), 0);
    EXPECT_NE(log().find("box \"Error Message\": \"" + text +
                         "\" is no number for this field: please, give a finite number of at "
                         "most 3.4E+38 in size. The field keeps its value"),
              std::string::npos)
        << log();
    std::string shown;
    WDialogGetString(1104, shown);
    EXPECT_EQ(shown, "    1.5000");
    float v = 0.0f;
    WDialogGetReal(1104, v);
    EXPECT_EQ(v, 1.5f);
    EXPECT_EQ(WInfoError(1), 0);
  }
  for (const std::string text : {"1e38", "-0", "3.5", "1e-45"}) {
    SCOPED_TRACE(text);
    script({"put 201 1104 " + text});
    win_message m;
    EXPECT_EQ(next(m), FieldChanged);
    EXPECT_EQ(log().find("box \""), std::string::npos) << log();
    float v = 0.0f;
    WDialogGetReal(1104, v);
    EXPECT_EQ(v, std::strtof(text.c_str(), nullptr));
    EXPECT_EQ(WInfoError(1), 0);
  }
}

// A number too wide for the edit format is shown whole in exponent form of
// the format's width, never as asterisks.
TEST_F(DialogTest, RealTooWideForItsFormatShowsInExponentForm) {
  struct Case {
    float value;
    std::string format, shown;
  } cases[] = {
      {1.0e23f, "(f10.4)", " 1.000E+23"},
      {-1.0e23f, "(f10.4)", "-1.000E+23"},
      {123456.7f, "(f7.2)", " 1.2E+05"},
      {3.4e38f, "(F15.4)", "   3.400000E+38"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    WDialogPutReal(1104, c.value, c.format);
    std::string text;
    WDialogGetString(1104, text);
    EXPECT_EQ(text, c.shown);
  }
}

TEST_F(DialogTest, PutsPostNoMessageAndMissingFieldsAreNoOps) {
  WDialogPutString(1017, "Mg2SiO4");
  WDialogPutReal(1104, 2.0f, "(f10.4)");
  WDialogPutCheckBox(1270, 1);
  WDialogPutRadioButton(1045);
  WDialogPutOption(1043, 3);
  WDialogSetTab(1011, 203);
  WDialogPutString(9999, "nowhere");
  float v = 7.0f;
  WDialogGetReal(9999, v);
  EXPECT_EQ(v, 7.0f);
  win_message m;
  EXPECT_EQ(next(m), 0);
  int state = 0, radio = 0, item = 0, tab = 0;
  WDialogGetCheckBox(1270, state);
  WDialogGetRadioButton(1044, radio);
  WDialogGetMenu(1043, item);
  WDialogGetTab(1011, tab);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(radio, 2);
  EXPECT_EQ(item, 3);
  EXPECT_EQ(tab, 203);
}

TEST_F(DialogTest, MenusIgnoreAnItemOutOfRangeAndKeepTheirText) {
  WDialogPutMenu(1125, {"Pressure", "Temperature", "Volume"}, 2, 2);
  int item = 0;
  std::string text;
  WDialogGetMenu(1125, item, text);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(text, "Temperature");
  WDialogPutOption(1125, 3);  // only two items were given
  WDialogPutOption(1125, -1);
  WDialogGetMenu(1125, item, text);
  EXPECT_EQ(item, 2);
  WDialogPutOption(1125, 0);
  WDialogGetMenu(1125, item);
  EXPECT_EQ(item, 0);
  // The catalogue's own list and initial item.
  WDialogGetMenu(1043, item, text);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(text, "Solid");
}

TEST_F(DialogTest, FieldsOfTabPagesAnswerForTheirOwnDialog) {
  WDialogSelect(202);
  WDialogPutCheckBox(1270, 1);
  WDialogSelect(203);
  std::string text;
  WDialogGetString(1270, text);
  EXPECT_EQ(text, "A label with the check box's identifier");
  WDialogSelect(kDialog);
  int state = 1;
  WDialogGetCheckBox(1270, state);
  EXPECT_EQ(state, 0);
  WDialogSelect(203);
  int item = 0;
  WDialogGetMenu(1047, item, text);
  EXPECT_EQ(text, "---- None ----");
}

TEST_F(DialogTest, HiddenAndReadOnlyFieldsRefuseTheUser) {
  WDialogShow(-1, -1, 0, Modeless);
  WDialogPutString(1017, "kept");
  WDialogFieldState(1017, ReadOnly);
  script({"put 201 1017 typed", "get 201 1017"});
  drain();
  EXPECT_NE(log().find("refused 201 1017"), std::string::npos) << log();
  EXPECT_NE(log().find("201 1017 = kept"), std::string::npos) << log();
  win_message m;
  EXPECT_EQ(next(m), 0);

  WDialogFieldState(1017, Hidden);
  script({"put 201 1017 typed", "dump 201"});
  drain();
  EXPECT_NE(log().find("refused 201 1017"), std::string::npos);
  EXPECT_NE(log().find("201 1017 kind 4 state 3: kept"), std::string::npos) << log();

  WDialogFieldState(1017, Enabled);
  script({"put 201 1017 typed"});
  drain();
  std::string text;
  WDialogGetString(1017, text);
  EXPECT_EQ(text, "typed");
}

TEST_F(DialogTest, UserEditsPostFieldChangedWithBothValuesThatField) {
  WDialogShow(-1, -1, 0, Modeless);
  struct Case {
    std::string step;
    int field;
  } cases[] = {
      {"put 201 1104 2.5", 1104},
      {"tick 201 1270 1", 1270},
      {"tick 201 1045 1", 1045},
      {"choose 201 1043 4", 1043},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    script({c.step});
    win_message m;
    ASSERT_EQ(next(m), FieldChanged);
    EXPECT_EQ(m.win, kDialog);
    EXPECT_EQ(m.value1, c.field);
    EXPECT_EQ(m.value2, c.field);
    EXPECT_EQ(next(m), 0);
  }
  float v = 0.0f;
  WDialogGetReal(1104, v);
  EXPECT_EQ(v, 2.5f);
}

TEST_F(DialogTest, OptionThreeReportsEveryEditOfATextField) {
  WDialogShow(-1, -1, 0, Modeless);
  WDialogSelect(202);
  WDialogFieldOption(1384, 3, 1);
  script({"put 202 1384 [1 0 0]"});
  win_message m;
  ASSERT_EQ(next(m), FieldChanged);
  EXPECT_EQ(m.win, 202);
  EXPECT_EQ(m.value1, 1384);
  EXPECT_EQ(m.value2, 1384);
}

TEST_F(DialogTest, TabChangeByTheUserPostsTheTabsLeftAndEntered) {
  WDialogShow(-1, -1, 0, Modeless);
  WDialogTabState(1011, 203, 0);
  script({"tab 201 1011 203"});
  drain();
  EXPECT_NE(log().find("refused tab 203"), std::string::npos);
  WDialogTabState(1011, 203, 1);
  script({"tab 201 1011 203"});
  win_message m;
  ASSERT_EQ(next(m), TabChanged);
  EXPECT_EQ(m.value1, 202);
  EXPECT_EQ(m.value2, 203);
}

TEST_F(DialogTest, ModalDialogEndsWithItsButtonAndKeepsItsContents) {
  WDialogPutString(1017, "Fo90");
  script({"put 201 1104 3.25", "push 201 1"});
  WDialogShow(-1, -1, 0, Modal);
  EXPECT_EQ(WInfoDialog(1), 1);
  float v = 0.0f;
  WDialogGetReal(1104, v);
  EXPECT_EQ(v, 3.25f);
  std::string text;
  WDialogGetString(1017, text);
  EXPECT_EQ(text, "Fo90");
}

TEST_F(DialogTest, CloseBoxIsButtonTwoNeverACloseRequest) {
  script({"close 201"});
  WDialogShow(-1, -1, 0, Modal);
  EXPECT_EQ(WInfoDialog(1), 2);

  WDialogShow(-1, -1, 0, SemiModeless);
  script({"close 201"});
  win_message m;
  ASSERT_EQ(next(m), PushButton);
  EXPECT_EQ(m.win, kDialog);
  EXPECT_EQ(m.value1, 2);
}

// A shot of a dialog that reaches past the screen's edge fails in the log,
// and the script goes on.
TEST_F(DialogTest, ShotOfAWindowPastTheScreenEdgeFailsAndGoesOn) {
  WDialogShow(1100, 10, 0, Modeless);
  const std::string png = (scratch_ / "past.png").string();
  script({"shot 201 " + png, "log after the shot"});
  drain();
  EXPECT_NE(log().find("shot failed: " + png + "\nafter the shot\n"), std::string::npos) << log();
  EXPECT_FALSE(std::filesystem::exists(png));
}

// A ticked check box is drawn with a tick, near-black where the unticked box
// is not (Motif's own look only fills the box with a grey), and an
// unticked one without.
TEST_F(DialogTest, TickedCheckBoxShowsATick) {
  WDialogShow(-1, -1, 0, Modeless);
  const std::filesystem::path off = scratch_ / "off.png", on = scratch_ / "on.png";
  script({"shot 201 " + off.string(), "tick 202 1270 1", "shot 201 " + on.string()});
  drain();
  const png_image a = read_png(off), b = read_png(on);
  ASSERT_GT(a.width, 0) << log();
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  auto black = [](const png_image& p, int x, int y) {
    const int c = p.at(x, y);
    return (c & 255) < 64 && ((c >> 8) & 255) < 64 && ((c >> 16) & 255) < 64;
  };
  int tick = 0, changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        ++changed;
        tick += black(b, x, y);
        EXPECT_FALSE(black(a, x, y)) << x << ", " << y;
      }
  EXPECT_GT(changed, 0);
  EXPECT_GE(tick, 10) << changed << " pixels changed";
}

TEST_F(DialogTest, DialogScreenshotIsAPng) {
  WDialogShow(-1, -1, 0, Modeless);
  // Kept in the build tree for a reader to look at.
  std::filesystem::create_directories(KORVAN_GUI_SHOTS);
  std::string png = std::string(KORVAN_GUI_SHOTS) + "/dialog201.png";
  script({"shot 201 " + png});
  drain();
  EXPECT_TRUE(std::filesystem::exists(png)) << log();
}

}  // namespace

namespace {

// A push-like check box of one row shows its caption as a push button does:
// the layout check finds it whole.
TEST_F(DialogTest, LayoutCheckTakesPushLikeCaptionsAsButtons) {
  WDialogShow(-1, -1, 0, Modeless);
  script({"layout 201"});
  drain();
  EXPECT_EQ(log().find("field 1056:"), std::string::npos) << log();
  EXPECT_NE(log().find("layout 201: "), std::string::npos) << log();
}

// A box with its text on the left hides, disables and shows with its text.
TEST_F(DialogTest, TextOfABoxFollowsItsState) {
  WDialogShow(-1, -1, 0, Modeless);
  for (int state : {Hidden, Disabled, Enabled}) {
    SCOPED_TRACE(state);
    WDialogSelect(kDialog);
    WDialogFieldState(1270, state);
    script({"layout 201"});
    drain();
    EXPECT_EQ(log().find("field 1270: the text of the hidden box is shown"), std::string::npos) << log();
  }
}

}  // namespace

// A group box keeps its size when its caption changes, longer, shorter or
// cleared: the fields inside stay inside its frame.
TEST_F(DialogTest, GroupBoxKeepsItsFrameWhenItsCaptionChanges) {
  WDialogShow(-1, -1, 0, Modeless);
  for (const char* caption : {"Entries:[1 1 0]", "E", ""}) {
    SCOPED_TRACE(caption);
    WDialogSelect(kDialog);
    if (*caption) {
      WDialogPutString(1103, caption);
      std::string shown;
      WDialogGetString(1103, shown);
      EXPECT_EQ(shown, caption);
    } else {
      WDialogClearField(1103);
    }
    script({"layout 201"});
    drain();
    EXPECT_EQ(log().find("crosses the frame of field 1103"), std::string::npos) << log();
  }
}
