// The data-group numbers of a dataset: the first group number of each
// observation, used or not; 0 and negative numbers mean no group.
#include <algorithm>
#include <set>

#include "console/data/data_commands.hpp"
#include "console/shell/console_output.hpp"
#include "numerics/fortran_format.hpp"

namespace korvan_data {

namespace {

int count_of(const tarn_eos::eos_data_list_type& list) {
  // The smaller of the stated count and the stored size keeps loops inside eosd; a negative n
  // gives no passes.
  return std::min(list.n, list.eosd.size());
}

}  // namespace

int get_max_group(const tarn_eos::eos_data_list_type& list) {
  // Starting at 0 makes an empty list, or one with only negative numbers, return 0.
  int highest = 0;
  for (int i = 1; i <= count_of(list); ++i) highest = std::max(highest, list.eosd(i).igrp(1));
  return highest;
}

int get_n_groups(const tarn_eos::eos_data_list_type& list) {
  // The set counts repeats once: groups 1, 3, 3 give 2 here but 3 from get_max_group.
  std::set<int> groups;
  for (int i = 1; i <= count_of(list); ++i)
    if (list.eosd(i).igrp(1) > 0) groups.insert(list.eosd(i).igrp(1));
  return static_cast<int>(groups.size());
}

void get_groups(const tarn_eos::eos_data_list_type& list, tarn::aview<bool> present) {
  // The second loop only sets flags, so old values must be cleared first.
  for (int g = 1; g <= present.size(); ++g) present(g) = false;
  for (int i = 1; i <= count_of(list); ++i) {
    const int g = list.eosd(i).igrp(1);
    if (g > 0 && g <= present.size()) present(g) = true;
  }
}

void warn_group_without_scale(int g) {
  // Zero and negative numbers, meaning no group, also return here.
  if (g <= 9) return;
  tov_console::warning("Group " + tarn::edit_i(g, 0) +
                       " has no scale factor: only data groups 1 to 9 can be scaled in a fit");
}

}  // namespace korvan_data
