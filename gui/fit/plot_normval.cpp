// The chart of the Norm. Param tab: each normalised quantity shown, its
// data groups in the group styles of its own page and its EoS curves
// divided by the set's first parameter.
#include <algorithm>

#include "fit/vexa_plot.hpp"
#include "shell/vexa_dialog_e.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_plot {

using namespace vexa_parameters;

namespace {

// The page-chart state that the drawing of data points reads: set neutral
// while a normalised quantity is drawn, as the Norm. Param tab has no Y
// item and no histogram mode, and put back afterwards.
struct neutral_page_state {
  int y_item = i_axis_y;
  bool bars = histog;
  neutral_page_state() {
    i_axis_y = 0;
    histog = false;
  }
  ~neutral_page_state() {
    i_axis_y = y_item;
    histog = bars;
  }
};

}  // namespace

void plotting_normval() {
  if (i_plot != 6 || dat.n < 1) return;
  // 2. The page counts survive the normalised chart.
  const auto saved = npoints;
  const auto saved_groups = dat_grp;
  const neutral_page_state neutral;
  const int n = xxp.extent(1);
  for (int k = 1; k <= 7; ++k) {
    if (norm_plot(k) == 0 || n < 1 || k > xxp.extent(3)) continue;
    // 3.1 The slices of quantity k.
    xx = yy = sx = sy = dmatrix<float>(n, 5);
    for (int g = 1; g <= 5; ++g)
      for (int i = 1; i <= n; ++i) {
        xx(i, g) = xxp(i, g, k);
        yy(i, g) = yyp(i, g, k);
        sx(i, g) = sxp(i, g, k);
        sy(i, g) = syp(i, g, k);
      }
    // 3.2-3.3  The groups drawn are those ticked on the quantity's row of
    // the tab, not those its page shows: the row's boxes would otherwise
    // do nothing for a group the page leaves out.
    const int kg = std::min(k, 5);
    for (int g = 1; g <= 5; ++g) {
      npoints(k, g) = n_p(k, g);
      dat_grp(kg, g) = norm_grp(k, g);
    }
    plotting_datapoints(k);
    for (int g = 1; g <= 5; ++g) dat_grp(kg, g) = saved_groups(kg, g);
  }
  // 4.
  npoints = saved;
}

void plotting_normeos() {
  if (i_plot != 6) return;
  for (int i = 1; i <= 100; ++i)
    for (int e = 1; e <= 3; ++e)
      xe(i, e) = xmin + static_cast<float>(i - 1) * (xmax - xmin) / 99.0f;
  for (int k = 1; k <= 7; ++k) {
    if (norm_plot(k) == 0) continue;
    // Only the curves ticked for this quantity.
    npe.fill(0);
    for (int e = 1; e <= 3; ++e) {
      if (norm_eos(k, e) == 0) continue;
      npe(e) = 100;
      vexa_dialog_e::normalised_curve(k, e);
    }
    plotting_eos(std::min(k, 6));
  }
}

}  // namespace vexa_plot
