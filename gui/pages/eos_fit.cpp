// The field-changed handler of a page's three EoS tabs: model and option
// changes, grid edits, the group menu, the [UVW] / (hkl) text, the Estimate
// box and the whole Fit flow (table of the selected observations, the
// least-squares engine, its outcome and the question whether to keep it).
#include <cmath>
#include <vector>

#include "eos/eos_use.hpp"
#include "fit/eos_anneal.hpp"
#include "fit/eos_kfit.hpp"
#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "pages/eos_page.hpp"
#include "pages/tab_layout.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_procedures.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;
using namespace winkit;
using tarn_eos::eos_type;

namespace {

bool any_active(const page_descriptor& p) {
  for (int n = 1; n <= 3; ++n)
    if ((*p.active)(n) != 0) return true;
  return false;
}

// Some refine box ticked among the current rows of a grid.
bool any_refine_box(int grid) {
  std::vector<int> boxes;
  WGridGetCheckBox(grid, 2, boxes, WInfoGrid(grid, 3));
  for (int b : boxes)
    if (b != 0) return true;
  return false;
}

void untick_refine_boxes(int grid) {
  for (int r = 1; r <= WInfoGrid(grid, 3); ++r) WGridPutCellCheckBox(grid, 2, r, 0);
}

void unit_warning() {
  tarn_io_messages::warning_message(
      "Volumes in dataset and Vo in Eos must be in cm^3/mol,\r\n"
      "and pressures  in the  dataset  and the units of bulk \r\n"
      "moduli must be in GPa");
}

// A grid edit: the set as read, the Save and Export buttons, and the Fit
// and weight boxes by the refine boxes and the data's esds.
void grid_edit(const page_descriptor& p, int n, int slot) {
  const resid::eos_tab_ids& t = *p.tab;
  eos_type& set = edat.eos(slot);
  rd_eos_page_values(p, slot, set);
  wd_eos_page_values(p, slot, set);
  state_buttons_page(p, set);
  replot = true;
  if (!any_refine_box(t.pressure_grid) && !any_refine_box(t.thermal_grid)) {
    for (int box : {t.fit, t.sig_p, t.sig_quantity, t.sig_t}) WDialogFieldState(box, Disabled);
    return;
  }
  WDialogFieldState(t.fit, Enabled);
  const usable_weights w = weights_with_esds(p, n);
  if (w.p) WDialogFieldState(t.sig_p, Enabled);
  if (w.quantity) WDialogFieldState(t.sig_quantity, Enabled);
  if (w.t) WDialogFieldState(t.sig_t, Enabled);
}

void group_choice(const page_descriptor& p, int slot) {
  int item = 0;
  std::string text;
  WDialogGetMenu(p.tab->group, item, text);
  text = tarn::adjustl(text).substr(0, 3);
  eos_grp(slot) = (!text.empty() && text[0] == 'A') ? -1 : group_number(text);
}

// The tab left after every Estimate and Fit: mode 0, Active, rewritten.
void settle_tab(const page_descriptor& p, int n, int dialog) {
  (*p.mode)(n) = 0;
  (*p.active)(n) = 1;
  wd_eos_page(p, dialog);
  replot = true;
}

void estimate_event(const page_descriptor& p, int n, int slot, int dialog) {
  const resid::eos_tab_ids& t = *p.tab;
  if (p.direction && !uvw_ready(p)) return;
  eos_type& set = edat.eos(slot);
  rd_eos_page_values(p, slot, set);
  if (ticked(t.estimate) != 0 || ticked(t.fit) != 0) {
    WDialogPutCheckBox(t.estimate, 1);
    WDialogPutCheckBox(t.fit, 0);
  }
  (*p.mode)(n) = ticked(t.estimate) != 0 ? 2 : 0;
  vexa_init::show_working_in_progress();
  // The bar counts the cost evaluations against the most allowed (shown at
  // every 16th); Stop keeps the best point found so far.
  eos_anneal::sa_progress = [](int done, int most) {
    if (done % 16 != 0) return false;
    return vexa_init::working_progress(
        done, most, "Estimate: " + std::to_string(done) + " of " + std::to_string(most) + " trials");
  };
  const bool done = calc_estimation_eos_page(p);
  eos_anneal::sa_progress = nullptr;
  vexa_init::close_working_in_progress();
  WDialogSelect(dialog);
  if (!done) {
    // The search did not start: the user learns why, and the set, its
    // refine flags and the Active flag stay as they were; only the
    // Estimate box is given back.
    const std::string why = tarn::trim(tarn::adjustl(eos_anneal::sa_mess));
    if (!why.empty()) tarn_io_messages::info_message(why);
    (*p.mode)(n) = 0;
    WDialogPutCheckBox(t.estimate, 0);
    wd_eos_page(p, dialog);
    return;
  }
  (*p.mode)(n) = 0;
  WDialogPutCheckBox(t.estimate, 0);
  untick_refine_boxes(t.pressure_grid);
  untick_refine_boxes(t.thermal_grid);
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) edat.eos(slot).iref(i) = 0;
  settle_tab(p, n, dialog);
}

