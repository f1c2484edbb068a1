// The STRAIN sub-menu: its command table and dispatcher, the data check,
// CRYST, LIST with its views, and LOAD and EOS of the axial EoS set.
#include "console/cells/strain_console.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "console/cells/eoscells.hpp"
#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/data/eos_file_commands.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_datafile.hpp"
#include "eos/eos_init.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace strain_console {

using eos_console::dat;
using tov_console::warning;
using tov_console::write_out;

namespace {

// One row of the command table. The row's position, counted from 1, is the command number that
// execute_strain switches on, so inserting or moving a row renumbers the cases after it. The
// reserved mark does not mean that a command does nothing: LOAD, EOS and TEST carry it and are
// still dispatched, while INPUT, SAVE and the unnamed row 16 end in the default branch.
struct strain_entry {
  const char* word;
  const char* description;
  int group;
  bool reserved;
};

// Entry numbers are what the dispatcher switches on.
constexpr strain_entry strain_table[] = {
    {"READ", "Read in a dataset", 1, false},
    {"USE", "Set data to be used", 1, false},
    {"OMIT", "Set data to be omitted", 1, false},
    {"SORT", "Sort the data", 1, false},
    {"LIST", "List data and tensor information", 1, false},
    {"CRYST", "Set the crystal system for data", 2, false},
    {"CART", "Set the Cartesian axis choice", 2, false},
    {"TYPE", "Set the strain type", 2, false},
    {"STRAIN", "Calculate the strains from the cell data", 2, false},
    {"INPUT", "Input strain tensors", 2, true},
    {"CALC", "Calculate strains in a direction", 2, false},
    {"LOG", "Open a log file", 0, false},
    {"LOAD", "Load eos files for strain calculations", 1, true},
    {"SAVE", "Save eos to file", 1, true},
    {"EOS", "List the loaded axial eos", 1, true},
    {"", "", 2, true},
    {"TRANSFORM", "Transform unit cells", 1, false},
    {"WRITE", "Write the data to a file", 1, false},
    {"TEST", "Test routine", 2, true},
};
// Taken from the table itself, so a new row at the end is registered without further change; until
// it has its own case, execute_strain answers it with the default message.
constexpr int n_strain = static_cast<int>(std::size(strain_table));

// Smallest normal single-precision number. A cell length or angle below it counts as missing,
// which takes in zero and negative values.
constexpr float tiny = 1.1754944e-38f;
const std::string line110(110, '_');

// The smaller of the stated count and the size of the array, so that loops from 1 to this number
// stay inside dat.eosd. With dat.n = 12 and 10 stored records it gives 10.
int data_count() { return std::min(dat.n, dat.eosd.size()); }

// Decides whether LIST offers its eigenvalue and direction views. In the systems of higher
// symmetry the principal axes of a strain that keeps the symmetry follow the crystal axes, so
// those views are left out.
bool oblique(std::string_view system) {
  return tov_utilities::indexall(system, "TRIC") > 0 ||
         tov_utilities::indexall(system, "MONO") > 0;
}

// Runs the data check for its messages alone and shows them as one warning; a blank message shows
// nothing. The check can also alter dat.system, see check_data_strain.
void show_data_problems() {
  std::string message;
  check_data_strain(message);
  if (!tarn::is_blank(message)) warning(message);
}

// The first tensor of the listings: tensor 1, or tensor 2 when tensor 1 is
// empty and there is a second.
const tarn_crystal_metrics::strain_tensor_type& first_listed() {
  // Needs a list with at least one tensor; run_list_strain leaves before this call when the list
  // is empty.
  if (tensor.tensors(1).ref_index == 0 && tensor.tensors.size() > 1) return tensor.tensors(2);
  return tensor.tensors(1);
}

// Carries out command n. The commands that read, select, reorder or transform data also clear
// strains_cell, because the tensors in memory were derived from the former cells; LIST and CALC
// test that flag before they use a tensor.
void execute_strain(int n) {
  switch (n) {
    case 1:
      korvan_data::read_data(true);
      korvan_data::list_cells(dat, "noinfo");
      show_data_problems();
      strains_cell = false;
      break;
    case 2:
      korvan_data::run_use("CELLS");
      strains_cell = false;
      break;
    case 3:
      korvan_data::run_omit("CELLS");
      strains_cell = false;
      break;
    case 4:
      korvan_data::sort_list("NOOUT");
      korvan_data::list_cells(dat, "");
      strains_cell = false;
      break;
    case 5:
      run_list_strain();
      break;
    case 6:
      run_cryst_strain();
      break;
    case 7:
      eosstrain::set_cart_axis(dat.system, icart);
      break;
    case 8:
      eosstrain::set_strain_type(istype);
      // The listings print the name and not the number, so strain_type has to be renewed whenever
      // istype is asked for.
      strain_type = eosstrain::set_strain_name(istype);
      break;
    case 9:
      // The flag takes the result of the calculation, so a run that returns false also withdraws
      // tensors that were available before it.
      strains_cell = run_cells_to_strains();
      break;
    case 11:
      if (strains_cell)
        run_calc_strain_direction();
      else
        write_out(
            "*****No strain tensors are available: calculate them from the cells with the STRAIN "
            "command");
      break;
    case 12:
      tov_console::open_log_file();
      break;
    case 13:
      run_load_strain();
      break;
    case 15:
      list_axes();
      break;
    case 17: {
      bool changed = false;
      korvan_data::run_transform_cells(changed);
      if (changed) {
        write_out(
            "     *****Because you have transformed the unit-cells, all tensor data has been "
            "deleted");
        write_out(
            "     *****If the crystal system has been changed by the transformation, set it "
            "correctly with the CRYSTAL command|");
        // With the flag cleared, LIST falls back to the cell data and CALC refuses, whatever the
        // tensor list still holds.
        strains_cell = false;
      }
      break;
    }
    case 18:
      korvan_data::write_datafile();
      break;
    case 19:
      test_strain_to_cell();
      break;
    default:  // INPUT, SAVE, entry 16 and any later number
      write_out(" This command not yet available");
      break;
  }
}

}  // namespace

