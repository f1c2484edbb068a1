// tarn_eos: the library's error and warning state.

#include "eos/eos_types.hpp"

#include "numerics/text.hpp"

namespace tarn_eos {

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

void set_warn_eos(std::string_view message) {
  warn_eos = true;
  warn_eos_mess = tarn::cut(message, 256);
}

void detail::saved_eos_state::restore() const {
  if (err) set_err_eos(err_eos ? tarn::trim(err_mess) + " And " + err_eos_mess : err_mess);
  if (warn) set_warn_eos(warn_eos ? tarn::trim(warn_mess) + " And " + warn_eos_mess : warn_mess);
}

void detail::saved_eos_state::put_back() const {
  err_eos = err;
  err_eos_mess = err_mess;
  warn_eos = warn;
  warn_eos_mess = warn_mess;
}

}  // namespace tarn_eos
