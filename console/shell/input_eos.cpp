// The INPUT EOS sub-menu.
#include "console/shell/input_eos.hpp"

namespace tov_console {

void start_input_eos(tarn_eos::eos_type&) {}
void input_eos(tarn_eos::eos_type&, std::string_view) {}
void set_clist_input_eos() {}
void execute_input_eos(int&, tarn_eos::eos_type&) {}
void set_linear_eos(tarn_eos::eos_type&) {}
void set_volume_eos(tarn_eos::eos_type&) {}

}  // namespace tov_console
