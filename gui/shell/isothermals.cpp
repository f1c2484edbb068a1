// The Isotherm Dialog: five rows of grid 1201, one per isotherm of the
// current plot kind, and the isotherm style defaults.
#include <algorithm>

#include "kit/winteracter.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/io_messages.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_isothermals.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_isothermals {

using namespace vexa_parameters;
using namespace winkit;

namespace {

constexpr int grid = resid::id_isotherm_grid;
// Columns of the grid.
constexpr int col_on = 1, col_temperature = 2, col_eos = 3, col_swatch = 4, col_choose = 5,
              col_style = 6, col_pitch = 7;

bool dialog_open = false;

bool kind_ok(int k) { return k >= 1 && k <= 5; }

// The isotherm defaults of one kind's style record.
void isotherm_defaults(plot_pref_type& p) {
  constexpr int red = 255, green = 65280, blue = 16711680, magenta = 16711935, yellow = 65535,
                black = 0;
  p.title.clear();
  p.title_typed = false;
  p.title_just = "C ";
  p.title_colour = red;
  p.title_font = 103;
  p.title_style = 3;
  p.title_size = 5;
  p.xlabel.clear();
  p.ylabel.clear();
  p.xlabel_typed = p.ylabel_typed = false;
  p.xlabel_just = "C ";
  p.ylabel_just = "C9";
  p.xlabel_colour = p.ylabel_colour = blue;
  p.xlabel_font = p.ylabel_font = 103;
  p.xlabel_style = p.ylabel_style = 1;
  p.xlabel_size = p.ylabel_size = 3;
  p.xscale_colour = p.yscale_colour = black;
  p.xscale_decimals = p.yscale_decimals = -1;
  p.xscale_font = p.yscale_font = 101;
  p.xscale_style = p.yscale_style = 1;
  p.xscale_size = p.yscale_size = 3;
  const int eos_colours[3] = {black, blue, red};
  for (int e = 1; e <= 3; ++e) p.eos_style(e) = {0, eos_colours[e - 1], e - 1, 1, 0, 0, 0, 0};
  const int group_colours[5] = {black, red, green, magenta, yellow};
  for (int j = 1; j <= 5; ++j) p.group_style(j) = {0, group_colours[j - 1], 0, 1, 0, 0, 0, 0};
}

}  // namespace

void pref_isothermals_default() {
  WGrTextOptions(3, 2);
  for (auto& p : isopref) isotherm_defaults(p);
}

void show_dialog_isothermals() {
  const int k = i_plot;
  if (k == 6) {
    tarn_io_messages::info_message("This option is not available for Normalization plots!");
    return;
  }
  if (!kind_ok(k)) return;
  // With none of the kind's isotherms on, its styles start afresh; the
  // isotherms of the other kinds are left as they are.
  bool any_on = false;
  for (int j = 1; j <= 5; ++j) any_on = any_on || isopref(k).group_style(j).line_on != 0;
  if (!any_on) {
    WGrTextOptions(3, 2);
    isotherm_defaults(isopref(k));
  }
  if (!dialog_open) WDialogLoad(resid::id_isotherm);
  dialog_open = true;
  WDialogSelect(resid::id_isotherm);
  wd_isothermals();
  WDialogShow(-1, -1, 0, Modeless);
}

namespace {

// The parameter set shown for an isotherm that is on is the one it is drawn
// with: a choice made after its P box was clicked is taken as the dialog
// closes, or refused with the box of a P box.
void take_eos_choices() {
  const int k = i_plot;
  if (!kind_ok(k)) return;
  WDialogSelect(resid::id_isotherm);
  for (int j = 1; j <= 5; ++j) {
    if (isopref(k).group_style(j).line_on == 0) continue;
    int eos = 0;
    WGridGetCellMenu(grid, col_eos, j, eos);
    if (eos == isoth_e(j, k)) continue;
    if (eos < 1 || eos > 3 || vexa_procedures::active_of_slot(eos + 3 * (k - 1)) == 0) {
      tarn_io_messages::error_message("Please, the EoS selection is not available!!");
      continue;
    }
    isoth_e(j, k) = eos;
  }
}

// The temperatures the grid shows are kept as the dialog closes, a
// temperature still being edited too (the button has committed its edit), so
// that the dialog opened again shows them; a cell that holds no temperature
// of the column's range, 0 to 5000 K, leaves the row's as it was.
void take_temperatures() {
  const int k = i_plot;
  if (!kind_ok(k)) return;
  WDialogSelect(resid::id_isotherm);
  for (int j = 1; j <= 5; ++j) {
    WInfoError(1);
    float temperature = 0.0f;
    WGridGetCellReal(grid, col_temperature, j, temperature);
    if (WInfoError(1) == 0 && temperature >= 0.0f && temperature <= 5000.0f) isoth_t(j, k) = temperature;
  }
}

}  // namespace

