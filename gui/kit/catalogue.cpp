/*
 * Answers questions about dialogs, fields, menus, toolbars, strings and images by reading flat
 * integer tables and character pools through 1-based positions. An accessor fetches the current
 * table set, finds a record by linear search, and takes the extent of its data from the start
 * position held in the following record. Field look-ups go in two steps: the DIALOG record gives
 * the slice of a side table, and that slice is then searched for the field. The check functions
 * report sizes and the load functions copy the data out; both repeat the search, so neither
 * depends on the other having been called. The one shared state is the pointer to the selected
 * table set.
 */
#include "kit/catalogue.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace winkit {

namespace {

// Null stands for the compiled catalogue. Only the address is kept, so a selected table set must
// outlive its use here.
const catalogue_tables* selected = nullptr;

// Item (1-based) of record r (1-based) of a table of records of n integers;
// 0 outside the table.
int item(std::span<const int> table, int n, int r, int i) {
  // The offset is computed before the bounds test, so a bad position gives 0 instead of a read
  // outside the span. For n = 22, record 2, item 9 the offset is 22 + 8 = 30. Item i is not
  // compared with n, so a larger i would run into the next record.
  const long k = static_cast<long>(r - 1) * n + (i - 1);
  return r >= 1 && k >= 0 && k < static_cast<long>(table.size()) ? table[static_cast<std::size_t>(k)] : 0;
}

// The division drops an incomplete trailing record. A closing record, where the table has one, is
// included in the count.
int records(std::span<const int> table, int n) { return static_cast<int>(table.size()) / n; }

// Text of a pool from position p up to (not including) position next; a
// trailing zero byte is not part of the text.
std::string pool_text(std::string_view pool, int p, int next) {
  // Position 0, which item() gives outside a table, ends here as an empty text, as does an empty
  // or reversed span. next may be one past the pool's end, which is how the last text is reached.
  if (p < 1 || next <= p || static_cast<std::size_t>(next - 1) > pool.size()) return {};
  std::string s(pool.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(next - p)));
  // Some pools store a zero after each text and others none, so at most one is removed. With "OK",
  // zero, "No", zero, positions 1 to 4 cut out three characters and return "OK".
  if (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// First record of a closed table whose first item is the identifier, 0 when
// absent; the search stops at the closing record.
int find_record(std::span<const int> table, int ints, int id, int closing) {
  const int n = records(table, ints);
  // The last record is left out because it is the closing one. A record found here therefore has a
  // successor, which callers rely on when they read r + 1 to find where its data ends.
  for (int r = 1; r < n; ++r) {
    const int rid = item(table, ints, r, 1);
    // Tested before the match, so asking for the closing identifier itself gives 0.
    if (rid == closing) break;
    if (rid == id) return r;
  }
  return 0;
}

// DIALOG record of the identifier, 0 when absent.
int dialog_record(const catalogue_tables& t, int id) {
  return find_record(t.DIALOG, kDialogInts, id, kClosingId);
}

// Records [first, last) of a dialog in the table whose first record DIALOG
// holds as item i.
struct record_range {
  // The default range is empty, so loops over the part of an absent dialog do not run.
  int first = 0, last = 0;
};
record_range dialog_part(const catalogue_tables& t, int d, int i) {
  // Without this test, record 0 would give a range from 0 up to the start of the first dialog's
  // part, not an empty one.
  if (d == 0) return {};
  // The end is the next DIALOG record's start; for the last dialog that is the closing record.
  // Starts of 1 and 8 mean records 1 to 7, and equal starts mean the dialog has nothing in that
  // table.
  return {item(t.DIALOG, kDialogInts, d, i), item(t.DIALOG, kDialogInts, d + 1, i)};
}

// The record of the field in the dialog's part of a table; 0 when absent.
int find_field(std::span<const int> table, int n, record_range range, int ifield) {
  // The end comes from DIALOG, so this also works on tables that have no closing record of their
  // own, such as LENGTH and KEY.
  for (int r = range.first; r < range.last; ++r)
    if (item(table, n, r, 1) == ifield) return r;
  return 0;
}

// The table, its record size n and dialog_item must belong together; nothing checks that they do.
// An absent dialog and an absent field both come back as 0.
int field_in(const catalogue_tables& t, int idialog, int ifield, std::span<const int> table, int n,
             int dialog_item) {
  return find_field(table, n, dialog_part(t, dialog_record(t, idialog), dialog_item), ifield);
}

// DIALOG items holding the first record of each per-dialog table.
enum : int {
  // These numbers must match the order in which build_tables fills a DIALOG record. Items 17 and
  // 20 are written as 0 for tree views and progress bars, so they have no name here.
  di_field = 2, di_icheck = 10, di_length = 11, di_range = 12, di_key = 13, di_colour = 14,
  di_track = 15, di_menu = 16, di_tabctrl = 18, di_grid = 19, di_format = 21, di_font = 22
};

}  // namespace

// Evaluated anew by each accessor, so changing the selection between a check and its load would
// make the two read different catalogues.
const catalogue_tables& active_catalogue() { return selected ? *selected : compiled_catalogue(); }
void select_catalogue(const catalogue_tables* tables) { selected = tables; }

void yyrcdialogcheck(int idialog, int& nfields, int& ltitle) {
  const auto& t = active_catalogue();
  const int d = dialog_record(t, idialog);
  if (d == 0) {
    nfields = ltitle = -1;
    return;
  }
  const record_range f = dialog_part(t, d, di_field);
  nfields = f.last - f.first;
  // Titles are stored without a zero byte, so the difference of positions is the length. Starts of
  // 1 and 6 mean five characters and a result of 6.
  ltitle = item(t.DIALOG, kDialogInts, d + 1, 9) - item(t.DIALOG, kDialogInts, d, 9) + 1;
}

bool yyrcdialogload(int idialog, rc_dialog& dialog) {
  const auto& t = active_catalogue();
  const int d = dialog_record(t, idialog);
  // Returns before anything is written, so dialog keeps its former contents when the identifier is
  // absent.
  if (d == 0) return false;
  dialog.width = item(t.DIALOG, kDialogInts, d, 3);
  dialog.height = item(t.DIALOG, kDialogInts, d, 4);
  dialog.style = item(t.DIALOG, kDialogInts, d, 5);
  for (int k = 0; k < 3; ++k) dialog.attributes[static_cast<std::size_t>(k)] = item(t.DIALOG, kDialogInts, d, 6 + k);
  const record_range f = dialog_part(t, d, di_field);
  dialog.nfields = f.last - f.first;
  dialog.title = pool_text(t.CTITLES, item(t.DIALOG, kDialogInts, d, 9),
                           item(t.DIALOG, kDialogInts, d + 1, 9));
  return true;
}

bool yyrcfieldload(int idialog, std::vector<rc_field>& fields) {
  const auto& t = active_catalogue();
  const int d = dialog_record(t, idialog);
  if (d == 0) return false;
  // Cleared only once the dialog is known to exist; on false the caller's vector is unchanged.
  fields.clear();
  const record_range f = dialog_part(t, d, di_field);
  for (int r = f.first; r < f.last; ++r) {
    rc_field x;
    x.id = item(t.FIELD, kFieldInts, r, 1);
    x.kind = item(t.FIELD, kFieldInts, r, 2);
    x.x = item(t.FIELD, kFieldInts, r, 3);
    x.y = item(t.FIELD, kFieldInts, r, 4);
    x.width = item(t.FIELD, kFieldInts, r, 5);
    x.height = item(t.FIELD, kFieldInts, r, 6);
    x.style = item(t.FIELD, kFieldInts, r, 7);
    for (int k = 0; k < 3; ++k) x.attributes[static_cast<std::size_t>(k)] = item(t.FIELD, kFieldInts, r, 8 + k);
    // A field without a caption adds nothing to CONTENT, so its position equals that of the next
    // record and the text is empty. The last field takes its end from the closing FIELD record,
    // which marks where the menu texts begin.
    x.caption = pool_text(t.CONTENT, item(t.FIELD, kFieldInts, r, 11), item(t.FIELD, kFieldInts, r + 1, 11));
    fields.push_back(std::move(x));
  }
  return true;
}

void yyrcfieldmenucheck(int idialog, int ifield, int& nitems, int& initial) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.MENU, kMenuInts, di_menu);
  if (r == 0) {
    nitems = initial = -1;
    return;
  }
  // Record r + 1 may belong to another dialog or be the closing one; either way its start position
  // is the end of this list.
  nitems = item(t.MENU, kMenuInts, r + 1, 3) - item(t.MENU, kMenuInts, r, 3);
  initial = item(t.MENU, kMenuInts, r, 2);
}

