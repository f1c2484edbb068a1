// The Norm. Param tab: its check boxes and the normalised series, range,
// curves and axis titles of its chart.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "eos/eos_volume.hpp"
#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_dialog_e.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_dialog_e {

using namespace vexa_parameters;
using namespace winkit;

namespace {

constexpr int dialog = resid::id_norm;
constexpr int x_pressure = 1069, x_temperature = 1030;

// The fields of one row of the tab; a d row has one EoS box.
struct row_ids {
  int box, plot;
  std::array<int, 5> groups;
  std::array<int, 3> eos;
  int reference;
};

// Entry 0 stays empty so that the quantity numbers 1 to 7 index the table directly. Rows 5 to 7
// hold 0 in the two EoS places they lack, so a loop over eos must skip zeros wherever it can meet
// those rows.
constexpr std::array<row_ids, 8> rows = {{
    {},
    {1068, 1042, {1336, 1337, 1338, 1339, 1340}, {1341, 1342, 1343}, 1072},
    {1025, 1071, {1079, 1080, 1082, 1083, 1084}, {1344, 1345, 1346}, 1073},
    {1038, 1076, {1359, 1360, 1361, 1362, 1363}, {1354, 1355, 1078}, 1074},
    {1019, 1081, {1369, 1370, 1371, 1372, 1373}, {1364, 1365, 1366}, 1075},
    {1050, 1070, {1379, 1380, 1381, 1382, 1383}, {1374, 0, 0}, 1077},
    {1051, 1096, {1387, 1388, 1389, 1422, 1423}, {1375, 0, 0}, 1085},
    {1052, 1421, {1424, 1425, 1426, 1427, 1428}, {1376, 0, 0}, 1086},
}};

const row_ids& row(int q) { return rows[static_cast<std::size_t>(q)]; }

// Parameter-set slot base of quantity q.
int slot_base(int q) { return q <= 4 ? 3 * (q - 1) : 12; }

// Reads from whichever dialog is selected, so a caller runs WDialogSelect(dialog) first.
int get_box(int field) {
  int state = 0;
  WDialogGetCheckBox(field, state);
  return state;
}

void clear_off(int field) {
  WDialogPutCheckBox(field, 0);
  WDialogFieldState(field, 0);
}

int first_active_group() {
  for (int g = 1; g <= 5; ++g)
    if (grp_active(g) != 0) return g;
  return 0;
}

// Sets only the stored flag, not the box on the screen. Groups ticked before stay ticked, and with
// no active group nothing changes.
void tick_first_group(int q) {
  if (const int g = first_active_group(); g > 0) norm_grp(q, g) = 1;
}

// Entry 0 of column is padding, so q = 1 reads ic_dat(8) and q = 4 reads ic_dat(14). A defined
// cell enables the row even without that column. Valid for q from 1 to 4.
bool plot_enabled(int q) {
  static constexpr int column[5] = {0, 8, 10, 12, 14};
  return dat.ic_dat(column[q]) != 0 || cell_defined;
}

// Valid for q from 1 to 4 only; the d rows test iactive_eosd themselves.
int eos_active(int q, int e) {
  farray<int, 3>* const flags[4] = {&iactive_eosv, &iactive_eosa, &iactive_eosb, &iactive_eosc};
  return (*flags[q - 1])(e);
}

// Row writer of rows 1-4.
void write_row(int q) {
  WDialogSelect(dialog);
  const row_ids& r = row(q);
  WDialogPutCheckBox(r.plot, 0);
  WDialogFieldState(r.plot, plot_enabled(q) ? 1 : 0);
  if (norm_plot(q) != 0) {
    WDialogPutCheckBox(r.plot, 1);
    // Done before the group boxes are put, so that a row just switched on already shows a ticked
    // group.
    tick_first_group(q);
    for (int g = 1; g <= 5; ++g) {
      WDialogFieldState(r.groups[g - 1], grp_active(g) != 0 ? 1 : 0);
      WDialogPutCheckBox(r.groups[g - 1], norm_grp(q, g));
    }
    WDialogFieldState(r.reference, 1);
    for (int e = 1; e <= 3; ++e) {
      WDialogFieldState(r.eos[e - 1], eos_active(q, e) > 0 ? 1 : 0);
      // Here the box decides and the stored flag follows, the reverse of the group boxes above.
      norm_eos(q, e) = get_box(r.eos[e - 1]);
    }
    // With one group there is nothing to choose. This must follow the loop above, which enables
    // the box of each active group.
    if (n_grp == 1)
      for (int field : r.groups) WDialogFieldState(field, 0);
  } else {
    // Only the screen is cleared: norm_grp keeps its flags, and ticking Plot again puts them back
    // unless read_row has read the empty boxes in between.
    for (int field : r.groups) clear_off(field);
    for (int field : r.eos) clear_off(field);
  }
}

// Row reader of rows 1-4.
void read_row(int q) {
  WDialogSelect(dialog);
  const row_ids& r = row(q);
  norm_plot(q) = get_box(r.plot);
  for (int e = 1; e <= 3; ++e) norm_eos(q, e) = get_box(r.eos[e - 1]);
  bool any = false;
  for (int g = 1; g <= 5; ++g) {
    norm_grp(q, g) = get_box(r.groups[g - 1]);
    any = any || norm_grp(q, g) != 0;
  }
  // A plotted row needs at least one group, otherwise preparing_plot_e would skip all five and
  // draw no points.
  if (norm_plot(q) != 0 && !any) tick_first_group(q);
}

// A d row that cannot be plotted: caption, boxes cleared and disabled.
void d_row_off(int e) {
  const row_ids& r = row(4 + e);
  // Clearing this flag is enough to keep the row out of the chart, since e_data_plot and
  // e_eos_plot test it before they look at groups or EoS flags.
  norm_plot(4 + e) = 0;
  WDialogPutString(r.box, "d/do");
  WDialogFieldState(r.plot, 0);
  for (int field : r.groups) clear_off(field);
  WDialogFieldState(r.reference, 0);
  clear_off(r.eos[0]);
}

// Three zero indices mean that no direction has been given.
bool uvw_set(int e) { return uvw(1, e) != 0 || uvw(2, e) != 0 || uvw(3, e) != 0; }

// Entry 6 is this chart, the same number that e_data_plot expects in i_plot.
void update_active() {
  bool any = false;
  for (int q = 1; q <= 7; ++q) any = any || norm_plot(q) != 0;
  plot_active(6) = any;
}

// The quantity and the member of a field of the tab: kind 1 Plot, 2 group
// box g, 3 EoS box e.
struct field_of_row {
  int q = 0, kind = 0, index = 0;
};

field_of_row find_field(int field) {
  for (int q = 1; q <= 7; ++q) {
    const row_ids& r = row(q);
    if (field == r.plot) return {q, 1, 0};
    for (int g = 1; g <= 5; ++g)
      if (field == r.groups[g - 1]) return {q, 2, g};
    // The zero test keeps field 0 from matching an unused place. The single box of a d row gets
    // the row's own number as index: field 1375 stands in row 6 and gives {6, 3, 2}.
    for (int e = 1; e <= 3; ++e)
      if (r.eos[e - 1] != 0 && field == r.eos[e - 1]) return {q, 3, q <= 4 ? e : q - 4};
  }
  return {};
}

}  // namespace

