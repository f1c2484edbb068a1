// The crystal-system vocabulary and dialogue.
#include "console/cells/eoscells.hpp"

namespace eoscells {

void run_get_system(std::string&, int) {}
void check_system(std::string&) {}
int get_system_n(std::string_view) { return 0; }
bool lower_sym(std::string_view, std::string_view) { return false; }
void min_system(std::string_view, std::string_view, std::string& result) { result.clear(); }

}  // namespace eoscells
