// tarn_eos: calculation tables of a parameter set or of one axis or direction
// of a cell set over a P-T grid.

#include "eos/eos_calctable.hpp"

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "eos/eos_cell_checks.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_messages.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_normpressure.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

constexpr int row_length = 255;

// C when the scale text begins with c or C, otherwise K.
char scale_letter(std::string_view scale) {
  return !scale.empty() && (scale[0] == 'C' || scale[0] == 'c') ? 'C' : 'K';
}

// The temperature as shown in a row: kelvin, or Celsius for the letter C.
float shown_temperature(float t, char letter) { return letter == 'C' ? t - 273.15f : t; }

// A number in exactly w characters: the rformat text cut after its last
// non-blank character.
std::string field(float value, int w) {
  return tarn::trim(tarn_string_utilities::rformat_field(value, w));
}

// The same field appended to the text.
void append_field(std::string& text, float value, int w) {
  const std::string f = tarn_string_utilities::rformat_field(value, w);
  text.append(f, 0, static_cast<std::size_t>(tarn::len_trim(f)));
}

void empty_lines(std::ostream& unit, int n) {
  for (int i = 0; i < n; ++i) unit << '\n';
}

constexpr std::string_view table_write_error =
    "Error writing the calculation table: the table in the file is incomplete";

// Flushes the table's stream; false, with the error state set, when a write
// or the flush failed (a full device, a stream that never opened).
bool table_written(std::ostream& unit) {
  unit.flush();
  if (!unit.fail()) return true;
  set_err_eos(table_write_error);
  return false;
}

// The conditions of the optional columns of a parameter-set row, shared by
// the column head and the row.
bool has_spstrain(const eos_type& eos) { return eos.itran > 0; }
bool has_density(const eos_type& eos) { return eos.density0 > tiny_sp; }
bool has_ptherm(const eos_type& eos) { return eos.pthermaleos && eos.itran == 0; }
bool has_gamma(const eos_type& eos) {
  return eos.itherm > 0 && std::fabs(eos.params(18)) > tiny_sp;
}
bool has_thetad(const eos_type& eos) { return eos.itherm == 7 || eos.itherm == 8; }
bool has_heat_capacities(const eos_type& eos) {
  return eos.itherm != 0 && eos.imodel != 0 &&
         (std::fabs(eos.params(18)) > tiny_sp || eos.osc_allowed) && vscalemgd(eos) &&
         !eos.linear;
}

// Whether the variance-covariance matrix holds anything: the sum of all its
// elements exceeds tiny.
bool has_vcv(const eos_type& eos) {
  float sum = 0.0f;
  for (int i = 1; i <= n_eospar; ++i)
    for (int j = 1; j <= n_eospar; ++j) sum += eos.vcv(i, j);
  return sum > tiny_sp;
}

// One variable of the table loop.
struct loop_variable {
  float min;
  float step;
  float limit;
};

// Moves the variable on by its step.  False, leaving it unchanged, when the
// next value passes the limit, when the variable has no step (a single
// value), or when the step is too small to change it.
bool advance(float& value, const loop_variable& v) {
  if (!(v.step > tiny_sp)) return false;
  const float next = value + v.step;
  if (!(next <= v.limit) || next == value) return false;
  value = next;
  return true;
}

// The error line of a point, on the stream.
void error_line(float p, float t, std::string_view scale, std::ostream& unit) {
  unit << calc_error_line(p, t, scale) << '\n';
}

bool parameter_set_row(float p, float t, std::string_view scale, const eos_type& eos,
                       const calc_table_set_type& set, std::string& text);
bool cell_set_row(float p, float t, std::string_view scale, const eos_cell_type& cell,
                  const axis_type& axis, std::string& text);

// One grid point of a parameter-set table: the error line of a point that
// fails the physical check or gives a value that is not finite, else the
// row, followed by the warning line when the calculation raised an error.
void parameter_set_point(float p, float t, std::string_view scale, const eos_type& eos,
                         const calc_table_set_type& set, std::ostream& unit, int& ierr) {
  init_err_eos();
  physical_check(set.check, p, t);
  if (err_eos) {
    error_line(p, t, scale, unit);
    ierr = -1;
    return;
  }
  std::string text;
  if (!parameter_set_row(p, t, scale, eos, set, text)) {
    flag_not_finite(p, t);
    error_line(p, t, scale, unit);
    ierr = -1;
    return;
  }
  unit << text << '\n';
  if (err_eos) {
    unit << "   *****WARNING:   " << tarn::trim(err_eos_mess) << '\n';
    ierr = -1;
  }
}

