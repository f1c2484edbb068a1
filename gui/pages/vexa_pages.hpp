/*
 * Forwards calls made under a page's own names to the shared vexa_pages_family routines, with the
 * page fixed by the namespace instead of by an argument. Inside a namespace, page() fetches the
 * descriptor of one plot kind, and the wrappers hand it on with their own arguments unchanged. The
 * wrappers test nothing and keep nothing, so dialog selection, checks and error boxes belong to
 * the generic routines. The state held here is the axis-menu lists and their counts. The
 * namespaces are opened again near the end for the chart wrappers, which rely on fam and page()
 * from the first opening.
 */
#pragma once
// The five EoS pages: Volume (vexa_dialog_volume), a, b, c (vexa_dialog_a,
// vexa_dialog_b, vexa_dialog_c) and UVW/hkl (vexa_dialog_uvw).  Each page's
// routines are the generic page's (pages/eos_page.hpp) on the page's
// descriptor; each page module holds its own axis-menu lists.
#include <string>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"
#include "pages/eos_page.hpp"
#include "pages/page_chart.hpp"

namespace vexa_dialog_volume {

namespace fam = vexa_pages_family;
// The kind chooses more than the dialog: e_fc_page also uses it to index plot_active, genpref and
// dat_grp. A wrong number here would make the Volume wrappers read and change another page's
// fields and flags. It stands first because the inline bodies below call it.
inline const fam::page_descriptor& page() { return fam::page_of_kind(1); }

// Items of the X- and Y-axis menus and their counts.
inline tarn::farray<std::string, 6> lab_x_p;
// Starts at 0, so the menu counts as empty until its list is filled. The list has six places and
// farray indices start at 1, so the count has to stay within 0 to 6. As an inline variable it is
// one object for the whole program, shared by the files that include this header.
inline int nlab_x_p = 0;
inline tarn::farray<std::string, 15> lab_y_p;
// May go up to 15 here, but the Y lists of the other four pages have 10 places. Code that handles
// several pages must go by the page's own list and count.
inline int nlab_y_p = 0;

inline void write_volume_dialog() { fam::write_page_dialog(page()); }
inline void show_fields_datav(int mode) { fam::show_fields_data_page(page(), mode); }
inline void show_fieldfit_v(int mode) { fam::show_fieldfit_page(page(), mode); }
inline void clearopt_dialog_v() { fam::clearopt_dialog_page(page()); }
inline void clearopt_dialog_eosv(int dialog) { fam::clearopt_dialog_eos_page(page(), dialog); }
inline void wd_eosv(int dialog) { fam::wd_eos_page(page(), dialog); }
inline void wd_eosv_labels(const tarn_eos::eos_type& set) { fam::wd_eos_page_labels(page(), set); }
inline void wd_eosv_state(const tarn_eos::eos_type& set) { fam::wd_eos_page_state(page(), set); }
// The writer and the reader of a tab share the row order given by thermal_rows, so both need a set
// with the same thermal model and cross term. For example, itherm 2 with icross 2 gives parameters
// 10, 11, 12, 8 and 9, the last one fixed; with icross 0 the list ends after 12.
inline void wd_eosv_values(int slot, const tarn_eos::eos_type& set) {
  fam::wd_eos_page_values(page(), slot, set);
}
inline void state_buttons_v(const tarn_eos::eos_type& set) { fam::state_buttons_page(page(), set); }
// The set is taken by non-const reference, unlike in wd_eosv_values, because the reading goes into
// the caller's own set.
inline void rd_eosv_values(int slot, tarn_eos::eos_type& set) {
  fam::rd_eos_page_values(page(), slot, set);
}
inline void clearopt_groups_v() { fam::clearopt_groups_page(page()); }
// A call without an argument passes -1 on as it is, so state_groups_page can tell it from an
// explicit 0 or 1.
inline void state_groups_v(int state = -1) { fam::state_groups_page(page(), state); }
inline void wd_eosv_groups() { fam::wd_eos_page_groups(page()); }
inline void clearopt_plot_v() { fam::clearopt_plot_page(page()); }
inline void wd_plot_v() { fam::wd_plot_page(page()); }
inline void show_fields_plotv(int mode) { fam::show_fields_plot_page(page(), mode); }
inline void e_fc_eosv() { fam::e_fc_eos_page(page()); }
inline void calc_estimation_eosv() { fam::calc_estimation_eos_page(page()); }
inline void write_dialog_eosvc() { fam::write_dialog_page_vcv(page()); }
inline void e_fc_eosvc() { fam::e_fc_page_vcv(page()); }

}  // namespace vexa_dialog_volume

