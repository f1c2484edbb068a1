// A new user who does things in an unexpected order or feeds the program
// odd files, through the program's message loop: what is refused is told in
// the program's words, what the program held stays, and the pages show what
// the state holds.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../eos/eos_sets.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_file.hpp"
#include "numerics/text.hpp"
#include "eos_pages_fixture.hpp"
#include "session_fixture.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;

// The box of a text refused where a real is taken.
std::string refusal(const std::string& text, const std::string& where) {
  return "box \"Error Message\": \"" + text + "\" is no number for this " + where +
         ": please, give a finite number of at most 3.4E+38 in size. The " + where +
         " keeps its value";
}

class OddUsage : public EosPages {
 protected:
  void SetUp() override {
    EosPages::SetUp();
    fs::copy_file(fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat", scratch_ / "bm3_ten.dat");
    shots_ = fs::path(KORVAN_GUI_SHOTS);
    fs::create_directories(shots_);
  }
  void TearDown() override {
    // The data list outlives the loop: the next test starts without data.
    tarn_eos::deallocate_eos_data_list(dat);
    dat = {};
    EosPages::TearDown();
  }
  std::string path(const std::string& name) const { return (scratch_ / name).string(); }
  // A third-order Birch-Murnaghan set of the ten points with a
  // variance-covariance matrix, so that the V-CV tab opens.
  std::string fitted_set_file() const {
    tarn_eos::eos_type e = eos_sets::make_set(2, 3);
    e.vscale_name = "A^3";
    e.params(1) = 100.0f;
    e.params(2) = 100.0f;
    e.vcv(1, 1) = 0.04f;
    e.vcv(2, 2) = 4.0f;
    e.vcv(1, 2) = e.vcv(2, 1) = 0.1f;
    std::ofstream out(scratch_ / "fitted.eos");
    tarn_eos::write_eos_file(e, out);
    return path("fitted.eos");
  }
  static std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  fs::path shots_;
};

// After Open or Close a page shows EoS1, the tab whose set it writes and
// edits, whichever sub-tab the user left it on; leaving it on the V-CV tab
// does not keep the plot options hidden.  The Volume page is written by
// Open, the a page when the user enters it again.
TEST_F(OddUsage, NewDataShowsTheFirstEosTabOfThePage) {
  struct reset_case {
    const char* what;
    std::string data;
    int page, subtab, eos1, left_on, load, active_box;
    std::vector<std::string> reset;  // the steps that start again and show the page
    std::vector<int> plot_fields;    // frame, labels, menus, data box, Preferences
  };
  const std::string volumes = path("bm3_ten.dat");
  const std::string cells = (fs::path(KORVAN_SOURCE_DIR) / "examples" / "two_cells.dat").string();
  const std::vector<int> volume_fields = {1057, 1149, 1150, 1198, 1199, 1021, 1416, 1270};
  const std::vector<int> a_fields = {1419, 1153, 1154, 1215, 1216, 1186, 1418, 1270};
  const reset_case cases[] = {
      {"Volume page on EoS2, then Open", volumes, 117, 1092, 158, 146, 1237, 1046,
       {"command 40102", "answer " + volumes}, volume_fields},
      {"Volume page on V-CV, then Open", volumes, 117, 1092, 158, 104, 1237, 1046,
       {"command 40102", "answer " + volumes}, volume_fields},
      {"Volume page on V-CV, then Close and Open", volumes, 117, 1092, 158, 104, 1237, 1046,
       {"command 40101", "command 40102", "answer " + volumes}, volume_fields},
      {"a page on V-CV, then Open", cells, 118, 1020, 106, 170, 1258, 1087,
       {"command 40102", "answer " + cells, "tab 111 1011 118"}, a_fields},
  };
  for (const reset_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string page = std::to_string(c.page), shot = (shots_ / "korvan7_gui_reopened_after_vcv.png").string();
    const std::string eos1 = std::to_string(c.eos1);
    // A volume set in an a tab is stored after an information box.
    std::vector<std::string> steps = {"command 40102", "answer " + c.data, "tab 111 1011 " + page,
                                      "push " + eos1 + " " + std::to_string(c.load), "answer " + fitted_set_file()};
    if (c.page != 117) steps.push_back("answer 1");
    steps = with(steps, {"tab 111 1011 160", "tab 111 1011 " + page,
                         "tab " + page + " " + std::to_string(c.subtab) + " " + std::to_string(c.left_on),
                         "get " + page + " " + std::to_string(c.subtab)});
    loop(with(with(steps, c.reset), {"log ---- reopened", "dump " + page, "tabs " + page + " " + std::to_string(c.subtab),
                                     "tick " + eos1 + " " + std::to_string(c.active_box) + " 1", "shot main " + shot}));
    const std::string seen = log();
    EXPECT_EQ(winkit::script_failures(), 0) << seen;
    EXPECT_TRUE(has_line(seen, page + " " + std::to_string(c.subtab) + " = " + std::to_string(c.left_on))) << seen;
    const std::string reopened = seen.substr(seen.find("---- reopened"));
    EXPECT_EQ(shown(reopened, c.page, c.subtab), eos1) << reopened;
    EXPECT_NE(reopened.find("tabs " + page + " " + std::to_string(c.subtab) + ": EoS1 | EoS2 | EoS3 | V-CV (disabled)"),
              std::string::npos) << reopened;
    // The plot options and the fitting box are there to use again.
    for (int id : c.plot_fields) EXPECT_EQ(state(reopened, c.page, id), 1) << id;
    // The Active box the user sees is that of the set it names.
    const auto& active = c.page == 117 ? iactive_eosv : iactive_eosa;
    EXPECT_EQ(active(1), 1);
    EXPECT_EQ(active(2), 0);
    EXPECT_EQ(c.page == 117 ? neos_vol : neos_a, 1);
    EXPECT_GT(png_size(shot).first, 0);
  }
}

// Export Conditions with a field left blank: the program says so and
// writes no table (the kit reads a blank as -999, which gave a table from
// -999 GPa).  Texts that are no number are refused as they are typed (the
// test of refused reals below).
TEST_F(OddUsage, ExportConditionsWithoutANumberWriteNoTable) {
  const std::string table = path("typed.cal");
  for (const int field : {1104, 1105, 1106}) {
    SCOPED_TRACE(field);
    keep_sets();  // the case before is done with: its set does not stop this Open
    loop({"command 40102", "answer " + path("bm3_ten.dat"), "tick 158 1046 1", "choose 158 1047 3",
          "push 158 1200", "put 166 " + std::to_string(field), "push 166 1", "answer 1",
          "push 166 2", "answer " + table},
         {"answer 2"});
    const std::string seen = log();
    // The set given a model is not saved: Exit asks.
    EXPECT_EQ(boxes_of(seen), (std::vector<std::string>{"box \"Error Message\": Please, give a number in every "
                                                        "field of the Export Conditions: no table was written",
                                                        exit_question_line}))
        << seen;
    EXPECT_TRUE(has_line(seen, "step: nothing to answer")) << seen;  // no file chooser
    EXPECT_FALSE(fs::exists(table));
    EXPECT_EQ(iactive_eosv(1), 1);
    EXPECT_EQ(edat.eos(1).imodel, 2);
  }
}

// Texts that are no finite single-precision number, typed where a real is
// taken: each is refused with a box and the place shows its old value
// again; numbers in range are taken, and one too wide for its cell is shown
// whole in exponent form.  The Data tab's values are shown, not edited: its
// cells take no typing.  A set saved after the refusals loads in korvan7c.
TEST_F(OddUsage, RealsThatAreNoNumbersAreRefusedAndTheOldValueKept) {
  struct place_case {
    const char* what;
    std::vector<std::string> reach;  // the steps that reach the place
    std::string type;                // the step that types, less its text
    std::string show;                // the step that logs what it shows
    std::string where;               // "cell" or "field"
    bool takes_input;
    std::vector<std::string> leave;
    bool unsaved = false;  // the set is left changed: Exit asks
  };
  const std::vector<std::string> bm3 = {"tick 158 1046 1", "choose 158 1047 3"};
  const place_case places[] = {
      // K' (row 3): the library resets a K0 of -0, with a box of its own.
      {"parameter cell", bm3, "putcell 158 1052 1 3", "getcell 158 1052 1 3", "cell", true,
       {"putcell 158 1052 1 3 4", "push 158 1190", "answer " + path("saved.eos")}},
      {"Data-tab cell", {"tab 111 1011 119"}, "putcell 119 1026 5 1", "getcell 119 1026 5 1", "cell",
       false, {"tab 111 1011 117"}},
      {"Define Vo cell", {"push 117 1308"}, "putcell 182 1307 1 1", "getcell 182 1307 1 1", "cell",
       true, {"push 182 2"}},
      {"Export Conditions field", with(bm3, {"push 158 1200"}), "put 166 1106", "get 166 1106",
       "field", true, {"push 166 2"}, true},
  };
  const std::vector<std::string> refused = {"NaN", "nan", "Inf", "-inf", "1e39", "abc"};
  const std::vector<std::string> taken = {"1e38", "-0", "3.5", "1e23"};
  for (const place_case& c : places) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> steps = with({"command 40102", "answer " + path("bm3_ten.dat")}, c.reach);
    steps.push_back("log ---- before");
    steps.push_back(c.show);
    const std::string shot = (shots_ / ("korvan7_gui_refused_" + std::to_string(&c - places) + "_")).string();
    for (const std::string& text : refused) {
      steps.push_back(c.type + " " + text);
      if (text == refused.front()) steps.push_back("shot box " + shot + "box.png");
      steps = with(steps, {"answer 1", c.show});
    }
    // The window that holds the place: its dialog, or the main window.
    const std::string window = c.type.substr(c.type.find(' ') + 1, 3);
    steps.push_back("shot " + (window == "166" || window == "182" ? window : "main") + " " + shot +
                    "kept.png");
    steps.push_back("log ---- taken");
    for (const std::string& text : taken) steps = with(steps, {c.type + " " + text, c.show});
    keep_sets();  // the case before is done with: its set does not stop this Open
    loop(with(steps, c.leave), {"answer 2"});
    const std::string seen = log();
    const std::size_t before = seen.find("---- before"), after = seen.find("---- taken");
    ASSERT_NE(after, std::string::npos) << seen;
    const std::string refusals = seen.substr(before, after - before), takes = seen.substr(after);
    // What the place shows: the show step's lines, in order.
    auto shown = [&](const std::string& part) {
      const std::string prefix = c.show.substr(c.show.find(' ') + 1) + " = ";
      std::vector<std::string> out;
      for (const std::string& line : korvan_test::split_lines(part))
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
      return out;
    };
    const std::vector<std::string> kept = shown(refusals);
    ASSERT_EQ(kept.size(), refused.size() + 1) << seen;
    for (const std::string& value : kept) EXPECT_EQ(value, kept.front()) << seen;
    std::vector<std::string> boxes;
    if (c.takes_input)
      for (const std::string& text : refused) boxes.push_back(refusal(text, c.where));
    EXPECT_EQ(boxes_of(refusals), boxes) << seen;
    if (!c.takes_input) {
      EXPECT_EQ(korvan_test::count(seen, "refused 119 1026 5 1"), 10) << seen;
      continue;
    }
    // Taken: no box, and the place shows each number (then Exit's question
    // on a set left changed).
    EXPECT_EQ(boxes_of(takes),
              c.unsaved ? std::vector<std::string>{exit_question_line} : std::vector<std::string>{})
        << seen;
    const std::vector<std::string> values = shown(takes);
    ASSERT_EQ(values.size(), taken.size()) << seen;
    for (std::size_t i = 0; i < taken.size(); ++i) {
      SCOPED_TRACE(taken[i]);
      EXPECT_EQ(values[i].find('*'), std::string::npos) << values[i];
      EXPECT_EQ(std::stof(values[i]), std::stof(taken[i])) << values[i];
    }
    // The parameter cell is written again from the set: in exponent form,
    // whole; the other places show the text as typed.
    if (c.show.rfind("getcell 158", 0) == 0)
      EXPECT_NE(values.back().find("E+23"), std::string::npos) << values.back();
    else
      EXPECT_EQ(tarn::trim(values.back()), "1e23");
  }
  // The parameter set saved after the refusals: korvan7c loads it.
  ASSERT_TRUE(fs::exists(path("saved.eos")));
  const std::string console = run_korvan7c(scratch_, "LOAD saved.eos\nQUIT\n");
  EXPECT_EQ(console.find("*****ERROR"), std::string::npos) << console;
  EXPECT_NE(console.find("saved.eos"), std::string::npos) << console;
}

