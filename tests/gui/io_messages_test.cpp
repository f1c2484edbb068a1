// The library's message boxes with their channel echo, and the scroll-text
// window.
#include "numerics/io_messages.hpp"

#include <fstream>
#include <sstream>

#include "gui_fixture.hpp"
#include "numerics/channels.hpp"

namespace {

using namespace tarn_io_messages;

// Unit 20 writes into a string for the length of a test.
class MessagesTest : public GuiTest {
 protected:
  // The base goes first, as it starts the kit and makes the scratch folder. Unit 20 is connected
  // before echo_ is attached to it, and a failed step ends the test before its body runs.
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(tarn::connect_unit(unit, "messages_echo"));
    ASSERT_TRUE(tarn::attach_unit_stream(unit, nullptr, &echo_));
  }
  // Undone in reverse: the unit lets go of echo_ before that member is destroyed, and the scroll
  // window is closed while the kit still runs, since the base then calls WindowClose.
  void TearDown() override {
    tarn::disconnect_unit(unit);
    close_scroll_window();
    GuiTest::TearDown();
  }
  static constexpr int unit = 20;
  std::ostringstream echo_;
};

TEST_F(MessagesTest, InfoWithCrLfShowsTwoLinesTitledInformationMessage) {
  // Loaded before the call, because the box takes its answer from the script while it waits.
  script({"answer 1"});
  info_message("Fit converged\r\nchi2 = 1.02");
  EXPECT_NE(log().find("box \"Information Message\": Fit converged\nchi2 = 1.02"),
            std::string::npos)
      << log();
  // No unit was passed, so nothing is echoed although unit 20 is connected.
  EXPECT_EQ(echo_.str(), "");
}

TEST_F(MessagesTest, EachBoxHasItsTitleAndItsEchoLines) {
  // Captureless lambdas turn into plain function pointers, which gives calls with different
  // trailing arguments one signature.
  struct Case {
    void (*show)(const std::string&, int);
    std::string title, echo;
  } cases[] = {
      {[](const std::string& t, int u) { info_message(t, u); }, "Information Message",
       "  \n  No data\n  \n"},
      {[](const std::string& t, int u) { warning_message(t, u); }, "Warning Message",
       " ****\n **** WARNING: No data\n ****\n"},
      {[](const std::string& t, int u) { error_message(t, u); }, "Error Message",
       " ****\n **** ERROR: No data\n ****\n  \n"},
      {[](const std::string& t, int u) { error_message(t, u, "read_data"); }, "Error Message",
       " ****\n **** ERROR: No data\n ****\n  \n **** Subroutine: read_data\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The cases share echo_; without this the second would also hold the text of the first.
    echo_.str("");
    script({"answer 1"});
    c.show("No data  ", unit);
    EXPECT_NE(log().find("box \"" + c.title + "\": No data"), std::string::npos) << log();
    EXPECT_EQ(echo_.str(), c.echo);
  }
}

TEST_F(MessagesTest, RoutineAndFatalFlagWithoutAChannelOnlyShowTheBox) {
  script({"answer 1"});
  // The call has to return for the next check to run: the fatal flag stops the program only when a
  // channel is given.
  error_message("Bad file", std::nullopt, "load", true);
  EXPECT_NE(log().find("box \"Error Message\": Bad file"), std::string::npos);
}

TEST_F(MessagesTest, FatalErrorWithAChannelStopsWithStatus1) {
  // In this style the child starts the test program afresh, so its process id, and with it
  // scratch_, differs from the parent's; the environment variable carries the path across.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child of the death test runs the test again: it takes the file
  // named by the parent.
  if (getenv("KORVAN_TEST_FATAL_ECHO") == nullptr)
    setenv("KORVAN_TEST_FATAL_ECHO", (scratch_ / "fatal.txt").c_str(), 1);
  std::filesystem::path file = getenv("KORVAN_TEST_FATAL_ECHO");
  // The block runs in the child alone, so the parent learns what was echoed only from the file.
  EXPECT_EXIT(
      {
        std::ofstream out(file);
        tarn::disconnect_unit(unit);
        tarn::connect_unit(unit, file.string());
        tarn::attach_unit_stream(unit, nullptr, &out);
        script({"answer 1"});
        error_message("Singular matrix", unit, "invert", true);
      },
      ::testing::ExitedWithCode(1), "");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            " ****\n **** ERROR: Singular matrix\n ****\n  \n **** Subroutine: invert\n\n"
            " **** The Program Will Stop Here.\n");
}

TEST_F(MessagesTest, TwoScrollTextsGiveOneInfoWindowOfTwoLines) {
  write_scroll_text("first line   ");
  int window = win_console;
  EXPECT_TRUE(wscroll);
  write_scroll_text("second line");
  EXPECT_EQ(win_console, window);
  // The window handle is known only at run time, so the step is built here; no box is waiting,
  // hence drain runs it.
  script({"editor " + std::to_string(window)});
  drain();
  EXPECT_NE(log().find("editor " + std::to_string(window) + ": first line\n second line\n "),
            std::string::npos)
      << log();
  close_scroll_window();
  EXPECT_EQ(win_console, -1);
  EXPECT_FALSE(wscroll);
  // Closing with no window open must change nothing; TearDown relies on this after every test.
  close_scroll_window();
  EXPECT_EQ(win_console, -1);
}

}  // namespace
