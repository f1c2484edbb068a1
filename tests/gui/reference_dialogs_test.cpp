// The "Define Vo" and "Define do" dialogs.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/vexa_dialog_data.hpp"
#include "shell_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
namespace dd = vexa_dialog_data;

// Counts substring matches, not whole lines: text that merely begins with the line counts too. The
// search resumes one character after each hit, so overlapping matches would be counted.
int count_of(const std::string& log, const std::string& line) {
  int n = 0;
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

// Groups 1 and 2 hold data, group 3 does not.
class ReferenceDialogs : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    reset_values();
  }
  // Called by SetUp and again before each Vo case, because a case that presses OK leaves its
  // values in the shared arrays. Arrays are indexed (quantity, group); group 3 gets a value
  // although it is inactive, so a stray write to it would show.
  static void reset_values() {
    grp_active.fill(0);
    grp_active(1) = grp_active(2) = 1;
    v0g.fill(0.0f);
    sv0g.fill(0.0f);
    v0g(1, 1) = 100.0f;
    sv0g(1, 1) = 0.1f;
    v0g(1, 2) = 200.0f;
    sv0g(1, 2) = 0.2f;
    v0g(1, 3) = 300.0f;
    sv0g(1, 3) = 0.3f;
  }
};

TEST_F(ReferenceDialogs, DefineVoTakesTheGroupsTypedAndRefusesBadValues) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    // The boxes expected, in order; an empty list means that none may appear.
    std::vector<std::string> boxes;
    float v1, s1, v2, s2;
  };
  const std::string zero = "box \"Error Message\": Value have to different of zero in the Group 2";
  const std::string blank = "box \"Error Message\": Value is required in the Group 2";
  // In "putcell 182 1307 g r x", g is the group and r the row: 1 the value, 2 its sigma. In the
  // first case group 2's value 0 is refused and its valid sigma 0.7 is dropped with it, so s2
  // stays 0.2.
  const std::vector<Case> cases = {
      {"0 for group 2: refused, group 1 taken",
       {"putcell 182 1307 1 1 101.5", "putcell 182 1307 2 1 0", "putcell 182 1307 2 2 0.7",
        "push 182 1", "answer 1"},
       {zero}, 101.5f, 0.1f, 200.0f, 0.2f},
      {"a blank value for group 2: refused",
       {"putcell 182 1307 2 1 \"\"", "push 182 1", "answer 1"}, {blank}, 100.0f, 0.1f, 200.0f,
       0.2f},
      {"a blank sigma is 0.001, a zero sigma 0.0001",
       {"putcell 182 1307 1 2 \"\"", "putcell 182 1307 2 2 0", "push 182 1"}, {}, 100.0f,
       0.001f, 200.0f, 0.0001f},
      {"typed as a user types, OK pressed while the sigma is still being edited",
       {"typecell 182 1307 1 1 74.5", "clickcell 182 1307 1 2", "keys 0 period 2 5", "push 182 1"},
       {}, 74.5f, 0.25f, 200.0f, 0.2f},
      {"Cancel changes nothing",
       {"putcell 182 1307 1 1 101.5", "putcell 182 1307 2 2 \"\"", "push 182 2"}, {}, 100.0f,
       0.1f, 200.0f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_values();
    // The steps must be queued before the call, since the dialog takes its input from them while
    // it runs.
    script(c.steps);
    dd::setting_v0_dialog(1);
    EXPECT_EQ(boxes_of(log()), c.boxes) << log();
    EXPECT_EQ(v0g(1, 1), c.v1);
    EXPECT_EQ(sv0g(1, 1), c.s1);
    EXPECT_EQ(v0g(1, 2), c.v2);
    EXPECT_EQ(sv0g(1, 2), c.s2);
    EXPECT_EQ(v0g(1, 3), 300.0f);
    EXPECT_EQ(winkit::script_failures(), 0) << log();
  }
}

