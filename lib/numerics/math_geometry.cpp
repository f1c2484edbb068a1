// tarn_math_3d: planes through points, centroids, barycentres and polyhedron
// volumes.
#include "numerics/math_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "numerics/math_3d.hpp"
#include "numerics/math_predicates.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace tarn_math_3d {

using tarn::darray;
using tarn::dmatrix;
using tarn::farray;
using tarn::fmatrix;
using tarn::mview;
using tarn_math_general::euclidean_norm;

namespace {

using vec3 = farray<float, 3>;
using dvec3 = farray<double, 3>;

constexpr const char* fit_failure = "Error in Get_Plane_From_Points Procedure!";
constexpr int newton_steps = 100;     // bound of the eigenvalue refinement
constexpr int refine_cycles = 201;    // bound of the weighted refinement
constexpr int perturbed_passes = 200;

// Points held by an n x 3 array (rows are points) or a 3 x n one (columns).
int rows_held(int n, mview<const float> a) { return a.cols() < 3 ? 0 : std::min(n, a.rows()); }
int cols_held(int n, mview<const float> a) { return a.rows() < 3 ? 0 : std::min(n, a.cols()); }

vec3 minus(const vec3& u, const vec3& v) {
  return vec3{{u(1) - v(1), u(2) - v(2), u(3) - v(3)}};
}

float length(const vec3& v) { return euclidean_norm(3, v); }

vec3 scaled(const vec3& v, float s) { return vec3{{v(1) * s, v(2) * s, v(3) * s}}; }

dvec3 minus(const dvec3& u, const dvec3& v) {
  return dvec3{{u(1) - v(1), u(2) - v(2), u(3) - v(3)}};
}

double length(const dvec3& v) { return std::sqrt(tarn::dot_product(v, v)); }

dvec3 scaled(const dvec3& v, double s) { return dvec3{{v(1) * s, v(2) * s, v(3) * s}}; }

vec3 row_of(mview<const float> a, int k) { return vec3{{a(k, 1), a(k, 2), a(k, 3)}}; }

vec3 col_of(mview<const float> a, int k) { return vec3{{a(1, k), a(2, k), a(3, k)}}; }

fmatrix<float, 3, 3> from_rows(const vec3& r1, const vec3& r2, const vec3& r3) {
  fmatrix<float, 3, 3> w;
  for (int j = 1; j <= 3; ++j) {
    w(1, j) = r1(j);
    w(2, j) = r2(j);
    w(3, j) = r3(j);
  }
  return w;
}

// Solution of w x = rhs by Cramer's rule, with det = determ_a_r(w).
vec3 cramer(const fmatrix<float, 3, 3>& w, const vec3& rhs, float det) {
  vec3 x;
  for (int j = 1; j <= 3; ++j) {
    auto wj = w;
    for (int i = 1; i <= 3; ++i) wj(i, j) = rhs(i);
    x(j) = determ_a_r(wj) / det;
  }
  return x;
}

// Area of the convex polygon spanned by the coplanar vertices r(idx) (plane
// of unit normal nrm): their convex hull in plane coordinates by Andrew's
// monotone chain (Andrew 1979), so that vertices inside the face or on its
// edges add nothing, then the shoelace sum.
double polygon_area(const darray<dvec3>& r, const std::vector<int>& idx, const dvec3& nrm) {
  // In-plane axes: e1 towards the first vertex that differs from the first.
  const dvec3& origin = r(idx.front());
  dvec3 e1;
  double l1 = 0.0;
  for (int k : idx) {
    e1 = minus(r(k), origin);
    l1 = length(e1);
    if (l1 > 0.0) break;
  }
  if (!(l1 > 0.0)) return 0.0;
  e1 = scaled(e1, 1.0 / l1);
  const dvec3 e2 = cross_product_dp(nrm, e1);
  std::vector<std::pair<double, double>> pts;
  for (int k : idx) {
    const dvec3 q = minus(r(k), origin);
    pts.emplace_back(tarn::dot_product(q, e1), tarn::dot_product(q, e2));
  }
  std::sort(pts.begin(), pts.end());
  const auto turn = [](const std::pair<double, double>& o, const std::pair<double, double>& a,
                       const std::pair<double, double>& b) {
    return (a.first - o.first) * (b.second - o.second) -
           (a.second - o.second) * (b.first - o.first);
  };
  // Lower hull left to right, then upper hull right to left.
  std::vector<std::pair<double, double>> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t floor = hull.size();
    for (std::size_t k = 0; k < pts.size(); ++k) {
      const auto& p = pass == 0 ? pts[k] : pts[pts.size() - 1 - k];
      while (hull.size() >= floor + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0.0)
        hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();  // the end point starts the other chain
  }
  double twice_area = 0.0;
  for (std::size_t k = 0; k < hull.size(); ++k) {
    const auto& pa = hull[k];
    const auto& pb = hull[(k + 1) % hull.size()];
    twice_area += pa.first * pb.second - pa.second * pb.first;
  }
  return std::fabs(twice_area) / 2.0;
}

// Next number of the additive sign generator; the state moves on by one.
float next_sign_number() {
  float g = sign_gen_r1 + sign_gen_r2 + sign_gen_r3;
  if (sign_gen_r2 < 5.0e7f) g += 1357.0f;
  for (int t = 0; t < 2 && g >= 1.0e8f; ++t) g -= 1.0e8f;
  sign_gen_r1 = sign_gen_r2;
  sign_gen_r2 = sign_gen_r3;
  sign_gen_r3 = g;
  return g;
}

// Starting normal of n > 3 points (unit length) and their mean m; false when
// no plane comes out (collinear points).
bool starting_normal(int n, const dmatrix<float>& p, vec3& u, vec3& m) {
  // Step 1. Mean and scatter sums about it.
  get_baricentre(n, p, m);
  float sxx = 0.0f, sxy = 0.0f, sxz = 0.0f, syy = 0.0f, syz = 0.0f, szz = 0.0f;
  for (int k = 1; k <= n; ++k) {
    const float dx = p(k, 1) - m(1);
    const float dy = p(k, 2) - m(2);
    const float dz = p(k, 3) - m(3);
    sxx += dx * dx;
    sxy += dx * dy;
    sxz += dx * dz;
    syy += dy * dy;
    syz += dy * dz;
    szz += dz * dz;
  }
  // Step 2. Points sharing one coordinate.
  constexpr float tiny = std::numeric_limits<float>::min();
  const auto nil = [](float x) { return std::fabs(x) <= tiny; };
  if (nil(sxx) && nil(sxy) && nil(sxz)) {
    u = vec3{{1.0f, 0.0f, 0.0f}};
  } else if (nil(sxy) && nil(syy) && nil(syz)) {
    u = vec3{{0.0f, 1.0f, 0.0f}};
  } else if (nil(sxz) && nil(syz) && nil(szz)) {
    u = vec3{{0.0f, 0.0f, 1.0f}};
  } else {
    // Step 3. Smallest eigenvalue v of S: the smaller root of
    // tr v^2 - mm v + dt = 0, refined by Newton steps on det(S - v I).
    const float tr = sxx + syy + szz;
    const float mm = (sxx * syy - sxy * sxy) + (sxx * szz - sxz * sxz) + (syy * szz - syz * syz);
    const float dt = determ_a_r(from_rows(vec3{{sxx, sxy, sxz}}, vec3{{sxy, syy, syz}},
                                          vec3{{sxz, syz, szz}}));
    float v = 0.0f;
    if (!(std::fabs(dt) < eps)) {
      // The quadratic drops the v^3 term, so points far from flat can leave
      // it without a real root.  Newton then starts from 0, which lies below
      // every eigenvalue of the positive semi-definite S: on a polynomial
      // with real roots only it climbs monotonically to the smallest one.
      const float disc = mm * mm - 4.0f * tr * dt;
      const bool no_root = disc < 0.0f;
      v = no_root ? 0.0f : (mm - std::sqrt(disc)) / (2.0f * tr);
      if (no_root || std::fabs(v) >= eps) {
        const auto f = [&](float x) { return -x * x * x + tr * x * x - mm * x + dt; };
        for (int step = 0; step < newton_steps && std::fabs(f(v)) > eps; ++step) {
          const float slope = -3.0f * v * v + 2.0f * tr * v - mm;
          if (slope == 0.0f) break;
          v -= f(v) / slope;
        }
      }
    }
    // The eigenvector is parallel to every cross product of two rows of
    // S - v I; the one of rows 2 and 1 vanishes for normals perpendicular to z,
    // so the longest of the three is taken, turned to the side of that one.
    const vec3 r1{{sxx - v, sxy, sxz}};
    const vec3 r2{{sxy, syy - v, syz}};
    const vec3 r3{{sxz, syz, szz - v}};
    const vec3 c21{{sxz * (syy - v) - sxy * syz, syz * (sxx - v) - sxy * sxz,
                    sxy * sxy - (syy - v) * (sxx - v)}};
    const vec3 c13 = cross_product_sp(r1, r3);
    const vec3 c32 = cross_product_sp(r3, r2);
    u = c21;
    float best = length(c21);
    for (const vec3& c : {c13, c32}) {
      const float l = length(c);
      if (l > best) {
        best = l;
        u = tarn::dot_product(c, c21) < 0.0f ? scaled(c, -1.0f) : c;
      }
    }
  }
  // Step 4.
  const float len = length(u);
  if (!(len > 0.0f)) return false;
  u = scaled(u, 1.0f / len);
  return true;
}

// One plane fit to the n working points p with esds e: unit normal u and
// D = u . p0 for a point p0 of the plane.  False when no plane comes out.
bool fit_plane(int n, const dmatrix<float>& p, const dmatrix<float>& e, vec3& u, float& big_d) {
  if (n == 3) {
    const vec3 p1 = row_of(p, 1);
    const vec3 c = cross_product_sp(minus(row_of(p, 2), p1), minus(row_of(p, 3), p1));
    const float len = length(c);
    if (!(len > 0.0f)) return false;
    u = scaled(c, 1.0f / len);
    big_d = tarn::dot_product(u, p1);
    return true;
  }
  vec3 m;
  if (!starting_normal(n, p, u, m)) return false;

  // Weighted refinement: inverse iteration on the weighted scatter matrix,
  // with the weights of the current normal.
  darray<float> w(n);
  for (int cycle = 1; cycle <= refine_cycles; ++cycle) {
    // Step 1. Inverse variances of the distances, scaled to sum to n; a zero
    // variance, or weights beyond the float range, make the cycle unweighted.
    bool weighted = true;
    float wsum = 0.0f;
    for (int k = 1; k <= n && weighted; ++k) {
      const float s1 = u(1) * e(k, 1);
      const float s2 = u(2) * e(k, 2);
      const float s3 = u(3) * e(k, 3);
      const float var = s1 * s1 + s2 * s2 + s3 * s3;
      if (!(var > 0.0f)) {
        weighted = false;
      } else {
        w(k) = 1.0f / var;
        wsum += w(k);
      }
    }
    if (weighted && std::isfinite(wsum)) {
      const float wmean = wsum / static_cast<float>(n);
      for (int k = 1; k <= n; ++k) w(k) /= wmean;
    } else {
      w.fill(1.0f);
    }
    // Step 2. Weighted scatter matrix about the weighted mean.
    float sw = 0.0f;
    vec3 swx;
    fmatrix<float, 3, 3> swxx;
    for (int k = 1; k <= n; ++k) {
      sw += w(k);
      for (int i = 1; i <= 3; ++i) {
        swx(i) += w(k) * p(k, i);
        for (int j = 1; j <= 3; ++j) swxx(i, j) += w(k) * p(k, i) * p(k, j);
      }
    }
    fmatrix<float, 3, 3> s;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s(i, j) = swxx(i, j) - swx(i) * swx(j) / sw;
    // Step 3. Singular: the normal stays.
    if (std::fabs(determ_a_r(s)) <= eps / 10.0f) {
      big_d = tarn::dot_product(u, m);
      return true;
    }
    // Step 4. One step of inverse iteration.
    const auto inv = invert_sp(s);
    vec3 un;
    for (int i = 1; i <= 3; ++i) un(i) = inv(i, 1) * u(1) + inv(i, 2) * u(2) + inv(i, 3) * u(3);
    un = scaled(un, 1.0f / length(un));
    // Steps 5 and 6. Converged, or out of cycles: the plane through the
    // weighted mean.
    bool converged = true;
    for (int i = 1; i <= 3; ++i)
      if (!(std::fabs(std::fabs(un(i)) - std::fabs(u(i))) < eps)) converged = false;
    if (converged || cycle == refine_cycles) {
      u = un;
      big_d = tarn::dot_product(u, scaled(swx, 1.0f / sw));
      return true;
    }
    u = un;
  }
  return true;  // not reached: the last cycle returns
}

}  // namespace

