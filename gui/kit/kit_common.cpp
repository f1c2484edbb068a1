// The common dialogs: message boxes, the file and colour choosers, the text
// editor of a child window, help pages.
#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/Scale.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/kit_state.hpp"
#include "numerics/text.hpp"

extern char** environ;

namespace winkit {
using namespace detail;

namespace {

bool answered(void* data) { return static_cast<pending_answer*>(data)->done; }

// Runs a common dialog's nested loop until it is answered.
void run_common(pending_answer& a) {
  pending_answer* outer = open_answer;
  open_answer = &a;
  XtManageChild(a.shell);
  pump();
  run_until(answered, &a);
  open_answer = outer;
}

// Ends a Motif dialog box: unmanaged first, so that Motif removes the
// modal grab it added once, then destroyed with its shell.  (Destroyed while
// managed, the grab is removed twice, and Xt warns of a grab not on its list.)
void close_common(Widget box) {
  XtUnmanageChild(box);
  Widget shell = XtParent(box);
  XtDestroyWidget(shell);
}

// Whether the event is a press of Escape (the cancel key).
bool escape_key(const XEvent* e) {
  if (e == nullptr || e->type != KeyPress) return false;
  XKeyEvent key = e->xkey;
  return XLookupKeysym(&key, 0) == XK_Escape;
}

void box_button(Widget, XtPointer data, XtPointer call) {
  auto* a = static_cast<pending_answer*>(data);
  auto* cb = static_cast<XmAnyCallbackStruct*>(call);
  if (cb->reason == XmCR_OK) a->button = 1;
  else if (cb->reason == XmCR_CANCEL) a->button = 2;
  else a->button = 3;
  // Escape presses the box's cancel button, which in a box of three answers
  // holds the second: there it is the third (Cancel), which changes
  // nothing, as the close box is.
  if (cb->reason == XmCR_CANCEL && a->buttons == 4 && escape_key(cb->event)) a->button = 3;
  a->done = true;
}

// The window manager's close of a box: its last button (No, Cancel) or OK.
void box_closed(Widget, XtPointer data, XtPointer) {
  auto* a = static_cast<pending_answer*>(data);
  a->button = (a->buttons == 0) ? 1 : (a->buttons == 4 ? 3 : 2);
  a->done = true;
}

std::string line_breaks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void set_label(Widget w, const char* resource, const std::string& text) {
  XmString s = make_string(text);
  XtVaSetValues(w, resource, s, nullptr);
  XmStringFree(s);
}

}  // namespace

// The texts of the last message box, for the script's log.
namespace detail {
inline std::string last_box_title, last_box_text;
std::string box_title() { return last_box_title; }
std::string box_text() { return last_box_text; }
inline int last_box_default = 1;
int box_default() { return last_box_default; }
inline std::vector<std::string> last_box_labels;
std::vector<std::string> box_labels() { return last_box_labels; }
}  // namespace detail

void WMessageBox(int buttons, int icon, int default_button, const std::string& text,
                 const std::string& title, const std::vector<std::string>& labels) {
  kit_state& k = kit();
  if (!k.started) return;
  static const unsigned char types[] = {XmDIALOG_MESSAGE, XmDIALOG_ERROR, XmDIALOG_QUESTION,
                                        XmDIALOG_WARNING, XmDIALOG_INFORMATION};
  pending_answer a;
  a.kind = 1;
  a.buttons = buttons;
  std::string body = line_breaks(text);
  last_box_title = tarn::trim(title);
  last_box_text = body;
  last_box_default = default_button;
  last_box_labels = labels;
  Arg args[2];
  XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
  XtSetArg(args[1], XmNdialogType, types[(icon >= 1 && icon <= 4) ? icon : 0]);
  a.shell = XmCreateMessageDialog(k.top, const_cast<char*>("messageBox"), args, 2);
  Widget shell = XtParent(a.shell);
  std::string t = to_utf8(title);
  XtVaSetValues(shell, XmNtitle, t.c_str(), nullptr);
  set_label(a.shell, XmNmessageString, body);
  Widget ok = XmMessageBoxGetChild(a.shell, XmDIALOG_OK_BUTTON);
  Widget cancel = XmMessageBoxGetChild(a.shell, XmDIALOG_CANCEL_BUTTON);
  Widget help = XmMessageBoxGetChild(a.shell, XmDIALOG_HELP_BUTTON);
  switch (buttons) {
    case 1:
      XtUnmanageChild(help);
      break;
    case 3:
      set_label(ok, XmNlabelString, "Yes");
      set_label(cancel, XmNlabelString, "No");
      XtUnmanageChild(help);
      break;
    case 4:
      set_label(ok, XmNlabelString, "Yes");
      set_label(cancel, XmNlabelString, "No");
      set_label(help, XmNlabelString, "Cancel");
      break;
    default:
      XtUnmanageChild(cancel);
      XtUnmanageChild(help);
      break;
  }
  // Labels of the caller's own replace those of the set, button by button.
  const Widget in_order[] = {ok, cancel, help};
  for (std::size_t i = 0; i < labels.size() && i < 3; ++i)
    set_label(in_order[i], XmNlabelString, labels[i]);
  XtVaSetValues(a.shell, XmNdefaultButtonType,
                default_button == 2 ? XmDIALOG_CANCEL_BUTTON
                : default_button == 3 ? XmDIALOG_HELP_BUTTON
                                      : XmDIALOG_OK_BUTTON,
                nullptr);
  XtAddCallback(a.shell, XmNokCallback, box_button, &a);
  XtAddCallback(a.shell, XmNcancelCallback, box_button, &a);
  XtAddCallback(help, XmNactivateCallback, box_button, &a);
  on_close(shell, box_closed, &a);
  run_common(a);
  k.last_common_exit = a.button;
  close_common(a.shell);
  pump();
}

namespace {
void file_answer(Widget, XtPointer data, XtPointer call) {
  auto* a = static_cast<pending_answer*>(data);
  auto* cb = static_cast<XmFileSelectionBoxCallbackStruct*>(call);
  if (cb->reason == XmCR_OK) {
    a->button = 1;
    a->text = string_of(cb->value);
  } else {
    a->button = 2;
  }
  a->done = true;
}
}  // namespace

namespace {

// The Directories and Files lists of a file chooser (their scrolled
// windows) made equally wide over the width of both, the Files label above
// its list.
void even_lists(Widget fsb) {
  Widget dirs = XmFileSelectionBoxGetChild(fsb, XmDIALOG_DIR_LIST);
  Widget files = XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST);
  Widget label = XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST_LABEL);
  if (dirs == nullptr || files == nullptr) return;
  Widget left = XtParent(dirs), right = XtParent(files);
  Position lx = 0, ly = 0, rx = 0, ry = 0;
  Dimension lw = 0, lh = 0, rw = 0, rh = 0, border = 0;
  XtVaGetValues(left, XmNx, &lx, XmNy, &ly, XmNwidth, &lw, XmNheight, &lh, XmNborderWidth, &border,
                nullptr);
  XtVaGetValues(right, XmNx, &rx, XmNy, &ry, XmNwidth, &rw, XmNheight, &rh, nullptr);
  const int gap = rx - (lx + lw);
  const int each = (rx + rw - lx - gap) / 2;
  if (gap < 0 || each <= 0 || std::abs(each - static_cast<int>(rw)) <= 1) return;
  XtConfigureWidget(left, lx, ly, static_cast<Dimension>(each), lh, border);
  XtConfigureWidget(right, static_cast<Position>(lx + each + gap), ry, static_cast<Dimension>(each), rh,
                    border);
  if (label) {
    Position y = 0;
    Dimension h = 0, b = 0;
    XtVaGetValues(label, XmNy, &y, XmNheight, &h, XmNborderWidth, &b, nullptr);
    XtVaSetValues(label, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    XtConfigureWidget(label, static_cast<Position>(lx + each + gap), y, static_cast<Dimension>(each), h, b);
  }
}

void lists_moved(Widget, XtPointer fsb, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) even_lists(static_cast<Widget>(fsb));
}

}  // namespace

