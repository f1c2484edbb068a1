#pragma once
// Parameter sets shared by the EoS calculation tests: one realistic set per
// P-V model, order and thermal model, in GPa and cm^3/mol (a linear set in
// GPa and a length of 5).

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos.hpp"

namespace eos_sets {

using tarn_eos::eos_type;

// The text write_eos_file writes for the set.
inline std::string written(const eos_type& e) {
  std::ostringstream os;
  tarn_eos::write_eos_file(e, os);
  return os.str();
}

// A P-V model with the orders it allows.
struct pv_model {
  int imodel;
  int iorder;
  const char* name;
};

// Every analytic P-V model at every order it allows.
inline std::vector<pv_model> all_pv_models() {
  return {{1, 3, "Murnaghan"}, {2, 2, "BM2"},   {2, 3, "BM3"},   {2, 4, "BM4"},
          {3, 2, "Vinet2"},    {3, 3, "Vinet3"}, {4, 2, "NS2"},   {4, 3, "NS3"},
          {4, 4, "NS4"},       {5, 2, "Tait2"},  {5, 3, "Tait3"}, {5, 4, "Tait4"},
          {6, 2, "APL2"},      {6, 3, "APL3"},   {6, 4, "APL4"},  {7, 3, "Kumar"}};
}

// Thermal parameters of a volume set (linear sets divide the expansion by 3).
inline void set_thermal(eos_type& e, int itherm, float lin) {
  auto& p = e.params;
  switch (itherm) {
    case 1:  // Berman
      p(10) = 3.0e-5f / lin;
      p(11) = 1.0e-8f / lin;
      break;
    case 2:  // Fei
      p(10) = 3.0e-5f / lin;
      p(11) = 1.0e-8f / lin;
      p(12) = -0.5f / lin;
      break;
    case 3:  // modified HP1998
      p(10) = 4.0e-5f / lin;
      p(11) = 1.0e-5f / lin;
      break;
    case 4:  // Kroll
      p(10) = 3.0e-5f / lin;
      p(11) = 500.0f;
      break;
    case 5:  // Salje
      p(10) = 2.0e-5f / lin;
      p(11) = 300.0f;
      break;
    case 6:  // HP thermal pressure
      p(10) = 3.0e-5f;
      p(11) = 500.0f;
      break;
    case 7:  // MGD
    case 8:  // Einstein
      p(11) = itherm == 7 ? 600.0f : 450.0f;
      p(13) = 7.0f;
      p(18) = 1.5f;
      p(19) = 1.2f;
      break;
    default:
      break;
  }
}

// The set of a model, order and thermal model.
inline eos_type make_set(int imodel, int iorder, int itherm = 0, bool linear = false) {
  eos_type e;
  tarn_eos::init_eos_type(e, linear ? std::optional<std::string_view>("LINEAR") : std::nullopt,
                          itherm);
  e.pscale_name = "GPa";
  e.vscale_name = linear ? "A" : "cm^3/mol";
  e.imodel = imodel;
  e.iorder = iorder;
  const float lin = linear ? 3.0f : 1.0f;
  auto& p = e.params;
  p(1) = linear ? 5.0f : 40.0f;
  p(2) = 160.0f * lin;
  p(3) = 4.5f * lin;
  p(4) = -0.03f * lin;
  p(5) = 20.0f;  // electrons in V0 (APL)
  set_thermal(e, itherm, lin);
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// A Debye or Einstein set (itherm 7 or 8) with a Debye oscillator of 20 %
// and an Einstein oscillator of 10 % of the modes.
inline eos_type with_oscillators(int itherm) {
  eos_type e = make_set(2, 3, itherm);
  e.iosc(1) = 1;
  e.iosc(2) = 2;
  tarn_eos::init_eos_osc(e, 3);
  auto& p = e.params;
  p(40) = 0.2f;
  p(41) = 900.0f;
  p(42) = 1.1f;
  p(43) = 0.8f;
  p(45) = 0.1f;
  p(46) = 300.0f;
  p(47) = 0.9f;
  return e;
}

// A BM3 set with a Mie-Grueneisen-Debye thermal pressure that has no volume
// at P = 0 and 4000 K: V0 43.67 cm^3/mol, K0 128 GPa, K' 4.6; Debye T
// 760 K, 7 atoms, gamma0 1.2, q 1.5.
inline eos_type hot_mgd() {
  eos_type e = make_set(2, 3, 7);
  auto& p = e.params;
  p(1) = 43.67f;
  p(2) = 128.0f;
  p(3) = 4.6f;
  p(11) = 760.0f;
  p(13) = 7.0f;
  p(18) = 1.2f;
  p(19) = 1.5f;
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

}  // namespace eos_sets
