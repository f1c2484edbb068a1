/*
 * Checks the 3x3 matrix and 3-vector routines: inverses, products, determinants, rotations and
 * changes of coordinates, in the number types each one supports. Stated cases fix signs,
 * conventions and limits, while random cases with fixed seeds compare results with an independent
 * calculation or with a round trip. The error state and eps are global to the routines under test,
 * so tests that depend on them set them first, and those that change eps restore it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/math_3d.hpp"

namespace m3 = tarn_math_3d;
using tarn::farray;
using tarn::fmatrix;

namespace {

// Lets a matrix be written row by row as on paper, whatever order fmatrix stores it in. The lists
// count from 0 and the matrix from 1, hence the shifts; r must hold three rows of three.
template <class T>
fmatrix<T, 3, 3> rows3(const std::vector<std::vector<T>>& r) {
  fmatrix<T, 3, 3> m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = r[i - 1][j - 1];
  return m;
}

// Matrix times column vector in the element type itself, so small whole numbers give exact results
// that can be compared with EXPECT_EQ.
template <class T>
farray<T, 3> times(const fmatrix<T, 3, 3>& m, const farray<T, 3>& w) {
  farray<T, 3> y;
  for (int i = 1; i <= 3; ++i) y(i) = m(i, 1) * w(1) + m(i, 2) * w(2) + m(i, 3) * w(3);
  return y;
}

// Determinant by cofactor expansion along the first row, in double.
template <class T>
double cofactor_det(const fmatrix<T, 3, 3>& a) {
  // Each element is widened before it is multiplied, so the products do not overflow int or round
  // to float.
  auto x = [&](int i, int j) { return static_cast<double>(a(i, j)); };
  return x(1, 1) * (x(2, 2) * x(3, 3) - x(2, 3) * x(3, 2)) -
         x(1, 2) * (x(2, 1) * x(3, 3) - x(2, 3) * x(3, 1)) +
         x(1, 3) * (x(2, 1) * x(3, 2) - x(2, 2) * x(3, 1));
}

// Scaling all nine elements by s scales the determinant by s cubed, which is how the tests reach
// determinants near 1e-20 with ordinary matrices.
fmatrix<float, 3, 3> scaled(const fmatrix<float, 3, 3>& m, float s) {
  auto r = m;
  for (float& x : r) x *= s;
  return r;
}

// Puts eps back when the scope ends, also when a test leaves early, so a changed tolerance cannot
// reach other tests.
struct EpsGuard {
  float saved = m3::eps;
  ~EpsGuard() { m3::set_eps(saved); }
};

const float pi_f = 3.14159265f;

}  // namespace

// The singular limit of 1e-20 is approached from both sides: with elements scaled by 1e-7,
// determinant 5 becomes 5e-21 and is flagged, while 100 becomes 1e-19 and is inverted. A flagged
// matrix still returns its adjugate, undivided. For rows 1..9 the first element is 5*9 - 6*8 = -3.
TEST(Math3dInverse, MatrixInverseFlagsSingularMatrices) {
  const auto unit = rows3<float>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  const auto m123 = rows3<float>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  const auto det5 = rows3<float>({{1, 2, 0}, {0, 1, 2}, {1, 0, 1}});     // det 5
  const auto det100 = rows3<float>({{5, 1, 0}, {0, 5, 1}, {0, 0, 4}});  // det 100
  struct Case {
    const char* name;
    fmatrix<float, 3, 3> a;
    int flag;
    std::optional<fmatrix<float, 3, 3>> b;  // expected B; otherwise A B = I
  };
  const std::vector<Case> cases = {
      {"unit matrix", unit, 0, unit},
      {"rows 1..9, det 0", m123, 1, rows3<float>({{-3, 6, -3}, {6, -12, 6}, {-3, 6, -3}})},
      {"det 5e-21", scaled(det5, 1e-7f), 1, std::nullopt},
      {"det 1e-19", scaled(det100, 1e-7f), 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from a failure shows that a successful inversion clears both the flag and the
    // message.
    m3::set_err_math3d("an earlier failure");
    fmatrix<float, 3, 3> b;
    // A value that no expected matrix contains, so an element left unwritten shows up.
    b.fill(77.0f);
    int flag = -1;
    m3::matrix_inverse(c.a, b, flag);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(m3::err_math3d, c.flag == 1);
    EXPECT_EQ(m3::err_math3d_mess, c.flag == 1 ? "Singular Matrix: inversion imposible" : "");
    if (c.b) {
      EXPECT_EQ(b, *c.b);
    } else if (c.flag == 1) {
      // B is the adjugate: A B = det I with det below 1e-20.
      const double det = cofactor_det(c.a);
      // Confirms that the case really lies below the limit after rounding to float; otherwise the
      // check of the adjugate would test the wrong branch.
      EXPECT_NEAR(det, 5e-21, 1e-26);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          double s = 0.0;
          for (int k = 1; k <= 3; ++k) s += static_cast<double>(c.a(i, k)) * b(k, j);
          EXPECT_NEAR(s, i == j ? det : 0.0, 1e-26) << i << "," << j;
        }
    } else {
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          double s = 0.0;
          for (int k = 1; k <= 3; ++k) s += static_cast<double>(c.a(i, k)) * b(k, j);
          // A has elements near 1e-7 and B near 1e7, but their products are of order 1, so an
          // ordinary float tolerance fits.
          EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-6) << i << "," << j;
        }
    }
  }
  // The error state outlives the test, so it is cleared for whatever runs next.
  m3::init_err_math3d();
}

// Unlike matrix_inverse, these return zeros instead of the adjugate and report nothing. The
// determinant of rows 1..9 is -3 + 12 - 9, exactly 0 in both precisions, so no rounding decides
// the branch.
TEST(Math3dInverse, InvertGivesZerosForSingularAndLeavesTheErrorState) {
  const auto m123 = rows3<float>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  const auto m123d = rows3<double>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Both starting states are needed: one shows that no error is raised, the other that an existing
  // error is not cleared.
  for (bool preset : {false, true}) {
    SCOPED_TRACE(preset);
    m3::init_err_math3d();
    if (preset) m3::set_err_math3d("kept");
    EXPECT_EQ(m3::invert_sp(m123), (fmatrix<float, 3, 3>{}));
    EXPECT_EQ(m3::invert_dp(m123d), (fmatrix<double, 3, 3>{}));
    EXPECT_EQ(m3::err_math3d, preset);
    EXPECT_EQ(m3::err_math3d_mess, preset ? "kept" : "");
  }
  m3::init_err_math3d();
  // 1e-30 is far below the 1e-20 threshold of matrix_inverse but a normal
  // number: invert_sp still inverts.
  const auto tiny = rows3<float>({{1e-10f, 0, 0}, {0, 1e-10f, 0}, {0, 0, 1e-10f}});
  // Each diagonal cofactor is 1e-20, and dividing by the determinant 1e-30 gives 1e10.
  const auto inv = m3::invert_sp(tiny);
  EXPECT_FLOAT_EQ(inv(1, 1), 1e10f);
  EXPECT_EQ(inv(1, 2), 0.0f);
}

// Multiplying back tests the inverse without a second inversion routine, in float and in double on
// the same matrices.
TEST(Math3dInverse, RandomMatricesTimesTheirInverseGiveTheUnitMatrix) {
  std::mt19937 gen(31337);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int tested = 0;
  while (tested < 40) {
    fmatrix<float, 3, 3> a;
    for (float& x : a) x = u(gen);
    // Rejected draws do not count towards the 40. Dividing by a determinant near 0 would magnify
    // rounding beyond the fixed tolerances below.
    if (std::fabs(cofactor_det(a)) < 0.1) continue;  // keep the condition moderate
    ++tested;
    SCOPED_TRACE(tested);
    fmatrix<double, 3, 3> ad;
    // Copies the storage directly, which is right because both matrices have the same layout;
    // float to double is exact, so both precisions start from the same values.
    for (int k = 0; k < 9; ++k) ad.v[k] = a.v[k];
    fmatrix<float, 3, 3> b;
    int flag = -1;
    m3::matrix_inverse(a, b, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m3::invert_sp(a), b);  // the same adjugate and divisions
    const auto bd = m3::invert_dp(ad);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double s = 0.0, sd = 0.0;
        for (int k = 1; k <= 3; ++k) {
          s += static_cast<double>(a(i, k)) * b(k, j);
          sd += ad(i, k) * bd(k, j);
        }
        // The sums are formed in double, so the error measured is that of the inverse itself:
        // about 1e-5 is allowed in float and 1e-13 in double.
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-5) << i << "," << j;
        EXPECT_NEAR(sd, i == j ? 1.0 : 0.0, 1e-13) << i << "," << j;
      }
  }
}

TEST(Math3dProducts, CrossProductsOfAllTypes) {
  EXPECT_EQ(m3::cross_product_sp({{1, 0, 0}}, {{0, 1, 0}}), (farray<float, 3>{{0, 0, 1}}));
  // First component 2*6 - 3*5 = -3, second 3*4 - 1*6 = 6, third 1*5 - 2*4 = -3.
  EXPECT_EQ(m3::cross_product_sp({{1, 2, 3}}, {{4, 5, 6}}), (farray<float, 3>{{-3, 6, -3}}));
  EXPECT_EQ(m3::cross_product_dp({{0, 0, 1}}, {{1, 0, 0}}), (farray<double, 3>{{0, 1, 0}}));
  EXPECT_EQ(m3::cross_product_in({{1, 2, 3}}, {{4, 5, 6}}), (farray<int, 3>{{-3, 6, -3}}));
  EXPECT_EQ(m3::cross_product_in({{2, -1, 0}}, {{2, -1, 0}}), (farray<int, 3>{}));
  // Plain complex products: i times i is -1 (a conjugating product gives +1).
  using cf = std::complex<float>;
  using cd = std::complex<double>;
  const cf i1(0, 1);
  EXPECT_EQ(m3::cross_product_cmpl_sp({{i1, 0, 0}}, {{0, i1, 0}}),
            (farray<cf, 3>{{0.0f, 0.0f, -1.0f}}));
  const cd i2(0, 1);
  // Only the first component is non-zero: (1+i) times i is -1+i. Conjugating either factor would
  // change it.
  EXPECT_EQ(m3::cross_product_cmpl_dp({{0, cd(1, 1), 0}}, {{0, 0, i2}}),
            (farray<cd, 3>{{cd(-1, 1), 0.0, 0.0}}));
}

// M(v) w = w x v for the cross-product matrix of every type.
TEST(Math3dProducts, CrossProductMatrixGivesWCrossV) {
  // With v along z and w along x, w x v is -y. The opposite order would give +y, so this case
  // fixes the sign convention.
  const auto m = m3::mat_cross_sp({{0, 0, 1}});
  EXPECT_EQ(times(m, farray<float, 3>{{1, 0, 0}}), (farray<float, 3>{{0, -1, 0}}));
  const std::vector<std::pair<farray<int, 3>, farray<int, 3>>> pairs = {
      {{{1, 2, 3}}, {{4, 5, 6}}}, {{{-2, 0, 7}}, {{3, -1, 1}}}, {{{0, 0, 1}}, {{1, 0, 0}}}};
  for (const auto& [v, w] : pairs) {
    // The arguments are swapped on purpose: the matrix is built from v, but v is the second factor
    // of the product.
    EXPECT_EQ(times(m3::mat_cross_in(v), w), m3::cross_product_in(w, v));
    farray<float, 3> vf, wf;
    farray<double, 3> vd, wd;
    farray<std::complex<float>, 3> vc, wc;
    farray<std::complex<double>, 3> vz, wz;
    for (int k = 1; k <= 3; ++k) {
      vf(k) = static_cast<float>(v(k));
      wf(k) = static_cast<float>(w(k));
      vd(k) = v(k);
      wd(k) = w(k);
      // The complex vectors mix v and w in their real and imaginary parts, so a stray conjugation
      // would show. All parts are small whole numbers, which keeps the exact comparisons below
      // valid in float.
      vc(k) = {static_cast<float>(v(k)), static_cast<float>(-w(k))};
      wc(k) = {static_cast<float>(w(k)), static_cast<float>(v(k))};
      vz(k) = {static_cast<double>(v(k)), 1.0};
      wz(k) = {2.0, static_cast<double>(w(k))};
    }
    EXPECT_EQ(times(m3::mat_cross_sp(vf), wf), m3::cross_product_sp(wf, vf));
    EXPECT_EQ(times(m3::mat_cross_dp(vd), wd), m3::cross_product_dp(wd, vd));
    EXPECT_EQ(times(m3::mat_cross_cmpl_sp(vc), wc), m3::cross_product_cmpl_sp(wc, vc));
    EXPECT_EQ(times(m3::mat_cross_cmpl_dp(vz), wz), m3::cross_product_cmpl_dp(wz, vz));
  }
}

// Element (i,j) is u(i) times v(j), so the second row is 2 times (4,5,6). A transposed result
// would have 8 at (1,2) instead of 5.
TEST(Math3dProducts, TensorProductColumnsAreUScaledByV) {
  EXPECT_EQ(m3::tensor_product_in({{1, 2, 3}}, {{4, 5, 6}}),
            rows3<int>({{4, 5, 6}, {8, 10, 12}, {12, 15, 18}}));
  EXPECT_EQ(m3::tensor_product_sp({{1, 2, 3}}, {{4, 5, 6}}),
            rows3<float>({{4, 5, 6}, {8, 10, 12}, {12, 15, 18}}));
  EXPECT_EQ(m3::tensor_product_dp({{1, 0, -1}}, {{0.5, 2, 0}}),
            rows3<double>({{0.5, 2, 0}, {0, 0, 0}, {-0.5, -2, 0}}));
  using cf = std::complex<float>;
  // No conjugation: i times i gives -1 at (1,1), where a conjugating product would give +1.
  const auto t = m3::tensor_product_cmpl_sp({{cf(0, 1), 1, 0}}, {{cf(0, 1), cf(2, 0), 0}});
  EXPECT_EQ(t(1, 1), cf(-1, 0));
  EXPECT_EQ(t(1, 2), cf(0, 2));
  EXPECT_EQ(t(2, 1), cf(0, 1));
  using cd = std::complex<double>;
  EXPECT_EQ(m3::tensor_product_cmpl_dp({{cd(0, 1), 0, 0}}, {{cd(0, -1), 0, 0}})(1, 1), cd(1, 0));
}

// The determinants against an independent cofactor expansion along the first
// row; determ_v_* of rows a, b, c equals determ_a_* of that matrix.
TEST(Math3dProducts, DeterminantsMatchACofactorExpansion) {
  std::mt19937 gen(99);
  // With elements up to 9 in size the determinant is at most 6 * 729 = 4374 in size, so the
  // expansion in double is exact and the cast to int below loses nothing.
  std::uniform_int_distribution<int> ui(-9, 9);
  std::uniform_real_distribution<float> uf(-2.0f, 2.0f);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    fmatrix<int, 3, 3> ai;
    fmatrix<float, 3, 3> af;
    for (int& x : ai) x = ui(gen);
    for (float& x : af) x = uf(gen);
    farray<int, 3> ri[3];
    farray<float, 3> rf[3];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        // The same rows go to the routine taking three vectors, so both forms must agree with one
        // reference value.
        ri[i - 1](j) = ai(i, j);
        rf[i - 1](j) = af(i, j);
      }
    const double di = cofactor_det(ai);
    EXPECT_EQ(m3::determ_a_i(ai), static_cast<int>(di));
    EXPECT_EQ(m3::determ_v_i(ri[0], ri[1], ri[2]), static_cast<int>(di));
    const double df = cofactor_det(af);
    EXPECT_NEAR(m3::determ_a_r(af), df, 1e-5);
    EXPECT_NEAR(m3::determ_v_r(rf[0], rf[1], rf[2]), df, 1e-5);
  }
  EXPECT_EQ(m3::determ_v_i({{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}), 1);
  // Exchanging two rows of the unit matrix changes the sign, which a routine returning the
  // magnitude would miss.
  EXPECT_EQ(m3::determ_v_i({{0, 1, 0}}, {{1, 0, 0}}, {{0, 0, 1}}), -1);
}

// Integer products whose exact value leaves the 32-bit range set the error
// state and return zeros, never a wrapped value; those that fit are exact
// even where a 32-bit intermediate would overflow.
TEST(Math3dProducts, IntegerProductsOutsideThe32BitRangeSetTheErrorState) {
  constexpr int big = 2147483647;
  // Written as a difference because 2147483648 does not fit an int, so the literal with a minus
  // sign would have a wider type.
  constexpr int low = -2147483647 - 1;
  using iv = farray<int, 3>;
  // The operands b and c are left at zero or used as the routine needs; expected is read only when
  // overflows is false, and lists tensor elements row by row.
  struct Case {
    const char* what;
    iv a, b, c;
    bool overflows;
    std::vector<long long> expected;  // the exact result where it fits
  };
  // kind by the name's first letter: x cross, v determ_v_i, a determ_a_i (rows a, b, c), t tensor
  const std::vector<Case> cases = {
      {"x (2^31-1)^2 - 1", {{big, 1, 0}}, {{1, big, 0}}, {}, true, {}},
      {"x -(2^31)^2", {{low, 0, 0}}, {{0, low, 0}}, {}, true, {}},
      {"x 2^16 x 2^16 - 2^32", {{65536, 65536, 0}}, {{65536, 65535, 0}}, {}, false, {0, 0, -65536}},
      {"x 2^31-1 fits", {{big, 0, 0}}, {{0, 1, 0}}, {}, false, {0, 0, big}},
      {"v diagonal 2^31-1", {{big, 0, 0}}, {{0, big, 0}}, {{0, 0, big}}, true, {}},
      {"v rows near 2^31", {{big, 1, 0}}, {{1, big, 0}}, {{0, 0, 1}}, true, {}},
      {"v -(-2^31)", {{low, 0, 0}}, {{0, -1, 0}}, {{0, 0, 1}}, true, {}},
      {"v -2^31 fits", {{low, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, false, {low}},
      {"v 2^32 - 2^32 + 7", {{65536, 65536, 0}}, {{65536, 65536, 7}}, {{0, 0, 1}}, false, {0}},
      {"a diagonal 2^31-1", {{big, 0, 0}}, {{0, big, 0}}, {{0, 0, big}}, true, {}},
      {"a rows near 2^31", {{big, 1, 0}}, {{1, big, 0}}, {{0, 0, 1}}, true, {}},
      {"a 2^31-1 fits", {{big, 5, 0}}, {{0, 1, 0}}, {{3, 0, 1}}, false, {big}},
      {"t 2^16 2^16", {{65536, 1, 1}}, {{65536, 1, 1}}, {}, true, {}},
      {"t -2^31 times -1", {{low, 1, 1}}, {{-1, 1, 1}}, {}, true, {}},
      {"t 46340^2 fits", {{46340, 1, -2}}, {{46340, 3, 0}}, {}, false,
       {2147395600, 139020, 0, 46340, 3, 0, -92680, -6, 0}},
  };
  // Only the final value decides. In the third case 65536*65535 - 65536*65536 passes through
  // numbers near 2^32 but ends at -65536, which fits. The diagonal of 2^31-1 gives about 2^93,
  // beyond even 64 bits, and must still be caught. For squares the edge is 46340: its square is
  // 2147395600, while that of 46341 is already too large.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, since an overflow in the case before would otherwise make this one
    // look like a failure.
    m3::init_err_math3d();
    std::vector<long long> got;
    switch (c.what[0]) {
      case 'x': {
        const iv w = m3::cross_product_in(c.a, c.b);
        got = {w(1), w(2), w(3)};
        break;
      }
      case 'v':
        got = {m3::determ_v_i(c.a, c.b, c.c)};
        break;
      case 'a':
        // Passes a, b and c as rows, so determ_a_i meets the same matrix as determ_v_i does.
        got = {m3::determ_a_i(rows3<int>({{c.a(1), c.a(2), c.a(3)},
                                          {c.b(1), c.b(2), c.b(3)},
                                          {c.c(1), c.c(2), c.c(3)}}))};
        break;
      default: {
        const auto t = m3::tensor_product_in(c.a, c.b);
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) got.push_back(t(i, j));
      }
    }
    EXPECT_EQ(m3::err_math3d, c.overflows);
    if (c.overflows) {
      EXPECT_FALSE(m3::err_math3d_mess.empty());
      // One element out of range clears the whole result: in the 2^16 tensor case only (1,1)
      // overflows, yet all nine must be 0.
      for (long long x : got) EXPECT_EQ(x, 0);
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
  // -(-2^31) has no 32-bit value either.
  m3::init_err_math3d();
  // The matrix holds each component with both signs, so a single -2^31 is enough to make it fail,
  // and all elements come back zero.
  EXPECT_EQ(m3::mat_cross_in({{low, 0, 0}}), (fmatrix<int, 3, 3>{}));
  EXPECT_TRUE(m3::err_math3d);
}

// The length is taken after the transformation: (1,1,0) becomes (2,1,0) under the second matrix,
// giving the square root of 5 and not of 2.
TEST(Math3dProducts, LengthOfATransformedVector) {
  EXPECT_EQ(m3::veclength(rows3<float>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), {{3, 4, 12}}), 13.0f);
  EXPECT_FLOAT_EQ(m3::veclength(rows3<float>({{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}), {{1, 1, 0}}),
                  std::sqrt(5.0f));
  // A v, not A^T v: (0,1,0) through rows (1,2,0),(0,0,0),(0,0,0) gives (2,0,0).
  EXPECT_EQ(m3::veclength(rows3<float>({{1, 2, 0}, {0, 0, 0}, {0, 0, 0}}), {{0, 1, 0}}), 2.0f);
}

// The sense is anticlockwise seen from the positive end of the axis: x goes to y about z, y to z
// about x, and z to x about y. The last is the one most easily reversed. For 30 degrees about z,
// (2,0,0) becomes (2 cos 30, 2 sin 30), that is (1.732, 1, 0).
TEST(Math3dRotations, AnticlockwiseAboutEachAxis) {
  using Rot = farray<float, 3> (*)(const farray<float, 3>&, float);
  struct Case {
    const char* name;
    Rot f;
    farray<float, 3> x;
    float angle;
    farray<float, 3> expected;
  };
  const std::vector<Case> cases = {
      {"oz 90", m3::rotate_oz, {{1, 0, 0}}, 90.0f, {{0, 1, 0}}},
      {"oz -90", m3::rotate_oz, {{1, 0, 7}}, -90.0f, {{0, -1, 7}}},
      {"ox 90", m3::rotate_ox, {{5, 1, 0}}, 90.0f, {{5, 0, 1}}},
      {"oy 90", m3::rotate_oy, {{0, 3, 1}}, 90.0f, {{1, 3, 0}}},
      {"oy 180", m3::rotate_oy, {{1, 2, 0}}, 180.0f, {{-1, 2, 0}}},
      {"oz 30", m3::rotate_oz, {{2, 0, 0}}, 30.0f, {{std::sqrt(3.0f), 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto y = c.f(c.x, c.angle);
    // A quarter turn has no exact binary angle in radians, so components that should be 0 may keep
    // a tiny remainder.
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(y(k), c.expected(k), 2e-7f) << k;
  }
  // The component along the axis is copied; the length is kept.
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(-10.0f, 10.0f);
  for (int trial = 0; trial < 20; ++trial) {
    const farray<float, 3> x{{u(gen), u(gen), u(gen)}};
    // Covers -360 to 360 degrees, so negative angles and all quadrants occur.
    const float ang = 36.0f * u(gen);
    const auto rx = m3::rotate_ox(x, ang);
    const auto ry = m3::rotate_oy(x, ang);
    const auto rz = m3::rotate_oz(x, ang);
    EXPECT_EQ(rx(1), x(1));
    EXPECT_EQ(ry(2), x(2));
    EXPECT_EQ(rz(3), x(3));
    const auto len = [](const farray<float, 3>& v) {
      return std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
    };
    EXPECT_NEAR(len(rx), len(x), 1e-5f);
    EXPECT_NEAR(len(ry), len(x), 1e-5f);
    EXPECT_NEAR(len(rz), len(x), 1e-5f);
  }
}

// Theta is measured from +z and phi from +x towards +y, negative for negative y. Where an angle is
// undefined it must be 0: both at the origin, phi on the z axis. So (0,0,-2) gives theta 180 and
// phi 0.
TEST(Math3dCoordinates, SphericalStatedCases) {
  struct Case {
    farray<double, 3> x;
    std::optional<std::string_view> mode;
    double r, theta, phi;
  };
  const std::vector<Case> cases = {
      {{{0, 0, 0}}, "D", 0, 0, 0},
      {{{0, 0, 0}}, std::nullopt, 0, 0, 0},
      {{{0, 0, -2}}, "D", 2, 180, 0},
      {{{0, 0, 3}}, std::nullopt, 3, 0, 0},
      {{{1, 1, 0}}, "D", std::sqrt(2.0), 90, 45},
      {{{-1, 0, 1}}, std::nullopt, std::sqrt(2.0), 0.25 * std::numbers::pi, std::numbers::pi},
      {{{0, -1, 0}}, "d", 1, 90, -90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x(1) << " " << c.x(2) << " " << c.x(3));
    double r = -1, theta = -1, phi = -1;
    m3::get_spheric_coord_dp(c.x, r, theta, phi, c.mode);
    EXPECT_DOUBLE_EQ(r, c.r);
    EXPECT_NEAR(theta, c.theta, 1e-12);
    EXPECT_NEAR(phi, c.phi, 1e-12);
    float rs = -1, ts = -1, ps = -1;
    const farray<float, 3> xs{{static_cast<float>(c.x(1)), static_cast<float>(c.x(2)),
                               static_cast<float>(c.x(3))}};
    m3::get_spheric_coord_sp(xs, rs, ts, ps, c.mode);
    EXPECT_FLOAT_EQ(rs, static_cast<float>(c.r));
    // Floats near 180 are about 1.5e-5 apart, so this tolerance accepts only exactly 180 for the
    // point on the negative z axis.
    EXPECT_NEAR(ts, c.theta, 1e-5);
    EXPECT_NEAR(ps, c.phi, 1e-5);
  }
}

// Under the default eps of 1e-5, x and y of 1e-6 count as lying on the axis, so phi is 0, but rho
// keeps its true value of 1.41e-6. Lowering eps to 1e-7 brings back the real azimuth of -45
// degrees. Both precisions follow the same eps.
TEST(Math3dCoordinates, CylindricalAzimuthUsesEps) {
  EpsGuard guard;
  float rho = -1, phi = -1, z = -1;
  m3::get_cylindr_coord_sp({{1e-6f, -1e-6f, 5}}, rho, phi, z);
  EXPECT_EQ(phi, 0.0f);
  EXPECT_FLOAT_EQ(rho, 1.4142135e-6f);
  EXPECT_EQ(z, 5.0f);
  double rd = -1, pd = -1, zd = -1;
  m3::get_cylindr_coord_dp({{1e-6, -1e-6, 5}}, rd, pd, zd);
  EXPECT_EQ(pd, 0.0);
  m3::set_eps(1e-7f);
  m3::get_cylindr_coord_sp({{1e-6f, -1e-6f, 5}}, rho, phi, z);
  EXPECT_FLOAT_EQ(phi, -pi_f / 4);
  m3::get_cylindr_coord_dp({{1e-6, -1e-6, 5}}, rd, pd, zd);
  EXPECT_DOUBLE_EQ(pd, -std::numbers::pi / 4);
  m3::set_eps_default();
  EXPECT_EQ(m3::eps, 1e-5f);
}

// Only the first character of a present mode counts: 'D' or 'd' is degrees.
TEST(Math3dCoordinates, AngleModeTexts) {
  // The angles passed in or expected below follow the degrees flag. A routine that read the mode
  // text differently would take 90 as radians, or pi/2 as degrees, and miss the expected point.
  struct Case {
    std::optional<std::string_view> mode;
    bool degrees;
  };
  const std::vector<Case> cases = {
      {"degrees", true}, {"Deg", true}, {"d", true},  {"R", false},
      {"x", false},      {std::nullopt, false}, {"", false}, {" d", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode ? std::string("'") + std::string(*c.mode) + "'" : "absent");
    float rho, phi, z;
    m3::get_cylindr_coord_sp({{0, 2, 1}}, rho, phi, z, c.mode);
    // The point (0,2,1) lies on the y axis side, so its azimuth is a quarter turn: 90 or pi/2.
    EXPECT_FLOAT_EQ(phi, c.degrees ? 90.0f : pi_f / 2);
    farray<double, 3> x;
    m3::get_cart_from_cylin_dp(2.0, c.degrees ? 90.0 : std::numbers::pi / 2, 1.0, x, c.mode);
    EXPECT_NEAR(x(1), 0.0, 1e-15);
    EXPECT_NEAR(x(2), 2.0, 1e-15);
    farray<float, 3> xs;
    // Theta of a quarter turn and phi of a half turn put the unit vector at (-1,0,0), so both
    // angles have to be read in the right unit.
    m3::get_cart_from_spher_sp(1.0f, c.degrees ? 90.0f : pi_f / 2, c.degrees ? 180.0f : pi_f,
                               xs, c.mode);
    EXPECT_NEAR(xs(1), -1.0f, 1e-6f);
    EXPECT_NEAR(xs(3), 0.0f, 1e-6f);
  }
}

// Cartesian -> cylindrical / spherical -> Cartesian in both precisions and
// both modes.
TEST(Math3dCoordinates, ConversionsRoundTrip) {
  std::mt19937 gen(8);
  // Coordinates of both signs reach every quadrant of the azimuth, where a plain arctangent of y/x
  // would return the opposite point.
  std::uniform_real_distribution<double> u(-5.0, 5.0);
  for (int trial = 0; trial < 30; ++trial) {
    const farray<double, 3> x{{u(gen), u(gen), u(gen)}};
    const farray<float, 3> xs{
        {static_cast<float>(x(1)), static_cast<float>(x(2)), static_cast<float>(x(3))}};
    // Each pair of calls gets the same mode, since the angles in between carry no unit of their
    // own.
    for (std::optional<std::string_view> mode : {std::optional<std::string_view>("Deg"),
                                                 std::optional<std::string_view>()}) {
      SCOPED_TRACE(testing::Message() << trial << (mode ? " deg" : " rad"));
      double a, b, c;
      farray<double, 3> y;
      m3::get_cylindr_coord_dp(x, a, b, c, mode);
      m3::get_cart_from_cylin_dp(a, b, c, y, mode);
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(y(k), x(k), 1e-13);
      m3::get_spheric_coord_dp(x, a, b, c, mode);
      m3::get_cart_from_spher_dp(a, b, c, y, mode);
      // A round trip alone would pass if both directions shared a wrong convention; the stated
      // cases above are what fix the angles.
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(y(k), x(k), 1e-13);

      float as, bs, cs;
      farray<float, 3> ys;
      m3::get_cylindr_coord_sp(xs, as, bs, cs, mode);
      m3::get_cart_from_cylin_sp(as, bs, cs, ys, mode);
      // Floats near 5 are about 5e-7 apart, so this allows some ten rounding steps across the two
      // conversions.
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(ys(k), xs(k), 5e-6f);
      m3::get_spheric_coord_sp(xs, as, bs, cs, mode);
      m3::get_cart_from_spher_sp(as, bs, cs, ys, mode);
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(ys(k), xs(k), 5e-6f);
    }
  }
}
