// CELL: the unit cell and its compressibility and thermal-expansion tensors
// at one P and T (CALC) and over a range (CELLCAL), the listings of the
// tensors kept (TENSOR), and PROPS of directions without an EoS of their own.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "console/cells/cells_console.hpp"
#include "console/cells/eoscells.hpp"
#include "console/cells/eosstrain.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/console_writers.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_cell_tensor.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace cells_console {

using eosstrain::strain_tensor_list_type;
using tarn_crystal_metrics::strain_tensor_type;
using tarn_eos::axis_type;
using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// Limits the length of a CELLCAL range; do_cell_list asks again for a range that would exceed it.
constexpr int max_cell_steps = 1000;

bool contains(std::string_view text, std::string_view key) {
  return tov_utilities::indexall(text, key) > 0;
}

// In these systems symmetry does not fix all the principal axes of a tensor, so they can turn with
// P and T. CALC adds a caution at a transition, CELLCAL sends the user to TENSOR, and TENSOR
// offers eigenvalues and angles. The test looks for part of the name, so TRICLINIC matches through
// TRIC.
bool oblique(std::string_view system) { return contains(system, "TRIC") || contains(system, "MONO"); }

std::string scale_letter() { return std::string(1, tov_console::tscale); }

using detail::set_incomplete;

// One value read with F10.0 from the answer; 1 empty, -1 unreadable, 0 read.
int read_f10(std::string_view prompt, float& value) {
  tov_console::get_input(prompt);
  if (tov_console::inlen == 0) return 1;
  const std::string typed =
      tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen));
  // Zeroed before reading, because just a status of error counts as unreadable below; with any
  // other status the caller uses whatever value holds.
  value = 0.0f;
  if (tov_console::several_numbers_refused(typed)) return -1;
  // F10.0 takes the first ten characters and honours a typed decimal point: 298 reads as 298 and
  // 298.15 as 298.15.
  return tarn::fread(typed, "(F10.0)", {&value}) == tarn::read_status::error ? -1 : 0;
}

// The fixed temperature (pressure_range) or pressure of a CELLCAL pass;
// false on an empty answer.
bool ask_fixed_value(bool pressure_range, float& value) {
  write_out_blank(1);
  while (true) {
    const int got = pressure_range
                        ? read_f10(" INPUT TEMPERATURE (" + scale_letter() + ") (blank to exit): ",
                                   value)
                        : read_f10(" INPUT PRESSURE (blank to exit): ", value);
    if (got == 1) {
      write_out_blank(1);
      return false;
    }
    if (got < 0) continue;
    // Pressure is accepted with any sign. Whether a state can be calculated is decided later, step
    // by step, in do_cell_list.
    if (!pressure_range) return true;
    value = tov_console::tconvert(value, "in");
    // Tested after conversion, so the limit is absolute zero whatever scale was typed. The small
    // margin lets through a zero that rounding has pushed slightly negative.
    if (value >= -0.0001f) return true;
  }
}

const char* const axes_parallel =
    "     The  Cartesian axes are parallel to the unit cell axes (or X // [210] in Hex and Trig)";

// A copy of a record whose final temperature is in the user's scale, for
// the listings: the records keep kelvin.
strain_tensor_type in_user_scale(strain_tensor_type record) {
  // The record is passed by value, so the stored one is untouched. Converting in place would shift
  // the temperature again at every listing.
  record.temperature(2) = tov_console::tconvert(record.temperature(2), "out");
  return record;
}

void list_tensors(const strain_tensor_list_type& list) {
  const int n = list.tensors.size();
  for (int i = 1; i <= n; ++i) eosstrain::list_property_vals(in_user_scale(list.tensors(i)), true);
}

}  // namespace

