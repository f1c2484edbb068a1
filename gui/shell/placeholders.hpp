#pragma once
// Routines of the EoS pages that the message loop calls and that are not
// built yet: each does nothing until its own code replaces it here.

namespace vexa_pages {

void write_volume_dialog();
void write_a_dialog();
void write_b_dialog();
void write_c_dialog();
void write_d_dialog();
void write_dialog_eosvc();
void write_dialog_eosac();
void write_dialog_eosbc();
void write_dialog_eoscc();
void write_dialog_eosdc();
void e_fc_volume();
void e_fc_a();
void e_fc_b();
void e_fc_c();
void e_fc_d();
void e_fc_eosv();
void e_fc_eosa();
void e_fc_eosb();
void e_fc_eosc();
void e_fc_eosd();
void e_fc_eosvc();
void e_fc_eosac();
void e_fc_eosbc();
void e_fc_eoscc();
void e_fc_eosdc();
void wd_eosv(int value);
void wd_eosa(int value);
void wd_eosb(int value);
void wd_eosc(int value);
void wd_eosd(int value);
void clearopt_dialog_v();
void clear_dialog_a();
void clear_dialog_b();
void clear_dialog_c();
void clear_dialog_d();
void wd_plot_v();
void wd_plot_a();
void wd_plot_b();
void wd_plot_c();
void wd_plot_d();
void show_fields_datav(int value);
void show_fields_dataa(int value);
void show_fields_datab(int value);
void show_fields_datac(int value);
void show_fields_datad(int value);
void show_fields_plotv(int value);
void show_fields_plota(int value);
void show_fields_plotb(int value);
void show_fields_plotc(int value);
void show_fields_plotd(int value);
void show_fieldfit_v(int value);
void show_fieldfit_a(int value);
void show_fieldfit_b(int value);
void show_fieldfit_c(int value);
void show_fieldfit_d(int value);
// Chart data and axis titles of the pages for the plot module.
void volume_data_plot();
void a_data_plot();
void b_data_plot();
void c_data_plot();
void d_data_plot();
void preparing_legends_v();
void preparing_legends_a();
void preparing_legends_b();
void preparing_legends_c();
void preparing_legends_d();

}  // namespace vexa_pages

