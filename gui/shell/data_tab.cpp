// The Data tab (dialog 119): the observations in grid 1026 in display order
// nsort, use boxes that take effect at once, the sort order, and data groups
// assigned by a row selection such as "1, 3, 6-8".
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "eos/eos_types.hpp"
#include "kit/os.hpp"
#include "numerics/channels.hpp"
#include "kit/winteracter.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/math_sorting.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_dialog_data {

using namespace vexa_parameters;
using namespace winkit;

namespace {

constexpr int grid = resid::id_data_grid;
constexpr int points_field = 1023, selected_field = 1167, show_all_button = 1034;
constexpr int sort_menu = 1043, ascending = 1044, descending = 1045;
constexpr int selection_field = 1017, group_menu = 1109, set_button = 1108;

// Value of column index i (4-21) of an observation.
float value_of(const tarn_eos::eos_data_type& d, int i) {
  switch (i) {
    case 4: return d.t;
    case 5: return d.sigt;
    case 6: return d.p;
    case 7: return d.sigp;
    case 8: return d.v;
    case 9: return d.sigv;
    case 10: case 12: case 14: return d.cell((i - 8) / 2);
    case 11: case 13: case 15: return d.sigcell((i - 9) / 2);
    case 16: case 18: case 20: return d.ang((i - 14) / 2);
    case 17: case 19: case 21: return d.sigang((i - 15) / 2);
    default: return 0.0f;
  }
}

// Edit format of column index i (4-21).
const std::string& format_of(int i) {
  static const std::string formats[22] = {
      "",        "",        "",       "",       "(f8.3)", "(f8.4)", "(f10.4)", "(f10.5)",
      "(f10.3)", "(f10.4)", "(f8.4)", "(f8.5)", "(f8.4)", "(f8.5)", "(f8.4)",  "(f8.5)",
      "(f8.3)",  "(f8.3)",  "(f8.3)", "(f8.3)", "(f8.3)", "(f8.3)"};
  return formats[std::clamp(i, 0, 21)];
}

// Grid column of column index i (2-21), 0 when it is not shown.
int column_of(int i) {
  if (show_data_all) return i + 1;
  if (dat.ic_dat(i) == 0) return 0;
  int rank = 0;
  for (int j = 2; j <= i; ++j)
    if (dat.ic_dat(j) != 0) ++rank;
  return 2 + rank;
}

// A row title: the number left-adjusted in four characters, or in as many
// as it needs (never asterisks).
std::string row_title(int row) {
  return tarn::adjustl(tarn::edit_i(row, std::max(4, static_cast<int>(std::to_string(row).size()))));
}

// Sorts again by the item chosen in the sort menu and the radio buttons.
void resort() {
  int item = 0;
  std::string text;
  WDialogGetMenu(sort_menu, item, text);
  int position = 1;
  WDialogGetRadioButton(ascending, position);
  isort = position - 1;
  sorting_data(tarn::cut(tarn::adjustl(text), 30), isort);
  write_data_grid();
}

}  // namespace

