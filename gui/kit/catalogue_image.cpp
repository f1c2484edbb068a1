// Netpbm image files for the catalogue: PPM (P6 binary, P3 plain) and PAM (P7)
// with depth 3 or 4, maxval 255.

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "kit/catalogue_source.hpp"

namespace winkit::rc {

namespace {

// Next header word of a PPM, skipping blanks and "#" comments.
bool ppm_word(std::istream& in, std::string& w) {
  w.clear();
  int c;
  while ((c = in.get()) != EOF) {
    if (c == '#') {
      while ((c = in.get()) != EOF && c != '\n') {
      }
    } else if (!std::isspace(c)) {
      w += static_cast<char>(c);
      break;
    }
  }
  while ((c = in.peek()) != EOF && !std::isspace(c)) w += static_cast<char>(in.get());
  return !w.empty();
}

bool to_int(const std::string& w, int& v) {
  try {
    std::size_t n = 0;
    v = std::stoi(w, &n);
    return n == w.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

bool read_image_file(const std::string& path, image_def& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "image file " + path + " cannot be opened";
    return false;
  }
  std::string magic, w;
  ppm_word(in, magic);
  int width = 0, height = 0, maxval = 0, depth = 3;
  bool plain = false;
  if (magic == "P6" || magic == "P3") {
    plain = magic == "P3";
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
    std::getline(in, line);
    while (std::getline(in, line) && line != "ENDHDR") {
      std::istringstream ls(line);
      std::string key, value;
      ls >> key >> value;
      head[key] = value;
    }
    if (!to_int(head["WIDTH"], width) || !to_int(head["HEIGHT"], height) ||
        !to_int(head["DEPTH"], depth) || !to_int(head["MAXVAL"], maxval) ||
        (depth != 3 && depth != 4)) {
      error = "image file " + path + ": bad PAM header";
      return false;
    }
  } else {
    error = "image file " + path + " is not a PPM or PAM file";
    return false;
  }
  if (width < 1 || height < 1 || width > 4096 || height > 4096 || maxval != 255) {
    error = "image file " + path + ": size or maxval not supported";
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (auto& px : image.pixels) {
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
    px = (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
  }
  return true;
}

}  // namespace winkit::rc
