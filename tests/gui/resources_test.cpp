// The compiled catalogue of korvan7_gui (gui/resources): what the accessors
// answer for its dialogs, fields, grids, lists, toolbars, strings and images,
// the number of fields of each kind, and the identifiers of module resid.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/catalogue.hpp"
#include "kit/catalogue_source.hpp"
#include "resources/resid.hpp"

namespace winkit {
// Compares what the catalogue accessors answer with literal values written out in the tests, so a
// change to the dialogs has to be matched here. The fixture makes the compiled catalogue the
// active one before a test body runs, and its helpers turn accessor calls into lists and records
// that the tests compare. Some tests also read the flat integer tables directly, where records are
// found by stride and dialogs point into the field table by record number. One test stands apart
// from the fixture: it parses the catalogue's source files, checks them and works out their layout
// without a selected catalogue.
const catalogue_tables& catalogue_korvan_resources();
}

using namespace winkit;

namespace {

// The accessors read the program's catalogue for the life of the fixture.
class Resources : public ::testing::Test {
 protected:
  // The selection is global state that the accessors and active_catalogue() read, so it must be
  // made before any helper below is called.
  void SetUp() override { select_catalogue(&catalogue_korvan_resources()); }
  // Undoes the selection after each test, so that it does not carry over into a test that has not
  // chosen a catalogue itself.
  void TearDown() override { select_catalogue(nullptr); }

  // Lists dialog identifiers in table order by stepping through DIALOG one record of kDialogInts
  // integers at a time. The bound admits whole records only, and the closing record is left out
  // because it is no dialog. Grid column dialogs are included, so tests looping over this list
  // cover them too.
  static std::vector<int> dialogs() {
    std::vector<int> ids;
    const auto& t = active_catalogue();
    for (std::size_t r = 0; r + kDialogInts <= t.DIALOG.size(); r += kDialogInts)
      if (t.DIALOG[r] != kClosingId) ids.push_back(t.DIALOG[r]);
    return ids;
  }
  // A failed load is reported but does not stop the test; the caller goes on with whatever the
  // vector holds. A dialog without fields, such as 112, must still load successfully, with an
  // empty list.
  static std::vector<rc_field> fields_of(int dialog) {
    std::vector<rc_field> f;
    EXPECT_TRUE(yyrcfieldload(dialog, f)) << dialog;
    return f;
  }
  // Searches the dialog's fields in order and returns the first match, loading them afresh on each
  // call. A missing identifier records a failure and yields a value-initialised record, so the
  // caller's own comparisons still run and may fail as well.
  static rc_field field(int dialog, int id) {
    for (const rc_field& f : fields_of(dialog))
      if (f.id == id) return f;
    ADD_FAILURE() << "dialog " << dialog << " has no field " << id;
    return {};
  }
  // Reads a list twice, once for its count and initial selection and once for its texts, and
  // requires the two answers to agree. A negative count is taken as zero, so a field that answers
  // -1 must load no items. The initial selection goes back through the reference.
  static std::vector<std::string> menu(int dialog, int id, int& initial) {
    int n = 0;
    yyrcfieldmenucheck(dialog, id, n, initial);
    std::vector<std::string> items;
    yyrcfieldmenuload(dialog, id, items);
    EXPECT_EQ(static_cast<int>(items.size()), std::max(n, 0));
    return items;
  }
};

}  // namespace

TEST_F(Resources, UnknownDialogAnswersMinusOne) {
  for (const int id : {110, 183, 999, 0}) {
    SCOPED_TRACE(id);
    // Both outputs start at 0 so that the -1 expected below can only come from the accessor
    // writing them.
    int n = 0, l = 0;
    yyrcdialogcheck(id, n, l);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(l, -1);
    rc_dialog d;
    EXPECT_FALSE(yyrcdialogload(id, d));
  }
  int n = 0, l = 0;
  yyrcdialogcheck(112, n, l);  // the empty page is there, with no fields and no title
  EXPECT_EQ(n, 0);
  // The length counts one place beyond the text, so an empty title answers 1, while -1 is kept for
  // a dialog that does not exist.
  EXPECT_EQ(l, 1);
}