void run_calc_cell() {
  // Steps 1-3.
  tov_console::announce("Calculate all cell parameters and tensors at one P and T");
  eoscells::list_cell_eos(cell_eos);
  if (set_incomplete()) return;
  strain_tensor_type tensor;
  // The record is initialised before set_cart_axis writes the frame code into it, and the same
  // record then serves for all points of the command.
  tarn_crystal_metrics::init_strain_tensor(tensor);
  eosstrain::set_cart_axis(cell_eos.system, icart, &tensor.frame_code);
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // Prepared once, since the loaded set does not change while the loop runs.
  const auto checks = tarn_eos::prepare_cell_checks(cell_eos);
  // Step 4.
  while (true) {
    float p = 0.0f;
    float t = 0.0f;
    if (!detail::ask_pt(checks, p, t)) return;
    // Steps 5-6.
    tarn_eos::init_err_eos();
    // Uses the tensor's own frame code, so that the cell stored in cell0 below and the tensor
    // refer to the same Cartesian axes.
    const auto cell = tarn_eos::get_params_cell(p, t, cell_eos, tensor.frame_code);
    if (tarn_eos::err_eos) {
      write_out("|Error in calculations: " + tarn::trim(tarn_eos::err_eos_mess));
      continue;
    }
    write_out_blank(1);
    tov_console::write_unitcell_type(cell);
    tov_console::write_unitcell_type(cell, {}, "R");
    // Steps 7-8.
    tensor.cell0 = cell;
    // A tensor with a property that could not be calculated is reported,
    // not shown.
    const auto show_tensor = [&](const char* kind, const char* name) {
      tarn_eos::init_err_eos();
      tarn_eos::get_tensor_eos(p, t, cell_eos, kind, tensor);
      if (tarn_eos::err_eos) {
        write_out("|Error in calculations: " + tarn::trim(tarn_eos::err_eos_mess));
        // Cleared on the way out so that a failed compressibility tensor does not affect the
        // expansion tensor or the next point.
        tarn_eos::init_err_eos();
        return;
      }
      write_out("|     " + tarn::trim(tensor.property_name));
      tov_console::write_tensor2(tensor.property, {}, name);
    };
    // The compressibility needs a pressure model and the expansion a thermal one; a tensor whose
    // model is absent is skipped without a message.
    if (common.imodel != 0) show_tensor("P", "beta");
    if (common.itherm != 0) show_tensor("T", "alpha");
    // Step 9.
    if (common.itran > 0) {
      write_out(tarn_eos::transition_phase(p, t, common) ? "|         in the low-symmetry phase"
                                                         : "|         in the high-symmetry phase");
      if (oblique(cell_eos.system)) {
        tov_console::warning("Tensor properties may be unreliable because of the transition");
        write_out("     You can check by comparing values to those given by the props command");
      }
    }
  }
}

void run_cellcal() {
  // Steps 1-2; every way out leaves props_cell true.
  tov_console::announce("Calculate a list of cell parameters and tensors over a range of P or T");
  eoscells::list_cell_eos(cell_eos);
  // Set ahead of the checks, so it tells that CELLCAL was run and not that records exist. TENSOR
  // therefore looks at the list itself as well.
  props_cell = true;
  if (set_incomplete()) return;
  // Step 3.
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  const bool pv = common.imodel != 0;
  const bool thermal = common.itherm != 0;
  // This default stands when there is only a pressure model. The user is asked only if both models
  // are present, since otherwise just one variable can change the cell.
  bool pressure_range = true;
  if (pv && thermal)
    pressure_range =
        tov_console::get_answer("Do you want cell calculated over a range of P or T?", 'P', 'T',
                                "P") != 'T';
  else if (thermal)
    pressure_range = false;
  else if (!pv) {
    tov_console::warning("No EoS loaded");
    return;
  }
  // Steps 4-5.
  eosstrain::set_cart_axis(cell_eos.system, icart, &alpha.cartype);
  // Both lists get the frame chosen once above, so alpha and beta can be compared component by
  // component.
  beta.cartype = alpha.cartype;
  // A null list stands for a tensor whose model is missing, and do_cell_list skips it throughout.
  do_cell_list(pressure_range, thermal ? &alpha : nullptr, pv ? &beta : nullptr);
}