void write_data_dialog() {
  WDialogSelect(resid::id_data);
  const int n = dat.n;
  // No data: an empty, disabled tab.
  if (n < 1) {
    typed_groups.clear();
    WDialogPutInteger(points_field, 0);
    WDialogPutInteger(selected_field, 0);
    WGridColumns(grid, 6, {1, 2, 3, 4, 5, 6});
    std::vector<std::string> titles;
    for (int r = 1; r <= WInfoGrid(grid, 15); ++r) titles.push_back(row_title(r));
    WGridLabelRows(grid, titles);
    for (int c = 1; c <= 6; ++c) WGridLabelColumn(grid, c, "");
    for (const int f : {grid, show_all_button, sort_menu, ascending, descending, selection_field,
                        group_menu, set_button})
      WDialogFieldState(f, Disabled);
    return;
  }

  int used = 0;
  for (int i = 1; i <= n; ++i)
    if (dat.eosd(i).iuse != 0) ++used;
  WDialogPutInteger(points_field, n);
  WDialogPutInteger(selected_field, used);
  WDialogFieldState(grid, Enabled);
  WDialogFieldState(show_all_button, Enabled);

  const int columns = show_data_all ? 22 : std::max(ncdat + 2, 6);
  WDialogPutString(show_all_button, show_data_all ? "Show Input" : "Show All");
  WGridColumns(grid, columns, {1, 2, 3});
  WGridRows(grid, std::max(n, 10));
  // The labels in one call: the time stays linear in the rows.
  std::vector<std::string> titles(static_cast<std::size_t>(std::max(n, 10)));
  for (int r = 1; r <= n; ++r) titles[static_cast<std::size_t>(r - 1)] = row_title(r);
  WGridLabelRows(grid, titles);
  for (int r = n + 1; r <= 10; ++r) {
    // No observation: no use box, nothing to type.
    WGridStateCell(grid, 1, r, Hidden);
    for (int c = 2; c <= columns; ++c) WGridStateCell(grid, c, r, ReadOnly);
  }
  // Column titles and states; "A" and "G" stay from the column definitions.
  // The values are read-only: the tab never reads them back, so a value
  // typed there would be thrown away unseen.
  if (show_data_all) {
    for (int i = 2; i <= 21; ++i) {
      WGridLabelColumn(grid, i + 1, colname(i));
      WGridState(grid, i + 1, ReadOnly);
    }
  } else {
    int c = 2;
    for (int i = 2; i <= 21; ++i)
      if (dat.ic_dat(i) != 0) {
        WGridLabelColumn(grid, ++c, colname(i));
        WGridState(grid, c, ReadOnly);
      }
    for (++c; c <= 6; ++c) {
      WGridLabelColumn(grid, c, "");
      WGridState(grid, c, ReadOnly);
    }
  }
  write_data_grid();

  // The sort menu: "None", the columns shown, "Group".
  WDialogFieldState(sort_menu, Enabled);
  jsort = std::max(jsort, 1);
  WDialogFieldState(ascending, jsort == 1 ? Disabled : Enabled);
  WDialogFieldState(descending, jsort == 1 ? Disabled : Enabled);
  corder = darray<std::string>();
  corder.push_back("None");
  for (int i = 2; i <= 21; ++i)
    if (show_data_all || dat.ic_dat(i) != 0) corder.push_back(colname(i));
  corder.push_back("Group");
  ncorder = corder.size();
  WDialogPutMenu(sort_menu, {corder.begin(), corder.end()}, ncorder, jsort);
  if (sort_data) {
    WDialogFieldState(sort_menu, Enabled);
    WDialogPutOption(sort_menu, jsort);
    WDialogFieldState(ascending, Enabled);
    WDialogFieldState(descending, Enabled);
    if (isort == 1) {
      WDialogPutRadioButton(descending);
    } else {
      isort = 0;
      WDialogPutRadioButton(ascending);
    }
  } else {
    jsort = 0;
  }

  for (const int f : {selection_field, group_menu, set_button}) WDialogFieldState(f, Enabled);
  WDialogClearField(selection_field);
  WDialogPutOption(group_menu, 0);
}

void show_data_dialog_again() {
  WDialogSelect(resid::id_data);
  std::string selection;
  WDialogGetString(selection_field, selection);
  int item = 0;
  WDialogGetMenu(group_menu, item);
  write_data_dialog();
  const bool other_data = entries_of_other_data;
  entries_of_other_data = false;
  if (dat.n < 1 || other_data) return;
  WDialogPutString(selection_field, selection);
  WDialogPutOption(group_menu, item);
}

void write_data_grid() {
  // A column per call, in display order.
  const auto rows = static_cast<std::size_t>(std::max(dat.n, 0));
  std::vector<int> uses(rows), groups(rows);
  std::vector<float> values(rows);
  for (int r = 1; r <= dat.n; ++r) {
    const tarn_eos::eos_data_type& d = dat.eosd(nsort(r));
    uses[static_cast<std::size_t>(r - 1)] = d.iuse;
    groups[static_cast<std::size_t>(r - 1)] = d.igrp(1);
  }
  WGridPutCheckBox(grid, 1, uses);
  WGridPutInteger(grid, 2, groups);
  if (!typed_groups.empty()) {
    std::vector<int> row_of(rows + 1, 0);  // observation -> its row
    for (int r = 1; r <= dat.n; ++r) row_of[static_cast<std::size_t>(nsort(r))] = r;
    for (const auto& [k, text] : typed_groups)
      if (k >= 1 && k <= dat.n) WGridPutCellString(grid, 2, row_of[static_cast<std::size_t>(k)], text);
  }
  for (int i = 4; i <= 21; ++i)
    if (const int c = column_of(i); c > 0) {
      for (int r = 1; r <= dat.n; ++r) values[static_cast<std::size_t>(r - 1)] = value_of(dat.eosd(nsort(r)), i);
      WGridPutReal(grid, c, values, format_of(i));
    }
}

