// The XY chart of the EoS pages and the Norm. Param tab: chart data from the
// page builders, data and curve ranges, points with error bars or histogram
// bars, EoS curves, isotherms, legend keys, axes and title.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "fit/vexa_plot.hpp"
#include "kit/winteracter.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/page_routines.hpp"
#include "shell/vexa_dialog_e.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_plot {

using namespace vexa_parameters;
using namespace winkit;
using tarn::aview;

namespace {

// Text heights handed to the kit per unit of a preference size.
constexpr float text_unit = 0.008333325f;
constexpr float key_unit = 0.004999995f;
constexpr int red = 255, blue = 16711680;

// The "Experimental Data" and "EoS Curves" boxes of kinds 1-5.
int plot_data_of(int k) {
  switch (k) {
    case 1: return plot_data_v;
    case 2: return plot_data_a;
    case 3: return plot_data_b;
    case 4: return plot_data_c;
    case 5: return plot_data_d;
    default: return 0;
  }
}
int plot_eos_of(int k) {
  switch (k) {
    case 1: return plot_eos_v;
    case 2: return plot_eos_a;
    case 3: return plot_eos_b;
    case 4: return plot_eos_c;
    case 5: return plot_eos_d;
    default: return 0;
  }
}
// Column g of a chart array as a view: empty when the array has no such
// column.
aview<const float> column(const dmatrix<float>& m, int g) {
  if (g < 1 || g > m.cols() || m.rows() < 1) return {};
  return tarn::mview<const float>(m).col(g);
}

std::span<const float> span_of(aview<const float> a, int n) {
  return {a.data(), static_cast<std::size_t>(std::clamp(n, 0, a.size()))};
}

// The smallest lower and the largest upper bound taken, finite ones only.
struct bounds {
  float lo = tarn_eos::huge_sp;
  float hi = -tarn_eos::huge_sp;
  void take(float v_lo, float v_hi) {
    if (std::isfinite(v_lo)) lo = std::min(lo, v_lo);
    if (std::isfinite(v_hi)) hi = std::max(hi, v_hi);
  }
};

// The busy pointer over the main window and the plot pane while a drawing
// runs that may take more than half a second: the last one took that long,
// or the data hold more than 20,000 observations.  The pane's pointer
// afterwards is the cross hair of the pointer read-out when it is on.
class busy_pointer {
 public:
  busy_pointer() : start_(std::chrono::steady_clock::now()) {
    shown_ = last_seconds() > 0.5 || dat.n > 20000;
    if (!shown_) return;
    for (int w : {nwin(1), nwin(2)}) {
      WindowSelect(w);
      WCursorShape(1);
    }
    WindowSelect(nwin(2));
  }
  ~busy_pointer() {
    last_seconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (!shown_) return;
    WindowSelect(nwin(1));
    WCursorShape(0);
    WindowSelect(nwin(2));
    WCursorShape(WMenuGetState(resid::id_mark_point, 2) == 1 ? 3 : 0);
  }
  busy_pointer(const busy_pointer&) = delete;
  busy_pointer& operator=(const busy_pointer&) = delete;

 private:
  static double& last_seconds() {
    static double seconds = 0.0;
    return seconds;
  }
  std::chrono::steady_clock::time_point start_;
  bool shown_ = false;
};

// A range fit for the kit: an empty, inverted or non-finite range becomes
// 0 to 1; equal ends are moved apart by 5 % of their value (by 1 at 0).
void sound_range(float& lo, float& hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) {
    lo = 0.0f;
    hi = 1.0f;
  } else if (lo == hi) {
    const float d = lo == 0.0f ? 1.0f : 0.05f * std::fabs(lo);
    lo -= d;
    hi += d;
  }
}

