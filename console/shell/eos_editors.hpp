#pragma once
// tov_console: the dialogues of the INPUT EOS commands that edit one
// parameter set in place.  The model-part editors choose the models and
// enter their parameters; the attribute editors set the descriptive fields.

#include "eos/eos_types.hpp"

namespace tov_console {

// A set that came in with V0 out of use (entry use flag of parameter 1 was
// 0) keeps it out of use.
void apply_v0_rule(tarn_eos::eos_type& eos, int entry_iuse1);

// ---- Model parts (eos_model_editors.cpp) -------------------------------------
// True when a typed parameter value (as shown, times its factor) can be
// held by the EoS file; otherwise says so, and the prompt asks again.
bool value_fits_file(float shown);

void set_eos(tarn_eos::eos_type& eos);          // PRESSURE: P-V model, order, 1-5
void set_thermal(tarn_eos::eos_type& eos);      // THERMAL: 1, 3, 10-19
void set_transition(tarn_eos::eos_type& eos);   // TRAN: 20-29
void set_cross_eos(tarn_eos::eos_type& eos);    // CROSS: 8-9
void set_shear(tarn_eos::eos_type& eos);        // SHEAR: 30-39
void set_oscillators(tarn_eos::eos_type& eos);  // OSCILLATOR: 40-49
void set_angles(tarn_eos::eos_type& eos);       // ANGLES: angle polynomials

// ---- Attributes (eos_attribute_editors.cpp) ----------------------------------
void set_title_eos(tarn_eos::eos_type& eos);    // TITLE
void set_doc_eos(tarn_eos::eos_type& eos);      // DOCUMENT: comment lines
void set_pscale(tarn_eos::eos_type& eos);       // PSCALE
void set_vscale(tarn_eos::eos_type& eos);       // VSCALE
void set_stoich(tarn_eos::eos_type& eos);       // STOICH
void set_density0(tarn_eos::eos_type& eos);     // DENSITY
void set_direction(tarn_eos::eos_type& eos);    // DLABEL
void set_groupscales(tarn_eos::eos_type& eos);  // SCALES: 51-59

// The current-value lines of PSCALE, VSCALE, STOICH, DENSITY and DLABEL.
void report_pscale_console(const tarn_eos::eos_type& eos);
void report_vscale_console(const tarn_eos::eos_type& eos);
void report_stoich_console(const tarn_eos::eos_type& eos);
void report_density0_console(const tarn_eos::eos_type& eos);
void report_direction_console(const tarn_eos::eos_type& eos);

}  // namespace tov_console
