// The confidence-ellipse view of the V-CV tabs: for every EoS tab chosen,
// the ellipse of two refined parameters from the set's variance-covariance
// matrix (the library's calc_conlev) and a cross of one esd each way at the
// refined values.
#include <algorithm>
#include <cmath>
#include <string>

#include "eos/eos_conlev.hpp"
#include "fit/vexa_plot.hpp"
#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_plot {

using namespace vexa_parameters;
using namespace winkit;

namespace {

// Points the library can return for one ellipse, and the outline that
// holds both of its branches and the closing point.
constexpr int max_points = 200;
constexpr int outline_rows = 2 * max_points + 1;

struct ellipse {
  int ix = 0, iy = 0;
  bool drawn = false;
  int points = 0;
  float x_lo = 0.0f, x_hi = 0.0f, y_lo = 0.0f, y_hi = 0.0f;
};

float esd_of(const tarn_eos::eos_type& set, int i) {
  return std::sqrt(std::max(set.vcv(i, i), 0.0f));
}

}  // namespace

int parameter_index(const tarn_eos::eos_type& set, const std::string& name) {
  const std::string wanted = tarn::trim(tarn::cut(name, 5));
  for (int j = 1; j <= tarn_eos::n_eospar; ++j)
    if (tarn::trim(tarn::cut(set.parname(j), 5)) == wanted) return j;
  return 0;
}

bool confidence_view_ready(int k) {
  return k >= 1 && k <= 5 && (plot_active(k) || (page_subtab(k) == 4 && nlab > 0));
}

void plotting_confidence() {
  const int k = i_plot;
  if (!confidence_view_ready(k)) return;
  xx = dmatrix<float>(outline_rows, 3);
  yy = dmatrix<float>(outline_rows, 3);
  sy = dmatrix<float>(outline_rows, 3);
  farray<ellipse, 3> el;
  const int offset = 3 * (k - 1);

  // 1. The ellipse of every tab chosen.
  for (int e = 1; e <= 3; ++e) {
    if (eos_conf(e) == 0) continue;
    const int slot = offset + e;
    const int items = std::min(nlab, 59);
    if (i_axis_cx < 1 || i_axis_cx > items || i_axis_cy < 1 || i_axis_cy > items ||
        slot > edat.eos.size()) {
      tarn_io_messages::error_message("Problems with axis in V-CV Plots");
      return;
    }
    const tarn_eos::eos_type& set = edat.eos(slot);
    ellipse& s = el(e);
    s.ix = parameter_index(set, vclab(i_axis_cx));
    s.iy = parameter_index(set, vclab(i_axis_cy));
    if (s.ix == 0 || s.iy == 0) {
      tarn_io_messages::error_message("Problems with axis in V-CV Plots");
      return;
    }
    if (set.iref(s.ix) == 0) {
      tarn_io_messages::info_message("The parameter selected for X-axis in EoS" +
                                     std::to_string(e) + " is not refinable");
      continue;
    }
    if (set.iref(s.iy) == 0) {
      tarn_io_messages::info_message("The parameter selected for Y-axis in EoS" +
                                     std::to_string(e) + " is not refinable");
      continue;
    }
    const float px = set.params(s.ix), py = set.params(s.iy);
    const float sigx = esd_of(set, s.ix), sigy = esd_of(set, s.iy);
    const float level = static_cast<float>(level_conf);
    const float dx = sigx * level * 0.925f, dy = sigy * level * 0.925f;
    xmin = px - dx;
    xmax = px + dx;
    ymin = py - dy;
    ymax = py + dy;
    level_conf = std::clamp(level_conf, 1, 6);
    s.drawn = true;
    s.x_lo = px - dx - sigx;
    s.x_hi = px + dx + sigx;
    s.y_lo = py - dy - sigy;
    s.y_hi = py + dy + sigy;

    tarn::fmatrix<float, 3, max_points> table;
    int n = 0;
    tarn_eos::calc_conlev(set, s.ix, s.iy, level_conf, table, n);
    n = std::clamp(n, 0, max_points);
    // The upper branch left to right, the lower back, then the first point
    // again; an ellipse without points has no outline.
    if (n < 1) continue;
    int m = 0;
    for (int i = 1; i <= n; ++i) {
      ++m;
      xx(m, e) = table(1, i);
      yy(m, e) = table(2, i);
    }
    for (int i = n - 1; i >= 1; --i) {
      ++m;
      xx(m, e) = table(1, i);
      yy(m, e) = table(3, i);
    }
    ++m;
    xx(m, e) = xx(1, e);
    yy(m, e) = yy(1, e);
    s.points = m;
  }

  // 2. The range of the boxes drawn; a zoom of the page's chart is dropped.
  bool any = false;
  for (int e = 1; e <= 3; ++e) {
    const ellipse& s = el(e);
    if (!s.drawn) continue;
    g_lim_x(1) = any ? std::min(g_lim_x(1), s.x_lo) : s.x_lo;
    g_lim_x(2) = any ? std::max(g_lim_x(2), s.x_hi) : s.x_hi;
    g_lim_y(1) = any ? std::min(g_lim_y(1), s.y_lo) : s.y_lo;
    g_lim_y(2) = any ? std::max(g_lim_y(2), s.y_hi) : s.y_hi;
    any = true;
  }
  if (!any) {
    g_lim_x = {{0.0f, 0.0f}};
    g_lim_y = {{0.0f, 0.0f}};
  }
  genpref(k).xscale_user = false;
  genpref(k).yscale_user = false;

  // 3. Outlines and crosses, then the axes.
  // The whole pane, margins included (as for the chart).
  WindowSelect(nwin(2));
  WindowClear();
  // The crosses need the units also where no outline set them.
  IPgUnits(g_lim_x(1), g_lim_y(1), g_lim_x(2), g_lim_y(2));
  for (int e = 1; e <= 3; ++e) {
    if (eos_conf(e) == 0) continue;
    const ellipse& s = el(e);
    const tarn_eos::eos_type& set = edat.eos(offset + e);
    const curve_style_type& style = genpref(k).eos_style(e);
    plot_line(s.points, tarn::mview<const float>(xx).col(e), tarn::mview<const float>(yy).col(e),
              style);
    const float px = set.params(s.ix), py = set.params(s.iy);
    const float sigx = esd_of(set, s.ix), sigy = esd_of(set, s.iy);
    IGrColourN(style.line_colour);
    const float vx[] = {px}, vy1[] = {py - sigy}, vy2[] = {py + sigy};
    IPgErrorBarsXY(vx, vy1, vx, vy2, 1);
    const float hx1[] = {px - sigx}, hx2[] = {px + sigx}, hy[] = {py};
    IPgErrorBarsXY(hx1, hy, hx2, hy, 1);
  }
  plot_axis(k);
}

}  // namespace vexa_plot
