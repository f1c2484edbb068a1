#pragma once
// vexa_parameters: the whole shared state of the graphical program, read and
// written by name from every part of the shell, the pages and the plot
// module (one thread, no locking).  Arrays are 1-based as the tables of the
// program number them: slots 1-15, data groups 1-5, plot kinds 1-6.
//
// Texts of declared length are kept in their cut form (tarn::cut: at most
// that many characters, no trailing blanks) unless a field says otherwise.
// Where a variable holds a resource identifier it is a plain int.

#include <string>

#include "eos/eos_types.hpp"
#include "kit/winteracter.hpp"
#include "numerics/arrays.hpp"

namespace vexa_parameters {

using tarn::darray;
using tarn::darray3;
using tarn::dmatrix;
using tarn::farray;
using tarn::fmatrix;

// ---- Records -------------------------------------------------------------

// Settings of the simulated-annealing estimator.
struct sa_conditions_type {
  float T_ini = 0.0f;  // starting temperature
  float T_red = 0.0f;  // temperature reduction factor
  float Eps = 0.0f;    // convergence tolerance
  int MaxEval = 0;     // largest number of cost evaluations
  int Cycles = 0;      // cycles between two step-length adjustments
  int ThermCyc = 0;    // step-length adjustments between two temperature reductions
  friend bool operator==(const sa_conditions_type&, const sa_conditions_type&) = default;
};

// Line and marker style of one curve (an EoS curve or a data group).
// Colours are red + 256 green + 65536 blue; line style -1 none, 0 solid,
// 1 dotted, 2 dashed, 3 dot-dash; marker kind -1 none, 14 circle,
// 4 triangle, 3 square, 2 cross.
struct curve_style_type {
  int line_on = 0;
  int line_colour = 0;
  int line_style = 0;
  int line_pitch = 0;
  int marker_on = 0;
  int marker_colour = 0;
  int marker_kind = 0;
  int marker_size = 0;
  friend bool operator==(const curve_style_type&, const curve_style_type&) = default;
};

// Chart preferences of one plot kind.  The justification codes are kept as
// two characters, blanks included ("C ", "C9", "  " for none); fonts 101
// Courier, 102 Helvetica, 103 Times Roman; styles 0 normal, 1 bold,
// 2 italic, 3 bold italic; sizes 1-8.  A title or axis label is drawn from
// the record only when its mark says the user typed it; otherwise the chart
// shows the title the program makes for what it draws.
struct plot_pref_type {
  std::string title;  // 80
  bool title_typed = false;  // the text was typed in Preferences
  std::string title_just = "  ";
  int title_colour = 0;
  int title_font = 0;
  int title_style = 0;
  int title_size = 0;

  std::string xlabel;  // 80
  bool xlabel_typed = false;  // the text was typed in Preferences
  std::string xlabel_just = "  ";
  int xlabel_colour = 0;
  int xlabel_font = 0;
  int xlabel_style = 0;
  int xlabel_size = 0;

  std::string ylabel;  // 80
  bool ylabel_typed = false;  // the text was typed in Preferences
  std::string ylabel_just = "  ";
  int ylabel_colour = 0;
  int ylabel_font = 0;
  int ylabel_style = 0;
  int ylabel_size = 0;

  int xscale_colour = 0;
  int xscale_decimals = 0;  // -1 to 5
  int xscale_font = 0;
  int xscale_style = 0;
  int xscale_size = 0;
  bool xscale_user = false;  // the X range is fixed by the user
  float xscale_min = 0.0f;
  float xscale_max = 0.0f;

  int yscale_colour = 0;
  int yscale_decimals = 0;
  int yscale_font = 0;
  int yscale_style = 0;
  int yscale_size = 0;
  bool yscale_user = false;
  float yscale_min = 0.0f;
  float yscale_max = 0.0f;

