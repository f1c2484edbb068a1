#pragma once
// The test driver's hooks for test programs: load a script of steps (as
// KORVAN_GUI_SCRIPT does at start), read what it logged.
#include <string>
#include <vector>

namespace winkit {

void script_load(const std::string& path);
std::string script_log();
int script_failures();

// What a user would find wrong with the look of a loaded and shown dialog:
// one line per fault (a field outside the dialog, a cut caption or entry
// text, overlapping fields, a grid that hides rows, columns or cell texts);
// none when it looks right.  Its tab pages are dialogs of their own.
std::vector<std::string> layout_faults(int dialog);
// The same for the open file chooser: its list of directories must show a
// path of that many characters; for the open colour chooser: its buttons
// inside its window and their captions whole.
std::vector<std::string> chooser_layout_faults(int path_chars);
// The same for the main window's status bar: inside the window, each part
// as high as its text.
std::vector<std::string> status_layout_faults();

}  // namespace winkit
