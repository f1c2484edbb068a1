// The command reader of every console menu, its built-in commands, and
// get_input with its log copy and macro recording and replay.
#include "console/shell/console_reader.hpp"

#include <crypt.h>

#include <memory>

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tov_console {

// Slot 0 is left alone because entries and groups are numbered from 1. The full capacity is wiped,
// not just the first n_comm entries, so a short menu keeps no words or reserved flags from a
// longer one before it.
void clear_clist() {
  for (int i = 1; i <= max_commands; ++i) {
    clist[i].clear();
    clist_descript[i].clear();
    clist_group[i] = 0;
    cpriv[i] = false;
  }
  for (int g = 1; g <= max_clist_groups; ++g) clist_group_title[g].clear();
  n_comm = 0;
  n_clist_groups = 0;
}

void set_clist_entry(int n, std::string_view word, std::string_view description, int group,
                     bool reserved) {
  // A number outside 1..200 is ignored without a message. n_comm is not touched here: the menu
  // must set it as well, since help and command matching stop at n_comm.
  if (n < 1 || n > max_commands) return;
  clist[n] = tarn::cut(word, 10);
  clist_descript[n] = tarn::cut(description, 60);
  clist_group[n] = group;
  cpriv[n] = reserved;
}

// inlen is recomputed together with the text, since readers such as command test inlen for an
// empty line. Code that assigns instring directly leaves the two out of step.
void set_instring(std::string_view text) {
  instring = tarn::cut(tarn::adjustl(text), 255);
  inlen = tarn::len_trim(instring);
}

void set_cmd_prompt() {
  cmd_prompt = tarn::trim(prompt_root) + "-" + tarn::edit_f(tov_utilities::version_no, 3, 1) + ">";
}

namespace {

// The part of the menu prompt shown before ">".
std::string prompt_part() {
  // The caller puts the ">" back after adding what it wants: "SYSTEM>" gives "SYSTEM", and
  // set_cmd_prompt_date sets the date and time before it.
  const std::size_t gt = cmd_prompt.find('>');
  if (gt == std::string::npos) return {};
  if (gt == 0) {
    const std::string all = tarn::trim(cmd_prompt);
    return all.empty() ? std::string(" ") : all;
  }
  return cmd_prompt.substr(0, gt);
}

// Used for help and for matching alike, so without privileged mode a reserved command is neither
// listed nor selectable, and cannot make another word ambiguous.
bool allowed(int i) { return !cpriv[i] || priv; }

void help_entries(int group) {
  for (int i = 1; i <= n_comm; ++i) {
    if (clist_group[i] != group || !allowed(i)) continue;
    write_out(std::string(11, ' ') + tarn::fit(clist[i], 10) + ":  " + tarn::trim(clist_descript[i]));
  }
}

void ask_password() {
  // Logging is off only while the password is read, and is switched on again before the result is
  // tested, so the early return cannot leave it suspended.
  log_suspended = true;
  std::string answer;
  const bool read = get_hidden_line("Input password to access reserved commands:", answer);
  log_suspended = false;
  if (!read) {
    keyboard_ended();
    return;
  }
  // A wrong password gives no message and leaves priv as it was.
  if (password_matches(answer, priv_pass)) priv = true;
}

// Opens the macro record in the mode; true when a file was newly opened.
// Keeping a file that was already open (the already-open question answered
// with no) opens nothing.
//
// The macro file is never the open log nor the settings file (replayed, its
// lines would be taken as commands and answers), nor, for recording, the
// file being replayed: a replay that is also written to would feed itself.
// A name is refused before anything is opened or asked about it.
bool open_macro(std::string_view mode, bool recording) {
  macrofile.label = "file for macros";
  macrofile.unit = 91;
  macrofile.ext = "mcr";
  const std::string pending = pending_file_name(macrofile);
  if (refuse_shared_file(pending, macrofile, logfile)) return false;
  if (recording && imacro == 1 && macrofile.is_open && same_file(pending, macrofile.name)) {
    warning("File " + tarn::trim(pending) + " is the macro being replayed and cannot be recorded to");
    return false;
  }
  // is_open alone would also be true for a file kept from before. Comparing the count of opened
  // units tells a new opening from a kept one.
  const unsigned long before = units_opened();
  open_file(macrofile, mode, [](const std::string& name) {
    return refuse_shared_file(name, macrofile, logfile);
  });
  return macrofile.is_open && units_opened() != before;
}

}  // namespace

std::string set_cmd_prompt_date() { return date_time_text() + " " + prompt_part() + ">"; }

void console_help() {
  write_out_blank(1);
  write_out("        ******General Commands******");
  write_out("           EXIT     HELP     INFO");
  help_entries(0);
  // A group with a blank title is skipped with all its entries, so its commands still work but are
  // not listed. Group 0 has no title of its own and appears under the general commands.
  for (int g = 1; g <= n_clist_groups; ++g) {
    if (tarn::is_blank(clist_group_title[g])) continue;
    write_out_blank(1);
    write_out("        ******" + tarn::trim(clist_group_title[g]) + "******");
    help_entries(g);
  }
  write_out_blank(1);
  write_out("        ******System & Macro Commands******");
  write_out("           TIME     RECORD   MACRO     END");
  write_out("           SYS      DIR       CD");
}

bool password_matches(std::string_view answer, std::string_view hash) {
  const std::string key = tarn::upper(tarn::strip(answer));
  const std::string stored = tarn::strip(hash);
  if (key.empty() || stored.empty()) return false;
  // crypt_data is a large structure, hence the heap. crypt_r returns a pointer into it, so it must
  // live until the comparison below is done.
  auto data = std::make_unique<crypt_data>();
  // The stored hash serves as the setting, so the method and salt are taken from it and an equal
  // password gives an equal string. A null result, or one starting with '*', means the hashing
  // failed.
  const char* result = crypt_r(key.c_str(), stored.c_str(), data.get());
  return result != nullptr && result[0] != '*' && stored == result;
}

void get_input(std::string_view prompt) {
  // Leftovers of the previous line are dropped first, so a failed read ends as an empty answer and
  // not as a repeat of the old one.
  instring.clear();
  inlen = 0;
  if (imacro == 1 && !macrofile.is_open) {
    // The macro's own MACRO command, answered to close it, closed it: the
    // answer comes from the keyboard.
    imacro = 0;
    write_out("***** Macro closed");
  }
  if (imacro == 1) {
    std::fstream* in = unit_stream(macrofile.unit);
    std::string line;
    if (in != nullptr && read_kept_line(*in, line, 255) == line_status::ok) {
      instring = line;
      // A replayed line is echoed behind its prompt, as if typed. The log copy is made further
      // down, once for both sources.
      write_out_console(tarn::trim(prompt) + tarn::trim(instring));
    } else {
      // The stream state has to be taken before close_file. Reaching the end is the normal finish;
      // a missing stream or any other failure counts as an abort. Either way this call returns an
      // empty line, and the next one reads the keyboard.
      const bool at_end = in != nullptr && in->eof() && !in->bad();
      imacro = 0;
      close_file(macrofile);
      write_out(at_end ? "***** Macro completed"
                       : "***** Macro aborted because of reading error from macro file");
      instring.clear();
    }
  } else {
    get_input_cmd(prompt);
  }
  write_log_line(tarn::trim(prompt) + tarn::trim(instring));
  set_instring(instring);
  if (imacro == -1 && macrofile.is_open) {
    if (std::fstream* out = unit_stream(macrofile.unit)) {
      *out << tarn::trim(instring) << '\n';
      // Flushing each line makes a write error show up at once, in the test below, and keeps the
      // macro complete up to the last line typed.
      out->flush();
      if (!*out) {
        // Reported once: recording stops.
        const std::string name = tarn::trim(macrofile.name);
        imacro = 0;
        close_file(macrofile);
        warning("Macro file " + name + " could not be written: recording stopped");
      }
    }
  }
}

void command(int& number) {
  while (true) {
    write_out_blank(1);
    get_input(ipdate ? set_cmd_prompt_date() : prompt_part() + ">");
    if (inlen == 0) continue;
    const std::size_t blank = instring.find(' ');
    const std::string word = tarn::upper(instring.substr(0, blank));
    // Built-in words are found anywhere in the typed word, and before the menu's table is
    // searched. A menu word such as DIRECT would therefore run DIR and never be selected, so table
    // words must not contain a built-in one.
    auto has = [&](std::string_view w) { return word.find(w) != std::string::npos; };

    // In system mode the whole line goes to the system, even EXIT or HELP; only a word containing
    // PROG leads back. This must come before the first word is cut off below.
    if (isys == 1) {
      if (has("PROG")) {
        isys = 0;
        cmd_prompt = saved_prompt;
      } else {
        bool failed = false;
        system_command(instring, failed);
        if (failed) warning("System command returned an error");
      }
      continue;
    }
    // Only the rest of the line stays pending: "cd work" leaves "work". DIR and CD use it here,
    // and a selected menu command finds it in instring after the return.
    set_instring(blank == std::string::npos ? std::string() : instring.substr(blank + 1));

    if (has("EXIT") || word == "X") {
      number = -1;
      return;
    }
    if (has("HELP")) {
      console_help();
    } else if (has("PRIV")) {
      if (priv) priv = false;
      else ask_password();
    } else if (has("INFO")) {
      write_header();
    } else if (has("TIME")) {
      ipdate = !ipdate;
    } else if (has("SYS")) {
      isys = 1;
      write_out("     To exit from system and return to the program, type PROG");
      saved_prompt = cmd_prompt;
      cmd_prompt = "SYSTEM>";
    } else if (has("DIR")) {
      bool failed = false;
      list_directory(tarn::trim(instring), failed);
      if (failed) warning("LS command returned an error");
    } else if (has("CD")) {
      bool failed = false;
      std::string reason;
      system_command("chdir " + tarn::trim(instring), failed, &reason);
      if (failed) warning("CD command returned an error: cannot enter " + reason);
      // Done after a failed change too. The directory shown is read back from the setting WDIR,
      // not taken from the typed text.
      save_work_dir();
      std::string dir;
      int status = 1;
      get_param("WDIR", dir, status);
      if (status == 0) {
        write_out_blank(1);
        write_out("    Current directory is now: " + tarn::trim(dir));
      } else {
        write_out("    Error reading directory from ini file");
      }
      write_out_blank(1);
    } else if (has("RECORD")) {
      write_out("       Open a file to record the commands");
      if (open_macro("REPLACE CONFIRM", true)) {
        // Recording starts only after the file is open, so neither the RECORD line nor answers
        // given while opening it enter the macro.
        imacro = -1;
        write_out("***** Macro recording intiated");
      } else {
        // A failed start ends a running recording or replay only if its file was closed on the
        // way; with the file still open it goes on.
        if (!macrofile.is_open) imacro = 0;
        write_out("***** Macro recording FAILED to be intiated");
      }
    } else if (has("END") && imacro == -1) {
      // END counts only while recording. get_input has already written the END line to the macro;
      // on replay it is looked up in the menu's table like any other word.
      imacro = 0;
      close_file(macrofile);
      write_out("***** Macro recording stopped");
    } else if (has("MACRO")) {
      if (open_macro("OLD", false)) {
        imacro = 1;
        write_out("***** Running macro");
      } else {
        if (!macrofile.is_open) imacro = 0;
        write_out("***** Failed to start macro");
      }
    } else {
      int found = 0;
      int matches = 0;
      // The typed word may be any beginning of a table word, and the search stops at the second
      // match. With PLOT and PLANE in the table, "PL" is ambiguous and "PLO" selects PLOT. An
      // exact word gets no preference, and no match just prompts again.
      for (int i = 1; i <= n_comm && matches < 2; ++i) {
        if (!allowed(i)) continue;
        if (tarn::trim(clist[i]).starts_with(word)) {
          ++matches;
          found = i;
        }
      }
      if (matches == 1) {
        number = found;
        return;
      }
      if (matches == 2) write_out("*****Ambiguous command");
    }
  }
}

}  // namespace tov_console