void e_fc_data() {
  WDialogSelect(resid::id_data);
  const int field = mensaje.value1;
  if (field == grid) {
    // Only a use box toggled (the same cell left and entered, column 1).
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    WGridPos(mensaje.x, c1, r1);
    WGridPos(mensaje.y, c2, r2);
    if (r1 != r2 || r1 < 1 || r1 > dat.n || c1 != c2) return;
    if (c1 == 2) {
      // A group typed: kept for its observation until Set reads it.
      std::string text;
      WGridGetCellString(grid, 2, r1, text);
      typed_groups[nsort(r1)] = text;
      return;
    }
    if (c1 != 1) return;
    int state = 0;
    WGridGetCellCheckBox(grid, 1, r1, state);
    dat.eosd(nsort(r1)).iuse = state;
    std::vector<int> states;
    WGridGetCheckBox(grid, 1, states, dat.n);
    int used = 0;
    for (const int s : states) used += s;
    WDialogPutInteger(selected_field, used);
    if (sort_data) resort();
  } else if (field == sort_menu) {
    int item = 0;
    WDialogGetMenu(sort_menu, item);
    if (item == 1) {
      WDialogFieldState(ascending, Disabled);
      WDialogFieldState(descending, Disabled);
      for (int i = 1; i <= nsort.size(); ++i) nsort(i) = i;
      jsort = 0;
      sort_data = false;
      write_data_grid();
    } else {
      jsort = item;
      WDialogFieldState(ascending, Enabled);
      WDialogFieldState(descending, Enabled);
      sort_data = true;
      resort();
    }
  } else if (field == ascending || field == descending) {
    sort_data = true;
    resort();
  } else if (sort_data) {
    resort();
  }
}

void sorting_data(const std::string& field, int direction) {
  const int n = dat.n;
  if (n < 1) return;
  int index = 0;
  const std::string wanted = tarn_string_utilities::l_case(tarn::trim(field));
  for (int i = 2; i <= 22 && index == 0; ++i)
    if (tarn_string_utilities::l_case(tarn::trim(colname(i))) == wanted) index = i;
  darray<int> perm(n);
  for (int j = 1; j <= n; ++j) perm(j) = j;
  if (index >= 4 && index <= 21) {
    darray<float> keys(n);
    for (int j = 1; j <= n; ++j) keys(j) = value_of(dat.eosd(j), index);
    tarn_math_general::sort_r(keys, n, perm);
  } else if (index == 22) {
    darray<int> keys(n);
    for (int j = 1; j <= n; ++j) keys(j) = dat.eosd(j).igrp(1);
    tarn_math_general::sort_i(keys, n, perm);
  }
  // "X", "Sigma(X)" and texts that name no column keep the file order.
  nsort = darray<int>(n);
  for (int j = 1; j <= n; ++j) nsort(direction == 1 ? n + 1 - j : j) = perm(j);
}

namespace {

// The first item between the commas of a selection that is neither a row
// number nor a range of two (digits, blanks around them), empty when all
// are.
std::string unreadable_item(const std::string& selection) {
  auto number = [](const std::string& t) {
    const std::string n = tarn::strip(t);
    return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  std::size_t from = 0;
  while (from <= selection.size()) {
    const std::size_t comma = std::min(selection.find(',', from), selection.size());
    const std::string item = selection.substr(from, comma - from);
    const std::size_t dash = item.find('-');
    const bool readable = dash == std::string::npos
                              ? number(item)
                              : number(item.substr(0, dash)) && number(item.substr(dash + 1));
    if (!readable) return tarn::strip(item);
    from = comma + 1;
  }
  return {};
}

}  // namespace

void define_group(const std::string& selection, int group) {
  const int n = dat.n;
  const std::string text = tarn::trim(selection);
  if (n < 1 || text.empty() || group < 1 || group > 5) return;
  darray<int> marked(n, 0);
  // Items between the commas; the table of positions takes every comma.
  darray<int> commas(static_cast<int>(text.size()) + 1);
  int count = 0;
  tarn_string_utilities::get_separator_pos(text, ',', commas, count);
  std::vector<std::string> items;
  int from = 1;
  for (int k = 1; k <= count; ++k) {
    items.push_back(text.substr(static_cast<std::size_t>(from - 1),
                                static_cast<std::size_t>(commas(k) - from)));
    from = commas(k) + 1;
  }
  items.push_back(from <= static_cast<int>(text.size()) ? text.substr(static_cast<std::size_t>(from - 1))
                                                        : std::string());
  for (const std::string& item : items) {
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
      const int row = IStringToInteger(item);
      if (row >= 1 && row <= n) marked(row) = 1;
    } else {
      const int a = IStringToInteger(item.substr(0, dash));
      const int b = IStringToInteger(item.substr(dash + 1));
      if (a > 0 && b > 0)
        for (int r = std::min(a, b); r <= std::min(std::max(a, b), n); ++r) marked(r) = 1;
    }
  }
  for (int r = 1; r <= n; ++r)
    if (marked(r)) dat.eosd(nsort(r)).igrp.fill(group);
}

