#pragma once
// A scripted session of the graphical program on a published data set: a
// work folder holding a copy of the data file, the session's steps read
// from tests/data/gui (screenshots to the build tree's folder, layout
// checks of dialogs), the text between marker lines of the script log, and
// the console program korvan7c run on typed input in the same folder.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eos_pages_fixture.hpp"
#include "layout_check.hpp"
#include "support/test_support.hpp"

class DataSession : public EosPages {
 protected:
  // The data file copied from tests/data into the work folder, which
  // becomes the current directory.
  void start_in_work_folder(const std::string& data_file) {
    work_ = scratch_ / "work";
    std::filesystem::create_directories(work_);
    std::filesystem::copy_file(std::filesystem::path(KORVAN_TEST_DATA) / data_file, work_ / data_file);
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(work_);
    shots_ = std::filesystem::path(KORVAN_GUI_SHOTS);
    std::filesystem::create_directories(shots_);
  }
  void TearDown() override {
    if (!cwd_.empty()) std::filesystem::current_path(cwd_);
    EosPages::TearDown();
  }
  // The steps of tests/data/gui/<script>: "@SHOTS@" names the screenshot
  // folder, a line "@LAYOUT D@" checks the look of dialog D while it is
  // shown (layout_check.hpp).
  std::vector<std::string> session(const std::string& script) const {
    std::vector<std::string> steps;
    const std::filesystem::path file = std::filesystem::path(KORVAN_TEST_DATA) / "gui" / script;
    for (std::string line : korvan_test::split_lines(korvan_test::read_file(file))) {
      if (line.rfind("@LAYOUT ", 0) == 0 && line.back() == '@') {
        line = layout_check::step(line.substr(8, line.size() - 9));
      } else {
        const std::size_t at = line.find("@SHOTS@");
        if (at != std::string::npos) line.replace(at, 7, shots_.string());
      }
      if (!line.empty()) steps.push_back(line);
    }
    return steps;
  }
  // korvan7c in the work folder (its settings there too) given the typed
  // lines on standard input; what it prints.
  std::string console(const std::string& typed) const {
    std::ofstream(work_ / "typed.txt") << typed;
    const std::string cmd = "cd '" + work_.string() + "' && HOME='" + work_.string() + "' '" KORVAN7C
                            "' < typed.txt 2>&1";
    FILE* child = popen(cmd.c_str(), "r");
    if (child == nullptr) return {};
    std::string shown;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, child)) > 0;) shown.append(buffer, n);
    pclose(child);
    return shown;
  }
  std::filesystem::path work_, cwd_, shots_;
};

// The text between two marker lines of the script log.
inline std::string between(const std::string& log, const std::string& from, const std::string& to) {
  const std::size_t a = log.find(from + "\n");
  if (a == std::string::npos) return {};
  const std::size_t b = log.find(to + "\n", a);
  return log.substr(a + from.size() + 1, b == std::string::npos ? std::string::npos : b - a - from.size() - 1);
}

// The value fields of the named lines of a parameter report
// ("      V0:  74.69(20)   :..."), in the order of the names; "(none)"
// for a name the report lacks.
inline std::vector<std::string> reported_values(const std::string& text,
                                                const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    std::string value = "(none)";
    const std::string head = std::string(8 - std::min<std::size_t>(name.size(), 8), ' ') + name + ":";
    for (const std::string& line : korvan_test::split_lines(text))
      if (line.rfind(head, 0) == 0) {
        std::istringstream in(line.substr(head.size()));
        in >> value;
        break;
      }
    out.push_back(value);
  }
  return out;
}
