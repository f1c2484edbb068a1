// The root window, split panes, the status bar, the close box, exposes and
// screenshots; start-up without a display.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "gui_fixture.hpp"

namespace {

using namespace winkit;

// Leaves the exposes and resizes of the new window pending, so a caller must skip or use them up
// before it looks at the message it is after.
void open_split(std::vector<int>& panes) {
  WindowOpen(7, 20, 20, 1000, 680, 0, {0, 0, 0, 0}, "Korvan7-GUI Program");
  WindowSplit(2, {1024, 32}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0}, {"    ", "Plot"}, panes);
}

// The next message other than exposes and resizes, or kind 0 when none.
int next_kind(win_message& m) {
  int kind = 0;
  // The bound keeps an endless run of redraws from hanging the test: after 50 exposes or resizes
  // in a row the result is 0, as if nothing were waiting.
  for (int i = 0; i < 50; ++i) {
    WMessagePeek(kind, m);
    if (kind != PaneExpose && kind != Resize) return kind;
  }
  return 0;
}

TEST_F(GuiTest, CloseBoxOfTheMainWindowIsACloseRequest) {
  std::vector<int> panes;
  open_split(panes);
  script({"close main"});
  int kind = 0;
  win_message m;
  do WMessage(kind, m);
  while (kind == PaneExpose || kind == Resize);
  EXPECT_EQ(kind, CloseRequest);
  EXPECT_EQ(m.win, 0);
}

TEST_F(GuiTest, ABoxShownInARedrawDoesNotBringTheRedrawBack) {
  std::vector<int> panes;
  open_split(panes);
  ASSERT_EQ(panes.size(), 2u);
  int kind = 0;
  win_message m;
  // Fixed count with every message thrown away, so that a redraw counted further down can only
  // stem from the box.
  for (int i = 0; i < 50; ++i) WMessagePeek(kind, m);  // the first drawing
  // A handler that shows a box at each redraw: the box's exposes of the
  // pane are served from the backing image and ask for no redraw.
  script({"answer 1", "answer 1", "answer 1"});
  // Takes the first of the three answers. The other two serve boxes opened in the loop below,
  // which appear only if a redraw does come back; the loop's 100 turns bound such a cycle.
  WMessageBox(0, 4, 1, "Nothing to plot", "Information Message");
  int redraws = 0;
  for (int i = 0; i < 100; ++i) {
    WMessagePeek(kind, m);
    if (kind == PaneExpose || kind == Resize) {
      ++redraws;
      WMessageBox(0, 4, 1, "Nothing to plot", "Information Message");
    }
  }
  EXPECT_EQ(redraws, 0);
}

TEST_F(GuiTest, StatusBarShowsItsTextAndTheWindowGivesAScreenshot) {
  std::vector<int> panes;
  open_split(panes);
  WindowStatusBarParts(1, {-1});
  WindowOutStatusBar(1, "X: 1.50  Y: 2.25");
  std::string png = (scratch_ / "main.png").string();
  // The steps are queued here and run while drain() handles messages, so the log and the PNG can
  // be read only after it.
  script({"status", "shot main " + png});
  drain();
  EXPECT_NE(log().find("status 1: X: 1.50  Y: 2.25"), std::string::npos) << log();
  std::ifstream in(png, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file starts with a non-text byte followed by the letters, hence the offset of 1. If the
  // file could not be read, magic stays zeroed and the comparison fails.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(GuiTest, MouseClickInThePlotPaneGivesButtonAndPosition) {
  std::vector<int> panes;
  open_split(panes);
  win_message m;
  next_kind(m);
  // The last three numbers come back in the message: button 1 as value1, then 40 and 30 as x and
  // y.
  script({"mouse 2 1 40 30"});
  int kind = 0;
  do WMessage(kind, m);
  while (kind == PaneExpose || kind == Resize);
  EXPECT_EQ(kind, MouseButDown);
  EXPECT_EQ(m.value1, 1);
  EXPECT_EQ(m.x, 40);
  EXPECT_EQ(m.y, 30);
  EXPECT_GT(m.gx, 0.0f);
  EXPECT_LT(m.gy, 1.0f);
}

// No display, or one that does not answer: the message names the display
// tried and says what DISPLAY is for; exit status 1.
TEST(GuiStart, NoDisplayIsReportedAndExitsWithStatus1) {
  // In this style the child process starts the test binary afresh and runs this test up to the
  // death statement, rather than continuing from a fork of the current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* display;  // null: DISPLAY unset
    const char* shown;
  } cases[] = {
      {nullptr, "cannot open display: DISPLAY is not set; DISPLAY names the X display to open, "
                "such as :0"},
      {":98765", "cannot open display \":98765\" named by DISPLAY; DISPLAY names the X display "
                 "to open, such as :0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display == nullptr ? "unset" : c.display);
    // The environment is changed inside the statement, thus only in the child, and one case cannot
    // affect the next. The expected text is a pattern searched for in the child's stderr.
    EXPECT_EXIT(
        {
          if (c.display == nullptr)
            unsetenv("DISPLAY");
          else
            setenv("DISPLAY", c.display, 1);
          WInitialise(" ");
        },
        ::testing::ExitedWithCode(1), c.shown);
  }
}

}  // namespace

