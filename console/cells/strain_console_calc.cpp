// The calculations of the STRAIN sub-menu: strain tensors between measured
// cells with esds by perturbation, the derived thermal-expansion or
// compressibility tensors, strains along a direction, and the check of the
// deformation behind each tensor.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "console/cells/strain_console.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_writers.hpp"
#include "console/shell/tov_utilities.hpp"
#include "crystal/crystal_metrics.hpp"
#include "crystal/crystal_strain.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/math_eigen.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace strain_console {

using eos_console::dat;
using tarn_crystal_metrics::cell_metrics_type;
using tarn_crystal_metrics::dmat3;
using tarn_crystal_metrics::dvec3;
using tarn_crystal_metrics::mat3;
using tarn_crystal_metrics::strain_tensor_type;
using tarn_crystal_metrics::vec3;
using tov_console::write_out;

namespace {

// The smallest normal float, used as the test for zero before a division or when deciding whether
// a sum of esds amounts to anything.
constexpr float tiny = 1.1754944e-38f;
constexpr float delta = 0.1f;  // each cell parameter is raised by delta of its esd
// Must keep the same value as delta: cell_matrix raises parameters by delta_dp, while eigenvalue,
// axis and angle differences are divided by delta to scale them back to a full esd.
constexpr double delta_dp = 0.1;
constexpr const char* contact = "the Korvan maintainers";

// Takes the smaller of the two counts so that loops from 1 to n stay inside the eosd array even if
// dat.n is larger.
int data_count() { return std::min(dat.n, dat.eosd.size()); }

float degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

// The cell of a datum in the Cartesian frame of the code, with its esds.
cell_metrics_type cell_of(int i, const std::string& code) {
  const auto& o = dat.eosd(i);
  cell_metrics_type cell;
  tarn_crystal_metrics::set_crystal_cell(o.cell, o.ang, cell, code, o.sigcell, o.sigang);
  return cell;
}

// Principal values in descending order and their axes, oriented.
void principal(const mat3& e, vec3& values, mat3& vectors) {
  tarn_math_general::diagonalize_symm(e, 3, values, tarn::mview<float>(vectors));
  tarn_crystal_metrics::orient_eigenvectors(values, vectors);
}

// The double nearest the shortest decimal that reads back as x: for a value
// read from a data file, the value as typed.  A strain is a small difference
// of nearly equal cells, which magnifies the binary rounding of a typed edge
// (up to 6 parts in 10^8) by a / (a1 - a0); the strains are therefore formed
// from the typed values, in double precision.
double typed_value(float x) {
  // An edge of 5.43 is held in single precision as 5.42999983. Its shortest decimal is "5.43",
  // which is read back here as the double nearest 5.43. No float needs as many as 32 characters in
  // this form.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, x).ptr;
  // Starting from x means that a failed parse leaves the plain widened float.
  double value = x;
  std::from_chars(text, end, value);
  return value;
}

// The crystal-to-Cartesian matrix of a cell in the frame of the code, in
// double precision from its parameters.  Parameter p (1-3 the lengths, 4-6
// the angles, 0 all three lengths) is raised by delta of its esd; any other
// p changes nothing.
dmat3 cell_matrix(const cell_metrics_type& c, const std::string& code, int p = -1) {
  dvec3 l;
  dvec3 ang;
  for (int k = 1; k <= 3; ++k) {
    l(k) = typed_value(c.lengths(k));
    ang(k) = typed_value(c.angles(k));
    // Lengths answer to p = 1-3 and angles to p = 4-6, so p = 5 raises ang(2). The default of -1
    // matches neither test and gives the unperturbed matrix.
    if (p == 0 || p == k) l(k) += delta_dp * typed_value(c.lengths_std(k));
    if (p == k + 3) ang(k) += delta_dp * typed_value(c.angles_std(k));
  }
  dmat3 m;
  tarn_crystal_metrics::get_cryst_orthog_matrix(l, ang, m, code);
  return m;
}

// The strain of the tensor's kind with parameter p of cell 0 or 1 raised (as
// in cell_matrix), in the tensor's frame.
dmat3 perturbed_strain(const strain_tensor_type& t, int which, int p) {
  // One cell moves at a time and the other stays at its measured values. The result is compared
  // with a strain built from the cells' own frame codes, so t.frame_code has to agree with them;
  // run_cells_to_strains sets all three from one code.
  const dmat3 m0 = cell_matrix(t.cell0, t.frame_code, which == 0 ? p : -1);
  const dmat3 m1 = cell_matrix(t.cell1, t.frame_code, which == 1 ? p : -1);
  return tarn_crystal_metrics::calc_cell_strain(t.strain_kind, m0, m1);
}

mat3 to_float(const dmat3& d) {
  mat3 m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = static_cast<float>(d(i, j));
  return m;
}

float dot(const vec3& a, const vec3& b) { return a(1) * b(1) + a(2) * b(2) + a(3) * b(3); }

vec3 column(const mat3& m, int k) { return vec3{{m(1, k), m(2, k), m(3, k)}}; }

// The principal axis k, with its esd vector s added delta times, as a unit
// vector.
vec3 shifted_axis(const mat3& evec, const mat3& s, int k) {
  vec3 w;
  for (int i = 1; i <= 3; ++i) w(i) = evec(i, k) + delta * s(i, k);
  // Renormalised because adding the esd vector lengthens the axis. With axis (1,0,0) and s =
  // (0,0.02,0), w is (1,0.002,0) before scaling, a turn of 0.115 degrees, which the caller divides
  // by delta to get 1.15. A vector of no length is returned unscaled.
  const float len = std::sqrt(dot(w, w));
  if (len > tiny)
    for (int i = 1; i <= 3; ++i) w(i) /= len;
  return w;
}

float angle_to(const vec3& a, const vec3& b) {
  // Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN,
  // hence the clamp.
  return degrees(std::acos(std::clamp(dot(a, b), -1.0f, 1.0f)));
}

}  // namespace

