// tarn_crystal_metrics: the unit-cell record, its metric tensors and
// Cartesian frames, volumes with their deviations, and the crystal family.

#include "crystal/crystal_metrics.hpp"

#include <cmath>

#include "numerics/math_3d.hpp"
#include "numerics/math_general.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace tarn_crystal_metrics {

using tarn_math_general::acosd_sp;
using tarn_math_general::cosd_sp;
using tarn_math_general::sind_sp;

// Within this file only set_crystal_cell calls it. get_cryst_orthog_matrix and get_cryst_family
// set an error but never clear one, so a caller that tests err_crys after them must clear it
// beforehand.
void init_err_crys() {
  err_crys = false;
  err_crys_mess.clear();
}

// The last message wins: in set_crystal_cell a bad-cell report replaces an invalid frame code
// reported moments earlier.
void set_err_crys(std::string_view message) {
  err_crys = true;
  err_crys_mess = std::string(message.substr(0, 150));
}

// The padding to two characters makes c[1] readable for a one-letter code: "b" becomes "B " and is
// completed to "BC".
std::string frame_code_form(std::string_view code) {
  if (tarn::is_blank(code)) return "CA";
  const std::string c = tarn::fit(tarn::upper(tarn::adjustl(code)), 2);
  if (c[1] != ' ') return c;
  switch (c[0]) {
    case 'A': return "AC";
    case 'B': return "BC";
    default: return "CA";
  }
}

