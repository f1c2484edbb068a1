// The use flags of the data-group scale factors of a parameter set.
#include "console/data/eos_kfit.hpp"

#include <algorithm>

namespace eos_kfit {

void set_groupscales_used(tarn_eos::eos_type& eos, const tarn_eos::eos_data_list_type& dat) {
  // Step 1: the groups present, and whether each has data in use.
  tarn::farray<bool, 9> present{};
  tarn::farray<bool, 9> used{};
  const int n = std::min(dat.n, static_cast<int>(dat.eosd.size()));
  for (int i = 1; i <= n; ++i) {
    const int g = dat.eosd(i).igrp(1);
    if (g < 1 || g > 9) continue;
    present(g) = true;
    if (dat.eosd(i).iuse == 1) used(g) = true;
  }
  // Steps 2 and 3.
  for (int i = 50; i <= 59; ++i) eos.iuse(i) = 0;
  int sum = 0;
  for (int g = 1; g <= 9; ++g) {
    if (present(g)) eos.iuse(50 + g) = used(g) ? 1 : 2;
    sum += eos.iuse(50 + g);
  }
  // Step 4: all data in group 1 hold its scale factor fixed.
  if (sum == 1 && eos.iuse(51) == 1) eos.iuse(51) = 2;
}

}  // namespace eos_kfit