// For entry fields the caption is their initial text, which is why numbers such as "0.00" stand
// among the cases. An empty caption must come back as an empty string, not as a failed lookup.
TEST_F(Resources, FieldWithoutCaptionHasAnEmptyCaption) {
  struct Case { int dialog, field; const char* caption; };
  const Case cases[] = {
      {111, 1011, ""}, {111, 1430, ""}, {119, 1026, ""}, {119, 1043, ""}, {119, 1017, ""},
      {116, 1132, ""}, {166, 1104, "0.0000"}, {174, 1168, ""}, {105, 1384, ""},
      {105, 1001, "[UVW] | (hkl):"}, {158, 1166, "0.00"}, {119, 1023, "0"},
      {161, 1321, "[uvw] | (hkl)"}, {180, 7, ""}, {180, 8, "Lim"}, {151, 2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + " " + std::to_string(c.field));
    EXPECT_EQ(field(c.dialog, c.field).caption, c.caption);
  }
}

TEST_F(Resources, DataGridHasSixColumnsAnd500RowsOnlyTenLabelled) {
  int cols = 0, rows = 0, coldialog = 0, width = 0;
  yyrcfieldgridcheck(119, 1026, cols, rows, coldialog, width);
  EXPECT_EQ(cols, 6);
  EXPECT_EQ(rows, 500);
  EXPECT_EQ(coldialog, 159);
  std::vector<std::string> labels;
  ASSERT_TRUE(yyrcfieldgridload(119, 1026, labels));
  ASSERT_EQ(labels.size(), 500u);
  // Rows count from 1 and the vector from 0. Row 10 is labels[9] and must read "10"; row 11 is
  // labels[10] and must be empty, though it still has an entry.
  for (int r = 1; r <= 500; ++r)
    EXPECT_EQ(labels[r - 1], r <= 10 ? std::to_string(r) : std::string()) << r;
  const std::vector<std::pair<int, std::string>> columns = {
      {fk_check, "A"}, {fk_integer, "G"}, {fk_real, "Temp(K)"},
      {fk_real, "Sigma(T)"}, {fk_real, "Pressure"}, {fk_real, "Sigma(P)"}};
  // A grid's columns are the fields of a separate dialog, here 159, in column order: field k
  // describes column k, and its caption is the column's heading.
  const auto fs = fields_of(159);
  ASSERT_EQ(fs.size(), columns.size());
  for (std::size_t k = 0; k < fs.size(); ++k) {
    EXPECT_EQ(fs[k].kind, columns[k].first);
    EXPECT_EQ(fs[k].caption, columns[k].second);
    // A format length of -1 means that the column has no edit format of its own.
    EXPECT_EQ(yyrcfieldformatcheck(159, fs[k].id), -1);
  }
  double lo = 0, hi = 0;
  EXPECT_TRUE(yyrcfieldrange(159, 2, lo, hi));
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 10.0);
  rc_dialog d;
  ASSERT_TRUE(yyrcdialogload(119, d));
  EXPECT_EQ(d.attributes, (std::array<int, 3>{2, 0, 1026}));
  // Every control of the Data tab starts disabled, its labels and boxes do not.
  for (const rc_field& f : fields_of(119)) {
    SCOPED_TRACE(f.id);
    const bool passive = f.kind == fk_label || f.kind == fk_group;
    // Compares two truth values, so it fails both for a control that starts enabled and for a
    // label or box that starts disabled.
    EXPECT_EQ((f.style & fs_disabled) != 0, !passive);
  }
  EXPECT_NE(field(119, 1023).style & fs_readonly, 0);
  EXPECT_NE(field(119, 1167).style & fs_readonly, 0);
}

