// The accessors over the compiled test catalogue (gui/kit/test/test_catalogue.rc).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/catalogue.hpp"
#include "kit/catalogue_source.hpp"

using namespace winkit;

namespace {

// EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so need a
// void function. After a failed load the test goes on with whatever the vector holds, so callers
// check the size or the pointer before they rely on it.
std::vector<rc_field> fields_of(int dialog) {
  std::vector<rc_field> f;
  EXPECT_TRUE(yyrcfieldload(dialog, f));
  return f;
}

// The pointer refers into the caller's vector and is good only while that vector lives unchanged.
// The first match in stored order wins; nullptr means the dialog has no such field.
const rc_field* field(const std::vector<rc_field>& fs, int id) {
  for (const auto& f : fs)
    if (f.id == id) return &f;
  return nullptr;
}

}  // namespace

TEST(CatalogueAccessors, UnknownDialogOrFieldAnswersMinusOne) {
  // The outputs start at 0, a value the failed lookups must replace, so the first -1 read back
  // shows that the call wrote it.
  int a = 0, b = 0, c = 0, d = 0;
  yyrcdialogcheck(999, a, b);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
  rc_dialog dl;
  EXPECT_FALSE(yyrcdialogload(999, dl));
  std::vector<rc_field> fs;
  EXPECT_FALSE(yyrcfieldload(999, fs));
  // A field the dialog lacks, and a field of another dialog, find nothing.
  struct where { int dialog, field; };
  // The three pairs miss in different ways: no dialog 999, no field 9999 in dialog 201, and field
  // 1043, which belongs to 201, asked of 202. The last fails if a lookup goes by the field
  // identifier alone.
  for (const where w : {where{999, 1043}, where{201, 9999}, where{202, 1043}}) {
    SCOPED_TRACE(std::to_string(w.dialog) + "/" + std::to_string(w.field));
    yyrcfieldmenucheck(w.dialog, w.field, a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    yyrcfieldtabcheck(w.dialog, w.field, a, b);
    EXPECT_EQ(a, -1);
    yyrcfieldgridcheck(w.dialog, w.field, a, b, c, d);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(yyrcfieldformatcheck(w.dialog, w.field), -1);
    EXPECT_EQ(yyrcfieldlength(w.dialog, w.field), -1);
    EXPECT_EQ(yyrcfieldfont(w.dialog, w.field), -1);
    // A missing field answers 0 here, not -1, so the result alone can't tell it from a box that is
    // off.
    EXPECT_EQ(yyrcfieldcheckbox(w.dialog, w.field), 0);
    double lo = 0, hi = 0;
    EXPECT_FALSE(yyrcfieldrange(w.dialog, w.field, lo, hi));
  }
  yyrctoolbarcheck(30103, a, b, c);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(yyrcstringcheck(40001), -1);
  EXPECT_EQ(yyrcmenucheck(30002), -1);
  EXPECT_EQ(yyrcimagecheck(1171, 2, 16, 16), -1);
  // Identifiers are looked up per kind of resource: 30001 is a menu and 40101 below has a string,
  // yet neither has an accelerator table or a prompt.
  EXPECT_EQ(yyrcaccelcheck(30001), -1);
  EXPECT_EQ(yyrcpromptcheck(40101), -1);
}

TEST(CatalogueAccessors, DialogRecordAndFieldsInTabOrder) {
  int n = 0, lt = 0;
  yyrcdialogcheck(201, n, lt);
  EXPECT_EQ(n, 26);
  // Text lengths are reported as one more than the character count: the 15 characters of the title
  // give 16.
  EXPECT_EQ(lt, static_cast<int>(std::string("Kit Test Dialog").size()) + 1);
  rc_dialog d;
  ASSERT_TRUE(yyrcdialogload(201, d));
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, 420);
  EXPECT_EQ(d.style, ds_popup_close);
  EXPECT_EQ(d.title, "Kit Test Dialog");
  // The same record is used again on purpose: the title left from 201 must be replaced by an empty
  // one.
  ASSERT_TRUE(yyrcdialogload(202, d));
  EXPECT_EQ(d.title, "");
  EXPECT_EQ(d.style, ds_child);

  const auto fs = fields_of(201);
  // Fatal, since the loop below indexes fs by the 26 expected kinds.
  ASSERT_EQ(fs.size(), 26u);
  const std::vector<int> kinds = {fk_push,   fk_push,  fk_label, fk_picture, fk_group, fk_label,
                                  fk_string, fk_label, fk_integer, fk_label, fk_real, fk_label,
                                  fk_real,   fk_group, fk_radio, fk_radio,  fk_check, fk_check,
                                  fk_push,   fk_push,  fk_label, fk_option, fk_option, fk_option,
                                  fk_tab,    fk_grid};
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(fs[k].kind, kinds[k]);
  }
  EXPECT_EQ(fs[10].id, 1104);
  EXPECT_EQ(fs[12].id, 1105);
  // Masked, so this button may carry other style bits as well; the comparisons below take the
  // whole style and allow no further bit.
  EXPECT_EQ(field(fs, 1)->style & fs_default, fs_default);
  EXPECT_EQ(field(fs, 1108)->style, fs_disabled);
  EXPECT_EQ(field(fs, 1237)->style, fs_image);
  EXPECT_EQ(field(fs, 1056)->style, fs_pushlike);
  EXPECT_EQ(field(fs, 1270)->style, fs_text_left);
  EXPECT_EQ(field(fs, 1023)->style, fs_readonly);
}

