// MPHASE solutions: their definition and listing, the solution sums, the
// stoichiometries that give requested volume fractions of the solutions
// (SETVF), the choice of two solutions to scan, and the volume-fraction
// columns of the mixture tables.
#include <cmath>
#include <string>

#include "console/inclusions/mphase.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace mphase {

using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// The scan covers every column of the table, while member_count looks only at the loaded entries.
bool defined(int s) {
  for (int j = 1; j <= soln_to_eos.ncol; ++j)
    if (soln_to_eos(s, j) > 0) return true;
  return false;
}

int member_count(int s) {
  int n = 0;
  for (int j = 1; j <= n_eos; ++j)
    if (soln_to_eos(s, j) > 0) ++n;
  return n;
}

// A value in a column of 6 characters, after one blank.
std::string column6(float value) { return " " + tov_utilities::rform(value, 6).substr(0, 6); }

}  // namespace

// Several routines use this count as the upper limit of a loop over solution numbers, so solutions
// need to be numbered from 1 without gaps.
int get_n_soln() {
  int m = 0;
  for (int s = 1; s <= 3; ++s)
    if (defined(s)) ++m;
  return m;
}

float calc_soln_stoich(int s) {
  float sum = 0.0f;
  for (int j = 1; j <= n_eos; ++j)
    if (soln_to_eos(s, j) > 0) sum += m_eos.eos(j).stoich;
  return sum;
}

// A single member counts in full; otherwise the members' mean molar volume
// weighted by their mole fractions, 0 when those add up to nothing.
float calc_soln_molar_volume(int s, float p, float t) {
  // The stoichiometry of a single member is not looked at, so such a solution has a molar volume
  // even when its phase is currently set to zero.
  if (member_count(s) == 1) {
    for (int j = 1; j <= n_eos; ++j)
      if (soln_to_eos(s, j) > 0) return tarn_eos::get_volume(p, t, m_eos.eos(j));
  }
  float sum_x = 0.0f;
  float sum_v = 0.0f;
  for (int j = 1; j <= n_eos; ++j) {
    if (soln_to_eos(s, j) < 1) continue;
    const float x = m_eos.eos(j).stoich;
    sum_x += x;
    // Members with x of 0.3 and 0.1 and volumes of 100 and 140 give (30 + 14) / 0.4 = 110, so the
    // mole fractions need not add up to 1.
    sum_v += x * tarn_eos::get_volume(p, t, m_eos.eos(j));
  }
  return sum_x > tiny ? sum_v / sum_x : 0.0f;
}

void list_solutions() {
  bool any = false;
  for (int j = 1; j <= eos_to_soln.size(); ++j) any = any || eos_to_soln(j) != 0;
  write_out_blank(1);
  if (!any) {
    write_out("     No solutions have yet been defined");
    return;
  }
  write_out("     The defined solutions are:");
  for (int s = 1; s <= 3; ++s) {
    if (!defined(s)) continue;
    write_out_blank(1);
    write_out(tarn::fformat("('     Solution',I2,': ',A,':',T44,'Eos     Mole fn')",
                            {s, tarn::trim(soln_name(s))}));
    const float sum = calc_soln_stoich(s);
    for (int j = 1; j <= n_eos; ++j) {
      if (soln_to_eos(s, j) < 1) continue;
      // The stored stoichiometries are divided by the sum for the solution, so the printed
      // fractions add up to 1 on whatever scale they were entered. A sum near 0 prints zeros
      // instead of dividing.
      const float x = std::fabs(sum) > tiny ? m_eos.eos(j).stoich / sum : 0.0f;
      write_out(tarn::fformat("(10X,A30,T42,I5,F10.3)", {tarn::fit(m_eos.eos(j).title, 30), j, x}));
    }
  }
}

