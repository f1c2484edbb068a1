// VDP and TEST.
#include "console/data/vdp.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/data/eos_calcs.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/input_eos.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tarn_eos::eos_type;
using tov_console::write_out;
using tov_console::write_out_blank;

// The V dP sum takes steps of about 1e-4 pressure units of the set, and at
// most max_vdp_steps of them: above 10 pressure units (10 GPa, 10 kbar,
// 10 bar) the range is cut into that many equal steps instead, so that the
// work stays bounded in units of small pressures.
constexpr float vdp_step = 1.0e-4f;
constexpr long max_vdp_steps = 100000;

// The number of volume steps of the strain-energy sum.
constexpr int strain_steps = 1000;

bool name_has(const std::string& name, std::string_view part) {
  return tarn::upper(name).find(part) != std::string::npos;
}

// The results at one point, before scaling.
struct vdp_results {
  float e1, e2, i1, i2, i3;
};

// The two energies of compression from P = 0 to P along the isotherm T,
// each by approximations and by trapezoid sums.  Sample positions are
// products of the index and the step, and the sums are kept in double
// precision, so that rounding does not build up over 1e5 nearly equal terms.
vdp_results integrate(const eos_type& eos, float p, float t) {
  const float v0t = tarn_eos::get_volume(0.0f, t, eos);
  const float vp = tarn_eos::get_volume(p, t, eos);
  const float v00 = tarn_eos::get_volume(0.0f, eos.tref, eos);
  const float k0t = tarn_eos::get_k(0.0f, t, eos);
  const float kp = tarn_eos::get_k(p, t, eos);
  vdp_results r{};

  // Strain energy: -integral of P dV from V0T to VP.  At P = 0 there is
  // no step and no energy.
  r.e1 = v00 * p * p / (k0t + kp);
  const float d = (vp - v0t) / static_cast<float>(strain_steps);
  if (d != 0.0f) {
    double s = 0.0;
    for (int i = 0; i <= strain_steps; ++i)
      s += tarn_eos::get_pressure(v0t + static_cast<float>(i) * d, t, eos);
    r.e2 = -d * (static_cast<float>(s) - p / 2.0f);
  }

  // Integral of V dP: linear and Murnaghan (1944) forms, and the sum over
  // whole steps from 0 to P.
  r.i1 = p * (v0t + vp) / 2.0f;
  r.i2 = get_vdp_murnaghan(p, t, eos);
  const float steps = p / vdp_step;
  const long m = steps < static_cast<float>(max_vdp_steps) ? std::max(1L, std::lround(steps))
                                                           : max_vdp_steps;
  const float h = p / static_cast<float>(m);
  double q = 0.0;
  for (long i = 0; i <= m; ++i) q += tarn_eos::get_volume(static_cast<float>(i) * h, t, eos);
  r.i3 = h * (static_cast<float>(q) - (v0t + vp) / 2.0f);
  return r;
}

// The head of a block: the text, P and the unit, T in the user scale.
std::string block_head(std::string_view text, const eos_type& eos, float p, float t) {
  return std::string(text) + tarn::edit_f(p, 7, 3) + tarn::trim(eos.pscale_name) + " at T = " +
         tarn::edit_f(tov_console::tconvert(t, "out"), 7, 1) + std::string(1, tov_console::tscale) +
         ":";
}

std::string energy_line(std::string_view text, float value) {
  return std::string(text) + tarn::edit_f(value, 9, 3);
}

}  // namespace

float get_vdp_murnaghan(float p, float t, const eos_type& eos) {
  const float v00 = tarn_eos::get_volume(0.0f, eos.tref, eos);
  const float k0t = tarn_eos::get_k(0.0f, t, eos);
  const float kprime = eos.params(3);
  return v00 * (std::pow(1.0f + p * kprime / k0t, 1.0f - 1.0f / kprime) - 1.0f) /
         ((kprime / k0t) * (1.0f - 1.0f / kprime));
}

void trapzd(float p, float t, const eos_type& eos, int n, double& s) {
  if (n == 1) {
    s = 0.5 * p * (tarn_eos::get_volume(0.0f, t, eos) + tarn_eos::get_volume(p, t, eos));
    return;
  }
  const long points = 1L << (n - 2);
  const double del = static_cast<double>(p) / static_cast<double>(points);
  double sum = 0.0;
  for (long j = 0; j < points; ++j)
    sum += tarn_eos::get_volume(static_cast<float>((static_cast<double>(j) + 0.5) * del), t, eos);
  s = 0.5 * (s + static_cast<double>(p) * sum / static_cast<double>(points));
}

