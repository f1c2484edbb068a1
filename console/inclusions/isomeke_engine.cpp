// isomeke: module state, the compatibility check of host and inclusion, the
// pressure and temperature searches for isomeke points and the tracing of a
// whole isomeke.
#include <cmath>
#include <string>

#include "console/inclusions/isomeke.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace isomeke {

namespace {

using tarn_eos::get_pressure;
using tarn_eos::get_volume;
using tarn_eos::huge_sp;
using tarn_eos::init_err_eos;

// Working tables of the two searches.
tarn::farray<float, 100> xtab;
tarn::farray<float, 100> dtab;
tarn::farray<float, 50> ttab;
tarn::farray<float, 50> vtab;

// Sets flag and text together, the text cut to 256 characters. Nothing here clears them: each
// search resets err_isomeke when it starts, so a caller must read the flag before the next search
// runs.
void set_error(const std::string& message) {
  err_isomeke = true;
  err_isomeke_mess = tarn::cut(message, 256);
}

// Host pressure minus inclusion pressure at relative volume x; p receives the
// host pressure.
float pressure_difference(float x, float t, float& p) {
  // The error state is cleared before each of the two evaluations, so after the return it tells of
  // the inclusion alone. Dividing x by the factor turns the relative volume back into a volume:
  // with a start volume of 20 the factor is 0.05, and x = 0.99 gives 19.8.
  init_err_eos();
  p = get_pressure(x / vhfactor, t, eoshost);
  init_err_eos();
  const float pi = get_pressure(x / vifactor, t, eosinc);
  return p - pi;
}

// Host relative volume minus inclusion relative volume at (p, t).
float volume_difference(float p, float t) {
  init_err_eos();
  const float xh = vhfactor * get_volume(p, t, eoshost);
  init_err_eos();
  const float xi = vifactor * get_volume(p, t, eosinc);
  return xh - xi;
}

// Steps 4.1 to 4.6 of both searches: x moves by step (turned back once)
// until the difference changes sign, giving the estimate xe by linear
// interpolation, or grows after the turn (xe 1.5 steps back).  With
// zero_test a difference below 1e-5 ends the search at x.
enum class stepped { zero, bracketed, turned, exhausted };

template <class Difference>
stepped step_search(float& x, float& step, bool zero_test, float& xe, int& ncycle,
                    Difference difference) {
  // The huge start value keeps the first difference from counting as growth. The ncycle test below
  // guards the sign in the same way: a negative first d times huge_sp would otherwise pass as a
  // crossing.
  float dprev = huge_sp;
  bool reversed = false;
  while (true) {
    ++ncycle;
    // A difference that is not a number fails all the comparisons below, so such a search also
    // ends here and not in an endless loop. Callers set ncycle to 0 first.
    if (ncycle > 1000) return stepped::exhausted;
    const float d = difference(x);
    if (zero_test && std::fabs(d) < 1.0e-5f) return stepped::zero;
    if (d * dprev < 0.0f && ncycle > 1) {
      // Straight line between the last two points. With 3 at x = 10 and -1 at x = 11, step 1, xe =
      // 11 - (-1)(1)/(-1 - 3) = 10.75.
      xe = x - d * step / (d - dprev);
      return stepped::bracketed;
    }
    if (std::fabs(d) > std::fabs(dprev)) {
      if (reversed) {
        // The last three points now enclose the smallest difference. With step -0.01 and x = 0.97
        // the estimate is 0.985, between the two earlier points 0.98 and 0.99.
        xe = x - 1.5f * step;
        return stepped::turned;
      }
      // First growth: the walk was going the wrong way, or has passed a minimum. dprev takes the
      // larger value and x goes back to the point before, so that point is evaluated again and
      // compares as smaller.
      step = -step;
      reversed = true;
    }
    dprev = d;
    x = x + step;
  }
}

void cycles_exceeded(std::string& status) {
  set_error(" *****No solution found in isomeke_solve after 1000 cycles");
  status = "Failure to find isomeke solution or minimum";
}

void set_factors(float p0, float t0) {
  vhfactor = 1.0f / get_volume(p0, t0, eoshost);
  vifactor = 1.0f / get_volume(p0, t0, eosinc);
}

void append_info(const std::string& text) {
  eosinfo = tarn::cut(tarn::trim(eosinfo) + text, 200);
}

}  // namespace

