// The tables of strain and property tensors: components, eigenvalues,
// principal axes and the cells a tensor came from.  Each row is built in a
// 512-character line and written without its trailing blanks; empty records
// (ref_index 0) give no row.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "console/cells/eosstrain.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace eosstrain {

using tov_console::write_out;

namespace {

constexpr int line_length = 512;
// Columns 1-30: indices, final P and final T.
constexpr int lead_length = 30;

bool oblique(const strain_tensor_type& t) {
  return tov_utilities::indexall(t.system, "TRIC") > 0 ||
         tov_utilities::indexall(t.system, "MONO") > 0;
}

// Puts the text into the line from column first (1-based).
void place(std::string& line, int first, const std::string& text) {
  line.replace(static_cast<std::size_t>(first - 1), text.size(), text);
}

std::string blank_line() { return std::string(line_length, ' '); }

// A row built left to right from fields at their columns: a field moves
// right by what the fields before it took beyond their widths, and by one
// blank more when it would touch the text before it (a negative value
// after a full field), so that every value stays apart.
struct row_builder {
  std::string line = blank_line();
  int shift = 0;

  void put(int column, const std::string& text, int width) {
    int at = column + shift;
    if (at > 1 && line[static_cast<std::size_t>(at - 2)] != ' ' && !text.empty() && text[0] != ' ') {
      ++shift;
      ++at;
    }
    if (at - 1 + static_cast<int>(text.size()) > line_length) return;
    place(line, at, text);
    shift += std::max(0, static_cast<int>(text.size()) - width);
  }
};

}  // namespace

std::string value_esd_field(float value, float esd, int width) {
  const float e = std::fabs(esd);
  // An esd below 16 units of the single-precision rounding of the value
  // (an angle of 90 degrees by symmetry) is noise: the value is exact.
  const bool noise = e < 16.0f * std::numeric_limits<float>::epsilon() * std::fabs(value);
  std::string field(static_cast<std::size_t>(width), ' ');
  tarn_string_utilities::setnum_std(value, noise ? 0.0f : e, field);
  // A text that starts in the field's first column (a negative value has no
  // sign blank) gets a blank before it, so that it never runs into the
  // field before.
  if (field.find('*') == std::string::npos)
    return field.front() == ' ' ? field : " " + tarn::trim(field);
  std::string text(40, ' ');
  tarn_string_utilities::setnum_std(value, noise ? 0.0f : e, text);
  return " " + tarn::strip(text);
}

namespace {

std::string with_esd(float value, float esd, int width) { return value_esd_field(value, esd, width); }

// Indices (blank with no_index), then the final P and T with their esds.
std::string leading_columns(const strain_tensor_type& t, bool no_index) {
  std::string lead = no_index ? std::string(10, ' ')
                              : tarn::edit_i(t.ref_index, 5) + tarn::edit_i(t.cell_index, 5);
  lead += with_esd(t.pressure(2), t.pressure_esd(2), 10);
  lead += with_esd(t.temperature(2), t.temperature_esd(2), 10);
  return lead;
}

// Leading columns, one blank, then the tensor's diagonal (or all six
// components for triclinic and monoclinic systems) in fields of 12.
void tensor_row(const strain_tensor_type& t, const tarn::fmatrix<float, 3, 3>& values,
                const tarn::fmatrix<float, 3, 3>& esds, bool no_index) {
  if (t.ref_index == 0) return;
  const int room = line_length - lead_length - 1;
  std::string columns;
  if (oblique(t)) {
    columns = tov_utilities::write_matrix_in_cols(values, esds, true, 12, room);
  } else {
    const tarn::farray<float, 3> v{values(1, 1), values(2, 2), values(3, 3)};
    const tarn::farray<float, 3> e{esds(1, 1), esds(2, 2), esds(3, 3)};
    columns = tov_utilities::write_cols_fixed_width(v, e, 3, 12, room);
  }
  write_out(tarn::trim(leading_columns(t, no_index) + " " + columns));
}

std::string index_head(bool no_index) {
  return no_index ? "|" + std::string(11, ' ') : "| Nref Ncell";
}

}  // namespace

void list_strains_header(const strain_tensor_type& tensor) {
  std::string head = "| Nref Ncell Pcell     Tcell      e11           e22           e33";
  if (oblique(tensor)) head += "           e12           e13           e23";
  write_out(head);
}

void list_tensor_vals(const strain_tensor_type& tensor, bool no_index) {
  tensor_row(tensor, tensor.eij, tensor.eij_esd, no_index);
}

void list_property_header(const strain_tensor_type& tensor, bool no_index) {
  const std::string letter = tensor.property_name.find("Thermal") != std::string::npos ? "a" : "b";
  std::string head = index_head(no_index) + " Pcell     Tcell      " + letter + "11           " +
                     letter + "22           " + letter + "33";
  if (oblique(tensor))
    head += "           " + letter + "12           " + letter + "13           " + letter + "23";
  write_out(head);
}

void list_property_vals(const strain_tensor_type& tensor, bool no_index) {
  tensor_row(tensor, tensor.property, tensor.property_esd, no_index);
}

void list_eigenvalues_header(bool property_only, bool no_index) {
  if (property_only) {
    write_out(index_head(no_index) + " Pcell     Tcell    Evec1       Evec2       Evec3");
    return;
  }
  write_out(index_head(no_index) +
            " Pcell     Tcell          Evec1                   Evec2                   Evec3");
  write_out("                               strain      prop        strain      prop        strain"
            "      prop");
}

