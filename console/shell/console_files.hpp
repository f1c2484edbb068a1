#pragma once
// tov_console: console file records and the one routine that opens them.

#include <functional>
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
// mode words APPEND, NEW, OLD, REPLACE, REPLACE CONFIRM.  refused, when
// given, is asked about the name (default extension added) before anything
// is opened or asked about the file; a name it refuses (it says why) ends
// the open.  Callers test is_open.
void open_file(console_file_type& file, std::string_view mode = {},
               const std::function<bool(const std::string&)>& refused = {});

// The name with the record's default extension added when it has no dot.
std::string with_default_extension(const console_file_type& file, std::string name);

// Closes the record's unit; label, unit and ext stay.  A file opened to
// replace an existing one was written under a temporary name beside it: it
// is renamed over the old file only when every write, the flush and the
// sync succeeded, and removed otherwise, so that the old file stays.  False
// when anything written to the file failed; with report true the failure is
// also shown as a warning naming the file.
bool close_file(console_file_type& file, bool report = true);

// The name of a record just opened by open_file, whose channel is closed
// at once for a reader that reads the file by name.
std::string name_for_reader(console_file_type& file);

// Flushes and closes the record's file; false when anything written to it
// failed (a full disk, a device that refuses data): a file that was to
// replace an existing one then leaves the old file as it was, and a file
// that open_file made for a new name (modes NEW, REPLACE, REPLACE CONFIRM)
// is removed.  close_file does the same.
bool written_well(console_file_type& file);

// True while the record's open file is one that open_file made for a new
// name, which a failed write removes.
bool made_by_open(const console_file_type& file);

// Closes every file still being written in place of an existing one, as
// close_file does; for the program's end, before its units are closed.
void close_replacing_files();

}  // namespace tov_console
