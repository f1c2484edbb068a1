// Presentation graphics of the kit: XY charts of markers, lines, error bars
// and histogram bars inside a plot area, with border, scales, axis titles,
// a chart title and legend keys.  Plot units map linearly onto the plot
// area; limits that are equal, inverted or not finite leave the axis
// without data (nothing is divided by a zero span).  Under a test script
// the calls that set units and styles and that draw are noted in its log
// ("units x1 y1 x2 y2", "style ...", "lines n", "scatter n", "errorbars n
// colour", "histogram bars colour", "key set x y \"label\"" followed by
// "keyextent x1 y1 x2 y2", the key's extent in fractions of the plot area).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "kit/kit_drawing.hpp"

namespace winkit {
using namespace detail;

namespace {

// The style of a data set, as IPgStyle gives it; its meaning depends on the
// plot type: lines (6) use the line style, colour 1 and the pitch; scatter
// plots (7) the marker kind and colour 2; histograms (1) fill with colour 1
// and outline with colour 2.
struct set_style {
  int kind = 0;
  int b = 0, c = 0;
  int colour1 = 0;
  int colour2 = 0;
  int pitch = 1;
};

struct scale_options {
  int tick_side = 1;
  float tick_at = 0.0f;
  bool tick_at_set = false;
  float tick_length = 1.0f;
  float scale_pos = 1.0f;
  float label_pos = 1.0f;
};

struct chart_state {
  rect plot{0.0, 0.0, 1.0, 1.0};  // IPgArea, fractions of the graphics area
  char clip = 'N';                 // 'P' plot area, 'G' graphics area, else none
  int type = 6;
  int sets = 1;
  int values = 0;
  double ux1 = 0.0, uy1 = 0.0, ux2 = 1.0, uy2 = 1.0;
  set_style styles[8];
  bool outline = true;
  bool missing_on = false;
  float missing = 0.0f;
  int decimals = -1;
  scale_options xs, ys;
  float title_pos = 0.5f;
};

chart_state& chart() {
  static chart_state s;
  return s;
}

bool span_ok(double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && hi > lo; }
bool units_ok() { return span_ok(chart().ux1, chart().ux2) && span_ok(chart().uy1, chart().uy2); }

set_style& style_of(int set) { return chart().styles[std::clamp(set, 1, 8) - 1]; }

// Plot units to graphics units; callers have checked the limits.
double gx_of(double x) {
  const chart_state& s = chart();
  return s.plot.x1 + (x - s.ux1) / (s.ux2 - s.ux1) * (s.plot.x2 - s.plot.x1);
}
double gy_of(double y) {
  const chart_state& s = chart();
  return s.plot.y1 + (y - s.uy1) / (s.uy2 - s.uy1) * (s.plot.y2 - s.plot.y1);
}
point plot_point(const canvas& c, double x, double y) { return to_device(c, gx_of(x), gy_of(y)); }

// Device corners of the plot area: left, top, right, bottom.
struct box {
  double l, t, r, b;
};
box plot_box(const canvas& c) {
  const rect& p = chart().plot;
  point a = to_device(c, p.x1, p.y2), z = to_device(c, p.x2, p.y1);
  return {a.x, a.y, z.x, z.y};
}
box clip_box(const canvas& c) {
  switch (chart().clip) {
    case 'P': return plot_box(c);
    case 'G': {
      point a = to_device(c, 0.0, 1.0), z = to_device(c, 1.0, 0.0);
      return {a.x, a.y, z.x, z.y};
    }
    default: return {-1e30, -1e30, 1e30, 1e30};
  }
}

bool inside(const box& b, const point& p) {
  return p.x >= b.l - 1e-9 && p.x <= b.r + 1e-9 && p.y >= b.t - 1e-9 && p.y <= b.b + 1e-9;
}

// Liang-Barsky: cuts the segment to the box; false when nothing is left.
bool clip_segment(const box& b, point& p, point& q) {
  double t0 = 0.0, t1 = 1.0, dx = q.x - p.x, dy = q.y - p.y;
  const double pv[4] = {-dx, dx, -dy, dy};
  const double qv[4] = {p.x - b.l, b.r - p.x, p.y - b.t, b.b - p.y};
  for (int i = 0; i < 4; ++i) {
    if (pv[i] == 0.0) {
      if (qv[i] < 0.0) return false;
      continue;
    }
    double t = qv[i] / pv[i];
    if (pv[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  point a{p.x + t0 * dx, p.y + t0 * dy}, z{p.x + t1 * dx, p.y + t1 * dy};
  p = a;
  q = z;
  return true;
}

// A polyline cut to the box: the pieces that remain inside, drawn in turn.
void clipped_polyline(canvas& c, const box& b, const std::vector<point>& pts) {
  std::vector<point> run;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    point p = pts[i - 1], q = pts[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) ||
        !std::isfinite(q.y) || !clip_segment(b, p, q)) {
      c.polyline(run, false);
      run.clear();
      continue;
    }
    if (run.empty()) run.push_back(p);
    run.push_back(q);
    if (q.x != pts[i].x || q.y != pts[i].y) {
      c.polyline(run, false);
      run.clear();
    }
  }
  c.polyline(run, false);
}

double line_width(const canvas& c, int pitch) {
  return std::max(1, pitch) * std::max(1.0, c.height / 600.0);
}

// One marker of a kind centred on p: 14 circle, 4 triangle, 3 square (all
// filled), 2 cross; any other kind a plus.
void marker(canvas& c, point p, int kind, double size) {
  const double r = size / 2;
  switch (kind) {
    case 14: {
      std::vector<point> ring;
      for (int i = 0; i < 24; ++i)
        ring.push_back({p.x + r * std::cos(i * M_PI / 12), p.y + r * std::sin(i * M_PI / 12)});
      c.fill_polygon(ring);
      break;
    }
    case 4:
      c.fill_polygon({{p.x, p.y - r}, {p.x + r, p.y + r * 0.8}, {p.x - r, p.y + r * 0.8}});
      break;
    case 3:
      c.fill_rect(p.x - r * 0.85, p.y - r * 0.85, 1.7 * r, 1.7 * r);
      break;
    case 2:
      c.polyline({{p.x - r, p.y - r}, {p.x + r, p.y + r}}, false);
      c.polyline({{p.x - r, p.y + r}, {p.x + r, p.y - r}}, false);
      break;
    default:
      c.polyline({{p.x - r, p.y}, {p.x + r, p.y}}, false);
      c.polyline({{p.x, p.y - r}, {p.x, p.y + r}}, false);
  }
}

// Tick values of a scale: steps of 1, 2 or 5 times a power of ten, about
// five to ten of them over the range.
std::vector<double> ticks(double lo, double hi, double& step) {
  std::vector<double> out;
  step = 0.0;
  if (!span_ok(lo, hi)) return out;
  double raw = (hi - lo) / 6.0;
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  double f = raw / p;
  step = (f < 1.5 ? 1.0 : f < 3.5 ? 2.0 : f < 7.5 ? 5.0 : 10.0) * p;
  if (!(step > 0.0) || !std::isfinite(step)) return out;
  double first = std::ceil(lo / step - 1e-9) * step;
  for (int i = 0; i < 100; ++i) {
    double v = first + i * step;
    if (v > hi + step * 1e-9) break;
    out.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
  }
  return out;
}

// A tick value in fixed point; one that would take more than 10
// characters, or more than 9 decimals to tell it from its neighbour, in
// exponent form with the digits that tell the ticks apart.
std::string number_text(double v, double step) {
  int d = chart().decimals;
  const bool chosen = d >= 0;
  if (!chosen) d = step > 0.0 ? std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))) : 0;
  const bool too_fine = !chosen && d > 9;
  d = std::min(d, 9);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s = buf;
  if ((s.size() > 10 || too_fine) && v == 0.0) return "0";
  if ((s.size() > 10 || too_fine) && std::isfinite(v)) {
    const double magnitude = std::floor(std::log10(std::fabs(v)) + 1e-9);
    const double fineness = step > 0.0 ? std::floor(std::log10(step) + 1e-9) : magnitude;
    const int digits = static_cast<int>(std::clamp(magnitude - fineness, 1.0, 6.0));
    std::snprintf(buf, sizeof buf, "%.*E", digits, v);
    return buf;
  }
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}

