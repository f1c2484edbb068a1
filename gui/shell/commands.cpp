// The two dispatchers of the toolbar commands and the push buttons, and the
// shell's own commands among them: help, About, Exit, Mark Point, Reset
// Plot and context help.  Entries whose work belongs to the data, file and
// plot-export commands do nothing here.
#include "kit/winteracter.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/placeholders.hpp"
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

void evento_pushbutton() {
  if (mensaje.value1 != 9) return;
  // Context help: the page of the current main tab of dialog 111.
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