// Lists cells and tensors over a range, with an outer loop over ranges and an inner one over
// values of the fixed variable. The lists belong to the caller and are refilled on every pass, so
// TENSOR later shows the last pass that was calculated. At least one list must be given.
void do_cell_list(bool pressure_range, strain_tensor_list_type* alpha_list,
                  strain_tensor_list_type* beta_list) {
  if (alpha_list == nullptr && beta_list == nullptr) return;
  // Either list can supply the frame for the cells, because run_cellcal gives both the same one.
  const std::string code = (alpha_list != nullptr ? alpha_list : beta_list)->cartype;
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // The second variable is asked when the set has the part it needs.
  const bool ask_second = pressure_range ? common.itherm != 0 : common.imodel != 0;
  const auto checks = tarn_eos::prepare_cell_checks(cell_eos);
  while (true) {
    // Steps 1-3.
    write_out_blank(1);
    float low = 0.0f;
    float high = 0.0f;
    float step = 1.0f;
    tov_console::get_input_range(
        pressure_range ? std::string("INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP: ")
                       : "INPUT TEMPERATURE LIMITS (MIN, optional), MAX AND STEP (" +
                             scale_letter() + "): ",
        low, high, &step);
    if (tov_console::inlen == 0) return;
    if (!pressure_range) {
      low = tov_console::tconvert(low, "in");
      high = tov_console::tconvert(high, "in");
    }
    // A missing step means that the minimum was left out, so the numbers move up one place:
    // pressures read as low 10, high 2, step 0 become 0 to 10 in steps of 2.
    if (step < 0.0001f) {
      step = high;
      high = low;
      low = 0.0f;
    }
    const float quotient = (high - low) / step + 1.0f;
    // Counts the values before making them: 0 to 10 by 2 gives 6, and 0 to 1000 by 1 gives 1001,
    // which is refused. A zero range with a zero step gives 0/0 and is caught by isnan; in both
    // cases the range is asked again.
    if (std::isnan(quotient) || quotient >= static_cast<float>(max_cell_steps + 1)) continue;
    // The values stepped through: add the step while the value does not
    // pass the maximum by more than a tenth of a step, each with its record.
    std::vector<float> values;
    // The do loop stores low before any test, so there is at least one value even when high is
    // below low. The margin absorbs rounding: ten additions of 0.1 in single precision end
    // slightly above 1, which a strict limit of 1 would drop.
    float x = low;
    do {
      values.push_back(x);
      x += step;
    } while (x <= high + 0.1f * step && static_cast<int>(values.size()) <= max_cell_steps);
    const int nsteps = static_cast<int>(values.size());
    // Steps 4-9: one pass per value of the second variable.
    while (true) {
      float fixed = 0.0f;
      if (ask_second) {
        // An empty answer leaves the inner loop and returns to the question for a range, not to
        // the menu.
        if (!ask_fixed_value(pressure_range, fixed)) break;
      } else {
        // Without a model for the second variable, its value cannot alter the result, so the
        // reference temperature or zero pressure stands in without a question.
        fixed = pressure_range ? common.tref : 0.0f;
      }
      // A point the library refuses (no volume at -200 GPa, below 0 K, an
      // axis set beyond its limits) is listed as its error line, not as the
      // fallback cell, and has no tensor.
      std::vector<std::string> errors(static_cast<std::size_t>(nsteps));
      // One slot per step, including refused ones. A slot holds a usable cell only where the error
      // text with the same index is empty.
      std::vector<tarn_crystal_metrics::cell_metrics_type> cells(static_cast<std::size_t>(nsteps));
      int computed = 0;
      // A view of the single character tscale; the explicit length of 1 is needed because no
      // terminating null follows it.
      const std::string_view scale{&tov_console::tscale, 1};
      for (int k = 1; k <= nsteps; ++k) {
        const float p = pressure_range ? values[k - 1] : fixed;
        const float t = pressure_range ? fixed : values[k - 1];
        std::string& error = errors[static_cast<std::size_t>(k - 1)];
        tarn_eos::init_err_eos();
        // The check comes before the calculation, so a state outside the limits of the set never
        // reaches get_params_cell.
        tarn_eos::physical_check_cell(checks, p, t);
        if (!tarn_eos::err_eos) {
          tarn_eos::init_err_eos();
          cells[static_cast<std::size_t>(k - 1)] = tarn_eos::get_params_cell(p, t, cell_eos, code);
        }
        // The text does double duty: it is printed in the listing, and being non-empty it marks
        // the step as refused in the two loops below. The count of the other steps is the number
        // of records to allocate.
        if (tarn_eos::err_eos) error = tarn_eos::calc_error_line(p, t, scale);
        else ++computed;
      }
      // One record per step with a cell.
      int status = 0;
      // Both lists get the same number of records, so one record number serves both. Once an
      // allocation fails, the status test skips the other list.
      for (strain_tensor_list_type* list : {alpha_list, beta_list})
        if (list != nullptr && status == 0)
          eosstrain::allocate_strain_tensor(*list, computed, status);
      if (status != 0) {
        tov_console::warning("Allocation of the strain tensor failed");
        return;
      }
      // k runs over steps and record over steps with a cell. If the first of five steps is
      // refused, steps 2 to 5 fill records 1 to 4.
      for (int k = 1, record = 0; k <= nsteps; ++k) {
        if (!errors[static_cast<std::size_t>(k - 1)].empty()) continue;
        ++record;
        const float p = pressure_range ? values[k - 1] : fixed;
        const float t = pressure_range ? fixed : values[k - 1];
        for (strain_tensor_list_type* list : {alpha_list, beta_list}) {
          if (list == nullptr) continue;
          strain_tensor_type& r = list->tensors(record);
          // The cell and frame code go into the record before get_tensor_eos is called with it, as
          // CALC does with its own record.
          r.cell0 = cells[static_cast<std::size_t>(k - 1)];
          r.frame_code = list->cartype;
          // The error state of a refused step is not carried into the next
          // step's tensor: each is calculated from a clear state, as CALC's.
          tarn_eos::init_err_eos();
          // The kind follows from which list is being filled: T for the expansion list, P for the
          // compressibility list.
          tarn_eos::get_tensor_eos(p, t, cell_eos, list == alpha_list ? "T" : "P", r);
          // Marks the record as calculated; TENSOR refuses a list whose first record still has
          // zero here.
          r.ref_index = 1;
          // Element 2 is the state of this step. The temperature is stored as the library uses it
          // and converted only in the copies made for printing.
          r.pressure(2) = p;
          r.temperature(2) = t;
        }
      }
      // Step 7.
      const strain_tensor_list_type& listed = alpha_list != nullptr ? *alpha_list : *beta_list;
      eosstrain::list_cells_tensor_header(tov_console::tscale);
      for (int k = 1, record = 0; k <= nsteps; ++k) {
        const std::string& error = errors[static_cast<std::size_t>(k - 1)];
        // The record number is advanced just for steps without an error, in the same way as when
        // the records were filled; otherwise cells would be printed against the wrong steps.
        // Refused steps keep their place in the order of the range.
        if (error.empty()) eosstrain::list_cells_tensor(in_user_scale(listed.tensors(++record)), 0);
        else write_out(error);
      }
      // Step 8.
      if (oblique(cell_eos.system)) {
        write_out(
            "|            For information about the tensor properties, exit from this command "
            "and use TENSOR");
      } else {
        for (strain_tensor_list_type* list : {beta_list, alpha_list}) {
          // With every step refused the list has no records, and the reference to the first one
          // below would not be valid.
          if (list == nullptr || computed == 0) continue;
          const strain_tensor_type& first = list->tensors(1);
          tov_console::announce("Calculated " + tarn::trim(first.property_name) +
                                " calculated from Cell Eos");
          write_out(axes_parallel);
          eosstrain::list_property_header(first, true);
          list_tensors(*list);
        }
      }
      // Step 9.
      if (!ask_second) break;
    }
  }
}