bool yyrcfieldmenuload(int idialog, int ifield, std::vector<std::string>& items) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.MENU, kMenuInts, di_menu);
  if (r == 0) return false;
  items.clear();
  // Two levels of positions: MENU gives a run of IOPTPOS entries, and each entry gives the start
  // of a text in COPTIONS. Entry p + 1 ends text p, which is why IOPTPOS has one extra entry at
  // its end.
  for (int p = item(t.MENU, kMenuInts, r, 3); p < item(t.MENU, kMenuInts, r + 1, 3); ++p)
    items.push_back(pool_text(t.COPTIONS, item(t.IOPTPOS, 1, p, 1), item(t.IOPTPOS, 1, p + 1, 1)));
  return true;
}

void yyrcfieldtabcheck(int idialog, int ifield, int& npages, int& first) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.TABCTRL, kTabctrlInts, di_tabctrl);
  if (r == 0) {
    npages = first = -1;
    return;
  }
  // TAB records are numbered across the whole catalogue, so only the difference of the two starts
  // is the page count.
  npages = item(t.TABCTRL, kTabctrlInts, r + 1, 3) - item(t.TABCTRL, kTabctrlInts, r, 3);
  first = item(t.TABCTRL, kTabctrlInts, r, 2);
}

bool yyrcfieldtabload(int idialog, int ifield, std::vector<rc_tab_page>& pages) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.TABCTRL, kTabctrlInts, di_tabctrl);
  if (r == 0) return false;
  pages.clear();
  // Each page pairs the identifier of its dialog with a label, and the label ends where that of
  // the next TAB record starts.
  for (int p = item(t.TABCTRL, kTabctrlInts, r, 3); p < item(t.TABCTRL, kTabctrlInts, r + 1, 3); ++p)
    pages.push_back({item(t.TAB, kTabInts, p, 1),
                     pool_text(t.CTABS, item(t.TAB, kTabInts, p, 2), item(t.TAB, kTabInts, p + 1, 2))});
  return true;
}

