// Grids on the Xbae matrix: a grid field of a dialog, its columns taken from
// the catalogue's column dialog (one field per column: heading, cell kind,
// edit format, length, option list), and the WGrid* routines.  Columns and
// rows are numbered from 1.  The kit keeps every cell (text, value put,
// tick, menu item, state, colours); the matrix keeps none and draws each
// cell in view from the kit's copy.
//
// Cells by the kind of their column:
//   string, integer, real  typed into the matrix's own text field (the
//                          editor is placed only on such cells, its old text
//                          selected so that typed keys replace it, also at
//                          a click back into the editor after Return, Escape
//                          or the focus elsewhere, while a click into an edit
//                          under way places the caret; Up and
//                          Down go to the row above or below); a real put
//                          with an edit format shows the formatted text but
//                          reads back the value put, exactly, until the user
//                          types into the cell (the pages read their grids
//                          after every event, so the shown rounding must not
//                          creep into the values);
//   check box              a drawn box with a tick; a click on the cell,
//                          or the space bar on the current cell, toggles it.  A push-like box (the "..." cells)
//                          shows its caption raised, sunk while ticked;
//   option menu            the chosen item's text; a click on the cell pops
//                          up the column's items there, and choosing one sets
//                          the cell.
// A colour cell is any cell painted by WGridColourCell.
//
// States: the grid field's own (WDialogFieldState), a column's (WGridState:
// 0 disabled, 1 enabled, 2 read-only) and a cell's (WGridStateCell: 1
// enabled, 2 read-only, 3 hidden).  A cell takes typing, clicks and choices only when
// all three are enabled.
//
// Messages: every move to another cell, every committed edit that changed a
// text, every toggled box and every chosen item posts a field-changed message
// (kind 10) with both values the grid, x the cell left and y the cell
// entered, each packed as row * 1024 + column (0: no cell) for WGridPos.  An
// edit, a toggle or a choice names its own cell twice.
//
// The matrix draws with core X fonts (it has no Xft): a font set of the
// fixed font.  The test driver's steps putcell, clickcell (a click by XTest),
// typecell (a click by XTest, then its keys by XTest as the next steps),
// space (the space bar by XTest) and choosecell (on the popped-up items when
// a click opened them) act on one cell as the user would, refused where the
// cell takes no input.  The current cell is drawn on a pale blue ground.
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <X11/extensions/XTest.h>
#include <Xbae/Matrix.h>
#include <X11/keysym.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <map>

