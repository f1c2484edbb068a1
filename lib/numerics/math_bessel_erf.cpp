// tarn_math_general: Bessel functions, error function and factorials.
#include "numerics/math_bessel_erf.hpp"

#include <cmath>

#include "numerics/math_small_tools.hpp"

namespace tarn_math_general {

namespace {

// c0 + c1 y + ... + c5 y^5 (or up to y^4) by Horner's rule in double.
double poly5(double y, const double (&c)[6]) {
  return c[0] + y * (c[1] + y * (c[2] + y * (c[3] + y * (c[4] + y * c[5]))));
}
double poly4(double y, const double (&c)[5]) {
  return c[0] + y * (c[1] + y * (c[2] + y * (c[3] + y * c[4])));
}

// Rational approximations for abs(x) < 8.
constexpr double r0[6] = {57568490574.0, -13362590354.0, 651619640.7,
                          -11214424.18,  77392.33017,    -184.9052456};
constexpr double s0[6] = {57568490411.0, 1029532985.0, 9494680.718,
                          59272.64853,   267.8532712,  1.0};
constexpr double r1[6] = {72362614232.0, -7895059235.0, 242396853.1,
                          -2972611.439,  15704.4826,    -30.16036606};
constexpr double s1[6] = {144725228442.0, 2300535178.0, 18583304.74,
                          99447.43394,    376.9991397,  1.0};
// Asymptotic amplitude polynomials for abs(x) >= 8, in y = (8/x)^2.
constexpr double p0[5] = {1.0, -0.001098628627, 2.734510407e-05, -2.073370639e-06,
                          2.093887211e-07};
constexpr double q0[5] = {-0.01562499995, 0.0001430488765, -6.911147651e-06,
                          7.621095161e-07, -9.34945152e-08};
constexpr double p1[5] = {1.0, 0.00183105, -3.516396496e-05, 2.457520174e-06,
                          -2.40337019e-07};
constexpr double q1[5] = {0.04687499995, -0.0002002690873, 8.449199096e-06,
                          -8.8228987e-07, 1.05787412e-07};

// sqrt(2/(pi ax)) (cos(phase) P(y) - z sin(phase) Q(y)) with z = 8/ax,
// y = z^2 and the phase ax - shift, for ax >= 8.
double bessel_asymptotic(float ax, float shift, const double (&pc)[5], const double (&qc)[5]) {
  const float z = 8.0f / ax;
  const float y = z * z;
  const float phase = ax - shift;
  const double c = std::cos(phase);
  const double sn = std::sin(phase);
  const float amplitude = std::sqrt(0.63661975f / ax);
  return amplitude * (c * poly4(y, pc) - double(z) * sn * poly4(y, qc));
}

constexpr double rsqrt_pi_sp = 0.564189612865448;  // 1/sqrt(pi) rounded to single

// Jn(x) for n >= 2; the order is wide so that the start of Miller's recurrence
// cannot overflow.
float bessj_order(long long n, float x) {
  // Step 2.
  const float ax = std::fabs(x);
  if (ax == 0.0f) return 0.0f;
  const float tox = 2.0f / ax;
  float value = 0.0f;
  if (ax > static_cast<float>(n)) {
    // Step 3: upward recurrence J(j+1) = 2j/x J(j) - J(j-1).
    float bjm = bessj0(ax);
    float bj = bessj1(ax);
    for (long long j = 1; j <= n - 1; ++j) {
      const float bjp = static_cast<float>(j) * tox * bj - bjm;
      bjm = bj;
      bj = bjp;
    }
    value = bj;
  } else {
    // Step 4: Miller's downward recurrence from an even start m, normalised
    // by J0 + 2 (J2 + J4 + ...) = 1.
    const long long m =
        2 * ((n + static_cast<long long>(std::sqrt(static_cast<float>(40 * n)))) / 2);
    if (static_cast<float>(m) * tox > 1.0e10f) {
      // Tiny ax: a step of the recurrence can grow by more than the 1e-10
      // rescaling takes back, and the values overflow to NaN; the leading
      // series term (ax/2)^n / n! is exact to single precision here.
      const float half = 0.5f * ax;
      value = 1.0f;
      for (long long k = 1; k <= n && value != 0.0f; ++k) value *= half / static_cast<float>(k);
      return (x < 0.0f && n % 2 != 0) ? -value : value;
    }
    float sum = 0.0f;
    float bjp = 0.0f;
    float bj = 1.0f;
    bool even = false;
    for (long long j = m; j >= 1; --j) {
      const float bjm = static_cast<float>(j) * tox * bj - bjp;
      bjp = bj;
      bj = bjm;
      if (std::fabs(bj) > 1.0e10f) {
        bj *= 1.0e-10f;
        bjp *= 1.0e-10f;
        value *= 1.0e-10f;
        sum *= 1.0e-10f;
      }
      if (even) sum += bj;
      even = !even;
      if (j == n) value = bjp;
    }
    sum = 2.0f * sum - bj;
    value = value / sum;
  }
  // Step 5.
  return (x < 0.0f && n % 2 != 0) ? -value : value;
}

}  // namespace

float bessj0(float x) {
  const float ax = std::fabs(x);
  // Step 1.
  if (ax < 1.0e-5f) return 1.0f;
  // Step 2.
  if (ax < 8.0f) {
    const double y = x * x;
    return static_cast<float>(poly5(y, r0) / poly5(y, s0));
  }
  // Step 3.
  return static_cast<float>(bessel_asymptotic(ax, 0.7853982f, p0, q0));
}

float bessj1(float x) {
  const float ax = std::fabs(x);
  // Step 1.
  if (ax < 1.0e-5f) return 0.0f;
  // Step 2.
  if (ax < 8.0f) {
    const double y = x * x;
    return static_cast<float>(double(x) * poly5(y, r1) / poly5(y, s1));
  }
  // Step 3.
  const float j1 = static_cast<float>(bessel_asymptotic(ax, 2.3561945f, p1, q1));
  return x < 0.0f ? -j1 : j1;
}

float bessj(int n, float x) {
  // Step 1.
  if (n == 0) return bessj0(x);
  if (n == 1 || n == -1) {
    const float j1 = bessj1(x);
    return n < 0 ? -j1 : j1;
  }
  // J_-n = (-1)^n J_n.
  if (n < 0) {
    const long long order = -static_cast<long long>(n);
    const float jn = bessj_order(order, x);
    return order % 2 != 0 ? -jn : jn;
  }
  return bessj_order(n, x);
}

float erf(float x) {
  const float ax = std::fabs(x);
  // Step 1 (a NaN takes this branch and stays NaN).
  if (!(ax > 0.5f)) {
    const double t = x * x;
    const double top = ((((a(1) * t + a(2)) * t + a(3)) * t + a(4)) * t + a(5)) + 1.0;
    const double bot = ((b(1) * t + b(2)) * t + b(3)) * t + 1.0;
    return static_cast<float>(double(x) * (top / bot));
  }
  float value = 1.0f;
  if (ax <= 4.0f) {
    // Step 2.
    const double z = ax;
    double top = p(1);
    double bot = q(1);
    for (int i = 2; i <= 8; ++i) {
      top = top * z + p(i);
      bot = bot * z + q(i);
    }
    const float e = std::exp(-(x * x));
    value = static_cast<float>(1.0 - e * top / bot);
  } else if (ax < 5.8f) {
    // Step 3.
    const double x2 = x * x;
    const double t = 1.0 / x2;
    const double top = (((r(1) * t + r(2)) * t + r(3)) * t + r(4)) * t + r(5);
    const double bot = (((s(1) * t + s(2)) * t + s(3)) * t + s(4)) * t + 1.0;
    const float g = static_cast<float>((rsqrt_pi_sp - top / (x2 * bot)) / ax);
    value = static_cast<float>(1.0 - std::exp(-x2) * g);
  }
  // Step 4 (value 1), and the sign of x.
  return x < 0.0f ? -value : value;
}

int factorial(int n) {
  if (n > 12) return 0;
  int f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

float factorial_sp(int n) { return factorial_product<float>(n); }

}  // namespace tarn_math_general
