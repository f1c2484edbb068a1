#pragma once
// tov_console: every line the console writes (screen, log, or an open unit),
// the small writers around it, the banner and the LOG command.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/shell/console_files.hpp"

namespace tov_console {

// The longest line write_out writes; longer texts are cut there.
inline constexpr std::size_t max_out_line = 255;

inline console_file_type logfile{"", "Log file", 90, false, "log", ""};
inline console_file_type errlog{"", "Error Log file", 92, false, "err", ""};

// Set while the password prompt runs: the log copy is suspended.
inline bool log_suspended = false;

// Splits the text at "|" and writes each line to the screen and the open
// log; controls NOLOG (screen only), LOGONLY (log only), UNIT=n (unit n only).
void write_out(std::string_view text, std::string_view control = {});
void write_out_blank(int n);
void warning(std::string_view text, std::string_view control = {});
void announce(std::string_view text, std::string_view control = {});
void write_header(std::string_view control = {});
void open_log_file();

// Writes one line to the open log (unless suspended).  A write that fails
// is reported once on the screen and the log is closed.
void write_log_line(std::string_view line);

// True when both names are one existing file, compared by the file system
// (links and other spellings of a path included), not by name.
bool same_file(std::string_view a, std::string_view b);
// The file name a command's arguments give for the record (its default
// extension added when the name has none); empty when there are none.
std::string pending_file_name(const console_file_type& file);
// Refuses (a warning, true) the name for the record when it is the settings
// file or the file of the other record while open.
bool refuse_shared_file(std::string_view name, const console_file_type& file,
                        const console_file_type& other);

// Today's date and the time as dd-Mon-yyyy hh:mm.
std::string date_time_text();

// The title line: the text centred in a line of screenw asterisks.
std::string title_line(std::string_view text);

}  // namespace tov_console
