#pragma once
// tarn_eos: how the library's messages name a state, in the user's
// temperature scale.

#include <string>

namespace tarn_eos {

// The temperature scale, 'K' or 'C', in which a message that names a state
// gives its temperature; the console's TSCALE setting is this variable.
inline char message_tscale = 'K';

// A temperature in kelvin as such a message shows it, in message_tscale.
float message_temperature(float t);

// The state P, T for a message: both in F10.1, stripped, the temperature in
// message_tscale followed by its letter ("11.4      26.9 C").
std::string state_text(float p, float t);

}  // namespace tarn_eos
