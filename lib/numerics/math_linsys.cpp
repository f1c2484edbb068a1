// tarn_math_3d: parametric solutions of small integer linear systems, and the
// cyclic Jacobi eigen-decomposition of a symmetric 3x3 matrix.
#include "numerics/math_linsys.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/math_3d.hpp"
#include "numerics/matrix_ops.hpp"

namespace tarn_math_3d {

using tarn::farray;
using tarn::fmatrix;

namespace {

float fl(int i) { return static_cast<float>(i); }

// Right-hand side counted as zero: abs(t) < eps, or abs(t) <= eps.  A NaN
// counts as zero in both.
bool zero_below_eps(float t) { return !(std::fabs(t) >= eps); }
bool zero_within_eps(float t) { return !(std::fabs(t) > eps); }

// Entry state of every solver: c = 0, f = 1, p = 0, error cleared.
template <int N>
void start(farray<float, N>& c, farray<float, N>& f, farray<int, N>& p) {
  c.fill(0.0f);
  f.fill(1.0f);
  p.fill(0);
  init_err_math3d();
}

// Copies a two-variable solution onto variables i1 < i2, renaming parameter 1
// to i1 and parameter 2 to i2.
template <int N>
void remap(const farray<float, 2>& c2, const farray<float, 2>& f2, const farray<int, 2>& p2,
           int i1, int i2, farray<float, N>& c, farray<float, N>& f, farray<int, N>& p) {
  const int name[3] = {0, i1, i2};
  c(i1) = c2(1);
  f(i1) = f2(1);
  p(i1) = name[p2(1)];
  c(i2) = c2(2);
  f(i2) = f2(2);
  p(i2) = name[p2(2)];
}

template <int R, int C>
int zeros_in_row(const fmatrix<int, R, C>& w, int i) {
  int n = 0;
  for (int j = 1; j <= C; ++j) n += w(i, j) == 0 ? 1 : 0;
  return n;
}

template <int R, int C>
bool zero_column(const fmatrix<int, R, C>& w, int j) {
  for (int i = 1; i <= R; ++i)
    if (w(i, j) != 0) return false;
  return true;
}

// The 2x3 system of rows i1 and i2 of a 3x3 one.
fmatrix<int, 2, 3> two_rows(const fmatrix<int, 3, 3>& w, int i1, int i2) {
  fmatrix<int, 2, 3> m;
  for (int j = 1; j <= 3; ++j) {
    m(1, j) = w(i1, j);
    m(2, j) = w(i2, j);
  }
  return m;
}

// Row r1 of w equals k times row r2.
bool row_multiple(const fmatrix<int, 3, 3>& w, int r1, int r2, int k) {
  for (int j = 1; j <= 3; ++j)
    if (w(r1, j) != k * w(r2, j)) return false;
  return true;
}

void copy_row(fmatrix<int, 3, 3>& w, farray<float, 3>& t, int to, int from) {
  for (int j = 1; j <= 3; ++j) w(to, j) = w(from, j);
  t(to) = t(from);
}

}  // namespace

void resolv_sist_1x2(const farray<int, 2>& w, float t, farray<float, 2>& c, farray<float, 2>& f,
                     farray<int, 2>& p) {
  const int w1 = w(1);
  const int w2 = w(2);
  start(c, f, p);
  if (w1 == 0 && w2 == 0) {  // Step 1.
    if (zero_below_eps(t)) {
      p(1) = 1;
      p(2) = 2;
    } else {
      set_err_math3d("Inconsistent solution (1x2)");
    }
  } else if (w1 != 0 && w2 != 0) {  // Step 2: y = t/w2 - (w1/w2) x.
    p(1) = 1;
    c(2) = t / fl(w2);
    f(2) = -fl(w1) / fl(w2);
    p(2) = 1;
  } else if (w1 == 0) {  // Step 3.
    p(1) = 1;
    c(2) = t / fl(w2);
    f(2) = 0.0f;
  } else {  // Step 4.
    c(1) = t / fl(w1);
    f(1) = 0.0f;
    p(2) = 2;
  }
}

void resolv_sist_1x3(const farray<int, 3>& w, float t, farray<float, 3>& c, farray<float, 3>& f,
                     farray<int, 3>& p) {
  const farray<int, 3> a = w;
  start(c, f, p);
  const int nzero = static_cast<int>(std::count(a.begin(), a.end(), 0));
  if (nzero == 3) {  // Step 1.
    if (zero_below_eps(t)) {
      for (int k = 1; k <= 3; ++k) p(k) = k;
    } else {
      set_err_math3d("Inconsistent solution (1 x 3)");
    }
  } else if (nzero == 2) {  // Step 2: the single non-zero coefficient fixes its variable.
    for (int k = 1; k <= 3; ++k) {
      if (a(k) != 0) {
        c(k) = t / fl(a(k));
        f(k) = 0.0f;
      } else {
        p(k) = k;
      }
    }
  } else if (nzero == 1) {  // Step 3: the zero-coefficient variable is free.
    const int k = a(1) == 0 ? 1 : a(2) == 0 ? 2 : 3;
    const int i1 = k == 1 ? 2 : 1;
    const int i2 = k == 3 ? 2 : 3;
    p(k) = k;
    farray<float, 2> c2, f2;
    farray<int, 2> p2;
    resolv_sist_1x2({a(i1), a(i2)}, t, c2, f2, p2);
    if (err_math3d) return;
    remap(c2, f2, p2, i1, i2, c, f, p);
  } else {  // Step 4.
    set_err_math3d("Inconsistent case ax+by+cz=t (1x3)");
  }
}

void resolv_sist_2x2(const fmatrix<int, 2, 2>& w, const farray<float, 2>& t, farray<float, 2>& c,
                     farray<float, 2>& f, farray<int, 2>& p) {
  const fmatrix<int, 2, 2> a = w;
  const farray<float, 2> b = t;
  start(c, f, p);

  // Step 1.
  const int d = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  if (d != 0) {
    c(1) = (fl(a(2, 2)) * b(1) - fl(a(1, 2)) * b(2)) / fl(d);
    c(2) = (fl(a(1, 1)) * b(2) - fl(a(2, 1)) * b(1)) / fl(d);
    f.fill(0.0f);
    return;
  }

  // Step 2.
  const bool zero1 = zeros_in_row(a, 1) == 2;
  const bool zero2 = zeros_in_row(a, 2) == 2;
  if (zero1 && zero2) {
    if (zero_within_eps(b(1)) && zero_within_eps(b(2))) {
      p(1) = 1;
      p(2) = 2;
    } else {
      set_err_math3d("Inconsistent solution (2x2)");
    }
    return;
  }
  if (zero1 || zero2) {
    const int i = zero1 ? 2 : 1;
    resolv_sist_1x2(tarn::row(a, i), b(i), c, f, p);
    return;
  }
  const bool zc1 = zero_column(a, 1);
  const bool zc2 = zero_column(a, 2);
  if (zc1 != zc2) {
    const int j = zc1 ? 2 : 1;
    const int other = 3 - j;
    c(j) = a(1, j) != 0 ? b(1) / fl(a(1, j)) : b(2) / fl(a(2, j));
    f(j) = 0.0f;
    p(other) = other;
    return;
  }
  resolv_sist_1x2(tarn::row(a, 1), b(1), c, f, p);
}

void resolv_sist_2x3(const fmatrix<int, 2, 3>& w, const farray<float, 2>& t, farray<float, 3>& c,
                     farray<float, 3>& f, farray<int, 3>& p) {
  const fmatrix<int, 2, 3> a = w;
  const farray<float, 2> b = t;
  start(c, f, p);
  farray<float, 2> c2, f2;
  farray<int, 2> p2;

  // Step 1: zero columns.
  int nzc = 0;
  for (int j = 1; j <= 3; ++j) nzc += zero_column(a, j) ? 1 : 0;
  if (nzc == 3) {
    if (zero_within_eps(b(1)) && zero_within_eps(b(2))) {
      for (int k = 1; k <= 3; ++k) p(k) = k;
    } else {
      set_err_math3d("Inconsistent solution in (2x3)");
    }
    return;
  }
  if (nzc == 2) {
    for (int j = 1; j <= 3; ++j) {
      if (zero_column(a, j)) {
        p(j) = j;
      } else {
        c(j) = a(1, j) != 0 ? b(1) / fl(a(1, j)) : b(2) / fl(a(2, j));
        f(j) = 0.0f;
      }
    }
    return;
  }
  if (nzc == 1) {
    const int k = zero_column(a, 1) ? 1 : zero_column(a, 2) ? 2 : 3;
    const int i1 = k == 1 ? 2 : 1;
    const int i2 = k == 3 ? 2 : 3;
    p(k) = k;
    fmatrix<int, 2, 2> s;
    for (int i = 1; i <= 2; ++i) {
      s(i, 1) = a(i, i1);
      s(i, 2) = a(i, i2);
    }
    resolv_sist_2x2(s, b, c2, f2, p2);
    if (err_math3d) return;
    remap(c2, f2, p2, i1, i2, c, f, p);
    return;
  }

  // Step 2: a zero row leaves one equation with three non-zero coefficients.
  if (zeros_in_row(a, 1) == 3 || zeros_in_row(a, 2) == 3) {
    const int i = zeros_in_row(a, 1) == 3 ? 2 : 1;
    resolv_sist_1x3(tarn::row(a, i), b(i), c, f, p);
    return;
  }

  // Step 3: the equation with more zero coefficients first.
  fmatrix<int, 2, 3> m = a;
  farray<float, 2> tt = b;
  if (zeros_in_row(a, 2) > zeros_in_row(a, 1)) {
    for (int j = 1; j <= 3; ++j) std::swap(m(1, j), m(2, j));
    std::swap(tt(1), tt(2));
  }
  const int n1 = zeros_in_row(m, 1);
  const int n2 = zeros_in_row(m, 2);
  auto zero_at = [&](int i) {  // column of the first zero of row i
    for (int j = 1; j <= 3; ++j)
      if (m(i, j) == 0) return j;
    return 0;
  };

  // Step 4.
  if (n1 == 0) {
    resolv_sist_1x3(tarn::row(m, 1), tt(1), c, f, p);
    return;
  }

  // Step 5: row 1 fixes one variable; row 2 relates the two others.
  if (n1 == 2) {
    const int j = m(1, 1) != 0 ? 1 : m(1, 2) != 0 ? 2 : 3;
    c(j) = tt(1) / fl(m(1, j));
    f(j) = 0.0f;
    const int i1 = j == 1 ? 2 : 1;
    const int i2 = j == 3 ? 2 : 3;
    resolv_sist_1x2({m(2, i1), m(2, i2)}, tt(2) - fl(m(2, j)) * c(j), c2, f2, p2);
    if (err_math3d) return;
    remap(c2, f2, p2, i1, i2, c, f, p);
    return;
  }

  // Step 6: each row lacks a different variable; j3 is in both.  Equating the
  // two expressions of x_j3 gives q1 x_j2 - q2 x_j1 = r.
  if (n2 == 1) {
    const int j1 = zero_at(1);
    const int j2 = zero_at(2);
    const int j3 = 6 - j1 - j2;
    const int q1 = m(1, j2) / m(1, j3);
    const int q2 = m(2, j1) / m(2, j3);
    farray<int, 3> k;
    k(j2) = q1;
    k(j1) = -q2;
    const int u = std::min(j1, j2);
    const int v = std::max(j1, j2);
    const float r = tt(1) / fl(m(1, j3)) - tt(2) / fl(m(2, j3));
    resolv_sist_1x2({k(u), k(v)}, r, c2, f2, p2);
    if (err_math3d) return;
    remap(c2, f2, p2, u, v, c, f, p);
    auto row_with = [&](int var) { return var == j1 ? 2 : 1; };  // row 1 lacks j1
    auto j3_from_fixed = [&](int var) {
      const int i = row_with(var);
      c(j3) = tt(i) / fl(m(i, j3)) - fl(m(i, var)) * c(var) / fl(m(i, j3));
      f(j3) = 0.0f;
    };
    if (p(u) == 0) {
      j3_from_fixed(u);
    } else if (p(v) == 0) {
      j3_from_fixed(v);
    } else if (j3 == 1) {  // x common to both rows: x = t1, y and z from their rows
      p(1) = 1;
      c(1) = 0.0f;
      f(1) = 1.0f;
      for (int var = 2; var <= 3; ++var) {
        const int i = row_with(var);
        c(var) = tt(i) / fl(m(i, var));
        f(var) = -fl(m(i, 1)) / fl(m(i, var));
        p(var) = 1;
      }
    } else {  // x = u is the free parameter t1
      const int i = row_with(1);
      c(j3) = tt(i) / fl(m(i, j3));
      f(j3) = -fl(m(i, 1)) / fl(m(i, j3));
      p(j3) = 1;
      if (k(v) != 0) {
        c(v) = r / fl(k(v));
        f(v) = -fl(k(1)) / fl(k(v));
      } else {
        // Both quotients truncated to 0, so the reduced equation says nothing
        // of v: take v from its own row with x_j3 substituted.
        const int iv = row_with(v);
        c(v) = (tt(iv) - fl(m(iv, j3)) * c(j3)) / fl(m(iv, v));
        f(v) = -fl(m(iv, j3)) * f(j3) / fl(m(iv, v));
      }
      p(v) = 1;
    }
    return;
  }

  // Step 7: row 1 lacks g; x_e = (T1 - W(1,h) x_h)/W(1,e) put into row 2.
  const int g = zero_at(1);
  const int h = g == 1 ? 2 : 1;
  const int e = g == 3 ? 2 : 3;
  farray<int, 3> k;
  k(g) = m(2, g);
  k(h) = m(2, h) - (m(1, h) * m(2, e)) / m(1, e);
  const float r = tt(2) - fl(m(2, e)) * tt(1) / fl(m(1, e));
  const int lo = std::min(g, h);
  const int hi = std::max(g, h);
  resolv_sist_1x2({k(lo), k(hi)}, r, c2, f2, p2);
  if (err_math3d) return;
  remap(c2, f2, p2, lo, hi, c, f, p);
  if (p(h) == 0) {
    c(e) = tt(1) / fl(m(1, e)) - fl(m(1, h)) * c(h) / fl(m(1, e));
    f(e) = 0.0f;
    return;
  }
  if (g == 1) {
    const float kk = fl(m(2, 2)) - fl(m(1, 2) * m(2, 3)) / fl(m(1, 3));
    if (kk != 0.0f) {
      p(1) = 1;
      c(2) = r / kk;
      f(2) = -fl(m(2, 1)) / kk;
      p(2) = 1;
    }
    // With kk = 0 row 2 reduces to an equation in x alone: x and y keep the
    // reduced solution (x fixed, y free) and z follows y through row 1.
    c(3) = tt(1) / fl(m(1, 3)) - c(2) * fl(m(1, 2)) / fl(m(1, 3));
    f(3) = -(fl(m(1, 2)) / fl(m(1, 3))) * f(2);
    p(3) = p(2);
  } else if (g == 2) {
    p(1) = 1;
    c(2) = r / fl(m(2, 2));
    f(2) = (fl(m(1, 1) * m(2, 3)) / fl(m(1, 3)) - fl(m(2, 1))) / fl(m(2, 2));
    p(2) = 1;
    c(3) = tt(1) / fl(m(1, 3));
    f(3) = -fl(m(1, 1)) / fl(m(1, 3));
    p(3) = 1;
  } else {
    p(1) = 1;
    c(2) = tt(1) / fl(m(1, 2));
    f(2) = -fl(m(1, 1)) / fl(m(1, 2));
    p(2) = 1;
    c(3) = r / fl(m(2, 3));
    f(3) = (fl(m(1, 1) * m(2, 2)) / fl(m(1, 2)) - fl(m(2, 1))) / fl(m(2, 3));
    p(3) = 1;
  }
}

namespace {

// True when x = c + f t_p solves W x = t for every value of the parameters
// (checked at t = 0 and at each parameter set to 1 alone, which by linearity
// is every value), within a tolerance relative to the terms of each row.
bool solves(const fmatrix<int, 3, 3>& w, const farray<float, 3>& t, const farray<float, 3>& c,
            const farray<float, 3>& f, const farray<int, 3>& p) {
  for (int param = 0; param <= 3; ++param) {
    for (int i = 1; i <= 3; ++i) {
      double lhs = 0.0, size = std::fabs(static_cast<double>(t(i)));
      for (int j = 1; j <= 3; ++j) {
        double xj = c(j);
        if (param > 0) xj = p(j) == param ? f(j) : 0.0;  // the change for t_param = 1
        lhs += static_cast<double>(w(i, j)) * xj;
        size += std::fabs(static_cast<double>(w(i, j))) * (std::fabs(c(j)) + std::fabs(f(j)));
      }
      const double rhs = param == 0 ? static_cast<double>(t(i)) : 0.0;
      if (!(std::fabs(lhs - rhs) <= 1.0e-4 * size + eps)) return false;
    }
  }
  return true;
}

// The solution set of a system of rank 2: the null vector nv = r1 x r2 of
// two independent rows, variable m with the largest |nv(m)| free, the other
// two from the 2 x 2 system of those rows without column m (its determinant
// is +-nv(m)).  False when the third row contradicts.
bool rank_two_solution(const fmatrix<int, 3, 3>& w, const farray<float, 3>& t,
                       farray<float, 3>& c, farray<float, 3>& f, farray<int, 3>& p) {
  for (int r1 = 1; r1 <= 2; ++r1)
    for (int r2 = r1 + 1; r2 <= 3; ++r2) {
      long long nv[3];
      for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3 + 1, b = a % 3 + 1;  // component k + 1 of r1 x r2
        nv[k] = static_cast<long long>(w(r1, a)) * w(r2, b) -
                static_cast<long long>(w(r1, b)) * w(r2, a);
      }
      int m = 0;
      for (int k = 1; k < 3; ++k)
        if (std::llabs(nv[k]) > std::llabs(nv[m])) m = k;
      if (nv[m] == 0) continue;
      const int fm = m + 1;                  // the free variable
      const int a = fm % 3 + 1, b = a % 3 + 1;  // the other two, cyclic
      const double det = static_cast<double>(nv[m]);
      const double xa = (static_cast<double>(t(r1)) * w(r2, b) - static_cast<double>(t(r2)) * w(r1, b)) / det;
      const double xb = (static_cast<double>(w(r1, a)) * t(r2) - static_cast<double>(w(r2, a)) * t(r1)) / det;
      c.fill(0.0f);
      f.fill(0.0f);
      p.fill(0);
      c(a) = static_cast<float>(xa);
      c(b) = static_cast<float>(xb);
      f(a) = static_cast<float>(static_cast<double>(nv[a - 1]) / det);
      f(b) = static_cast<float>(static_cast<double>(nv[b - 1]) / det);
      p(a) = f(a) != 0.0f ? fm : 0;
      p(b) = f(b) != 0.0f ? fm : 0;
      f(fm) = 1.0f;
      p(fm) = fm;
      return true;
    }
  return false;
}

void reduce_3x3(const fmatrix<int, 3, 3>& w, const farray<float, 3>& t, farray<float, 3>& c,
                farray<float, 3>& f, farray<int, 3>& p);

}  // namespace