// One grid point of a cell-set table: the error line of a point that fails
// the point check of an axis's own set (as that set's own table marks it),
// where a property could not be calculated or a value is not finite, else
// the row.
void cell_set_point(float p, float t, std::string_view scale, const eos_cell_type& cell,
                    const axis_type& axis, const std::vector<physical_check_type>& checks,
                    std::ostream& unit, int& ierr) {
  init_err_eos();
  physical_check_cell(checks, p, t);
  if (err_eos) {
    error_line(p, t, scale, unit);
    ierr = -1;
    return;
  }
  std::string text;
  if (!cell_set_row(p, t, scale, cell, axis, text) || err_eos) {
    flag_not_finite(p, t);
    error_line(p, t, scale, unit);
    ierr = -1;
    return;
  }
  unit << text << '\n';
}

}  // namespace

void flag_not_finite(float p, float t) {
  if (!err_eos)
    set_err_eos("Values calculated as NaN or infinite at P,T = " + state_text(p, t));
}

namespace {
// Cv = K alpha V / gamma is negative: every thermal model but the Debye and
// Einstein ones, whose Cv is a sum of positive terms.
bool cv_negative(float alpha, float gamma, const eos_type& eos) {
  return eos.itherm != 7 && eos.itherm != 8 && alpha * gamma < 0.0f;
}
}  // namespace

bool adiabatic_refused(float alpha, float gamma, float t, const eos_type& eos) {
  return cv_negative(alpha, gamma, eos) || !(1.0f + alpha * gamma * t > 0.0f);
}

std::string adiabatic_reason(float p, float t, const eos_type& eos, float alpha, float gamma) {
  if (cv_negative(alpha, gamma, eos)) return heat_capacity_reason(p, t, eos);
  return "1 + alpha gamma T is not positive here";
}

std::string calc_error_line(float p, float t, std::string_view scale) {
  return field(p, 6) + "  " + field(shown_temperature(t, scale_letter(scale)), 6) + " :   " +
         tarn::trim(err_eos_mess);
}

void write_calc_table_header(const eos_type& eos, std::ostream& unit, std::string_view scale) {
  const char letter = scale_letter(scale);
  // Steps 1-3: the notes on alpha and on the heat capacities.
  empty_lines(unit, 3);
  if (eos.itherm != 0)
    unit << "  Note that values of alpha are multiplied by a factor of "
         << tarn::edit_f(eos.alphafactor / 100000.0f, 5, 1) << "x10^5\n";
  if (eos.imodel >= 1 && eos.itherm >= 1 && !eos.linear) {
    if (vscalemgd(eos))
      unit << "  Heat capacities in J/mol/K provided K0 in kbar or GPa\n";
    else
      unit << "  Heat capacities are in units that depend on the volume and pressure units\n";
  }
  // Steps 4-5: the note on f and NP.
  empty_lines(unit, 3);
  if (eos.imodel == 1 || eos.imodel == 5 || eos.imodel == 6)
    unit << "  Do not forget: Normalised Pressure and strain not defined for "
         << tarn::trim(eos.pmodel) << " Eos\n";
  else if (eos.itherm != 0)
    unit << "  Normalised Pressure (NP) and finite strain (f) are defined relative to V at P=0 "
            "and same T\n";
  else
    unit << "  Normalised Pressure is NP and finite strain is f\n";

  // Step 6: the column head.
  empty_lines(unit, 1);
  std::string head = std::string(" Press   Temp") + letter;
  if (eos.linear)
    head += "     Length  esdL       L/L0T  esd(L/L0T)  M      esdM  Mprime "
            "esdMp   Mpp  esdMpp  f         esdf       NP      esdNP   dM/dT    esddK   "
            "alpha  esda";
  else
    head += "     Volume  esdV       V/V0T  esd(V/V0T)  K      esdK  Kprime "
            "esdKp   Kpp  esdKpp  f         esdf       NP      esdNP   dK/dT    esddK   "
            "alpha  esda";
  head = tarn::trim(head);
  if (has_spstrain(eos)) head += "   spstrain";
  if (has_density(eos)) head += "  density  esdden";
  if (has_ptherm(eos)) head += "  Ptherm";
  if (has_gamma(eos)) head += eos.linear ? "    Ms    Gamma" : "    Ks    Gamma";
  if (eos.itherm == 7) head += " DebyeT";
  if (eos.itherm == 8) head += "    EinT";
  if (has_heat_capacities(eos)) head += "    Cp      Cv";
  unit << head << '\n';
  table_written(unit);
}

