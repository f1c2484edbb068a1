// The test driver: with KORVAN_GUI_SCRIPT set, the message loops run one
// scripted step whenever no message is waiting.  Steps act through the
// widgets' own callbacks (and XTest for mouse clicks), so that a script sees
// what a user would.  A watchdog ends a script that gets stuck.
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <Xm/FileSB.h>
#include <Xm/PushB.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/kit_drawing.hpp"
#include "kit/kit_script.hpp"
#include "kit/kit_state.hpp"
#include "numerics/text.hpp"

namespace winkit {
namespace detail {

std::string box_title();
std::string box_text();
int box_default();
std::vector<std::string> box_labels();
void set_chooser_colour(Widget shell, int red, int green, int blue);

namespace {

struct script_state {
  std::vector<std::string> steps;
  std::size_t next = 0;
  std::string log;
  std::string log_path;
  int failures = 0;
  bool started = false;          // a script has been loaded: test mode
};

script_state& script() {
  static script_state s;
  return s;
}

void watchdog(int) {
  static const char text[] = "gui script: watchdog, the script did not finish\n";
  ssize_t ignored = write(2, text, sizeof(text) - 1);
  (void)ignored;
  _exit(3);
}

void note(const std::string& line) {
  script_state& s = script();
  s.log += line + "\n";
  if (!s.log_path.empty()) {
    std::ofstream out(s.log_path, std::ios::app);
    out << line << "\n";
  }
}

// Words of a step; a word in double quotes may hold blanks.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) end = line.size();
      w = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      std::size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      w = line.substr(i, end - i);
      i = end;
    }
    out.push_back(w);
  }
  return out;
}

int number(const std::vector<std::string>& w, std::size_t i) {
  return i < w.size() ? std::atoi(w[i].c_str()) : 0;
}

// The window a step names by its handle, or "last": the child window
// opened last (a script cannot know the handles a process gave before).
kit_window* window_named(const std::vector<std::string>& w, std::size_t i) {
  if (i < w.size() && w[i] == "last") return find_window(kit().next_child);
  return find_window(number(w, i));
}

std::string rest(const std::vector<std::string>& w, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < w.size(); ++i) out += (i > from ? " " : "") + w[i];
  return out;
}

// What a field shows, as a text.
std::string shown(kit_field& f) {
  int saved = kit().current_dialog;
  kit().current_dialog = f.dialog;
  std::string text;
  switch (f.kind) {
    case FieldCheckBox: {
      int v = 0;
      WDialogGetCheckBox(f.id, v);
      text = std::to_string(v);
      break;
    }
    case FieldRadioButton:
      text = XmToggleButtonGetState(f.widget) ? "1" : "0";
      break;
    case FieldMenu:
      text = std::to_string(f.item);
      if (f.item > 0) text += " " + f.texts[f.item - 1];
      break;
    case FieldTab:
      text = std::to_string(f.current);
      break;
    case FieldProgress:
      text = std::to_string(f.progress) + " of " + std::to_string(f.progress_low) + ".." +
             std::to_string(f.progress_high);
      break;
    default:
      WDialogGetString(f.id, text);
  }
  kit().current_dialog = saved;
  return text;
}

kit_field* field_of(const std::vector<std::string>& w) {
  kit_field* f = find_field(find_dialog(number(w, 1)), number(w, 2));
  if (f == nullptr) note("step: no field " + (w.size() > 2 ? w[1] + " " + w[2] : std::string()));
  return f;
}

// Can the user reach the field now?
bool reachable(kit_field& f) {
  return f.widget && f.state != Hidden && XtIsSensitive(f.widget) && XtIsManaged(f.widget);
}

Widget shell_named(const std::vector<std::string>& w, std::size_t i) {
  kit_state& k = kit();
  std::string what = i < w.size() ? w[i] : "main";
  if (what == "main") return k.top;
  if (what == "box" || what == "chooser") {
    if (open_answer == nullptr) return nullptr;
    Widget s = open_answer->shell;
    while (s && !XtIsShell(s)) s = XtParent(s);
    return s;
  }
  if (what == "window") {
    kit_window* win = window_named(w, i + 1);
    return win ? win->shell : nullptr;
  }
  kit_dialog* d = find_dialog(std::atoi(what.c_str()));
  return d ? shell_of_dialog(*d) : nullptr;
}

