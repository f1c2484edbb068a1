// tarn_eos: compressibility and thermal-expansion tensors of a cell set.
// Orthogonal systems need only the axial values on the diagonal; for
// monoclinic and triclinic cells the off-diagonal terms follow from the
// changes of the cell angles and depend on the Cartesian frame.

#include "eos/eos_cell_tensor.hpp"

#include <cmath>
#include <string>

#include "eos/eos_cell_angles.hpp"
#include "eos/eos_cell_props.hpp"
#include "numerics/math_eigen.hpp"
#include "numerics/math_general.hpp"
#include "numerics/math_splines.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

using tarn_crystal_metrics::cell_metrics_type;
using tarn_crystal_metrics::mat3;
using tarn_crystal_metrics::vec3;
using tarn_math_general::cosd_sp;
using tarn_math_general::sind_sp;
using tarn_math_general::tand_sp;

constexpr double deg_to_rad = 0.017453292519943295;

bool pressure_kind(std::string_view kind) { return tarn::upper(kind.substr(0, 1)) == "P"; }

// The six independent elements of the tensor before scaling.
struct elements {
  float e11 = 0.0f, e22 = 0.0f, e33 = 0.0f, e12 = 0.0f, e13 = 0.0f, e23 = 0.0f;
};

// Elements in the frame of the code, from the axial values d, the direct
// angle derivatives da and the reciprocal ones db (beta*) and dg (gamma*);
// the correction terms apply when the reciprocal angle named by the frame
// differs from 90 degrees by more than 0.01.
elements frame_elements(std::string_view code, const vec3& d, const vec3& da, float db, float dg,
                        const cell_metrics_type& c) {
  const float al = c.angles(1), be = c.angles(2), ga = c.angles(3);
  const float bs = c.rec_angles(2), gs = c.rec_angles(3);
  const float ta = tand_sp(al), tb = tand_sp(be), tg = tand_sp(ga);
  elements e;
  if (code == "BC" || code == "BA") {
    const bool bc = code == "BC";
    e.e11 = da(3) / tg + d(1);
    e.e22 = d(2);
    e.e33 = da(1) / ta + d(3);
    e.e13 = db / 2.0f;
    if (bc) {
      e.e12 = ((d(1) - d(2)) / tg - da(3)) / 2.0f;
      e.e23 = ((d(3) - d(2)) / (ta * sind_sp(bs)) - da(1) / sind_sp(bs)) / 2.0f;
    } else {
      e.e12 = ((d(1) - d(2)) / (tg * sind_sp(bs)) - da(3) / sind_sp(bs)) / 2.0f;
      e.e23 = ((d(3) - d(2)) / ta - da(1)) / 2.0f;
    }
    if (std::fabs(bs - 90.0f) > 0.01f) {
      const float s = 1.0f / tand_sp(bs);
      if (bc) {
        e.e33 += db * s;
        e.e23 += ((d(1) - d(2)) / tg - da(3)) * s / 2.0f;
        e.e13 += (d(1) - d(3) - da(1) * cosd_sp(al) + da(3) / tg) * s / 2.0f;
      } else {
        e.e11 += db * s;
        e.e12 += ((d(3) - d(2)) / ta - da(1)) * s / 2.0f;
        e.e13 += (d(3) - d(1) - da(3) * cosd_sp(ga) + da(1) / ta) * s / 2.0f;
      }
    }
    return e;
  }
  // CB, and CA for every other code.
  const bool cb = code == "CB";
  e.e11 = da(2) / tb + d(1);
  e.e22 = da(1) / ta + d(2);
  e.e33 = d(3);
  e.e12 = dg / 2.0f;
  if (cb) {
    e.e13 = ((d(1) - d(3)) / tb - da(2)) / 2.0f;
    e.e23 = ((d(2) - d(3)) / (ta * sind_sp(gs)) - da(1) / sind_sp(gs)) / 2.0f;
  } else {
    e.e13 = ((d(1) - d(3)) / (tb * sind_sp(gs)) - da(2) / sind_sp(gs)) / 2.0f;
    e.e23 = ((d(2) - d(3)) / ta - da(1)) / 2.0f;
  }
  if (std::fabs(gs - 90.0f) > 0.01f) {
    const float s = 1.0f / tand_sp(gs);
    if (cb) {
      e.e22 += dg * s;
      e.e12 += (d(1) - d(2) - da(1) * cosd_sp(al) + da(2) / tb) * s / 2.0f;
      e.e23 += ((d(1) - d(3)) / tb - da(2)) * s / 2.0f;
    } else {
      e.e11 += dg * s;
      e.e12 += (d(2) - d(1) - da(2) * cosd_sp(be) + da(1) / ta) * s / 2.0f;
      e.e13 += ((d(2) - d(3)) / ta - da(1)) * s / 2.0f;
    }
  }
  return e;
}