float widest_y_number = 0.0f;  // device width of the widest Y number last drawn

// A chart call in the test driver's log: its name and numbers (floats to
// their last digit).
void log_call(const char* name, std::initializer_list<double> values, const std::string& text = "") {
  std::string line = name;
  char buf[32];
  for (double v : values) {
    std::snprintf(buf, sizeof buf, " %.9g", v);
    line += buf;
  }
  if (!text.empty()) line += " \"" + text + "\"";
  script_note(line);
}

}  // namespace

void IPgArea(float x1, float y1, float x2, float y2) {
  chart().plot = {std::clamp<double>(x1, 0.0, 1.0), std::clamp<double>(y1, 0.0, 1.0),
                  std::clamp<double>(x2, 0.0, 1.0), std::clamp<double>(y2, 0.0, 1.0)};
}

void IPgClipRectangle(const std::string& what) {
  char ch = what.empty() ? 'N' : static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
  chart().clip = (ch == 'P' || ch == 'G') ? ch : 'N';
}

void IPgNewPlot(int type, int sets, int values, int /*style*/, int /*option*/) {
  log_call("newplot", {double(type), double(sets), double(values)});
  chart_state& s = chart();
  s.type = type;
  s.sets = std::max(sets, 1);
  s.values = std::max(values, 0);
}

