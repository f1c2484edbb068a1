#pragma once
// eos_console: the console's current parameter set and dataset, and the
// working arrays built from the dataset for the chosen fitted quantity.

#include <string>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace eos_console {

inline tarn_eos::eos_type eosconsole;
inline tarn_eos::eos_data_list_type dat;

// One row per observation of dat, in dataset order, whatever its use flag:
// columns 1 P, 2 T, 3 X, 4 esd(P), 5 esd(T), 6 esd(X).  Sized at each build.
inline tarn::dmatrix<float> pvt;
// The data kind of each row of pvt (0 volume or cell, 1 KT, 2 KS).
inline tarn::darray<int> xtype;

// xdatatypes[k] is 1 when the dataset holds data of kind k (0, 1, 2).
inline tarn::barray<int, 0, 2> xdatatypes;

// The (hkl) or [uvw] of a fitted d-spacing or direction.
inline tarn::farray<float, 3> fitvec;
// "V", "a", "b", "c", "UVW" or "hkl"; blank until the first choice.
inline std::string fitdat;

// Completeness of the esd columns 4, 5, 6 of pvt: 2 all, 1 some, 0 none.
inline tarn::farray<int, 3> sigmas;
// Number of data used in the last fit.
inline int ndatls = 0;
// iflag(2) is 1 once a data file has been read, 0 after CLEAR.
inline tarn::farray<int, 3> iflag;

// The kind of the previous choice of the fitted quantity: 0 none yet,
// 1 volume, 2 linear.  Kept for the run.
inline int iselect_prev = 0;

// Unit names of the pressure and of X in the working arrays (15).
inline std::string pscale_fit;
inline std::string vscale_fit;

// Labels of the three data kinds in listings: blank, or xlabel_v / xlabel_l.
inline tarn::farray<std::string, 3> xlabel;
inline const tarn::farray<std::string, 3> xlabel_v{{"V ", "KT", "KS"}};
inline const tarn::farray<std::string, 3> xlabel_l{{"L ", "MT", "MS"}};

}  // namespace eos_console
