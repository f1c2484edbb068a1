#pragma once
// Median by selection and co-prime integer vectors.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Median of x(1..n) in single precision: the middle value for odd n, the
// mean of the two middle values for even n, 0 for n < 1.  Selection by
// median-of-three partitioning (Hoare 1961, FIND), without a
// full sort; x(1..n) is left as a permutation of its input values and
// elements beyond n are not touched.  x must hold at least n elements.
void am_median(tarn::aview<float> x, int n, float& median);

// cop = v / g component by component, where g is the greatest common factor
// of the components of v made of the tabulated primes (the first 1000,
// 2 .. 7919); f receives g when given.  cop gets the length of v.  When the
// largest magnitude is below 2 or at least 7919, nothing is divided out
// (cop = v, g = 1); this includes a component equal to the smallest int,
// whose magnitude 2^31 is taken exactly.  Signs are kept.
void co_prime_vector(tarn::aview<const int> v, tarn::darray<int>& cop, int* f = nullptr);

}  // namespace tarn_math_general
