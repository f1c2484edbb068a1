// The GUI state without a window: its reset, the default plot preferences,
// the settings file and the fitting-information buffer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "eos/eos_init.hpp"
#include "kit/os.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"
#include "support/test_support.hpp"

using namespace vexa_parameters;
using korvan_test::read_file;
using korvan_test::split_lines;
using namespace vexa_init;
using korvan_test::has;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line ends as given. The stream closes on return, so a load_settings that
// follows reads the complete text.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The line after the first line equal to key.
std::string line_after(const std::string& text, const std::string& key) {
  // A key standing on the last line has no successor and gives the fallback as well. The fallback
  // names the key, so a failed comparison shows which one was sought.
  const auto lines = split_lines(text);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == key) return lines[i + 1];
  return "(no line after " + key + ")";
}

// A home folder and an installation folder of this process; the state
// starts as at program start; error messages are collected.
struct ShellState : ::testing::Test {
  // Folder to go back to in TearDown, taken before SetUp enters home.
  fs::path start_dir;
  fs::path home;
  fs::path korvan;
  // Texts passed to kit_calls.error_message, in order of arrival. A case that loads settings more
  // than once clears them first.
  std::vector<std::string> messages;

  // Both variables and the current directory must point into the scratch folders before the state
  // is set up, and the hook is installed before the first shell call so that no message is missed.
  void SetUp() override {
    start_dir = fs::current_path();
    // The process id keeps test processes running side by side out of each other's folders. What
    // an earlier process with the same id left behind is removed first.
    const fs::path root =
        fs::temp_directory_path() / ("gui_shell_state_tests." + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    fs::create_directories(root / "korvan");
    // The temporary folder may be reached through a symbolic link, while current_path() reports
    // the resolved path. Without canonical() the comparisons of home with the current directory or
    // with saved text could fail.
    home = fs::canonical(root / "home");
    korvan = fs::canonical(root / "korvan");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("KORVAN7", korvan.c_str(), 1);
    fs::current_path(home);
    kit_calls = kit_calls_type{};
    kit_calls.error_message = [this](const std::string& text) { messages.push_back(text); };
    initialize_main_variables();
    preferences_default();
  }
  // The current directory is moved out before the tree that holds it is deleted. The parent of
  // home is the root made in SetUp, so the korvan folder goes too. Resetting kit_calls drops hooks
  // that hold this fixture or a test's local variables.
  void TearDown() override {
    fs::current_path(start_dir);
    fs::remove_all(home.parent_path());
    kit_calls = kit_calls_type{};
  }
  // The file the shell reads and writes while HOME is the scratch home, used by the tests to
  // prepare its text and to inspect it.
  fs::path settings() const { return home / ".korvan7_set"; }
};

}  // namespace