// Every early return leaves the previous tensor list as it was, because allocate_strain_tensor
// replaces the list only after the new one has been built.
bool run_cells_to_strains() {
  // Step 1.
  tov_console::write_out_blank(1);
  const int n = data_count();
  if (n == 0) {
    write_out("             THERE ARE NO DATA LOADED - USE \"READ\" TO LOAD DATA TO KORVAN");
    return false;
  }
  // Step 2.
  std::string message;
  check_data_strain(message);
  if (!tarn::is_blank(message)) {
    tov_console::warning(message);
    write_out("***** Fix these problems before running a strain calculation");
    return false;
  }
  // Step 3: a kept reference is checked like a typed one, since the data
  // may have changed since it was chosen.
  while (true) {
    float value = 0.0f;
    tov_console::get_input_values("Input  number of reference cell (blank to keep #" +
                                      tarn::trim(tarn::edit_i(irefcell, 3)) + ")",
                                  value);
    int chosen = irefcell;
    // A blank answer is recognised by its length, since a typed 0 is a valid choice that means
    // incremental strains. With 8 data and a kept reference of 12, a blank resets the reference to
    // 1, which must still pass the use-flag test below.
    if (tov_console::inlen == 0) {
      if (irefcell < 0 || irefcell > n) {
        write_out("     Choice of reference cell was out of data range, reset to the first datum");
        irefcell = 1;
        chosen = 1;
      }
    } else {
      const long typed = std::lround(value);
      if (typed < 0 || typed > n) {
        write_out("***** Invalid value, try again!");
        continue;
      }
      chosen = static_cast<int>(typed);
    }
    // The test for 1 or more comes first because 0 stands for incremental strains and has no datum
    // to look up.
    if (chosen >= 1 && dat.eosd(chosen).iuse != 1) {
      write_out("***** This cell has use flag set 0: choose another cell!");
      continue;
    }
    // Stored only now, so a typed number that was refused does not replace the kept reference.
    irefcell = chosen;
    break;
  }
  // Step 4.
  eosstrain::set_strain_type(istype);
  // Fetched separately because set_strain_type returns without giving a name when the user keeps
  // the current kind.
  strain_type = eosstrain::set_strain_name(istype);
  std::string code;
  eosstrain::set_cart_axis(dat.system, icart, &code);
  // Step 5.
  int status = 0;
  eosstrain::allocate_strain_tensor(tensor, n, status);
  if (status == -1) {
    tov_console::warning("There has been a program error allocating strain tensor: report to " +
                         std::string(contact));
    return false;
  }
  tensor.cartype = code;
  // Step 6.
  for (int i = 1; i <= n; ++i) {
    strain_tensor_type& t = tensor.tensors(i);
    if (dat.eosd(i).iuse == 0) continue;
    int initial = 0;
    if (irefcell >= 1) {
      if (i == irefcell) {
        // The reference has no strain against itself. Its tensor is reset and keeps ref_index 0,
        // the mark by which the direction and test routines pass over a tensor.
        tarn_crystal_metrics::init_strain_tensor(t);
        t.strain_kind = istype;
        continue;
      }
      initial = irefcell;
    } else {
      // An incremental strain needs both neighbours in use. If datum 3 of 5 is switched off,
      // strains are formed for 2 (from 1) and 5 (from 4), but not for 4. Testing i == 1 first
      // avoids looking up datum 0.
      if (i == 1 || dat.eosd(i - 1).iuse == 0) continue;
      initial = i - 1;
    }
    const auto& o0 = dat.eosd(initial);
    const auto& o1 = dat.eosd(i);
    t.cell1 = cell_of(i, code);
    t.cell0 = cell_of(initial, code);
    t.ref_index = initial;
    t.cell_index = i;
    t.frame_code = code;
    t.strain_kind = istype;
    t.system = dat.system;
    // Element 1 belongs to the initial cell and element 2 to the final one.
    // calc_strains_to_property takes 2 minus 1, so swapping them would reverse the sign of the
    // property.
    t.pressure = {o0.p, o1.p};
    t.temperature = {o0.t, o1.t};
    t.pressure_esd = {o0.sigp, o1.sigp};
    t.temperature_esd = {o0.sigt, o1.sigt};
    calc_cells_to_strain(t);
    // Must follow calc_cells_to_strain, whose strains, principal values and esds it scales.
    calc_strains_to_property(t);
  }
  // Step 7.
  int first = 1;
  for (int k = 1; k <= n; ++k)
    if (tensor.tensors(k).ref_index != 0) {
      first = k;
      break;
    }
  eosstrain::list_strains_header(tensor.tensors(first));
  for (int k = 1; k <= n; ++k) eosstrain::list_tensor_vals(tensor.tensors(k));
  eosstrain::list_property_header(tensor.tensors(first));
  for (int k = 1; k <= n; ++k) eosstrain::list_property_vals(tensor.tensors(k));
  // Step 8.
  const std::string& system = tensor.tensors(first).system;
  if (tov_utilities::indexall(system, "TRIC") > 0 || tov_utilities::indexall(system, "MONO") > 0)
    tov_console::announce(
        "For information about the Principal axes (Eigenvectors) of the tensor, use the LIST "
        "command");
  return true;
}