TEST(CatalogueAccessors, FieldWithoutCaptionHasAnEmptyCaption) {
  const auto fs = fields_of(201);
  // Each uncaptioned field sits just before a captioned one, whose text it must not take.
  for (const int id : {1170, 1043, 1109, 1125, 1011, 1026}) {
    SCOPED_TRACE(id);
    ASSERT_NE(field(fs, id), nullptr);
    EXPECT_EQ(field(fs, id)->caption, "");
  }
  EXPECT_EQ(field(fs, 1130)->caption, "Every kind of field");
  EXPECT_EQ(field(fs, 1104)->caption, "0.0000");
  EXPECT_EQ(field(fs, 1017)->caption, "initial text");
  // The vector is a temporary that lives to the end of the full expression, so the pointer is
  // still good while the captions are compared. Storing the pointer for a later statement would
  // leave it dangling.
  EXPECT_EQ(field(fields_of(202), 1384)->caption, "");
  // The accented letter is the single byte E9, not a two-byte UTF-8 sequence. The escape ends
  // there because r is no hex digit.
  EXPECT_EQ(field(fields_of(203), 1002)->caption, "Temp\xe9rature");
}

// Identifier 1270 is a check box in 201 and 202 and a label in 203. Kind, caption and style must
// come from the record of the dialog asked for.
TEST(CatalogueAccessors, OneFieldIdentifierInTwoDialogsIsTwoRecords) {
  struct row { int dialog, kind; const char* caption; int style; };
  const row rows[] = {
      {201, fk_check, "Least Square Fitting Information on window", fs_text_left},
      {202, fk_check, "Active", 0},
      {203, fk_label, "A label with the check box's identifier", 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.dialog);
    const auto fs = fields_of(r.dialog);
    const rc_field* f = field(fs, 1270);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, r.kind);
    EXPECT_EQ(f->caption, r.caption);
    EXPECT_EQ(f->style, r.style);
  }
}

