// tarn_eos: pressure of the isothermal P-V equations.

#include "eos/eos_pressure.hpp"

#include <cmath>
#include <string>

#include "eos/eos_ptvtable.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

bool is_expansion_model(int itherm) { return itherm >= 1 && itherm <= 5; }

using moduli = detail::pressure_terms;

// The isothermal pressure of the P-V model at y = V0/V (volume form) and the
// strain f; p is the value to keep for an unknown model.
float model_pressure(float y, float f, float vw, float t, const moduli& m,
                     const farray<float, n_eospar>& vec, const eos_type& eos, float p) {
  const float k0 = m.k0;
  const float kp = m.kp;
  const float kpp = m.kpp;
  switch (eos.imodel) {
    case 1:  // Murnaghan (1944)
      return k0 / kp * (std::pow(y, kp) - 1.0f);
    case 2: {  // Birch (1947) third and fourth order
      const float c2 = eos.iorder >= 3 ? 1.5f * (kp - 4.0f) : 0.0f;
      const float c3 =
          eos.iorder == 4 ? 1.5f * (k0 * kpp + (kp - 4.0f) * (kp - 3.0f) + 3.8888888f) : 0.0f;
      return 3.0f * k0 * f * std::pow(1.0f + 2.0f * f, 2.5f) * (1.0f + c2 * f + c3 * f * f);
    }
    case 3: {  // Vinet et al. (1987)
      const float x = std::pow(y, -1.0f / 3.0f);
      return 3.0f * k0 * (1.0f - x) / (x * x) * std::exp(1.5f * (kp - 1.0f) * (1.0f - x));
    }
    case 4: {  // Poirier & Tarantola (1998) natural strain
      const float c2 = eos.iorder >= 3 ? 1.5f * (kp - 2.0f) : 0.0f;
      const float c3 =
          eos.iorder == 4 ? 1.5f * (k0 * kpp + (kp - 2.0f) * (kp - 2.0f) + kp - 1.0f) : 0.0f;
      return 3.0f * k0 * y * f * (1.0f + c2 * f + c3 * f * f);
    }
    case 5: {  // modified Tait, Holland & Powell (2011)
      farray<float, 3> abc;
      get_tait(abc, t, eos);
      const float x = 1.0f / y;
      return (std::pow((x - 1.0f + abc(1)) / abc(1), -1.0f / abc(3)) - 1.0f) / abc(2);
    }
    case 6: {  // Holzapfel (1996) APL
      fmatrix<float, 3, 3> fac;
      get_apl(fac, 1.0f / y, vw * y, k0, kp, kpp, vec(5), eos.iorder);
      return 3.0f * k0 * fac(1, 1) * fac(1, 2) * fac(1, 3);
    }
    case 7:  // Kumar (1995)
      return k0 / (kp + 1.0f) * (std::exp((kp + 1.0f) * (1.0f - 1.0f / y)) - 1.0f);
    default:
      return p;
  }
}

float pressure_at(float v, float t, const eos_type& eos, bool with_transition,
                  const detail::pressure_terms* terms) {
  float p = 0.0f;
  if (eos.imodel == -1) return get_props_ptvtable(0.0f, t, v, eos, "P");

  const detail::pressure_terms m = terms ? *terms : detail::pressure_terms_at(t, eos);
  const farray<float, n_eospar>& vec = m.vec;
  const float v0 = m.v0;
  const int itran = with_transition && eos.itran >= 1 && eos.itran <= 3 ? eos.itran : 0;

  // The given volume belongs to the phase of the state; vw converges to the
  // volume of the high-symmetry phase, v = vw (1 + es).  A Landau PVT set
  // without a real transition pressure at T is reported, but the loop goes
  // on: its report is held aside and raised again with the result.
  float vw = v;
  float p_old = 0.0f;
  float dp_last = 0.0f;
  float v_prev = 0.0f;
  int passes = 0;
  std::string held;
  auto finish = [&held](float value) {
    if (!held.empty()) set_err_eos(err_eos ? held + " And " + err_eos_mess : held);
    return value;
  };
  for (bool first = true;; first = false) {
    const float x = vw / v0;
    const float f = strain(x, eos);
    if (err_eos) {
      set_err_eos(tarn::trim(err_eos_mess) + " called from Get_Pressure");
      return finish(p);
    }
    float y = 1.0f / x;
    if (eos.linear) y = y * y * y;
    p = model_pressure(y, f, vw, t, m, vec, eos, p);
    if (eos.pthermaleos && eos.imodel != 0) p += pthermal(vw, t, eos);

    if (itran == 0) return p;
    const float change = std::fabs(p - p_old);
    bool step = true;
    if (first) {
      if (itran == 2 || itran == 3) {
        (void)get_transition_pressure(t, eos);
        if (err_eos) {
          held = tarn::trim(err_eos_mess);
          err_eos = false;
          err_eos_mess.clear();
        }
      }
    } else {
      ++passes;
      if (change < 1.0e-4f) return finish(p);
      if (passes > 1000) {
        set_err_eos("No convergence in Transition loop in Get_Pressure");
        return finish(p);
      }
      step = dp_last > change;
    }
    if (step) {
      const float es = get_transition_strain(p, t, eos);
      v_prev = vw;
      vw = (v / (1.0f + es) + vw) / 2.0f;
      // The first pass always steps and sets no measure for the next step:
      // its pressure may be near zero without being that of the actual phase.
      dp_last = first ? huge_sp : change;
      p_old = p;
    } else {
      vw = (v_prev + vw) / 2.0f;  // the step overshot: halve it
    }
  }
}

}  // namespace

