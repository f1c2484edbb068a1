#pragma once
// The canvas of the kit's drawing layer: the few primitives that every
// target draws (the drawing pane and cairo files in kit_graphics.cpp,
// enhanced metafiles in kit_emf.cpp).  No X header: the metafile library's
// Windows types and X's cannot meet in one file.
#include <cstdio>
#include <memory>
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

class canvas {
 public:
  virtual ~canvas() = default;
  double width = 0.0;
  double height = 0.0;
  // Colour red + 256 green + 65536 blue for what follows.
  virtual void colour(int rgb) = 0;
  // Line width in device units; dash 0 solid, 1 dotted, 2 dashed, 3 dot-dash.
  virtual void pen(double line_width, int dash) = 0;
  virtual void fill_rect(double x, double y, double w, double h) = 0;
  virtual void polyline(const std::vector<point>& p, bool closed) = 0;
  virtual void fill_polygon(const std::vector<point>& p) = 0;
  // A Latin-1 text; angle in degrees counter-clockwise.
  virtual void text(double x, double y, const std::string& latin1, const text_font& f,
                    h_align h, v_align v, double angle) = 0;
};

// A canvas that draws nothing: a hard copy whose file could not be created.
class null_canvas final : public canvas {
 public:
  void colour(int) override {}
  void pen(double, int) override {}
  void fill_rect(double, double, double, double) override {}
  void polyline(const std::vector<point>&, bool) override {}
  void fill_polygon(const std::vector<point>&) override {}
  void text(double, double, const std::string&, const text_font&, h_align, v_align,
            double) override {}
};

// The font family name of a kit font number (DejaVu mono, sans, serif).
const char* font_family_name(int family);

// An enhanced metafile of a size in pixels (at 96 per inch), written to a
// path; nullptr when the file cannot be created.  finish_emf closes it and
// tells whether it was written.
std::unique_ptr<canvas> make_emf_canvas(const std::string& path, double width, double height);
bool finish_emf(std::unique_ptr<canvas>& c);

}  // namespace winkit::detail
