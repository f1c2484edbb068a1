// The message loop of the graphical program: each kit message goes, by its
// kind and the dialog, field, tab or command it names, to the handler that
// owns it; afterwards the plot pane is redrawn as a chart, an ellipse view
// or the title screen.
#include <algorithm>
#include <array>

#include "kit/winteracter.hpp"
#include "resources/resid.hpp"
#include "shell/fit_info.hpp"
#include "shell/page_routines.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_dialog_e.hpp"
#include "shell/vexa_isothermals.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"
#include "fit/vexa_plot.hpp"

namespace vexa_mproc {

using namespace vexa_parameters;
using namespace winkit;
namespace pg = vexa_pages;
namespace vp = vexa_plot;

namespace {

using routine = void (*)();
using state_routine = void (*)(int);

// The page of each plot kind 1-5: its dialog, sub-tab field, EoS tabs, V-CV
// tab and routines.
struct page_type {
  int dialog;
  int subtab;
  std::array<int, 3> eos_tabs;
  int vcv_tab;
  int* counter;
  routine handler, eos_handler, vcv_handler;
  routine writer, vcv_writer;
  void (*eos_writer)(int);
  state_routine data_state, plot_state, fit_state;
};

const std::array<page_type, 5>& pages() {
  static const std::array<page_type, 5> table = {{
      {117, 1092, {158, 146, 152}, 104, &neos_vol, pg::e_fc_volume, pg::e_fc_eosv,
       pg::e_fc_eosvc, pg::write_volume_dialog, pg::write_dialog_eosvc, pg::wd_eosv,
       pg::show_fields_datav, pg::show_fields_plotv, pg::show_fieldfit_v},
      {118, 1020, {106, 128, 131}, 170, &neos_a, pg::e_fc_a, pg::e_fc_eosa, pg::e_fc_eosac,
       pg::write_a_dialog, pg::write_dialog_eosac, pg::wd_eosa, pg::show_fields_dataa,
       pg::show_fields_plota, pg::show_fieldfit_a},
      {120, 1227, {140, 103, 137}, 193, &neos_b, pg::e_fc_b, pg::e_fc_eosb, pg::e_fc_eosbc,
       pg::write_b_dialog, pg::write_dialog_eosbc, pg::wd_eosb, pg::show_fields_datab,
       pg::show_fields_plotb, pg::show_fieldfit_b},
      {123, 1257, {142, 145, 149}, 178, &neos_c, pg::e_fc_c, pg::e_fc_eosc, pg::e_fc_eoscc,
       pg::write_c_dialog, pg::write_dialog_eoscc, pg::wd_eosc, pg::show_fields_datac,
       pg::show_fields_plotc, pg::show_fieldfit_c},
      {174, 1275, {105, 122, 136}, 171, &neos_d, pg::e_fc_d, pg::e_fc_eosd, pg::e_fc_eosdc,
       pg::write_d_dialog, pg::write_dialog_eosdc, pg::wd_eosd, pg::show_fields_datad,
       pg::show_fields_plotd, pg::show_fieldfit_d},
  }};
  return table;
}

// Plot kind (1-5) of a page, EoS tab or V-CV tab dialog; 0 for none.  The
// place of an EoS tab on its page (1-3), or 4 for the V-CV tab, goes to place.
int kind_of(int dialog, int* place = nullptr) {
  for (int k = 1; k <= 5; ++k) {
    const page_type& p = pages()[k - 1];
    int where = 0;
    if (dialog == p.vcv_tab) where = 4;
    for (int e = 1; e <= 3; ++e)
      if (dialog == p.eos_tabs[e - 1]) where = e;
    if (dialog == p.dialog || where > 0) {
      if (place) *place = where;
      return k;
    }
  }
  return 0;
}

// Redraw of the page of plot kind k by its own sub-tab counter.
void redraw_page(int k) {
  if (*pages()[k - 1].counter > 3 && vp::confidence_view_ready(k))
    vp::plotting_confidence();
  else if (!plot_active(k))
    vp::plot_header();
  else
    vp::plotting_graph();
}

void evento_keydown() {
  if (mensaje.value1 != KeyF1) return;
  open_help("Korvan7GUI.html", 26);
}

void evento_mouse() {
  WindowSelect(nwin(2));
  const bool kind_set = i_plot >= 1 && i_plot <= 6;
  if (mensaje.value1 == 1) {
    float x1 = 0.0f, y1 = 0.0f;
    IPgUnitsFromGrUnits(mensaje.gx, mensaje.gy, x1, y1);
    IGrColour("green");
    float gx = mensaje.gx, gy = mensaje.gy;
    int status = 0;
    WGrInput(3, gx, gy, status);
    // A click leaves the chart as it is.
    if (status == 5 && vp::is_click(mensaje.gx, mensaje.gy, gx, gy)) return;
    if (status == 5 && kind_set) {
      float x2 = 0.0f, y2 = 0.0f;
      IPgUnitsFromGrUnits(gx, gy, x2, y2);
      plot_pref_type& p = genpref(i_plot);
      p.xscale_user = true;
      p.xscale_min = std::min(x1, x2);
      p.xscale_max = std::max(x1, x2);
      p.yscale_user = true;
      p.yscale_min = std::min(y1, y2);
      p.yscale_max = std::max(y1, y2);
    }
  } else if (mensaje.value1 == 3 && kind_set) {
    genpref(i_plot).xscale_user = false;
    genpref(i_plot).yscale_user = false;
  }
  vp::plotting_graph();
}

void evento_expose() { redraw_plot_pane(); }

// True when the close request ends the program.
bool evento_close() {
  if (!(iwlog > 0 && mensaje.win == iwlog)) return exit_settled();
  vexa_init::close_window_ref();
  if (i_plot >= 1 && i_plot <= 5) {
    WDialogSelect(pages()[i_plot - 1].dialog);
    WDialogPutCheckBox(resid::id_fit_information, 0);
  }
  return false;
}

void evento_fieldchanged() {
  if (mensaje.value1 != mensaje.value2) return;
  const int dialog = mensaje.win;
  int place = 0;
  const int k = kind_of(dialog, &place);
  if (k > 0) {
    const page_type& p = pages()[k - 1];
    if (place >= 1 && place <= 3) {
      p.eos_handler();
      if (replot && plot_active(k)) vp::plotting_graph();
    } else if (place == 4) {
      p.vcv_handler();
      // A choice on the V-CV tab shows that page's ellipses, also when no
      // chart of the page was current.
      if (replot) {
        i_plot = k;
        vp::plotting_confidence();
      }
    } else {
      p.handler();
      if (plot_active(k)) {
        i_plot = k;
        redraw_page(k);
      } else {
        i_plot = 0;
        vp::plot_header();
      }
    }
  } else if (dialog == resid::id_data) {
    vexa_dialog_data::e_fc_data();
  } else if (dialog == resid::id_norm) {
    vexa_dialog_e::e_fc_e();
    vp::plotting_graph();
  } else if (dialog == resid::id_isotherm) {
    vexa_isothermals::e_fc_isothermals();
    vp::plotting_graph();
  }
}

void evento_tabchanged() {
  const int left = mensaje.value1, entered = mensaje.value2;
  // 1. Leaving a V-CV tab gives its page's fields back.
  int place = 0;
  int k = kind_of(left, &place);
  if (k > 0 && place == 4) {
    const page_type& p = pages()[k - 1];
    p.data_state(1);
    p.plot_state(1);
    p.fit_state(dat.n > 0 ? 1 : 0);
  }
  // 2. Entering.
  place = 0;
  k = kind_of(entered, &place);
  if (k > 0) {
    const page_type& p = pages()[k - 1];
    if (entered == p.dialog) {
      i_plot = k;
      WDialogSelect(p.dialog);
      // A counter of 0 (the state was reset since the page was last shown)
      // is left to the writer, which shows EoS1: the sub-tab still shown
      // may be a V-CV tab that the new state has no matrix for.
      if (*p.counter != 0) {
        int sub = 0;
        WDialogGetTab(p.subtab, sub);
        for (int e = 1; e <= 3; ++e)
          if (sub == p.eos_tabs[e - 1]) *p.counter = e;
        if (sub == p.vcv_tab) *p.counter = 4;
      }
      p.writer();
    } else if (place <= 3) {
      *p.counter = place;
      p.eos_writer(entered);
    } else {
      p.data_state(0);
      p.plot_state(2);
      p.fit_state(2);
      *p.counter = 4;
      p.vcv_writer();
    }
  } else if (entered == resid::id_norm) {
    i_plot = 6;
    vexa_dialog_e::write_e_dialog();
  } else if (entered == resid::id_data) {
    vexa_dialog_data::show_data_dialog_again();
  }
  // 3. Redraw by the tab entered.
  if (entered == resid::id_norm) {
    if (plot_active(6))
      vp::plotting_graph();
    else
      vp::plot_header();
  } else if (k > 0) {
    if (i_plot == 0) {
      vp::plot_header();
    } else if (i_plot == k) {
      const int n = *pages()[k - 1].counter;
      if (n >= 1 && n <= 3) {
        if (plot_active(k))
          vp::plotting_graph();
        else
          vp::plot_header();
      } else if (n == 4) {
        vp::plotting_confidence();
      }
    }
  }
}

}  // namespace

void main_procedure() {
  if (exit_code != 0) return;
  WMessageEnable(FieldChanged, 1);
  WMessageEnable(TabChanged, 1);
  control_toolbar_1(0);
  initial_dialogs_conditions();
  pg::write_volume_dialog();
  vp::init_main_graph();
  vp::plot_header();
  for (;;) {
    WMessage(evento, mensaje);
    if (handle_message()) return;
  }
}

bool handle_message() {
  switch (evento) {
    case KeyDown:
      evento_keydown();
      break;
    case MenuSelect:
      evento_menu();
      if (exit_code < 0) return true;
      break;
    case PushButton:
      evento_pushbutton();
      break;
    case MouseButDown:
      evento_mouse();
      break;
    case MouseMove:
      vp::show_cursor_values();
      break;
    case PaneExpose:
    case Resize:
      evento_expose();
      break;
    case CloseRequest:
      if (evento_close()) return true;
      break;
    case FieldChanged:
      evento_fieldchanged();
      break;
    case TabChanged:
      evento_tabchanged();
      break;
    default:
      break;
  }
  return false;
}

void control_toolbar_1(int state, const std::optional<std::vector<int>>& list) {
  WindowSelect(nwin(1));
  // Close, Open, Save, Calculator, Help, Exit.
  static const std::array<int, 6> commands = {resid::id_close, resid::id_open, resid::id_save,
                                              resid::id_calculator, resid::id_help,
                                              resid::id_exit};
  std::array<int, 6> values{};
  if (state == 0) {
    values = {0, 1, 0, 1, 1, 1};
  } else if (state == 1) {
    values = {1, 1, 1, 1, 1, 1};
  } else if (state == -1) {
    if (!list || list->size() != 6) return;
    // Entry 1 is not used; Close takes entry 2 and the Calculator keeps its state.
    values = {(*list)[1], (*list)[2], (*list)[3], -1, (*list)[4], (*list)[5]};
  } else {
    return;
  }
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (values[i] == 0 || values[i] == 1) WMenuSetState(commands[i], 1, values[i]);
}

void redraw_plot_pane() {
  WDialogSelect(resid::id_main);
  int tab = 0;
  WDialogGetTab(resid::id_main_tab, tab);
  if (tab == resid::id_data) {
    vp::plot_header();
  } else if (tab == resid::id_norm) {
    vp::plotting_graph();
  } else if (i_plot == 0) {
    vp::plot_header();
  } else if (i_plot >= 1 && i_plot <= 5) {
    redraw_page(i_plot);
  }
}

}  // namespace vexa_mproc
