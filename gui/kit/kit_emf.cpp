// Enhanced metafiles through libEMF, the Windows GDI calls on a metafile
// device context: pens, brushes, polygons and ANSI (Latin-1) texts.
#include <libEMF/emf.h>

#include <algorithm>
#include <cmath>

#include "kit/kit_canvas.hpp"

namespace winkit::detail {

namespace {

class emf_canvas final : public canvas {
 public:
  emf_canvas(HDC dc, double w, double h) : dc_(dc) {
    width = w;
    height = h;
    // Logical units are our pixels; the metafile's device has its own
    // resolution, taken from its size in pixels and millimetres.
    int res = GetDeviceCaps(dc_, HORZRES), mm = GetDeviceCaps(dc_, HORZSIZE);
    scale_ = (res > 0 && mm > 0) ? res / (mm * 96.0 / 25.4) : 1.0;
    SetBkMode(dc_, TRANSPARENT);
    SetPolyFillMode(dc_, WINDING);
    pen(1.0, 0);
  }
  ~emf_canvas() override { release(); }

  bool finish() {
    if (dc_ == 0) return false;
    release();
    HENHMETAFILE m = CloseEnhMetaFile(dc_);
    dc_ = 0;
    if (m == 0) return false;
    DeleteEnhMetaFile(m);
    return true;
  }

  void colour(int rgb) override {
    colour_ = rgb < 0 ? 0 : (rgb & 0xFFFFFF);
    select_pen();
    HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(colour_));
    HGDIOBJ old = SelectObject(dc_, b);
    if (brush_) DeleteObject(old);
    brush_ = b;
  }
  void pen(double line_width, int dash) override {
    width_ = line_width;
    dash_ = dash;
    select_pen();
  }
  void fill_rect(double x, double y, double w, double h) override {
    fill_polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  }
  void polyline(const std::vector<point>& p, bool closed) override {
    if (p.size() < 2) return;
    std::vector<POINT> q = device(p);
    if (closed) q.push_back(q.front());
    Polyline(dc_, q.data(), static_cast<INT>(q.size()));
  }
  void fill_polygon(const std::vector<point>& p) override {
    if (p.size() < 3) return;
    std::vector<POINT> q = device(p);
    HGDIOBJ old = SelectObject(dc_, GetStockObject(NULL_PEN));
    Polygon(dc_, q.data(), static_cast<INT>(q.size()));
    SelectObject(dc_, old);
  }
  void text(double x, double y, const std::string& latin1, const text_font& f, h_align h,
            v_align v, double angle) override {
    const double size = f.size * scale_;
    HFONT font = CreateFontA(-static_cast<INT>(std::lround(size)), 0,
                             static_cast<INT>(std::lround(angle * 10)),
                             static_cast<INT>(std::lround(angle * 10)),
                             (f.style & 1) ? FW_BOLD : FW_NORMAL, (f.style & 2) ? TRUE : FALSE,
                             FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             font_family_name(f.family));
    HGDIOBJ old = SelectObject(dc_, font);
    SetTextColor(dc_, static_cast<COLORREF>(colour_));
    UINT align = TA_BASELINE | (h == h_align::centre ? TA_CENTER
                                : h == h_align::right ? TA_RIGHT
                                                      : TA_LEFT);
    SetTextAlign(dc_, align);
    // The baseline below the reference point, across the text's direction.
    double dy = v == v_align::middle ? 0.36 * f.size : v == v_align::top ? 0.74 * f.size : 0.0;
    double a = angle * M_PI / 180.0;
    point at{x + dy * std::sin(a), y + dy * std::cos(a)};
    std::vector<POINT> q = device({at});
    TextOutA(dc_, q[0].x, q[0].y, latin1.c_str(), static_cast<INT>(latin1.size()));
    SelectObject(dc_, old);
    DeleteObject(font);
  }

 private:
  std::vector<POINT> device(const std::vector<point>& p) const {
    std::vector<POINT> q;
    q.reserve(p.size() + 1);
    for (const point& v : p)
      q.push_back({static_cast<LONG>(std::lround(v.x * scale_)),
                   static_cast<LONG>(std::lround(v.y * scale_))});
    return q;
  }
  void select_pen() {
    static const INT styles[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT};
    INT style = styles[(dash_ >= 0 && dash_ <= 3) ? dash_ : 0];
    HPEN p = CreatePen(style, static_cast<INT>(std::max(1L, std::lround(width_ * scale_))),
                       static_cast<COLORREF>(colour_));
    HGDIOBJ old = SelectObject(dc_, p);
    if (pen_) DeleteObject(old);
    pen_ = p;
  }
  void release() {
    if (dc_ == 0) return;
    if (pen_) DeleteObject(SelectObject(dc_, GetStockObject(BLACK_PEN)));
    if (brush_) DeleteObject(SelectObject(dc_, GetStockObject(WHITE_BRUSH)));
    pen_ = 0;
    brush_ = 0;
  }

  HDC dc_;
  HPEN pen_ = 0;
  HBRUSH brush_ = 0;
  int colour_ = 0;
  double width_ = 1.0;
  int dash_ = 0;
  double scale_ = 1.0;
};

}  // namespace

std::unique_ptr<canvas> make_emf_canvas(const std::string& path, double width, double height) {
  // The frame in hundredths of a millimetre, at 96 pixels per inch.
  RECT frame{0, 0, static_cast<LONG>(std::lround(width * 2540.0 / 96.0)),
             static_cast<LONG>(std::lround(height * 2540.0 / 96.0))};
  HDC dc = CreateEnhMetaFileA(0, path.c_str(), &frame, "Korvan7-GUI\0Chart\0");
  if (dc == 0) return nullptr;
  return std::make_unique<emf_canvas>(dc, width, height);
}

bool finish_emf(std::unique_ptr<canvas>& c) {
  auto* e = dynamic_cast<emf_canvas*>(c.get());
  bool ok = e != 0 && e->finish();
  c.reset();
  return ok;
}

}  // namespace winkit::detail
