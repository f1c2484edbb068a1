#pragma once
// The MPHASE test fixture: phases A (BM3 V0 10, K0 100, K' 4, density0 3)
// and B (V0 10, K0 50, K' 4, density0 4), in GPa, an independent BM3
// volume, and a list set directly, with a scratch folder per process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/inclusions/mphase.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"

namespace mphase_test {

namespace fs = std::filesystem;
using tarn_eos::eos_type;


inline eos_type bm3(const std::string& title, float k0, float density0, int itherm = 0) {
  eos_type e;
  tarn_eos::init_eos_type(e, std::nullopt, itherm);
  e.title = title;
  e.imodel = 2;
  e.iorder = 3;
  e.pscale_name = "GPa";
  e.vscale_name = "A^3";
  e.params(1) = 10.0f;
  e.params(2) = k0;
  e.params(3) = 4.0f;
  e.density0 = density0;
  e.stoich = 1.0f;
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// Third-order Birch-Murnaghan volume at P by bisection, in double precision.
inline double bm3_volume(double p, double v0, double k0) {
  double lo = 0.5 * v0, hi = v0 * 1.5;
  for (int i = 0; i < 200; ++i) {
    const double v = 0.5 * (lo + hi);
    const double x = std::pow(v0 / v, 2.0 / 3.0);
    const double pv = 1.5 * k0 * (std::pow(x, 3.5) - std::pow(x, 2.5));  // K' = 4
    (pv > p ? lo : hi) = v;
  }
  return 0.5 * (lo + hi);
}

class MphaseTest : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    mphase::firstcall = true;
    mphase::init_mphase();
    scratch_ = fs::path(::testing::TempDir()) / ("mphase_" + std::to_string(getpid()));
    fs::create_directories(scratch_);
  }
  void TearDown() override {
    fs::remove_all(scratch_);
    ConsoleTest::TearDown();
  }

  // The list with the given sets as entries 1.., capacity at least 5.
  static void set_list(const std::vector<eos_type>& sets) {
    mphase::init_mphase();
    if (static_cast<int>(sets.size()) > mphase::m_eos.n)
      mphase::extend_mphase(static_cast<int>(sets.size()));
    for (std::size_t i = 0; i < sets.size(); ++i) mphase::m_eos.eos(static_cast<int>(i) + 1) = sets[i];
    mphase::n_eos = static_cast<int>(sets.size());
  }
  static void set_ab(float sa = 1.0f, float sb = 1.0f) {
    eos_type a = bm3("Phase A", 100.0f, 3.0f);
    eos_type b = bm3("Phase B", 50.0f, 4.0f);
    a.stoich = sa;
    b.stoich = sb;
    set_list({a, b});
  }
  // Solution s made of the entries, as SOLN leaves it.
  static void make_solution(int s, const std::vector<int>& entries) {
    for (int j : entries) {
      mphase::soln_to_eos(s, j) = 1;
      mphase::eos_to_soln(j) = s;
    }
  }

  fs::path scratch_;
};

}  // namespace mphase_test