TEST_F(Resources, OneIdentifierInTwoDialogsIsTwoRecords) {
  // 1270 on the Volume and UVW/hkl pages: two records of one check box.
  const auto& t = active_catalogue();
  // Collects record numbers from the raw tables, because the accessors answer by dialog and
  // identifier and would not show whether two dialogs share one record.
  std::vector<int> records;
  for (const int page : {117, 174}) {
    int first = 0, next = 0;
    for (std::size_t r = 0; r + kDialogInts <= t.DIALOG.size(); r += kDialogInts)
      if (t.DIALOG[r] == page) {
        // A dialog record holds the number of its first field record, and the same slot of the
        // following dialog record ends the range. With first 5 and next 8 the dialog owns records
        // 5, 6 and 7. The last dialog relies on the closing record for its end, and a dialog
        // without fields has both numbers equal.
        first = t.DIALOG[r + 1];
        next = t.DIALOG[r + 1 + kDialogInts];
      }
    // Record numbers count from 1, hence the subtraction before scaling: record 5 starts at
    // integer 4 * kFieldInts of FIELD, where its identifier stands.
    for (int rec = first; rec < next; ++rec)
      if (t.FIELD[static_cast<std::size_t>(rec - 1) * kFieldInts] == 1270) records.push_back(rec);
    const rc_field f = field(page, 1270);
    EXPECT_EQ(f.kind, fk_check);
    EXPECT_EQ(f.caption, "Least Square Fitting Information on window");
    EXPECT_NE(f.style & fs_text_left, 0);
  }
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0], records[1]);
  // 1326: a radio button of "Preferences", a grid of its "Legends / Axis" tab.
  EXPECT_EQ(field(161, 1326).kind, fk_radio);
  EXPECT_EQ(field(161, 1326).caption, "Normalization");
  EXPECT_EQ(field(173, 1326).kind, fk_grid);
  int cols = 0, rows = 0, coldialog = 0, width = 0;
  yyrcfieldgridcheck(173, 1326, cols, rows, coldialog, width);
  EXPECT_EQ(cols, 7);
  EXPECT_EQ(rows, 3);
  // The same identifier asked for in dialog 161 names a radio button, so the grid accessor must
  // answer -1 and not find the grid of dialog 173.
  yyrcfieldgridcheck(161, 1326, cols, rows, coldialog, width);
  EXPECT_EQ(cols, -1);
}

TEST_F(Resources, StringTableHoldsTheTwelveTooltips) {
  const std::vector<std::pair<int, std::string>> tips = {
      {40101, "Close"}, {40102, "Open data file"}, {40103, "Save"}, {40005, "Exit of program"},
      {40002, "Help"}, {40105, "Print Plot"}, {40106, "Reset Plot"}, {40104, "Preferences"},
      {40110, "Export Plot"}, {40109, "Mark Point"}, {40108, "Calculator for EoS"},
      {40004, "About..."}};
  const auto& t = active_catalogue();
  // The table has one closing record after the tooltips, so twelve texts make thirteen records.
  EXPECT_EQ(t.SLIST.size() / kSlistInts, tips.size() + 1);
  for (std::size_t k = 0; k < tips.size(); ++k) {
    SCOPED_TRACE(tips[k].second);
    EXPECT_EQ(t.SLIST[k * kSlistInts], tips[k].first);  // in this order
    // The length is one more than the number of characters: "Close" answers 6. An unknown
    // identifier answers -1, as the check after the loop shows.
    EXPECT_EQ(yyrcstringcheck(tips[k].first), static_cast<int>(tips[k].second.size()) + 1);
    std::string text;
    EXPECT_TRUE(yyrcstringload(tips[k].first, text));
    EXPECT_EQ(text, tips[k].second);
  }
  EXPECT_EQ(yyrcstringcheck(40001), -1);
}

