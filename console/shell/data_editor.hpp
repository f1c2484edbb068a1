#pragma once
// tov_console: the DATA EDITOR sub-menu (EDIT of the main menu), which
// changes the values of the current dataset in place and keeps a backup of
// the dataset of entry for KILL.

#include "eos/eos_types.hpp"

namespace tov_console {

// The dataset as it was on entry to the editor (or after its last READ).
inline tarn_eos::eos_data_list_type datcopy;
// True once SCALE, PSHIFT, CHANGE or DELETE has changed the dataset since
// the editor was entered.
inline bool edits = false;

void run_edit();
void set_clist_edit();
// Carries out command n (1-14) of the sub-menu; KILL sets n to -4 when the
// editor is to be left.
void execute_edit(int& n);
void init_edit();

// SCALE, PSHIFT, CHANGE and DELETE on the current dataset.
void run_set_datscales();
void run_pshift();
void run_change_data();
void run_delete();

// The field at column position 4-21 (T, SIGT, P, ... SIGGA) of observation
// i: a value becomes scale * value + offset and its esd scale * esd; an esd
// becomes scale * esd + offset.  Other positions change nothing.
void change_data(tarn_eos::eos_data_list_type& list, int column, int i, float scale,
                 float offset);

}  // namespace tov_console