TEST(CatalogueAccessors, OptionListsFormatsRangesAndExtras) {
  struct menu_case { int dialog, field, initial; std::vector<std::string> items; };
  // Item texts are expected verbatim, including the double space in "Salje  low-T" and the two
  // quote characters after M.
  const menu_case menus[] = {
      {201, 1043, 2, {"----", "Solid", "Dotted", "Dashed", "DotDash"}},
      {201, 1109, 0, {"1", "2", "3", "4", "5", "All"}},
      {201, 1125, 0, {}},
      {203, 1047, 1, {"---- None ----", "Salje  low-T", "M\"\""}},
      {204, 5, 0, {"----", "Solid", "Dotted", "Dashed", "DotDash"}}};
  for (const auto& m : menus) {
    SCOPED_TRACE(std::to_string(m.dialog) + "/" + std::to_string(m.field));
    int n = 0, initial = 0;
    yyrcfieldmenucheck(m.dialog, m.field, n, initial);
    EXPECT_EQ(n, static_cast<int>(m.items.size()));
    EXPECT_EQ(initial, m.initial);
    std::vector<std::string> items;
    // Field 1125 has an empty list, and its load still succeeds with a count of 0. Only a field
    // that isn't found answers -1.
    ASSERT_TRUE(yyrcfieldmenuload(m.dialog, m.field, items));
    EXPECT_EQ(items, m.items);
  }

  std::string fmt;
  // Counted like the dialog title: the 7 characters of "(f10.4)" plus one.
  EXPECT_EQ(yyrcfieldformatcheck(201, 1104), 8);
  ASSERT_TRUE(yyrcfieldformatload(201, 1104, fmt));
  EXPECT_EQ(fmt, "(f10.4)");
  ASSERT_TRUE(yyrcfieldformatload(201, 1105, fmt));
  // The letter case of a format is kept, so F isn't folded to f.
  EXPECT_EQ(fmt, "(F10.4)");
  ASSERT_TRUE(yyrcfieldformatload(204, 3, fmt));
  EXPECT_EQ(fmt, "(f7.2)");

  double lo = 0, hi = 0;
  ASSERT_TRUE(yyrcfieldrange(201, 1023, lo, hi));
  EXPECT_EQ(lo, 0.0);
  // The largest 32-bit signed integer, which a double holds exactly, so plain equality is enough.
  EXPECT_EQ(hi, 2147483647.0);
  ASSERT_TRUE(yyrcfieldrange(204, 2, lo, hi));
  EXPECT_EQ(hi, 10.0);
  EXPECT_EQ(yyrcfieldlength(201, 1017), 20);
  EXPECT_EQ(yyrcfieldlength(204, 4), 80);
  EXPECT_EQ(yyrcfieldcheckbox(201, 1044), 1);
  EXPECT_EQ(yyrcfieldcheckbox(201, 1045), 0);
  EXPECT_EQ(yyrcfieldcheckbox(201, 1270), 0);
  EXPECT_EQ(yyrcfieldfont(201, 1130), 1);
  int fg = 0, bg = 0;
  ASSERT_TRUE(yyrcfieldcolour(201, 1130, fg, bg));
  EXPECT_EQ(fg, 16711680);
  // One colour may be unset: it reads -1 while the call still succeeds.
  EXPECT_EQ(bg, -1);
  EXPECT_FALSE(yyrcfieldcolour(201, 1024, fg, bg));
  // The failed call has to overwrite the colour left in fg by the call before it.
  EXPECT_EQ(fg, -1);

  ASSERT_EQ(yyrcfontcount(), 3);
  const int fonts[3][2] = {{1, 10}, {0, 12}, {1, 18}};
  // Fonts are numbered from 1, so font k is compared with row k - 1, and 4 is the first number
  // past the end.
  for (int k = 1; k <= 3; ++k) {
    int style = -1, size = -1;
    ASSERT_TRUE(yyrcfontlist(k, style, size));
    EXPECT_EQ(style, fonts[k - 1][0]);
    EXPECT_EQ(size, fonts[k - 1][1]);
  }
  int style = 0, size = 0;
  EXPECT_FALSE(yyrcfontlist(4, style, size));
}

TEST(CatalogueAccessors, TabControlPages) {
  int n = 0, first = 0;
  yyrcfieldtabcheck(201, 1011, n, first);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(first, 1);
  std::vector<rc_tab_page> pages;
  ASSERT_TRUE(yyrcfieldtabload(201, 1011, pages));
  ASSERT_EQ(pages.size(), 2u);
  // A page names the dialog that holds its fields, so its content is loaded by that identifier
  // like any other dialog's.
  EXPECT_EQ(pages[0].dialog, 202);
  EXPECT_EQ(pages[0].label, "Page One");
  EXPECT_EQ(pages[1].dialog, 203);
  EXPECT_EQ(pages[1].label, "Page Two");
}

