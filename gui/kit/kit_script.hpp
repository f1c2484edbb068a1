#pragma once
// The test driver's hooks for test programs: load a script of steps (as
// KORVAN_GUI_SCRIPT does at start), read what it logged.
#include <string>

namespace winkit {

void script_load(const std::string& path);
std::string script_log();
int script_failures();

}  // namespace winkit
