#include <gtest/gtest.h>

#include "crystal/reflections_lists.hpp"

namespace ru = tarn_reflections_utilities;

TEST(RefListInit, EmptiesOrHoldsZeroedRecords) {
  ru::reflection_list_type list;
  ru::init_reflist(list, 3);
  ASSERT_EQ(list.count, 3);
  ASSERT_EQ(list.reflections.size(), 3);
  for (const auto& r : list.reflections) {
    EXPECT_EQ(r.h, (ru::ivec3{{0, 0, 0}}));
    EXPECT_EQ(r.mult, 0);
    EXPECT_EQ(r.stl, 0.0f);
  }
  ru::init_reflist(list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.reflections.size(), 0);
  ru::init_reflist(list, -2);
  EXPECT_EQ(list.count, -2);
  EXPECT_EQ(list.reflections.size(), 0);
}

TEST(RefListErrorState, SetAndCleared) {
  ru::set_err_refl(std::string(200, 'x'));
  EXPECT_TRUE(ru::err_refl);
  EXPECT_EQ(ru::err_refl_mess.size(), 150u);
  ru::init_err_refl();
  EXPECT_FALSE(ru::err_refl);
  EXPECT_TRUE(ru::err_refl_mess.empty());
}