TEST_F(ShellState, ResetGivesTheNoDataConditionAndKeepsTheRest) {
  // Everything the reset owns is disturbed, and some of what it must keep.
  i_plot = 3;
  datamode = 2;
  iactive_eosv(2) = iactive_eosd(3) = 1;
  neos_c = 4;
  level_conf = 5;
  uvw_dir(2) = false;
  c_uvw(1) = "[1 0 0]";
  isoth_t(2, 3) = 500.0f;
  isopref(4).group_style(2) = {1, 255, 2, 2, 1, 255, 3, 4};
  sa_cond = {7.5f, 0.5f, 0.1f, 10, 2, 3};
  buffer_log_line("a fit line");
  iwlog = 12;
  iposx_log = 40;
  edat.eos(2).params(1) = 123.0f;
  // From here to dat.n stand the values the reset must leave alone; they are checked again at the
  // end.
  genpref(2).xscale_user = true;
  var_workdir = "/some/where/";
  exit_code = -1;
  dat.n = 7;

  // SetUp has already run this once, so the second call shows that the reset works from a used
  // state and not just at program start.
  initialize_main_variables();

  EXPECT_EQ(i_plot, 0);
  EXPECT_EQ(datamode, -1);
  EXPECT_EQ(iactive_eosv, (farray<int, 3>{}));
  EXPECT_EQ(iactive_eosd, (farray<int, 3>{}));
  EXPECT_EQ(neos_c, 0);
  EXPECT_EQ(level_conf, 1);
  EXPECT_EQ(uvw_dir, (farray<bool, 3>{{true, true, true}}));
  EXPECT_EQ(c_uvw(1), "");
  EXPECT_EQ(isoth_t(2, 3), 300.0f);
  EXPECT_EQ(isoth_e(5, 5), 1);
  // Only the isotherm switch goes off; the style of the isotherm stays.
  EXPECT_EQ(isopref(4).group_style(2), (curve_style_type{0, 255, 2, 2, 1, 255, 3, 4}));
  EXPECT_EQ(sa_cond, (sa_conditions_type{5.0f, 0.85f, 0.01f, 600000, 30, 50}));
  EXPECT_EQ(nlogline, 0);
  EXPECT_EQ(wloglines(1), "");
  EXPECT_EQ(iwlog, -1);
  EXPECT_EQ(iposx_log, -1);
  EXPECT_EQ(dat_tref, 298.0f);
  ASSERT_EQ(edat.n, 15);
  for (int s = 1; s <= 15; ++s) {
    SCOPED_TRACE(s);
    // Sets 1 to 3 are expected in the general initial form and sets 4 to 15 in the linear one. A
    // fresh object is built for each slot, so the whole set is compared and the 123 put into set 2
    // must be gone.
    tarn_eos::eos_type expected;
    if (s <= 3)
      tarn_eos::init_eos_type(expected);
    else
      tarn_eos::init_eos_type(expected, "linear", 0);
    EXPECT_TRUE(edat.eos(s) == expected);
    EXPECT_EQ(edat.eos(s).linear, s > 3);
  }
  EXPECT_TRUE(genpref(2).xscale_user);
  EXPECT_EQ(var_workdir, "/some/where/");
  EXPECT_EQ(exit_code, -1);
  EXPECT_EQ(dat.n, 7);
}

TEST_F(ShellState, PreferenceDefaultsForEveryKindKeepTheUserLimits) {
  genpref(3).xscale_user = true;
  genpref(3).xscale_min = 1.5f;
  genpref(6).yscale_max = 9.0f;
  genpref(1).title_colour = 7;
  // The first index is the entry of the key (1 to 8), the second the plot kind (1 to 6), as the
  // loops below run.
  keypref(4, 2).label = "group 4";
  iactive_key(5) = 1;
  std::vector<std::pair<int, int>> text_options;
  // The hook stores into a local vector by reference. TearDown clears kit_calls after the body
  // ends, and nothing calls the hook in between.
  kit_calls.text_options = [&](int option, int value) { text_options.emplace_back(option, value); };

  preferences_default();

  // One call in total, option 3 with value 2: the defaults are set for six kinds, but the text
  // option is not repeated for each.
  EXPECT_EQ(text_options, (std::vector<std::pair<int, int>>{{3, 2}}));
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    const plot_pref_type& p = genpref(k);
    EXPECT_EQ(p.title, "");
    EXPECT_EQ(p.title_just, "C ");
    EXPECT_EQ((std::vector<int>{p.title_colour, p.title_font, p.title_style, p.title_size}),
              (std::vector<int>{255, 103, 3, 7}));
    EXPECT_EQ(p.xlabel_just, "C ");
    EXPECT_EQ(p.ylabel_just, "C9");
    EXPECT_EQ((std::vector<int>{p.ylabel_colour, p.ylabel_font, p.ylabel_style, p.ylabel_size}),
              (std::vector<int>{16711680, 103, 1, 5}));
    EXPECT_EQ((std::vector<int>{p.xscale_colour, p.xscale_decimals, p.xscale_font, p.yscale_style,
                                p.yscale_size}),
              (std::vector<int>{0, -1, 101, 1, 5}));
    EXPECT_EQ(p.eos_style(2), (curve_style_type{1, 16711680, 1, 1, 0, 16711680, 2, 3}));
    EXPECT_EQ(p.eos_style(3), (curve_style_type{1, 255, 2, 1, 0, 255, 2, 3}));
    EXPECT_EQ(p.group_style(1), (curve_style_type{0, 0, 0, 1, 1, 0, 14, 3}));
    EXPECT_EQ(p.group_style(4), (curve_style_type{0, 16711935, 0, 1, 1, 16711935, 2, 3}));
    EXPECT_EQ(p.group_style(5), (curve_style_type{0, 65535, 0, 1, 1, 65535, 2, 3}));
    for (int e = 1; e <= 8; ++e) {
      SCOPED_TRACE(e);
      EXPECT_EQ(keypref(e, k).x, 0.83f);
      // Entries go down in steps of 0.04: entry 1 at 0.82, entry 8 at 0.82 - 7 * 0.04 = 0.54. The
      // float comparison allows for rounding in the product.
      EXPECT_FLOAT_EQ(keypref(e, k).y, 0.82f - 0.04f * static_cast<float>(e - 1));
      EXPECT_EQ(keypref(e, k).label, "");
      EXPECT_EQ(keypref(e, k).size, 4);
    }
    EXPECT_EQ(iactive_key(k), 0);
  }
  EXPECT_FLOAT_EQ(keypref(1, 1).y, 0.82f);
  EXPECT_FLOAT_EQ(keypref(8, 6).y, 0.54f);
  // The limits and their user switch survive, though the titles, colours and key labels set beside
  // them went back to defaults.
  EXPECT_TRUE(genpref(3).xscale_user);
  EXPECT_EQ(genpref(3).xscale_min, 1.5f);
  EXPECT_EQ(genpref(6).yscale_max, 9.0f);
}

