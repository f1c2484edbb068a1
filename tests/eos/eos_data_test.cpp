/*
 * Checks how a dataset of observations is allocated, emptied, copied and scanned for the kinds of
 * data it holds. A helper builds small datasets with a filled header, and the tests change them
 * through the library calls, then compare whole objects with freshly made ones. The count n and
 * the array eosd are checked separately, because callers can set n on its own.
 */
#include <gtest/gtest.h>

#include "eos/eos.hpp"

using namespace tarn_eos;

namespace {

eos_data_list_type dataset_with_kinds(std::initializer_list<std::pair<int, int>> kinds_and_use) {
  eos_data_list_type dat;
  dat.title = "Quartz";
  dat.system = "TRIG";
  dat.pscale_name = "GPA";
  // One nonzero column flag and the names above give the header something to lose if allocation
  // were to clear it.
  dat.ic_dat(6) = 1;
  allocate_eos_data_list(static_cast<int>(kinds_and_use.size()), dat);
  int i = 0;
  for (auto [xtype, iuse] : kinds_and_use) {
    ++i;
    // The kind and use flag come in pairs, so {2, 0} makes an omitted observation of kind 2.
    dat.eosd(i).xtype = xtype;
    dat.eosd(i).iuse = iuse;
    dat.eosd(i).p = 0.1f * i;
  }
  return dat;
}

}  // namespace

TEST(EosData, NewObservationsAndAllocation) {
  eos_data_type obs;
  EXPECT_EQ(obs.t, 298.0f);
  obs.xtype = 2;
  obs.iuse = 1;
  obs.igrp(5) = 3;
  obs.p = 4.0f;
  obs.sigang(3) = 0.1f;
  obs.t = 0.0f;
  init_eos_data_type(obs);
  eos_data_type fresh;
  fresh.xtype = 2;  // the data kind is kept
  EXPECT_EQ(obs, fresh);

  // Allocating over a dataset discards its observations, keeps its header.
  eos_data_list_type dat = dataset_with_kinds({{1, 1}, {0, 1}});
  // Two filled observations become three default ones, so old contents cannot show through.
  allocate_eos_data_list(3, dat);
  EXPECT_EQ(dat.n, 3);
  ASSERT_EQ(dat.eosd.size(), 3);
  for (const auto& o : dat.eosd) EXPECT_EQ(o, eos_data_type{});
  EXPECT_EQ(dat.title, "Quartz");
  EXPECT_EQ(dat.ic_dat(6), 1);

  for (int n : {0, -5}) {
    SCOPED_TRACE(n);
    allocate_eos_data_list(n, dat);
    EXPECT_EQ(dat.n, 0);
    EXPECT_TRUE(dat.eosd.empty());
  }
  dat.n = 4;  // deallocation sets the count to 0 in every case
  deallocate_eos_data_list(dat);
  EXPECT_EQ(dat.n, 0);
  EXPECT_EQ(dat.pscale_name, "GPA");
}

TEST(EosData, CopyIsExactAndIndependent) {
  eos_data_list_type source = dataset_with_kinds({{0, 1}, {2, 0}, {1, 1}});
  source.eosd(2).cell(3) = 7.5f;
  eos_data_list_type target = dataset_with_kinds({{0, 1}});
  target.title = "other";
  copy_eos_data_list(source, target);
  EXPECT_EQ(target, source);
  target.eosd(2).cell(3) = 1.0f;
  EXPECT_EQ(source.eosd(2).cell(3), 7.5f);

  eos_data_list_type empty;
  empty.title = "Empty";
  empty.lscale_name = "A";
  // Copying an empty dataset still replaces the whole header: the target's TRIG system becomes
  // blank.
  copy_eos_data_list(empty, target);
  EXPECT_EQ(target.n, 0);
  EXPECT_TRUE(target.eosd.empty());
  EXPECT_EQ(target.title, "Empty");
  EXPECT_EQ(target.lscale_name, "A");
  EXPECT_EQ(target.system, "");
}

TEST(EosData, DataKindsPresent) {
  const struct {
    const char* what;
    eos_data_list_type dat;
    bool used_only;
    int f0, f1, f2;
  } cases[] = {
      {"empty", eos_data_list_type{}, false, 0, 0, 0},
      {"cells and one adiabatic modulus", dataset_with_kinds({{0, 1}, {0, 1}, {2, 1}}), false, 1, 0, 1},
      {"all omitted, used only", dataset_with_kinds({{0, 0}, {1, 0}}), true, 0, 0, 0},
      {"all omitted, every observation", dataset_with_kinds({{0, 0}, {1, 0}}), false, 1, 1, 0},
      {"used only", dataset_with_kinds({{0, 0}, {1, 1}, {2, 0}}), true, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tarn::barray<int, 0, 2> flags;
    // Starting from 9 shows that absent kinds are written as 0 and not just left alone.
    flags.fill(9);
    set_xdatatypes(flags, c.dat, c.used_only);
    EXPECT_EQ(flags(0), c.f0);
    EXPECT_EQ(flags(1), c.f1);
    EXPECT_EQ(flags(2), c.f2);
  }

  // Only eosd(1..n) count when the array holds more.
  eos_data_list_type dat = dataset_with_kinds({{0, 1}, {1, 1}});
  dat.n = 1;
  tarn::barray<int, 0, 2> flags;
  set_xdatatypes(flags, dat, false);
  EXPECT_EQ(flags(1), 0);
}
