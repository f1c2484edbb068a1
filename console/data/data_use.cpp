// USE, OMIT, GROUP and SORT of the current dataset: the use flags and data
// groups of the observations, and their order by pressure, temperature or
// both, kept together with the rows of the working arrays.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_data.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tov_console::write_out;
using tov_console::write_out_blank;

int data_count() { return std::min(eos_console::dat.n, eos_console::dat.eosd.size()); }

// The message of an empty dataset; true when there are no data.
bool no_data_loaded() {
  if (data_count() > 0) return false;
  write_out("             THERE ARE NO DATA LOADED - USE \"READ\"");
  return true;
}

std::string option_text(std::string_view option) { return tarn::upper(tarn::adjustl(option)); }

// The cell listing for an option holding CELL, else the data listing.
void list_current(std::string_view option) {
  if (option_text(option).find("CELL") != std::string::npos)
    list_cells(eos_console::dat, "noinfo");
  else
    list_data("");
}

// Item numbers of a list read by get_list, up to its first zero.
template <class F>
void for_each_listed(const tarn::darray<int>& list, F&& f) {
  for (int k = 1; k <= list.size() && list(k) != 0; ++k) f(list(k));
}

// USE (flag 1) and OMIT (flag 0), by data numbers or, when the command line
// holds GROUP, by data groups.
void set_use_flags(std::string_view option, int flag, const std::string& verb) {
  using eos_console::dat;
  // Step 1.
  if (no_data_loaded()) return;
  // Step 2.
  list_current(option);
  const int n = data_count();
  if (tov_utilities::indexall(tov_console::instring, "gr") > 0) {
    // Step 3.  The GROUP word is not a list of numbers: the numbers are
    // asked for.
    tov_console::clear_input();
    const int h = get_max_group(dat);
    tarn::darray<int> groups(h);
    tov_console::get_list("Input the group numbers to " + verb + ", <CR> to exit: ", groups, h);
    tarn::darray<char> chosen(h, 0);
    for_each_listed(groups, [&](int g) { chosen(g) = 1; });
    for (int i = 1; i <= n; ++i) {
      const int g = dat.eosd(i).igrp(1);
      if (g >= 1 && g <= h && chosen(g)) dat.eosd(i).iuse = flag;
    }
  } else {
    // Step 4.
    tarn::darray<int> numbers(n);
    tov_console::get_list("Input the data point numbers to " + verb + ", <CR> to exit: ",
                          numbers, n);
    for_each_listed(numbers, [&](int i) { dat.eosd(i).iuse = flag; });
  }
  // Step 5.
  list_current(option);
  tarn_eos::set_xdatatypes(eos_console::xdatatypes, dat, false);
}

// Rows first..last of pvt and xtype and the same observations of dat, put
// in the order of index (positions counted from first).
void reorder_rows(int first, int last, const tarn::darray<int>& index) {
  using namespace eos_console;
  const int m = last - first + 1;
  for (int c = 1; c <= 6; ++c)
    tov_utilities::do_sort(tarn::mview<float>(pvt).col(c).sub(first, last), m, m, index, 1);
  tarn::darray<int> types(m);
  for (int k = 1; k <= m; ++k) types(k) = xtype(first + index(k) - 1);
  for (int k = 1; k <= m; ++k) xtype(first + k - 1) = types(k);
  do_sort_eosd(dat, first, last, index);
}

// Orders rows first..last by column key of pvt, ascending; rows with equal
// values keep their relative order.
void sort_rows(int first, int last, int key) {
  const int m = last - first + 1;
  tarn::darray<float> values(m);
  for (int k = 1; k <= m; ++k) values(k) = eos_console::pvt(first + k - 1, key);
  tarn::darray<int> index(m);
  tov_utilities::set_sort(values, m, m, index, 1);
  reorder_rows(first, last, index);
}

}  // namespace

void run_use(std::string_view option) { set_use_flags(option, 1, "use"); }