// Entry to the sub-menu: sets the defaults on the first visit only, then reads and executes
// commands until a number below 1 comes back.
void run_strain() {
  tov_console::announce("Strain Tensor Calculations");
  if (firstcall) init_strain();
  warning("All shear strain values are the tensor values, not the Voigt vector values!");
  while (true) {
    tov_console::cmd_prompt = "STRAIN>";
    // Prompt and command list are console-wide settings, so both are set again before each command
    // is read, in case the previous command put its own in place.
    set_clist_strain();
    int n = 0;
    tov_console::command(n);
    if (n < 1) return;
    execute_strain(n);
  }
}

// Clears firstcall, so later visits through run_strain keep the chosen settings and the loaded
// axial EoS.
void init_strain() {
  firstcall = false;
  tov_console::write_out_blank(1);
  // Reference 0 asks for incremental strains between consecutive data points; convention 1 is the
  // IRE one and strain kind 1 is finite Eulerian.
  irefcell = 0;
  icart = 1;
  istype = 1;
  for (int i = 0; i <= 6; ++i) tarn_eos::init_eos_type(cell_eos.eos(i));
  // A system the user read or set is kept; only a missing or unknown one
  // becomes triclinic, the system that constrains nothing.
  std::string system = dat.system;
  // The check works on a copy, so a recognised system stays in dat.system exactly as it was
  // entered.
  eoscells::check_system(system);
  if (tarn::is_blank(system)) dat.system = "Triclinic";
  // Has to follow the resetting of the EoS sets above, since the flags and the loaded marks are
  // read from them.
  set_axis_types();
}

void set_clist_strain() {
  using namespace tov_console;
  clear_clist();
  for (int i = 1; i <= n_strain; ++i) {
    // Command numbers start at 1 but the array at 0: command 5, LIST, is strain_table[4].
    const strain_entry& e = strain_table[i - 1];
    set_clist_entry(i, e.word, e.description, e.group, e.reserved);
  }
  n_comm = n_strain;
  clist_group_title[1] = "Data Handling";
  clist_group_title[2] = "Settings and Calculations";
  n_clist_groups = 2;
}

