// The reset of the GUI state to its no-data condition.
#include "eos/eos_init.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_init {

using namespace vexa_parameters;

void initialize_main_variables() {
  vexa_dialog_data::typed_groups.clear();  // groups typed for the data before
  vexa_dialog_data::entries_of_other_data = true;
  // 1. Plot kind, titles, axis choices and limits.
  cell_defined = false;
  i_plot = 0;
  g_title.clear();
  g_label_x.clear();
  g_label_y.clear();
  i_axis_x = i_axis_y = i_axis_cx = i_axis_cy = 0;
  g_lim_x.fill(0.0f);
  g_lim_y.fill(0.0f);

  // 2. The five pages: plot boxes, sub-tab counters, Active flags, estimate
  // modes; the confidence-ellipse view.
  plot_data_v = plot_data_a = plot_data_b = plot_data_c = plot_data_d = 0;
  plot_eos_v = plot_eos_a = plot_eos_b = plot_eos_c = plot_eos_d = 0;
  neos_vol = neos_a = neos_b = neos_c = neos_d = 0;
  for (auto* flags : {&iactive_eosv, &iactive_eosa, &iactive_eosb, &iactive_eosc, &iactive_eosd,
                      &mode_eos_v, &mode_eos_a, &mode_eos_b, &mode_eos_c, &mode_eos_d})
    flags->fill(0);
  level_conf = 1;
  eos_conf.fill(0);

  // 3. Directions or planes of the d-spacing page.
  uvw.fill(0);
  c_uvw.fill(std::string());
  uvw_dir.fill(true);
  vec_t_d.clear();
  d0_vec.fill(0.0f);
  sd0_vec.fill(0.0f);

  // 4. Normalised-parameter tab.
  norm_plot.fill(0);
  norm_grp.fill(0);
  norm_eos.fill(0);

  // 5. Isotherms at 300 K of parameter set 1, all switched off.
  isoth_t.fill(300.0f);
  isoth_e.fill(1);
  for (auto& pref : isopref)
    for (auto& style : pref.group_style) style.line_on = 0;

  // 6. Annealing settings.
  sa_cond = sa_conditions_type{5.0f, 0.85f, 0.01f, 600000, 30, 50};

  // 7. Fifteen parameter sets: slots 1-3 volume sets, 4-15 linear sets
  // without a thermal model.  A failed allocation leaves the list empty
  // with the library's error set.
  tarn_eos::allocate_eos_list(15, edat);
  for (int s = 1; s <= edat.n; ++s) {
    if (s <= 3)
      tarn_eos::init_eos_type(edat.eos(s));
    else
      tarn_eos::init_eos_type(edat.eos(s), "linear", 0);
  }
  for (int s = 1; s <= edat.n && s <= 15; ++s) edat_kept(s) = edat.eos(s);

  // 8. Data mode, group tables and reference values.
  datamode = -1;
  npoints.fill(0);
  dat_tref = 298.0f;
  grp_active.fill(0);
  np_grp.fill(0);
  dat_grp.fill(0);
  eos_grp.fill(0);
  v0g.fill(0.0f);
  sv0g.fill(0.0f);

  // 9. Distinct temperatures and pressures.
  ntemps = 0;
  vtemp.fill(0.0f);
  npress = 0;
  vpress.fill(0.0f);

  // 10. Fitting-information window and its buffer.
  iwlog = iposx_log = iposy_log = -1;
  nlogline = 0;
  wloglines.fill(std::string());
}

}  // namespace vexa_init
