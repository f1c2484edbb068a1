// Console file records: where a file's name comes from, its default
// extension, the open modes and their questions.
#include "console/shell/console_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "numerics/channels.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

enum class open_mode { plain, append, create_new, old, replace, replace_confirm };

open_mode decode_mode(std::string_view mode) {
  const std::string m = tarn::upper(mode);
  auto has = [&](std::string_view w) { return m.find(w) != std::string::npos; };
  open_mode result = open_mode::plain;
  if (has("APPEND")) result = open_mode::append;
  if (has("NEW")) result = open_mode::create_new;
  if (has("OLD")) result = open_mode::old;
  if (has("REPLACE")) result = has("CONF") ? open_mode::replace_confirm : open_mode::replace;
  return result;
}

// Opens for reading and writing; a missing file is created first.
bool open_read_write(int unit, const std::string& path, bool truncate) {
  if (truncate || !file_exists(path))
    return open_unit(unit, path, std::ios::in | std::ios::out | std::ios::trunc);
  if (open_unit(unit, path, std::ios::in | std::ios::out)) return true;
  return open_unit(unit, path, std::ios::in);
}

// A file being written in place of an existing one: the temporary file on
// the unit, the file it is to replace, and the stream it was opened with
// (a unit closed and opened again elsewhere holds another stream).
struct replacement {
  std::string temp;
  std::string target;
  const std::fstream* stream = nullptr;
};

std::map<int, replacement>& replacements() {
  static std::map<int, replacement> table;
  return table;
}

// A file that open_file made for a whole new text (NEW, REPLACE or REPLACE
// CONFIRM on a name that did not exist): when its writing fails it is
// removed on closing, so that a failed write leaves no file behind.
struct created_file {
  std::string path;
  const std::fstream* stream = nullptr;
};

std::map<int, created_file>& created_files() {
  static std::map<int, created_file> table;
  return table;
}

// Puts the temporary file in the old one's place, or removes it.
bool finish_replacement(const replacement& r, bool written) {
  return commit_replacement(r.temp, r.target, written);
}

// A replacement whose unit was closed without close_file (the program's
// shutdown closes every unit): the stream was flushed when it was closed,
// so what it holds takes the old file's place.
void finish_orphans() {
  auto& table = replacements();
  for (auto it = table.begin(); it != table.end();) {
    if (unit_stream(it->first) == it->second.stream) {
      ++it;
      continue;
    }
    finish_replacement(it->second, true);
    it = table.erase(it);
  }
}

// At the end of the program, after its units are closed.
void finish_at_exit() {
  close_replacing_files();
  finish_orphans();
}

// Opens path on the unit to replace it.  An existing regular file (or the
// file a link points to) is not touched: a temporary file beside it, with
// its permissions, is written instead and takes its place on closing.
// Devices, missing files and a directory where no temporary file can be
// made are opened directly, truncated.  A file open on another unit is
// refused, as a direct open refuses it.
bool open_replacing(int unit, const std::string& path) {
  std::string target;
  std::string temp;
  struct stat old{};
  if (stat(path.c_str(), &old) != 0 || !make_replacement(path, target, temp))
    return open_read_write(unit, path, true);
  if (tarn::unit_of_file(path) >= 0 || tarn::unit_of_file(target) >= 0) {
    std::remove(temp.c_str());
    return false;
  }
  finish_orphans();
  if (!open_unit(unit, temp, std::ios::in | std::ios::out | std::ios::trunc)) {
    std::remove(temp.c_str());
    return false;
  }
  static const bool registered = (replacements(), std::atexit(finish_at_exit) == 0);
  (void)registered;
  replacements()[unit] = replacement{temp, target, unit_stream(unit)};
  return true;
}