void IPgUnits(float x1, float y1, float x2, float y2) {
  log_call("units", {x1, y1, x2, y2});
  chart_state& s = chart();
  s.ux1 = x1;
  s.uy1 = y1;
  s.ux2 = x2;
  s.uy2 = y2;
}

void IPgUnitsFromGrUnits(float gx, float gy, float& x, float& y) {
  const chart_state& s = chart();
  double px = s.plot.x2 - s.plot.x1, py = s.plot.y2 - s.plot.y1;
  double sx = s.ux2 - s.ux1, sy = s.uy2 - s.uy1;
  // Equal limits (or an empty plot area) give the lower limit: no division by zero.
  x = static_cast<float>(px != 0.0 && std::isfinite(sx) ? s.ux1 + (gx - s.plot.x1) / px * sx : s.ux1);
  y = static_cast<float>(py != 0.0 && std::isfinite(sy) ? s.uy1 + (gy - s.plot.y1) / py * sy : s.uy1);
}

void IPgStyle(int set, int kind, int b, int c, int colour1, int colour2, int pitch) {
  log_call("style", {double(set), double(kind), double(b), double(c), double(colour1),
                     double(colour2), double(pitch)});
  set_style& s = style_of(set);
  s = {kind, b, c, colour1, colour2, std::max(pitch, 1)};
}

void IPgStyleOutline(int on) { chart().outline = (on != 0); }

void IPgMissingData(float value) {
  chart().missing_on = true;
  chart().missing = value;
}
void IPgMissingData() { chart().missing_on = false; }

void IPgDecimalPlaces(int decimals) { chart().decimals = std::clamp(decimals, -1, 9); }

void IPgXYPairs(std::span<const float> x, std::span<const float> y, int n) {
  n = std::min<int>(n, static_cast<int>(std::min(x.size(), y.size())));
  log_call("lines", {double(n)});
  if (n < 2 || !units_ok()) return;
  draw([&](canvas& c) {
    const set_style& s = style_of(1);
    std::vector<point> pts;
    for (int i = 0; i < n; ++i) pts.push_back(plot_point(c, x[i], y[i]));
    c.colour(s.colour1);
    c.pen(line_width(c, s.pitch), s.kind);
    clipped_polyline(c, clip_box(c), pts);
    c.pen(line_width(c, 1), 0);
  });
}

void IPgScatterPlot(std::span<const float> x, std::span<const float> y, int n) {
  n = std::min<int>(n, static_cast<int>(std::min(x.size(), y.size())));
  log_call("scatter", {double(n)});
  if (n < 1 || !units_ok()) return;
  draw([&](canvas& c) {
    const set_style& s = style_of(1);
    const box b = clip_box(c);
    const double size = height_to_device(c, graphics().font_height);
    c.colour(s.colour2);
    c.pen(line_width(c, 1), 0);
    for (int i = 0; i < n; ++i) {
      point p = plot_point(c, x[i], y[i]);
      if (std::isfinite(p.x) && std::isfinite(p.y) && inside(b, p)) marker(c, p, s.kind, size);
    }
  });
}