void calc_cells_to_strain(strain_tensor_type& t) {
  const bool tric = tov_utilities::indexall(t.system, "TRIC") > 0;
  const bool obl = tric || tov_utilities::indexall(t.system, "MONO") > 0;
  // Steps 1 and 2: the strain in double precision, which is also the
  // reference of the perturbed strains, rounded once to the stored tensor.
  dmat3 strain = tarn_crystal_metrics::calc_cell_strain(
      t.strain_kind, cell_matrix(t.cell0, t.cell0.frame_code),
      cell_matrix(t.cell1, t.cell1.frame_code));
  tarn_crystal_metrics::fix_tensor(strain, t.system);
  t.eij = to_float(strain);
  principal(t.eij, t.eigen, t.evec);
  // Step 3.
  float esd_sum = 0.0f;
  for (int k = 1; k <= 3; ++k)
    esd_sum += t.cell0.lengths_std(k) + t.cell0.angles_std(k) + t.cell1.lengths_std(k) +
               t.cell1.angles_std(k);
  // Without esds the perturbation work is skipped, but the principal axes and their angles are
  // still found.
  const bool with_esds = esd_sum >= tiny;
  mat3 s;
  s.fill(0.0f);
  if (with_esds) {
    // Step 4: squared differences of the perturbed strains.
    dmat3 sum;
    sum.fill(0.0);
    vec3 eigen_sum{{0.0f, 0.0f, 0.0f}};
    // Adds the squared changes caused by one perturbed strain, treating the cell parameters as
    // independent. If two perturbations change an element by 0.00002 and 0.00001, the root of the
    // sum is 0.0000224, and division by 0.1 gives an esd of 0.000224.
    auto add = [&](const dmat3& e) {
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
          sum(i, j) += (e(i, j) - strain(i, j)) * (e(i, j) - strain(i, j));
      if (!obl) return;
      vec3 values;
      mat3 vectors;
      // Rounded to single precision first, as t.eigen was, so that both sets of principal values
      // come by the same route.
      principal(to_float(e), values, vectors);
      for (int k = 1; k <= 3; ++k) {
        eigen_sum(k) += (values(k) - t.eigen(k)) * (values(k) - t.eigen(k));
        // An eigenvector is defined only up to its sign. If (0,0,1) came back as (0,0,-1), the
        // difference would be 2 instead of nearly 0 and would swamp the esd, so the vector is
        // turned to match the unperturbed axis.
        const float sign = dot(column(vectors, k), column(t.evec, k)) < 0.0f ? -1.0f : 1.0f;
        for (int i = 1; i <= 3; ++i) {
          const float d = sign * vectors(i, k) - t.evec(i, k);
          // Until the loop over k below takes the roots, s holds sums of squares, not esds.
          s(i, k) += d * d;
        }
      }
    };
    if (!obl) {
      // In a cell with right angles each diagonal strain depends on one length alone, so all three
      // lengths can be raised together, with one evaluation per cell. Angle esds play no part
      // here.
      add(perturbed_strain(t, 0, 0));
      add(perturbed_strain(t, 1, 0));
    } else {
      // Here a length or an angle can affect several elements and turn the axes, so each of the
      // six parameters of each cell is raised on its own, twelve evaluations in all.
      for (int p = 1; p <= 3; ++p) add(perturbed_strain(t, 0, p));
      for (int p = 1; p <= 3; ++p) add(perturbed_strain(t, 1, p));
      for (int p = 4; p <= 6; ++p) add(perturbed_strain(t, 0, p));
      for (int p = 4; p <= 6; ++p) add(perturbed_strain(t, 1, p));
      for (int k = 1; k <= 3; ++k) {
        t.eigen_esd(k) = std::sqrt(eigen_sum(k)) / delta;
        for (int i = 1; i <= 3; ++i) s(i, k) = std::sqrt(s(i, k)) / delta;
      }
    }
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        t.eij_esd(i, j) = static_cast<float>(std::sqrt(sum(i, j)) / delta_dp);
    tarn_crystal_metrics::fix_tensor(t.eij_esd, t.system);
    // Step 5: triclinic esd vectors take the signs that make them most
    // nearly normal to their axis.
    if (tric) {
      for (int k = 1; k <= 3; ++k) {
        const vec3 axis = column(t.evec, k);
        const vec3 base = column(s, k);
        // The roots have lost the signs of the components. A small change of a unit vector is
        // nearly normal to it, which is the test used to restore them. Reversing all three signs
        // leaves the size of the dot product unchanged, so the first sign stays positive and four
        // patterns suffice.
        const float signs[4][3] = {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}};
        int best = 0;
        float smallest = 0.0f;
        for (int c = 0; c < 4; ++c) {
          const vec3 v{{base(1) * signs[c][0], base(2) * signs[c][1], base(3) * signs[c][2]}};
          const float d = std::fabs(dot(v, axis));
          // For axis (0.6,0.8,0) and base (0.04,0.03,0), pattern 0 gives 0.048 and pattern 1 gives
          // 0, so s becomes (0.04,-0.03,0). Pattern 2 also gives 0, but a tie keeps the earlier
          // pattern.
          if (c == 0 || d < smallest) {
            best = c;
            smallest = d;
          }
        }
        for (int i = 1; i <= 3; ++i) s(i, k) = base(i) * signs[best][i - 1];
      }
    }
  }
  // Step 6.
  const cell_metrics_type& c = t.strain_kind <= 2 ? t.cell1 : t.cell0;
  // Has to come before step 7, which measures how far the shifted axes depart from the angles
  // stored in t.
  tarn_crystal_metrics::calc_paxes_angles(t, c, 3);
  // Step 7.
  if (!with_esds) return;
  for (int k = 1; k <= 3; ++k) {
    // Each angle esd is the change in the angle when the axis moves by delta of its esd vector,
    // divided by delta. A component of the unit vector w is the cosine of its angle to that
    // Cartesian axis.
    const vec3 w = shifted_axis(t.evec, s, k);
    for (int i = 1; i <= 3; ++i)
      t.cart_ang_esd(i, k) =
          std::fabs(degrees(std::acos(std::clamp(w(i), -1.0f, 1.0f))) - t.cart_ang(i, k)) / delta;
    for (int j = 1; j <= 3; ++j) {
      vec3 unit{{0.0f, 0.0f, 0.0f}};
      unit(j) = 1.0f;
      const vec3 d = tarn_crystal_metrics::cart_u_vector("D", unit, c);
      const vec3 r = tarn_crystal_metrics::cart_u_vector("R", unit, c);
      t.cell_ang_esd(j, k) = std::fabs(t.cell_ang(j, k) - angle_to(d, w)) / delta;
      t.rcell_ang_esd(j, k) = std::fabs(t.rcell_ang(j, k) - angle_to(r, w)) / delta;
    }
  }
}

