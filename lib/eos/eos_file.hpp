#pragma once
// tarn_eos: the EoS parameter file.  Plain text of fixed-format keyword
// lines, 59 parameter lines and the variance-covariance matrix, one or more
// sets per file.  Values are stored as shown to the user (multiplied by their
// output factors) and divided again on reading.

#include <iosfwd>
#include <string>
#include <string_view>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace tarn_eos {

// Writes one set to an open text stream and flushes it; the caller opens,
// confirms replacement and closes the file.  A stream that had failed, or a
// write or flush that fails (a full device), sets err_eos.  A value that its
// fixed field cannot hold (written as Inf, or a non-zero value written as 0)
// raises warn_eos naming the parameter.
void write_eos_file(const eos_type& eos, std::ostream& unit);

// True when a parameter value as shown (times its output factor), written
// in the value field of a parameter line, reads back as a finite number of
// the same kind: not Inf (1e7 and beyond), not 0 for a value that is not 0,
// of the same sign; the field's rounding of the digits is what a file keeps.
bool parameter_fits_file(float shown);

// Reads the file and returns its first set.  Failures set err_eos.
void read_eos_file(std::string_view name, eos_type& eos);

// Reads every set of the file (at most 9) into the list.  Besides the
// failures of read_eos_in, a set is refused through err_eos, with the file
// name and the line where it ends, when it holds no keyword line, or when it
// begins at its heading line and ends before the last row of its
// variance-covariance matrix.
void read_multiple_eos_file(std::string_view name, eos_list_type& list);

// Interprets the lines(1..n) of one set into eos.  A parameter in use that
// reads as Inf (a value too large for its field when written) raises warn_eos.
void read_eos_in(tarn::aview<const std::string> lines, eos_type& eos);

}  // namespace tarn_eos