#include "kit/catalogue.hpp"
#include "kit/kit_state.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace winkit {
namespace detail {

namespace {
constexpr int kPackColumns = 1024;

int to_px(int units) { return static_cast<int>(units * dialog_unit + 0.5); }

// The room a cell gives its text: the cell's width less its margins, shadows
// and highlight borders on both sides (the matrix's settings below).
constexpr int kCellMargin = 2, kCellShadow = 1, kCellHighlight = 2;
constexpr int kCellFrame = 2 * (kCellMargin + kCellShadow + kCellHighlight);

// The longest text typed into a cell of a column without a length of its
// own (the matrix would hold it to the characters its width shows): more
// than any number or name a grid takes.
constexpr int kAnyLength = 80;

// The width of a character of the font the catalogue's grids are laid out for.
constexpr int kLayoutCharWidth = 6;

int char_width();
int format_chars(const std::string& format);
}  // namespace

struct grid_column {
  int kind = FieldString;
  std::string heading;
  std::string format;             // reals: the edit format
  int length = -1;                // texts: the longest accepted
  bool pushlike = false;          // check boxes shown as a button
  std::string caption;            // ... with the definition's caption
  std::vector<std::string> items;  // option menus
  int width = 60;                 // pixels
  int state = Enabled;
  // Numeric columns: the accepted range of the catalogue, when it gives one.
  bool has_range = false;
  double lowest = 0.0, highest = 0.0;
};

struct grid_cell {
  std::string text;               // what the cell shows
  bool exact = false;             // a real put, not edited since
  float value = 0.0f;             // ... and its value
  int check = 0;
  int item = 0;
  int state = Enabled;
  int foreground = -1, background = -1;
  // The shadow a push-like box was last given (-1: none since the matrix
  // was built).
  int shown_shadow = -1;
};

struct kit_grid {
  int dialog = 0, field = 0;
  Widget board = nullptr, matrix = nullptr, popup = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  int label_chars = 4;
  std::vector<grid_column> definitions;  // the column dialog's fields
  std::vector<grid_column> columns;
  std::vector<std::vector<grid_cell>> cells;  // [row - 1][column - 1]
  std::vector<std::string> row_labels;
  int current_column = 0, current_row = 0;
  int popup_column = 0, popup_row = 0;
  // The editor left on a cell by Return or Escape, or by a move of the
  // focus elsewhere, with no key pressed in it since: the next click into it
  // enters the cell again and selects its text, as a click from another
  // cell does; a click into an edit under way places the caret.
  bool select_at_click = false;
  // The editor's text selected as its cell was entered, no key typed and no
  // caret placed since: the first key typed replaces the whole text, also
  // where a redraw of the cell has dropped the selection.
  bool untouched = false;
  // A menu cell pressed: its items are posted when the button comes up, so
  // that a click leaves them open as an option menu's are.
  int pressed_column = 0, pressed_row = 0;
  // The UTF-8 texts of the last cells drawn that were not plain ASCII: the
  // matrix reads a drawn cell's text before it asks for the next ones.
  std::string drawn[8];
  int next_drawn = 0;
};

namespace {

int pack(int column, int row) { return column > 0 && row > 0 ? row * kPackColumns + column : 0; }

int rows_of(const kit_grid& g) { return static_cast<int>(g.cells.size()); }
int columns_of(const kit_grid& g) { return static_cast<int>(g.columns.size()); }

grid_cell* cell_at(kit_grid& g, int column, int row) {
  if (row < 1 || row > rows_of(g) || column < 1 || column > columns_of(g)) return nullptr;
  return &g.cells[row - 1][column - 1];
}

kit_field* field_of(const kit_grid& g) { return find_field(find_dialog(g.dialog), g.field); }

// The grid of the selected dialog's field, nullptr when it has none.
kit_grid* grid_of(int field) {
  kit_field* f = selected_field(field);
  return (f && f->kind == FieldGrid) ? f->grid.get() : nullptr;
}

bool is_text_kind(int kind) {
  return kind == FieldString || kind == FieldInteger || kind == FieldReal || kind == FieldDouble;
}

bool takes_input(kit_grid& g, int column, int row) {
  grid_cell* c = cell_at(g, column, row);
  kit_field* f = field_of(g);
  return c && f && f->state == Enabled && g.matrix && XtIsSensitive(g.matrix) &&
         g.columns[column - 1].state == Enabled && c->state == Enabled;
}

Pixel pixel_of(int colour) {
  static std::map<int, Pixel> cache;
  auto it = cache.find(colour);
  if (it != cache.end()) return it->second;
  kit_state& k = kit();
  XColor c{};
  c.red = static_cast<unsigned short>((colour & 255) * 257);
  c.green = static_cast<unsigned short>(((colour >> 8) & 255) * 257);
  c.blue = static_cast<unsigned short>(((colour >> 16) & 255) * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  Pixel p = BlackPixel(k.display, DefaultScreen(k.display));
  if (XAllocColor(k.display, DefaultColormap(k.display, DefaultScreen(k.display)), &c)) p = c.pixel;
  cache[colour] = p;
  return p;
}

int colour_of(Pixel p) {
  kit_state& k = kit();
  XColor c{};
  c.pixel = p;
  XQueryColor(k.display, DefaultColormap(k.display, DefaultScreen(k.display)), &c);
  return (c.red >> 8) + 256 * (c.green >> 8) + 65536 * (c.blue >> 8);
}

constexpr int kBlack = 0, kWhite = 0xffffff, kGreyText = 0x8c8c8c, kReadOnlyBack = 0xececec;
// The ground of the current cell (pale blue), unless the cell has its own.
constexpr int kCurrentBack = 0xffe4cc;

// The drawn check boxes, unticked and ticked; made once for the display.
Pixmap box_pixmap(bool ticked) {
  static Pixmap boxes[2] = {0, 0};
  Pixmap& pm = boxes[ticked ? 1 : 0];
  if (pm) return pm;
  kit_state& k = kit();
  int screen = DefaultScreen(k.display);
  const int size = 13;
  pm = XCreatePixmap(k.display, RootWindow(k.display, screen), size, size,
                     DefaultDepth(k.display, screen));
  GC gc = XCreateGC(k.display, pm, 0, nullptr);
  XSetForeground(k.display, gc, pixel_of(kWhite));
  XFillRectangle(k.display, pm, gc, 0, 0, size, size);
  XSetForeground(k.display, gc, pixel_of(0x505050));
  XDrawRectangle(k.display, pm, gc, 0, 0, size - 1, size - 1);
  if (ticked) {
    XSetForeground(k.display, gc, pixel_of(kBlack));
    XSetLineAttributes(k.display, gc, 2, LineSolid, CapRound, JoinRound);
    XPoint tick[3] = {{3, 6}, {5, 9}, {10, 3}};
    XDrawLines(k.display, pm, gc, tick, 3, CoordModeOrigin);
  }
  XFreeGC(k.display, gc);
  return pm;
}

// The colours a cell is drawn in: its own, else black on white for a cell
// that takes input, grey text in a disabled column, a grey ground where the
// cell is read-only.
void cell_colours(const kit_grid& g, const grid_cell& c, int column, int& fg, int& bg) {
  const grid_column& col = g.columns[static_cast<std::size_t>(column - 1)];
  const bool read_only = col.state != Enabled || c.state != Enabled;
  fg = c.foreground >= 0 ? c.foreground : (col.state == Disabled ? kGreyText : kBlack);
  bg = c.background >= 0 ? c.background : (read_only ? kReadOnlyBack : kWhite);
}

// The matrix holds no cells of its own: it asks for each cell it draws (and
// for the text of a cell it reads or opens for editing), and the kit answers
// from its copy.  A grid of many rows so costs the matrix only the cells in
// view, whatever it holds.
void draw_cell(Widget, XtPointer data, XtPointer call) {
  auto* g = static_cast<kit_grid*>(data);
  auto* cb = static_cast<XbaeMatrixDrawCellCallbackStruct*>(call);
  const int column = cb->column + 1, row = cb->row + 1;
  cb->type = XbaeString;
  cb->string = const_cast<char*>("");
  const grid_cell* c = cell_at(*g, column, row);
  if (c == nullptr) return;
  const grid_column& col = g->columns[static_cast<std::size_t>(column - 1)];
  if (c->state != Hidden) {
    if (col.kind == FieldCheckBox && !col.pushlike) {
      cb->type = XbaePixmap;
      cb->pixmap = box_pixmap(c->check != 0);
      cb->mask = XmUNSPECIFIED_PIXMAP;
    } else {
      const std::string& text = col.kind == FieldCheckBox ? col.caption : c->text;
      if (std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        cb->string = const_cast<char*>(text.c_str());
      } else {
        std::string& shown = g->drawn[g->next_drawn];
        g->next_drawn = (g->next_drawn + 1) % 8;
        shown = to_utf8(text);
        cb->string = const_cast<char*>(shown.c_str());
      }
    }
  }
  int fg = 0, bg = 0;
  cell_colours(*g, *c, column, fg, bg);
  if (column == g->current_column && row == g->current_row && c->background < 0) bg = kCurrentBack;
  cb->foreground = pixel_of(fg);
  cb->background = pixel_of(bg);
}

// A committed edit: the leave-cell callback has already taken the text into
// the kit's copy, which the matrix draws from.
void write_cell(Widget, XtPointer, XtPointer) {}

// The raised or sunk face of a push-like box, the one state of a cell that
// the matrix keeps itself.
void show_shadow(kit_grid& g, int column, int row) {
  grid_cell* c = cell_at(g, column, row);
  const grid_column& col = g.columns[static_cast<std::size_t>(column - 1)];
  if (c == nullptr || g.matrix == nullptr || col.kind != FieldCheckBox || !col.pushlike || c->state == Hidden)
    return;
  const int shadow = c->check ? XmSHADOW_IN : XmSHADOW_OUT;
  if (c->shown_shadow != shadow) XbaeMatrixSetCellShadow(g.matrix, row - 1, column - 1, static_cast<unsigned char>(shadow));
  c->shown_shadow = shadow;
}

// The text of a cell just entered stays selected while nothing was typed
// into it and no caret placed: the matrix sets the editor's text again when
// the cell is drawn again (the program puts the cells of a grid after every
// move), which drops the selection.
void keep_selection(kit_grid& g) {
  if (!g.untouched || g.matrix == nullptr) return;
  Widget edit = nullptr;
  XtVaGetValues(g.matrix, XmNtextField, &edit, nullptr);
  if (edit) XmTextSetSelection(edit, 0, XmTextGetLastPosition(edit), XtLastTimestampProcessed(XtDisplay(edit)));
}

// Shows one cell of the kit's copy in the matrix: drawn again if in view.
void show_cell(kit_grid& g, int column, int row) {
  if (cell_at(g, column, row) == nullptr || g.matrix == nullptr) return;
  show_shadow(g, column, row);
  XbaeMatrixRefreshCell(g.matrix, row - 1, column - 1);
  keep_selection(g);
}

// The faces of rows 1 to rows of a column of push-like boxes.
void show_shadows(kit_grid& g, int column, int rows) {
  const grid_column& col = g.columns[static_cast<std::size_t>(column - 1)];
  if (col.kind == FieldCheckBox && col.pushlike)
    for (int r = 1; r <= std::min(rows, rows_of(g)); ++r) show_shadow(g, column, r);
}

// Shows rows 1 to rows of a column: the cells in view drawn again at once.
void show_rows(kit_grid& g, int column, int rows) {
  if (g.matrix == nullptr || column < 1 || column > columns_of(g)) return;
  show_shadows(g, column, rows);
  XbaeMatrixRefreshColumn(g.matrix, column - 1);
  keep_selection(g);
}

void show_column(kit_grid& g, int column) { show_rows(g, column, rows_of(g)); }

void post_cells(kit_grid& g, int left, int entered) {
  kit_dialog* d = find_dialog(g.dialog);
  if (d == nullptr || d->show_type == Modal) return;
  win_message m;
  m.win = g.dialog;
  m.value1 = g.field;
  m.value2 = g.field;
  m.x = left;
  m.y = entered;
  post(FieldChanged, m);
}

// The current cell is drawn on the marking ground (draw_cell), so that the
// keyboard's place shows also on a box or a menu cell, which get no editor.
// Only the cell left and the cell entered are drawn again: the matrix's own
// highlight would make it keep a record for every cell of the grid, and
// walk them all at every scroll.
void mark_current(kit_grid& g, int column, int row) {
  const int left_column = g.current_column, left_row = g.current_row;
  g.current_column = column;
  g.current_row = row;
  if (g.matrix == nullptr) return;
  if ((left_column != column || left_row != row) && cell_at(g, left_column, left_row))
    XbaeMatrixRefreshCell(g.matrix, left_row - 1, left_column - 1);
  if (cell_at(g, column, row)) XbaeMatrixRefreshCell(g.matrix, row - 1, column - 1);
}

// The user has moved to a cell: a move posts the cell left and the one entered.
void move_to(kit_grid& g, int column, int row) {
  int left = pack(g.current_column, g.current_row);
  mark_current(g, column, row);
  if (left != pack(column, row)) post_cells(g, left, pack(column, row));
}

void changed_in_place(kit_grid& g, int column, int row) {
  mark_current(g, column, row);
  post_cells(g, pack(column, row), pack(column, row));
}

void choose_item(kit_grid& g, int column, int row, int item) {
  grid_cell* c = cell_at(g, column, row);
  const auto& items = g.columns[column - 1].items;
  if (c == nullptr || item < 1 || item > static_cast<int>(items.size())) return;
  c->item = item;
  c->text = items[item - 1];
  show_cell(g, column, row);
  changed_in_place(g, column, row);
}

void toggle_box(kit_grid& g, int column, int row) {
  grid_cell* c = cell_at(g, column, row);
  if (c == nullptr) return;
  c->check = c->check ? 0 : 1;
  show_cell(g, column, row);
  changed_in_place(g, column, row);
}

void menu_cell_chosen(Widget w, XtPointer data, XtPointer) {
  auto* g = static_cast<kit_grid*>(data);
  XtPointer item = nullptr;
  XtVaGetValues(w, XmNuserData, &item, nullptr);
  choose_item(*g, g->popup_column, g->popup_row,
              static_cast<int>(reinterpret_cast<std::intptr_t>(item)));
}

// An open items menu popped down before it goes: destroyed while posted, it
// would leave its grabs on Xt's list.
void close_items(kit_grid& g) {
  if (g.popup && XtIsManaged(g.popup)) XtUnmanageChild(g.popup);
}

void pop_up_items(kit_grid& g, int column, int row, XEvent* event) {
  close_items(g);
  if (g.popup) XtDestroyWidget(g.popup);
  // Posted here only, never by Motif's own button-3 handler on the matrix.
  Arg a[2];
  XtSetArg(a[0], XmNtearOffModel, XmTEAR_OFF_DISABLED);
  XtSetArg(a[1], XmNpopupEnabled, XmPOPUP_DISABLED);
  g.popup = XmCreatePopupMenu(g.matrix, const_cast<char*>("cellItems"), a, 2);
  const auto& items = g.columns[column - 1].items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    XmString s = make_string(items[i].empty() ? std::string(" ") : items[i]);
    Widget b = XtVaCreateManagedWidget(
        ("item" + std::to_string(i + 1)).c_str(), xmPushButtonWidgetClass, g.popup,
        XmNlabelString, s, XmNuserData,
        reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(i + 1)), nullptr);
    XmStringFree(s);
    XtAddCallback(b, XmNactivateCallback, menu_cell_chosen, &g);
  }
  g.popup_column = column;
  g.popup_row = row;
  XmMenuPosition(g.popup, &event->xbutton);
  XtManageChild(g.popup);
}

// ---- the matrix's callbacks

// The release of the button that pressed a menu cell posts its items: a
// menu posted while no button is down stays open until an item or a place
// outside it is clicked.
void button_released(Widget, XtPointer data, XEvent* event, Boolean*) {
  auto* g = static_cast<kit_grid*>(data);
  if (event->type != ButtonRelease || g->pressed_column == 0) return;
  const int column = g->pressed_column, row = g->pressed_row;
  g->pressed_column = g->pressed_row = 0;
  if (cell_at(*g, column, row) == nullptr || !takes_input(*g, column, row)) return;
  pop_up_items(*g, column, row, event);
}

void enter_cell(Widget, XtPointer data, XtPointer call) {
  auto* g = static_cast<kit_grid*>(data);
  auto* cb = static_cast<XbaeMatrixEnterCellCallbackStruct*>(call);
  // Only an open text cell gets the matrix's editor over it: placed on a
  // check box, the editor's blank face would hide the tick.
  cb->doit = False;
  cb->map = False;
  int column = cb->column + 1, row = cb->row + 1;
  if (cell_at(*g, column, row) == nullptr) return;
  const grid_column& col = g->columns[column - 1];
  bool open = takes_input(*g, column, row);
  bool pressed = cb->event && cb->event->type == ButtonPress;
  if (col.kind == FieldCheckBox && pressed && open) {
    toggle_box(*g, column, row);
    return;
  }
  move_to(*g, column, row);
  if (col.kind == FieldMenu && pressed && open && !col.items.empty()) {
    g->pressed_column = column;
    g->pressed_row = row;
  }
  // The old text selected, so that typed keys replace it.
  if (is_text_kind(col.kind) && open) cb->doit = cb->map = cb->select_text = True;
  g->untouched = is_text_kind(col.kind) && open;
  g->select_at_click = false;
}

void leave_cell(Widget, XtPointer data, XtPointer call) {
  auto* g = static_cast<kit_grid*>(data);
  auto* cb = static_cast<XbaeMatrixLeaveCellCallbackStruct*>(call);
  cb->doit = True;
  g->untouched = false;
  int column = cb->column + 1, row = cb->row + 1;
  grid_cell* c = cell_at(*g, column, row);
  if (c == nullptr || !is_text_kind(g->columns[column - 1].kind)) return;
  std::string typed = to_latin1(cb->value ? cb->value : "");
  if (typed == c->text) return;
  const grid_column& col = g->columns[column - 1];
  if (col.kind == FieldReal || col.kind == FieldInteger) {
    // An integer cell without a range of its own takes what an int holds.
    std::string why = col.kind == FieldReal ? refused_real(typed, false, "cell") : std::string();
    if (why.empty() && (col.has_range || col.kind == FieldInteger))
      why = col.has_range ? refused_in_range(typed, col.kind == FieldInteger, col.lowest, col.highest, "cell")
                          : refused_in_range(typed, true, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max(), "cell");
    if (!why.empty()) {
      // The edit is dropped: the editor shows the cell's text again.
      cb->doit = False;
      Widget edit = nullptr;
      XtVaGetValues(g->matrix, XmNtextField, &edit, nullptr);
      if (edit && XmIsTextField(edit))
        XmTextFieldSetString(edit, const_cast<char*>(to_utf8(c->text).c_str()));
      else if (edit && XmIsText(edit))
        XmTextSetString(edit, const_cast<char*>(to_utf8(c->text).c_str()));
      show_refusal_later(why);
      return;
    }
  }
  c->text = typed;
  c->exact = false;
  changed_in_place(*g, column, row);
}

// Space on the current cell toggles its box, as a click does; Up and Down
// end the edit and go to the cell above or below.
void key_pressed(Widget, XtPointer data, XEvent* event, Boolean*) {
  auto* g = static_cast<kit_grid*>(data);
  if (event->type != KeyPress) return;
  KeySym sym = XLookupKeysym(&event->xkey, 0);
  // Return commits and Escape drops the edit; any other key edits again.
  if (!IsModifierKey(sym))
    g->select_at_click = sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape;
  // A key that moves the caret keeps the text.
  if (sym == XK_Left || sym == XK_Right || sym == XK_Home || sym == XK_End || sym == XK_KP_Left ||
      sym == XK_KP_Right || sym == XK_KP_Home || sym == XK_KP_End)
    g->untouched = false;
  int column = g->current_column, row = g->current_row;
  if (cell_at(*g, column, row) == nullptr) return;
  if (sym == XK_Up || sym == XK_Down || sym == XK_KP_Up || sym == XK_KP_Down) {
    const int next = row + (sym == XK_Up || sym == XK_KP_Up ? -1 : 1);
    if (cell_at(*g, column, next)) XbaeMatrixEditCell(g->matrix, next - 1, column - 1);
    return;
  }
  if (sym != XK_space) return;
  if (g->columns[column - 1].kind == FieldCheckBox && takes_input(*g, column, row))
    toggle_box(*g, column, row);
}

// A click into the editor that enters its cell again: the whole text
// selected once the text field has placed its caret, unless the user
// dragged over a part of it.
void editor_clicked(Widget edit, XtPointer data, XEvent* event, Boolean*) {
  auto* g = static_cast<kit_grid*>(data);
  if (event->type != ButtonRelease || event->xbutton.button != Button1) return;
  // A click into an edit under way places the caret.
  g->untouched = g->select_at_click;
  if (!g->select_at_click) return;
  g->select_at_click = false;
  XmTextPosition left = 0, right = 0;
  if (!XmTextGetSelectionPosition(edit, &left, &right) || left == right)
    XmTextSetSelection(edit, 0, XmTextGetLastPosition(edit), event->xbutton.time);
  else
    g->untouched = false;
}

// The first key typed into a text just entered replaces all of it.
void editor_modified(Widget edit, XtPointer data, XtPointer call) {
  auto* g = static_cast<kit_grid*>(data);
  auto* cb = static_cast<XmTextVerifyCallbackStruct*>(call);
  if (!g->untouched || cb->event == nullptr) return;
  g->untouched = false;
  cb->startPos = 0;
  cb->endPos = XmTextGetLastPosition(edit);
}

void editor_left(Widget, XtPointer data, XtPointer) { static_cast<kit_grid*>(data)->select_at_click = true; }

// ---- building

grid_column column_of(int coldialog, const rc_field& rf) {
  grid_column c;
  c.kind = rf.kind == FieldDouble ? FieldReal : rf.kind;
  if (!is_text_kind(c.kind) && c.kind != FieldCheckBox && c.kind != FieldMenu) c.kind = FieldString;
  c.heading = rf.caption;
  c.caption = rf.caption;
  c.pushlike = (rf.style & fs_pushlike) != 0;
  // A read-only column of the catalogue takes no typing (a colour swatch).
  if (rf.style & fs_readonly) c.state = ReadOnly;
  if (yyrcfieldformatcheck(coldialog, rf.id) > 0) yyrcfieldformatload(coldialog, rf.id, c.format);
  c.length = yyrcfieldlength(coldialog, rf.id);
  int count = 0, initial = 0;
  yyrcfieldmenucheck(coldialog, rf.id, count, initial);
  if (count > 0) yyrcfieldmenuload(coldialog, rf.id, c.items);
  if (c.kind == FieldInteger || c.kind == FieldReal)
    c.has_range = yyrcfieldrange(coldialog, rf.id, c.lowest, c.highest);
  c.width = std::max(to_px(rf.width), 16);
  // The catalogue's widths hold characters of the 6-pixel font the grids
  // are laid out for: a wider font of the server gets as many characters.
  if (is_text_kind(c.kind) && char_width() > kLayoutCharWidth)
    c.width = std::max(c.width, (c.width - kCellFrame) / kLayoutCharWidth * char_width() + kCellFrame);
  if (c.kind == FieldReal) c.width = std::max(c.width, format_chars(c.format) * char_width() + kCellFrame);
  return c;
}

// The matrix draws with core X fonts only (no Xft), from the rendition of
// the default locale's tag: a font set of the fixed font, so that UTF-8
// texts show their Latin-1 letters.  Made once for the display.  The set is
// made here, not by Xt's string converter: few X servers (none with only
// the fonts Xvfb has built in) hold a 13-pixel font of every charset of the
// UTF-8 locale (Greek, Cyrillic, Chinese, Japanese, Korean...), and the
// converter warns of the missing ones at every start, while the grids show
// Latin-1 texts, which the fixed font holds.  Only when no set can be made
// at all is the name left to the converter, and its warning stands.
//
// The grids are laid out for the 6 x 13 fixed font, which X servers hold
// among their built-in fonts and a desktop's misc fonts hold too: its set
// is asked for first, alone, since the matrix gives a row label and a cell
// the widest character of the whole set (a double-width Japanese font in it
// would double them).  Without it, the nearest 13-pixel fixed font or any
// "fixed", and the columns are measured from the font given.
XmRenderTable matrix_fonts(Widget parent) {
  static XmRenderTable table = nullptr;
  if (table) return table;
  static char laid_out[] = "-*-fixed-medium-r-semicondensed--13-*-*-*-c-60-*";
  static char nearest[] = "-*-fixed-medium-r-*--13-*-*-*-*-*-*-*,fixed";
  XFontSet set = nullptr;
  for (char* name : {laid_out, nearest}) {
    char** missing = nullptr;
    int missing_count = 0;
    char* absent_glyph = nullptr;
    set = XCreateFontSet(XtDisplay(parent), name, &missing, &missing_count, &absent_glyph);
    if (missing != nullptr) XFreeStringList(missing);
    if (set != nullptr) break;
  }
  Arg a[2];
  XtSetArg(a[0], XmNfontType, XmFONT_IS_FONTSET);
  if (set != nullptr)
    XtSetArg(a[1], XmNfont, set);
  else
    XtSetArg(a[1], XmNfontName, nearest);
  XmRendition r = XmRenditionCreate(parent, const_cast<char*>("_MOTIF_DEFAULT_LOCALE"), a, 2);
  table = XmRenderTableAddRenditions(nullptr, &r, 1, XmMERGE_REPLACE);
  XmRenditionFree(r);
  return table;
}

std::vector<grid_cell> fresh_row(const kit_grid& g) { return std::vector<grid_cell>(g.columns.size()); }

// Width of one character of the matrix's font (a fixed-width font).
int char_width() {
  static int width = 0;
  if (width > 0) return width;
  XmString s = XmStringCreateLocalized(const_cast<char*>("0000000000"));
  const Dimension w = XmStringWidth(matrix_fonts(kit().top), s);
  XmStringFree(s);
  width = std::max(1, (static_cast<int>(w) + 9) / 10);
  return width;
}

// Width of the field an edit format writes ("(f10.4)": 10), by the formatter
// itself; 0 for no format.
int format_chars(const std::string& format) {
  std::string f = tarn::trim(format);
  if (f.empty()) return 0;
  if (f.front() != '(') f = "(" + f + ")";
  const std::string text = tarn::fformat(f, {0.0f});
  return text.rfind("*** bad format", 0) == 0 ? 0 : static_cast<int>(text.size());
}

// A column wide enough for a text of that many characters.  The matrix
// then reads the width of the column its editor is attached to, which is
// -1 (before its widths) while no cell is being edited: the editor is
// attached to the widened column for the change, and detached again.
void widen_for(kit_grid& g, int column, int chars) {
  grid_column& col = g.columns[static_cast<std::size_t>(column - 1)];
  const int needed = chars * char_width() + kCellFrame;
  if (col.width >= needed) return;
  col.width = needed;
  if (g.matrix == nullptr) return;
  Widget edit = nullptr;
  XtVaGetValues(g.matrix, XmNtextField, &edit, nullptr);
  int attached = -1;
  if (edit) XtVaGetValues(edit, XmNattachColumn, &attached, nullptr);
  const bool detached = edit && attached < 0 && rows_of(g) > 0;
  if (detached) XtVaSetValues(edit, XmNattachRow, 0, XmNattachColumn, column - 1, nullptr);
  XbaeMatrixSetColumnWidth(g.matrix, column - 1, needed);
  if (detached) XtVaSetValues(edit, XmNattachRow, -1, XmNattachColumn, -1, nullptr);
  keep_selection(g);
}

// (Re)creates the matrix from the kit's copy of the grid.
void build_matrix(kit_grid& g) {
  kit_field* f = field_of(g);
  close_items(g);
  if (g.matrix) XtDestroyWidget(g.matrix);
  g.matrix = nullptr;
  g.popup = nullptr;
  g.untouched = false;
  int rows = rows_of(g), columns = columns_of(g);
  if (columns == 0) rows = 0;
  std::vector<std::string> headings, labels;
  std::vector<String> heading_ptrs, label_ptrs;
  std::vector<short> widths;
  std::vector<int> lengths;
  std::vector<unsigned char> alignments;
  for (const grid_column& c : g.columns) {
    headings.push_back(to_utf8(c.heading));
    widths.push_back(static_cast<short>(c.width));
    lengths.push_back(c.length > 0 ? c.length : kAnyLength);
    alignments.push_back(c.kind == FieldInteger || c.kind == FieldReal ? XmALIGNMENT_END
                         : c.kind == FieldCheckBox                     ? XmALIGNMENT_CENTER
                                                                       : XmALIGNMENT_BEGINNING);
  }
  for (int r = 0; r < rows; ++r) labels.push_back(to_utf8(g.row_labels[r]));
  for (auto& h : headings) heading_ptrs.push_back(const_cast<char*>(h.c_str()));
  for (auto& l : labels) label_ptrs.push_back(const_cast<char*>(l.c_str()));
  Arg a[26];
  int n = 0;
  XtSetArg(a[n], XmNx, g.x); ++n;
  XtSetArg(a[n], XmNy, g.y); ++n;
  XtSetArg(a[n], XmNwidth, g.width); ++n;
  XtSetArg(a[n], XmNheight, g.height); ++n;
  XtSetArg(a[n], XmNrows, rows); ++n;
  XtSetArg(a[n], XmNcolumns, columns); ++n;
  XtSetArg(a[n], XmNcolumnWidthInPixels, True); ++n;
  XtSetArg(a[n], XmNrowLabelWidth, static_cast<short>(g.label_chars)); ++n;
  XtSetArg(a[n], XmNrowLabelAlignment, XmALIGNMENT_BEGINNING); ++n;
  XtSetArg(a[n], XmNcellMarginHeight, 0); ++n;
  XtSetArg(a[n], XmNcellMarginWidth, kCellMargin); ++n;
  XtSetArg(a[n], XmNcellShadowThickness, kCellShadow); ++n;
  XtSetArg(a[n], XmNcellHighlightThickness, kCellHighlight); ++n;
  XtSetArg(a[n], XmNgridType, XmGRID_CELL_LINE); ++n;
  XtSetArg(a[n], XmNfill, True); ++n;
  XtSetArg(a[n], XmNtraverseFixedCells, False); ++n;
  XtSetArg(a[n], XmNrenderTable, matrix_fonts(g.board)); ++n;
  if (columns > 0) {
    XtSetArg(a[n], XmNcolumnWidths, widths.data()); ++n;
    XtSetArg(a[n], XmNcolumnMaxLengths, lengths.data()); ++n;
    XtSetArg(a[n], XmNcolumnAlignments, alignments.data()); ++n;
    XtSetArg(a[n], XmNcolumnLabels, heading_ptrs.data()); ++n;
  }
  if (rows > 0) {
    XtSetArg(a[n], XmNrowLabels, label_ptrs.data()); ++n;
  }
  std::string name = "f" + std::to_string(g.field);
  g.matrix = XtCreateWidget(name.c_str(), xbaeMatrixWidgetClass, g.board, a, n);
  XtAddCallback(g.matrix, XmNenterCellCallback, enter_cell, &g);
  XtAddCallback(g.matrix, XmNleaveCellCallback, leave_cell, &g);
  XtAddCallback(g.matrix, XmNdrawCellCallback, draw_cell, &g);
  XtAddCallback(g.matrix, XmNwriteCellCallback, write_cell, &g);
  XtAddEventHandler(g.matrix, KeyPressMask, False, key_pressed, &g);
  XtAddEventHandler(g.matrix, ButtonReleaseMask, False, button_released, &g);
  {
    Widget clip = nullptr, edit = nullptr;
    XtVaGetValues(g.matrix, XmNclipWindow, &clip, XmNtextField, &edit, nullptr);
    if (clip) XtAddEventHandler(clip, KeyPressMask, False, key_pressed, &g);
    if (clip) XtAddEventHandler(clip, ButtonReleaseMask, False, button_released, &g);
    if (edit) XtAddEventHandler(edit, KeyPressMask, False, key_pressed, &g);
    if (edit) XtAddEventHandler(edit, ButtonReleaseMask, False, editor_clicked, &g);
    if (edit) XtAddCallback(edit, XmNlosingFocusCallback, editor_left, &g);
    if (edit) XtAddCallback(edit, XmNmodifyVerifyCallback, editor_modified, &g);
  }
  // A new matrix has the raised face on every cell: the push-like boxes
  // get theirs.
  for (auto& row : g.cells)
    for (grid_cell& cell : row) cell.shown_shadow = -1;
  for (int c = 1; c <= columns; ++c) show_shadows(g, c, rows);
  if (f) {
    f->widget = g.matrix;
    if (f->state == Disabled) XtSetSensitive(g.matrix, False);
    if (f->state == Hidden) return;
  }
  XtManageChild(g.matrix);
  // The matrix asks for its preferred size; the dialog's layout holds.
  XtVaSetValues(g.matrix, XmNwidth, g.width, XmNheight, g.height, nullptr);
}

}  // namespace

