#pragma once
// Small parameter sets for the chart and plot tests.
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"

// A third-order Birch-Murnaghan set in GPa and A^3 (a length set when
// linear).
inline tarn_eos::eos_type bm3(float v0, float k0, float kp, bool linear = false) {
  tarn_eos::eos_type e;
  tarn_eos::init_eos_type(e);
  e.imodel = 2;
  e.iorder = 3;
  e.linear = linear;
  e.params(1) = v0;
  e.params(2) = k0;
  e.params(3) = kp;
  e.pscale_name = "GPa";
  e.vscale_name = "A^3";
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  return e;
}