// Scales the tensor to its output units and names it.
void scale_and_name(mat3& t, bool expansion, const eos_cell_type& cell, std::string& name) {
  const float f = expansion ? 100000.0f : -1000.0f;
  for (float& x : t) x *= f;
  if (expansion) {
    name = "Thermal expansion x 10^5";
  } else {
    const std::string unit = tarn::trim(cell.common_eos.pscale_name);
    name = "Compressibility in units of inverse " +
           (tarn::is_blank(unit) ? std::string("pressure units") : unit) + " x 10^3";
  }
  name = tarn::cut(name, 60);
}

}  // namespace

float get_angle_eos_deriv(float p, float t, const eos_cell_type& cell, int i, bool direct,
                          std::string_view kind) {
  const bool in_p = pressure_kind(kind);
  tarn::farray<float, 11> x, y, y2, dy;
  for (int k = 1; k <= 11; ++k) {
    const float step = static_cast<float>(k - 6);
    x(k) = in_p ? p + 0.1f * step : t + 10.0f * step;
    const cell_metrics_type c =
        in_p ? get_params_cell(x(k), t, cell) : get_params_cell(p, x(k), cell);
    y(k) = direct ? c.angles(i) : c.rec_angles(i);
  }
  tarn_math_general::second_derivative(x, y, 11, y2);
  tarn_math_general::first_derivative(x, y, 11, y2, dy);
  return static_cast<float>(dy(6) * deg_to_rad);
}

float get_angle_deriv(float p, float t, const eos_cell_type& cell, int i, bool direct,
                      std::string_view kind) {
  const std::string code = detail::cell_system_code(cell);
  if (code == "MONO" && i != cell.unique) return 0.0f;
  if (code != "MONO" && code != "TRIC") return 0.0f;
  if (direct && cell.angle_eos.iangle > 0)
    return get_angle_poly_deriv(p, t, cell.angle_eos, i, kind);
  return get_angle_eos_deriv(p, t, cell, i, direct, kind);
}

void get_tensor_eos(float p, float t, const eos_cell_type& cell, std::string_view kind,
                    tarn_crystal_metrics::strain_tensor_type& tensor) {
  // Step 1.
  const std::string code = tarn::upper(tensor.frame_code);
  tarn_crystal_metrics::init_strain_tensor(tensor);
  tensor.frame_code = code;
  tensor.system = tarn::cut(cell.system, 40);
  // Step 2.
  const bool expansion = tarn::upper(kind.substr(0, 1)) == "T";
  // Step 3: the axial values of the edges.
  vec3 d;
  for (int i = 1; i <= 3; ++i) {
    axis_type axis;
    axis.ieos = i;
    // An error of any call of the sequence is kept, not cleared by the next.
    d(i) = keep_error([&] {
      return expansion ? get_alpha_cell(p, t, cell, axis) : -1.0f / get_mod_cell(p, t, cell, axis);
    });
  }
  mat3& prop = tensor.property;
  const std::string system = tarn::upper(tensor.system);
  // Step 4: orthogonal systems.
  if (system.find("TRIC") == std::string::npos && system.find("MONO") == std::string::npos) {
    for (int i = 1; i <= 3; ++i) prop(i, i) = d(i);
    scale_and_name(prop, expansion, cell, tensor.property_name);
    tarn_crystal_metrics::fix_tensor(prop, tensor.system);
    return;
  }
  // Step 5: monoclinic and triclinic cells.
  const cell_metrics_type c = keep_error([&] { return get_params_cell(p, t, cell); });
  vec3 da;
  for (int i = 1; i <= 3; ++i)
    da(i) = keep_error([&] { return get_angle_deriv(p, t, cell, i, true, kind); });
  const float db = keep_error([&] { return get_angle_deriv(p, t, cell, 2, false, kind); });
  const float dg = keep_error([&] { return get_angle_deriv(p, t, cell, 3, false, kind); });
  const elements e = frame_elements(code.substr(0, 2), d, da, db, dg, c);
  // Step 6.
  prop(1, 1) = e.e11;
  prop(2, 2) = e.e22;
  prop(3, 3) = e.e33;
  prop(1, 2) = prop(2, 1) = e.e12;
  prop(1, 3) = prop(3, 1) = e.e13;
  prop(2, 3) = prop(3, 2) = e.e23;
  // Steps 7 and 8.
  scale_and_name(prop, expansion, cell, tensor.property_name);
  tarn_crystal_metrics::fix_tensor(prop, tensor.system);
  tarn_math_general::diagonalize_symm(prop, 3, tensor.property_eigen, tarn::mview<float>(tensor.evec));
  tarn_crystal_metrics::orient_eigenvectors(tensor.property_eigen, tensor.evec);
  tarn_crystal_metrics::calc_paxes_angles(tensor, c, 3);
}

}  // namespace tarn_eos