void IPgErrorBarsXY(std::span<const float> x1, std::span<const float> y1,
                    std::span<const float> x2, std::span<const float> y2, int n) {
  n = std::min<int>(n, static_cast<int>(std::min({x1.size(), y1.size(), x2.size(), y2.size()})));
  log_call("errorbars", {double(n), double(graphics().colour)});
  if (n < 1 || !units_ok()) return;
  draw([&](canvas& c) {
    const box b = clip_box(c);
    c.colour(graphics().colour);
    c.pen(line_width(c, 1), 0);
    for (int i = 0; i < n; ++i) {
      point p = plot_point(c, x1[i], y1[i]), q = plot_point(c, x2[i], y2[i]);
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y) &&
          clip_segment(b, p, q))
        c.polyline({p, q}, false);
    }
  });
}

void IPgHistogram(std::span<const float> values) {
  const chart_state& st = chart();
  int n = static_cast<int>(values.size());
  if (st.values > 0) n = std::min(n, st.values);
  int shown = 0;
  for (int i = 0; i < n; ++i)
    if (std::isfinite(values[i]) && !(st.missing_on && values[i] == st.missing)) ++shown;
  log_call("histogram", {double(shown), double(style_of(1).colour1)});
  if (n < 1 || !units_ok()) return;
  draw([&](canvas& c) {
    const set_style& s = style_of(1);
    const box b = clip_box(c);
    // Bar i stands on x = i, 0.8 units wide, from 0 to its value.
    for (int i = 0; i < n; ++i) {
      float v = values[i];
      if (!std::isfinite(v) || (st.missing_on && v == st.missing)) continue;
      point p = plot_point(c, i + 1 - 0.4, 0.0), q = plot_point(c, i + 1 + 0.4, v);
      double l = std::max(std::min(p.x, q.x), b.l), r = std::min(std::max(p.x, q.x), b.r);
      double t = std::max(std::min(p.y, q.y), b.t), bt = std::min(std::max(p.y, q.y), b.b);
      if (r <= l || bt <= t) continue;
      c.colour(s.colour1);
      c.fill_rect(l, t, r - l, bt - t);
      if (st.outline) {
        c.colour(s.colour2);
        c.pen(line_width(c, 1), 0);
        c.polyline({{l, t}, {r, t}, {r, bt}, {l, bt}}, true);
      }
    }
  });
}

// A key: the symbol 2.5 text heights long, its text from 3 heights after
// the key's point, both centred on the point's height.
constexpr double key_text_at = 3.0;

void IPgKeyExtent(const std::string& label, float& width, float& height) {
  width = height = 0.0f;
  canvas c;
  if (const canvas* h = hardcopy_canvas()) {
    c.width = h->width;
    c.height = h->height;
  } else {
    int w = 0, hh = 0;
    pane_size(w, hh);
    c.width = w;
    c.height = hh;
  }
  if (c.width <= 0.0 || c.height <= 0.0) return;
  const box b = plot_box(c);
  const double pw = b.r - b.l, ph = b.b - b.t;
  if (pw <= 0.0 || ph <= 0.0) return;
  const text_font f = current_font(c);
  width = static_cast<float>((key_text_at * f.size + text_width(label, f)) / pw);
  height = static_cast<float>(f.size / ph);
}