void read_group_data() {
  WDialogSelect(resid::id_data);
  WInfoError(1);
  grp_active.fill(0);
  for (int r = 1; r <= dat.n; ++r) {
    tarn_eos::eos_data_type& d = dat.eosd(nsort(r));
    int value = 0;
    WGridGetCellInteger(grid, 2, r, value);
    if (WInfoError(1) == 0 && value >= 1 && value <= 5) {
      d.igrp(1) = value;
    } else {
      tarn_io_messages::info_message("Error Group number in row " + tarn::adjustl(tarn::edit_i(r, 12)));
    }
    // The group the row holds now, also when it kept its earlier one.
    if (d.igrp(1) >= 1 && d.igrp(1) <= 5) grp_active(d.igrp(1)) = 1;
  }
  typed_groups.clear();
  int active = 0;
  for (int g = 1; g <= 5; ++g) active += grp_active(g);
  if (active == 1)
    for (int k = 1; k <= 5; ++k) dat_grp(k, 1) = 1;
  n_grp = 0;
  m_grp.fill(std::string());
  for (int g = 1; g <= 5; ++g)
    if (grp_active(g)) m_grp(++n_grp) = std::to_string(g);
  if (n_grp > 1) m_grp(++n_grp) = "All";
}

void push_show_all() {
  WDialogSelect(resid::id_data);
  show_data_all = !show_data_all;
  write_data_dialog();  // with the caption of the new view
}

void push_set_group() {
  WDialogSelect(resid::id_data);
  std::string text;
  WDialogGetString(selection_field, text);
  text = tarn::cut(tarn::adjustl(text), 80);
  int item = 0;
  WDialogGetMenu(group_menu, item);
  if (tarn::is_blank(text)) return;
  if (item < 1) {
    tarn_io_messages::error_message("Please, choose the group of the selected rows in the Group menu");
    return;
  }
  if (const std::string bad = unreadable_item(tarn::trim(text)); !bad.empty()) {
    tarn_io_messages::error_message("\"" + bad + "\" in the selection is no row number nor range: "
                                    "please, give rows as in 1, 3, 6-8");
    return;
  }
  // Group numbers typed into the grid first, so that the rewrite of the
  // grid below does not throw them away; then the selection.
  read_group_data();
  define_group(tarn::trim(text), item);
  if (sort_data) resort();
  write_data_dialog();
  // The menu keeps showing the group just set, for the next selection.
  WDialogPutOption(group_menu, item);
  read_group_data();
  define_v0(datamode == 1 ? "T" : "P");
}

void write_data_log() {
  std::ostream* out = tarn::unit_ostream(12);
  if (out == nullptr) return;
  // The present columns: the use flag, the values of the file, the group.
  std::vector<int> present;
  for (int i = 1; i <= 22; ++i)
    if (dat.ic_dat(i) != 0) present.push_back(i);
  std::string titles;
  for (int i : present) titles += tarn::fformat("(A15)", {colname(i)});
  *out << "\n" << titles << "\n" << std::string(titles.size(), '-') << "\n";
  // Each row: the use flag in character 3, then one field every 15
  // characters in the column's own format, the group last as I3.
  for (int r = 1; r <= dat.n; ++r) {
    const tarn_eos::eos_data_type& d = dat.eosd(nsort(r));
    std::string format = "(2X,I1";
    std::vector<tarn::fvalue> items = {d.iuse};
    int column = 1;
    for (int i : present) {
      if (i == 1 || i == 22 || i < 4) continue;
      format += ",T" + std::to_string(15 * column++ + 1) + "," + format_of(i).substr(1, format_of(i).size() - 2);
      items.emplace_back(value_of(d, i));
    }
    format += ",T" + std::to_string(15 * column + 1) + ",I3)";
    items.emplace_back(d.igrp(1));
    *out << tarn::fformat(format, items) << "\n";
  }
}

}  // namespace vexa_dialog_data