TEST_F(ShellState, SavedFileHoldsTheWorkingDirectoryAndTheDefaults) {
  load_settings();
  fs::create_directories(home / "runs");
  // The folder is changed after loading, so LastD must come from the current directory at the time
  // of saving.
  fs::current_path(home / "runs");
  save_settings();

  const std::string text = read_file(settings());
  const auto lines = split_lines(text);
  // 18 lines before the first block, 6 keywords, 13 lines for each of five kinds (5 for titles and
  // axes, 5 data groups, 3 curves), 5 lines for the normalised kind, and the closing line: 95.
  ASSERT_EQ(lines.size(), 18u + 6u + 5u * 13u + 5u + 1u);
  EXPECT_EQ(lines[3], "  LastD = " + (home / "runs").string());
  const std::vector<std::string> annealing = {"  T_ini =     5.00",     "  T_red =     0.85",
                                              "  Eps =     0.01",       "  MaxEval =     600000",
                                              "  Cycles =    30",       "  ThermCyc =    50"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 14), annealing);
  EXPECT_EQ(lines[16], "!---- Graphics Prefrerences");
  EXPECT_EQ(line_after(text, "Pref_V"), "C        255  103    3    7");
  const std::vector<std::string> pref_n = {
      "Pref_N", "C        255  103    3    7", "C   16711680  103    1    5",
      "C9  16711680  103    1    5", "         0   -1  101    1    5",
      "         0   -1  101    1    5", " "};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()), pref_n);
  // The width is fixed: a justification and colour part of 12 characters, then three numbers of 5
  // each, 12 + 15 = 27.
  EXPECT_EQ(line_after(text, "Pref_D").size(), 27u);
  // Data group 4 and EoS curve 2 of a block.
  EXPECT_EQ(lines[18 + 1 + 8], "  0  16711935    0    1  1  16711935  2  3");
  EXPECT_EQ(lines[18 + 1 + 11], "  1  16711680    1    1  0  16711680  2  3");
}

// One settings file read at start-up: what it holds after the writer's
// lines, the message expected (blank: none), and what the state shows.
struct settings_case {
  const char* name;
  std::string text;
  std::string message;
  // Runs after the load, with the canonical home and korvan folders. A std::function is needed
  // because some cases capture a path.
  std::function<void(const fs::path& home, const fs::path& korvan)> check;
};

