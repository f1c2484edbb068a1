// The plot pane's set-up, its title screen and the charts' default text.
#include <cmath>

#include "kit/winteracter.hpp"
#include "shell/vexa_parameters.hpp"
#include "fit/vexa_plot.hpp"

namespace vexa_plot {

using namespace vexa_parameters;
using namespace winkit;

namespace {
// The graphics area of the plot pane, fractions of the pane.
constexpr float area_lo = 0.05f, area_hi = 0.95f;
}  // namespace

void init_main_graph() {
  WindowSelect(nwin(2));
  IGrArea(area_lo, area_lo, area_hi, area_hi);
  IPgArea(0.2f, 0.15f, 1.0f, 0.85f);
  IPgClipRectangle("P");
}

bool is_click(float gx1, float gy1, float gx2, float gy2) {
  WindowSelect(nwin(2));
  const float span = area_hi - area_lo;
  const float dx = std::fabs(gx2 - gx1) * span * static_cast<float>(WInfoWindow(1));
  const float dy = std::fabs(gy2 - gy1) * span * static_cast<float>(WInfoWindow(2));
  // Half a pixel over the limit absorbs the rounding of the conversions.
  return dx <= 3.5f && dy <= 3.5f;
}

void plot_header() {
  WindowSelect(nwin(2));
  WindowClear();
  WGrTextFont(103, 3, 0.04f, 0.10f);
  IGrColourN(16711680);
  WGrTextString(0.5f, 0.6f, "Korvan7-GUI Program");
  WGrTextFont(103, 2, 0.018f, 0.05f);
  WGrTextString(0.5f, 0.5f, "A graphical tool for fitting EoS parameters");
  reset_graphic_text();
}

void reset_graphic_text() {
  WGrTextFont(101, 0, default_text_width, default_text_height);
  IGrColourN(0);
}

}  // namespace vexa_plot
