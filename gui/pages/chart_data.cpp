// Chart data of an EoS page.  The data builder checks the chosen axes
// against the data mode and the page's active sets, works out the X and Y
// quantity of every observation that a ticked group can show (as a pair of
// lower and upper bounds: the value plus and minus its esd), and the group
// builder writes the used observations of one data group into its column of
// xx, yy, sx, sy.  Quantities computed from a parameter set use the set of
// the EoS tab that chart_tab names.
#include <cmath>
#include <string>
#include <vector>

#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_normpressure.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/io_messages.hpp"
#include "pages/page_chart.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;

namespace {

// The EoS tab last current on each page (plot kinds 1-5).
int last_tab[5] = {0, 0, 0, 0, 0};

// The refusal of the axis checks, empty when the axes pass.
std::string axis_refusal(const page_descriptor& p) {
  const chart_item x = x_item(p, c_axis_x), y = y_item(p, c_axis_y);
  const char* incompatible = "Incompatible axis plot for actual Data!";
  // Strain and normalised pressure need active sets, each of a model with
  // a finite-strain form.
  auto model_refusal = [&]() -> std::string {
    bool any = false;
    for (int j = 1; j <= 3; ++j) {
      if ((*p.active)(j) == 0) continue;
      any = true;
      if (!finite_strain_model(edat.eos(p.offset + j).imodel))
        return "Incompatible axis plot for actual Data with EoS Model selected!";
    }
    return any ? "" : "You need to define an EoS Model before!";
  };
  if (x == chart_item::pressure && datamode == 1) return incompatible;
  if (x == chart_item::temperature && datamode == 0) return incompatible;
  if (x == chart_item::strain)
    if (std::string r = model_refusal(); !r.empty()) return r;
  if (y == chart_item::pressure && datamode == 1) return incompatible;
  if (y == chart_item::norm_pressure)
    if (std::string r = model_refusal(); !r.empty()) return r;
  if (y == chart_item::alpha && datamode == 0) return incompatible;
  return {};
}

// The quantities of one data build.
struct chart_build {
  const page_descriptor* page = nullptr;
  int tab = 0;                              // chart_tab of the page
  const tarn_eos::eos_type* set = nullptr;  // its set; none without a tab
  chart_item x = chart_item::none, y = chart_item::none;
  bool no_tab_empty = false;  // no EoS tab current: every group stays empty
  bool x_refused = false;     // strain without a finite-strain set
  bool y_refused = false;     // normalised pressure without one
  std::vector<char> shown;    // per observation: its ratio is defined
  // Per observation the sigmas of X and Y as the data or the propagation
  // give them (the bars' ends rounded to single precision would not).
  std::vector<float> x_sigma, y_sigma;
};

// Bounds of one quantity of observation i; false when the observation has
// no such value (a ratio to a reference of 0).
bool bounds_of(const chart_build& b, chart_item q, int i, float& lo, float& hi, float& sigma) {
  const page_descriptor& p = *b.page;
  const page_chart_descriptor& c = chart_of(p);
  const tarn_eos::eos_data_type& o = dat.eosd(i);
  const int g = o.igrp(1);
  const float v = quantity_of(p, i, b.tab), sv = quantity_esd_of(p, i, b.tab);
  float v0 = 0.0f, sv0 = 0.0f;
  c.reference(g, b.tab, v0, sv0);
  lo = hi = sigma = 0.0f;
  auto pair = [&](float value, float esd) {
    lo = value - esd;
    hi = value + esd;
    sigma = esd;
  };
  const tarn_eos::eos_type* set = b.set;
  // A library routine entered with the error flag set returns at once: each
  // observation starts from a clear state.
  tarn_eos::init_err_eos();
  switch (q) {
    case chart_item::none: break;
    case chart_item::pressure: pair(o.p, o.sigp); break;
    case chart_item::temperature: pair(o.t, o.sigt); break;
    case chart_item::number: pair(static_cast<float>(i), 0.0f); break;
    case chart_item::page: pair(v, sv); break;
    case chart_item::ratio: {
      if (v0 == 0.0f) return false;
      const float r = v / v0;
      const float s = r * std::sqrt((sv / std::fabs(v)) * (sv / std::fabs(v)) +
                                    (sv0 / std::fabs(v0)) * (sv0 / std::fabs(v0)));
      pair(r, s);
      break;
    }
    case chart_item::strain:
    case chart_item::norm_pressure: {
      float fn = 0.0f, sfn = 0.0f, f = 0.0f, sf = 0.0f;
      tarn_eos::ffcal_dat_esd(v, sv, v0, sv0, o.p, o.sigp, *set, fn, sfn, f, sf);
      if (q == chart_item::strain)
        pair(f, sf);
      else
        pair(fn, sfn);
      break;
    }
    default:
      if (set == nullptr) break;
      switch (q) {
        case chart_item::modulus: pair(tarn_eos::k_cal(v, set->tref, *set), 0.0f); break;
        case chart_item::modulus_p: pair(tarn_eos::kp_cal(v, set->tref, *set), 0.0f); break;
        case chart_item::modulus_pp: pair(tarn_eos::kpp_cal(v, set->tref, *set), 0.0f); break;
        case chart_item::p_residual: {
          // On P-T-V data each observation at its own temperature.
          const float t = datamode == 2 ? o.t : set->tref;
          pair(o.p - tarn_eos::get_pressure(v, t, *set), o.sigp);
          break;
        }
        case chart_item::residual: {
          float calc = v;
          if (datamode == 0)
            calc = tarn_eos::get_volume(o.p, set->tref, *set);
          else if (datamode == 1)
            calc = tarn_eos::get_volume(set->pref, o.t, *set);
          else if (datamode == 2)
            calc = tarn_eos::get_volume(o.p, o.t, *set);
          pair(v - calc, sv);
          break;
        }
        case chart_item::alpha: pair(tarn_eos::alpha_cal(o.p, o.t, *set), 0.0f); break;
        case chart_item::cp: pair(tarn_eos::get_cp(o.p, o.t, *set), 0.0f); break;
        case chart_item::cv: pair(tarn_eos::get_cv(o.p, o.t, *set), 0.0f); break;
        default: break;
      }
  }
  return true;
}

bool computed_only(chart_item q) {
  return q == chart_item::modulus || q == chart_item::modulus_p || q == chart_item::modulus_pp ||
         q == chart_item::alpha;
}

bool needs_finite_strain(chart_item q) { return q == chart_item::strain || q == chart_item::norm_pressure; }

// Works out the X and Y bounds of every used observation of a ticked group.
chart_build build_quantities(const page_descriptor& p) {
  chart_build b;
  b.page = &p;
  b.tab = chart_tab(p);
  if (b.tab >= 1) b.set = &edat.eos(p.offset + b.tab);
  b.x = x_item(p, c_axis_x);
  b.y = y_item(p, c_axis_y);
  const int n = dat.n;
  xdat1 = xdat2 = ydat1 = ydat2 = darray<float>(n);
  b.shown.assign(static_cast<std::size_t>(n) + 1, 0);
  b.x_sigma.assign(static_cast<std::size_t>(n) + 1, 0.0f);
  b.y_sigma.assign(static_cast<std::size_t>(n) + 1, 0.0f);
  if (b.tab == 0 && !p.volume) {
    b.no_tab_empty = true;
    return b;
  }
  auto unfit = [&](chart_item q) {
    return needs_finite_strain(q) && (b.set == nullptr || !finite_strain_model(b.set->imodel));
  };
  b.x_refused = unfit(b.x);
  b.y_refused = !b.x_refused && unfit(b.y);
  if (b.x_refused || b.y_refused) return b;
  for (int i = 1; i <= n; ++i) {
    const tarn_eos::eos_data_type& o = dat.eosd(i);
    const int g = o.igrp(1);
    if (o.iuse == 0 || g < 1 || g > 5 || dat_grp(p.kind, g) <= 0) continue;
    const auto at = static_cast<std::size_t>(i);
    b.shown[at] = bounds_of(b, b.x, i, xdat1(i), xdat2(i), b.x_sigma[at]) &&
                  bounds_of(b, b.y, i, ydat1(i), ydat2(i), b.y_sigma[at]);
  }
  return b;
}

// The group builder: the used observations of group g into column g.
void preparing_plot_page(const chart_build& b, int g) {
  const int k = b.page->kind;
  npoints(k, g) = 0;
  if (b.no_tab_empty) return;
  if (b.x_refused) {
    tarn_io_messages::info_message("Selected EoS model incompatible for f-F plots");
    plot_refused = true;
    return;
  }
  ffplotp0 = false;
  histog = false;
  if (b.y_refused) {
    tarn_io_messages::info_message("Selected EoS model incompatible for f-F plots");
    plot_refused = true;
    return;
  }
  if ((b.y == chart_item::p_residual || b.y == chart_item::residual) && b.x == chart_item::number) histog = true;
  if (b.y == chart_item::norm_pressure) ffplotp0 = true;
  y_computed = computed_only(b.y);
  int j = 0;
  for (int i = 1; i <= dat.n; ++i) {
    const tarn_eos::eos_data_type& o = dat.eosd(i);
    if (o.iuse == 0 || o.igrp(1) != g || !b.shown[i]) continue;
    if (ffplotp0 && std::fabs(o.p) <= 0.001f) continue;
    ++j;
    xx(j, g) = (xdat1(i) + xdat2(i)) / 2.0f;
    sx(j, g) = b.x_sigma[static_cast<std::size_t>(i)];
    yy(j, g) = (ydat1(i) + ydat2(i)) / 2.0f;
    sy(j, g) = b.y_sigma[static_cast<std::size_t>(i)];
  }
  npoints(k, g) = j;
}

}  // namespace

