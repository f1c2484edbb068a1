// Image files for the catalogue: Netpbm PPM (P6 binary, P3 plain) and PAM
// (P7) with depth 3 or 4, maxval 255; and XPM text pictures with one
// character a pixel and colours "#RRGGBB" or "None" (transparent).

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "kit/catalogue_source.hpp"

namespace winkit::rc {

namespace {

// Next header word of a PPM, skipping blanks and "#" comments.
bool ppm_word(std::istream& in, std::string& w) {
  // Clearing the word first lets a stream that has run out leave it empty, which is how the caller
  // learns that no word was left.
  w.clear();
  int c;
  while ((c = in.get()) != EOF) {
    if (c == '#') {
      while ((c = in.get()) != EOF && c != '\n') {
      }
    } else if (!std::isspace(c)) {
      // This is the first character outside blanks and comments. The loop after it stops at white
      // space only, so a "#" in the middle of a word stays part of it.
      w += static_cast<char>(c);
      break;
    }
  }
  while ((c = in.peek()) != EOF && !std::isspace(c)) w += static_cast<char>(in.get());
  // The white space that ends the word has only been peeked at and is still unread. The P6 reader
  // relies on this: it takes exactly one more character before the binary pixels.
  return !w.empty();
}

// The whole word must be a number: for "12x" stoi uses 2 of the 3 characters, so the answer is
// false, though v already holds 12. The exceptions for an empty, non-numeric or too large word
// also become false.
bool to_int(const std::string& w, int& v) {
  try {
    std::size_t n = 0;
    v = std::stoi(w, &n);
    return n == w.size();
  } catch (...) {
    return false;
  }
}

// An XPM picture: its quoted strings are the header "width height colours 1",
// the colour lines "X c #RRGGBB" (or "X c None") and the rows.
bool read_xpm(std::istream& in, const std::string& path, image_def& image, std::string& error) {
  // Only the first quoted string of a line is kept, and lines without a pair of quotes, such as
  // declarations and braces, are passed over. Thus position alone tells header, colours and rows
  // apart.
  std::vector<std::string> strings;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find('"');
    const std::size_t b = a == std::string::npos ? a : line.find('"', a + 1);
    if (b != std::string::npos) strings.push_back(line.substr(a + 1, b - a - 1));
  }
  auto bad = [&](const std::string& what) {
    error = "image file " + path + ": " + what;
    return false;
  };
  int width = 0, height = 0, colours = 0, cpp = 0;
  if (strings.empty()) return bad("no XPM header");
  std::istringstream head(strings[0]);
  if (!(head >> width >> height >> colours >> cpp) || cpp != 1 || width < 1 || height < 1 ||
      width > 4096 || height > 4096 || colours < 1)
    return bad("bad XPM header (one character a pixel)");
  // A header "16 16 3 1" asks for 1 + 3 + 16 = 20 strings. With the count settled here, the
  // indexing of colour lines and rows below stays in range.
  if (strings.size() != static_cast<std::size_t>(1 + colours + height))
    return bad("the XPM rows do not match its header");
  std::map<char, std::uint32_t> palette;
  for (int k = 1; k <= colours; ++k) {
    const std::string& c = strings[static_cast<std::size_t>(k)];
    // The pixel character is cut off before the words are read, because >> would skip it if it
    // were a blank. The min keeps substr in range for an empty string, which the next test
    // refuses.
    std::istringstream ls(c.substr(std::min<std::size_t>(1, c.size())));
    std::string key, value;
    ls >> key >> value;
    if (c.empty() || key != "c") return bad("bad XPM colour line \"" + c + "\"");
    if (value == "None") {
      // Zero has no alpha, so the pixel is fully transparent.
      palette[c[0]] = 0;
    } else if (value.size() == 7 && value[0] == '#' &&
               value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // The top byte is the alpha, here opaque: "#FF8000" becomes 0xFFFF8000, the same packing
      // read_image_file uses for the other formats.
      palette[c[0]] = 0xFF000000u | static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    } else {
      return bad("XPM colour \"" + value + "\" is not #RRGGBB or None");
    }
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const std::string& row = strings[static_cast<std::size_t>(1 + colours + y)];
    if (static_cast<int>(row.size()) != width) return bad("an XPM row is not as wide as the picture");
    for (int x = 0; x < width; ++x) {
      const auto it = palette.find(row[static_cast<std::size_t>(x)]);
      if (it == palette.end()) return bad("an XPM pixel has no colour");
      image.pixels[static_cast<std::size_t>(y) * width + x] = it->second;
    }
  }
  return true;
}

}  // namespace