void close_dialog_isothermals() {
  if (!dialog_open) return;
  take_temperatures();
  take_eos_choices();
  WDialogUnload(resid::id_isotherm);
  dialog_open = false;
}

void wd_isothermals() {
  const int k = i_plot;
  if (!kind_ok(k)) return;
  for (int j = 1; j <= 5; ++j) {
    const curve_style_type& s = isopref(k).group_style(j);
    WGridPutCellCheckBox(grid, col_on, j, s.line_on);
    WGridPutCellReal(grid, col_temperature, j, isoth_t(j, k));
    WGridPutCellOption(grid, col_eos, j, isoth_e(j, k));
    WGridColourCell(grid, col_swatch, j, -1, s.line_colour);
    WGridPutCellCheckBox(grid, col_choose, j, 0);
    WGridPutCellOption(grid, col_style, j, s.line_style >= 0 && s.line_style <= 3 ? s.line_style + 2 : 1);
    WGridPutCellOption(grid, col_pitch, j, s.line_pitch);
  }
}

void rd_isothermals() {
  const int k = i_plot;
  if (!kind_ok(k)) return;
  // The "Active" flags of the kind's three parameter sets.
  farray<int, 3> active;
  for (int e = 1; e <= 3; ++e) active(e) = vexa_procedures::active_of_slot(e + 3 * (k - 1));
  for (int j = 1; j <= 5; ++j) {
    curve_style_type& s = isopref(k).group_style(j);
    s.line_on = 0;
    WInfoError(1);
    int on = 0, eos = 0, style = 0, pitch = 0;
    float temperature = 0.0f;
    WGridGetCellCheckBox(grid, col_on, j, on);
    WGridGetCellReal(grid, col_temperature, j, temperature);
    WGridGetCellMenu(grid, col_eos, j, eos);
    WGridGetCellMenu(grid, col_style, j, style);
    WGridGetCellMenu(grid, col_pitch, j, pitch);
    if (on == 0) continue;
    if (eos < 1 || eos > 3 || active(eos) == 0) {
      tarn_io_messages::error_message("Please, the EoS selection is not available!!");
      continue;
    }
    // The column's range, 0 to 5000 K, is held to here.
    const bool unreadable = WInfoError(1) != 0 || !(temperature >= 0.0f && temperature <= 5000.0f);
    if (unreadable || style == 1) {
      tarn_io_messages::error_message("Please, select the Temperature and choices for Isothermal " +
                                      tarn::fformat("(I2)", {j}) + "!!");
      continue;
    }
    s.line_on = 1;
    isoth_t(j, k) = temperature;
    isoth_e(j, k) = eos;
    if (style >= 1 && style <= 5) s.line_style = style - 2;
    s.line_pitch = pitch;
  }
}

void e_fc_isothermals() {
  if (mensaje.value1 != mensaje.value2) return;
  int column = 0, row = 0, column2 = 0, row2 = 0;
  WGridPos(mensaje.x, column, row);
  WGridPos(mensaje.y, column2, row2);
  if (column != column2 || row != row2 || row < 1 || row > 5) return;
  WDialogSelect(resid::id_isotherm);
  switch (column) {
    case col_on:
      rd_isothermals();
      break;
    case col_temperature:
      WGridPutCellCheckBox(grid, col_on, row, 0);
      break;
    case col_choose: {
      const int k = i_plot;
      int ticked = 0;
      WGridGetCellCheckBox(grid, col_choose, row, ticked);
      if (ticked == 0 || !kind_ok(k)) break;
      int colour = isopref(k).group_style(row).line_colour;
      WSelectColour(colour);
      WDialogSelect(resid::id_isotherm);
      WGridColourCell(grid, col_swatch, row, -1, colour);
      WGridPutCellCheckBox(grid, col_choose, row, 0);
      isopref(k).group_style(row).line_colour = colour;
      break;
    }
    default:
      break;
  }
}

}  // namespace vexa_isothermals
