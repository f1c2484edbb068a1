#pragma once
// vexa_dialog_e: the Norm. Param tab (dialog 160, plot kind 6).  V/Vo,
// a/ao, b/bo, c/co and the d/do of the three d-spacing EoS, each divided by
// the reference value of its data group, against pressure or temperature,
// with the EoS curves divided by the set's first parameter.

namespace vexa_dialog_e {

// Fills the tab from the GUI state.
void write_e_dialog();
// Clears every box, the d captions and norm_plot, norm_grp, norm_eos.
void clear_dialog_e();
// Field-changed handler of dialog 160 (field in mensaje.value1).
void e_fc_e();
// Row writers and readers of rows 1-4 and of the three d rows.
void wd_vvo();
void wd_aao();
void wd_bbo();
void wd_cco();
void wd_ddo();
void rd_vvo();
void rd_aao();
void rd_bbo();
void rd_cco();
void rd_ddo();
// Chart builders of kind 6: the normalised series and the range, the
// curve table, the axis titles.
void e_data_plot();
void preparing_plot_e(int q);
void e_eos_plot();
// Column e of ye: EoS tab e of quantity q at the x values of column e of
// xe, divided by the set's first parameter (V0 or L0): along pressure at
// the set's reference temperature, along temperature at its reference
// pressure.
void normalised_curve(int q, int e);
void preparing_legends_e();

}  // namespace vexa_dialog_e