void write_calc_table_cell_header(const axis_type& axis, std::ostream& unit,
                                  std::string_view scale) {
  const char letter = scale_letter(scale);
  empty_lines(unit, 3);
  unit << "  Note that values of alpha are multiplied by a factor of 10^5\n";
  empty_lines(unit, 1);
  unit << "   Press   Temp" << letter
       << (axis.ieos == 0 ? "   Volume    V/V0T       K    Kprime    dK/dT    alpha"
                          : "   Length    L/L0T       M    Mprime    dM/dT    alpha")
       << '\n';
  table_written(unit);
}

namespace {

// The text of one parameter-set row; false when any value in it is NaN or
// infinite.
bool parameter_set_row(float p, float t, std::string_view scale, const eos_type& eos,
                       const calc_table_set_type& set, std::string& text) {
  // Step 1.
  const char letter = scale_letter(scale);
  init_err_eos();
  const detail::point_cache_scope shared_points(eos, set.points);
  property_vector esd;
  bool finite = true;
  // Appends the field of the value after the separator.
  const auto put = [&finite, &text](std::string_view separator, float value, int w) {
    finite = finite && std::isfinite(value);
    text += separator;
    append_field(text, unsigned_zero(value), w);
  };

  // Step 2: V, K, K', K'', dK/dT, alpha with their esds, and V at P = 0.
  // A row without its volume is no row: the point's error line stands for
  // it.
  farray<bool, 6> failed;
  const property_vector val = eos_cal(p, t, eos, set.check, failed);
  if (failed(1)) {
    text.clear();
    return false;
  }
  // Without prepared perturbed sets (a single row) the esds perturb a copy.
  if (set.vcv)
    esd = set.esd_sets.sets.empty() ? eos_cal_esd(p, t, eos) : eos_cal_esd(p, t, eos, set.esd_sets);
  const float v = val(1);

  // Each further quantity starts from a clear error state, so that the
  // failure of one (V at P = 0 and T, say) changes no other; what they
  // raise is joined and left for the caller's warning line.
  detail::saved_eos_state held;
  const auto fresh = [&held] {
    // A message that is held already is not joined again.
    const auto held_already = [](bool held_flag, const std::string& held_mess, bool flag,
                                 const std::string& mess) {
      const std::string m = tarn::trim(mess);
      return held_flag && flag && !m.empty() && held_mess.find(m) != std::string::npos;
    };
    if (held_already(held.err, held.err_mess, err_eos, err_eos_mess)) {
      err_eos = false;
      err_eos_mess.clear();
    }
    if (held_already(held.warn, held.warn_mess, warn_eos, warn_eos_mess)) {
      warn_eos = false;
      warn_eos_mess.clear();
    }
    held.restore();
    held = detail::saved_eos_state{};
    init_err_eos();
  };
  fresh();
  const float v0t = get_volume(0.0f, t, eos);
  const bool v0t_found = !err_eos;

  // Step 3: f and NP; at P = 0 only the model's NP.  Without V0T there is
  // neither ratio nor strain.
  float fn = 0.0f;
  float sigfn = 0.0f;
  float f = 0.0f;
  float sigf = 0.0f;
  fresh();
  if (std::fabs(p) < tiny_sp) {
    float f_zero = 0.0f;
    ffcal_eos(p, t, eos, fn, f_zero, &set.check.kpp_searches);
  } else if (v0t_found) {
    ffcal_dat_esd(v, esd(1), v0t, 0.0f, p, 0.0f, eos, fn, sigfn, f, sigf);
  }
  const bool strain_found = v0t_found || std::fabs(p) < tiny_sp;

  // Step 4: the text; each pair is two blanks, the value, a blank, its esd.
  text.clear();
  put("", p, 6);
  put("  ", shown_temperature(t, letter), 6);
  const auto pair = [&put](float value, float sigma, int w) {
    put("  ", value, w);
    put(" ", sigma, w);
  };
  // A value that could not be calculated, and its esd, show a dash.
  const auto no_pair = [&text](int w) {
    text += "  " + std::string(static_cast<std::size_t>(w) - 1, ' ') + "- " +
            std::string(static_cast<std::size_t>(w) - 1, ' ') + "-";
  };
  // Quantity i of the property vector and its esd, or dashes where its
  // calculation failed.
  const auto quantity = [&](int i, float factor, int w) {
    if (failed(i)) no_pair(w);
    else pair(val(i) * factor, esd(i) * factor, w);
  };
  pair(v * eos.factor(1), esd(1) * eos.factor(1), 9);
  if (v0t_found) pair(v / v0t, esd(1) * eos.factor(1) / v0t, 8);
  else no_pair(8);
  quantity(2, eos.factor(2), 6);
  quantity(3, eos.factor(3), 5);
  quantity(4, eos.factor(4), 5);
  if (strain_found) {
    pair(f, sigf, 9);
    pair(fn, sigfn, 7);
  } else {
    no_pair(9);
    no_pair(7);
  }
  quantity(5, eos.factor(8), 7);
  quantity(6, eos.alphafactor, 5);

  // A further quantity whose calculation raised an error shows a dash.
  const auto dash = [&text](int w) {
    text += "  " + std::string(static_cast<std::size_t>(w) - 1, ' ') + "-";
  };
  const auto own = [&put, &dash](float value, int w) {
    if (err_eos) dash(w);
    else put("  ", value, w);
  };
  fresh();
  if (set.spstrain) own(get_transition_strain(p, t, eos), 9);
  if (set.density) {
    const float density = eos.density0 * eos.params(1) / v;
    put("  ", density, 7);
    put(" ", density * esd(1) / v, 7);
  }
  fresh();
  if (set.ptherm) own(p - get_pressure(v, eos.tref, eos), 6);
  fresh();
  // Where Ks or Cp is no result, "none" stands in its place.
  const float alpha_v = eos.linear ? 3.0f * val(6) : val(6);
  float gamma = 0.0f;
  if (set.gamma) {
    // Ks = K (1 + alpha gamma T), with the volume expansion of a linear set.
    gamma = get_grun_th(p, t, eos);
    if (failed(2) || failed(6) || err_eos)
      dash(6);
    else if (adiabatic_refused(alpha_v, gamma, t, eos))
      text += "    none";
    else
      put("  ", val(2) * (1.0f + alpha_v * gamma * t), 6);
    own(gamma, 6);
  }
  fresh();
  if (set.thetad) own(get_debyet(v, eos), 6);
  fresh();
  if (set.heat_capacities) {
    // Cv is calculated first, then Cp: errors they raise join in that order.
    const float cv = get_cv(p, t, eos);
    const float cp = get_cp(p, t, eos);
    if (!set.gamma) gamma = get_grun_th(p, t, eos);
    if (heat_capacity_refused(cp) || adiabatic_refused(alpha_v, gamma, t, eos))
      text += "    none";
    else
      put("  ", cp, 6);
    if (heat_capacity_refused(cv))
      text += "    none";
    else
      put("  ", cv, 6);
  }
  fresh();
  held.put_back();
  text = tarn::cut(text, row_length);
  return finite;
}

// The text of one cell-set row; false when any value in it is NaN or
// infinite.
bool cell_set_row(float p, float t, std::string_view scale, const eos_cell_type& cell,
                  const axis_type& axis, std::string& text) {
  const char letter = scale_letter(scale);
  init_err_eos();
  bool finite = true;
  const auto field = [&finite](float value, int w) {
    finite = finite && std::isfinite(value);
    return tarn_eos::field(value, w);
  };
  float v = 0.0f;
  float ratio = 0.0f;
  float m = 0.0f;
  float mp = 0.0f;
  float dmdt = 0.0f;
  float alpha = 0.0f;

  // An axis from the routines of its own code, a general direction from the
  // cell at P and T; any other direction keeps zeros.
  // Each call is kept from clearing an error of the one before.
  if (axis.ieos >= 0 && axis.ieos <= 6) {
    const int i = axis.ieos;
    v = keep_error([&] { return get_volume_axis(p, t, cell, i); });
    m = keep_error([&] { return get_mod_axis(p, t, cell, i); });
    mp = keep_error([&] { return get_modp_axis(p, t, cell, i); });
    dmdt = keep_error([&] { return get_dmdt_axis(p, t, cell, i); });
    alpha = keep_error([&] { return get_alpha_axis(p, t, cell, i); });
    ratio = v / keep_error([&] { return get_volume_axis(0.0f, t, cell, i); });
  } else if (axis.ieos == -2) {
    const property_vector props = get_props_general(p, t, cell, axis);
    v = props(1);
    m = props(2);
    mp = props(3);
    dmdt = props(5);
    alpha = props(6);
    ratio = v / keep_error([&] { return get_volume_general(0.0f, t, cell, axis); });
  }

  // alpha x 10^5 as the header says, whatever the thermal model of the
  // shared set (its factor(10) is 1 for the models without an alpha
  // parameter).
  constexpr float alpha_scale = 1.0e5f;
  const eos_type& common = cell.common_eos;
  text = "  " + field(p, 6) + "  " + field(shown_temperature(t, letter), 6) + "  " +
         field(v * common.factor(1), 8) + "  " + field(ratio, 8) + "  " +
         field(m * common.factor(2), 6) + "  " + field(mp * common.factor(3), 6) + "  " +
         field(dmdt, 7) + "  " + field(alpha * alpha_scale, 7);
  text = tarn::cut(text, row_length);
  return finite;
}

}  // namespace