void build_grid(kit_dialog& d, kit_field& f, int x, int y, int width, int height, Widget board) {
  auto g = std::make_shared<kit_grid>();
  f.grid = g;
  g->dialog = d.id;
  g->field = f.id;
  g->board = board;
  g->x = x;
  g->y = y;
  g->width = width;
  g->height = height;
  int ncols = 0, nrows = 0, coldialog = 0, labelwidth = 0;
  yyrcfieldgridcheck(d.id, f.id, ncols, nrows, coldialog, labelwidth);
  std::vector<rc_field> defs;
  if (coldialog > 0) yyrcfieldload(coldialog, defs);
  for (const rc_field& rf : defs) g->definitions.push_back(column_of(coldialog, rf));
  if (labelwidth > 0) g->label_chars = std::max(2, to_px(labelwidth) / 7);
  int columns = std::max(ncols, 0);
  for (int c = 1; c <= columns && !g->definitions.empty(); ++c)
    g->columns.push_back(g->definitions[std::min<std::size_t>(c, g->definitions.size()) - 1]);
  g->row_labels.assign(static_cast<std::size_t>(std::max(nrows, 0)), std::string());
  if (nrows > 0) yyrcfieldgridload(d.id, f.id, g->row_labels);
  g->row_labels.resize(static_cast<std::size_t>(std::max(nrows, 0)));
  g->cells.assign(g->row_labels.size(), fresh_row(*g));
  build_matrix(*g);
}