TEST_F(Resources, FieldsPerKindAndDialogsPerStyle) {
  // Whole maps are compared, so a kind or style that appears unexpectedly fails just as a wrong
  // count does. The expected figures add up to 920 fields in 81 dialogs; adding or removing a
  // single field means changing its kind's count here.
  std::map<int, int> kinds, styles;
  for (const int id : dialogs()) {
    rc_dialog d;
    ASSERT_TRUE(yyrcdialogload(id, d));
    ++styles[d.style];
    for (const rc_field& f : fields_of(id)) ++kinds[f.kind];
  }
  const std::map<int, int> expected_kinds = {
      {fk_label, 137}, {fk_picture, 1}, {fk_group, 119}, {fk_string, 18}, {fk_integer, 5},
      {fk_real, 70}, {fk_push, 88}, {fk_check, 263}, {fk_radio, 62}, {fk_option, 109},
      {fk_tab, 7}, {fk_progress, 1}, {fk_grid, 40}};
  EXPECT_EQ(kinds, expected_kinds);
  const std::map<int, int> expected_styles = {
      {ds_child, 32}, {ds_popup_close, 7}, {ds_popup_noclose, 2}, {ds_grid_columns, 40}};
  EXPECT_EQ(styles, expected_styles);
}

TEST_F(Resources, DialogSizesTitlesAndStyles) {
  struct Case { int id, width, height, style; const char* title; };
  const Case cases[] = {
      // The EoS pages and their tabs take the width of the main tab control
      // and the EoS tabs the height of their sub-tab control, so that every
      // grid row shows.
      {111, 290, 420, ds_child, ""}, {117, 280, 362, ds_child, ""}, {174, 280, 362, ds_child, ""},
      {160, 270, 355, ds_child, ""}, {119, 270, 274, ds_child, ""}, {136, 272, 234, ds_child, ""},
      {193, 272, 198, ds_child, ""}, {116, 388, 159, ds_popup_close, "About ..."},
      {161, 663, 260, ds_popup_noclose, "Preferences"}, {173, 653, 172, ds_child, ""},
      {176, 653, 172, ds_child, ""}, {166, 336, 88, ds_popup_close, "Export Conditions"},
      {182, 282, 79, ds_popup_close, "Define Vo"}, {181, 344, 121, ds_popup_close, "Define do"},
      {167, 302, 124, ds_popup_close, "Isotherm Dialog"},
      {169, 200, 90, ds_popup_noclose, "Working..."}, {164, 216, 52, ds_popup_close, "EoS Import File"},
      {165, 191, 88, ds_popup_close, "Plotting Options"}, {121, 272, 241, ds_child, ""},
      {112, 272, 228, ds_child, ""}, {172, 1000, 16, ds_grid_columns, ""}};
  // Sizes are in catalogue units, not pixels. The screenshot test expects one and a half pixels to
  // a unit, rounded: dialog 116, 388 by 159, gives a picture of 582 by 239. A size changed here
  // therefore changes the picture too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rc_dialog d;
    ASSERT_TRUE(yyrcdialogload(c.id, d));
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.style, c.style);
    EXPECT_EQ(d.title, c.title);
  }
}

// The layout the compiler works out keeps every field of every dialog inside
// it (the EoS pages' Plot frame stood one unit below their bottom edge).
TEST(ResourceSources, EveryDialogHoldsItsFields) {
  // All the source files are parsed into this one object, and the check and layout then work on
  // the whole. Each stage needs the previous one to have succeeded, so the assertions end the test
  // at the first error and print its message.
  rc::catalogue_source cat;
  std::string error;
  for (const char* name : {"lists.rc", "shell.rc", "preferences.rc", "dialogs.rc", "eos_pages.rc"})
    ASSERT_TRUE(rc::parse_catalogue_file(std::string(KORVAN_RESOURCE_DIR "/") + name, cat, error)) << error;
  ASSERT_TRUE(rc::check_catalogue(cat, error)) << error;
  std::vector<std::string> overflows;
  rc::layout_catalogue(cat, overflows);
  // Comparing with an empty list, rather than testing the size, makes a failure print the overflow
  // texts themselves.
  EXPECT_EQ(overflows, std::vector<std::string>{});
}

