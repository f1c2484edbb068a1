// The Preferences dialog: its two tabs written from and read into the
// preference records of a plot kind, and the dialog's own message loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_preferences.hpp"

namespace vexa_preferences {

using namespace vexa_parameters;
using namespace winkit;

namespace {

constexpr int dialog = 161, tab_field = 1300, tab_legends = 173, tab_data = 176;
constexpr int b_defaults = 1121, b_apply = 1324, b_exit = 1325;
constexpr int g_legends = 1326, g_scales = 1327, g_groups = 1032, g_eos = 1009, g_keys = 1284;
constexpr int key_active = 1274;
constexpr int editable = 1, locked = 2;

// Kind radio buttons in group order: position = kind.
constexpr std::array<int, 6> radios = {1322, 1319, 1323, 1320, 1321, 1326};

// Justification codes by item of the "Position" list (item 5 is the
// separator).
constexpr std::array<const char*, 14> positions = {"  ", "L ", "C ", "R ", "",   "TV", "TR",
                                                   "T9", "CV", "CR", "C9", "BV", "BR", "B9"};
// Marker kinds by item of the "Type" list.
constexpr std::array<int, 5> marker_kinds = {-1, 14, 4, 3, 2};

int radio_kind(int field) {
  for (int k = 1; k <= 6; ++k)
    if (radios[static_cast<std::size_t>(k - 1)] == field) return k;
  return 0;
}

int position_item(const std::string& code) {
  for (int i = 2; i <= 14; ++i)
    if (i != 5 && tarn::fit(code, 2) == positions[static_cast<std::size_t>(i - 1)]) return i;
  return 1;
}

int font_item(int font) { return font == 102 ? 2 : font == 103 ? 3 : 1; }
int font_of(int item) { return item == 2 ? 102 : item == 3 ? 103 : 101; }
int style_item(int style) { return style >= 0 && style <= 3 ? style + 1 : 1; }
int size_item(int size) { return std::clamp(size, 1, 5); }
int line_item(int style) { return style >= -1 && style <= 3 ? style + 2 : 1; }
int marker_item(int kind) {
  for (int i = 1; i <= 5; ++i)
    if (marker_kinds[static_cast<std::size_t>(i - 1)] == kind) return i;
  return 1;
}

int menu_of(int grid, int column, int row) {
  int item = 0;
  WGridGetCellMenu(grid, column, row, item);
  return item;
}
int check_of(int grid, int column, int row) {
  int state = 0;
  WGridGetCellCheckBox(grid, column, row, state);
  return state;
}

// One text row of grid 1326: title, X label, Y label.
struct text_row {
  std::string* text;
  bool* typed;
  std::string* just;
  int *colour, *font, *style, *size;
};
text_row text_row_of(plot_pref_type& p, int row) {
  switch (row) {
    case 1: return {&p.title, &p.title_typed, &p.title_just, &p.title_colour, &p.title_font, &p.title_style, &p.title_size};
    case 2: return {&p.xlabel, &p.xlabel_typed, &p.xlabel_just, &p.xlabel_colour, &p.xlabel_font, &p.xlabel_style, &p.xlabel_size};
    default: return {&p.ylabel, &p.ylabel_typed, &p.ylabel_just, &p.ylabel_colour, &p.ylabel_font, &p.ylabel_style, &p.ylabel_size};
  }
}

// The titles the program made for the chart, as the text rows last showed
// them: a row read back unchanged keeps the made title (it follows the
// chart), a changed one is the user's.
std::array<std::string, 3> shown_made;

std::string made_title(int row) {
  const std::string& made = row == 1 ? g_title : row == 2 ? g_label_x : g_label_y;
  return tarn::trim(tarn::cut(made, 80));
}

// One scale row of grid 1327.
struct scale_row {
  int *colour, *decimals, *font, *style, *size;
  bool* user;
  float *min, *max;
};
scale_row scale_row_of(plot_pref_type& p, int row) {
  if (row == 1)
    return {&p.xscale_colour, &p.xscale_decimals, &p.xscale_font, &p.xscale_style, &p.xscale_size,
            &p.xscale_user, &p.xscale_min, &p.xscale_max};
  return {&p.yscale_colour, &p.yscale_decimals, &p.yscale_font, &p.yscale_style, &p.yscale_size,
          &p.yscale_user, &p.yscale_min, &p.yscale_max};
}

// The "Active" flag of EoS tab e of the kind's own page.
int eos_active(int k, int e) {
  farray<int, 3>* const flags[5] = {&iactive_eosv, &iactive_eosa, &iactive_eosb, &iactive_eosc,
                                    &iactive_eosd};
  return k >= 1 && k <= 5 ? (*flags[k - 1])(e) : 0;
}

// Key row r (1-5 groups, 6-8 EoS tabs) can be edited.
bool key_row_open(int k, int r) { return r <= 5 ? grp_active(r) != 0 : eos_active(k, r - 5) != 0; }

void cell_states(int grid, int row, int first, int last, int state) {
  for (int c = first; c <= last; ++c) WGridStateCell(grid, c, row, state);
}

// The line (first column 1) or marker (first column 6) half of a style row:
// the on box, the colour cell, the "..." box, the style or kind item and the
// pitch or size item; an unticked half is shown plain and locked.
void write_style_half(int grid, int row, int first, int on, int colour, int item, int size) {
  WGridPutCellCheckBox(grid, first, row, on);
  if (on == 0) {
    WGridColourCell(grid, first + 1, row, -1, -1);
    WGridPutCellOption(grid, first + 3, row, 1);
    WGridPutCellOption(grid, first + 4, row, std::max(size, 1));
    cell_states(grid, row, first + 1, first + 4, locked);
  } else {
    cell_states(grid, row, first + 1, first + 4, editable);
    WGridColourCell(grid, first + 1, row, -1, colour);
    WGridPutCellOption(grid, first + 3, row, item);
    WGridPutCellOption(grid, first + 4, row, std::max(size, 1));
  }
  WGridPutCellCheckBox(grid, first + 2, row, 0);
}

// A style row of grid 1032 or 1009.
void write_style_row(int grid, int row, const curve_style_type& s) {
  write_style_half(grid, row, 1, s.line_on, s.line_colour, line_item(s.line_style), s.line_pitch);
  write_style_half(grid, row, 6, s.marker_on, s.marker_colour, marker_item(s.marker_kind),
                   s.marker_size);
}

void read_style_row(int grid, int row, curve_style_type& s) {
  s.line_on = check_of(grid, 1, row);
  if (s.line_on == 1) {
    const int item = menu_of(grid, 4, row);
    if (item >= 1 && item <= 5) s.line_style = item - 2;
    s.line_pitch = menu_of(grid, 5, row);
  }
  s.marker_on = check_of(grid, 6, row);
  if (s.marker_on == 1) {
    const int item = menu_of(grid, 9, row);
    if (item >= 1 && item <= 5) s.marker_kind = marker_kinds[static_cast<std::size_t>(item - 1)];
    s.marker_size = menu_of(grid, 10, row);
  }
}

curve_style_type& style_of(int k, int grid, int row) {
  return grid == g_groups ? genpref(k).group_style(row) : genpref(k).eos_style(row);
}

// The colour chooser for a "..." cell: the swatch painted, the box unticked.
void choose_colour(int grid, int column, int row, int& colour) {
  if (check_of(grid, column, row) == 0) return;
  WSelectColour(colour);
  WGridColourCell(grid, column - 1, row, -1, colour);
  WGridPutCellCheckBox(grid, column, row, 0);
}

void set_tab_for(int k) {
  WDialogSelect(dialog);
  if (k == 6) {
    WDialogTabState(tab_field, tab_data, 0);
    WDialogSetTab(tab_field, tab_legends);
  } else {
    WDialogTabState(tab_field, tab_data, 1);
  }
}

void write_both(int k) {
  write_gpref_leg(k);
  write_gpref_data(k);
}
void read_both(int k) {
  read_gpref_leg(k);
  read_gpref_data(k);
}

void legends_cell(int k, int grid, int column, int row) {
  WDialogSelect(tab_legends);
  plot_pref_type& p = genpref(k);
  if (grid == g_legends && row >= 1 && row <= 3) {
    if (column == 3) {
      choose_colour(grid, column, row, *text_row_of(p, row).colour);
    } else if (column == 4) {
      const int item = menu_of(grid, 4, row);
      if (row <= 2 && item > 4) WGridPutCellOption(grid, 4, row, 4);
      if (row == 3 && item < 6) WGridPutCellOption(grid, 4, row, 6);
    }
  } else if (grid == g_scales && row >= 1 && row <= 2) {
    if (column == 2) {
      choose_colour(grid, column, row, *scale_row_of(p, row).colour);
    } else if (column == 8) {
      if (check_of(grid, 8, row) != 0) {
        cell_states(grid, row, 9, 10, editable);
      } else {
        WGridClearCell(grid, 9, row);
        WGridClearCell(grid, 10, row);
        cell_states(grid, row, 9, 10, locked);
      }
    } else if (column == 9 || column == 10) {
      WInfoError(1);
      float lo = 0.0f, hi = 0.0f;
      WGridGetCellReal(grid, 9, row, lo);
      WGridGetCellReal(grid, 10, row, hi);
      (row == 1 ? give_xlimits : give_ylimits) = WInfoError(1) == 0;
    }
  }
}

void data_cell(int k, int grid, int column, int row) {
  if (k > 5) return;
  WDialogSelect(tab_data);
  if ((grid == g_groups && row >= 1 && row <= 5) || (grid == g_eos && row >= 1 && row <= 3)) {
    curve_style_type& s = style_of(k, grid, row);
    if (column == 1)
      cell_states(grid, row, 2, 5, check_of(grid, 1, row) != 0 ? editable : locked);
    else if (column == 3)
      choose_colour(grid, column, row, s.line_colour);
    else if (column == 6)
      cell_states(grid, row, 7, 10, check_of(grid, 6, row) != 0 ? editable : locked);
    else if (column == 8)
      choose_colour(grid, column, row, s.marker_colour);
  } else if (grid == g_keys && column == 4 && row >= 1 && row <= 8 && key_row_open(k, row)) {
    keypref(row, k).size = menu_of(grid, 4, row);
  }
}

// User limits of the last read of the Legends tab refused as making no
// chart, X and Y.
std::array<bool, 2> refused_limits = {false, false};

// A range the chart can be drawn over: Min below Max, with a width the
// single-precision scale can divide into ticks.
bool sound_limits(float lo, float hi) {
  if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return false;
  const float width = hi - lo;
  return std::isnormal(width) &&
         width > 16.0f * std::numeric_limits<float>::epsilon() * std::max(std::fabs(lo), std::fabs(hi));
}

// Refused limits named in a box; true when there were none.
bool limits_taken() {
  if (refused_limits[0])
    tarn_io_messages::error_message("The Min of ScaleX must be smaller than its Max!");
  if (refused_limits[1])
    tarn_io_messages::error_message("The Min of ScaleY must be smaller than its Max!");
  return !refused_limits[0] && !refused_limits[1];
}

// A cell message: the cell left and the cell entered, when they are one.
bool one_cell(int& column, int& row) {
  int c2 = 0, r2 = 0;
  WGridPos(mensaje.x, column, row);
  WGridPos(mensaje.y, c2, r2);
  return mensaje.value1 == mensaje.value2 && column == c2 && row == r2;
}

}  // namespace

void write_gpref_leg(int k) {
  if (k < 1 || k > 6) return;
  WDialogSelect(tab_legends);
  WDialogFieldState(g_legends, 1);
  WDialogFieldState(g_scales, 1);
  plot_pref_type& p = genpref(k);
  // A row shows the typed title, else the one the chart shows; the made one
  // is not copied into the record.
  for (int r = 1; r <= 3; ++r) {
    const text_row t = text_row_of(p, r);
    shown_made[static_cast<std::size_t>(r - 1)] = made_title(r);
    const bool typed = *t.typed && !tarn::is_blank(*t.text);
    WGridPutCellString(g_legends, 1, r, typed ? tarn::trim(*t.text) : made_title(r));
    WGridColourCell(g_legends, 2, r, -1, *t.colour);
    WGridPutCellCheckBox(g_legends, 3, r, 0);
    WGridPutCellOption(g_legends, 4, r, position_item(*t.just));
    WGridPutCellOption(g_legends, 5, r, font_item(*t.font));
    WGridPutCellOption(g_legends, 6, r, style_item(*t.style));
    WGridPutCellOption(g_legends, 7, r, size_item(*t.size));
  }
  for (int r = 1; r <= 2; ++r) {
    const scale_row s = scale_row_of(p, r);
    WGridColourCell(g_scales, 1, r, -1, *s.colour);
    WGridPutCellCheckBox(g_scales, 2, r, 0);
    WGridPutCellInteger(g_scales, 3, r, *s.decimals);
    WGridPutCellOption(g_scales, 4, r, font_item(*s.font));
    WGridPutCellOption(g_scales, 5, r, style_item(*s.style));
    WGridPutCellOption(g_scales, 6, r, size_item(*s.size));
    WGridPutCellCheckBox(g_scales, 8, r, *s.user ? 1 : 0);
    if (!*s.user) {
      WGridClearCell(g_scales, 9, r);
      WGridClearCell(g_scales, 10, r);
      cell_states(g_scales, r, 9, 10, locked);
    } else {
      cell_states(g_scales, r, 9, 10, editable);
      WGridPutCellReal(g_scales, 9, r, *s.min, "(f8.4)");
      WGridPutCellReal(g_scales, 10, r, *s.max, "(f8.4)");
    }
  }
}

void read_gpref_leg(int k) {
  if (k < 1 || k > 6) return;
  refused_limits = {false, false};
  WDialogSelect(tab_legends);
  plot_pref_type& p = genpref(k);
  for (int r = 1; r <= 3; ++r) {
    const text_row t = text_row_of(p, r);
    std::string text;
    WGridGetCellString(g_legends, 1, r, text);
    text = tarn::trim(tarn::cut(text, 80));
    if (text.empty()) {
      *t.typed = false;
    } else if (!*t.typed && text != shown_made[static_cast<std::size_t>(r - 1)]) {
      *t.typed = true;
    }
    *t.text = *t.typed ? text : std::string();
    const int item = menu_of(g_legends, 4, r);
    const bool allowed = r <= 2 ? item >= 2 && item <= 4 : item >= 6 && item <= 14;
    *t.just = allowed ? positions[static_cast<std::size_t>(item - 1)] : "  ";
    *t.font = font_of(menu_of(g_legends, 5, r));
    if (const int style = menu_of(g_legends, 6, r); style >= 1 && style <= 4) *t.style = style - 1;
    *t.size = menu_of(g_legends, 7, r);
  }
  for (int r = 1; r <= 2; ++r) {
    const scale_row s = scale_row_of(p, r);
    WGridGetCellInteger(g_scales, 3, r, *s.decimals);
    *s.font = font_of(menu_of(g_scales, 4, r));
    if (const int style = menu_of(g_scales, 5, r); style >= 1 && style <= 4) *s.style = style - 1;
    *s.size = menu_of(g_scales, 6, r);
    if (check_of(g_scales, 8, r) == 0) {
      *s.user = false;
      *s.min = *s.max = 0.0f;
      continue;
    }
    WInfoError(1);
    *s.user = true;
    WGridGetCellReal(g_scales, 9, r, *s.min);
    WGridGetCellReal(g_scales, 10, r, *s.max);
    if (WInfoError(1) != 0) {
      if (r == 1 && give_xlimits)
        tarn_io_messages::error_message("No user limits was defined for ScaleX!");
      else if (r == 2 && give_ylimits)
        tarn_io_messages::error_message("No user limits was defined for ScaleY!");
      *s.user = false;
      *s.min = *s.max = 0.0f;
    } else if (!sound_limits(*s.min, *s.max)) {
      // Limits that make no chart are not taken; Apply says why.
      *s.user = false;
      refused_limits[static_cast<std::size_t>(r - 1)] = true;
    }
  }
}

void write_gpref_data(int k) {
  if (k < 1 || k > 5) return;
  WDialogSelect(tab_data);
  WDialogFieldState(g_groups, 1);
  WDialogFieldState(g_eos, 1);
  for (int g = 1; g <= 5; ++g) write_style_row(g_groups, g, genpref(k).group_style(g));
  for (int e = 1; e <= 3; ++e) write_style_row(g_eos, e, genpref(k).eos_style(e));
  WDialogFieldState(key_active, 1);
  WDialogPutCheckBox(key_active, iactive_key(k));
  if (iactive_key(k) == 1) {
    WDialogFieldState(g_keys, 1);
    write_keydef(k);
  } else {
    WDialogClearField(g_keys);
    WDialogFieldState(g_keys, 0);
  }
}

void read_gpref_data(int k) {
  if (k < 1 || k > 5) return;
  WDialogSelect(tab_data);
  for (int g = 1; g <= 5; ++g) read_style_row(g_groups, g, genpref(k).group_style(g));
  for (int e = 1; e <= 3; ++e) read_style_row(g_eos, e, genpref(k).eos_style(e));
  WDialogGetCheckBox(key_active, iactive_key(k));
  if (iactive_key(k) == 1) read_keydef(k);
}

// A locked key row shows nothing, so that no value is taken for one that
// cannot be edited.
void write_keydef(int k) {
  WDialogSelect(tab_data);
  for (int r = 1; r <= 8; ++r) {
    if (!key_row_open(k, r)) {
      for (int c = 1; c <= 4; ++c) WGridClearCell(g_keys, c, r);
      cell_states(g_keys, r, 1, 4, locked);
      continue;
    }
    cell_states(g_keys, r, 1, 4, editable);
    const key_pref_type& kp = keypref(r, k);
    WGridPutCellString(g_keys, 1, r, tarn::trim(tarn::cut(kp.label, 40)));
    WGridPutCellReal(g_keys, 2, r, kp.x, "(f5.3)");
    WGridPutCellReal(g_keys, 3, r, kp.y, "(f5.3)");
    WGridPutCellOption(g_keys, 4, r, std::max(kp.size, 1));
  }
}

void read_keydef(int k) {
  WDialogSelect(tab_data);
  for (int r = 1; r <= 8; ++r) {
    const bool open = r <= 5 ? grp_active(r) == 1 : eos_active(k, r - 5) == 1;
    if (!open) continue;
    key_pref_type& kp = keypref(r, k);
    std::string label;
    WGridGetCellString(g_keys, 1, r, label);
    kp.label = tarn::cut(label, 40);
    WGridGetCellReal(g_keys, 2, r, kp.x);
    WGridGetCellReal(g_keys, 3, r, kp.y);
    kp.size = menu_of(g_keys, 4, r);
  }
}

void dialog_plot_preferences(std::optional<int> kind) {
  // A page's Preferences button pressed while the dialog is open: it is
  // open already.
  static bool open = false;
  if (open) {
    WDialogSelect(dialog);
    return;
  }
  open = true;
  struct closing {
    ~closing() { open = false; }
  } on_return;
  // 1.-2.
  WDialogLoad(dialog);
  int k = std::clamp(kind.value_or(1), 1, 6);
  WDialogSelect(dialog);
  WDialogPutRadioButton(radios[static_cast<std::size_t>(k - 1)]);
  set_tab_for(k);
  write_both(k);
  WDialogSelect(dialog);
  WDialogShow(-1, -1, 0, Modeless);
  // The dialog's own loop.  The main window's messages are answered as its
  // own loop answers them, so that a choice made there is taken and drawn;
  // only its menu commands and close requests wait until the dialog is left.
  for (;;) {
    WMessage(evento, mensaje);
    const bool own = mensaje.win == dialog || mensaje.win == tab_legends || mensaje.win == tab_data;
    if (!own && evento != MenuSelect && evento != CloseRequest) {
      vexa_mproc::handle_message();
      // What the chart now shows (titles, limits dropped by a new axis
      // item) is shown in the dialog too.
      if (evento == FieldChanged || evento == TabChanged || evento == PushButton ||
          evento == MouseButDown)
        write_both(k);
      WDialogSelect(dialog);
      continue;
    }
    if (evento == PushButton && mensaje.win == dialog) {
      if (mensaje.value1 == b_defaults) {
        vexa_init::preferences_default();
        write_both(k);
      } else if (mensaje.value1 == b_apply) {
        WDialogSelect(dialog);
        int position = 0;
        WDialogGetRadioButton(radios[0], position);
        if (position >= 1 && position <= 6) k = position;
        read_both(k);
        // The chart behind the dialog shows what was applied; refused
        // limits are named first, and the chart keeps its own range.
        limits_taken();
        vexa_mproc::redraw_plot_pane();
        WDialogSelect(dialog);
      } else if (mensaje.value1 == b_exit) {
        WDialogSelect(dialog);
        WDialogUnload(dialog);
        WindowSelect(nwin(2));
        return;
      }
    } else if (evento == FieldChanged) {
      if (mensaje.win == dialog) {
        const int now = radio_kind(mensaje.value2), left = radio_kind(mensaje.value1);
        if (mensaje.value1 == mensaje.value2 && now > 0) {
          set_tab_for(now);
          write_both(now);
          k = now;
        } else if (mensaje.value1 != mensaje.value2 && left > 0) {
          read_both(left);
          k = left;
        }
      } else if (mensaje.win == tab_legends) {
        int column = 0, row = 0;
        if (one_cell(column, row)) legends_cell(k, mensaje.value1, column, row);
        read_gpref_leg(k);
      } else if (mensaje.win == tab_data) {
        WDialogSelect(tab_data);
        if (mensaje.value1 == mensaje.value2 && mensaje.value1 == key_active) {
          WDialogGetCheckBox(key_active, iactive_key(k));
          if (iactive_key(k) == 1) {
            WDialogFieldState(g_keys, 1);
            write_keydef(k);
          } else {
            WDialogFieldState(g_keys, 0);
          }
        } else {
          int column = 0, row = 0;
          if (one_cell(column, row)) data_cell(k, mensaje.value1, column, row);
        }
        read_gpref_data(k);
      }
    } else if (evento == TabChanged && mensaje.win == dialog) {
      if (mensaje.value1 == tab_legends) read_gpref_leg(k);
      if (mensaje.value1 == tab_data) read_gpref_data(k);
      if (mensaje.value2 == tab_legends) write_gpref_leg(k);
      if (mensaje.value2 == tab_data) write_gpref_data(k);
    }
  }
}

}  // namespace vexa_preferences