namespace vexa_dialog_a {

namespace fam = vexa_pages_family;
inline const fam::page_descriptor& page() { return fam::page_of_kind(2); }

// Items of the X- and Y-axis menus and their counts.
inline tarn::farray<std::string, 6> lab_x_p;
inline int nlab_x_p = 0;
inline tarn::farray<std::string, 10> lab_y_p;
inline int nlab_y_p = 0;

inline void write_a_dialog() { fam::write_page_dialog(page()); }
inline void show_fields_dataa(int mode) { fam::show_fields_data_page(page(), mode); }
inline void show_fieldfit_a(int mode) { fam::show_fieldfit_page(page(), mode); }
inline void clearopt_dialog_a() { fam::clearopt_dialog_page(page()); }
inline void clearopt_dialog_eosa(int dialog) { fam::clearopt_dialog_eos_page(page(), dialog); }
// Pages a, b, c and UVW/hkl offer clear_dialog wrappers beside the clearopt ones, while the Volume
// namespace has clearopt alone. Code written alike for all five pages cannot count on this pair.
inline void clear_dialog_a() { fam::clear_dialog_page(page()); }
inline void clear_dialog_eosa(int dialog) { fam::clear_dialog_eos_page(page(), dialog); }
inline void wd_eosa(int dialog) { fam::wd_eos_page(page(), dialog); }
inline void wd_eosa_labels(const tarn_eos::eos_type& set) { fam::wd_eos_page_labels(page(), set); }
inline void wd_eosa_state(const tarn_eos::eos_type& set) { fam::wd_eos_page_state(page(), set); }
inline void wd_eosa_values(int slot, const tarn_eos::eos_type& set) {
  fam::wd_eos_page_values(page(), slot, set);
}
inline void state_buttons_a(const tarn_eos::eos_type& set) { fam::state_buttons_page(page(), set); }
inline void rd_eosa_values(int slot, tarn_eos::eos_type& set) {
  fam::rd_eos_page_values(page(), slot, set);
}
inline void clearopt_groups_a() { fam::clearopt_groups_page(page()); }
inline void state_groups_a(int state = -1) { fam::state_groups_page(page(), state); }
inline void wd_eosa_groups() { fam::wd_eos_page_groups(page()); }
inline void clearopt_plot_a() { fam::clearopt_plot_page(page()); }
inline void wd_plot_a() { fam::wd_plot_page(page()); }
inline void show_fields_plota(int mode) { fam::show_fields_plot_page(page(), mode); }
inline void e_fc_eosa() { fam::e_fc_eos_page(page()); }
inline void calc_estimation_eosa() { fam::calc_estimation_eos_page(page()); }
inline void write_dialog_eosac() { fam::write_dialog_page_vcv(page()); }
inline void e_fc_eosac() { fam::e_fc_page_vcv(page()); }

}  // namespace vexa_dialog_a

namespace vexa_dialog_b {

namespace fam = vexa_pages_family;
// The names page, lab_x_p and nlab_x_p recur in all five namespaces. A file that brings in two of
// them with using-directives must qualify these names, or the call is ambiguous.
inline const fam::page_descriptor& page() { return fam::page_of_kind(3); }

// Items of the X- and Y-axis menus and their counts.
inline tarn::farray<std::string, 6> lab_x_p;
inline int nlab_x_p = 0;
inline tarn::farray<std::string, 10> lab_y_p;
inline int nlab_y_p = 0;

inline void write_b_dialog() { fam::write_page_dialog(page()); }
inline void show_fields_datab(int mode) { fam::show_fields_data_page(page(), mode); }
inline void show_fieldfit_b(int mode) { fam::show_fieldfit_page(page(), mode); }
inline void clearopt_dialog_b() { fam::clearopt_dialog_page(page()); }
inline void clearopt_dialog_eosb(int dialog) { fam::clearopt_dialog_eos_page(page(), dialog); }
inline void clear_dialog_b() { fam::clear_dialog_page(page()); }
inline void clear_dialog_eosb(int dialog) { fam::clear_dialog_eos_page(page(), dialog); }
inline void wd_eosb(int dialog) { fam::wd_eos_page(page(), dialog); }
inline void wd_eosb_labels(const tarn_eos::eos_type& set) { fam::wd_eos_page_labels(page(), set); }
inline void wd_eosb_state(const tarn_eos::eos_type& set) { fam::wd_eos_page_state(page(), set); }
inline void wd_eosb_values(int slot, const tarn_eos::eos_type& set) {
  fam::wd_eos_page_values(page(), slot, set);
}
inline void state_buttons_b(const tarn_eos::eos_type& set) { fam::state_buttons_page(page(), set); }
inline void rd_eosb_values(int slot, tarn_eos::eos_type& set) {
  fam::rd_eos_page_values(page(), slot, set);
}
inline void clearopt_groups_b() { fam::clearopt_groups_page(page()); }
inline void state_groups_b(int state = -1) { fam::state_groups_page(page(), state); }
inline void wd_eosb_groups() { fam::wd_eos_page_groups(page()); }
inline void clearopt_plot_b() { fam::clearopt_plot_page(page()); }
inline void wd_plot_b() { fam::wd_plot_page(page()); }
inline void show_fields_plotb(int mode) { fam::show_fields_plot_page(page(), mode); }
inline void e_fc_eosb() { fam::e_fc_eos_page(page()); }
inline void calc_estimation_eosb() { fam::calc_estimation_eos_page(page()); }
inline void write_dialog_eosbc() { fam::write_dialog_page_vcv(page()); }
// The V-CV field numbers differ by page in more than their values: here the X label is 1001 and
// the Y label 1007, the reverse of the Volume, a and c pages. An event of this tab therefore has
// to reach this page's wrapper.
inline void e_fc_eosbc() { fam::e_fc_page_vcv(page()); }

}  // namespace vexa_dialog_b

