// tarn_eos: properties of a P-T-V table set.  Along a temperature column the
// table is represented by local Murnaghan (1944) equations whose K0 and K'
// come from central differences of the tabulated volumes; between columns the
// results are interpolated linearly in temperature.

#include "eos/eos_ptvtable.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "eos/eos_init.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

// The local equations use five consecutive rows of a column.
constexpr int min_rows = 5;
constexpr int min_columns = 3;

// Whether the grid can be used: enough rows and columns, and a ptv array
// holding every value of the np x nt grid.  Otherwise err_eos is set.
bool usable_table(const pvt_table& tab) {
  if (tab.np < min_rows || tab.nt < min_columns) {
    set_err_eos("PTV table too small: needs at least 5 pressures and 3 temperatures");
    return false;
  }
  if (tab.ptv.extent(1) < tab.np || tab.ptv.extent(2) < tab.nt || tab.ptv.extent(3) < 3) {
    set_err_eos("PTV table incomplete: fewer values stored than its pressures and temperatures");
    return false;
  }
  return true;
}

bool in_grid(int r, int j, const pvt_table& tab) {
  return r >= 1 && r <= tab.np && j >= 1 && j <= tab.nt;
}

// A Murnaghan set made as the table's local equations are.
eos_type local_murnaghan(float v0, float k0, float kp) {
  eos_type m;
  init_eos_type(m);
  m.imodel = 1;
  set_eos_names(m);
  m.title = "Murnaghan for interpolation";
  m.params(1) = v0;
  m.params(2) = k0;
  m.params(3) = kp;
  return m;
}

}  // namespace

eos_type murn_ptv_table(int r, int j, const eos_type& eos) {
  const pvt_table& tab = eos.table;
  if (!usable_table(tab)) return local_murnaghan(1.0f, 10.0f, 4.0f);
  if (!in_grid(r, j, tab)) {
    set_err_eos("Row " + std::to_string(r) + " or column " + std::to_string(j) +
                " outside the PTV table in murn_ptv_table");
    return local_murnaghan(1.0f, 10.0f, 4.0f);
  }
  auto pr = [&](int i) { return tab.ptv(i, j, 1); };
  auto vr = [&](int i) { return tab.ptv(i, j, 3); };

  // 1. The five rows c-2..c+2 around the centre row.
  const int np = tab.np;
  const int c = r > np - 2 ? np - 2 : std::max(r, 3);

  // 2. K = -V dP/dV by central differences at rows c-1, c, c+1.
  auto kr = [&](int i) { return -vr(i) * (pr(i + 1) - pr(i - 1)) / (vr(i + 1) - vr(i - 1)); };
  const float k_lo = kr(c - 1);
  const float k_c = kr(c);
  const float k_hi = kr(c + 1);

  // 3. K' by the central difference of K.
  float kp = (k_hi - k_lo) / (pr(c + 1) - pr(c - 1));
  if (std::fabs(kp) < 1.0e-4f) kp = 4.0f;

  // 4. Referenced to row r.
  const float k0 = r == c ? k_c : k_c + kp * (pr(r) - pr(c));
  return local_murnaghan(vr(r), k0, kp);
}

float murn_interpolate_ptv_table(int r, int j, float p, const eos_type& eos) {
  const pvt_table& tab = eos.table;
  if (!usable_table(tab)) return 0.0f;
  if (!in_grid(r, j, tab)) {
    set_err_eos("Row " + std::to_string(r) + " or column " + std::to_string(j) +
                " outside the PTV table in murn_interpolate_ptv_table");
    return 0.0f;
  }
  auto pr = [&](int i) { return tab.ptv(i, j, 1); };
  auto vr = [&](int i) { return tab.ptv(i, j, 3); };

  // Moduli at the midpoints of rows k, k+1 and k+1, k+2.
  const int k = std::max(r - 2, 1);
  const float ka = -((vr(k) + vr(k + 1)) / 2.0f) * (pr(k + 1) - pr(k)) / (vr(k + 1) - vr(k));
  const float kb =
      -((vr(k + 1) + vr(k + 2)) / 2.0f) * (pr(k + 2) - pr(k + 1)) / (vr(k + 2) - vr(k + 1));
  float kp = 2.0f * (kb - ka) / (pr(k + 2) - pr(k));
  if (std::fabs(kp) < 1.0e-4f) kp = 4.0f;
  return vr(k + 1) * std::pow(1.0f + kp * (p - pr(k + 1)) / ka, -1.0f / kp);
}

