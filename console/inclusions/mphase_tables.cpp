// MPHASE mixture tables: volumes of mixtures and volume changes of
// reactions at single points (VOL, DELV) or over ranges of P and T with an
// optional table file (MIXVCAL, DVCAL), and the Reuss properties of a
// mixture, optionally over a range of volume fractions of two solutions
// (MIXPROPS).
#include <cmath>
#include <string>
#include <vector>

#include "console/data/eos_calcs.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace mphase {

using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// Unit number of the results file. It is stored in mixfile and turned into the "UNIT=" control
// string when a table is written out.
constexpr int table_unit = 11;
// The most rows of one pass of a table.
constexpr long max_table_rows = 100000;

// Has file scope so that it stays open between passes of run_mix_v_tofile: the first table the
// user saves opens it, later tables of the same command follow in the same file, and leaving the
// command closes it.
tov_console::console_file_type mixfile{"", "file for calc eos", table_unit, false, "cal", ""};

std::string scale_letter() { return std::string(1, tov_console::tscale); }

// Turns an internal temperature into the user's scale and rounds it to the nearest whole degree
// for the I5 columns. Steps smaller than one degree therefore show repeated temperatures in a
// table although each row is calculated at its own t.
int user_t(float t) { return static_cast<int>(std::lround(tov_console::tconvert(t, "out"))); }

// Empties the volume fractions, which are shared state, so that values from an earlier command do
// not carry over into the next one.
void clear_vfract() {
  for (float& x : vfract) x = 0.0f;
}

// The stoichiometry-sign refusals of the volume commands and MIXPROPS.
bool stoich_signs_ok(bool reaction) {
  // A stoichiometry counts as positive above tiny and as negative below mzero; values between the
  // two count as neither. Stoichiometries 1 and -1 give npos = 1 and nneg = 1, which passes for a
  // reaction but is refused for a mixture volume; 2 and 1 give the opposite result.
  int npos = 0;
  int nneg = 0;
  for (int i = 1; i <= n_eos; ++i) {
    const float s = m_eos.eos(i).stoich;
    if (s > tiny) ++npos;
    if (s < mzero) ++nneg;
  }
  if (npos == 0 && nneg == 0) {
    write_out("     All stoichometries are set to zero: no calculation possible");
  } else if (nneg == 0 && reaction) {
    write_out("     No stoichiometry is less than zero: no delta-V calculation possible");
  } else if (nneg > 0 && npos == 0) {
    // Reached for both kinds of command: negative factors alone describe neither a mixture nor a
    // reaction.
    write_out("     No stoichiometry is greater than zero: no calculation possible");
  } else if (nneg > 0 && !reaction) {
    write_out("     Some stoichiometries less than zero: V calculation not possible, use delta-V");
  } else {
    return true;
  }
  return false;
}

// The common start of the mixture commands: the listing, the list checks.
bool mixture_start(std::string_view title, std::string_view one_eos_message) {
  tov_console::announce(title);
  report_mpressure();
  list_meos();
  if (n_eos == 0) {
    write_out("     No Eos loaded in mphase");
    return false;
  }
  // A single Eos is turned away with the caller's own message, so check_meos is not run on an
  // empty or one-member list.
  if (n_eos == 1) {
    write_out(one_eos_message);
    return false;
  }
  if (!check_meos()) return false;
  write_out_blank(1);
  return true;
}

std::string value6(float x) { return " " + tarn::trim(tarn_string_utilities::rformat(x, 6)); }

// The density columns of the reaction rows; a missing product density keeps
// its place with blanks.
std::string density_columns(float rp, float ep, float rn, float en) {
  // Each value6 adds a space and a number formatted to 6 places, so 14 blanks stand in for the
  // missing product density and its esd and keep the reactant values under Den_R. The difference
  // is added only when both densities exist, with the esds combined in quadrature: 0.03 and 0.04
  // give 0.05.
  std::string s;
  if (rp > tiny) {
    s += value6(rp) + value6(ep);
  } else {
    s += std::string(14, ' ');
  }
  if (rn > tiny) {
    s += value6(rn) + value6(en);
    if (rp > tiny) s += value6(rp - rn) + value6(std::sqrt(ep * ep + en * en));
  }
  return s;
}

