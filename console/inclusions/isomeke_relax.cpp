// isomeke: inclusion pressures after exhumation under the elastic relaxation
// models of an isotropic host, and the isomeke foot from a measured
// inclusion pressure.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/inclusions/isomeke.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/text.hpp"

namespace isomeke {

namespace {

using tarn_eos::get_k;
using tarn_eos::get_pressure;
using tarn_eos::get_volume;
using tarn_eos::huge_sp;
using tarn_eos::tiny_sp;

// The relaxation (Pthermo + m Pend)/(1 + m) with m = 0.75 Kinc/Ghost.
float zhang(float pthermo, float pend, float kinc, float ghost) {
  // The weight m sets how far the result moves from pthermo towards pend. Kinc 40 and Ghost 30
  // give m = 1, so pthermo 2 and pend 0 give 1. A very large ghost makes m vanish and leaves
  // pthermo.
  const float m = 0.75f * kinc / ghost;
  return (pthermo + m * pend) / (1.0f + m);
}

// Model 5: P = P_inc(V(P), t), V(P) = V_inc(piso, t) (r + 0.75 (P - pend)/Ghost).
float exact_relaxation(float piso, float pend, float t, float pthermo) {
  // An infinite shear modulus: the cavity does not relax.
  if (host_shear(pend, t) >= huge_sp) return pthermo;
  const float r = get_volume(pend, t, eoshost) / get_volume(piso, t, eoshost);
  // The trapped inclusion volume is scaled by the host's volume ratio r plus an elastic term for
  // the excess of p over pend. The residual is the inclusion's pressure at that volume less p, so
  // it is zero at the wanted pressure.
  const auto residual = [&](float p) {
    const float ghost = host_shear(pend, t);
    const float vtrap = get_volume(piso, t, eosinc);
    const float v = vtrap * (r + 0.75f * (p - pend) / ghost);
    return get_pressure(v, t, eosinc) - p;
  };
  float p = (pthermo + pend) / 2.0f;
  float step = (pend - pthermo) / 4.0f;
  // This large positive filler makes the first test depend on the sign of the residual alone: a
  // positive one keeps the step, a negative one halves and reverses it.
  float prev = 1.0e8f;
  float pprev = p;
  int count = 0;
  while (true) {
    const float res = residual(p);
    if (std::fabs(res) < 0.001f) {
      // A residual of 0.001 leaves P off in its printed digits: one secant
      // step through the last two points, kept when it fits better.
      if (count == 0 || res == prev) return p;
      // With p = 1.0, res = 0.0008, pprev = 1.01 and prev = -0.0072, ps becomes 1.001. At count 0
      // prev is still the filler, so no secant is possible.
      const float ps = p - res * (p - pprev) / (res - prev);
      return std::fabs(residual(ps)) < std::fabs(res) ? ps : p;
    }
    ++count;
    if (count > 1000) {
      err_isomeke = true;
      err_isomeke_mess = "*****Problem in convergence in relaxation calculation";
      return p;
    }
    // A change of sign means the root was passed, so the step turns back at half length. The same
    // sign with a growing residual means the wrong direction, so it turns back at full length.
    if (res * prev < tiny_sp) {
      step = -0.5f * step;
    } else if (std::fabs(res) > std::fabs(prev)) {
      step = -step;
    }
    prev = res;
    pprev = p;
    p = p + step;
  }
}

// Models 3 and 4: the volume correction with K21.
float iso_relaxation(float piso, float pend, float t, float pthermo, int irelax) {
  vhfactor = 1.0f / get_volume(piso, t, eoshost);
  const float xh = vhfactor * get_volume(pend, t, eoshost);
  vifactor = 1.0f / get_volume(piso, t, eosinc);
  // Model 3 takes the inclusion's bulk modulus at pthermo, model 4 at pend; the host's moduli are
  // at pend in both.
  const float factor = k21(pend, irelax == 3 ? pthermo : pend, t);
  // With xh = 1.02 and factor 0.25, x is 1.015. A factor of 0 leaves x = xh, which is the
  // unrelaxed result of calc_pinc_decompress.
  const float x = xh - factor * (xh - 1.0f);
  return get_pressure(x / vifactor, t, eosinc);
}

}  // namespace

float shear_modulus_or_rigid(float p, float t, const tarn_eos::eos_type& host) {
  // A host without a shear model, or with a modulus that is not positive, counts as rigid. The
  // relaxation models then fall back to pthermo, exactly or very nearly.
  if (host.ishear <= 0) return huge_sp;
  const float g = tarn_eos::get_gpt(p, t, host);
  return g > 0.0f ? g : huge_sp;
}

float host_shear(float p, float t) { return shear_modulus_or_rigid(p, t, eoshost); }

// The sign follows kinc - khost, so an inclusion softer than its host gives a negative value: 40
// against 160 with a shear modulus of 90 gives -120/160 = -0.75.
float k21(float ph, float pi, float t) {
  const float kinc = get_k(pi, t, eosinc);
  const float khost = get_k(ph, t, eoshost);
  const float denominator = kinc + 4.0f * host_shear(ph, t) / 3.0f;
  // An infinite shear modulus: no coupling.
  if (!std::isfinite(denominator)) return 0.0f;
  return (kinc - khost) / denominator;
}

// The inclusion is made to follow the host's relative volume change from piso to pend at constant
// t. If piso equals pend, xh is 1 and the result is piso.
float calc_pinc_decompress(float piso, float pend, float t) {
  vhfactor = 1.0f / get_volume(piso, t, eoshost);
  const float xh = vhfactor * get_volume(pend, t, eoshost);
  vifactor = 1.0f / get_volume(piso, t, eosinc);
  return get_pressure(xh / vifactor, t, eosinc);
}

float calc_pinc_relaxed(float piso, float pend, float t, float pthermo, int irelax) {
  // Each call clears the flag, so a caller that runs several models must test it after each one.
  err_isomeke = false;
  switch (irelax) {
    case 1:
      return zhang(pthermo, pend, get_k(eosinc.pref, eosinc.tref, eosinc),
                   host_shear(eoshost.pref, eoshost.tref));
    case 2:
      return zhang(pthermo, pend, get_k(pend, t, eosinc), host_shear(pend, t));
    case 3:
    case 4:
      return iso_relaxation(piso, pend, t, pthermo, irelax);
    case 5:
      return exact_relaxation(piso, pend, t, pthermo);
    default:
      return pthermo;
  }
}

void calc_inclusion_pressures(float ptrap, float ttrap, float pend, float t, float& piso,
                              inclusion_results& results) {
  // Step 1.
  if (std::fabs(ttrap - t) < 0.01f) {
    piso = ptrap;
  } else {
    std::string status;
    calc_isomeke_p(ptrap, ttrap, t, piso, status);
  }
  // Step 2.
  const float pthermo = calc_pinc_decompress(piso, pend, t);
  results(1, 1) = pthermo;
  // Step 3.
  for (int m = 1; m <= 5; ++m) {
    const float pinc = calc_pinc_relaxed(piso, pend, t, pthermo, m);
    // Column 4 reports the pressure at which the inclusion's modulus in column 3 is taken; models
    // 2 and 4 keep pend.
    float pk = pend;
    if (m == 1) pk = eosinc.pref;
    if (m == 3) pk = pthermo;
    if (m == 5) pk = pinc;
    const bool at_reference = m == 1;
    const int row = m + 1;
    results(row, 1) = pinc;
    results(row, 2) = pinc - pthermo;
    results(row, 3) = at_reference ? get_k(eosinc.pref, eosinc.tref, eosinc) : get_k(pk, t, eosinc);
    results(row, 4) = pk;
    results(row, 5) =
        at_reference ? get_k(eosinc.pref, eosinc.tref, eoshost) : get_k(pend, t, eoshost);
    results(row, 6) =
        at_reference ? host_shear(eoshost.pref, eoshost.tref) : host_shear(pend, t);
    results(row, 7) = (m == 3 || m == 4) ? k21(pend, pk, t) : 0.0f;
  }
}

float calc_isomeke_foot(float pend, float t, float pthermo) {
  // Host and inclusion are each scaled to relative volume 1 at their own final pressure.
  // isomeke_solve does not receive these factors as arguments, so they must be set before the
  // call.
  vhfactor = 1.0f / get_volume(pend, t, eoshost);
  vifactor = 1.0f / get_volume(pthermo, t, eosinc);
  float p = pthermo;
  int ncycle = 0;
  std::string status;
  isomeke_solve(t, p, ncycle, status);
  return p;
}

float calc_isomeke_foot_iter(float pend, float t, float pinc, int irelax) {
  // Steps 1-2.
  const float tol = std::max(5.0e-4f, std::fabs(1.0e-4f * pinc));
  if (irelax < 3 || irelax > 5) {
    err_isomeke = true;
    err_isomeke_mess = " ******Illegal call to calc_isomeke_foot_iter: ignore all results";
    return 0.0f;
  }
  // Step 3.
  err_isomeke = false;
  float pfoot = calc_isomeke_foot(pend, t, pinc);
  // Step 4.
  for (int pass = 1; pass <= 1000; ++pass) {
    const float pthermo = calc_pinc_decompress(pfoot, pend, t);
    const float pc = calc_pinc_relaxed(pfoot, pend, t, pthermo, irelax);
    const float diff = pinc - pc;
    if (std::fabs(diff) < tol) return pfoot;
    // When pc and pfoot lie on opposite sides of pend, the correction changes sign. Either way
    // only half the misfit is applied: a diff of 0.1 moves the foot by 0.05.
    if ((pc - pend) * (pfoot - pend) < 0.0f)
      pfoot = pfoot - diff / 2.0f;
    else
      pfoot = pfoot + diff / 2.0f;
  }
  // Step 5.
  err_isomeke = true;
  err_isomeke_mess = " *****Failure to converge in calc_isomeke_foot_iter";
  return pfoot;
}

}  // namespace isomeke
