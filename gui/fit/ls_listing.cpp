// The cycle listing of the least-squares engine, written to the
// fitting-information window and kept in its line buffer.
#include <cmath>
#include <string>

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

// The first 10 characters of rformat: fixed point while the digits fit.
std::string ten(float value) { return tarn_string_utilities::rformat(value, 10).substr(0, 10); }

}  // namespace

void wrt_ls_cycle(int cycle, const tarn_eos::eos_type& eos) {
  put_line("\r\n");
  put_line(tarn::fformat("(A,I2)", {std::string(" RESULTS FROM CYCLE "), cycle}));
  put_line(tarn::fformat("(A,9X,A,12X,A,12X,A,6X,A)",
                         {std::string(" PARA REF"), std::string(" NEW"), std::string("SHIFT"),
                          std::string("E.S.D. "), std::string("SHIFT/ERROR")}));

  for (int j = 1; j <= tarn_eos::n_eospar; ++j) {
    const std::string name = tarn::fit(eos.parname(j), 5);
    const float value = eos.params(j) * eos.factor(j);
    if (eos.iref(j) == 1) {
      const float ratio =
          std::fabs(eos.esd(j) / eos.params(j)) > 1.0e-4f ? eos.shift(j) / eos.esd(j) : 0.0f;
      const float shift = eos.shift(j) * eos.factor(j);
      const float esd = eos.esd(j) * eos.factor(j);
      if (esd > 9999.0f || value > 9999.0f)
        put_line(tarn::fformat("(1X,A5,3X,I1,1X,3(5X,A10,2X),F13.2)",
                               {name, 1, ten(value), ten(shift), ten(esd), ratio}));
      else
        put_line(tarn::fformat("(1X,A5,3X,I1,1X,3(5X,F10.5,2X),F13.2)",
                               {name, 1, value, shift, esd, ratio}));
    } else if (eos.iuse(j) != 0) {
      std::string note;
      if (eos.iuse(j) == 1) note = "  [NOT REFINED]";
      if (eos.iuse(j) == 2) note = "  [FIXED VALUE]";
      if (eos.iuse(j) == 3) note = "  [IMPLIED VALUE]";
      put_line(tarn::fformat("(1X,A5,3X,I1,1X,5X,F10.5,A)", {name, eos.iref(j), value, note}));
    }
  }

  if (eos.itherm != 0)
    put_line(tarn::fformat("(A,F7.2)", {std::string("  REFERENCE TEMPERATURE ="), eos.tref}));

  std::string chi;
  if (eos.wchi2 > 999999.0f)
    chi = " W-CHI^2 > 10^6";
  else if (eos.wchi2 > 999.0f)
    chi = " W-CHI^2 = " + tarn::edit_i(std::lround(eos.wchi2), 6);
  else
    chi = " W-CHI^2 = " + tarn::edit_f(eos.wchi2, 6, 2);
  const bool rescaled = eos.wchi2 > 1.0f || eos.iwt(1) + eos.iwt(2) + eos.iwt(3) == 0;
  put_line(tarn::trim(chi) +
           (rescaled ? " (AND ESD'S RESCALED BY W-CHI^2)" : " (ESD'S NOT RESCALED)"));
  put_line(" MAXIMUM DELTA-PRESSURE = " + tarn::edit_f(eos.delpmax, 6, 2));
}

}  // namespace eos_kfit
