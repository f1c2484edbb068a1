#pragma once
// A console fixture for the dataset commands: the console's parameter set,
// dataset and working arrays start empty in every test, and small datasets
// are built from rows of values.

#include <string>
#include <vector>

#include "console/data/eos_console.hpp"
#include "console_fixture.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_init.hpp"

namespace korvan_test {

// One observation: P, T, V and their esds, the first group number and the
// use flag; a cell when a is given (angles default to 90).
struct obs_row {
  float p = 0.0f, t = 0.0f, v = 0.0f;
  float sigp = 0.0f, sigt = 0.0f, sigv = 0.0f;
  int group = 1;
  int use = 1;
  float a = 0.0f, b = 0.0f, c = 0.0f;
  float al = 90.0f, be = 90.0f, ga = 90.0f;
  float siga = 0.0f, sigb = 0.0f, sigc = 0.0f;
  int kind = 0;  // 0 cell or volume, 1 KT, 2 KS
};

// A dataset of the rows whose column flags follow the values present, as
// the data-file reader sets them.
inline tarn_eos::eos_data_list_type dataset_of(const std::vector<obs_row>& rows,
                                               const std::string& title = "Test data") {
  tarn_eos::eos_data_list_type d;
  d.title = title;
  d.pscale_name = "GPA";
  d.vscale_name = "A^3";
  d.lscale_name = "A";
  d.ic_dat(1) = 1;
  d.ic_dat(22) = 1;
  tarn_eos::allocate_eos_data_list(static_cast<int>(rows.size()), d);
  for (int i = 1; i <= d.n; ++i) {
    const obs_row& r = rows[static_cast<std::size_t>(i - 1)];
    auto& o = d.eosd(i);
    o.iuse = r.use;
    o.igrp(1) = r.group;
    o.xtype = r.kind;
    o.p = r.p;
    o.t = r.t;
    o.v = r.v;
    o.sigp = r.sigp;
    o.sigt = r.sigt;
    o.sigv = r.sigv;
    if (r.a > 0.0f) {
      o.cell(1) = r.a;
      o.cell(2) = r.b > 0.0f ? r.b : r.a;
      o.cell(3) = r.c > 0.0f ? r.c : r.a;
      o.ang(1) = r.al;
      o.ang(2) = r.be;
      o.ang(3) = r.ga;
      o.sigcell(1) = r.siga;
      o.sigcell(2) = r.sigb;
      o.sigcell(3) = r.sigc;
    }
    const float values[18] = {o.t,       o.sigt,       o.p,       o.sigp,       o.v,
                              o.sigv,    o.cell(1),    o.sigcell(1), o.cell(2), o.sigcell(2),
                              o.cell(3), o.sigcell(3), o.ang(1),  o.sigang(1),  o.ang(2),
                              o.sigang(2), o.ang(3),   o.sigang(3)};
    for (int k = 1; k <= 18; ++k)
      if (values[k - 1] > 0.0f) d.ic_dat(k + 3) = 1;
  }
  return d;
}

// The console's state as at start-up, before and after every test.
inline void reset_console_state() {
  using namespace eos_console;
  eosconsole = tarn_eos::eos_type{};
  tarn_eos::init_eos_type(eosconsole);
  dat = tarn_eos::eos_data_list_type{};
  pvt = tarn::dmatrix<float>{};
  xtype = tarn::darray<int>{};
  xdatatypes = {};
  fitvec = {};
  fitdat.clear();
  sigmas = {};
  ndatls = 0;
  iflag = {};
  iselect_prev = 0;
  pscale_fit.clear();
  vscale_fit.clear();
  for (auto& l : xlabel) l.clear();
}

class DatasetTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    reset_console_state();
  }
  void TearDown() override {
    reset_console_state();
    ConsoleTest::TearDown();
  }

  // Makes the rows the console's dataset, as READ leaves it.
  static void load(const std::vector<obs_row>& rows, const std::string& title = "Test data") {
    eos_console::dat = dataset_of(rows, title);
    eos_console::iflag(2) = 1;
    tarn_eos::set_xdatatypes(eos_console::xdatatypes, eos_console::dat, false);
  }
};

}  // namespace korvan_test
