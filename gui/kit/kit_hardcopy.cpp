// Hard copies of the drawing: while one is under way every drawing routine
// draws into it instead of the pane.  Drivers: 6 bitmaps (option 26: 1 BMP,
// 3 PNG, 4 JPEG) of the pane's pixel size, 2 PostScript (option 22: 1
// encapsulated), 3 SVG, 11 enhanced metafile, 10 the printer.  An empty
// name prints: PostScript to a private temporary file that lpr gets as its
// argument (no shell), removed afterwards.  A file is written under a
// temporary name beside it and renamed over an existing one only after a
// good write; where no temporary file can be made beside it the copy is
// refused, so that a failed write never cuts the old file (a device named
// as itself is written as it is, a link to one is refused).  A file that
// cannot be created or written gets an error box naming it and the
// system's reason; a print that lpr cannot take gets lpr's own message.
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "kit/kit_drawing.hpp"
#include "kit/os.hpp"
#include "numerics/file_replace.hpp"

namespace winkit {
using namespace detail;

namespace {

enum class output { bmp, png, jpeg, ps, eps, svg, emf };

struct hardcopy {
  int destination = 1;
  int driver = 6;
  std::map<int, int> options;
  // The copy under way.
  bool active = false;
  bool printing = false;
  output kind = output::bmp;
  std::string name;          // the file asked for (the temporary file when printing)
  std::string path;          // the file written: name, or its replacement beside it
  std::string replaced;      // with a replacement: the file it takes the place of
  FILE* file = nullptr;
  bool write_failed = false;
  int error = 0;             // errno of the first failed write, 0 when none was seen
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  canvas target;             // draws nothing when the copy could not start
};

hardcopy& hc() {
  static hardcopy h;
  return h;
}

// A copy that failed leaves kit_system_error set, for the caller to see.
void error_box(const std::string& text) {
  if (kit_system_error == 0) kit_system_error = EIO;
  WMessageBox(0, 1, 1, text, "Hard Copy");
}

// Keeps the reason of the first failure of a copy.
void note_error(hardcopy& h, int error) {
  if (h.error == 0) h.error = error;
}

// Removes what a copy that failed has written: its replacement file, or the
// file itself when it is a regular file (a device named as the file is kept).
void remove_unfinished(const hardcopy& h) {
  if (!h.replaced.empty()) {
    tarn::commit_replacement(h.path, h.replaced, false);
    return;
  }
  std::error_code ec;
  if (std::filesystem::is_regular_file(h.path, ec)) std::remove(h.path.c_str());
}

output chosen_output(const hardcopy& h) {
  auto option = [&](int o, int fallback) {
    auto it = h.options.find(o);
    return it == h.options.end() ? fallback : it->second;
  };
  switch (h.driver) {
    case 2:
    case 10: return option(22, 0) == 1 ? output::eps : output::ps;
    case 3: return output::svg;
    case 11: return output::emf;
    default: {
      int v = option(26, 1);
      return v == 3 ? output::png : v == 4 ? output::jpeg : output::bmp;
    }
  }
}

cairo_status_t write_stream(void* closure, const unsigned char* data, unsigned int length) {
  auto* h = static_cast<hardcopy*>(closure);
  if (std::fwrite(data, 1, length, h->file) != length) {
    note_error(*h, errno);
    h->write_failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// 24-bit Windows bitmap, rows bottom up and padded to four bytes.
bool write_bmp(FILE* out, cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* pixels = cairo_image_surface_get_data(s);
  const int row = (3 * w + 3) / 4 * 4;
  const std::uint32_t image = static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(h);
  unsigned char head[54] = {'B', 'M'};
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) head[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  put32(2, 54 + image);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  head[26] = 1;
  head[28] = 24;
  put32(34, image);
  put32(38, 3780);  // 96 pixels per inch
  put32(42, 3780);
  if (std::fwrite(head, 1, sizeof head, out) != sizeof head) return false;
  std::vector<unsigned char> line(static_cast<std::size_t>(row), 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      line[3 * x] = static_cast<unsigned char>(p[x] & 255);
      line[3 * x + 1] = static_cast<unsigned char>((p[x] >> 8) & 255);
      line[3 * x + 2] = static_cast<unsigned char>((p[x] >> 16) & 255);
    }
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return false;
  }
  return true;
}

struct jpeg_failure {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<jpeg_failure*>(info->err)->jump, 1); }

bool write_jpeg(FILE* out, cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* pixels = cairo_image_surface_get_data(s);
  jpeg_compress_struct info{};
  jpeg_failure failure{};
  info.err = jpeg_std_error(&failure.base);
  failure.base.error_exit = jpeg_fail;
  std::vector<unsigned char> line(static_cast<std::size_t>(3 * w));
  if (setjmp(failure.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 92, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(
        pixels + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
    for (int x = 0; x < w; ++x) {
      line[3 * x] = static_cast<unsigned char>((p[x] >> 16) & 255);
      line[3 * x + 1] = static_cast<unsigned char>((p[x] >> 8) & 255);
      line[3 * x + 2] = static_cast<unsigned char>(p[x] & 255);
    }
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Starts the copy of the kind chosen on an open file; the canvas is white.
bool start_surface(hardcopy& h, double width, double height) {
  switch (h.kind) {
    case output::bmp:
    case output::png:
    case output::jpeg:
      h.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                             static_cast<int>(height));
      break;
    case output::ps:
    case output::eps:
      h.surface = cairo_ps_surface_create_for_stream(write_stream, &h, width, height);
      if (h.kind == output::eps) cairo_ps_surface_set_eps(h.surface, 1);
      break;
    case output::svg:
      h.surface = cairo_svg_surface_create_for_stream(write_stream, &h, width, height);
      break;
    case output::emf:
      return false;
  }
  if (cairo_surface_status(h.surface) != CAIRO_STATUS_SUCCESS) return false;
  h.cr = cairo_create(h.surface);
  cairo_set_line_join(h.cr, CAIRO_LINE_JOIN_ROUND);
  // Texts advance by the widths that text_width measures, as on screen: a
  // key laid out to end inside the plot area ends there.
  use_text_options(h.cr);
  h.target = canvas{width, height, h.cr, nullptr};
  return true;
}

// Ends the cairo surface and writes what is left; true when all was written.
bool finish_surface(hardcopy& h) {
  bool ok = true;
  if (h.cr) cairo_destroy(h.cr);
  h.cr = nullptr;
  h.target = canvas{};
  if (h.surface) {
    cairo_surface_flush(h.surface);
    errno = 0;
    if (h.kind == output::png)
      ok = cairo_surface_write_to_png_stream(h.surface, write_stream, &h) == CAIRO_STATUS_SUCCESS;
    else if (h.kind == output::bmp)
      ok = write_bmp(h.file, h.surface);
    else if (h.kind == output::jpeg)
      ok = write_jpeg(h.file, h.surface);
    if (!ok) note_error(h, errno);
    cairo_surface_finish(h.surface);
    ok = ok && cairo_surface_status(h.surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(h.surface);
    h.surface = nullptr;
  }
  return ok && !h.write_failed;
}

void end_copy();

void start_copy(const std::string& name) {
  hardcopy& h = hc();
  if (h.active) end_copy();
  h.active = true;
  h.write_failed = false;
  h.error = 0;
  h.printing = name.find_first_not_of(' ') == std::string::npos;
  h.kind = h.printing ? output::ps : chosen_output(h);
  int width = 0, height = 0;
  pane_size(width, height);
  if (width <= 0 || height <= 0) {
    width = 800;
    height = 600;
  }
  double w = width, hgt = height;
  h.target = canvas{w, hgt, nullptr, nullptr};
  if (h.printing) {
    w = 842.0;  // A4 landscape, in points
    hgt = 595.0;
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    std::string pattern = folder + "/korvan_print_XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd >= 0) {
      h.name = path.data();
      h.file = fdopen(fd, "wb");
      if (h.file == nullptr) {
        ::close(fd);
        std::remove(h.name.c_str());
      }
    }
    if (h.file == nullptr) {
      error_box("Cannot print: no temporary file can be made in " + folder);
      return;
    }
    if (!start_surface(h, w, hgt)) h.write_failed = true;
  } else {
    h.name = name.substr(0, name.find_last_not_of(' ') + 1);
    // A regular or new file is written beside itself; a device as it is.
    std::string temp;
    h.replaced.clear();
    h.path = h.name;
    errno = 0;
    if (tarn::make_replacement(h.name, h.replaced, temp)) {
      h.path = temp;
    } else {
      const int why = errno;
      h.replaced.clear();
      struct stat st{};
      const bool exists = ::stat(h.name.c_str(), &st) == 0;
      if (exists && S_ISDIR(st.st_mode)) {
        error_box("Cannot create the file " + h.name + ": it is a folder");
        h.target = canvas{};
        return;
      }
      // A link is not followed into a device: only a device named as
      // itself is written.
      struct stat own{};
      if (exists && ::lstat(h.name.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        error_box("Cannot create the file " + h.name + ": it is not a regular file");
        h.target = canvas{};
        return;
      }
      if (!exists || S_ISREG(st.st_mode)) {
        // Writing over the file itself would cut it on a failed write.
        error_box("Cannot create the file " + h.name +
                  ":\nno temporary file can be made beside it (" +
                  tarn::system_reason(why, "the folder cannot be written") +
                  "),\nand the file is never written over directly. Nothing was written");
        h.target = canvas{};
        return;
      }
    }
    errno = 0;
    if (h.kind == output::emf) {
      h.target.emf = emf_open(h.path, w, hgt);
    } else {
      h.file = std::fopen(h.path.c_str(), "wb");
      if (h.file && !start_surface(h, w, hgt)) {
        finish_surface(h);
        std::fclose(h.file);
        h.file = nullptr;
      }
    }
    if (h.target.cairo == nullptr && h.target.emf == nullptr) {
      const int why = errno;
      remove_unfinished(h);
      error_box("Cannot create the file " + h.name + ": " +
                tarn::system_reason(why, "the picture could not be started"));
      return;
    }
  }
  h.target.colour(0xFFFFFF);
  h.target.fill_rect(0, 0, w, hgt);
  h.target.colour(graphics().colour);
}

void end_copy() {
  hardcopy& h = hc();
  if (!h.active) return;
  h.active = false;
  bool ok = true;
  if (h.target.emf != nullptr) {
    errno = 0;
    ok = emf_close(h.target.emf);
    if (!ok) note_error(h, errno);
    h.target = canvas{};
  } else if (h.file != nullptr) {
    ok = finish_surface(h);
    errno = 0;
    if (std::fclose(h.file) != 0) {
      note_error(h, errno);
      ok = false;
    }
    h.file = nullptr;
  } else {
    return;  // it did not start, and its error box has been shown
  }
  if (h.printing) {
    if (!ok) {
      error_box("Cannot print: the temporary file " + h.name + " could not be written");
    } else {
      std::string said;
      int status = IOsCommand({"lpr", h.name}, 2, &said);
      // lpr's own words say why (no queue, no server ...).
      while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' '))
        said.pop_back();
      if (said.size() > 400) said = said.substr(0, 400) + " ...";
      if (status == 127 && said.empty())
        error_box("Cannot print: the program lpr could not be started");
      else if (status != 0)
        error_box("Cannot print: lpr ended with status " + std::to_string(status) +
                  (said.empty() ? std::string() : ": " + said));
    }
    std::remove(h.name.c_str());
  } else {
    // A cut file is never left behind, nor put in place of an earlier one.
    const bool written = ok;
    errno = 0;
    if (!h.replaced.empty())
      ok = tarn::commit_replacement(h.path, h.replaced, ok);
    else if (!ok)
      remove_unfinished(h);
    if (written && !ok) note_error(h, errno);
    if (!ok)
      error_box("Cannot write the file " + h.name + ": " +
                tarn::system_reason(h.error, "the picture could not be written"));
  }
}

}  // namespace

namespace detail {
canvas* hardcopy_canvas() { return hc().active ? &hc().target : nullptr; }
}  // namespace detail

void IGrHardCopySelect(int destination, int driver) {
  hc().destination = destination;
  hc().driver = driver;
}

void IGrHardCopyOptions(int option, int value) { hc().options[option] = value; }

void IGrHardCopy(const std::string& name) {
  std::string t = name.substr(0, name.find_last_not_of(' ') + 1);
  if (t == "S" || t == "s")
    end_copy();
  else
    start_copy(name);
}

}  // namespace winkit
