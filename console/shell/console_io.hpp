#pragma once
// tov_console, the operating-system layer of the console program: the
// keyboard and screen streams, the I/O channels ("units") of open files, the
// shell and the working directory, the settings-file location, and the
// start-up and shutdown of the console.

#include <fstream>
#include <functional>
#include <iosfwd>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/file_replace.hpp"

namespace tov_console {

struct console_file_type;

// Where typed lines come from and where screen lines go.  The program uses
// the standard streams; tests put string streams here.
inline std::istream* keyboard = &std::cin;
inline std::ostream* screen = &std::cout;

// Called when the keyboard has no more lines.  Empty: the program ends as
// EXIT does (close_console).  Tests install their own handler.
inline std::function<void()> end_of_input;

// Console kind: 2 = terminal, set by init_console.
inline int console_kind = 0;

// ---- I/O channels -------------------------------------------------------------
// Opens path on the unit with the stream mode; false (and the unit stays
// closed) when the file cannot be opened or the unit is in use.
bool open_unit(int unit, const std::string& path, std::ios::openmode mode);
// The open stream of a unit, or nullptr.
std::fstream* unit_stream(int unit);
void close_unit(int unit);
// How many files open_unit has opened so far in this run.
unsigned long units_opened();
void close_all_units();

// One line of a text stream, without the carriage return of a line ended
// CR LF; false at the end of the stream.
bool read_line(std::istream& in, std::string& line);
// One line of a text stream cut to keep characters: the rest of a longer
// line is read and dropped, so that an endless line takes no memory.  With
// a limit, a line longer than limit characters or holding a NUL byte is
// refused (the stream is left in the middle of it).
enum class line_status { ok, end, too_long, nul };
line_status read_kept_line(std::istream& in, std::string& line, std::size_t keep,
                           std::size_t limit = 0);
// The bound of a keyboard line: beyond it, or at a NUL byte, the input is
// no text and ends as at its end.
inline constexpr std::size_t keyboard_line_limit = 1u << 20;
bool file_exists(const std::string& path);

// ---- Terminal -----------------------------------------------------------------
// Writes the prompt (trailing blanks removed) without ending the line and
// reads one line from the keyboard into instring (cut at 255 characters).
void get_input_cmd(std::string_view prompt);
// Reads one line without echo when the keyboard is a terminal (the password
// prompt); the prompt is shown first.  False at end of input.
bool get_hidden_line(std::string_view prompt, std::string& line);
// The keyboard has no more lines: the end_of_input handler, or else the
// prompt line is ended and the program ends as EXIT does.
void keyboard_ended();
// Writes the line, trailing blanks removed, as one screen line.
void write_out_console(std::string_view line);

// ---- Shell and directories ----------------------------------------------------
// A line of SYS mode, or the chdir line of CD: a first word containing CD or
// CHDIR changes directory (an absolute path or ~ is taken as it is, anything
// else below the current directory); any other line goes to /bin/sh.  When a
// directory cannot be entered and reason is given, it receives the
// directory tried and the system's reason ("/a/b: No such file or
// directory").
void system_command(std::string_view line, bool& failed, std::string* reason = nullptr);
// Runs ls with the words as its arguments, without a shell; wildcards in
// the words are expanded here.
void list_directory(std::string_view words, bool& failed);
std::string current_dir();
bool change_dir(const std::string& path);

// ---- Replacing a file without losing it ------------------------------------
// (shared with the graphical program: numerics/file_replace.hpp)
using tarn::commit_replacement;
using tarn::make_replacement;

// ---- Settings file and start-up ----------------------------------------------
// $HOME/.korvan7c (a "/" added when HOME does not end with one).
std::string settings_path();
// Opens the settings file on unit 99, created when missing, at its start;
// with rewrite true its old content is discarded.  status 0 = opened.
void open_ini(int& status, bool rewrite = false);
// Replaces the settings file by the text: written to a new file beside it,
// flushed to disk and renamed over the old one.  False, and the old file
// untouched, when any step fails.
bool replace_settings_file(const std::string& text);

void init_console();
[[noreturn]] void close_console();
void save_work_dir();
void init_work_dir();

// The older form of the working-directory store: the directory as the only
// line of the settings file, and reading it back from there.  The WDIR key
// has replaced it; no command uses these.
void old_save_work_dir();
void old_init_work_dir();

// The name prompt of open_file; returns the directory that was current.
// open_file makes the answer's directory current once the file is open.
void get_input_filename(console_file_type& file, std::string& previous_dir);

}  // namespace tov_console
