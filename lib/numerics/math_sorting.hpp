#pragma once
// tarn_math_general: sorting.  Two index sorts that leave the keys in place
// and return the ascending permutation, a stable counting sort of a
// permutation by integer keys, and an in-place sort of texts.

#include <string>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Index sorts: perm(1..n) becomes the permutation of 1..n that orders
// key(1..n) ascending; the keys are not changed.  Quicksort with a
// median-of-three pivot and straight insertion for ranges of at most 7
// entries, with an explicit stack of 50 integers kept in static storage, so
// the routines serve one caller at a time.  They clear the module error state
// on entry; a stack overflow sets " NSTACK too small in SORT" and leaves perm
// only partly ordered.  Ranges of at most 7 keys keep equal keys in input
// order; longer ones are not stable.  n is clamped to the sizes of key and
// perm (elements of perm beyond the clamped n are not touched); n <= 0 leaves
// perm untouched.
void sort_i(tarn::aview<const int> key, int n, tarn::aview<int> perm);
// Real keys are ordered with NaN greater than every number (NaNs equal among
// themselves), so NaN keys come last; other keys order as with sort_i.
void sort_r(tarn::aview<const float> key, int n, tarn::aview<int> perm);

// Stable counting sort: order_out(1..n) receives order_in(1..n) ordered by
// key(order_in(i)) ascending, equal keys keeping their order in order_in.
// The counters span the smallest to the largest value of the whole key
// array; when that span exceeds 2^24 values the same order is formed by a
// stable merge sort instead of allocating the counters.  n is clamped to the
// sizes of order_in and order_out; when an entry of order_in(1..n) is not an
// index of key, order_out is left untouched.
void in_sort(tarn::aview<const int> key, int n, tarn::aview<const int> order_in,
             tarn::aview<int> order_out);

// Sorts the texts ascending in place (quicksort with the first element as
// pivot).  Texts compare byte by byte in character-code order (bytes
// unsigned), the shorter counting as padded with blanks.
void sort_strings(tarn::aview<std::string> a);
// One partitioning step of sort_strings with the pivot a(1): afterwards
// every element of a(1..split-1) is <= every element of a(split..size), and
// 2 <= split <= size for size >= 2.  A single text gives split = 2; an empty
// array gives split = 1.
void partition(tarn::aview<std::string> a, int& split);

}  // namespace tarn_math_general