namespace {

using namespace winkit;

TEST_F(GuiTest, SplitWindowWithCatalogueToolbarsTooltipsAndStates) {
  WindowOpen(7, 20, 20, 1000, 680, 0, {30101, 0, 0, 0}, "Korvan7-GUI Program");
  std::vector<int> panes;
  // Dialog 202 goes into the first pane and toolbar 30102 into the second; a 0 leaves that place
  // empty.
  WindowSplit(2, {1024, 32}, {{0, 0, 0, 0}, {30102, 0, 0, 0}}, {202, 0}, {"    ", "Plot"}, panes);
  ASSERT_EQ(panes.size(), 2u);
  WindowStatusBarParts(1, {-1});
  // The second argument picks the state: 1 is enabled, 2 is ticked. So 40101 becomes disabled and
  // 40109 ticked, as the tooltips logged below report.
  WMenuSetState(40101, 1, 0);
  WMenuSetState(40109, 2, 1);
  EXPECT_EQ(WMenuGetState(40101, 1), 0);
  EXPECT_EQ(WMenuGetState(40109, 2), 1);
  std::filesystem::create_directories(KORVAN_GUI_SHOTS);
  std::string png = std::string(KORVAN_GUI_SHOTS) + "/main_window.png";
  script({"tooltip 40102", "tooltip 40101", "tooltip 40109", "command 40101", "command 40109",
          "shot main " + png});
  int kind = 0;
  win_message m;
  do WMessage(kind, m);
  while (kind == PaneExpose || kind == Resize);
  EXPECT_EQ(kind, MenuSelect);
  // The command on the disabled 40101 is refused and sends no message, so the first selection to
  // arrive is that of 40109.
  EXPECT_EQ(m.value1, 40109);
  EXPECT_EQ(WMenuGetState(40109, 2), 1);  // the program decides the tick
  drain();
  EXPECT_NE(log().find("tooltip 40102: Open data file\n"), std::string::npos) << log();
  EXPECT_NE(log().find("tooltip 40101: Close (disabled)"), std::string::npos);
  EXPECT_NE(log().find("tooltip 40109: Mark Point (ticked)"), std::string::npos);
  EXPECT_NE(log().find("refused command 40101"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(png)) << log();
  // The pane's dialog is in place and answers its fields.
  WDialogSelect(202);
  WDialogPutCheckBox(1270, 1);
  int state = 0;
  WDialogGetCheckBox(1270, state);
  EXPECT_EQ(state, 1);
}

}  // namespace

namespace {

using namespace winkit;

// A script file in the temporary folder, named by this process.
std::string steps_file(const std::string& name, const std::string& steps) {
  // A threadsafe death test runs the test body again in its child, which has another process
  // number and so writes and reads a script file of its own.
  std::string path = ::testing::TempDir() + name + "_" + std::to_string(getpid()) + ".txt";
  // The temporary stream closes at the end of this statement, so the steps are on disk before the
  // path is handed out.
  std::ofstream(path) << steps;
  return path;
}

TEST(GuiStart, ScriptNamedByTheEnvironmentAnswersTheProgramsBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string path = steps_file("env_script", "answer 2\n");
  // Status 0 needs the box to have returned answer 2; 5 marks a different answer and stays
  // distinct from the 1 of a failed start and the 3 of the watchdog.
  EXPECT_EXIT(
      {
        setenv("KORVAN_GUI_SCRIPT", path.c_str(), 1);
        WInitialise(" ");
        WMessageBox(3, 2, 1, "Update the parameters?", "Question");
        std::exit(WInfoDialog(4) == 2 ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
}

TEST(GuiStart, WatchdogEndsAScriptThatGetsStuck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string path = steps_file("stuck_script", "log waiting for a message that never comes\n");
  // The message loop in the child has no way out, so only the watchdog can end it, with status 3.
  EXPECT_EXIT(
      {
        setenv("KORVAN_GUI_SCRIPT", path.c_str(), 1);
        setenv("KORVAN_GUI_WATCHDOG", "1", 1);
        WInitialise(" ");
        WindowOpen(7, 20, 20, 300, 200, 0, {0, 0, 0, 0}, "Stuck");
        int kind = 0;
        win_message m;
        for (;;) WMessage(kind, m);
      },
      ::testing::ExitedWithCode(3), "watchdog");
  std::remove(path.c_str());
}

}  // namespace