void grow_grid(kit_field& f, int extra) {
  if (!f.grid || extra <= 0) return;
  kit_grid& g = *f.grid;
  g.height += extra;
  if (g.matrix) XtVaSetValues(g.matrix, XmNheight, g.height, nullptr);
}

void clear_grid(kit_field& f) {
  if (!f.grid) return;
  kit_grid& g = *f.grid;
  for (int r = 1; r <= rows_of(g); ++r)
    for (int c = 1; c <= columns_of(g); ++c) {
      grid_cell& cell = g.cells[r - 1][c - 1];
      cell.text.clear();
      cell.exact = false;
      cell.check = 0;
      cell.item = 0;
    }
  for (int c = 1; c <= columns_of(g); ++c) show_column(g, c);
}

void close_grid_items(kit_field& f) {
  if (f.grid) close_items(*f.grid);
}

void commit_grid_edit(kit_field& f) {
  if (f.grid && f.grid->matrix) XbaeMatrixCommitEdit(f.grid->matrix, False);
}

// ---- the test driver's steps

bool grid_type(kit_field& f, int column, int row, const std::string& text) {
  if (!f.grid || f.state == Hidden) return false;
  kit_grid& g = *f.grid;
  if (!takes_input(g, column, row) || !is_text_kind(g.columns[column - 1].kind)) return false;
  // As a user would: into the cell's edit field, then Enter ends the edit.
  XbaeMatrixEditCell(g.matrix, row - 1, column - 1);
  Widget edit = nullptr;
  XtVaGetValues(g.matrix, XmNtextField, &edit, nullptr);
  if (edit == nullptr) return false;
  // The matrix edits in a text widget of its own kind.
  if (XmIsTextField(edit))
    XmTextFieldSetString(edit, const_cast<char*>(to_utf8(text).c_str()));
  else if (XmIsText(edit))
    XmTextSetString(edit, const_cast<char*>(to_utf8(text).c_str()));
  else
    return false;
  XbaeMatrixCommitEdit(g.matrix, True);
  return true;
}

