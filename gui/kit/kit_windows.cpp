// The root window, its split panes, child windows, the toolbars and the
// status bar.
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdint>

#include "kit/catalogue.hpp"
#include "kit/kit_drawing.hpp"
#include "kit/kit_state.hpp"

namespace winkit {
using namespace detail;

namespace detail {

// Builds the Motif widgets of the root window, its panes, child windows, toolbars and status bar,
// and turns what happens to them into queued messages. WindowOpen comes first, then WindowSplit
// fills its content form with panes, each holding either a dialog or a canvas. Windows are kept in
// kit().windows by handle: 0 is the root, panes count from 1 and children from 101. Callbacks
// carry a handle or an index, look up the shared state and call post. Each canvas has a backing
// pixmap from which exposed areas are repainted.
kit_window* find_window(int handle) {
  auto& w = kit().windows;
  auto it = w.find(handle);
  return it == w.end() ? nullptr : &it->second;
}

namespace {
// A pixmap of a part of a catalogue image, blended on the window colour;
// greyed: pale grey for a disabled toolbar button.
Pixmap blended_pixmap(const rc_image& image, int x0, int width, int height, bool greyed) {
  kit_state& k = kit();
  int screen = DefaultScreen(k.display);
  Visual* visual = DefaultVisual(k.display, screen);
  int depth = DefaultDepth(k.display, screen);
  // The result 0 means no picture; build_toolbar then leaves the button its text label.
  if (depth < 24 || image.width <= 0) return 0;
  Pixmap pm = XCreatePixmap(k.display, RootWindow(k.display, screen), width, height, depth);
  XImage* xi = XCreateImage(k.display, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  // Xlib worked out bytes_per_line from the width and the 32-bit padding. XDestroyImage below
  // frees this buffer together with the image, so it must come from malloc.
  xi->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(xi->bytes_per_line) * height));
  // This is the #d8d8d8 of the fallback resources, so transparent parts of a picture merge with
  // the window.
  const unsigned bg = 0xd8;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Pixels beyond the image stay 0, which is fully transparent, and so come out as plain
      // background.
      std::uint32_t p = 0;
      int sx = x0 + x;
      if (sx < image.width && y < image.height)
        p = image.pixels[static_cast<std::size_t>(y) * image.width + sx];
      unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (greyed) {
        const unsigned grey = (r * 30 + g * 59 + b * 11) / 100;
        // The brightness is drawn two thirds of the way to the background: black becomes (0 + 432)
        // / 3 = 144 and white (255 + 432) / 3 = 229, which leaves a pale picture of low contrast.
        r = g = b = (grey + 2 * bg) / 3;
      }
      // The top byte of a pixel is its opacity. With a = 128 a black channel gives (0 + 216 * 127)
      // / 255 = 107, about halfway to the background; a = 255 keeps the colour and a = 0 gives the
      // background.
      r = (r * a + bg * (255 - a)) / 255;
      g = (g * a + bg * (255 - a)) / 255;
      b = (b * a + bg * (255 - a)) / 255;
      XPutPixel(xi, x, y, (r << 16) | (g << 8) | b);
    }
  GC gc = XCreateGC(k.display, pm, 0, nullptr);
  XPutImage(k.display, pm, gc, xi, 0, 0, 0, 0, width, height);
  XFreeGC(k.display, gc);
  XDestroyImage(xi);
  return pm;
}
}  // namespace

Pixmap image_pixmap(const rc_image& image, int x0, int width, int height) {
  return blended_pixmap(image, x0, width, height, false);
}

namespace {
void toolbar_pressed(Widget w, XtPointer data, XtPointer) {
  // The callback data is a position in k.toolbar, not an address, because the vector may move its
  // elements when another toolbar is added.
  auto index = static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(data));
  kit_state& k = kit();
  if (index >= k.toolbar.size()) return;
  toolbar_button& b = k.toolbar[index];
  // Motif has already flipped the toggle. It is put back to the recorded tick, which only
  // WMenuSetState changes, so the program decides whether the command ticks its button. The last
  // False keeps this from calling the callback again.
  XmToggleButtonSetState(w, b.ticked ? True : False, False);
  win_message m;
  m.value1 = b.command;
  post(MenuSelect, m);
}
}  // namespace