TEST_F(ShellState, SettingsCases) {
  // The blank in the name shows that LastD takes the rest of its line and does not stop at the
  // first word.
  fs::create_directories(home / "work dir");
  const std::string work = (home / "work dir").string();
  const std::string missing = (home / "gone").string();
  const std::string header = "!----\n# a comment\n\n";
  const std::vector<settings_case> cases = {
      {"indented lower-case key", header + "     t_ini = 7.5\n", "",
       [](const fs::path&, const fs::path&) {
         EXPECT_EQ(sa_cond.T_ini, 7.5f);
         EXPECT_TRUE(has(settings_text(), "\n  T_ini =     7.50\n"));
       }},
      {"key joined to its equals sign", "LastD= " + work + "\n", "",
       [](const fs::path& h, const fs::path&) {
         // "LastD=" is not taken as the key LastD, and no message is given: the line has no effect
         // and the program stays in home.
         EXPECT_EQ(var_lastdir, "");
         EXPECT_EQ(var_workdir, h.string() + "/");
         EXPECT_EQ(fs::current_path(), h);
       }},
      {"LastD without an equals sign", "LastD   " + work + "\n", "",
       [work](const fs::path&, const fs::path&) {
         EXPECT_EQ(var_lastdir, work + "/");
         EXPECT_EQ(var_workdir, work + "/");
         EXPECT_EQ(fs::current_path(), fs::path(work));
       }},
      {"LastD that cannot be entered", "LastD = " + missing + "\n", "",
       [missing](const fs::path& h, const fs::path&) {
         // The name is kept as the last folder even though it cannot be entered; the working
         // folder falls back to the current one.
         EXPECT_EQ(var_lastdir, missing + "/");
         EXPECT_EQ(var_workdir, h.string() + "/");
         EXPECT_EQ(fs::current_path(), h);
       }},
      {"two numbers for T_ini", "LastD = " + work + "\nT_ini = 1 2\nCycles = 7\n",
       "Problem reading the Preferences values on SA Parameters!",
       [work](const fs::path&, const fs::path& k) {
         // The bad line leaves T_ini at its default and ends the reading of annealing values, so
         // the Cycles = 7 below it is not taken. The folders are set up all the same.
         EXPECT_EQ(sa_cond.T_ini, 5.0f);
         EXPECT_EQ(sa_cond.Cycles, 30);
         EXPECT_EQ(var_workdir, work + "/");
         EXPECT_EQ(var_help, k.string() + "/Html/");
         EXPECT_EQ(var_korvan, k.string() + "/");
       }},
      {"no number for MaxEval", "MaxEval = many\n",
       "Problem reading the Preferences values on SA Parameters!",
       [](const fs::path&, const fs::path&) { EXPECT_EQ(sa_cond.MaxEval, 600000); }},
      {"comment right after Pref_V", "Pref_V\n! x\n",
       "Problem reading the Preferences in Volume Data!",
       [](const fs::path&, const fs::path&) { EXPECT_EQ(genpref(1).title_colour, 255); }},
      {"data line of Pref_B not a number",
       "Pref_B\nC 1 2 3 4\n\n\n\n\n  1  abc\n", "Problem reading the Preferences in Linear B-Data!",
       [](const fs::path&, const fs::path&) {
         // Lines read before the failure keep their values; short lines read 0.
         EXPECT_EQ(genpref(3).title_just, "C ");
         // The colour is read from fixed columns with the blanks dropped: "1 2 3 4" after the
         // justification becomes the single number 1234, and the font, style and size fields find
         // nothing.
         EXPECT_EQ(genpref(3).title_colour, 1234);
         EXPECT_EQ(genpref(3).xlabel_colour, 0);
         EXPECT_EQ(genpref(3).xscale_decimals, 0);
         EXPECT_EQ(genpref(3).group_style(1).line_on, 1);
         EXPECT_EQ(genpref(3).group_style(1).line_colour, 0);
       }},
      {"Pref_D cut short by the end of the file",
       "Pref_D\n" + std::string(11, '\n'), "Problem reading the Preferences in Linear UVW-EoS!",
       [](const fs::path&, const fs::path&) { EXPECT_EQ(genpref(5).eos_style(1).line_on, 0); }},
      {"Eps below 0.005", "Eps = 0.004\n", "",
       [](const fs::path&, const fs::path&) {
         EXPECT_EQ(sa_cond.Eps, 0.004f);
         // The file holds two decimals, so 0.004 is written as 0.00 and comes back as 0 after a
         // save and a load.
         EXPECT_TRUE(has(settings_text(), "\n  Eps =     0.00\n"));
         save_settings();
         EXPECT_EQ(read_settings_file(settings_file_name()), "");
         EXPECT_EQ(sa_cond.Eps, 0.0f);
       }},
  };
  for (const settings_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case with a valid LastD leaves the process in that folder, so each case starts again from
    // home with fresh state.
    fs::current_path(home);
    initialize_main_variables();
    preferences_default();
    messages.clear();
    write_file(settings(), c.text);
    load_settings();
    EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{c.message});
    c.check(home, korvan);
  }
}

