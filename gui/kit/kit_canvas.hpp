#pragma once
// The canvas of the kit's drawing layer: the few primitives that every
// target draws (the drawing pane and cairo files in kit_graphics.cpp,
// enhanced metafiles in kit_emf.cpp).  No X header: the metafile library's
// Windows types and X's cannot meet in one file.
#include <cstdio>
#include <string>
#include <vector>

namespace winkit::detail {

// Device coordinates: pixels (or points) from the top-left corner, y down.
struct point {
  double x = 0.0;
  double y = 0.0;
};

struct text_font {
  int family = 101;   // 101 mono, 102 sans, 103 serif
  int style = 0;      // 0 normal, 1 bold, 2 italic, 3 bold italic
  double size = 12.0; // device units
};

// Horizontal alignment of a text at its reference point.
enum class h_align { left, centre, right };
// Vertical alignment: the reference point is on the baseline, the middle of
// the capitals or their top.
enum class v_align { baseline, middle, top };
// How far the baseline lies below the reference point, for a font size.
inline double baseline_offset(v_align v, double size) {
  return v == v_align::middle ? 0.36 * size : v == v_align::top ? 0.74 * size : 0.0;
}

struct emf_device;  // kit_emf.cpp

// A drawing surface: a cairo context (the pane or a cairo file), an
// enhanced metafile, or neither (a hard copy whose file could not be
// created, which draws nothing).  The canvas owns neither.
struct canvas {
  double width = 0.0;
  double height = 0.0;
  void* cairo = nullptr;  // cairo_t
  emf_device* emf = nullptr;

  // Colour red + 256 green + 65536 blue for what follows.
  void colour(int rgb);
  // Line width in device units; dash 0 solid, 1 dotted, 2 dashed, 3 dot-dash.
  void pen(double line_width, int dash);
  void fill_rect(double x, double y, double w, double h);
  void polyline(const std::vector<point>& p, bool closed);
  void fill_polygon(const std::vector<point>& p);
  // A Latin-1 text; angle in degrees counter-clockwise.
  void text(double x, double y, const std::string& latin1, const text_font& f, h_align h,
            v_align v, double angle);
};

// The font family name of a kit font number (DejaVu mono, sans, serif).
const char* font_family_name(int family);

// Enhanced metafiles: one of a size in pixels (at 96 per inch) written to a
// path, nullptr when the file cannot be created; emf_close ends and frees it
// and tells whether it was written.
emf_device* emf_open(const std::string& path, double width, double height);
bool emf_close(emf_device* d);
void emf_colour(emf_device& d, int rgb);
void emf_pen(emf_device& d, double line_width, int dash);
void emf_polyline(emf_device& d, const std::vector<point>& p, bool closed);
void emf_fill_polygon(emf_device& d, const std::vector<point>& p);
void emf_text(emf_device& d, double x, double y, const std::string& latin1, const text_font& f,
              h_align h, v_align v, double angle);

}  // namespace winkit::detail