void WSelectFile(const std::string& filter, int flags, std::string& name,
                 const std::string& title) {
  kit_state& k = kit();
  if (!k.started) return;
  pending_answer a;
  a.kind = 2;
  Arg args[1];
  XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
  a.shell = XmCreateFileSelectionDialog(k.top, const_cast<char*>("fileChooser"), args, 1);
  Widget shell = XtParent(a.shell);
  std::string t = to_utf8(tarn::trim(title).empty() ? std::string((flags & 1) ? "Save" : "Open")
                                                     : tarn::trim(title));
  XtVaSetValues(shell, XmNtitle, t.c_str(), nullptr);
  // The filter "Label|pattern|..." shows its first pattern; a filter of
  // several shows every file, and its label lists the patterns, since a
  // Motif chooser matches one pattern only.
  std::string pattern = "*";
  std::vector<std::string> patterns;
  for (std::size_t bar = filter.find('|'); bar != std::string::npos;) {
    const std::size_t end = filter.find('|', bar + 1);
    std::string p = tarn::trim(filter.substr(bar + 1, end == std::string::npos ? end : end - bar - 1));
    if (std::size_t semi = p.find(';'); semi != std::string::npos) p.resize(semi);
    if (p == "*.*") p = "*";
    if (!p.empty()) patterns.push_back(p);
    bar = end == std::string::npos ? end : filter.find('|', end + 1);
  }
  if (patterns.size() == 1) pattern = patterns[0];
  set_label(a.shell, XmNpattern, pattern);
  if (patterns.size() > 1) {
    std::string listed;
    for (const std::string& p : patterns) listed += (listed.empty() ? "" : " ") + p;
    set_label(a.shell, XmNfilterLabelString, "Filter (files of the types " + listed + ")");
  }
  if (Widget text = XmFileSelectionBoxGetChild(a.shell, XmDIALOG_TEXT)) {
    const std::string initial = tarn::trim(name);
    if (!initial.empty()) XmTextFieldSetString(text, const_cast<char*>(to_utf8(initial).c_str()));
    // Home and End move in the Selection, as in every other field: the box
    // would take them to put its first or last file there, out of view
    // behind a long folder, and a name typed next would join that name.
    XtOverrideTranslations(text, XtParseTranslationTable("<Key>osfBeginLine: beginning-of-line()\n"
                                                         "<Key>osfEndLine: end-of-line()"));
  }
  XtUnmanageChild(XmFileSelectionBoxGetChild(a.shell, XmDIALOG_HELP_BUTTON));
  // Wide enough that each list shows a path of 40 characters whole: the
  // Files list as wide as the Directories list, whatever either holds.
  if (Widget list = XmFileSelectionBoxGetChild(a.shell, XmDIALOG_DIR_LIST)) {
    XmRenderTable table = nullptr;
    XtVaGetValues(list, XmNrenderTable, &table, nullptr);
    XmString s = make_string(std::string(40, 'n'));
    const int path = table ? XmStringWidth(table, s) : 320;
    XmStringFree(s);
    XtVaSetValues(a.shell, XmNwidth, 2 * (path + 40) + 40, nullptr);
  }
  // The box sizes the Files list to its longest name (an empty list to a
  // sliver) and gives the rest to the Directories list: after each layout
  // the two share the width of both evenly.
  if (Widget files = XmFileSelectionBoxGetChild(a.shell, XmDIALOG_LIST))
    XtAddEventHandler(XtParent(files), StructureNotifyMask, False, lists_moved, a.shell);
  // A new search (Filter) keeps the size: the box would otherwise shrink
  // to the lists' new contents.
  XtVaSetValues(a.shell, XmNresizePolicy, XmRESIZE_NONE, nullptr);
  XtAddCallback(a.shell, XmNokCallback, file_answer, &a);
  XtAddCallback(a.shell, XmNcancelCallback, file_answer, &a);
  on_close(shell, box_closed, &a);
  XtManageChild(a.shell);
  pump();
  even_lists(a.shell);
  run_common(a);
  k.last_common_exit = a.button;
  if (a.button == 1 && !tarn::trim(a.text).empty()) {
    std::error_code ec;
    auto full = std::filesystem::absolute(std::filesystem::path(tarn::trim(a.text)), ec);
    name = ec ? tarn::trim(a.text) : full.lexically_normal().string();
  }
  close_common(a.shell);
  pump();
}

