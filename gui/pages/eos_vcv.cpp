// The confidence-ellipse (V-CV) tab of a page: which sets are drawn, the
// refined parameters offered for the two axes with their defaults, and the
// confidence level.  The ellipse view itself is the plot module's.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "pages/eos_page.hpp"
#include "pages/page_chart.hpp"
#include "pages/tab_layout.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;
using namespace winkit;
using tarn_eos::eos_type;

namespace {

bool in_list(int item) { return item >= 1 && item <= nlab; }

std::string name_of(const eos_type& set, int j) { return tarn::cut(set.parname(j), 5); }

// The first ticked set, in tab order, that refines any parameter; 0 when
// none does.
int first_refining(const page_descriptor& p) {
  for (int k = 1; k <= 3; ++k) {
    if (eos_conf(k) == 0) continue;
    const eos_type& set = edat.eos(p.offset + k);
    for (int j = 1; j <= tarn_eos::n_eospar; ++j)
      if (set.iref(j) != 0) return k;
  }
  return 0;
}

int entry_of(const std::string& name) {
  for (int i = 1; i <= nlab; ++i)
    if (vclab(i) == name) return i;
  return 0;
}

// The axis title of a list entry: the parameter's name with its unit, from
// the first ticked set that refines it.
std::string axis_title(const page_descriptor& p, int item) {
  for (int k = 1; k <= 3; ++k) {
    if (eos_conf(k) == 0) continue;
    const eos_type& set = edat.eos(p.offset + k);
    for (int j = 1; j <= tarn_eos::n_eospar; ++j)
      if (set.iref(j) != 0 && name_of(set, j) == vclab(item)) return parameter_title(p, set, j);
  }
  return tarn::trim(vclab(item));
}

// Fills an axis menu with the list, item selected, and reads the choice
// back into the item number and the axis title.
void put_axis(const page_descriptor& p, int field, int& item, std::string& label) {
  std::vector<std::string> items;
  for (int i = 1; i <= nlab; ++i) items.push_back(tarn::trim(vclab(i)));
  WDialogPutMenu(field, items, nlab, in_list(item) ? item : 0);
  std::string text;
  WDialogGetMenu(field, item, text);
  label = in_list(item) ? axis_title(p, item) : tarn::trim(tarn::adjustl(text));
}

}  // namespace

void write_dialog_page_vcv(const page_descriptor& p) {
  const resid::vcv_tab_ids& f = *p.vcv;
  // 1-3. Boxes of the sets with a covariance matrix.
  WDialogSelect(p.page->vcv_tab);
  bool has[3];
  for (int k = 1; k <= 3; ++k) {
    has[k - 1] = holds_vcv(edat.eos(p.offset + k));
    WDialogFieldState(f.eos[k - 1], has[k - 1] ? Enabled : Disabled);
  }
  // 4. Ticks.
  if (eos_conf(1) == 0 && eos_conf(2) == 0 && eos_conf(3) == 0) {
    for (int k = 1; k <= 3; ++k)
      if (has[k - 1]) {
        WDialogPutCheckBox(f.eos[k - 1], 1);
        eos_conf(k) = 1;
        break;
      }
  } else {
    for (int k = 1; k <= 3; ++k) WDialogPutCheckBox(f.eos[k - 1], eos_conf(k) != 0 ? 1 : 0);
  }
  // 5. The refined parameters of the ticked sets, once per index.
  for (int i = 1; i <= 59; ++i) vclab(i).clear();
  nlab = 0;
  for (int j = 1; j <= tarn_eos::n_eospar && nlab < 59; ++j)
    for (int k = 1; k <= 3; ++k) {
      const eos_type& set = edat.eos(p.offset + k);
      if (eos_conf(k) != 0 && set.iref(j) != 0) {
        vclab(++nlab) = name_of(set, j);
        break;
      }
    }
  // 6-7. X axis.  A remembered item outside the list takes the default too.
  const int first = first_refining(p);
  if (!in_list(i_axis_cx)) {
    i_axis_cx = 0;
    if (first > 0) {
      const eos_type& set = edat.eos(p.offset + first);
      for (int j = 1; j <= tarn_eos::n_eospar; ++j)
        if (set.iref(j) != 0) {
          i_axis_cx = entry_of(name_of(set, j));
          break;
        }
    }
  }
  put_axis(p, f.x_menu, i_axis_cx, g_label_x);
  // 8-9. Y axis: the lowest refined parameter of that set other than X, or
  // X itself when the set refines no other.
  if (!in_list(i_axis_cy)) {
    i_axis_cy = 0;
    if (first > 0) {
      const eos_type& set = edat.eos(p.offset + first);
      const std::string x_name = in_list(i_axis_cx) ? vclab(i_axis_cx) : std::string();
      std::string candidate;
      for (int j = 1; j <= tarn_eos::n_eospar; ++j) {
        if (set.iref(j) == 0) continue;
        candidate = name_of(set, j);
        if (candidate != x_name) break;
      }
      i_axis_cy = entry_of(candidate);
    }
  }
  put_axis(p, f.y_menu, i_axis_cy, g_label_y);
  // 10. The level menu shows the level the view draws: it would otherwise
  // show no level at first, or the last choice after a reset set 68.3 %.
  WDialogPutOption(f.confidence, std::clamp(level_conf, 1, 6));
}

void e_fc_page_vcv(const page_descriptor& p) {
  const resid::vcv_tab_ids& f = *p.vcv;
  replot = false;
  WDialogSelect(mensaje.win);
  const int id = mensaje.value2;
  for (int k = 1; k <= 3; ++k)
    if (id == f.eos[k - 1]) eos_conf(k) = ticked(id);
  if (id == f.x_menu || id == f.y_menu) {
    const bool x = id == f.x_menu;
    int& mine = x ? i_axis_cx : i_axis_cy;
    const int other = x ? i_axis_cy : i_axis_cx;
    std::string& label = x ? g_label_x : g_label_y;
    int m = 0;
    std::string text;
    WDialogGetMenu(id, m, text);
    if (m == other) {
      tarn_io_messages::info_message("You are selecting the same EoS parameter for X and Y axes");
      if (in_list(mine)) {
        WDialogPutOption(id, mine);
        label = axis_title(p, mine);
      } else {
        label.clear();
      }
      return;
    }
    mine = m;
    label = in_list(m) ? axis_title(p, m) : tarn::cut(tarn::adjustl(text), 5);
  } else if (id == f.confidence) {
    int item = 0;
    WDialogGetMenu(id, item);
    level_conf = item;
  }
  replot = true;
}

}  // namespace vexa_pages_family