void list_eigenvalues(const strain_tensor_type& tensor, bool property_only, bool no_index) {
  if (tensor.ref_index == 0) return;
  row_builder row;
  row.put(1, leading_columns(tensor, no_index), lead_length);
  for (int i = 1; i <= 3; ++i) {
    const std::string prop =
        with_esd(tensor.property_eigen(i), tensor.property_eigen_esd(i), 12);
    if (property_only) {
      row.put(12 * i + 19, prop, 12);
    } else {
      const int p = 24 * i + 7;
      row.put(p, with_esd(tensor.eigen(i), tensor.eigen_esd(i), 12), 12);
      row.put(p + 12, prop, 12);
    }
  }
  write_out(tarn::trim(row.line));
}

void list_tensor_paxes_angles_header(std::string_view kind, const strain_tensor_type&,
                                     std::optional<int> limit, bool pt) {
  const std::string start = pt ? "|   P      T" : "| Nref Ncell";
  if (tov_utilities::indexall(kind, "CART") > 0) {
    write_out(start +
              "   Evec1      <---- Evec 1 Angles  to XYZ ---->      Evec2      <---- Evec 2 Angles  "
              "to XYZ ---->      Evec3      <---- Evec 3 Angles  to XYZ ---->");
  } else if (tov_utilities::indexall(kind, "DIR") > 0) {
    write_out(limit ? "     Nearest directions searched up to indices = +/-" + tarn::edit_i(*limit, 1)
                    : "     Maximum index for direction search not specified");
    write_out(start +
              "   Evec1      (hkl)      angle [UVW]      angle      Evec2      (hkl)      angle "
              "[UVW]      angle      Evec3      (hkl)      angle [UVW]      angle");
  } else if (tov_utilities::indexall(kind, "RECIP") > 0) {
    write_out(start +
              "   Evec1      <---- Evec 1 Angles to a*b*c*---->     Evec2      <---- Evec 2 Angles "
              "to a*b*c*---->     Evec3      <---- Evec 3 Angles to a*b*c*---->");
  } else {
    write_out(start +
              "   Evec1      <---- Evec 1 Angles  to abc ---->      Evec2      <---- Evec 2 Angles  "
              "to abc ---->      Evec3      <---- Evec 3 Angles  to abc ---->");
  }
}

void list_tensor_paxis_angles(const strain_tensor_type& tensor, std::string_view kind, bool pt,
                              bool property) {
  if (tensor.ref_index == 0) return;
  const bool cart = tov_utilities::indexall(kind, "CART") > 0;
  const bool dir = !cart && tov_utilities::indexall(kind, "DIR") > 0;
  const bool recip = !cart && !dir && tov_utilities::indexall(kind, "RECIP") > 0;
  row_builder row;
  // Step 1.
  row.put(1,
          pt ? tarn::edit_f(tensor.pressure(2), 5, 2) +
                   tarn::edit_i(std::lround(tensor.temperature(2)), 5)
             : tarn::edit_i(tensor.ref_index, 5) + tarn::edit_i(tensor.cell_index, 5),
          10);
  // Step 2.
  for (int i = 1; i <= 3; ++i) {
    const float value = property ? tensor.property_eigen(i) : tensor.eigen(i);
    const float esd = property ? tensor.property_eigen_esd(i) : tensor.eigen_esd(i);
    row.put(50 * i - 37, with_esd(value, esd, 12), 12);
    const int at = 50 * i - 25;
    if (dir) {
      row.put(at,
            tarn::fformat("(' (',3I3,') ',F4.1,' [',3I3,'] ',F4.1)",
                          {static_cast<int>(std::lround(tensor.lowindex_dir(i, 1))),
                           static_cast<int>(std::lround(tensor.lowindex_dir(i, 2))),
                           static_cast<int>(std::lround(tensor.lowindex_dir(i, 3))),
                           tensor.lowindex_ang(i),
                           static_cast<int>(std::lround(tensor.lowindex_dir(i + 3, 1))),
                           static_cast<int>(std::lround(tensor.lowindex_dir(i + 3, 2))),
                           static_cast<int>(std::lround(tensor.lowindex_dir(i + 3, 3))),
                           tensor.lowindex_ang(i + 3)}),
            36);
      continue;
    }
    // The three angles in fields of 10, each two blanks after the one before.
    const auto& angles = cart ? tensor.cart_ang : recip ? tensor.rcell_ang : tensor.cell_ang;
    const auto& esds = cart ? tensor.cart_ang_esd : recip ? tensor.rcell_ang_esd : tensor.cell_ang_esd;
    for (int k = 1; k <= 3; ++k) row.put(at + 12 * k - 10, with_esd(angles(k, i), esds(k, i), 10), 10);
  }
  // Step 3.
  write_out(tarn::trim(row.line));
}

void list_cells_tensor_header(char tscale) {
  tov_console::write_out_blank(1);
  write_out("        P          T(" + std::string(1, tscale) +
            ")    a         b         c         alpha     beta      gamma      V");
}

void list_cells_tensor(const strain_tensor_type& tensor, int which) {
  if (tensor.ref_index == 0) return;
  const tarn_crystal_metrics::cell_metrics_type& cell = which == 1 ? tensor.cell1 : tensor.cell0;
  write_out(tarn::fformat("(5X,F8.3,2X,I8,3F10.6,3F10.5,2X,F10.5)",
                          {tensor.pressure(2), static_cast<int>(std::lround(tensor.temperature(2))),
                           cell.lengths(1), cell.lengths(2), cell.lengths(3), cell.angles(1),
                           cell.angles(2), cell.angles(3), cell.volume}));
}

}  // namespace eosstrain
