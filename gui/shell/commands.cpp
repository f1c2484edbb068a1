// The two dispatchers of the toolbar commands and the push buttons, and the
// shell's own commands among them: Open and Close of a data file, the
// calculator hand-off, help, About, Exit, Mark Point, Reset Plot and context
// help.  Preferences, plot export and printing are handed to their modules.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos_data.hpp"
#include "eos/eos_file.hpp"
#include "kit/os.hpp"
#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/page_routines.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_dialog_e.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_isothermals.hpp"
#include "shell/vexa_procedures.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_preferences.hpp"
#include "fit/vexa_plot.hpp"

namespace vexa_mproc {

using namespace vexa_parameters;
using namespace winkit;

void open_help(const std::string& page, int topic) {
  if (var_system == "WIN")
    WHelpFile(tarn::trim(var_help) + "korvan7.chm", topic);
  else if (var_system == "LIN" || var_system == "MAC")
    WHelpFile(tarn::trim(var_help) + page);
}

namespace {

// The chart of the current kind, or the title screen.
void redraw() {
  if (i_plot != 0)
    vexa_plot::plotting_graph();
  else
    vexa_plot::plot_header();
}

}  // namespace

void evento_menu() {
  switch (mensaje.value1) {
    case resid::id_open:
      em_open();
      break;
    case resid::id_close:
      em_close();
      break;
    case resid::id_calculator:
      em_calculator();
      break;
    case resid::id_help:
      open_help("Korvan7GUI.html", 26);
      break;
    case resid::id_about_cmd:
      about();
      WDialogSelect(resid::id_main);
      break;
    case resid::id_exit:
      if (exit_settled()) exit_code = -1;
      break;
    case resid::id_mark_point:
      em_plot_pointer();
      break;
    case resid::id_reset_plot:
      em_plot_reset();
      break;
    case resid::id_plot_preferences:
      vexa_preferences::dialog_plot_preferences(i_plot >= 1 && i_plot <= 6 ? i_plot : 1);
      redraw();
      break;
    case resid::id_export_plot:
      vexa_plot::save_plot();
      break;
    case resid::id_print_plot:
      vexa_plot::print_plot();
      break;
    default:
      break;
  }
}

namespace {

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
  // "Isothermal Curves" of the pages and "Exit" (or the close box) of the
  // Isotherm Dialog.
  for (int k = 1; k <= 5; ++k) {
    const resid::eos_page_ids& page = resid::eos_pages[static_cast<std::size_t>(k)];
    if (button == page.isotherms && sender == page.page) {
      vexa_isothermals::show_dialog_isothermals();
      WDialogSelect(sender);
      return;
    }
  }
  // "Preferences" of the pages and of the Norm. Param tab: the dialog's own
  // loop overwrites mensaje, so the sender kept above is selected again.
  for (int k = 1; k <= 5; ++k) {
    const resid::eos_page_ids& page = resid::eos_pages[static_cast<std::size_t>(k)];
    if (button == page.preferences && sender == page.page) {
      vexa_preferences::dialog_plot_preferences(k);
      WDialogSelect(sender);
      return;
    }
  }
  if (button == 1102 && sender == resid::id_norm) {
    vexa_preferences::dialog_plot_preferences(6);
    WDialogSelect(sender);
    return;
  }
  if (button == resid::id_isotherm_exit && sender == resid::id_isotherm) {
    vexa_isothermals::close_dialog_isothermals();
    redraw();
    return;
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
      // A loaded set that carries a covariance matrix gives its ellipse at
      // once.
      vexa_pages_family::state_vcv_tab_page(vexa_pages_family::page_of_kind(kind));
      WDialogSelect(sender);
      // The page's chart computes its quantities from the set of the
      // current tab, which the load has just replaced: drawn again, it
      // does not go on showing the set that was there before.
      if (i_plot == kind && plot_active(kind)) vexa_plot::plotting_graph();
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

namespace {

// Every page emptied, as the sets that fill them are about to go.
void clear_pages() {
  vexa_pages::clearopt_dialog_v();
  vexa_pages::clear_dialog_a();
  vexa_pages::clear_dialog_b();
  vexa_pages::clear_dialog_c();
  vexa_pages::clear_dialog_d();
  vexa_dialog_e::clear_dialog_e();
}

// The no-data state and look of a fresh start: no points, the Data tab
// empty and, with the UVW/hkl and Norm. Param tabs, disabled; the toolbar
// of no data; the Volume page of the reset sets over the title screen.
void no_data_look() {
  vexa_init::initialize_main_variables();
  WindowSelect(nwin(1));
  control_toolbar_1(0);
  tarn_eos::deallocate_eos_data_list(dat);
  WDialogSelect(resid::id_main);
  vexa_dialog_data::write_data_dialog();
  initial_dialogs_conditions();
  WDialogSelect(resid::id_main);
  // The pages a data file disabled are open again, as at a start.
  for (const int tab : {117, 118, 120, 123}) WDialogTabState(resid::id_main_tab, tab, 1);
  WDialogSetTab(resid::id_main_tab, 117);
  vexa_pages::write_volume_dialog();
  WDialogSelect(resid::id_main);
  i_plot = 0;
  vexa_plot::plot_header();
}

}  // namespace

std::string shown_file_name(const std::string& name) {
  const int length = static_cast<int>(name.size());
  if (length <= 60) return name;
  tarn::darray<int> positions(length + 1);
  int count = 0;
  tarn_string_utilities::get_separator_pos(name, '/', positions, count);
  for (int k = 1; k <= count; ++k) {
    const int p = positions(k);
    if (length - p + 1 <= 60) return p == 1 ? name : " ..." + name.substr(static_cast<std::size_t>(p - 1));
  }
  return name;
}

bool exit_settled() {
  return vexa_procedures::changed_sets_settled("Exit of program", "the program ends",
                                               "the program runs on and nothing is lost");
}

void em_open() {
  exit_code = 0;
  // Opening a data file resets every set: changed ones are saved or given
  // up first.
  if (!vexa_procedures::changed_sets_settled("Open data file", "the data file is chosen",
                                             "the data and the sets stay as they are"))
    return;
  std::string name;
  vexa_procedures::selecting_file("Data files|*.dat|", name, "load",
                                  "Load Experimental data file for Korvan7-GUI Program");
  name = tarn::cut(name, 512);
  if (tarn::is_blank(name)) {
    WDialogSelect(resid::id_main);
    return;
  }
  if (iwlog > 0) vexa_init::close_window_ref();
  vexa_plot::plot_header();
  clear_pages();
  vexa_init::initialize_main_variables();

  vexa_procedures::load_datafile(tarn::trim(name));
  if (exit_code != 0) {
    // Nothing of the file, nor of an earlier one, stays in view.
    no_data_look();
    return;
  }
  vexa_procedures::enter_folder_of(name);

  if (dat.n > 0) {
    vexa_dialog_data::define_v0(datamode == 1 ? "T" : "P");
    WDialogSelect(resid::id_main);
    WDialogTabState(resid::id_main_tab, resid::id_data, 1);
    if (ncdat != 0)
      control_toolbar_1(-1, std::vector<int>{-1, 1, -1, -1, -1, -1});
    else
      control_toolbar_1(0);
  }
  WDialogSelect(resid::id_main);
  const std::string shown = shown_file_name(tarn::trim(name));
  if (shown.empty())
    WDialogClearField(resid::id_data_file);
  else
    WDialogPutString(resid::id_data_file, shown);

  if (dat.n <= 0) {
    WDialogSetTab(resid::id_main_tab, 117);
    i_plot = 1;
    vexa_pages::write_volume_dialog();
    WDialogSelect(resid::id_main);
    return;
  }
  // The pages the columns can fill.
  vexa_procedures::show_data_dialog();
  if (dat.ic_dat(8) != 0 || cell_defined) {
    i_plot = 1;
    WDialogSetTab(resid::id_main_tab, 117);
    vexa_pages::write_volume_dialog();
  } else if (dat.ic_dat(10) != 0) {
    i_plot = 2;
    WDialogSetTab(resid::id_main_tab, 118);
    vexa_pages::write_a_dialog();
  } else if (dat.ic_dat(12) != 0) {
    i_plot = 3;
    WDialogSetTab(resid::id_main_tab, 120);
    vexa_pages::write_b_dialog();
  } else if (dat.ic_dat(14) != 0) {
    i_plot = 4;
    WDialogSetTab(resid::id_main_tab, 123);
    vexa_pages::write_c_dialog();
  }
  WDialogSelect(resid::id_main);
}

void em_close() {
  exit_code = 0;
  // Closing drops the sets with the data: changed ones are saved or given
  // up first, and no page goes on showing a value of a set that is gone.
  if (!vexa_procedures::changed_sets_settled("Close", "the data and the sets are closed",
                                             "the data and the sets stay as they are"))
    return;
  if (iwlog > 0) vexa_init::close_window_ref();
  clear_pages();
  no_data_look();
}

void em_calculator() {
  // 1. The parameter set of the current EoS tab of the current page.
  WDialogSelect(resid::id_main);
  int tab = 0;
  WDialogGetTab(resid::id_main_tab, tab);
  int slot = 0;
  for (int k = 1; k <= 5; ++k) {
    const resid::eos_page_ids& page = resid::eos_pages[static_cast<std::size_t>(k)];
    if (tab != page.page) continue;
    WDialogSelect(page.page);
    int sub = 0;
    WDialogGetTab(page.tab, sub);
    for (int e = 1; e <= 3; ++e)
      if (sub == page.eos_tabs[static_cast<std::size_t>(e - 1)]) slot = e + 3 * (k - 1);
  }
  if (slot == 0) return;
  if (vexa_procedures::active_of_slot(slot) == 0) {
    tarn_io_messages::info_message(
        "This EoS tab holds no parameter set for the calculator: please, load, estimate or fit "
        "one first");
    return;
  }

  // 2-6. The hand-off file: header and the set with its save date, in a new
  // file of the working directory (a user's file is never overwritten).
  IOsDirName(var_workdir);
  var_workdir += var_sep;
  std::ostringstream text;
  vexa_procedures::write_header_eos(&text);
  edat.eos(slot).savedate = vexa_procedures::save_date_text();
  tarn_eos::write_eos_file(edat.eos(slot), text);
  std::string file;
  if (!IOsWriteNewFile(var_workdir, "xtmp-", ".eos", text.str(), file)) {
    tarn_io_messages::error_message("Error creating a temporal the EoS File");
    return;
  }

  // 7. The calculator program.
  const std::string program = tarn::trim(var_korvan) + (var_system == "WIN" ? "drelmo.exe" : "drelmo");
  const bool known_system = var_system == "WIN" || var_system == "LIN" || var_system == "MAC";
  if (known_system && !IOsFileExists(program)) {
    IOsDeleteFile(file);
    // The folder named, and the variable that names it.
    tarn_io_messages::error_message("Sorry, but I cannot found the Drelmo program in " +
                                    tarn::trim(var_korvan) +
                                    " (set KORVAN7 to the folder that holds drelmo)");
    return;
  }

  // 8-10. Run it with the file as its one argument, wait, remove the file.
  // What the user typed or clicked meanwhile was meant for the calculator's
  // window, or was impatience: it is not replayed here.
  std::string errors;
  const int status = IOsCommand({program, file}, 2, &errors);
  WMessageDiscardInput();
  IOsDeleteFile(file);
  // A calculator that could not run (no terminal to open, an unreadable
  // file) says why on its standard error: the user sees it in a box.
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r' || errors.back() == ' '))
    errors.pop_back();
  if (status != 0 && !errors.empty()) tarn_io_messages::error_message(errors);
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
    case resid::id_norm: vexa_dialog_e::write_e_dialog(); break;
    default: break;
  }
}

}  // namespace vexa_mproc