// Finds "ok" anywhere in the text, so "ok, start point" passes and still does with a note added
// behind it. A failure text must not contain these two letters in a row, even inside a word such
// as "broken".
bool status_ok(const std::string& status) { return tov_utilities::indexall(status, "ok") > 0; }

void check_eos_isomeke() {
  // Steps 1-5.
  eosinfo.clear();
  eoshost.pscale_name = tarn::adjustl(eoshost.pscale_name);
  eosinc.pscale_name = tarn::adjustl(eosinc.pscale_name);
  // A blank name on either side skips the comparison. Otherwise the first 15 characters must
  // agree, whatever their case.
  if (!tarn::is_blank(eoshost.pscale_name) && !tarn::is_blank(eosinc.pscale_name) &&
      tarn::upper(tarn::fit(eoshost.pscale_name, 15)) !=
          tarn::upper(tarn::fit(eosinc.pscale_name, 15)))
    append_info("|      Pressure scales of the two EoS are different");
  if (eoshost.linear != eosinc.linear) append_info("|      One Eos linear, one is volume");
  if (eoshost.imodel == 0) append_info("|      No pressure terms in host EoS");
  if (eoshost.itherm == 0) append_info("|      No thermal expansion in host EoS");
  if (eosinc.imodel == 0) append_info("|      No pressure terms in inclusion EoS");
  if (eosinc.itherm == 0) append_info("|      No thermal expansion in inclusion EoS");
  // Step 6.
  eosgo = tarn::is_blank(eosinfo);
  // What has been collected up to here forbids the calculations. The shear modulus note is added
  // after eosgo is fixed, so it leaves eosgo true while eosinfo is no longer blank.
  if (!eosgo)
    eosinfo = tarn::cut("     *****No calculations can be performed because:" + tarn::trim(eosinfo),
                        200);
  // Step 7.
  if (eoshost.ishear == 0)
    append_info("|*****No shear modulus for host: no elastic relation can be calculated");
}

// Looks for the relative volume x at which both phases have the same pressure at t. On entry p is
// the start guess; each evaluation of the difference then overwrites it with the host pressure.
// set_factors must have run for the wanted start point.
void isomeke_solve(float t, float& p, int& ncycle, std::string& status) {
  // Steps 1-3.
  err_isomeke = false;
  ncycle = 0;
  status.clear();
  // A strongly negative guess is replaced before a volume is computed from it: with params(2) =
  // 100, p = -30 becomes 0 while p = -20 is kept.
  if (p < -eoshost.params(2) / 4.0f) p = 0.0f;
  float x = vhfactor * get_volume(p, t, eoshost);
  float step = 0.01f * x;
  // Step 4.
  float xe = x;
  const stepped outcome = step_search(x, step, true, xe, ncycle,
                                      [&](float xv) { return pressure_difference(xv, t, p); });
  if (outcome == stepped::exhausted) return cycles_exceeded(status);
  if (outcome == stepped::zero) {
    status = "ok";
    return;
  }
  const bool bracketed = outcome == stepped::bracketed;
  // Step 5.
  const float x1 = xe - 2.0f * step;
  // The scan covers the estimate from 2 steps before it to 1.96 steps after it, at 1/25 of the
  // search step. After a turn step is negative and the table runs downwards.
  const float dx = 4.0f * step / 100.0f;
  for (int i = 1; i <= 100; ++i) {
    xtab(i) = x1 + static_cast<float>(i - 1) * dx;
    dtab(i) = pressure_difference(xtab(i), t, p);
  }
  int flag = 0;
  if (bracketed) {
    // Step 6.
    tov_utilities::find_zero(xtab, dtab, x, flag);
    // Filling the table left p at the host pressure of its last entry. This call brings p back in
    // line with the x just found, as well as giving the remaining misfit.
    const float d = pressure_difference(x, t, p);
    if (std::fabs(d) > 0.001f || flag != 0) {
      set_error(" *****Solution found in isomeke_solve but with error");
      status = " *****Isomeke found, but Pinc-Phost > 0.001";
    } else {
      status = "ok";
    }
    return;
  }
  // Step 7.
  tov_utilities::find_minimum(xtab, dtab, x, flag);
  const float d = pressure_difference(x, t, p);
  // p - d is the inclusion pressure, so the result is the mean of the two: p = 2.0 with d = 0.4
  // gives (2.0 + 1.6) / 2 = 1.8. The caller still gets an error status with it.
  p = (p + (p - d)) / 2.0f;
  set_error(" *****No solution found in isomeke_solve");
  status = " *****No solution to isomeke, EoS do not cross, PT are for min(delV)";
}