void get_plane_from_3points(const vec3& p1, const vec3& p2, const vec3& p3, float& a, float& b,
                            float& c, float& d) {
  const vec3 nrm = cross_product_sp(minus(p2, p1), minus(p3, p1));
  const float len = length(nrm);
  if (!(len > 0.0f)) {
    a = b = c = d = 0.0f;
    return;
  }
  a = nrm(1) / len;
  b = nrm(2) / len;
  c = nrm(3) / len;
  d = -(a * p2(1) + b * p2(2) + c * p2(3));
}

void get_plane_from_points(int n, mview<const float> points, mview<const float> esds,
                           farray<float, 4>& plane, farray<float, 4>* plane_esd,
                           std::optional<std::string_view> mode,
                           const fmatrix<float, 3, 3>* metric) {
  // Step 1.
  init_err_math3d();
  plane.fill(0.0f);
  if (plane_esd) plane_esd->fill(0.0f);
  n = std::min(rows_held(n, points), rows_held(n, esds));
  // Step 2.
  if (n < 3) {
    set_err_math3d("The number of Points is less than 3!");
    return;
  }
  // Step 3.
  char kind = ' ';
  if (mode) {
    const std::string m = tarn::adjustl(*mode);
    if (!m.empty()) kind = m[0];
  }
  const bool fractional = kind == 'F' || kind == 'f';
  if (fractional && metric == nullptr) {
    set_err_math3d(
        "You need pass the Metric array to convert Fractional to Orthogonal coordinates!");
    return;
  }
  // Step 4. Cartesian working points and esds.
  dmatrix<float> work(n, 3);
  dmatrix<float> werr(n, 3);
  for (int k = 1; k <= n; ++k) {
    for (int i = 1; i <= 3; ++i) {
      if (fractional) {
        const auto& mt = *metric;
        work(k, i) = mt(i, 1) * points(k, 1) + mt(i, 2) * points(k, 2) + mt(i, 3) * points(k, 3);
        werr(k, i) = std::fabs(mt(i, 1)) * esds(k, 1) + std::fabs(mt(i, 2)) * esds(k, 2) +
                     std::fabs(mt(i, 3)) * esds(k, 3);
      } else {
        work(k, i) = points(k, i);
        werr(k, i) = esds(k, i);
      }
    }
  }
  const dmatrix<float> base = work;

  // Step 5. Pass 0 on the points as given, passes 1 to 200 on points shifted
  // by +-0.001 esd.  A plane is the same with (-u, -D): each shifted fit is
  // turned to the side of pass 0 before it is compared.
  const float threshold = eps / 10.0f;
  vec3 u0;
  float d0 = 0.0f;
  farray<float, 4> sums;
  for (int pass = 0; pass <= perturbed_passes; ++pass) {
    vec3 u;
    float big_d = 0.0f;
    if (!fit_plane(n, work, werr, u, big_d)) {
      set_err_math3d(fit_failure);
      return;
    }
    if (pass == 0) {
      u0 = u;
      d0 = big_d;
    } else {
      if (tarn::dot_product(u, u0) < 0.0f) {
        u = scaled(u, -1.0f);
        big_d = -big_d;
      }
      const float diff[4] = {u(1) - u0(1), u(2) - u0(2), u(3) - u0(3), big_d - d0};
      for (int i = 1; i <= 4; ++i)
        if (std::fabs(diff[i - 1]) > threshold) sums(i) += diff[i - 1] * diff[i - 1];
    }
    if (pass < perturbed_passes) {
      for (int k = 1; k <= n; ++k)
        for (int i = 1; i <= 3; ++i) {
          const float shift = 0.001f * werr(k, i);
          work(k, i) = next_sign_number() >= 5.0e7f ? base(k, i) + shift : base(k, i) - shift;
        }
    }
  }
  // Step 9. Root mean square change of 200 shifts of 0.001 esd, scaled to one
  // esd: 1000 / sqrt(200).
  plane = farray<float, 4>{{u0(1), u0(2), u0(3), -d0}};
  if (plane_esd) {
    for (int i = 1; i <= 4; ++i)
      (*plane_esd)(i) = sums(i) > 1.0e-8f ? 70.71068f * std::sqrt(sums(i)) : 0.0f;
  }
}

