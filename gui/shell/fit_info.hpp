#pragma once
// The fitting-information window (a child text window showing the listing
// of a fit, refilled from the line buffer of the GUI state when reopened)
// and the modeless "Working..." dialog shown during an estimate or a fit,
// with its progress bar and Stop button.
#include <string>

namespace vexa_init {

// Opens the window unless it is open and appends every buffered line.
void open_window_ref();
// Remembers the window's position, closes it, iwlog := -1.
void close_window_ref();
// Appends one line at the end of the open window (not buffered).
void write_output_console(const std::string& text);
// Shows the dialog; with pass_messages it is drawn through 25 peeks of the
// message loop (each may take a message, which is not answered), without
// it by answering the window system alone (25 times), so that no message
// is lost.
void show_working_in_progress(bool pass_messages = true);
// Removes the dialog, after one more peek of the loop with pass_messages.
void close_working_in_progress(bool pass_messages = true);
// The progress of the computation under the "Working..." dialog: the bar
// set to done of total and the line under it to text, the dialog drawn and
// its Stop button looked at (the callers call it some ten times a second
// or less at 100,000 data).  True from the push of Stop until the dialog
// is shown again.
bool working_progress(int done, int total, const std::string& text);

}  // namespace vexa_init