bool read_image_file(const std::string& path, image_def& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "image file " + path + " cannot be opened";
    return false;
  }
  std::string magic, w;
  // The result is not tested: an empty file leaves magic empty and falls through to the last
  // branch, which reports an unknown format.
  ppm_word(in, magic);
  int width = 0, height = 0, maxval = 0, depth = 3;
  bool plain = false;
  if (magic == "P6" || magic == "P3") {
    plain = magic == "P3";
    // The pointers follow the order of the words in the header: width, height, maxval.
    int* v[3] = {&width, &height, &maxval};
    for (int* p : v)
      if (!ppm_word(in, w) || !to_int(w, *p)) {
        error = "image file " + path + ": bad PPM header";
        return false;
      }
    in.get();  // the one white-space character before binary pixels
  } else if (magic == "P7") {
    std::map<std::string, std::string> head;
    std::string line;
    // This finishes the line of the magic word, so that the loop starts on the first header line.
    std::getline(in, line);
    while (std::getline(in, line) && line != "ENDHDR") {
      std::istringstream ls(line);
      std::string key, value;
      ls >> key >> value;
      head[key] = value;
    }
    // A missing key yields an empty word, which to_int refuses, so all four entries are required.
    // Other keys are ignored, and the channels are decided by DEPTH alone.
    if (!to_int(head["WIDTH"], width) || !to_int(head["HEIGHT"], height) ||
        !to_int(head["DEPTH"], depth) || !to_int(head["MAXVAL"], maxval) ||
        (depth != 3 && depth != 4)) {
      error = "image file " + path + ": bad PAM header";
      return false;
    }
  } else if (magic == "/*") {
    std::string rest;
    std::getline(in, rest);
    if (rest.find("XPM") == std::string::npos) {
      error = "image file " + path + " is not a PPM, PAM or XPM file";
      return false;
    }
    return read_xpm(in, path, image, error);
  } else {
    error = "image file " + path + " is not a PPM, PAM or XPM file";
    return false;
  }
  // The size is checked before the pixels are allocated, which bounds the picture at 4096 by 4096.
  if (width < 1 || height < 1 || width > 4096 || height > 4096 || maxval != 255) {
    error = "image file " + path + ": size or maxval not supported";
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (auto& px : image.pixels) {
    // The alpha starts at 255, so a picture of depth 3 comes out opaque; with depth 4 the fourth
    // sample overwrites it.
    unsigned c[4] = {0, 0, 0, 255};
    for (int k = 0; k < depth; ++k) {
      if (plain) {
        int v;
        if (!ppm_word(in, w) || !to_int(w, v) || v < 0 || v > 255) {
          error = "image file " + path + ": bad pixel value";
          return false;
        }
        c[k] = static_cast<unsigned>(v);
      } else {
        const int v = in.get();
        if (v == EOF) {
          error = "image file " + path + " ends early";
          return false;
        }
        c[k] = static_cast<unsigned>(v);
      }
    }
    // Samples arrive as red, green, blue, alpha and are stored with alpha on top: 255 128 0
    // without alpha gives 0xFFFF8000.
    px = (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
  }
  return true;
}

}  // namespace winkit::rc
