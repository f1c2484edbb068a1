#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "numerics/math_3d.hpp"
#include "numerics/math_linsys.hpp"

namespace m3 = tarn_math_3d;
using tarn::farray;
using tarn::fmatrix;

namespace {

using Rows = std::vector<std::vector<int>>;

struct Solution {
  std::vector<float> c, f;
  std::vector<int> p;
};

template <class T, int N>
std::vector<T> vec(const farray<T, N>& a) {
  return std::vector<T>(a.begin(), a.end());
}

template <int R, int C>
fmatrix<int, R, C> imat(const Rows& w) {
  fmatrix<int, R, C> m;
  for (int i = 1; i <= R; ++i)
    for (int j = 1; j <= C; ++j) m(i, j) = w[i - 1][j - 1];
  return m;
}

template <int N>
farray<float, N> fvec(const std::vector<float>& t) {
  farray<float, N> a;
  for (int i = 1; i <= N; ++i) a(i) = t[i - 1];
  return a;
}

// Calls the solver of the shape of w (outputs preset to junk, error preset).
Solution solve(const Rows& w, const std::vector<float>& t) {
  m3::set_err_math3d("an earlier failure");
  const auto rows = w.size();
  const auto cols = w[0].size();
  if (cols == 2) {
    farray<float, 2> c, f;
    farray<int, 2> p;
    c.fill(9.0f);
    f.fill(9.0f);
    p.fill(9);
    if (rows == 1) {
      m3::resolv_sist_1x2({w[0][0], w[0][1]}, t[0], c, f, p);
    } else {
      m3::resolv_sist_2x2(imat<2, 2>(w), fvec<2>(t), c, f, p);
    }
    return {vec(c), vec(f), vec(p)};
  }
  farray<float, 3> c, f;
  farray<int, 3> p;
  c.fill(9.0f);
  f.fill(9.0f);
  p.fill(9);
  if (rows == 1) {
    m3::resolv_sist_1x3({w[0][0], w[0][1], w[0][2]}, t[0], c, f, p);
  } else if (rows == 2) {
    m3::resolv_sist_2x3(imat<2, 3>(w), fvec<2>(t), c, f, p);
  } else {
    m3::resolv_sist_3x3(imat<3, 3>(w), fvec<3>(t), c, f, p);
  }
  return {vec(c), vec(f), vec(p)};
}

std::string w_text(const Rows& w) {
  std::string s;
  for (const auto& r : w) {
    s += "(";
    for (std::size_t j = 0; j < r.size(); ++j) s += (j ? "," : "") + std::to_string(r[j]);
    s += ")";
  }
  return s;
}

}  // namespace