namespace {

// The volume derivatives are taken per radian, while the stored angle deviations are in degrees.
constexpr double deg_to_rad = 0.017453292519943295;

// 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma,
// in single precision.
float volume_factor(float ca, float cb, float cg) {
  // This is (V / abc) squared. For 90, 90, 120 it is 1 - 0.25 = 0.75, so V = 0.866 abc. It falls
  // to zero for coplanar edges and below zero for angles that cannot close: 60, 60, 150 gives
  // about -0.68.
  return 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
}

// The frame code as used: "CA", "AC", "BC", "BA" or "CB".  An unknown pair of
// letters reports and gives "CA".
std::string normalised_frame(std::optional<std::string_view> code) {
  const std::string c = frame_code_form(code ? *code : std::string_view());
  if (c == "CA" || c == "AC" || c == "BC" || c == "BA" || c == "CB") return c;
  set_err_crys("Invalid CarType in call to Get_Cryst_Orthog_Matrix. Reset to default");
  return "CA";
}

// Templated so that orthog_matrix has one body for both precisions; the vector type passed to
// angle_trig selects the overload. Callers unpack the members by position, so their order must not
// change.
template <class T>
struct trig {
  T ca, cb, cg, sa, sb, sg;
};

// Cosines and sines of alpha, beta, gamma.
trig<float> angle_trig(const vec3& ang) {
  return {cosd_sp(ang(1)), cosd_sp(ang(2)), cosd_sp(ang(3)),
          sind_sp(ang(1)), sind_sp(ang(2)), sind_sp(ang(3))};
}

trig<double> angle_trig(const dvec3& ang) {
  using tarn_math_general::cosd_dp;
  using tarn_math_general::sind_dp;
  return {cosd_dp(ang(1)), cosd_dp(ang(2)), cosd_dp(ang(3)),
          sind_dp(ang(1)), sind_dp(ang(2)), sind_dp(ang(3))};
}

bool all_finite(const mat3& m) {
  for (float x : m)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace

// Each off-diagonal element uses the angle between its two edges, whose index is the one missing
// from the pair: (1, 2) takes gamma. With a = 3, b = 4 and gamma = 60 it is 6. Given reciprocal
// lengths and angles, the same code yields the reciprocal tensor.
mat3 metrics(const vec3& l, const vec3& ang) {
  mat3 g;
  for (int i = 1; i <= 3; ++i) g(i, i) = l(i) * l(i);
  g(1, 2) = l(1) * l(2) * cosd_sp(ang(3));
  g(2, 1) = g(1, 2);
  g(1, 3) = l(1) * l(3) * cosd_sp(ang(2));
  g(3, 1) = g(1, 3);
  g(2, 3) = l(2) * l(3) * cosd_sp(ang(1));
  g(3, 2) = g(2, 3);
  return g;
}

void recip(const vec3& l, const vec3& ang, vec3& rl, vec3& rang, float& v, float& rv) {
  const auto [ca, cb, cg, sa, sb, sg] = angle_trig(ang);
  const float d = volume_factor(ca, cb, cg);
  // The absolute value keeps v real even when the angles cannot form a cell, so a finite volume
  // here does not show that the cell exists. set_crystal_cell finds that out from the frame matrix
  // instead.
  v = l(1) * l(2) * l(3) * std::sqrt(std::fabs(d));
  rv = 1.0f / v;
  // a* = b c sin(alpha) / V, and cyclically. For a = b = 4, c = 5, gamma = 120, V is 69.28 and a*
  // is 20 / 69.28 = 0.2887; gamma* has cosine 0.5, hence 60 degrees.
  rl(1) = l(2) * l(3) * sa / v;
  rl(2) = l(3) * l(1) * sb / v;
  rl(3) = l(1) * l(2) * sg / v;
  rang(1) = acosd_sp((cb * cg - ca) / (sb * sg));
  rang(2) = acosd_sp((cg * ca - cb) / (sg * sa));
  rang(3) = acosd_sp((ca * cb - cg) / (sa * sb));
}

namespace {

// Each branch puts one edge on its axis, a second in a coordinate plane, and gives the third the
// remainder through the cosine and sine of a reciprocal angle. For impossible angles that cosine
// exceeds 1 in size, the square root is NaN, and no error is set here.
template <class T>
void orthog_matrix(const tarn::farray<T, 3>& l, const tarn::farray<T, 3>& ang,
                   tarn::fmatrix<T, 3, 3>& m, std::optional<std::string_view> code) {
  const std::string frame = normalised_frame(code);
  const auto [ca, cb, cg, sa, sb, sg] = angle_trig(ang);
  const T a = l(1);
  const T b = l(2);
  const T c = l(3);
  // Each branch assigns six of the nine elements, so the other three rely on this reset.
  m = tarn::fmatrix<T, 3, 3>{};
  // c lies on z and b in the yz plane, which leaves x along a*. For a = b = 4, gamma = 120, cgr is
  // 0.5, and the columns become a = (3.464, -2, 0) and b = (0, 4, 0), whose product is -8 = 16 cos
  // 120.
  if (frame == "CA") {
    const T cgr = (ca * cb - cg) / (sa * sb);
    const T sgr = std::sqrt(T(1) - cgr * cgr);
    m(1, 1) = a * sb * sgr;
    m(2, 1) = -a * sb * cgr;
    m(3, 1) = a * cb;
    m(2, 2) = b * sa;
    m(3, 2) = b * ca;
    m(3, 3) = c;
  } else if (frame == "AC") {
    // a lies on x and b in the xy plane, so z is along c*.
    const T car = (cb * cg - ca) / (sb * sg);
    const T sar = std::sqrt(T(1) - car * car);
    m(1, 1) = a;
    m(1, 2) = b * cg;
    m(2, 2) = b * sg;
    m(1, 3) = c * cb;
    m(2, 3) = -c * sb * car;
    m(3, 3) = c * sb * sar;
  } else if (frame == "BC") {
    // b lies on y and a in the xy plane, so z is again along c*.
    const T cbr = (cg * ca - cb) / (sg * sa);
    const T sbr = std::sqrt(T(1) - cbr * cbr);
    m(1, 1) = a * sg;
    m(2, 1) = a * cg;
    m(2, 2) = b;
    m(1, 3) = -c * sa * cbr;
    m(2, 3) = c * ca;
    m(3, 3) = c * sa * sbr;
  } else if (frame == "BA") {
    // b lies on y and c in the yz plane, so x is along a*.
    const T cbr = (cg * ca - cb) / (sg * sa);
    const T sbr = std::sqrt(T(1) - cbr * cbr);
    m(1, 1) = a * sg * sbr;
    m(2, 1) = a * cg;
    m(3, 1) = -a * sg * cbr;
    m(2, 2) = b;
    m(2, 3) = c * ca;
    m(3, 3) = c * sa;
  } else {  // CB
    // c lies on z and a in the xz plane, so y is along b*.
    const T cgr = (ca * cb - cg) / (sa * sb);
    const T sgr = std::sqrt(T(1) - cgr * cgr);
    m(1, 1) = a * sb;
    m(3, 1) = a * cb;
    m(1, 2) = -b * sa * cgr;
    m(2, 2) = b * sa * sgr;
    m(3, 2) = b * ca;
    m(3, 3) = c;
  }
}

}  // namespace

void get_cryst_orthog_matrix(const vec3& l, const vec3& ang, mat3& m,
                             std::optional<std::string_view> code) {
  orthog_matrix(l, ang, m, code);
}

void get_cryst_orthog_matrix(const dvec3& l, const dvec3& ang, dmat3& m,
                             std::optional<std::string_view> code) {
  orthog_matrix(l, ang, m, code);
}

// The order matters: recip needs the defaulted angles, and the deviation and both metric tensors
// need its results. When the first check refuses the cell, the lengths, angles, reciprocal values
// and frame matrix are already overwritten, but volume_std, GD, GR and the BL matrices keep their
// old contents, so test err_crys before using the record.
void set_crystal_cell(const vec3& lengths, const vec3& angles, cell_metrics_type& cell,
                      std::optional<std::string_view> code, const std::optional<vec3>& s_lengths,
                      const std::optional<vec3>& s_angles) {
  init_err_crys();
  if (s_lengths && s_angles) {
    cell.lengths_std = *s_lengths;
    cell.angles_std = *s_angles;
  } else {
    cell.lengths_std = vec3{};
    cell.angles_std = vec3{};
  }
  cell.lengths = lengths;
  // Zero and negative angles also become 90. A NaN fails the comparison, is stored as it is, and
  // is refused below.
  for (int i = 1; i <= 3; ++i) cell.angles(i) = angles(i) < 1.0e-5f ? 90.0f : angles(i);

  recip(cell.lengths, cell.angles, cell.rec_lengths, cell.rec_angles, cell.volume,
        cell.rec_volume);

  get_cryst_orthog_matrix(cell.lengths, cell.angles, cell.Cr_Orth_cel, code);
  cell.frame_code = code ? tarn::cut(*code, 2) : std::string("CA");

  // Angles that cannot form a cell (or a length or angle that is not a
  // number) leave the frame matrix with NaN elements, which the singularity
  // test of the inversion does not see; they are reported the same way.
  // An edge that is not positive or an angle of 180 degrees or more gives a
  // left-handed frame or a negative volume with a regular matrix: refused too.
  bool impossible = false;
  // The negated comparisons are deliberate in effect: a NaN makes them true, whereas a plain <= 0
  // or >= 180 would let it pass.
  for (int i = 1; i <= 3; ++i)
    impossible = impossible || !(cell.lengths(i) > 0.0f) || !(cell.angles(i) < 180.0f);
  int ifail = 0;
  tarn_math_3d::matrix_inverse(cell.Cr_Orth_cel, cell.Orth_Cr_cel, ifail);
  if (impossible || ifail != 0 || !all_finite(cell.Cr_Orth_cel) || !all_finite(cell.Orth_Cr_cel)) {
    set_err_crys(" Bad cell parameters ");
    return;
  }

  cell.volume_std = cell_volume_sigma(cell);

  cell.GD = metrics(cell.lengths, cell.angles);
  cell.GR = metrics(cell.rec_lengths, cell.rec_angles);

  // Busing & Levy (1967), Acta Cryst. 22, 457: B has the reciprocal axes in
  // its columns in the frame x // a*, z // c, which is the frame CA.
  if (cell.frame_code == "CA") {
    // The rows of Orth_Cr_cel are the reciprocal axes in Cartesian components, so its transpose
    // has them in columns. The inverse of a transpose is the transpose of the inverse, which saves
    // an inversion.
    cell.BL_M = tarn::transpose(cell.Orth_Cr_cel);
    cell.BL_Minv = tarn::transpose(cell.Cr_Orth_cel);
    return;
  }
  // Also reached when the frame is CA but the stored code is not literally "CA", such as "C" or a
  // blank, because frame_code keeps the caller's text. B is then built directly: a* on x, b* in
  // the xy plane.
  const vec3& rl = cell.rec_lengths;
  const vec3& ra = cell.rec_angles;
  cell.BL_M = mat3{};
  cell.BL_M(1, 1) = rl(1);
  cell.BL_M(1, 2) = rl(2) * cosd_sp(ra(3));
  cell.BL_M(1, 3) = rl(3) * cosd_sp(ra(2));
  cell.BL_M(2, 2) = rl(2) * sind_sp(ra(3));
  cell.BL_M(2, 3) = -rl(3) * sind_sp(ra(2)) * cosd_sp(cell.angles(1));
  cell.BL_M(3, 3) = 1.0f / cell.lengths(3);
  tarn_math_3d::matrix_inverse(cell.BL_M, cell.BL_Minv, ifail);
  if (ifail != 0) set_err_crys(" Bad cell parameters ");
}

// Adds squared relative deviations and scales by the stored volume, so volume and lengths must be
// filled and the lengths nonzero. Edges of 10 with deviations of 0.01 and right angles give r =
// 3e-6 and 1000 * 0.001732 = 1.732.
float cell_volume_sigma(const cell_metrics_type& cell) {
  const vec3& l = cell.lengths;
  const vec3& sl = cell.lengths_std;
  const vec3& sang = cell.angles_std;
  const float sum_l = std::fabs(sl(1)) + std::fabs(sl(2)) + std::fabs(sl(3));
  const float sum_a = std::fabs(sang(1)) + std::fabs(sang(2)) + std::fabs(sang(3));
  if (sum_l < 1.0e-5f && sum_a < 1.0e-5f) return 0.0f;

  float r = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    const float q = sl(i) / l(i);
    r += q * q;
  }
  if (sum_a > 1.0e-5f) {
    // dV/V = sin(t_i) (cos t_i - cos t_j cos t_k) / D dt_i, D the squared
    // volume factor of the angles.
    double c[3];
    double s[3];
    for (int i = 0; i < 3; ++i) {
      const double t = static_cast<double>(cell.angles(i + 1)) * deg_to_rad;
      c[i] = std::cos(t);
      s[i] = std::sin(t);
    }
    const double d = 1.0 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2.0 * c[0] * c[1] * c[2];
    double ra = 0.0;
    for (int i = 0; i < 3; ++i) {
      // j and k are the other two angles in cyclic order. At three right angles the cosines
      // vanish, so angle deviations add practically nothing to first order.
      const int j = (i + 1) % 3;
      const int k = (i + 2) % 3;
      const double st = static_cast<double>(sang(i + 1)) * deg_to_rad;
      const double term = s[i] * (c[i] - c[j] * c[k]) / d;
      ra += st * st * term * term;
    }
    r = static_cast<float>(static_cast<double>(r) + ra);
  }
  return cell.volume * std::sqrt(r);
}

// With no absolute value under the root, unlike recip, a negative factor shows up as NaN.
float volume_from_cell(const vec3& l, const vec3& ang) {
  const float d = volume_factor(cosd_sp(ang(1)), cosd_sp(ang(2)), cosd_sp(ang(3)));
  return l(1) * l(2) * l(3) * std::sqrt(d);
}

void volume_sigma_from_cell(const vec3& l, const vec3& ang, const vec3& sl, const vec3& sang,
                            float& v, float& sv) {
  v = 0.0f;
  sv = 0.0f;
  const float d = volume_factor(cosd_sp(ang(1)), cosd_sp(ang(2)), cosd_sp(ang(3)));
  const float sqd = std::sqrt(d);
  v = l(1) * l(2) * l(3) * sqd;
  const float sum_l = std::fabs(sl(1)) + std::fabs(sl(2)) + std::fabs(sl(3));
  const float sum_a = std::fabs(sang(1)) + std::fabs(sang(2)) + std::fabs(sang(3));
  // v is already set at this point, so a cell without deviations returns its volume with sv = 0.
  if (sum_l < 1.0e-5f && sum_a < 1.0e-5f) return;

  const float t1 = sl(1) * l(2) * l(3) * sqd;
  const float t2 = sl(2) * l(1) * l(3) * sqd;
  const float t3 = sl(3) * l(1) * l(2) * sqd;
  double sum = static_cast<double>(t1 * t1) + static_cast<double>(t2 * t2) +
               static_cast<double>(t3 * t3);
  double c[3];
  double s[3];
  for (int i = 0; i < 3; ++i) {
    const double t = static_cast<double>(ang(i + 1)) * deg_to_rad;
    c[i] = std::cos(t);
    s[i] = std::sin(t);
  }
  const double abc = static_cast<double>(l(1)) * l(2) * l(3);
  const double sqdd =
      std::sqrt(1.0 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2.0 * c[0] * c[1] * c[2]);
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    // This is the derivative of abc sqrt(D) times the deviation in radians. For abc = 1000, angles
    // 90, 90, 120 and a gamma deviation of 0.1, it is -0.5 * 0.1 * 1000 * 0.01745 = -0.873;
    // squaring removes the sign.
    const double term =
        (c[i] - c[j] * c[k]) * static_cast<double>(sang(i + 1)) * abc * s[i] / sqdd * deg_to_rad;
    sum += term * term;
  }
  sv = std::sqrt(static_cast<float>(sum));
}

