// Grids on the Xbae matrix, built from the test catalogue's grid 1026 (column
// dialog 204: 1 check box "A", 2 integer "G", 3 real "Temp(K)" (f7.2),
// 4 string "Legend", 5 option "Style", 6 push-like check box "..."): puts
// and gets per cell kind, reals that read back the value put, the user's
// typing, clicks and choices and the messages they post, states, colours
// and row counts.
#include <X11/Xlib.h>

#include "gui_fixture.hpp"

namespace {

using namespace winkit;

constexpr int kDialog = 201;
constexpr int kGrid = 1026;

class GridTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    WDialogLoad(kDialog);
    WDialogSelect(kDialog);
    WMessageEnable(FieldChanged, 1);
    WDialogShow(-1, -1, 0, Modeless);
  }
  void TearDown() override {
    WDialogUnload(kDialog);
    GuiTest::TearDown();
  }
  // The next field-changed message of the grid: its cells left and entered
  // as (column, row) pairs; false when none comes.
  static bool next_cells(int& left_col, int& left_row, int& col, int& row) {
    int kind = 0;
    win_message m;
    for (int i = 0; i < 50; ++i) {
      WMessagePeek(kind, m);
      if (kind == FieldChanged) {
        EXPECT_EQ(m.win, kDialog);
        EXPECT_EQ(m.value1, kGrid);
        EXPECT_EQ(m.value2, kGrid);
        WGridPos(m.x, left_col, left_row);
        WGridPos(m.y, col, row);
        return true;
      }
    }
    return false;
  }
  static std::string cell(int column, int row) {
    std::string text;
    WGridGetCellString(kGrid, column, row, text);
    return text;
  }
};

// A real put shows its edit format but reads back the value put, so that
// pages that read their grids after every event keep every digit.
TEST_F(GridTest, RealPutShowsItsFormatAndReadsBackTheValuePut) {
  struct Case {
    float value;
    std::string format, shown;
  } cases[] = {
      {1.23456789f, "(f8.4)", "  1.2346"},
      {160.123456f, "(f12.4)", "    160.1235"},
      {2.5e-5f, "(f12.4)", "      0.0000"},
      {-4.0001f, "", "  -4.00"},        // the column's own format (f7.2)
      {123456.7f, "(f7.2)", " 1.2E+05"},  // too wide: exponent form, the value kept
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ++row;
    WGridPutCellReal(kGrid, 3, row, c.value, c.format);
    EXPECT_EQ(cell(3, row), c.shown);
    float v = 0.0f;
    WGridGetCellReal(kGrid, 3, row, v);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(WInfoError(1), 0);
  }
  // What the matrix itself shows.
  script({"expectcell 201 1026 3 1 \"  1.2346\""});
  drain();
  EXPECT_EQ(script_failures(), 0) << log();
}

TEST_F(GridTest, TypedRealReadsWhatWasTypedAndEndsTheValuePut) {
  WGridPutCellReal(kGrid, 3, 1, 1.23456789f, "(f8.4)");
  script({"putcell 201 1026 3 1 2.5", "putcell 201 1026 3 2 1.2346"});
  drain();
  float v = 0.0f;
  WGridGetCellReal(kGrid, 3, 1, v);
  EXPECT_EQ(v, 2.5f) << log();
  WGridGetCellReal(kGrid, 3, 2, v);
  EXPECT_EQ(v, 1.2346f);
  // Empty or unreadable: -999 and the conversion error.
  WGridPutCellString(kGrid, 3, 3, "1.5x");
  WGridGetCellReal(kGrid, 3, 3, v);
  EXPECT_EQ(v, -999.0f);
  EXPECT_EQ(WInfoError(1), 1);
  int n = 0;
  WGridGetCellInteger(kGrid, 2, 4, n);
  EXPECT_EQ(n, -999);
  EXPECT_EQ(WInfoError(1), 1);
}

