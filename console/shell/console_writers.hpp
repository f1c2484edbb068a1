#pragma once
// tov_console: one-line writers of the console's crystal objects (a unit cell,
// a cell record, matrices side by side, a symmetric tensor) and the isoline
// table.  Each line goes through write_out with the caller's control text
// (NOLOG, LOGONLY, UNIT=n, or none for screen and log).

#include <optional>
#include <string>
#include <string_view>

#include "crystal/crystal_metrics.hpp"
#include "numerics/arrays.hpp"

namespace tov_console {

// a, b, c, alpha, beta, gamma and the volume as " a=   5.431 b=..." pieces.
void write_unitcell(const tarn::farray<float, 7>& cell, std::string_view control = {});

// The edges, angles and volume of a cell record, or with an option holding R
// the reciprocal edges and angles.
void write_unitcell_type(const tarn_crystal_metrics::cell_metrics_type& cell,
                         std::string_view control = {}, std::string_view option = {});

// The components 11, 22, 33, 23, 13, 12 of a symmetric tensor, each labelled
// by the first four characters of label and its indices.
void write_tensor2(const tarn::fmatrix<float, 3, 3>& tensor, std::string_view control,
                   std::string_view label);

// One line per row of up to three matrices side by side, then a blank line.
// A control holding F=w.d sets the field width and decimals.
void write_matrix(tarn::mview<const float> matrix1, std::string_view control,
                  std::optional<tarn::mview<const float>> matrix2 = std::nullopt,
                  std::optional<tarn::mview<const float>> matrix3 = std::nullopt);

// The isoline table: a header and n rows of pressure, temperature (kelvin,
// shown in the user's scale), two axis values and their ratio, each with its
// note; to the screen and log when unit is 6, else to that unit only.
void write_isoline(tarn::mview<const float> iso, int n, tarn::aview<const std::string> notes,
                   int unit, char scale, const tarn::farray<std::string, 3>* labels = nullptr);

}  // namespace tov_console
