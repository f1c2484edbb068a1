// Start of the kit, information requests, the message queue and the texts
// at the boundary.
#include <X11/Xlib.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/kit_state.hpp"
#include "numerics/text_latin1.hpp"

namespace winkit {
namespace detail {

// Holds the one kit_state that the kit's functions share through kit(), and moves events from X
// towards the program. WInitialise fills that state once and has to come before any window call.
// After that pump lets Xt dispatch the waiting events, callbacks hand their messages to post,
// which queues them, and run_until repeats the pumping until a condition holds. Text is ISO 8859-1
// on the program's side and UTF-8 inside Motif, converted by to_utf8 and to_latin1.
kit_state& kit() {
  static kit_state state;
  return state;
}

bool started() { return kit().started; }

void post(int kind, const win_message& message) {
  kit_state& k = kit();
  // A message of a disabled kind is dropped, not kept for later. Kinds outside 1 to 11 have no
  // switch and are queued regardless; with the defaults in kit_state, kinds 6, 10 and 11 start
  // switched off.
  if (kind >= 1 && kind <= 11 && !k.enabled[kind]) return;
  k.queue.push_back({kind, message});
}

void pump() {
  kit_state& k = kit();
  if (!k.started) return;
  XFlush(k.display);
  // The round trip makes the server finish the requests sent so far, so the events they cause are
  // already here when the loop below looks for them.
  XSync(k.display, False);
  while (XtAppPending(k.app) != 0) XtAppProcessEvent(k.app, XtIMAll);
}

void run_until(bool (*done)(void*), void* context) {
  kit_state& k = kit();
  while (!done(context)) {
    pump();
    // The events just handled may have met the condition. Without this second test the loop could
    // block below, waiting for an event that need not come.
    if (done(context)) break;
    if (script_active()) {
      script_step();
      continue;
    }
    // With no script steps left, this sleeps until the next event instead of spinning.
    XtAppProcessEvent(k.app, XtIMAll);
  }
}

std::string to_utf8(const std::string& latin1) { return tarn::latin1_to_utf8(latin1); }

// UTF-8 to ISO 8859-1; a character outside it becomes '?'.
std::string to_latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte gives the number of continuation bytes, and the mask below keeps its payload
    // bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, the Latin-1 e
    // acute.
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    unsigned code = c & (0x3F >> extra);
    std::size_t j = i + 1;
    for (int n = 0; n < extra && j < utf8.size(); ++n, ++j)
      code = (code << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    // E2 82 AC decodes to 20AC, above FF, and becomes '?'. So does a stray continuation byte, for
    // which extra is 0.
    out += (code <= 0xFF && extra > 0) ? static_cast<char>(code) : '?';
    i = j;
  }
  return out;
}

// The caller owns the result and releases it with XmStringFree.
XmString make_string(const std::string& latin1) {
  return XmStringCreateLocalized(const_cast<char*>(to_utf8(latin1).c_str()));
}

std::string string_of(XmString s) {
  if (s == nullptr) return {};
  char* text = static_cast<char*>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = text ? to_latin1(text) : std::string();
  // XmStringUnparse allocates the text, so it is released here; s itself stays with the caller.
  XtFree(text);
  return out;
}

void on_close(Widget shell, XtCallbackProc handler, XtPointer data) {
  // Motif would otherwise destroy or unmap the shell itself; this leaves the decision to the
  // handler. The atom used below exists only after WInitialise.
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, kit().wm_delete, handler, data);
}

}  // namespace detail

using namespace detail;

namespace {
// Motif resources of every kit window: Xft fonts (DejaVu), plain colours.
char* fallback_resources[] = {
    const_cast<char*>("*renderTable: kit"),
    const_cast<char*>("*kit.fontType: FONT_IS_XFT"),
    const_cast<char*>("*kit.fontName: DejaVu Sans"),
    const_cast<char*>("*kit.fontSize: 9"),
    const_cast<char*>("*editor.renderTable: mono"),
    const_cast<char*>("*mono.fontType: FONT_IS_XFT"),
    const_cast<char*>("*mono.fontName: DejaVu Sans Mono"),
    const_cast<char*>("*mono.fontSize: 9"),
    const_cast<char*>("*background: #d8d8d8"),
    const_cast<char*>("*XmTextField.background: white"),
    const_cast<char*>("*XmText.background: white"),
    const_cast<char*>("*canvas.background: white"),
    const_cast<char*>("*toolTipEnable: True"),
    const_cast<char*>("*toolTipPostDelay: 300"),
    nullptr};
}  // namespace