// Pressures mistyped by many orders of magnitude: the scale numbers of the
// chart stay short enough to show whole and tell their ticks apart (in
// fixed point they took 30 digits, or showed 0.000000000 on every tick).
TEST_F(OddUsage, ScaleNumbersOfHugeAndTinyValuesShowWhole) {
  struct scale_case {
    const char* what;
    const char* lines;
    std::vector<std::string> numbers;  // the X scale, in order
  };
  const scale_case cases[] = {
      {"huge", "0 100\n2e29 99\n1e30 98\n", {"0", "2.0E+29", "4.0E+29", "6.0E+29", "8.0E+29", "1.0E+30"}},
      {"tiny", "0 100\n1e-12 99\n2e-12 98\n", {"0", "5.0E-13", "1.0E-12", "1.5E-12", "2.0E-12"}},
      {"ordinary", "0 100\n5 99\n10 98\n", {"0", "2", "4", "6", "8", "10"}},
  };
  for (const scale_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(scratch_ / "typed.dat") << "Title pressures typed by mistake\nFormat P V\n" << c.lines;
    const std::string shot = (shots_ / ("korvan7_gui_scale_" + std::string(c.what) + ".png")).string();
    loop({"command 40102", "answer " + path("typed.dat"), "log ---- chart", "tick 117 1021 1",
          "log ---- drawn", "shot main " + shot});
    const std::string seen = log();
    const std::size_t from = seen.find("---- chart"), to = seen.find("---- drawn");
    ASSERT_NE(to, std::string::npos) << seen;
    std::vector<std::string> texts;
    for (const std::string& line : korvan_test::split_lines(seen.substr(from, to - from)))
      if (line.rfind("text \"", 0) == 0) texts.push_back(line.substr(6, line.size() - 7));
    // The X scale comes first, then the Y scale and the titles.
    ASSERT_GE(texts.size(), c.numbers.size()) << seen;
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(c.numbers.size())),
              c.numbers);
    EXPECT_GT(png_size(shot).first, 0);
  }
}