// Text typed into a real cell that is no finite single-precision number is
// refused with a box; the cell keeps its text and the value put, and no
// edit is posted.
TEST_F(GridTest, TypedRealThatIsNoNumberIsRefusedAndTheCellKept) {
  for (const std::string text : {"NaN", "Inf", "-inf", "1e39", "abc"}) {
    SCOPED_TRACE(text);
    WGridPutCellReal(kGrid, 3, 1, 1.23456789f, "(f8.4)");
    script({"putcell 201 1026 3 1 " + text, "answer 1", "expectcell 201 1026 3 1 \"  1.2346\""});
    drain();
    EXPECT_EQ(script_failures(), 0) << log();
    EXPECT_NE(log().find("box \"Error Message\": \"" + text + "\" is no number for this cell"),
              std::string::npos)
        << log();
    float v = 0.0f;
    WGridGetCellReal(kGrid, 3, 1, v);
    EXPECT_EQ(v, 1.23456789f);
    EXPECT_EQ(WInfoError(1), 0);
  }
}

// A click into a text cell and typed keys replace what the cell showed, as
// in a spreadsheet: a real, an integer and a text longer than the shown one.
TEST_F(GridTest, TypedKeysReplaceTheCellsText) {
  WGridPutCellReal(kGrid, 3, 1, 1.0f, "(f8.4)");
  WGridPutCellInteger(kGrid, 2, 2, 3);
  WGridPutCellString(kGrid, 4, 3, "Old");
  script({"typecell 201 1026 3 1 74.5", "typecell 201 1026 2 2 7",
          "typecell 201 1026 4 3 \"New Legend of MgO\""});
  drain();
  float v = 0.0f;
  WGridGetCellReal(kGrid, 3, 1, v);
  EXPECT_EQ(v, 74.5f) << log();
  int n = 0;
  WGridGetCellInteger(kGrid, 2, 2, n);
  EXPECT_EQ(n, 7) << log();
  EXPECT_EQ(cell(4, 3), "New Legend of MgO") << log();
}

