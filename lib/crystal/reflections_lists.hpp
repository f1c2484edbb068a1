#pragma once
// tarn_reflections_utilities: generation of reflection lists for a cell and
// a space group, the reflection records and lists, the listings of a list
// and of the asymmetric unit, and the error state of the reflection
// utilities.
//
// Generators: unique reflections of a sin(theta)/lambda shell (hkl_gen);
// unique reflections between two limits, sorted by sin(theta)/lambda
// (hkl_uni_*); every non-absent reflection of a box (hkl_gen_sxtal_*); and
// unique nuclear and magnetic reflections of a magnetic group (hkl_gen_shub).
// A full output array ends generation quietly with num_ref at its size.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crystal/reflections_utilities.hpp"

namespace tarn_reflections_utilities {

// A short reflection record.
struct reflect_entry {
  ivec3 h;
  int mult = 0;
  float stl = 0.0f;  // sin(theta)/lambda
  int kind = 0;      // magnetic generation: 0 nuclear, 1 magnetic, 2 both
};

struct reflection_type {
  ivec3 h;
  int mult = 0;
  float fobs = 0.0f;   // observed structure-factor modulus
  float fc = 0.0f;     // calculated modulus
  float sfobs = 0.0f;  // standard deviation of fobs
  float stl = 0.0f;    // sin(theta)/lambda
  tarn::farray<float, 6> aux;  // kept with the record, read by nothing here
};

struct reflection_list_type {
  int count = 0;
  tarn::darray<reflection_type> reflections;  // 1..count
};

// A magnetic space group, filled by the caller.
struct magnetic_group_record {
  int magnetic_kind = 0;  // 1 to 4
  int lattice_count = 0;  // lattice translations, the null one included
  tarn::dmatrix<float> lattice_translations;  // 3 x lattice_count, column 1 null
  int anti_count = 0;  // translations combined with time reversal
  tarn::dmatrix<float> anti_translations;  // 3 x anti_count
  int reduced_count = 0;   // operator 1 the identity
  int operator_count = 0;
  tarn::darray<sym_oper_type> operators;  // 1..operator_count
  tarn::darray<tarn::fmatrix<int, 3, 3>> magnetic_matrices;  // parallel to operators
};

// Lower limit of an index of a box: (i, 1); upper limit: (i, 2).
using index_limits = tarn::fmatrix<int, 3, 2>;

// ---- Error state -------------------------------------------------------------
inline bool err_refl = false;
inline std::string err_refl_mess;  // at most 150 characters

void init_err_refl();
void set_err_refl(std::string_view message);

// ---- Lists -----------------------------------------------------------------------
// Empties the list; with n, count = n and n zeroed records (none for n <= 0).
void init_reflist(reflection_list_type& list, std::optional<int> n = std::nullopt);

// h, mult and stl of the entry into the record; its other fields stay.
void set_reflection(reflection_type& r, const reflect_entry& e);

// The list refilled with the entries (fobs, fc, sfobs and aux 0).
void fill_reflist(reflection_list_type& list, const std::vector<reflect_entry>& entries);

// ---- Unique reflections ------------------------------------------------------
// Unique reflections with sin(theta)/lambda between value1 and value2 (either
// order), in loop order; every element of reflex is reset first.
void hkl_gen(const cell_metrics_type& cell, const space_group_record& sg, bool friedel_law,
             float value1, float value2, int& num_ref, tarn::darray<reflect_entry>& reflex);

// Unique reflections between two limits, sin(theta)/lambda or, with code
// "r"/"R", d-spacings; by ascending sin(theta)/lambda unless keep_order.
// complete (when given) turns false when the output could not hold them all.
void hkl_uni_reflect(const cell_metrics_type& cell, const space_group_record& sg,
                     bool friedel_law, float value1, float value2, std::string_view code,
                     int& num_ref, tarn::darray<reflect_entry>& reflex, bool keep_order = false,
                     bool* complete = nullptr);
void hkl_uni_reflection(const cell_metrics_type& cell, const space_group_record& sg,
                        bool friedel_law, float value1, float value2, std::string_view code,
                        int& num_ref, tarn::darray<reflection_type>& reflex,
                        bool keep_order = false, bool* complete = nullptr);
void hkl_uni_refllist(const cell_metrics_type& cell, const space_group_record& sg,
                      bool friedel_law, float value1, float value2, std::string_view code,
                      int maxref, reflection_list_type& list, bool keep_order = false,
                      bool* complete = nullptr);

// ---- Every non-absent reflection of a box --------------------------------
// ord: nesting of the loops, ord(3) outermost (default (3, 2, 1)); hlim: the
// box, else -m..m from stlmax.
void hkl_gen_sxtal_reflection(const cell_metrics_type& cell, const space_group_record& sg,
                              float stlmin, float stlmax, int& num_ref,
                              tarn::darray<reflect_entry>& reflex,
                              const std::optional<ivec3>& ord = std::nullopt,
                              const std::optional<index_limits>& hlim = std::nullopt);
void hkl_gen_sxtal_list(const cell_metrics_type& cell, const space_group_record& sg,
                        float stlmin, float stlmax, int& num_ref, reflection_list_type& list,
                        const std::optional<ivec3>& ord = std::nullopt,
                        const std::optional<index_limits>& hlim = std::nullopt);

// ---- Index boxes ---------------------------------------------------------------
// Largest index magnitude of a generated box: hs_i forms h^2 as a 32-bit
// integer.
inline constexpr int max_box_index = 46340;

// Half width nint(2 length stlmax + 1) of an index box, in single precision,
// held within +-max_box_index (NaN gives 0).
int box_half_width(float length, float stlmax);

// Most index triples a generator visits.  A larger box (from a huge limit or
// index range) is refused with err_refl " Too many index triples in the box
// of <routine>" and nothing generated, rather than scanned for days.
inline constexpr long long max_box_points = 2147483647;

// Number of triples of the box lo..hi, 0 for an empty box.
long long box_points(const ivec3& lo, const ivec3& hi);

// True, with err_refl set for the routine, when the box is too large.
bool box_refused(const ivec3& lo, const ivec3& hi, std::string_view routine);

// ---- Magnetic groups -------------------------------------------------------------
bool hkl_equiv_sh(const ivec3& h, const ivec3& k, const magnetic_group_record& mg);
bool hkl_absent_sh(const ivec3& h, const magnetic_group_record& mg);
int hkl_mult_sh(const ivec3& h, const magnetic_group_record& mg);
bool mhkl_absent(const ivec3& h, const magnetic_group_record& mg);

// Unique nuclear and magnetic reflections up to stlmax, by ascending
// sin(theta)/lambda; reflex is replaced.
void hkl_gen_shub(const cell_metrics_type& cell, const magnetic_group_record& mg, float stlmax,
                  int& num_ref, tarn::darray<reflect_entry>& reflex);

// ---- Listings --------------------------------------------------------------------
// The asymmetric unit of the group in two lines; an unknown Laue class sets
// err_refl and writes nothing.
void write_asu(const space_group_record& sg, std::ostream* unit = nullptr);

// The list with its index ranges; mode "NUC"/"nuc" titles it for neutrons.
void write_reflist_info(const reflection_list_type& list, std::ostream* unit = nullptr,
                        std::optional<std::string_view> mode = std::nullopt);

}  // namespace tarn_reflections_utilities