// The range of the ticked groups of kind k from the values v and sigmas s
// (each group widened on both sides by its largest sigma); groups without
// points take no part.
bounds group_bounds(int k, const dmatrix<float>& v, const dmatrix<float>& s) {
  bounds b;
  for (int g = 1; g <= 5; ++g) {
    if (dat_grp(k, g) <= 0) continue;
    const aview<const float> vg = column(v, g), sg = column(s, g);
    const int n = std::min(npoints(k, g), vg.size());
    if (n < 1) continue;
    float vlo = tarn_eos::huge_sp, vhi = -tarn_eos::huge_sp, smax = -tarn_eos::huge_sp;
    for (int i = 1; i <= n; ++i) {
      if (!std::isfinite(vg(i))) continue;
      vlo = std::min(vlo, vg(i));
      vhi = std::max(vhi, vg(i));
    }
    for (int i = 1; i <= std::min(n, sg.size()); ++i)
      if (std::isfinite(sg(i))) smax = std::max(smax, sg(i));
    if (vlo > vhi) continue;
    if (smax == -tarn_eos::huge_sp) smax = 0.0f;
    b.take(vlo - smax, vhi + smax);
  }
  return b;
}

bool any_group_ticked(int k) {
  for (int g = 1; g <= 5; ++g)
    if (dat_grp(k, g) > 0) return true;
  return false;
}

// The plotted range of one axis: the user's limits exactly, else the range
// with 5 % margins.
void plotted_range(bool user, float user_min, float user_max, float lo, float hi,
                   farray<float, 2>& lim) {
  if (user) {
    lim(1) = user_min;
    lim(2) = user_max;
    return;
  }
  const double d = 0.05 * (static_cast<double>(hi) - lo);
  lim(1) = static_cast<float>(lo - d);
  lim(2) = static_cast<float>(hi + d);
  if (!std::isfinite(lim(1)) || !std::isfinite(lim(2))) {
    lim(1) = lo;
    lim(2) = hi;
  }
}

void units() { IPgUnits(g_lim_x(1), g_lim_y(1), g_lim_x(2), g_lim_y(2)); }

// ---- legend keys
// Keys are laid out on the plot area (fractions 0-1 of it): each stays
// inside it, clear of the keys placed before it, of the points drawn and,
// where there is room, of the curves, as near as that allows to the
// position of its preferences; a text too long for the plot area ends in
// "...".  What the keys must stay clear of is gathered once per chart,
// before anything is drawn, so that a key drawn after one group is also
// clear of the groups and curves drawn after it.