void IPgKeySingle(int set, float x, float y, const std::string& label) {
  log_call("key", {double(set), x, y}, label);
  float w = 0.0f, h = 0.0f;
  IPgKeyExtent(label, w, h);
  log_call("keyextent", {x, y - h / 2, x + w, y + h / 2});
  draw([&](canvas& c) {
    const chart_state& st = chart();
    const set_style& s = style_of(set);
    const rect& p = st.plot;
    point at = to_device(c, p.x1 + x * (p.x2 - p.x1), p.y1 + y * (p.y2 - p.y1));
    text_font f = current_font(c);
    const double h = f.size;
    int colour = st.type == 7 ? s.colour2 : s.colour1;
    c.colour(colour);
    c.pen(line_width(c, st.type == 6 ? s.pitch : 1), st.type == 6 ? s.kind : 0);
    if (st.type == 6)
      c.polyline({{at.x, at.y}, {at.x + 2.5 * h, at.y}}, false);
    else if (st.type == 7)
      marker(c, {at.x + 1.25 * h, at.y}, s.kind, h);
    else
      c.fill_rect(at.x + 0.5 * h, at.y - 0.4 * h, 1.5 * h, 0.8 * h);
    c.pen(line_width(c, 1), 0);
    draw_text(c, at.x + key_text_at * h, at.y, label, f, h_align::left, v_align::middle, 0.0);
  });
}

void IPgBorder() {
  draw([](canvas& c) {
    box b = plot_box(c);
    c.colour(graphics().colour);
    c.pen(line_width(c, 1), 0);
    c.polyline({{b.l, b.t}, {b.r, b.t}, {b.r, b.b}, {b.l, b.b}}, true);
  });
}

void IPgXTickPos(int side, float y) {
  chart().xs.tick_side = side;
  chart().xs.tick_at = y;
  chart().xs.tick_at_set = true;
}
void IPgYTickPos(int side, float x) {
  chart().ys.tick_side = side;
  chart().ys.tick_at = x;
  chart().ys.tick_at_set = true;
}
void IPgXTickLength(float factor) { chart().xs.tick_length = factor; }
void IPgYTickLength(float factor) { chart().ys.tick_length = factor; }
void IPgXScalePos(float pos) { chart().xs.scale_pos = pos; }
void IPgYScalePos(float pos) { chart().ys.scale_pos = pos; }
void IPgXLabelPos(float pos) { chart().xs.label_pos = pos; }
void IPgYLabelPos(float pos) { chart().ys.label_pos = pos; }
void IPgTitlePos(float pos) { chart().title_pos = pos; }

namespace {

// Ticks and numbers of the X scale (below the plot area) or the Y scale (on
// its left), at the axis the tick position names when it lies in range.
// Options: "I" ticks inwards (else outwards), "N" numbers.
void draw_scale(canvas& c, bool x_scale, const std::string& options) {
  const chart_state& st = chart();
  const scale_options& so = x_scale ? st.xs : st.ys;
  const box b = plot_box(c);
  double axis = x_scale ? b.b : b.l;
  const double lo = x_scale ? st.uy1 : st.ux1, hi = x_scale ? st.uy2 : st.ux2;
  if (so.tick_at_set && span_ok(lo, hi) && so.tick_at >= lo && so.tick_at <= hi)
    axis = x_scale ? to_device(c, 0.0, gy_of(so.tick_at)).y : to_device(c, gx_of(so.tick_at), 0.0).x;
  double step = 0.0;
  std::vector<double> vals = x_scale ? ticks(st.ux1, st.ux2, step) : ticks(st.uy1, st.uy2, step);
  const bool in = options.find_first_of("Ii") != std::string::npos;
  const bool numbers = options.find_first_of("Nn") != std::string::npos;
  const double len = 0.015 * so.tick_length * std::fabs(b.b - b.t) / 0.7;
  // Ticks point into the plot area (up for X, right for Y) or away from it.
  const double tip = (in ? -len : len) * (x_scale ? 1.0 : -1.0);
  const double gap = (in ? 0.0 : len);
  const text_font f = current_font(c);
  c.colour(graphics().colour);
  c.pen(line_width(c, 1), 0);
  if (!x_scale) widest_y_number = 0.0f;
  // X numbers that would run into each other are shown on every second,
  // fifth or tenth tick only, those at a multiple of that many steps.
  int every = 1;
  if (x_scale && numbers && vals.size() > 1 && step > 0.0) {
    double widest = 0.0;
    for (double v : vals) widest = std::max(widest, text_width(number_text(v, step), f));
    const double spacing = std::fabs(to_device(c, gx_of(vals[1]), 0.0).x - to_device(c, gx_of(vals[0]), 0.0).x);
    for (int k : {1, 2, 5, 10}) {
      every = k;
      if (widest + 0.5 * f.size <= k * spacing) break;
    }
  }
  for (double v : vals) {
    std::string t = number_text(v, step);
    if (x_scale) {
      double px = to_device(c, gx_of(v), 0.0).x;
      c.polyline({{px, axis}, {px, axis + tip}}, false);
      if (numbers && std::llround(v / step) % every == 0)
        draw_text(c, px, axis + gap + so.scale_pos * f.size, t, f, h_align::centre, v_align::top,
                  0.0);
    } else {
      double py = to_device(c, 0.0, gy_of(v)).y;
      c.polyline({{axis, py}, {axis + tip, py}}, false);
      if (numbers) {
        widest_y_number = std::max(widest_y_number, static_cast<float>(text_width(t, f)));
        draw_text(c, axis - gap - 0.5 * so.scale_pos * f.size, py, t, f, h_align::right,
                  v_align::middle, 0.0);
      }
    }
  }
  if (!x_scale) widest_y_number += static_cast<float>(gap + 0.5 * so.scale_pos * f.size);
}

}  // namespace