// The two heading lines of the single-point and list forms; vfract cleared.
void table_headings(bool reaction, bool list, std::string& line1, std::string& line2) {
  clear_vfract();
  std::string head1, head2;
  vfract_table_header(head1, head2);
  // The reaction form is tested first, so list makes no difference to the headings of a reaction.
  if (reaction) {
    line1 = "|                Results";
    line2 = "   P     T(" + scale_letter() +
            ")   delV      esddelV  Den_P  esd    Den_R  esd   DelDen  esd       ";
  } else if (list) {
    line1 = "|                Results                                           " +
            tarn::trim(head1);
    line2 = "    P     T(" + scale_letter() +
            ")   Vol         K         Kp        alpha   Kp_true     " + tarn::trim(head2);
  } else {
    line1 = "|                Results                             " + tarn::trim(head1);
    line2 = "   P     T(" + scale_letter() + ")   Vmix      esdVmix   Density esd(Den)    " +
            tarn::trim(head2);
  }
}

// A temperature or pressure range of a table; false on an empty answer.
bool table_range(std::string_view prompt, float& lo, float& hi, float& step) {
  tov_console::get_input_range(prompt, lo, hi, &step);
  // inlen holds the length of the latest answer, so it has to be read before any other prompt. The
  // values left in lo, hi and step are not to be used when this returns false.
  return tov_console::inlen != 0;
}

}  // namespace

// Runs both volume commands: reaction chooses delta-V with densities of products and reactants,
// otherwise volume with volume fractions. After the shared checks, list hands over to
// run_mix_v_tofile; without it, points are prompted for one at a time until a blank answer.
void run_mix_vcals(bool reaction, bool list) {
  // Step 1.
  if (!mixture_start(reaction ? "Calculation of deltaV of a reaction"
                              : "Calculation of volumes of mixtures",
                     "     Only one Eos loaded in mphase: use PROPS to calculate V"))
    return;
  if (!stoich_signs_ok(reaction)) return;
  write_out(
      "|  ******Remember that these calculations assume all phases under equal pressure: the "
      "Reuss bound*****");
  write_out("|      ******And will be performed at the fixed stoichiometries given in the list above*****");
  if (list) {
    run_mix_v_tofile(reaction);
    return;
  }
  // Step 2: single points.
  std::string line1, line2;
  table_headings(reaction, false, line1, line2);
  while (true) {
    float p = 0.0f;
    float t = 0.0f;
    int status = 0;
    korvan_data::input_pt(eosc, p, t, status);
    // Tested before the blank-answer exit, so input that could not be used leads to a new prompt
    // and does not end the command.
    if (status != 0) continue;
    if (tov_console::inlen == 0) return;
    write_out(line1);
    write_out(line2);
    // Clears the error state of the previous point, so that write_eos_error below reports on this
    // point alone.
    tarn_eos::init_err_eos();
    float v = 0.0f;
    float esdv = 0.0f;
    calc_mvolume(p, t, v, &esdv);
    const std::string fractions = reaction ? std::string() : vfract_table();
    float rp = 0.0f, ep = 0.0f, rn = 0.0f, en = 0.0f;
    // Needs the total volume v, so calc_mvolume must have run first for the same p and t.
    calc_mdensity(v, rp, ep, rn, en);
    tov_console::write_eos_error();
    std::string row = tarn::fformat("(F8.3,I5,2F10.4)", {p, user_t(t), v, esdv});
    if (reaction) {
      row += density_columns(rp, ep, rn, en);
    } else {
      if (rp > tiny) {
        row += "    " + tarn::trim(tarn_string_utilities::rformat(rp, 6)) + "  " +
               tarn::trim(tarn_string_utilities::rformat(ep, 6));
      } else {
        row += "     Not calculated   ";
      }
      row += "     " + fractions + "|";
    }
    write_out(row);
  }
}