int chart_tab(const page_descriptor& p) {
  int& last = last_tab[p.kind - 1];
  const int t = *p.counter;
  if (t >= 1 && t <= 3) {
    last = t;
    return t;
  }
  if (t == 4) return last >= 1 && last <= 3 ? last : 1;
  // No EoS tab made current since the reset: the last one is forgotten.
  last = 0;
  return 0;
}

void page_data_plot(const page_descriptor& p) {
  const int k = p.kind;
  plot_refused = false;
  y_computed = false;
  if (i_plot != k || dat.n < 1) return;
  // 1. The axis checks: a refusal leaves the chart without points.
  if (const std::string refusal = axis_refusal(p); !refusal.empty()) {
    tarn_io_messages::info_message(refusal);
    for (int g = 1; g <= 5; ++g) npoints(k, g) = 0;
    histog = false;
    plot_refused = true;
    return;
  }
  // 2. New point arrays.
  const int n = dat.n;
  xx = sx = dmatrix<float>(n, 5);
  yy = sy = dmatrix<float>(n, 5);
  // 3. The reference d-spacings of the directions or planes.
  if (p.direction) {
    if (datamode == 0 || datamode == 2)
      vexa_dialog_data::define_d0_uvw("P");
    else if (datamode == 1)
      vexa_dialog_data::define_d0_uvw("T");
  }
  // 4. The quantities once, then each ticked group.
  const chart_build b = build_quantities(p);
  for (int g = 1; g <= 5; ++g)
    if (dat_grp(k, g) > 0) preparing_plot_page(b, g);
}

}  // namespace vexa_pages_family