bool grid_click(kit_field& f, int column, int row) {
  if (!f.grid || f.state == Hidden) return false;
  kit_grid& g = *f.grid;
  if (!takes_input(g, column, row) || !XtIsRealized(g.matrix)) return false;
  kit_state& k = kit();
  XbaeMatrixMakeCellVisible(g.matrix, row - 1, column - 1);
  pump();
  int x = 0, y = 0;
  if (!XbaeMatrixRowColToXY(g.matrix, row - 1, column - 1, &x, &y)) return false;
  // The position is in the matrix's clip window (the grid has no fixed cells).
  Widget clip = nullptr;
  XtVaGetValues(g.matrix, XmNclipWindow, &clip, nullptr);
  if (clip == nullptr || !XtIsRealized(clip)) return false;
  Window child = 0;
  int rx = 0, ry = 0;
  XTranslateCoordinates(k.display, XtWindow(clip), DefaultRootWindow(k.display),
                        x + g.columns[column - 1].width / 2, y + 5, &rx, &ry, &child);
  XTestFakeMotionEvent(k.display, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(k.display, 1, True, CurrentTime);
  XTestFakeButtonEvent(k.display, 1, False, CurrentTime);
  XSync(k.display, False);
  pump();
  return true;
}

bool grid_choose(kit_field& f, int column, int row, int item) {
  if (!f.grid || f.state == Hidden) return false;
  kit_grid& g = *f.grid;
  if (!takes_input(g, column, row) || g.columns[column - 1].kind != FieldMenu) return false;
  if (item < 1 || item > static_cast<int>(g.columns[column - 1].items.size())) return false;
  // The cell's items popped up by a click: the item is pressed there.
  if (g.popup && XtIsManaged(g.popup) && g.popup_column == column && g.popup_row == row) {
    Widget b = XtNameToWidget(g.popup, ("item" + std::to_string(item)).c_str());
    if (b == nullptr) return false;
    XtCallCallbacks(b, XmNactivateCallback, nullptr);
    XtUnmanageChild(g.popup);
    return true;
  }
  move_to(g, column, row);
  choose_item(g, column, row, item);
  return true;
}

bool grid_items_open(kit_field& f, int column, int row) {
  if (!f.grid) return false;
  const kit_grid& g = *f.grid;
  return g.popup && XtIsManaged(g.popup) && g.popup_column == column && g.popup_row == row;
}

std::string grid_shown(kit_field& f, int column, int row) {
  if (!f.grid) return {};
  kit_grid& g = *f.grid;
  grid_cell* c = cell_at(g, column, row);
  if (c == nullptr) return {};
  const grid_column& col = g.columns[column - 1];
  if (c->state == Hidden) return {};
  if (col.kind == FieldCheckBox) return std::to_string(c->check);
  if (col.kind == FieldMenu) return std::to_string(c->item) + (c->item > 0 ? " " + c->text : "");
  // The text the matrix itself holds, as far as the cell shows it: a text
  // wider than the cell loses its first characters (numbers, aligned right)
  // or its last ones.
  String s = g.matrix ? XbaeMatrixGetCell(g.matrix, row - 1, column - 1) : nullptr;
  std::string text = to_latin1(s ? s : "");
  const int room = std::max(0, (col.width - kCellFrame) / char_width());
  if (static_cast<int>(text.size()) > room) {
    if (col.kind == FieldInteger || col.kind == FieldReal)
      text.erase(0, text.size() - static_cast<std::size_t>(room));
    else
      text.resize(static_cast<std::size_t>(room));
  }
  return text;
}

std::string grid_columns_shown(kit_field& f) {
  if (!f.grid) return {};
  const kit_grid& g = *f.grid;
  std::string out = std::to_string(columns_of(g)) + " x " + std::to_string(rows_of(g)) + ":";
  for (std::size_t c = 0; c < g.columns.size(); ++c) {
    out += (c ? " | " : " ") + g.columns[c].heading;
    if (g.columns[c].state == ReadOnly) out += " (read-only)";
    if (g.columns[c].state == Disabled) out += " (disabled)";
  }
  return out;
}

std::vector<std::string> grid_layout_faults(kit_field& f) {
  std::vector<std::string> faults;
  if (!f.grid || f.grid->matrix == nullptr || !XtIsRealized(f.grid->matrix)) return faults;
  kit_grid& g = *f.grid;
  const std::string where = "grid " + std::to_string(g.field) + ": ";
  const int rows = rows_of(g), columns = columns_of(g);
  const int shown_rows = rows > 0 ? XbaeMatrixVisibleRows(g.matrix) : 0;
  const int shown_columns = columns > 0 ? XbaeMatrixVisibleColumns(g.matrix) : 0;
  if (shown_rows < rows)
    faults.push_back(where + "shows " + std::to_string(shown_rows) + " of its " +
                     std::to_string(rows) + " rows");
  if (shown_columns < columns)
    faults.push_back(where + "shows " + std::to_string(shown_columns) + " of its " +
                     std::to_string(columns) + " columns");
  Widget bars[2] = {nullptr, nullptr};
  XtVaGetValues(g.matrix, XmNverticalScrollBar, &bars[0], XmNhorizontalScrollBar, &bars[1], nullptr);
  for (int i = 0; i < 2; ++i)
    if (bars[i] && XtIsManaged(bars[i]))
      faults.push_back(where + "shows a " + (i == 0 ? "vertical" : "horizontal") + " scroll bar");
  // Row labels: the matrix gives them as many characters of its fixed-width
  // font as its row-label width says.
  short label_chars = 0;
  XtVaGetValues(g.matrix, XmNrowLabelWidth, &label_chars, nullptr);
  for (int r = 1; r <= rows; ++r) {
    const std::string label = tarn::trim(g.row_labels[static_cast<std::size_t>(r - 1)]);
    if (static_cast<int>(label.size()) > label_chars)
      faults.push_back(where + "row label \"" + label + "\" is cut");
  }
  for (int c = 1; c <= columns; ++c) {
    const grid_column& col = g.columns[static_cast<std::size_t>(c - 1)];
    if (static_cast<int>(col.heading.size()) * char_width() > col.width - kCellFrame + 2 * kCellMargin)
      faults.push_back(where + "heading \"" + col.heading + "\" is wider than its column");
    for (int r = 1; r <= rows; ++r)
      if (const grid_cell* cell = cell_at(g, c, r);
          cell && is_text_kind(col.kind) && grid_shown(f, c, r) != cell->text)
        faults.push_back(where + "cell " + std::to_string(c) + " " + std::to_string(r) + " shows \"" +
                         grid_shown(f, c, r) + "\" of \"" + cell->text + "\"");
  }
  return faults;
}

std::string grid_colours(kit_field& f, int column, int row) {
  if (!f.grid || cell_at(*f.grid, column, row) == nullptr || f.grid->matrix == nullptr) return {};
  // The pixels the matrix is given when it draws the cell.
  XbaeMatrixDrawCellCallbackStruct cb{};
  cb.row = row - 1;
  cb.column = column - 1;
  draw_cell(f.grid->matrix, f.grid.get(), &cb);
  return "fg " + std::to_string(colour_of(cb.foreground)) + " bg " + std::to_string(colour_of(cb.background));
}

}  // namespace detail