// Values shown in the quantity's row, inactive groups' columns disabled;
// one screenshot of the dialog.
TEST_F(ReferenceDialogs, DefineVoShowsActiveGroupsOnly) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_define_vo.png";
  fs::create_directories(shot.parent_path());
  // Without this a screenshot left by an earlier run would satisfy the size check below.
  fs::remove(shot);
  v0g(3, 1) = 5.25f;
  sv0g(3, 1) = 0.0125f;
  v0g(3, 2) = 6.5f;
  script({"expectcell 182 1307 1 1 \"    5.2500\"", "expectcell 182 1307 1 2 \"    0.0125\"",
          "expectcell 182 1307 3 1 \"\"", "putcell 182 1307 3 1 9", "shot 182 " + shot.string(),
          "push 182 1"});
  dd::setting_v0_dialog(3);
  // A refused putcell is no script failure, so the refusal for group 3 is counted separately.
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(count_of(log(), "refused 182 1307 3 1"), 1) << log();
  EXPECT_GT(png_size(shot).first, 0) << log();
  EXPECT_EQ(v0g(3, 1), 5.25f);
  // Quantity 3 was edited, so quantity 1 must keep its values.
  EXPECT_EQ(v0g(1, 3), 300.0f);
  EXPECT_EQ(sv0g(1, 3), 0.3f);
  // Run after the dialog has returned: "not loaded" shows that its window is gone.
  script({"dump 182"});
  drain();
  EXPECT_NE(log().find("dump 182: not loaded"), std::string::npos) << log();
}

// do: an EoS without indices is read-only and not read; a blank sigma is
// 0.001, a negative one is kept, a zero value refused.
TEST_F(ReferenceDialogs, DefineDoReadsTheEoSWithIndices) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_define_do.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  // uvw(i, e) is index i of EoS e. EoS 2 keeps three zeros, which makes its cells read-only.
  uvw.fill(0);
  uvw(1, 1) = uvw(2, 1) = 1;  // [1 1 0]
  uvw(1, 3) = 1;              // (1 0 0)
  uvw_dir(3) = false;
  c_uvw(1) = "[1 1 0]  ";
  c_uvw(3) = "(1 0 0)";
  // 7 and 0.07 are marks: a cell that was wrongly written no longer holds them.
  d0_vec.fill(7.0f);
  sd0_vec.fill(0.07f);
  d0_vec(1, 1) = 5.6569f;
  sd0_vec(1, 1) = 0.01f;
  // Column g is the group; EoS e has its value in row 2e - 1 and its sigma in row 2e. So "2 5 0"
  // puts 0 into the value of EoS 3, group 2, which raises the box, while "1 3" and "1 4" aim at
  // EoS 2.
  script({"expectcell 181 1429 1 1 \"    5.6569\"", "expectcell 181 1429 1 3 \"\"",
          "putcell 181 1429 1 3 9", "putcell 181 1429 1 4 9", "putcell 181 1429 1 2 \"\"",
          "putcell 181 1429 2 1 5.5", "putcell 181 1429 2 2 -0.02", "putcell 181 1429 2 5 0",
          "putcell 181 1429 3 1 9", "shot 181 " + shot.string(), "push 181 1", "answer 1"});
  dd::setting_d0_dialog();
  const std::string shown = log();
  EXPECT_EQ(winkit::script_failures(), 0) << shown;
  EXPECT_GT(png_size(shot).first, 0) << shown;
  for (const char* refused :
       {"refused 181 1429 1 3", "refused 181 1429 1 4", "refused 181 1429 3 1"})
    EXPECT_EQ(count_of(shown, refused), 1) << refused << "\n" << shown;
  // Exactly one box: the three refused cells are only logged.
  EXPECT_EQ(boxes_of(shown),
            std::vector<std::string>{"box \"Error Message\": Please, check your d0 value!"})
      << shown;
  // 5.6569 fits the four decimals shown, so reading the cell back loses nothing.
  EXPECT_EQ(d0_vec(1, 1), 5.6569f);
  EXPECT_EQ(sd0_vec(1, 1), 0.001f);
  EXPECT_EQ(d0_vec(1, 2), 5.5f);
  EXPECT_EQ(sd0_vec(1, 2), -0.02f);
  for (int g = 1; g <= 5; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(d0_vec(2, g), 7.0f);
    EXPECT_EQ(sd0_vec(2, g), 0.07f);
  }
  EXPECT_EQ(d0_vec(3, 2), 7.0f);  // refused
  EXPECT_EQ(sd0_vec(3, 2), 0.07f);
  EXPECT_EQ(d0_vec(3, 1), 7.0f);  // shown and read back unchanged
  EXPECT_EQ(d0_vec(1, 3), 7.0f);  // inactive group
}

}  // namespace