TEST(CatalogueAccessors, GridRowLabelsAreBlankBeyondTheLabelledRows) {
  int cols = 0, rows = 0, coldialog = 0, width = 0;
  yyrcfieldgridcheck(201, 1026, cols, rows, coldialog, width);
  EXPECT_EQ(cols, 6);
  EXPECT_EQ(rows, 500);
  EXPECT_EQ(coldialog, 204);
  EXPECT_EQ(width, 20);
  std::vector<std::string> labels;
  ASSERT_TRUE(yyrcfieldgridload(201, 1026, labels));
  // There is one entry for each of the 500 rows, labelled or not: row 10 reads "10" and row 11 is
  // an empty string.
  ASSERT_EQ(labels.size(), 500u);
  for (int r = 1; r <= 500; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(labels[static_cast<std::size_t>(r - 1)], r <= 10 ? std::to_string(r) : "");
  }
  // The column dialog's fields are the columns: heading and cell kind.
  const auto columns = fields_of(204);
  ASSERT_EQ(columns.size(), 6u);
  const std::pair<int, const char*> expected[] = {{fk_check, "A"},      {fk_integer, "G"},
                                                  {fk_real, "Temp(K)"}, {fk_string, "Legend"},
                                                  {fk_option, "Style"}, {fk_check, "..."}};
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(columns[k].kind, expected[k].first);
    EXPECT_EQ(columns[k].caption, expected[k].second);
  }
  rc_dialog d;
  ASSERT_TRUE(yyrcdialogload(204, d));
  EXPECT_EQ(d.style, ds_grid_columns);
}

TEST(CatalogueAccessors, ToolbarsAndTheirTwelveTooltips) {
  struct bar { int id, size; std::vector<int> commands; };
  // A 0 is a separator and counts as an entry: the first bar has 10 entries with 7 buttons, the
  // second 9 with 5, which makes the twelve tooltips.
  const bar bars[] = {
      {30101, 32, {40102, 40101, 40103, 0, 40108, 0, 40002, 40004, 0, 40005}},
      {30102, 16, {40109, 0, 40104, 0, 40110, 0, 40105, 0, 40106}}};
  for (const auto& b : bars) {
    SCOPED_TRACE(b.id);
    int n = 0, w = 0, h = 0;
    yyrctoolbarcheck(b.id, n, w, h);
    EXPECT_EQ(n, static_cast<int>(b.commands.size()));
    EXPECT_EQ(w, b.size);
    EXPECT_EQ(h, b.size);
    std::vector<int> commands;
    ASSERT_TRUE(yyrctoolbarload(b.id, commands));
    EXPECT_EQ(commands, b.commands);
  }
  const std::pair<int, std::string> tips[] = {
      {40101, "Close"},       {40102, "Open data file"}, {40103, "Save"},
      {40005, "Exit of program"}, {40002, "Help"},        {40105, "Print Plot"},
      {40106, "Reset Plot"},  {40104, "Preferences"},    {40110, "Export Plot"},
      {40109, "Mark Point"},  {40108, "Calculator for EoS"}, {40004, "About..."}};
  for (const auto& [id, text] : tips) {
    SCOPED_TRACE(id);
    EXPECT_EQ(yyrcstringcheck(id), static_cast<int>(text.size()) + 1);
    std::string got;
    ASSERT_TRUE(yyrcstringload(id, got));
    EXPECT_EQ(got, text);
  }
  // Every button command but the separators has its tooltip.
  for (const auto& b : bars) {
    for (const int c : b.commands) {
      if (c != 0) {
        // An empty string would give a length of 1 and a missing one -1, so more than 1 means
        // there is text to show.
        EXPECT_GT(yyrcstringcheck(c), 1) << c;
      }
    }
  }
}

TEST(CatalogueAccessors, MenuItemsWithTheirNesting) {
  // The menu is a flat list linked by positions that count from 1, with 0 for none. "File" has
  // child 2, which is items[1], and next 6, which is items[5], "Exit"; "About..." has next 0 and
  // ends its level.
  ASSERT_EQ(yyrcmenucheck(30001), 6);
  std::vector<rc_menu_item> items;
  ASSERT_TRUE(yyrcmenuload(30001, items));
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].text, "File");
  EXPECT_EQ(items[0].child, 2);
  EXPECT_EQ(items[0].next, 6);
  EXPECT_EQ(items[1].command, 40002);
  EXPECT_EQ(items[1].next, 3);
  EXPECT_EQ(items[3].command, 0);
  EXPECT_EQ(items[4].text, "About...");
  EXPECT_EQ(items[4].next, 0);
  EXPECT_EQ(items[5].text, "Exit");
  EXPECT_EQ(items[5].command, 40005);
}

