// The EoS pages at the main window's size: every EoS tab and V-CV tab of the
// five pages, and the Define do dialog, show all their rows, captions and
// texts whole, with no field over another; screenshots kept in the build
// tree.
#include <filesystem>
#include <fstream>

#include "eos/eos_file.hpp"
#include "eos_pages_fixture.hpp"
#include "layout_check.hpp"
#include "shell/vexa_dialog_data.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
using tarn_eos::eos_type;

class PageLayout : public EosPages {
 protected:
  // A set of the page's kind in a file that the Load button reads, with a
  // covariance so that the page opens its V-CV tab.
  fs::path set_file(bool linear, int model, int thermal, int cross, const std::string& name) {
    eos_type set = make_set(linear, model, 3, thermal, cross);
    set.params(1) = linear ? 4.0f : 120.0f;
    set.vcv(1, 1) = 1.0e-4f;
    const fs::path file = scratch_ / (name + ".eos");
    std::ofstream out(file);
    tarn_eos::write_eos_file(set, out);
    return file;
  }
};

// Each page's three tabs hold, loaded as a user does it, the tallest
// thermal grid (Fei 1995 with Hellfrich-Conn, five rows), a four-row one
// and a set without a thermal model (four blank rows, loaded over a
// five-row set); the UVW/hkl tabs show a direction of 12 characters.
TEST_F(PageLayout, EosAndVcvTabsShowAllTheyHold) {
  const fs::path data = scratch_ / "cells.dat";
  std::ofstream(data) << "Title cells\nFormat T P A B C ALPHA BETA GAMMA V\n"
                         "300 0.0 4.0 5.0 6.0 90 90 90 120.0\n400 1.0 3.99 4.98 5.97 90 90 90 118.6\n"
                         "500 2.0 3.98 4.96 5.94 90 90 90 117.3\n300 3.0 3.97 4.95 5.92 90 90 90 116.3\n";
  const fs::path volume_sets[3] = {set_file(false, 2, 2, 2, "v1"), set_file(false, 3, 4, 1, "v2"),
                                   set_file(false, 3, 0, 0, "v3")};
  const fs::path linear_sets[3] = {set_file(true, 2, 2, 2, "l1"), set_file(true, 3, 4, 1, "l2"),
                                   set_file(true, 2, 0, 0, "l3")};
  const std::string direction = "(-12 -10 11)";
  std::vector<std::string> steps = {"command 40102", "answer " + data.string()}, checked;
  for (int k = 1; k <= 5; ++k) {
    const page_descriptor& p = page(k);
    const std::string P = std::to_string(p.page->page), tabs = std::to_string(p.page->tab);
    auto tab = [&](int n) { return std::to_string(p.page->eos_tabs[static_cast<std::size_t>(n - 1)]); };
    steps.push_back("tab 111 1011 " + P);
    for (int n = 1; n <= 3; ++n) {
      steps.push_back("tab " + P + " " + tabs + " " + tab(n));
      // The third tab shows five thermal rows before its four.
      for (int m : n == 3 ? std::vector<int>{1, 3} : std::vector<int>{n}) {
        steps.push_back("push " + tab(n) + " " + std::to_string(p.tab->load));
        steps.push_back("answer " + (k == 1 ? volume_sets : linear_sets)[m - 1].string());
      }
    }
    // Entering the page again writes it: its V-CV tab opens for the covariance.
    steps.push_back("tab 111 1011 119");
    steps.push_back("tab 111 1011 " + P);
    for (int n = 1; n <= 3; ++n) {
      steps.push_back("tab " + P + " " + tabs + " " + tab(n));
      if (p.direction) steps.push_back("put " + tab(n) + " " + std::to_string(p.tab->direction) + " " + direction);
      steps.push_back(layout_check::step(tab(n)));
      steps.push_back("columns " + tab(n) + " " + std::to_string(p.tab->thermal_grid));
      checked.push_back(tab(n));
    }
    steps.push_back("tab " + P + " " + tabs + " " + std::to_string(p.page->vcv_tab));
    steps.push_back(layout_check::step(p.page->vcv_tab));
    checked.push_back(std::to_string(p.page->vcv_tab));
    steps.push_back("tab " + P + " " + tabs + " " + tab(1));
  }
  loop(steps);
  const std::string pages = log();
  EXPECT_EQ(winkit::script_failures(), 0) << pages;
  EXPECT_EQ(pages.find("refused"), std::string::npos) << pages;
  for (const std::string& dialog : checked) {
    SCOPED_TRACE(dialog);
    EXPECT_EQ(layout_check::faults(pages, dialog), std::vector<std::string>{}) << pages;
    EXPECT_GT(png_size(layout_check::shot(dialog)).first, 0);
  }
  for (int k = 1; k <= 5; ++k)
    for (int n = 1; n <= 3; ++n) {
      const page_descriptor& p = page(k);
      EXPECT_EQ((*p.active)(n), 1) << k << " " << n;
      EXPECT_EQ(grid_rows(pages, p.page->eos_tabs[static_cast<std::size_t>(n - 1)], p.tab->thermal_grid),
                n == 1 ? 5 : 4)
          << k << " " << n;
    }

  // Define do with the three directions as its row labels, every group
  // with its values.
  for (int e = 1; e <= 3; ++e) {
    c_uvw(e) = direction;
    uvw(1, e) = -12;
    uvw(2, e) = -10;
    uvw(3, e) = 11;
    for (int g = 1; g <= 5; ++g) {
      grp_active(g) = 1;
      d0_vec(e, g) = 12.3456f;
      sd0_vec(e, g) = 0.0012f;
    }
  }
  script({layout_check::step(181), "click 181 2"});
  vexa_dialog_data::setting_d0_dialog();
  drain();
  EXPECT_EQ(layout_check::faults(log(), 181), std::vector<std::string>{}) << log();
  EXPECT_GT(png_size(layout_check::shot(181)).first, 0);
}

}  // namespace