// The least-squares run of the current tab: the table of the selected
// observations, the engine on a working copy, its outcome shown, and the
// question whether to keep the result.
void fit_current_tab(const page_descriptor& p, int n, int slot) {
  const int grp = eos_grp(slot);
  rd_eos_page_values(p, slot, edat.eos(slot));
  const int rows = dat.n;
  tarn::dmatrix<float> table(rows, 6);
  tarn::darray<int> kinds(rows);
  tarn::darray<float> weights(rows);
  // The Data tab shows observation nsort(r) in row r: each table row's
  // observation is named by the row the user sees.
  tarn::darray<int> row_of(rows), data_rows(rows);
  for (int i = 1; i <= rows; ++i) row_of(i) = i;
  if (nsort.size() == rows)
    for (int r = 1; r <= rows; ++r)
      if (nsort(r) >= 1 && nsort(r) <= rows) row_of(nsort(r)) = r;
  int m = 0;
  for (int i = 1; i <= rows; ++i) {
    const tarn_eos::eos_data_type& obs = dat.eosd(i);
    if (obs.iuse == 0 || (grp >= 1 && obs.igrp(1) != grp)) continue;
    ++m;
    data_rows(m) = row_of(i);
    table(m, 1) = obs.p;
    table(m, 2) = obs.t;
    table(m, 3) = quantity_of(p, i, n);
    table(m, 4) = obs.sigp;
    table(m, 5) = obs.sigt;
    table(m, 6) = quantity_esd_of(p, i, n);
    // Each row is fitted as what it is: a volume or length, or a modulus.
    kinds(m) = obs.xtype;
  }
  eos_type work = edat.eos(slot);
  if (p.volume) {
    tarn_eos::set_eos_use(work);
  } else if (work.itherm != 7) {
    work.iuse(18) = 0;
    work.iuse(19) = 0;
  }
  // Each fit's listing starts under a line that names its tab, apart from
  // the fit before it, in the window and in its buffer.
  for (const std::string& line :
       {std::string(), " ---- Least-squares fit of " + vexa_procedures::slot_label(slot) + " ----"}) {
    vexa_init::write_output_console(line);
    vexa_init::buffer_log_line(line);
  }
  tarn_eos::init_err_eos();
  // The bar counts the observations of the cycle under way; Stop keeps the
  // parameters of the last cycle completed.
  vexa_init::show_working_in_progress(false);
  eos_kfit::ls_progress = [](int cycle, int done, int total) {
    return vexa_init::working_progress(done, total,
                                       "Fit: cycle " + std::to_string(cycle) + ", " + std::to_string(done) +
                                           " of " + std::to_string(total) + " data");
  };
  eos_kfit::least_squares_kfit(table, kinds, weights, m, work, 1, 0.0f, 0.0f, false, &data_rows);
  eos_kfit::ls_progress = nullptr;
  vexa_init::close_working_in_progress(false);
  const std::string text = tarn_eos::err_eos ? tarn::trim(tarn_eos::err_eos_mess)
                                             : "Convergence is reached in LSQ procedure!";
  const fit_stop stop = tarn_eos::err_eos ? fit_stop_of(text) : fit_stop::converged;
  const bool engine_text = tarn_eos::err_eos;
  tarn_eos::init_err_eos();
  // The outcome is never hidden: in the fitting-information window when it
  // is open, else in a box of its own; a fit that ends without converging
  // and asks nothing gets its box with the window open too.
  const bool asks = stop != fit_stop::refused && !(work.params == edat.eos(slot).params);
  if (iwlog > 0) vexa_init::write_output_console(engine_text ? text : "\r\n" + text);
  if (iwlog <= 0 || (!asks && stop != fit_stop::converged)) tarn_io_messages::info_message(text);
  // A fit that moved no parameter has nothing to offer: the set, and
  // whether it was saved, stay as they are.
  if (!asks) return;
  // Yes is offered first only after convergence.
  WMessageBox(3, 2, stop == fit_stop::converged ? 1 : 2, "Update the parameters?",
              "Least-Squares Fitting Procedure");
  if (WInfoDialog(4) == 1) edat.eos(slot) = work;
}