void write_e_dialog() {
  // 1.-3.
  WDialogSelect(dialog);
  const bool has_p = dat.ic_dat(6) != 0, has_t = dat.ic_dat(4) != 0;
  WDialogFieldState(x_pressure, has_p ? 1 : 0);
  WDialogFieldState(x_temperature, has_t ? 1 : 0);
  // An axis chosen earlier is kept. Otherwise pressure goes before temperature, and 0 is left when
  // the data have neither.
  if (i_axis_ex == 0) i_axis_ex = has_p ? 1 : has_t ? 2 : 0;
  if (i_axis_ex == 1)
    WDialogPutRadioButton(x_pressure);
  else if (i_axis_ex == 2)
    WDialogPutRadioButton(x_temperature);
  else
    tarn_io_messages::error_message("Aparently you haven't Pressure or Temperature data!");
  // 4.
  wd_vvo();
  wd_aao();
  wd_bbo();
  wd_cco();
  wd_ddo();
}

void clear_dialog_e() {
  WDialogSelect(dialog);
  for (int q = 1; q <= 7; ++q) {
    const row_ids& r = row(q);
    WDialogPutCheckBox(r.plot, 0);
    for (int field : r.groups) WDialogPutCheckBox(field, 0);
    for (int field : r.eos)
      if (field != 0) WDialogPutCheckBox(field, 0);
  }
  for (int q = 5; q <= 7; ++q) WDialogPutString(row(q).box, "d/do");
  norm_plot.fill(0);
  norm_grp.fill(0);
  norm_eos.fill(0);
}