Widget build_toolbar(Widget parent, int toolbar) {
  kit_state& k = kit();
  int n = 0, bw = 0, bh = 0;
  yyrctoolbarcheck(toolbar, n, bw, bh);
  std::vector<int> commands;
  // A toolbar that the catalogue lacks or that has no buttons gives nullptr, and callers lay out
  // their window without it.
  if (n <= 0 || !yyrctoolbarload(toolbar, commands)) return nullptr;
  Widget bar = XtVaCreateManagedWidget("toolbar", xmRowColumnWidgetClass, parent, XmNorientation,
                                       XmHORIZONTAL, XmNspacing, 2, XmNmarginHeight, 2, nullptr);
  rc_image strip;
  int record = yyrcimagecheck(toolbar, 1, 0, bh);
  bool have_strip = record > 0 && yyrcimageload(record, strip);
  int picture = 0;
  for (int command : commands) {
    // Command 0 marks a gap. It takes no picture from the strip: for commands 10, 0, 20 and bw =
    // 16, command 20 uses picture 1, at x = 16.
    if (command == 0) {
      XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, bar, XmNorientation,
                              XmVERTICAL, XmNheight, bh > 0 ? bh : 16, nullptr);
      continue;
    }
    std::string tip;
    yyrcstringload(command, tip);
    XmString tip_s = make_string(tip);
    // A command without a text in the catalogue shows its number until a picture replaces the
    // label.
    XmString name_s = make_string(tip.empty() ? std::to_string(command) : tip);
    k.toolbar.push_back({command, nullptr, true, false});
    Widget b = XtVaCreateManagedWidget(
        ("command" + std::to_string(command)).c_str(), xmToggleButtonWidgetClass, bar,
        XmNindicatorOn, XmINDICATOR_NONE, XmNshadowThickness, 2, XmNlabelString, name_s,
        XmNtoolTipString, tip_s, XmNfillOnSelect, True, nullptr);
    // The widget has made its own copies of both strings.
    XmStringFree(tip_s);
    XmStringFree(name_s);
    if (have_strip && bw > 0) {
      Pixmap pm = image_pixmap(strip, picture * bw, bw, bh);
      if (pm != 0) {
        // A disabled button shows its picture greyed (else Motif shows none).
        Pixmap grey = blended_pixmap(strip, picture * bw, bw, bh, true);
        XtVaSetValues(b, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pm, XmNselectPixmap, pm,
                      XmNlabelInsensitivePixmap, grey, XmNselectInsensitivePixmap, grey,
                      nullptr);
      }
    }
    ++picture;
    k.toolbar.back().widget = b;
    // The entry was appended above, so its position is size() - 1. Positions run on across the
    // toolbars of the root window and the panes, which share k.toolbar.
    XtAddCallback(b, XmNvalueChangedCallback, toolbar_pressed,
                  reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(k.toolbar.size() - 1)));
  }
  return bar;
}

