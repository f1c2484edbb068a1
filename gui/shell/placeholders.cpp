// Routines of the pages, tabs and charts not built yet: they do nothing.
#include "shell/placeholders.hpp"

namespace vexa_pages {

void write_dialog_eosvc() {}
void write_dialog_eosac() {}
void write_dialog_eosbc() {}
void write_dialog_eoscc() {}
void write_dialog_eosdc() {}
void e_fc_eosv() {}
void e_fc_eosa() {}
void e_fc_eosb() {}
void e_fc_eosc() {}
void e_fc_eosd() {}
void e_fc_eosvc() {}
void e_fc_eosac() {}
void e_fc_eosbc() {}
void e_fc_eoscc() {}
void e_fc_eosdc() {}

}  // namespace vexa_pages

