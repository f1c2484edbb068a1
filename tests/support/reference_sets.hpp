#pragma once
// The seeded synthetic datasets of the fit tests (written by make_*() into
// tests/data/fits, which the tests compare with the generator's text), the
// parameter sets that start their fits, and the tables the engines take.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "eos/eos_data.hpp"
#include "eos/eos_datafile.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"
#include "numerics/arrays.hpp"
#include "support/reference_fits.hpp"

namespace reference_sets {

using reference_fits::datum;

inline std::string fits_dir() { return std::string(KORVAN_TEST_DATA) + "/fits"; }

// A generated dataset: file name, title, quantity column, moduli or not.
struct dataset {
  std::string file, title, quantity;
  bool moduli;
  std::vector<datum> data;
  std::string text() const {
    return reference_fits::data_file_text(title, data, quantity, moduli);
  }
  std::string path() const { return fits_dir() + "/" + file; }
};

// 30 P-V data of a fourth-order Tait set, V0 100, K0 160, K' 4.5,
// K'' -0.025, P 0-40 GPa, noise of sigma P 0.05 and sigma V 0.01.
inline dataset make_tait() {
  reference_fits::seeded_noise noise(80001);
  dataset d{"tait_pv.dat", "Synthetic Tait4 P-V: V0 100, K0 160, K' 4.5, K'' -0.025 (seed 80001)",
            "V", false, {}};
  for (int i = 0; i < 30; ++i) {
    const double p = 40.0 * i / 29.0;
    const double v = reference_fits::tait_volume(p, 100.0, 160.0, 4.5, -0.025);
    d.data.push_back({p + 0.05 * noise.normal(), 0.05, v + 0.01 * noise.normal(), 0.01});
  }
  return d;
}

// 30 P-V data of BM3 V0 100, K0 160, K' 4.5 with a pressure-only Landau
// transition (Ptr 5 GPa, aL 2e-3, betaL 0.5, aH 0), P 0-10 GPa, noise of
// sigma P 0.05.
inline dataset make_landau() {
  reference_fits::seeded_noise noise(80002);
  dataset d{"landau_pv.dat",
            "Synthetic BM3 with Landau transition: Ptr 5, aL 2e-3, betaL 0.5 (seed 80002)", "V",
            false, {}};
  const reference_fits::landau l{5.0, 2.0e-3, 0.5};
  for (int i = 0; i < 30; ++i) {
    const double p = 10.0 * i / 29.0;
    d.data.push_back({p + 0.05 * noise.normal(), 0.05, l.volume(p, 100.0, 160.0, 4.5), 0.01});
  }
  return d;
}

// 20 a-edge data of a linear BM3 set, L0 4.18 A, M0 150 GPa, M' 13.5,
// P 0-10 GPa with noise of 0.05 GPa but sigma P 0.005 (a chi-square near
// 100); the first datum, at P = 0, has sigma P 1e-5 and its own noise.
inline dataset make_edge() {
  reference_fits::seeded_noise noise(80003);
  dataset d{"edge_bm3.dat",
            "Synthetic linear BM3 a edge: L0 4.18, M0 150, M' 13.5; datum 1 sigma P 1e-5 (seed 80003)",
            "a", false, {}};
  for (int i = 0; i < 20; ++i) {
    const double p = 10.0 * i / 19.0;
    const double sigp = i == 0 ? 1.0e-5 : 0.005;
    const double v = reference_fits::bm3_volume(p, 4.18 * 4.18 * 4.18, 50.0, 4.5);
    d.data.push_back({p + (i == 0 ? 1.0e-5 : 0.05) * noise.normal(), sigp, std::cbrt(v), 0.0001});
  }
  return d;
}

// 20 P-V data (P 0-20 GPa, sigma P 0.05, sigma V 0.01) and 10 isothermal
// moduli (P 0.5-19.5, sigma P 0.05, sigma K 0.5) of BM3 V0 100, K0 160,
// K' 4.5, each with noise.
inline dataset make_pv20() {
  reference_fits::seeded_noise noise(80004);
  dataset d{"bm3_pv20.dat", "Synthetic BM3 P-V: V0 100, K0 160, K' 4.5 (seed 80004)", "V", false,
            {}};
  for (int i = 0; i < 20; ++i) {
    const double p = 20.0 * i / 19.0;
    const double v = reference_fits::bm3_volume(p, 100.0, 160.0, 4.5);
    d.data.push_back({p + 0.05 * noise.normal(), 0.05, v + 0.01 * noise.normal(), 0.01});
  }
  return d;
}

inline dataset make_k10() {
  reference_fits::seeded_noise noise(80005);
  dataset d{"bm3_k10.dat", "Synthetic BM3 isothermal K: V0 100, K0 160, K' 4.5 (seed 80005)", "V",
            true, {}};
  for (int i = 0; i < 10; ++i) {
    const double p = 0.5 + 19.0 * i / 9.0;
    const double k = reference_fits::bm3_modulus(reference_fits::bm3_volume(p, 100.0, 160.0, 4.5),
                                                 100.0, 160.0, 4.5);
    d.data.push_back({p + 0.05 * noise.normal(), 0.05, k + 0.5 * noise.normal(), 0.5});
  }
  return d;
}

// 20 P-V data of BM3 V0 50, K0 160, K' 4.5, P 0-60 GPa, sigma P 0.03 and
// sigma V 0.01 with noise; datum 8 has sigma P and sigma V 1e-5 (and no
// noise), so that a start far from the minimum has a chi-square above 10^6.
inline dataset make_poor_start() {
  reference_fits::seeded_noise noise(80006);
  dataset d{"bm3_tiny_sigma.dat",
            "Synthetic BM3 P-V: V0 50, K0 160, K' 4.5; datum 8 sigmas 1e-5 (seed 80006)", "V",
            false, {}};
  for (int i = 0; i < 20; ++i) {
    const double p = 60.0 * i / 19.0;
    const double v = reference_fits::bm3_volume(p, 50.0, 160.0, 4.5);
    if (i == 7) {
      d.data.push_back({p, 1.0e-5, v, 1.0e-5});
      continue;
    }
    d.data.push_back({p + 0.03 * noise.normal(), 0.03, v + 0.01 * noise.normal(), 0.01});
  }
  return d;
}

// 25 P-V data of a fourth-order Tait set beside 1 + K' + K0 K'' = 0: V0 100,
// K0 k0, K' 5, K'' -7/k0 (1 + K' + K0 K'' = -1), P 0-24 GPa, sigma P 0.02 and
// sigma V 0.01 with the noise of the seed.
inline dataset make_tait_pole(int k0, std::uint64_t seed) {
  reference_fits::seeded_noise noise(seed);
  const std::string k = std::to_string(k0);
  dataset d{"tait_pole_k" + k + ".dat",
            "Synthetic Tait4 P-V: V0 100, K0 " + k + ", K' 5, K'' -7/" + k + " (seed " +
                std::to_string(seed) + ")",
            "V", false, {}};
  for (int i = 0; i < 25; ++i) {
    const double p = 24.0 * i / 24.0;
    const double v = reference_fits::tait_volume(p, 100.0, k0, 5.0, -7.0 / k0);
    d.data.push_back({p + 0.02 * noise.normal(), 0.02, v + 0.01 * noise.normal(), 0.01});
  }
  return d;
}

// The three of the tests, at K0 30, 100 and 160.
inline std::vector<std::pair<int, dataset>> tait_pole_sets() {
  return {{30, make_tait_pole(30, 71301)},
          {100, make_tait_pole(100, 31776)},
          {160, make_tait_pole(160, 309001)}};
}

// 20 P-V data of a fourth-order Tait set V0 100, K0 k0, K' kp, K'' kpp,
// P from -0.5 to pmax - 0.5 GPa, noise of sigma P and sigma V.
inline dataset make_tait4(const std::string& file, double k0, double kp, double kpp, double pmax,
                          double sigp, double sigv, std::uint64_t seed) {
  reference_fits::seeded_noise noise(seed);
  std::ostringstream title;
  title << "Synthetic Tait4 P-V: V0 100, K0 " << k0 << ", K' " << kp << ", K'' " << kpp
        << " (seed " << seed << ")";
  dataset d{file, title.str(), "V", false, {}};
  for (int i = 0; i < 20; ++i) {
    const double p = pmax * i / 19.0 - 0.5;
    const double v = reference_fits::tait_volume(p, 100.0, k0, kp, kpp);
    d.data.push_back({p + sigp * noise.normal(), sigp, v + sigv * noise.normal(), sigv});
  }
  return d;
}

// Three of them, each with the start of a fit that refines K'' from
// several per cent off: K0 104 with K'' 0.04, started with K'' beside
// 1 + K' + K0 K'' = 0 (a doubled stencil step of V0 then reaches volumes
// where the Tait pressure is not defined); K0 30 and K0 160.
struct tait4_case {
  dataset data;
  std::vector<float> start;
};
inline std::vector<tait4_case> tait4_sets() {
  return {{make_tait4("tait4_k104.dat", 104.0, 3.94, 0.04, 32.0, 0.02, 0.005, 1),
           {100.0f, 95.0f, 5.0f, -0.061263f}},
          {make_tait4("tait4_k30.dat", 30.0, 5.0, -0.15, 20.0, 0.05, 0.01, 11),
           {100.0f, 28.0f, 5.5f, -0.2f}},
          {make_tait4("tait4_k160.dat", 160.0, 4.5, -0.03, 40.0, 0.05, 0.01, 12),
           {100.0f, 150.0f, 5.0f, -0.02f}}};
}

// The engines' table of data files read by the program's reader: rows P,
// T, X, sigma P, sigma T, sigma X, the kinds of the files' data and the
// group (1, 2, ...) of each file.
struct engine_table {
  tarn::dmatrix<float> table;
  tarn::darray<int> kinds;
  tarn::darray<int> groups;
  tarn::darray<float> weights;
  std::vector<reference_fits::datum> data;  // as read, in double
  std::vector<int> data_kinds;
  int n() const { return table.rows(); }
};

inline engine_table read_tables(const std::vector<std::string>& paths) {
  std::vector<tarn_eos::eos_data_type> rows;
  std::vector<int> groups;
  for (std::size_t f = 0; f < paths.size(); ++f) {
    tarn_eos::eos_data_list_type list;
    tarn_eos::init_err_eos();
    tarn_eos::read_eos_datafile(paths[f], list);
    for (int i = 1; i <= list.n; ++i) {
      rows.push_back(list.eosd(i));
      groups.push_back(static_cast<int>(f) + 1);
    }
  }
  const int n = static_cast<int>(rows.size());
  engine_table t{tarn::dmatrix<float>(n, 6), tarn::darray<int>(n, 0), tarn::darray<int>(n, 1),
                 tarn::darray<float>(n), {}, {}};
  for (int i = 1; i <= n; ++i) {
    const tarn_eos::eos_data_type& o = rows[static_cast<std::size_t>(i - 1)];
    // A length is the a edge of the cell; a volume or modulus is V.
    const bool edge = o.v == 0.0f && o.cell(1) != 0.0f;
    const float x = edge ? o.cell(1) : o.v;
    const float sx = edge ? o.sigcell(1) : o.sigv;
    t.table(i, 1) = o.p;
    t.table(i, 2) = o.t > 0.0f ? o.t : 298.0f;
    t.table(i, 3) = x;
    t.table(i, 4) = o.sigp;
    t.table(i, 5) = 0.0f;
    t.table(i, 6) = sx;
    t.kinds(i) = o.xtype;
    t.groups(i) = groups[static_cast<std::size_t>(i - 1)];
    t.data.push_back({o.p, o.sigp, x, sx});
    t.data_kinds.push_back(o.xtype);
  }
  return t;
}

// A set of the tests: model imodel of order iorder, GPa, 298 K, its
// parameters 1-4 as given, V0 to K'' (as many as given) refined.
inline tarn_eos::eos_type start_set(int imodel, int iorder, std::vector<float> start,
                                    bool linear = false, int itran = 0) {
  tarn_eos::eos_type e;
  tarn_eos::init_eos_type(e, linear ? std::optional<std::string_view>("LINEAR") : std::nullopt, 0);
  e.title = "fit test";
  e.pscale_name = "GPa";
  e.vscale_name = linear ? "A" : "A^3";
  if (linear) e.direction = "a";
  e.imodel = imodel;
  e.iorder = iorder;
  e.itran = itran;
  if (itran != 0) tarn_eos::init_eos_transition(e);
  for (std::size_t k = 0; k < start.size(); ++k) e.params(static_cast<int>(k) + 1) = start[k];
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  for (std::size_t k = 0; k < start.size(); ++k) e.iref(static_cast<int>(k) + 1) = 1;
  e.iwt(1) = 1;
  return e;
}

}  // namespace reference_sets