// Flushes and closes the unit; true when everything written reached the
// file (for a replacement: and it took the old file's place).  Reading to
// the end of a file is no failure: only a lost write counts, and for a
// temporary file, which is only written, any failure.
bool finish_unit(int unit) {
  std::fstream* stream = unit_stream(unit);
  auto it = replacements().find(unit);
  const bool replacing =
      it != replacements().end() && stream != nullptr && it->second.stream == stream;
  bool written = true;
  if (stream != nullptr) {
    stream->flush();
    written = replacing ? !stream->fail() : !stream->bad();
    if (replacing) {
      stream->close();
      written = written && !stream->fail();
    }
  }
  if (auto made = created_files().find(unit); made != created_files().end()) {
    const created_file c = made->second;
    created_files().erase(made);
    if (!written && stream != nullptr && c.stream == stream) {
      close_unit(unit);
      std::remove(c.path.c_str());
      return false;
    }
  }
  close_unit(unit);
  if (!replacing) return written;
  const replacement r = it->second;
  replacements().erase(it);
  return finish_replacement(r, written);
}

// A directory typed with the name at the prompt becomes current once the
// file is open, and is kept as the working directory.
void move_to_typed_directory(const std::string& typed) {
  const std::size_t slash = typed.rfind('/');
  if (slash == std::string::npos) return;
  change_dir(slash == 0 ? std::string("/") : typed.substr(0, slash));
  save_param("WDIR", current_dir());
}

// A path as the program opens it: a relative name joined to the working
// directory, so that messages say where the file was looked for.
std::string as_opened(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return (std::filesystem::path(current_dir()) / path).lexically_normal().string();
}

// A path that names something other than a regular file (a folder or a
// device, or a link to one): no file of the program is read or written
// there, and its folder does not become the working folder.
bool not_regular(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string base_of(const std::string& name) {
  const std::size_t back = name.rfind('\\');
  std::string base = back == std::string::npos ? name : name.substr(back + 1);
  return base.size() <= 1 ? std::string() : tarn::cut(base, 128);
}

}  // namespace

bool close_file(console_file_type& file, bool report) {
  const auto it = replacements().find(file.unit);
  const bool replacing =
      it != replacements().end() && it->second.stream == unit_stream(file.unit);
  const bool made = made_by_open(file);
  const bool written = finish_unit(file.unit);
  if (!written && report && file.is_open) {
    const std::string name = tarn::trim(file.name);
    warning(replacing ? "Error writing to file " + name + ": the old file is kept unchanged"
            : made    ? "Error writing to file " + name + ": the unfinished file was removed"
                      : "Error writing to file " + name);
  }
  file.is_open = false;
  file.name.clear();
  file.base_name.clear();
  return written;
}

void close_replacing_files() {
  std::vector<int> units;
  for (const auto& [unit, r] : replacements())
    if (unit_stream(unit) == r.stream) units.push_back(unit);
  for (const int unit : units) {
    const std::string target = replacements()[unit].target;
    if (!finish_unit(unit))
      warning("Error writing to file " + target + ": the old file is kept unchanged");
  }
}

std::string with_default_extension(const console_file_type& file, std::string name) {
  if (name.find('.') == std::string::npos) name += "." + tarn::trim(file.ext);
  return name;
}

