#pragma once
// tarn_reflections_utilities: Miller-index arithmetic against a cell and a
// space-group record - sin(theta)/lambda, the action of symmetry operators on
// indices, equality, equivalence, multiplicity, equivalent lists, systematic
// absences, plane normals, phases of equivalents, and the estimated number of
// reflections in a shell of reciprocal space.
//
// Most operations come twice: an integer member (name ending in i) and a real
// member (ending in r) whose indices are compared with a tolerance of 0.0002
// per component.  Indices are row vectors: an operator maps h to h R.

#include <optional>
#include <string>

#include "crystal/crystal_metrics.hpp"

namespace tarn_reflections_utilities {

using tarn_crystal_metrics::cell_metrics_type;
using ivec3 = tarn::farray<int, 3>;
using rvec3 = tarn::farray<float, 3>;

// A symmetry operator: position x -> R x + t.
struct sym_oper_type {
  tarn::fmatrix<int, 3, 3> rotation;
  rvec3 translation;
};

// The space-group input record; the caller fills it.
struct space_group_record {
  int number = 0;              // 1-230, any other value: no standard number
  std::string crystal_system;  // 12 characters
  std::string laue_class;      // 5 characters: "-1", "2/m", "mmm", ... "m-3m"
  std::string unique_axis_text;  // 2 characters: a, b or c, optionally "-"
  std::string lattice_symbol;    // 2 characters; "h": hexagonal axes
  int centric_code = 0;  // 2: centrosymmetric with the inversion at the origin
  int reduced_count = 0;   // operators 1..reduced_count: the reduced set
  int operator_count = 0;  // the whole group
  tarn::darray<sym_oper_type> operators;  // 1..operator_count
};

// Tolerance of the real-index comparisons.
inline constexpr float hkl_tolerance = 0.0002f;

// sin(theta)/lambda of h: 0.5 sqrt(h GR h').
float hs_i(const ivec3& h, const cell_metrics_type& cell);
float hs_r(const rvec3& h, const cell_metrics_type& cell);

bool hkl_equali(const ivec3& h, const ivec3& k);
bool hkl_equalr(const rvec3& h, const rvec3& k);

// h R.
ivec3 hr_i(const ivec3& h, const sym_oper_type& op);
rvec3 hr_r(const rvec3& h, const sym_oper_type& op);

// k is h R for one of the reduced operators (and their inverted copies when
// centric_code is 2), or its negative under Friedel's law.
bool hkl_equivi(const ivec3& h, const ivec3& k, const space_group_record& sg,
                bool friedel_law = false);
bool hkl_equivr(const rvec3& h, const rvec3& k, const space_group_record& sg,
                bool friedel_law = false);

// Multiplicity of h: the distinct h R, a reflection and its Friedel mate
// counting once, doubled under Friedel's law or a centre of symmetry.
int hkl_multi(const ivec3& h, const space_group_record& sg, bool friedel_law);
int hkl_multr(const rvec3& h, const space_group_record& sg, bool friedel_law);

// The distinct equivalents of h into list(1..mul); list is enlarged to
// 2 reduced_count entries (at least 2) when it is shorter, and its first
// entries up to that count are cleared.  A mate -h R is left out of the
// reduced part of the list when the mates are added at the end (Friedel's
// law or centric_code 2), so that no entry appears twice; only (0, 0, 0),
// its own mate, is then listed twice, as its multiplicity of 2 counts it.
void hkl_equiv_listi(const ivec3& h, const space_group_record& sg, bool friedel_law, int& mul,
                     tarn::darray<ivec3>& list);
void hkl_equiv_listr(const rvec3& h, const space_group_record& sg, bool friedel_law, int& mul,
                     tarn::darray<rvec3>& list);

// h is systematically absent: some operator leaves it in place with a phase
// shift h . t that is not an integer.
bool hkl_absenti(const ivec3& h, const space_group_record& sg);
bool hkl_absentr(const rvec3& h, const space_group_record& sg);

// h is absent by the first centring translation, column 2 of the 3 x
// lattice_count array of lattice translations (column 1 is the null one).
bool hkl_lat_absent(const ivec3& h, const tarn::dmatrix<float>& latt, int lattice_count);

// Cartesian unit vector along the reciprocal-lattice vector of h.
rvec3 unit_cart_hkli(const ivec3& h, const cell_metrics_type& cell);
rvec3 unit_cart_hklr(const rvec3& h, const cell_metrics_type& cell);

// k = h R and its phase phi - 360 (h . t), reduced into [0, 360) degrees.
void hkl_rpi(const ivec3& h, float phi, const sym_oper_type& op, ivec3& k, float& phik);
void hkl_rpr(const rvec3& h, float phi, const sym_oper_type& op, rvec3& k, float& phik);

// Estimated number of reflections with sintlmin < sin(theta)/lambda <=
// sintlmax in a cell of volume volcell (5 % margin on the outer sphere),
// divided by half the multiplicity when one is given.
int get_maxnumref(float sintlmax, float volcell, std::optional<float> sintlmin = std::nullopt,
                  std::optional<int> mult = std::nullopt);

}  // namespace tarn_reflections_utilities