namespace {

// prepare_calc_table, with the perturbed sets of the esds or, for a single
// row, without them.
void prepare_rows(const eos_type& eos, calc_table_set_type& set, bool esd_sets) {
  prepare_physical_check(eos, set.check);
  set.vcv = has_vcv(eos);
  set.esd_sets.sets.clear();
  if (set.vcv && esd_sets) prepare_esd_sets(eos, set.esd_sets);
  set.spstrain = has_spstrain(eos);
  set.density = has_density(eos);
  set.ptherm = has_ptherm(eos);
  set.gamma = has_gamma(eos);
  set.thetad = has_thetad(eos);
  set.heat_capacities = has_heat_capacities(eos);
}

}  // namespace

void prepare_calc_table(const eos_type& eos, calc_table_set_type& set) {
  prepare_rows(eos, set, true);
}

void calc_table_text(float p, float t, std::string_view scale, const eos_type& eos,
                     std::string& text) {
  calc_table_set_type set;
  prepare_rows(eos, set, false);
  calc_table_text(p, t, scale, eos, set, text);
}

void calc_table_text(float p, float t, std::string_view scale, const eos_type& eos,
                     const calc_table_set_type& set, std::string& text) {
  if (!parameter_set_row(p, t, scale, eos, set, text)) {
    flag_not_finite(p, t);
    text.clear();
  }
}