// Membership is held twice, as soln_to_eos by solution and entry and as eos_to_soln by entry, and
// every change here must update both. Changes take effect as they are typed; there is no final
// confirmation.
void run_soln() {
  // Steps 1-4.
  if (n_eos == 0) {
    write_out("     No Eos loaded in mphase");
    return;
  }
  if (n_eos == 1) {
    write_out("     Only one Eos loaded in mphase: cannot calculate stoichiometries!");
    return;
  }
  if (!check_meos()) return;
  const std::string word = molarv ? "Mole fraction in soln:" : "Stoichiometric fraction in soln:";
  write_out_blank(1);
  write_out("     This routine sets up the definitions of solutions");
  write_out_blank(1);
  list_solutions();
  write_out_blank(1);
  // Step 5.
  while (true) {
    float value = 0.0f;
    tov_console::get_input_values("Input the solution number (blank to exit):", value);
    // A blank answer ends the definitions and goes on to the final listing.
    if (tov_console::inlen == 0) break;
    const long s = std::lround(value);
    if (s < 1 || s > 3) {
      write_out("*****Invalid solution number");
      continue;
    }
    // Step 6.
    for (int j = 1; j <= soln_to_eos.ncol; ++j) soln_to_eos(s, j) = 0;
    // The reverse table is cleared to match the row emptied above, so choosing a solution number
    // restarts its membership from nothing. The stoichiometries of the former members are left
    // alone.
    for (int j = 1; j <= n_eos; ++j)
      if (eos_to_soln(j) == s) eos_to_soln(j) = 0;
    if (!tarn::is_blank(soln_name(s)))
      write_out("|Current solution name is " + tarn::trim(soln_name(s)));
    tov_console::get_input("Input solution name (blank for no change):");
    // Only the first inlen characters belong to the answer. The name is cut to 30 characters, the
    // width used by the SETVF prompts.
    if (tov_console::inlen > 0)
      soln_name(s) = tarn::cut(
          tarn::strip(tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen))),
          30);
    while (true) {
      float entry = 0.0f;
      float x = 0.0f;
      tov_console::get_input_values("Input the eos number and its " + word, entry, &x);
      if (tov_console::inlen == 0) break;
      const long k = std::lround(entry);
      // Either a blank line or entry number 0 closes the solution and returns to the prompt for
      // the next one.
      if (k == 0) break;
      if (k < 0 || k > m_eos.n) {
        write_out("*****Invalid Eos number");
        continue;
      }
      if (x < 0.0f || x > 1.0f) {
        write_out("*****Invalid mole fraction");
        continue;
      }
      const int kk = static_cast<int>(k);
      // An entry belongs to one solution at a time.
      for (int other = 1; other <= 3; ++other) soln_to_eos(other, kk) = 0;
      // A fraction above tiny makes the entry a member and becomes its stoichiometry as typed,
      // without normalising. A fraction of 0 is the way to take an entry out: it loses its
      // membership and its stoichiometry is set to 0.
      if (x > tiny) {
        eos_to_soln(kk) = static_cast<int>(s);
        soln_to_eos(s, kk) = 1;
        m_eos.eos(kk).stoich = x;
      } else {
        eos_to_soln(kk) = 0;
        m_eos.eos(kk).stoich = 0.0f;
      }
    }
  }
  // Step 7.
  list_solutions();
}

