#pragma once
// tov_console: the shared command table, the command reader with its
// built-in commands, and get_input, through which every typed line passes
// (log copy, macro recording and replay).

#include <array>
#include <string>
#include <string_view>

#include "console/shell/console_files.hpp"

namespace tov_console {

inline constexpr int max_commands = 200;
inline constexpr int max_clist_groups = 10;

// ---- Command table (entries 1..n_comm at index 1..) ---------------------------
inline std::array<std::string, max_commands + 1> clist;           // 10
inline std::array<std::string, max_commands + 1> clist_descript;  // 60
inline std::array<int, max_commands + 1> clist_group{};
inline std::array<bool, max_commands + 1> cpriv{};
inline int n_comm = 0;
inline std::array<std::string, max_clist_groups + 1> clist_group_title;  // 40
inline int n_clist_groups = 0;

// Clears the reserved flags, the words and the counts, as every menu's
// table routine does first.
void clear_clist();
// Sets entry n of the table.
void set_clist_entry(int n, std::string_view word, std::string_view description, int group,
                     bool reserved);

// ---- Pending input and reader state -------------------------------------------
inline std::string instring;  // 255
inline int inlen = 0;
inline std::string cmd_prompt;
inline std::string prompt_root;
inline bool ipdate = false;
inline int isys = 0;
inline std::string saved_prompt;
inline int imacro = 0;  // 0 none, -1 recording, 1 replaying
inline console_file_type macrofile{"", "file for macros", 91, false, "mcr", ""};
inline bool priv = false;
// The password setting: a crypt(3) hash of the password in capitals, from
// the settings key PRIV; blank makes privileged mode unreachable.
inline std::string priv_pass;

// Reads commands until one of the table is selected (its entry number) or
// the user leaves the menu (-1).  Built-in commands are carried out here.
void command(int& number);

// Reads one line for a prompt into instring/inlen, from the keyboard or a
// replayed macro; logs and records it.
void get_input(std::string_view prompt);

void set_cmd_prompt();
void console_help();
std::string set_cmd_prompt_date();

// Sets instring to the text, left-adjusted and cut at 255, and inlen.
void set_instring(std::string_view text);

// True when the answer (upper-cased, trailing blanks removed) matches the
// password hash; false for a blank hash or answer.
bool password_matches(std::string_view answer, std::string_view hash);

}  // namespace tov_console