// The documented cases of every solver, the tolerance boundaries (strict in
// 1x2, 1x3 and 3x3, inclusive in 2x2 and 2x3) and the error messages.
TEST(ResolvSist, SolutionsAndErrors) {
  struct Case {
    Rows w;
    std::vector<float> t;
    std::vector<float> c, f;
    std::vector<int> p;
    std::string err;  // expected message; empty: no error
  };
  const std::string full = "Inconsistent case ax+by+cz=t (1x3)";
  const std::vector<Case> cases = {
      // 1x2
      {{{0, 0}}, {1e-6f}, {0, 0}, {1, 1}, {1, 2}, ""},
      {{{0, 0}}, {1e-5f}, {}, {}, {}, "Inconsistent solution (1x2)"},
      {{{2, -4}}, {1}, {0, -0.25f}, {1, 0.5f}, {1, 1}, ""},
      {{{0, 4}}, {1}, {0, 0.25f}, {1, 0}, {1, 0}, ""},
      {{{4, 0}}, {1}, {0.25f, 0}, {0, 1}, {0, 2}, ""},
      // 1x3
      {{{1, 1, 1}}, {1}, {}, {}, {}, full},
      {{{0, 0, 0}}, {-1e-6f}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, ""},
      {{{0, 0, 0}}, {1e-5f}, {}, {}, {}, "Inconsistent solution (1 x 3)"},
      {{{0, 2, 0}}, {1}, {0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""},
      {{{0, 1, -1}}, {0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 2}, ""},
      // 2x2
      {{{0, 0}, {0, 0}}, {1e-5f, 0}, {0, 0}, {1, 1}, {1, 2}, ""},
      {{{0, 0}, {0, 0}}, {0, -2e-5f}, {}, {}, {}, "Inconsistent solution (2x2)"},
      {{{2, 1}, {1, 3}}, {1, 2}, {0.2f, 0.6f}, {0, 0}, {0, 0}, ""},
      {{{0, 0}, {2, 4}}, {9, 1}, {0, 0.25f}, {1, -0.5f}, {1, 1}, ""},   // zero row's t ignored
      {{{0, 2}, {0, 4}}, {1, 2}, {0, 0.5f}, {1, 0}, {1, 0}, ""},        // zero column
      {{{1, 2}, {2, 4}}, {1, 99}, {0, 0.5f}, {1, -0.5f}, {1, 1}, ""},   // row 2 dropped
      {{{0, 2}, {0, 4}}, {1, 5}, {0, 0.5f}, {1, 0}, {1, 0}, ""},        // zero column: row 1 wins
      // 2x3
      {{{0, 0, 0}, {0, 0, 0}}, {1e-5f, -1e-5f}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, ""},
      {{{0, 0, 0}, {0, 0, 0}}, {0, 1}, {}, {}, {}, "Inconsistent solution in (2x3)"},
      {{{0, 0, 0}, {0, 4, 0}}, {7, 2}, {0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""},
      {{{0, 2, 0}, {0, 4, 0}}, {1, 5}, {0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""},  // row 1 wins
      // row 1 lacks x: k(y) = 1 - (2 * 1) div 3 = 1, so x is the free parameter
      {{{0, 2, 3}, {1, 1, 1}}, {3, 2}, {0, 3, -1}, {1, -3, 2}, {1, 1, 1}, ""},
      {{{1, 0, 2}, {3, 0, 1}}, {1, 2}, {0.6f, 0, 0.2f}, {0, 1, 0}, {0, 2, 0}, ""},
      {{{0, 0, 0}, {1, 2, 3}}, {0, 1}, {}, {}, {}, full},
      {{{1, 2, 3}, {4, 5, 6}}, {1, 1}, {}, {}, {}, full},
      // common variable z: q1 = q2 = 1 div -1 = -1
      {{{0, 1, -1}, {1, 0, -1}}, {0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, ""},
      // q1 = 3 div 2 = 1: y = r + x with r = 1/2 - 1/1
      {{{0, 3, 2}, {1, 0, 1}}, {1, 1}, {0, -0.5f, 1}, {1, 1, -1}, {1, 1, 1}, ""},
      // common variable x: y and z from their own rows
      {{{1, 0, 1}, {1, 1, 0}}, {1, 2}, {0, 2, 1}, {1, -1, -1}, {1, 1, 1}, ""},
      // one non-zero coefficient: z fixed first, rows taken in that order
      {{{1, 1, 3}, {0, 0, 2}}, {2, 1}, {0, 0.5f, 0.5f}, {1, -1, 0}, {1, 1, 0}, ""},
      // 3x3
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5f, 0.25f, 0}, {0.5f, 0.25f, 0}, {0, 0, 0},
       {0, 0, 0}, ""},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, ""},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 1}, {}, {}, {}, "Inconsistent system (3 x 3)"},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1e-5f, 0, 0}, {}, {}, {},
       "Inconsistent system (3 x 3)"},
      {{{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}, {0.5f, 1, 0.25f}, {0, 0.5f, 0.25f}, {1, -1, 0},
       {1, 1, 0}, ""},
      // the same with a contradicting t2: the solution set is checked against t
      {{{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}, {0.5f, 7, 0.25f}, {}, {}, {}, "Inconsistent system (3 x 3)"},
      // row 1 = 2 row 2: row 1 and t1 are replaced by row 2 and t2
      {{{2, 2, 0}, {1, 1, 0}, {0, 0, 1}}, {1, 0.5f, 0.25f}, {0, 0.5f, 0.25f}, {1, -1, 0},
       {1, 1, 0}, ""},
      {{{2, 2, 0}, {1, 1, 0}, {0, 0, 1}}, {7, 0.5f, 0.25f}, {}, {}, {}, "Inconsistent system (3 x 3)"},
      {{{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, {0, 1, 0}, {0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""},
      {{{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, {5, 1, 7}, {}, {}, {}, "Inconsistent system (3 x 3)"},
      {{{0, 1, 2}, {0, 2, 4}, {0, 3, 6}}, {1, 2, 3}, {0, 0, 0.5f}, {1, 1, -0.5f}, {1, 2, 2}, ""},
      {{{1, 1, 1}, {0, 0, 0}, {2, 3, 4}}, {1, 0, 1}, {}, {}, {}, full},
      // equal magnitudes: row 2 = -row 1 is replaced by row 1 and t1
      {{{1, 1, 0}, {-1, -1, 0}, {0, 0, 1}}, {0.5f, -0.5f, 0.25f}, {0, 0.5f, 0.25f}, {1, -1, 0},
       {1, 1, 0}, ""},
      {{{1, 1, 0}, {-1, -1, 0}, {0, 0, 1}}, {0.5f, 7, 0.25f}, {}, {}, {}, "Inconsistent system (3 x 3)"},
      // pairs in the order (1, 2), (1, 3): row 1 becomes row 2, row 3 is kept
      {{{6, 6, 0}, {2, 2, 0}, {3, 3, 0}}, {6, 2, 3}, {0, 1, 0}, {1, -1, 1}, {1, 1, 3}, ""},
      {{{6, 6, 0}, {2, 2, 0}, {3, 3, 0}}, {0, 2, 6}, {}, {}, {}, "Inconsistent system (3 x 3)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(w_text(k.w) + " t(1)=" + std::to_string(k.t[0]));
    const Solution s = solve(k.w, k.t);
    EXPECT_EQ(m3::err_math3d, !k.err.empty());
    EXPECT_EQ(m3::err_math3d_mess, k.err);
    if (!k.err.empty()) continue;
    for (std::size_t i = 0; i < k.c.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_FLOAT_EQ(s.c[i], k.c[i]);
      EXPECT_FLOAT_EQ(s.f[i], k.f[i]);
      EXPECT_EQ(s.p[i], k.p[i]);
    }
  }
  m3::init_err_math3d();
}

// Where the reduction of two equations would divide by zero, the variable is
// taken from an equation that does determine it.
TEST(ResolvSist, ReducedEquationWithoutTheVariable) {
  struct Case {
    Rows w;
    std::vector<float> t;
    std::vector<float> c, f;
    std::vector<int> p;
  };
  const std::vector<Case> cases = {
      // y + z = 0.5, x + y + z = 2: x = 1.5, y free, z = 0.5 - y
      {{{0, 1, 1}, {1, 1, 1}}, {0.5f, 2}, {1.5f, 0, 0.5f}, {0, 1, -1}, {0, 2, 2}},
      {{{1, 1, 1}, {0, 1, 1}}, {2, 0.5f}, {1.5f, 0, 0.5f}, {0, 1, -1}, {0, 2, 2}},
      // y + 3z = 3, 2x + 3z = 3: 1 div 3 = 2 div 3 = 0; x free, y = 2x, z = 1 - 2x/3
      {{{0, 1, 3}, {2, 0, 3}}, {3, 3}, {0, 0, 1}, {1, 2, -2.0f / 3.0f}, {1, 1, 1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(w_text(k.w));
    const Solution s = solve(k.w, k.t);
    EXPECT_FALSE(m3::err_math3d);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_FLOAT_EQ(s.c[i], k.c[i]);
      EXPECT_FLOAT_EQ(s.f[i], k.f[i]);
      EXPECT_EQ(s.p[i], k.p[i]);
    }
  }
}

// Identity: for consistent systems (t = W x0), every point c + f t of the
// returned set solves W x = t, and the set has the expected dimension.
TEST(ResolvSist, EveryPointOfTheSolutionSetSolvesTheSystem) {
  struct Case {
    Rows w;
    int dim;  // number of free parameters
    std::vector<double> x0 = {0.7, -1.3, 0.4};  // a solution, giving t
  };
  const std::vector<Case> cases = {
      {{{2, -4}}, 1}, {{{0, 3}}, 1}, {{{5, 0}}, 1}, {{{0, 0}}, 2},
      {{{0, 2, -4}}, 2}, {{{0, 0, 3}}, 2}, {{{3, 0, 0}}, 2}, {{{0, 0, 0}}, 3},
      {{{2, 1}, {1, 3}}, 0}, {{{1, 2}, {2, 4}}, 1}, {{{0, 0}, {2, 4}}, 1},
      {{{0, 2}, {0, 4}}, 1}, {{{3, 0}, {0, 0}}, 1}, {{{0, 0}, {0, 0}}, 2},
      {{{0, 1, -1}, {1, 0, -1}}, 1}, {{{0, 2, 1}, {1, 0, 1}}, 1}, {{{1, 0, 1}, {1, 1, 0}}, 1},
      {{{0, 0, 2}, {1, 1, 3}}, 1}, {{{1, 1, 3}, {0, 0, 2}}, 1}, {{{0, 1, 1}, {1, 2, 1}}, 1},
      {{{1, 0, 2}, {1, 1, 4}}, 1}, {{{1, 2, 0}, {1, 4, 1}}, 1}, {{{1, 2, 1}, {0, 1, 1}}, 1},
      {{{0, 1, 1}, {1, 1, 1}}, 1}, {{{0, 1, 3}, {2, 0, 3}}, 1, {0.5, 1.0, 0.4}},
      {{{1, 0, 2}, {3, 0, 1}}, 1}, {{{0, 2, 0}, {0, 4, 0}}, 2},
      {{{0, 0, 0}, {0, 0, 0}}, 3},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0}, {{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}, 0},
      {{{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}, 1}, {{{0, 1, 2}, {0, 2, 4}, {0, 3, 6}}, 2},
      {{{1, 0, 1}, {0, 1, 1}, {1, 1, 2}}, 1}, {{{2, 1, 0}, {0, 1, 1}, {2, 1, 0}}, 1},
      {{{1, 0, 1}, {0, 1, 1}, {0, 1, 1}}, 1}, {{{1, 0, 1}, {0, 2, 2}, {0, 1, 1}}, 1},
      {{{2, 1, 0}, {0, 0, 0}, {0, 1, 1}}, 1}, {{{0, 0, 0}, {0, 3, 0}, {0, 0, 0}}, 2},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 3},
  };
  const double params[3] = {-2.0, 0.5, 3.0};
  for (const auto& k : cases) {
    SCOPED_TRACE(w_text(k.w));
    const std::size_t n = k.w[0].size();
    std::vector<float> t;
    for (const auto& row : k.w) {
      double s = 0.0;
      for (std::size_t j = 0; j < n; ++j) s += row[j] * k.x0[j];
      t.push_back(static_cast<float>(s));
    }
    const Solution s = solve(k.w, t);
    ASSERT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
    std::set<int> free;
    for (int p : s.p) {
      ASSERT_GE(p, 0);
      ASSERT_LE(p, static_cast<int>(n));
      if (p != 0) free.insert(p);
    }
    EXPECT_EQ(static_cast<int>(free.size()), k.dim);
    for (double t1 : params)
      for (double t2 : params)
        for (double t3 : params) {
          const double tp[4] = {0.0, t1, t2, t3};
          std::vector<double> x(n);
          for (std::size_t j = 0; j < n; ++j)
            x[j] = s.p[j] == 0 ? s.c[j] : s.c[j] + static_cast<double>(s.f[j]) * tp[s.p[j]];
          for (std::size_t i = 0; i < k.w.size(); ++i) {
            double lhs = 0.0;
            double scale = 1.0;
            for (std::size_t j = 0; j < n; ++j) {
              lhs += k.w[i][j] * x[j];
              scale += std::fabs(k.w[i][j] * x[j]);
            }
            EXPECT_NEAR(lhs, t[i], 2e-6 * scale) << "row " << i + 1 << " at " << t1 << ","
                                                 << t2 << "," << t3;
          }
        }
  }
}

namespace {

fmatrix<float, 3, 3> rows3(const std::vector<std::vector<float>>& r) {
  fmatrix<float, 3, 3> m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = r[i - 1][j - 1];
  return m;
}

}  // namespace

// Documented results: eigenvalues unsorted, reflections of 45 degrees where
// two diagonal elements agree.
TEST(MatrixDiagEigen, DocumentedMatrices) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> a;
    std::vector<float> v;
    std::vector<std::vector<float>> cols;  // expected columns of C
  };
  const std::vector<Case> cases = {
      {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1},
       {{0.5f, 0.5f, 0.7071068f}, {0.8535534f, -0.1464466f, -0.5f},
        {0.1464466f, -0.8535534f, 0.5f}}},
      {"diagonal", {{3, 0, 0}, {0, -1, 0}, {0, 0, 2}}, {3, -1, 2},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"2x2 block", {{4, 1, 0}, {1, 3, 0}, {0, 0, 1}}, {4.618034f, 2.381966f, 1},
       {{0.8506508f, 0.5257311f, 0}, {0.5257311f, -0.8506508f, 0}, {0, 0, 1}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    m3::set_err_math3d("an earlier failure");
    farray<float, 3> v;
    fmatrix<float, 3, 3> c;
    m3::matrix_diageigen(rows3(k.a), v, c);
    EXPECT_FALSE(m3::err_math3d);
    EXPECT_EQ(m3::err_math3d_mess, "");
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(j);
      EXPECT_NEAR(v(j), k.v[j - 1], 2e-6f);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(c(i, j), k.cols[j - 1][i - 1], 1e-6f) << i;
    }
  }
}

TEST(MatrixDiagEigen, ZeroMatrixNeverConverges) {
  farray<float, 3> v;
  v.fill(5.0f);
  fmatrix<float, 3, 3> c;
  m3::matrix_diageigen(fmatrix<float, 3, 3>{}, v, c);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, " Convergence not reached in diagonalization ");
  EXPECT_EQ(v, (farray<float, 3>{}));
  m3::init_err_math3d();
}

// The strict lower triangle is never read.
TEST(MatrixDiagEigen, UsesTheUpperTriangleOnly) {
  const auto sym = rows3({{2, -1, 0.5f}, {-1, 3, 0.25f}, {0.5f, 0.25f, 1}});
  const auto junk = rows3({{2, -1, 0.5f}, {40, 3, 0.25f}, {-7, 1e6f, 1}});
  farray<float, 3> v1, v2;
  fmatrix<float, 3, 3> c1, c2;
  m3::matrix_diageigen(sym, v1, c1);
  m3::matrix_diageigen(junk, v2, c2);
  EXPECT_FALSE(m3::err_math3d);
  EXPECT_EQ(v1, v2);
  EXPECT_EQ(c1, c2);
}

// Identity on seeded random symmetric matrices: A C(:,k) = v(k) C(:,k) and
// C^T C = I.
TEST(MatrixDiagEigen, RandomSymmetricMatrices) {
  std::mt19937 gen(20240611u);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    fmatrix<float, 3, 3> a;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= j; ++i) a(i, j) = a(j, i) = u(gen);
    farray<float, 3> v;
    fmatrix<float, 3, 3> c;
    m3::matrix_diageigen(a, v, c);
    ASSERT_FALSE(m3::err_math3d);
    for (int k = 1; k <= 3; ++k)
      for (int i = 1; i <= 3; ++i) {
        double av = 0.0;
        double ct = 0.0;
        for (int j = 1; j <= 3; ++j) {
          av += static_cast<double>(a(i, j)) * c(j, k);
          ct += static_cast<double>(c(j, i)) * c(j, k);
        }
        EXPECT_NEAR(av, static_cast<double>(v(k)) * c(i, k), 1e-5) << "A C, " << i << "," << k;
        EXPECT_NEAR(ct, i == k ? 1.0 : 0.0, 1e-5) << "C^T C, " << i << "," << k;
      }
  }
}

// Consistent singular 3 x 3 systems made in the test (rank 2: the third row
// a combination of two random rows; rank 1: multiples of one row), with
// t = W x0: every point of the returned set solves W x = t, or the error
// state is set.  The two systems of the reduction that lost the set first.
TEST(ResolvSist, SingularSystemsGiveSolutionsOrTheError) {
  struct Case {
    Rows w;
    std::vector<float> t;
  };
  std::vector<Case> cases = {
      {{{1, 0, 1}, {0, 1, -3}, {2, 1, -1}}, {0.303366f, -2.260033f, -1.653301f}},
      {{{-1, -2, 0}, {0, 2, 3}, {-1, -2, 0}}, {0.010229f, 1.404222f, 0.010229f}},
  };
  std::mt19937 gen(8383);
  std::uniform_int_distribution<int> coef(-3, 3), mult(-2, 2);
  std::uniform_real_distribution<double> xr(-2.0, 2.0);
  for (int trial = 0; trial < 200; ++trial) {
    Rows w(3, std::vector<int>(3));
    const bool rank_one = trial % 4 == 3;
    for (int j = 0; j < 3; ++j) {
      w[0][j] = coef(gen);
      w[1][j] = rank_one ? 0 : coef(gen);
    }
    const int a = mult(gen), b = mult(gen);
    for (int j = 0; j < 3; ++j) {
      if (rank_one) w[1][j] = a * w[0][j];
      w[2][j] = (rank_one ? b * w[0][j] : a * w[0][j] + b * w[1][j]);
    }
    std::shuffle(w.begin(), w.end(), gen);
    const double x0[3] = {xr(gen), xr(gen), xr(gen)};
    std::vector<float> t;
    for (const auto& row : w) t.push_back(static_cast<float>(row[0] * x0[0] + row[1] * x0[1] + row[2] * x0[2]));
    cases.push_back({w, t});
  }
  int solved = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(w_text(k.w));
    const Solution s = solve(k.w, k.t);
    if (m3::err_math3d) continue;
    ++solved;
    for (double t1 : {-1.5, 0.0, 2.0})
      for (double t2 : {-1.0, 0.5})
        for (double t3 : {0.0, 3.0}) {
          const double tp[4] = {0.0, t1, t2, t3};
          double x[3];
          for (int j = 0; j < 3; ++j) {
            ASSERT_GE(s.p[j], 0);
            ASSERT_LE(s.p[j], 3);
            x[j] = s.p[j] == 0 ? s.c[j] : s.c[j] + static_cast<double>(s.f[j]) * tp[s.p[j]];
          }
          for (int i = 0; i < 3; ++i) {
            double lhs = 0.0, scale = 1.0;
            for (int j = 0; j < 3; ++j) {
              lhs += k.w[i][j] * x[j];
              scale += std::fabs(k.w[i][j] * x[j]);
            }
            EXPECT_NEAR(lhs, k.t[i], 1e-5 * scale) << "row " << i + 1;
          }
        }
  }
  // The two systems of the issue have a line of solutions, which the form
  // holds: both are solved.
  EXPECT_GT(solved, 100);
  for (std::size_t i = 0; i < 2; ++i) {
    solve(cases[i].w, cases[i].t);
    EXPECT_FALSE(m3::err_math3d) << i;
  }
}

