// SELECT: the fitted quantity X (V, a cell edge, the length of [uvw] or the
// d-spacing of (hkl)) and the working arrays of P, T and X with their esds.
#include <algorithm>
#include <cmath>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "crystal/crystal_metrics.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using eos_console::dat;
using eos_console::eosconsole;
using eos_console::iselect_prev;
using tarn_crystal_metrics::cell_metrics_type;
using vec3 = tarn::farray<float, 3>;

constexpr float tiny = 1.1754944e-38f;  // presence threshold
constexpr std::string_view choice_letters = "VABCUH";

// The flags of the quantities found by the last dialogue: V, a, b, c, full
// first cell.
tarn::farray<int, 5> dataflags;

int count_of(const tarn_eos::eos_data_list_type& list) {
  return std::min(list.n, list.eosd.size());
}

// The cell record of an observation (no esds); false when the cell routines
// refuse its edges and angles.
bool observation_cell(const tarn_eos::eos_data_type& obs, cell_metrics_type& cell) {
  tarn_crystal_metrics::set_crystal_cell(obs.cell, obs.ang, cell);
  return !tarn_crystal_metrics::err_crys;
}

// u.G.u for a direction [uvw] (code 5), h.G*.h for a plane (hkl) (code 6).
float squared_length(int code, const vec3& vec, const cell_metrics_type& cell) {
  return tov_utilities::scalar_product(vec, vec, code == 5 ? cell.GD : cell.GR);
}

// X and its esd for the length of [uvw] (code 5) or the d-spacing of (hkl)
// (code 6), from the edge esds only.  A zero length gives 0 and 0.
void direction_value(int code, const vec3& vec, const tarn_eos::eos_data_type& obs,
                     const cell_metrics_type& cell, float& x, float& esd) {
  x = 0.0f;
  esd = 0.0f;
  const float q = squared_length(code, vec, cell);
  if (!(q > 0.0f) || !(std::sqrt(q) > tiny)) return;
  float sum = 0.0f;
  if (code == 5) {
    x = std::sqrt(q);
    for (int j = 1; j <= 3; ++j) {
      const float term = 2.0f * vec(j) * vec(j) * obs.cell(j) * obs.sigcell(j);
      sum += term * term;
    }
    esd = 0.5f * std::sqrt(sum) / x;
  } else {
    x = 1.0f / std::sqrt(q);
    for (int j = 1; j <= 3; ++j) {
      const float a = obs.cell(j);
      const float term = 2.0f * vec(j) * vec(j) * cell.rec_lengths(j) * obs.sigcell(j) / (a * a);
      sum += term * term;
    }
    esd = 0.5f * x * x * x * std::sqrt(sum);
  }
}

// True when the vector gives a finite X and esd for every observation
// whose cell exists: components so huge or tiny that the squared length or
// an esd term overflows in single precision give none.
bool finite_for_all(int code, const vec3& vec) {
  for (int i = 1; i <= count_of(dat); ++i) {
    cell_metrics_type cell;
    if (!observation_cell(dat.eosd(i), cell)) continue;
    float x = 0.0f;
    float esd = 0.0f;
    direction_value(code, vec, dat.eosd(i), cell, x, esd);
    if (!(std::isfinite(squared_length(code, vec, cell)) && std::isfinite(x) && x > 0.0f &&
          std::isfinite(esd)))
      return false;
  }
  return true;
}

// The esd-completeness lines of the working arrays, or the warning that
// there are none.
void report_sigmas(char xletter) {
  using eos_console::pvt;
  using eos_console::sigmas;
  const int n = pvt.rows();
  for (int k = 1; k <= 3; ++k) {
    int missing = 0;
    for (int i = 1; i <= n; ++i)
      if (pvt(i, k + 3) < tiny) ++missing;
    sigmas(k) = missing == 0 ? 2 : (missing < n ? 1 : 0);
  }
  if (sigmas(1) + sigmas(2) + sigmas(3) == 0) {
    tov_console::warning("No esds available for weighting fits of this variable");
    return;
  }
  const char letters[3] = {'P', 'T', xletter};
  for (const int level : {2, 1}) {
    std::string list;
    for (int k = 1; k <= 3; ++k)
      if (sigmas(k) == level) list += std::string(" ") + letters[k - 1] + ",";
    if (list.empty()) continue;
    list.pop_back();
    tov_console::write_out(std::string(level == 2 ? "       Esds available for all data points for: "
                                                  : "      Esds available for some data points for: ") +
                           list);
  }
}

}  // namespace