void get_cryst_family(const cell_params& p, std::string& family, std::string& symbol,
                      std::string& system) {
  family.clear();
  symbol.clear();
  system.clear();
  // One absolute tolerance serves both lengths and degrees.
  auto eq = [](float x, float y) { return std::fabs(x - y) <= 1.0e-4f; };
  const float a = p(1);
  const float b = p(2);
  const float c = p(3);
  const float alpha = p(4);
  const float beta = p(5);
  const float gamma = p(6);
  const bool a90 = eq(alpha, 90.0f);
  const bool b90 = eq(beta, 90.0f);
  const bool g90 = eq(gamma, 90.0f);
  // Counts the edges equal to a, with a itself included: 5, 5, 7 gives 2 and 5, 5, 5 gives 3.
  const int n = 1 + (eq(b, a) ? 1 : 0) + (eq(c, a) ? 1 : 0);

  auto take = [&](const char* f, const char* s, const char* y) {
    family = f;
    symbol = s;
    system = y;
  };
  // Right angles are recognised against 90 degrees itself, and the hexagonal
  // family needs alpha = beta = 90 and gamma = 120: an angle is never judged
  // by its distance from alpha alone where the family asks for 90 or 120.
  bool ok = true;
  // The tests run from most to least right angles, and each branch relies on the earlier ones
  // having failed.
  if (a90 && b90 && g90) {
    if (n == 1)
      take("Orthorhombic", "o", "Orthorhombic");
    else if (n == 2 && eq(b, a))
      take("Tetragonal", "t", "Tetragonal");
    else if (n == 3)
      take("Cubic", "c", "Cubic");
    else
      ok = false;
  } else if (a90 && b90) {
    if (eq(gamma, 120.0f) && eq(b, a))
      take("Hexagonal", "h", "Hexagonal");
    else
      take("Monoclinic", "m", "Monoclinic");
  } else if (a90 && g90) {
    take("Monoclinic", "m", "Monoclinic");
  } else if (eq(beta, alpha) && eq(gamma, alpha)) {
    // Three equal angles other than 90 with equal edges are the rhombohedral cell: hexagonal
    // family, trigonal system.
    if (n == 3)
      take("Hexagonal", "h", "Trigonal");
    else
      ok = false;
  } else if (eq(beta, alpha) && !a90) {
    take("Monoclinic", "m", "Monoclinic");
  } else if (eq(gamma, alpha)) {
    ok = false;
  } else {
    take("Triclinic", "a", "Triclinic");
  }
  // take was not called in these cases, so the texts stay empty.
  if (!ok) set_err_crys(" Error obtaining Crystal Familiy");
}

}  // namespace tarn_crystal_metrics
