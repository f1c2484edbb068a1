// Starting values of the current EoS tab's set by bounded simulated
// annealing: the P-V part reduced to a third-order Murnaghan equation, V0 (or
// L0), K0, K', the thermal and the cross-term parameters searched between
// fixed bounds, a parameter whose refine box is ticked held at its value.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "eos/eos_use.hpp"
#include "fit/eos_anneal.hpp"
#include "kit/winteracter.hpp"
#include "numerics/text.hpp"
#include "pages/eos_page.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;
using tarn_eos::eos_type;

namespace {

// The search vectors: start values, bounds, step-variation factors, step
// lengths and the best point; re-initialised by every estimate.
tarn::farray<float, 8> X, LB, UB, C, VM, XOPT;

// The unknowns in the order of the trial vector, and their count.
struct unknowns {
  std::vector<int> index;
  void add(const eos_type& set, int j, float start, float lower, float upper) {
    const int k = static_cast<int>(index.size()) + 1;
    if (set.iref(j) == 1) start = lower = upper = set.params(j);
    X(k) = start;
    LB(k) = lower;
    UB(k) = upper;
    index.push_back(j);
  }
  int count() const { return static_cast<int>(index.size()); }
};

// Parameter 1: its start, bounds and whether it is held, from the values of
// the page's quantity over all observations (modulus rows are no volumes
// or lengths and are left out).
void first_parameter(const page_descriptor& p, int n, int slot, const eos_type& set,
                     unknowns& u) {
  float low = std::numeric_limits<float>::max(), high = -low;
  float pmin = std::numeric_limits<float>::max();
  for (int i = 1; i <= dat.n; ++i) {
    const tarn_eos::eos_data_type& obs = dat.eosd(i);
    pmin = std::min(pmin, obs.p);
    if (obs.xtype != 0) continue;
    const float x = quantity_of(p, i, n);
    low = std::min(low, x);
    high = std::max(high, x);
  }
  const int g = eos_grp(slot);
  float start = high;
  if (g > 0) {
    if (p.quantity == quantity_kind::d_spacing) {
      vexa_dialog_data::define_d0_uvw(datamode == 1 ? "T" : "P");
      start = d0_vec(n, g);
    } else {
      start = v0g(p.v0_row, g);
    }
  }
  float lower = 0.75f * low, upper = 1.25f * high;
  if (g > 0 && pmin < 0.01f) lower = upper = start;
  u.add(set, 1, start, lower, upper);
}

void thermal_unknowns(eos_type& w, unknowns& u) {
  const float t11 = std::fabs(w.params(11)) < 0.1f ? 300.0f : w.params(11);
  const bool pv = w.imodel > 0;
  switch (w.itherm) {
    case 1:
    case 3:
      u.add(w, 10, 0.0f, 0.0f, 5e-5f);
      u.add(w, 11, 0.0f, 0.0f, 5e-5f);
      break;
    case 2:
      u.add(w, 10, 0.0f, 0.0f, 5e-5f);
      u.add(w, 11, 0.0f, 0.0f, 5e-5f);
      u.add(w, 12, 0.0f, 0.0f, 5e-5f);
      break;
    case 4:
      if (!pv && (w.params(3) < 0.0f || w.params(3) > 10.0f)) w.params(3) = 4.0f;
      u.add(w, 10, 0.0f, 0.0f, 5e-5f);
      u.add(w, 11, t11, 50.0f, 1000.0f);
      break;
    case 5:
      u.add(w, 10, 0.0f, 0.0f, 1e-4f);
      u.add(w, 11, t11, 0.0f, 1000.0f);
      break;
    case 6:
      if (!pv) {
        if (w.params(2) < 0.0f || w.params(2) > 50.0f) w.params(2) = 50.0f;
        if (w.params(3) < 0.0f || w.params(3) > 10.0f) w.params(3) = 4.0f;
      }
      w.params(14) = 1.0f;
      w.params(13) = std::max(w.params(13), 1.0f);
      u.add(w, 10, 0.0f, 0.0f, 5e-5f);
      u.add(w, 11, t11, 0.0f, 1000.0f);
      break;
    case 7:
    case 8:
      w.params(14) = 1.0f;
      w.params(13) = std::max(w.params(13), 1.0f);
      u.add(w, 11, t11, 0.0f, 1000.0f);
      u.add(w, 18, 1.0f, 0.0f, 10.0f);
      break;
    default: break;
  }
}

void cross_unknowns(const eos_type& w, unknowns& u) {
  const float kp = w.params(3);
  if (w.icross == 1) {
    u.add(w, 8, 0.0f, -1.0f, 1.0f);
  } else if (w.icross == 2) {
    u.add(w, 8, kp + 1.0f, kp - 2.0f, kp + 2.0f);
    u.add(w, 9, std::fabs(w.params(9)) < 0.1f ? 1.0f : w.params(9), 0.0f, kp + 1.0f);
  }
}

}  // namespace

