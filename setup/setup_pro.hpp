#pragma once
// setup_pro: the helpers of the installer korvan_setup: its header box, the
// desktop detection, and the writers of the launcher script and of the
// desktop entries in the user's applications directory.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace setup_pro {

// The value of an environment variable, blank when it is not set.
std::string env_text(const char* name);

// Writes the file target through a temporary file beside it: make fills the
// temporary file (true when it did), which then, flushed to disk, takes the
// target's place.  On any failure the temporary file is removed and an
// existing target is left as it was, so a full disk never destroys it.
bool replace_file(const std::filesystem::path& target,
                  const std::function<bool(const std::filesystem::path& temp)>& make);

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
// which is made when missing.  The console entry starts korvan7c in the
// terminal of console_terminal(), sized to hold its lines; without one, or
// with a terminal whose options it does not know, its Exec line names
// korvan7c alone with Terminal=true, and the desktop picks the terminal.
bool create_korvan7c_desktop();
bool create_korvan7gui_desktop();

// $HOME/.local/share/applications; empty when HOME is blank.
std::string applications_dir();

// The installation folder that the desktop entry of the name (korvan7c.desktop
// or korvan7gui.desktop) in the applications directory belongs to: the folder
// of its icon.  Blank when there is no such entry or it names no icon.
std::string entry_installation(std::string_view entry_name);

// The first executable file of the name in the directories of PATH; blank
// when there is none.
std::string path_of(std::string_view name);
// Whether an executable file of the name stands in a directory of PATH.
bool on_path(std::string_view name);
// The terminal of the console entry: the desktop's own (gnome-terminal on
// GNOME, konsole on KDE) when it is on PATH, else x-terminal-emulator (the
// terminal Debian's alternatives system names on every desktop), xterm,
// gnome-terminal or konsole, the first found; blank when none is.
// x-terminal-emulator, which takes no size option of its own, is given as
// the path of the terminal its link resolves to (a Debian ".wrapper" as the
// terminal beside it).
std::string console_terminal();

// The text as one single-quoted POSIX shell word (each ' written '\'').
std::string shell_word(std::string_view text);
// The text as one quoted argument of a desktop entry's Exec key: in double
// quotes with " ` $ \ escaped by a backslash, and % written as %%, as the
// freedesktop desktop-entry rules for the Exec key ask.
std::string exec_argument(std::string_view text);
// A value of type string of a desktop entry: backslash, newline, tab and
// carriage return escaped, as the freedesktop desktop-entry rules ask for
// string values.  An Exec value passes through here after its arguments are
// quoted.
std::string entry_string(std::string_view text);

}  // namespace setup_pro
