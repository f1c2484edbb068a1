#pragma once
// vexa_plot: the plot pane's graphics set-up, the title screen and the
// default text of the charts.
namespace vexa_plot {

// Graphics area, plot area and clipping of the plot pane, once at start.
void init_main_graph();
// The title screen of the plot pane.
void plot_header();
// Default text font and colour.
void reset_graphic_text();

}  // namespace vexa_plot