void run_tensor_list_cell() {
  // Step 1; a list without records (CELLCAL stopped before calculating)
  // counts as not calculated.
  const char* const first_cellcal = "You must calculate a set of tensor values with CELLCAL first";
  if (!props_cell) {
    tov_console::warning(first_cellcal);
    return;
  }
  // Steps 2-3.
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // Right as it stands for a set with one model; the question below is put only when both tensors
  // can exist.
  bool use_beta = common.imodel != 0;
  if (common.imodel != 0 && common.itherm != 0)
    use_beta = tov_console::get_answer(" Do you want to list alpha or beta tensors", 'A', 'B',
                                       "B") == 'B';
  // A copy, which the name, the reference to the first record and the listings below all depend on
  // until the command ends.
  const strain_tensor_list_type list = use_beta ? beta : alpha;
  if (list.tensors.size() < 1 || list.tensors(1).ref_index == 0) {
    tov_console::warning(first_cellcal);
    return;
  }
  const int n = list.tensors.size();
  const strain_tensor_type& first = list.tensors(1);
  const std::string name = tarn::trim(first.property_name);
  // Step 4.
  std::vector<std::string> items{"cells", "tensor"};
  // The items are appended in effect: the first two keep their numbers, so one switch serves both
  // menus, and the shorter menu cannot reach the cases from 3 on.
  if (oblique(first.system))
    items = {"cells", "tensor", "Eigen Vals", "AngtoCart", "AngtoCell", "AngtoRecip", "Nearest Dir"};
  // Step 5.
  while (true) {
    const int item = tov_console::get_list_selection("List", items);
    // Any number outside the menu ends the command.
    if (item < 1 || item > static_cast<int>(items.size())) return;
    switch (item) {
      case 1:
        tov_console::announce("Unit cells calculated from Cell Eos");
        eosstrain::list_cells_tensor_header(tov_console::tscale);
        for (int k = 1; k <= n; ++k) eosstrain::list_cells_tensor(in_user_scale(list.tensors(k)), 0);
        break;
      case 2:
        tov_console::announce("Calculated " + name + " calculated from Cell Eos");
        if (icart != 0)
          write_out("     The Cartesian axes for the tensor are oriented with " +
                    tarn::trim(eosstrain::cart_choice(icart)));
        else
          write_out(axes_parallel);
        eosstrain::list_property_header(first, true);
        list_tensors(list);
        break;
      case 3:
        tov_console::announce("Eigenvalues of " + name + " calculated from Cell Eos");
        eosstrain::list_eigenvalues_header(true, true);
        for (int k = 1; k <= n; ++k)
          eosstrain::list_eigenvalues(in_user_scale(list.tensors(k)), true, true);
        break;
      default: {
        static const char* const kinds[] = {"CART", "CELL", "RECIP", "DIR"};
        // Items 4 to 7 map onto entries 0 to 3, so item 5, AngtoCell, selects CELL. The order of
        // this table and that of the menu must be changed together.
        const char* kind = kinds[item - 4];
        tov_console::announce("Eigenvector directions of " + name + " calculated from Cell Eos");
        if (item == 7) eosstrain::list_tensor_paxes_angles_header(kind, first, 3);
        else eosstrain::list_tensor_paxes_angles_header(kind, first);
        for (int k = 1; k <= n; ++k) eosstrain::list_tensor_paxis_angles(list.tensors(k), kind);
        break;
      }
    }
  }
}