bool calc_estimation_eos_page(const page_descriptor& p) {
  const int n = *p.counter >= 1 && *p.counter <= 3 ? *p.counter : 1;
  const int slot = p.offset + n;
  eos_anneal::sa_mess.clear();
  // 1. A d-spacing tab without a direction or plane has nothing to fit.
  if (p.direction && tarn::trim(c_uvw(n)).empty()) return false;
  // 2. The tab as the user left it.
  winkit::WDialogSelect(p.page->eos_tabs[n - 1]);
  rd_eos_page_values(p, slot, edat.eos(slot));
  // 3. The working copy, with a Murnaghan P-V part.
  eos_type w = edat.eos(slot);
  if (w.imodel > 0) {
    w.imodel = 1;
    w.iorder = 3;
  }
  // 4-6.
  C.fill(2.0f);
  VM.fill(1.0f);
  X.fill(0.0f);
  LB.fill(0.0f);
  UB.fill(0.0f);
  unknowns u;
  first_parameter(p, n, slot, w, u);
  if (w.imodel > 0) {
    u.add(w, 2, 50.0f, 0.0f, 1000.0f);
    u.add(w, 3, 1.0f, 0.0f, 100.0f);
  }
  // 7-10.
  tarn_eos::set_eos_implied_values(w);
  thermal_unknowns(w, u);
  cross_unknowns(w, u);
  tarn_eos::set_eos_use(w);
  tarn_eos::set_eos_implied_values(w);
  // 11. The presets, whatever the settings file held.
  eos_anneal::sa_default_conditions();
  if (w.itherm > 0) eos_anneal::sa_therm_conditions();
  // 12.
  const int k = u.count();
  float t = sa_cond.T_ini, fopt = 0.0f;
  int nacc = 0, nfcnev = 0, nobds = 0, ier = 0;
  eos_anneal::sa(p.cost, k, X, w, false, sa_cond.T_red, sa_cond.Eps, sa_cond.Cycles,
                 sa_cond.ThermCyc, 4, sa_cond.MaxEval, LB, UB, C, 1, p.seed1, p.seed2, t, VM, XOPT,
                 fopt, nacc, nfcnev, nobds, ier);
  if (ier != 0 && ier != 1 && ier != 4) {
    // 14. The search did not start: the set stays as read.
    return false;
  }
  // 13. Only the parameter values go back (of the best point so far, when
  // the user stopped the search).
  for (int j = 1; j <= k; ++j) {
    w.params(u.index[j - 1]) = XOPT(j);
    if (j == (w.imodel > 0 ? 3 : 1)) tarn_eos::set_eos_implied_values(w);
  }
  tarn_eos::set_eos_implied_values(w);
  eos_type& set = edat.eos(slot);
  set.params = w.params;
  tarn_eos::set_eos_use(set);
  tarn_eos::set_eos_implied_values(set);
  return true;
}

}  // namespace vexa_pages_family
