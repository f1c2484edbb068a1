#pragma once
// The host and inclusion pair of the inclusion tests: BM3 with V0 100, K' 4,
// a Berman expansion alpha0, Tref 298 K, in GPa; the host (K0 150, alpha0
// 2e-5) with a shear model G0 90, the inclusion (K0 50, alpha0 4e-5)
// without one.

#include <string>

#include "console/model_sets.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"

namespace korvan_test {

// With shear true a shear model G0 = g0.
inline tarn_eos::eos_type phase(const std::string& title, float k0, float alpha0, bool shear,
                                float g0 = 90.0f) {
  tarn_eos::eos_type e = model_set(title, 2, 1);
  e.params(1) = 100.0f;
  e.params(2) = k0;
  e.params(3) = 4.0f;
  e.params(10) = alpha0;
  e.params(11) = 0.0f;
  if (shear) {
    e.ishear = 1;
    tarn_eos::init_eos_shear(e);
    e.params(30) = g0;
  }
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

inline tarn_eos::eos_type host_set() { return phase("Host", 150.0f, 2.0e-5f, true); }
inline tarn_eos::eos_type inclusion_set() { return phase("Inclusion", 50.0f, 4.0e-5f, false); }

}  // namespace korvan_test