TEST_F(Resources, OptionListsKeepTheirExactTexts) {
  struct Case { int dialog, field, initial; std::vector<std::string> items; };
  // Texts are compared character by character, so the two spaces in "Salje  low-T" matter, as do
  // the doubled quotation marks in entries such as K"" further down.
  const std::vector<std::string> thermal6 = {"---- None ----", "Berman 1988", "Fei 1995",
                                             "Modified HP1998", "Kroll", "Salje  low-T"};
  std::vector<std::string> thermal9 = thermal6;
  // The longer list only appends to the shorter one, so the first six models keep the same
  // positions in both.
  thermal9.insert(thermal9.end(), {"HP 2011", "Mie-Gruneisen-Debye", "Einstein oscillator"});
  const Case cases[] = {
      {146, 1165, 1, thermal9},
      {128, 1089, 1, thermal6},
      {105, 1282, 1, thermal6},
      {117, 1198, 0, {"Pressure", "Temperature", "Strain", "Volume", "Volume/Vo", "Num. Data"}},
      {174, 1168, 0, {"Pressure", "Temperature", "Strain", "d", "d/do", "Num. Data"}},
      {117, 1199, 6, {"K", "Kp", "Kpp", "Pressure", "Norm. Press.", "P(obs-calc)", "Volume",
                      "Volume/Vo", "Alpha", "Cp", "Cv", "Cp, Cv"}},
      {120, 1189, 6, {"M", "M'", "M\"\"", "Pressure", "Norm. Press.", "P(obs-calc)", "b", "b/bo",
                      "Alpha"}},
      {104, 1173, 1, {"Vo", "Ko", "K'", "K\"\"", "dK/dT", "Alpha0", "Alpha1"}},
      {171, 1295, 2, {"do", "Mo", "M'", "M\"\"", "dM/dT", "Alpha0", "Alpha1"}},
      {178, 1271, 0, {"68.3", "90.0", "95.4", "99.0", "99.73", "99.99"}},
      {152, 1047, 1, {"---- None ----", "Murnaghan", "Birch-Murnaghan", "Vinet",
                      "Natural Strain", "Tait", "APL", "Kumar"}},
      {142, 1303, 1, {"---- None ----", "Linear dK/dT", "Hellfrich-Conn"}},
      {119, 1109, 0, {"1", "2", "3", "4", "5"}},
      {101, 9, 0, {"----", "Circle", "Triangle", "Square", "Cross", ""}},
      {107, 9, 0, {"----", "Circle", "Triangle", "Square", "Cross"}},
      {177, 4, 0, {"- None -", "Left", "Centre", "Right", "----------", "Top/Vert", "Top/Rot-",
                   "Top/Rot+", "Cent/Vert", "Cent/Rot-", "Cent/Rot+", "Bott/Vert", "Bott/Rot-",
                   "Bott/Rot+"}},
      {109, 3, 0, {"1", "2", "3"}},
      {165, 1125, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + " " + std::to_string(c.field));
    int initial = 0;
    EXPECT_EQ(menu(c.dialog, c.field, initial), c.items);
    // A negative value in the case table means that the initial selection is not compared, as for
    // the list of dialog 165, which has no items. An empty item does count: the list of 101 has
    // six items, that of 107 five.
    if (c.initial >= 0) {
      EXPECT_EQ(initial, c.initial);
    }
  }
}