// The list itself is only read; the caller decides whether to store xeos as the stoichiometries.
// Whenever false is returned, xsoln and xeos hold only zeros.
bool calc_scal(float p, float t, const tarn::farray<float, 3>& vf, tarn::farray<float, 3>& xsoln,
               tarn::darray<float>& xeos) {
  // Step 1.
  xsoln.fill(0.0f);
  xeos = tarn::darray<float>(n_eos, 0.0f);
  // Step 2.
  tarn::darray<float> x(n_eos, 0.0f);
  for (int j = 1; j <= n_eos; ++j) x(j) = m_eos.eos(j).stoich;
  for (int s = 1; s <= 3; ++s) {
    // A solution with one member gives that member the full share, so its stored stoichiometry has
    // no influence on the split, even when it is 0.
    if (member_count(s) != 1) continue;
    for (int j = 1; j <= n_eos; ++j)
      if (soln_to_eos(s, j) > 0) x(j) = 1.0f;
  }
  // Steps 3-5: a solution without molar volume (no members, or members of
  // no total stoichiometry) cannot take a volume fraction.
  const int m = get_n_soln();
  tarn::farray<float, 3> amount;
  for (int s = 1; s <= m; ++s) {
    // A solution asked for at zero volume is passed over before its molar volume is needed, so it
    // cannot make the calculation fail.
    if (vf(s) == 0.0f) continue;
    const float mv = calc_soln_molar_volume(s, p, t);
    if (!(std::fabs(mv) > tiny) || !std::isfinite(mv)) return false;
    // Volume divided by molar volume is an amount in moles. Fractions of 0.5 each with molar
    // volumes of 50 and 100 give 0.01 and 0.005, hence molar fractions of 0.667 and 0.333.
    amount(s) = vf(s) / mv;
  }
  float total = 0.0f;
  for (int s = 1; s <= 3; ++s) total += amount(s);
  if (!(std::fabs(total) > tiny)) return false;
  for (int s = 1; s <= 3; ++s) xsoln(s) = amount(s) / total;
  // Steps 6-8.
  tarn::farray<float, 3> a;
  // The members' total is collected for each solution so that their proportions can be kept when
  // its molar fraction is shared out.
  for (int j = 1; j <= n_eos; ++j)
    if (eos_to_soln(j) >= 1 && eos_to_soln(j) <= 3) a(eos_to_soln(j)) += x(j);
  float sum = 0.0f;
  for (int j = 1; j <= n_eos; ++j) {
    const int s = eos_to_soln(j);
    // A phase outside the solutions, or in one whose members add up to nothing, keeps the 0 set at
    // the start.
    if (s < 1 || s > 3 || !(std::fabs(a(s)) > tiny)) continue;
    // With xsoln of 0.667 and members of 0.3 and 0.1 the total is 0.4, and the shares are 0.5 and
    // 0.167.
    xeos(j) = xsoln(s) * x(j) / a(s);
    sum += xeos(j);
  }
  if (!(std::fabs(sum) > tiny)) {
    xsoln.fill(0.0f);
    xeos.fill(0.0f);
    return false;
  }
  // A last scaling makes the molar fractions of the phases add up to 1.
  for (int j = 1; j <= n_eos; ++j) xeos(j) /= sum;
  return true;
}

