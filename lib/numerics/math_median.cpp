#include "numerics/math_median.hpp"

#include <algorithm>
#include <utility>

#include "numerics/math_predicates.hpp"

namespace tarn_math_general {

using tarn::aview;
using tarn::darray;

void am_median(aview<float> x, int n, float& median) {
  // Step 1. Short inputs, x unchanged.
  if (n < 1) {
    median = 0.0f;
    return;
  }
  if (n == 1) {
    median = x(1);
    return;
  }
  if (n == 2) {
    median = (x(1) + x(2)) * 0.5f;
    return;
  }
  // Step 2. Narrow the window [l, r] around the middle position(s) h, c.
  const int h = n / 2;
  const int c = h + 1;
  const bool odd = n % 2 != 0;
  int l = 1;
  int r = n;
  for (;;) {
    // Step 2.1. Median of the first, last and middle elements of the window.
    const float p = x(l);
    const float q = x(r);
    const float s = x((l + r) / 2);
    const float t = s > std::max(p, q) ? std::max(p, q) : std::max(std::min(p, q), s);
    // Step 2.2. Partition about t.
    int i = l;
    int j = r;
    for (;;) {
      while (x(i) < t) ++i;
      while (x(j) > t) --j;
      if (i >= j) break;
      std::swap(x(i), x(j));
      ++i;
      --j;
      if (i > j) break;
    }
    if (odd) {
      // Step 2.3.
      if (j < c) l = i;
      if (i > c) r = j;
      if (i == c && j == c) {
        median = t;
        return;
      }
      if (l >= r - 1) {
        if (x(l) > x(r)) std::swap(x(l), x(r));
        median = x(c);
        return;
      }
    } else {
      // Step 2.4.
      if (j == h && i == c) {
        float lo = x(1);
        for (int k = 2; k <= h; ++k) lo = std::max(lo, x(k));
        float hi = x(c);
        for (int k = c + 1; k <= n; ++k) hi = std::min(hi, x(k));
        median = (lo + hi) * 0.5f;
        return;
      }
      if (j < h) l = i;
      if (i > c) r = j;
      if (i == j) {
        if (i == h) l = h;
        if (j == c) r = c;
      }
      if (l >= r - 1) {
        median = (x(h) + x(c)) * 0.5f;
        return;
      }
    }
  }
}

void co_prime_vector(aview<const int> v, darray<int>& cop, int* f) {
  // Steps 1 and 2.
  darray<int> u(v.size());
  for (int i = 1; i <= v.size(); ++i) u(i) = v(i);
  if (f) *f = 1;
  // Step 3. Largest magnitude, exact also for the smallest int.
  long long e = 0;
  for (int i = 1; i <= u.size(); ++i)
    e = std::max(e, u(i) < 0 ? -static_cast<long long>(u(i)) : static_cast<long long>(u(i)));
  // Step 4. The primes up to the first one above e; none when e reaches the
  // last tabulated prime.
  int k = 0;
  if (e >= 2 && e < primes(primes.size())) {
    k = 1;
    while (primes(k) <= e) ++k;
  }
  // Step 5.
  int g = 1;
  for (int ip = 1; ip <= k; ++ip) {
    const int p = primes(ip);
    for (;;) {
      bool divides = true;
      for (int i = 1; i <= u.size(); ++i)
        if (u(i) % p != 0) {
          divides = false;
          break;
        }
      if (!divides) break;
      g *= p;
      for (int i = 1; i <= u.size(); ++i) u(i) /= p;
    }
  }
  // Step 6.
  if (f) *f = g;
  cop = std::move(u);
}

}  // namespace tarn_math_general
