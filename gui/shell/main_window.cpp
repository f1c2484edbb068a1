// Start-up and shutdown of the graphical program, its main window and the
// About dialog.
#include <csignal>

#include "kit/winteracter.hpp"
#include "numerics/float_mode.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_mproc {

using namespace vexa_parameters;
using namespace winkit;

void start_program() {
  tarn::set_flush_to_zero();
  // A file-size limit makes a write fail (EFBIG) and be answered by the
  // usual box, instead of ending the program by the signal.
  std::signal(SIGXFSZ, SIG_IGN);
  WInitialise(" ");
  vexa_init::kit_calls.info_system = [](int item) { return WInfoSystem(item); };
  vexa_init::kit_calls.help_viewer = [](const std::string& program) { WHelpViewer(program); };
  vexa_init::kit_calls.text_options = [](int option, int value) { WGrTextOptions(option, value); };
  vexa_init::kit_calls.error_message = [](const std::string& text) {
    tarn_io_messages::error_message(text);
  };
  vexa_init::kit_calls.write_output_console = [](const std::string& text) {
    vexa_init::write_output_console(text);
  };
  vexa_init::initialize_main_variables();
  vexa_init::preferences_default();
  vexa_init::load_settings();
  main_window();
}

void end_program() {
  vexa_init::save_settings();
  WindowClose();
}

void main_window() {
  WindowOpen(7, 20, 20, 1000, 680, 0, {resid::id_toolbar_main, 0, 0, 0}, "Korvan7-GUI Program");
  std::vector<int> panes;
  WindowSplit(2, {1024, 32}, {{0, 0, 0, 0}, {resid::id_toolbar_plot, 0, 0, 0}},
              {resid::id_main, 0}, {"    ", "Plot"}, panes);
  panes.resize(2, -1);
  nwin(1) = panes[0];
  nwin(2) = panes[1];
  WindowSelect(nwin(2));
  IGrColourModel(24);
  WindowStatusBarParts(1, {-1});
}

void initial_dialogs_conditions() {
  WDialogSelect(resid::id_main);
  WDialogClearField(resid::id_data_file);
  for (const int tab : {174, resid::id_norm, resid::id_data})
    WDialogTabState(resid::id_main_tab, tab, 0);
}

void about() {
  // The notice line is 40 characters, blank-padded.
  static const std::string notice = "Korvan: EoS of crystalline solids       ";
  WDialogLoad(resid::id_about);
  WDialogSelect(resid::id_about);
  WDialogPutString(1130, tarn::trim(version));
  WDialogPutString(1131, tarn::trim(mmaa));
  WDialogPutString(1132, notice);
  WDialogShow(-1, -1, 0, Modal);
  WDialogUnload();
}

}  // namespace vexa_mproc
