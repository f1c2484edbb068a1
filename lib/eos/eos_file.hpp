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

// Writes one set to an open text stream.  Reports nothing; the caller opens,
// confirms replacement and closes the file.
void write_eos_file(const eos_type& eos, std::ostream& unit);

// Reads the file and returns its first set.  Failures set err_eos.
void read_eos_file(std::string_view name, eos_type& eos);

// Reads every set of the file (at most 9) into the list.
void read_multiple_eos_file(std::string_view name, eos_list_type& list);

// Interprets the lines(1..n) of one set into eos.
void read_eos_in(tarn::aview<const std::string> lines, eos_type& eos);

}  // namespace tarn_eos