// Gathers the problems into one text, each part closed by a bar; a blank text means that none was
// found. The parts are appended, so several problems can be reported together.
void check_data_strain(std::string& message) {
  message.clear();
  tarn::barray<int, 0, 2> kinds;
  tarn_eos::set_xdatatypes(kinds, dat, false);
  if (kinds(1) == 1 || kinds(2) == 1)
    message = "Moduli data present. Cannot calculate strains from moduli data|";
  // Here the check is given dat.system itself, so an unrecognised system is blanked in the data
  // set and the test below covers both the unset and the unknown case.
  eoscells::check_system(dat.system);
  if (tarn::is_blank(dat.system))
    message = tarn::trim(message) +
              "Crystal system not set or not recognised. Use CRYST command to set it|";
  const int n = data_count();
  for (int i = 1; i <= n; ++i) {
    const auto& o = dat.eosd(i);
    bool missing = false;
    for (int k = 1; k <= 3; ++k) missing = missing || o.cell(k) < tiny || o.ang(k) < tiny;
    if (missing) {
      message = tarn::trim(message) +
                tarn::trim(tarn::fformat("('At least one cell parameter is missing from data "
                                         "point #',I3)",
                                         {i})) +
                "|";
      // Stops at the first incomplete point: if points 4 and 9 both lack a value, only 4 is named.
      break;
    }
  }
}

// Asks for the crystal system and, when it has changed and data are present, makes the cells obey
// it and lists them.
void run_cryst_strain() {
  const std::string old = tarn::trim(tarn::adjustl(dat.system));
  eoscells::run_get_system(dat.system, 40);
  // The comparison ignores case and outer blanks, so entering the same system again leaves the
  // cell parameters untouched.
  if (tarn::lower(tarn::trim(tarn::adjustl(dat.system))) == tarn::lower(old) || data_count() == 0)
    return;
  tarn_eos::def_crystal_system(dat);
  // A triclinic cell has no constraints on its parameters, so there is nothing to report as fixed.
  if (tov_utilities::indexall(dat.system, "tric") == 0)
    write_out("     And the cell parameters have been fixed to match the crystal system");
  korvan_data::list_cells(dat, "");
}

// Rebuilds cout, loaded, the slot count and the prompt text from the EoS sets in cell_eos. Columns
// 1 to 3 of cout stand for PV, VT and PVT. It must be called again after a set is replaced, or
// these tables describe the former one.
void set_axis_types() {
  for (int i = 0; i <= 6; ++i) {
    cout(i) = {'N', 'N', 'N'};
    loaded(i) = 0;
  }
  // The test reads the system of the EoS set, not that of the data, and uses its first four
  // letters: "Triclinic" becomes "TRIC" and opens slots 4 to 6 for the plane spacings.
  if (tarn::upper(tarn::cut(tarn::fit(cell_eos.system, 4), 4)) == "TRIC") {
    cell_eos.n = 6;
    inputlist = tarn::fit("(a,b,c,V,d100,d010,d001)", 30);
  } else {
    cell_eos.n = 3;
    inputlist = tarn::fit("(a,b,c,V)", 30);
  }
  // A set with imodel 2 and itherm 0 gives Y, N, N and counts as loaded. Slots above cell_eos.n
  // keep N and 0 even if their sets hold a model.
  for (int i = 0; i <= cell_eos.n; ++i) {
    const auto& e = cell_eos.eos(i);
    if (e.itherm != 0) cout(i)(2) = 'Y';
    if (e.imodel != 0) cout(i)(1) = 'Y';
    if (cout(i)(1) == 'Y' && cout(i)(2) == 'Y') cout(i)(3) = 'Y';
    if (cout(i)(1) == 'Y' || cout(i)(2) == 'Y') loaded(i) = 1;
  }
}