namespace {
struct colour_chooser {
  pending_answer answer;
  Widget scales[3] = {nullptr, nullptr, nullptr};
};

void colour_button(Widget w, XtPointer data, XtPointer) {
  auto* c = static_cast<colour_chooser*>(data);
  c->answer.button = (std::string(XtName(w)) == "OK") ? 1 : 2;
  c->answer.done = true;
}
}  // namespace

namespace detail {
// The colour chooser's scales, for the script's answer.
void set_chooser_colour(Widget shell, int red, int green, int blue) {
  const char* names[3] = {"*red", "*green", "*blue"};
  int values[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i)
    if (Widget s = XtNameToWidget(shell, names[i])) XmScaleSetValue(s, std::clamp(values[i], 0, 255));
}
}  // namespace detail

void WSelectColour(int& colour) {
  kit_state& k = kit();
  if (!k.started) return;
  colour_chooser c;
  c.answer.kind = 3;
  Widget shell = XtVaCreatePopupShell("Colour", transientShellWidgetClass, k.top, XmNtitle,
                                      "Colour", XmNtransientFor, k.top, nullptr);
  // As high as its scales and buttons need.
  Widget form = XtVaCreateWidget("colourForm", xmFormWidgetClass, shell, XmNwidth, 300,
                                 XmNresizePolicy, XmRESIZE_ANY, nullptr);
  c.answer.shell = form;
  int start = colour < 0 ? 0 : colour;
  int parts[3] = {start & 255, (start >> 8) & 255, (start >> 16) & 255};
  const char* names[3] = {"red", "green", "blue"};
  Widget above = nullptr;
  for (int i = 0; i < 3; ++i) {
    XmString s = make_string(names[i]);
    c.scales[i] = XtVaCreateManagedWidget(
        names[i], xmScaleWidgetClass, form, XmNorientation, XmHORIZONTAL, XmNminimum, 0,
        XmNmaximum, 255, XmNvalue, parts[i], XmNshowValue, True, XmNtitleString, s,
        XmNtopAttachment, above ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, above,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNleftOffset, 8,
        XmNrightOffset, 8, XmNtopOffset, 4, nullptr);
    XmStringFree(s);
    above = c.scales[i];
  }
  // Both buttons sized for the default button's frame, which OK shows.
  Widget ok = XtVaCreateManagedWidget("OK", xmPushButtonWidgetClass, form, XmNdefaultButtonShadowThickness, 1,
                                      XmNtopAttachment,
                                      XmATTACH_WIDGET, XmNtopWidget, above, XmNleftAttachment,
                                      XmATTACH_FORM, XmNleftOffset, 8, XmNtopOffset, 8,
                                      XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8,
                                      nullptr);
  Widget cancel = XtVaCreateManagedWidget("Cancel", xmPushButtonWidgetClass, form,
                                          XmNdefaultButtonShadowThickness, 1, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above,
                                          XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, ok,
                                          XmNleftOffset, 8, XmNtopOffset, 8,
                                          XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8,
                                          nullptr);
  // Room around each caption for the frame that marks the default button.
  for (Widget b : {ok, cancel}) {
    Dimension width = 0, height = 0;
    XtVaGetValues(b, XmNwidth, &width, XmNheight, &height, nullptr);
    XtVaSetValues(b, XmNrecomputeSize, False, XmNwidth, static_cast<Dimension>(std::max<int>(width + 12, 72)),
                  XmNheight, static_cast<Dimension>(height + 8), nullptr);
  }
  // Return answers OK, Escape Cancel, wherever the focus is in the chooser.
  XtVaSetValues(form, XmNdefaultButton, ok, XmNcancelButton, cancel, nullptr);
  XtAddCallback(ok, XmNactivateCallback, colour_button, &c);
  XtAddCallback(cancel, XmNactivateCallback, colour_button, &c);
  on_close(shell, box_closed, &c.answer);
  c.answer.buttons = 1;
  XtManageChild(form);
  XtPopup(shell, XtGrabExclusive);
  run_common(c.answer);
  k.last_common_exit = c.answer.button;
  if (c.answer.button == 1) {
    int v[3];
    for (int i = 0; i < 3; ++i) XmScaleGetValue(c.scales[i], &v[i]);
    colour = v[0] + 256 * v[1] + 65536 * v[2];
  }
  // Its grab ends with the pop-down, before the shell goes.
  XtPopdown(shell);
  XtDestroyWidget(shell);
  pump();
}