void calc_table_text_direction(float p, float t, std::string_view scale,
                               const eos_cell_type& cell, const axis_type& axis,
                               std::string& text) {
  if (!cell_set_row(p, t, scale, cell, axis, text)) flag_not_finite(p, t);
}

void write_calc_table(float pmin, float pmax, float pstep, float tmin, float tmax, float tstep,
                      std::string_view scale, const eos_type& eos, std::ostream& unit,
                      int& nrows, int& ierr, eos_cell_type* cell, const axis_type* axis) {
  // Step 1.
  nrows = 0;
  ierr = 0;
  const bool cell_form = cell != nullptr && axis != nullptr;
  if (cell_form) cell->common_eos.linear = true;
  calc_table_set_type set;
  std::vector<physical_check_type> cell_checks;
  if (cell_form) cell_checks = prepare_cell_checks(*cell);
  else prepare_calc_table(eos, set);

  // Step 2.
  if (cell_form)
    write_calc_table_cell_header(*axis, unit, scale);
  else
    write_calc_table_header(eos, unit, scale);

  // Step 3: pressure is the inner variable when it has a step, else
  // temperature.  A variable without a step takes one value, its minimum:
  // stepping a range by ten times its width, as a held variable would be,
  // gives a block far beyond its maximum.  Negative steps count by their
  // magnitude.
  pstep = std::fabs(pstep);
  tstep = std::fabs(tstep);
  const bool pressure_inner = pstep > tiny_sp;

  // Step 4: each variable runs up to 0.99 of a step beyond its maximum.
  const loop_variable pvar{pmin, pstep, pmax + 0.99f * pstep};
  const loop_variable tvar{tmin, tstep, tmax + 0.99f * tstep};
  const loop_variable& inner = pressure_inner ? pvar : tvar;
  const loop_variable& outer = pressure_inner ? tvar : pvar;

  // Step 5: blocks over the outer variable, each followed by two empty lines.
  float y = outer.min;
  do {
    float x = inner.min;
    do {
      const float p = pressure_inner ? x : y;
      const float t = pressure_inner ? y : x;
      // Steps 6-7.
      if (cell_form)
        cell_set_point(p, t, scale, *cell, *axis, cell_checks, unit, ierr);
      else
        parameter_set_point(p, t, scale, eos, set, unit, ierr);
      ++nrows;
    } while (advance(x, inner));
    empty_lines(unit, 2);
    // A stream that refuses lines ends the table at the end of the block.
    if (unit.fail()) break;
  } while (advance(y, outer));
  // The rows clear the error state point by point: a failed write is
  // reported after the last one, in place of that point's message.
  table_written(unit);
}

}  // namespace tarn_eos
