#pragma once
// Floating-point mode of the suite's programs.

namespace tarn {

// Flush denormal results to zero and treat denormal operands as zero, as
// every program of the suite does at start (and the test programs before
// any test), so single-precision results do not depend on denormal handling.
void set_flush_to_zero();

}  // namespace tarn
