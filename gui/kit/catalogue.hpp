#pragma once
// The compiled resource catalogue of the GUI kit: its storage form (integer
// tables and character pools, each table closed by a closing record) and the
// yyrc* accessors through which the kit reads dialogs, fields, option lists,
// tab pages, grids, toolbars, strings and images. Every look-up is a linear
// search for the first record with the identifier; an identifier that is not
// in the table answers -1 (or "none") and nothing else.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace winkit {

// ---- Record layouts (counts of integers per record) ------------------------
inline constexpr int kDialogInts = 22;
inline constexpr int kFieldInts = 11;
inline constexpr int kMenuInts = 3;
inline constexpr int kTabctrlInts = 3;
inline constexpr int kTabInts = 2;
inline constexpr int kGridInts = 6;
inline constexpr int kFormatInts = 2;
inline constexpr int kLengthInts = 2;
inline constexpr int kIcheckInts = 1;
inline constexpr int kFontInts = 2;
inline constexpr int kXfontInts = 2;
inline constexpr int kColourInts = 3;
inline constexpr int kKeyInts = 2;
inline constexpr int kTrackInts = 9;
inline constexpr int kToolbarInts = 4;
inline constexpr int kSlistInts = 2;
inline constexpr int kImageInts = 11;
inline constexpr int kMenusInts = 2;
inline constexpr int kItemsInts = 6;

// Identifier of a closing record (toolbars and strings close with -1).
inline constexpr int kClosingId = -999;

// One RANGE record: 24 bytes.
struct range_record {
  int id;
  int reserved;  // 0
  double lowest;
  double highest;
};
static_assert(sizeof(range_record) == 24);

// Field kinds (the catalogue's type codes).
enum field_kind : int {
  fk_label = 1, fk_picture = 2, fk_group = 3, fk_string = 4, fk_integer = 5,
  fk_real = 6, fk_double = 7, fk_push = 8, fk_check = 9, fk_radio = 10,
  fk_option = 11, fk_list = 12, fk_tab = 13, fk_progress = 14, fk_grid = 15,
  fk_track = 16, fk_tree = 17
};

// Dialog styles (the style word of a DIALOG record).
enum dialog_style : int {
  ds_child = 1,          // no frame: a pane or a tab page
  ds_popup_close = 2,    // pop-up with title bar and close box
  ds_popup_noclose = 3,  // pop-up with title bar, no close box
  ds_grid_columns = 4    // grid column definition, never shown
};

// Field style flags (bits of the style word of a FIELD record).
enum field_style : int {
  fs_disabled = 1,      // initially disabled
  fs_readonly = 2,      // read-only entry
  fs_default = 4,       // default push button
  fs_image = 8,         // push button showing its image (caption = its name)
  fs_pushlike = 16,     // check box that looks like a toggle button
  fs_text_left = 32,    // check box with its text on the left
  fs_group_start = 64   // radio button that starts a new radio group
};
// A radio group is a run of consecutive radio-button records of a dialog; a
// button with fs_group_start begins a new run.

// ---- Storage form ----------------------------------------------------------
// Positions held in the tables are 1-based. A record's items run from its own
// position up to the position of the next record; the pointing tables end with
// a closing record, so lengths are implied.
struct catalogue_tables {
  std::span<const int> DIALOG, FIELD, MENU, IOPTPOS, TABCTRL, TAB, GRID, ILABPOS,
      FORMAT, LENGTH, ICHECK, FONT, XFONT, COLOUR, KEY, TRACK, TOOLBAR, IBUTTON,
      SLIST, IMAGES, MENUS, ITEMS;
  std::span<const range_record> RANGE;
  std::span<const std::uint32_t> IPIXEL;  // zlib streams, in 4-byte units
  std::string_view CTITLES, CONTENT, COPTIONS, CLABELS, CTABS, CFORMAT, CSTRING;
};

// The catalogue linked into the program (defined by the generated tables).
const catalogue_tables& compiled_catalogue();
// The catalogue the accessors read: the compiled one unless another was
// selected (nullptr returns to the compiled one).
const catalogue_tables& active_catalogue();
void select_catalogue(const catalogue_tables* tables);

// ---- Records handed out by the accessors -----------------------------------
struct rc_dialog {
  int width = 0, height = 0;   // dialog units
  int style = 0;               // dialog_style
  std::array<int, 3> attributes{};
  int nfields = 0;
  std::string title;
};