void yyrcfieldgridcheck(int idialog, int ifield, int& ncols, int& nrows, int& coldialog,
                        int& labelwidth) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.GRID, kGridInts, di_grid);
  if (r == 0) {
    ncols = nrows = coldialog = labelwidth = -1;
    return;
  }
  ncols = item(t.GRID, kGridInts, r, 2);
  nrows = item(t.GRID, kGridInts, r, 3);
  coldialog = item(t.GRID, kGridInts, r, 4);
  labelwidth = item(t.GRID, kGridInts, r, 5);
}

bool yyrcfieldgridload(int idialog, int ifield, std::vector<std::string>& rowlabels) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.GRID, kGridInts, di_grid);
  if (r == 0) return false;
  // A negative row count is raised to 0 first, since converting it to an unsigned size would ask
  // for a huge vector.
  rowlabels.assign(static_cast<std::size_t>(std::max(item(t.GRID, kGridInts, r, 3), 0)), std::string());
  std::size_t row = 0;
  // Stops at whichever ends first: surplus labels are ignored, and rows without a label keep their
  // empty string.
  for (int p = item(t.GRID, kGridInts, r, 6); p < item(t.GRID, kGridInts, r + 1, 6) && row < rowlabels.size(); ++p)
    rowlabels[row++] = pool_text(t.CLABELS, item(t.ILABPOS, 1, p, 1), item(t.ILABPOS, 1, p + 1, 1));
  return true;
}