void IPgXScale(const std::string& options) {
  draw([&](canvas& c) { draw_scale(c, true, options); });
}

void IPgYScaleLeft(const std::string& options) {
  draw([&](canvas& c) { draw_scale(c, false, options); });
}

// Justification "L", "C" or "R" along the axis (blank: centre).
void IPgXLabel(const std::string& text, const std::string& just) {
  draw([&](canvas& c) {
    const chart_state& st = chart();
    box b = plot_box(c);
    text_font f = current_font(c);
    char j = just.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(just[0])));
    h_align h = j == 'L' ? h_align::left : j == 'R' ? h_align::right : h_align::centre;
    double x = j == 'L' ? b.l : j == 'R' ? b.r : (b.l + b.r) / 2;
    // Below the scale numbers, which are about one text height high.
    double y = b.b + 0.015 * std::fabs(b.b - b.t) / 0.7 + (1.2 + st.xs.label_pos) * f.size;
    c.colour(graphics().colour);
    draw_text(c, x, y, text, f, h, v_align::top, 0.0);
  });
}

// Justification: first letter T, C or B along the axis, second letter "9"
// rotated to read upwards, "R" downwards, anything else upright.
void IPgYLabelLeft(const std::string& text, const std::string& just) {
  draw([&](canvas& c) {
    const chart_state& st = chart();
    box b = plot_box(c);
    text_font f = current_font(c);
    char j = just.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(just[0])));
    char r = just.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(just[1]))) : 'V';
    double x = b.l - widest_y_number - st.ys.label_pos * 0.5 * f.size;
    double y = j == 'T' ? b.t : j == 'B' ? b.b : (b.t + b.b) / 2;
    c.colour(graphics().colour);
    if (r == '9') {
      h_align h = j == 'T' ? h_align::right : j == 'B' ? h_align::left : h_align::centre;
      draw_text(c, x, y, text, f, h, v_align::baseline, 90.0);
    } else if (r == 'R') {
      h_align h = j == 'T' ? h_align::left : j == 'B' ? h_align::right : h_align::centre;
      draw_text(c, x - f.size * 0.8, y, text, f, h, v_align::baseline, -90.0);
    } else {
      v_align v = j == 'T' ? v_align::top : j == 'B' ? v_align::baseline : v_align::middle;
      draw_text(c, x, y, text, f, h_align::right, v, 0.0);
    }
  });
}

void IPgTitle(const std::string& text, const std::string& just) {
  draw([&](canvas& c) {
    const chart_state& st = chart();
    box b = plot_box(c);
    text_font f = current_font(c);
    char j = just.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(just[0])));
    h_align h = j == 'L' ? h_align::left : j == 'R' ? h_align::right : h_align::centre;
    double x = j == 'L' ? b.l : j == 'R' ? b.r : (b.l + b.r) / 2;
    c.colour(graphics().colour);
    draw_text(c, x, b.t - (0.5 + st.title_pos) * f.size, text, f, h, v_align::baseline, 0.0);
  });
}

}  // namespace winkit
