// Console file records: where a file's name comes from, its default
// extension, the open modes and their questions.
#include "console/shell/console_files.hpp"

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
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

std::string base_of(const std::string& name) {
  const std::size_t back = name.rfind('\\');
  std::string base = back == std::string::npos ? name : name.substr(back + 1);
  return base.size() <= 1 ? std::string() : tarn::cut(base, 128);
}

}  // namespace

void close_file(console_file_type& file) {
  close_unit(file.unit);
  file.is_open = false;
  file.name.clear();
  file.base_name.clear();
}

void open_file(console_file_type& file, std::string_view mode) {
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
    // was typed, since the prompt moves into the name's directory.
    std::string typed;
    std::string path;
    if (inlen != 0) {
      typed = tarn::trim(instring);
      path = typed;
    } else {
      write_out_blank(1);
      std::string previous_dir;
      get_input_filename(file, previous_dir);
      if (inlen == 0) return;
      typed = tarn::trim(instring);
      path = (typed.find('/') != std::string::npos && typed.front() != '/')
                 ? previous_dir + "/" + typed
                 : typed;
    }
    // Step 4: default extension.
    if (typed.find('.') == std::string::npos) {
      typed += "." + tarn::trim(file.ext);
      path += "." + tarn::trim(file.ext);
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
          write_out("*****File " + path + " does not exist, but is required to pre-exist");
          ask_again = true;
        }
        break;
      case open_mode::replace:
        opened = open_read_write(file.unit, path, true);
        break;
      case open_mode::replace_confirm:
        if (exists) {
          write_out("*****File " + path + " exists");
          if (get_answer("Do you want to overwrite it", 'Y', 'N', "N") == 'Y')
            opened = open_read_write(file.unit, path, true);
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
      write_out("Named " + path + " try again", "NOLOG");
      close_unit(file.unit);
      clear_input();
      continue;
    }
    // Step 7.
    file.name = tarn::cut(path, 255);
    file.is_open = true;
    file.base_name = base_of(file.name);
    write_out_blank(1);
    write_out("Successfully opened " + tarn::trim(file.label), "NOLOG");
    write_out("Named " + file.name, "NOLOG");
    write_out_blank(1);
    return;
  }
}

}  // namespace tov_console
