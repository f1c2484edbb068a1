// The plot pane's set-up, its title screen and the charts' default text.
#include "kit/winteracter.hpp"
#include "shell/vexa_parameters.hpp"
#include "fit/vexa_plot.hpp"

namespace vexa_plot {

using namespace vexa_parameters;
using namespace winkit;

void init_main_graph() {
  WindowSelect(nwin(2));
  IGrArea(0.05f, 0.05f, 0.95f, 0.95f);
  IPgArea(0.2f, 0.15f, 1.0f, 0.85f);
  IPgClipRectangle("P");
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
  WGrTextFont(101, 0, 0.0133333f, 0.0333333f);
  IGrColourN(0);
}

}  // namespace vexa_plot
