// The console's EoS file commands.
#include "console/data/eos_file_commands.hpp"

namespace korvan_data {

void output_eos(tarn_eos::eos_type&) {}
void load_eos_file(tarn_eos::eos_type&, bool& loaded, std::string& warning_text) {
  loaded = false;
  warning_text.clear();
}
void save_eos_file(tarn_eos::eos_type&) {}
void save_meos_file(tarn_eos::eos_list_type&) {}
void load_meos_file(tarn_eos::eos_list_type&, bool& loaded) { loaded = false; }
void load_eos_file_old(tarn_eos::eos_type&, bool& loaded, std::string& warning_text) {
  loaded = false;
  warning_text.clear();
}

}  // namespace korvan_data
