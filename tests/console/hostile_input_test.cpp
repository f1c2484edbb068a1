// Input that is no typed text: a line without end, a NUL byte, a macro that
// is a device.  The keyboard keeps at most what a line holds and ends the
// input beyond a bound; a macro must be a regular file.  Run on korvan7c,
// each stays within a small memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_reader.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::count;

const std::string too_long = "*****Input line longer than 1048576 characters: the input is ended";
const std::string nul_byte = "*****Input holds a NUL byte: the input is ended";

class HostileInput : public korvan_test::ConsoleTest {};

// A long line ended CR LF is cut to 255 characters; a line beyond the
// bound or with a NUL byte ends the input with its reason, shown once.
TEST_F(HostileInput, KeyboardLinesAreBounded) {
  type({std::string(300, 'a') + "\r", "next"});
  tov_console::get_input("> ");
  EXPECT_EQ(tov_console::instring, std::string(255, 'a'));
  tov_console::get_input("> ");
  EXPECT_EQ(tov_console::instring, "next");

  const struct {
    const char* name;
    std::string line;
    const std::string& message;
  } ended[] = {{"a line of 2 MB", std::string(2u << 20, 'x'), too_long},
               {"a NUL byte", std::string("ab\0cd", 5), nul_byte}};
  for (const auto& c : ended) {
    SCOPED_TRACE(c.name);
    screen_text();
    type({c.line, "EXIT"});
    EXPECT_THROW(tov_console::get_input("> "), korvan_test::keyboard_ended);
    EXPECT_EQ(count(screen_text(), c.message), 1);
  }
}

// A macro whose MACRO command names itself, answered Y to close it and
// open the new one: the macro is said to be closed, the name is asked from
// the keyboard, and no reading error is claimed.
TEST_F(HostileInput, SelfCallingMacroIsClosed) {
  const fs::path macro = fs::path(::testing::TempDir()) / ("self_" + std::to_string(getpid()) + ".mcr");
  const std::string name = macro.string().substr(0, macro.string().size() - 4);
  korvan_test::write_all(macro, "MACRO " + name + "\nY\n");
  tov_console::clear_clist();
  type({"MACRO " + name, name});
  int number = 0;
  EXPECT_THROW(tov_console::command(number), korvan_test::keyboard_ended);
  const std::string shown = screen_text();
  EXPECT_EQ(count(shown, "***** Macro closed"), 2) << shown;
  EXPECT_EQ(count(shown, "***** Running macro"), 2) << shown;
  EXPECT_EQ(count(shown, "reading error"), 0) << shown;
  tov_console::close_file(tov_console::macrofile);
  fs::remove(macro);
}

class HostileSession : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = fs::canonical(fs::path(::testing::TempDir())) / ("hostile_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "work");
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    fs::remove_all(dir_);
  }
  // korvan7c in the work folder with its standard input from the file; the
  // screen, and whether it ended by itself.
  std::string korvan7c(const std::string& input, bool& exited) {
    const std::string cmd = "cd '" + (dir_ / "work").string() + "' && HOME='" +
                            (dir_ / "home").string() + "' exec '" KORVAN7C "' < '" + input +
                            "' 2>&1";
    int status = -1;
    const std::string shown = korvan_test::command_output(cmd, status);
    exited = status != -1 && WIFEXITED(status);
    return shown;
  }
  // The example files, for sessions that load them.
  void copy_examples() const {
    for (const auto& file : fs::directory_iterator(KORVAN_EXAMPLES))
      fs::copy_file(file.path(), dir_ / "work" / file.path().filename());
  }
  // The largest resident size of the programs run so far, in kB.
  static long peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
  }
  fs::path dir_;
};

