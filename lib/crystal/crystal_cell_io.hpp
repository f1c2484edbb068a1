#pragma once
// tarn_crystal_metrics: a cell record in a sequential binary file, and its
// text report.  The caller opens, positions and closes the streams.

#include <iosfwd>

#include "crystal/crystal_metrics.hpp"

namespace tarn_crystal_metrics {

// Writes the record as one binary record (volume_std is not stored).
void write_bin_crystal_cell(const cell_metrics_type& cell, std::ostream& unit);

// Reads one binary record into the cell; ok is true when every item was
// read.  After a failed item the later fields keep their values.
void read_bin_crystal_cell(cell_metrics_type& cell, std::istream& unit, bool& ok);

// The text report of the record; standard output when no stream is given.
void write_crystal_cell(const cell_metrics_type& cell, std::ostream* unit = nullptr);

}  // namespace tarn_crystal_metrics
