#pragma once
// vexa_procedures: loading a P-V-T data file into the GUI state, and the
// parameter files of the fifteen EoS tabs: the one file chooser of the
// program, the program header box, Load, Save and Export EoS.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "eos/eos_types.hpp"

namespace vexa_procedures {

// ---- Data file (the data mode and the tables derived from the data)

// Reads the data file into dat and derives ncdat, the distinct
// temperatures and pressures, datamode, dat_tref, cell_defined, data group
// 1, nsort and vec_t_d.  exit_code 1001 with the reader's message in an
// error box when the file cannot be read (dat is then left empty).  A blank
// or absent name does nothing.
void load_datafile(const std::optional<std::string>& name = std::nullopt);
// Distinct temperatures (ntemps, vtemp) and pressures (npress, vpress) of
// the points in use, on whole thousandths.
void distrib_temperature();
void distrib_pressure();
// A unit name of the data file, which the reader keeps in capitals, in its
// usual spelling (GPA is GPa, CM^3/MOL cm^3/mol); a name not in the list as
// the data holds it.
std::string usual_unit_name(const std::string& data_name);
// The pressure axis title: "Pressure", with the unit in brackets when a
// unit is named (that of the set, else that of the loaded data).
std::string pressure_title(const std::string& set_unit = "");
// The temperature axis title, "Temperature (K)".
std::string temperature_title();
// The unit an axis names: that of the set when it names one, else the
// data's (usual spelling), else none.
std::string shown_unit(const std::string& set_unit, const std::string& data_name);
// "title (unit)", or the title alone without a unit.
std::string with_unit(const std::string& title, const std::string& unit);

// The main tabs the data can fill: Data with points, Volume with volumes
// or whole cells, a, b, c with their edge or whole cells, UVW/hkl with whole
// cells, Norm. Param with any of these.
void show_data_dialog();
// Without data, a set decides the data mode (2 with a P-V and a thermal
// model, 0 with a P-V model only, 1 with a thermal model only) unless two
// or more sets are active: then a set of another mode loses both models.
void check_datamode(tarn_eos::eos_type& eos);
// Dialog 164: which cell edge (1 a, 2 b, 3 c) a linear set belongs to; 0
// when the dialog is closed without OK.
int define_linear_eos();

// ---- Files of the EoS tabs

// The file chooser behind every file prompt: mode "load" or "save" (first
// four letters, any case).  filename is blank when nothing was chosen, when
// accept (given) refused the name with a box of its own before anything is
// asked about it, or when the user answered No to "Overwrite the file?".
void selecting_file(const std::string& filter, std::string& filename, const std::string& mode,
                    const std::string& title,
                    const std::function<bool(const std::string&)>& accept = {});
// The folder of a file opened or written becomes the working folder, where
// the next chooser starts (and the LastD of the settings); a file refused or
// not written leaves it as it was.
void enter_folder_of(const std::string& file);
// An accept check for a save chooser: a name that no file can be written to
// (not a regular file, a folder that cannot be written) is refused, before
// "Overwrite the file?", with an error box of refusal(name, reason).
std::function<bool(const std::string&)> target_check(
    const std::function<std::string(const std::string&, const std::string&)>& refusal);
// The program header boxes (18 lines of 84 characters before parameter
// files and calculation tables; 7 lines of 78 before plot data); without a
// unit to standard output.
void write_header_eos(std::ostream* unit = nullptr);
void write_header_prog(std::ostream* unit = nullptr);
// The save-date text of the current date and time, "dd-Mon-yyyy at hh:mm".
std::string save_date_text();

// "a: EoS1" for slot 4: the main tab of the slot's page and its EoS tab.
std::string slot_label(int slot);
// Parameter-set slot (1-15) of an EoS tab dialog; 0 for any other dialog.
int slot_of_tab(int dialog);
// The "Active" flag of a slot (1-15).
int& active_of_slot(int slot);

// Load, Save and Export EoS of the EoS tab whose dialog is mensaje.win.
void load_eos_file();
void save_eos_file();
void export_eos_tab();
// Save EoS of a slot (1-15): its checks, the chooser of the given title and
// the write; true when the set was saved.
bool save_eos_slot(int slot, const std::string& title);
// True when the slot's set differs (its save date aside) from what was last
// loaded, saved or reset.
bool eos_set_changed(int slot);
// Before a command that drops every set (Exit, Open): when tabs hold changed
// sets, one question that names them all, with "Save all" (each through
// Save EoS), "Discard" and "Cancel".  True when the command may go on:
// nothing changed, the changes discarded, or every one of them saved.
// title is the box's; ending words what the command does ("the program
// ends", ...), kept words what Cancel keeps.
bool changed_sets_settled(const std::string& title, const std::string& ending,
                          const std::string& kept);
// The Export Conditions dialog: the six values in with their defaults, out
// with the user's.  Only the pressure and the temperature range named are
// asked (the others are shown disabled); conditions refused are shown
// again as typed; Cancel gives 0, 0, -1 for both ranges.
void export_conditions(float& pmin, float& pmax, float& pstep, float& tmin, float& tmax,
                       float& tstep, bool pressure, bool temperature);
// Asks for a *.cal file and writes the header, the set's report and its
// calculation table over the pressure and temperature ranges.
void export_eos_file(int slot, float pmin, float pmax, float pstep, float tmin, float tmax,
                     float tstep);

}  // namespace vexa_procedures