void calc_strains_to_property(strain_tensor_type& t) {
  // Step 1.
  float sig_p = std::sqrt(t.pressure_esd(1) * t.pressure_esd(1) +
                          t.pressure_esd(2) * t.pressure_esd(2));
  // These fallback values only weigh the pressure change against the temperature change. The
  // relative variance r below uses the esds as given, so they do not enter the reported esds.
  if (sig_p < tiny) sig_p = 0.001f;
  float sig_t = std::sqrt(t.temperature_esd(1) * t.temperature_esd(1) +
                          t.temperature_esd(2) * t.temperature_esd(2));
  if (sig_t < tiny) sig_t = 3.0f;
  // Step 2.
  const float dp = t.pressure(2) - t.pressure(1);
  const float dt = t.temperature(2) - t.temperature(1);
  float step = 0.0f;
  float factor = 0.0f;
  float r = 0.0f;
  // The variable that changed by more of its own esds decides the property. A change of 100 in
  // temperature with esd 3 scores 33.3, against 0 for an unchanged pressure, and gives thermal
  // expansion.
  if (std::fabs(dt) / sig_t > std::fabs(dp) / sig_p) {
    t.property_name = "Thermal expansion x 10^5";
    step = dt;
    factor = 100000.0f;
    r = (t.temperature_esd(1) * t.temperature_esd(1) +
         t.temperature_esd(2) * t.temperature_esd(2)) / (dt * dt);
  } else {
    t.property_name = "Compressibility x 10^3";
    step = dp;
    // Negative so that shrinking under pressure gives a positive compressibility: a strain of
    // -0.006 over a pressure step of 2 becomes 3.
    factor = -1000.0f;
    r = (t.pressure_esd(1) * t.pressure_esd(1) + t.pressure_esd(2) * t.pressure_esd(2)) /
        (dp * dp);
  }
  // Step 3.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      t.property(i, j) = t.eij(i, j) * factor / step;
      t.property_esd(i, j) = 0.0f;
      // Relative errors of strain and step add in quadrature, and a zero strain has no relative
      // error, so its esd stays 0. For a property of 3 with q = 0.05 and r = 0.0025, the esd is 3
      // x sqrt(0.005) = 0.21.
      if (std::fabs(t.eij(i, j)) > tiny) {
        const float q = t.eij_esd(i, j) / t.eij(i, j);
        t.property_esd(i, j) = std::fabs(t.property(i, j)) * std::sqrt(q * q + r);
      }
    }
  // Step 4.
  for (int k = 1; k <= 3; ++k) {
    // Scaling a tensor leaves its axes alone, so value k still belongs to column k of evec and is
    // not sorted again. A negative factor / step reverses the order: strains -0.001 and -0.002
    // over a pressure step of 1 become 1 and 2.
    t.property_eigen(k) = t.eigen(k) * factor / step;
    if (std::fabs(t.eigen(k)) > tiny) {
      const float q = t.eigen_esd(k) / t.eigen(k);
      t.property_eigen_esd(k) = std::fabs(t.property_eigen(k)) * std::sqrt(q * q + r);
    }
  }
}

