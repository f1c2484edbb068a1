// EoS curves of the charts: one parameter set evaluated along the chart's x
// quantity for the y quantity that the axis menus name, and the curve table
// of the active EoS tabs of the current page.
#include <algorithm>
#include <cmath>
#include <limits>

#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_normpressure.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "fit/vexa_plot.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_plot {

using namespace vexa_parameters;

std::string axis_key(std::string_view text) {
  const std::string upper = tarn_string_utilities::u_case(tarn::adjustl(text));
  if (tarn::eq_trim(upper, "VOLUME/VO")) return "V/V";
  return tarn::trim(upper.substr(0, std::min<std::size_t>(3, upper.size())));
}

namespace {

// The x quantities of a curve, in the order of the columns of its formulas.
enum class x_kind { none, pressure, temperature, strain, volume, length, relative };

x_kind x_kind_of(const std::string& code) {
  if (code == "PRE") return x_kind::pressure;
  if (code == "TEM") return x_kind::temperature;
  if (code == "STR") return x_kind::strain;
  if (code == "VOL") return x_kind::volume;
  if (code == "A" || code == "B" || code == "C" || code == "D") return x_kind::length;
  if (code == "A/A" || code == "B/B" || code == "C/C" || code == "D/D" || code == "V/V")
    return x_kind::relative;
  return x_kind::none;
}

// The y quantities, in the order their rows are tried.
enum class y_kind {
  none, modulus, modulus_p, modulus_pp, pressure, norm_pressure, volume, length, relative,
  alpha, cp, cv
};

y_kind y_kind_of(const std::string& code) {
  if (code == "K" || code == "M") return y_kind::modulus;
  if (code == "KP" || code == "MP") return y_kind::modulus_p;
  if (code == "KPP" || code == "MPP") return y_kind::modulus_pp;
  if (code == "PRE") return y_kind::pressure;
  if (code == "NOR") return y_kind::norm_pressure;
  if (code == "VOL") return y_kind::volume;
  if (code == "A" || code == "B" || code == "C" || code == "D") return y_kind::length;
  if (code == "A/A" || code == "B/B" || code == "C/C" || code == "D/D" || code == "V/V")
    return y_kind::relative;
  if (code == "ALP") return y_kind::alpha;
  if (code == "CP") return y_kind::cp;
  if (code == "CV") return y_kind::cv;
  return y_kind::none;  // "P(O" (P(obs-calc)) and every other text: no curve
}

// Normalised pressure F of the point of volume v and pressure p: the set's
// own F at a pressure of zero, else F of the datum relative to vref, on
// either side of the reference (f < 0 at negative pressure); not a number
// at f = 0, where F is not defined.
float norm_at(float v, float p, float t, float vref, const tarn_eos::eos_type& eos) {
  float fn = 0.0f, f = 0.0f;
  if (std::fabs(p) <= tarn_eos::tiny_sp) {
    tarn_eos::ffcal_eos(p, t, eos, fn, f);
    return fn;
  }
  tarn_eos::ffcal_dat(v, vref, p, eos, nullptr, &f);
  if (f == 0.0f) return std::numeric_limits<float>::quiet_NaN();
  return tarn_eos::normpressure_f(f, p, eos.imodel);
}

// One y value at x.  Along a temperature axis the quantity is taken at the
// set's reference pressure, along every other axis at the temperature t.
// v_ratio: the x axis is V/V0 (not a relative length).
float y_at(y_kind yk, x_kind xk, bool v_ratio, float x, float t, float vref,
           const tarn_eos::eos_type& eos) {
  using namespace tarn_eos;
  const float pref = eos.pref;
  // The volume (or length) of the point, for the x quantities that give one.
  auto volume = [&]() -> float {
    switch (xk) {
      case x_kind::pressure: return get_volume(x, t, eos);
      case x_kind::temperature: return get_volume(pref, x, eos);
      case x_kind::strain: return get_volume_s(x, t, eos);
      case x_kind::volume:
      case x_kind::length: return x;
      case x_kind::relative: return vref * x;
      default: return 0.0f;
    }
  };
  // Temperature of the point: x along a temperature axis.
  const float tp = xk == x_kind::temperature ? x : t;
  switch (yk) {
    case y_kind::modulus:
      if (xk == x_kind::none) return 0.0f;
      return k_cal(volume(), tp, eos);
    case y_kind::modulus_p:
      if (xk == x_kind::none) return 0.0f;
      return kp_cal(volume(), tp, eos);
    case y_kind::modulus_pp:
      if (xk == x_kind::none) return 0.0f;
      return kpp_cal(volume(), tp, eos);
    case y_kind::pressure:
      if (xk == x_kind::none) return 0.0f;
      if (xk == x_kind::pressure) return x;
      return get_pressure(volume(), tp, eos);
    case y_kind::norm_pressure: {
      if (xk == x_kind::none || xk == x_kind::temperature) return 0.0f;
      const float v = volume();
      const float p = xk == x_kind::pressure ? x : get_pressure(v, t, eos);
      return norm_at(v, p, t, vref, eos);
    }
    case y_kind::volume:
      switch (xk) {
        case x_kind::pressure:
        case x_kind::temperature:
        case x_kind::strain:
        case x_kind::volume: return volume();
        case x_kind::relative: return v_ratio ? volume() : 0.0f;
        default: return 0.0f;
      }
    case y_kind::length:
      if (xk == x_kind::none || xk == x_kind::volume) return 0.0f;
      return volume();
    case y_kind::relative:
      switch (xk) {
        case x_kind::pressure:
        case x_kind::temperature:
        case x_kind::strain:
        case x_kind::length: return volume() / vref;
        case x_kind::relative: return x;
        default: return 0.0f;
      }
    case y_kind::alpha:
      switch (xk) {
        case x_kind::pressure: return alpha_cal(x, t, eos);
        case x_kind::temperature: return alpha_cal(pref, x, eos);
        case x_kind::none: return 0.0f;
        default: return alpha_cal(get_pressure(volume(), t, eos), t, eos);
      }
    case y_kind::cp:
    case y_kind::cv: {
      if (xk != x_kind::temperature) return 0.0f;
      // A negative heat capacity (a negative expansion or Grueneisen
      // parameter) is no result, as in the console's tables: no point.
      const float c = yk == y_kind::cp ? get_cp(pref, x, eos) : get_cv(pref, x, eos);
      return heat_capacity_refused(c) ? std::numeric_limits<float>::quiet_NaN() : c;
    }
    default:
      return 0.0f;
  }
}

}  // namespace

