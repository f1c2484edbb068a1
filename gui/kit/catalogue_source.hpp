#pragma once
// The catalogue compiler: reads the readable catalogue source into a model,
// places the fields (layout pass), builds the storage form of catalogue.hpp
// and writes it as C++ tables. Used by the build-time program winkit_rcc and
// by the tests; no X headers.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/catalogue.hpp"

namespace winkit::rc {

struct tab_page_def {
  int dialog = 0;
  std::string label;
};

struct field_def {
  int id = 0, kind = 0;
  std::string caption;
  int style = 0;
  std::array<int, 3> attributes{};
  int x = 0, y = 0, width = 0, height = 0;
  bool placed = false;               // geometry given in the source ("at")
  bool selected = false;             // radio button or check box starts selected
  bool has_menu = false;             // option menu (items may be empty)
  std::vector<std::string> items;
  int initial = 0;                   // initial item, 1-based; 0 or -1 = none
  std::string format;                // edit format, e.g. "(f10.4)"
  bool has_range = false;
  double lowest = 0, highest = 0;
  int length = -1;                   // longest text, -1 = none
  int font = -1;                     // font index, -1 = none
  bool has_colour = false;
  int foreground = -1, background = -1;
  int shortcut = -1;
  std::vector<tab_page_def> pages;   // tab control
  int first_page = 1;
  int column_dialog = 0;             // grid: the column-definition dialog
  int columns = -1;                  // -1: the number of fields of the column dialog
  int rows = 0;
  int label_width = 0;
  std::vector<std::string> row_labels;
  std::vector<std::string> hints;    // layout hints, read by the layout pass
  int line = 0;                      // source line, for messages
};

struct dialog_def {
  int id = 0, style = 0;
  std::string title;
  int width = 0, height = 0;
  std::array<int, 3> attributes{};
  std::vector<field_def> fields;
  std::vector<std::string> hints;
  int line = 0;
};

struct toolbar_def {
  int id = 0, button_width = 0, button_height = 0;
  std::vector<int> commands;  // 0 = separator
};

struct string_def {
  int id = 0;
  std::string text;
};

struct image_def {
  int id = 0, kind = 0, width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // row by row, 0xAARRGGBB
};

struct menu_item_def {
  int level = 1, command = 0, flags = 0;
  std::string text;
};

struct menu_def {
  int id = 0;
  std::vector<menu_item_def> items;
};

struct font_def {
  int style = 0, size = 0;
};

// A family of source lines with its parameters ("define" ... "enddefine").
struct family_def {
  std::vector<std::string> params, lines;
};

struct catalogue_source {
  std::vector<dialog_def> dialogs;
  std::vector<toolbar_def> toolbars;
  std::vector<string_def> strings;
  std::vector<image_def> images;
  std::vector<menu_def> menus;
  std::vector<font_def> fonts;
  std::vector<std::string> inputs;  // source and image files read, for build dependencies
  // Named option lists and families, seen by the files read after them.
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, family_def> families;
};

// Reads one source text into the model (appending to it); the lists and
// families of earlier texts can be used. Image files are looked up relative
// to base_dir. False with a message "file:line: ..." on error.
bool parse_catalogue(const std::string& text, const std::string& file_name,
                     const std::string& base_dir, catalogue_source& out, std::string& error);
bool parse_catalogue_file(const std::string& path, catalogue_source& out, std::string& error);

// Cross-checks: unique dialog identifiers, grid column dialogs and tab pages
// present, option-menu initial items within the list. False with a message.
bool check_catalogue(catalogue_source& cat, std::string& error);

// Layout pass: gives every field without an explicit position a position and
// size inside its dialog.
void layout_catalogue(catalogue_source& cat);
// The same, listing the dialogs whose fields did not fit and were cut to the
// dialog's edges.
void layout_catalogue(catalogue_source& cat, std::vector<std::string>& overflows);

// Reads a binary or plain PPM (P6, P3), a PAM with alpha (P7) or an XPM
// picture (one character a pixel) into pixels.
bool read_image_file(const std::string& path, image_def& image, std::string& error);

// The storage form held in vectors, and a view of it for the accessors.
struct catalogue_store {
  std::vector<int> DIALOG, FIELD, MENU, IOPTPOS, TABCTRL, TAB, GRID, ILABPOS, FORMAT,
      LENGTH, ICHECK, FONT, XFONT, COLOUR, KEY, TRACK, TOOLBAR, IBUTTON, SLIST, IMAGES,
      MENUS, ITEMS;
  std::vector<range_record> RANGE;
  std::vector<std::uint32_t> IPIXEL;
  std::string CTITLES, CONTENT, COPTIONS, CLABELS, CTABS, CFORMAT, CSTRING;
  catalogue_tables view() const;
};

// Builds the storage form of a checked, laid-out catalogue.
void build_tables(const catalogue_source& cat, catalogue_store& store);

// C++ source defining winkit::FUNCTION() (by default compiled_catalogue())
// over the tables.
std::string emit_cpp(const catalogue_store& store,
                     const std::string& function = "compiled_catalogue");

}  // namespace winkit::rc