void run_omit(std::string_view option) { set_use_flags(option, 0, "omit"); }

void run_group(std::string_view option) {
  using eos_console::dat;
  // Step 1.
  if (no_data_loaded()) return;
  // Step 2.
  list_current(option);
  write_out_blank(1);
  write_out("     This command allows you to move data to a different or new group");
  const int n = data_count();
  // Step 3.
  while (true) {
    const int h = get_max_group(dat);
    float value = 0.0f;
    tov_console::get_input_values("Input the number of the group to move data to:", value);
    if (tov_console::inlen == 0) break;
    // Halves away from zero; a value that is not a number ends as well.
    const float g = std::round(value);
    if (!(g >= 1.0f)) break;
    int target = 0;
    if (g > static_cast<float>(h)) {
      if (h >= n) {
        write_out("*****Invalid Group Number");
        continue;
      }
      target = h + 1;
      write_out("     Data will be put in new group #" + tarn::edit_i(target, 3));
      warn_group_without_scale(target);
    } else {
      target = static_cast<int>(g);
    }
    tov_console::clear_input();
    tarn::darray<int> numbers(n);
    tov_console::get_list("Input the data point numbers to move, <CR> to exit: ", numbers, n);
    for_each_listed(numbers, [&](int i) { dat.eosd(i).igrp.fill(target); });
    list_current(option);
  }
  // Step 4.
  tarn_eos::set_xdatatypes(eos_console::xdatatypes, dat, false);
}

void sort_list(std::string_view option) {
  using namespace eos_console;
  // Step 1.
  if (no_data_loaded()) return;
  const int n = data_count();
  // Step 2.  Working arrays that no longer match the dataset (observations
  // added or deleted in the editor) are rebuilt for the current choice.
  const bool temporary = tarn::is_blank(fitdat);
  if (temporary) {
    dat_to_pvt(1, "NOOUT");
    fitdat.clear();
  } else if (pvt.rows() != n || pvt.cols() != 6 || xtype.size() != n) {
    dat_to_pvt(0, "NOOUT");
  }
  // Step 3.
  if (tov_console::inlen == 0) {
    write_out_blank(1);
    tov_console::get_input("Input quantity to be sorted (P,T,PT or TP):");
  }
  const std::string keys = tarn::upper(tarn::strip(tov_console::instring));
  tov_console::clear_input();
  // Step 4: the columns of the first and second keys (0 none).
  int first_key = 0;
  int second_key = 0;
  if (keys == "P") {
    first_key = 1;
  } else if (keys == "T") {
    first_key = 2;
  } else if (keys.starts_with("PT")) {
    first_key = 1;
    second_key = 2;
  } else if (keys.starts_with("TP")) {
    first_key = 2;
    second_key = 1;
  }
  if (first_key != 0) {
    // Step 5.
    sort_rows(1, n, first_key);
    // Step 6: bands within 2 % of the first-key value of their first row.
    for (int i = 1; second_key != 0 && i <= n;) {
      const float anchor = pvt(i, first_key);
      const float width = std::fabs(0.02f * anchor);
      int j = i + 1;
      while (j <= n && !(std::fabs(pvt(j, first_key) - anchor) > width)) ++j;
      if (j - i >= 2) sort_rows(i, j - 1, second_key);
      i = j;
    }
  }
  // Step 7.
  if (temporary) pvt = tarn::dmatrix<float>{};
  // Step 8.
  if (first_key != 0 && !option_text(option).starts_with("NOOUT")) list_data("");
}

void do_sort_eosd(tarn_eos::eos_data_list_type& list, int first, int last,
                  tarn::aview<const int> index) {
  const int m = last - first + 1;
  tarn::darray<tarn_eos::eos_data_type> sorted(m);
  for (int k = 1; k <= m; ++k) sorted(k) = list.eosd(first + index(k) - 1);
  for (int k = 1; k <= m; ++k) list.eosd(first + k - 1) = sorted(k);
}

}  // namespace korvan_data
