// MIXEOS: one parameter set standing for the whole mixture, a Reuss
// (constant stress) or Voigt (constant strain) bound whose parameters are
// stoichiometry-weighted combinations of the phases' parameters.
#include <cmath>
#include <string>

#include "console/data/eos_file_commands.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"

namespace mphase {

using tarn_eos::eos_type;
using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// Algorithms step 1: the refusals; true when the mixture can be combined.
bool mixeos_allowed() {
  if (n_eos == 0) {
    write_out("     No Eos loaded in mphase");
    return false;
  }
  if (n_eos == 1) {
    write_out("     Only one Eos loaded in mphase: no need to calculate mixture properties!");
    return false;
  }
  if (!check_meos()) return false;
  write_out_blank(1);
  // Every entry is tested here, whatever its stoichiometry, so a phase of weight 0 with a
  // transition still stops the calculation. The later tests look only at phases with a
  // stoichiometry above tiny.
  for (int i = 1; i <= n_eos; ++i) {
    if (m_eos.eos(i).itran != 0) {
      write_out("     MixEOS cannot work on EoS with transitions");
      return false;
    }
  }
  for (int i = 1; i <= n_eos; ++i) {
    if (m_eos.eos(i).stoich > tiny && m_eos.eos(i).imodel == -1) {
      write_out("     MixEOS cannot work with EoS as ptv_tables");
      return false;
    }
  }
  // Values between mzero and tiny count as zero and raise neither counter. The index of the first
  // positive phase is kept as the reference for comparing model forms.
  int npos = 0;
  int nneg = 0;
  int first = 0;
  for (int i = 1; i <= n_eos; ++i) {
    const float s = m_eos.eos(i).stoich;
    if (s > tiny) {
      ++npos;
      if (first == 0) first = i;
    }
    if (s < mzero) ++nneg;
  }
  if (npos == 0 && nneg == 0) {
    write_out("     All stoichometries are set to zero: no calculation possible");
  } else if (npos == 0) {
    write_out("     No stoichiometry is greater than zero: no calculation possible");
  } else if (npos == 1) {
    write_out("     Only one stoichiometery greater than zero: no calculation needed");
  } else if (nneg > 1) {
    write_out("     Some stoichiometries less than zero: EoS calculation not possible");
  } else {
    // At least two phases are positive here, so first is a valid index. Comparing each positive
    // phase with this one is enough to show that they all share the same form, because equality
    // carries over from one to the next.
    const eos_type& f = m_eos.eos(first);
    for (int i = 1; i <= n_eos; ++i) {
      const eos_type& e = m_eos.eos(i);
      if (!(e.stoich > tiny)) continue;
      if (e.imodel != f.imodel) {
        write_out("     PV EoS of different forms: EoS calculation not valid");
        return false;
      }
    }
    for (int i = 1; i <= n_eos; ++i) {
      const eos_type& e = m_eos.eos(i);
      if (e.stoich > tiny && e.itherm != f.itherm) {
        write_out("     Thermal EoS of different forms: EoS calculation not valid");
        return false;
      }
    }
    for (int i = 1; i <= n_eos; ++i) {
      const eos_type& e = m_eos.eos(i);
      if (e.stoich > tiny && e.icross != f.icross) {
        write_out("     P-T cross terms of different forms: EoS calculation not valid");
        return false;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

// The composite is built in a local copy, printed, and appended to the list only after the user
// agrees, so a refusal or an answer of no leaves m_eos and n_eos as they were.
void run_mixeos() {
  if (!mixeos_allowed()) return;
  // Step 2.
  if (eosc.itherm == 6 || eosc.itherm == 8) {
    write_out("      Averaging of Einstein T is sum(xi*ThEin_i) for Reuss and Voigt");
  } else if (eosc.itherm == 7) {
    write_out("      Averaging of Debye T is sum(xi*TDebye_i) for Reuss and Voigt");
  } else {
    write_out(
        "      Thermal pressure not used, so no averaging of thermal parameters will be "
        "performed");
  }
  write_out_blank(1);
  // Only an explicit V selects Voigt; R is the default and is also taken for anything else.
  const bool reuss =
      tov_console::get_answer("     Input type of averaging: Reuss or Voigt", 'R', 'V', "R") != 'V';
  // Weights xi = stoich_i / sum of stoich; phases of weight 0 take no part.
  float total = 0.0f;
  for (int i = 1; i <= n_eos; ++i) total += m_eos.eos(i).stoich;
  tarn::darray<float> x(n_eos, 0.0f);
  // Stoichiometries of 1 and 3 give weights of 0.25 and 0.75, so only their ratio matters and not
  // their scale.
  for (int i = 1; i <= n_eos; ++i) x(i) = m_eos.eos(i).stoich / total;
  // Sum over the phases of xi f(phase i).
  auto sum = [&](auto f) {
    float s = 0.0f;
    // Phases of weight 0 are skipped rather than multiplied by 0, because f may divide by a
    // parameter that is 0 in an unused phase, and 0 times infinity would turn the whole sum into
    // NaN.
    for (int i = 1; i <= n_eos; ++i)
      if (x(i) != 0.0f) s += x(i) * f(m_eos.eos(i));
    return s;
  };
  // The index k is captured by value because the returned function outlives the call that made it.
  auto par = [](int k) { return [k](const eos_type& e) { return e.params(k); }; };
  auto mean = [&](int k) { return sum(par(k)); };
  // 1 / sum(xi / p_k,i), the constant-strain mean of a reciprocal quantity;
  // the common-form value when a phase's parameter is 0.
  auto reciprocal_mean = [&](int k, float fallback) {
    // The zero test comes before the sum so that no reciprocal of 0 is taken in this mean. With
    // equal weights and values of 100 and 300 the sum is 0.005 + 0.001667, which gives 150 and not
    // the plain mean of 200.
    for (int i = 1; i <= n_eos; ++i)
      if (x(i) != 0.0f && m_eos.eos(i).params(k) == 0.0f) return fallback;
    const float s = sum([k](const eos_type& e) { return 1.0f / e.params(k); });
    return s != 0.0f ? 1.0f / s : fallback;
  };
  // Step 3.
  eos_type mix = eosc;
  // The copy of eosc supplies the model choices and every field that is not overwritten below.
  mix.title = reuss ? "Composite Reuss bound EoS" : "Composite Voigt bound EoS";
  auto& q = mix.params;
  q(1) = mean(1);
  if (reuss) {
    // The bulk modulus comes from the mixture routine at the reference conditions of entry 1. It
    // weights by volume fraction, using the stoichiometries in the list; their common scale
    // cancels there.
    q(2) = calc_mbulk_reuss(m_eos.eos(1).pref, m_eos.eos(1).tref);
    const float k0 = q(2);
    // Derivatives of K are averaged as derivatives of the compliance 1/K, hence the division by
    // each K squared and the final factor k0 squared. For identical phases with K = 100 and K' = 4
    // this returns 10000 * 4 / 10000 = 4.
    q(3) = k0 * k0 * sum([](const eos_type& e) { return e.params(3) / (e.params(2) * e.params(2)); });
    const float kp = q(3);
    // These are the same models that are given order 4 further down.
    if (mix.imodel == 2 || mix.imodel == 4 || mix.imodel == 5) {
      q(4) = 2.0f * kp * kp / k0 + sum([](const eos_type& e) {
               return e.params(4) - 2.0f * e.params(3) * e.params(3) / e.params(2);
             });
    } else {
      // The zero replaces whatever value was copied from eosc.
      q(4) = 0.0f;
    }
    q(5) = mean(5);
    if (mix.icross == 1) {
      q(8) = k0 * k0 * sum([](const eos_type& e) { return e.params(8) / (e.params(2) * e.params(2)); });
    } else if (mix.icross == 2) {
      q(8) = mean(8);
      q(9) = mean(9);
    }
    for (int k = 10; k <= 19; ++k) q(k) = mean(k);
    const float g0 = reciprocal_mean(30, eosc.params(30));
    q(30) = g0;
    q(31) = g0 * g0 * sum([](const eos_type& e) { return e.params(31) / (e.params(30) * e.params(30)); });
    q(34) = g0 * g0 * sum([](const eos_type& e) { return e.params(34) / (e.params(30) * e.params(30)); });
    if (mix.ishear != 0) {
      write_out_blank(1);
      write_out(" ******Warning: the d2G/dP2 and d3G/dP3 terms have not been calculated");
      write_out_blank(1);
    }
  } else {
    // Parameter 1 is already set, and 10 is left out because it gets the reciprocal mean below.
    for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 11, 18, 19, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39})
      q(k) = mean(k);
    q(10) = reciprocal_mean(10, eosc.params(10));
  }
  // Step 4.
  mix.density0 = q(1) != 0.0f ? sum([](const eos_type& e) { return e.params(1) * e.density0; }) / q(1)
                              : 0.0f;
  if (mix.imodel == 1 || mix.imodel == 3 || mix.imodel == 7) mix.iorder = 3;
  if (mix.imodel == 2 || mix.imodel == 4 || mix.imodel == 5) mix.iorder = 4;
  // Step 5.
  tarn_eos::set_eos_names(mix);
  tarn_eos::set_eos_use(mix);
  korvan_data::output_eos(mix);
  tov_console::warning(
      "Check the values carefully because for some PV and some thermal models, they may not be "
      "correct");
  // Step 6.
  if (tov_console::get_answer_yn("     Do you want to keep this EoS", "Y") != 'Y') return;
  // m_eos.n is the room in the list and n_eos the number in use, so the list must grow before the
  // count is raised and the entry stored. The composite is a separate local object and is not
  // affected by the growth.
  if (n_eos >= m_eos.n) extend_mphase(n_eos + 1);
  ++n_eos;
  m_eos.eos(n_eos) = mix;
  list_meos();
}

}  // namespace mphase
