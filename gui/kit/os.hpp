#pragma once
// Operating-system helpers of the GUI kit: environment, directories, files,
// date and time texts, running a program, and small text and sorting helpers.
// No X headers: this part of the kit is in the library winkit_base.

#include <string>
#include <vector>

#include "numerics/arrays.hpp"

namespace winkit {

// System error code (errno) left by the last failed helper, 0 when none.
// WInfoError item 3 reads and clears it.
inline int kit_system_error = 0;

// Value of an environment variable; blank when it is not set.
void IOsVariable(const std::string& name, std::string& value);

// Whether the directory exists (trailing separator allowed).
bool IOsDirExists(const std::string& dir);
// Creates the directory, with any missing parents; sets kit_system_error on failure.
void IOsDirMake(const std::string& dir);
// Makes the directory current; sets kit_system_error on failure.
void IOsDirChange(const std::string& dir);
// The current directory, without a trailing separator.
void IOsDirName(std::string& dir);

// Whether a file (not a directory) of that name exists.
bool IOsFileExists(const std::string& file);
// Deletes the file; sets kit_system_error on failure.
void IOsDeleteFile(const std::string& file);
// Writes the text to a new file of the directory (which ends in the
// separator) named prefix + six random characters + suffix, created
// exclusively: never an existing file, never through a link.  name is the
// file made; false (name blank, kit_system_error set, nothing left behind)
// when it cannot be made or written.
bool IOsWriteNewFile(const std::string& dir, const std::string& prefix, const std::string& suffix,
                     const std::string& text, std::string& name);

// Today's date and the time of day, local time.
void IOsDate(int& iyear, int& imonth, int& iday);
void IOsTime(int& ihour, int& iminute, int& isecond);

// Date as text. Format 17: two-digit day, abbreviated English month name,
// four-digit year, joined by the separator ("09-Jun-2021"). Any other format:
// day, month and year as two, two and four digits ("09-06-2021").
void WDateToString(int iyear, int imonth, int iday, std::string& text,
                   int iformat = 17, char separator = '-');
// Time as text "hh:mm:ss".
void WTimeToString(int ihour, int iminute, int isecond, std::string& text);

// Runs a program from an argument vector (argv[0] is the program path), by
// fork and exec, never through a shell: each element reaches the program as
// one argument whatever characters it holds. Mode 2 waits for the program and
// returns its exit status (128 + signal number when a signal ended it, 127
// when it could not be started); any other mode starts it detached and
// returns 0 (127 when it could not be started).  With errors given, mode 2
// also collects what the program writes to its standard error there (and
// passes it on to this program's standard error).
int IOsCommand(const std::vector<std::string>& argv, int mode = 2, std::string* errors = nullptr);

// Takes the first blank-delimited word of the text and removes it (with the
// blanks before it) from the text; word is blank when the text is.
void INextString(std::string& text, std::string& word);

// The integer a text holds (leading and trailing blanks allowed); 0 when the
// text is not an integer.
int IStringToInteger(const std::string& text);

// Sorts elements 1 to n of a 1-based integer array in ascending order.
void WSortInteger(tarn::aview<int> values, int n);

}  // namespace winkit