// The program puts a cell again after the click that entered it (its
// handler of the move): the keys typed next still replace the whole text,
// whatever the cell's kind, and a text longer than the cell is taken whole.
TEST_F(GridTest, KeysTypedAfterTheProgramPutTheEnteredCellReplaceItsText) {
  struct Case {
    int column;
    void (*put)();
    const char* typed;
  } cases[] = {
      {3, [] { WGridPutCellReal(kGrid, 3, 1, 10.0f, "(f8.4)"); }, "161.25"},
      {2, [] { WGridPutCellInteger(kGrid, 2, 1, 3); }, "10"},
      {4, [] { WGridPutCellString(kGrid, 4, 1, "Old"); }, "A legend longer than the cell shows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    c.put();
    script({"clickcell 201 1026 " + std::to_string(c.column) + " 1"});
    drain();
    c.put();
    script({std::string("typekeys \"") + c.typed + "\"", "keys Return"});
    drain();
    std::string text;
    WGridGetCellString(kGrid, c.column, 1, text);
    EXPECT_EQ(text, c.typed) << log();
  }
}

// The keys of a cell being edited, as a user presses them: Return commits,
// Escape drops the edit, Up and Down commit and move to the next row, Home
// and End move within the text, a number longer than its format is taken.
TEST_F(GridTest, EditKeysCommitCancelAndMove) {
  struct Case {
    std::vector<std::string> steps;
    int column, row;
    std::string text;
  } cases[] = {
      {{"clickcell 201 1026 4 1", "keys 8 Return"}, 4, 1, "8"},
      {{"clickcell 201 1026 4 1", "keys 9 Escape", "clickcell 201 1026 4 2"}, 4, 1, "8"},
      {{"clickcell 201 1026 4 1", "keys Down 5 Up"}, 4, 2, "5"},
      {{"keys 6 Return"}, 4, 1, "6"},
      {{"keys Down Down 7 Tab"}, 4, 3, "7"},
      {{"clickcell 201 1026 4 3", "keys 8 Tab"}, 4, 3, "8"},
      {{"clickcell 201 1026 4 4", "keys End x Return"}, 4, 4, "Oldx"},
      {{"keys Home y Return"}, 4, 4, "yOldx"},
      {{"typecell 201 1026 3 4 1234.5678"}, 3, 4, "1234.5678"},
  };
  WGridPutCellString(kGrid, 4, 4, "Old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.back());
    script(c.steps);
    drain();
    EXPECT_EQ(cell(c.column, c.row), c.text) << log();
  }
  EXPECT_EQ(script_failures(), 0) << log();
}

// Every click that enters a text cell again selects its text, so that typed
// keys replace it: after Return or Escape left the editor on the cell, after
// a click elsewhere, after Tab.  A second click into the edit under way
// places the caret where it lands (right of the short text), as a user
// places it on purpose.  Each case starts on a dialog loaded afresh.
TEST_F(GridTest, EachClickIntoATextCellSelectsItsTextASecondPlacesTheCaret) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    int column;
    std::string text;
  } cases[] = {
      {"after Return", {"clickcell 201 1026 4 1", "keys 8 Return", "typecell 201 1026 4 1 9"}, 4, "9"},
      {"after Return, a real",
       {"clickcell 201 1026 3 1", "keys 2 Return", "typecell 201 1026 3 1 74.5"}, 3, "74.5"},
      {"after Return, an integer",
       {"clickcell 201 1026 2 1", "keys 1 Return", "typecell 201 1026 2 1 0"}, 2, "0"},
      {"after Return, each time",
       {"clickcell 201 1026 4 1", "keys 8 Return", "clickcell 201 1026 4 1", "keys 9 Return",
        "typecell 201 1026 4 1 7"}, 4, "7"},
      {"after Escape", {"clickcell 201 1026 4 1", "keys 9 Escape", "typecell 201 1026 4 1 7"}, 4, "7"},
      {"after a click elsewhere",
       {"clickcell 201 1026 4 1", "clickcell 201 1026 4 2", "typecell 201 1026 4 1 7"}, 4, "7"},
      {"after a click on an entry",
       {"clickcell 201 1026 4 1", "click 201 1017", "typecell 201 1026 4 1 7"}, 4, "7"},
      {"after Tab, the same cell again", {"typecell 201 1026 4 1 5", "typecell 201 1026 4 1 6"}, 4, "6"},
      {"a second click in the edit", {"clickcell 201 1026 4 1", "clickcell 201 1026 4 1", "keys x Return"}, 4,
       "Oldx"},
      {"a second click after Return's first",
       {"clickcell 201 1026 4 1", "keys 8 Return", "clickcell 201 1026 4 1", "clickcell 201 1026 4 1",
        "keys x Return"}, 4, "8x"},
      {"a second click on the cell after Return's",
       {"clickcell 201 1026 4 2", "keys 8 Return", "clickcell 201 1026 4 1", "clickcell 201 1026 4 1",
        "keys x Return"}, 4, "Oldx"},
      {"a click after keys that edit again",
       {"clickcell 201 1026 4 1", "keys 8 Return", "keys End x", "clickcell 201 1026 4 1", "keys y Return"}, 4,
       "8xy"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      WDialogUnload(kDialog);
      WDialogLoad(kDialog);
      WDialogSelect(kDialog);
      WDialogShow(-1, -1, 0, Modeless);
    }
    first = false;
    WGridPutCellInteger(kGrid, 2, 1, 3);
    WGridPutCellReal(kGrid, 3, 1, 1.0f, "(f8.4)");
    WGridPutCellString(kGrid, 4, 1, "Old");
    script(c.steps);
    drain();
    EXPECT_EQ(cell(c.column, 1), c.text) << log();
    EXPECT_EQ(script_failures(), 0) << log();
    EXPECT_EQ(log().find("refused"), std::string::npos) << log();
  }
  // What the user sees at a click after Return: the cell's text selected.
  std::filesystem::create_directories(KORVAN_GUI_SHOTS);
  const std::string png = std::string(KORVAN_GUI_SHOTS) + "/grid201_click_after_return.png";
  script({"clickcell 201 1026 4 2", "keys O l d Return", "clickcell 201 1026 4 2", "shot 201 " + png});
  drain();
  EXPECT_TRUE(std::filesystem::exists(png)) << log();
}