// Numbers typed beyond what the program holds (reals beyond single
// precision, integers beyond 32 bits) are no number: 1e39 became an
// infinite V0, and 4294967298 in the group column wrapped to group 2.  A
// real, and a number beyond an integer cell's range, is refused as it is
// typed, the cell keeping its value.
TEST_F(OddUsage, NumbersBeyondTheirRangeAreNoNumbers) {
  struct typed_case {
    const char* what;
    std::vector<std::string> steps;
    std::string box;  // "" for none
    bool unsaved = false;  // a set is left changed: Exit asks
  };
  const typed_case cases[] = {
      {"group column",
       {"tab 111 1011 119", "putcell 119 1026 2 1 4294967298", "put 119 1017 3", "choose 119 1109 3",
        "push 119 1108", "answer 1"},
       "box \"Error Message\": \"4294967298\" is no value for this cell: please, give a whole number "
       "from 0 to 10. The cell keeps its value"},
      {"Define Vo", {"push 117 1308", "putcell 182 1307 1 1 1e39", "answer 1", "push 182 1"},
       refusal("1e39", "cell")},
      {"parameter grid",
       {"tick 158 1046 1", "choose 158 1047 3", "putcell 158 1052 1 1 1e39", "answer 1",
        "getcell 158 1052 1 1"},
       refusal("1e39", "cell"), true},
  };
  for (const typed_case& c : cases) {
    SCOPED_TRACE(c.what);
    keep_sets();  // the case before is done with: its set does not stop this Open
    loop(with({"command 40102", "answer " + path("bm3_ten.dat")}, c.steps), {"answer 2"});
    const std::string seen = log();
    std::vector<std::string> boxes = boxes_of(seen);
    for (std::string& b : boxes) b.erase(b.find_last_not_of(' ') + 1);  // the row number's field
    std::vector<std::string> want;
    if (!c.box.empty()) want.push_back(c.box);
    if (c.unsaved) want.push_back(exit_question_line);
    EXPECT_EQ(boxes, want) << seen;
    EXPECT_EQ(dat.eosd(1).igrp(1), 1);
    EXPECT_EQ(dat.eosd(3).igrp(1), c.steps.size() == 6 ? 3 : 1);  // the selection still applies
    EXPECT_EQ(v0g(1, 1), 100.0f);
    EXPECT_TRUE(std::isfinite(edat.eos(1).params(1)));
    EXPECT_EQ(seen.find("Infinity"), std::string::npos) << seen;
  }
}

