#pragma once
// vexa_mproc: the program's start-up and shutdown, its main window, the one
// message loop and the dispatch of toolbar commands and push buttons.
#include <optional>
#include <string>
#include <vector>

namespace vexa_mproc {

// Start-up up to the open main window: processor mode, kit, state reset,
// default preferences, settings, main window.
void start_program();
// Shutdown after the loop: settings written, main window closed.
void end_program();

// Opens the main window, split into the dialog pane (main dialog 111) and
// the plot pane; fills nwin.
void main_window();
// The main tabbed dialog's no-data look: empty data-file label, the tabs
// UVW/hkl, Norm. Param and Data disabled.
void initial_dialogs_conditions();
// The About dialog, modal.
void about();

// The message loop; returns when the user ends the program.
void main_procedure();
// One message of the main window (evento, mensaje) answered as the main
// loop answers it; true when it ends the program's loop.
bool handle_message();
// Enabled states of the main toolbar's commands: state 0 no data, 1 all on,
// -1 from the six entries of list (0 or 1 each; entry 1 unused).
void control_toolbar_1(int state, const std::optional<std::vector<int>>& list = std::nullopt);

// The plot pane drawn again as the main tab and the plot kind show it: the
// title screen, the Norm. Param chart, or the page's chart or ellipses.
void redraw_plot_pane();

// Toolbar commands and push buttons of the message in mensaje.
void evento_menu();
void evento_pushbutton();
// Open: a data file chosen, read and shown; the tabs of its columns.  Tabs
// with changed sets are saved or given up first (Cancel: nothing happens).
void em_open();
// Before the program ends (Exit, the main window's close box): tabs with
// changed sets saved or given up; false when the user chose to stay.
bool exit_settled();
// Close: no data, the no-data look of the tabs and the toolbar.
void em_close();
// Calculator for EoS: the set of the current EoS tab handed to drelmo.
void em_calculator();
// The text label 1430 shows for a data-file name: the whole name up to 60
// characters, else " ..." and the shortest tail from a separator that fits.
std::string shown_file_name(const std::string& name);
// Mark Point: the pointer read-out on or off.
void em_plot_pointer();
// Reset Plot: plot boxes of the Volume page, plot kind, user limits.
void em_plot_reset();
// A help page of the help directory (LIN, MAC) or the help book at a topic
// (WIN); nothing for any other system.
void open_help(const std::string& page, int topic);

}  // namespace vexa_mproc
