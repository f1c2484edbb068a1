#pragma once
// What the tab writer and the tab reader share: the rows of an EoS tab's
// thermal grid (which parameter each row holds, by thermal model and cross
// term; a fixed row, red with a read-only refine box, shows its value but is
// never refined from the tab) and the group number of a group-menu text.
#include <cctype>
#include <string>
#include <vector>

#include "eos/eos_types.hpp"
#include "kit/winteracter.hpp"

namespace vexa_pages_family {

struct thermal_row {
  int parameter;
  bool fixed;
};

// The rows of the set's thermal model on a page that shows models up to
// highest; an empty list for no model or one the page does not show.
inline std::vector<thermal_row> thermal_rows(const tarn_eos::eos_type& set, int highest) {
  std::vector<thermal_row> rows;
  const int t = set.itherm;
  if (t < 1 || t > highest) return rows;
  if (t <= 5) {
    rows = {{10, false}, {11, false}};
    if (t == 2) rows.push_back({12, false});
    if (set.icross == 1 || set.icross == 2) rows.push_back({8, false});
    if (set.icross == 2) rows.push_back({9, true});
  } else if (t == 6) {
    rows = {{10, false}, {11, false}, {13, true}};
  } else {
    rows = {{11, false}, {13, true}, {18, false}};
    if (set.iuse(19) > 0) rows.push_back({19, false});
  }
  return rows;
}

// 1 when the check box of the selected dialog is ticked, else 0.
inline int ticked(int box) {
  int state = 0;
  winkit::WDialogGetCheckBox(box, state);
  return state != 0 ? 1 : 0;
}

// The first integer of a group-menu text ("3" gives 3), 0 when it holds
// none.
inline int group_number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  int g = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && g < 100000)
    g = 10 * g + (text[i++] - '0');
  return g;
}

}  // namespace vexa_pages_family