void select_data() {
  using eos_console::fitvec;
  using eos_console::xdatatypes;
  // Step 1.
  if (eos_console::iflag(2) == 0) {
    tov_console::write_out("      No data loaded");
    return;
  }
  // Step 2.
  dataflags.fill(0);
  const int n = count_of(dat);
  for (int i = 1; i <= n; ++i) {
    const auto& o = dat.eosd(i);
    if (o.v > tiny) dataflags(1) = 1;
    for (int j = 1; j <= 3; ++j)
      if (o.cell(j) > tiny) dataflags(j + 1) = 1;
  }
  if (n >= 1 && dat.eosd(1).ang(1) > tiny && dat.eosd(1).ang(2) > tiny &&
      dat.eosd(1).ang(3) > tiny)
    dataflags(5) = 1;
  // Step 3.
  int present = 0;
  int candidate = 0;
  for (int k = 1; k <= 4; ++k)
    if (dataflags(k) == 1) {
      ++present;
      candidate = k;
    }
  // Step 4.
  tov_console::write_out_blank(1);
  if (present == 0) {
    // Nothing to offer: the prompt below could never be answered.
    tov_console::write_out("      The data hold no V, a, b or c: nothing can be selected");
    return;
  }
  int choice = 0;
  if (present == 1) {
    // Step 5.
    tov_console::write_out(std::string("Only data available is for ") +
                           "Vabcd"[candidate - 1] + ": This will be selected");
    choice = candidate;
  } else {
    // Step 6.
    std::string offer;
    const char* names[4] = {"V", "a", "b", "c"};
    for (int k = 1; k <= 4; ++k)
      if (dataflags(k) == 1) offer += std::string(",") + names[k - 1];
    if (xdatatypes(1) == 0 && xdatatypes(2) == 0 && dataflags(5) == 1) offer += ", hkl and UVW";
    const std::string allowed = tarn::upper(offer).substr(0, 20);
    const std::string prompt = "Data is available for :" + offer.substr(1) + ": Input selection:";
    // Step 7.
    while (choice == 0) {
      tov_console::get_input(prompt);
      if (tov_console::inlen == 0) continue;
      const char first = tarn::upper(tov_console::instring.substr(0, 1))[0];
      if (allowed.find(first) == std::string::npos) continue;
      tov_console::write_out_blank(1);
      fitvec.fill(0.0f);
      const std::size_t at = choice_letters.find(first);
      const int picked = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
      if (picked >= 1 && picked <= 4) {
        tov_console::write_out(std::string("Data for ") + choice_letters[at] + " will be used");
        tov_console::write_out_blank(1);
        choice = picked;
      } else if (picked == 5 || picked == 6) {
        while (true) {
          tov_console::get_input(picked == 5 ? "Input UVW:" : "Input hkl:");
          if (tov_console::inlen == 0) break;
          vec3 v;
          const std::string typed = tov_console::instring.substr(0, tov_console::inlen);
          if (tarn::list_read(typed, {&v(1), &v(2), &v(3)}) != tarn::read_status::ok) continue;
          // A vector of no length has no X: every row would be 0 or NaN.
          cell_metrics_type cell;
          if (observation_cell(dat.eosd(1), cell) && !(std::sqrt(squared_length(picked, v, cell)) > tiny)) {
            tov_console::write_out("     The vector has zero length - input another");
            continue;
          }
          if (!finite_for_all(picked, v)) {
            tov_console::write_out(
                "     The vector is too long or too short to give finite values - input another");
            continue;
          }
          fitvec = v;
          tov_console::write_out_blank(1);
          choice = picked;
          break;
        }
      } else {
        // A character of the offer that names no quantity (a comma, K, L,
        // D, W ...) selects nothing.
        tov_console::write_out("Input not recognised");
      }
    }
  }
  // Step 9.
  dat_to_pvt(choice);
  // Step 10.
  const int kind = choice == 1 ? 1 : 2;
  if (kind != iselect_prev && iselect_prev != 0 &&
      (eosconsole.imodel != 0 || eosconsole.itherm != 0)) {
    tov_console::write_out_blank(1);
    tov_console::warning("The Eos type (linear/volume) has been changed to match the data");
    tov_console::write_out("  *****You should probably also input new parameters!");
    if (kind == 2 && !tarn_eos::linear_eos_allowed_i(eosconsole.imodel, eosconsole.itherm)) {
      eosconsole.itherm = 0;
      tarn_eos::init_eos_thermal(eosconsole);
      tov_console::warning("MGD not valid for linear: thermal model was cleared");
    }
  }
  // Step 11.
  iselect_prev = kind;
  tarn_eos::set_eos_names(eosconsole);
}