using namespace detail;

// ---- the kit's grid routines

void WGridColumns(int field, int columns, const std::vector<int>& definitions) {
  kit_grid* g = grid_of(field);
  if (g == nullptr || columns < 0 || g->definitions.empty()) return;
  int ndefs = static_cast<int>(g->definitions.size());
  g->columns.clear();
  for (int c = 1; c <= columns; ++c) {
    int def = definitions.empty() ? c
              : c <= static_cast<int>(definitions.size()) ? definitions[c - 1]
                                                          : definitions.back();
    g->columns.push_back(g->definitions[std::clamp(def, 1, ndefs) - 1]);
  }
  g->cells.assign(g->cells.size(), fresh_row(*g));
  g->current_column = g->current_row = 0;
  build_matrix(*g);
}

void WGridRows(int field, int rows) {
  kit_grid* g = grid_of(field);
  // The same count: the matrix already holds those rows and their cells.
  if (g == nullptr || rows < 0 || (rows == rows_of(*g) && g->matrix)) return;
  g->cells.resize(static_cast<std::size_t>(rows), fresh_row(*g));
  g->row_labels.resize(static_cast<std::size_t>(rows));
  if (g->current_row > rows) g->current_column = g->current_row = 0;
  build_matrix(*g);
}

int WInfoGrid(int field, int item) {
  kit_grid* g = grid_of(field);
  if (g == nullptr) return -1;
  switch (item) {
    case 3:
    case 15: return rows_of(*g);
    default: return 0;
  }
}