void WInitialise(const std::string& /*ini_file*/) {
  kit_state& k = kit();
  if (k.started) return;
  // Texts inside Motif are UTF-8; numbers keep the C locale.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "");
  XtToolkitInitialize();
  k.app = XtCreateApplicationContext();
  // The fallbacks must be set before XtOpenDisplay, which builds the resource database from them.
  XtAppSetFallbackResources(k.app, fallback_resources);
  int argc = 1;
  char name[] = "korvan7_gui";
  char* argv[] = {name, nullptr};
  k.display = XtOpenDisplay(k.app, nullptr, "korvan7_gui", "Korvan", nullptr, 0, &argc, argv);
  if (k.display == nullptr) {
    // The display tried is DISPLAY's value, as Xlib reads it.
    const char* tried = XDisplayName(nullptr);
    const std::string what = tried == nullptr || *tried == '\0'
                                 ? std::string("cannot open display: DISPLAY is not set")
                                 : "cannot open display \"" + std::string(tried) +
                                       "\" named by DISPLAY";
    std::fprintf(stderr, "%s; DISPLAY names the X display to open, such as :0\n", what.c_str());
    std::exit(1);
  }
  // The shell stays unmapped until WindowOpen gives it a size and content.
  k.top = XtVaAppCreateShell("korvan7_gui", "Korvan", applicationShellWidgetClass, k.display,
                             XmNmappedWhenManaged, False, nullptr);
  k.wm_delete = XmInternAtom(k.display, const_cast<char*>("WM_DELETE_WINDOW"), False);
  k.started = true;
  // This comes last, when the display, shell and started flag are in place for the script. An
  // empty value counts as no script.
  if (const char* script = std::getenv("KORVAN_GUI_SCRIPT"); script && *script)
    script_start(script);
}

int WInfoSystem(int item) {
  switch (item) {
    case 1: return 5;
    case 6: return '/';
    default: return 0;
  }
}

int WInfoScreen(int item) {
  kit_state& k = kit();
  if (!k.started) return 0;
  Screen* s = DefaultScreenOfDisplay(k.display);
  switch (item) {
    case 1: return WidthOfScreen(s);
    case 2: return HeightOfScreen(s);
    case 3: return DefaultDepthOfScreen(s);
    default: return 0;
  }
}

// Reading an error resets it to 0, so a second call for the same item reports 0 until a new error
// is stored.
int WInfoError(int item) {
  kit_state& k = kit();
  int value = 0;
  if (item == 1) {
    value = k.conversion_error;
    k.conversion_error = 0;
  } else if (item == 3) {
    value = k.system_error;
    k.system_error = 0;
  }
  return value;
}

int WInfoDialog(int item) {
  kit_state& k = kit();
  switch (item) {
    case 1: return k.last_modal_exit;
    case 2: return k.current_dialog;
    case 4:
    case 117: return k.last_common_exit;
    default: return 0;
  }
}

int WInfoWindow(int item) {
  kit_window* w = find_window(kit().current_window);
  if (w == nullptr || w->shell == nullptr) return 0;
  // For a drawing pane the size is that of its canvas, while x and y below are still those of the
  // whole window's shell.
  Widget target = (w->canvas != nullptr) ? w->canvas : w->shell;
  Dimension width = 0, height = 0;
  Position x = 0, y = 0;
  XtVaGetValues(target, XmNwidth, &width, XmNheight, &height, nullptr);
  XtVaGetValues(w->shell, XmNx, &x, XmNy, &y, nullptr);
  switch (item) {
    case 1: return width;
    case 2: return height;
    case 5: return x;
    case 6: return y;
    default: return 0;
  }
}

void WFlushBuffer() { pump(); }

void WMessageDiscardInput() {
  kit_state& k = kit();
  if (!k.started) return;
  XSync(k.display, False);
  XEvent e;
  const long input = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | ButtonMotionMask;
  // Input that Xt has not dispatched yet is removed first, then the messages already made from
  // earlier input. Expose, Resize and CloseRequest messages stay in the queue.
  while (XCheckMaskEvent(k.display, input, &e)) {
  }
  std::erase_if(k.queue, [](const queued_message& q) {
    return q.kind == KeyDown || q.kind == MenuSelect || q.kind == PushButton ||
           q.kind == MouseButDown || q.kind == MouseButUp || q.kind == MouseMove;
  });
}

}  // namespace winkit
