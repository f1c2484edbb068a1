// FFCON: the finite strain f and the normalised pressure F of the data, for
// the Birch-Murnaghan, Vinet or Natural Strain form, to the screen and to an
// f-F file.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_normpressure.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tov_console::write_out;
using tov_console::write_out_blank;

// The f-F file, kept for the run.
tov_console::console_file_type fffile{"", "file for F-f data", 19, false, "ff", ""};

// The rows of pvt that belong to data of the dataset.
int row_count() {
  using eos_console::dat;
  using eos_console::pvt;
  return std::max(0, std::min({dat.n, dat.eosd.size(), pvt.rows()}));
}

// The first datum with the smallest |P|, searched from 1e6 and datum 1.
int get_zero_data(int n) {
  float smallest = 1.0e6f;
  int e = 1;
  for (int i = 1; i <= n; ++i) {
    const float p = std::fabs(eos_console::pvt(i, 1));
    if (p < smallest) {
      smallest = p;
      e = i;
    }
  }
  return e;
}

// Step 3: the P-V model chosen, 2, 3 or 4; 0 when the command ends.
int get_strain_model() {
  std::string answer;
  do {
    tov_console::get_input_string(
        "INPUT EOS TYPE: 1=MURN 2=BIRCH-MURN, 3=VINET, 4=NATURAL STRAIN, 5=TAIT :", answer, 255);
  } while (tov_console::several_numbers_refused(answer));
  if (tarn::is_blank(answer)) return 0;
  int model = 0;
  if (tarn::fread(answer, "(I5)", {&model}) == tarn::read_status::error) return 0;
  if (model < 1 || model > 5) return 0;
  if (model == 1 || model == 5) {
    write_out(" Finite strain not defined for this EoS");
    return 0;
  }
  return model;
}

// Step 5's reference line.
std::string reference_line(int e, char letter) {
  return "          The data closest to zero pressure is at P = " +
         tarn::edit_f(eos_console::pvt(e, 1), 5, 2) + "  " + letter + " = " +
         tarn::edit_f(eos_console::pvt(e, 3), 10, 5);
}

// Steps 6 and 7: the header line and one row per datum other than the
// reference e, each passed to put.
template <class Put>
void write_rows(int n, int e, const tarn_eos::eos_type& scratch, const std::string& label,
                Put&& put) {
  using eos_console::pvt;
  put("  N USE   PRESS " + label + " SIGMA(P) SIGMA(" + label.substr(0, 1) +
      ")   f       sig(f)     F        sig(F)");
  for (int i = 1; i <= n; ++i) {
    if (i == e) continue;
    float fn = 0.0f;
    float sigfn = 0.0f;
    float f = 0.0f;
    float sigf = 0.0f;
    tarn_eos::ffcal_dat_esd(pvt(i, 3), pvt(i, 6), pvt(e, 3), pvt(e, 6), pvt(i, 1), pvt(i, 4),
                            scratch, fn, sigfn, f, sigf);
    using tov_utilities::f_apart;
    const std::string lead = tarn::fformat("(2I3)", {i, eos_console::dat.eosd(i).iuse}) +
                             f_apart(pvt(i, 1), 9, 3) + f_apart(pvt(i, 3), 9, 4) +
                             f_apart(pvt(i, 4), 9, 3) + f_apart(pvt(i, 6), 9, 4);
    if (f > 1.1754944e-37f)
      put(lead + f_apart(f, 10, 6) + f_apart(sigf, 10, 6) + f_apart(fn, 9, 4) + f_apart(sigfn, 9, 4));
    else
      put(lead + f_apart(f, 10, 6) + std::string(10, ' ') + f_apart(fn, 9, 4));
  }
}

}  // namespace

void ffconv() {
  using eos_console::dat;
  // Step 1.
  if (eos_console::iflag(2) == 0) {
    write_out_blank(1);
    write_out("THERE ARE NO DATA LOADED - USE \"READ\"");
    return;
  }
  // Step 2.
  tarn_eos::set_xdatatypes(eos_console::xdatatypes, dat, false);
  if (eos_console::xdatatypes(1) != 0 || eos_console::xdatatypes(2) != 0) {
    write_out(" THE DATASET INCLUDES DATA OTHER THAN LENGTHS OR VOLUME - CANNOT USE FFCON");
    return;
  }
  // Step 3 (get_input_string writes the blank line before its prompt).
  const int model = get_strain_model();
  if (model == 0) return;
  tarn_eos::eos_type scratch;
  tarn_eos::init_eos_type(scratch);
  scratch.imodel = model;
  scratch.linear = eos_console::eosconsole.linear;
  tarn_eos::set_eos_names(scratch);
  const bool linear = scratch.linear;
  const std::string label = tarn::fit(linear ? "LENGTH" : "VOLUME", 9);
  const char letter = label[0];
  const std::string linear_line = "          This is linear data: M0 is three times F at P=0!!!";
  const std::string v0_line = "          This will be used as V0 to calculate f and F";
  // Step 4.
  const int n = row_count();
  if (n == 0) {
    write_out_blank(1);
    write_out("THERE ARE NO DATA LOADED - USE \"READ\"");
    return;
  }
  const int e = get_zero_data(n);
  // Step 5.
  write_out_blank(1);
  write_out(reference_line(e, letter));
  write_out(v0_line);
  write_out_blank(2);
  if (linear) write_out(linear_line);
  write_out_blank(1);
  // Steps 6 and 7.
  tarn_eos::init_err_eos();
  write_rows(n, e, scratch, label, [](const std::string& line) { write_out(line); });
  // Step 8.
  write_out_blank(1);
  if (tov_console::get_answer_yn("Do you want to output these f-F values to file") != 'Y') return;
  // Step 9.
  tov_console::clear_input();
  tov_console::open_file(fffile, "REPLACE CONFIRM");
  if (!fffile.is_open) return;
  // Step 10.
  const std::string ctl = "UNIT=" + tarn::edit_i(fffile.unit, 2);
  const auto to_file = [&ctl](const std::string& line) { write_out(line, ctl); };
  tov_console::write_header(ctl);
  to_file("");
  to_file("");
  to_file("          Data from dataset " + tarn::trim(dat.title));
  to_file("");
  to_file("          Finite strain and Norm Pressure for " + tarn::trim(scratch.pmodel) + " EoS");
  to_file("");
  to_file(reference_line(e, letter));
  to_file(v0_line);
  to_file("");
  to_file("");
  if (linear) write_out(linear_line);
  write_out_blank(2);
  write_rows(n, e, scratch, label, to_file);
  // Step 11: the message only when the file took every line.
  const std::string name = tarn::trim(fffile.name);
  if (tov_console::close_file(fffile)) write_out("FF values from data written to file " + name);
}

}  // namespace korvan_data