struct key_box {
  float l, b, r, t;
  bool overlaps(const key_box& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
  bool holds(float x, float y, float margin) const {
    return x > l - margin && x < r + margin && y > b - margin && y < t + margin;
  }
};

struct placed_key {
  int entry, kind;
  float x, y;
  std::string label;
  key_box box;
};

struct key_layout {
  // Plot fractions of the points drawn, and of the curves and error bars.
  std::vector<std::pair<float, float>> points, curves;
  std::vector<placed_key> placed;                        // this chart's keys
};
key_layout layout;

// A point of plot units as a fraction of the plotted range; false when it
// is outside the plot area or not a number.
bool fraction_of(float x, float y, std::pair<float, float>& f) {
  const float dx = g_lim_x(2) - g_lim_x(1), dy = g_lim_y(2) - g_lim_y(1);
  if (!(dx > 0.0f) || !(dy > 0.0f) || !std::isfinite(x) || !std::isfinite(y)) return false;
  f = {(x - g_lim_x(1)) / dx, (y - g_lim_y(1)) / dy};
  return f.first >= 0.0f && f.first <= 1.0f && f.second >= 0.0f && f.second <= 1.0f;
}

void add_point(std::vector<std::pair<float, float>>& to, float x, float y) {
  std::pair<float, float> f;
  if (fraction_of(x, y, f)) to.push_back(f);
}

// Whether the data points of kind k are drawn for the page's Y item: the
// modulus and its derivatives, and the items that the data mode cannot
// give, have none.
bool points_drawn() {
  if (y_computed && i_plot >= 1 && i_plot <= 5) return false;
  return !((i_axis_y >= 1 && i_axis_y <= 3) || (i_axis_y == 7 && datamode == 1) ||
           (i_axis_y == 9 && datamode == 2));
}

// The points (markers, bars) and curve points of the chart of kind k, with
// the plotted range set.
void gather_key_obstacles(int k) {
  layout = {};
  if (k <= 5) {
    if (plot_data_of(k) == 1 && points_drawn())
      for (int g = 1; g <= 5; ++g) {
        if (dat_grp(k, g) == 0) continue;
        const aview<const float> x = column(xx, g), y = column(yy, g);
        const int n = std::min({npoints(k, g), x.size(), y.size()});
        const aview<const float> ex = column(sx, g), ey = column(sy, g);
        for (int i = 1; i <= n; ++i) {
          if (!histog) {
            add_point(layout.points, x(i), y(i));
            // The error bars, as the curves are: avoided where there is room.
            for (int j = -10; j <= 10; ++j) {
              const float t = 0.1f * static_cast<float>(j);
              if (i <= ey.size()) add_point(layout.curves, x(i), y(i) + t * ey(i));
              if (i <= ex.size()) add_point(layout.curves, x(i) + t * ex(i), y(i));
            }
            continue;
          }
          // A bar stands on x = i from 0 to its value.
          for (int j = 0; j <= 4; ++j)
            add_point(layout.points, static_cast<float>(i), y(i) * 0.25f * static_cast<float>(j));
        }
      }
  } else {
    for (int q = 1; q <= 7; ++q) {
      if (norm_plot(q) == 0 || q > xxp.extent(3)) continue;
      for (int g = 1; g <= 5; ++g) {
        if (norm_grp(q, g) == 0) continue;
        const int n = std::min(n_p(q, g), xxp.extent(1));
        for (int i = 1; i <= n; ++i) add_point(layout.points, xxp(i, g, q), yyp(i, g, q));
      }
    }
  }
  // Curve points, and the middle of each step between them.
  if (k <= 5 && plot_eos_of(k) == 1 && !histog)
    for (int e = 1; e <= 3; ++e) {
      const int n = std::min(npe(e), 100);
      for (int i = 1; i <= n; ++i) {
        add_point(layout.curves, xe(i, e), ye(i, e));
        if (i < n) add_point(layout.curves, 0.5f * (xe(i, e) + xe(i + 1, e)), 0.5f * (ye(i, e) + ye(i + 1, e)));
      }
    }
}

// The label of a key, shortened with "..." until the key is no wider than
// the room given.
std::string fitted_label(std::string label, float room, float& width, float& height) {
  IPgKeyExtent(label, width, height);
  if (width <= room || width <= 0.0f) return label;
  while (!label.empty()) {
    label.pop_back();
    IPgKeyExtent(tarn::trim(label) + "...", width, height);
    if (width <= room) break;
  }
  return tarn::trim(label) + "...";
}

// Where the key of an entry goes: the free position nearest to the
// preferred one.  Costs: a key overlapped 1000, a point covered 100, a
// curve point covered 1, and the distance moved.
const placed_key& place_key(int entry, int kind, const key_pref_type& kp) {
  for (const placed_key& p : layout.placed)
    if (p.entry == entry && p.kind == kind) return p;
  constexpr float edge = 0.01f, point_margin = 0.025f;
  float w = 0.0f, h = 0.0f;
  const std::string label = fitted_label(tarn::trim(kp.label), 1.0f - 2.0f * edge, w, h);
  const float x_lo = edge, x_hi = std::max(edge, 1.0f - edge - w);
  const float y_lo = edge + h / 2, y_hi = std::max(y_lo, 1.0f - edge - h / 2);
  // The text's glyphs reach a little above and below its height, and keys
  // need a gap between them.
  const float pad_x = 0.01f, pad_y = 0.25f * h;
  auto cost = [&](float x, float y) {
    const key_box b{x - pad_x, y - h / 2 - pad_y, x + w + pad_x, y + h / 2 + pad_y};
    float c = std::hypot(x - kp.x, y - kp.y);
    for (const placed_key& p : layout.placed)
      if (b.overlaps(p.box)) c += 1000.0f;
    for (const auto& [px, py] : layout.points)
      if (b.holds(px, py, point_margin)) c += 100.0f;
    for (const auto& [px, py] : layout.curves)
      if (b.holds(px, py, 0.0f)) c += 1.0f;
    return c;
  };
  float best_x = std::clamp(kp.x, x_lo, x_hi), best_y = std::clamp(kp.y, y_lo, y_hi);
  float best = cost(best_x, best_y);
  constexpr int steps = 40;
  // Where the preferred place (moved into the plot area) is free, it is
  // kept; else the cheapest place of a grid over the plot area.
  const bool preferred_free = best < 1.0f;
  for (int i = 0; i <= steps && !preferred_free; ++i)
    for (int j = 0; j <= steps; ++j) {
      const float x = x_lo + (x_hi - x_lo) * static_cast<float>(i) / steps;
      const float y = y_lo + (y_hi - y_lo) * static_cast<float>(j) / steps;
      const float c = cost(x, y);
      if (c < best) {
        best = c;
        best_x = x;
        best_y = y;
      }
    }
  layout.placed.push_back({entry, kind, best_x, best_y, label,
                           key_box{best_x, best_y - h / 2, best_x + w, best_y + h / 2}});
  return layout.placed.back();
}

// A legend key (entries 1-5 data groups, 6-8 EoS tabs) of a kind, when keys
// are on and its label is not blank.
void key(int entry, int kind) {
  const int k = std::clamp(kind, 1, 6);
  const key_pref_type& kp = keypref(entry, k);
  if (iactive_key(k) != 1 || tarn::is_blank(kp.label)) return;
  // The height alone sets the key's text: a character width as large as the
  // height never holds it back (the default width would cap every size
  // above 4 at the height of 4).
  const float height = static_cast<float>(kp.size) * key_unit;
  WGrTextFont(0, -1, height, height);
  const placed_key& p = place_key(entry, k, kp);
  IPgKeySingle(1, p.x, p.y, p.label);
  WGrTextFont(0, -1, default_text_width, 0.0f);
}

// The axis-title text: the preference text, else the builder's title, cut
// to 60 characters.
// A typed title wins over the one the program made.
std::string label_text(const std::string& preference, bool typed, const std::string& built) {
  const std::string& text = typed && !tarn::is_blank(preference) ? preference : built;
  return tarn::trim(tarn::cut(text, 60));
}

}  // namespace