// Each pass asks for ranges, calculates and prints the table while keeping its rows, then offers
// to save them. A blank answer to either range prompt ends the loop and goes on to close the file.
void run_mix_v_tofile(bool reaction) {
  // Step 1.
  std::string line1, line2;
  table_headings(reaction, true, line1, line2);
  while (true) {
    // Step 2.
    float pmin = eosc.pref, pmax = eosc.pref, pstep = 1.0f;
    float tmin = eosc.tref, tmax = eosc.tref, tstep = 1.0f;
    if (eosc.imodel >= 1 &&
        !table_range("INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP (Blank to exit): ", pmin,
                     pmax, pstep))
      break;
    if (eosc.itherm >= 1) {
      if (!table_range(tarn::fformat("('INPUT TEMPERATURE LIMITS IN ',A1,' (MIN, optional), MAX "
                                     "AND STEP (Blank to exit): ')",
                                     {scale_letter()}),
                       tmin, tmax, tstep))
        break;
      // The limits are typed in the user's scale, while the loops and calculations work in the
      // internal one; user_t converts back for display.
      tmin = tov_console::tconvert(tmin, "in");
      tmax = tov_console::tconvert(tmax, "in");
    }
    // Step 3: a held value counts no step.
    const float np_steps = eosc.imodel >= 1 ? std::trunc((pmax - pmin) / pstep) : 0.0f;
    const float nt_steps = eosc.itherm >= 1 ? std::trunc((tmax - tmin) / tstep) : 0.0f;
    // The size is estimated before anything is calculated, with 2 added to each step count as a
    // margin. P from 0 to 10 by 2 and T from 300 to 500 by 100 give (5 + 2) * (2 + 2) = 28, while
    // the loops produce 6 * 3 = 18 rows.
    if ((np_steps + 2.0f) * (nt_steps + 2.0f) > static_cast<float>(max_table_rows)) {
      tov_console::warning("Too many points in these ranges: no table was calculated");
      continue;
    }
    // Cast only after the size test, which is done in float, so an oversized count is refused
    // before it can overflow an int.
    const int nt = static_cast<int>(nt_steps);
    // Keeps the text of the rows as displayed, so saving needs no second calculation and the file
    // agrees with the screen.
    std::vector<std::string> rows;
    // Steps 4-5.
    bool headed = false;
    for (float t = tmin; t <= tmax;) {
      // Headings are repeated for each temperature when there are several; a table at one
      // temperature gets them once.
      if (!headed || nt > 0) {
        write_out(line1);
        write_out(line2);
        headed = true;
      }
      for (float p = pmin; p <= pmax;) {
        tarn_eos::init_err_eos();
        std::string row;
        if (!reaction) {
          tarn::farray<float, 5> props;
          calc_mprops_reuss(p, t, props);
          const std::string fractions = vfract_table();
          // The fourth property is multiplied by 1.0e5 to be readable in F10.3: 3.0e-5 prints as
          // 3.000.
          row = tarn::fformat("(1X,F8.3,I5,F10.4,4F10.3)", {p, user_t(t), props(1), props(2),
                                                              props(3), props(4) * 1.0e5f, props(5)});
          // The message takes the place of the volume fractions in the row. A warning is tested
          // first, so when both flags are set only the warning text appears.
          if (tarn_eos::warn_eos) {
            row += "  " + tarn::trim(tarn_eos::warn_eos_mess);
          } else if (tarn_eos::err_eos) {
            row += "  " + tarn::trim(tarn_eos::err_eos_mess);
          } else {
            row += "     " + tarn::trim(fractions);
          }
        } else {
          float v = 0.0f;
          float esdv = 0.0f;
          calc_mvolume(p, t, v, &esdv);
          float rp = 0.0f, ep = 0.0f, rn = 0.0f, en = 0.0f;
          calc_mdensity(v, rp, ep, rn, en);
          row = tarn::fformat("(F8.3,I5,2F10.4)", {p, user_t(t), v, esdv}) +
                density_columns(rp, ep, rn, en);
        }
        write_out(row);
        rows.push_back(tarn::trim(row));
        // With pressure held there is one row for each temperature.
        if (eosc.imodel < 1) break;
        p += pstep;
      }
      if (eosc.itherm < 1) break;
      t += tstep;
    }
    // Step 7.
    write_out("|     *****End of calculations|");
    if (tov_console::get_answer_yn("     Do you want to write these results to file?", "N") ==
        'Y') {
      // When no file ends up open, the results are not saved and the command carries on with the
      // next ranges.
      if (!mixfile.is_open) tov_console::open_file(mixfile, "APPEND");
      if (mixfile.is_open) {
        const std::string control = "UNIT=" + tarn::edit_i(mixfile.unit, 2);
        tov_console::write_header(control);
        write_meos_header(mixfile.unit);
        write_out(
            tarn::fformat(
                reaction ? "(10X,'Calculated volumes and densities for a reaction, at the fixed "
                           "stoichiometries listed above',/,/)"
                         : "(10X,'Calculated volumes, volume fractions and densities at the fixed "
                           "stoichiometries listed above',/,/)",
                {}),
            control);
        write_out(tarn::trim(line1), control);
        write_out(tarn::trim(line2), control);
        std::fstream* out = tov_console::unit_stream(mixfile.unit);
        int failed = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
          write_out(rows[i], control);
          if (out != nullptr) out->flush();
          if (out == nullptr || !out->good()) {
            failed = static_cast<int>(i) + 1;
            break;
          }
        }
        const std::string name = tarn::trim(mixfile.name);
        if (failed == 0) {
          write_out(tarn::fformat("(5X,I5,' PVT data points written to file ',A,'|')",
                                  {static_cast<int>(rows.size()), name}));
        } else {
          write_out(tarn::fformat("(5X,' There was an error writing data line #',I5,' to file ',A,'|')",
                                  {failed, name}));
        }
      }
    }
    write_out("      Input for next set of calculations:");
  }
  // Step 8.
  if (mixfile.is_open) tov_console::close_file(mixfile);
}

