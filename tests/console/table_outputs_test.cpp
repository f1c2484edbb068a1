// Every value and message of the table commands over a table of parameter
// sets, compared with recorded outputs: PTGRID (volume, K and alpha), PVFILE,
// PCALC, ISOCHOR and the library's calculation table, on a P-T grid that
// crosses the K0/2 limit of the reference isotherm, with negative pressures
// and temperatures below 0 K.  The recorded files are
// tests/data/tables/NAME.out; a run that differs leaves what it printed
// beside the test's scratch files and names it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/cells/eoscells.hpp"
#include "console/data/eos_calcs.hpp"
#include "console_fixture.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_sets.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::has;
using korvan_test::read_all;
using korvan_test::split_lines;
using tarn_eos::eos_type;

// Range answers in fixed fields of ten characters from column 1, with steps
// that divide the ranges exactly.
const std::string p_range = "-40       40        10";
const std::string t_range = "-100      2900      500";

// Points of the PVFILE input, P then T.
const std::string points =
    "-40 300\n-30 300\n-20 300\n-15 1500\n-10 2500\n-5 300\n0 -50\n0 0\n0 298\n"
    "5 1000\n10 2000\n25 300\n50 2500\n100 300\n200 1000\n";

eos_type with_transition(eos_type e) {
  e.itran = 3;
  tarn_eos::init_eos_transition(e);
  return e;
}

eos_type with_vcv(eos_type e) {
  e.vcv(1, 1) = 1.0e-4f;
  e.vcv(2, 2) = 1.0f;
  e.vcv(3, 3) = 0.01f;
  e.vcv(2, 3) = e.vcv(3, 2) = -0.05f;
  e.vcv(10, 10) = 1.0e-14f;
  for (int i : {1, 2, 3, 10}) e.iref(i) = 1;
  return e;
}

struct set_case {
  const char* name;
  std::function<eos_type()> make;
};

const std::vector<set_case>& set_cases() {
  using eos_sets::make_set;
  static const std::vector<set_case> cases = {
      {"murnaghan", [] { return make_set(1, 3); }},
      {"bm3", [] { return make_set(2, 3); }},
      {"vinet", [] { return make_set(3, 3); }},
      {"ns3", [] { return make_set(4, 3); }},
      {"tait3", [] { return make_set(5, 3); }},
      {"apl3", [] {
         eos_type e = make_set(6, 3);
         e.pscale_name = "GPa";
         e.vscale_name = "A^3";
         return e;
       }},
      {"kumar", [] { return make_set(7, 3); }},
      {"tait_hp", [] { return make_set(5, 3, 6); }},
      {"bm3_hp", [] { return make_set(2, 3, 6); }},
      {"bm3_mgd", [] { return make_set(2, 3, 7); }},
      {"vinet_einstein", [] { return make_set(3, 3, 8); }},
      {"bm3_berman", [] { return make_set(2, 3, 1); }},
      {"murnaghan_berman", [] { return make_set(1, 3, 1); }},
      {"kumar_berman", [] { return make_set(7, 3, 1); }},
      {"ns3_fei", [] { return make_set(4, 3, 2); }},
      {"bm3_berman_landau", [] { return with_transition(make_set(2, 3, 1)); }},
      {"bm3_berman_vcv", [] { return with_vcv(make_set(2, 3, 1)); }},
      // eosparams_check warns at every point (Natom 0), and repairs a value
      // without an error (qcomp clamped to 1).
      {"tait_hp_natom0", [] {
         eos_type e = make_set(5, 3, 6);
         e.params(13) = 0.0f;
         return e;
       }},
      {"bm3_mgd_qcomp", [] {
         eos_type e = make_set(2, 3, 7);
         e.params(14) = 1.5f;
         return e;
       }},
  };
  return cases;
}