// The reduction below divides integer coefficients, which can lose the
// solution set of a singular system: its result is checked against W and t,
// a system of rank 2 that fails is solved by its null vector, and a set the
// common form cannot express (a plane with three variables each depending on
// both parameters) sets the error state.
void resolv_sist_3x3(const fmatrix<int, 3, 3>& w, const farray<float, 3>& t, farray<float, 3>& c,
                     farray<float, 3>& f, farray<int, 3>& p) {
  reduce_3x3(w, t, c, f, p);
  if (err_math3d || solves(w, t, c, f, p)) return;
  bool consistent = true;
  if (rank_two_solution(w, t, c, f, p)) {
    if (solves(w, t, c, f, p)) return;
    consistent = false;  // the third row contradicts the other two
  } else {
    // Rank 1: every row a multiple of the first non-zero row r; the
    // right-hand sides must be the same multiples of t(r).
    int r = 1;
    while (r < 3 && zeros_in_row(w, r) == 3) ++r;
    int j = 1;
    while (j < 3 && w(r, j) == 0) ++j;
    for (int i = 1; i <= 3; ++i) {
      const double k = static_cast<double>(w(i, j)) / w(r, j);
      const double want = k * t(r);
      const double size = std::fabs(want) + std::fabs(static_cast<double>(t(i)));
      if (!(std::fabs(t(i) - want) <= 1.0e-5 * size + eps)) consistent = false;
    }
  }
  c.fill(0.0f);
  f.fill(0.0f);
  p.fill(0);
  set_err_math3d(consistent ? "The solutions of the system (3 x 3) cannot be expressed"
                            : "Inconsistent system (3 x 3)");
}

