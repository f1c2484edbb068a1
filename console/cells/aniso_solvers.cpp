// eoscells: the solvers of host-inclusion calculations on two cell-EoS sets:
// isomeke points and tables for a quantity of each set, Pthermo, the exact
// elastic relaxation of an isotropic host and the isomeke foot of a measured
// inclusion pressure.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/math_splines.hpp"
#include "numerics/text.hpp"

namespace eoscells {

namespace {

using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;
using tarn_eos::get_press_cell;
using tarn_eos::get_volume_cell;
using tarn_eos::huge_sp;
using tarn_eos::tiny_sp;

// Scratch of the isomeke point search: the fine grid and its separations.
tarn::farray<float, 21> xgrid;
// Separation at each pressure of xgrid: the host's length ratio to the reference point less the
// inclusion's, so the isomeke passes where it is zero. Both arrays are filled afresh in step 4 of
// each search that gets that far.
tarn::farray<float, 21> ygrid;

// One third for a volume, 1 for a length.
float linear_exponent(const axis_type& axis) { return axis.ieos == 0 ? 0.33333334f : 1.0f; }

void set_error(const std::string& message) {
  // The solvers that iterate lower this flag when they start, so a caller has to look at it before
  // starting the next one.
  err_eoscells = true;
  err_eoscells_mess = tarn::cut(message, 256);
}

// The isomeke point search at t through (p1, t1) from ps.
float isomeke_point(const eos_cell_type& host, const eos_cell_type& inc, const axis_type& hax,
                    const axis_type& iax, float p1, float t1, float t, float ps,
                    std::string& message) {
  // The exponents turn both quantities into length ratios, so a volume can be matched with a
  // length. A host volume ratio of 0.97 is a length ratio of 0.9899; an inclusion length is scaled
  // by that, while an inclusion volume has it cubed back to 0.97.
  const float eh = linear_exponent(hax);
  const float ei = linear_exponent(iax);
  // Step 1.
  const float qh1 = get_volume_cell(p1, t1, host, hax);
  const float qi1 = get_volume_cell(p1, t1, inc, iax);
  // Step 2.
  float p = ps;
  // The march goes down in pressure first and can turn round once.
  float step = -0.1f;
  bool reversed = false;
  float previous = 0.0f;
  float centre = p;
  bool bracketed = false;
  // Step 3: march until the residual changes sign or grows after one turn.
  for (int k = 1;; ++k) {
    // The limit allows 100 steps of 0.1, so the march ends at most 10 pressure units from ps. A
    // NaN residual fails all the comparisons below and ends here too.
    if (k > 100) {
      message = "Aniso_pointp ran to 100 iterations";
      return p;
    }
    // The inclusion quantity that keeps the length ratio of (p1, t1) when the host is at p and t.
    // The residual r is the inclusion's pressure at that quantity less p, which is zero on the
    // isomeke.
    const float qt =
        qi1 * std::pow(std::pow(get_volume_cell(p, t, host, hax) / qh1, eh), 1.0f / ei);
    const float r = get_press_cell(qt, t, inc, iax) - p;
    if (std::fabs(r) < tiny_sp) {
      message = "ok";
      return p;
    }
    // The first pass has no earlier residual to compare with.
    if (k > 1) {
      if (previous * r < 0.0f) {
        // Linear interpolation between the last two points. With 0.3 at P = 1.0 and -0.1 at P =
        // 0.9, the centre is 0.9 + 0.025 = 0.925.
        centre = p - step * r / (r - previous);
        bracketed = true;
        break;
      }
      if (std::fabs(r) > std::fabs(previous)) {
        if (reversed) {
          // The residual was smallest one step back, so the centre is put midway between that
          // point and the one before it.
          centre = p - 1.5f * step;
          break;
        }
        step = -step;
        reversed = true;
      }
    }
    previous = r;
    p = p + step;
  }
  // Step 4: the separation on a fine grid around the centre.
  const float a = std::fabs(step);
  for (int j = 1; j <= 21; ++j) {
    xgrid(j) = centre - 1.1f * a + static_cast<float>(j - 1) * 2.2f * a / 21.0f;
    tarn_eos::init_err_eos();
    ygrid(j) = std::pow(get_volume_cell(xgrid(j), t, host, hax) / qh1, eh) -
               std::pow(get_volume_cell(xgrid(j), t, inc, iax) / qi1, ei);
  }
  int flag = 0;
  // Without a change of sign there is no zero to look for, so the pressure returned is that of the
  // closest approach and the message says so.
  if (!bracketed) {
    // Step 6.
    message = "No isomeke solution in Aniso_pointp: reporting miniumum separation";
    tov_utilities::find_minimum(xgrid, ygrid, p, flag);
    if (flag != 0) message = tarn::trim(message) + " plus error in find_minimum";
    return p;
  }
  // Step 5.
  tov_utilities::find_zero(xgrid, ygrid, p, flag);
  // Debug output only: the spline pressure is printed beside the one from find_zero, and the
  // latter is still the one returned.
  if (tov_console::imode == 2) {
    // The spline of P against the separation, its abscissae ascending.
    tarn::farray<float, 21> ys;
    tarn::farray<float, 21> xs;
    tarn::farray<float, 21> second;
    // The direction is judged from the two ends; when the separation falls, 22 - j reverses both
    // arrays together, so 1 takes 21 and each pair stays matched.
    const bool ascending = ygrid(21) > ygrid(1);
    for (int j = 1; j <= 21; ++j) {
      ys(j) = ascending ? ygrid(j) : ygrid(22 - j);
      xs(j) = ascending ? xgrid(j) : xgrid(22 - j);
    }
    tarn_math_general::second_derivative(ys, xs, 21, second);
    float spline_p = 0.0f;
    // The separation is the abscissa here, so evaluating at 0 gives the pressure directly.
    tarn_math_general::splint(ys, xs, second, 21, 0.0f, spline_p);
    std::string line = tarn::fformat(
        "('calc_isomeke_aniso_pointp    T= ',I5,'  Find_zero P =',F8.4,'   Spline P =',F8.4)",
        {static_cast<int>(std::lround(t)), p, spline_p});
    if (flag != 0) line = tarn::trim(line) + "  Find zero reports error";
    tov_console::write_out(line);
  }
  // Clearing here makes the error and warning tested below belong to these two volume calls, not
  // to the grid points.
  tarn_eos::init_err_eos();
  const float ratio = std::pow(get_volume_cell(p, t, host, hax), eh) /
                      std::pow(get_volume_cell(p, t, inc, iax), ei);
  message = std::fabs(ratio - std::pow(qh1, eh) / std::pow(qi1, ei)) > 1.0e-5f
                ? "Aniso_pointp Found P but length ratios do not agree"
                : "ok";
  // An EoS error replaces the verdict on the ratios, and hides a warning raised with it.
  if (tarn_eos::err_eos)
    message = "Eos error: " + tarn::trim(tarn_eos::err_eos_mess);
  else if (tarn_eos::warn_eos)
    message = "Eos warning: " + tarn::trim(tarn_eos::warn_eos_mess);
  message = tarn::cut(message, 256);
  return p;
}

}  // namespace

// One point of the isomeke through (p1, t1); without pstart the search begins at zero pressure.
void calc_isomeke_aniso_pointp(const eos_cell_type& host, const eos_cell_type& inc,
                               const axis_type& host_axis, const axis_type& inc_axis, float p1,
                               float t1, float t, float& p, std::string& message,
                               std::optional<float> pstart) {
  message.clear();
  p = isomeke_point(host, inc, host_axis, inc_axis, p1, t1, t, pstart.value_or(0.0f), message);
}

// Each row holds P, T, the host quantity, the inclusion quantity and their ratio. Rows after count
// stay zero, and a table with fewer than five columns gives a count of 0.
void calc_isomeke_aniso(const eos_cell_type& host, const eos_cell_type& inc,
                        const axis_type& host_axis, const axis_type& inc_axis, float p1, float t1,
                        float tmin, float tstep, float tmax, tarn::dmatrix<float>& table,
                        int& count, tarn::darray<std::string>& messages) {
  // Step 1.
  table.fill(0.0f);
  for (auto& m : messages) m.clear();
  count = 0;
  const int rows = std::min(table.rows(), messages.size());
  if (rows < 1 || table.cols() < 5) return;
  // When just one of the two is a volume its cube root is tabulated, so the ratio compares
  // lengths: a host volume of 1000 against an inclusion length of 5 gives 10 / 5 = 2. Two volumes
  // are left as volumes.
  const bool one_volume = (host_axis.ieos == 0) != (inc_axis.ieos == 0);
  float ps = p1;
  // Step 2; a table that is full ends the trace.
  for (int n = 1; n <= rows; ++n) {
    const float t = tmin + static_cast<float>(n - 1) * tstep;
    // The first row is written whatever tmax is. From 300 by 100 to 500 there are three rows, as
    // the fourth would be at 600.
    if (n > 1 && t > tmax) break;
    table(n, 2) = t;
    const float p = isomeke_point(host, inc, host_axis, inc_axis, p1, t1, t, ps, messages(n));
    table(n, 1) = p;
    float qh = get_volume_cell(p, t, host, host_axis);
    float qi = get_volume_cell(p, t, inc, inc_axis);
    if (one_volume && host_axis.ieos == 0) qh = std::cbrt(qh);
    if (one_volume && inc_axis.ieos == 0) qi = std::cbrt(qi);
    table(n, 3) = qh;
    table(n, 4) = qi;
    table(n, 5) = qh / qi;
    // Neighbouring temperatures have neighbouring isomeke pressures, so the next search starts
    // from this one and its march stays short.
    ps = p;
    count = n;
  }
}

float pthermo_from_isomeke(float p1, float t1, float p2, float t2, const eos_cell_type& host,
                           const eos_cell_type& inc, const axis_type& host_axis,
                           const axis_type& inc_axis) {
  // The inclusion is made to follow the host from (p1, t1) to (p2, t2): if the host shrinks by 1
  // %, an inclusion of 100 becomes 99. The host ratio is applied without a change of exponent, so
  // both axes have to be volumes or both lengths.
  const float q = get_volume_cell(p1, t1, inc, inc_axis) *
                  get_volume_cell(p2, t2, host, host_axis) /
                  get_volume_cell(p1, t1, host, host_axis);
  return get_press_cell(q, t2, inc, inc_axis);
}

float calc_pinc_relaxed_aniso(const tarn_eos::eos_type& host_v, const eos_cell_type& inc,
                              float pfoot, float pend, float tend, float pthermo) {
  // Step 1.
  err_eoscells = false;
  // The relaxation is worked out in volumes, so the volume direction is built here instead of
  // being taken from the caller.
  axis_type volume;
  volume.vector.fill(0.0f);
  volume.vtype = "V";
  volume.ieos = 0;
  // Step 2.
  const float ratio =
      tarn_eos::get_volume(pend, tend, host_v) / tarn_eos::get_volume(pfoot, tend, host_v);
  // A host without rigidity cannot hold the relaxation term 3/(4G).
  const float g = tarn_eos::get_gpt(pend, tend, host_v);
  // The negated comparison also catches a NaN modulus. The unrelaxed pressure is returned without
  // raising the error flag.
  if (!(g > 0.0f) || !std::isfinite(g)) return pthermo;
  const float vfoot = get_volume_cell(pfoot, tend, inc, volume);
  // Step 3.
  float pinc = (pend + pthermo) / 2.0f;
  // The start is halfway between Pend and Pthermo and the first step is a quarter of the gap,
  // towards Pend. For Pend = 0 and Pthermo = 2 that is 1 and -0.5.
  float step = (pend - pthermo) / 4.0f;
  float previous = huge_sp;
  // Step 4: the inclusion pressure that fills the relaxed cavity,
  // V = Vfoot (Vh(Pend)/Vh(Pfoot) + 3 (Pinc - Pend)/(4 G)).
  for (int pass = 1;; ++pass) {
    // With a ratio of 0.99, an excess pressure of 2 and G = 75, the cavity is 0.99 + 0.02 = 1.01
    // times Vfoot.
    const float vt = vfoot * (ratio + 0.75f * (pinc - pend) / g);
    const float r = get_press_cell(vt, tend, inc, volume) - pinc;
    if (std::fabs(r) < 5.0e-4f) return pinc;
    if (pass > 1000) {
      set_error("*****No convergence  in Calc_Pinc_Relaxed_Aniso");
      return pinc;
    }
    // A change of sign means the solution was passed, so the search turns back with half the step.
    // A residual that only grew means the wrong direction, so it turns without halving.
    if (previous * r < tiny_sp)
      step = -step / 2.0f;
    else if (std::fabs(r) > std::fabs(previous))
      step = -step;
    previous = r;
    pinc = pinc + step;
  }
}

float pfoot_from_pinc_aniso(float pend, float tend, float pinc, const eos_cell_type& host,
                            const eos_cell_type& inc, const axis_type& host_axis,
                            const axis_type& inc_axis) {
  // Step 1.
  err_eoscells = false;
  // Relaxation needs volumes on both sides and a shear model for the host; in other cases Pthermo
  // itself is compared with the measured pressure.
  const bool relax = host_axis.ieos == 0 && inc_axis.ieos == 0 && host.eos(0).ishear != 0;
  // Step 2.
  const float kh = tarn_eos::get_mod_cell(pend, tend, host, host_axis);
  const float ki = tarn_eos::get_mod_cell(pinc, tend, inc, inc_axis);
  // Step 3: the foot of two linear EoS, and its damping; equal moduli give
  // neither.
  const float denominator = 1.0f / ki - 1.0f / kh;
  // From equal strains, (Pfoot - Pinc)/Ki = (Pfoot - Pend)/Kh. With Kh = 200, Ki = 50, Pend = 0
  // and Pinc = 1 this gives 0.02 / 0.015 = 1.333, and the damping, the size of the change in Pfoot
  // per unit of Pinc, is 1.333 too.
  float pfoot = (pinc / ki - pend / kh) / denominator;
  const float damping = std::fabs(1.0f / (ki / kh - 1.0f));
  if (denominator == 0.0f || !std::isfinite(pfoot) || !std::isfinite(damping)) {
    set_error("*****The host and inclusion moduli are equal, so Pfoot cannot be found in "
              "Pfoot_from_Pinc_Aniso");
    return pinc;
  }
  // Step 4.
  for (int cycle = 1;; ++cycle) {
    if (cycle > 100) {
      set_error(" *****Failure to converge in Pfoot_from_Pinc_Aniso after 100 cycles");
      return pfoot;
    }
    const float pth =
        pthermo_from_isomeke(pfoot, tend, pend, tend, host, inc, host_axis, inc_axis);
    // This catches a relaxation that failed in the cycle before; the test has to come ahead of the
    // next call, which lowers the flag.
    if (err_eoscells) return pfoot;
    const float pcalc =
        relax ? calc_pinc_relaxed_aniso(host.eos(0), inc, pfoot, pend, tend, pth) : pth;
    const float diff = pinc - pcalc;
    if (tov_console::imode == 2) {
      if (cycle == 1) {
        tov_console::write_out("|     Debug output from Pfoot_to_Pend iterations");
        tov_console::write_out("            Pfoot      Pinc_cal    Pinc_target");
      }
      tov_console::write_out(tarn::fformat("(I5,':',3F10.4)", {cycle, pfoot, pcalc, pinc}));
    }
    if (std::fabs(diff) < 5.0e-5f) return pfoot;
    // The damping has no sign, so the direction is chosen here. A stiffer inclusion has its
    // pressure and its foot on opposite sides of Pend, and Pfoot must then fall for the calculated
    // pressure to rise.
    if ((pcalc - pend) * (pfoot - pend) < 0.0f)
      pfoot = pfoot - damping * diff;
    else
      pfoot = pfoot + damping * diff;
  }
}

}  // namespace eoscells