float calc_tensor2_dir(const mat3& t, const vec3& direction, char kind,
                       const cell_metrics_type& cell) {
  const vec3 v = tarn_crystal_metrics::cart_u_vector(kind == 'U' ? "D" : "R", direction, cell);
  float value = 0.0f;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) value += v(i) * t(i, j) * v(j);
  return value;
}

void run_calc_strain_direction() {
  // Step 1.
  tov_console::write_out_blank(1);
  tov_console::announce(
      "This routine calculates the strain (and property) in one crystallographic direction for "
      "all of the calculated tensors");
  const bool lagrangian = istype == 3 || istype == 4;
  if (lagrangian)
    write_out(
        "          The strain tensors are Lagrangian, therefore the directions are relative to "
        "the INITIAL cell");
  else
    write_out(
        "          The strain tensors are Eulerian, therefore the directions are relative to the "
        "FINAL cell");
  while (true) {
    // Step 2.
    tov_console::write_out_blank(1);
    tarn_eos::axis_type axis;
    tov_console::get_input_direction("Input direction as a,b,c, [uvw] or (hkl):", axis);
    if (axis.ieos == -1) return;
    // Upper case is needed because calc_tensor2_dir tests for 'U' and would treat 'u' as a plane
    // normal.
    const char kind = tarn::upper(tarn::fit(axis.vtype, 1))[0];
    // Steps 3 and 4.
    write_out("  Nref Ncell Pcell     Tcell      strain      property");
    for (int k = 1; k <= tensor.tensors.size(); ++k) {
      const strain_tensor_type& t = tensor.tensors(k);
      if (t.ref_index == 0) continue;
      const cell_metrics_type& c = lagrangian ? t.cell0 : t.cell1;
      const float strain = calc_tensor2_dir(t.eij, axis.vector, kind, c);
      const float property = calc_tensor2_dir(t.property, axis.vector, kind, c);
      const std::string line = tarn::edit_i(t.ref_index, 5) + tarn::edit_i(t.cell_index, 5) +
                         eosstrain::value_esd_field(t.pressure(2), t.pressure_esd(2), 10) +
                         eosstrain::value_esd_field(t.temperature(2), t.temperature_esd(2), 10);
      write_out(line + tov_utilities::f_apart(strain, 10, 5) +
                tov_utilities::f_apart(property, 10, 5));
    }
  }
}