class TableOutputs : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = enter_work_dir("table_outputs");
  }

  // Runs a command on the typed lines; the screen text, or a note when the
  // command asked for more lines than were typed.
  std::string run(const std::function<void(eos_type&)>& command, eos_type& e,
                  const std::vector<std::string>& lines) {
    type(lines);
    try {
      command(e);
    } catch (const korvan_test::keyboard_ended&) {
      return screen_text() + "(asked for more lines)\n";
    }
    return screen_text();
  }

  std::string outputs(const set_case& c) {
    std::string text;
    // PTGRID: the grids and the messages about their points, not the
    // prompts.
    {
      eos_type e = c.make();
      const std::string screen = run(korvan_data::run_ptgrid, e,
                                     {"", "1", p_range, t_range, "N", "3", p_range, t_range, "N",
                                      "4", p_range, t_range, "N", ""});
      text += "--- PTGRID\n";
      bool in_grid = false;
      for (const std::string& line : split_lines(screen)) {
        if (has(line, "Grid of ")) in_grid = true;
        if (in_grid) {
          text += line + "\n";
          if (line.rfind("___", 0) == 0 && line.find("Press.") == std::string::npos)
            in_grid = false;
        } else if (const std::size_t at = line.find("*****"); at != std::string::npos) {
          text += line.substr(at) + "\n";
        }
      }
    }
    // PVFILE: the whole output file, and the counts on the screen.
    {
      eos_type e = c.make();
      korvan_test::write_all(dir_ / "points.dat", points);
      fs::remove(dir_ / "points.cal");
      const std::string screen =
          run(korvan_data::pvcal_list, e, {"", "", "points.dat", "Y", "K", "points.cal"});
      text += "--- PVFILE\n";
      for (const std::string& line : split_lines(screen))
        if (has(line, "data points") || has(line, "No PT") || has(line, "*****WARNING"))
          text += line + "\n";
      std::string file = read_all(dir_ / "points.cal");
      file = std::regex_replace(file, std::regex(R"(\d\d-[A-Z][a-z][a-z]-\d{4} \d\d:\d\d)"),
                                "DATE TIME");
      text += file;
    }
    // PCALC: volumes (and temperatures) that include volumes beyond the
    // K0/2 limit.
    {
      eos_type e = c.make();
      std::vector<std::string> lines{"", "N"};
      for (const char* v : {"30", "36", "40", "44", "47", "52"}) {
        if (e.itherm == 0) {
          lines.push_back(v);
        } else {
          for (const char* t : {"300", "1500", "2500"}) lines.push_back(std::string(v) + " " + t);
        }
      }
      lines.push_back("");
      const std::string screen = run(korvan_data::get_press, e, lines);
      text += "--- PCALC\n";
      for (const std::string& line : split_lines(screen)) {
        if (const std::size_t at = line.find("*****"); at != std::string::npos)
          text += line.substr(at) + "\n";
        else if (has(line, "PRESSURE AT") || has(line, "UNCERTAINTY") || has(line, "phase"))
          text += line + "\n";
      }
    }
    // ISOCHOR: a family from negative to positive starting pressures.
    {
      eos_type e = c.make();
      const std::string screen =
          run([](eos_type& s) { eoscells::run_isochor(s, nullptr, nullptr); }, e,
              {"N", "Y", "-20       20", "P", "10", "300       2300      500", "N", ""});
      text += "--- ISOCHOR\n";
      bool in_table = false;
      for (const std::string& line : split_lines(screen)) {
        if (has(line, "Pressure esd(P)  Temp(")) in_table = true;
        if (in_table && !has(line, "Pressure esd(P)") && line.rfind("     ", 0) != 0)
          in_table = false;
        if (in_table) text += line + "\n";
        else if (const std::size_t at = line.find("*****"); at != std::string::npos)
          text += line.substr(at) + "\n";
      }
    }
    // The library's calculation table over the same grid.
    {
      eos_type e = c.make();
      std::ostringstream table;
      int nrows = 0;
      int ierr = 0;
      tarn_eos::write_calc_table(-40.0f, 40.0f, 10.0f, -100.0f, 2900.0f, 500.0f, "K", e, table,
                                 nrows, ierr);
      text += "--- CALCTABLE rows " + std::to_string(nrows) + " ierr " + std::to_string(ierr) +
              "\n" + table.str();
    }
    return text;
  }

  fs::path dir_;
};

TEST_F(TableOutputs, EveryValueAndMessageAsRecorded) {
  const fs::path data = fs::path(KORVAN_TEST_DATA) / "tables";
  for (const set_case& c : set_cases()) {
    SCOPED_TRACE(c.name);
    const std::string got = outputs(c);
    const std::string expected = read_all(data / (std::string(c.name) + ".out"));
    if (got != expected) {
      const fs::path kept = fs::path(::testing::TempDir()) /
                            ("table_outputs_" + std::to_string(::getpid()) + "_" + c.name + ".out");
      korvan_test::write_all(kept, got);
      ADD_FAILURE() << "outputs differ from the recorded ones; this run's are in " << kept;
    }
  }
}

}  // namespace
