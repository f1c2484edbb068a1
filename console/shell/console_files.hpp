#pragma once
// tov_console: console file records and the one routine that opens them.

#include <string>
#include <string_view>

namespace tov_console {

struct console_file_type {
  std::string name;       // 255: the name as opened; blank when closed
  std::string label;      // 255: what the file is for, in prompts and messages
  int unit = 0;           // I/O channel of this kind of file
  bool is_open = false;
  std::string ext;        // 3: default extension
  std::string base_name;  // 128: name after its last backslash
};

// Opens the record's file: the name is the pending text or is asked for;
// mode words APPEND, NEW, OLD, REPLACE, REPLACE CONFIRM.  Callers test
// is_open.
void open_file(console_file_type& file, std::string_view mode = {});

// Closes the record's unit; label, unit and ext stay.
void close_file(console_file_type& file);

}  // namespace tov_console