void WEditFile(const std::string& file, int flags, int /*font*/, int /*size*/) {
  kit_state& k = kit();
  kit_window* w = find_window(k.current_window);
  if (w == nullptr || w->frame == nullptr || w->editor != nullptr) return;
  Arg args[6];
  int n = 0;
  XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); ++n;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); ++n;
  // Flag 8 of the flag word (set in 8388652, clear in 8388644) makes the
  // text read-only.
  XtSetArg(args[n], XmNeditable, (flags & 8) ? False : True); ++n;
  w->editor = XmCreateScrolledText(w->frame, const_cast<char*>("editor"), args, n);
  XtManageChild(w->editor);
  std::string name = tarn::trim(file);
  if (!name.empty()) {
    std::ifstream in(name, std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      XmTextSetString(w->editor, const_cast<char*>(to_utf8(text.str()).c_str()));
    } else {
      k.system_error = 2;
    }
  }
  pump();
}

int WInfoEditor(int handle, int item) {
  kit_window* w = find_window(handle);
  if (w == nullptr || w->editor == nullptr) return 0;
  if (item == 2) {
    // Counted as the platform's editor counts it: each line end as CR LF.
    char* t = XmTextGetString(w->editor);
    const std::string text = to_latin1(t ? t : "");
    XtFree(t);
    return static_cast<int>(text.size() + std::count(text.begin(), text.end(), '\n'));
  }
  return 0;
}

