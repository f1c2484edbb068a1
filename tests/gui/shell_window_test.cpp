// The graphical program's shell under a display: the program run with a
// script (start-up look, About, help, Exit and the close box writing the
// settings), and the message loop run in this process to see the state it
// leaves (Mark Point, mouse on the title screen, Reset Plot, the
// fitting-information window, the "Working..." dialog).
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "layout_check.hpp"
#include "shell_fixture.hpp"
#include "support/test_support.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
using korvan_test::read_file;
using korvan_test::split_lines;

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}


// A stand-in help viewer "xdg-open" in a folder: it writes its one argument
// to a file, which wait_for_viewer reads once it is there.
void write_stand_in_viewer(const fs::path& folder, const fs::path& seen) {
  fs::create_directories(folder);
  std::ofstream(folder / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << seen.string()
                                     << ".tmp'\nmv '" << seen.string() << ".tmp' '"
                                     << seen.string() << "'\n";
  fs::permissions(folder / "xdg-open", fs::perms::owner_all);
}

std::string wait_for_viewer(const fs::path& seen) {
  for (int i = 0; i < 100 && !fs::exists(seen); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return read_file(seen);
}

// ---- the program run as a user starts it -----------------------------------

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::path(::testing::TempDir()) / ("gui_program_" + std::to_string(getpid()));
    fs::remove_all(scratch_);
    for (const char* d : {"home", "korvan", "work", "bin"}) fs::create_directories(scratch_ / d);
    scratch_ = fs::canonical(scratch_);
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "program log:\n" << log_ << "output:\n" << read_file(scratch_ / "out");
    fs::remove_all(scratch_);
  }
  // Runs korvan7_gui in the work folder on the steps; its exit status.
  // Without KORVAN7 when installed is false: the program as scripts/run-gui
  // starts it from the build tree.
  // args: words after the program's name on its command line.
  int run(const std::vector<std::string>& steps, bool installed = true,
          const std::string& args = {}) {
    std::ofstream(scratch_ / "steps.txt") << [&] {
      std::string t;
      for (const std::string& s : steps) t += s + "\n";
      return t;
    }();
    fs::remove(scratch_ / "log.txt");
    const std::string s = scratch_.string();
    const std::string korvan7 = installed ? " KORVAN7='" + s + "/korvan'" : std::string(" KORVAN7=");
    const std::string command = limit_ + "cd '" + s + "/work' && HOME='" + s + "/home'" + korvan7 +
                                " KORVAN_GUI_SCRIPT='" + s + "/steps.txt' KORVAN_GUI_LOG='" +
                                s + "/log.txt' PATH='" + s + "/bin':\"$PATH\" '" KORVAN7_GUI_PROGRAM
                                "'" + args + " </dev/null >'" + s + "/out' 2>&1";
    const int rc = std::system(command.c_str());
    log_ = read_file(scratch_ / "log.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  bool logged(const std::string& line) const { return has_line(split_lines(log_), line); }
  // What the program wrote to standard output and standard error, without
  // the report of the leak suppressions used that ends a sanitizer build's run.
  std::string output() const {
    std::string out = read_file(scratch_ / "out");
    if (const std::size_t report = out.find("Suppressions used:"); report != std::string::npos)
      out.erase(out.rfind("\n---", report) == std::string::npos ? 0 : out.rfind("\n---", report));
    return out;
  }
  fs::path scratch_;
  std::string log_;
  std::string limit_;  // a shell command put before the program's, e.g. "ulimit -f 100 && "
};

TEST_F(ProgramRun, FirstStartShowsTheMainWindowTitleScreenAndAbout) {
  const fs::path shots = KORVAN_GUI_SHOTS;
  fs::create_directories(shots);
  const fs::path main_shot = shots / "korvan7_gui_start.png";
  const fs::path about_shot = shots / "korvan7_gui_about.png";
  ASSERT_EQ(run({"tabs 111 1011", "tooltip 40101", "tooltip 40103", "tooltip 40102",
                 "tooltip 40109", "tooltip 40106", "shot main " + main_shot.string(), "command 40004", "dump 116",
                 "shot 116 " + about_shot.string(), "push 116 1", "command 40005"}),
            0);
  EXPECT_TRUE(logged("tabs 111 1011: Volume | a | b | c | UVW/hkl (disabled) | "
                     "Norm. Param (disabled) | Data (disabled)"));
  EXPECT_TRUE(logged("tooltip 40101: Close (disabled)"));
  EXPECT_TRUE(logged("tooltip 40103: Save (disabled)"));
  EXPECT_TRUE(logged("tooltip 40102: Open data file"));
  EXPECT_TRUE(logged("tooltip 40109: Mark Point"));  // the plot pane's toolbar
  EXPECT_TRUE(logged("tooltip 40106: Reset Plot"));
  EXPECT_TRUE(logged("text \"Korvan7-GUI Program\""));
  EXPECT_TRUE(logged("text \"A graphical tool for fitting EoS parameters\""));
  EXPECT_TRUE(logged("116 1130 kind 1 state 1: Korvan7-GUI Program (20210609)"));
  EXPECT_TRUE(logged("116 1131 kind 1 state 1: June-2021"));
  // No invented web or mail address: where the help and the documents are.
  EXPECT_TRUE(logged("116 1009 kind 1 state 1: Help: the pages in the Html folder of the "
                     "installation (F1)"));
  EXPECT_TRUE(logged("116 1002 kind 1 state 1: Documents: the docs folder of the installation"));
  EXPECT_EQ(log_.find("example.org"), std::string::npos) << log_;
  // 1000 x 680 and the status bar below, one line of its text high.
  EXPECT_EQ(png_size(main_shot), std::make_pair(1000, 699));
  EXPECT_GT(png_size(about_shot).first, 0);
  // A start on a display with only the X server's built-in fonts (the
  // tests' Xvfb) writes nothing: no warning of the grids' font set.
  EXPECT_EQ(output(), "");
}

// Under a file-size limit the export of a large bitmap fails with the usual
// box and the program runs on to its Exit (the signal would end it with
// status 153); nothing of the export is left in the folder.
TEST_F(ProgramRun, FileSizeLimitGivesTheBoxOfAFailedWrite) {
  const fs::path data = scratch_ / "work" / "ten.dat";
  fs::copy_file(fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat", data);
  const fs::path picture = scratch_ / "work" / "big.bmp";
  limit_ = "ulimit -f 200 && ";  // 100 kB in 512-byte blocks; the bitmap is 2 MB
  const int status = run({"command 40102", "answer " + data.string(), "command 40110",
                          "answer " + picture.string(), "answer 1", "command 40005"});
  limit_.clear();
  EXPECT_EQ(status, 0) << log_;
  EXPECT_TRUE(logged("box \"Hard Copy\": Cannot write the file " + picture.string() +
                     ": File too large"))
      << log_;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(scratch_ / "work")) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"ten.dat"});
}

