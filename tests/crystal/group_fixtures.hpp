#pragma once
// Index triples, symmetry operators and space-group records shared by the
// reflection tests.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "crystal/reflections_utilities.hpp"

namespace crystal_test {

using tarn_reflections_utilities::ivec3;
using tarn_reflections_utilities::rvec3;
using tarn_reflections_utilities::space_group_record;
using tarn_reflections_utilities::sym_oper_type;

inline ivec3 iv(int h, int k, int l) {
  ivec3 v;
  v(1) = h;
  v(2) = k;
  v(3) = l;
  return v;
}

inline rvec3 rv(float h, float k, float l) {
  rvec3 v;
  v(1) = h;
  v(2) = k;
  v(3) = l;
  return v;
}

inline std::string text(const ivec3& h) {
  return "(" + std::to_string(h(1)) + "," + std::to_string(h(2)) + "," + std::to_string(h(3)) +
         ")";
}

// Operator from its rotation written row by row and its translation.
inline sym_oper_type oper(const std::array<int, 9>& r, const rvec3& t = rv(0, 0, 0)) {
  sym_oper_type op;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) op.rotation(i, j) = r[3 * (i - 1) + (j - 1)];
  op.translation = t;
  return op;
}

// Operator from its coordinate triplet, such as "-x+1/2,y,-z+1/4" or
// "x-y,x,z+5/6": each component is a sum of signed terms x, y, z and
// fractions n/d (or integers).
inline sym_oper_type oper(std::string_view triplet) {
  sym_oper_type op;
  int row = 1;
  std::size_t i = 0;
  while (i <= triplet.size() && row <= 3) {
    const std::size_t end = std::min(triplet.find(',', i), triplet.size());
    const std::string_view comp = triplet.substr(i, end - i);
    int sign = 1;
    for (std::size_t j = 0; j < comp.size();) {
      const char c = comp[j];
      if (c == '+' || c == '-') {
        sign = c == '-' ? -1 : 1;
        ++j;
      } else if (c == 'x' || c == 'y' || c == 'z') {
        op.rotation(row, c - 'x' + 1) = sign;
        sign = 1;
        ++j;
      } else if (c >= '0' && c <= '9') {
        int num = 0, den = 1;
        while (j < comp.size() && comp[j] >= '0' && comp[j] <= '9') num = 10 * num + (comp[j++] - '0');
        if (j < comp.size() && comp[j] == '/') {
          den = 0;
          ++j;
          while (j < comp.size() && comp[j] >= '0' && comp[j] <= '9')
            den = 10 * den + (comp[j++] - '0');
        }
        op.translation(row) = static_cast<float>(sign * num) / static_cast<float>(den);
        sign = 1;
      } else {
        ++j;
      }
    }
    ++row;
    i = end + 1;
  }
  return op;
}

inline const std::array<int, 9> unit_rot{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline const std::array<int, 9> two_fold_b{-1, 0, 0, 0, 1, 0, 0, 0, -1};

// The record of a group: the reduced operators, then (centric) their copies
// times the inversion, then every operator so far shifted by each centring
// translation.  The descriptive fields are left for the caller.
inline space_group_record make_group(const std::vector<sym_oper_type>& reduced, bool centric,
                                     const std::vector<rvec3>& centring = {}) {
  std::vector<sym_oper_type> ops = reduced;
  if (centric) {
    for (const auto& op : reduced) {
      sym_oper_type inv = op;
      for (int& x : inv.rotation) x = -x;
      for (float& x : inv.translation) x = -x;
      ops.push_back(inv);
    }
  }
  const std::vector<sym_oper_type> base = ops;
  for (const rvec3& c : centring) {
    for (const auto& op : base) {
      sym_oper_type shifted = op;
      for (int i = 1; i <= 3; ++i) shifted.translation(i) += c(i);
      ops.push_back(shifted);
    }
  }
  space_group_record sg;
  sg.centric_code = centric ? 2 : 1;
  sg.reduced_count = static_cast<int>(reduced.size());
  sg.operator_count = static_cast<int>(ops.size());
  sg.operators.resize(sg.operator_count);
  for (int i = 1; i <= sg.operator_count; ++i) sg.operators(i) = ops[i - 1];
  return sg;
}

// The same from coordinate triplets, with the number, crystal system, Laue
// class, unique axis and lattice symbol of the group.
inline space_group_record make_group(int number, std::string_view system, std::string_view laue,
                                     const std::vector<std::string_view>& reduced, bool centric,
                                     const std::vector<rvec3>& centring = {},
                                     std::string_view lattice = "P",
                                     std::string_view axis = "") {
  std::vector<sym_oper_type> ops;
  for (auto t : reduced) ops.push_back(oper(t));
  space_group_record sg = make_group(ops, centric, centring);
  sg.number = number;
  sg.crystal_system = std::string(system);
  sg.laue_class = std::string(laue);
  sg.lattice_symbol = std::string(lattice);
  sg.unique_axis_text = std::string(axis);
  return sg;
}

// A translation component brought into [0, 1).
inline float unit_fraction(float t) {
  float x = t - std::floor(t);
  if (x > 1.0f - 1e-4f) x = 0.0f;
  return x;
}

// Two operators are the same when their rotations agree and their
// translations differ by a lattice translation: an integer vector, or one
// plus a centring vector.
inline bool same_modulo_lattice(const sym_oper_type& a, const sym_oper_type& b,
                                const std::vector<rvec3>& centring) {
  if (!(a.rotation == b.rotation)) return false;
  auto differ_by = [&](const rvec3& c) {
    for (int i = 1; i <= 3; ++i) {
      const float d = unit_fraction(a.translation(i) - b.translation(i) - c(i));
      if (d > 1e-4f) return false;
    }
    return true;
  };
  if (differ_by(rv(0, 0, 0))) return true;
  return std::any_of(centring.begin(), centring.end(), differ_by);
}

// The reduced operators of the group generated by the given triplets:
// products (R1, t1)(R2, t2) = (R1 R2, R1 t2 + t1) are taken modulo the
// lattice translations (integer vectors and the centring vectors), and the
// translations are kept in [0, 1).  The identity comes first.
inline std::vector<sym_oper_type> close_group(const std::vector<std::string_view>& generators,
                                              const std::vector<rvec3>& centring = {}) {
  std::vector<sym_oper_type> gens;
  for (auto t : generators) gens.push_back(oper(t));
  std::vector<sym_oper_type> group{oper(unit_rot)};
  for (std::size_t n = 0; n < group.size() && group.size() <= 1000; ++n) {
    for (const auto& g : gens) {
      sym_oper_type p;
      for (int i = 1; i <= 3; ++i) {
        float t = group[n].translation(i);
        for (int k = 1; k <= 3; ++k) {
          t += static_cast<float>(group[n].rotation(i, k)) * g.translation(k);
          int r = 0;
          for (int j = 1; j <= 3; ++j) r += group[n].rotation(i, j) * g.rotation(j, k);
          p.rotation(i, k) = r;
        }
        p.translation(i) = unit_fraction(t);
      }
      const bool known = std::any_of(group.begin(), group.end(), [&](const sym_oper_type& q) {
        return same_modulo_lattice(p, q, centring);
      });
      if (!known) group.push_back(p);
    }
  }
  return group;
}

inline int det3(const tarn::fmatrix<int, 3, 3>& a) {
  return a(1, 1) * (a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2)) -
         a(1, 2) * (a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1)) +
         a(1, 3) * (a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1));
}

}  // namespace crystal_test