int yyrcfieldformatcheck(int idialog, int ifield) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.FORMAT, kFormatInts, di_format);
  if (r == 0) return -1;
  // Formats are stored without a zero byte, so starts of 4 and 9 mean five characters and a result
  // of 6.
  return item(t.FORMAT, kFormatInts, r + 1, 2) - item(t.FORMAT, kFormatInts, r, 2) + 1;
}

bool yyrcfieldformatload(int idialog, int ifield, std::string& format) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.FORMAT, kFormatInts, di_format);
  if (r == 0) return false;
  format = pool_text(t.CFORMAT, item(t.FORMAT, kFormatInts, r, 2), item(t.FORMAT, kFormatInts, r + 1, 2));
  return true;
}

bool yyrcfieldrange(int idialog, int ifield, double& lowest, double& highest) {
  const auto& t = active_catalogue();
  // RANGE holds structures with doubles, not plain integers, so field_in() cannot search it and
  // the loop is written out here.
  const record_range range = dialog_part(t, dialog_record(t, idialog), di_range);
  for (int r = range.first; r < range.last; ++r) {
    // item() does not guard this table, so the record number is tested before indexing; leaving
    // the loop leads to the "none" answer.
    if (r < 1 || static_cast<std::size_t>(r) > t.RANGE.size()) break;
    const range_record& x = t.RANGE[static_cast<std::size_t>(r - 1)];
    if (x.id == ifield) {
      lowest = x.lowest;
      highest = x.highest;
      return true;
    }
  }
  // A real range could also be -1 to -1, so the return value is what tells the two cases apart.
  lowest = highest = -1;
  return false;
}

int yyrcfieldlength(int idialog, int ifield) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.LENGTH, kLengthInts, di_length);
  return r == 0 ? -1 : item(t.LENGTH, kLengthInts, r, 2);
}

int yyrcfieldcheckbox(int idialog, int ifield) {
  const auto& t = active_catalogue();
  // Being listed in ICHECK is itself the information; its records hold nothing but the field
  // identifier.
  return field_in(t, idialog, ifield, t.ICHECK, kIcheckInts, di_icheck) == 0 ? 0 : 1;
}

int yyrcfieldshortcut(int idialog, int ifield) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.KEY, kKeyInts, di_key);
  return r == 0 ? -1 : item(t.KEY, kKeyInts, r, 2);
}

bool yyrcfieldcolour(int idialog, int ifield, int& foreground, int& background) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.COLOUR, kColourInts, di_colour);
  foreground = r == 0 ? -1 : item(t.COLOUR, kColourInts, r, 2);
  background = r == 0 ? -1 : item(t.COLOUR, kColourInts, r, 3);
  return r != 0;
}

int yyrcfieldfont(int idialog, int ifield) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.FONT, kFontInts, di_font);
  return r == 0 ? -1 : item(t.FONT, kFontInts, r, 2);
}

bool yyrcfieldtrackbar(int idialog, int ifield, std::array<int, 8>& settings) {
  const auto& t = active_catalogue();
  const int r = field_in(t, idialog, ifield, t.TRACK, kTrackInts, di_track);
  // Items 2 to 9 of the record go to settings 0 to 7; item 1 is the field identifier.
  for (int k = 0; k < 8; ++k) settings[static_cast<std::size_t>(k)] = r == 0 ? -1 : item(t.TRACK, kTrackInts, r, 2 + k);
  return r != 0;
}

bool yyrcfieldprogressbar(int, int& lowest, int& highest, int& step) {
  // The outputs are 0 here, not the -1 that other field look-ups use for "none".
  lowest = highest = step = 0;
  return false;
}

int yyrcfieldtreeview(int) { return -1; }

// XFONT has no closing record, so the plain record count is the number of fonts and the last index
// is valid.
int yyrcfontcount() { return records(active_catalogue().XFONT, kXfontInts); }

bool yyrcfontlist(int index, int& style, int& size) {
  const auto& t = active_catalogue();
  if (index < 1 || index > records(t.XFONT, kXfontInts)) return false;
  style = item(t.XFONT, kXfontInts, index, 1);
  size = item(t.XFONT, kXfontInts, index, 2);
  return true;
}

