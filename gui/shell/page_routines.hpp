#pragma once
// The routines of the five EoS pages that the message loop and the plot
// module call, taken into vexa_pages from their page modules.
#include "pages/vexa_pages.hpp"

namespace vexa_pages {

using vexa_dialog_volume::clearopt_dialog_v;
using vexa_dialog_volume::show_fieldfit_v;
using vexa_dialog_volume::show_fields_datav;
using vexa_dialog_volume::show_fields_plotv;
using vexa_dialog_volume::wd_eosv;
using vexa_dialog_volume::wd_plot_v;
using vexa_dialog_volume::write_volume_dialog;
using vexa_dialog_volume::e_fc_volume;
using vexa_dialog_volume::volume_data_plot;
using vexa_dialog_volume::preparing_legends_v;

using vexa_dialog_a::clear_dialog_a;
using vexa_dialog_a::show_fieldfit_a;
using vexa_dialog_a::show_fields_dataa;
using vexa_dialog_a::show_fields_plota;
using vexa_dialog_a::wd_eosa;
using vexa_dialog_a::wd_plot_a;
using vexa_dialog_a::write_a_dialog;
using vexa_dialog_a::e_fc_a;
using vexa_dialog_a::a_data_plot;
using vexa_dialog_a::preparing_legends_a;
using vexa_dialog_b::clear_dialog_b;
using vexa_dialog_b::show_fieldfit_b;
using vexa_dialog_b::show_fields_datab;
using vexa_dialog_b::show_fields_plotb;
using vexa_dialog_b::wd_eosb;
using vexa_dialog_b::wd_plot_b;
using vexa_dialog_b::write_b_dialog;
using vexa_dialog_b::e_fc_b;
using vexa_dialog_b::b_data_plot;
using vexa_dialog_b::preparing_legends_b;
using vexa_dialog_c::clear_dialog_c;
using vexa_dialog_c::show_fieldfit_c;
using vexa_dialog_c::show_fields_datac;
using vexa_dialog_c::show_fields_plotc;
using vexa_dialog_c::wd_eosc;
using vexa_dialog_c::wd_plot_c;
using vexa_dialog_c::write_c_dialog;
using vexa_dialog_c::e_fc_c;
using vexa_dialog_c::c_data_plot;
using vexa_dialog_c::preparing_legends_c;
using vexa_dialog_uvw::clear_dialog_d;
using vexa_dialog_uvw::show_fieldfit_d;
using vexa_dialog_uvw::show_fields_datad;
using vexa_dialog_uvw::show_fields_plotd;
using vexa_dialog_uvw::wd_eosd;
using vexa_dialog_uvw::wd_plot_d;
using vexa_dialog_uvw::write_d_dialog;
using vexa_dialog_uvw::e_fc_d;
using vexa_dialog_uvw::d_data_plot;
using vexa_dialog_uvw::preparing_legends_d;
// The EoS-tab and V-CV handlers and the V-CV writers.
using vexa_dialog_volume::e_fc_eosv;
using vexa_dialog_volume::write_dialog_eosvc;
using vexa_dialog_volume::e_fc_eosvc;
using vexa_dialog_a::e_fc_eosa;
using vexa_dialog_a::write_dialog_eosac;
using vexa_dialog_a::e_fc_eosac;
using vexa_dialog_b::e_fc_eosb;
using vexa_dialog_b::write_dialog_eosbc;
using vexa_dialog_b::e_fc_eosbc;
using vexa_dialog_c::e_fc_eosc;
using vexa_dialog_c::write_dialog_eoscc;
using vexa_dialog_c::e_fc_eoscc;
using vexa_dialog_uvw::e_fc_eosd;
using vexa_dialog_uvw::write_dialog_eosdc;
using vexa_dialog_uvw::e_fc_eosdc;

}  // namespace vexa_pages