// Started with arguments it says that it takes none and opens no window:
// nothing is run from the steps, no settings file is written.
TEST_F(ProgramRun, ArgumentsAreRefusedWithAMessage) {
  for (const std::string args : {" MgO.dat", " -display :0"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(run({"command 40005"}, true, args), 2);
    EXPECT_EQ(read_file(scratch_ / "out"),
              "korvan7_gui takes no arguments: open a data file with its Open data file button\n");
    EXPECT_EQ(log_, "");
    EXPECT_FALSE(fs::exists(scratch_ / "home" / ".korvan7_set"));
  }
}

// Exit and the main window's close box both end with status 0 and write the
// settings file of a first start.
TEST_F(ProgramRun, ExitAndTheCloseBoxWriteTheSettings) {
  for (const std::string step : {"command 40005", "close main"}) {
    SCOPED_TRACE(step);
    fs::remove(scratch_ / "home" / ".korvan7_set");
    ASSERT_EQ(run({step}), 0);
    const std::vector<std::string> set = split_lines(read_file(scratch_ / "home" / ".korvan7_set"));
    EXPECT_TRUE(has_line(set, "  LastD = " + (scratch_ / "work").string()));
    for (const char* line : {"  T_ini =     5.00", "  MaxEval =     600000", "  Cycles =    30",
                             "!---- Graphics Prefrerences"})
      EXPECT_TRUE(has_line(set, line)) << line;
    const auto v = std::find(set.begin(), set.end(), "Pref_V");
    ASSERT_NE(v, set.end());
    ASSERT_NE(v + 1, set.end());
    EXPECT_EQ(*(v + 1), "C        255  103    3    7");
  }
}

// F1 opens the general help page of $KORVAN7/Html in the viewer, started
// with the page as its one argument.
TEST_F(ProgramRun, F1OpensTheGeneralHelpPage) {
  const fs::path page = scratch_ / "korvan" / "Html" / "Korvan7GUI.html";
  fs::create_directories(page.parent_path());
  std::ofstream(page) << "<html></html>\n";
  const fs::path seen = scratch_ / "viewer.txt";
  write_stand_in_viewer(scratch_ / "bin", seen);
  ASSERT_EQ(run({"key 301", "command 40005"}), 0);
  EXPECT_EQ(wait_for_viewer(seen), page.string() + "\n");
}

// A viewer that ends with a failure, as xdg-open does when no browser is
// installed, gives a box with its reason and the page's path; one that had
// started and was then ended by a signal (its own, or the browser's that
// xdg-open reports) is said to have ended, not to have failed to start.
TEST_F(ProgramRun, FailingHelpViewerGivesABox) {
  const fs::path page = scratch_ / "korvan" / "Html" / "Korvan7GUI.html";
  fs::create_directories(page.parent_path());
  std::ofstream(page) << "<html></html>\n";
  const fs::path shots = KORVAN_GUI_SHOTS;
  fs::create_directories(shots);
  struct Case {
    const char* name;
    const char* script;
    std::string box;
  };
  const Case cases[] = {
      {"failed",
       "echo 'Some early line' >&2\necho \"Couldn't find a suitable web browser!\" >&2\necho >&2\n"
       "exit 3\n",
       "Cannot start the help viewer xdg-open: Couldn't find a suitable web browser! (exit status "
       "3)"},
      {"browser_ended", "echo Terminated >&2\nexit 4\n",
       "The help viewer xdg-open ended: Terminated (exit status 4)"},
      {"viewer_ended", "kill -TERM $$\n", "The help viewer xdg-open ended: Terminated (signal 15)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shot = shots / ("korvan7_gui_help_viewer_" + std::string(c.name) + ".png");
    fs::remove(shot);
    std::ofstream(scratch_ / "bin" / "xdg-open") << "#!/bin/sh\n" << c.script;
    fs::permissions(scratch_ / "bin" / "xdg-open", fs::perms::owner_all);
    ASSERT_EQ(
        run({"key 301", "wait help", "shot box " + shot.string(), "answer 1", "command 40005"}), 0);
    EXPECT_NE(log_.find("box \"Help\": " + c.box + "\nHelp page: " + page.string() + "\n"),
              std::string::npos)
        << log_;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(log_.find("step: nothing to answer"), std::string::npos) << log_;
  }
}

// F1 in a field of the Data tab opens the Data tab's page; F1 in a field of
// an EoS tab that of the pages; Help the general page.  Installed (KORVAN7
// set) and from the build tree (KORVAN7 unset: the sources' pages), the
// pages are the sources', non-empty and the program's own.
TEST_F(ProgramRun, F1InAFieldOpensThePageOfItsTab) {
  const fs::path sources = fs::path(KORVAN_SOURCE_DIR) / "Html";
  for (const char* page : {"Korvan7GUI.html", "Korvananddisplay.html", "Datainputandcontrol.html"}) {
    const std::string text = read_file(sources / page);
    EXPECT_NE(text.find("<html"), std::string::npos) << page;
    EXPECT_NE(text.find("Korvan7-GUI"), std::string::npos) << page;
    fs::create_directories(scratch_ / "korvan" / "Html");
    fs::copy_file(sources / page, scratch_ / "korvan" / "Html" / page);
  }
  const fs::path data = scratch_ / "work" / "ten.dat";
  fs::copy_file(fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat", data);
  const fs::path seen = scratch_ / "viewer.txt";
  write_stand_in_viewer(scratch_ / "bin", seen);
  struct Case {
    std::vector<std::string> steps;
    const char* page;
  };
  const Case cases[] = {
      {{"command 40102", "answer " + data.string(), "tab 111 1011 119", "fkey 119 1017 1"},
       "Datainputandcontrol.html"},
      {{"fkey 158 1046 1"}, "Korvananddisplay.html"},
      {{"command 40002"}, "Korvan7GUI.html"},
  };
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed" : "from the build tree");
    const fs::path help = installed ? scratch_ / "korvan" / "Html" : sources;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.page);
      fs::remove(seen);
      std::vector<std::string> steps = c.steps;
      steps.push_back("command 40005");
      ASSERT_EQ(run(steps, installed), 0);
      EXPECT_EQ(wait_for_viewer(seen), (help / c.page).string() + "\n") << log_;
    }
  }
}