float qsimp(float p, float t, const eos_type& eos) {
  double st = 0.0;
  double ost = 0.0;
  double os = 0.0;
  double result = 0.0;
  // 20 refinements (2^18 volumes) at most: the 40 of the written rule
  // would ask for 2^38 volumes of an integrand that never settles.
  for (int j = 1; j <= 20; ++j) {
    trapzd(p, t, eos, j, st);
    result = (4.0 * st - ost) / 3.0;
    if (j > 5 && (std::fabs(result - os) < 1.0e-6 * std::fabs(os) || (result == 0.0 && os == 0.0)))
      break;
    os = result;
    ost = st;
  }
  return static_cast<float>(result);
}

void run_vdp(eos_type& eos) {
  // Step 1.
  tov_console::start_input_eos(eos);
  // Step 2.
  if (eos.imodel == 0) {
    write_out("*****No Pressure EoS loaded, calculation not possible");
    return;
  }
  if (eos.linear) {
    write_out("*****Integral not valid for linear eos");
    return;
  }
  const bool molar = name_has(eos.vscale_name, "CM3") && name_has(eos.vscale_name, "MOL");
  const bool gpa = name_has(eos.pscale_name, "GPA");
  const bool kbar = name_has(eos.pscale_name, "KBAR");
  const float factor = molar && kbar ? 0.1f : 1.0f;
  // Step 3.
  while (true) {
    float p = 0.0f, t = 0.0f;
    int status = 0;
    input_pt(eos, p, t, status);
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // The integrals run upwards from P = 0.
    if (p < 0.0f) {
      tov_console::warning("The integrals start at P = 0: give a pressure of zero or more");
      continue;
    }
    tarn_eos::init_err_eos();
    tarn_eos::physical_check(eos, p, t);
    if (tarn_eos::err_eos) {
      tov_console::warning("Problem at P,T: " + tarn::trim(tarn_eos::err_eos_mess));
      continue;
    }
    tarn_eos::physical_check(eos, 0.0f, t);
    if (tarn_eos::err_eos) {
      tov_console::warning("Problem at P=0,T: " + tarn::trim(tarn_eos::err_eos_mess));
      continue;
    }
    const vdp_results r = integrate(eos, p, t);
    // Step 4.
    write_out_blank(1);
    write_out(
        "     Integral results (energies): units depend on units for V and P in the EoS!");
    if (molar && gpa)
      write_out("          with pscale = GPa and vscale = cm3/mol, energies are in KJ/mol");
    else if (molar && kbar)
      write_out(
          "          with pscale = kbar and vscale = cm3/mol, the energies are given in KJ/mol");
    // Step 5.
    write_out(block_head("|      Elastic strain energies from P=0 to P=", eos, p, t));
    write_out(energy_line("         Linear approximation with average K: ", r.e1 * factor));
    write_out(energy_line("         Numerical integration              : ", r.e2 * factor));
    // Step 6.
    write_out_blank(1);
    write_out(block_head("|      Results of VdP integrals from P=0 to P=", eos, p, t));
    write_out(energy_line("         Linear approximation with average K: ", r.i1 * factor));
    // The Murnaghan form has no value for K' = 1 (or 0), where it is 0/0.
    if (std::isfinite(r.i2))
      write_out(energy_line("         Murnaghan approximation, analytic  : ", r.i2 * factor));
    else
      write_out("         Murnaghan approximation, analytic  : does not exist for K' =" +
                tarn::edit_f(eos.params(3), 6, 3));
    write_out(energy_line("         Numerical integration              : ", r.i3 * factor));
  }
}

void run_test_routines() {
  eos_type& eos = eos_console::eosconsole;
  // Step 1.
  tov_console::announce("Test routine thermal pressure");
  // Step 2.
  while (true) {
    write_out_blank(2);
    float p = 0.0f, t = 0.0f;
    int status = 0;
    input_pt(eos, p, t, status);
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // Step 3.
    write_pthermal_lines(eos, p, t, false, false);
  }
}

}  // namespace korvan_data