void run_scal() {
  // Steps 1-3.
  const int m = get_n_soln();
  if (m == 0) {
    write_out("     No solutions defined");
    return;
  }
  if (m == 1) {
    write_out("     Only one solution defined: cannot calculate stoichiometries!");
    return;
  }
  // calc_scal turns volumes into moles by dividing by the phase volumes, which only has meaning
  // when these are molar.
  if (!molarv) {
    write_out("   Setting stochiometries by this method only works for molar volumes!");
    return;
  }
  list_solutions();
  if (!check_meos()) return;
  // Step 4.
  write_out_blank(1);
  write_out("     This routine sets the stoichiometries to give requested Vfractions at one P,T");
  write_out("     This only works if you have molar volumes set as V(0,0) for all EoS!");
  write_out("     And only if the molar fractions are correctly set for each solution!");
  write_out_blank(1);
  write_out(
      "     Now input the volume fraction of each solution (last one will be set to sum to 1):");
  // Steps 5-6; an empty answer ends the command with nothing changed.
  tarn::farray<float, 3> vf;
  float sum = 0.0f;
  // Only the first m - 1 fractions are asked for, and the last is what remains. Answers of 0.3 and
  // 0.2 for three solutions leave 0.5.
  for (int l = 1; l <= m - 1; ++l) {
    while (true) {
      float v = 0.0f;
      tov_console::get_input_values(
          tarn::fformat("('     Soln',I2,'(',A30,'):')", {l, tarn::fit(soln_name(l), 30)}), v);
      if (tov_console::inlen == 0) return;
      // A fraction of 0 is accepted but 1 is not; a bad value repeats the same question.
      if (v > -tiny && v < 1.0f) {
        vf(l) = v;
        break;
      }
      write_out("*****Invalid input value");
    }
    sum += vf(l);
  }
  vf(m) = 1.0f - sum;
  // The margin of 0.01 absorbs rounding in the answers. Entries of 0.6 and 0.6 leave -0.2 and end
  // the command.
  if (!(vf(m) > -0.01f && vf(m) < 1.01f)) {
    write_out("*****Sum of phase fractions not valid");
    return;
  }
  write_out(tarn::fformat("('     Soln',I2,'(',A30,'):',F5.3)",
                          {m, tarn::fit(soln_name(m), 30), vf(m)}));
  // Step 7.
  float p = 0.0f;
  float t = 0.0f;
  const std::string scale(1, tov_console::tscale);
  while (true) {
    tov_console::get_input_values(
        "Input the P and T at which to set these Vfractions (" + scale + ") (blank for Pref,Tref):",
        p, &t);
    if (tov_console::inlen == 0) {
      // A blank answer takes the reference conditions of the host, or of entry 1 when ihost does
      // not name a loaded entry. They are used as stored, without passing through tconvert.
      const tarn_eos::eos_type& ref = m_eos.eos(ihost >= 1 && ihost <= n_eos ? ihost : 1);
      p = ref.pref;
      t = ref.tref;
      break;
    }
    // The typed temperature is converted from the user's scale first, so the test for a positive
    // value applies to kelvin.
    t = tov_console::tconvert(t, "in");
    if (t > tiny) break;
    write_out("*****Negative K temperatures not allowed!");
  }
  // Step 8.
  tarn::farray<float, 3> xsoln;
  tarn::darray<float> xeos;
  if (!calc_scal(p, t, vf, xsoln, xeos)) {
    write_out(zero_solutions_message);
    return;
  }
  // Step 9.
  write_out(tarn::fformat(
      "('|     Stoichiometries = Molar Fractions have been set at P = ',F6.3,' T = ',F6.1,A1,':|')",
      {p, tov_console::tconvert(t, "out"), scale}));
  for (int l = 1; l <= m; ++l)
    write_out(tarn::fformat("('     Soln',I2,':  Vfract =',F5.3,'  Molar Fraction =',F5.3)",
                            {l, vf(l), xsoln(l)}));
  write_out_blank(1);
  for (int j = 1; j <= n_eos; ++j)
    write_out(tarn::fformat("('     Phase',I2,' Soln',I2,'  Molar Fraction =',F5.3)",
                            {j, eos_to_soln(j), xeos(j)}));
  write_out_blank(1);
  // Step 10.
  if (tov_console::get_answer_yn(
          "Do you want to set these molar fractions as the stoichiometries in the Eos List?",
          "Y") == 'Y') {
    // This is the only place where the command changes the list. Every loaded entry is
    // overwritten, so phases that belong to no solution end with a stoichiometry of 0.
    for (int j = 1; j <= n_eos; ++j) m_eos.eos(j).stoich = xeos(j);
  }
  list_meos();
}

// range becomes true only if two solutions are available besides the host's and the user agrees.
// In that case is1 and is2 name the solutions to mix.
void set_vrange(bool& range, int& is1, int& is2) {
  // Steps 1-3.
  range = false;
  int m = get_n_soln();
  // h is the solution that contains the host, or 0 when there is no valid host or it belongs to
  // none. That solution cannot be mixed, so it is taken off the count.
  const int h = ihost >= 1 && ihost <= n_eos ? eos_to_soln(ihost) : 0;
  if (h >= 1) --m;
  if (m >= 2) {
    if (h < 1) {
      is1 = 1;
      is2 = 2;
    } else {
      // The two lowest numbers other than h are chosen: 2 and 3 for h = 1, 1 and 3 for h = 2, and
      // 1 and 2 for h = 3.
      is1 = h == 1 ? 2 : 1;
      is2 = is1 + 1 == h ? is1 + 2 : is1 + 1;
    }
  } else {
    // Step 4.
    is1 = 1;
    write_out(
        "     *****No solutions are defined: calculations will be done at the set "
        "stoichiometries*****");
    write_out(
        "     (If you want calculations for a range of V fractions, define at least 2 solutions "
        "first)|");
    return;
  }
  // Step 5.
  write_out_blank(1);
  if (tov_console::get_input_yn(
          "     Do you want to calculate for a range of V fractions of 2 solutions? <Y/N>", "N") !=
      'Y')
    return;
  // Step 6.
  if (m > 2) {
    while (true) {
      float a = 0.0f;
      float b = 0.0f;
      tov_console::get_input_values("     Input the numbers of the two solutions to mix:", a, &b);
      const int i1 = static_cast<int>(a);
      const int i2 = static_cast<int>(b);
      if (h >= 1 && (i1 == h || i2 == h)) {
        write_out(
            "*****You cannot select the host solution as one of the solutions to mix, try again:");
        continue;
      }
      if (i1 >= 1 && i1 <= 3 && i2 >= 1 && i2 <= 3 && defined(i1) && defined(i2)) {
        is1 = i1;
        is2 = i2;
        break;
      }
    }
    // The stoichiometries are zeroed in the shared list itself, including those of phases in no
    // solution. A caller that needs the old values must save the list beforehand, as
    // run_mix_isochors does.
    for (int j = 1; j <= n_eos; ++j)
      if (eos_to_soln(j) != is1 && eos_to_soln(j) != is2) m_eos.eos(j).stoich = 0.0f;
    write_out(
        "|     *****Phases in the other solutions will not be included in this calculation*****");
  }
  // Step 7.
  range = true;
}