// A direction read while the UVW/hkl page has not been shown since new data
// (its counter still 0) goes to EoS1, as the page stores it: the lengths
// were written before the start of their array, which corrupted the heap.
TEST_F(OddUsage, DirectionBeforeTheUvwPageIsShownGoesToEos1) {
  const std::string cells = (fs::path(KORVAN_SOURCE_DIR) / "examples" / "two_cells.dat").string();
  loop({"command 40102", "answer " + cells, "tick 105 1276 1", "put 105 1384 [1 0 0]"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  ASSERT_EQ(dat.n, 2);
  EXPECT_EQ(neos_d, 0);  // the page was never written
  EXPECT_EQ(uvw(1, 1), 1);
  EXPECT_TRUE(uvw_dir(1));
  EXPECT_EQ(vec_t_d(1, 1, 1), 10.0f);  // the a edges of the two cells
  EXPECT_EQ(vec_t_d(2, 1, 1), 10.01f);
}

}  // namespace

namespace {

// A direction typed key by key, each key handled before the next as a
// user's are, and then replaced key by key by one that is refused: the
// entry shows the direction in force after the box, not a part of the text
// typed before the refused one.
TEST_F(OddUsage, RefusedDirectionTypedKeyByKeyLeavesTheOneInForce) {
  const std::string cells = (fs::path(KORVAN_SOURCE_DIR) / "examples" / "two_cells.dat").string();
  auto keys = [](const std::string& text) {
    std::vector<std::string> out;
    for (const char c : text)
      out.push_back(std::string("keys ") + (c == '[' ? "bracketleft" : c == ']' ? "bracketright" : c == ' ' ? "space" : std::string(1, c)));
    return out;
  };
  std::vector<std::string> steps = {"command 40102", "answer " + cells, "tab 111 1011 174", "tick 105 1276 1",
                                    "click 105 1384"};
  for (const std::string& k : keys("[1 1 1]")) steps.push_back(k);
  for (int i = 0; i < 7; ++i) steps.push_back("keys BackSpace");
  for (const std::string& k : keys("[0 0 0]")) steps.push_back(k);
  steps.insert(steps.end(), {"answer 1", "get 105 1384"});
  loop(steps);
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  EXPECT_EQ(boxes_of(seen),
            std::vector<std::string>{"box \"Error Message\": All values were zero defining the [UVW] direction!"})
      << seen;
  EXPECT_TRUE(has_line(seen, "105 1384 = [1 1 1]")) << seen;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(uvw(i, 1), 1) << i;
  EXPECT_EQ(tarn::strip(c_uvw(1)), "[1 1 1]");
}

}  // namespace