// The counterpart at fixed pressure: temperature is moved until the relative volumes agree. There
// is no early end on a tiny difference here, so a good result always comes from the fine table,
// which spans te - 200 to te + 192 in steps of 8 when step is 100.
void isomeke_solve_t(float p, float& t, int& ncycle, std::string& status) {
  // Steps 1-3.
  err_isomeke = false;
  ncycle = 0;
  status.clear();
  if (t < 0.0f) t = eoshost.tref;
  float step = 100.0f;
  // Step 4.
  float te = t;
  const stepped outcome = step_search(t, step, false, te, ncycle,
                                      [&](float tv) { return volume_difference(p, tv); });
  if (outcome == stepped::exhausted) return cycles_exceeded(status);
  const bool bracketed = outcome == stepped::bracketed;
  // Step 5.
  const float t1 = te - 2.0f * step;
  const float dt = 4.0f * step / 50.0f;
  for (int i = 1; i <= 50; ++i) {
    ttab(i) = t1 + static_cast<float>(i - 1) * dt;
    vtab(i) = volume_difference(p, ttab(i));
  }
  int flag = 0;
  if (bracketed) {
    // Step 6.
    tov_utilities::find_zero_mid(ttab, vtab, t, flag);
    init_err_eos();
    const float xh = vhfactor * get_volume(p, t, eoshost);
    init_err_eos();
    const float xi = vifactor * get_volume(p, t, eosinc);
    if (std::fabs(xi - xh) / xh > 0.001f || flag != 0) {
      set_error(" *****Solution found in isomeke_solve but with error");
      status = " *****Isomeke found, but Vinc-Vhost > 0.1%";
    } else {
      status = "ok";
    }
    return;
  }
  // Step 7.
  tov_utilities::find_minimum(ttab, vtab, t, flag);
  set_error(" *****No solution found in isomeke_solve");
  status = " ***** No Isomeke found";
}

void calc_isomeke_p(float p0, float t0, float t, float& p, std::string& status,
                    const float* pstart) {
  // At the start temperature the answer is known, so no search runs; the factors and err_isomeke
  // then keep their earlier values.
  if (std::fabs(t0 - t) < 0.01f) {
    p = p0;
    status = "ok, start point";
    return;
  }
  set_factors(p0, t0);
  p = pstart != nullptr ? *pstart : p0;
  int ncycle = 0;
  isomeke_solve(t, p, ncycle, status);
}

void calc_isomeke_t(float p0, float t0, float p, float& t, std::string& status) {
  if (std::fabs(p0 - p) < 1.0e-4f) {
    t = t0;
    status = "ok, start point";
    return;
  }
  set_factors(p0, t0);
  t = t0;
  int ncycle = 0;
  isomeke_solve_t(p, t, ncycle, status);
}