float get_pressure(float v, float t, const eos_type& eos) {
  return pressure_at(v, t, eos, true, nullptr);
}

detail::pressure_terms detail::pressure_terms_at(float t, const eos_type& eos) {
  const float scale = eos.linear ? 3.0f : 1.0f;
  pressure_terms terms;
  terms.vec = eos_to_vec(eos);
  terms.k0 = get_k0_t(t, eos) / scale;
  terms.kp = get_kp0_t(t, eos) / scale;
  terms.kpp = get_kpp0_t(t, eos) / scale;
  terms.v0 = is_expansion_model(eos.itherm) ? get_v0_t(t, eos) : eos.params(1);
  return terms;
}

float detail::get_pressure_no_transition(float v, float t, const eos_type& eos) {
  return pressure_at(v, t, eos, false, nullptr);
}

float detail::get_pressure_no_transition(float v, float t, const eos_type& eos,
                                         const pressure_terms& terms) {
  return pressure_at(v, t, eos, false, &terms);
}

float strain(float x, const eos_type& eos) {
  if (x <= 1.0e-5f) {
    set_err_eos("Strain calculation called with invalid V/V0 =< 0: strain set zero");
    return 0.0f;
  }
  const float xv = eos.linear ? x * x * x : x;
  switch (eos.imodel) {
    case 2:  // Eulerian
      return (1.0f / std::pow(xv, 2.0f / 3.0f) - 1.0f) * 0.5f;
    case 3:
      return 1.0f - std::pow(xv, 1.0f / 3.0f);
    case 4:  // natural (Hencky)
      return std::log(xv) / -3.0f;
    default:
      return 0.0f;
  }
}

void get_tait(farray<float, 3>& abc, float t, const eos_type& eos) {
  abc.fill(0.0f);
  if (eos.imodel != 5) return;
  const bool at_t = is_expansion_model(eos.itherm);
  const float scale = eos.linear ? 3.0f : 1.0f;
  const float k0 = (at_t ? get_k0_t(t, eos) : eos.params(2)) / scale;
  const float kp = (at_t ? get_kp0_t(t, eos) : eos.params(3)) / scale;
  const float kpp = eos.iorder == 4 ? eos.params(4) / scale : -kp / k0;
  // Holland & Powell (2011) eq. 3
  abc(1) = (1.0f + kp) / (1.0f + kp + k0 * kpp);
  abc(2) = std::fabs(1.0f + kp) > tiny_sp ? kp / k0 - kpp / (1.0f + kp) : kp / k0;
  abc(3) = (1.0f + kp + k0 * kpp) / (kp * kp + kp - k0 * kpp);
}

void get_apl(fmatrix<float, 3, 3>& table, float x, float v0, float k0, float kp, float kpp,
             float z, int order) {
  // Holzapfel (1996, 2001): P = 3 K0 (1 - X) X^-5 exp(c0 (1 - X)) (1 + c2 X (1 - X) + ...)
  const float xx = std::pow(x, 0.333333f);
  const float pfg0 = 2337.0f * std::pow(z / v0, 5.0f / 3.0f);  // Fermi-gas pressure
  const float c0 = -std::log(3.0f * k0 / pfg0);
  float c2 = 0.0f;
  float c3 = 0.0f;
  if (order == 3 || order == 4) c2 = 1.5f * (kp - 3.0f) - c0;
  if (order == 4)
    c3 = ((12.0f + c0) * c0 + 9.0f * k0 * kpp + 20.0f + 2.0f * c2 * (9.0f + c0) +
          4.0f * c2 * c2) /
         6.0f;

  const float x5 = std::pow(xx, 5.0f);
  const float x6 = std::pow(xx, 6.0f);
  const float x7 = std::pow(xx, 7.0f);
  table(1, 1) = (1.0f - xx) / x5;
  table(2, 1) = 4.0f / x5 - 5.0f / x6;
  table(3, 1) = 30.0f / x7 - 20.0f / x6;

  const float f2 = std::exp(c0 * (1.0f - xx));
  table(1, 2) = f2;
  table(2, 2) = -c0 * f2;
  table(3, 2) = c0 * c0 * f2;

  const float u = 1.0f - xx;
  table(1, 3) = 1.0f + xx * u * (c2 + c3 * u);
  table(2, 3) = c2 * (1.0f - 2.0f * xx) + c3 * (3.0f * xx * xx - 4.0f * xx + 1.0f);
  table(3, 3) = -2.0f * c2 + c3 * (6.0f * xx - 4.0f);
}

}  // namespace tarn_eos
