// The parameter files of the EoS tabs: file chooser, header boxes, Load,
// Save and Export EoS.
#include "shell/vexa_procedures.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_procedures {

void selecting_file(const std::string&, std::string& filename, const std::string&,
                    const std::string&) {
  filename.clear();
}
void write_header_eos(std::ostream*) {}
void write_header_prog(std::ostream*) {}
std::string save_date_text() { return {}; }
int slot_of_tab(int) { return 0; }
int& active_of_slot(int slot) { return vexa_parameters::iactive_eosv(slot); }
void load_eos_file() {}
void save_eos_file() {}
void export_eos_tab() {}
void export_conditions(float&, float&, float&, float&, float&, float&) {}
void export_eos_file(int, float, float, float, float, float, float) {}

}  // namespace vexa_procedures
