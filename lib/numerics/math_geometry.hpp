#pragma once
// tarn_math_3d: planes through points, centroids, barycentres and polyhedron
// volumes.  Everything is single precision.  Point arrays are n x 3 (element
// (k, i) is coordinate i of point k), except for get_centroid_coord, which
// takes 3 x n (element (i, k)).  Planes are a x + b y + c z + d = 0 with
// (a, b, c) of unit length.  Failures set err_math3d / err_math3d_mess.
// A count n beyond the points held by an array uses only the points it holds;
// an array without its three coordinates per point holds no points.

#include <optional>
#include <string_view>

#include "numerics/arrays.hpp"

namespace tarn_math_3d {

// ---- Module state ----------------------------------------------------------
// State (r1, r2, r3) of the pseudo-random sign generator of
// get_plane_from_points; it carries over from call to call.
inline float sign_gen_r1 = 32007780.0f;
inline float sign_gen_r2 = 23717810.0f;
inline float sign_gen_r3 = 52636372.0f;

// Plane through p1, p2, p3: normal (p2 - p1) x (p3 - p1) made unit, and d
// from p2.  Collinear or coincident points give the zero plane (0, 0, 0, 0).
// The error state is not touched.
void get_plane_from_3points(const tarn::farray<float, 3>& p1, const tarn::farray<float, 3>& p2,
                            const tarn::farray<float, 3>& p3, float& a, float& b, float& c,
                            float& d);

// Weighted least-squares plane through n >= 3 points with esds (both n x 3);
// with plane_esd, the esds of a, b, c, d estimated from 200 fits to points
// shifted by +-0.001 esd with the signs of the module's generator.  A mode
// whose first non-blank character is 'F' or 'f' takes points and esds as
// fractional and turns them Cartesian with metric (M x, |M| esd).  The error
// state is cleared on entry; on failure plane and plane_esd are zero.
// Collinear points define no plane and fail with "Error in
// Get_Plane_From_Points Procedure!".  A zero variance of a point's
// distance from the plane (zero esds) makes that refinement cycle unweighted.
void get_plane_from_points(int n, tarn::mview<const float> points, tarn::mview<const float> esds,
                           tarn::farray<float, 4>& plane,
                           tarn::farray<float, 4>* plane_esd = nullptr,
                           std::optional<std::string_view> mode = std::nullopt,
                           const tarn::fmatrix<float, 3, 3>* metric = nullptr);

// Mean of n points (n x 3); with both esds (n x 3) and esd_mean, the mean
// absolute esd per coordinate.  Clears the error state; n <= 0 fails with the
// mean (0, 0, 0).
void get_baricentre(int n, tarn::mview<const float> points, tarn::farray<float, 3>& mean,
                    std::optional<tarn::mview<const float>> esds = std::nullopt,
                    tarn::farray<float, 3>* esd_mean = nullptr);

// Centre of the circle through three points, or of the least-squares sphere
// (least sum of (|p - c|^2 - r^2)^2) through n > 3 points, and the mean point;
// points is 3 x n.  Clears the error state; on failure centre and mean are
// (0, 0, 0).
void get_centroid_coord(int n, tarn::mview<const float> points, tarn::farray<float, 3>& centre,
                        tarn::farray<float, 3>& mean);

// Volume of the convex polyhedron with the n vertices (n x 3) around the
// interior point: the sum over its faces of area x distance from the point
// / 3.  Faces may hold any number of coplanar vertices.  Computed in double
// precision in units of the polyhedron's size, so right at any scale.  Clears
// the error state; n < 4, vertices that all coincide with the interior point,
// and a volume outside the normal single-precision range fail with 0.
float polyhedron_volume(int n, tarn::mview<const float> vertices,
                        const tarn::farray<float, 3>& interior);

}  // namespace tarn_math_3d