  farray<curve_style_type, 3> eos_style;    // EoS tabs 1-3
  farray<curve_style_type, 5> group_style;  // data groups 1-5
  friend bool operator==(const plot_pref_type&, const plot_pref_type&) = default;
};

// One legend key: position as fractions of the plot area, label (a blank
// label draws no key) and size 1-8.
struct key_pref_type {
  float x = 0.0f;
  float y = 0.0f;
  std::string label;  // 40
  int size = 0;
  friend bool operator==(const key_pref_type&, const key_pref_type&) = default;
};

// ---- Identity, environment and directories --------------------------------
inline const std::string version = "Korvan7-GUI Program (20210609)";
inline const std::string mmaa = "June-2021";
inline std::string var_system;  // "WIN" or "LIN"
inline char var_sep = '/';
// Directories end in var_sep; all 1024 characters at most.
inline std::string var_korvan;   // installation directory (KORVAN7)
inline std::string var_help;     // help pages
inline std::string var_setting;  // settings directory (or blank)
inline std::string var_lastdir;  // LastD of the settings file
inline std::string var_workdir;  // working directory

// ---- Event loop and windows -------------------------------------------------
inline int evento = 0;  // kind of the last kit message (winkit::KeyDown ...)
inline winkit::win_message mensaje;
inline int exit_code = 0;  // 0 normal, -1 Exit chosen, 1001 data file unreadable
inline farray<int, 2> nwin;  // 1 dialog pane, 2 plot pane
inline bool replot = false;
inline int iwlog = -1;  // fitting-information window, -1 closed
inline int iposx_log = -1;
inline int iposy_log = -1;
// Buffer of the fitting-information window: nlogline lines of at most
// log_line_length characters.
inline constexpr int max_log_lines = 5000;
inline constexpr int log_line_length = 150;
inline int nlogline = 0;
inline farray<std::string, max_log_lines> wloglines;

// ---- Data and its derived tables ---------------------------------------------
inline tarn_eos::eos_data_list_type dat;
inline std::string filedat;  // 512
inline int datamode = -1;    // -1 none, 0 P series, 1 T series, 2 P-T-V
inline int ncdat = 0;
inline bool cell_defined = false;
inline float dat_tref = 0.0f;
inline int ntemps = 0;
inline farray<float, 100> vtemp;
inline int npress = 0;
inline farray<float, 100> vpress;
inline const farray<std::string, 22> colname = {
    {"Active", "X", "Sigma(X)", "Temperature", "Sigma(T)", "Pressure", "Sigma(P)", "Volume",
     "Sigma(V)", "a", "Sigma(a)", "b", "Sigma(b)", "c", "Sigma(c)", "alpha", "Sig(alpha)", "beta",
     "Sig(beta)", "gamma", "Sig(gamma)", "Group"}};
inline darray<std::string> corder;  // 20 each
inline int ncorder = 0;
inline darray<int> nsort;
inline int isort = 0;
inline int jsort = 0;
inline bool show_data_all = false;
inline bool sort_data = false;
inline farray<int, 5> grp_active;
inline farray<int, 5> np_grp;
inline int n_grp = 0;
inline farray<std::string, 6> m_grp;  // 3 each
inline fmatrix<int, 5, 5> dat_grp;    // (page kind, group)
inline farray<int, 15> eos_grp;
inline fmatrix<float, 4, 5> v0g;  // (V a b c, group)
inline fmatrix<float, 4, 5> sv0g;
inline fmatrix<float, 3, 5> d0_vec;  // (d-spacing EoS, group)
inline fmatrix<float, 3, 5> sd0_vec;

// ---- Parameter sets and the five EoS pages -----------------------------------
// Slot of EoS tab e (1-3) of plot kind k (1-5): e + 3 (k - 1).
inline tarn_eos::eos_list_type edat;
// Each slot's set as it was last loaded, saved or reset: a set that differs
// from it holds changes the user has not saved.
inline farray<tarn_eos::eos_type, 15> edat_kept;
inline int neos_vol = 0, neos_a = 0, neos_b = 0, neos_c = 0, neos_d = 0;
inline farray<int, 3> iactive_eosv, iactive_eosa, iactive_eosb, iactive_eosc, iactive_eosd;
inline farray<int, 3> mode_eos_v, mode_eos_a, mode_eos_b, mode_eos_c, mode_eos_d;
inline int plot_data_v = 0, plot_data_a = 0, plot_data_b = 0, plot_data_c = 0, plot_data_d = 0;
inline int plot_eos_v = 0, plot_eos_a = 0, plot_eos_b = 0, plot_eos_c = 0, plot_eos_d = 0;
inline sa_conditions_type sa_cond;

// ---- The d-spacing page's directions or planes -------------------------------
inline farray<std::string, 3> c_uvw;  // 30 each
inline fmatrix<int, 3, 3> uvw;        // (index, EoS)
inline farray<bool, 3> uvw_dir = {{true, true, true}};
inline darray3<float> vec_t_d;  // (point, d or esd, EoS)

// ---- Plot pane ---------------------------------------------------------------
inline int i_plot = 0;  // 0 title screen, 1 V, 2 a, 3 b, 4 c, 5 UVW/hkl, 6 normalised
inline farray<bool, 6> plot_active;
inline bool histog = false;
inline bool ffplotp0 = false;
// The Y values of a page's points are values of its set (the moduli, the
// thermal expansion), not measurements: the chart draws no points for them.
inline bool y_computed = false;
// Set by a page's data builder that refused the chosen axes (its message
// shown): the chart is not redrawn and keeps what it showed before.
inline bool plot_refused = false;
inline int i_axis_x = 0, i_axis_y = 0;
inline std::string c_axis_x, c_axis_y;            // 15
inline std::string g_label_x, g_label_y, g_title;  // 80
inline farray<float, 2> g_lim_x, g_lim_y;
inline float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
inline dmatrix<float> xx, yy, sx, sy;  // (point, group)
inline darray<float> xdat1, xdat2, ydat1, ydat2;
inline fmatrix<float, 100, 3> xe, ye;
inline farray<int, 3> npe;

// ---- Confidence-ellipse tabs -----------------------------------------------------
inline farray<int, 3> eos_conf;
inline int level_conf = 0;  // 1-6
inline int i_axis_cx = 0, i_axis_cy = 0;
inline farray<std::string, 59> vclab;  // 5 each
inline int nlab = 0;

// ---- Normalised-parameter tab ----------------------------------------------------
inline farray<int, 7> norm_plot;
inline fmatrix<int, 7, 5> norm_grp;
inline fmatrix<int, 7, 3> norm_eos;
inline int i_axis_ex = 0;  // 1 pressure, 2 temperature
inline darray3<float> xxp, yyp, sxp, syp;  // (point, group, quantity)
inline fmatrix<int, 7, 5> n_p;
inline fmatrix<int, 7, 5> npoints;  // (plot kind, group)

// ---- Preferences and isotherms ---------------------------------------------------
inline farray<plot_pref_type, 6> genpref;  // plot kinds 1-6
inline farray<plot_pref_type, 5> isopref;  // isotherm styles of kinds 1-5
inline fmatrix<key_pref_type, 8, 6> keypref;  // (groups 1-5 and EoS 1-3, kind)
inline farray<int, 6> iactive_key;
inline fmatrix<float, 5, 5> isoth_t;  // (isotherm, kind), K
inline fmatrix<int, 5, 5> isoth_e;

}  // namespace vexa_parameters