int yyrcmenucheck(int imenu) {
  const auto& t = active_catalogue();
  const int r = find_record(t.MENUS, kMenusInts, imenu, kClosingId);
  // The closing MENUS record supplies the end for the last menu.
  return r == 0 ? -1 : item(t.MENUS, kMenusInts, r + 1, 2) - item(t.MENUS, kMenusInts, r, 2);
}

bool yyrcmenuload(int imenu, std::vector<rc_menu_item>& items) {
  const auto& t = active_catalogue();
  const int r = find_record(t.MENUS, kMenusInts, imenu, kClosingId);
  if (r == 0) return false;
  items.clear();
  const int first = item(t.MENUS, kMenusInts, r, 2);
  // Links are stored as ITEMS record numbers over all menus and are turned into 1-based positions
  // within this menu. With first = 5, link 7 becomes 3, while 0 stays 0 and means no link.
  auto local = [&](int link) { return link == 0 ? 0 : link - first + 1; };
  for (int p = first; p < item(t.MENUS, kMenusInts, r + 1, 2); ++p) {
    rc_menu_item x;
    x.command = item(t.ITEMS, kItemsInts, p, 1);
    x.flags = item(t.ITEMS, kItemsInts, p, 2);
    x.child = local(item(t.ITEMS, kItemsInts, p, 3));
    x.next = local(item(t.ITEMS, kItemsInts, p, 4));
    x.text = pool_text(t.CONTENT, item(t.ITEMS, kItemsInts, p, 5), item(t.ITEMS, kItemsInts, p + 1, 5));
    x.attribute = item(t.ITEMS, kItemsInts, p, 6);
    items.push_back(std::move(x));
  }
  return true;
}

int yyrcaccelcheck(int) { return -1; }
bool yyrcaccelload(int, std::string& text) { text = " "; return false; }
int yyrcpromptcheck(int) { return -1; }
bool yyrcpromptload(int, std::string& text) { text = " "; return false; }

void yyrctoolbarcheck(int itoolbar, int& nbuttons, int& bwidth, int& bheight) {
  const auto& t = active_catalogue();
  // This table closes with -1, not kClosingId, so -1 cannot serve as a toolbar identifier.
  const int r = find_record(t.TOOLBAR, kToolbarInts, itoolbar, -1);
  if (r == 0) {
    nbuttons = bwidth = bheight = -1;
    return;
  }
  nbuttons = item(t.TOOLBAR, kToolbarInts, r + 1, 4) - item(t.TOOLBAR, kToolbarInts, r, 4);
  bwidth = item(t.TOOLBAR, kToolbarInts, r, 2);
  bheight = item(t.TOOLBAR, kToolbarInts, r, 3);
}

bool yyrctoolbarload(int itoolbar, std::vector<int>& commands) {
  const auto& t = active_catalogue();
  const int r = find_record(t.TOOLBAR, kToolbarInts, itoolbar, -1);
  if (r == 0) return false;
  commands.clear();
  // IBUTTON is a plain list of commands without a closing entry; its end for the last toolbar
  // comes from the closing TOOLBAR record.
  for (int p = item(t.TOOLBAR, kToolbarInts, r, 4); p < item(t.TOOLBAR, kToolbarInts, r + 1, 4); ++p)
    commands.push_back(item(t.IBUTTON, 1, p, 1));
  return true;
}

int yyrcimagecheck(int id, int kind, int width, int height) {
  const auto& t = active_catalogue();
  const int n = records(t.IMAGES, kImageInts);
  int exact = 0, larger = 0, largest = 0;
  long larger_area = LONG_MAX, largest_area = -1;
  const long wanted = static_cast<long>(width) * height;
  // IMAGES has no closing record, so the scan includes record n.
  for (int r = 1; r <= n; ++r) {
    if (item(t.IMAGES, kImageInts, r, 1) != id) continue;
    // A kind of 0 or less accepts images of whatever kind.
    if (kind > 0 && item(t.IMAGES, kImageInts, r, 2) != kind) continue;
    const int w = item(t.IMAGES, kImageInts, r, 3), h = item(t.IMAGES, kImageInts, r, 4);
    const long area = static_cast<long>(w) * h;
    if (w == width && h == height && exact == 0) exact = r;
    // Sizes are compared by area alone. For a wanted 20 x 20 (400), an image of 32 x 32 (1024) is
    // preferred to 48 x 48 (2304). The strict comparison keeps the earlier record on a tie.
    if (area >= wanted && area < larger_area) { larger = r; larger_area = area; }
    if (area > largest_area) { largest = r; largest_area = area; }
  }
  if (exact) return exact;
  // Without a positive wanted size there is nothing to be nearest to, so the choice falls to the
  // largest image.
  if (width > 0 && height > 0 && larger) return larger;
  return largest ? largest : -1;
}