namespace {

void reduce_3x3(const fmatrix<int, 3, 3>& w, const farray<float, 3>& t, farray<float, 3>& c,
                farray<float, 3>& f, farray<int, 3>& p) {
  fmatrix<int, 3, 3> m = w;
  farray<float, 3> tt = t;
  start(c, f, p);

  // Step 1: Cramer's rule.
  const int d = determ_a_i(m);
  if (d != 0) {
    for (int k = 1; k <= 3; ++k) {
      fmatrix<float, 3, 3> wk;
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) wk(i, j) = j == k ? tt(i) : fl(m(i, j));
      c(k) = determ_a_r(wk) / fl(d);
    }
    f.fill(0.0f);
    return;
  }

  // Step 2: zero rows.
  int nzr = 0;
  for (int i = 1; i <= 3; ++i) nzr += zeros_in_row(m, i) == 3 ? 1 : 0;
  if (nzr == 3) {
    if (zero_below_eps(tt(1)) && zero_below_eps(tt(2)) && zero_below_eps(tt(3))) {
      for (int k = 1; k <= 3; ++k) p(k) = k;
    } else {
      set_err_math3d("Inconsistent system (3 x 3)");
    }
    return;
  }
  if (nzr == 2) {
    const int i = zeros_in_row(m, 1) < 3 ? 1 : zeros_in_row(m, 2) < 3 ? 2 : 3;
    resolv_sist_1x3(tarn::row(m, i), tt(i), c, f, p);
    return;
  }
  if (nzr == 1) {
    const int z = zeros_in_row(m, 1) == 3 ? 1 : zeros_in_row(m, 2) == 3 ? 2 : 3;
    const int i1 = z == 1 ? 2 : 1;
    const int i2 = z == 3 ? 2 : 3;
    resolv_sist_2x3(two_rows(m, i1, i2), {tt(i1), tt(i2)}, c, f, p);
    return;
  }