// Makes the backing image of a drawing pane fit its size, white where new.
void fit_backing(kit_window& w) {
  kit_state& k = kit();
  Dimension width = 0, height = 0;
  XtVaGetValues(w.canvas, XmNwidth, &width, XmNheight, &height, nullptr);
  // A canvas without a size yet gets no backing, since X refuses a pixmap of zero width or height.
  if (width == 0 || height == 0) return;
  // The backing only ever grows, so shrinking a pane and enlarging it again keeps the drawing.
  if (w.backing != 0 && w.backing_w >= width && w.backing_h >= height) return;
  // Each side grows by itself: a backing of 400 x 300 and a canvas of 500 x 200 give 500 x 300.
  int nw = std::max<int>(width, w.backing_w), nh = std::max<int>(height, w.backing_h);
  Pixmap pm = XCreatePixmap(k.display, XtWindow(w.canvas), nw, nh,
                            DefaultDepth(k.display, DefaultScreen(k.display)));
  GC gc = XCreateGC(k.display, pm, 0, nullptr);
  XSetForeground(k.display, gc, WhitePixel(k.display, DefaultScreen(k.display)));
  XFillRectangle(k.display, pm, gc, 0, 0, nw, nh);
  if (w.backing != 0) {
    // The old picture goes over the white fill before its pixmap is freed, so what was drawn
    // survives the resize.
    XCopyArea(k.display, w.backing, pm, gc, 0, 0, w.backing_w, w.backing_h, 0, 0);
    XFreePixmap(k.display, w.backing);
  }
  XFreeGC(k.display, gc);
  w.backing = pm;
  w.backing_w = nw;
  w.backing_h = nh;
}

}  // namespace detail