void wd_vvo() { write_row(1); }
void wd_aao() { write_row(2); }
void wd_bbo() { write_row(3); }
void wd_cco() { write_row(4); }

void wd_ddo() {
  WDialogSelect(dialog);
  // 1.-2.
  for (int q = 5; q <= 7; ++q) WDialogPutCheckBox(row(q).plot, 0);
  if (!cell_defined) {
    for (int e = 1; e <= 3; ++e) d_row_off(e);
    return;
  }
  // 3.
  tick_first_group(5);
  // The three d rows share the groups of row 5, so each call replaces what rows 6 and 7 held.
  for (int g = 1; g <= 5; ++g) norm_grp(6, g) = norm_grp(7, g) = norm_grp(5, g);
  // 4.
  bool any_active = false, any_uvw = false;
  for (int e = 1; e <= 3; ++e) {
    any_active = any_active || iactive_eosd(e) != 0;
    any_uvw = any_uvw || uvw_set(e);
    if (iactive_eosd(e) == 0 || !uvw_set(e)) d_row_off(e);
  }
  // 5.
  if (any_active && any_uvw) {
    for (int e = 1; e <= 3; ++e) {
      const row_ids& r = row(4 + e);
      WDialogPutString(r.box, "d/do:" + tarn::trim(c_uvw(e)));
      WDialogPutCheckBox(r.plot, norm_plot(4 + e));
      WDialogFieldState(r.plot, 1);
      if (norm_plot(4 + e) == 0) {
        for (int field : r.groups) WDialogFieldState(field, 0);
        WDialogFieldState(r.reference, 0);
        WDialogFieldState(r.eos[0], 0);
      } else {
        for (int g = 1; g <= 5; ++g) {
          WDialogFieldState(r.groups[g - 1], grp_active(g) != 0 ? 1 : 0);
          WDialogPutCheckBox(r.groups[g - 1], norm_grp(4 + e, g));
        }
        WDialogFieldState(r.reference, 1);
        WDialogFieldState(r.eos[0], 1);
        norm_eos(4 + e, e) = get_box(r.eos[0]);
      }
    }
    if (n_grp <= 1)
      for (int q = 5; q <= 7; ++q)
        for (int field : row(q).groups) WDialogFieldState(field, 0);
  }
}

void rd_vvo() { read_row(1); }
void rd_aao() { read_row(2); }
void rd_bbo() { read_row(3); }
void rd_cco() { read_row(4); }

void rd_ddo() {
  // Without a cell the stored flags stay as they are; wd_ddo has the matching case, which switches
  // the rows off.
  if (!cell_defined) return;
  WDialogSelect(dialog);
  for (int e = 1; e <= 3; ++e) {
    const int q = 4 + e;
    const row_ids& r = row(q);
    norm_plot(q) = get_box(r.plot);
    bool any = false;
    for (int g = 1; g <= 5; ++g) {
      norm_grp(q, g) = get_box(r.groups[g - 1]);
      any = any || norm_grp(q, g) != 0;
    }
    // The one box of a d row is stored under its own e, so row 6 sets (6, 2). This lets e_eos_plot
    // run e from 1 to 3 for every quantity alike.
    norm_eos(q, e) = get_box(r.eos[0]);
    if (norm_plot(q) != 0 && !any) tick_first_group(q);
  }
}

void e_fc_e() {
  WDialogSelect(dialog);
  const int field = mensaje.value1;
  if (field == x_pressure || field == x_temperature) {
    // 1.
    vexa_dialog_data::define_d0_uvw(field == x_pressure ? "P" : "T");
    // Selected again so that the reads below come from this tab, whatever dialog the call above
    // left selected.
    WDialogSelect(dialog);
    // The button's position in its group is the axis code itself: 1 for pressure, 2 for
    // temperature.
    WDialogGetRadioButton(x_pressure, i_axis_ex);
    rd_vvo();
    rd_aao();
    rd_bbo();
    rd_cco();
    rd_ddo();
  } else if (const field_of_row f = find_field(field); f.q > 0) {
    // 2.-3.
    const int state = get_box(field);
    if (f.kind == 1) {
      // Stored before the writer runs, because the writer lays out the row from norm_plot.
      norm_plot(f.q) = state;
      static constexpr void (*writers[5])() = {wd_vvo, wd_aao, wd_bbo, wd_cco, wd_ddo};
      // Rows 5 to 7 share wd_ddo: q = 7 is cut to 5 and takes the last entry.
      writers[std::min(f.q, 5) - 1]();
    } else if (f.kind == 2) {
      norm_grp(f.q, f.index) = state;
    } else {
      norm_eos(f.q, f.index) = state;
    }
  }
  // 4.
  update_active();
}

