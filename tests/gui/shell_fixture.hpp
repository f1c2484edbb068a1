#pragma once
// The graphical program's message loop run in the test process on the
// program's own catalogue, with HOME and KORVAN7 at folders of the test, so
// that a test reads the state the loop leaves.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui_fixture.hpp"
#include "kit/catalogue.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"

namespace winkit {
const catalogue_tables& catalogue_korvan_resources();
}

// Message boxes shown, in the order a script log holds them.
inline std::vector<std::string> boxes_of(const std::string& log) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = log.find("box \"", at)) != std::string::npos) {
    const std::size_t end = log.find('\n', at);
    out.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end;
  }
  return out;
}

// The first line of the question Exit asks when one EoS tab holds a set
// changed since it was loaded or saved, as boxes_of gives it.
inline const std::string exit_question_line =
    "box \"Exit of program\": This EoS tab holds a parameter set changed since it was loaded or saved:";

class ShellLoop : public GuiTest {
 protected:
  void SetUp() override {
    winkit::select_catalogue(&winkit::catalogue_korvan_resources());
    GuiTest::SetUp();
    for (const char* name : {"HOME", "KORVAN7"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::filesystem::create_directories(scratch_ / "home");
    setenv("HOME", (scratch_ / "home").c_str(), 1);
    setenv("KORVAN7", (scratch_ / "korvan").c_str(), 1);
    vexa_mproc::start_program();
    // A program starts without data: none is left from an earlier test.
    vexa_parameters::dat = tarn_eos::eos_data_list_type{};
  }
  void TearDown() override {
    GuiTest::TearDown();
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    winkit::select_catalogue(nullptr);
  }
  // Runs the loop on the steps, then Exit and the steps that answer it (a
  // session that leaves changed sets answers Exit's question, "answer 2"
  // to discard them).
  void loop(std::vector<std::string> steps, const std::vector<std::string>& at_exit = {}) {
    steps.push_back("command 40005");
    steps.insert(steps.end(), at_exit.begin(), at_exit.end());
    script(steps);
    vexa_parameters::exit_code = 0;  // as at start-up, so that the loop is entered
    vexa_mproc::main_procedure();
    EXPECT_EQ(vexa_parameters::exit_code, -1);
  }
  // The sets a test placed in edat taken as loaded from files: Exit and
  // Open find nothing changed to ask about.
  static void keep_sets() {
    for (int s = 1; s <= vexa_parameters::edat.n && s <= 15; ++s)
      vexa_parameters::edat_kept(s) = vexa_parameters::edat.eos(s);
  }
  static void set_user_limits(bool on) {
    for (int k = 1; k <= 6; ++k) vexa_parameters::genpref(k).xscale_user = vexa_parameters::genpref(k).yscale_user = on;
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