void WEditPutTextPart(const std::string& text, int position) {
  kit_window* w = find_window(kit().current_window);
  if (w == nullptr || w->editor == nullptr) return;
  char* t = XmTextGetString(w->editor);
  std::string current = to_latin1(t ? t : "");
  XtFree(t);
  // A Motif text ends its lines with a line feed alone (a carriage return
  // would show as a glyph of its own); positions count each line end as
  // CR LF, as WInfoEditor does.
  std::size_t at = 0;
  for (long p = 1; at < current.size() && p < position; ++at) p += current[at] == '\n' ? 2 : 1;
  std::string part;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) part += text[i];
  current.insert(at, part);
  XmTextSetString(w->editor, const_cast<char*>(to_utf8(current).c_str()));
  XmTextShowPosition(w->editor, XmTextGetLastPosition(w->editor));
}

void WHelpViewer(const std::string& program) { kit().help_viewer = tarn::trim(program); }

namespace {

// A help viewer that has been started and not yet seen to end: its process,
// the memory file that holds what it writes on standard error, and what
// the box names when it fails.
struct help_watch {
  pid_t pid = 0;
  int errors = -1;
  std::string viewer, page;
};

std::vector<help_watch>& help_watches() {
  static std::vector<help_watch> watches;
  return watches;
}

// Whether the text is a signal's name, as a shell reports a child that a
// signal ended ("Terminated", "Killed").
bool names_a_signal(const std::string& text) {
  for (int s = 1; s < NSIG; ++s) {
    const char* name = strsignal(s);
    if (name && text == name) return true;
  }
  return false;
}

// Why the viewer failed: the last line it wrote on standard error, and its
// exit status or the signal that ended it.  ended tells whether it had
// started and was then ended by a signal (its own, or that of the browser it
// ran), rather than failing to start.
std::string viewer_reason(int errors, int status, bool& ended) {
  std::string text, line;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(errors, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);)
    if (!tarn::trim(l).empty()) line = tarn::trim(l);
  ended = WIFSIGNALED(status) || names_a_signal(line);
  if (WIFSIGNALED(status) && line.empty()) {
    const char* name = strsignal(WTERMSIG(status));
    line = name ? name : "";
  }
  const std::string how = WIFSIGNALED(status)
                              ? "signal " + std::to_string(WTERMSIG(status))
                              : "exit status " + std::to_string(WEXITSTATUS(status));
  return line.empty() ? how : line + " (" + how + ")";
}