bool yyrcimageload(int record, rc_image& image) {
  const auto& t = active_catalogue();
  if (record < 1 || record > records(t.IMAGES, kImageInts)) return false;
  auto at = [&](int i) { return item(t.IMAGES, kImageInts, record, i); };
  // pos counts 4-byte units of IPIXEL from 1, whereas packed and raw count bytes.
  const int pos = at(7), packed = at(8), raw = at(9);
  // These members are set before the data is checked, so after a later false the image can hold
  // new sizes beside its former pixels.
  image.id = at(1);
  image.kind = at(2);
  image.width = at(3);
  image.height = at(4);
  // raw must agree with the size, for example 16 x 16 x 4 = 1024, because it sets the output
  // buffer and the pixel count. The second part keeps the stream inside IPIXEL: pos 11 with 10
  // packed bytes ends at byte 50, so at least 13 units are needed.
  if (pos < 1 || packed < 0 || raw != image.width * image.height * 4 ||
      static_cast<std::size_t>(pos - 1) * 4 + static_cast<std::size_t>(packed) > t.IPIXEL.size() * 4)
    return false;
  std::vector<Bytef> src(static_cast<std::size_t>(packed));
  // Bytes are taken from each unit lowest first, the order in which build_tables packed them. Byte
  // 5 is in the second unit, shifted right by 8. Using shifts keeps the result independent of the
  // machine's byte order.
  for (int k = 0; k < packed; ++k)
    src[static_cast<std::size_t>(k)] = static_cast<Bytef>(t.IPIXEL[static_cast<std::size_t>(pos - 1 + k / 4)] >> (8 * (k % 4)));
  std::vector<Bytef> bytes(static_cast<std::size_t>(raw));
  // Passed in as the buffer's capacity and set by zlib to the number of bytes produced, so a
  // stream that unpacks to fewer bytes is also refused.
  uLongf got = static_cast<uLongf>(raw);
  if (uncompress(bytes.data(), &got, src.data(), static_cast<uLong>(packed)) != Z_OK ||
      got != static_cast<uLongf>(raw))
    return false;
  // The pixels must start at 0 because the loop below ORs their four bytes in, lowest first.
  image.pixels.assign(static_cast<std::size_t>(raw / 4), 0);
  for (std::size_t k = 0; k < image.pixels.size(); ++k)
    for (int b = 0; b < 4; ++b) image.pixels[k] |= static_cast<std::uint32_t>(bytes[k * 4 + b]) << (8 * b);
  return true;
}

int yyrcstringcheck(int id) {
  const auto& t = active_catalogue();
  const int r = find_record(t.SLIST, kSlistInts, id, -1);
  // Like toolbars, strings close with -1. Texts lie end to end without zero bytes, so starts of 10
  // and 13 mean three characters and a result of 4.
  return r == 0 ? -1 : item(t.SLIST, kSlistInts, r + 1, 2) - item(t.SLIST, kSlistInts, r, 2) + 1;
}

bool yyrcstringload(int id, std::string& text) {
  const auto& t = active_catalogue();
  const int r = find_record(t.SLIST, kSlistInts, id, -1);
  if (r == 0) return false;
  // A string stored as empty gives an empty text and true, which sets it apart from an absent
  // identifier, where text is left alone.
  text = pool_text(t.CSTRING, item(t.SLIST, kSlistInts, r, 2), item(t.SLIST, kSlistInts, r + 1, 2));
  return true;
}

}  // namespace winkit
