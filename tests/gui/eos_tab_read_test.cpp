// Reading an EoS tab into its parameter set: menus to model numbers, the
// refusals, unreadable entries, and the round trip tab -> set -> tab.
#include <cmath>
#include <filesystem>
#include <functional>

#include "eos_pages_fixture.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_procedures.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
using namespace winkit;
using tarn_eos::eos_type;

class TabRead : public EosPages {
 protected:
  // Writes the set into tab 1 of page k as an active tab, lets the user's
  // edits act on the tab, then reads it back.  Steps (answers to message
  // boxes) run while the read waits.
  eos_type write_edit_read(int k, const eos_type& set, const std::function<void(const page_descriptor&)>& edit,
                           const std::vector<std::string>& steps = {}) {
    const page_descriptor& p = page(k);
    const int slot = p.offset + 1;
    edat.eos(slot) = set;
    (*p.active)(1) = 1;
    vexa_pages_family::wd_eos_page(p, p.page->eos_tabs[0]);
    edit(p);
    script(steps);
    WDialogSelect(p.page->eos_tabs[0]);
    vexa_pages_family::rd_eos_page_values(p, slot, edat.eos(slot));
    drain();
    return edat.eos(slot);
  }
  static void choose(int field, int item) { WDialogPutOption(field, item); }
};

// Menu choices become model numbers and orders.
TEST_F(TabRead, ModelAndOrderChoices) {
  struct order_case {
    int model_item;
    int button;  // 1 "2nd" ... 3 "4th"
    int imodel, iorder;
  };
  const order_case cases[] = {
      {2, 1, 1, 3},  // Murnaghan: always 3
      {8, 1, 7, 3},  // Kumar: always 3
      {4, 3, 3, 3},  // Vinet with "4th": 3
      {3, 3, 2, 4},  // Birch-Murnaghan with "4th": 4
      {3, 1, 2, 2},
      {1, 3, 0, 0},  // no model
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.model_item);
    const eos_type s = write_edit_read(1, make_set(false, 2, 3, 0, 0), [&](const page_descriptor& p) {
      choose(p.tab->model, c.model_item);
      WDialogPutRadioButton(p.tab->order[c.button - 1]);
    });
    EXPECT_EQ(s.imodel, c.imodel);
    EXPECT_EQ(s.iorder, c.iorder);
  }
}

// APL on the Volume page: Z of 0.1 or less becomes 1.0, a larger Z stays.
TEST_F(TabRead, AplKeepsAPlausibleZ) {
  for (const auto& [z, want] : {std::pair{0.1f, 1.0f}, std::pair{0.5f, 0.5f}}) {
    SCOPED_TRACE(z);
    eos_type set = make_set(false, 2, 3, 0, 0);
    set.params(5) = z;
    const eos_type s = write_edit_read(1, set, [](const page_descriptor& p) { choose(p.tab->model, 7); });
    EXPECT_EQ(s.imodel, 6);
    EXPECT_EQ(s.params(5), want);
    EXPECT_EQ(s.iref(5), 0);
  }
}

// What a page refuses, with its message; the set keeps what it had.
TEST_F(TabRead, RefusedChoicesAreToldAndUndone) {
  // HP 2011 without a P-V model.
  eos_type s = write_edit_read(1, make_set(false, 0, 0, 1, 0),
                               [](const page_descriptor& p) { choose(p.tab->thermal, 7); }, {"answer 1"});
  EXPECT_NE(log().find("box \"Information Message\": PThermal can be selected only with an EoS Model!!"),
            std::string::npos)
      << log();
  EXPECT_EQ(s.itherm, 1);
  std::string d = run({"dump 158"});
  EXPECT_EQ(shown(d, 158, 1165), "1 ---- None ----");
  // APL on the d and b pages.
  for (int k : {5, 3}) {
    SCOPED_TRACE(k);
    s = write_edit_read(k, make_set(true, 2, 3, 0, 0),
                        [](const page_descriptor& p) { choose(p.tab->model, 7); }, {"answer 1"});
    EXPECT_NE(log().find("box \"Information Message\": The selected EoS model cannot be selected for "
                         "linear case!!"),
              std::string::npos)
        << log();
    EXPECT_EQ(s.imodel, 0);
    EXPECT_EQ(s.iorder, 0);
  }
}

// Mie-Gruneisen-Debye needs molar volumes in GPa: the set takes those units.
TEST_F(TabRead, MgdTakesItsUnits) {
  const eos_type s = write_edit_read(1, make_set(false, 2, 3, 0, 0),
                                     [](const page_descriptor& p) { choose(p.tab->thermal, 8); });
  EXPECT_EQ(s.itherm, 7);
  EXPECT_EQ(tarn::trim(s.pscale_name), "GPa");
  EXPECT_EQ(tarn::trim(s.vscale_name), "cm^3/mol");
}