namespace {

// The data of page k's chart, when its points are shown; plot_refused
// tells whether the builder refused the axes (its message shown).
void build_chart_data(int k) {
  plot_refused = false;
  if (plot_data_of(k) != 1) return;
  static constexpr void (*builders[5])() = {
      vexa_pages::volume_data_plot, vexa_pages::a_data_plot, vexa_pages::b_data_plot,
      vexa_pages::c_data_plot, vexa_pages::d_data_plot};
  builders[k - 1]();
}

}  // namespace

bool chart_refused() {
  if (i_plot < 1 || i_plot > 5 || !plot_active(i_plot) || page_subtab(i_plot) == 4) return false;
  build_chart_data(i_plot);
  return plot_refused;
}

void plotting_graph() {
  if (i_plot < 1 || i_plot > 6 || !plot_active(i_plot)) return;
  const int k = i_plot;
  const busy_pointer busy;
  // 1. Chart data, ranges and curves.
  if (k <= 5) {
    build_chart_data(k);
    // Axes the builder refused (its message shown) give no chart: the
    // pane keeps the one it showed, rather than curves of another tab
    // over a range that no data set.
    if (plot_refused) return;
    define_xaxis_limits();
    if (plot_eos_of(k) == 1) calc_eos_ctab(xmin, xmax);
    define_yaxis_limits();
  } else {
    vexa_dialog_e::e_data_plot();
    vexa_dialog_e::e_eos_plot();
    sound_range(xmin, xmax);
    sound_range(ymin, ymax);
  }
  // The whole pane, not only the graphics area: tick labels and keys of an
  // earlier drawing may stand out of the area into its margin.
  WindowSelect(nwin(2));
  WindowClear();
  // 2. The plotted range.
  const plot_pref_type& p = genpref(k);
  plotted_range(p.xscale_user, p.xscale_min, p.xscale_max, xmin, xmax, g_lim_x);
  plotted_range(p.yscale_user, p.yscale_min, p.yscale_max, ymin, ymax, g_lim_y);
  // 3. Points, curves and isotherms; the builder's axis titles.
  gather_key_obstacles(k);
  if (k <= 5) {
    if (plot_data_of(k) == 1) plotting_datapoints(k);
    if (plot_eos_of(k) == 1 && !histog) {
      plotting_eos(k);
      plotting_isothermals();
    }
    static constexpr void (*legends[5])() = {
        vexa_pages::preparing_legends_v, vexa_pages::preparing_legends_a,
        vexa_pages::preparing_legends_b, vexa_pages::preparing_legends_c,
        vexa_pages::preparing_legends_d};
    legends[k - 1]();
  } else {
    plotting_normval();
    plotting_normeos();
    vexa_dialog_e::preparing_legends_e();
  }
  // 4. Axes and title.
  plot_axis(k);
  plot_title(k);
}

