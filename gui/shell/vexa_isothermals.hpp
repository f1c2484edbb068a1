#pragma once
// vexa_isothermals: the modeless "Isotherm Dialog" (dialog 167), in which up
// to five isotherms of the current plot kind are switched on and given a
// temperature, a parameter set, a colour, a line style and a pitch, and the
// isotherm style defaults.  The isotherms live in isoth_t, isoth_e and the
// data-group styles of isopref (vexa_parameters).
namespace vexa_isothermals {

// Opens the dialog for the current kind (nothing without a chart, a message
// on the Norm. Param tab); an open dialog is refilled and raised.
void show_dialog_isothermals();
// "Exit" and the close box: the EoS chosen for an isotherm that is on is
// taken, then the dialog closes.
void close_dialog_isothermals();
// Field changes of the dialog's grid.
void e_fc_isothermals();
// The isotherm styles of all five kinds to their defaults.
void pref_isothermals_default();
// The grid from the state, and the state from the grid.
void wd_isothermals();
void rd_isothermals();

}  // namespace vexa_isothermals
