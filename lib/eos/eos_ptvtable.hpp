#pragma once
// tarn_eos: properties of a set given as a P-T-V table (P-V model -1).  The
// table is represented by local Murnaghan equations fitted to five rows of a
// temperature column, interpolated linearly in temperature.  A table needs at
// least 5 pressure rows and 3 temperature columns, all stored in ptv; every
// routine refuses a smaller one through err_eos, and none reads outside the
// grid.

#include <string_view>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// The quantity named by the request at (P, T) or (V, T): "V" volume, "P"
// pressure, "K" modulus, "KP" its pressure derivative, "AL" volume thermal
// expansion.  The argument a request does not use is passed as 0.  Outside
// the grid the value is extrapolated and warn_eos raised.
float get_props_ptvtable(float p, float t, float v, const eos_type& eos,
                         std::string_view request);

// The local Murnaghan set of column j referenced to row r: evaluated at the
// pressure difference P - ptv(r, j, 1), it gives the volume ratio.  A row or
// column outside the table sets err_eos and gives the default Murnaghan set.
eos_type murn_ptv_table(int r, int j, const eos_type& eos);

// The volume ratio at pressure p from a Murnaghan equation through three rows
// of column j around row r (0 with err_eos for a row or column outside).
float murn_interpolate_ptv_table(int r, int j, float p, const eos_type& eos);

}  // namespace tarn_eos