TEST(CatalogueAccessors, ImageUnpacksToThePixelsOfItsFile) {
  rc::image_def file;
  std::string error;
  const std::string rc = KIT_TEST_CATALOGUE;
  // The picture is looked for beside the catalogue. Without a slash rfind gives npos, npos + 1
  // wraps to 0, and the bare file name is left.
  ASSERT_TRUE(rc::read_image_file(rc.substr(0, rc.rfind('/') + 1) + "working16.ppm", file, error))
      << error;
  // Whatever size is wanted, even 0, the 16 by 16 picture is found and comes back unscaled.
  for (const int wanted : {16, 64, 8, 0}) {
    SCOPED_TRACE(wanted);
    // The result is a record number to hand to yyrcimageload, not the image's identifier.
    const int r = yyrcimagecheck(1170, 2, wanted, wanted);
    ASSERT_GT(r, 0);
    rc_image im;
    ASSERT_TRUE(yyrcimageload(r, im));
    EXPECT_EQ(im.id, 1170);
    EXPECT_EQ(im.kind, 2);
    EXPECT_EQ(im.width, 16);
    EXPECT_EQ(im.height, 16);
    EXPECT_EQ(im.pixels, file.pixels);
  }
  EXPECT_EQ(yyrcimagecheck(1170, 1, 16, 16), -1);  // no strip of that identifier
  // The top byte is the opacity and the lowest is blue: FF, then 00, 00 and 80.
  EXPECT_EQ(file.pixels[0], 0xFF000080u);           // opaque dark blue corner
  rc_image im;
  EXPECT_FALSE(yyrcimageload(2, im));
}

TEST(CatalogueAccessors, NoProgressBarsTreeViewsAcceleratorsOrPrompts) {
  // Starting at 1 makes the clearing visible: outputs left alone would add up to 3.
  int lo = 1, hi = 1, step = 1;
  EXPECT_FALSE(yyrcfieldprogressbar(1026, lo, hi, step));
  EXPECT_EQ(lo + hi + step, 0);
  EXPECT_EQ(yyrcfieldtreeview(1026), -1);
  std::string text;
  EXPECT_FALSE(yyrcaccelload(30001, text));
  // A failed load leaves a single blank in the text, not an empty string.
  EXPECT_EQ(text, " ");
  EXPECT_FALSE(yyrcpromptload(40101, text));
  EXPECT_EQ(text, " ");
}

TEST(CatalogueLayout, FieldsLieInsideTheirDialogAndFrameWithoutOverlap) {
  // Dialog 204 is left out because its fields are grid columns, not controls placed on a page.
  for (const int id : {201, 202, 203}) {
    SCOPED_TRACE(id);
    rc_dialog d;
    ASSERT_TRUE(yyrcdialogload(id, d));
    const auto fs = fields_of(id);
    const rc_field* frame = nullptr;
    for (std::size_t i = 0; i < fs.size(); ++i) {
      const rc_field& f = fs[i];
      SCOPED_TRACE(f.id);
      EXPECT_GE(f.x, 0);
      EXPECT_GE(f.y, 0);
      EXPECT_GT(f.width, 0);
      EXPECT_GT(f.height, 0);
      EXPECT_LE(f.x + f.width, d.width);
      EXPECT_LE(f.y + f.height, d.height);
      // The latest group in stored order becomes the frame for the fields after it, so a group has
      // to come before the fields it encloses. Fields that start at or below its bottom edge, and
      // fields 1 and 2, aren't held to it.
      if (f.kind == fk_group) frame = &f;
      else if (frame && f.y < frame->y + frame->height && f.id != 1 && f.id != 2) {
        EXPECT_GE(f.x, frame->x);
        EXPECT_LE(f.x + f.width, frame->x + frame->width);
        EXPECT_LE(f.y + f.height, frame->y + frame->height);
      }
      for (std::size_t j = 0; j < i; ++j) {
        const rc_field& g = fs[j];
        // A group surrounds its fields by design, so it takes no part in the overlap check.
        if (f.kind == fk_group || g.kind == fk_group) continue;
        // Touching edges count as apart: with g at x 10 and 20 wide, f may start at 30, but at 29
        // it overlaps unless the two are clear of each other vertically.
        const bool apart = f.x >= g.x + g.width || g.x >= f.x + f.width ||
                           f.y >= g.y + g.height || g.y >= f.y + f.height;
        EXPECT_TRUE(apart) << "overlaps field " << g.id;
      }
    }
  }
}