void preparing_plot_e(int q) {
  // 1.
  const int n = dat.n;
  if (n < 1) return;
  xdat1 = xdat2 = ydat1 = ydat2 = darray<float>(n);
  // 2.
  for (int i = 1; i <= n; ++i) {
    const tarn_eos::eos_data_type& o = dat.eosd(i);
    // The x value is kept as the two ends of its error interval: p = 2.0 with sigp = 0.1 gives 1.9
    // and 2.1, and their midpoint below gives 2.0 back.
    if (i_axis_ex == 1) {
      xdat1(i) = o.p - o.sigp;
      xdat2(i) = o.p + o.sigp;
    } else if (i_axis_ex == 2) {
      xdat1(i) = o.t - o.sigt;
      xdat2(i) = o.t + o.sigt;
    }
  }
  // Has a meaning only for q above 4, where it runs from 1 to 3; each use below is guarded by a
  // test of q.
  const int e = q - 4;
  for (int g = 1; g <= 5; ++g) {
    // 3.
    n_p(q, g) = 0;
    if (norm_grp(q, g) == 0) continue;
    if (q > 4 && !uvw_set(e)) continue;
    // 4. The group's reference value.
    const float ref = q <= 4 ? v0g(q, g) : d0_vec(e, g);
    const float sref = q <= 4 ? sv0g(q, g) : sd0_vec(e, g);
    // 5.-6. A zero reference or measured value has no ratio: the point is
    // left out.
    int j = 0;
    for (int i = 1; i <= n; ++i) {
      const tarn_eos::eos_data_type& o = dat.eosd(i);
      // A d row beyond the extents of vec_t_d leaves x at 0, and the zero test below then drops
      // the point.
      float x = 0.0f, sx = 0.0f;
      if (q == 1) {
        x = o.v;
        sx = o.sigv;
      } else if (q <= 4) {
        x = o.cell(q - 1);
        sx = o.sigcell(q - 1);
      } else if (i <= vec_t_d.extent(1) && e <= vec_t_d.extent(3)) {
        x = vec_t_d(i, 1, e);
        sx = vec_t_d(i, 2, e);
      }
      if (ref == 0.0f || x == 0.0f) continue;
      const float r = x / ref;
      // The relative errors of value and reference add in quadrature. With x = 98, sx = 0.98, ref
      // = 100 and sref = 1 both are 0.01, so r = 0.98 and sr is about 0.0139.
      const float sr = r * std::sqrt((sx / std::fabs(x)) * (sx / std::fabs(x)) +
                                     (sref / std::fabs(ref)) * (sref / std::fabs(ref)));
      ydat1(i) = r - sr;
      ydat2(i) = r + sr;
      if (o.iuse == 0 || o.igrp(1) != g) continue;
      // Counts only the points kept, so each group is packed from 1 to n_p without gaps. The index
      // order differs: n_p takes (q, g), the point arrays (j, g, q).
      ++j;
      xxp(j, g, q) = (xdat1(i) + xdat2(i)) / 2.0f;
      sxp(j, g, q) = 0.0f;
      yyp(j, g, q) = (ydat1(i) + ydat2(i)) / 2.0f;
      syp(j, g, q) = (ydat2(i) - ydat1(i)) / 2.0f;
    }
    n_p(q, g) = j;
  }
}