// Every modal dialog opened and closed as a user does it, with the mouse,
// the Preferences dialog on both its tabs too: each shows all it holds at
// its own size (the layout check, screenshots kept), a Vo of 1320 shows
// whole, and nothing reaches standard error.
// Export with a step that gives 1e8 rows is refused with a box and leaves
// no file (the conditions shown again are cancelled).
TEST_F(ProgramRun, ModalDialogsShowAllTheyHoldAndLeaveNoWarnings) {
  const fs::path data = scratch_ / "work" / "big.dat";
  std::ofstream(data) << "Title large volumes\nFormat P SIGP V SIGV\n0 0.01 1320 0.1\n"
                         "1 0.01 1310 0.1\n2 0.01 1300 0.1\n";
  // Define do is asked from the UVW/hkl page, open with data of whole cells.
  const fs::path cells = scratch_ / "cells.dat";
  std::ofstream(cells) << "Title cells\nFormat P A B C ALPHA BETA GAMMA\n"
                          "0.0 4.0 5.0 6.0 90 90 90\n1.0 3.99 4.98 5.97 90 90 90\n";
  std::vector<std::string> steps = {"command 40004", layout_check::step(116), "click 116 1",
                                    "command 40102", layout_check::step("chooser"),
                                    "answer " + data.string(), "tab 111 1011 117", "click 117 1308",
                                    "expectcell 182 1307 1 1 \" 1320.0000\"",
                                    layout_check::step(182), "click 182 2",
                                    "tab 111 1011 117", "click 158 1237",
                                    "answer " + (fs::path(KORVAN_TEST_DATA) / "../../examples/bm3_example.eos").string(),
                                    "click 158 1200", layout_check::step(166),
                                    "put 166 1105 100000", "put 166 1106 0.001", "click 166 1",
                                    "answer 1", "click 166 2", "tab 111 1011 119", layout_check::step(119),
                                    "command 40102", "answer " + cells.string(),
                                    "tab 111 1011 174", "click 174 1328",
                                    layout_check::step(181), "click 181 2",
                                    "command 40104", layout_check::step(161), layout_check::step(173),
                                    "tab 161 1300 176", layout_check::step(176), "click 161 1325",
                                    "command 40005"};
  ASSERT_EQ(run(steps), 0);
  EXPECT_FALSE(has_line(split_lines(log_), "FAILED")) << log_;
  for (const std::string dialog : {"116", "chooser", "182", "181", "166", "119", "161", "173", "176"}) {
    SCOPED_TRACE(dialog);
    EXPECT_EQ(layout_check::faults(log_, dialog), std::vector<std::string>{}) << log_;
    EXPECT_GT(png_size(layout_check::shot(dialog)).first, 0);
  }
  EXPECT_NE(log_.find("box \"Error Message\": The table of these conditions would have more than "
                      "100000 rows"),
            std::string::npos)
      << log_;
  for (const std::string& line : split_lines(output())) EXPECT_TRUE(line.empty()) << line;
  std::vector<std::string> work;
  for (const auto& e : fs::directory_iterator(scratch_ / "work")) work.push_back(e.path().filename());
  EXPECT_EQ(work, std::vector<std::string>{"big.dat"});
}

