#pragma once
// tarn_eos: confidence ellipses of two refined parameters from the
// variance-covariance matrix of a fit, and their text output.

#include <iosfwd>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace tarn_eos {

// The ellipse of parameters ix and iy (1..59) at confidence level 1..6
// (delchi of eos_names.hpp).  xy(1..3, i) receives point i: X, the upper Y
// and the lower Y; the room of the list is xy.cols() (at least 2).  Sets the
// list to 0 first and n to the number of points.  Failures set err_eos; the
// state is not cleared first.
void calc_conlev(const eos_type& eos, int ix, int iy, int level, tarn::mview<float> xy, int& n);

// The heading of an ellipse section (level 1..6), to the stream or to
// standard output when none is given.
void write_info_conlev(const eos_type& eos, int ix, int iy, int level,
                       std::ostream* unit = nullptr);

// One line per point 1..n; nothing when n < 1.
void write_data_conlev(tarn::mview<const float> xy, int n, std::ostream* unit = nullptr);

}  // namespace tarn_eos
