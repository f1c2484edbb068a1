#pragma once
// vexa_plot: the plot pane of the graphical program.  The title screen, the
// XY chart of the EoS pages (data points, error bars or histogram bars, EoS
// curves, isotherms, legend keys, axes and title), the confidence-ellipse
// view of the V-CV tabs and the evaluation of EoS curves along the chart's
// axes.  Everything is drawn with the kit's chart routines from the GUI
// state (vexa_parameters); nothing is kept between redraws.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_plot {

// ---- set-up and title screen
// Graphics area, plot area and clipping of the plot pane, once at start.
void init_main_graph();
// A press and a release (graphics units of the plot pane) no more than 3
// pixels apart in each direction: a click, not a zoom rectangle.
bool is_click(float gx1, float gy1, float gx2, float gy2);
// The title screen of the plot pane.
void plot_header();
// Default text font and colour.
void reset_graphic_text();
// The default text cell of the charts, fractions of the graphics area.
inline constexpr float default_text_width = 0.0133333f, default_text_height = 0.0333333f;

// ---- the chart of the current plot kind (i_plot)
// Full redraw: chart data, ranges, curves, points, isotherms, axes, title.
// Does nothing (the pane keeps its picture) when i_plot is 0 or the kind has
// nothing to draw.
void plotting_graph();
// True when the chart of the current kind is refused (its data builder's
// message shown): it has nothing to copy or print.
bool chart_refused();
// Data and curve ranges xmin, xmax and ymin, ymax of kinds 1-5.
void define_xaxis_limits();
void define_yaxis_limits();
// Border, ticks, scale numbers and axis titles; the chart title.  The kind
// defaults to i_plot.
void plot_axis(std::optional<int> kind = std::nullopt);
void plot_title(std::optional<int> kind = std::nullopt);
// Points of the data groups ticked for the kind.
void plotting_datapoints(std::optional<int> kind = std::nullopt);
// Markers of n points with optional horizontal and vertical error bars.
void plot_scatter(int n, tarn::aview<const float> x, tarn::aview<const float> y,
                  const vexa_parameters::curve_style_type& style,
                  std::optional<tarn::aview<const float>> sx = std::nullopt,
                  std::optional<tarn::aview<const float>> sy = std::nullopt);
// y(1..n) as bars, red below 0 and blue from 0 (the style is not used).
void plot_histogram(int n, tarn::aview<const float> y,
                    const vexa_parameters::curve_style_type& style);
// One polyline of n points in the style's line colour, style and pitch.
void plot_line(int n, tarn::aview<const float> x, tarn::aview<const float> y,
               const vexa_parameters::curve_style_type& style);
// The EoS curves held in xe, ye, npe.
void plotting_eos(std::optional<int> kind = std::nullopt);
// Up to five isotherms of the current kind.
void plotting_isothermals();

// ---- the confidence-ellipse view of the current page's V-CV tab
void plotting_confidence();
// Whether the view of kind k has something to draw: the chart of the kind
// is active, or its V-CV tab is shown and offers refined parameters (the
// view draws the fitted sets' covariances, which the chart's data and curve
// boxes, hidden on that tab, do not govern).
bool confidence_view_ready(int k);
// Index (1-59) of the set's parameter named like the menu text (its first
// five characters), 0 when none.
int parameter_index(const tarn_eos::eos_type& set, const std::string& name);

// ---- export, printing and the pointer read-out
// The sub-tab shown on the page of kind k (1-3 an EoS tab, 4 the V-CV tab).
int page_subtab(int k);
// Exports the chart: a picture by the name's extension (the kit's hard
// copy; no dot: a bitmap; an unknown extension: the driver selected last),
// ".dat" the ASCII plot data.  Without a name the user chooses the file.
void save_plot(const std::optional<std::string>& name = std::nullopt);
// The plot data of the current chart, after the program header.
void save_ascii_plot(std::ostream& out);
// Prints the chart (PostScript given to the printer).
void print_plot();
// The plot coordinates under the pointer in status-bar part 1.
void show_cursor_values();
// The Norm. Param chart: the normalised series of each quantity shown, and
// the EoS curves ticked for each.
void plotting_normval();
void plotting_normeos();

// ---- EoS curves
// The key of an axis-menu text: left-adjusted, upper-cased, its first three
// characters without trailing blanks; a text that reads "VOLUME/VO" in full
// gives "V/V".  "Pressure" gives "PRE", "a" gives "A", "Kp" gives "KP".
std::string axis_key(std::string_view text);
// n points of the set along x from xmin to xmax (x and y hold at least n
// values; all zero when n < 2): y is the quantity named by yname at the x
// quantity named by xname, at temperature t (at the set's reference
// pressure along a temperature axis).  Pairs without a formula give y = 0;
// a point where the library fails, or F at f = 0, is not a number.  The
// library's error state is left as the last point set it.
void calc_eos_curve(const tarn_eos::eos_type& eos, float t, std::string_view xname,
                    std::string_view yname, float xmin, float xmax, int n, tarn::aview<float> x,
                    tarn::aview<float> y);
// Whether a set has a curve to draw: a P-V or a thermal model.  A set of
// neither describes nothing; its flat line at V0 would mean nothing.
bool has_curve_model(const tarn_eos::eos_type& set);
// The curve table xe, ye, npe of the active EoS tabs of the current page
// that have a model, 100 points each from the smaller to the larger of xa
// and xb; points the library cannot evaluate are not numbers.
void calc_eos_ctab(float xa, float xb);

}  // namespace vexa_plot