void open_file(console_file_type& file, std::string_view mode,
               const std::function<bool(const std::string&)>& refused) {
  const open_mode how = decode_mode(mode);
  write_out_blank(1);

  if (file.is_open) {
    write_out(tarn::trim(file.label) + " named " + tarn::trim(file.name) + " is already open");
    if (get_answer("Do you want to close this and open a new file", 'Y', 'N') != 'Y') return;
    clear_input();
    close_file(file);
  }

  while (true) {
    // Step 3: the name is the pending text, or is asked for.  A name typed at
    // the prompt is resolved against the directory that was current when it
    // was typed, since its directory becomes current once it is open.
    std::string typed;
    std::string path;
    bool prompted = false;
    if (inlen != 0) {
      typed = tarn::trim(instring);
      path = typed;
    } else {
      write_out_blank(1);
      std::string previous_dir;
      get_input_filename(file, previous_dir);
      if (inlen == 0) return;
      prompted = true;
      typed = tarn::trim(instring);
      path = (typed.find('/') != std::string::npos && typed.front() != '/')
                 ? previous_dir + "/" + typed
                 : typed;
    }
    // Step 4: default extension.  A folder or a device is refused: named
    // with the extension, or without it when no such file is beside it
    // ("/" and "/dev/full" would make "/.eos" and "/dev/full.eos").
    const std::string bare = path;
    const std::string named = with_default_extension(file, typed);
    path += named.substr(typed.size());
    typed = named;
    const bool bare_refused = not_regular(bare) && !file_exists(path);
    if (bare_refused || not_regular(path)) {
      write_out("*****File " + as_opened(bare_refused ? bare : path) +
                " cannot be used: it is not a regular file");
      clear_input();
      continue;
    }
    if (refused && refused(path)) {
      clear_input();
      return;
    }

    // Step 5: the open mode.
    const bool exists = file_exists(path);
    bool opened = false;
    bool ask_again = false;
    switch (how) {
      case open_mode::plain:
        opened = open_read_write(file.unit, path, false);
        break;
      case open_mode::append:
        opened = open_unit(file.unit, path, std::ios::out | std::ios::app);
        break;
      case open_mode::create_new:
        if (exists) {
          write_out("*****File already exists, overwriting not allowed");
          ask_again = true;
        } else {
          opened = open_read_write(file.unit, path, true);
        }
        break;
      case open_mode::old:
        if (exists) {
          opened = open_read_write(file.unit, path, false);
        } else {
          write_out("*****File " + as_opened(path) + " does not exist, but is required to pre-exist");
          ask_again = true;
        }
        break;
      case open_mode::replace:
        opened = open_replacing(file.unit, path);
        break;
      case open_mode::replace_confirm:
        if (exists) {
          write_out("*****File " + as_opened(path) + " exists");
          if (get_answer("Do you want to overwrite it", 'Y', 'N', "N") == 'Y')
            opened = open_replacing(file.unit, path);
          else
            ask_again = true;
        } else {
          opened = open_read_write(file.unit, path, true);
        }
        break;
    }
    if (ask_again) {
      clear_input();
      continue;
    }
    // Step 6: a failed open asks for another name.
    if (!opened) {
      write_out("Error trying to open file " + tarn::trim(file.label), "NOLOG");
      write_out("Named " + as_opened(path) + " try again", "NOLOG");
      close_unit(file.unit);
      clear_input();
      continue;
    }
    // Step 7; only a file that opened moves the directory.
    const bool whole_new_file = how == open_mode::create_new || how == open_mode::replace ||
                                how == open_mode::replace_confirm;
    if (!exists && whole_new_file && file_exists(path))
      created_files()[file.unit] = created_file{as_opened(path), unit_stream(file.unit)};
    else
      created_files().erase(file.unit);
    if (prompted) move_to_typed_directory(typed);
    file.name = tarn::cut(path, 255);
    file.is_open = true;
    file.base_name = base_of(file.name);
    write_out_blank(1);
    // That blank line is the first line of a log: a log that could not take
    // it was closed, with the failure shown, and is not reported opened.  A
    // file this open made is not left behind empty.
    if (!file.is_open) {
      std::error_code ec;
      if (!exists && std::filesystem::is_regular_file(path, ec) &&
          std::filesystem::file_size(path, ec) == 0 && !ec)
        std::filesystem::remove(path, ec);
      return;
    }
    write_out("Successfully opened " + tarn::trim(file.label), "NOLOG");
    write_out("Named " + as_opened(file.name), "NOLOG");
    write_out_blank(1);
    return;
  }
}

std::string name_for_reader(console_file_type& file) {
  const std::string name = tarn::trim(file.name);
  close_unit(file.unit);
  return name;
}

bool made_by_open(const console_file_type& file) {
  const auto it = created_files().find(file.unit);
  return file.is_open && it != created_files().end() && it->second.stream == unit_stream(file.unit);
}

bool written_well(console_file_type& file) {
  std::fstream* out = unit_stream(file.unit);
  bool written = out != nullptr;
  if (written) {
    out->flush();
    written = !out->fail();
  }
  return close_file(file, false) && written;
}

}  // namespace tov_console
