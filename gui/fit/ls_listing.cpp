// The cycle listing of the least-squares engine, written to the
// fitting-information window and kept in its line buffer.
#include <string>

#include "eos/eos_ls_steps.hpp"
#include "fit/eos_kfit.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_init.hpp"

namespace eos_kfit {

namespace {

// One listing line: its trimmed text to the window (when the program has
// one) and to the buffer.
void put_line(const std::string& text) {
  const std::string line = tarn::trim(text);
  if (vexa_init::kit_calls.write_output_console) vexa_init::kit_calls.write_output_console(line);
  vexa_init::buffer_log_line(line);
}

}  // namespace

void wrt_ls_cycle(int cycle, const tarn_eos::eos_type& eos) {
  put_line("\r\n");
  put_line(tarn::fformat("(A,I2)", {std::string(" RESULTS FROM CYCLE "), cycle}));
  put_line(std::string(tarn_eos::ls_table_heading));

  for (int j = 1; j <= tarn_eos::n_eospar; ++j) {
    if (eos.iref(j) == 1)
      put_line(tarn_eos::ls_refined_line(eos, j, tarn_string_utilities::rformat));
    else if (eos.iuse(j) != 0)
      put_line(tarn_eos::ls_other_line(eos, j));
  }

  if (eos.itherm != 0) put_line(tarn_eos::ls_tref_line(eos));

  const bool rescaled = eos.wchi2 > 1.0f || eos.iwt(1) + eos.iwt(2) + eos.iwt(3) == 0;
  put_line(tarn_eos::ls_wchi2_line(eos.wchi2, rescaled));
  put_line(" MAXIMUM DELTA-PRESSURE = " + tarn::edit_f(eos.delpmax, 6, 2));
}

}  // namespace eos_kfit