// The Jacobi thresholds act on the matrix scaled to order 1: entries of
// 1e-8 ... 1e-16 (and 1e15) give the eigenvalues of the matrix times the
// factor, from the trigonometric closed form in double precision; an
// element that is not a number sets the error state.
TEST(MatrixDiagEigen, ScaledMatricesKeepTheirEigenvalues) {
  const double base[3][3] = {{2.0, 1.0, 0.5}, {1.0, 2.0, 0.3}, {0.5, 0.3, 1.0}};
  for (double factor : {1e-8, 1e-10, 1e-12, 1e-14, 1e-16, 1.0, 1e15}) {
    SCOPED_TRACE(factor);
    fmatrix<float, 3, 3> a;
    double d[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        a(i + 1, j + 1) = static_cast<float>(base[i][j] * factor);
        d[i][j] = a(i + 1, j + 1);
      }
    // Smith (1961).
    const double q = (d[0][0] + d[1][1] + d[2][2]) / 3.0;
    const double p1 = d[0][1] * d[0][1] + d[0][2] * d[0][2] + d[1][2] * d[1][2];
    const double p = std::sqrt(((d[0][0] - q) * (d[0][0] - q) + (d[1][1] - q) * (d[1][1] - q) +
                                (d[2][2] - q) * (d[2][2] - q) + 2.0 * p1) / 6.0);
    double b[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) b[i][j] = (d[i][j] - (i == j ? q : 0.0)) / p;
    const double detb = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                        b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                        b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    const double phi = std::acos(std::max(-1.0, std::min(1.0, detb / 2.0))) / 3.0;
    std::vector<double> ref = {q + 2 * p * std::cos(phi), 0.0, q + 2 * p * std::cos(phi + 2 * M_PI / 3)};
    ref[1] = 3 * q - ref[0] - ref[2];
    farray<float, 3> v;
    fmatrix<float, 3, 3> c;
    m3::matrix_diageigen(a, v, c);
    ASSERT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
    std::vector<double> got = {v(1), v(2), v(3)};
    std::sort(got.rbegin(), got.rend());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], ref[i], 1e-4 * ref[0]) << i;
  }
  fmatrix<float, 3, 3> a = rows3({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  a(1, 2) = a(2, 1) = std::nanf("");
  farray<float, 3> v;
  fmatrix<float, 3, 3> c;
  m3::matrix_diageigen(a, v, c);
  EXPECT_TRUE(m3::err_math3d);
}