void WGridLabelRow(int field, int row, const std::string& label) {
  kit_grid* g = grid_of(field);
  if (g == nullptr || row < 1 || row > rows_of(*g)) return;
  g->row_labels[row - 1] = label;
  if (g->matrix) XbaeMatrixSetRowLabel(g->matrix, row - 1, const_cast<char*>(to_utf8(label).c_str()));
}

void WGridLabelRows(int field, const std::vector<std::string>& labels) {
  kit_grid* g = grid_of(field);
  if (g == nullptr) return;
  const std::size_t n = std::min(labels.size(), g->row_labels.size());
  std::copy(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(n), g->row_labels.begin());
  if (g->matrix == nullptr || g->row_labels.empty()) return;
  std::vector<std::string> texts;
  std::vector<String> pointers;
  texts.reserve(g->row_labels.size());
  pointers.reserve(g->row_labels.size());
  for (const std::string& l : g->row_labels) texts.push_back(to_utf8(l));
  std::size_t longest = 0;
  for (std::string& t : texts) {
    pointers.push_back(const_cast<char*>(t.c_str()));
    longest = std::max(longest, tarn::trim(t).size());
  }
  // The labels get the room of their longest.
  g->label_chars = std::max(g->label_chars, static_cast<int>(longest));
  XtVaSetValues(g->matrix, XmNrowLabels, pointers.data(), XmNrowLabelWidth,
                static_cast<short>(g->label_chars), nullptr);
}

void WGridLabelColumn(int field, int column, const std::string& label) {
  kit_grid* g = grid_of(field);
  if (g == nullptr || column < 1 || column > columns_of(*g)) return;
  g->columns[column - 1].heading = label;
  // A heading gets the room a value of as many characters gets.
  widen_for(*g, column, static_cast<int>(tarn::trim(label).size()));
  if (g->matrix)
    XbaeMatrixSetColumnLabel(g->matrix, column - 1, const_cast<char*>(to_utf8(label).c_str()));
}

void WGridState(int field, int column, int state) {
  kit_grid* g = grid_of(field);
  if (g == nullptr || column < 1 || column > columns_of(*g) || state < Disabled || state > ReadOnly)
    return;
  g->columns[column - 1].state = state;
  show_column(*g, column);
}

void WGridStateCell(int field, int column, int row, int state) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c == nullptr || state < Disabled || state > Hidden) return;
  c->state = state == Enabled ? Enabled : state == Hidden ? Hidden : ReadOnly;
  show_cell(*g, column, row);
}