// Without KORVAN7 the calculator and the help pages are looked for beside
// the executable; a build without them there takes the build's calculator
// and the sources' pages.
TEST_F(ShellState, WithoutKorvan7TheProgramsFolderIsTheExecutables) {
  ::unsetenv("KORVAN7");
  // The folders are looked up in this call, so KORVAN7 has to be unset before it.
  load_settings();
  // This test program has no calculator beside it: the build's is taken.
  EXPECT_TRUE(winkit::IOsFileExists(var_korvan + "drelmo")) << var_korvan;
  EXPECT_EQ(var_help, fs::path(KORVAN_SOURCE_DIR).string() + "/Html/");
  EXPECT_TRUE(fs::exists(fs::path(var_help) / "Korvan7GUI.html"));
}

TEST_F(ShellState, AllSixBlocksAndTheAnnealingValuesRoundTrip) {
  // Distinct values in every stored field of every kind, and annealing values
  // too wide for their columns: the file must read back whole.
  int v = 1;
  for (int k = 1; k <= 6; ++k) {
    plot_pref_type& p = genpref(k);
    p.title_just = "R ";
    p.xlabel_just = "L ";
    p.ylabel_just = "B9";
    for (int* f : {&p.title_colour, &p.title_font, &p.title_style, &p.title_size,
                   &p.xlabel_colour, &p.xlabel_font, &p.xlabel_style, &p.xlabel_size,
                   &p.ylabel_colour, &p.ylabel_font, &p.ylabel_style, &p.ylabel_size,
                   &p.xscale_colour, &p.xscale_decimals, &p.xscale_font, &p.xscale_style,
                   &p.xscale_size, &p.yscale_colour, &p.yscale_decimals, &p.yscale_font,
                   &p.yscale_style, &p.yscale_size})
      *f = v++;
    // Set after the counter has filled the fields, to cover an eight-digit colour and a negative
    // number of decimals.
    p.title_colour = 16777215;
    p.xscale_decimals = -1;
    // Its styles stay at the defaults. Changed ones could not come back from the file, and the
    // comparison of whole preferences below would fail.
    if (k == 6) continue;  // the normalised kind stores no curve styles
    auto next_style = [&v]() {
      // The remainders keep the values in small ranges while the counter runs on through the
      // kinds. For v = 24, the first style of kind 1, this gives {0, 1572864, -1, 1, 1, 279, 14,
      // 1}.
      ++v;
      return curve_style_type{v % 2,       65536 * (v % 256), v % 4 - 1, v % 3 + 1,
                              (v + 1) % 2, 255 + v,           14,        v % 8 + 1};
    };
    for (auto& s : p.eos_style) s = next_style();
    for (auto& s : p.group_style) s = next_style();
  }
  const auto stored = genpref;
  // The smallest int is written as a difference because 2147483648 does not fit an int literal.
  sa_cond = {123456.0f, -1.25f, 9999.99f, -2147483647 - 1, 123456, -9999};
  load_settings();  // reads no file yet: the values above stay
  save_settings();
  const std::string text = read_file(settings());
  // Asterisks are the Fortran mark of a number too wide for its field. Here the line grows
  // instead: 123456.00 takes nine characters where the default T_ini line has eight after one
  // blank.
  EXPECT_FALSE(has(text, "*"));
  EXPECT_TRUE(has(text, "\n  T_ini = 123456.00\n"));
  EXPECT_TRUE(has(text, "\n  MaxEval = -2147483648\n"));
  EXPECT_TRUE(has(text, "\n  Cycles = 123456\n"));
  EXPECT_TRUE(has(text, "\n  ThermCyc = -9999\n"));

  // Back to defaults, so that the values compared below can only have come from the file.
  initialize_main_variables();
  preferences_default();
  messages.clear();
  load_settings();
  EXPECT_EQ(messages, std::vector<std::string>{});
  EXPECT_EQ(sa_cond, (sa_conditions_type{123456.0f, -1.25f, 9999.99f, -2147483647 - 1, 123456,
                                         -9999}));
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(genpref(k) == stored(k));
  }
  EXPECT_EQ(read_file(settings()), text);
}