bool has_curve_model(const tarn_eos::eos_type& set) { return set.imodel != 0 || set.itherm != 0; }

void calc_eos_curve(const tarn_eos::eos_type& eos, float t, std::string_view xname,
                    std::string_view yname, float xmin, float xmax, int n, tarn::aview<float> x,
                    tarn::aview<float> y) {
  tarn_eos::init_err_eos();
  x.fill(0.0f);
  y.fill(0.0f);
  if (n < 2) return;
  n = std::min({n, x.size(), y.size()});
  const float vref = std::fabs(eos.params(1)) > 1.1920929e-07f ? eos.params(1) : 1.0f;
  const std::string xcode = axis_key(xname), ycode = axis_key(yname);
  const x_kind xk = x_kind_of(xcode);
  const y_kind yk = y_kind_of(ycode);
  for (int i = 1; i <= n; ++i)
    x(i) = xmin + static_cast<float>(i - 1) * (xmax - xmin) / static_cast<float>(n - 1);
  for (int i = 1; i <= n; ++i) {
    // A library routine entered with the error flag set stops at once: the
    // flag of one failing point must not flatten the rest of the curve.
    tarn_eos::init_err_eos();
    y(i) = y_at(yk, xk, xcode == "V/V", x(i), t, vref, eos);
    // A point the library could not evaluate has no value: the curve is
    // cut there (the chart leaves out what is not a number) rather than
    // drawn to whatever the failing call returned.
    if (tarn_eos::err_eos || !std::isfinite(y(i))) y(i) = std::numeric_limits<float>::quiet_NaN();
  }
}

void calc_eos_ctab(float xa, float xb) {
  xe.fill(0.0f);
  ye.fill(0.0f);
  npe.fill(0);
  const float xlo = std::min(xa, xb), xhi = std::max(xa, xb);
  constexpr int n = 100;
  const farray<int, 3>* active = nullptr;
  switch (i_plot) {
    case 1: active = &iactive_eosv; break;
    case 2: active = &iactive_eosa; break;
    case 3: active = &iactive_eosb; break;
    case 4: active = &iactive_eosc; break;
    case 5: active = &iactive_eosd; break;
    default: return;
  }
  const int offset = 3 * (i_plot - 1);
  for (int j = 1; j <= 3; ++j) {
    if ((*active)(j) == 0 || offset + j > edat.eos.size()) continue;
    const tarn_eos::eos_type& set = edat.eos(offset + j);
    if (!has_curve_model(set)) continue;
    npe(j) = n;
    calc_eos_curve(set, set.tref, tarn::trim(c_axis_x), tarn::trim(c_axis_y), xlo, xhi, n,
                   tarn::col(xe, j), tarn::col(ye, j));
  }
}

}  // namespace vexa_plot
