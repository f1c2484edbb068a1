// Graphics routines of the kit: the graphics area, colours, fonts and texts,
// clearing, and the rubber-band input; the cairo canvas that draws the
// drawing panes and the cairo-made hard copies.
#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "kit/kit_drawing.hpp"

namespace winkit {
using namespace detail;

namespace detail {

graphics_state& graphics() {
  static graphics_state g;
  return g;
}

const char* font_family_name(int family) {
  switch (family) {
    case 102: return "DejaVu Sans";
    case 103: return "DejaVu Serif";
    default: return "DejaVu Sans Mono";
  }
}

namespace {

void select_font(cairo_t* cr, const text_font& f) {
  cairo_select_font_face(cr, font_family_name(f.family),
                         (f.style & 2) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         (f.style & 1) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, std::max(f.size, 0.1));
}

void set_rgb(cairo_t* cr, int rgb) {
  if (rgb < 0) rgb = 0;  // -1: the default colour, black
  cairo_set_source_rgb(cr, (rgb & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                       ((rgb >> 16) & 255) / 255.0);
}

cairo_t* cairo_of(const canvas& c) { return static_cast<cairo_t*>(c.cairo); }

}  // namespace

void canvas::colour(int rgb) {
  if (cairo) set_rgb(cairo_of(*this), rgb);
  if (emf) emf_colour(*emf, rgb);
}

void canvas::pen(double line_width, int dash) {
  if (emf) emf_pen(*emf, line_width, dash);
  if (!cairo) return;
  cairo_t* cr = cairo_of(*this);
  cairo_set_line_width(cr, line_width);
  const double u = std::max(line_width, 1.0);
  const double dotted[] = {u, 3 * u}, dashed[] = {6 * u, 4 * u},
               dot_dash[] = {6 * u, 3 * u, u, 3 * u};
  switch (dash) {
    case 1: cairo_set_dash(cr, dotted, 2, 0); break;
    case 2: cairo_set_dash(cr, dashed, 2, 0); break;
    case 3: cairo_set_dash(cr, dot_dash, 4, 0); break;
    default: cairo_set_dash(cr, nullptr, 0, 0);
  }
}

void canvas::fill_rect(double x, double y, double w, double h) {
  fill_polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

void canvas::polyline(const std::vector<point>& p, bool closed) {
  if (p.size() < 2) return;
  if (emf) emf_polyline(*emf, p, closed);
  if (!cairo) return;
  cairo_t* cr = cairo_of(*this);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
  if (closed) cairo_close_path(cr);
  cairo_stroke(cr);
}

void canvas::fill_polygon(const std::vector<point>& p) {
  if (p.size() < 3) return;
  if (emf) emf_fill_polygon(*emf, p);
  if (!cairo) return;
  cairo_t* cr = cairo_of(*this);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void canvas::text(double x, double y, const std::string& latin1, const text_font& f, h_align h,
                  v_align v, double angle) {
  if (emf) emf_text(*emf, x, y, latin1, f, h, v, angle);
  if (!cairo) return;
  cairo_t* cr = cairo_of(*this);
  std::string utf8 = to_utf8(latin1);
  select_font(cr, f);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, utf8.c_str(), &ext);
  double dx = h == h_align::centre ? -ext.x_advance / 2
              : h == h_align::right ? -ext.x_advance
                                    : 0.0;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -angle * M_PI / 180.0);
  cairo_move_to(cr, dx, baseline_offset(v, f.size));
  cairo_show_text(cr, utf8.c_str());
  cairo_restore(cr);
}

// Full hinting with whole-unit advances, what the X server's surfaces take
// when no resource says otherwise, set on every context: an image surface
// would otherwise hint as the font configuration says, and a vector one
// space the glyphs by their unrounded widths, so a text measured on one
// surface would end elsewhere on another (the Y numbers of a small chart
// ran into its Y title on the screen).
void use_text_options(void* cairo) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_set_font_options(static_cast<cairo_t*>(cairo), options);
  cairo_font_options_destroy(options);
}

double text_width(const std::string& latin1, const text_font& f) {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  static cairo_t* cr = [] {
    cairo_t* context = cairo_create(surface);
    use_text_options(context);
    return context;
  }();
  select_font(cr, f);
  cairo_text_extents_t ext;
  std::string utf8 = to_utf8(latin1);
  cairo_text_extents(cr, utf8.c_str(), &ext);
  return ext.x_advance;
}

point to_device(const canvas& c, double gx, double gy) {
  const rect& a = graphics().area;
  return {(a.x1 + gx * (a.x2 - a.x1)) * c.width, (1.0 - (a.y1 + gy * (a.y2 - a.y1))) * c.height};
}

double height_to_device(const canvas& c, double fraction) {
  const rect& a = graphics().area;
  return std::fabs(fraction * (a.y2 - a.y1) * c.height);
}

// A character cell is font_width by font_height of the graphics area; the
// font is the largest that fits the cell at its own proportions (DejaVu's
// average advance is about 0.6 of the font size), so a text of n characters
// takes at most n cell widths.  The cell's width never shrinks a text below
// min_text_size device units (pixels on screen): in a narrow pane texts stay
// readable, while a text asked for smaller by its height (a small key) keeps
// the height asked.
constexpr double min_text_size = 10.0;

text_font current_font(const canvas& c) {
  const graphics_state& g = graphics();
  text_font f = g.font;
  f.size = height_to_device(c, g.font_height);
  if (g.font_width > 0.0) {
    const rect& a = g.area;
    const double cell = std::fabs(g.font_width * (a.x2 - a.x1) * c.width);
    f.size = std::min(f.size, std::max(cell / 0.6, min_text_size));
  }
  return f;
}

void draw_text(canvas& c, double x, double y, const std::string& latin1, const text_font& f,
               h_align h, v_align v, double angle) {
  script_note("text \"" + latin1 + "\"");
  double& smallest = graphics().smallest_text;
  if (smallest <= 0.0 || f.size < smallest) smallest = f.size;
  c.text(x, y, latin1, f, h, v, angle);
}

void pixels_to_graphics(int px, int py, int width, int height, float& gx, float& gy) {
  const rect& a = graphics().area;
  double fx = static_cast<double>(px) / std::max(width, 1);
  double fy = 1.0 - static_cast<double>(py) / std::max(height, 1);
  double sx = a.x2 - a.x1, sy = a.y2 - a.y1;
  gx = static_cast<float>(sx != 0.0 ? (fx - a.x1) / sx : 0.0);
  gy = static_cast<float>(sy != 0.0 ? (fy - a.y1) / sy : 0.0);
}

namespace {

kit_window* current_pane() {
  kit_window* w = find_window(kit().current_window);
  if (w == nullptr || w->canvas == nullptr || !XtIsRealized(w->canvas)) return nullptr;
  return w;
}

// Shows the pane's backing image in its window.
void show_backing(kit_window& w) {
  kit_state& k = kit();
  Dimension width = 0, height = 0;
  XtVaGetValues(w.canvas, XmNwidth, &width, XmNheight, &height, nullptr);
  GC gc = XCreateGC(k.display, XtWindow(w.canvas), 0, nullptr);
  XCopyArea(k.display, w.backing, XtWindow(w.canvas), gc, 0, 0, width, height, 0, 0);
  XFreeGC(k.display, gc);
  XFlush(k.display);
}

}  // namespace

void pane_size(int& width, int& height) {
  width = height = 0;
  kit_window* w = find_window(kit().current_window);
  // With a window of no drawing selected, the size of the first drawing pane.
  if (w == nullptr || w->canvas == nullptr)
    for (auto& [handle, win] : kit().windows)
      if (win.canvas != nullptr) {
        w = &win;
        break;
      }
  if (w == nullptr || w->canvas == nullptr) return;
  Dimension pw = 0, ph = 0;
  XtVaGetValues(w->canvas, XmNwidth, &pw, XmNheight, &ph, nullptr);
  width = pw;
  height = ph;
}

void draw(const std::function<void(canvas&)>& step) {
  if (canvas* c = hardcopy_canvas()) {
    step(*c);
    return;
  }
  kit_window* w = current_pane();
  if (w == nullptr) return;
  fit_backing(*w);
  if (w->backing == 0) return;
  kit_state& k = kit();
  int width = 0, height = 0;
  pane_size(width, height);
  int screen = DefaultScreen(k.display);
  cairo_surface_t* s = cairo_xlib_surface_create(k.display, w->backing,
                                                 DefaultVisual(k.display, screen), w->backing_w,
                                                 w->backing_h);
  cairo_t* cr = cairo_create(s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  use_text_options(cr);
  canvas c{static_cast<double>(width), static_cast<double>(height), cr, nullptr};
  step(c);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
  show_backing(*w);
}

// ---- the rubber band of WGrInput mode 3
namespace {

struct rubber_band {
  bool active = false;
  bool done = false;
  int window = 0;
  int x0 = 0, y0 = 0;   // the press point, pixels
  int x = 0, y = 0;     // the pointer now
};

rubber_band band;

// The pointer buttons of each pane, seen before any band starts: a release
// that came before WGrInput (the press and the release handled in one go)
// ends the band at once.
struct button_record {
  bool released = false;  // released since the last press
  int x = 0, y = 0;       // the release point
};
std::map<int, button_record> buttons;

unsigned long pixel_of(int rgb) {
  if (rgb < 0) rgb = 0;
  unsigned long r = rgb & 255, g = (rgb >> 8) & 255, b = (rgb >> 16) & 255;
  return (r << 16) | (g << 8) | b;
}

void show_band() {
  kit_window* w = find_window(band.window);
  if (w == nullptr || w->backing == 0) return;
  show_backing(*w);
  kit_state& k = kit();
  GC gc = XCreateGC(k.display, XtWindow(w->canvas), 0, nullptr);
  XSetForeground(k.display, gc, pixel_of(graphics().colour));
  XDrawRectangle(k.display, XtWindow(w->canvas), gc, std::min(band.x0, band.x),
                 std::min(band.y0, band.y), static_cast<unsigned>(std::abs(band.x - band.x0)),
                 static_cast<unsigned>(std::abs(band.y - band.y0)));
  XFreeGC(k.display, gc);
  XFlush(k.display);
}

}  // namespace

bool rubber_band_event(int window, const XEvent& e) {
  if (e.type == ButtonPress) buttons[window] = button_record{};
  if (e.type == ButtonRelease)
    buttons[window] = button_record{true, e.xbutton.x, e.xbutton.y};
  if (!band.active || band.done || window != band.window) return false;
  if (e.type == MotionNotify) {
    band.x = e.xmotion.x;
    band.y = e.xmotion.y;
    show_band();
    return true;
  }
  if (e.type == ButtonRelease) {
    band.x = e.xbutton.x;
    band.y = e.xbutton.y;
    band.done = true;
    return true;
  }
  return e.type == ButtonPress;
}

}  // namespace detail

void IGrColourModel(int bits) { graphics().colour_bits = bits; }

void IGrArea(float x1, float y1, float x2, float y2) {
  graphics().area = {std::clamp<double>(x1, 0.0, 1.0), std::clamp<double>(y1, 0.0, 1.0),
                     std::clamp<double>(x2, 0.0, 1.0), std::clamp<double>(y2, 0.0, 1.0)};
}

void IGrAreaClear() {
  draw([](canvas& c) {
    point a = to_device(c, 0.0, 1.0), b = to_device(c, 1.0, 0.0);
    c.colour(0xFFFFFF);
    c.fill_rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                std::fabs(b.y - a.y));
  });
}

void WindowClear() {
  // Each clear of a pane or hard copy starts a drawing: the test driver's
  // log counts the drawings of a chart.
  script_note("clear");
  draw([](canvas& c) {
    c.colour(0xFFFFFF);
    c.fill_rect(0, 0, c.width, c.height);
  });
}

void IGrColourN(int rgb) { graphics().colour = rgb < 0 ? 0 : (rgb & 0xFFFFFF); }

void IGrColour(const std::string& name) {
  struct named {
    const char* name;
    int rgb;
  };
  static const named table[] = {{"black", 0},          {"white", 0xFFFFFF},
                                {"red", 255},          {"green", 65280},
                                {"blue", 16711680},    {"yellow", 65535},
                                {"magenta", 16711935}, {"cyan", 16776960}};
  std::string lower;
  for (char ch : name)
    if (ch != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const named& n : table)
    if (lower == n.name) graphics().colour = n.rgb;
}

void WGrTextFont(int family, int style, float width, float height) {
  graphics_state& g = graphics();
  if (family > 0) g.font.family = (family >= 101 && family <= 103) ? family : 101;
  if (style >= 0) g.font.style = style & 3;
  if (width > 0.0f) g.font_width = width;
  if (height > 0.0f) g.font_height = height;
}

void WGrTextOptions(int option, int value) {
  if (option == 3) graphics().text_ratio_mode = value;
}

void WGrTextString(float x, float y, const std::string& text) {
  draw([&](canvas& c) {
    point p = to_device(c, x, y);
    c.colour(graphics().colour);
    draw_text(c, p.x, p.y, text, current_font(c), h_align::centre, v_align::middle, 0.0);
  });
}

void WGrInput(int mode, float& x, float& y, int& status) {
  status = 0;
  kit_state& k = kit();
  kit_window* w = find_window(k.current_window);
  if (mode != 3 || w == nullptr || w->canvas == nullptr || !XtIsRealized(w->canvas)) return;
  int width = 0, height = 0;
  pane_size(width, height);
  // A release that came already ends the band at once; its message, if
  // queued, belongs to the band.
  button_record& b = buttons[w->handle];
  if (b.released) {
    b.released = false;
    for (auto it = k.queue.begin(); it != k.queue.end(); ++it)
      if (it->kind == MouseButUp && it->message.win == w->handle) {
        k.queue.erase(it);
        break;
      }
    pixels_to_graphics(b.x, b.y, width, height, x, y);
    status = 5;
    return;
  }
  const rect& a = graphics().area;
  band = rubber_band{};
  band.active = true;
  band.window = w->handle;
  band.x0 = band.x = static_cast<int>(std::lround((a.x1 + x * (a.x2 - a.x1)) * width));
  band.y0 = band.y = static_cast<int>(std::lround((1.0 - (a.y1 + y * (a.y2 - a.y1))) * height));
  run_until([](void*) { return band.done; }, nullptr);
  band.active = false;
  buttons[w->handle].released = false;
  if (w->backing != 0) show_backing(*w);
  pixels_to_graphics(band.x, band.y, width, height, x, y);
  status = 5;
}

}  // namespace winkit