// ---- the message loop in this process ----------------------------------------

TEST_F(ShellLoop, MarkPointTicksOnlyWhileAKindIsActive) {
  struct mark_case {
    bool active;
    int clicks;
    int ticked;
  };
  for (const mark_case& c : {mark_case{false, 1, 0}, {true, 1, 1}, {true, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << "active " << c.active << ", clicks " << c.clicks);
    winkit::WMenuSetState(40109, 2, 0);
    plot_active(1) = c.active;
    loop(std::vector<std::string>(static_cast<std::size_t>(c.clicks), "command 40109"));
    EXPECT_EQ(winkit::WMenuGetState(40109, 2), c.ticked);
  }
}

// A left drag sets the user limits of the current kind, a right click
// clears them; on the title screen (kind 0) neither stores anything.
TEST_F(ShellLoop, MouseOnThePlotPaneSetsAndClearsUserLimits) {
  struct mouse_case {
    int kind;
    const char* step;
    bool before;
    std::array<bool, 6> after;
  };
  const bool T = true, F = false;
  for (const mouse_case& c : {
           mouse_case{0, "drag 2 1 100 100 300 300", F, {F, F, F, F, F, F}},
           mouse_case{0, "mouse 2 3 200 200", T, {T, T, T, T, T, T}},
           mouse_case{1, "drag 2 1 100 100 300 300", F, {T, F, F, F, F, F}},
           mouse_case{2, "mouse 2 3 200 200", T, {T, F, T, T, T, T}},
       }) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ": " << c.step);
    set_user_limits(c.before);
    i_plot = c.kind;
    loop({c.step});
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(genpref(k).xscale_user, c.after[k - 1]) << "kind " << k;
      EXPECT_EQ(genpref(k).yscale_user, c.after[k - 1]) << "kind " << k;
    }
    if (c.kind == 1) {
      EXPECT_LT(genpref(1).xscale_min, genpref(1).xscale_max);
      EXPECT_LT(genpref(1).yscale_min, genpref(1).yscale_max);
    }
  }
}

