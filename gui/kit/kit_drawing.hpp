#pragma once
// The kit's one drawing layer: every graphics, chart and hard-copy routine
// draws through a canvas, which is the drawing pane (cairo on its backing
// pixmap), an image or vector file (cairo) or an enhanced metafile (libEMF).
// The graphics state (areas, units, colour, font, plot styles) is shared by
// all targets, so a hard copy repeats the screen exactly.  Seen only by the
// kit.
#include <functional>
#include <string>
#include <vector>

#include "kit/kit_canvas.hpp"
#include "kit/kit_state.hpp"

namespace winkit::detail {

// Width of a Latin-1 text in a font, measured with cairo; the same for
// every target, so that layouts do not depend on the output.
double text_width(const std::string& latin1, const text_font& f);

// Gives a cairo context (a cairo_t) the font options that every target and
// text_width use.
void use_text_options(void* cairo);

// The hard copy under way (kit_hardcopy.cpp): its canvas, or nullptr when
// drawing goes to the current pane.
canvas* hardcopy_canvas();

// Runs a drawing step on the current target: the hard copy under way, else
// the current window's drawing pane, which is shown afterwards.  Nothing
// happens when neither exists.
void draw(const std::function<void(canvas&)>& step);
// Pixel size of the current window's drawing pane (0 x 0 when none).
void pane_size(int& width, int& height);

// ---- graphics state shared by kit_graphics.cpp and kit_charts.cpp
struct rect {
  double x1 = 0.0, y1 = 0.0, x2 = 1.0, y2 = 1.0;
};

struct graphics_state {
  rect area;                 // IGrArea: fractions of the target, y up
  int colour = 0;
  int colour_bits = 24;
  text_font font;            // size unused here: see font_height
  double font_height = 0.0333333;  // fraction of the graphics area's height
  double font_width = 0.0133333;
  int text_ratio_mode = 0;   // WGrTextOptions option 3
  double smallest_text = 0.0;  // the smallest text drawn since the script's last "texts" step
};
graphics_state& graphics();

// Graphics units (0-1 over the graphics area, y up) to device coordinates
// of a canvas, and text heights to device units.
point to_device(const canvas& c, double gx, double gy);
double height_to_device(const canvas& c, double fraction);
// The current font at the current height on a canvas.
text_font current_font(const canvas& c);
// Draws a text and notes it in the test log.
void draw_text(canvas& c, double x, double y, const std::string& latin1, const text_font& f,
               h_align h, v_align v, double angle);

// Pointer pixels of a pane of the given size to graphics units.
void pixels_to_graphics(int px, int py, int width, int height, float& gx, float& gy);

// Rubber band of WGrInput: the pane's input and motion handlers pass their
// events here first; true when the band took the event.
bool rubber_band_event(int window, const XEvent& e);

// Makes the backing image of a drawing pane fit its size (kit_windows.cpp).
void fit_backing(kit_window& w);

// Notes a line in the test driver's log when a script has been started.
void script_note(const std::string& line);

}  // namespace winkit::detail