void e_data_plot() {
  // 1.-2.
  if (i_plot != 6) return;
  // The limits start reversed so that the first point replaces both.
  ymin = 10000.0f;
  ymax = -10000.0f;
  // Without data the axis still needs a range, because e_eos_plot spreads its curve points between
  // xmin and xmax.
  if (dat.n < 1) {
    if (i_axis_ex == 1) {
      xmin = 0.0f;
      xmax = 10.0f;
    } else if (i_axis_ex == 2) {
      xmin = 200.0f;
      xmax = 500.0f;
    } else {
      xmin = 1.0e20f;
      xmax = -1.0e20f;
    }
    return;
  }
  // 3.
  xmin = 1.0e20f;
  xmax = -1.0e20f;
  // Sized for every point in each group and quantity; this has to come before preparing_plot_e,
  // which writes into these arrays.
  xxp = yyp = sxp = syp = darray3<float>(dat.n, 5, 7);
  n_p.fill(0);
  // 4.
  for (int q = 1; q <= 7; ++q)
    if (norm_plot(q) != 0) preparing_plot_e(q);
  // 5.
  for (int q = 1; q <= 7; ++q) {
    if (norm_plot(q) == 0) continue;
    for (int g = 1; g <= 5; ++g) {
      if (norm_grp(q, g) == 0) continue;
      for (int j = 1; j <= n_p(q, g); ++j) {
        xmin = std::min(xmin, xxp(j, g, q));
        xmax = std::max(xmax, xxp(j, g, q));
        ymin = std::min(ymin, yyp(j, g, q));
        ymax = std::max(ymax, yyp(j, g, q));
      }
    }
  }
}

void e_eos_plot() {
  // 1.
  npe.fill(0);
  // One hundred points make 99 steps, both ends included: from 0 to 10 the second point is about
  // 0.101 and the last is 10. The limits come from e_data_plot, which therefore has to run first.
  for (int k = 1; k <= 100; ++k)
    for (int e = 1; e <= 3; ++e)
      xe(k, e) = xmin + static_cast<float>(k - 1) * (xmax - xmin) / 99.0f;
  // 2.-3.
  for (int q = 1; q <= 7; ++q) {
    if (norm_plot(q) == 0) continue;
    for (int e = 1; e <= 3; ++e) {
      if (norm_eos(q, e) == 0) continue;
      npe(e) = 100;
      normalised_curve(q, e);
      for (int k = 1; k <= 100; ++k) {
        // The argument order matters: ye may be NaN, and with the running limit first std::min and
        // std::max return that limit unchanged. Swapped, a NaN would become the limit.
        ymin = std::min(ymin, ye(k, e));
        ymax = std::max(ymax, ye(k, e));
      }
    }
  }
}

void normalised_curve(int q, int e) {
  // Quantity 2 with e = 3 reads slot 6; the d row 6 with e = 2 reads slot 14.
  const tarn_eos::eos_type& set = edat.eos(slot_base(q) + e);
  for (int k = 1; k <= 100; ++k) {
    // Each point from a clear error flag; a volume the library cannot
    // compute is no point of the curve (the chart leaves out what is not a
    // number), as on the page's own chart.
    tarn_eos::init_err_eos();
    // The variable not on the axis is held at the set's own reference, tref or pref. Dividing by
    // params(1) makes the curve 1 where the computed value equals that parameter.
    if (i_axis_ex == 1)
      ye(k, e) = tarn_eos::get_volume(xe(k, e), set.tref, set) / set.params(1);
    else if (i_axis_ex == 2)
      ye(k, e) = tarn_eos::get_volume(set.pref, xe(k, e), set) / set.params(1);
    if (tarn_eos::err_eos || !std::isfinite(ye(k, e))) ye(k, e) = std::numeric_limits<float>::quiet_NaN();
  }
  // Keeps a failure at the last point from looking like an error to whatever tests the flag next.
  tarn_eos::init_err_eos();
}

void preparing_legends_e() {
  g_label_x = i_axis_ex == 1   ? vexa_procedures::pressure_title()
              : i_axis_ex == 2 ? vexa_procedures::temperature_title()
                               : "";
  int set = 0;
  for (int q = 1; q <= 7; ++q) set += norm_plot(q) != 0 ? 1 : 0;
  static const char* const names[4] = {"V/Vo", "a/ao", "b/bo", "c/co"};
  g_label_y.clear();
  // Two d rows alone also count as several and get the general title; the names below serve a
  // single plotted quantity, and with none the title stays empty.
  if (set > 1) {
    g_label_y = "Norm. Parameters";
  } else {
    for (int q = 1; q <= 4 && g_label_y.empty(); ++q)
      if (norm_plot(q) != 0) g_label_y = names[q - 1];
    if (g_label_y.empty() && (norm_plot(5) || norm_plot(6) || norm_plot(7)))
      g_label_y = "t[uvw]/to";
  }
}

}  // namespace vexa_dialog_e
