// tarn_eos: cell EoS sets: the initialiser, the classification of the axes
// by crystal system, the sufficiency check and the small helpers.

#include "eos/eos_cell.hpp"

#include <string>
#include <string_view>

#include "eos/eos_init.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace detail {
// Rebuilds the derived state of a cell set from its system text and axis sets, then judges whether
// it suffices for calculations. set_cell_types marks the axes that have a model, lets the crystal
// system add copied and calculated axes, and last derives cout and common_eos from the axes left
// with code 1. eos_cell_loaded_check reads loaded and unique without recomputing them, so a
// changed set must pass through set_cell_types first, as check_axis does. The verdict is left in
// the shared warn_eos.
std::string cell_system_code(const eos_cell_type& cell) {
  return tarn::upper(cell.system.substr(0, 4));
}
}  // namespace detail

namespace {

using detail::cell_system_code;

bool has_angles(const eos_cell_type& cell) { return cell.angle_eos.iangle >= 1; }

// Replaces the whole set of axis `to` by a copy of axis `from`.
void copy_axis(eos_cell_type& cell, int from, int to) { cell.eos(to) = cell.eos(from); }

// Gives code 3 to the first of V, a, b, c without an EoS when exactly three
// of them have one.
void calculate_missing_axis(eos_cell_type& cell) {
  auto& l = cell.loaded;
  // The sum counts axes only because the codes are still 0 or 1 here: V, a and c loaded give
  // 1+1+0+1 = 3, and b becomes calculated.
  if (l(0) + l(1) + l(2) + l(3) != 3) return;
  for (int i = 0; i <= 3; ++i) {
    if (l(i) == axis_no_eos) {
      l(i) = axis_calculated;
      return;
    }
  }
}

// The monoclinic unique axis from the label, or else from the letter just
// before the first hyphen of the system text ("monoclinic b-unique").
void set_unique_axis(eos_cell_type& cell) {
  const std::string label = tarn::upper(cell.unique_label.substr(0, 1));
  if (label == "A" || label == "B" || label == "C") {
    cell.unique = label[0] - 'A' + 1;
    return;
  }
  const auto hyphen = cell.system.find('-');
  // Without a letter before a hyphen, unique keeps its earlier value. A hyphen at position 0 would
  // make hyphen - 1 wrap around and substr throw.
  if (hyphen == std::string::npos || hyphen == 0) return;
  const std::string letter = tarn::upper(cell.system.substr(hyphen - 1, 1));
  // "monoclinic b-unique" gives B, position 1, so unique is 2; another letter gives 0, undefined.
  const auto pos = std::string_view("ABC").find(letter);
  cell.unique = pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// One unique axis c with a = b.  A set given by V and c gets a calculated
// and b following it, so that the cell is complete.
void uniaxial_rules(eos_cell_type& cell) {
  auto& l = cell.loaded;
  // A set given for b alone moves to a, so the rules below need to test only a.
  if (l(1) == axis_no_eos && l(2) == axis_loaded) {
    copy_axis(cell, 2, 1);
    l(1) = axis_loaded;
  }
  if (l(1) == axis_loaded) {
    copy_axis(cell, 1, 2);
    l(2) = axis_symmetry;
  }
  if (l(0) == axis_no_eos && l(1) == axis_loaded && l(3) == axis_loaded) {
    l(0) = axis_calculated;
  } else if (l(0) == axis_loaded && l(1) == axis_no_eos && l(3) == axis_loaded) {
    l(1) = axis_calculated;
    // No set is copied: code 2 sends b through edge a's own code, and so to the calculated value.
    l(2) = axis_symmetry;
  } else if (l(0) == axis_loaded && l(1) == axis_loaded && l(3) == axis_no_eos) {
    l(3) = axis_calculated;
  }
}

void cubic_rules(eos_cell_type& cell) {
  auto& l = cell.loaded;
  // b is looked at before c, and the set found goes to a, the only edge tested below.
  if (l(2) == axis_loaded) {
    copy_axis(cell, 2, 1);
    l(1) = axis_loaded;
  } else if (l(3) == axis_loaded) {
    copy_axis(cell, 3, 1);
    l(1) = axis_loaded;
  }
  // V takes precedence over an edge: the codes become 1,3,3,3, against 3,1,2,2 when only an edge
  // is given.
  if (l(0) == axis_loaded) {
    l(1) = l(2) = l(3) = axis_calculated;
  } else if (l(1) == axis_loaded) {
    l(2) = l(3) = axis_symmetry;
    l(0) = axis_calculated;
    copy_axis(cell, 1, 2);
    copy_axis(cell, 1, 3);
  }
}

}  // namespace

void init_eos_cell_type(eos_cell_type& cell) {
  for (int i = 0; i <= 6; ++i) init_eos_type(cell.eos(i));
  cell.system = "ORTHORHOMBIC";
  cell.unique_label.clear();
  cell.n = 3;
  // A sine cannot tell an angle from its supplement: 0.5 means 30 or 150 degrees, and true picks
  // 150.
  cell.obtuse.fill(true);
  cell.unique = 0;
  init_eos_type(cell.angle_eos);
  set_cell_types(cell);
}

// The order matters: n bounds the search for models, the system rules need the raw 0/1 codes, and
// the shared set needs the final ones. Copies made by the rules count as loaded on the next call,
// and the rules then turn them back into code 2.
void set_cell_types(eos_cell_type& cell) {
  // Step 1.
  for (auto& flags : cell.cout) flags.fill('N');
  cell.loaded.fill(axis_no_eos);

  // Step 2: the axes in use and the prompt list.
  const std::string code = cell_system_code(cell);
  if (code == "TRIC") {
    // With a polynomial the angles are known, so d-spacing sets are ignored; without one, the
    // d-spacings are needed to find the angles.
    cell.n = has_angles(cell) ? 3 : 6;
    cell.inputlist = has_angles(cell) ? "(a,b,c,V,Ang)" : "(a,b,c,d100,d010,d001,V)";
  } else if (code == "MONO") {
    cell.n = 3;
    cell.inputlist = has_angles(cell) ? "(a,b,c,V,Ang)" : "(a,b,c,V)";
  } else if (code == "ISOT") {
    cell.n = 0;
    cell.inputlist = "V";
  } else {
    // An unknown system also lands here; no rule applies to it later, and the check reports it.
    cell.n = 3;
    cell.inputlist = "(a,b,c,V)";
  }

  // Step 3: the system text travels with every set.
  if (!tarn::is_blank(cell.system)) {
    const std::string system = tarn::cut(cell.system, 20);
    for (int i = 0; i <= 6; ++i) cell.eos(i).system = system;
    cell.angle_eos.system = system;
  }

  // Step 4.
  for (int i = 0; i <= cell.n; ++i) {
    // Either part is enough: a purely thermal set counts as loaded.
    if (cell.eos(i).imodel != 0 || cell.eos(i).itherm != 0) cell.loaded(i) = axis_loaded;
  }

  // Step 5.
  init_err_eos();

  // Step 6: the rules of the crystal system.
  if (code == "TRIC") {
    if (has_angles(cell)) calculate_missing_axis(cell);
  } else if (code == "MONO") {
    set_unique_axis(cell);
    if (has_angles(cell)) calculate_missing_axis(cell);
  } else if (code == "ORTH") {
    calculate_missing_axis(cell);
  } else if (code == "TETR" || code == "TRIG" || code == "HEXA") {
    uniaxial_rules(cell);
  } else if (code == "CUBI" || code == "ISOT") {
    cubic_rules(cell);
  }

  // Steps 7 and 8: the shared set, flagged by what every loaded axis has.
  init_eos_type(cell.common_eos);
  for (int i = 0; i <= cell.n; ++i) {
    if (cell.loaded(i) == axis_loaded) {
      // The lowest loaded axis supplies the shared values, so V comes before the edges.
      cell.common_eos = cell.eos(i);
      break;
    }
  }
  // Both start at 1 and are cleared by the first loaded axis lacking that part; with no loaded
  // axis they stay 1. They are flags here, not model numbers.
  cell.common_eos.imodel = 1;
  cell.common_eos.itherm = 1;
  for (int i = 0; i <= cell.n; ++i) {
    if (cell.loaded(i) != axis_loaded) continue;
    if (cell.eos(i).imodel != 0)
      cell.cout(i)(1) = 'Y';
    else
      cell.common_eos.imodel = 0;
    if (cell.eos(i).itherm != 0)
      cell.cout(i)(2) = 'Y';
    else
      cell.common_eos.itherm = 0;
    if (cell.cout(i)(1) == 'Y' && cell.cout(i)(2) == 'Y') cell.cout(i)(3) = 'Y';
  }
}

void eos_cell_loaded_check(const eos_cell_type& cell) {
  const auto& l = cell.loaded;
  const std::string code = cell_system_code(cell);
  // Any nonzero code will do here, calculated and copied axes included, while all_own accepts only
  // code 1.
  const bool present = l(0) > 0 && l(1) > 0 && l(2) > 0 && l(3) > 0;
  const bool all_own = l(0) == axis_loaded && l(1) == axis_loaded && l(2) == axis_loaded &&
                       l(3) == axis_loaded;
  constexpr std::string_view too_many =
      "More than required EoS are loaded with angles: either delete angle polynomial or 1 EoS";
  constexpr std::string_view triclinic =
      "Triclinic crystal system, but not enough EoS loaded to do calculations";

  std::string_view reason;
  if (code == "CUBI" || code == "ISOT") {
    // V alone is tested because the cubic rules give it a code whenever any edge is loaded.
    if (l(0) == 0) reason = "No eos loaded for cubic system, so no calculations possible";
  } else if (code == "ORTH" || code == "TETR" || code == "TRIG" || code == "HEXA") {
    if (!present) {
      reason = code == "ORTH"
                   ? "Orthorhombic crystal system, but not enough EoS loaded to do calculations"
                   : "Uniaxial crystal system, but not enough EoS loaded to do calculations";
    }
  } else if (code == "MONO") {
    if (!present)
      reason = "Monoclinic crystal system, but not enough EoS loaded to do calculations";
    else if (cell.unique == 0)
      reason = "Monoclinic crystal system, but unique axis not defined";
    else if (has_angles(cell) && all_own)
      reason = too_many;
  } else if (code == "TRIC") {
    if (cell.angle_eos.iangle != 0) {
      int own = 0;
      for (int i = 0; i <= 3; ++i) own += l(i) == axis_loaded ? 1 : 0;
      // Given the angles, three of V, a, b, c fix the fourth, so four own sets overdetermine the
      // cell.
      if (own == 4)
        reason = too_many;
      else if (own != 3)
        reason = triclinic;
    } else {
      int sum = 0;
      for (int i = 0; i <= 6; ++i) sum += l(i);
      // Without angles nothing is calculated or copied, so the codes are 0 or 1 and a sum of 7
      // means that all seven sets are loaded.
      if (sum < 7) reason = triclinic;
    }
  } else {
    reason = "Unrecognised Crystal System";
  }

  if (reason.empty()) {
    warn_eos = false;
  } else {
    set_warn_eos(reason);
  }
}

void check_axis(eos_cell_type& cell, const axis_type& axis, bool& state) {
  set_cell_types(cell);
  state = false;
  if (axis.ieos >= 0 && axis.ieos <= 6) {
    // A single axis needs only a code of its own, even if the rest of the cell is incomplete; a
    // general direction needs the whole cell.
    state = cell.loaded(axis.ieos) > 0;
  } else if (axis.ieos == -2) {
    eos_cell_loaded_check(cell);
    state = !warn_eos;
  }
}

bool isotropic_cell(const eos_cell_type& cell) {
  const std::string system = tarn::upper(tarn::fit(cell.system, 30));
  // The text is searched beyond its first four letters, so "pseudo-cubic" counts here although its
  // system code is PSEU.
  return system.find("ISOT") != std::string::npos || system.find("CUB") != std::string::npos;
}

int principal_eos(const eos_cell_type& cell, int i) {
  if (i == -2 || (i >= 0 && i <= 3)) return i;
  if (i < 4 || i > 6) return -1;
  const std::string code = cell_system_code(cell);
  // With these right-angled axes each d-spacing is parallel to its edge: d010 is 5, giving edge 2.
  if (code == "ISOT" || code == "CUBI" || code == "TETR" || code == "ORTH") return i - 3;
  // Gamma is 120 degrees, so only d001 is parallel to an edge, c.
  if (code == "TRIG" || code == "HEXA") return i == 6 ? 3 : -2;
  // With b unique, 5 gives 2 while 4 and 6 are general directions; an undefined unique axis
  // matches none.
  if (code == "MONO") return i - 3 == cell.unique ? cell.unique : -2;
  if (code == "TRIC") return i;
  return 0;
}

}  // namespace tarn_eos