TEST_F(ShellLoop, ResetPlotClearsTheUserLimitsOfAllKinds) {
  set_user_limits(true);
  plot_data_v = plot_eos_v = plot_data_a = 1;
  i_plot = 2;
  plot_active(2) = true;
  loop({"command 40109", "command 40106"});
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FALSE(genpref(k).xscale_user) << k;
    EXPECT_FALSE(genpref(k).yscale_user) << k;
    EXPECT_FALSE(plot_active(k)) << k;
  }
  EXPECT_EQ(plot_data_v, 0);
  EXPECT_EQ(plot_eos_v, 0);
  EXPECT_EQ(plot_data_a, 1);  // the other pages keep their plot boxes
  EXPECT_EQ(i_plot, 0);
  EXPECT_EQ(winkit::WMenuGetState(40109, 2), 1);  // Mark Point keeps its tick
}

// Entering a page sets the plot kind and reads the page's sub-tab into its
// counter; entering an EoS or V-CV tab sets the counter.
TEST_F(ShellLoop, TabsSetThePlotKindAndThePageCounter) {
  struct tab_case {
    std::vector<std::string> steps;
    int kind;
    int* counter;
    int count;
  };
  for (const tab_case& c : {
           tab_case{{"tab 111 1011 118"}, 2, &neos_a, 1},
           tab_case{{"tab 111 1011 118", "tab 118 1020 170"}, 2, &neos_a, 4},
           tab_case{{"tab 111 1011 123", "tab 123 1257 145"}, 4, &neos_c, 2},
           tab_case{{"tab 111 1011 120", "tab 111 1011 117"}, 1, &neos_vol, 1},
       }) {
    SCOPED_TRACE(c.steps.back());
    // The a page's V-CV tab opens only when one of its sets holds a covariance.
    edat.eos(5).vcv(1, 1) = 1.0e-4f;
    keep_sets();
    i_plot = 0;
    neos_vol = neos_a = neos_b = neos_c = neos_d = 0;
    loop(c.steps);
    EXPECT_EQ(i_plot, c.kind);
    EXPECT_EQ(*c.counter, c.count);
    loop({"tab 111 1011 117"});  // back to the first page for the next case
  }
}

