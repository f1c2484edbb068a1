// Tests of the prompted-input routines.
#include "console/shell/console_prompts.hpp"

#include "console/console_fixture.hpp"

namespace {

using korvan_test::ConsoleTest;

class ConsolePrompts : public ConsoleTest {};

TEST_F(ConsolePrompts, FixtureReadsTypedLines) {
  type({"  hello there"});
  tov_console::get_input("Say:");
  EXPECT_EQ(tov_console::instring, "hello there");
  EXPECT_EQ(tov_console::inlen, 11);
  EXPECT_EQ(screen_text(), "Say:");
  EXPECT_THROW(tov_console::get_input("Again:"), korvan_test::keyboard_ended);
}

}  // namespace
