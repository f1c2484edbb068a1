// winkit_rcc: compiles catalogue source files into C++ tables.
//   winkit_rcc [--name FUNCTION] [--depfile FILE] OUTPUT.cpp SOURCE.rc ...
// The tables are answered by winkit::FUNCTION() (compiled_catalogue() by default).
// Dialogs whose fields do not fit are named on stderr; the build goes on.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "kit/catalogue_source.hpp"

int main(int argc, char** argv) {
  std::string depfile, name = "compiled_catalogue";
  int first = 1;
  while (argc > first + 1 && (std::string(argv[first]) == "--depfile" ||
                              std::string(argv[first]) == "--name")) {
    (std::string(argv[first]) == "--depfile" ? depfile : name) = argv[first + 1];
    first += 2;
  }
  if (argc < first + 2) {
    std::cerr << "usage: winkit_rcc [--name FUNCTION] [--depfile FILE] OUTPUT.cpp SOURCE.rc ...\n";
    return 2;
  }
  winkit::rc::catalogue_source cat;
  std::string error;
  for (int k = first + 1; k < argc; ++k)
    if (!winkit::rc::parse_catalogue_file(argv[k], cat, error)) {
      std::cerr << error << "\n";
      return 1;
    }
  if (!winkit::rc::check_catalogue(cat, error)) {
    std::cerr << "winkit_rcc: " << error << "\n";
    return 1;
  }
  std::vector<std::string> overflows;
  winkit::rc::layout_catalogue(cat, overflows);
  for (const auto& o : overflows) std::cerr << "winkit_rcc: warning: " << o << "\n";
  winkit::rc::catalogue_store store;
  winkit::rc::build_tables(cat, store);
  const std::string out_path = argv[first];
  const std::string tmp = out_path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << winkit::rc::emit_cpp(store, name);
    out.close();  // the last write reaches the disk here
    if (out.fail()) {
      std::remove(tmp.c_str());
      std::cerr << "winkit_rcc: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out_path.c_str()) != 0) {
    std::cerr << "winkit_rcc: cannot write " << out_path << "\n";
    return 1;
  }
  if (!depfile.empty()) {
    std::ofstream dep(depfile);
    dep << out_path << ":";
    for (const auto& in : cat.inputs) {
      dep << " ";
      for (const char c : in) dep << (c == ' ' ? "\\ " : std::string(1, c));
    }
    dep << "\n";
    dep.close();
    if (dep.fail()) {
      std::cerr << "winkit_rcc: cannot write " << depfile << "\n";
      return 1;
    }
  }
  return 0;
}
