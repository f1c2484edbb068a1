#pragma once
// The kit's internal state on Xt/Motif: the application context, the
// windows, the loaded dialogs and the message queue.  Seen only by the kit.
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/winteracter.hpp"

namespace winkit::detail {

// One dialog unit in pixels: dialog 111 (290 x 416) fits the left pane.
inline constexpr double dialog_unit = 1.5;

struct queued_message {
  int kind = 0;
  win_message message;
};

struct kit_grid;                // a grid's columns and cells (kit_grids.cpp)

struct kit_field {
  int dialog = 0;                // the dialog that holds it
  int id = 0;
  int kind = 0;
  int style = 0;
  Widget widget = nullptr;       // the field's own widget
  Widget pulldown = nullptr;     // option menus: the pull-down of the items
  std::vector<Widget> items;     // option menus: the item buttons
  std::vector<std::string> texts;  // option menus: the item texts
  int item = 0;                  // option menus: the item shown (0 none)
  int state = Enabled;
  bool report_edits = false;     // text-field option 3
  bool edited = false;           // changed by the user since it got the focus
  bool clicked = false;          // an entry clicked since it got the focus
  bool clicked_in = false;       // ... and this press is the first such click
  std::string accepted;          // real entries: the text last put or taken
  bool putting = false;          // a put is under way: post no message
  std::string format;            // real entries: the edit format
  int max_length = -1;
  // Tab controls: the page dialogs, their buttons and states, the page shown.
  std::vector<int> pages;
  std::vector<Widget> tab_buttons;
  std::vector<int> tab_states;
  Widget page_area = nullptr;
  int current = 0;
  int radio_first = 0;           // radio buttons: the first of its group
  // Numeric entries: the accepted range of the catalogue, when it gives one.
  bool has_range = false;
  double lowest = 0.0, highest = 0.0;
  std::shared_ptr<kit_grid> grid;  // grids: their columns and cells
  int progress = 0, progress_low = 0, progress_high = 100;  // progress bars
};

struct kit_dialog {
  int id = 0;
  int width = 0, height = 0;     // pixels
  int style = 0;
  std::string title;
  Widget shell = nullptr;        // pop-ups: their shell
  Widget board = nullptr;        // the bulletin board holding the fields
  std::vector<kit_field> fields;
  int owner = 0;                 // tab pages: the dialog of the tab control
  int owner_field = 0;
  bool shown = false;
  int show_type = 0;
  bool closed = false;           // a modal dialog has been ended
  int exit_button = 0;
  int focus_field = 0;           // the field that has the focus
};

struct toolbar_button {
  int command = 0;
  Widget widget = nullptr;
  bool enabled = true;
  bool ticked = false;
};

struct kit_window {
  int handle = 0;
  Widget shell = nullptr;        // root and child windows: their shell
  Widget frame = nullptr;        // the window's main container
  Widget canvas = nullptr;       // drawing panes: the drawing area
  Pixmap backing = 0;            // drawing panes: the image kept for exposes
  int backing_w = 0, backing_h = 0;
  Widget editor = nullptr;       // editor windows: the text widget
  int dialog = 0;                // dialog panes: the dialog shown
  std::string title;
  bool expose_pending = false;
};

struct kit_state {
  bool started = false;
  XtAppContext app = nullptr;
  Display* display = nullptr;
  Widget top = nullptr;          // the application shell (root window)
  Widget main_form = nullptr;
  Widget status_bar = nullptr;
  std::vector<Widget> status_parts;
  Atom wm_delete = 0;
  std::map<int, kit_window> windows;  // by handle; 0 the root window
  int next_child = 100;
  int current_window = 0;
  std::map<int, kit_dialog> dialogs;  // loaded dialogs, by identifier
  int current_dialog = 0;
  std::vector<int> modal_stack;       // modal and semi-modeless dialogs
  std::vector<toolbar_button> toolbar;
  std::deque<queued_message> queue;
  bool enabled[12] = {false, true, true, true, true, true, false, true, true, true, false, false};
  int conversion_error = 0;
  int system_error = 0;
  int last_modal_exit = 0;
  int last_common_exit = 0;
  std::string help_viewer;
  Cursor cursors[4] = {0, 0, 0, 0};
};

kit_state& kit();

// Start-up check: the kit must be started before any window call.
bool started();
// Appends a message to the queue when its kind is enabled.
void post(int kind, const win_message& message);
// Runs the event loop once: handles every waiting X event.
void pump();
// Runs a nested loop until done() is true, running script steps meanwhile.
void run_until(bool (*done)(void*), void* context);

// Text at the boundary: ISO 8859-1 in, UTF-8 inside Motif, and back.
std::string to_utf8(const std::string& latin1);
std::string to_latin1(const std::string& utf8);
XmString make_string(const std::string& latin1);
std::string string_of(XmString s);

kit_dialog* find_dialog(int id);
kit_field* find_field(kit_dialog* d, int field);
kit_field* selected_field(int field);
kit_window* find_window(int handle);
// The shell a window or dialog lives in, for closing and screenshots.
Widget shell_of_dialog(kit_dialog& d);
// Builds the root window's toolbar of a catalogue toolbar in a parent.
Widget build_toolbar(Widget parent, int toolbar);
// Reads a dialog from the catalogue (replacing a loaded one); pop-ups are
// built at once when asked.  False when the catalogue lacks it.
bool load_dialog(int dialog, bool build_popup);
// Builds a dialog's widgets inside a parent (child pages) or a new shell.
void realise_dialog(kit_dialog& d, Widget parent);
// Ends a modal or semi-modeless dialog with a button.
void end_dialog(kit_dialog& d, int button);
// Catches WM_DELETE_WINDOW on a shell and calls the handler.
void on_close(Widget shell, XtCallbackProc handler, XtPointer data);

// Script driver (KORVAN_GUI_SCRIPT): true while steps remain.
bool script_active();
// Runs the next step; false when none remained.
bool script_step();
// The next step played only when it acts on the dialog (its second word is
// the dialog's number); false when there is none such.
bool script_step_for(int dialog);
void script_start(const std::string& path);
// The open message box or chooser answers the script's "answer" step.
struct pending_answer {
  int kind = 0;                  // 1 message box, 2 file chooser, 3 colour chooser
  int buttons = 0;
  Widget shell = nullptr;
  bool done = false;
  int button = 0;
  std::string text;              // choosers: the answer typed
};
inline pending_answer* open_answer = nullptr;

// ---- grids (kit_grids.cpp)
// Builds a grid field from the catalogue's grid record at (x, y) in pixels.
void build_grid(kit_dialog& d, kit_field& f, int x, int y, int width, int height, Widget board);
// Makes a grid taller by that many pixels.
void grow_grid(kit_field& f, int extra);
// Empties every cell of a grid (states and colours stay).
void clear_grid(kit_field& f);
// Closes an option cell's open items (and their pointer and keyboard grabs).
void close_grid_items(kit_field& f);
// Takes the text of a cell being edited into the grid, as leaving the cell does.
void commit_grid_edit(kit_field& f);
// The script's steps on one cell (1-based column and row): typing a text,
// clicking the cell, choosing a menu item; false when the user could not.
bool grid_type(kit_field& f, int column, int row, const std::string& text);
bool grid_click(kit_field& f, int column, int row);
bool grid_choose(kit_field& f, int column, int row, int item);
// Whether the items of an option cell are popped up (open) now.
bool grid_items_open(kit_field& f, int column, int row);
// What a cell shows ("" when there is no such cell), and the colours its
// widget paints it with (kit colours).
std::string grid_shown(kit_field& f, int column, int row);
std::string grid_colours(kit_field& f, int column, int row);
// What a user cannot see of a grid: rows or columns beyond its window,
// headings wider than their columns, cell texts the cells cut.
std::vector<std::string> grid_layout_faults(kit_field& f);
// The grid's columns and rows, each column's heading and its state.
std::string grid_columns_shown(kit_field& f);

// Real and integer texts of fields and cells: a real in an edit format (the
// field's own format when empty, else G14.6); reads that take the whole
// trimmed text as a number.
std::string format_real(const std::string& own_format, double value, const std::string& format,
                        bool dp);
bool read_real(const std::string& text, double& value);
// A real read into single precision: a number beyond its range is no value,
// as a Fortran read reports it (infinity and NaN written as such are read).
bool read_single(const std::string& text, float& value);
bool read_integer(const std::string& text, int& value);
// A text typed into a real entry or cell that is refused: not blank and not
// a finite number (beyond single precision for single, dp false).  The
// refusal's message, empty when the text is taken.
std::string refused_real(const std::string& text, bool dp, const std::string& where);
// A text typed into a numeric cell of a catalogue range (integer or real)
// that is refused: not blank and not a number of the kind within lowest to
// highest.  The refusal's message, naming the range; empty when taken.
std::string refused_in_range(const std::string& text, bool integer, double lowest, double highest,
                             const std::string& where);
// Shows a refusal's message box once the callback under way has returned.
void show_refusal_later(const std::string& message);
// Whether a help viewer that WHelpFile started has not yet been seen to end.
bool help_viewer_running();

// A PNG of a widget's window; false when it cannot be written.
bool screenshot(Widget w, const std::string& path);

}  // namespace winkit::detail
