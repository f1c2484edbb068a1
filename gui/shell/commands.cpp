// The two dispatchers of the toolbar commands and the push buttons, and the
// shell's own commands among them: help, About, Exit, Mark Point, Reset
// Plot and context help.  Entries whose work belongs to the data, file and
// plot-export commands do nothing here.
#include <array>

#include "kit/winteracter.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/placeholders.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_procedures.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_plot.hpp"

namespace vexa_mproc {

using namespace vexa_parameters;
using namespace winkit;

void open_help(const std::string& page, int topic) {
  if (var_system == "WIN")
    WHelpFile(tarn::trim(var_help) + "korvan7.chm", topic);
  else if (var_system == "LIN" || var_system == "MAC")
    WHelpFile(tarn::trim(var_help) + page);
}

void evento_menu() {
  switch (mensaje.value1) {
    case resid::id_help:
      open_help("Korvan7GUI.html", 26);
      break;
    case resid::id_about_cmd:
      about();
      WDialogSelect(resid::id_main);
      break;
    case resid::id_exit:
      exit_code = -1;
      break;
    case resid::id_mark_point:
      em_plot_pointer();
      break;
    case resid::id_reset_plot:
      em_plot_reset();
      break;
    default:
      break;
  }
}

namespace {

// Redraw after a reference value was set: the chart of the current kind, or
// the title screen.
void redraw() {
  if (i_plot != 0)
    vexa_plot::plotting_graph();
  else
    vexa_plot::plot_header();
}

// Context help: the page of the current main tab of dialog 111, the general
// page for any other dialog.
void context_help() {
  std::string page = "Korvan7GUI.html";
  int topic = 26;
  if (mensaje.win == resid::id_main) {
    WDialogSelect(resid::id_main);
    int tab = 0;
    WDialogGetTab(resid::id_main_tab, tab);
    if (tab == 117 || tab == 118 || tab == 120 || tab == 123 || tab == 174 ||
        tab == resid::id_norm) {
      page = "Korvananddisplay.html";
      topic = 28;
    } else if (tab == resid::id_data) {
      page = "Datainputandcontrol.html";
      topic = 27;
    }
  }
  open_help(page, topic);
  WDialogSelect(mensaje.win);
}

}  // namespace

void evento_pushbutton() {
  namespace dd = vexa_dialog_data;
  namespace pr = vexa_procedures;
  namespace pg = vexa_pages;
  const int button = mensaje.value1;
  const int sender = mensaje.win;
  // "Set Vo" ... "Set co" of the pages and "Vo" ... "co" of the Norm. Param tab.
  static const std::array<int, 4> set_page = {1308, 1316, 1317, 1318};
  static const std::array<int, 4> set_norm = {1072, 1073, 1074, 1075};
  static const std::array<int, 4> page_dialogs = {117, 118, 120, 123};
  for (int k = 1; k <= 4; ++k) {
    if (button == set_page[k - 1] && sender == page_dialogs[k - 1]) {
      dd::setting_v0_dialog(k);
      WDialogSelect(page_dialogs[k - 1]);
      redraw();
      return;
    }
    if (button == set_norm[k - 1] && sender == resid::id_norm) {
      dd::setting_v0_dialog(k);
      WDialogSelect(sender);
      redraw();
      return;
    }
  }
  if (button == 1328 && sender == 174) {
    dd::setting_d0_dialog();
    WDialogSelect(174);
    redraw();
    return;
  }
  if ((button == 1077 || button == 1085 || button == 1086) && sender == resid::id_norm) {
    dd::setting_d0_dialog();
    WDialogSelect(sender);
    redraw();
    return;
  }
  // Load, Save and Export EoS of the EoS tabs of each page, by plot kind.
  static const std::array<int, 5> load = {1237, 1258, 1405, 1407, 1409};
  static const std::array<int, 5> save = {1190, 1285, 1406, 1408, 1410};
  static const std::array<int, 5> export_eos = {1200, 1206, 1229, 1054, 1277};
  using tab_writer = void (*)(int);
  using plot_writer = void (*)();
  static const std::array<tab_writer, 5> tab_writers = {pg::wd_eosv, pg::wd_eosa, pg::wd_eosb,
                                                        pg::wd_eosc, pg::wd_eosd};
  static const std::array<plot_writer, 5> plot_writers = {pg::wd_plot_v, pg::wd_plot_a,
                                                          pg::wd_plot_b, pg::wd_plot_c,
                                                          pg::wd_plot_d};
  const int slot = pr::slot_of_tab(sender);
  if (slot > 0) {
    const int kind = (slot - 1) / 3 + 1;
    if (button == load[kind - 1]) {
      pr::load_eos_file();
      tab_writers[kind - 1](sender);
      plot_writers[kind - 1]();
      return;
    }
    if (button == save[kind - 1]) {
      pr::save_eos_file();
      return;
    }
    if (button == export_eos[kind - 1]) {
      pr::export_eos_tab();
      WDialogSelect(sender);
      return;
    }
  }
  switch (button) {
    case 9:
      context_help();
      break;
    case 1034:
      if (sender == resid::id_data) dd::push_show_all();
      break;
    case 1108:
      if (sender == resid::id_data) dd::push_set_group();
      break;
    default:
      break;
  }
}

void em_plot_pointer() {
  bool any = false;
  for (int k = 1; k <= 6; ++k) any = any || plot_active(k);
  if (!any) return;
  WindowSelect(nwin(2));
  if (WMenuGetState(resid::id_mark_point, 2) == 1) {
    WMenuSetState(resid::id_mark_point, 2, 0);
    WMessageEnable(MouseMove, 0);
    WCursorShape(0);
  } else {
    WMenuSetState(resid::id_mark_point, 2, 1);
    WMessageEnable(MouseMove, 1);
    WCursorShape(3);  // the cross hair
  }
}

void em_plot_reset() {
  plot_data_v = 0;
  plot_eos_v = 0;
  i_plot = 0;
  for (int k = 1; k <= 6; ++k) plot_active(k) = false;
  for (int q = 1; q <= 7; ++q) norm_plot(q) = 0;
  WMessageEnable(MouseMove, 0);
  for (int k = 1; k <= 6; ++k) {
    genpref(k).xscale_user = false;
    genpref(k).yscale_user = false;
  }
  vexa_plot::plot_header();
  WDialogSelect(resid::id_main);
  int tab = 0;
  WDialogGetTab(resid::id_main_tab, tab);
  switch (tab) {
    case 117: vexa_pages::write_volume_dialog(); break;
    case 118: vexa_pages::write_a_dialog(); break;
    case 120: vexa_pages::write_b_dialog(); break;
    case 123: vexa_pages::write_c_dialog(); break;
    case 174: vexa_pages::write_d_dialog(); break;
    case resid::id_norm: vexa_procedures::write_e_dialog(); break;
    default: break;
  }
}

}  // namespace vexa_mproc
