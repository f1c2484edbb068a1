// The model-part editors of INPUT EOS.
#include "console/shell/eos_editors.hpp"

namespace tov_console {

void set_eos(tarn_eos::eos_type&) {}
void set_thermal(tarn_eos::eos_type&) {}
void set_transition(tarn_eos::eos_type&) {}
void set_cross_eos(tarn_eos::eos_type&) {}
void set_shear(tarn_eos::eos_type&) {}
void set_oscillators(tarn_eos::eos_type&) {}
void set_angles(tarn_eos::eos_type&) {}

}  // namespace tov_console
