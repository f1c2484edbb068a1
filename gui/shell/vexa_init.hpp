#pragma once
// vexa_init: the reset of the GUI state, the default plot preferences, the
// settings file .korvan7_set and the line buffer of the fitting-information
// window.  This part needs no window: the few kit routines it calls that do
// are reached through kit_calls, which the program points at the GUI kit
// before start-up.

#include <functional>
#include <string>
#include <string_view>

namespace vexa_init {

// Kit routines that need the window system.  Unset, WInfoSystem reports
// Linux with "/", the others do nothing, and an error text goes to standard
// error so that it is never lost.
struct kit_calls_type {
  std::function<int(int item)> info_system;                  // WInfoSystem
  std::function<void(const std::string& program)> help_viewer;  // WHelpViewer
  std::function<void(int option, int value)> text_options;      // WGrTextOptions
  std::function<void(const std::string& text)> error_message;   // tarn_io_messages
  // One line at the end of the open fitting-information window.
  std::function<void(const std::string& text)> write_output_console;
};
inline kit_calls_type kit_calls;

// Resets the GUI state to its no-data condition: pages, plot choices,
// isotherms, annealing settings, the fifteen parameter sets, data tables
// and the fitting-information buffer.  Directories, window handles,
// exit_code, the data list, the plot preferences and the chart arrays are
// left as they are.
void initialize_main_variables();

// Default chart preferences of the six plot kinds, legend keys and key
// switches; the scales' user limits are left as they are.
void preferences_default();

// Start-up: operating-system kind, installation, settings and help
// directories, the settings file, then the working directory.
void load_settings();
// Shutdown: rewrites the whole settings file.
void save_settings();

// Name of the settings file for var_system and var_setting.
std::string settings_file_name();
// Reads the settings file into the state (LastD, annealing values,
// preference blocks).  Returns the message of the first line that could not
// be read, after which the rest is ignored; blank when all went well or the
// file is missing.
std::string read_settings_file(const std::string& file);
// The whole text of the settings file, lines ended by newlines, as
// save_settings writes it.
std::string settings_text();

// Appends one listing line to the buffer of the fitting-information window;
// once it holds 5000 lines each further line replaces line 5000.
void buffer_log_line(std::string_view line);
// Where the window opens the first time: a quarter of the screen width and
// 60 % of its height, unless a position is remembered.
void place_log_window(int screen_width, int screen_height);

}  // namespace vexa_init