void run_get_props_cell(const axis_type& direction) {
  // Step 1: names, units and the reference set.
  const bool volume = direction.ieos == 0;
  const bool general = direction.ieos == -2;
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // The position in this array is shared by names, units, missing and the property vector, so an
  // entry added or moved here must be moved in all of them.
  tarn::farray<std::string, 6> names{{"V", "K", "Kp", "Kpp", "dK/dT", "alpha"}};
  if (!volume) {
    std::string first;
    if (!general) first = tarn::trim(tarn_eos::axislabel(direction.ieos));
    else first = tarn::upper(direction.vtype.substr(0, 1)) == "H" ? "dhkl" : "LUVW";
    names = {{first, "M", "Mp", "Mpp", "dM/dT", "alpha"}};
  }
  const tarn_eos::eos_type& ref = volume || general ? cell_eos.eos(1) : cell_eos.eos(0);
  tarn::farray<std::string, 6> units;
  if (!volume) {
    int other = 1;
    if (!general && (direction.ieos == 1 || direction.ieos == 2)) other = 3;
    if (!general && direction.ieos >= 4) other = 0;
    units(1) = tarn::trim(cell_eos.eos(other).vscale_name);
  }
  units(2) = tarn::trim(volume ? cell_eos.eos(1).pscale_name : cell_eos.eos(0).pscale_name);
  const std::string punit = tarn::trim(ref.pscale_name);
  // With no pressure unit, entries 4 and 5 stay blank instead of showing a bare slash; with GPa
  // and K they become /GPa and GPa/K. Entry 3 has no unit, since a modulus differentiated by
  // pressure is a pure number.
  if (!punit.empty()) {
    units(4) = "/" + punit;
    units(5) = punit + "/" + scale_letter();
  }
  units(6) = "/" + scale_letter();
  const auto checks = tarn_eos::prepare_cell_checks(cell_eos);
  while (true) {
    // Step 2.
    write_out_blank(2);
    float p = 0.0f;
    float t = 0.0f;
    if (!detail::ask_pt(checks, p, t)) return;
    // Steps 3-4.
    tarn_eos::init_err_eos();
    // A quantity of a general direction that does not exist at this point
    // is reported by name in its line; without a length nothing is shown.
    tarn::farray<std::string, 6> missing;
    // missing is filled only for a general direction. For the volume and the axes it stays empty,
    // so the tests further down let all their values print.
    tarn_eos::property_vector v =
        general ? tarn_eos::get_props_general(p, t, cell_eos, direction, &missing)
                : tarn_eos::get_props_third(p, t, cell_eos, direction.ieos);
    const bool failed = general && !missing(1).empty();
    // For a general direction with a length, the error is cleared before write_eos_error: each
    // quantity that failed is named on its own line below, and a general message would repeat it.
    if (general && !failed) {
      tarn_eos::err_eos = false;
      tarn_eos::err_eos_mess.clear();
    }
    tov_console::write_eos_error();
    tarn_eos::init_err_eos();
    if (failed) continue;
    // The label is fitted to five characters, the same width as in the rows with numbers, so the
    // columns line up.
    const auto write_missing = [&](int i) {
      write_out(tarn::fformat("(5X,A5,3X,A)", {tarn::fit(names(i), 5), missing(i)}));
    };
    // The values are scaled for display, and the rows below state the multiplier. An expansion of
    // 0.000025 with an alphafactor of 100000 prints as 2.5000 multiplied by 1.0x10^5.
    for (int i = 1; i <= 5; ++i) v(i) *= ref.factor(i);
    v(6) *= ref.alphafactor;
    // Step 5.
    std::string phase;
    if (ref.itran > 0)
      phase = tarn_eos::transition_phase(p, t, ref) ? " in the low-symmetry phase"
                                                    : " in the high-symmetry phase";
    // Steps 6-9.
    write_out_blank(1);
    write_out(tarn::fformat("('     At  P = ',F8.3,' and T = ',F8.1,A1,' The parameter values',A,' are: ')",
                            {p, tov_console::tconvert(t, "out"), scale_letter(), tarn::trim(phase)}));
    write_out_blank(1);
    if (v(1) < 9999.0f)
      write_out(tarn::fformat("(5X,A5,F10.4,3X,A)", {tarn::fit(names(1), 5), v(1), units(1)}));
    else
      write_out(tarn::fformat("(5X,A5,A10,3X,A)",
                              {tarn::fit(names(1), 5), tarn::trim(tarn_string_utilities::rformat(v(1), 10)),
                               units(1)}));
    // Entry 4, the second pressure derivative, is not among the rows printed, and the temperature
    // derivative is left out when there is no thermal model.
    for (int i : {2, 3, 5}) {
      if (i == 5 && common.itherm == 0) continue;
      if (!missing(i).empty())
        write_missing(i);
      else if (std::fabs(ref.factor(i) - 1.0f) < 0.001f)
        write_out(tarn::fformat("(5X,A5,F10.4,3X,A)", {tarn::fit(names(i), 5), v(i), units(i)}));
      else
        write_out(tarn::fformat("(5X,A5,F10.4,3X,A,' multiplied by ',F5.1,'x10^5')",
                                {tarn::fit(names(i), 5), v(i), units(i), ref.factor(i) / 100000.0f}));
    }
    if (common.itherm != 0 && !missing(6).empty())
      write_missing(6);
    else if (common.itherm != 0)
      write_out(tarn::fformat("(5X,A5,F10.4,3X,A,' multiplied by ',F5.1,'x10^5')",
                              {tarn::fit(names(6), 5), v(6), units(6), ref.alphafactor / 100000.0f}));
    // Step 10.
    if (common.itran > 0) {
      write_out_blank(1);
      write_out("     Phase Transition Information: " + tarn::trim(phase));
      tarn_eos::init_err_eos();
      const float ptr = tarn_eos::get_transition_pressure(t, common);
      // A transition pressure that cannot be calculated is replaced by its message, and the error
      // is cleared so that the transition temperature below is still worked out from a clear
      // state.
      if (tarn_eos::err_eos) {
        write_out("     " + tarn::trim(tarn_eos::err_eos_mess));
        tarn_eos::init_err_eos();
      } else if (common.itran != 2) {
        write_out(tarn::fformat("('     At T = ',F8.1,A1,'       the transition pressure is ',F8.3,A)",
                                {tov_console::tconvert(t, "out"), scale_letter(), ptr, punit}));
      }
      write_out(tarn::fformat("('     At P = ',F8.3,A,'  the transition temperature is ',F8.1,A)",
                              {p, tarn::trim(common.pscale_name),
                               tov_console::tconvert(tarn_eos::get_transition_temperature(p, common), "out"),
                               scale_letter()}));
    }
    // Step 11.
    write_out_blank(1);
  }
}

}  // namespace cells_console
