// tarn_eos: the library's error and warning state.

#include "eos/eos_types.hpp"

#include "numerics/math_general.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

// The messages are emptied with the flags because state_is_clear() tests both; the Debye module's
// own error state is left alone.
void init_err_eos() {
  err_eos = false;
  err_eos_mess.clear();
  warn_eos = false;
  warn_eos_mess.clear();
}

void set_err_eos(std::string_view message) {
  err_eos = true;
  err_eos_mess = tarn::cut(message, 256);
}

// Both branches store through set_err_eos, so the flag is raised even if it was down, and the text
// is cut again.
void append_err_eos_caller(std::string_view caller) {
  const std::string message = tarn::trim(err_eos_mess);
  if (message.find(caller) == std::string::npos) set_err_eos(message + std::string(caller));
  else set_err_eos(message);
}

void set_warn_eos(std::string_view message) {
  warn_eos = true;
  warn_eos_mess = tarn::cut(message, 256);
}

void detail::saved_eos_state::restore() const {
  // The older text goes first: "A" saved and "B" raised since give "A And B", and the cut to 256
  // characters shortens the end.
  if (err) set_err_eos(err_eos ? tarn::trim(err_mess) + " And " + err_eos_mess : err_mess);
  if (warn) set_warn_eos(warn_eos ? tarn::trim(warn_mess) + " And " + warn_eos_mess : warn_mess);
}

void detail::saved_eos_state::put_back() const {
  err_eos = err;
  err_eos_mess = err_mess;
  warn_eos = warn;
  warn_eos_mess = warn_mess;
}

void detail::call_state::take() {
  clear = state_is_clear();
  // The early return leaves the other fields stale, so every reader must test clear first.
  if (clear) return;
  err = err_eos;
  err_mess = err_eos_mess;
  warn = warn_eos;
  warn_mess = warn_eos_mess;
  mathgen = tarn_math_general::err_mathgen;
  mathgen_mess = tarn_math_general::err_mathgen_mess;
}

void detail::call_state::put_back() const {
  if (clear) {
    init_err_eos();
    tarn_math_general::init_err_mathgen();
    return;
  }
  // Plain assignment also reproduces a lowered flag with leftover text, which set_err_eos could
  // not.
  err_eos = err;
  err_eos_mess = err_mess;
  warn_eos = warn;
  warn_eos_mess = warn_mess;
  tarn_math_general::err_mathgen = mathgen;
  tarn_math_general::err_mathgen_mess = mathgen_mess;
}

bool detail::call_state::is_current() const {
  if (clear) return state_is_clear();
  // Flags are compared first, so strings are read only when all flags agree.
  return err == err_eos && warn == warn_eos && mathgen == tarn_math_general::err_mathgen &&
         err_mess == err_eos_mess && warn_mess == warn_eos_mess &&
         mathgen_mess == tarn_math_general::err_mathgen_mess;
}

bool detail::call_state::operator==(const call_state& other) const {
  // Two clear states are equal whatever their unused fields hold.
  if (clear || other.clear) return clear == other.clear;
  return err == other.err && warn == other.warn && mathgen == other.mathgen &&
         err_mess == other.err_mess && warn_mess == other.warn_mess &&
         mathgen_mess == other.mathgen_mess;
}

}  // namespace tarn_eos