namespace vexa_dialog_c {

namespace fam = vexa_pages_family;
inline const fam::page_descriptor& page() { return fam::page_of_kind(4); }

// Items of the X- and Y-axis menus and their counts.
inline tarn::farray<std::string, 6> lab_x_p;
inline int nlab_x_p = 0;
inline tarn::farray<std::string, 10> lab_y_p;
inline int nlab_y_p = 0;

inline void write_c_dialog() { fam::write_page_dialog(page()); }
inline void show_fields_datac(int mode) { fam::show_fields_data_page(page(), mode); }
inline void show_fieldfit_c(int mode) { fam::show_fieldfit_page(page(), mode); }
inline void clearopt_dialog_c() { fam::clearopt_dialog_page(page()); }
inline void clearopt_dialog_eosc(int dialog) { fam::clearopt_dialog_eos_page(page(), dialog); }
inline void clear_dialog_c() { fam::clear_dialog_page(page()); }
inline void clear_dialog_eosc(int dialog) { fam::clear_dialog_eos_page(page(), dialog); }
inline void wd_eosc(int dialog) { fam::wd_eos_page(page(), dialog); }
inline void wd_eosc_labels(const tarn_eos::eos_type& set) { fam::wd_eos_page_labels(page(), set); }
inline void wd_eosc_state(const tarn_eos::eos_type& set) { fam::wd_eos_page_state(page(), set); }
inline void wd_eosc_values(int slot, const tarn_eos::eos_type& set) {
  fam::wd_eos_page_values(page(), slot, set);
}
inline void state_buttons_c(const tarn_eos::eos_type& set) { fam::state_buttons_page(page(), set); }
// The row list depends on the set as well as on the model number: itherm 7 gives parameters 11, 13
// (fixed) and 18, and 19 is added if iuse(19) is above 0. A model above the highest one the page
// shows gives no rows.
inline void rd_eosc_values(int slot, tarn_eos::eos_type& set) {
  fam::rd_eos_page_values(page(), slot, set);
}
inline void clearopt_groups_c() { fam::clearopt_groups_page(page()); }
inline void state_groups_c(int state = -1) { fam::state_groups_page(page(), state); }
inline void wd_eosc_groups() { fam::wd_eos_page_groups(page()); }
inline void clearopt_plot_c() { fam::clearopt_plot_page(page()); }
inline void wd_plot_c() { fam::wd_plot_page(page()); }
inline void show_fields_plotc(int mode) { fam::show_fields_plot_page(page(), mode); }
inline void e_fc_eosc() { fam::e_fc_eos_page(page()); }
inline void calc_estimation_eosc() { fam::calc_estimation_eos_page(page()); }
inline void write_dialog_eoscc() { fam::write_dialog_page_vcv(page()); }
inline void e_fc_eoscc() { fam::e_fc_page_vcv(page()); }

}  // namespace vexa_dialog_c