void fit_flow(const page_descriptor& p, int n, int slot, int dialog) {
  const resid::eos_tab_ids& t = *p.tab;
  if (p.direction && !uvw_ready(p)) return;
  rd_eos_page_values(p, slot, edat.eos(slot));
  if (ticked(t.estimate) != 0 || ticked(t.fit) != 0) {
    WDialogPutCheckBox(t.estimate, 0);
    WDialogPutCheckBox(t.fit, 1);
  }
  WDialogSelect(p.page->page);
  if (ticked(resid::id_fit_information) != 0 && iwlog < 1) vexa_init::open_window_ref();
  WDialogSelect(dialog);
  if (dat.n > 0) fit_current_tab(p, n, slot);
  WDialogSelect(dialog);
  WDialogPutCheckBox(t.fit, 0);
  settle_tab(p, n, dialog);
  if (holds_vcv(edat.eos(slot))) {
    WDialogSelect(p.page->page);
    WDialogTabState(p.page->tab, p.page->vcv_tab, 1);
    WDialogSelect(dialog);
  }
}

}  // namespace

fit_stop fit_stop_of(const std::string& message) {
  const std::string m = tarn::trim(tarn::adjustl(message));
  for (const char* refusal : {"No Data points are present in the LSQ routine",
                              "No parameters found to refine by LSQ procedure",
                              "The number of data points is less than the number of your selected"})
    if (m.rfind(refusal, 0) == 0) return fit_stop::refused;
  if (m.rfind("Least Squares converged", 0) == 0) return fit_stop::converged;
  return fit_stop::stopped;
}

float quantity_of(const page_descriptor& p, int i, int n) {
  const tarn_eos::eos_data_type& obs = dat.eosd(i);
  switch (p.quantity) {
    case quantity_kind::edge_a: return obs.cell(1);
    case quantity_kind::edge_b: return obs.cell(2);
    case quantity_kind::edge_c: return obs.cell(3);
    case quantity_kind::d_spacing:
      return i <= vec_t_d.extent(1) && n >= 1 && n <= vec_t_d.extent(3) ? vec_t_d(i, 1, n) : 0.0f;
    case quantity_kind::volume: break;
  }
  return obs.v;
}

float quantity_esd_of(const page_descriptor& p, int i, int n) {
  const tarn_eos::eos_data_type& obs = dat.eosd(i);
  switch (p.quantity) {
    case quantity_kind::edge_a: return obs.sigcell(1);
    case quantity_kind::edge_b: return obs.sigcell(2);
    case quantity_kind::edge_c: return obs.sigcell(3);
    case quantity_kind::d_spacing:
      return i <= vec_t_d.extent(1) && n >= 1 && n <= vec_t_d.extent(3) ? vec_t_d(i, 2, n) : 0.0f;
    case quantity_kind::volume: break;
  }
  return obs.sigv;
}

usable_weights weights_with_esds(const page_descriptor& p, int n) {
  usable_weights w;
  for (int i = 1; i <= dat.n; ++i) {
    const tarn_eos::eos_data_type& obs = dat.eosd(i);
    w.p = w.p || obs.sigp > 0.0f;
    w.quantity = w.quantity || quantity_esd_of(p, i, n) > 0.0f;
    w.t = w.t || obs.sigt > 0.0f;
  }
  return w;
}

void e_fc_eos_page(const page_descriptor& p) {
  const int dialog = mensaje.win;
  WDialogSelect(dialog);
  const int id = mensaje.value2;
  replot = false;
  const int n = *p.counter >= 1 && *p.counter <= 3 ? *p.counter : 1;
  const int slot = p.offset + n;
  const int tab_dialog = p.page->eos_tabs[n - 1];
  const resid::eos_tab_ids& t = *p.tab;
  eos_type& set = edat.eos(slot);

  if (id == t.active) {
    (*p.active)(n) = ticked(t.active);
    wd_eos_page(p, dialog);
    if (any_active(p)) wd_plot_page(p);
    WDialogSelect(dialog);
    replot = true;
  } else if (id == t.model) {
    rd_eos_page_values(p, slot, set);
    wd_eos_page(p, dialog);
    wd_plot_page(p);
    WDialogSelect(dialog);
    replot = true;
  } else if (id == t.order[0] || id == t.order[1] || id == t.order[2] || id == t.cross ||
             (p.volume && id == t.q_compromise)) {
    rd_eos_page_values(p, slot, set);
    wd_eos_page(p, dialog);
    replot = true;
  } else if (id == t.thermal) {
    rd_eos_page_values(p, slot, set);
    wd_eos_page(p, dialog);
    if (p.volume && set.itherm == 7) unit_warning();
    wd_plot_page(p);
    WDialogSelect(dialog);
    replot = true;
  } else if (id == t.pressure_grid || id == t.thermal_grid) {
    grid_edit(p, n, slot);
  } else if (id == t.estimate) {
    estimate_event(p, n, slot, tab_dialog);
  } else if (id == t.fit) {
    fit_flow(p, n, slot, tab_dialog);
  } else if (id == t.group) {
    group_choice(p, slot);
  } else if (p.direction && id == t.direction) {
    e_fc_uvw_text(p);
  }
}

}  // namespace vexa_pages_family