// A value the EoS library would reset is reset when the tab is read, and the
// library's own words are shown in a box, as the console shows them when it
// loads such a set.
TEST_F(TabRead, ValueTheLibraryResetsIsToldInABox) {
  struct reset_case {
    int page;
    int row;  // of the parameter grid
    const char* typed;
    const char* message;
    float kept;
  };
  const reset_case cases[] = {
      {1, 2, "-50", "K0 was < 0. Not allowed! Reset to 10.0", 10.0f},
      {1, 1, "-74.7", "V0 was < 0. Not allowed! Reset to 1.00", 1.0f},
      {2, 1, "0", "a0 was < 0. Not allowed! Reset to 1.00", 1.0f},
  };
  for (const reset_case& c : cases) {
    SCOPED_TRACE(c.message);
    const eos_type s = write_edit_read(
        c.page, make_set(c.page != 1, 2, 3, 0, 0),
        [&](const page_descriptor& p) { WGridPutCellString(p.tab->pressure_grid, 1, c.row, c.typed); },
        {"answer 1"});
    EXPECT_EQ(s.params(c.row), c.kept);
    EXPECT_TRUE(has_line(log(), std::string("box \"Warning Message\": ") + c.message)) << log();
  }
  // A sound set is read without a word.
  const eos_type s = write_edit_read(1, make_set(false, 2, 3, 0, 0), [](const page_descriptor& p) {
    WGridPutCellString(p.tab->pressure_grid, 1, 2, "160.5");
  });
  EXPECT_EQ(s.params(2), 160.5f);
  EXPECT_EQ(log().find("box "), std::string::npos) << log();
}

// A set without units takes those of the loaded data (volume or length by
// the page); a set that names its units keeps them.
TEST_F(TabRead, UnitsComeFromTheData) {
  vexa_procedures::load_datafile((fs::path(KORVAN_TEST_DATA) / "gui" / "mgo_cell.dat").string());
  ASSERT_GT(dat.n, 0);
  ASSERT_EQ(tarn::strip(dat.lscale_name), "A");
  dat.vscale_name = "A^3";
  struct unit_case {
    int page;
    const char* pscale;
    const char* vscale;
    const char* want_p;
    const char* want_v;
  };
  const unit_case cases[] = {
      {1, "", "", "GPa", "A^3"},
      {2, "", "", "GPa", "A"},
      {5, "", "", "GPa", "A"},
      {1, "kbar", "cm^3/mol", "kbar", "cm^3/mol"},
  };
  for (const unit_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + c.pscale);
    eos_type set = make_set(c.page != 1, 2, 3, 0, 0);
    set.pscale_name = c.pscale;
    set.vscale_name = c.vscale;
    const eos_type s = write_edit_read(c.page, set, [](const page_descriptor&) {});
    EXPECT_EQ(tarn::strip(s.pscale_name), c.want_p);
    EXPECT_EQ(tarn::strip(s.vscale_name), c.want_v);
  }
}

// Typed entries: a thermal value in display units, text that is no number,
// the reference temperature.
TEST_F(TabRead, TypedEntries) {
  eos_type set = make_set(false, 2, 3, 1, 0);
  ASSERT_EQ(set.factor(10), 100000.0f);
  set.params(2) = 160.0f;
  set.iref(2) = 1;
  set.tref = 300.0f;
  const eos_type s = write_edit_read(1, set, [](const page_descriptor& p) {
    WGridPutCellString(p.tab->thermal_grid, 1, 1, "2.5");
    WGridPutCellString(p.tab->pressure_grid, 1, 2, "abc");
    WGridPutCellCheckBox(p.tab->pressure_grid, 2, 2, 0);
  });
  EXPECT_EQ(s.params(10), 2.5e-5f);
  EXPECT_EQ(s.params(2), 160.0f);
  EXPECT_EQ(s.iref(2), 1);
  EXPECT_EQ(s.tref, 300.0f);
  // The reference temperature: empty or unreadable keeps the set's, a
  // number is taken.
  for (const auto& [text, want] : {std::pair{"", 300.0f}, std::pair{"warm", 300.0f}, std::pair{"350.5", 350.5f}}) {
    SCOPED_TRACE(text);
    const eos_type r = write_edit_read(1, set, [&](const page_descriptor& p) { WDialogPutString(p.tab->temp_ref, text); });
    EXPECT_EQ(r.tref, want);
  }
}

