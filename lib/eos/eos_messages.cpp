// How the library's messages name a state.
#include "eos/eos_messages.hpp"

#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

float message_temperature(float t) { return message_tscale == 'C' ? t - 273.15f : t; }

std::string state_text(float p, float t) {
  return tarn::strip(tarn::fformat("(2F10.1)", {p, message_temperature(t)})) +
         (message_tscale == 'C' ? " C" : " K");
}

}  // namespace tarn_eos
