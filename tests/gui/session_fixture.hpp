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
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eos_pages_fixture.hpp"
#include "layout_check.hpp"
#include "support/test_support.hpp"

// korvan7c in the folder (its settings there too) given the typed lines on
// standard input; what it prints.
inline std::string run_korvan7c(const std::filesystem::path& folder, const std::string& typed) {
  std::ofstream(folder / "typed.txt") << typed;
  const std::string cmd = "cd '" + folder.string() + "' && HOME='" + folder.string() + "' '" KORVAN7C
                          "' < typed.txt 2>&1";
  FILE* child = popen(cmd.c_str(), "r");
  if (child == nullptr) return {};
  std::string shown;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, child)) > 0;) shown.append(buffer, n);
  pclose(child);
  return shown;
}

class DataSession : public EosPages {
 protected:
  // The data file copied from tests/data (or a folder below it) into the
  // work folder, which becomes the current directory.
  void start_in_work_folder(const std::string& data_file) {
    work_ = scratch_ / "work";
    std::filesystem::create_directories(work_);
    std::filesystem::copy_file(std::filesystem::path(KORVAN_TEST_DATA) / data_file,
                               work_ / std::filesystem::path(data_file).filename());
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
  // Runs the session in the program's message loop, then Exit answered by
  // the steps at_exit, and expects it clean:
  // no failed or refused step, no unknown step word, and the layout check
  // of each named dialog without a fault.  The script log.
  std::string run_clean_session(const std::string& script, const std::vector<int>& dialogs,
                                const std::vector<std::string>& at_exit = {}) {
    loop(session(script), at_exit);
    const std::string seen = log();
    EXPECT_EQ(winkit::script_failures(), 0) << seen;
    EXPECT_EQ(seen.find("refused"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("step:"), std::string::npos) << seen;
    for (int dialog : dialogs) {
      SCOPED_TRACE(dialog);
      EXPECT_EQ(layout_check::faults(seen, dialog), std::vector<std::string>{}) << seen;
    }
    return seen;
  }
  // korvan7c in the work folder (its settings there too) given the typed
  // lines on standard input; what it prints.
  std::string console(const std::string& typed) const { return run_korvan7c(work_, typed); }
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

// A refined parameter of a listing line " K0      1       158.40384 ...":
// value and esd (both as the listing shows them, with output factors).
struct listed {
  double value = 0.0, esd = -1.0;
};

// The refined parameters of the console's "RESULTS AFTER FINAL REFINEMENT
// CYCLE" block by name, and its weighted chi-square (-1 after a fit with
// unit weights, which has none).
struct console_fit {
  std::map<std::string, listed> refined;
  double wchi2 = -1.0;
};

inline console_fit final_cycle(const std::string& shown) {
  console_fit f;
  const std::size_t at = shown.find("RESULTS AFTER FINAL REFINEMENT CYCLE");
  if (at == std::string::npos) return f;
  for (const std::string& line : korvan_test::split_lines(shown.substr(at))) {
    if (line.rfind(" W-CHI^2 = ", 0) == 0) {
      f.wchi2 = std::stod(line.substr(11));
      break;
    }
    if (line.find("UNIT WEIGHTS USED") != std::string::npos) break;
    std::istringstream in(line);
    std::string name;
    int ref = 0;
    listed l;
    double shift = 0.0;
    if (in >> name >> ref >> l.value >> shift >> l.esd && ref == 1) f.refined[name] = l;
  }
  return f;
}

// The GUI's set against the console's fit: every refined value within a
// tenth of the console's esd, the esds within 1 %, the same chi-square
// (when the console's weights give one).
inline void expect_same_fit(const tarn_eos::eos_type& e,
                            const std::vector<std::pair<std::string, int>>& refined,
                            const std::string& printed) {
  ASSERT_NE(printed.find("Least Squares converged"), std::string::npos) << printed;
  const console_fit c = final_cycle(printed);
  ASSERT_EQ(c.refined.size(), refined.size()) << printed;
  for (const auto& [name, index] : refined) {
    SCOPED_TRACE(name);
    ASSERT_EQ(c.refined.count(name), 1u) << printed;
    const listed& p = c.refined.at(name);
    ASSERT_GT(p.esd, 0.0) << printed;
    const double factor = e.factor(index);
    EXPECT_NEAR(e.params(index) * factor, p.value, 0.1 * p.esd);
    EXPECT_NEAR(e.esd(index) * factor, p.esd, 0.01 * p.esd);
  }
  if (c.wchi2 >= 0.0) {
    EXPECT_NEAR(e.wchi2, c.wchi2, 0.01) << printed;
  }
}