void define_xaxis_limits() {
  xmin = 0.0f;
  xmax = 0.0f;
  const int k = i_plot;
  if (k < 1 || k > 5) return;
  if (plot_data_of(k) == 1) {
    if (any_group_ticked(k)) {
      const bounds b = group_bounds(k, xx, sx);
      xmin = b.lo;
      xmax = b.hi;
    } else if (datamode == 1) {
      // A temperature series: 200 K to the largest temperature.
      xmin = 200.0f;
      xmax = 600.0f;
      const int n = std::min(dat.n, dat.eosd.size());
      if (n > 0) {
        xmax = dat.eosd(1).t;
        for (int i = 2; i <= n; ++i) xmax = std::max(xmax, dat.eosd(i).t);
      }
    } else {
      xmin = 0.0f;
      xmax = 25.0f;
      const int n = std::min(dat.n, dat.eosd.size());
      if (n > 0) {
        xmax = dat.eosd(1).p;
        for (int i = 2; i <= n; ++i) xmax = std::max(xmax, dat.eosd(i).p);
      }
    }
  } else if (plot_eos_of(k) == 1) {
    // Curves alone: the models of the page's first active set (its first
    // set when none is active) decide.
    const int first = 3 * (k - 1) + 1;
    int slot = first;
    while (slot < first + 2 && vexa_procedures::active_of_slot(slot) == 0) ++slot;
    if (vexa_procedures::active_of_slot(slot) == 0) slot = first;
    xmin = 0.0f;
    xmax = 25.0f;
    if (slot <= edat.eos.size()) {
      const tarn_eos::eos_type& set = edat.eos(slot);
      if (set.imodel == 0 && set.itherm != 0) {
        xmin = 200.0f;
        xmax = 600.0f;
      } else if (set.imodel != 0 && set.itherm != 0 && axis_key(c_axis_x) == "TEM") {
        xmax = 600.0f;
      }
    }
  } else {
    return;
  }
  sound_range(xmin, xmax);
}

void define_yaxis_limits() {
  ymin = 0.0f;
  ymax = 0.0f;
  const int k = i_plot;
  if (k < 1 || k > 5) return;
  if (plot_data_of(k) == 1) {
    const bounds b = group_bounds(k, yy, sy);
    ymin = b.lo;
    ymax = b.hi;
  }
  // The curves, when they are drawn, join the range of the drawn data: a
  // point the user ticked is never left off the chart, nor a curve over the
  // data's X range.  Bars of "Num. Data" are drawn without curves: the data
  // keep the range.  Points where a curve is not defined take no part.
  if (plot_eos_of(k) == 1 && !histog) {
    bounds b;
    for (int e = 1; e <= 3; ++e)
      for (int i = 1; i <= std::min(npe(e), 100); ++i) b.take(ye(i, e), ye(i, e));
    if (plot_data_of(k) == 1 && ymin <= ymax) {
      ymin = std::min(ymin, b.lo);
      ymax = std::max(ymax, b.hi);
    } else {
      ymin = b.lo;
      ymax = b.hi;
    }
  }
  // Bars rise from zero: their range holds it, so that residuals of one sign
  // do not hang from the edge of the plot.
  if (plot_data_of(k) == 1 && histog) {
    ymin = std::min(ymin, 0.0f);
    ymax = std::max(ymax, 0.0f);
  }
  if (plot_data_of(k) == 1 || plot_eos_of(k) == 1) sound_range(ymin, ymax);
}

