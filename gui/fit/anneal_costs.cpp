// The cost functions of the annealing estimator: squared misfits of the
// observed volume, cell edge, or length of a direction or d-spacing of a
// plane, against the EoS with the trial parameters.
#include <algorithm>

#include "crystal/crystal_metrics.hpp"
#include "crystal/reflections_utilities.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "fit/eos_anneal.hpp"
#include "numerics/math_metric.hpp"
#include "shell/vexa_parameters.hpp"

namespace eos_anneal {

namespace {

using tarn_eos::eos_type;
namespace vp = vexa_parameters;

// What a page fits: the volume, an edge, or a direction or plane.
enum class page { volume, a, b, c, d };

// The working set of a trial: x into the parameters in the order of the
// parameter vector.
eos_type trial_set(tarn::aview<const float> x, const eos_type& eos) {
  eos_type work = eos;
  int k = 1;
  auto take = [&](int j) { work.params(j) = x(k++); };
  take(1);
  if (work.imodel > 0) {
    take(2);
    take(3);
  }
  tarn_eos::set_eos_implied_values(work);
  switch (work.itherm) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
      take(10);
      take(11);
      break;
    case 2:
      take(10);
      take(11);
      take(12);
      break;
    case 7:
    case 8:
      take(11);
      take(18);
      break;
    default:
      break;
  }
  if (work.icross == 1) take(8);
  if (work.icross == 2) {
    take(8);
    take(9);
  }
  tarn_eos::set_eos_implied_values(work);
  return work;
}

// The current EoS tab (1-3) of the page and its slot in edat; a counter not
// yet set counts as the first tab.
int current_tab(page kind) {
  int counter = 0;
  switch (kind) {
    case page::volume: counter = vp::neos_vol; break;
    case page::a: counter = vp::neos_a; break;
    case page::b: counter = vp::neos_b; break;
    case page::c: counter = vp::neos_c; break;
    case page::d: counter = vp::neos_d; break;
  }
  return counter >= 1 && counter <= 3 ? counter : 1;
}

int slot_of(page kind) { return current_tab(kind) + 3 * static_cast<int>(kind); }

// The length of the page's direction [uvw], or the d-spacing of its plane
// (hkl), in the cell of the observation.
float observed_length(const tarn_eos::eos_data_type& obs) {
  const int tab = current_tab(page::d);
  tarn_crystal_metrics::cell_metrics_type cell;
  tarn_crystal_metrics::set_crystal_cell(obs.cell, obs.ang, cell);
  tarn::farray<int, 3> h;
  for (int i = 1; i <= 3; ++i) h(i) = vp::uvw(i, tab);
  if (vp::uvw_dir(tab))
    return tarn_math_general::norm_i(tarn::aview<const int>(h),
                                     tarn::mview<const float>(cell.GD));
  return 0.5f / tarn_reflections_utilities::hs_i(h, cell);
}

float observed(page kind, const tarn_eos::eos_data_type& obs) {
  switch (kind) {
    case page::volume: return obs.v;
    case page::a: return obs.cell(1);
    case page::b: return obs.cell(2);
    case page::c: return obs.cell(3);
    case page::d: break;
  }
  return observed_length(obs);
}

void cost(page kind, tarn::aview<const float> x, const eos_type& eos, float& f) {
  // Step 1
  const eos_type work = trial_set(x, eos);
  tarn_eos::init_err_eos();
  f = 0.0f;

  // Step 2
  const int g = vp::eos_grp(slot_of(kind));
  const int n = std::min(vp::dat.n, vp::dat.eosd.size());
  for (int i = 1; i <= n; ++i) {
    const tarn_eos::eos_data_type& obs = vp::dat.eosd(i);
    // A modulus row is no volume or length to compare.
    if (obs.iuse == 0 || obs.xtype != 0 || (g > 0 && obs.igrp(1) != g)) continue;

    // Step 3: an isothermal set at its reference temperature, a set
    // without a P-V model at its reference pressure.
    float p = obs.p;
    float t = obs.t;
    if (work.imodel <= 0)
      p = std::max(work.pref, 0.0f);
    else if (work.itherm == 0)
      t = work.tref > 0.0f ? work.tref : 298.0f;
    float calculated = tarn_eos::get_volume(p, t, work);

    // Step 6: a trial the library cannot calculate beats no real one.
    if (tarn_eos::err_eos) {
      if (kind != page::d) {
        f = tarn_eos::huge_sp;
        return;
      }
      calculated = 100.0f * calculated;
      tarn_eos::init_err_eos();
    }

    // Steps 4 and 5
    const float misfit = observed(kind, obs) - calculated;
    f = f + misfit * misfit;
  }
}

}  // namespace

void cost_volume(int, tarn::aview<const float> x, const eos_type& eos, float& f) {
  cost(page::volume, x, eos, f);
}
void cost_a(int, tarn::aview<const float> x, const eos_type& eos, float& f) {
  cost(page::a, x, eos, f);
}
void cost_b(int, tarn::aview<const float> x, const eos_type& eos, float& f) {
  cost(page::b, x, eos, f);
}
void cost_c(int, tarn::aview<const float> x, const eos_type& eos, float& f) {
  cost(page::c, x, eos, f);
}
void cost_d(int, tarn::aview<const float> x, const eos_type& eos, float& f) {
  cost(page::d, x, eos, f);
}

}  // namespace eos_anneal