// A help request of the main dialog opens the page of its current main tab;
// one of any other dialog the general page.
TEST_F(ShellLoop, ContextHelpFollowsTheCurrentTab) {
  const fs::path help = scratch_ / "help";
  fs::create_directories(help);
  for (const char* page : {"Korvan7GUI.html", "Korvananddisplay.html", "Datainputandcontrol.html"})
    std::ofstream(help / page) << "<html></html>\n";
  var_help = help.string() + "/";
  const fs::path seen = scratch_ / "viewer.txt";
  write_stand_in_viewer(scratch_ / "bin", seen);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ((scratch_ / "bin").string() + ":" + path).c_str(), 1);
  struct help_case {
    int dialog;
    int tab;
    const char* page;
  };
  for (const help_case& c : {help_case{111, 118, "Korvananddisplay.html"},
                             help_case{111, 160, "Korvananddisplay.html"},
                             help_case{111, 119, "Datainputandcontrol.html"},
                             help_case{116, 117, "Korvan7GUI.html"}}) {
    SCOPED_TRACE(c.page);
    winkit::WDialogSelect(111);
    winkit::WDialogTabState(1011, c.tab, 1);
    winkit::WDialogSetTab(1011, c.tab);
    fs::remove(seen);
    mensaje = winkit::win_message{};
    mensaje.win = c.dialog;
    mensaje.value1 = 9;
    vexa_mproc::evento_pushbutton();
    EXPECT_EQ(wait_for_viewer(seen), (help / c.page).string() + "\n");
  }
  setenv("PATH", path.c_str(), 1);
}

// First open at a quarter of the screen width and 60 % of its height with
// the buffered lines; the close box unticks 1270 and the loop goes on; the
// reopened window shows the same lines where it was.
TEST_F(ShellLoop, FittingInformationWindowKeepsItsLinesAndPlace) {
  ASSERT_EQ(winkit::WInfoScreen(1), 1280);
  ASSERT_EQ(winkit::WInfoScreen(2), 1024);
  for (int i = 1; i <= 30; ++i) vexa_init::buffer_log_line("fit line " + std::to_string(i) + "  ");
  i_plot = 1;
  winkit::WDialogSelect(117);
  winkit::WDialogPutCheckBox(1270, 1);

  vexa_init::open_window_ref();
  ASSERT_GT(iwlog, 0);
  const int first = iwlog;
  winkit::WindowSelect(iwlog);
  EXPECT_EQ(winkit::WInfoWindow(5), 320);
  EXPECT_EQ(winkit::WInfoWindow(6), 614);
  const int length = winkit::WInfoEditor(iwlog, 2);
  EXPECT_EQ(length, 9 * 12 + 21 * 13);  // "fit line N" and CR LF

  loop({"close window " + std::to_string(first)});
  EXPECT_EQ(iwlog, -1);
  int box = -1;
  winkit::WDialogSelect(117);
  winkit::WDialogGetCheckBox(1270, box);
  EXPECT_EQ(box, 0);

  vexa_init::write_output_console("not shown: the window is closed");
  vexa_init::open_window_ref();
  ASSERT_GT(iwlog, 0);
  winkit::WindowSelect(iwlog);
  EXPECT_EQ(winkit::WInfoWindow(5), 320);
  EXPECT_EQ(winkit::WInfoWindow(6), 614);
  EXPECT_EQ(winkit::WInfoEditor(iwlog, 2), length);
  vexa_init::write_output_console("converged   ");
  EXPECT_EQ(winkit::WInfoEditor(iwlog, 2), length + 11);
  EXPECT_EQ(nlogline, 30);  // console lines are not buffered
  vexa_init::close_window_ref();
}

TEST_F(ShellLoop, WorkingDialogShowsWhileAnEstimateRuns) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_working.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  script({"dump 169", "shot 169 " + shot.string()});
  vexa_init::show_working_in_progress();
  const std::string shown = log();
  EXPECT_GT(png_size(shot).first, 0) << shown;
  vexa_init::close_working_in_progress();
  script({"dump 169"});
  drain();
  EXPECT_NE(shown.find("169 1024 kind 1 state 1: Working..."), std::string::npos) << shown;
  EXPECT_NE(log().find("dump 169: not loaded"), std::string::npos);
}

}  // namespace