void plot_axis(std::optional<int> kind) {
  const plot_pref_type& p = genpref(std::clamp(kind.value_or(i_plot), 1, 6));
  // The scales show the plotted range, also of a chart where nothing was
  // drawn to set it.
  units();
  IGrColourN(p.xscale_colour);
  IPgBorder();
  IPgXTickPos(1, g_lim_y(1));
  IPgXTickLength(1.0f);
  IPgDecimalPlaces(p.xscale_decimals);
  WGrTextFont(p.xscale_font, p.xscale_style, 0.0f, static_cast<float>(p.xscale_size) * text_unit);
  IPgXScalePos(0.38f);
  IPgXScale("IN");

  IGrColourN(p.yscale_colour);
  IPgYTickPos(1, g_lim_x(1));
  IPgYTickLength(1.0f);
  IPgDecimalPlaces(p.yscale_decimals);
  WGrTextFont(p.yscale_font, p.yscale_style, 0.0f, static_cast<float>(p.yscale_size) * text_unit);
  IPgYScalePos(1.5f);
  IPgYScaleLeft("IN");

  IGrColourN(p.xlabel_colour);
  WGrTextFont(p.xlabel_font, p.xlabel_style, 0.0f, static_cast<float>(p.xlabel_size) * text_unit);
  IPgXLabelPos(0.7f);
  IPgXLabel(label_text(p.xlabel, p.xlabel_typed, g_label_x), p.xlabel_just);

  IGrColourN(p.ylabel_colour);
  WGrTextFont(p.ylabel_font, p.ylabel_style, 0.0f, static_cast<float>(p.ylabel_size) * text_unit);
  IPgYLabelPos(1.0f);
  IPgYLabelLeft(label_text(p.ylabel, p.ylabel_typed, g_label_y), p.ylabel_just);
  reset_graphic_text();
}

void plot_title(std::optional<int> kind) {
  const plot_pref_type& p = genpref(std::clamp(kind.value_or(i_plot), 1, 6));
  WindowSelect(nwin(2));
  WGrTextFont(p.title_font, p.title_style, 0.0f, static_cast<float>(p.title_size) * text_unit);
  IGrColourN(p.title_colour);
  IPgTitlePos(0.5f);
  const std::string& text = p.title_typed && !tarn::is_blank(p.title) ? p.title : g_title;
  IPgTitle(tarn::trim(tarn::cut(text, 80)), p.title_just);
  reset_graphic_text();
}

void plotting_datapoints(std::optional<int> kind) {
  const int k = kind.value_or(i_plot);
  if (k < 1 || k > 7) return;
  if (!points_drawn()) return;
  const plot_pref_type& p = genpref(std::min(k, 6));
  for (int g = 1; g <= 5; ++g) {
    if (dat_grp(std::min(k, 5), g) == 0) continue;
    const curve_style_type& s = p.group_style(g);
    const aview<const float> x = column(xx, g), y = column(yy, g);
    const int n = std::min({npoints(k, g), x.size(), y.size()});
    if (histog) {
      plot_histogram(n, y, s);
      continue;
    }
    if (s.marker_on != 0) {
      plot_scatter(n, x, y, s, column(sx, g), column(sy, g));
      key(g, k);
    }
    if (s.line_on != 0) {
      plot_line(n, x, y, s);
      key(g, k);
    }
  }
}

