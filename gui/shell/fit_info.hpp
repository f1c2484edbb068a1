#pragma once
// The fitting-information window (a child text window showing the listing
// of a fit, refilled from the line buffer of the GUI state when reopened)
// and the modeless "Working..." dialog shown during an estimate.
#include <string>

namespace vexa_init {

// Opens the window unless it is open and appends every buffered line.
void open_window_ref();
// Remembers the window's position, closes it, iwlog := -1.
void close_window_ref();
// Appends one line at the end of the open window (not buffered).
void write_output_console(const std::string& text);
void show_working_in_progress();
void close_working_in_progress();

}  // namespace vexa_init
