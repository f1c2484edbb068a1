// The least-squares listings: the parameter table of each cycle and the
// final report of a fit.
#include "console/data/ls_listings.hpp"

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_ls_steps.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tarn_eos::eos_type;
using tarn_eos::n_eospar;
using tov_console::write_out;
using tov_console::write_out_blank;

// The parameter ranges with a heading of their own: first and last
// parameter, and the heading line.
struct range_heading {
  int first;
  int last;
  std::string_view line;
};

// Ranges do not overlap, so a parameter matches at most one row. Both ends are inclusive: 19 still
// falls under the first heading and 20 under the second. Numbers below 10 or above 59 match no row
// and are listed without a heading.
constexpr range_heading range_headings[] = {
    {10, 19, "     Parameters for thermal model"},
    {20, 29, "     Parameters for phase transition"},
    {30, 39, "     Parameters for shear modulus"},
    {40, 44, "     Parameters for 2nd oscillator"},
    {45, 49, "     Parameters for 3rd oscillator"},
    {50, 59, "     Dataset scale factors"},
};

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The 5-character parameter name.
std::string name_of(const eos_type& eos, int i) { return tarn::fit(eos.parname(i), 5); }

// The weights count as unit weights only when all four iwt flags are zero; one nonzero flag is
// enough to make W-CHI^2 worth printing.
bool any_weights(const eos_type& eos) {
  for (int k = 1; k <= 4; ++k)
    if (eos.iwt(k) != 0) return true;
  return false;
}

// The weighting line.
std::string weighting_line(const eos_type& eos) {
  if (!any_weights(eos)) return "  UNIT WEIGHTS USED: NO W-CHI^2 CALCULATED";
  return tarn_eos::ls_wchi2_line(eos.wchi2, eos.wchi2 > 1.0f);
}

// An element of the variance-covariance matrix in F10.5, or in ES10.3 when
// it is not zero but F10.5 would show it as zero.
std::string vcv_text(float v) {
  // A value of 0.000003 would read 0.00000 in F10.5, so it goes out in ES10.3, while 0.000005 and
  // above still round to a visible digit. Both edits are ten wide, which keeps the matrix columns
  // aligned.
  if (v != 0.0f && std::fabs(v) < 0.000005f) return tarn::edit_es(v, 10, 3);
  return tarn::edit_f(v, 10, 5);
}

}  // namespace

void write_range_heading(int parameter, range_headings_written& written) {
  // The index r serves both the table and the headed flags, so a row added to one without the
  // other must stop the build.
  static_assert(std::size(range_headings) == std::size(range_headings_written{}.headed));
  for (std::size_t r = 0; r < std::size(range_headings); ++r) {
    // A parameter outside the range and a heading already written are both passed over, so calling
    // this before each parameter of a table is harmless.
    if (parameter < range_headings[r].first || parameter > range_headings[r].last ||
        written.headed[r])
      continue;
    write_out(range_headings[r].line);
    written.headed[r] = true;
  }
}

void write_out_lsparams(const eos_type& eos) {
  // Step 1.
  write_out(tarn_eos::ls_table_heading);
  // Steps 2 to 5; the heading flags live for one table.
  range_headings_written written;
  for (int i = 1; i <= n_eospar; ++i) {
    // Unused parameters are skipped before the heading call, so a range in which nothing is used
    // leaves no heading behind.
    if (eos.iuse(i) < 1) continue;
    write_range_heading(i, written);
    write_out(eos.iref(i) == 1 ? tarn_eos::ls_refined_line(eos, i, tov_utilities::rform)
                               : tarn_eos::ls_other_line(eos, i));
  }
  // Step 6.
  if (eos.itherm != 0) write_out(tarn_eos::ls_tref_line(eos));
  // Step 7.
  write_out(weighting_line(eos));
}

void wrt_ls_cycle(int, int cycle, const eos_type& eos, tarn::aview<const float>) {
  write_out_blank(2);
  write_out("   RESULTS FROM CYCLE " + tarn::edit_i(cycle, 2));
  write_out_lsparams(eos);
}