// Looks every fifth of a second whether a watched viewer has ended; one that
// ended with a failure gets a box with its reason and the page.
void watch_help_viewers(XtPointer, XtIntervalId*) {
  std::vector<std::string> failures;
  std::vector<help_watch>& watches = help_watches();
  for (auto it = watches.begin(); it != watches.end();) {
    int status = 0;
    const pid_t done = waitpid(it->pid, &status, WNOHANG);
    if (done == 0) {
      ++it;
      continue;
    }
    if (done == it->pid && (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0))) {
      bool ended = false;
      const std::string reason = viewer_reason(it->errors, status, ended);
      failures.push_back((ended ? "The help viewer " + it->viewer + " ended: "
                                : "Cannot start the help viewer " + it->viewer + ": ") +
                         reason + "\nHelp page: " + it->page);
    }
    if (it->errors >= 0) close(it->errors);
    it = watches.erase(it);
  }
  kit_state& k = kit();
  if (!watches.empty()) XtAppAddTimeOut(k.app, 200, watch_help_viewers, nullptr);
  for (const std::string& text : failures) {
    k.system_error = 3;
    WMessageBox(0, 1, 1, text, "Help");
  }
}

}  // namespace

namespace detail {
bool help_viewer_running() { return !help_watches().empty(); }
}  // namespace detail

void WHelpFile(const std::string& file, int /*topic*/) {
  kit_state& k = kit();
  std::string page = tarn::trim(file);
  std::error_code ec;
  if (page.empty() || !std::filesystem::is_regular_file(page, ec)) {
    k.system_error = 2;
    WMessageBox(0, 1, 1, "Cannot find the help file " + page, "Help");
    return;
  }
  std::string viewer = k.help_viewer;
  if (viewer.empty()) viewer = "xdg-open";
  // The viewer runs on its own from an argument vector: no shell sees the
  // page's name.  xdg-open ends only when the browser it starts ends, so it
  // is watched from the message loop, never waited for here.
  const int errors = memfd_create("help-viewer-errors", MFD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (errors >= 0) posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  char* argv[] = {const_cast<char*>(viewer.c_str()), const_cast<char*>(page.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, viewer.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (errors >= 0) close(errors);
    k.system_error = 3;
    WMessageBox(0, 1, 1,
                "Cannot start the help viewer " + viewer + ": " + std::strerror(rc) +
                    "\nHelp page: " + page,
                "Help");
    return;
  }
  help_watches().push_back({pid, errors, viewer, page});
  if (help_watches().size() == 1) XtAppAddTimeOut(k.app, 200, watch_help_viewers, nullptr);
}

}  // namespace winkit