// The group menu: "All" is every group, a number that group.
TEST_F(TabRead, GroupMenuGivesTheGroup) {
  vexa_procedures::load_datafile((fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat").string());
  ASSERT_EQ(dat.n, 10);
  n_grp = 3;
  m_grp(1) = "1";
  m_grp(2) = "2";
  m_grp(3) = "All";
  for (const auto& [item, want] : {std::pair{0, -1}, std::pair{2, 2}, std::pair{1, 1}}) {
    SCOPED_TRACE(item);
    eos_grp(1) = 0;  // shown as "All" on an active tab
    write_edit_read(1, make_set(false, 2, 3, 0, 0), [&](const page_descriptor& p) {
      if (item > 0) choose(p.tab->group, item);
    });
    EXPECT_EQ(eos_grp(1), want);
  }
}

// A tabulated P-V-T set keeps its table: no model item shows it, its model
// menus are disabled and not read.
TEST_F(TabRead, TabulatedSetKeepsItsTable) {
  eos_type set = make_set(false, 0, 0, 0, 0);
  set.imodel = -1;
  set.itherm = -1;
  const eos_type s = write_edit_read(1, set, [](const page_descriptor& p) {
    choose(p.tab->model, 3);
    choose(p.tab->thermal, 2);
  });
  EXPECT_EQ(s.imodel, -1);
  EXPECT_EQ(s.itherm, -1);
  const std::string d = run({"dump 158"});
  for (int f : {1047, 1048, 1049, 1051, 1165}) EXPECT_EQ(state(d, 158, f), 0) << f;
}

// Writing a tab and reading it back leaves the set as it was; thermal
// values pass through their display factor and may differ in the last bit.
TEST_F(TabRead, RoundTripKeepsTheSet) {
  struct set_case {
    int model, order, thermal, cross;
  };
  const std::vector<set_case> volume = {{2, 3, 0, 0}, {2, 4, 2, 2}, {3, 3, 1, 1}, {6, 3, 0, 0},
                                        {5, 3, 6, 0}, {2, 3, 7, 0}, {1, 3, 8, 0}, {4, 3, 4, 2},
                                        {7, 3, 5, 0}, {0, 0, 3, 0}, {2, 2, 0, 0}};
  const std::vector<set_case> linear = {{2, 3, 0, 0}, {2, 3, 1, 2}, {3, 3, 2, 0},
                                        {1, 3, 4, 1}, {4, 3, 5, 2}, {0, 0, 1, 0}};
  for (int k = 1; k <= 5; ++k) {
    for (const set_case& c : k == 1 ? volume : linear) {
      SCOPED_TRACE(std::to_string(k) + ": " + std::to_string(c.model) + " " + std::to_string(c.order) +
                   " " + std::to_string(c.thermal) + " " + std::to_string(c.cross));
      eos_type set = make_set(k != 1, c.model, c.order, c.thermal, c.cross);
      set.params(1) = k == 1 ? 74.6981f : 4.21234f;
      if (set.iuse(2) == 1) set.params(2) = 160.123f;
      if (set.iuse(3) == 1) set.params(3) = 4.1357f;
      if (set.iuse(4) == 1) set.params(4) = -0.0271f;
      if (c.model == 6) set.params(5) = 2.5f;
      for (int j : {8, 10, 11, 12, 18, 19})
        if (set.iuse(j) == 1) set.params(j) = (static_cast<float>(j) + 0.3456f) / set.factor(j);
      for (int i = 1; i <= 19; ++i) set.iref(i) = set.iuse(i) == 1 && i % 2 == 1 ? 1 : 0;
      set.iwt(1) = 1;
      set.iwt(3) = 1;
      if (set.itherm > 0 && set.itherm != 5) set.tref = 300.25f;
      tarn_eos::set_eos_implied_values(set);
      const eos_type s = write_edit_read(k, set, [](const page_descriptor&) {});
      EXPECT_EQ(s.imodel, set.imodel);
      EXPECT_EQ(s.iorder, set.iorder);
      EXPECT_EQ(s.itherm, set.itherm);
      EXPECT_EQ(s.icross, set.icross);
      EXPECT_EQ(s.tref, set.tref);
      EXPECT_EQ(s.iwt, set.iwt);
      EXPECT_EQ(s.iuse, set.iuse);
      EXPECT_EQ(s.iref, set.iref);
      for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
        SCOPED_TRACE(i);
        if (set.factor(i) == 1.0f)
          EXPECT_EQ(s.params(i), set.params(i));
        else
          EXPECT_NEAR(s.params(i), set.params(i), 2e-7f * std::fabs(set.params(i)));
      }
    }
  }
}

}  // namespace