// Whole columns and all row labels in one call each: shown and read back as
// the cell routines put them; labels wider than the label column widen it.
TEST_F(GridTest, WholeColumnPutsAndRowLabelsInOneCall) {
  WGridRows(kGrid, 12);
  WGridPutCheckBox(kGrid, 1, {1, 0, 1});
  WGridPutInteger(kGrid, 2, {7, -3});
  WGridPutReal(kGrid, 3, {1.23456789f, 1.0e23f}, "(f8.4)");
  std::vector<std::string> labels;
  for (int r = 1; r <= 12; ++r) labels.push_back(std::to_string(100000 - 12 + r));
  WGridLabelRows(kGrid, labels);
  int box = -1;
  WGridGetCellCheckBox(kGrid, 1, 3, box);
  EXPECT_EQ(box, 1);
  int n = 0;
  WGridGetCellInteger(kGrid, 2, 2, n);
  EXPECT_EQ(n, -3);
  float v = 0.0f;
  WGridGetCellReal(kGrid, 3, 1, v);
  EXPECT_EQ(v, 1.23456789f);
  script({"expectcell 201 1026 3 1 \"  1.2346\"", "expectcell 201 1026 3 2 \" 1.0E+23\"",
          "expectcell 201 1026 2 1 \"7\"", "layout 201"});
  drain();
  EXPECT_EQ(script_failures(), 0) << log();
  EXPECT_EQ(log().find("row label"), std::string::npos) << log();
}

// Texts cross the kit as ISO 8859-1, typed or put, and keep to the column's
// length (80 for "Legend").
TEST_F(GridTest, TextCellsKeepLatin1LettersAndTheirLength) {
  WGridPutCellString(kGrid, 4, 1, "V (\xC5\xB3)");
  WGridPutCellString(kGrid, 4, 2, std::string(90, 'x'));
  script({"putcell 201 1026 4 3 \"Temp\xE9rature\"", "expectcell 201 1026 4 1 \"V (\xC5\xB3)\""});
  drain();
  EXPECT_EQ(script_failures(), 0) << log();
  EXPECT_EQ(cell(4, 1), "V (\xC5\xB3)");
  EXPECT_EQ(cell(4, 2), std::string(80, 'x'));
  EXPECT_EQ(cell(4, 3), "Temp\xE9rature");
}