namespace {

// The room a dialog pane keeps beside its dialog for the vertical scroll bar.
constexpr int pane_scroll_room = 24;

// Only asks the program to close; the window stays until WindowClose is called. Handle 0 stands
// for the root.
void root_close(Widget, XtPointer, XtPointer) {
  win_message m;
  m.win = 0;
  post(CloseRequest, m);
}

// The handle travels in the callback data, as child windows share this function. The child stays
// open until WindowCloseChild.
void child_close(Widget, XtPointer data, XtPointer) {
  win_message m;
  m.win = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
  post(CloseRequest, m);
}

// Exposes are served from the backing image; only the first showing and a
// change of size ask the program to draw, once until it has read the message.
void canvas_expose(Widget widget, XtPointer data, XtPointer call) {
  auto* w = find_window(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
  if (w == nullptr || !XtIsRealized(widget)) return;
  kit_state& k = kit();
  // This must be read before fit_backing, which creates the backing and would hide that this is
  // the first showing.
  bool first = (w->backing == 0);
  fit_backing(*w);
  auto* cb = static_cast<XmDrawingAreaCallbackStruct*>(call);
  if (cb && cb->event && cb->event->type == Expose) {
    XExposeEvent& e = cb->event->xexpose;
    GC gc = XCreateGC(k.display, XtWindow(widget), 0, nullptr);
    // Only the exposed rectangle is copied, at the same coordinates in both, since the backing
    // starts at the canvas's top left corner.
    XCopyArea(k.display, w->backing, XtWindow(widget), gc, e.x, e.y, e.width, e.height, e.x, e.y);
    XFreeGC(k.display, gc);
  }
  // The flag is shared with canvas_resize: while either message is pending, neither function posts
  // another.
  if (first && !w->expose_pending) {
    w->expose_pending = true;
    win_message m;
    m.win = w->handle;
    post(PaneExpose, m);
  }
}

void canvas_resize(Widget widget, XtPointer data, XtPointer) {
  auto* w = find_window(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
  if (w == nullptr || !XtIsRealized(widget)) return;
  // The backing is enlarged before the message is posted, so the program's redraw has room for the
  // whole new size.
  fit_backing(*w);
  if (!w->expose_pending) {
    w->expose_pending = true;
    win_message m;
    m.win = w->handle;
    post(Resize, m);
  }
}

void canvas_input(Widget widget, XtPointer data, XtPointer call) {
  auto* cb = static_cast<XmDrawingAreaCallbackStruct*>(call);
  if (cb == nullptr || cb->event == nullptr) return;
  XEvent* e = cb->event;
  Dimension width = 1, height = 1;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  win_message m;
  m.win = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
  // An event that the rubber band takes is not passed on as a message.
  if (rubber_band_event(m.win, *e)) return;
  // Gives the position twice, in canvas pixels and in graphics coordinates, which depend on the
  // canvas's present size.
  auto locate = [&](int x, int y) {
    m.x = x;
    m.y = y;
    pixels_to_graphics(x, y, width, height, m.gx, m.gy);
  };
  switch (e->type) {
    case ButtonPress:
      locate(e->xbutton.x, e->xbutton.y);
      m.value1 = static_cast<int>(e->xbutton.button);
      post(MouseButDown, m);
      break;
    case ButtonRelease:
      locate(e->xbutton.x, e->xbutton.y);
      m.value1 = static_cast<int>(e->xbutton.button);
      post(MouseButUp, m);
      break;
    case KeyPress: {
      // Index 0 is the key without modifiers, so Shift+A arrives as 'a', 97.
      KeySym sym = XLookupKeysym(&e->xkey, 0);
      // The F key symbols are consecutive, so F3 becomes KeyF1 + 2. Other symbols from 256 up,
      // such as the arrows and Return, post nothing.
      if (sym >= XK_F1 && sym <= XK_F12) {
        m.value1 = KeyF1 + static_cast<int>(sym - XK_F1);
        post(KeyDown, m);
      } else if (sym < 256) {
        m.value1 = static_cast<int>(sym);
        post(KeyDown, m);
      }
      break;
    }
    default:
      break;
  }
}

// Movement without a button does not reach the drawing area's input callback, so this is a
// separate event handler, added in make_canvas with PointerMotionMask.
void canvas_motion(Widget widget, XtPointer data, XEvent* e, Boolean*) {
  if (e->type != MotionNotify) return;
  Dimension width = 1, height = 1;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  win_message m;
  m.win = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
  if (rubber_band_event(m.win, *e)) return;
  m.x = e->xmotion.x;
  m.y = e->xmotion.y;
  pixels_to_graphics(m.x, m.y, width, height, m.gx, m.gy);
  post(MouseMove, m);
}

// A drawing pane inside a parent form, attached on all sides below `top`.
Widget make_canvas(Widget parent, Widget top, int handle) {
  Widget c = XtVaCreateManagedWidget(
      "canvas", xmDrawingAreaWidgetClass, parent, XmNtopAttachment,
      top ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, top, XmNbottomAttachment,
      XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
      XmNtraversalOn, True, nullptr);
  // The callbacks get the handle and not a kit_window address, so after the window is erased
  // find_window gives nullptr instead of a dangling pointer.
  auto data = reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(handle));
  XtAddCallback(c, XmNexposeCallback, canvas_expose, data);
  XtAddCallback(c, XmNresizeCallback, canvas_resize, data);
  XtAddCallback(c, XmNinputCallback, canvas_input, data);
  XtAddEventHandler(c, PointerMotionMask, False, canvas_motion, data);
  return c;
}

// Finds the form by the name WindowOpen gave it, so main_form must exist.
Widget content_area() {
  kit_state& k = kit();
  return XtNameToWidget(k.main_form, "content");
}

}  // namespace

void WindowOpen(int /*flags*/, int x, int y, int width, int height, int /*menu*/,
                const std::vector<int>& toolbars, const std::string& title) {
  kit_state& k = kit();
  // There is one root window at a time; a further call does nothing until WindowClose has reset
  // main_form.
  if (!k.started || k.main_form != nullptr) return;
  std::string t = to_utf8(title);
  XtVaSetValues(k.top, XmNx, x, XmNy, y, XmNwidth, width, XmNheight, height, XmNtitle, t.c_str(),
                XmNmappedWhenManaged, True, nullptr);
  k.main_form = XtVaCreateManagedWidget("main", xmFormWidgetClass, k.top, nullptr);
  Widget bar = nullptr;
  // The root shows one toolbar: the first positive identifier that can be built. Later ones are
  // skipped.
  for (int id : toolbars)
    if (id > 0 && bar == nullptr) bar = build_toolbar(k.main_form, id);
  if (bar)
    XtVaSetValues(bar, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The bar is created but not managed, so it takes no room until WindowStatusBarParts gives it
  // parts.
  k.status_bar = XtVaCreateWidget("status", xmFormWidgetClass, k.main_form, XmNbottomAttachment,
                                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                  XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The content reaches the bottom of the form for now; WindowStatusBarParts re-attaches it to the
  // top of the status bar.
  XtVaCreateManagedWidget("content", xmFormWidgetClass, k.main_form, XmNtopAttachment,
                          bar ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, bar,
                          XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                          XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The root is entered under handle 0 before the shell is realized, so code that looks up the
  // current window finds it.
  kit_window root;
  root.handle = 0;
  root.shell = k.top;
  root.frame = content_area();
  root.title = title;
  k.windows[0] = root;
  k.current_window = 0;
  on_close(k.top, root_close, nullptr);
  XtRealizeWidget(k.top);
  XtMapWidget(k.top);
  pump();
}

void WindowOpen2(int flags, int x, int y, int width, int height, int menu,
                 const std::vector<int>& toolbars, const std::string& title) {
  WindowOpen(flags, x, y, width, height, menu, toolbars, title);
}

void WindowSplit(int panes, const std::vector<int>& /*styles*/,
                 const std::vector<std::vector<int>>& toolbars, const std::vector<int>& dialogs,
                 const std::vector<std::string>& titles, std::vector<int>& handles) {
  kit_state& k = kit();
  // Every handle starts as -1 before the checks, so after an early return the caller sees that no
  // pane was made.
  handles.assign(static_cast<std::size_t>(std::max(panes, 0)), -1);
  if (!k.started || k.main_form == nullptr || panes < 1) return;
  // Panes side by side: dialog panes keep their dialog's width, the last
  // pane takes the rest of the window.
  Widget row = content_area();
  Widget left = nullptr;
  for (int p = 0; p < panes; ++p) {
    int handle = p + 1;
    kit_window w;
    w.handle = handle;
    w.shell = k.top;
    int dialog = p < static_cast<int>(dialogs.size()) ? dialogs[p] : 0;
    // A dialog pane is as wide as its dialog; drawing panes share the rest.
    int pane_width = 200;
    if (dialog > 0) {
      rc_dialog rd;
      // At 1.5 pixels a unit, a dialog 290 wide gives 435 + 8 + 24 = 467 pixels. A dialog the
      // catalogue lacks leaves the 200 set above.
      if (yyrcdialogload(dialog, rd))
        pane_width = static_cast<int>(rd.width * dialog_unit) + 8 + pane_scroll_room;
    } else {
      Dimension total = 0;
      XtVaGetValues(k.top, XmNwidth, &total, nullptr);
      // The first pass over all panes adds up the width the dialogs need, with 8 more for each as
      // a gap, and counts the drawing panes. In a window of 1000 with one dialog 290 wide and one
      // drawing pane, used is 475 and the drawing pane gets 525 - 8 = 517, never less than 50.
      int used = 0, drawing = 0;
      for (int q = 0; q < panes; ++q) {
        int dq = q < static_cast<int>(dialogs.size()) ? dialogs[q] : 0;
        rc_dialog rq;
        if (dq > 0 && yyrcdialogload(dq, rq))
          used += static_cast<int>(rq.width * dialog_unit) + 8 + pane_scroll_room + 8;
        else
          ++drawing;
      }
      pane_width = std::max(50, (static_cast<int>(total) - used) / std::max(drawing, 1) - 8);
    }
    // Only the last pane is attached to the right edge, so it takes up the change when the window
    // is resized.
    bool last = (p == panes - 1);
    w.frame = XtVaCreateManagedWidget(
        ("pane" + std::to_string(handle)).c_str(), xmFormWidgetClass, row, XmNwidth, pane_width,
        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
        left ? XmATTACH_WIDGET : XmATTACH_FORM, XmNleftWidget, left, XmNleftOffset, left ? 4 : 0,
        XmNrightAttachment, last ? XmATTACH_FORM : XmATTACH_NONE, XmNshadowThickness, 1,
        XmNshadowType, XmSHADOW_ETCHED_IN, nullptr);
    left = w.frame;
    Widget top = nullptr;
    std::string title = p < static_cast<int>(titles.size()) ? titles[p] : std::string();
    w.title = title;
    // A title of blanks gets no label, and the pane's content moves up into its place.
    if (title.find_first_not_of(' ') != std::string::npos) {
      XmString s = make_string(title);
      top = XtVaCreateManagedWidget("paneTitle", xmLabelWidgetClass, w.frame, XmNlabelString, s,
                                    XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                    XmATTACH_FORM, nullptr);
      XmStringFree(s);
    }
    if (p < static_cast<int>(toolbars.size()))
      for (int id : toolbars[p])
        if (id > 0) {
          Widget bar = build_toolbar(w.frame, id);
          if (bar) {
            XtVaSetValues(bar, XmNtopAttachment, top ? XmATTACH_WIDGET : XmATTACH_FORM,
                          XmNtopWidget, top, XmNleftAttachment, XmATTACH_FORM, nullptr);
            top = bar;
          }
          // Only the first positive identifier is tried here, even when its toolbar could not be
          // built.
          break;
        }
    w.dialog = dialog;
    // The map holds a copy of w. From here on changes go to k.windows[handle], and the entry is
    // there before the canvas callbacks can look for it.
    k.windows[handle] = w;
    if (dialog > 0) {
      // The false keeps the dialog from being built as a pop-up, because realise_dialog puts its
      // widgets into the scroller below.
      load_dialog(dialog, false);
      if (kit_dialog* d = find_dialog(dialog)) {
        // The dialog scrolls in its pane: a window made lower than the
        // dialog keeps every field within reach.  The pane is wide enough
        // for the dialog and the vertical bar, so no horizontal bar shows.
        Widget scroller = XtVaCreateManagedWidget(
            "paneScroll", xmScrolledWindowWidgetClass, k.windows[handle].frame, XmNscrollingPolicy,
            XmAUTOMATIC, XmNscrollBarDisplayPolicy, XmAS_NEEDED, XmNshadowThickness, 0,
            XmNspacing, 0, XmNwidth, d->width + pane_scroll_room, XmNtopAttachment,
            top ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, top, XmNleftAttachment,
            XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        realise_dialog(*d, scroller);
        d->shown = true;
      }
    } else {
      k.windows[handle].canvas = make_canvas(k.windows[handle].frame, top, handle);
    }
    handles[p] = handle;
  }
  pump();
}

// An unknown handle leaves the current window as it was and stores system error 1, which
// WInfoError(3) reports.
void WindowSelect(int handle) {
  kit_state& k = kit();
  if (find_window(handle) == nullptr) {
    k.system_error = 1;
    return;
  }
  k.current_window = handle;
}

void WindowClose() {
  kit_state& k = kit();
  if (!k.started || k.main_form == nullptr) return;
  for (auto it = k.dialogs.begin(); it != k.dialogs.end();) {
    // Pop-up dialogs have shells of their own and must be destroyed one by one; dialogs inside
    // panes go with main_form below.
    if (it->second.shell) XtDestroyWidget(it->second.shell);
    it = k.dialogs.erase(it);
  }
  // The application shell is only hidden, so that WindowOpen can use it again.
  XtUnmapWidget(k.top);
  XtDestroyWidget(k.main_form);
  k.main_form = nullptr;
  k.status_bar = nullptr;
  k.status_parts.clear();
  // The entries point to buttons destroyed with main_form, so they must not outlive it.
  k.toolbar.clear();
  for (auto& [h, w] : k.windows) {
    // Only children, numbered above 100, own their shell. The root and the panes all refer to
    // k.top, which has to survive.
    if (h > 100 && w.shell) XtDestroyWidget(w.shell);
    // A backing pixmap belongs to the X server and not to a widget, so destroying the canvas does
    // not free it.
    if (w.backing) XFreePixmap(k.display, w.backing);
  }
  k.windows.clear();
  // Messages still waiting would name windows that are gone.
  k.queue.clear();
  k.current_window = 0;
  k.current_dialog = 0;
  pump();
}

void WindowOpenChild(int& handle, int /*flags*/, int x, int y, int width, int height,
                     const std::string& title) {
  kit_state& k = kit();
  handle = -1;
  if (!k.started) return;
  // The counter starts at 100 and WindowClose does not reset it, so the first child is 101 and a
  // handle is not given out again.
  handle = ++k.next_child;
  if (width <= 0) width = 640;
  if (height <= 0) height = 300;
  // A negative position centres the window on that axis: on a screen 1920 wide a child of 640
  // starts at x = 640. The size defaults must be settled first.
  if (x < 0) x = (WInfoScreen(1) - width) / 2;
  if (y < 0) y = (WInfoScreen(2) - height) / 2;
  std::string t = to_utf8(title);
  kit_window w;
  w.handle = handle;
  w.title = title;
  w.shell = XtVaCreatePopupShell("child", topLevelShellWidgetClass, k.top, XmNtitle, t.c_str(),
                                 XmNx, x, XmNy, y, XmNwidth, width, XmNheight, height, nullptr);
  w.frame = XtVaCreateManagedWidget("frame", xmFormWidgetClass, w.shell, nullptr);
  k.windows[handle] = w;
  k.current_window = handle;
  on_close(w.shell, child_close, reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(handle)));
  // XtGrabNone leaves the other windows open to input while the child is up.
  XtPopup(w.shell, XtGrabNone);
  pump();
}

void WindowCloseChild(int handle) {
  kit_state& k = kit();
  kit_window* w = find_window(handle);
  // The root and the panes are refused, since destroying their shell would take down the whole
  // main window.
  if (w == nullptr || handle <= 100) return;
  XtDestroyWidget(w->shell);
  if (w->backing) XFreePixmap(k.display, w->backing);
  // w points into the map, so its shell and backing are released before this line makes it
  // invalid.
  k.windows.erase(handle);
  // The root becomes current, so current_window does not keep a handle that is gone.
  if (k.current_window == handle) k.current_window = 0;
  pump();
}

void WindowStatusBarParts(int parts, const std::vector<int>& widths) {
  kit_state& k = kit();
  if (k.status_bar == nullptr || parts < 1) return;
  // A new call replaces the old parts entirely, texts included.
  for (Widget w : k.status_parts) XtDestroyWidget(w);
  k.status_parts.clear();
  Widget left = nullptr;
  for (int p = 0; p < parts; ++p) {
    int width = p < static_cast<int>(widths.size()) ? widths[p] : -1;
    Widget part = XtVaCreateManagedWidget(
        ("part" + std::to_string(p + 1)).c_str(), xmLabelWidgetClass, k.status_bar,
        XmNalignment, XmALIGNMENT_BEGINNING, XmNrecomputeSize, False, XmNleftAttachment,
        left ? XmATTACH_WIDGET : XmATTACH_FORM, XmNleftWidget, left, XmNtopAttachment,
        XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // A part whose width is missing, zero or negative stretches to the right edge: with widths 100
    // and 200 for three parts, the third takes the rest.
    if (width > 0)
      XtVaSetValues(part, XmNwidth, width, nullptr);
    else
      XtVaSetValues(part, XmNrightAttachment, XmATTACH_FORM, nullptr);
    k.status_parts.push_back(part);
    left = part;
  }
  // A label without a string would show its widget name. The blank also gives each part the height
  // of a line of text, which is measured below.
  XmString s = make_string(" ");
  for (Widget w : k.status_parts) XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
  // The bar keeps the height of a line of its text, also when the window is
  // resized.  Managed, it is given the size it had without parts (1 pixel):
  // its height is set after that.
  Dimension height = 1;
  for (Widget w : k.status_parts) {
    XtWidgetGeometry preferred{};
    // Asks each label what height it would like, without changing it; the tallest one sets the
    // bar's height.
    XtQueryGeometry(w, nullptr, &preferred);
    height = std::max(height, preferred.height);
  }
  // The window grows by the bar, so that its content keeps the room it had.
  const bool shown = XtIsManaged(k.status_bar);
  Dimension window = 0, before = 0;
  XtVaGetValues(k.top, XmNheight, &window, nullptr);
  XtVaGetValues(k.status_bar, XmNheight, &before, nullptr);
  // Keeps the form from resizing itself around its parts, which would undo the height set below.
  XtVaSetValues(k.status_bar, XmNresizePolicy, XmRESIZE_NONE, nullptr);
  XtManageChild(k.status_bar);
  XtVaSetValues(k.status_bar, XmNheight, height, nullptr);
  XtVaSetValues(content_area(), XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                k.status_bar, nullptr);
  // With a window of 600 and a bar of 18, the first call gives 618. A repeated call gives 618 + 18
  // - 18 = 618, so the window does not grow each time.
  const int grown = static_cast<int>(window) + height - (shown ? before : 0);
  if (grown > 0) XtVaSetValues(k.top, XmNheight, static_cast<Dimension>(grown), nullptr);
  pump();
}

void WindowOutStatusBar(int part, const std::string& text) {
  kit_state& k = kit();
  // Parts count from 1; a number outside the present parts is ignored.
  if (part < 1 || part > static_cast<int>(k.status_parts.size())) return;
  // An empty text is shown as a blank.
  XmString s = make_string(text.empty() ? std::string(" ") : text);
  XtVaSetValues(k.status_parts[part - 1], XmNlabelString, s, nullptr);
  XmStringFree(s);
}

void WMenuSetState(int command, int property, int value) {
  // A command can have buttons in several toolbars, so the loop goes on after a match and keeps
  // them alike.
  for (toolbar_button& b : kit().toolbar) {
    if (b.command != command) continue;
    // Property 1 is enabled and 2 is ticked; other properties, and values besides 0 and 1, change
    // nothing.
    if (property == 1 && (value == 0 || value == 1)) {
      b.enabled = (value == 1);
      XtSetSensitive(b.widget, b.enabled ? True : False);
    } else if (property == 2 && (value == 0 || value == 1)) {
      b.ticked = (value == 1);
      // The False suppresses the callback, so a tick set by the program posts no MenuSelect.
      XmToggleButtonSetState(b.widget, b.ticked ? True : False, False);
    }
  }
}

// The first button of the command answers for all of them. Any property other than 1 reads the
// tick, and -1 means that no toolbar has the command.
int WMenuGetState(int command, int property) {
  for (const toolbar_button& b : kit().toolbar)
    if (b.command == command) return property == 1 ? (b.enabled ? 1 : 0) : (b.ticked ? 1 : 0);
  return -1;
}

void WCursorShape(int shape) {
  kit_state& k = kit();
  kit_window* w = find_window(k.current_window);
  // Before WindowOpen there is no current window, so this also keeps the code below from using a
  // display that is not open.
  if (w == nullptr || shape < 0 || shape > 3) return;
  // 3 is the cross hair of the pointer read-out; 2 is kept as a cross hair.
  static const unsigned glyphs[4] = {XC_left_ptr, XC_watch, XC_crosshair, XC_crosshair};
  // Each cursor is created at its first use and kept for later calls.
  if (k.cursors[shape] == 0) k.cursors[shape] = XCreateFontCursor(k.display, glyphs[shape]);
  Widget target = w->canvas ? w->canvas : w->shell;
  if (target && XtIsRealized(target)) XDefineCursor(k.display, XtWindow(target), k.cursors[shape]);
  // Sends the change at once, so a watch cursor appears even when the program computes for a while
  // without pumping events.
  XFlush(k.display);
}

}  // namespace winkit