void dat_to_pvt(int code, std::string_view option) {
  using eos_console::pvt;
  // Step 1.
  const bool output = tarn::upper(tarn::adjustl(option)).rfind("NOOUT", 0) != 0;
  // Step 2.
  if (code == 0) {
    const std::size_t at = eos_console::fitdat.empty()
                               ? std::string_view::npos
                               : choice_letters.find(tarn::upper(eos_console::fitdat.substr(0, 1))[0]);
    code = at == std::string_view::npos ? 1 : static_cast<int>(at) + 1;
  }
  // Step 3.
  const int n = std::max(0, count_of(dat));
  pvt = tarn::dmatrix<float>(n, 6, 0.0f);
  eos_console::xtype = tarn::darray<int>(n, 0);
  // Step 4.
  for (int i = 1; i <= n; ++i) {
    const auto& o = dat.eosd(i);
    pvt(i, 1) = o.p;
    pvt(i, 2) = o.t < tiny ? eosconsole.tref : o.t;
    pvt(i, 4) = o.sigp;
    pvt(i, 5) = o.sigt;
  }
  // Step 5.
  eos_console::pscale_fit = tarn::adjustl(dat.pscale_name);
  // Step 6.
  char letter = 'V';
  const vec3& vec = eos_console::fitvec;
  switch (code) {
    case 2:
    case 3:
    case 4: {
      const int j = code - 1;
      for (int i = 1; i <= n; ++i) {
        pvt(i, 3) = dat.eosd(i).cell(j);
        pvt(i, 6) = dat.eosd(i).sigcell(j);
      }
      eosconsole.linear = true;
      eos_console::fitdat = std::string(1, "abc"[j - 1]);
      eos_console::vscale_fit = tarn::adjustl(dat.lscale_name);
      letter = "abc"[j - 1];
      break;
    }
    case 5:
    case 6: {
      for (int i = 1; i <= n; ++i) {
        cell_metrics_type cell;
        if (!observation_cell(dat.eosd(i), cell)) {
          // A cell that cannot exist has no X: it is taken out of use
          // rather than fitted as a length of 0.
          dat.eosd(i).iuse = 0;
          tov_console::warning("Data point " + tarn::edit_i(i, 0) +
                               " has impossible cell parameters: it has been omitted");
          continue;
        }
        direction_value(code, vec, dat.eosd(i), cell, pvt(i, 3), pvt(i, 6));
      }
      eosconsole.linear = true;
      eos_console::fitdat = code == 5 ? "UVW" : "hkl";
      std::string unit;
      if (dat.lscale_name.find('A') != std::string::npos) unit = "A";
      if (dat.lscale_name.find("nm") != std::string::npos) unit = "nm";
      eos_console::vscale_fit = unit;
      letter = code == 5 ? 'L' : 'd';
      break;
    }
    default:
      for (int i = 1; i <= n; ++i) {
        pvt(i, 3) = dat.eosd(i).v;
        pvt(i, 6) = dat.eosd(i).sigv;
      }
      eosconsole.linear = false;
      eos_console::fitdat = "V";
      eos_console::vscale_fit = tarn::adjustl(dat.vscale_name);
      break;
  }
  // Step 8 (before the listing, which shows the kinds).
  for (int i = 1; i <= n; ++i) eos_console::xtype(i) = dat.eosd(i).xtype;
  // Step 7.
  if (!output) return;
  list_data("");
  report_sigmas(letter);
}

void set_xlabels() {
  using namespace eos_console;
  for (auto& l : xlabel) l = "  ";
  tarn_eos::set_xdatatypes(xdatatypes, dat, false);
  if (xdatatypes(1) + xdatatypes(2) > 0) xlabel = eosconsole.linear ? xlabel_l : xlabel_v;
}

void set_sigmas(bool only_used) {
  using namespace eos_console;
  const int n = std::min(pvt.rows(), std::min(dat.n, dat.eosd.size()));
  for (int k = 1; k <= 3; ++k) {
    sigmas(k) = 2;
    int skipped = 0;
    int missing = 0;
    for (int i = 1; i <= n; ++i) {
      if (only_used && dat.eosd(i).iuse == 0) {
        ++skipped;
      } else if (pvt(i, k + 3) < tiny) {
        ++missing;
        sigmas(k) = 1;
      }
    }
    if (skipped + missing == n) sigmas(k) = 0;
  }
}

bool console_scaling() {
  using namespace eos_console;
  if (std::fabs(eosconsole.params(51) - 1.0f) > tiny) return true;
  if (get_n_groups(dat) > 1)
    for (int i = 52; i <= 59; ++i)
      if (eosconsole.params(i) * static_cast<float>(eosconsole.iuse(i)) > tiny) return true;
  return false;
}

}  // namespace korvan_data
