// The direction [uvw] or plane (hkl) of a d-spacing EoS tab: the bracket
// check of its text, the reading of the three indices, the text field event
// and the refusal of an Estimate or Fit without a usable direction or plane.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "crystal/reflections_lists.hpp"
#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "pages/eos_page.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;

namespace {

// Position of the first c in the text, npos when absent.
std::size_t first(const std::string& text, char c) { return text.find(c); }

int current_tab(const page_descriptor& p) {
  return *p.counter >= 1 && *p.counter <= 3 ? *p.counter : 1;
}

// The text of the direction or plane in force on tab t ("[1 1 0]",
// "(1 1 1)"), blank while none has been read.
std::string text_in_force(int t) {
  if (uvw(1, t) == 0 && uvw(2, t) == 0 && uvw(3, t) == 0) return {};
  const std::string indices =
      std::to_string(uvw(1, t)) + " " + std::to_string(uvw(2, t)) + " " + std::to_string(uvw(3, t));
  return uvw_dir(t) ? "[" + indices + "]" : "(" + indices + ")";
}

}  // namespace

bool check_uvw_hkl(const std::string& text) {
  const std::size_t open_sq = first(text, '['), close_sq = first(text, ']');
  if (open_sq != std::string::npos) return close_sq != std::string::npos && close_sq > open_sq;
  const std::size_t open_p = first(text, '('), close_p = first(text, ')');
  return open_p != std::string::npos && close_p != std::string::npos && close_p > open_p;
}

uvw_reading get_uvw_hkl(const std::string& text) {
  uvw_reading r;
  const std::size_t open_sq = first(text, '['), close_sq = first(text, ']');
  r.direction = open_sq != std::string::npos && close_sq != std::string::npos && close_sq > open_sq;
  const std::size_t from = r.direction ? open_sq : first(text, '(');
  const std::size_t to = r.direction ? close_sq : first(text, ')');
  if (from == std::string::npos || to == std::string::npos || to <= from) {
    r.direction = true;
    return r;
  }
  tarn::farray<float, 3> values;
  tarn_string_utilities::getnum(text.substr(from + 1, to - from - 1), values, r.index, r.count);
  // The integers are held at the int range: the reals tell a larger number.
  for (int i = 1; i <= std::min(r.count, 3); ++i)
    if (!(std::fabs(values(i)) <= static_cast<float>(tarn_reflections_utilities::max_box_index)) ||
        std::abs(static_cast<long long>(r.index(i))) > tarn_reflections_utilities::max_box_index)
      r.too_large = true;
  return r;
}

void e_fc_uvw_text(const page_descriptor& p) {
  const int t = current_tab(p);
  std::string text;
  winkit::WDialogGetString(p.tab->direction, text);
  c_uvw(t) = tarn::cut(text, 30);
  if (!check_uvw_hkl(c_uvw(t))) return;
  const uvw_reading r = get_uvw_hkl(c_uvw(t));
  const std::string what = r.direction ? "[UVW] direction!" : "(hkl) plane!";
  std::string why;
  if (r.count != 3) {
    why = "You need 3 values to define the " + what;
  } else if (r.too_large) {
    why = "Each index of the " + std::string(r.direction ? "[UVW] direction" : "(hkl) plane") +
          " must lie between -" + std::to_string(tarn_reflections_utilities::max_box_index) + " and " +
          std::to_string(tarn_reflections_utilities::max_box_index) + "!";
  } else if (r.index(1) == 0 && r.index(2) == 0 && r.index(3) == 0) {
    why = "All values were zero defining the " + what;
  }
  if (!why.empty()) {
    // The entry and the tab show the direction or plane in force again, not
    // the text before this one: typed key by key, that is a part of it.
    c_uvw(t) = text_in_force(t);
    winkit::WDialogPutString(p.tab->direction, c_uvw(t));
    tarn_io_messages::error_message(why);
  } else {
    uvw_dir(t) = r.direction;
    for (int i = 1; i <= 3; ++i) uvw(i, t) = r.index(i);
    vexa_dialog_data::calc_vec_d();
  }
  replot = true;
}

bool uvw_ready(const page_descriptor& p) {
  const int t = current_tab(p);
  if (check_uvw_hkl(c_uvw(t)) && (uvw(1, t) != 0 || uvw(2, t) != 0 || uvw(3, t) != 0)) return true;
  tarn_io_messages::info_message("Please, check the [UVW] or (hkl) information!");
  return false;
}

}  // namespace vexa_pages_family