void get_baricentre(int n, mview<const float> points, vec3& mean,
                    std::optional<mview<const float>> esds, vec3* esd_mean) {
  // Step 1.
  init_err_math3d();
  if (esd_mean) esd_mean->fill(0.0f);
  n = rows_held(n, points);
  const bool with_esds = esds.has_value() && esd_mean != nullptr;
  if (with_esds) n = std::min(n, rows_held(n, *esds));
  // Step 2.
  if (n <= 0) {
    mean.fill(0.0f);
    set_err_math3d("Number of Points for Baricenter calculations was zero or negative!");
    return;
  }
  // Steps 3 and 4.
  const float count = static_cast<float>(n);
  for (int i = 1; i <= 3; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= n; ++k) s += points(k, i);
    mean(i) = s / count;
  }
  if (with_esds) {
    for (int i = 1; i <= 3; ++i) {
      float s = 0.0f;
      for (int k = 1; k <= n; ++k) s += std::fabs((*esds)(k, i));
      (*esd_mean)(i) = s / count;
    }
  }
}

void get_centroid_coord(int n, mview<const float> points, vec3& centre, vec3& mean) {
  // Step 1.
  init_err_math3d();
  centre.fill(0.0f);
  n = cols_held(n, points);
  mean.fill(0.0f);
  // Step 2.
  if (n < 3) {
    set_err_math3d("Centroid calculation needs 3 vertives as minimum");
    return;
  }
  const char* const singular = "Determinant is singular to calculate Centroid point";
  const vec3 p1 = col_of(points, 1);
  const vec3 p2 = col_of(points, 2);
  const vec3 p3 = col_of(points, 3);

  if (n == 3) {
    // Step 3. Circumcentre: the point of the triangle's plane on the two
    // perpendicular bisector planes of P1P2 and P1P3.
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    get_plane_from_3points(p1, p2, p3, a, b, c, d);
    const vec3 u = minus(p2, p1);
    const vec3 v = minus(p3, p1);
    if (length(cross_product_sp(u, v)) <= 1.0e-4f) {
      set_err_math3d("Imposible to define a Plane with the three given points ");
      return;
    }
    const float lu = length(u);
    if (lu <= 1.0e-4f) {
      set_err_math3d("Check your points! Seems that two of them are equal");
      return;
    }
    const float lv = length(v);
    if (lv <= 1.0e-4f) {
      set_err_math3d("Check your points! Seems that two of them are equal");
      return;
    }
    const vec3 nu = scaled(u, 1.0f / lu);
    const vec3 nv = scaled(v, 1.0f / lv);
    vec3 mid_u;
    vec3 mid_v;
    for (int i = 1; i <= 3; ++i) {
      mid_u(i) = p1(i) + u(i) / 2.0f;
      mid_v(i) = p1(i) + v(i) / 2.0f;
    }
    const float d2 = -tarn::dot_product(nu, mid_u);
    const float d3 = -tarn::dot_product(nv, mid_v);
    const auto w = from_rows(vec3{{a, b, c}}, nu, nv);
    const float det = determ_a_r(w);
    if (std::fabs(det) <= 1.0e-4f) {
      set_err_math3d(singular);
      return;
    }
    centre = cramer(w, vec3{{-d, -d2, -d3}}, det);
    for (int i = 1; i <= 3; ++i) mean(i) = (p1(i) + p2(i) + p3(i)) / 3.0f;
    return;
  }

  // Step 4. Least-squares sphere: the centred normal equations W c = T.
  float sx = 0.0f, sy = 0.0f, sz = 0.0f;
  float sxx = 0.0f, syy = 0.0f, szz = 0.0f, sxy = 0.0f, sxz = 0.0f, syz = 0.0f;
  float sx3 = 0.0f, sy3 = 0.0f, sz3 = 0.0f;
  float sxy2 = 0.0f, sxz2 = 0.0f, syx2 = 0.0f, syz2 = 0.0f, szx2 = 0.0f, szy2 = 0.0f;
  for (int k = 1; k <= n; ++k) {
    const float x = points(1, k);
    const float y = points(2, k);
    const float z = points(3, k);
    sx += x;
    sy += y;
    sz += z;
    sxx += x * x;
    syy += y * y;
    szz += z * z;
    sxy += x * y;
    sxz += x * z;
    syz += y * z;
    sx3 += x * x * x;
    sy3 += y * y * y;
    sz3 += z * z * z;
    sxy2 += x * (y * y);
    sxz2 += x * (z * z);
    syx2 += y * (x * x);
    syz2 += y * (z * z);
    szx2 += z * (x * x);
    szy2 += z * (y * y);
  }
  const float fn = static_cast<float>(n);
  const float q = sxx + syy + szz;
  fmatrix<float, 3, 3> w;
  w(1, 1) = sxx - sx * sx / fn;
  w(2, 2) = syy - sy * sy / fn;
  w(3, 3) = szz - sz * sz / fn;
  w(1, 2) = w(2, 1) = sxy - sx * sy / fn;
  w(1, 3) = w(3, 1) = sxz - sx * sz / fn;
  w(2, 3) = w(3, 2) = syz - sy * sz / fn;
  const vec3 t{{(sx3 - sx * q / fn + sxy2 + sxz2) / 2.0f, (sy3 - sy * q / fn + syx2 + syz2) / 2.0f,
                (sz3 - sz * q / fn + szx2 + szy2) / 2.0f}};
  const float det = determ_a_r(w);
  if (std::fabs(det) <= 1.0e-4f) {
    set_err_math3d(singular);
    return;
  }
  centre = cramer(w, t, det);
  mean = vec3{{sx / fn, sy / fn, sz / fn}};
}

