// The catalogue compiler: source -> tables -> accessors, the generated C++,
// the closing records of the storage form, and messages for bad sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "kit/catalogue.hpp"
#include "kit/catalogue_source.hpp"

using namespace winkit;

namespace {

// Compiles a source text into a store, as winkit_rcc does.
bool compile(const std::string& text, rc::catalogue_store& store, std::string& error,
             const std::string& dir = "") {
  // The four steps must run in this order: the tables are built from positions that the layout
  // writes into the catalogue. Only parsing and checking can fail, and they fill error; the layout
  // is called here without an overflow list, so fields that do not fit go unreported.
  rc::catalogue_source cat;
  // The name test.rc only labels messages, since the text comes from memory; dir is where image
  // files named in the text are looked up.
  if (!rc::parse_catalogue(text, "test.rc", dir, cat, error)) return false;
  if (!rc::check_catalogue(cat, error)) return false;
  rc::layout_catalogue(cat);
  rc::build_tables(cat, store);
  return true;
}

// Makes the accessors read a store for the life of the object.
struct use_store {
  // The accessors are handed the address of this member, so the object must stay in place while it
  // is selected.
  catalogue_tables view;
  explicit use_store(const rc::catalogue_store& s) : view(s.view()) { select_catalogue(&view); }
  // Clears the selection instead of putting back an earlier one, so two of these objects must not
  // overlap in one scope.
  ~use_store() { select_catalogue(nullptr); }
};

// Compares element by element because std::span has no == of its own. The sizes are tested first:
// this form of std::equal reads as many elements of b as a has.
template <class A, class B>
bool same(const A& a, const B& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

// Builds the tables again in this process from the file KIT_TEST_CATALOGUE names and compares them
// with those linked in as C++, so both must come from the same source text.
TEST(CatalogueCompiler, GeneratedTablesEqualTheTablesOfTheSource) {
  rc::catalogue_source cat;
  std::string error;
  ASSERT_TRUE(rc::parse_catalogue_file(KIT_TEST_CATALOGUE, cat, error)) << error;
  ASSERT_TRUE(rc::check_catalogue(cat, error)) << error;
  rc::layout_catalogue(cat);
  rc::catalogue_store s;
  rc::build_tables(cat, s);
  const catalogue_tables& c = compiled_catalogue();
  const catalogue_tables v = s.view();
  EXPECT_TRUE(same(c.DIALOG, v.DIALOG));
  EXPECT_TRUE(same(c.FIELD, v.FIELD));
  EXPECT_TRUE(same(c.MENU, v.MENU));
  EXPECT_TRUE(same(c.IOPTPOS, v.IOPTPOS));
  EXPECT_TRUE(same(c.TABCTRL, v.TABCTRL));
  EXPECT_TRUE(same(c.TAB, v.TAB));
  EXPECT_TRUE(same(c.GRID, v.GRID));
  EXPECT_TRUE(same(c.ILABPOS, v.ILABPOS));
  EXPECT_TRUE(same(c.FORMAT, v.FORMAT));
  EXPECT_TRUE(same(c.LENGTH, v.LENGTH));
  EXPECT_TRUE(same(c.ICHECK, v.ICHECK));
  EXPECT_TRUE(same(c.FONT, v.FONT));
  EXPECT_TRUE(same(c.XFONT, v.XFONT));
  EXPECT_TRUE(same(c.COLOUR, v.COLOUR));
  EXPECT_TRUE(same(c.TOOLBAR, v.TOOLBAR));
  EXPECT_TRUE(same(c.IBUTTON, v.IBUTTON));
  EXPECT_TRUE(same(c.SLIST, v.SLIST));
  EXPECT_TRUE(same(c.IMAGES, v.IMAGES));
  EXPECT_TRUE(same(c.IPIXEL, v.IPIXEL));
  EXPECT_TRUE(same(c.MENUS, v.MENUS));
  EXPECT_TRUE(same(c.ITEMS, v.ITEMS));
  // A fatal check, because the loop indexes both tables with the size of the first. The bounds are
  // compared exactly, so the generated C++ has to spell them with enough digits to give the same
  // value again.
  ASSERT_EQ(c.RANGE.size(), v.RANGE.size());
  for (std::size_t k = 0; k < c.RANGE.size(); ++k) {
    EXPECT_EQ(c.RANGE[k].id, v.RANGE[k].id);
    EXPECT_EQ(c.RANGE[k].lowest, v.RANGE[k].lowest);
    EXPECT_EQ(c.RANGE[k].highest, v.RANGE[k].highest);
  }
  // The text tables compare by length and content, so zero bytes inside them count too.
  EXPECT_EQ(c.CTITLES, v.CTITLES);
  EXPECT_EQ(c.CONTENT, v.CONTENT);
  EXPECT_EQ(c.COPTIONS, v.COPTIONS);
  EXPECT_EQ(c.CLABELS, v.CLABELS);
  EXPECT_EQ(c.CTABS, v.CTABS);
  EXPECT_EQ(c.CFORMAT, v.CFORMAT);
  EXPECT_EQ(c.CSTRING, v.CSTRING);
}

// An entry holds only where its data starts; the start in the next record tells where it ends. The
// closing record supplies that for the last entry, so its pointers must lie just past the data.
// Positions count from 1, hence the many "+ 1" below.
TEST(CatalogueCompiler, StorageFormEndsEachPointingTableWithAClosingRecord) {
  const catalogue_tables& t = compiled_catalogue();
  // Reads one item, counted from 1, of the last record of a table with n integers per record. With
  // 100 integers and n = 20, item 2 is table[100 - 20 + 1], that is table[81]. The table must hold
  // at least one record.
  auto last = [](std::span<const int> table, int n, int item) {
    return table[table.size() - static_cast<std::size_t>(n) + static_cast<std::size_t>(item - 1)];
  };
  // One less than the number of records, as the closing record is no field. Position nfields + 1
  // is therefore the closing record of FIELD itself.
  const int nfields = static_cast<int>(t.FIELD.size()) / kFieldInts - 1;
  // Both must be whole numbers of records, or last() would read across a record boundary.
  ASSERT_EQ(t.DIALOG.size() % kDialogInts, 0u);
  ASSERT_EQ(t.FIELD.size() % kFieldInts, 0u);
  EXPECT_EQ(t.DIALOG.size() / kDialogInts, 5u);  // four dialogs and the closing record
  EXPECT_EQ(last(t.DIALOG, kDialogInts, 1), kClosingId);
  EXPECT_EQ(last(t.DIALOG, kDialogInts, 2), nfields + 1);
  EXPECT_EQ(last(t.DIALOG, kDialogInts, 9), static_cast<int>(t.CTITLES.size()) + 1);
  // No + 1 here: the record count of MENU already includes its closing record, so it is that
  // record's position. The same holds for GRID below.
  EXPECT_EQ(last(t.DIALOG, kDialogInts, 16), static_cast<int>(t.MENU.size()) / kMenuInts);
  EXPECT_EQ(last(t.DIALOG, kDialogInts, 19), static_cast<int>(t.GRID.size()) / kGridInts);
  // RANGE is counted in entries, and the pointer goes one past the last of them.
  EXPECT_EQ(last(t.DIALOG, kDialogInts, 12), static_cast<int>(t.RANGE.size()) + 1);
  EXPECT_EQ(last(t.FIELD, kFieldInts, 1), kClosingId);
  EXPECT_EQ(last(t.MENU, kMenuInts, 1), kClosingId);
  // IOPTPOS ends in a closing entry of its own, so its size is the position of that entry, which
  // in turn points past the end of COPTIONS.
  EXPECT_EQ(last(t.MENU, kMenuInts, 3), static_cast<int>(t.IOPTPOS.size()));
  EXPECT_EQ(t.IOPTPOS.back(), static_cast<int>(t.COPTIONS.size()) + 1);
  EXPECT_EQ(last(t.TABCTRL, kTabctrlInts, 1), kClosingId);
  EXPECT_EQ(last(t.TAB, kTabInts, 1), kClosingId);
  EXPECT_EQ(last(t.TAB, kTabInts, 2), static_cast<int>(t.CTABS.size()) + 1);
  EXPECT_EQ(last(t.GRID, kGridInts, 1), kClosingId);
  EXPECT_EQ(t.ILABPOS.back(), static_cast<int>(t.CLABELS.size()) + 1);
  EXPECT_EQ(last(t.FORMAT, kFormatInts, 2), static_cast<int>(t.CFORMAT.size()) + 1);
  // Tool bars and string lists are closed with -1 as their id, where the other tables checked here
  // use kClosingId.
  EXPECT_EQ(last(t.TOOLBAR, kToolbarInts, 1), -1);
  EXPECT_EQ(last(t.TOOLBAR, kToolbarInts, 4), static_cast<int>(t.IBUTTON.size()) + 1);
  EXPECT_EQ(last(t.SLIST, kSlistInts, 1), -1);
  EXPECT_EQ(last(t.SLIST, kSlistInts, 2), static_cast<int>(t.CSTRING.size()) + 1);
  EXPECT_EQ(last(t.MENUS, kMenusInts, 1), kClosingId);
  EXPECT_EQ(last(t.ITEMS, kItemsInts, 1), kClosingId);
  // Texts: zero-terminated in CONTENT, COPTIONS, CLABELS, CTABS; none in the others.
  EXPECT_EQ(t.COPTIONS.back(), '\0');
  EXPECT_EQ(t.CLABELS.back(), '\0');
  EXPECT_EQ(t.CTABS.back(), '\0');
  EXPECT_EQ(t.CSTRING.find('\0'), std::string_view::npos);
  EXPECT_EQ(t.CTITLES.find('\0'), std::string_view::npos);
  // Formats are stored end to end without separators, so only their positions part them: 7, 7 and
  // 6 characters start at 1, 8 and 15, and the closing position is 21. The spellings f10.4 and
  // F10.4 stay separate entries.
  EXPECT_EQ(t.CFORMAT, "(f10.4)(F10.4)(f7.2)");
  // A field without caption holds the next field's caption position.
  const int p = 0;  // picture 1170 is the fourth field of the first dialog
  // Offsets inside a record count from 0 here: 1 is the field kind and 10 the caption position.
  // Equal positions in two successive fields mean a caption of length zero.
  EXPECT_EQ(t.FIELD[static_cast<std::size_t>((p + 3) * kFieldInts + 1)], fk_picture);
  EXPECT_EQ(t.FIELD[static_cast<std::size_t>((p + 3) * kFieldInts + 10)],
            t.FIELD[static_cast<std::size_t>((p + 4) * kFieldInts + 10)]);
  // IMAGES: explicit lengths, the reserved values and flags.
  ASSERT_EQ(t.IMAGES.size(), static_cast<std::size_t>(kImageInts));
  const std::vector<int> image(t.IMAGES.begin(), t.IMAGES.end());
  EXPECT_EQ(image[0], 1170);
  EXPECT_EQ(image[4], -1);
  EXPECT_EQ(image[5], -1);
  EXPECT_EQ(image[6], 1);
  // Item 7 is the length in bytes of the stored pixel data, which is packed four bytes to an
  // integer and rounded up: 5 bytes would take (5 + 3) / 4 = 2 integers.
  EXPECT_EQ(static_cast<std::size_t>((image[7] + 3) / 4), t.IPIXEL.size());
  // 16 by 16 pixels of four bytes each, 1024 in all.
  EXPECT_EQ(image[8], 16 * 16 * 4);
  EXPECT_EQ(image[9], 1);
  EXPECT_EQ(image[10], 1);
}

// Carries one source text with awkward values through parsing, tables and accessors: escapes,
// doubled blanks, an accented letter, bounds beyond single precision, and empty texts.
TEST(CatalogueCompiler, TextsAndNumbersRoundTripThroughTheTables) {
  const std::string source = R"rc(
font 1 1 10
list pitch "1" "2" "3"
define row ID TEXT
  check $ID $TEXT
enddefine
dialog 150 popup-noclose 100 60 "Title with  two blanks" attributes 2 0 1026
  label 10 "[uvw] | (hkl)"
  expand row 11 "M\"\" and a back\\slash"
  expand row 12 "Ecarté"
  real 13 "1.5" format "(f12.4)" range -0.125 1e300
  option 14 list pitch items "extra" initial 4
  radio 15 "first" selected
  radio 16 "second group" newgroup
  grid 17 coldialog 151 rows 3 labels "" "b"
  push 18 "At" at 1 2 3 4
end
dialog 151 columns 1000 16
  real 1 "Value" format "(F15.4)"
  check 2
end
string 7 ""
)rc";
  rc::catalogue_store s;
  std::string error;
  ASSERT_TRUE(compile(source, s, error)) << error;
  // Declared after the store, so it is destroyed first and the accessors let go of the tables
  // before they disappear.
  use_store use(s);
  rc_dialog d;
  ASSERT_TRUE(yyrcdialogload(150, d));
  EXPECT_EQ(d.title, "Title with  two blanks");
  EXPECT_EQ(d.style, ds_popup_noclose);
  EXPECT_EQ(d.attributes, (std::array<int, 3>{2, 0, 1026}));
  std::vector<rc_field> fs;
  ASSERT_TRUE(yyrcfieldload(150, fs));
  // Ids 10 to 18 in source order, so fs[k] is the field with id 10 + k; each expand line adds one
  // field.
  ASSERT_EQ(fs.size(), 9u);
  EXPECT_EQ(fs[0].caption, "[uvw] | (hkl)");
  // The escapes are resolved just once although the text passes through the family argument $TEXT;
  // an escaped quote does not end the argument.
  EXPECT_EQ(fs[1].caption, "M\"\" and a back\\slash");
  EXPECT_EQ(fs[2].caption, "Ecart\xe9");  // UTF-8 source, ISO 8859-1 text
  EXPECT_EQ(fs[6].style, fs_group_start);
  // A field with "at" keeps exactly the x, y, width and height given, whatever the layout does
  // with the others.
  EXPECT_EQ(fs[8].x, 1);
  EXPECT_EQ(fs[8].y, 2);
  EXPECT_EQ(fs[8].width, 3);
  EXPECT_EQ(fs[8].height, 4);
  double lo = 0, hi = 0;
  // Both bounds are compared exactly, and 1e300 would not survive a passage through single
  // precision.
  ASSERT_TRUE(yyrcfieldrange(150, 13, lo, hi));
  EXPECT_EQ(lo, -0.125);
  EXPECT_EQ(hi, 1e300);
  std::vector<std::string> items;
  ASSERT_TRUE(yyrcfieldmenuload(150, 14, items));
  // The items given on the field follow those of the named list. "initial 4" is thus within range
  // only because "extra" is counted as the fourth.
  EXPECT_EQ(items, (std::vector<std::string>{"1", "2", "3", "extra"}));
  EXPECT_EQ(yyrcfieldcheckbox(150, 15), 1);
  int c = 0, r = 0, cd = 0, lw = 0;
  // The column count is the number of fields of dialog 151, the column dialog; the rows come from
  // the grid line.
  yyrcfieldgridcheck(150, 17, c, r, cd, lw);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 3);
  ASSERT_TRUE(yyrcfieldgridload(150, 17, items));
  // Two labels for three rows: the missing third one reads as empty.
  EXPECT_EQ(items, (std::vector<std::string>{"", "b", ""}));
  // Starts as "x" so that a load which leaves the text untouched cannot pass for an empty string.
  std::string text = "x";
  EXPECT_EQ(yyrcstringcheck(7), 1);
  ASSERT_TRUE(yyrcstringload(7, text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(yyrcstringcheck(40101), -1);  // the store, not the compiled catalogue
}

// Even without any declaration the pointing tables hold one record each, so code reading the next
// record's start needs no special case.
TEST(CatalogueCompiler, EmptyCatalogueHasOnlyClosingRecords) {
  rc::catalogue_store s;
  std::string error;
  ASSERT_TRUE(compile("# nothing\n", s, error)) << error;
  EXPECT_EQ(s.DIALOG.size(), static_cast<std::size_t>(kDialogInts));
  EXPECT_EQ(s.DIALOG[0], kClosingId);
  EXPECT_EQ(s.FIELD.size(), static_cast<std::size_t>(kFieldInts));
  EXPECT_EQ(s.TOOLBAR.size(), static_cast<std::size_t>(kToolbarInts));
  use_store use(s);
  // Starts at 0 so that the -1 expected below must have been written by the call.
  int n = 0, lt = 0;
  yyrcdialogcheck(kClosingId, n, lt);  // the closing record is no dialog
  EXPECT_EQ(n, -1);
  EXPECT_EQ(yyrcfontcount(), 0);
}

TEST(CatalogueCompiler, BadSourceGivesAMessageWithItsLine) {
  struct bad { const char* source; const char* message; };
  const bad cases[] = {
      {"dialog 1 child 10 10\n  knob 5\nend\n", "test.rc:2: unknown field kind \"knob\""},
      {"string 1 \"open\n", "test.rc:1: text without its closing quote"},
      {"dialog 1 child 10 10\n  option 5 list none\nend\n", "test.rc:2: no list named \"none\""},
      {"dialog 1 child 10 10\n  label 5\n", "dialog 1 without its end"},
      {"dialog 1 child x 10\nend\n", "test.rc:1: \"x\" is not an integer"},
      {"dialog 1 frame 10 10\nend\n", "unknown dialog style \"frame\""},
      {"dialog 1 child 10 10\nend\ndialog 1 child 10 10\nend\n", "dialog 1 is declared twice"},
      {"dialog 1 child 10 10\n  grid 5 coldialog 9 rows 2\nend\n", "column dialog 9 is not declared"},
      {"dialog 1 child 10 10\n  option 5 items \"a\" initial 2\nend\n", "initial item beyond the list"},
      {"dialog 1 child 10 10\n  label 5\n  label 5\nend\n", "used twice in the dialog"},
      {"dialog 1 child 10 10\n  tab 5 page 7 \"P\"\nend\n", "tab page 7 is not declared"},
      {"define f A\n  label $A\nenddefine\nexpand f 1 2\n", "test.rc:4: family \"f\" takes 1 arguments"},
      {"define f A\n", "family without its enddefine"},
      {"image 1 icon missing.ppm\n", "test.rc:1: image file missing.ppm cannot be opened"},
      {"font 2 1 10\n", "fonts are listed in index order"},
      {"dialog 1 child 10 10\n  real 5 range 1\nend\n", "range needs two numbers"},
      {"string 1 \"\xe2\x82\xac\"\n", "test.rc:1: a text holds a character outside ISO 8859-1"},
      {"dialog 1 child 10 10 \\\n  \"T\" \\\n  x\nend\n", "test.rc:1: unknown dialog option \"x\""},
      {"\n\ndefine f A \\\n  B\n  label $A\nenddefine\nexpand f 1\n", "test.rc:7: family \"f\" takes 2 arguments"}};
  for (const auto& b : cases) {
    SCOPED_TRACE(b.source);
    // A fresh store and message for each case, so nothing left by the one before can satisfy the
    // search.
    rc::catalogue_store s;
    std::string error;
    EXPECT_FALSE(compile(b.source, s, error));
    // A substring is enough, as the full message may carry more around it.
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
}

TEST(CatalogueCompiler, ImageFilesOfEachFormatKeepTheirPixels) {
  // The process id keeps concurrent runs apart. The closing slash is needed because file names are
  // appended directly.
  const std::string dir = "/tmp/gui_kit_base_tests." + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dir);
  {
    // The length is passed explicitly because the pixels contain a zero byte, which would end a
    // plain literal. Each stream is a temporary, closed at the end of its statement, so the file
    // is complete before it is compiled.
    std::ofstream(dir + "a.ppm", std::ios::binary) << "P6\n# two pixels\n2 1\n255\n"
                                                   << std::string("\x01\x02\x03\xff\x00\x80", 6);
    std::ofstream(dir + "b.pam", std::ios::binary)
        << "P7\nWIDTH 1\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
        << std::string("\x10\x20\x30\x00\x40\x50\x60\x7f", 8);
    std::ofstream(dir + "c.ppm") << "P3\n1 1\n255\n9 8 7\n";
    // The XPM header reads 3 wide, 1 high, 2 colours, 1 character per pixel; the colour None must
    // come out as fully transparent.
    std::ofstream(dir + "d.xpm") << "/* XPM */\nstatic char *d[] = {\n\"3 1 2 1\",\n"
                                 << "\". c None\",\n\"r c #C03010\",\n\"r.r\"\n};\n";
  }
  rc::catalogue_store s;
  std::string error;
  ASSERT_TRUE(compile("image 5 strip a.ppm\nimage 6 icon b.pam\nimage -1 icon c.ppm\n"
                      "image 7 icon d.xpm\n",
                      s, error, dir))
      << error;
  use_store use(s);
  struct want { int id, kind, w, h; std::vector<std::uint32_t> px; };
  // Pixels are 0xAARRGGBB. Formats without alpha get FF, so the bytes 01 02 03 become 0xFF010203.
  // The PAM bytes 40 50 60 7f become 0x7F405060: the colour is not scaled by its alpha. The kind
  // is 1 for a strip and 2 for an icon.
  const want wants[] = {{5, 1, 2, 1, {0xFF010203u, 0xFFFF0080u}},
                        {6, 2, 1, 2, {0x00102030u, 0x7F405060u}},
                        {-1, 2, 1, 1, {0xFF090807u}},
                        {7, 2, 3, 1, {0xFFC03010u, 0x00000000u, 0xFFC03010u}}};
  for (const auto& w : wants) {
    SCOPED_TRACE(w.id);
    // The positive result is the handle that yyrcimageload takes, so a failed lookup has to stop
    // the test before the load.
    const int r = yyrcimagecheck(w.id, w.kind, w.w, w.h);
    ASSERT_GT(r, 0);
    rc_image im;
    ASSERT_TRUE(yyrcimageload(r, im));
    EXPECT_EQ(im.width, w.w);
    EXPECT_EQ(im.height, w.h);
    EXPECT_EQ(im.pixels, w.px);
  }
  std::filesystem::remove_all(dir);
}

// Checks mostly relations between fields, not exact positions, so that sizes of single controls
// may change without breaking the test.
TEST(CatalogueCompiler, LayoutFollowsTheRowRules) {
  rc::catalogue_source cat;
  std::string error;
  ASSERT_TRUE(rc::parse_catalogue(R"rc(
dialog 1 popup 200 150 "Rows"
  push 1 "OK" default
  push 2 "Cancel"
  group 10 "Pressure"
  label 11 "Min:"
  real 12 "0.0000" format "(f10.4)"
  radio 13 "Ascending" selected
  radio 14 "Descending"
  grid 15 coldialog 2 rows 3
end
dialog 2 columns 1000 16
  real 1 "Value" format "(f12.4)"
  check 2
end
dialog 3 child 40 20
  label 1 "A caption much too long for so small a page"
  option 2
end
)rc", "t.rc", "", cat, error)) << error;
  ASSERT_TRUE(rc::check_catalogue(cat, error)) << error;
  std::vector<std::string> overflows;
  // A field that does not fit does not stop the layout; it adds a message naming the dialog. Only
  // the 40 by 20 page is too small here.
  rc::layout_catalogue(cat, overflows);
  EXPECT_EQ(overflows, std::vector<std::string>{"dialog 3: the fields do not fit"});
  // Fields stay in source order whatever their place on the page: the buttons come first here
  // although they are laid out at the bottom.
  const auto& f = cat.dialogs[0].fields;
  const auto& ok = f[0];
  const auto& cancel = f[1];
  const auto& frame = f[2];
  const auto& label = f[3];
  const auto& entry = f[4];
  const auto& radio1 = f[5];
  const auto& radio2 = f[6];
  const auto& grid = f[7];
  // OK and Cancel bottom right, OK first.
  EXPECT_EQ(cancel.x + cancel.width, 200 - 7);
  EXPECT_LT(ok.x + ok.width, cancel.x);
  EXPECT_EQ(ok.y, cancel.y);
  // Without a margin hint the buttons keep 7 units from the edges: in this 200 by 150 dialog they
  // end at 193 across and 143 down.
  EXPECT_EQ(ok.y + ok.height, 150 - 7);
  // A label and its control share a row; radio buttons flow on the next row.
  EXPECT_EQ(label.y, entry.y);
  EXPECT_GT(entry.x, label.x + label.width);
  EXPECT_EQ(radio1.y, radio2.y);
  EXPECT_GT(radio1.y, entry.y);
  EXPECT_GT(radio2.x, radio1.x + radio1.width);
  // The grid takes the frame's width and the height left above the buttons.
  EXPECT_GT(grid.y, radio1.y);
  // Contents are inset 6 units from each side of the frame, so the grid is 12 units narrower than
  // the frame.
  EXPECT_EQ(grid.x, frame.x + 6);
  EXPECT_EQ(grid.x + grid.width, frame.x + frame.width - 6);
  EXPECT_LE(grid.y + grid.height, frame.y + frame.height);
  EXPECT_LT(frame.y + frame.height, ok.y);
  EXPECT_GT(grid.height, 40);
  // Grid columns side by side, wide enough for heading and format.
  const auto& cols = cat.dialogs[1].fields;
  // A column dialog has neither margin nor gaps: the first column starts at 0 and the next one
  // exactly where it ends.
  EXPECT_EQ(cols[0].x, 0);
  EXPECT_EQ(cols[1].x, cols[0].width);
  // The format f12.4 prints 12 characters; at 4 units each the column needs at least 48.
  EXPECT_GE(cols[0].width, 12 * 4);
}

// Both texts are parsed into the same catalogue object, which is what carries the list and the
// family from a.rc to b.rc. Neither checking nor layout is run, so the fields are seen as parsed.
TEST(CatalogueCompiler, ListsAndFamiliesCarryOverToLaterFilesAndLinesContinue) {
  rc::catalogue_source cat;
  std::string error;
  ASSERT_TRUE(rc::parse_catalogue("list styles \"----\" \\\n  \"Solid\"\n"
                                  "define row ID CAPTION\n  label $ID $CAPTION\nenddefine\n",
                                  "a.rc", "", cat, error))
      << error;
  ASSERT_TRUE(rc::parse_catalogue("dialog 1 child 100 50\n  option 2 list styles\n"
                                  "  expand row 3 \"M\\\"\\\"\"\nend\n",
                                  "b.rc", "", cat, error))
      << error;
  ASSERT_EQ(cat.dialogs.size(), 1u);
  const auto& f = cat.dialogs[0].fields;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].items, (std::vector<std::string>{"----", "Solid"}));
  EXPECT_EQ(f[1].caption, "M\"\"");
}

// With margin:4 the 300-unit page leaves 292 units to share, and gap:2 separates neighbours both
// among frames and among grids.
TEST(CatalogueCompiler, LayoutHintsPlaceFramesSideBySideAndGridsFillTheRest) {
  rc::catalogue_source cat;
  std::string error;
  ASSERT_TRUE(rc::parse_catalogue(R"rc(
dialog 1 child 300 160 hint margin:4 hint gap:2
  group 10 "Left" hint width:40%
  label 11 "A:"
  option 12 items "x"
  label 13 "Longer:"
  option 14 items "y"
  group 20 "Right" hint beside
  check 21 "one"
  check 22 "two"
  label 23 "Beside:" hint beside
  group 30 "Grids"
  grid 31 coldialog 2 rows 3 hint width:50%
  grid 32 coldialog 2 rows 3 hint beside
  push 33 "Go" hint right
end
dialog 2 columns 1000 16
  real 1 "Value" format "(f12.4)"
end
)rc", "t.rc", "", cat, error)) << error;
  ASSERT_TRUE(rc::check_catalogue(cat, error)) << error;
  std::vector<std::string> overflows;
  rc::layout_catalogue(cat, overflows);
  EXPECT_TRUE(overflows.empty());
  const auto& f = cat.dialogs[0].fields;
  // Looks fields up by id, since the hints make positions in the list hard to follow. An unknown
  // id gives the first field, so a mistyped id shows up as a wrong position, not as an error.
  auto at = [&](int id) -> const rc::field_def& {
    for (const auto& x : f)
      if (x.id == id) return x;
    return f.front();
  };
  // Two frames of one band: side by side, one height; the first 40 % wide.
  EXPECT_EQ(at(10).x, 4);
  // Integer arithmetic: 292 * 40 / 100 is 116. The second frame then starts at 4 + 116 + 2 = 122
  // and takes the rest up to 296.
  EXPECT_EQ(at(10).width, 292 * 40 / 100);
  EXPECT_EQ(at(20).x, at(10).x + at(10).width + 2);
  EXPECT_EQ(at(20).y, at(10).y);
  EXPECT_EQ(at(20).height, at(10).height);
  EXPECT_EQ(at(20).x + at(20).width, 296);
  // The controls after row-leading labels share one column.
  EXPECT_EQ(at(12).x, at(14).x);
  // The - 1 lets the control start right at the end of the longest label, but not overlap it.
  EXPECT_GT(at(12).x, at(13).x + at(13).width - 1);
  EXPECT_EQ(at(11).y, at(12).y);
  // Check boxes flow; a label beside them stays on their row.
  EXPECT_EQ(at(22).y, at(21).y);
  EXPECT_EQ(at(23).y, at(21).y);
  EXPECT_GT(at(23).x, at(22).x);
  // Grids side by side take the height left above the row after them.
  EXPECT_EQ(at(31).y, at(32).y);
  EXPECT_EQ(at(32).x, at(31).x + at(31).width + 2);
  EXPECT_EQ(at(31).height, at(32).height);
  EXPECT_GT(at(31).height, 40);
  EXPECT_GT(at(33).y, at(31).y + at(31).height);
  // "hint right" aligns with the inner edge of the enclosing frame, 6 units inside its border, and
  // not with the page.
  EXPECT_EQ(at(33).x + at(33).width, at(30).x + at(30).width - 6);
  // The last frame must use up the page: its bottom may lie from 150 to 156, where 156 is the page
  // height less the margin.
  EXPECT_LE(at(30).y + at(30).height, 160 - 4);
  EXPECT_GE(at(30).y + at(30).height, 160 - 4 - 6);
}