// The group separators are blanks, so that the columns keep their places
// when the row is trimmed.
std::string vfract_table() {
  // The row reads vfract as the last calc_mvolume call left it, so that call must have been made
  // at the P and T of the row.
  std::string text;
  for (int i = 1; i <= n_eos; ++i) text += column6(vfract(i, 1));
  const int m = get_n_soln();
  if (m > 1) {
    text += "    ";
    for (int s = 1; s <= m; ++s) {
      float v = 0.0f;
      for (int j = 1; j <= n_eos; ++j)
        if (soln_to_eos(s, j) > 0) v += vfract(j, 1);
      text += column6(v);
    }
  }
  text += "    ";
  float total = 0.0f;
  for (int i = 1; i <= n_eos; ++i) total += m_eos.eos(i).stoich;
  // The last group shows stoichiometries scaled to add up to 1, with zeros when their total is
  // near 0.
  for (int i = 1; i <= n_eos; ++i)
    text += column6(std::fabs(total) > tiny ? m_eos.eos(i).stoich / total : 0.0f);
  return text;
}

void vfract_table_header(std::string& head1, std::string& head2) {
  const int m = get_n_soln();
  // Each phase column takes 7 characters, so the gap grows by 7 for each phase. The minimum of 1
  // matters for few phases: 7 * 2 - 16 is -2, which would become an enormous length once converted
  // to an unsigned size.
  const int w1 = std::max(7 * n_eos - 16, 1);
  head1 = "       Volume Fractions" + std::string(static_cast<std::size_t>(w1), ' ');
  if (m > 1) {
    // The same minimum protects this gap, which grows by 7 for each solution.
    const int w2 = std::max(7 * m - 6, 1);
    head1 += "Volume fractions" + std::string(static_cast<std::size_t>(w2), ' ') +
             (molarv ? "Molar fractions" : "Stoich fractions");
  } else {
    head1 += molarv ? "Molar fractions" : "Stoich fraction";
  }
  std::string phases;
  for (int i = 1; i <= n_eos; ++i) phases += " Phase" + tarn::edit_i(i, 1);
  std::string solns;
  if (m > 1)
    for (int s = 1; s <= m; ++s) solns += "  Soln" + tarn::edit_i(s, 1);
  head2 = phases + "    " + solns + "    " + phases;
}

// This prints the fractions held in vfract, so calc_mvolume must come first, and with its esd
// argument if the esds are to be filled. Phases and solutions whose fraction is not above tiny are
// left out.
void output_vfractions() {
  for (int i = 1; i <= n_eos; ++i)
    if (vfract(i, 1) > tiny)
      write_out(tarn::fformat("('   Vfraction phase ',I2,'=',F10.4,'  esd = ',F10.4)",
                              {i, vfract(i, 1), vfract(i, 2)}));
  write_out_blank(1);
  for (int s = 1; s <= 3; ++s) {
    float v = 0.0f;
    // The membership flag is used as a factor of 0 or 1.
    for (int j = 1; j <= n_eos; ++j) v += static_cast<float>(soln_to_eos(s, j)) * vfract(j, 1);
    if (v > tiny) write_out(tarn::fformat("('   Vfraction soln  ',I2,'=',F10.4)", {s, v}));
  }
}

}  // namespace mphase