TEST_F(Resources, EveryRadioGroupStartsWithItsFirstButtonAndNoCheckBoxTicked) {
  for (const int id : dialogs()) {
    SCOPED_TRACE(id);
    // A radio group is taken to be an unbroken run of radio buttons in field order. For a run of
    // three the expected states are 1, 0, 0. Two groups with no other field between them would be
    // seen as one, and the second group's ticked first button would fail. The flag starts afresh
    // for each dialog, so a group never continues from the previous one.
    bool previous_radio = false;
    for (const rc_field& f : fields_of(id)) {
      const bool radio = f.kind == fk_radio;
      if (radio) {
        EXPECT_EQ(yyrcfieldcheckbox(id, f.id), previous_radio ? 0 : 1) << f.id;
      }
      if (f.kind == fk_check) {
        EXPECT_EQ(yyrcfieldcheckbox(id, f.id), 0) << f.id;
      }
      previous_radio = radio;
    }
  }
}

TEST_F(Resources, EditFormatsRangesLengthsFontsAndColours) {
  struct Format { int dialog, field; const char* format; };
  const Format formats[] = {
      {166, 1104, "(F10.4)"}, {166, 1105, "(f10.4)"}, {166, 1110, "(f10.4)"},
      {158, 1166, "(f7.2)"}, {180, 9, "(f8.4)"}, {108, 2, "(f5.3)"}, {109, 2, "(f7.2)"}};
  for (const Format& f : formats) {
    std::string text;
    EXPECT_TRUE(yyrcfieldformatload(f.dialog, f.field, text));
    // The comparison is case-sensitive: "(F10.4)" and "(f10.4)" are different answers here,
    // although Fortran reads them alike.
    EXPECT_EQ(text, f.format) << f.dialog << " " << f.field;
  }
  struct Range { int dialog, field; double lo, hi; };
  // An upper limit of 2147483647 is the largest 32-bit signed integer, which a double holds
  // exactly, so plain equality is enough below.
  const Range ranges[] = {{119, 1023, 0, 2147483647}, {119, 1167, 0, 2147483647},
                          {180, 3, -1, 5}, {108, 3, 0, 1}, {109, 2, 0, 5000},
                          {121, 1036, 0, 2147483647}};
  for (const Range& r : ranges) {
    double lo = 0, hi = 0;
    EXPECT_TRUE(yyrcfieldrange(r.dialog, r.field, lo, hi));
    EXPECT_EQ(lo, r.lo);
    EXPECT_EQ(hi, r.hi);
  }
  EXPECT_EQ(yyrcfieldlength(177, 1), 80);
  EXPECT_EQ(yyrcfieldlength(108, 1), 40);
  EXPECT_EQ(yyrcfontcount(), 3);
  const std::array<std::pair<int, int>, 3> fonts = {{{1, 10}, {0, 12}, {1, 18}}};
  // Fonts are numbered from 1 in the catalogue and from 0 in the array, so font 3 is compared with
  // fonts[2].
  for (int k = 1; k <= 3; ++k) {
    int style = 0, size = 0;
    EXPECT_TRUE(yyrcfontlist(k, style, size));
    EXPECT_EQ(std::make_pair(style, size), fonts[k - 1]);
  }
  EXPECT_EQ(yyrcfieldfont(116, 1130), 1);
  EXPECT_EQ(yyrcfieldfont(116, 1131), 2);
  EXPECT_EQ(yyrcfieldfont(169, 1024), 3);
  int fg = 0, bg = 0;
  EXPECT_TRUE(yyrcfieldcolour(116, 1009, fg, bg));
  EXPECT_EQ(fg, 16711680);
  EXPECT_EQ(bg, -1);
}

