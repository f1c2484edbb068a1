#pragma once
// The EoS page family: the Volume, a, b, c and UVW/hkl pages are one generic
// page driven by a constant descriptor each.  A descriptor names the page's
// dialogs and fields by role, its plot kind and slots, its state variables
// in vexa_parameters, its fitted quantity, the shape of its grids and the
// few switches by which the pages differ.  The member routines of each page
// (write_volume_dialog, wd_eosb, ...) are thin wrappers in the page's own
// namespace (pages/vexa_pages.hpp).
#include <string>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"
#include "resources/resid.hpp"

namespace vexa_pages_family {

// The observation column a page fits: the volume, one cell edge, or the
// d-spacing of the tab's direction or plane.
enum class quantity_kind { volume, edge_a, edge_b, edge_c, d_spacing };

struct page_descriptor {
  int kind;    // plot kind 1-5
  int offset;  // slot of EoS tab n is n + offset
  const resid::eos_page_ids* page;
  const resid::eos_tab_ids* tab;
  const resid::vcv_tab_ids* vcv;
  // Page state in vexa_parameters.
  int* counter;                  // current sub-tab: 1-3 an EoS tab, 4 the V-CV tab
  tarn::farray<int, 3>* active;  // Active flags of the three EoS tabs
  tarn::farray<int, 3>* mode;    // run modes (2: an estimate runs)
  int* plot_data;                // the data box
  int* plot_eos;                 // the curves box
  quantity_kind quantity;
  int v0_row;            // row of v0g holding the page's reference value (0: d0_vec)
  int parameter_rows;    // 5 on the Volume page (Z of APL), 4 elsewhere
  int highest_thermal;   // thermal models the page shows: 8, or 5
  // Switches of the Volume page: the APL row and its Z rule, the
  // q-compromise box, the MGD unit texts and the refusal of HP 2011 without
  // a P-V model.
  bool volume;
  // Linear pages refuse the models that a linear EoS cannot take.
  bool linear;
  // The UVW/hkl page's [UVW] / (hkl) text field.
  bool direction;
  // With no model at all the read sets the cross menu back as well.
  bool cross_reset_without_model;
  // Item texts of the axis menus.
  const char* modulus;   // "K" or "M"
  const char* quantity_text;  // "Volume", "a", ..., "d"
  const char* ratio_text;     // "Volume/Vo", "a/ao", ..., "d/do"
  const char* residual_text;  // "V(obs-calc)", "a(obs-calc)", ...
  bool heat_capacities;       // "Cp" and "Cv" at the end of the P-T-V list
  // The page module's axis-menu lists.
  std::string* lab_x_p;  // 6 items
  int* nlab_x_p;
  std::string* lab_y_p;  // lab_y_capacity items
  int lab_y_capacity;
  int* nlab_y_p;
  // The estimate: the seeds of its search and the cost of a trial vector.
  int seed1 = 0, seed2 = 0;
  void (*cost)(int, tarn::aview<const float>, const tarn_eos::eos_type&, float&) = nullptr;
};

// The descriptor of plot kind k (1-5).
const page_descriptor& page_of_kind(int k);

// ---- The page (the page dialog)
void write_page_dialog(const page_descriptor& p);
// The page's V-CV tab on when a set of the page holds a covariance matrix,
// off otherwise.
void state_vcv_tab_page(const page_descriptor& p);
void show_fields_data_page(const page_descriptor& p, int mode);
void show_fieldfit_page(const page_descriptor& p, int mode);
void clearopt_dialog_page(const page_descriptor& p);
void clearopt_dialog_eos_page(const page_descriptor& p, int dialog);
void clear_dialog_page(const page_descriptor& p);
void clear_dialog_eos_page(const page_descriptor& p, int dialog);
void clearopt_groups_page(const page_descriptor& p);
// Absent state: each box by grp_active; 0 all disabled, 1 all enabled.
void state_groups_page(const page_descriptor& p, int state = -1);
void wd_eos_page_groups(const page_descriptor& p);

// ---- An EoS tab
// Writes the set of the tab whose dialog is given into it; the tab stays
// the selected dialog.
void wd_eos_page(const page_descriptor& p, int dialog);
void wd_eos_page_labels(const page_descriptor& p, const tarn_eos::eos_type& set);
void wd_eos_page_state(const page_descriptor& p, const tarn_eos::eos_type& set);
void wd_eos_page_values(const page_descriptor& p, int slot, const tarn_eos::eos_type& set);
void state_buttons_page(const page_descriptor& p, const tarn_eos::eos_type& set);
// Reads the selected EoS tab into the set of its slot.
void rd_eos_page_values(const page_descriptor& p, int slot, tarn_eos::eos_type& set);

// ---- Events of an EoS tab: the field-changed handler with the Fit flow,
// and the estimate of starting values by annealing (pages/eos_fit.cpp,
// pages/eos_estimate.cpp).
void e_fc_eos_page(const page_descriptor& p);
// The estimate of the current tab's set; false when the search refused to
// start (its text has then been shown and the set is as read).
bool calc_estimation_eos_page(const page_descriptor& p);

// How a least-squares fit ended, from the engine's message: converged, or
// stopped for another reason after cycling (the set then holds the engine's
// last state), or refused before the first cycle (the set is unchanged).
enum class fit_stop { converged, stopped, refused };
fit_stop fit_stop_of(const std::string& message);

// True when some element of the set's covariance matrix is above the
// smallest normal single-precision number.
bool holds_vcv(const tarn_eos::eos_type& set);

// The fitted quantity of observation i on EoS tab n of the page, and its esd.
float quantity_of(const page_descriptor& p, int i, int n);
float quantity_esd_of(const page_descriptor& p, int i, int n);
// The weight boxes that the data's esds make usable on EoS tab n: some
// observation (used or not, of any group) with an esd above 0 of P, of the
// fitted quantity, of T.
struct usable_weights {
  bool p = false, quantity = false, t = false;
};
usable_weights weights_with_esds(const page_descriptor& p, int n);

// ---- The [UVW] / (hkl) text of a d-spacing tab (pages/uvw_direction.cpp)
// True when the text holds a usable bracket pair: "[" with a later "]", or,
// without any "[", "(" with a later ")".
bool check_uvw_hkl(const std::string& text);
// The numbers between the brackets of a text that passed the check: a
// direction or a plane, how many numbers there are, and the first three
// as integers.
struct uvw_reading {
  bool direction = true;
  int count = 0;
  tarn::farray<int, 3> index;
  // An index beyond the magnitude whose square the metric forms as a 32-bit
  // integer (max_box_index of the reflection utilities).
  bool too_large = false;
};
uvw_reading get_uvw_hkl(const std::string& text);
// The text field event of the current d-spacing tab.
void e_fc_uvw_text(const page_descriptor& p);
// The check before an Estimate or Fit: false (and the message shown) when
// the current tab has no usable direction or plane.
bool uvw_ready(const page_descriptor& p);

// ---- The V-CV tab (pages/eos_vcv.cpp)
void write_dialog_page_vcv(const page_descriptor& p);
void e_fc_page_vcv(const page_descriptor& p);

// ---- Axis menus and plot options
void clearopt_plot_page(const page_descriptor& p);
void wd_plot_page(const page_descriptor& p);
void show_fields_plot_page(const page_descriptor& p, int mode);

}  // namespace vexa_pages_family
