// The attribute editors of INPUT EOS.
#include "console/shell/eos_editors.hpp"

namespace tov_console {

void set_title_eos(tarn_eos::eos_type&) {}
void set_doc_eos(tarn_eos::eos_type&) {}
void set_pscale(tarn_eos::eos_type&) {}
void set_vscale(tarn_eos::eos_type&) {}
void set_stoich(tarn_eos::eos_type&) {}
void set_density0(tarn_eos::eos_type&) {}
void set_direction(tarn_eos::eos_type&) {}
void set_groupscales(tarn_eos::eos_type&) {}
void report_pscale_console(const tarn_eos::eos_type&) {}
void report_vscale_console(const tarn_eos::eos_type&) {}
void report_stoich_console(const tarn_eos::eos_type&) {}
void report_density0_console(const tarn_eos::eos_type&) {}
void report_direction_console(const tarn_eos::eos_type&) {}

}  // namespace tov_console