TEST_F(GridTest, UserEditsAndMovesPostTheCellsLeftAndEntered) {
  struct Case {
    std::string step;
    int left_col, left_row, col, row;
  } cases[] = {
      // A click on a box toggles it: the cell names itself twice.
      {"clickcell 201 1026 1 3", 1, 3, 1, 3},
      // Typing into another cell: the move, then the edit.
      {"putcell 201 1026 2 5 4", 1, 3, 2, 5},
      {"", 2, 5, 2, 5},
      // A click on a menu cell pops up its items; choosing one names the cell.
      {"clickcell 201 1026 5 2", 2, 5, 5, 2},
      {"choosecell 201 1026 5 2 3", 5, 2, 5, 2},
      // Without the pop-up the choice moves there first.
      {"choosecell 201 1026 5 4 2", 5, 2, 5, 4},
      {"", 5, 4, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    if (!c.step.empty()) script({c.step});
    int lc = -1, lr = -1, col = -1, row = -1;
    ASSERT_TRUE(next_cells(lc, lr, col, row)) << log();
    EXPECT_EQ(lc, c.left_col);
    EXPECT_EQ(lr, c.left_row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
  }
  int lc = 0, lr = 0, col = 0, row = 0;
  EXPECT_FALSE(next_cells(lc, lr, col, row));
  int state = 0, n = 0, item = 0;
  std::string text;
  WGridGetCellCheckBox(kGrid, 1, 3, state);
  WGridGetCellInteger(kGrid, 2, 5, n);
  WGridGetCellMenu(kGrid, 5, 2, item, text);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(item, 3);
  EXPECT_EQ(text, "Dotted");
  std::vector<int> boxes;
  WGridGetCheckBox(kGrid, 1, boxes, 4);
  EXPECT_EQ(boxes, (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(GridTest, ReadOnlyAndDisabledCellsRefuseTheUser) {
  WGridPutCellReal(kGrid, 3, 4, 7.5f, "(f7.2)");
  WGridStateCell(kGrid, 3, 4, ReadOnly);
  WGridStateCell(kGrid, 1, 2, ReadOnly);
  WGridState(kGrid, 5, Disabled);
  script({"putcell 201 1026 3 4 9.0", "clickcell 201 1026 1 2", "choosecell 201 1026 5 1 2"});
  drain();
  EXPECT_NE(log().find("refused 201 1026 3 4"), std::string::npos) << log();
  EXPECT_NE(log().find("refused 201 1026 1 2"), std::string::npos) << log();
  EXPECT_NE(log().find("refused 201 1026 5 1"), std::string::npos) << log();
  int lc = 0, lr = 0, col = 0, row = 0;
  EXPECT_FALSE(next_cells(lc, lr, col, row));
  float v = 0.0f;
  WGridGetCellReal(kGrid, 3, 4, v);
  EXPECT_EQ(v, 7.5f);
  // Enabled again, the cell takes typing.
  WGridStateCell(kGrid, 3, 4, Enabled);
  script({"putcell 201 1026 3 4 9.0"});
  drain();
  WGridGetCellReal(kGrid, 3, 4, v);
  EXPECT_EQ(v, 9.0f);
  // A disabled grid refuses every cell.
  WDialogFieldState(kGrid, Disabled);
  script({"putcell 201 1026 3 5 1.0"});
  drain();
  EXPECT_NE(log().find("refused 201 1026 3 5"), std::string::npos) << log();
}

TEST_F(GridTest, ColourCellPaintsTheCell) {
  struct Case {
    int foreground, background;
    std::string painted;
  } cases[] = {
      {-1, 255, "fg 0 bg 255"},                  // red swatch, default text
      {16711680, -1, "fg 16711680 bg 16777215"},  // blue text on white
      {-1, -1, "fg 0 bg 16777215"},              // no colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.painted);
    WGridColourCell(kGrid, 4, 1, c.foreground, c.background);
    script({"colourcell 201 1026 4 1"});
    drain();
    EXPECT_NE(log().find("colour 201 1026 4 1: " + c.painted), std::string::npos) << log();
  }
}

// The current cell is drawn on a pale blue ground (16770252), the cell left
// on its own again; a cell with a ground of its own keeps it.  The matrix's
// own highlight would keep a record of every cell of the grid.
TEST_F(GridTest, TheCurrentCellIsDrawnOnAGroundOfItsOwn) {
  WGridColourCell(kGrid, 4, 3, -1, 255);
  struct Case {
    std::string step;
    std::vector<std::pair<int, std::string>> rows;  // (row of column 4, colours)
  } cases[] = {
      {"clickcell 201 1026 4 1", {{1, "fg 0 bg 16770252"}, {2, "fg 0 bg 16777215"}}},
      {"keys Down", {{1, "fg 0 bg 16777215"}, {2, "fg 0 bg 16770252"}}},
      {"keys Down", {{2, "fg 0 bg 16777215"}, {3, "fg 0 bg 255"}}},
      {"keys Down", {{3, "fg 0 bg 255"}, {4, "fg 0 bg 16770252"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    script({c.step});
    drain();
    for (const auto& [row, colours] : c.rows) {
      script({"colourcell 201 1026 4 " + std::to_string(row)});
      drain();
      EXPECT_NE(log().find("colour 201 1026 4 " + std::to_string(row) + ": " + colours), std::string::npos)
          << log();
    }
  }
  std::filesystem::create_directories(KORVAN_GUI_SHOTS);
  const std::string png = std::string(KORVAN_GUI_SHOTS) + "/grid201_current_cell.png";
  script({"shot 201 " + png});
  drain();
  EXPECT_TRUE(std::filesystem::exists(png)) << log();
  EXPECT_EQ(script_failures(), 0) << log();
}

TEST_F(GridTest, RowsTakeAnyCountAndColumnsTakeTheirDefinitions) {
  EXPECT_EQ(WInfoGrid(kGrid, 3), 500);
  WGridPutCellString(kGrid, 4, 2, "kept");
  WGridRows(kGrid, 600);
  EXPECT_EQ(WInfoGrid(kGrid, 3), 600);
  EXPECT_EQ(WInfoGrid(kGrid, 15), 600);
  EXPECT_EQ(cell(4, 2), "kept");
  WGridPutCellReal(kGrid, 3, 600, 300.0f, "(f7.2)");
  script({"expectcell 201 1026 3 600 \" 300.00\"", "putcell 201 1026 3 600 301.5"});
  drain();
  EXPECT_EQ(script_failures(), 0) << log();
  float v = 0.0f;
  WGridGetCellReal(kGrid, 3, 600, v);
  EXPECT_EQ(v, 301.5f);

  // Column 1 the box, 2 the integer, every further column the real.
  WGridColumns(kGrid, 8, {1, 2, 3});
  EXPECT_EQ(cell(4, 2), "");
  WGridPutCellReal(kGrid, 8, 1, 1.25f);
  EXPECT_EQ(cell(8, 1), "   1.25");
  WGridPutCellCheckBox(kGrid, 1, 1, 1);
  int state = 0;
  WGridGetCellCheckBox(kGrid, 1, 1, state);
  EXPECT_EQ(state, 1);
  WDialogClearField(kGrid);
  WGridGetCellCheckBox(kGrid, 1, 1, state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(cell(8, 1), "");
  WGridRows(kGrid, 0);
  EXPECT_EQ(WInfoGrid(kGrid, 3), 0);
}

// An option cell's items left open by a click, then the grid rebuilt, the
// items of another cell opened (the first click outside closes the open
// ones), or the dialog unloaded: the open menu is
// closed with its grabs, so that another X client can grab the pointer.
TEST_F(GridTest, OpenItemsAreClosedWithTheirGrabs) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::string open;
    void (*after)();
  } cases[] = {
      {"grid rebuilt", {"clickcell 201 1026 5 1"}, "items open 201 1026 5 1", [] { WGridRows(kGrid, 7); }},
      {"second cell", {"clickcell 201 1026 5 1", "clickcell 201 1026 5 2", "clickcell 201 1026 5 2"}, "items open 201 1026 5 2", nullptr},
      {"dialog unloaded", {"clickcell 201 1026 5 1"}, "items open 201 1026 5 1", [] { WDialogUnload(kDialog); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WDialogLoad(kDialog);
    WDialogSelect(kDialog);
    WDialogShow(-1, -1, 0, Modeless);
    script(c.steps);
    drain();
    EXPECT_NE(log().find(c.open), std::string::npos) << log();
    if (c.after) c.after();
    drain();
    // A click on the dialog while a box holds the modal grab: Xt looks at
    // the grabs it keeps (a destroyed menu's would be read after its free).
    WDialogLoad(kDialog);
    WDialogSelect(kDialog);
    WDialogShow(-1, -1, 0, Modeless);
    script({"click 201 2", "answer 1"});
    WMessageBox(0, 4, 1, "Grabs", "Information Message");
    EXPECT_EQ(log().find("refused"), std::string::npos) << log();
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const int grabbed = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    EXPECT_EQ(grabbed, GrabSuccess);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
  }
}

TEST_F(GridTest, MenuCellKeepsItsChoiceForAnItemOutOfRange) {
  WGridPutCellOption(kGrid, 5, 1, 4);
  WGridPutCellOption(kGrid, 5, 1, 6);  // the list has five items
  WGridPutCellOption(kGrid, 5, 1, -1);
  int item = 0;
  std::string text;
  WGridGetCellMenu(kGrid, 5, 1, item, text);
  EXPECT_EQ(item, 4);
  EXPECT_EQ(text, "Dashed");
  WGridClearCell(kGrid, 5, 1);
  WGridGetCellMenu(kGrid, 5, 1, item);
  EXPECT_EQ(item, 0);
}

TEST_F(GridTest, GridScreenshotIsAPng) {
  WGridLabelColumn(kGrid, 3, "T (K)");
  WGridLabelRow(kGrid, 1, "\xC5");
  for (int row = 1; row <= 4; ++row) {
    WGridPutCellCheckBox(kGrid, 1, row, row % 2);
    WGridPutCellInteger(kGrid, 2, row, row);
    WGridPutCellReal(kGrid, 3, row, 298.15f + 100.0f * row);
    WGridPutCellString(kGrid, 4, row, "Group " + std::to_string(row));
    WGridPutCellOption(kGrid, 5, row, row + 1);
  }
  WGridPutCellCheckBox(kGrid, 6, 2, 1);
  WGridColourCell(kGrid, 4, 1, -1, 255);
  WGridColourCell(kGrid, 4, 2, 16711680, -1);
  WGridStateCell(kGrid, 3, 4, ReadOnly);
  std::filesystem::create_directories(KORVAN_GUI_SHOTS);
  std::string png = std::string(KORVAN_GUI_SHOTS) + "/grid201.png";
  WGridPutCellString(kGrid, 4, 3, "V (\xC5\xB3)");
  script({"putcell 201 1026 4 4 \"\xC5" "x\"", "shot 201 " + png});
  drain();
  EXPECT_TRUE(std::filesystem::exists(png)) << log();
}

// Every click on a box toggles it, also on the box the last click made current
// and after the keyboard or a typed cell moved there.
TEST_F(GridTest, EachClickOnABoxTogglesIt) {
  struct Case { std::vector<std::string> steps; int column, row, state; } cases[] = {
      {{"clickcell 201 1026 1 3"}, 1, 3, 1},
      {{"clickcell 201 1026 1 3"}, 1, 3, 0},
      {{"space"}, 1, 3, 1},
      {{"clickcell 201 1026 1 3"}, 1, 3, 0},
      {{"putcell 201 1026 2 2 7", "clickcell 201 1026 1 2"}, 1, 2, 1},
      {{"clickcell 201 1026 1 2"}, 1, 2, 0},
      {{"putcell 201 1026 2 2 8", "clickcell 201 1026 1 2"}, 1, 2, 1},
      {{"clickcell 201 1026 5 2", "clickcell 201 1026 1 2"}, 1, 2, 0},
      {{"clickcell 201 1026 1 2"}, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.back());
    script(c.steps);
    drain();
    int state = -1;
    WGridGetCellCheckBox(kGrid, c.column, c.row, state);
    EXPECT_EQ(state, c.state) << log();
  }
}

TEST_F(GridTest, SpaceTogglesTheCurrentBoxUnlessItIsReadOnly) {
  script({"clickcell 201 1026 1 3", "space"});
  int lc = 0, lr = 0, col = 0, row = 0;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(next_cells(lc, lr, col, row)) << log();
    EXPECT_EQ(lc, 1);
    EXPECT_EQ(lr, 3);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 3);
  }
  int state = 1;
  WGridGetCellCheckBox(kGrid, 1, 3, state);
  EXPECT_EQ(state, 0);
  WGridStateCell(kGrid, 1, 3, ReadOnly);
  script({"space"});
  drain();
  EXPECT_FALSE(next_cells(lc, lr, col, row));
  WGridGetCellCheckBox(kGrid, 1, 3, state);
  EXPECT_EQ(state, 0);
}

}  // namespace

namespace {

// The layout check names a row label longer than the grid's label width
// (20 units: four characters of the matrix font) and passes one that fits.
TEST_F(GridTest, LayoutCheckNamesACutRowLabel) {
  struct label_case {
    const char* label;
    bool cut;
  };
  for (const label_case c : {label_case{"1234", false}, label_case{"12345", true},
                             label_case{"  do ", false}}) {
    SCOPED_TRACE(c.label);
    WGridLabelRow(kGrid, 2, c.label);
    script({"layout 201"});
    drain();
    const bool named = log().find("grid 1026: row label \"" + std::string(c.label) + "\" is cut") !=
                       std::string::npos;
    EXPECT_EQ(named, c.cut) << log();
  }
}

}  // namespace