// The log of a message box answered, by a button, a key or its close box:
// its title and text; a box whose default is not its first button says so,
// and one with buttons of its own names them.
void note_box(const pending_answer& a) {
  if (a.kind != 1) return;
  std::string named;
  for (const std::string& label : box_labels()) named += (named.empty() ? "" : " | ") + label;
  note("box \"" + box_title() + "\": " + box_text() +
       (box_default() > 1 ? " [default button " + std::to_string(box_default()) + "]" : "") +
       (named.empty() ? "" : " [buttons " + named + "]"));
}

void send_delete(Widget shell) {
  kit_state& k = kit();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = XtWindow(shell);
  e.xclient.message_type = XInternAtom(k.display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(k.wm_delete);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(k.display, XtWindow(shell), False, NoEventMask, &e);
  XFlush(k.display);
}

// Button 1 pressed and released by XTest in the middle of a widget.
void click_middle(Widget w) {
  kit_state& k = kit();
  Dimension fw = 0, fh = 0;
  XtVaGetValues(w, XmNwidth, &fw, XmNheight, &fh, nullptr);
  Window child = 0;
  int rx = 0, ry = 0;
  XTranslateCoordinates(k.display, XtWindow(w), DefaultRootWindow(k.display), fw / 2, fh / 2, &rx,
                        &ry, &child);
  XTestFakeMotionEvent(k.display, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(k.display, 1, True, CurrentTime);
  XTestFakeButtonEvent(k.display, 1, False, CurrentTime);
  XSync(k.display, False);
  pump();
}

// The keyboard focus on a widget: without a window manager its shell gets
// the input focus by hand.
// A key pressed and released by XTest where the focus is, and its events
// handled.
void press_key(KeySym key) {
  kit_state& k = kit();
  const KeyCode code = XKeysymToKeycode(k.display, key);
  XTestFakeKeyEvent(k.display, code, True, CurrentTime);
  XTestFakeKeyEvent(k.display, code, False, CurrentTime);
  XSync(k.display, False);
  pump();
}

// The X events waiting handled, timers left for the message loop: a box a
// key brings up (a refused cell) is then answered by the next steps.
void pump_events() {
  kit_state& k = kit();
  XSync(k.display, False);
  while ((XtAppPending(k.app) & XtIMXEvent) != 0) XtAppProcessEvent(k.app, XtIMXEvent);
}

// A key pressed and released by XTest where the focus is, as a user presses
// it: a capital or a sign of the upper row with the shift key held.
void tap_key(KeySym sym) {
  kit_state& k = kit();
  const KeyCode code = XKeysymToKeycode(k.display, sym);
  if (code == 0) {
    note("refused key " + std::to_string(static_cast<unsigned long>(sym)));
    return;
  }
  const KeyCode shift = XKeysymToKeycode(k.display, XK_Shift_L);
  const bool shifted = XkbKeycodeToKeysym(k.display, code, 0, 0) != sym;
  if (shifted) XTestFakeKeyEvent(k.display, shift, True, CurrentTime);
  XTestFakeKeyEvent(k.display, code, True, CurrentTime);
  XTestFakeKeyEvent(k.display, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(k.display, shift, False, CurrentTime);
  pump_events();
}

// The keys of a (Latin-1) text, as typed.
void type_text(const std::string& text) {
  for (const char c : text) tap_key(static_cast<KeySym>(static_cast<unsigned char>(c)));
}

void give_focus(Widget w) {
  kit_state& k = kit();
  Widget shell = w;
  while (shell && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell) XSetInputFocus(k.display, XtWindow(shell), RevertToParent, CurrentTime);
  XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void run(const std::string& line) {
  kit_state& k = kit();
  std::vector<std::string> w = words(line);
  if (w.empty() || w[0][0] == '#') return;
  const std::string& op = w[0];
  if (op == "put") {
    kit_field* f = field_of(w);
    if (f == nullptr) return;
    bool editable = false;
    if (f->kind >= FieldString && f->kind <= FieldDouble && reachable(*f))
      editable = XmTextFieldGetEditable(f->widget);
    if (!editable) {
      note("refused " + w[1] + " " + w[2]);
      return;
    }
    // Typed: the text changes as by the keyboard, then Enter ends the edit.
    XmTextFieldSetString(f->widget, const_cast<char*>(to_utf8(rest(w, 3)).c_str()));
    XtCallCallbacks(f->widget, XmNactivateCallback, nullptr);
  } else if (op == "get") {
    if (kit_field* f = field_of(w)) note(w[1] + " " + w[2] + " = " + shown(*f));
  } else if (op == "expect") {
    kit_field* f = field_of(w);
    if (f == nullptr) return;
    std::string got = shown(*f), want = rest(w, 3);
    if (tarn::trim(got) != tarn::trim(want)) {
      ++script().failures;
      note("FAILED expect " + w[1] + " " + w[2] + ": shows \"" + got + "\", not \"" + want + "\"");
    }
  } else if (op == "push") {
    kit_field* f = field_of(w);
    if (f && f->kind == FieldPushButton && reachable(*f))
      XtCallCallbacks(f->widget, XmNactivateCallback, nullptr);
    else if (f)
      note("refused " + w[1] + " " + w[2]);
  } else if (op == "tick") {
    kit_field* f = field_of(w);
    if (f && (f->kind == FieldCheckBox || f->kind == FieldRadioButton) && reachable(*f))
      XmToggleButtonSetState(f->widget, number(w, 3) != 0 ? True : False, True);
    else if (f)
      note("refused " + w[1] + " " + w[2]);
  } else if (op == "choose") {
    kit_field* f = field_of(w);
    int item = number(w, 3);
    if (f && f->kind == FieldMenu && reachable(*f) && item >= 1 &&
        item < static_cast<int>(f->items.size())) {
      int saved = k.current_dialog;
      k.current_dialog = f->dialog;
      WDialogPutOption(f->id, item);
      k.current_dialog = saved;
      XtCallCallbacks(f->items[item], XmNactivateCallback, nullptr);
    } else if (f) {
      note("refused " + w[1] + " " + w[2]);
    }
  } else if (op == "tab") {
    kit_field* f = field_of(w);
    if (f == nullptr || f->kind != FieldTab) return;
    for (std::size_t i = 0; i < f->pages.size(); ++i)
      if (f->pages[i] == number(w, 3)) {
        if (f->tab_states[i] == 1)
          XmToggleButtonSetState(f->tab_buttons[i], True, True);
        else
          note("refused tab " + w[3]);
      }
  } else if (op == "putcell" || op == "clickcell" || op == "choosecell") {
    // putcell D GRID COLUMN ROW TEXT, clickcell D GRID COLUMN ROW,
    // choosecell D GRID COLUMN ROW ITEM: the user at one cell of a grid.
    kit_field* f = field_of(w);
    if (f == nullptr) return;
    int column = number(w, 3), row = number(w, 4);
    bool done = f->kind == FieldGrid && reachable(*f) &&
                (op == "putcell"     ? grid_type(*f, column, row, rest(w, 5))
                 : op == "clickcell" ? grid_click(*f, column, row)
                                     : grid_choose(*f, column, row, number(w, 5)));
    if (!done) note("refused " + w[1] + " " + w[2] + " " + w[3] + " " + w[4]);
    // A click that leaves an option cell's items open says so.
    if (done && op == "clickcell" && grid_items_open(*f, column, row))
      note("items open " + w[1] + " " + w[2] + " " + w[3] + " " + w[4]);
  } else if (op == "typecell") {
    // typecell D GRID COLUMN ROW TEXT: a click by XTest in the middle of the
    // cell, then, as the next steps, the keys of the text and Tab by XTest,
    // no focus given by hand: what a user types into the cell, the program
    // having handled the click before the keys come.
    kit_field* f = field_of(w);
    if (f == nullptr) return;
    if (f->kind != FieldGrid || !reachable(*f) || !grid_click(*f, number(w, 3), number(w, 4))) {
      note("refused " + w[1] + " " + w[2] + " " + (w.size() > 4 ? w[3] + " " + w[4] : std::string()));
      return;
    }
    script_state& s = script();
    s.steps.insert(s.steps.begin() + static_cast<std::ptrdiff_t>(s.next),
                   {"typekeys \"" + rest(w, 5) + "\"", "keys Tab"});
  } else if (op == "typekeys") {
    // typekeys TEXT: the keys of the text by XTest where the focus is.
    type_text(rest(w, 1));
  } else if (op == "keys") {
    // keys KEYSYM...: named keys (Up, Down, Home, End, Escape, Return, Tab
    // ...) pressed and released by XTest where the focus is.
    for (std::size_t i = 1; i < w.size(); ++i) {
      const KeySym key = XStringToKeysym(w[i].c_str());
      if (key == NoSymbol)
        note("refused key " + w[i]);
      else
        tap_key(key);
    }
  } else if (op == "getcell" || op == "expectcell" || op == "colourcell") {
    // getcell D GRID COLUMN ROW, expectcell D GRID COLUMN ROW TEXT,
    // colourcell D GRID COLUMN ROW: what a cell shows, and its colours.
    kit_field* f = field_of(w);
    if (f == nullptr || f->kind != FieldGrid || w.size() < 5) return;
    int column = number(w, 3), row = number(w, 4);
    std::string where = w[1] + " " + w[2] + " " + w[3] + " " + w[4];
    if (op == "getcell") {
      note(where + " = " + grid_shown(*f, column, row));
    } else if (op == "colourcell") {
      note("colour " + where + ": " + grid_colours(*f, column, row));
    } else if (std::string got = grid_shown(*f, column, row); got != rest(w, 5)) {
      ++script().failures;
      note("FAILED expectcell " + where + ": shows \"" + got + "\", not \"" + rest(w, 5) + "\"");
    }
  } else if (op == "columns") {
    // columns D GRID: "columns D GRID: C x R: heading | heading (read-only) ...".
    kit_field* f = field_of(w);
    if (f && f->kind == FieldGrid) note("columns " + w[1] + " " + w[2] + ": " + grid_columns_shown(*f));
  } else if (op == "space") {
    XTestFakeKeyEvent(k.display, XKeysymToKeycode(k.display, XK_space), True, CurrentTime);
    XTestFakeKeyEvent(k.display, XKeysymToKeycode(k.display, XK_space), False, CurrentTime);
    XSync(k.display, False);
  } else if (op == "tabs") {
    // tabs DIALOG FIELD: the label of every tab of a tab field, with its state.
    kit_field* f = field_of(w);
    if (f == nullptr || f->kind != FieldTab) return;
    std::string list;
    for (std::size_t i = 0; i < f->tab_buttons.size(); ++i) {
      XmString s = nullptr;
      XtVaGetValues(f->tab_buttons[i], XmNlabelString, &s, nullptr);
      list += (i ? " | " : "") + string_of(s);
      XmStringFree(s);
      if (i < f->tab_states.size() && f->tab_states[i] != 1) list += " (disabled)";
    }
    note("tabs " + w[1] + " " + w[2] + ": " + list);
  } else if (op == "key") {
    win_message m;
    m.value1 = number(w, 1);
    post(KeyDown, m);
  } else if (op == "command") {
    for (toolbar_button& b : k.toolbar)
      if (b.command == number(w, 1)) {
        if (b.enabled)
          XmToggleButtonSetState(b.widget, b.ticked ? False : True, True);
        else
          note("refused command " + w[1]);
      }
  } else if (op == "tooltip") {
    for (toolbar_button& b : k.toolbar)
      if (b.command == number(w, 1)) {
        XmString s = nullptr;
        XtVaGetValues(b.widget, XmNtoolTipString, &s, nullptr);
        note("tooltip " + w[1] + ": " + string_of(s) + (b.enabled ? "" : " (disabled)") +
             (b.ticked ? " (ticked)" : ""));
      }
  } else if (op == "mouse") {
    // mouse PANE BUTTON X Y: a click by XTest at pixel (X, Y) of the pane.
    kit_window* win = find_window(number(w, 1));
    if (win == nullptr || win->canvas == nullptr) {
      note("step: no drawing pane " + (w.size() > 1 ? w[1] : std::string()));
      return;
    }
    Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(k.display, XtWindow(win->canvas), DefaultRootWindow(k.display),
                          number(w, 3), number(w, 4), &rx, &ry, &child);
    XTestFakeMotionEvent(k.display, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(k.display, static_cast<unsigned>(number(w, 2)), True, CurrentTime);
    XTestFakeButtonEvent(k.display, static_cast<unsigned>(number(w, 2)), False, CurrentTime);
    XSync(k.display, False);
  } else if (op == "items") {
    // items DIALOG FIELD: every item of an option menu.
    kit_field* f = field_of(w);
    if (f == nullptr || f->kind != FieldMenu) return;
    std::string list;
    for (std::size_t i = 0; i < f->texts.size(); ++i) list += (i ? " | " : "") + f->texts[i];
    note("items " + w[1] + " " + w[2] + ": " + list);
  } else if (op == "type") {
    // type DIALOG FIELD TEXT: a click into the entry, the keys of the text
    // (replacing the entry's text) and Return, by XTest, as a user types them.
    kit_field* f = field_of(w);
    if (f == nullptr || !reachable(*f)) return;
    click_middle(f->widget);
    give_focus(f->widget);
    // The typed text replaces the whole entry.
    XmTextFieldSetSelection(f->widget, 0, XmTextFieldGetLastPosition(f->widget), CurrentTime);
    XSync(k.display, False);
    pump();
    std::vector<KeySym> keys;
    for (const char c : rest(w, 3)) keys.push_back(static_cast<KeySym>(static_cast<unsigned char>(c)));
    keys.push_back(XK_Return);
    for (const KeySym key : keys) press_key(key);
  } else if (op == "click") {
    // click DIALOG FIELD: button 1 pressed and released by XTest in the
    // middle of the field, as a user clicks it.
    kit_field* f = field_of(w);
    if (f == nullptr || !reachable(*f) || !XtIsRealized(f->widget)) {
      note("refused click");
      return;
    }
    click_middle(f->widget);
  } else if (op == "fkey") {
    // fkey DIALOG FIELD N: the focus given to the field, then the key FN
    // pressed by XTest, as a user presses it there.
    kit_field* f = field_of(w);
    if (f == nullptr || !reachable(*f)) {
      note("refused fkey");
      return;
    }
    give_focus(f->widget);
    XSync(k.display, False);
    pump();
    press_key(XK_F1 + static_cast<KeySym>(number(w, 3) - 1));
  } else if (op == "hit") {
    // hit chooser|box KEY: the focus given to the open chooser or box, then
    // the key (an X key name: Return, Escape ...) pressed by XTest, as a
    // user presses it there.
    const KeySym key = w.size() > 2 ? XStringToKeysym(w[2].c_str()) : NoSymbol;
    if (open_answer == nullptr || key == NoSymbol) {
      note("refused hit");
      return;
    }
    if (w[1] == "box") note_box(*open_answer);
    // The focus is given once the window is on the screen (before, the
    // server refuses it and the key would go elsewhere).
    Widget shell = open_answer->shell;
    while (shell && !XtIsShell(shell)) shell = XtParent(shell);
    for (int i = 0; i < 200 && shell; ++i) {
      XWindowAttributes attr;
      if (XtIsRealized(shell) && XGetWindowAttributes(k.display, XtWindow(shell), &attr) &&
          attr.map_state == IsViewable)
        break;
      pump();
      usleep(10000);
    }
    give_focus(open_answer->shell);
    XSync(k.display, False);
    pump();
    press_key(key);
  } else if (op == "selection") {
    // selection chooser [click]: the whole text of the open file chooser's
    // Selection field, shown or scrolled out of view ("selection: TEXT");
    // with click, button 1 pressed there by XTest, as a user clicks into it.
    Widget text = open_answer != nullptr && open_answer->kind == 2
                      ? XmFileSelectionBoxGetChild(open_answer->shell, XmDIALOG_TEXT)
                      : nullptr;
    if (text == nullptr) {
      note("refused selection");
    } else if (w.size() > 2 && w[2] == "click") {
      click_middle(text);
    } else {
      char* t = XmTextFieldGetString(text);
      note("selection: " + to_latin1(t ? t : ""));
      XtFree(t);
    }
  } else if (op == "size") {
    // size main W H: the main window resized, as a user drags its corner.
    if (w.size() < 4 || w[1] != "main" || k.top == nullptr) {
      note("refused size");
      return;
    }
    XtVaSetValues(k.top, XmNwidth, static_cast<Dimension>(number(w, 2)), XmNheight,
                  static_cast<Dimension>(number(w, 3)), nullptr);
    XSync(k.display, False);
    pump();
  } else if (op == "press" || op == "release" || op == "drag" || op == "move") {
    // press|release PANE BUTTON X Y, drag PANE BUTTON X1 Y1 X2 Y2: the
    // button pressed or released by XTest at pixels of the pane, moving
    // there first; a drag presses, moves in two steps and releases.  move
    // PANE BUTTON X Y only moves the pointer there (the button unused).
    kit_window* win = find_window(number(w, 1));
    if (win == nullptr || win->canvas == nullptr) {
      note("step: no drawing pane " + (w.size() > 1 ? w[1] : std::string()));
      return;
    }
    auto move = [&](int x, int y) {
      Window child = 0;
      int rx = 0, ry = 0;
      XTranslateCoordinates(k.display, XtWindow(win->canvas), DefaultRootWindow(k.display), x, y,
                            &rx, &ry, &child);
      XTestFakeMotionEvent(k.display, -1, rx, ry, CurrentTime);
    };
    const auto button = static_cast<unsigned>(number(w, 2));
    move(number(w, 3), number(w, 4));
    if (op == "move") {
      XSync(k.display, False);
      return;
    }
    if (op != "release") XTestFakeButtonEvent(k.display, button, True, CurrentTime);
    if (op == "drag") {
      move((number(w, 3) + number(w, 5)) / 2, (number(w, 4) + number(w, 6)) / 2);
      move(number(w, 5), number(w, 6));
    }
    if (op != "press") XTestFakeButtonEvent(k.display, button, False, CurrentTime);
    XSync(k.display, False);
  } else if (op == "close") {
    pending_answer* box = w.size() > 1 && w[1] == "box" ? open_answer : nullptr;
    if (box != nullptr) note_box(*box);
    Widget shell = shell_named(w, 1);
    if (shell && XtIsRealized(shell))
      send_delete(shell);
    else
      note("step: nothing to close");
    // A box or chooser closed is answered before the next step, as a user
    // sees it go.
    for (int i = 0; box != nullptr && shell != nullptr && !box->done && i < 200; ++i) {
      XSync(k.display, False);
      while ((XtAppPending(k.app) & XtIMXEvent) != 0 && !box->done) XtAppProcessEvent(k.app, XtIMXEvent);
      if (!box->done) usleep(10000);
    }
  } else if (op == "answer") {
    pending_answer* a = open_answer;
    if (a == nullptr) {
      note("step: nothing to answer");
      return;
    }
    note_box(*a);
    std::string value = rest(w, 1);
    if (a->kind == 1) {
      a->button = number(w, 1);
    } else if (value == "cancel") {
      a->button = 2;
    } else if (a->kind == 2) {
      a->button = 1;
      a->text = value;
    } else {
      a->button = 1;
      Widget s = a->shell;
      while (s && !XtIsShell(s)) s = XtParent(s);
      set_chooser_colour(s, number(w, 1), number(w, 2), number(w, 3));
    }
    a->done = true;
  } else if (op == "dump") {
    kit_dialog* d = find_dialog(number(w, 1));
    if (d == nullptr) {
      note("dump " + (w.size() > 1 ? w[1] : std::string()) + ": not loaded");
      return;
    }
    for (kit_field& f : d->fields)
      note(std::to_string(d->id) + " " + std::to_string(f.id) + " kind " + std::to_string(f.kind) +
           " state " + std::to_string(f.state) + ": " + shown(f));
  } else if (op == "status") {
    for (std::size_t i = 0; i < k.status_parts.size(); ++i) {
      XmString s = nullptr;
      XtVaGetValues(k.status_parts[i], XmNlabelString, &s, nullptr);
      note("status " + std::to_string(i + 1) + ": " + string_of(s));
      XmStringFree(s);
    }
  } else if (op == "editor") {
    kit_window* win = window_named(w, 1);
    if (win && win->editor) {
      char* t = XmTextGetString(win->editor);
      note("editor " + w[1] + ": " + to_latin1(t ? t : ""));
      XtFree(t);
    }
  } else if (op == "shot") {
    Widget shell = shell_named(w, 1);
    std::string path = w.size() > 2 ? w.back() : std::string("shot.png");
    if (shell == nullptr || !screenshot(shell, path)) note("shot failed: " + path);
  } else if (op == "layout") {
    // layout DIALOG|chooser|status: "layout D: ok", or one line per fault.
    const std::string what = w.size() > 1 ? w[1] : std::string();
    const std::vector<std::string> faults = what == "chooser"  ? chooser_layout_faults(40)
                                            : what == "status" ? status_layout_faults()
                                                               : layout_faults(number(w, 1));
    if (faults.empty()) note("layout " + what + ": ok");
    for (const std::string& fault : faults) note("layout " + what + ": " + fault);
  } else if (op == "wait") {
    // wait help: the message loop runs until the help viewer has ended and
    // its box, if any, is answered (10 s at most).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (help_viewer_running() && std::chrono::steady_clock::now() < until) {
      if (XtAppPending(k.app) != 0)
        XtAppProcessEvent(k.app, XtIMAll);
      else
        usleep(10000);
    }
    if (help_viewer_running()) note("wait: the help viewer has not ended");
  } else if (op == "texts") {
    // texts: "texts: smallest N", the height in device units (pixels on
    // screen, rounded down) of the smallest text drawn since the last
    // such step.
    double& smallest = graphics().smallest_text;
    note("texts: smallest " + std::to_string(static_cast<int>(smallest)));
    smallest = 0.0;
  } else if (op == "reach") {
    // reach DIALOG FIELD: the field scrolled into view in the scrolled
    // window that holds it, as a user drags the bar, then "reach D F: ok"
    // when the whole field is inside its window (above the status bar),
    // or "reach D F: hidden W x H at X, Y" (root coordinates).
    kit_dialog* d = find_dialog(number(w, 1));
    kit_field* f = d ? find_field(d, number(w, 2)) : nullptr;
    if (f == nullptr || f->widget == nullptr) {
      note("refused reach");
      return;
    }
    for (Widget s = XtParent(f->widget); s && !XtIsShell(s); s = XtParent(s))
      if (XmIsScrolledWindow(s)) {
        XmScrollVisible(s, f->widget, 0, 0);
        break;
      }
    XSync(k.display, False);
    pump();
    auto root_box = [&](Widget x, int& left, int& top, int& width, int& height) {
      Dimension ww = 0, hh = 0;
      XtVaGetValues(x, XmNwidth, &ww, XmNheight, &hh, nullptr);
      Window child = 0;
      XTranslateCoordinates(k.display, XtWindow(x), DefaultRootWindow(k.display), 0, 0, &left, &top,
                            &child);
      width = ww;
      height = hh;
    };
    int fx = 0, fy = 0, fw = 0, fh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    root_box(f->widget, fx, fy, fw, fh);
    Widget shell = f->widget;
    while (shell && !XtIsShell(shell)) shell = XtParent(shell);
    root_box(shell, sx, sy, sw, sh);
    int bottom = sy + sh;
    if (shell == k.top && k.status_bar && XtIsManaged(k.status_bar)) {
      int bx = 0, by = 0, bw = 0, bh = 0;
      root_box(k.status_bar, bx, by, bw, bh);
      bottom = std::min(bottom, by);
    }
    // A field is also hidden where the clip window of its scroller cuts it.
    int cl = sx, ct = sy, cr = sx + sw;
    for (Widget s = XtParent(f->widget); s && s != shell; s = XtParent(s)) {
      int x = 0, y = 0, ww = 0, hh = 0;
      root_box(s, x, y, ww, hh);
      cl = std::max(cl, x);
      ct = std::max(ct, y);
      cr = std::min(cr, x + ww);
      bottom = std::min(bottom, y + hh);
    }
    const std::string head = "reach " + w[1] + " " + w[2] + ": ";
    if (fx >= cl && fy >= ct && fx + fw <= cr && fy + fh <= bottom)
      note(head + "ok");
    else
      note(head + "hidden " + std::to_string(fw) + " x " + std::to_string(fh) + " at " +
           std::to_string(fx) + ", " + std::to_string(fy));
  } else if (op == "log") {
    note(rest(w, 1));
  } else {
    note("step: unknown \"" + line + "\"");
  }
}

}  // namespace

void script_note(const std::string& line) {
  if (script().started) note(line);
}

bool script_active() {
  script_state& s = script();
  return s.next < s.steps.size();
}

bool script_step() {
  script_state& s = script();
  if (s.next >= s.steps.size()) return false;
  std::string line = s.steps[s.next++];
  run(line);
  pump();
  return true;
}

bool script_step_for(int dialog) {
  script_state& s = script();
  if (s.next >= s.steps.size()) return false;
  std::istringstream words(s.steps[s.next]);
  std::string op, target;
  words >> op >> target;
  if (target != std::to_string(dialog)) return false;
  return script_step();
}

void script_start(const std::string& path) {
  script_state& s = script();
  s.steps.clear();
  s.next = 0;
  s.log.clear();
  s.failures = 0;
  s.started = true;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "gui script: cannot open %s\n", path.c_str());
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    s.steps.push_back(line);
  }
  const char* log = std::getenv("KORVAN_GUI_LOG");
  s.log_path = (log && *log) ? log : "";
  int seconds = 60;
  if (const char* t = std::getenv("KORVAN_GUI_WATCHDOG"); t && std::atoi(t) > 0) seconds = std::atoi(t);
  std::signal(SIGALRM, watchdog);
  alarm(static_cast<unsigned>(seconds));
}

bool screenshot(Widget w, const std::string& path) {
  kit_state& k = kit();
  if (w == nullptr || !XtIsRealized(w)) return false;
  pump();
  XWindowAttributes attr;
  if (!XGetWindowAttributes(k.display, XtWindow(w), &attr) || attr.map_state != IsViewable)
    return false;
  // The server copies only a window wholly on the screen (else BadMatch).
  Window child = 0;
  int rx = 0, ry = 0;
  XTranslateCoordinates(k.display, XtWindow(w), attr.root, 0, 0, &rx, &ry, &child);
  if (rx < 0 || ry < 0 || rx + attr.width > WidthOfScreen(attr.screen) ||
      ry + attr.height > HeightOfScreen(attr.screen))
    return false;
  XImage* image = XGetImage(k.display, XtWindow(w), 0, 0, attr.width, attr.height, AllPlanes,
                            ZPixmap);
  if (image == nullptr) return false;
  // Written under a temporary name and renamed after a good write, so a
  // failed shot never leaves a cut PNG in place of an earlier one.
  const std::string tmp = path + ".tmp";
  FILE* out = std::fopen(tmp.c_str(), "wb");
  bool ok = false;
  if (out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
      png_init_io(png, out);
      png_set_IHDR(png, info, attr.width, attr.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      std::vector<png_byte> row(static_cast<std::size_t>(attr.width) * 3);
      for (int y = 0; y < attr.height; ++y) {
        for (int x = 0; x < attr.width; ++x) {
          unsigned long p = XGetPixel(image, x, y);
          row[3 * x] = static_cast<png_byte>((p >> 16) & 255);
          row[3 * x + 1] = static_cast<png_byte>((p >> 8) & 255);
          row[3 * x + 2] = static_cast<png_byte>(p & 255);
        }
        png_write_row(png, row.data());
      }
      png_write_end(png, info);
      ok = true;
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(out) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
  }
  XDestroyImage(image);
  return ok;
}

}  // namespace detail

std::string script_log() { return detail::script().log; }
int script_failures() { return detail::script().failures; }
void script_load(const std::string& path) { detail::script_start(path); }

}  // namespace winkit
