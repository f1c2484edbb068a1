#pragma once
// setup_pro: the helpers of the installer korvan_setup: its header box, the
// desktop detection, and the writers of the launcher script and of the
// desktop entries in the user's applications directory.

#include <string>
#include <string_view>

namespace setup_pro {

// The header box and a blank line on standard output.
void print_header();

// Sets setup_par::winm from XDG_CURRENT_DESKTOP and GDMSESSION: "KDE",
// "GDM" (GNOME or Ubuntu) or "***".
void detect_windowmanager();

// The launcher script korvan7gui in the installation directory, which sets
// KORVAN7 to the installation directory, puts it first on PATH and starts
// korvan7_gui.  Each returns false when its file could not be written.
bool create_korvan7gui_script();
// korvan7c.desktop and korvan7gui.desktop in the applications directory,
// which is made when missing.
bool create_korvan7c_desktop();
bool create_korvan7gui_desktop();

// $HOME/.local/share/applications; empty when HOME is blank.
std::string applications_dir();

// The text as one single-quoted POSIX shell word (each ' written '\'').
std::string shell_word(std::string_view text);
// The text as one quoted argument of a desktop entry's Exec key: in double
// quotes with " ` $ \ escaped by a backslash, and % written as %%
// (freedesktop Desktop Entry Specification 1.5, "The Exec key").
std::string exec_argument(std::string_view text);
// A value of type string of a desktop entry: backslash, newline, tab and
// carriage return escaped (Desktop Entry Specification, "Possible value
// types").  An Exec value passes through here after its arguments are quoted.
std::string entry_string(std::string_view text);

}  // namespace setup_pro