void WGridClearCell(int field, int column, int row) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c == nullptr) return;
  c->text.clear();
  c->exact = false;
  c->check = 0;
  c->item = 0;
  show_cell(*g, column, row);
}

void WGridColourCell(int field, int column, int row, int foreground, int background) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c == nullptr) return;
  c->foreground = foreground < 0 ? -1 : (foreground & 0xffffff);
  c->background = background < 0 ? -1 : (background & 0xffffff);
  show_cell(*g, column, row);
}

void WGridPos(int position, int& column, int& row) {
  if (position <= 0) {
    column = 0;
    row = 0;
    return;
  }
  column = position % kPackColumns;
  row = position / kPackColumns;
}

void WGridGetCheckBox(int field, int column, std::vector<int>& states, int rows) {
  kit_grid* g = grid_of(field);
  if (g == nullptr || column < 1 || column > columns_of(*g) || rows < 0) return;
  states.assign(static_cast<std::size_t>(rows), 0);
  for (int r = 1; r <= std::min(rows, rows_of(*g)); ++r) states[r - 1] = g->cells[r - 1][column - 1].check;
}

namespace {
// The kit's column of a whole-column put and the rows it takes; nullptr
// when the column is not of that kind.
kit_grid* column_put(int field, int column, int kind, std::size_t count, int& rows) {
  kit_grid* g = grid_of(field);
  if (g == nullptr || column < 1 || column > columns_of(*g)) return nullptr;
  const int k = g->columns[column - 1].kind;
  if (kind == FieldCheckBox ? k != FieldCheckBox : !is_text_kind(k)) return nullptr;
  rows = std::min(static_cast<int>(count), rows_of(*g));
  return g;
}

void put_texts(kit_grid& g, int column, int rows, const std::vector<std::string>& texts) {
  const int length = g.columns[column - 1].length;
  for (int r = 1; r <= rows; ++r) {
    grid_cell& c = g.cells[r - 1][column - 1];
    c.text = texts[r - 1];
    if (length > 0 && static_cast<int>(c.text.size()) > length) c.text.resize(length);
    c.exact = false;
  }
}
}  // namespace

void WGridPutCheckBox(int field, int column, const std::vector<int>& states) {
  int rows = 0;
  kit_grid* g = column_put(field, column, FieldCheckBox, states.size(), rows);
  if (g == nullptr) return;
  for (int r = 1; r <= rows; ++r) g->cells[r - 1][column - 1].check = states[r - 1] != 0 ? 1 : 0;
  show_rows(*g, column, rows);
}

void WGridPutInteger(int field, int column, const std::vector<int>& values) {
  int rows = 0;
  kit_grid* g = column_put(field, column, FieldInteger, values.size(), rows);
  if (g == nullptr) return;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(rows));
  for (int r = 1; r <= rows; ++r) texts.push_back(std::to_string(values[r - 1]));
  put_texts(*g, column, rows, texts);
  show_rows(*g, column, rows);
}

void WGridPutReal(int field, int column, const std::vector<float>& values, const std::string& format) {
  int rows = 0;
  kit_grid* g = column_put(field, column, FieldReal, values.size(), rows);
  if (g == nullptr) return;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(rows));
  std::size_t widest = 0;
  for (int r = 1; r <= rows; ++r) {
    texts.push_back(format_real(g->columns[column - 1].format, values[r - 1], format, false));
    widest = std::max(widest, texts.back().size());
  }
  widen_for(*g, column, static_cast<int>(widest));
  put_texts(*g, column, rows, texts);
  for (int r = 1; r <= rows; ++r) {
    grid_cell& c = g->cells[r - 1][column - 1];
    c.exact = true;
    c.value = values[r - 1];
  }
  show_rows(*g, column, rows);
}

void WGridPutCellCheckBox(int field, int column, int row, int state) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c == nullptr || g->columns[column - 1].kind != FieldCheckBox) return;
  c->check = state != 0 ? 1 : 0;
  show_cell(*g, column, row);
}

void WGridGetCellCheckBox(int field, int column, int row, int& state) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c == nullptr || g->columns[column - 1].kind != FieldCheckBox) return;
  state = c->check;
}

namespace {
// The text cell of a put, nullptr for a cell that holds no text.
grid_cell* text_cell(int field, int column, int row, kit_grid*& g) {
  g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  return (c && is_text_kind(g->columns[column - 1].kind)) ? c : nullptr;
}

void put_text(kit_grid& g, grid_cell& c, int column, int row, const std::string& text) {
  c.text = text;
  int length = g.columns[column - 1].length;
  if (length > 0 && static_cast<int>(c.text.size()) > length) c.text.resize(length);
  c.exact = false;
  show_cell(g, column, row);
}
}  // namespace

void WGridPutCellInteger(int field, int column, int row, int value) {
  kit_grid* g = nullptr;
  if (grid_cell* c = text_cell(field, column, row, g)) put_text(*g, *c, column, row, std::to_string(value));
}

void WGridGetCellInteger(int field, int column, int row, int& value) {
  kit_grid* g = nullptr;
  grid_cell* c = text_cell(field, column, row, g);
  if (c == nullptr) return;
  if (!read_integer(c->text, value)) {
    value = -999;
    kit().conversion_error = 1;
  }
}

void WGridPutCellReal(int field, int column, int row, float value, const std::string& format) {
  kit_grid* g = nullptr;
  grid_cell* c = text_cell(field, column, row, g);
  if (c == nullptr) return;
  const std::string text = format_real(g->columns[column - 1].format, value, format, false);
  // A number is never cut: its column takes the width of its format.
  widen_for(*g, column, static_cast<int>(text.size()));
  put_text(*g, *c, column, row, text);
  c->exact = true;
  c->value = value;
}

void WGridGetCellReal(int field, int column, int row, float& value) {
  kit_grid* g = nullptr;
  grid_cell* c = text_cell(field, column, row, g);
  if (c == nullptr) return;
  float v = 0.0f;
  if (c->exact) {
    value = c->value;
  } else if (read_single(c->text, v)) {
    value = v;
  } else {
    value = -999.0f;
    kit().conversion_error = 1;
  }
}

void WGridPutCellString(int field, int column, int row, const std::string& text) {
  kit_grid* g = nullptr;
  if (grid_cell* c = text_cell(field, column, row, g)) put_text(*g, *c, column, row, text);
}

void WGridGetCellString(int field, int column, int row, std::string& text) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c != nullptr && g->columns[column - 1].kind != FieldCheckBox) text = c->text;
}

void WGridPutCellOption(int field, int column, int row, int item) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c == nullptr || g->columns[column - 1].kind != FieldMenu) return;
  const auto& items = g->columns[column - 1].items;
  if (item < 0 || item > static_cast<int>(items.size())) return;
  c->item = item;
  c->text = item > 0 ? items[item - 1] : std::string();
  show_cell(*g, column, row);
}

void WGridGetCellMenu(int field, int column, int row, int& item) {
  std::string text;
  WGridGetCellMenu(field, column, row, item, text);
}

void WGridGetCellMenu(int field, int column, int row, int& item, std::string& text) {
  kit_grid* g = grid_of(field);
  grid_cell* c = g ? cell_at(*g, column, row) : nullptr;
  if (c == nullptr || g->columns[column - 1].kind != FieldMenu) return;
  item = c->item;
  text = c->text;
}

}  // namespace winkit
