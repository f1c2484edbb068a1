// Routines of the pages, tabs and charts not built yet: they do nothing.
#include "shell/placeholders.hpp"

namespace vexa_pages {

void e_fc_volume() {}
void e_fc_a() {}
void e_fc_b() {}
void e_fc_c() {}
void e_fc_d() {}
void volume_data_plot() {}
void a_data_plot() {}
void b_data_plot() {}
void c_data_plot() {}
void d_data_plot() {}
void preparing_legends_v() {}
void preparing_legends_a() {}
void preparing_legends_b() {}
void preparing_legends_c() {}
void preparing_legends_d() {}

}  // namespace vexa_pages