float polyhedron_volume(int n, mview<const float> vertices, const vec3& interior) {
  // Step 1.
  init_err_math3d();
  n = rows_held(n, vertices);
  if (n < 4) {
    set_err_math3d("The number of vertices for polyhedron volume is less than 4");
    return 0.0f;
  }
  // Step 2. Vertices relative to the interior point, in double precision and
  // in units of size, the largest distance of a vertex from that point: no
  // product of lengths can then underflow or overflow, whatever the scale of
  // the vertices, and a polyhedron and any scaled copy of it take the same
  // decisions.  The differences of two single-precision numbers are exact
  // in double precision, so the tests below see the vertices as given.
  darray<dvec3> r(n);
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= 3; ++i)
      r(k)(i) = static_cast<double>(vertices(k, i)) - static_cast<double>(interior(i));
  double size = 0.0;
  for (int k = 1; k <= n; ++k) size = std::max(size, length(r(k)));
  if (!(size > 0.0) || !std::isfinite(size)) {
    set_err_math3d("The vertices of the polyhedron do not span a volume");
    return 0.0f;
  }
  for (int k = 1; k <= n; ++k) r(k) = scaled(r(k), 1.0 / size);
  // A plane within tol_h of the interior point passes through it; a vertex
  // within tol_d of a face plane lies in the face.  Both are far above the
  // double-precision rounding of these distances (about 1e-15) and far
  // below any thickness that single-precision vertices can give a solid
  // (their spacing is 6e-8 of a coordinate), so only vertices that lie in
  // one plane as given count as coplanar.
  constexpr double tol_h = 1.0e-12;
  constexpr double tol_d = 1.0e-12;

  // Step 3. A triple spans a face when no other vertex lies beyond its plane;
  // the face is every vertex in that plane, counted once, as the pyramid over
  // its polygon with apex at the interior point.
  double volume = 0.0;
  std::set<std::vector<int>> faces;
  std::vector<int> face;
  for (int i = 1; i <= n - 2; ++i) {
    for (int j = i + 1; j <= n - 1; ++j) {
      for (int k = j + 1; k <= n; ++k) {
        const dvec3 nrm = cross_product_dp(minus(r(j), r(i)), minus(r(k), r(i)));
        const double len = length(nrm);
        if (!(len > 0.0)) continue;  // collinear vertices span no plane
        const dvec3 unit = scaled(nrm, 1.0 / len);
        const double h = tarn::dot_product(r(i), unit);
        if (std::fabs(h) < tol_h) continue;
        face.assign({i, j, k});
        bool is_face = true;
        for (int m = 1; m <= n && is_face; ++m) {
          if (m == i || m == j || m == k) continue;
          // Positive on the side of the interior point.
          const double d = tarn::dot_product(minus(r(i), r(m)), unit);
          const double t = h < 0.0 ? -d : d;
          if (t < -tol_d) {
            is_face = false;
          } else if (std::fabs(t) <= tol_d) {
            face.push_back(m);
          }
        }
        if (!is_face) continue;
        std::sort(face.begin(), face.end());
        if (!faces.insert(face).second) continue;
        volume += polygon_area(r, face, unit) * std::fabs(h) / 3.0;
      }
    }
  }
  volume *= size * size * size;
  // Beyond the largest single-precision number, or below the smallest
  // normal one (which the programs flush to zero).
  if (!(volume <= std::numeric_limits<float>::max()) ||
      (volume > 0.0 && volume < std::numeric_limits<float>::min())) {
    set_err_math3d("The volume of the polyhedron is outside the single-precision range");
    return 0.0f;
  }
  return static_cast<float>(volume);
}

}  // namespace tarn_math_3d
