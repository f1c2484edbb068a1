#pragma once
// The pixels of a PNG file (a screenshot or a chart export), read with cairo.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

// Colour of a pixel of a PNG as red + 256 green + 65536 blue.
struct png_image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  int at(int x, int y) const {
    std::uint32_t p = rgb.at(static_cast<std::size_t>(y) * width + x);
    return static_cast<int>(((p >> 16) & 255) | (p & 0xFF00) | ((p & 255) << 16));
  }
  // Pixels of a colour in the box x0 <= x < x1, y0 <= y < y1 (all when absent).
  int count(int colour, int x0 = 0, int y0 = 0, int x1 = 1 << 30, int y1 = 1 << 30) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(height, y1); ++y)
      for (int x = std::max(x0, 0); x < std::min(width, x1); ++x) n += at(x, y) == colour;
    return n;
  }
  bool dark(int x, int y) const {
    int c = at(x, y);
    return (c & 255) < 128 && ((c >> 8) & 255) < 128 && ((c >> 16) & 255) < 128;
  }
};

inline png_image read_png(const std::filesystem::path& p) {
  png_image out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    out.width = cairo_image_surface_get_width(s);
    out.height = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        out.rgb.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return out;
}