void print_ls_results(const eos_type& eos, tarn::aview<const float> weights, bool statistics) {
  // Step 1.
  write_out_blank(2);
  // Only a fit with statistics gets the full table; the other branch builds a shorter one that
  // leaves out the columns and trailer a stopped fit cannot fill.
  if (statistics) {
    write_out("   RESULTS AFTER FINAL REFINEMENT CYCLE");
    write_out_lsparams(eos);
  } else {
    write_out("   PARAMETERS WHEN THE FIT STOPPED");
    write_out(" PARA REF        VALUE");
    range_headings_written written;
    for (int i = 1; i <= n_eospar; ++i) {
      if (eos.iuse(i) < 1) continue;
      write_range_heading(i, written);
      // The value is multiplied by its factor to show it in output units. The REF column is a
      // literal 1 because only parameters with iref equal to 1 reach this edit.
      write_out(eos.iref(i) == 1
                    ? tarn::fformat("(1X,A5,3X,I1,1X,5X,F10.5)",
                                    {name_of(eos, i), 1, eos.params(i) * eos.factor(i)})
                    : tarn_eos::ls_other_line(eos, i));
    }
    if (eos.itherm != 0) write_out(tarn_eos::ls_tref_line(eos));
    write_out("  THE FIT STOPPED: NO W-CHI^2, ESD'S OR CORRELATIONS ARE GIVEN");
  }

  // Step 2.
  std::vector<int> refined;
  // The ascending list of refined parameters fixes the row and column order of both matrices
  // below, and its length is the parameter count in the statistics.
  for (int i = 1; i <= n_eospar; ++i)
    if (eos.iref(i) == 1) refined.push_back(i);
  const int m = static_cast<int>(refined.size());

  // Step 3.
  write_out_blank(1);
  // The answer is not looked at; the prompt only holds the screen before the data list scrolls the
  // parameters away.
  tov_console::get_input(" INPUT <CR> TO CONTINUE");

  // Step 4.
  list_data("Nohead weight", weights);

  // A stopped fit ends here, after the data list, since everything below needs a valid W-CHI^2 or
  // variance-covariance matrix.
  if (!statistics) return;

  // Steps 5 to 7.
  write_out_blank(1);
  // Up to 999 data the count fills three columns; 1000 and more would not fit there, so the width
  // becomes 0.
  write_out("  FITTING STATISTICS FOR " + tarn::edit_i(m, 1) + " PARAMETERS FITTED TO " +
            tarn::edit_i(eos_console::ndatls, eos_console::ndatls > 999 ? 0 : 3) + " DATA:");
  if (any_weights(eos)) write_out("      CHI^2 (WEIGHTED)= " + tarn::edit_f(eos.wchi2, 8, 4));
  write_out("      MAXIMUM DELTA-PRESSURE=" + tarn::edit_f(eos.delpmax, 6, 3));

  // Step 8: the correlations, from the variance-covariance matrix.
  write_out_blank(2);
  write_out("CORRELATION COEFFICIENTS (IN %)");
  std::string heading = "  VARIABLE ";
  for (int j : refined) heading += blanks(5) + name_of(eos, j);
  write_out(heading);
  for (int i : refined) {
    std::string row = blanks(4) + name_of(eos, i) + ":";
    // Each covariance is divided by the two standard deviations: a covariance of 2 with variances
    // 4 and 9 gives 100 * 2 / (2 * 3) = 33.3. Positive output factors would cancel in this ratio,
    // so they are applied only to the matrix of step 9.
    for (int j : refined)
      row += tarn::edit_f(100.0f * eos.vcv(i, j) /
                              (std::sqrt(eos.vcv(i, i)) * std::sqrt(eos.vcv(j, j))),
                          10, 1);
    write_out(row);
  }

  // Step 9: the matrix with the output factors.
  write_out_blank(2);
  // This is the same test against 1 that the weighting line passes on, so the two texts agree
  // about rescaling.
  write_out("  VARIANCE-COVARIANCE MATRIX " +
            tarn::fit(eos.wchi2 > 1.0f ? "RESCALED" : "NOT RESCALED", 15));
  heading = "  VARIABLE";
  for (int j : refined) heading += blanks(5) + name_of(eos, j);
  write_out(heading);
  for (int i : refined) {
    std::string row = blanks(4) + name_of(eos, i) + ":";
    // A covariance carries the units of both its parameters, hence both factors; on the diagonal
    // the factor is therefore squared.
    for (int j : refined)
      row += vcv_text(eos.vcv(i, j) * eos.factor(i) * eos.factor(j));
    write_out(row);
  }
}

}  // namespace korvan_data
