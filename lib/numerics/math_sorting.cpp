// tarn_math_general: sorting.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace tarn_math_general {

namespace {

// Index sort by quicksort with median-of-three partitioning and straight
// insertion below 7 entries (Press et al., Numerical Recipes, "indexx").
// Every comparison goes through less, a strict weak order on the keys.  Each
// instantiation has its own static stack.
template <class K, class Less>
void index_sort(tarn::aview<const K> key, int n, tarn::aview<int> perm, Less less) {
  constexpr int insertion_limit = 7;
  constexpr int nstack = 50;
  static int istack[nstack];  // pairs (l, ir); istack[js - 2], istack[js - 1]

  init_err_mathgen();
  n = std::min({n, key.size(), perm.size()});
  if (n <= 0) return;
  for (int j = 1; j <= n; ++j) perm(j) = j;
  std::fill(std::begin(istack), std::end(istack), 0);
  int js = 0;
  int l = 1;
  int ir = n;
  for (;;) {
    if (ir - l < insertion_limit) {
      // Straight insertion; an equal key stops the move.
      for (int j = l + 1; j <= ir; ++j) {
        const int t = perm(j);
        const K a = key(t);
        int i = j - 1;
        for (; i >= l; --i) {
          if (!less(a, key(perm(i)))) break;
          perm(i + 1) = perm(i);
        }
        perm(i + 1) = t;
      }
      if (js == 0) return;
      ir = istack[js - 1];
      l = istack[js - 2];
      js -= 2;
    } else {
      // Median of key(l), key(l+1), key(ir) as pivot, the other two as
      // sentinels: key(perm(l+1)) <= key(perm(l)) <= key(perm(ir)).
      const int k = l + (ir - l) / 2;
      std::swap(perm(k), perm(l + 1));
      if (less(key(perm(ir)), key(perm(l + 1)))) std::swap(perm(l + 1), perm(ir));
      if (less(key(perm(ir)), key(perm(l)))) std::swap(perm(l), perm(ir));
      if (less(key(perm(l)), key(perm(l + 1)))) std::swap(perm(l), perm(l + 1));
      int i = l + 1;
      int j = ir;
      const int t = perm(l);
      const K a = key(t);
      for (;;) {
        do ++i; while (less(key(perm(i)), a));
        do --j; while (less(a, key(perm(j))));
        if (j < i) break;
        std::swap(perm(i), perm(j));
      }
      perm(l) = perm(j);
      perm(j) = t;
      js += 2;
      if (js > nstack) {
        set_err_mathgen(" NSTACK too small in SORT");
        return;
      }
      // Push the larger part, go on with the smaller.
      if (ir - i + 1 >= j - l) {
        istack[js - 1] = ir;
        istack[js - 2] = i;
        ir = j - 1;
      } else {
        istack[js - 1] = j - 1;
        istack[js - 2] = l;
        l = i;
      }
    }
  }
}

// NaN above every number (NaNs equal): a total order, so sort_r's scans stop at their sentinels.
bool less_nan_last(float x, float y) {
  if (std::isnan(x)) return false;
  return std::isnan(y) || x < y;
}

// Order of texts compared byte by byte as unsigned codes, the shorter padded
// with blanks.
int compare_padded(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    const auto ca = static_cast<unsigned char>(k < a.size() ? a[k] : ' ');
    const auto cb = static_cast<unsigned char>(k < b.size() ? b[k] : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

}  // namespace

void sort_i(tarn::aview<const int> key, int n, tarn::aview<int> perm) {
  index_sort(key, n, perm, std::less<int>());
}

void sort_r(tarn::aview<const float> key, int n, tarn::aview<int> perm) {
  index_sort(key, n, perm, less_nan_last);
}

void in_sort(tarn::aview<const int> key, int n, tarn::aview<const int> order_in,
             tarn::aview<int> order_out) {
  n = std::min({n, order_in.size(), order_out.size()});
  if (n <= 0) return;
  for (int i = 1; i <= n; ++i)
    if (order_in(i) < 1 || order_in(i) > key.size()) return;

  const auto [kmin_it, kmax_it] = std::minmax_element(key.begin(), key.end());
  const std::int64_t kmin = *kmin_it;
  const std::int64_t span = static_cast<std::int64_t>(*kmax_it) - kmin + 1;
  constexpr std::int64_t max_span = std::int64_t{1} << 24;

  if (span > max_span) {
    std::vector<int> order(order_in.begin(), order_in.begin() + n);
    std::stable_sort(order.begin(), order.end(),
                     [&](int p, int q) { return key(p) < key(q); });
    std::copy(order.begin(), order.end(), order_out.begin());
    return;
  }

  // Counting sort: counts, then the number of entries below each value, then
  // the entries placed in order (stable).
  std::vector<int> c(static_cast<std::size_t>(span), 0);
  auto slot = [&](int i) -> int& {
    return c[static_cast<std::size_t>(key(order_in(i)) - kmin)];
  };
  for (int i = 1; i <= n; ++i) ++slot(i);
  int below = 0;
  for (int& count : c) {
    const int here = count;
    count = below;
    below += here;
  }
  for (int i = 1; i <= n; ++i) {
    int& s = slot(i);
    ++s;
    order_out(s) = order_in(i);
  }
}

void partition(tarn::aview<std::string> a, int& split) {
  const int size = a.size();
  if (size == 0) {
    split = 1;
    return;
  }
  const std::string x = a(1);
  int i = 0;
  int j = size + 1;
  for (;;) {
    do --j; while (compare_padded(a(j), x) > 0);
    do ++i; while (compare_padded(a(i), x) < 0);
    if (i < j) {
      std::swap(a(i), a(j));
    } else {
      split = i == j ? i + 1 : i;
      return;
    }
  }
}

// Quicksort of texts (Hoare 1962).  The smaller part is sorted by recursion
// and the larger by the loop, so the depth stays below log2(size).
void sort_strings(tarn::aview<std::string> a) {
  while (a.size() >= 2) {
    int split = 0;
    partition(a, split);
    const tarn::aview<std::string> left = a.sub(1, split - 1);
    const tarn::aview<std::string> right = a.sub(split, a.size());
    if (left.size() < right.size()) {
      sort_strings(left);
      a = right;
    } else {
      sort_strings(right);
      a = left;
    }
  }
}

}  // namespace tarn_math_general
