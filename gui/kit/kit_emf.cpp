// Enhanced metafiles through libEMF, the Windows GDI calls on a metafile
// device context: pens, brushes, polygons and ANSI (Latin-1) texts.
#include <libEMF/emf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "kit/kit_canvas.hpp"

namespace winkit::detail {

struct emf_device {
  FILE* file = nullptr;  // the metafile's own, closed by emf_close
  HDC dc = 0;
  HPEN pen = 0;
  HBRUSH brush = 0;
  int colour = 0;
  double width = 1.0;
  int dash = 0;
  double scale = 1.0;  // device pixels per logical pixel
};

namespace {

std::vector<POINT> device(const emf_device& d, const std::vector<point>& p) {
  std::vector<POINT> q;
  q.reserve(p.size() + 1);
  for (const point& v : p)
    q.push_back({static_cast<LONG>(std::lround(v.x * d.scale)),
                 static_cast<LONG>(std::lround(v.y * d.scale))});
  return q;
}

void select_pen(emf_device& d) {
  static const INT styles[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT};
  INT style = styles[(d.dash >= 0 && d.dash <= 3) ? d.dash : 0];
  HPEN p = CreatePen(style, static_cast<INT>(std::max(1L, std::lround(d.width * d.scale))),
                     static_cast<COLORREF>(d.colour));
  HGDIOBJ old = SelectObject(d.dc, p);
  if (d.pen) DeleteObject(old);
  d.pen = p;
}

}  // namespace

emf_device* emf_open(const std::string& path, double width, double height) {
  // The frame in hundredths of a millimetre, at 96 pixels per inch.
  RECT frame{0, 0, static_cast<LONG>(std::lround(width * 2540.0 / 96.0)),
             static_cast<LONG>(std::lround(height * 2540.0 / 96.0))};
  // libEMF writes the records only when the metafile is closed, and tells a
  // failed write by throwing; it neither checks nor closes a file it is
  // given, so the kit opens, flushes and closes the file itself.
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return nullptr;
  HDC dc = CreateEnhMetaFileWithFILEA(0, file, &frame, "Korvan7-GUI\0Chart\0");
  if (dc == 0) {
    std::fclose(file);
    return nullptr;
  }
  auto* d = new emf_device;
  d->file = file;
  d->dc = dc;
  // Logical units are our pixels; the metafile's device has its own
  // resolution, from its size in pixels and millimetres.
  int res = GetDeviceCaps(dc, HORZRES), mm = GetDeviceCaps(dc, HORZSIZE);
  d->scale = (res > 0 && mm > 0) ? res / (mm * 96.0 / 25.4) : 1.0;
  SetBkMode(dc, TRANSPARENT);
  SetPolyFillMode(dc, WINDING);
  select_pen(*d);
  return d;
}

// True only when every record was written and the file's flush and close
// succeeded.
bool emf_close(emf_device* d) {
  if (d == nullptr) return false;
  if (d->pen) DeleteObject(SelectObject(d->dc, GetStockObject(BLACK_PEN)));
  if (d->brush) DeleteObject(SelectObject(d->dc, GetStockObject(WHITE_BRUSH)));
  HENHMETAFILE m = 0;
  try {
    m = CloseEnhMetaFileWithFILE(d->dc);
  } catch (const std::exception&) {
    // A write failed half way: the device context is freed unwritten.
    m = 0;
    DeleteDC(d->dc);
  }
  bool ok = m != 0;
  if (m != 0) DeleteEnhMetaFile(m);
  if (std::fflush(d->file) != 0 || std::ferror(d->file)) ok = false;
  if (std::fclose(d->file) != 0) ok = false;
  delete d;
  return ok;
}

void emf_colour(emf_device& d, int rgb) {
  d.colour = rgb < 0 ? 0 : (rgb & 0xFFFFFF);
  select_pen(d);
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(d.colour));
  HGDIOBJ old = SelectObject(d.dc, b);
  if (d.brush) DeleteObject(old);
  d.brush = b;
}

void emf_pen(emf_device& d, double line_width, int dash) {
  d.width = line_width;
  d.dash = dash;
  select_pen(d);
}

void emf_polyline(emf_device& d, const std::vector<point>& p, bool closed) {
  if (p.size() < 2) return;
  std::vector<POINT> q = device(d, p);
  if (closed) q.push_back(q.front());
  Polyline(d.dc, q.data(), static_cast<INT>(q.size()));
}

void emf_fill_polygon(emf_device& d, const std::vector<point>& p) {
  if (p.size() < 3) return;
  std::vector<POINT> q = device(d, p);
  HGDIOBJ old = SelectObject(d.dc, GetStockObject(NULL_PEN));
  Polygon(d.dc, q.data(), static_cast<INT>(q.size()));
  SelectObject(d.dc, old);
}

void emf_text(emf_device& d, double x, double y, const std::string& latin1, const text_font& f,
              h_align h, v_align v, double angle) {
  const INT tenths = static_cast<INT>(std::lround(angle * 10));
  HFONT font = CreateFontA(-static_cast<INT>(std::lround(f.size * d.scale)), 0, tenths, tenths,
                           (f.style & 1) ? FW_BOLD : FW_NORMAL, (f.style & 2) ? TRUE : FALSE,
                           FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           font_family_name(f.family));
  HGDIOBJ old = SelectObject(d.dc, font);
  SetTextColor(d.dc, static_cast<COLORREF>(d.colour));
  SetTextAlign(d.dc, TA_BASELINE | (h == h_align::centre ? TA_CENTER
                                    : h == h_align::right ? TA_RIGHT
                                                          : TA_LEFT));
  // The baseline below the reference point, across the text's direction.
  double dy = baseline_offset(v, f.size);
  double a = angle * M_PI / 180.0;
  std::vector<POINT> q = device(d, {{x + dy * std::sin(a), y + dy * std::cos(a)}});
  TextOutA(d.dc, q[0].x, q[0].y, latin1.c_str(), static_cast<INT>(latin1.size()));
  SelectObject(d.dc, old);
  DeleteObject(font);
}

}  // namespace winkit::detail