// Works by changing the stoichiometries in the shared list m_eos, then calling calc_mprops_reuss
// through the row lambda. The list is saved before the first change and put back at the end, so
// each exit after that point must pass through the restore.
void run_mixprops() {
  // Steps 1-3.
  if (!mixture_start("Calculation of Properties of a Mixture",
                     "     Only one Eos loaded in mphase: use PROPS to calculate V"))
    return;
  if (!stoich_signs_ok(false)) return;
  for (int s = 1; s <= 3; ++s) {
    bool members = false;
    for (int j = 1; j <= soln_to_eos.ncol; ++j) members = members || soln_to_eos(s, j) > 0;
    // A solution that has members needs a total stoichiometry of at least tiny; one without
    // members is ignored. The negated test also refuses a NaN.
    if (members && !(calc_soln_stoich(s) >= tiny)) {
      write_out(zero_solutions_message);
      return;
    }
  }
  // Step 4.
  write_out(
      "     Remember that this calculation assumes all phases under equal pressure: the Reuss "
      "bound");
  // The returns above come before any change to m_eos, so they need no restore.
  const tarn_eos::eos_list_type keep = m_eos;
  clear_vfract();
  // Step 5.
  const int m = get_n_soln();
  bool range = false;
  int is1 = 1;
  int is2 = 2;
  if (m >= 2) {
    write_out_blank(1);
    range = tov_console::get_input_yn(
                "     Do you want to calculate for a range of V fractions of 2 solutions? <Y/N>",
                "N") == 'Y';
    // The choice is offered only with three solutions; otherwise is1 and is2 stay at 1 and 2.
    if (range && m == 3) {
      auto has_members = [](int s) {
        for (int j = 1; j <= soln_to_eos.ncol; ++j)
          if (soln_to_eos(s, j) > 0) return true;
        return false;
      };
      while (true) {
        float a = 0.0f, b = 0.0f;
        tov_console::get_input_values("     Input the numbers of the two solutions:", a, &b);
        // Truncates, so 2.7 selects solution 2. The range tests come before has_members in the
        // condition, which keeps its index within 1 to 3.
        is1 = static_cast<int>(a);
        is2 = static_cast<int>(b);
        if (is1 >= 1 && is1 <= 3 && is2 >= 1 && is2 <= 3 && has_members(is1) && has_members(is2))
          break;
      }
      // Phases outside the two chosen solutions get zero stoichiometry, which also makes the row
      // lambda skip their physical check.
      for (int j = 1; j <= n_eos; ++j)
        if (eos_to_soln(j) != is1 && eos_to_soln(j) != is2) m_eos.eos(j).stoich = 0.0f;
      write_out(
          "|     *****Phases in the other solutions will not be included in this "
          "calculation*****");
    }
  } else {
    write_out(
        "     (If you want to calculate properties for a range of V fractions, define at least 2 "
        "solutions first)");
  }
  // Taken after the exclusions above, so it is the starting list for each step of a fraction
  // range; keep still holds the user's own list.
  const tarn_eos::eos_list_type working = m_eos;
  // Step 6.
  std::string head1, head2;
  vfract_table_header(head1, head2);
  std::string line0;
  std::string line2;
  const std::string line1 =
      "                  Elastic properties                  " + tarn::trim(head1);
  const std::string columns = "     K          Kp       alpha   Kp_true     " + tarn::trim(head2);
  if (!range) {
    line0 = "|     Total volume of the mixture in " + tarn::trim(eosc.vscale_name) +
            " is based on the fixed stoichiometry factors";
    line2 = "     Total Vol" + columns;
  } else if (tarn_eos::vscalemgd(eosc)) {
    line0 = "|     Molar volume is for 1 mole of the mixture";
    line2 = "     Molar Vol" + columns;
  } else {
    line0 = "|     Unit volume is given for 1 unit of the mixture in " + tarn::trim(eosc.vscale_name);
    line2 = "      Unit Vol" + columns;
  }
  // A point where a phase of the mixture is not physical, or whose
  // properties fail, is listed as its error line.
  auto row = [](float p, float t) {
    tarn::farray<float, 5> props;
    tarn_eos::init_err_eos();
    // Stops at the first phase that fails, so the error line describes that phase. The properties
    // are calculated only if all the checked phases pass, and a failure there is listed in the
    // same way.
    for (int j = 1; j <= n_eos && !tarn_eos::err_eos; ++j)
      if (m_eos.eos(j).stoich > 0.0f) tarn_eos::physical_check(m_eos.eos(j), p, t);
    if (!tarn_eos::err_eos) calc_mprops_reuss(p, t, props);
    if (tarn_eos::err_eos) {
      write_out(tarn_eos::calc_error_line(p, t));
      // The error has been shown in the table, so it is cleared here and does not remain set after
      // the row.
      tarn_eos::init_err_eos();
      return;
    }
    write_out(tarn::fformat("(4X,F10.4,4F10.3)",
                            {props(1), props(2), props(3), props(4) * 1.0e5f, props(5)}) +
              "     " + vfract_table());
  };
  bool refused = false;
  while (!refused) {
    // Step 7.
    float fmin = 0.0f, fmax = 1.0f, fstep = 1.0f;
    if (range) {
      tov_console::get_input_range(
          tarn::fformat("('     Input the min,max, and step in Vol fraction of soln(',I1,'):')",
                        {is1}),
          fmin, fmax, &fstep);
      if (tov_console::inlen == 0) break;
      // Snaps fractions close to the ends onto pure solutions: 0.0005 becomes 0 and 0.9995 becomes
      // 1.
      if (fmin < 0.001f) fmin = 0.0f;
      if (fmax > 0.999f) fmax = 1.0f;
    }
    // Step 8.
    while (true) {
      float p = 0.0f, t = 0.0f;
      int status = 0;
      korvan_data::input_pt(eosc, p, t, status);
      if (status != 0) continue;
      // A blank answer leaves the point loop only. With a range the user returns to the fraction
      // prompt, where another blank finishes; without one the command ends.
      if (tov_console::inlen == 0) break;
      write_out(line0);
      write_out(line1);
      write_out(line2);
      if (!range) {
        row(p, t);
        continue;
      }
      tarn::farray<float, 3> vf;
      // The margin on fmax keeps the last step when rounding builds up: ten additions of 0.1 in
      // float come to slightly more than 1.
      for (float f = fmin; f <= fmax + 1.0e-4f; f += fstep) {
        vf(is1) = f;
        vf(is2) = 1.0f - f;
        // The previous step overwrote the stoichiometries, so the list is reset and calc_scal
        // starts from the same proportions each time.
        m_eos = working;
        tarn::farray<float, 3> xsoln;
        tarn::darray<float> xeos;
        if (!calc_scal(p, t, vf, xsoln, xeos)) {
          write_out(zero_solutions_message);
          // Carries the failure out of the nested loops; a plain return would skip the restore of
          // m_eos.
          refused = true;
          break;
        }
        // Puts the stoichiometries found for these volume fractions at this p and t into the
        // shared list, where row reads them. They depend on p and t, so they are worked out again
        // for each point.
        for (int j = 1; j <= n_eos; ++j) m_eos.eos(j).stoich = xeos(j);
        row(p, t);
      }
      if (refused) break;
    }
    if (!range) break;
  }
  // Step 10.
  m_eos = keep;
}

}  // namespace mphase
