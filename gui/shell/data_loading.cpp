// Loading a P-V-T data file into the GUI state: the number of data columns,
// the distinct temperatures and pressures, the data mode with the data's
// reference temperature, whether every point has a whole cell, and data
// group 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "eos/eos_data.hpp"
#include "eos/eos_datafile.hpp"
#include "eos/eos_types.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_procedures {

using namespace vexa_parameters;

namespace {

// A value in whole thousandths, truncated towards zero.  64 bits, so that
// pressures in Pa (1e10 and more) neither overflow nor fall together.
std::int64_t thousandths(float value) {
  const float scaled = std::trunc(value * 1000.0f);
  if (!std::isfinite(scaled)) return 0;
  constexpr float limit = 9.0e18f;
  return static_cast<std::int64_t>(std::clamp(scaled, -limit, limit));
}

// The distinct values among the thousandths of the points in use (points out
// of use count as 0), ascending, at most 100 of them.  Temperatures take
// only positive values after the first; pressures every larger one.
// Returns the count; 0 without points.  With every number 0 the caller's
// all-zero rule applies (-1 is returned).
int distinct(float tarn_eos::eos_data_type::*field, bool positive_only, farray<float, 100>& list) {
  list.fill(0.0f);
  if (dat.n <= 0) return 0;
  std::vector<std::int64_t> numbers;
  numbers.reserve(static_cast<std::size_t>(dat.n));
  for (int i = 1; i <= dat.n; ++i) {
    const tarn_eos::eos_data_type& point = dat.eosd(i);
    numbers.push_back(point.iuse != 0 ? thousandths(point.*field) : 0);
  }
  if (std::all_of(numbers.begin(), numbers.end(), [](std::int64_t k) { return k == 0; }))
    return -1;
  std::sort(numbers.begin(), numbers.end());
  int count = 1;
  list(1) = static_cast<float>(numbers[0]) / 1000.0f;
  for (std::size_t j = 1; j < numbers.size() && count < 100; ++j) {
    if (numbers[j] > numbers[j - 1] && (!positive_only || numbers[j] > 0))
      list(++count) = static_cast<float>(numbers[j]) / 1000.0f;
  }
  return count;
}

}  // namespace

void distrib_temperature() {
  ntemps = distinct(&tarn_eos::eos_data_type::t, true, vtemp);
  if (ntemps < 0) {
    ntemps = 1;
    vtemp.fill(298.0f);
  }
}

void distrib_pressure() {
  npress = distinct(&tarn_eos::eos_data_type::p, false, vpress);
  if (npress < 0) {
    npress = 1;
    vpress.fill(0.0f);
  }
}

void load_datafile(const std::optional<std::string>& name) {
  // 1. The name.
  exit_code = 0;
  filedat = name ? tarn::cut(*name, 512) : std::string();
  if (tarn::is_blank(filedat)) return;

  // 2-3. The file; a failed read leaves no points behind.
  ncdat = 0;
  tarn_eos::read_eos_datafile(tarn::trim(filedat), dat);
  if (tarn_eos::err_eos) {
    exit_code = 1001;
    tarn_eos::deallocate_eos_data_list(dat);
    const std::string text = tarn::trim(tarn_eos::err_eos_mess);
    if (vexa_init::kit_calls.error_message) vexa_init::kit_calls.error_message(text);
    return;
  }

  // 4. Columns present, then the state starts afresh from the new data.
  int flags = 0;
  for (int i = 1; i <= 22; ++i) flags += dat.ic_dat(i);
  ncdat = flags - 2;
  vexa_init::initialize_main_variables();

  // 5-8. Data mode from the T and P columns and the distinct values.
  const bool has_t = dat.ic_dat(4) != 0, has_p = dat.ic_dat(6) != 0;
  if (has_t && !has_p) {
    datamode = 1;
  } else if (!has_t && has_p) {
    datamode = 0;
    dat_tref = 298.0f;
  } else {
    distrib_temperature();
    distrib_pressure();
    if (npress == 0) {
      datamode = -1;
      dat_tref = 298.0f;
    } else if (npress == 1) {
      datamode = 1;
      dat_tref = 298.0f;
    } else {
      datamode = ntemps >= 2 ? 2 : 0;
      dat_tref = vtemp(1);
    }
  }

  // 9. Every point (in use or not) with a whole cell.
  cell_defined = true;
  for (int i = 1; i <= dat.n && cell_defined; ++i) {
    const tarn_eos::eos_data_type& point = dat.eosd(i);
    for (int j = 1; j <= 3; ++j)
      if (!(point.cell(j) >= 0.5f) || !(point.ang(j) >= 45.0f)) cell_defined = false;
  }

  // 10. Data group 1 on the pages that can show it.
  grp_active(1) = 1;
  if (dat.ic_dat(8) != 0 || cell_defined) dat_grp(1, 1) = 1;
  if (dat.ic_dat(10) != 0 || cell_defined) dat_grp(2, 1) = 1;
  if (dat.ic_dat(12) != 0 || cell_defined) dat_grp(3, 1) = 1;
  if (dat.ic_dat(14) != 0 || cell_defined) dat_grp(4, 1) = 1;
  if (cell_defined) dat_grp(5, 1) = 1;

  // 11-13. Display order, the "Group:" menus, the d-spacing table.
  nsort = darray<int>(std::max(dat.n, 0));
  for (int i = 1; i <= dat.n; ++i) nsort(i) = i;
  m_grp(1) = std::string(1, '1');  // a literal assigned here draws a false -Wrestrict of GCC 12
  n_grp = 1;
  np_grp(1) = dat.n;
  vec_t_d.clear();
  if (dat.n > 0) vec_t_d = darray3<float>(dat.n, 2, 3, 0.0f);
}

std::string usual_unit_name(const std::string& data_name) {
  static const std::pair<const char*, const char*> spelled[] = {
      {"GPA", "GPa"},          {"MPA", "MPa"},        {"KPA", "kPa"},   {"PA", "Pa"},
      {"KBAR", "kbar"},        {"BAR", "bar"},        {"CM^3", "cm^3"}, {"NM^3", "nm^3"},
      {"CM^3/MOL", "cm^3/mol"}, {"CM3/MOL", "cm3/mol"}, {"NM", "nm"}};
  const std::string name = tarn::strip(data_name);
  for (const auto& [upper, usual] : spelled)
    if (name == upper) return usual;
  return name;
}

std::string shown_unit(const std::string& set_unit, const std::string& data_name) {
  return !tarn::is_blank(set_unit) ? tarn::strip(set_unit) : dat.n > 0 ? usual_unit_name(data_name) : "";
}

std::string with_unit(const std::string& title, const std::string& unit) {
  return unit.empty() ? title : title + " (" + unit + ")";
}

std::string pressure_title(const std::string& set_unit) {
  return with_unit("Pressure", shown_unit(set_unit, dat.pscale_name));
}

// The data file's temperatures are read into kelvin whatever its TScale,
// and the sets' temperatures are kelvin.
std::string temperature_title() { return with_unit("Temperature", "K"); }

}  // namespace vexa_procedures