void calc_isomeke(float p0, float t0, float& tmin, float& tmax, float& tstep,
                  tarn::dmatrix<float>& pt, int& n, tarn::darray<std::string>& texts) {
  // Step 1.
  err_isomeke = false;
  for (auto& s : texts) s.clear();
  // Step 2.
  if (pt.cols() < 2) {
    set_error(" *****program error in calc_isomeke: pt 2nd dimension is less than 2");
    return;
  }
  // Step 3.
  if (tmin > tmax) std::swap(tmin, tmax);
  tstep = std::fabs(tstep);
  const int nexp = static_cast<int>((tmax - tmin) / tstep) + 2;
  // On refusal n carries the number of rows needed, not a count of results, so a caller must not
  // use it as a loop limit unchecked.
  if (pt.rows() < nexp || texts.size() < pt.rows()) {
    n = nexp;
    set_error(" *****program error in calc_isomeke: pt 1st dimension is less than expected n "
              "output");
    return;
  }
  const auto library_error = [&](const std::string& where) {
    set_error(tarn::trim(where) + "From tarn: " + tarn::trim(tarn_eos::err_eos_mess) +
              " *****calc isomeke terminated");
  };
  // Step 4: pressure searches at each temperature.
  float t = tmin;
  float p = p0;
  n = 1;
  init_err_eos();
  while (true) {
    pt(n, 2) = t;
    if (std::fabs(t0 - t) < 0.01f) {
      p = p0;
      texts(n) = "ok, start point";
    } else {
      calc_isomeke_p(p0, t0, t, p, texts(n));
    }
    if (tarn_eos::err_eos) {
      library_error(tarn::fformat("(' *****For Pstart =',F8.3,'Tstart =',F8.2,'and T =',F8.2)",
                                  {p0, t0, t}));
      return;
    }
    // Leaves the loop with row n holding the failed status. The pressure search finds no crossing
    // at this temperature, so the curve is followed by pressure from here on.
    if (!status_ok(texts(n))) break;
    pt(n, 1) = p;
    if (t + tstep > tmax) return;
    t = t + tstep;
    ++n;
    init_err_eos();
  }
  // Step 5: temperature searches at stepped pressures.
  float dp = 1.0f;
  if (n >= 3) {
    // Drops the failed row and makes the last good point the new start, with the last pressure
    // increment as step. If row 4 failed after pressures 1.2 and 1.5, then n = 3, dp = 0.3 and p =
    // 1.8. Two good rows are needed for this; otherwise the table starts again at p0.
    --n;
    p0 = pt(n, 1);
    t0 = pt(n, 2);
    dp = pt(n, 1) - pt(n - 1, 1);
    p = pt(n, 1) + dp;
  } else {
    n = 0;
    p = p0;
  }
  bool first = true;
  while (true) {
    if (n == pt.rows()) return;
    ++n;
    pt(n, 1) = p;
    init_err_eos();
    if (std::fabs(p0 - p) < 1.0e-4f) {
      t = t0;
      texts(n) = "ok, start point";
    } else {
      calc_isomeke_t(p0, t0, p, t, texts(n));
    }
    if (tarn_eos::err_eos) {
      library_error(tarn::fformat("(' *****For Pstart =',F8.3,'Tstart =',F8.2,'and P =',F8.4)",
                                  {p0, t0, p}));
      return;
    }
    if (status_ok(texts(n))) {
      pt(n, 2) = t;
      if (first) {
        texts(n) = tarn::trim(texts(n)) + " : changed to Tsearch";
        first = false;
      }
    } else {
      // Once the direction is settled, a failure ends the trace. Row n is still counted and keeps
      // its failure text, but its temperature is not set.
      if (!first) return;
      // One change of direction is allowed, from the last good row. n is at least 2 here, because
      // a table begun again at p0 has the start point as its first row, which succeeds and clears
      // first.
      --n;
      dp = -dp;
      p = pt(n, 1);
      texts(n) = tarn::trim(texts(n)) + " : changed to Tsearch";
      first = false;
    }
    p = p + dp;
  }
}

}  // namespace isomeke