// The identifiers of module resid name fields of the kinds the code expects,
// in the dialogs it selects; the 30 parameter grids use their own columns.
TEST_F(Resources, ResidIdentifiersNameTheCataloguesFields) {
  // Entries 1 to 5 of the three resid tables belong together: index k gives a main page, the
  // controls of its EoS tabs and those of its V-CV tab. Reordering one table without the others
  // breaks the lookups below.
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("plot kind " + std::to_string(k));
    const auto& p = resid::eos_pages[k];
    const auto& e = resid::eos_tabs[k];
    const auto& v = resid::vcv_tabs[k];
    EXPECT_EQ(field(p.page, p.data_box).caption, "Experimental Data");
    for (const int g : p.groups) EXPECT_EQ(field(p.page, g).kind, fk_check);
    EXPECT_EQ(field(p.page, p.set_reference).kind, fk_push);
    std::vector<rc_tab_page> pages;
    ASSERT_TRUE(yyrcfieldtabload(p.page, p.tab, pages));
    // Must be an assertion, because the lines below index pages 0 to 3. The three EoS tabs come
    // first, labelled from 1, and the V-CV tab is last.
    ASSERT_EQ(pages.size(), 4u);
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(pages[t].dialog, p.eos_tabs[t]);
      EXPECT_EQ(pages[t].label, "EoS" + std::to_string(t + 1));
    }
    EXPECT_EQ(pages[3].dialog, p.vcv_tab);
    EXPECT_EQ(pages[3].label, "V-CV");
    for (const int id : {p.x_menu, p.y_menu}) EXPECT_EQ(field(p.page, id).kind, fk_option);
    EXPECT_EQ(field(p.page, p.show_data).caption, "Experimental Data");
    EXPECT_EQ(field(p.page, p.show_curves).caption, "EoS Curves");
    EXPECT_EQ(field(p.page, p.isotherms).caption, "Isothermal Curves");
    EXPECT_EQ(field(p.page, p.preferences).caption, "Preferences");
    // The three EoS tabs of a page use the same control identifiers, so each identifier in e is
    // looked up in three dialogs. Only the grids' column dialogs differ from tab to tab.
    for (int t = 0; t < 3; ++t) {
      const int tab = p.eos_tabs[t];
      SCOPED_TRACE(tab);
      EXPECT_EQ(field(tab, e.active).caption, "Active");
      for (const int id : {e.load, e.save, e.export_eos}) {
        EXPECT_NE(field(tab, id).style & fs_image, 0);
        // The accessor answers an image number that can be handed to yyrcimageload; a positive one
        // shows that a picture of this size exists for the button.
        EXPECT_GT(yyrcimagecheck(id, 2, 16, 16), 0);
      }
      EXPECT_NE(field(tab, e.export_eos).style & fs_default, 0);
      for (const int id : {e.group, e.model, e.thermal, e.cross}) EXPECT_EQ(field(tab, id).kind, fk_option);
      EXPECT_EQ(field(tab, e.order[0]).caption, "2nd");
      EXPECT_EQ(field(tab, e.temp_ref).kind, fk_real);
      EXPECT_EQ(field(tab, e.q_compromise).caption, "q-compromise");
      EXPECT_NE(field(tab, e.estimate).style & fs_pushlike, 0);
      EXPECT_NE(field(tab, e.fit).style & fs_pushlike, 0);
      EXPECT_EQ(field(tab, e.sig_p).caption, "sig_P");
      EXPECT_EQ(field(tab, e.sig_t).caption, "sig_T");
      // A zero means that this plot kind has no such field. Looking it up anyway would make
      // field() report a failure.
      if (e.direction != 0) {
        EXPECT_EQ(field(tab, e.direction).kind, fk_string);
      }
      struct Grid { int id, rows, columns; const char* format; };
      // Only the first plot kind has five rows in its pressure grid and the capital, wider format
      // in its thermal grid. Two grids on each of three tabs for five kinds give the 30 grids, and
      // the column dialog is indexed by tab so that each grid is checked against its own.
      const Grid grids[] = {
          {e.pressure_grid, k == 1 ? 5 : 4, e.pressure_columns[t], "(f12.4)"},
          {e.thermal_grid, 10, e.thermal_columns[t], k == 1 ? "(F15.4)" : "(F12.4)"}};
      for (const Grid& g : grids) {
        int cols = 0, rows = 0, coldialog = 0, width = 0;
        yyrcfieldgridcheck(tab, g.id, cols, rows, coldialog, width);
        EXPECT_EQ(cols, 2);
        EXPECT_EQ(rows, g.rows);
        EXPECT_EQ(coldialog, g.columns);
        std::string format;
        EXPECT_TRUE(yyrcfieldformatload(g.columns, 1, format));
        EXPECT_EQ(format, g.format);
        EXPECT_EQ(field(g.columns, 1).caption, "Value");
        EXPECT_EQ(field(g.columns, 2).kind, fk_check);
      }
    }
    for (const int id : v.eos) EXPECT_EQ(field(p.vcv_tab, id).kind, fk_check);
    EXPECT_EQ(field(p.vcv_tab, v.x_label).caption, "X-axis:");
    EXPECT_EQ(field(p.vcv_tab, v.y_label).caption, "Y-axis:");
    for (const int id : {v.x_menu, v.y_menu, v.confidence}) EXPECT_EQ(field(p.vcv_tab, id).kind, fk_option);
  }
  EXPECT_EQ(field(118, 1419).caption, "Plot: [uvw]=[1 0 0]");
  EXPECT_EQ(field(123, 1161).caption, "Plot: [uvw]=[0 0 1]");
  EXPECT_EQ(field(174, 1053).caption, "Plot");
}