float get_props_ptvtable(float p, float t, float v, const eos_type& eos,
                         std::string_view request) {
  // 1.
  float result = 0.0f;
  if (eos.imodel != -1) {
    set_err_eos("Request to get_props_pvttable with invalid imodel #" +
                tarn::edit_i(eos.imodel, 5));
    return result;
  }
  const pvt_table& tab = eos.table;
  if (!usable_table(tab)) return result;
  const int np = tab.np;
  const int nt = tab.nt;
  auto pt = [&tab](int i, int j) { return tab.ptv(i, j, 1); };
  auto tt = [&tab](int i, int j) { return tab.ptv(i, j, 2); };
  auto vt = [&tab](int i, int j) { return tab.ptv(i, j, 3); };

  // 2.
  const float w = v / eos.params(1);
  const std::string req = tarn::fit(tarn::adjustl(tarn_string_utilities::u_case(request)), 10);
  const std::string key = req.substr(0, 3);
  const bool pressure_request = req[0] == 'P';

  // 3. Row search in column 1.
  int ip = np + 1;
  if (!pressure_request) {
    for (int i = 1; i <= np; ++i) {
      if (pt(i, 1) > p) {
        ip = i;
        break;
      }
    }
    if (ip < 2) {
      set_warn_eos("PTV table request for P = " + tarn::edit_f(p, 6, 2) + " smaller than Pmin = " +
                   tarn::edit_f(tab.pmin, 6, 2) + " at T =" + tarn::edit_f(t, 6, 1) +
                   ": Linear guess made");
      ip = 2;
    }
    if (ip == np + 1)
      set_warn_eos("PTV table request for P = " + tarn::edit_f(p, 6, 2) + " bigger than Pmax = " +
                   tarn::edit_f(tab.pmax, 6, 2) + " at T =" + tarn::edit_f(t, 6, 1) +
                   ": Linear guess made");
    if (ip >= np) ip = np - 1;
  }

  // 4. Column search in row 1.
  int jt = nt + 1;
  for (int j = 1; j <= nt; ++j) {
    if (tt(1, j) > t) {
      jt = j;
      break;
    }
  }
  if (jt < 2) {
    set_warn_eos("PTV table request for T = " + tarn::edit_f(t, 6, 1) + " smaller than Tmin = " +
                 tarn::edit_f(tab.tmin, 6, 1) + " at P =" + tarn::edit_f(p, 6, 2) +
                 ": Linear guess made");
    jt = 2;
  }
  // A temperature up to the last column interpolates between the two columns
  // that bracket it, so that the last column's volumes are used and a node
  // gives its own value; only beyond the last column is the last pair
  // extrapolated, with the warning.
  if (jt == nt + 1) {
    if (t > tt(1, nt))
      set_warn_eos("PTV table request for T = " + tarn::edit_f(t, 6, 1) + " bigger than Tmax = " +
                   tarn::edit_f(tab.tmax, 6, 1) + " at P =" + tarn::edit_f(p, 6, 1) +
                   ": Linear guess made");
    jt = nt;
  }

  // 5.
  const float tf = (t - tt(1, jt - 1)) / (tt(1, jt) - tt(1, jt - 1));

  // 6. The local equations of the two columns at row ip - 1.
  eos_type m1;
  eos_type m2;
  float p1 = 0.0f;
  float p2 = 0.0f;
  if (!pressure_request) {
    m1 = murn_ptv_table(ip - 1, jt - 1, eos);
    m2 = murn_ptv_table(ip - 1, jt, eos);
    p1 = p - pt(ip - 1, jt - 1);
    p2 = p - pt(ip - 1, jt);
  }

  // 7.
  if (key == "V  ") {
    const float x1 = get_volume(p1, t, m1);
    const float x2 = get_volume(p2, t, m2);
    result = (x1 + (x2 - x1) * tf) * eos.params(1);
  } else if (key == "K  ") {
    const float k1 = get_k(p1, t, m1);
    const float k2 = get_k(p2, t, m2);
    result = k1 + (k2 - k1) * tf;
  } else if (key == "KP ") {
    result = m1.params(3) + (m2.params(3) - m1.params(3)) * tf;
  } else if (key == "AL ") {
    const float x1 = get_volume(p1, t, m1);
    const float x2 = get_volume(p2, t, m2);
    result = 2.0f * (x2 - x1) / ((tt(ip - 1, jt) - tt(ip - 1, jt - 1)) * (x1 + x2));
  } else if (key == "P  ") {
    // 8.1 The volume ratios of every row interpolated to T.
    darray<float> u(np);
    int ir = np + 1;
    for (int i = 1; i <= np; ++i) {
      u(i) = vt(i, jt - 1) + (vt(i, jt) - vt(i, jt - 1)) * tf;
      if (ir > np && w > u(i)) ir = i;
    }
    if (ir == 1) {
      // 8.2 Larger than the volume of the first row.
      set_warn_eos("PTV table request for V = " + tarn::edit_f(v, 6, 1) + "at T = " +
                   tarn::edit_f(t, 6, 1) + " is below Pmin: Linear guess made");
      result = pt(1, jt) + (w - u(1)) * (pt(2, jt) - pt(1, jt)) / (u(2) - u(1));
    } else if (ir < np) {
      // 8.3 A local equation at row ir - 1 interpolated to T.
      const eos_type n1 = murn_ptv_table(ir - 1, jt - 1, eos);
      const eos_type n2 = murn_ptv_table(ir - 1, jt, eos);
      const eos_type m = local_murnaghan(u(ir - 1),
                                         n1.params(2) + (n2.params(2) - n1.params(2)) * tf,
                                         n1.params(3) + (n2.params(3) - n1.params(3)) * tf);
      result = get_pressure(w, t, m) + pt(ir - 1, jt);
    } else {
      // 8.4 Between or beyond the last two rows: linear in volume.
      if (ir == np + 1)
        set_warn_eos("PTV table request for V = " + tarn::edit_f(v, 6, 1) + "at T = " +
                     tarn::edit_f(t, 6, 1) + " is above Pmax: Linear guess made");
      result = pt(np, jt) + (w - u(np)) * (pt(np, jt) - pt(np - 1, jt)) / (u(np) - u(np - 1));
    }
  } else {
    set_err_eos("Request for " + req.substr(0, 1) + " to get_props_pvttable not valid");
  }
  return result;
}

}  // namespace tarn_eos
