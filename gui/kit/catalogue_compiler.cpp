// winkit_rcc: compiles catalogue source files into C++ tables.
//   winkit_rcc OUTPUT.cpp SOURCE.rc ...
#include <cstdio>
#include <fstream>
#include <iostream>

#include "kit/catalogue_source.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: winkit_rcc OUTPUT.cpp SOURCE.rc ...\n";
    return 2;
  }
  winkit::rc::catalogue_source cat;
  std::string error;
  for (int k = 2; k < argc; ++k)
    if (!winkit::rc::parse_catalogue_file(argv[k], cat, error)) {
      std::cerr << error << "\n";
      return 1;
    }
  if (!winkit::rc::check_catalogue(cat, error)) {
    std::cerr << "winkit_rcc: " << error << "\n";
    return 1;
  }
  winkit::rc::layout_catalogue(cat);
  winkit::rc::catalogue_store store;
  winkit::rc::build_tables(cat, store);
  const std::string out_path = argv[1];
  const std::string tmp = out_path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << winkit::rc::emit_cpp(store);
    if (!out) {
      std::cerr << "winkit_rcc: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out_path.c_str()) != 0) {
    std::cerr << "winkit_rcc: cannot write " << out_path << "\n";
    return 1;
  }
  return 0;
}