// Standard input from /dev/zero: one endless line of NUL bytes ends the
// session with the reason; a macro that is a link to /dev/zero is refused
// as no regular file.  Neither takes memory beyond a small program's.
TEST_F(HostileSession, EndlessInputEndsAndADeviceMacroIsRefused) {
  bool exited = false;
  // The bound is 50 MB; under AddressSanitizer, whose shadow memory alone
  // takes more, it is 50 MB above a session that ends at once.
  long bound_kb = 50 * 1024;
#if defined(__SANITIZE_ADDRESS__)
  korvan_test::write_all(dir_ / "nothing.txt", "");
  korvan7c((dir_ / "nothing.txt").string(), exited);
  bound_kb += peak_kb();
#endif
  std::string shown = korvan7c("/dev/zero", exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(count(shown, nul_byte), 1) << shown.substr(shown.size() > 2000 ? shown.size() - 2000 : 0);

  fs::create_symlink("/dev/zero", dir_ / "work/zero.mcr");
  korvan_test::write_all(dir_ / "typed.txt", "MACRO zero\n\n");
  shown = korvan7c((dir_ / "typed.txt").string(), exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(count(shown, "zero.mcr cannot be used: it is not a regular file"), 1) << shown;
  EXPECT_EQ(count(shown, "***** Failed to start macro"), 1) << shown;
  EXPECT_LT(peak_kb(), bound_kb);
}

}  // namespace

// Every range prompt of the console, reached through its menus: a step of
// 0 and one below 0 typed as the third number are refused with the step
// message, each once, and the prompt is asked again.
TEST_F(HostileSession, EveryRangePromptRefusesAStepOfZeroOrBelow) {
  copy_examples();
  const std::string isomeke = "ISOMEKE\nLOAD host.eos\nH\nLOAD inclusion.eos\nI\n";
  const std::string mphase = "MPHASE\nLOAD\nphases_ab.eos\n\n";
  const std::string hostinc = "HOSTINC\nLOAD host.eos\nH\n\nLOAD inclusion.eos\nI\n\n";
  const std::string solutions = "SOLN\n1\nsa\n1 1\n\n2\nsb\n2 1\n\n\n";
  // ISORATIO wants a cell that is not cubic with P-T sets on two axes: the
  // host's thermal set made the a and the c axis of a tetragonal cell.
  for (const char axis : {'a', 'c'}) {
    std::string text = korvan_test::read_all(dir_ / "work/host.eos");
    const auto swap = [&text](const std::string& from, const std::string& to) {
      const auto at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
    swap("System =Cubic", "System =Tetragonal");
    swap("Vscale =cm^3/mol", "Vscale =A");
    swap("Type = Volume", std::string("Type = Linear\nDirection =") + axis);
    korvan_test::write_all(dir_ / "work" / (std::string("tetra_") + axis + ".eos"), text);
  }
  const std::string tetragonal = "CELL\nLOAD\ntetra_a.eos\nLOAD\ntetra_c.eos\n";
  const struct {
    const char* name;
    std::string reach;
  } prompts[] = {
      {"PVCAL", "LOAD\nbm3_example.eos\nPVCAL\nN\npv.cal\n"},
      {"TVCAL", "LOAD\nhost.eos\nTVCAL\nN\ntv.cal\n"},
      {"PTGRID pressures", "LOAD\nhost.eos\nPTGRID\nN\n1\n"},
      {"PTGRID temperatures", "LOAD\nhost.eos\nPTGRID\nN\n1\n0 10 5\n"},
      {"CELL CELLCAL", "CELL\nLOAD\ncubic_a.eos\nCELLCAL\nP\n"},
      {"ISOCHOR of one point", "LOAD\nhost.eos\nISOCHOR\nN\nN\n1\n298\n"},
      {"ISOCHOR family", "LOAD\nhost.eos\nISOCHOR\nN\nY\n0 5\nP\n1\n"},
      {"ISOMEKE ISOCAL pressures", isomeke + "ISOCAL\nY\n"},
      {"ISOMEKE ISOCAL family temperatures", isomeke + "ISOCAL\nY\n0 5 1\n1 298\n"},
      {"ISOMEKE ISOCAL temperatures", isomeke + "ISOCAL\nN\n1 298\n"},
      {"MPHASE MIXVCAL", mphase + "MIXVCAL\n"},
      {"HOSTINC GRIDP temperatures", hostinc + "GRIDP\n\n"},
      {"HOSTINC GRIDP pressures", hostinc + "GRIDP\n\n0 10 5\n"},
      {"ISOMEKE PTRAP temperatures", isomeke + "PTRAP\n0.5\n\n"},
      {"ISOMEKE GRIDP final pressures", isomeke + "GRIDP\n1 298\n"},
      {"ISOMEKE GRIDP final temperatures", isomeke + "GRIDP\n1 298\n0 5 1\n"},
      {"HOSTINC PTRAP temperatures", hostinc + "PTRAP\n\n0.5\n"},
      {"HOSTINC ISOMEKE pressures", hostinc + "ISOMEKE\nV\nV\nY\n"},
      {"HOSTINC ISOMEKE temperatures", hostinc + "ISOMEKE\nV\nV\nY\n0 5 1\n"},
      {"HOSTINC PTTRAP temperatures", hostinc + "PTTRAP\n1 298\n0.01 0.01 0.01\n\nY\n"},
      {"MPHASE MIXCHOR family pressures", mphase + "MIXCHOR\nY\n"},
      {"MPHASE MIXCHOR temperatures", mphase + "MIXCHOR\nN\n1 298\n"},
      {"MPHASE MIXMEKE family pressures", mphase + "HOST\n1\nMIXMEKE\nY\n"},
      {"MPHASE MIXMEKE temperatures", mphase + "HOST\n1\nMIXMEKE\nN\n1 298\n"},
      {"MPHASE MIXCHOR fractions", mphase + solutions + "MIXCHOR\nY\n"},
      {"MPHASE MIXPROPS fractions", mphase + solutions + "MIXPROPS\nY\n"},
      {"MPHASE DVCAL", mphase + "STOICH\n2\n-1\n\nDVCAL\n"},
      {"CELL ISORATIO family pressures", tetragonal + "ISORATIO\na\nc\nY\n"},
      {"CELL ISORATIO temperatures", tetragonal + "ISORATIO\na\nc\nY\n0 5 1\n"},
      {"CELL CELLCAL temperatures", tetragonal + "CELLCAL\nT\n"},
  };
  for (const auto& prompt : prompts) {
    SCOPED_TRACE(prompt.name);
    korvan_test::write_all(dir_ / "typed.txt",
                           prompt.reach + "0 10 0\n0 10 -1\n\n\n\n\n\nEXIT\n");
    bool exited = false;
    const std::string shown = korvan7c((dir_ / "typed.txt").string(), exited);
    EXPECT_TRUE(exited);
    EXPECT_EQ(count(shown, "*****The step must be above zero, try again"), 2)
        << shown.substr(shown.size() > 3000 ? shown.size() - 3000 : 0);
  }
}

// HOSTINC PTTRAP with a strain whose deformed cell overflows: refused with
// a message before the matrix or a cell is shown, nothing infinite or NaN
// printed; the strain typed next gives the cell.
TEST_F(HostileSession, PttrapRefusesAStrainWithoutAFiniteCell) {
  copy_examples();
  korvan_test::write_all(dir_ / "typed.txt",
                         "HOSTINC\nLOAD host.eos\nH\n\nLOAD inclusion.eos\nI\n\nPTTRAP\n"
                         "1 298\n1e38 0 0\n\n1 298\n0.01 0.01 0.01\n\nN\nX\nEXIT\n");
  bool exited = false;
  const std::string shown = korvan7c((dir_ / "typed.txt").string(), exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(count(shown, "*****That strain gives no finite unit cell of the inclusion, try again"), 1)
      << shown;
  EXPECT_EQ(count(shown, "The Lagrangian strain matrix of the inclusion at Pthermo is:"), 1) << shown;
  EXPECT_EQ(count(shown, "The unit cell of the inclusion crystal at Pth:"), 1) << shown;
  for (const char* word : {"Inf", "NaN", "nan"}) EXPECT_EQ(count(shown, word), 0) << word;
}
