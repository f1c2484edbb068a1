/*
 * Checks the sorting tools of mg: sort_i and sort_r, which leave the keys alone and deliver a
 * permutation of 1-based indices, in_sort, which reorders a given list of indices, and
 * sort_strings with its partition step. Results are held against std::stable_sort, either index by
 * index where ties must keep their order or through the keys where they need not. The flag
 * err_mathgen is shared state that the index sorts reset. Random inputs come from fixed seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "numerics/math_general.hpp"
#include "numerics/text.hpp"

namespace mg = tarn_math_general;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN();

// Whether perm(1..n) is a permutation of 1..n.
bool is_permutation_of_1_to_n(const std::vector<int>& perm, int n) {
  // Sorting a copy of the first n entries must give 1..n, which rules out duplicates and
  // out-of-range indices at once. The tests assert this before calling keys_in_order, which
  // indexes with the entries unchecked. perm must hold at least n entries.
  std::vector<int> s(perm.begin(), perm.begin() + n);
  std::sort(s.begin(), s.end());
  for (int i = 0; i < n; ++i)
    if (s[static_cast<std::size_t>(i)] != i + 1) return false;
  return true;
}

template <class K>
std::vector<K> keys_in_order(const std::vector<K>& key, const std::vector<int>& perm, int n) {
  std::vector<K> r;
  for (int i = 0; i < n; ++i)
    r.push_back(key[static_cast<std::size_t>(perm[static_cast<std::size_t>(i)] - 1)]);
  return r;
}

// 1-based indices of key ordered by std::stable_sort.
template <class K>
std::vector<int> stable_order(const std::vector<K>& key) {
  std::vector<int> idx(key.size());
  std::iota(idx.begin(), idx.end(), 1);
  // Strict less-than leaves equal keys in the order iota gave them, which is the input order.
  std::stable_sort(idx.begin(), idx.end(), [&](int p, int q) {
    return key[static_cast<std::size_t>(p - 1)] < key[static_cast<std::size_t>(q - 1)];
  });
  return idx;
}

}  // namespace

TEST(SortingIndex, CountsOfZeroOneAndBeyondTheArrays) {
  struct Case {
    std::vector<int> key;
    int n;
    std::vector<int> perm_in;
    std::vector<int> expected;
  };
  // The 9s mark slots that must stay untouched. Where perm has two slots, the keys taken are 5 and
  // 4, giving 2, 1; the smaller 0 further on must not influence the result.
  const std::vector<Case> cases = {
      {{5, 4, 3}, 0, {9, 9, 9}, {9, 9, 9}},
      {{5, 4, 3}, -2, {9, 9, 9}, {9, 9, 9}},
      {{7}, 1, {9}, {1}},
      {{5, 4, 3}, 1, {9, 9, 9}, {1, 9, 9}},
      // n beyond the keys: only the three keys are sorted.
      {{5, 4, 3}, 6, {9, 9, 9, 9, 9}, {3, 2, 1, 9, 9}},
      // n beyond perm: only as many keys as perm holds.
      {{5, 4, 3, 0}, 4, {9, 9}, {2, 1}},
      {{}, 3, {9, 9}, {9, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " keys=" << c.key.size());
    std::vector<int> p = c.perm_in;
    // Raising the flag first shows that the call itself clears it, even when the count is zero or
    // negative.
    mg::err_mathgen = true;
    mg::sort_i(c.key, c.n, p);
    EXPECT_FALSE(mg::err_mathgen);
    EXPECT_EQ(p, c.expected);
    std::vector<float> fkey(c.key.begin(), c.key.end());
    std::vector<int> q = c.perm_in;
    mg::err_mathgen = true;
    mg::sort_r(fkey, c.n, q);
    EXPECT_FALSE(mg::err_mathgen);
    EXPECT_EQ(q, c.expected);
  }
}

TEST(SortingIndex, SortedAndReversedInputsGiveIdentityAndReverse) {
  // The keys are distinct, so one permutation is correct. Lengths 1 to 40 run from pure insertion,
  // used up to 7 keys, into partitioning, on inputs already sorted or fully reversed.
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE(n);
    std::vector<int> up(static_cast<std::size_t>(n));
    std::iota(up.begin(), up.end(), -5);
    std::vector<int> down(up.rbegin(), up.rend());
    std::vector<int> identity(static_cast<std::size_t>(n));
    std::iota(identity.begin(), identity.end(), 1);
    std::vector<int> reverse(identity.rbegin(), identity.rend());

    std::vector<int> p(static_cast<std::size_t>(n));
    mg::sort_i(up, n, p);
    EXPECT_EQ(p, identity);
    mg::sort_i(down, n, p);
    EXPECT_EQ(p, reverse);
    const std::vector<float> fup(up.begin(), up.end());
    const std::vector<float> fdown(down.begin(), down.end());
    mg::sort_r(fup, n, p);
    EXPECT_EQ(p, identity);
    mg::sort_r(fdown, n, p);
    EXPECT_EQ(p, reverse);
  }
}

TEST(SortingIndex, RandomKeysOrderAsStableSort) {
  std::mt19937 gen(20240611);
  for (int n : {2, 5, 7, 8, 9, 13, 40, 101, 1000, 20000}) {
    // A range of 3 allows seven distinct values and so forces ties in the longer inputs; a range
    // of a million makes them scarce.
    for (int range : {3, 1000000}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " range=" << range);
      std::uniform_int_distribution<int> dist(-range, range);
      std::vector<int> key(static_cast<std::size_t>(n));
      for (auto& k : key) k = dist(gen);
      std::vector<int> p(static_cast<std::size_t>(n));
      mg::sort_i(key, n, p);
      ASSERT_TRUE(is_permutation_of_1_to_n(p, n));
      const std::vector<int> ref = stable_order(key);
      // Keys are compared rather than indices, because equal keys may be ordered differently from
      // the stable reference.
      EXPECT_EQ(keys_in_order(key, p, n), keys_in_order(key, ref, n));
      // Up to 7 keys: insertion alone, so equal keys keep their input order.
      if (n <= 7) {
        EXPECT_EQ(p, ref);
      }

      // Real keys with the same values take exactly the same steps.
      const std::vector<float> fkey(key.begin(), key.end());
      std::vector<int> q(static_cast<std::size_t>(n));
      mg::sort_r(fkey, n, q);
      EXPECT_EQ(q, p);
    }
  }
}

TEST(SortingIndex, ExactPermutationsWithTiedKeys) {
  // The sort is not stable, so with ties the permutation itself records the
  // steps: which comparisons are strict, the order of the median-of-three
  // exchanges, the middle index and the insertion threshold (8 keys take one
  // partitioning step).  Expected values from an independent implementation.
  struct Case {
    std::vector<int> key;
    std::vector<int> perm;
  };
  // In the last row the zeros sit at 2, 4 and 7, and a stable sort would list them in that order;
  // the expected 4, 7, 2 records the exchanges of the partitioning step.
  const std::vector<Case> cases = {
      {{2, 0, 3, 1, 1, 3, 0, 2, 2, 1, 0, 3, 3, 1, 0, 2, 1, 1, 0, 2},
       {7, 15, 19, 11, 2, 17, 14, 10, 5, 4, 18, 16, 1, 9, 8, 20, 13, 12, 6, 3}},
      {{3, 1, 3, 1, 0, 2, 0, 0, 1, 3, 0, 2, 1, 2, 2, 1, 1, 2, 0, 2},
       {5, 8, 7, 11, 19, 9, 13, 16, 17, 2, 4, 20, 12, 6, 14, 15, 18, 1, 3, 10}},
      {{5, 5, 1, 5, 1, 1, 5, 1, 5, 5, 1, 1, 5, 1, 5, 1},
       {11, 8, 14, 12, 16, 6, 5, 3, 13, 15, 7, 4, 2, 10, 9, 1}},
      {std::vector<int>(20, 7),
       {16, 17, 14, 15, 12, 10, 18, 19, 13, 1, 11, 5, 6, 3, 4, 2, 9, 7, 8, 20}},
      {{1, 0, 1, 0, 1, 1, 0, 1}, {4, 7, 2, 6, 1, 5, 3, 8}},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.key.size());
    SCOPED_TRACE(testing::Message() << "n=" << n << " first key " << c.key[0]);
    std::vector<int> p(static_cast<std::size_t>(n));
    mg::sort_i(c.key, n, p);
    EXPECT_EQ(p, c.perm);
    std::vector<float> fkey;
    // This map is strictly increasing and exact in float for these small keys, for example 0 to -1
    // and 3 to -0.25, so comparisons come out as for the integers and the same permutation is due.
    for (int k : c.key) fkey.push_back(0.25f * static_cast<float>(k) - 1.0f);
    std::vector<int> q(static_cast<std::size_t>(n));
    mg::sort_r(fkey, n, q);
    EXPECT_EQ(q, c.perm);
  }
}

TEST(SortingIndex, NanKeysComeLastAndTheOthersAscend) {
  const float inf = std::numeric_limits<float>::infinity();
  // Ordered comparisons with NaN are false, so a partition scan that counts on the pivot to stop
  // it could run on or leave numbers unordered. The tables put NaN first, last, in the middle and
  // throughout; the random ones add shares of 10, 50 and 95 percent.
  std::vector<std::vector<float>> tables = {
      {nan_f},
      {nan_f, 1.0f},
      {2.0f, nan_f, 1.0f},
      {nan_f, nan_f, nan_f, nan_f, nan_f, nan_f, nan_f, nan_f, nan_f, nan_f},
      // NaN as the median-of-three pivot and at both ends of a long range.
      {nan_f, 3.0f, 1.0f, 4.0f, 1.0f, 5.0f, nan_f, 9.0f, 2.0f, 6.0f, 5.0f, nan_f},
      {1.0f, 2.0f, 3.0f, 4.0f, nan_f, nan_f, nan_f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f},
      {inf, nan_f, -inf, 0.0f, -0.0f, nan_f, inf, -1.0f, 1.0f, nan_f, -inf, 2.0f},
  };
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> value(-10.0f, 10.0f);
  for (int n : {9, 30, 257, 4000}) {
    for (double share : {0.1, 0.5, 0.95}) {
      std::bernoulli_distribution is_nan(share);
      std::vector<float> key(static_cast<std::size_t>(n));
      for (auto& k : key) k = is_nan(gen) ? nan_f : value(gen);
      tables.push_back(key);
    }
  }
  for (const auto& key : tables) {
    const int n = static_cast<int>(key.size());
    SCOPED_TRACE(n);
    std::vector<int> p(static_cast<std::size_t>(n), 0);
    mg::sort_r(key, n, p);
    EXPECT_FALSE(mg::err_mathgen);
    ASSERT_TRUE(is_permutation_of_1_to_n(p, n));
    const std::vector<float> got = keys_in_order(key, p, n);
    std::vector<float> numbers;
    for (float k : key)
      if (!std::isnan(k)) numbers.push_back(k);
    // The expected result is the sorted numbers followed by the NaNs. 0.0 and -0.0 compare equal,
    // so their mutual order is not checked.
    std::stable_sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      if (i < numbers.size())
        EXPECT_EQ(got[i], numbers[i]);
      else
        EXPECT_TRUE(std::isnan(got[i]));
    }
  }
}

TEST(InSort, OrdersTheGivenEntriesStablyByKey) {
  struct Case {
    std::vector<int> key;
    int n;
    std::vector<int> order_in;
    std::vector<int> expected;
  };
  // order_in lists 1-based indices into key, and the output is those entries rearranged. In the
  // first row entries 3, 1, 2 have keys 5, 5, 1, so 2 moves to the front and 3 stays ahead of 1.
  // Zeros in expected are slots that must not be written.
  const std::vector<Case> cases = {
      {{5, 1, 5}, 3, {3, 1, 2}, {2, 3, 1}},
      // Only two of four entries; the key range spans the whole key array.
      {{-4, 9, 2, 2}, 2, {4, 3, 0}, {4, 3, 0}},
      {{-4, 9, 2, 2}, 2, {2, 1, 7}, {1, 2, 0}},
      // A key range too wide for counters.
      {{std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::min(), 0},
       4,
       {1, 2, 3, 4},
       {3, 2, 4, 1}},
      // n beyond order_in / order_out is clamped.
      {{3, 2, 1}, 5, {1, 2, 3}, {3, 2, 1}},
      // An entry that is no index of key: nothing is written.
      {{3, 2, 1}, 3, {1, 4, 2}, {0, 0, 0}},
      {{3, 2, 1}, 0, {1, 2, 3}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "n=" << c.n << " first key " << (c.key.empty() ? 0 : c.key[0]));
    std::vector<int> out(c.expected.size(), 0);
    mg::in_sort(c.key, c.n, c.order_in, out);
    EXPECT_EQ(out, c.expected);
  }

  std::mt19937 gen(99);
  for (int span : {1, 10, 100000}) {
    SCOPED_TRACE(span);
    std::uniform_int_distribution<int> dist(-span, span);
    std::vector<int> key(500);
    for (auto& k : key) k = dist(gen);
    std::vector<int> order_in(300);
    std::uniform_int_distribution<int> pick(1, 500);
    // Independent picks can repeat an index, so order_in need not be a permutation. The reference
    // sorts order_in itself, which makes ties keep the order of picking.
    for (auto& o : order_in) o = pick(gen);
    std::vector<int> out(300);
    mg::in_sort(key, 300, order_in, out);
    std::vector<int> ref = order_in;
    std::stable_sort(ref.begin(), ref.end(), [&](int p, int q) {
      return key[static_cast<std::size_t>(p - 1)] < key[static_cast<std::size_t>(q - 1)];
    });
    EXPECT_EQ(out, ref);
  }
}

namespace {
// Reference order: both texts blank-padded to a common length, then the
// standard comparison of char (unsigned bytes).
bool padded_less(const std::string& a, const std::string& b) {
  // Taking the longer length means neither text is cut, and texts that differ in trailing blanks
  // alone become equal.
  const int len = static_cast<int>(std::max(a.size(), b.size()));
  return tarn::fit(a, len) < tarn::fit(b, len);
}
}  // namespace

TEST(SortStrings, SortsByCharacterCodeWithBlankPadding) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"b", "a", "B"}, {"B", "a", "b"}},
      {{}, {}},
      {{"x"}, {"x"}},
      // A byte below the blank sorts before the padding; bytes above 127
      // after every ASCII byte.
      {{"a", "a\x01", "a!", "\xe9", "Z"}, {"Z", "a\x01", "a", "a!", "\xe9"}},
      {{"ab  ", "ab", "aa", "ab "}, {"aa", "ab  ", "ab", "ab "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.size());
    std::vector<std::string> a = c.in;
    mg::sort_strings(a);
    ASSERT_EQ(a.size(), c.expected.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(tarn::eq_trim(a[i], c.expected[i])) << i;
  }
}

TEST(SortStrings, RandomTextsAndThePartitionStep) {
  std::mt19937 gen(3);
  // The blank in the alphabet produces texts such as "a " that tie with "a", and the bytes 0x01
  // and 0xe9 fall on either side of the ASCII letters.
  const std::string alphabet = std::string("\x01 Aab\xe9", 6);
  std::uniform_int_distribution<int> letter(0, static_cast<int>(alphabet.size()) - 1);
  std::uniform_int_distribution<int> length(0, 4);
  for (int n : {2, 3, 10, 100, 2000}) {
    SCOPED_TRACE(n);
    std::vector<std::string> a(static_cast<std::size_t>(n));
    for (auto& s : a) {
      const int len = length(gen);
      for (int k = 0; k < len; ++k) s += alphabet[static_cast<std::size_t>(letter(gen))];
    }

    std::vector<std::string> p = a;
    int split = -1;
    mg::partition(p, split);
    // split is the 1-based start of the right part, so the left part is 1..split - 1. Bounds of 2
    // and n keep both parts non-empty, which the dereferenced max_element and min_element need.
    ASSERT_GE(split, 2);
    ASSERT_LE(split, n);
    const auto left_max = *std::max_element(p.begin(), p.begin() + (split - 1), padded_less);
    const auto right_min = *std::min_element(p.begin() + (split - 1), p.end(), padded_less);
    // Equal texts may stand on both sides, so the right minimum is required not to be below the
    // left maximum, rather than to exceed it.
    EXPECT_FALSE(padded_less(right_min, left_max));

    std::vector<std::string> ref = a;
    std::stable_sort(ref.begin(), ref.end(), padded_less);
    mg::sort_strings(a);
    // Texts that differ in trailing blanks are ties whose order may differ from the reference,
    // hence the trim.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(tarn::trim(a[i]), tarn::trim(ref[i])) << i;
  }

  std::vector<std::string> one = {"q"};
  int split = 0;
  mg::partition(one, split);
  // With fewer than two texts there is nothing to divide: split comes back as the size plus one,
  // so the right part is empty.
  EXPECT_EQ(split, 2);
  std::vector<std::string> none;
  mg::partition(none, split);
  EXPECT_EQ(split, 1);
}
