#pragma once
// Parameter sets for the console tests: a P-V model of order 3 with V0 40,
// K0 160 and K' kp (or L0 5, M0 480 and M' 3 kp for a linear set), in GPa,
// and, with itherm, a thermal model with alpha0 3e-5 and alpha1 1e-8.

#include <optional>
#include <string>
#include <string_view>

#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"

namespace korvan_test {

inline tarn_eos::eos_type model_set(const std::string& title, int imodel, int itherm = 0,
                                    bool linear = false, float kp = 4.5f) {
  tarn_eos::eos_type e;
  tarn_eos::init_eos_type(e, linear ? std::optional<std::string_view>("LINEAR") : std::nullopt,
                          itherm);
  e.title = title;
  e.pscale_name = "GPa";
  e.vscale_name = linear ? "A" : "cm^3/mol";
  if (linear) e.direction = "a";
  e.imodel = imodel;
  e.iorder = 3;
  e.params(1) = linear ? 5.0f : 40.0f;
  e.params(2) = linear ? 480.0f : 160.0f;
  e.params(3) = linear ? 3.0f * kp : kp;
  if (itherm != 0) {
    e.params(10) = 3.0e-5f;
    e.params(11) = 1.0e-8f;
  }
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

}  // namespace korvan_test