// Repeats the prompt until something is typed, then compares it with the slot labels without
// regard to case. Returns the slot 0 to 6, or -1 when no label matches, so callers must test the
// range before using it as an index.
int ask_axis(std::string_view prompt) {
  do {
    tov_console::get_input(prompt);
  } while (tov_console::inlen == 0);
  const std::string typed = tarn::upper(tarn::fit(tov_console::instring, 4));
  for (int i = 0; i <= 6; ++i)
    if (typed == tarn::upper(label(i))) return i;
  return -1;
}

void list_axes() {
  write_out(line110);
  // Refreshes the flags first, so the table shows the sets as they are now.
  set_axis_types();
  write_out(
      "      The loaded EoS are:                                      PV    VT    PVT    PSCALE  "
      "        VSCALE");
  for (int i = 0; i <= cell_eos.n; ++i) {
    const auto& e = cell_eos.eos(i);
    if (loaded(i) == 1)
      write_out(tarn::fformat("(2X,A4,A,A,3X,3(5X,A1),T84,A,T95,A)",
                              {std::string(label(i)), std::string(": "), tarn::fit(e.title, 47),
                               std::string(1, cout(i)(1)), std::string(1, cout(i)(2)),
                               std::string(1, cout(i)(3)), tarn::trim(e.pscale_name),
                               " " + tarn::trim(e.vscale_name)}));
    else
      write_out(tarn::fformat("(2X,A4,A)", {std::string(label(i)), std::string(":  No eos loaded")}));
  }
  write_out(line110);
  tov_console::write_out_blank(1);
}

// Reads the file into a local list and copies each EoS into the slot the user names. An occupied
// slot is overwritten, so of two EoS given to the same axis the later one stays.
void run_load_strain() {
  tarn_eos::eos_list_type list;
  bool opened = false;
  korvan_data::load_meos_file(list, opened);
  if (!opened || list.n < 1) {
    write_out("     No EoS loaded from file");
    return;
  }
  // Needed before the prompts, which use inputlist, and before the range tests, which use
  // cell_eos.n.
  set_axis_types();
  const std::string offered = tarn::trim(inputlist);
  if (list.n == 1) {
    write_out("|     The title on the Eos is: " + tarn::fit(list.eos(1).title, 80));
    const int i = ask_axis("     Input which parameter this is for " + offered + ":");
    if (i >= 0 && i <= cell_eos.n) cell_eos.eos(i) = list.eos(1);
  } else {
    write_out(tarn::fformat("('     The file contained ',I2,' eos')", {list.n}));
    for (int k = 1; k <= list.n; ++k) {
      tov_console::write_out_blank(1);
      write_out(tarn::fformat("('     The title on Eos ',I1,' is: ',A)",
                              {k, tarn::trim(list.eos(k).title)}));
      const int i =
          ask_axis("     Input which parameter this is for " + offered + ", X to not load:");
      // Drops the -1 of an unmatched answer such as X, and also slots 4 to 6 when the system has
      // only 0 to 3.
      if (i >= 0 && i <= cell_eos.n) {
        cell_eos.eos(i) = list.eos(k);
        loaded(i) = 1;
      }
    }
  }
  // The listing recomputes the loaded marks from the models, so an EoS with neither a PV nor a
  // thermal model is shown as not loaded.
  list_axes();
}

void report_ref_cell() {
  tov_console::write_out_blank(1);
  // Zero is a valid choice and passes. With 12 points, 13 or -1 is replaced by 1, and the change
  // stays in irefcell for later commands.
  if (irefcell < 0 || irefcell > data_count()) {
    irefcell = 1;
    write_out("     Choice of reference cell was out of data range, reset to the first datum");
  }
  if (irefcell == 0) {
    write_out("     Strains are calculated incrementally, between consecutive data points");
  } else {
    const auto& o = dat.eosd(irefcell);
    write_out(tarn::fformat(
        "('     Strains are calculated relative to the cell #',I3,' at P =',F9.3,' T =',F5.1,A1)",
        {irefcell, o.p, tov_console::tconvert(o.t, "out"), std::string(1, tov_console::tscale)}));
  }
}

