#pragma once
// eosstrain: what the CELL, STRAIN and HOSTINC sub-menus share about
// second-rank tensors of a crystal: the list of strain tensors, the
// conventions that place the Cartesian frame in the cell, the strain kinds,
// and the tables of tensors, eigenvalues, principal axes and cells.

#include <optional>
#include <string>
#include <string_view>

#include "crystal/crystal_strain.hpp"
#include "numerics/arrays.hpp"

namespace eosstrain {

using tarn_crystal_metrics::strain_tensor_type;

// Tensors 1..n of one kind, expressed in the Cartesian convention cartype.
// A record with ref_index 0 is empty and is not listed.
struct strain_tensor_list_type {
  std::string cartype;  // 2
  tarn::darray<strain_tensor_type> tensors;
};

// Cartesian conventions 0..4: label (34 characters) and frame code (the real
// axis along a Cartesian axis, then the reciprocal axis along another).
// Number 0 serves the systems where all conventions give the same tensors.
inline constexpr tarn::barray<std::string_view, 0, 4> cart_choice{{
    "X Y Z parallel to crystal axes", "X//a*, Z//c : IRE convention",
    "Y//b, Z//c* : Redfern & Carpenter", "X//a*, Y//b : Ostra & Brown",
    "Y//b*, Z//c : Neumann (1861)"}};
inline constexpr tarn::barray<std::string_view, 0, 4> cartype_choice{{
    "CA", "CA", "BC", "BA", "CB"}};

// Replaces the list by n empty tensors (none for n below 1); status -1, and
// the list unchanged, when they cannot be allocated.
void allocate_strain_tensor(strain_tensor_list_type& list, int n, int& status);

// The convention dialogue for a system text: 0 for systems other than
// triclinic and monoclinic, else a number 1..4 chosen by the user.
void set_cart_axis(std::string_view system, int& icart, std::string* code = nullptr);
// The convention chosen by its two-letter code; a blank answer keeps it.
void set_cart_axis_symbol(int& icart, std::string* code = nullptr);

// The strain-kind dialogue (1 finite Eulerian .. 4 infinitesimal
// Lagrangian); name, when given, receives the new kind's name.
void set_strain_type(int& istype, std::string* name = nullptr);
// The name of strain kind 1..4, "undefined" for any other.
std::string set_strain_name(int istype);

// ---- Tables ---------------------------------------------------------------------
// A value with its esd in value(esd) form, left in a field of the width
// with its sign blank; a text too long for it comes whole after one blank.
// An esd that is rounding noise of the value is left out.
std::string value_esd_field(float value, float esd, int width);

void list_strains_header(const strain_tensor_type& tensor);
void list_tensor_vals(const strain_tensor_type& tensor, bool no_index = false);
void list_property_header(const strain_tensor_type& tensor, bool no_index = false);
void list_property_vals(const strain_tensor_type& tensor, bool no_index = false);
// kind: CART, DIR, RECIP or otherwise the cell axes (the first of these
// that the text holds, in any case); limit: the index limit of the search
// for nearest directions.
void list_tensor_paxes_angles_header(std::string_view kind, const strain_tensor_type& tensor,
                                     std::optional<int> limit = std::nullopt, bool pt = false);
void list_tensor_paxis_angles(const strain_tensor_type& tensor, std::string_view kind,
                              bool pt = false, bool property = false);
void list_eigenvalues_header(bool property_only = false, bool no_index = false);
void list_eigenvalues(const strain_tensor_type& tensor, bool property_only = false,
                      bool no_index = false);
void list_cells_tensor_header(char tscale);
// which 1: the final cell, otherwise the initial one; both with the final P, T.
void list_cells_tensor(const strain_tensor_type& tensor, int which);

}  // namespace eosstrain