struct rc_field {
  int id = 0, kind = 0;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units, inside the dialog
  int style = 0;                            // field_style bits
  std::array<int, 3> attributes{};
  std::string caption;
};

struct rc_tab_page {
  int dialog = 0;
  std::string label;
};

struct rc_menu_item {
  int command = 0, flags = 0, child = 0, next = 0, attribute = 0;
  std::string text;
};

struct rc_image {
  int id = 0, kind = 0, width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // width x height, row by row, 0xAARRGGBB
};

// ---- Accessors -------------------------------------------------------------
// Number of fields and title length + 1; both -1 when the dialog is absent.
void yyrcdialogcheck(int idialog, int& nfields, int& ltitle);
// Size, style, attributes, number of fields and title; false when absent.
bool yyrcdialogload(int idialog, rc_dialog& dialog);
// The field records of the dialog in tab order; false when absent.
bool yyrcfieldload(int idialog, std::vector<rc_field>& fields);

// Option menu: number of items and initial item (both -1 when none).
void yyrcfieldmenucheck(int idialog, int ifield, int& nitems, int& initial);
bool yyrcfieldmenuload(int idialog, int ifield, std::vector<std::string>& items);

// Tab control: number of pages and the page shown first (both -1 when none).
void yyrcfieldtabcheck(int idialog, int ifield, int& npages, int& first);
bool yyrcfieldtabload(int idialog, int ifield, std::vector<rc_tab_page>& pages);

// Grid: columns, rows, column dialog and row-label width (all -1 when none).
void yyrcfieldgridcheck(int idialog, int ifield, int& ncols, int& nrows, int& coldialog,
                        int& labelwidth);
// Row labels: one per row, blank beyond the labelled rows.
bool yyrcfieldgridload(int idialog, int ifield, std::vector<std::string>& rowlabels);

// Edit format: its length + 1, -1 when the field has none.
int yyrcfieldformatcheck(int idialog, int ifield);
bool yyrcfieldformatload(int idialog, int ifield, std::string& format);

// Accepted range; false (and lowest = highest = -1) when none.
bool yyrcfieldrange(int idialog, int ifield, double& lowest, double& highest);
// Longest accepted text; -1 when none.
int yyrcfieldlength(int idialog, int ifield);
// 1 when the radio button or check box starts selected, else 0.
int yyrcfieldcheckbox(int idialog, int ifield);
// Keyboard mnemonic; -1 when none.
int yyrcfieldshortcut(int idialog, int ifield);
// Foreground and background; false (both -1) when none.
bool yyrcfieldcolour(int idialog, int ifield, int& foreground, int& background);
// Font index (1..yyrcfontcount()); -1 when none.
int yyrcfieldfont(int idialog, int ifield);
// Track-bar settings; false (all -1) when none.
bool yyrcfieldtrackbar(int idialog, int ifield, std::array<int, 8>& settings);
// The catalogue has no progress bars or tree views: always none.
bool yyrcfieldprogressbar(int ifield, int& lowest, int& highest, int& step);
int yyrcfieldtreeview(int ifield);

// Fonts: the count, and style code and size of one (false when out of range).
int yyrcfontcount();
bool yyrcfontlist(int index, int& style, int& size);

// Menus: number of items (-1 when absent) and the items.
int yyrcmenucheck(int imenu);
bool yyrcmenuload(int imenu, std::vector<rc_menu_item>& items);

// No accelerator tables and no status prompts: always -1 and a blank text.
int yyrcaccelcheck(int id);
bool yyrcaccelload(int id, std::string& text);
int yyrcpromptcheck(int id);
bool yyrcpromptload(int id, std::string& text);

// Toolbar: number of buttons (separators included) and button size (all -1
// when absent); the command of each button, 0 for a separator.
void yyrctoolbarcheck(int itoolbar, int& nbuttons, int& bwidth, int& bheight);
bool yyrctoolbarload(int itoolbar, std::vector<int>& commands);

// Image: the record (1-based) of the best-fitting image of that identifier
// and kind for the wanted size (exact size first, else the nearest larger,
// else the largest); -1 when none. Then its unpacked pixels.
int yyrcimagecheck(int id, int kind, int width, int height);
bool yyrcimageload(int record, rc_image& image);

// Strings: text length + 1 (-1 when absent); the text.
int yyrcstringcheck(int id);
bool yyrcstringload(int id, std::string& text);

}  // namespace winkit