namespace vexa_dialog_uvw {

namespace fam = vexa_pages_family;
// In resid::eos_tabs, kind 5 is the row with a direction entry, field 1384; the other pages hold 0
// there. The indices read from it are kept per tab in uvw(i, t), with uvw_dir(t) telling a
// direction from a plane.
inline const fam::page_descriptor& page() { return fam::page_of_kind(5); }

// Items of the X- and Y-axis menus and their counts.
inline tarn::farray<std::string, 6> lab_x_p;
inline int nlab_x_p = 0;
inline tarn::farray<std::string, 10> lab_y_p;
inline int nlab_y_p = 0;

inline void write_d_dialog() { fam::write_page_dialog(page()); }
inline void show_fields_datad(int mode) { fam::show_fields_data_page(page(), mode); }
inline void show_fieldfit_d(int mode) { fam::show_fieldfit_page(page(), mode); }
inline void clearopt_dialog_d() { fam::clearopt_dialog_page(page()); }
inline void clearopt_dialog_eosd(int dialog) { fam::clearopt_dialog_eos_page(page(), dialog); }
inline void clear_dialog_d() { fam::clear_dialog_page(page()); }
inline void clear_dialog_eosd(int dialog) { fam::clear_dialog_eos_page(page(), dialog); }
inline void wd_eosd(int dialog) { fam::wd_eos_page(page(), dialog); }
inline void wd_eosd_labels(const tarn_eos::eos_type& set) { fam::wd_eos_page_labels(page(), set); }
inline void wd_eosd_state(const tarn_eos::eos_type& set) { fam::wd_eos_page_state(page(), set); }
inline void wd_eosd_values(int slot, const tarn_eos::eos_type& set) {
  fam::wd_eos_page_values(page(), slot, set);
}
inline void state_buttons_d(const tarn_eos::eos_type& set) { fam::state_buttons_page(page(), set); }
inline void rd_eosd_values(int slot, tarn_eos::eos_type& set) {
  fam::rd_eos_page_values(page(), slot, set);
}
inline void clearopt_groups_d() { fam::clearopt_groups_page(page()); }
inline void state_groups_d(int state = -1) { fam::state_groups_page(page(), state); }
inline void wd_eosd_groups() { fam::wd_eos_page_groups(page()); }
inline void clearopt_plot_d() { fam::clearopt_plot_page(page()); }
inline void wd_plot_d() { fam::wd_plot_page(page()); }
inline void show_fields_plotd(int mode) { fam::show_fields_plot_page(page(), mode); }
inline void e_fc_eosd() { fam::e_fc_eos_page(page()); }
inline void calc_estimation_eosd() { fam::calc_estimation_eos_page(page()); }
inline void write_dialog_eosdc() { fam::write_dialog_page_vcv(page()); }
inline void e_fc_eosdc() { fam::e_fc_page_vcv(page()); }

}  // namespace vexa_dialog_uvw

// ---- The pages' charts: field handler, data builder and axis titles

namespace vexa_dialog_volume {
// The changed field is taken from mensaje.value2, not from an argument, so the call must come
// while that message is current. Field 1114, for instance, is the third entry of the Volume page's
// groups, so its ticked state goes to dat_grp(1, 3). The checks then run if plot_active(1) is set;
// otherwise the change is just stored.
inline void e_fc_volume() { fam::e_fc_page(page()); }
inline void volume_data_plot() { fam::page_data_plot(page()); }
inline void preparing_legends_v() { fam::preparing_legends_page(page()); }
}  // namespace vexa_dialog_volume

namespace vexa_dialog_a {
inline void e_fc_a() { fam::e_fc_page(page()); }
inline void a_data_plot() { fam::page_data_plot(page()); }
inline void preparing_legends_a() { fam::preparing_legends_page(page()); }
}  // namespace vexa_dialog_a

namespace vexa_dialog_b {
// The order of the checks shows when the data box is ticked: the X axis is tested first, and a
// refusal sets the data flag to 0, so the Y axis skips its data test and no second data error
// appears. If the curves flag is 0 too, plot_active(3) ends up false.
inline void e_fc_b() { fam::e_fc_page(page()); }
inline void b_data_plot() { fam::page_data_plot(page()); }
inline void preparing_legends_b() { fam::preparing_legends_page(page()); }
}  // namespace vexa_dialog_b

namespace vexa_dialog_c {
inline void e_fc_c() { fam::e_fc_page(page()); }
inline void c_data_plot() { fam::page_data_plot(page()); }
// By the time titles are prepared after a new axis-menu item, axis_changed has emptied that axis's
// title and reset its typed and user-scale flags, so a title typed for the former item does not
// carry over.
inline void preparing_legends_c() { fam::preparing_legends_page(page()); }
}  // namespace vexa_dialog_c

namespace vexa_dialog_uvw {
// On a page with the direction flag set, the chart needs a nonzero index. With tab 2 current, only
// uvw(1..3, 2) counts; with no EoS tab current, any of the three tabs will do. Without one, a new
// axis item is put back if a chart box is ticked, and plot_active goes false.
inline void e_fc_d() { fam::e_fc_page(page()); }
inline void d_data_plot() { fam::page_data_plot(page()); }
inline void preparing_legends_d() { fam::preparing_legends_page(page()); }
}  // namespace vexa_dialog_uvw