  // Step 3: a row that is an integer multiple of another is replaced by it.
  const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  for (const auto& pr : pairs) {
    const int r1 = pr[0];
    const int r2 = pr[1];
    for (int i = 1; i <= 3; ++i) {
      const int a = m(r1, i);
      const int b = m(r2, i);
      if (std::abs(a) > std::abs(b)) {
        if (b != 0 && a / b != 0 && row_multiple(m, r1, r2, a / b)) {
          copy_row(m, tt, r1, r2);
          break;
        }
      } else if (a != 0 && b / a != 0 && row_multiple(m, r2, r1, b / a)) {
        copy_row(m, tt, r2, r1);
        break;
      }
    }
  }

  // Step 4.
  const bool eq12 = row_multiple(m, 1, 2, 1);
  const bool eq13 = row_multiple(m, 1, 3, 1);
  if (eq12 && eq13) {
    resolv_sist_1x3(tarn::row(m, 1), tt(1), c, f, p);
  } else if (eq12) {
    resolv_sist_2x3(two_rows(m, 2, 3), {tt(2), tt(3)}, c, f, p);
  } else {
    resolv_sist_2x3(two_rows(m, 1, 2), {tt(1), tt(2)}, c, f, p);
  }
}

}  // namespace

// Cyclic Jacobi method with the reflections R = (c, s; s, -c) in the plane
// (p, q); convergence on the relative change of the sum of squared diagonal
// elements over a sweep.
void matrix_diageigen(const fmatrix<float, 3, 3>& a, farray<float, 3>& v,
                      fmatrix<float, 3, 3>& c) {
  // Step 1.
  init_err_math3d();
  // The thresholds 1e-7 below are meant for elements of order 1: the matrix
  // is scaled by the power of two that brings its largest element into
  // [1/2, 1) (exact), and the eigenvalues scaled back.
  float amax = 0.0f;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= j; ++i) {
      if (!std::isfinite(a(i, j))) {
        v.fill(0.0f);
        c = tarn::identity_matrix<float, 3>();
        set_err_math3d(" The matrix holds an element that is not a finite number ");
        return;
      }
      amax = std::max(amax, std::fabs(a(i, j)));
    }
  float factor = 1.0f;
  if (amax > 0.0f) {
    int ex = 0;
    std::frexp(amax, &ex);
    factor = std::ldexp(1.0f, -ex);
  }
  fmatrix<float, 3, 3> e;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= j; ++i) e(i, j) = e(j, i) = a(i, j) * factor;
  fmatrix<float, 3, 3> vec = tarn::identity_matrix<float, 3>();
  auto diag_squares = [&] { return e(1, 1) * e(1, 1) + e(2, 2) * e(2, 2) + e(3, 3) * e(3, 3); };
  float sa = diag_squares();
  auto finish = [&] {
    for (int k = 1; k <= 3; ++k) v(k) = e(k, k) / factor;
    c = vec;
  };

  const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  for (int sweep = 1; sweep <= 50; ++sweep) {
    // Step 2.
    for (const auto& pr : pairs) {
      const int p = pr[0];
      const int q = pr[1];
      const float d = e(p, p) - e(q, q);
      const float g = std::fabs(d);
      float cs = 0.70710677f;
      float sn = 0.70710677f;
      if (g > 1.0e-7f) {
        if (!(std::fabs(e(p, q)) > 1.0e-7f)) {
          e(p, q) = e(q, p) = 0.0f;
          continue;
        }
        const float o = 2.0f * e(p, q) * g / d;
        const float u = std::sqrt(g * g + o * o);
        cs = std::sqrt((g / u + 1.0f) * 0.5f);
        sn = o / (2.0f * u * cs);
      }
      fmatrix<float, 3, 3> r = tarn::identity_matrix<float, 3>();
      r(p, p) = cs;
      r(p, q) = sn;
      r(q, p) = sn;
      r(q, q) = -cs;
      e = tarn::matmul(tarn::matmul(r, e), r);
      vec = tarn::matmul(vec, r);
      e(p, q) = e(q, p) = 0.0f;
    }
    // Step 3.  0/0 (the zero matrix) never passes.
    const float se = diag_squares();
    if (1.0f - sa / se <= 1.0e-7f) {
      finish();
      return;
    }
    sa = se;
  }
  // Step 4.
  finish();
  set_err_math3d(" Convergence not reached in diagonalization ");
}

}  // namespace tarn_math_3d
