// Message boxes, the file and colour choosers, answered by the test driver.
#include <sys/stat.h>

#include "gui_fixture.hpp"

namespace {

using winkit::WInfoDialog;

TEST_F(GuiTest, MessageBoxAnswerIsTheExitButtonOfTheLastCommonDialog) {
  const std::vector<std::string> own = {"Save all", "Discard", "Cancel"};
  struct Case {
    int buttons;
    std::string step;
    int expected;
    bool labelled = false;
  } cases[] = {
      {3, "answer 1", 1},     // Yes
      {3, "answer 2", 2},     // No
      {0, "answer 1", 1},     // OK
      {3, "close box", 2},    // the close box of a Yes/No box is No
      {0, "close box", 1},    // ... of an OK box is OK
      {4, "answer 3", 3},     // Cancel of Yes/No/Cancel
      {4, "close box", 3},    // ... also its close box
      // Buttons of the caller's own names answer by their place.
      {4, "answer 1", 1, true},
      {4, "answer 2", 2, true},
      {4, "answer 3", 3, true},
      {4, "close box", 3, true},
      // Escape, pressed in the box, is its cancel: No of Yes/No, and the
      // third answer (Cancel) of a box of three, which changes nothing.
      {3, "hit box Escape", 2},
      {4, "hit box Escape", 3},
      {4, "hit box Escape", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step + " on button set " + std::to_string(c.buttons) +
                 (c.labelled ? " with labels" : ""));
    script({c.step});
    winkit::WMessageBox(c.buttons, 2, 1, "Go on?", "Question",
                        c.labelled ? own : std::vector<std::string>{});
    EXPECT_EQ(WInfoDialog(4), c.expected);
    EXPECT_EQ(WInfoDialog(117), c.expected);
    // The log of an answer names the buttons of a box that has its own.
    if (c.step.rfind("answer", 0) == 0) {
      EXPECT_NE(log().find(c.labelled ? "box \"Question\": Go on? [buttons Save all | Discard | Cancel]\n"
                                      : "box \"Question\": Go on?\n"),
                std::string::npos)
          << log();
    }
  }
}

TEST_F(GuiTest, FileChooserReturnsAFullPathAndCancelKeepsTheName) {
  std::ofstream(scratch_ / "data one.dat") << "1\n";
  std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path(scratch_);
  std::string name = "start.dat";
  script({"answer data one.dat"});
  winkit::WSelectFile("Data files|*.dat|", 8, name, "Load");
  EXPECT_EQ(WInfoDialog(4), 1);
  EXPECT_EQ(name, (scratch_ / "data one.dat").lexically_normal().string());
  EXPECT_TRUE(std::filesystem::path(name).is_absolute());

  std::string kept = "keep.dat";
  script({"answer cancel"});
  winkit::WSelectFile("Data files|*.dat|", 41, kept, "Save");
  EXPECT_EQ(WInfoDialog(4), 2);
  EXPECT_EQ(kept, "keep.dat");
  std::filesystem::current_path(start);
}

// Filter (Return in the chooser's filter text, reached by Tab as a user
// does) searches again and the chooser keeps its size: its list of folders
// still shows a path of 40 characters.
TEST_F(GuiTest, FileChooserKeepsItsSizeAfterFilter) {
  const std::filesystem::path before = std::filesystem::path(KORVAN_GUI_SHOTS) / "file_chooser.png";
  const std::filesystem::path after = std::filesystem::path(KORVAN_GUI_SHOTS) / "file_chooser_after_filter.png";
  std::filesystem::create_directories(before.parent_path());
  for (const auto& shot : {before, after}) std::filesystem::remove(shot);
  std::string name;
  script({"shot chooser " + before.string(), "hit chooser Tab", "keys Tab Return", "layout chooser",
          "shot chooser " + after.string(), "answer cancel"});
  winkit::WSelectFile("Data files|*.dat|", 8, name, "Load");
  EXPECT_EQ(WInfoDialog(4), 2);  // still open after Filter, then cancelled
  EXPECT_NE(log().find("layout chooser: ok\n"), std::string::npos) << log();
  EXPECT_GT(png_size(before).first, 700);
  EXPECT_EQ(png_size(after), png_size(before));
}

// A Save chooser opened where a file was saved before holds no name of it
// out of view: its Selection is the folder, so that a click into it, End
// and a name typed give that name in the folder.
TEST_F(GuiTest, SecondSaveChooserHoldsNoStaleName) {
  const std::filesystem::path start = std::filesystem::current_path();
  const std::filesystem::path folder = scratch_ / "saves";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::ofstream(folder / "keys1.eos") << "1\n";
  const std::filesystem::path shot = std::filesystem::path(KORVAN_GUI_SHOTS) / "file_chooser_second_save.png";
  std::filesystem::create_directories(shot.parent_path());
  std::string name;
  script({"selection chooser", "selection chooser click", "keys End k e y s 2 period e o s",
          "selection chooser", "shot chooser " + shot.string(), "keys Return"});
  winkit::WSelectFile("EoS files|*.eos|", 41, name, "EoS file for Korvan7-GUI Program");
  EXPECT_EQ(WInfoDialog(4), 1);
  EXPECT_NE(log().find("selection: " + folder.string() + "/\n"), std::string::npos) << log();
  EXPECT_EQ(name, (folder / "keys2.eos").string()) << log();
  std::filesystem::current_path(start);
}

// The Files list is as wide as the Directories list, whatever the filter
// leaves in it, so that a name of 40 characters reads whole; the layout
// step measures both.
TEST_F(GuiTest, FileChooserListsFilesAsWideAsFolders) {
  const std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::create_directories(scratch_ / "chooser" / "a folder");
  std::ofstream(scratch_ / "chooser" / "MgO_PVT_Dewaele2000.dat") << "1\n";
  std::filesystem::current_path(scratch_ / "chooser");
  struct Case {
    const char* filter;
    int flags;
    const char* shot;
  } cases[] = {{"Data files|*.dat|", 8, "file_chooser_files_list.png"},
               {"EoS files|*.eos|", 41, "file_chooser_no_files.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const std::filesystem::path shot = std::filesystem::path(KORVAN_GUI_SHOTS) / c.shot;
    std::filesystem::create_directories(shot.parent_path());
    std::string name;
    script({"layout chooser", "shot chooser " + shot.string(), "answer cancel"});
    winkit::WSelectFile(c.filter, c.flags, name, "EoS file for Korvan7-GUI Program");
    EXPECT_NE(log().find("layout chooser: ok\n"), std::string::npos) << log();
  }
  std::filesystem::current_path(start);
}

TEST_F(GuiTest, ColourChooserGivesRedPlus256GreenPlus65536Blue) {
  int colour = 0;
  script({"answer 255 128 1"});
  winkit::WSelectColour(colour);
  EXPECT_EQ(colour, 255 + 256 * 128 + 65536 * 1);
  script({"answer cancel"});
  winkit::WSelectColour(colour);
  EXPECT_EQ(colour, 255 + 256 * 128 + 65536 * 1);
}

// The chooser holds its buttons (the layout step's check) and answers the
// keys a user presses in it: Return is OK, Escape is Cancel.
TEST_F(GuiTest, ColourChooserShowsItsButtonsAndAnswersReturnAndEscape) {
  struct key_case {
    const char* key;
    int exit;
  };
  for (const key_case& c : {key_case{"Return", 1}, key_case{"Escape", 2}}) {
    SCOPED_TRACE(c.key);
    int colour = 255 + 256 * 128;
    const std::string shot = std::string(KORVAN_GUI_SHOTS) + "/colour_chooser_" + c.key + ".png";
    std::filesystem::create_directories(KORVAN_GUI_SHOTS);
    script({"layout chooser", "shot chooser " + shot, std::string("hit chooser ") + c.key});
    winkit::WSelectColour(colour);
    EXPECT_EQ(WInfoDialog(4), c.exit);
    EXPECT_EQ(colour, 255 + 256 * 128);
    EXPECT_NE(log().find("layout chooser: ok\n"), std::string::npos) << log();
  }
}

TEST_F(GuiTest, MissingHelpPageGetsAKitErrorBox) {
  script({"answer 1"});
  winkit::WHelpFile((scratch_ / "Korvan7GUI.html").string());
  EXPECT_NE(log().find("box \"Help\": Cannot find the help file"), std::string::npos) << log();
}

TEST_F(GuiTest, HelpViewerGetsThePageAsOneArgument) {
  // A viewer that records its arguments, one per line.
  std::filesystem::path viewer = scratch_ / "viewer";
  std::filesystem::path record = scratch_ / "args.txt";
  std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << record.string()
                        << "'\n";
  chmod(viewer.c_str(), 0755);
  std::filesystem::path page = scratch_ / "it's a \"page\" $(x).html";
  std::ofstream(page) << "<html></html>\n";
  winkit::WHelpViewer(viewer.string());
  winkit::WHelpFile(page.string());
  for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i) usleep(20000);
  usleep(50000);
  std::ifstream in(record);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) {
    all = line;
    ++lines;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(all, page.string());
  winkit::WHelpViewer("");  // the default viewer again for the tests that follow
}

}  // namespace
