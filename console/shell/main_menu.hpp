#pragma once
// tov_console: the main command table, its dispatcher, the operating mode
// and the console's reporters of the library's error state.

#include "eos/eos_types.hpp"

namespace tov_console {

// Operating mode: 0 default, 1 expert, 2 debug.
inline int imode = 0;

void set_clist_main();
void execute(int number);
void run_expert();
void write_mode();
void set_eos_use_console(tarn_eos::eos_type& eos);
void write_eos_error();
void run_checkscales();
void run_checkscales_eos(const tarn_eos::eos_type& eos);

}  // namespace tov_console