void plot_scatter(int n, aview<const float> x, aview<const float> y, const curve_style_type& style,
                  std::optional<aview<const float>> sx, std::optional<aview<const float>> sy) {
  n = std::min({n, x.size(), y.size()});
  if (n <= 0) return;
  IPgNewPlot(7, 1, n, 0, 1);
  units();
  IPgStyle(1, style.marker_kind, 3, 0, 0, style.marker_colour);
  WGrTextFont(0, -1, 0.0f, static_cast<float>(style.marker_size) * text_unit);
  IPgScatterPlot(span_of(x, n), span_of(y, n), n);
  // Error bars: segments from value - sigma to value + sigma.
  auto bars = [&](aview<const float> s, bool vertical) {
    const int m = std::min(n, s.size());
    if (m <= 0) return;
    std::vector<float> x1(m), y1(m), x2(m), y2(m);
    for (int i = 1; i <= m; ++i) {
      x1[i - 1] = vertical ? x(i) : x(i) - s(i);
      x2[i - 1] = vertical ? x(i) : x(i) + s(i);
      y1[i - 1] = vertical ? y(i) - s(i) : y(i);
      y2[i - 1] = vertical ? y(i) + s(i) : y(i);
    }
    IGrColourN(style.marker_colour);
    IPgErrorBarsXY(x1, y1, x2, y2, m);
  };
  if (sy) bars(*sy, true);
  if (sx) bars(*sx, false);
}

void plot_histogram(int n, aview<const float> y, const curve_style_type&) {
  n = std::min(n, y.size());
  if (n < 1) return;
  // The kit leaves out values equal to its missing-data marker: 1000 in the
  // pass of the negative bars, -1000 in that of the others.
  std::vector<float> negative(n, 1000.0f), positive(n, -1000.0f);
  for (int i = 1; i <= n; ++i) (y(i) < 0.0f ? negative : positive)[i - 1] = y(i);
  auto decimals = [](float v) {
    const float a = std::fabs(v);
    if (a > 1.0f) return 1;
    for (int d = 2; d <= 4; ++d)
      if (a * std::pow(10.0f, static_cast<float>(d - 1)) > 1.0f) return d;
    return 4;
  };
  IPgNewPlot(1, 1, n, 512, 1);
  units();
  IPgStyle(1, 4, 2, 0, red, red, 1);
  IPgStyleOutline(0);
  IPgMissingData(1000.0f);
  IPgDecimalPlaces(std::max(decimals(g_lim_y(1)), decimals(g_lim_y(2))));
  IPgHistogram(negative);
  IPgNewPlot(1, 1, n, 512, 1);
  IPgStyle(1, 4, 2, 0, blue, blue, 1);
  IPgStyleOutline(0);
  IPgMissingData(-1000.0f);
  IPgHistogram(positive);
  IPgMissingData();
}

void plot_line(int n, aview<const float> x, aview<const float> y, const curve_style_type& style) {
  n = std::min({n, x.size(), y.size()});
  if (n <= 0) return;
  IPgNewPlot(6, 1, n, 0, 1);
  units();
  IPgStyle(1, style.line_style, 0, 0, style.line_colour, 0, style.line_pitch);
  IPgXYPairs(span_of(x, n), span_of(y, n), n);
}

void plotting_eos(std::optional<int> kind) {
  const int k = std::clamp(kind.value_or(i_plot), 1, 6);
  const plot_pref_type& p = genpref(k);
  for (int e = 1; e <= 3; ++e) {
    const int n = std::min(npe(e), 100);
    if (n == 0) continue;
    const curve_style_type& s = p.eos_style(e);
    const aview<const float> x = tarn::col(std::as_const(xe), e), y = tarn::col(std::as_const(ye), e);
    if (s.marker_on == 1) {
      plot_scatter(n, x, y, s);
      key(5 + e, k);
    }
    if (s.line_on == 1) {
      plot_line(n, x, y, s);
      key(5 + e, k);
    }
  }
}

void plotting_isothermals() {
  const int k = i_plot;
  if (k < 1 || k > 5) return;
  constexpr int n = 100;
  farray<float, n> x, y;
  for (int j = 1; j <= 5; ++j) {
    const curve_style_type& s = isopref(k).group_style(j);
    const int e = isoth_e(j, k);
    const int slot = e + 3 * (k - 1);
    if (s.line_on == 0 || e < 1 || e > 3 || slot > edat.eos.size() ||
        !has_curve_model(edat.eos(slot)))
      continue;
    calc_eos_curve(edat.eos(slot), isoth_t(j, k), tarn::trim(c_axis_x), tarn::trim(c_axis_y), xmin,
                   xmax, n, x, y);
    plot_line(n, x, y, s);
  }
}

}  // namespace vexa_plot