TEST_F(Resources, ToolbarsAndImages) {
  struct Bar { int id, size; std::vector<int> commands; int strip_width; };
  // Zeros in a command list have no picture but count as entries. The first bar has ten entries,
  // seven of them commands, so its strip is 7 * 32 = 224 wide; the second has nine entries and
  // five commands, giving 5 * 16 = 80. Adding a command therefore means widening the strip as
  // well.
  const Bar bars[] = {
      {30101, 32, {40102, 40101, 40103, 0, 40108, 0, 40002, 40004, 0, 40005}, 224},
      {30102, 16, {40109, 0, 40104, 0, 40110, 0, 40105, 0, 40106}, 80}};
  for (const Bar& b : bars) {
    SCOPED_TRACE(b.id);
    int n = 0, w = 0, h = 0;
    yyrctoolbarcheck(b.id, n, w, h);
    EXPECT_EQ(n, static_cast<int>(b.commands.size()));
    EXPECT_EQ(w, b.size);
    EXPECT_EQ(h, b.size);
    std::vector<int> commands;
    EXPECT_TRUE(yyrctoolbarload(b.id, commands));
    EXPECT_EQ(commands, b.commands);
    rc_image im;
    // The image is found in two steps: the check turns identifier, type and size into an image
    // number, and the load takes that number. The strips are asked for as type 1, the icons below
    // as type 2.
    ASSERT_TRUE(yyrcimageload(yyrcimagecheck(b.id, 1, b.strip_width, b.size), im));
    EXPECT_EQ(im.width, b.strip_width);
    EXPECT_EQ(im.height, b.size);
  }
  struct Icon { int id, size; };
  for (const Icon& i : {Icon{-1, 64}, Icon{1170, 64}, Icon{1237, 16}, Icon{1190, 16}, Icon{1277, 16}}) {
    SCOPED_TRACE(i.id);
    rc_image im;
    ASSERT_TRUE(yyrcimageload(yyrcimagecheck(i.id, 2, i.size, i.size), im));
    EXPECT_EQ(im.width, i.size);
    EXPECT_EQ(im.height, i.size);
    // Pixels are stored one element each, so a 64 by 64 icon must hold 4096 of them.
    EXPECT_EQ(im.pixels.size(), static_cast<std::size_t>(i.size * i.size));
  }
  // The five Load icons are one picture.
  rc_image a, b;
  ASSERT_TRUE(yyrcimageload(yyrcimagecheck(1237, 2, 16, 16), a));
  ASSERT_TRUE(yyrcimageload(yyrcimagecheck(1409, 2, 16, 16), b));
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(active_catalogue().IMAGES.size() / kImageInts, 19u);
}
