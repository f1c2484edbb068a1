// The use flags of the data-group scale factors follow the groups of the
// dataset: 1 with data in use, 2 present without, 0 absent, and the factor
// of a dataset wholly in group 1 held fixed.
#include "console/data/eos_kfit.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "eos/eos_data.hpp"
#include "eos/eos_init.hpp"

namespace {

struct datum {
  int group;
  int use;
};

TEST(GroupScales, UseFlagsFollowTheGroupsOfTheData) {
  const struct {
    const char* what;
    std::vector<datum> data;
    std::vector<int> expected;  // iuse(51..59)
  } cases[] = {
      {"no data", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"all in group 1", {{1, 1}, {1, 1}}, {2, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"group 1 omitted", {{1, 0}}, {2, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"groups 1 and 3", {{1, 1}, {3, 1}, {3, 0}}, {1, 0, 1, 0, 0, 0, 0, 0, 0}},
      {"group 2 only", {{2, 1}}, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"group 9 omitted, 4 used", {{9, 0}, {4, 1}}, {0, 0, 0, 1, 0, 0, 0, 0, 2}},
      {"no group and out of range", {{0, 1}, {12, 1}, {-1, 1}}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tarn_eos::eos_data_list_type dat;
    tarn_eos::allocate_eos_data_list(static_cast<int>(c.data.size()), dat);
    for (std::size_t i = 0; i < c.data.size(); ++i) {
      dat.eosd(static_cast<int>(i) + 1).igrp(1) = c.data[i].group;
      dat.eosd(static_cast<int>(i) + 1).iuse = c.data[i].use;
    }
    tarn_eos::eos_type eos;
    tarn_eos::init_eos_type(eos);
    eos.iuse(50) = 1;
    for (int i = 51; i <= 59; ++i) eos.iuse(i) = 1;
    eos_kfit::set_groupscales_used(eos, dat);
    EXPECT_EQ(eos.iuse(50), 0);
    for (int g = 1; g <= 9; ++g) EXPECT_EQ(eos.iuse(50 + g), c.expected[g - 1]) << "group " << g;
  }
}

}  // namespace