// Prints recomputed values beside the measured ones and leaves the comparison to the reader;
// nothing is judged or stored.
void test_strain_to_cell() {
  using tov_console::write_matrix;
  for (int k = 1; k <= tensor.tensors.size(); ++k) {
    const strain_tensor_type& t = tensor.tensors(k);
    if (t.ref_index == 0) continue;
    const mat3& c0 = t.cell0.Cr_Orth_cel;
    const mat3& c1 = t.cell1.Cr_Orth_cel;
    write_out("|     Calculations for next cell and strain");
    const mat3 f = tarn_crystal_metrics::calc_deformation_tensor(c0, c1);
    write_out("|    The deformation gradient tensor F is:");
    write_matrix(f, "");
    mat3 e;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) e(i, j) = (f(i, j) + f(j, i)) / 2.0f - (i == j ? 1.0f : 0.0f);
    write_out("|    The inifinitesimal Lagrangian strain from F is:");
    write_matrix(e, "");
    mat3 fc;
    mat3 g0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        fc(i, j) = 0.0f;
        g0(i, j) = 0.0f;
        for (int m = 1; m <= 3; ++m) {
          // F carries the initial matrix into the final one, so this product should reproduce c1.
          fc(i, j) += f(i, m) * c0(m, j);
          // The transpose of c0 times c0: the columns of c0 are the cell edges, so element (i,j)
          // is the dot product of edges i and j.
          g0(i, j) += c0(m, i) * c0(m, j);
        }
      }
    write_out("|    The Cr_Orth_Cel from F and measured are:");
    write_matrix(fc, "", c1);
    write_out("|    The metric tensors G0 from CR_orth_cel and from input cell:");
    write_matrix(g0, "", t.cell0.GD);
    const mat3 g1 = tarn_crystal_metrics::calc_deformed_metric(c0, f);
    write_out("|    The metric tensors G1 from F applied to cell0 and from input cell:");
    write_matrix(g1, "", t.cell1.GD);
    auto write_cell = [](const mat3& g) {
      tarn_crystal_metrics::cell_params p;
      float v = 0.0f;
      tarn_crystal_metrics::cell_from_metric(g, p, &v);
      tarn::farray<float, 7> cell;
      for (int i = 1; i <= 6; ++i) cell(i) = p(i);
      cell(7) = v;
      tov_console::write_unitcell(cell);
    };
    write_out("| The final unit cell calculated via F is:");
    write_cell(g1);
    write_out("| The final unit cell that was originally input was:");
    write_cell(t.cell1.GD);
  }
}

}  // namespace strain_console