void write_tensor_info_strain() {
  report_ref_cell();
  write_out("     Tensors in the output are labelled by the P and T of the final cell");
  write_out("     Tensors in the output are " + tarn::trim(strain_type) + " strains");
  if (icart != 0)
    write_out("     The Cartesian axes for the tensor are oriented with " +
              tarn::trim(eosstrain::cart_choice(icart)));
  else
    write_out(
        "     The  Cartesian axes are parallel to the unit cell axes (or X // [210] in Hex and "
        "Trig)");
}

// LIST: without valid tensors it shows the cell data and any problems in them, otherwise it offers
// the tensor views until the selection is zero or less. The headers are built from the first
// filled tensor, which supplies the system and the property name.
void run_list_strain() {
  using tov_console::announce;
  // Step 1.
  if (!strains_cell || tensor.tensors.size() < 1) {
    if (data_count() == 0) {
      write_out("          No strains available");
    } else {
      write_out("          No strains available, here is a list of the unit cell data");
      korvan_data::list_cells(dat, "");
      show_data_problems();
    }
    return;
  }
  // Step 2.
  const auto& first = first_listed();
  // The order of the options fixes the case numbers below. Cases 4 to 8 belong to the options
  // added for triclinic and monoclinic tensors, so an option must not be inserted without
  // renumbering them.
  std::vector<std::string> options{"cells", "strains", "properties"};
  if (oblique(first.system))
    options.insert(options.end(),
                   {"Eigen Vals", "AngtoCart", "AngtoCell", "AngtoRecip", "Nearest Dir"});
  const int n = tensor.tensors.size();
  const std::string derived = tarn::trim(strain_type);
  // Step 3.
  for (bool pending = true;; pending = false) {
    const int choice = tov_console::get_list_selection("List", options, pending);
    if (choice <= 0) return;
    switch (choice) {
      case 1:
        korvan_data::list_cells(dat, "");
        show_data_problems();
        break;
      case 2:
        announce("Calculated Strains from cell NREF to each cell in list");
        write_tensor_info_strain();
        eosstrain::list_strains_header(first);
        for (int k = 1; k <= n; ++k) eosstrain::list_tensor_vals(tensor.tensors(k));
        break;
      case 3:
        announce("Calculated " + tarn::trim(first.property_name) +
                 " from cell NREF to each cell in list");
        write_tensor_info_strain();
        eosstrain::list_property_header(first);
        for (int k = 1; k <= n; ++k) eosstrain::list_property_vals(tensor.tensors(k));
        break;
      case 4:
        announce("Eigenvalues of strain and properties from cell NREF to each cell in list");
        report_ref_cell();
        write_out("     Eigenvalues in the output are labelled by the P and T of the final cell");
        write_out("     Eigenvalues are derived from " + derived + " strains");
        eosstrain::list_eigenvalues_header();
        for (int k = 1; k <= n; ++k) eosstrain::list_eigenvalues(tensor.tensors(k));
        break;
      case 5:
      case 6:
      case 8: {
        // CELL is none of the words that the table routines look for, and so selects their
        // default, the cell axes.
        const char* kind = choice == 5 ? "CART" : choice == 6 ? "CELL" : "DIR";
        announce(
            "Eigenvector directions of strain and properties from cell NREF to each cell in list");
        write_out("     Eigenvectors are derived from " + derived + " strains");
        // Only the nearest-direction view searches for crystal directions, here with index limit
        // 3; the other views leave the limit unset.
        if (choice == 8)
          eosstrain::list_tensor_paxes_angles_header(kind, first, 3);
        else
          eosstrain::list_tensor_paxes_angles_header(kind, first);
        for (int k = 1; k <= n; ++k) eosstrain::list_tensor_paxis_angles(tensor.tensors(k), kind);
        break;
      }
      case 7:
        eosstrain::list_tensor_paxes_angles_header("RECIP", first);
        for (int k = 1; k <= n; ++k)
          eosstrain::list_tensor_paxis_angles(tensor.tensors(k), "RECIP");
        break;
      default:
        break;
    }
  }
}

}  // namespace strain_console