TEST_F(ShellState, WriterThatCannotOpenTheFileSaysSoAndWritesNothing) {
  load_settings();
  // The file name is appended to var_setting as it stands, hence the closing slash. The save must
  // report the failure and not create the folder.
  var_setting = (home / "no such folder").string() + "/";
  save_settings();
  EXPECT_EQ(messages, std::vector<std::string>{" The setting file could not open in " +
                                               (home / "no such folder").string() +
                                               "/.korvan7_set"});
  EXPECT_FALSE(fs::exists(home / "no such folder"));
}

// A write that fails half way (here a file-size limit, as a full disk)
// keeps the settings file that was there, and says so.
TEST_F(ShellState, FailedWriteKeepsTheOldSettingsFile) {
  load_settings();
  const fs::path file = settings();
  { std::ofstream(file) << "  T_ini =     7.50\n"; }
  // By default this signal ends the process when a write passes the size limit. Ignored, the write
  // returns an error that save_settings can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Copied so that the hard limit stays as it was; an unprivileged process could not raise it
  // again afterwards.
  rlimit small = old;
  // 64 bytes hold the 19 bytes of the old file but not the full settings text, so the write starts
  // and then fails.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  save_settings();
  // Restored before the first expectation, since the limit applies to every file the process
  // writes, a test report included.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(messages, std::vector<std::string>{" The setting file could not be written in " +
                                               file.string()});
  std::ifstream in(file);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "  T_ini =     7.50\n");
  // The final dot in the prefix leaves out the settings file itself and matches names that extend
  // it, such as a partly written copy.
  for (const auto& entry : fs::directory_iterator(home))
    EXPECT_NE(entry.path().filename().string().rfind(".korvan7_set.", 0), 0u)
        << "left behind: " << entry.path();
}

TEST_F(ShellState, FittingInformationBufferKeepsTheFirstLinesAndTheLatest) {
  for (int i = 1; i <= 6000; ++i) buffer_log_line("line " + std::to_string(i) + "   ");
  EXPECT_EQ(nlogline, 5000);
  EXPECT_EQ(wloglines(1), "line 1");
  EXPECT_EQ(wloglines(4999), "line 4999");
  EXPECT_EQ(wloglines(5000), "line 6000");

  initialize_main_variables();
  // A line is cut to 150 characters. The reset before it sets the count to zero, so this one goes
  // to place 1.
  buffer_log_line(std::string(200, 'x'));
  EXPECT_EQ(nlogline, 1);
  EXPECT_EQ(wloglines(1), std::string(150, 'x'));

  // The reset left iposx_log at -1, which lets the window be placed: 320 is a quarter of 1280, and
  // 614 is 0.6 * 1024 = 614.4 without its fraction. A position already set is kept, as the second
  // call shows.
  place_log_window(1280, 1024);
  EXPECT_EQ(iposx_log, 320);
  EXPECT_EQ(iposy_log, 614);
  iposx_log = 50;
  iposy_log = 60;
  place_log_window(1280, 1024);
  EXPECT_EQ(iposx_log, 50);
  EXPECT_EQ(iposy_log, 60);
}
