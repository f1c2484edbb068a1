// The MgO room-temperature points of the first afternoon, and what the
// program answers a user on the way (tests/data/gui/mgo_answers_session.txt):
// a K0 below zero typed into the grid is reset with the EoS library's own
// words in a box; the pointer read-out of Mark Point is readable in the
// status bar, also after the window is resized; Apply in Preferences redraws
// the chart; the colour chooser of Preferences holds its buttons and Return
// answers it.
#include <string>

#include "session_fixture.hpp"

namespace {

using namespace vexa_parameters;

class MgoAnswersSession : public DataSession {
 protected:
  void SetUp() override {
    DataSession::SetUp();
    start_in_work_folder("MgO_PVT_Dewaele2000.dat");
  }
};

TEST_F(MgoAnswersSession, ResetValuesReadOutApplyAndColourChooser) {
  const std::string seen = run_clean_session("mgo_answers_session.txt", {}, {"answer 2"});

  // The reset K0: the library's text in a box, the grid shows the value it
  // was reset to; the K0 typed next is taken.
  const std::string typed = between(seen, "---- K0 typed", "---- K0 answered");
  EXPECT_TRUE(has_line(typed, "box \"Warning Message\": K0 was < 0. Not allowed! Reset to 10.0")) << typed;
  const std::string answered = between(seen, "---- K0 answered", "---- K0 retyped");
  EXPECT_TRUE(has_line(answered, "158 1052 1 2 =      10.0000")) << answered;
  EXPECT_EQ(edat.eos(1).params(2), 160.0f);
  // That box, and Exit's question on the typed set.
  EXPECT_EQ(korvan_test::count(seen, "box \""), 2) << seen;
  EXPECT_TRUE(has_line(seen, exit_question_line)) << seen;

  // The read-out: text in the status bar, the bar as high as its text in
  // both window sizes.
  const std::string readout = between(seen, "---- chart drawn", "---- preferences");
  EXPECT_EQ(korvan_test::count(readout, "layout status: ok"), 2) << readout;
  EXPECT_EQ(korvan_test::count(readout, "status 1:   Pressure: "), 2) << readout;

  // Apply draws the chart again, with the title just typed.
  const std::string applied = between(seen, "---- apply", "---- applied");
  EXPECT_TRUE(has_line(applied, "text \"MgO at 300 K\"")) << applied;

  // The colour chooser: its buttons inside, answered by Return.
  const std::string chooser = between(seen, "---- applied", "---- chooser answered");
  EXPECT_TRUE(has_line(chooser, "layout chooser: ok")) << chooser;
  EXPECT_TRUE(has_line(seen, "---- preferences closed")) << seen;

  for (const char* shot : {"answers_k0_box.png", "answers_readout.png", "answers_readout_resized.png",
                           "answers_colour_chooser.png", "answers_applied.png"})
    EXPECT_GT(png_size(shots_ / shot).first, 0) << shot;
}

}  // namespace
