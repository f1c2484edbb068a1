#pragma once
// eos_anneal: starting values of an EoS by simulated annealing with adaptive
// step lengths (Corana, Marchesi, Martini & Ridella 1987, ACM TOMS 13, 262,
// in the SIMANN form of Goffe, Ferrier & Rogers 1994), driven by the
// universal random number generator RANMAR (Marsaglia, Zaman & Tsang 1990,
// Stat. Prob. Lett. 9, 35).  All reals are single precision.
//
// The parameter vector x of the cost functions holds, in this order: V0 (or
// L0); K0 and K' when imodel > 0; parameters 10, 11 (itherm 1, 3-6), or 10,
// 11, 12 (itherm 2), or 11, 18 (itherm 7, 8); parameter 8 (icross 1), or 8,
// 9 (icross 2).

#include <functional>
#include <string>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace eos_anneal {

// ---- The generator ----------------------------------------------------------
// Its state lives for the whole run; until a valid seeding it holds that of
// the seeds 1802 and 9373.
namespace detail {
tarn::farray<float, 97> seeded_table(int ij, int kl);
}
inline tarn::farray<float, 97> u = detail::seeded_table(1802, 9373);
inline float cc = 362436.0f / 16777216.0f;
inline float cd = 7654321.0f / 16777216.0f;
inline float cm = 16777213.0f / 16777216.0f;
inline int i97 = 97;
inline int j97 = 33;

// Seeds the generator; seeds outside 0..31328 and 0..30081 change nothing.
void rmarin(int ij, int kl);
// The next number of the sequence, in [0, 1).
float ranmar();

// ---- The search ---------------------------------------------------------------
// A cost function, called as fcn(n, x, eos, f) with x(1..n); it sets f.
using cost_function =
    std::function<void(int n, tarn::aview<const float> x, const tarn_eos::eos_type& eos, float& f)>;

// The explanation of the last status 1, 2 or 3 of sa (blank after status 0).
inline std::string sa_mess;

// Looks for the x inside lb..ub with the smallest cost (the largest with
// max), as Corana et al.: rt temperature reduction factor, eps termination
// tolerance, ns trial cycles between step-length adjustments, nt
// adjustments between temperature reductions, neps stage-end costs compared
// at termination, maxevl most cost evaluations, c step-variation factors,
// iprint unused, iseed1 / iseed2 the seeds, t the temperature and vm the
// step lengths (both changed in place).  On return xopt and fopt are the
// best point and its cost, nacc the accepted trials, nfcnev the evaluations,
// nobds the trial coordinates drawn outside the bounds, and ier 0 (normal
// end; x = xopt), 1 (evaluation limit; x the current point), 2 (start
// outside the bounds), 3 (t not positive) or 4 (stopped through
// sa_progress; x = xopt); with 2 and 3 no cost is
// evaluated.  eos is passed unchanged to every call of fcn.
void sa(const cost_function& fcn, int n, tarn::aview<float> x, const tarn_eos::eos_type& eos,
        bool max, float rt, float eps, int ns, int nt, int neps, int maxevl,
        tarn::aview<const float> lb, tarn::aview<const float> ub, tarn::aview<const float> c,
        int iprint, int iseed1, int iseed2, float& t, tarn::aview<float> vm,
        tarn::aview<float> xopt, float& fopt, int& nacc, int& nfcnev, int& nobds, int& ier);

// Called, when set, after each cost evaluation of sa: the evaluations done
// and the most allowed.  When it returns true the search ends with status
// 4, x and xopt the best point found so far and fopt its cost.
inline std::function<bool(int done, int most)> sa_progress;

// ---- Presets of the annealing settings (vexa_parameters::sa_cond) ------------
void sa_default_conditions();
// For a set with a thermal model.
void sa_therm_conditions();

// ---- Cost functions of the five pages -----------------------------------------
// The sum of squared misfits between the observed and the calculated volume
// (cost_volume), cell edge (cost_a, cost_b, cost_c) or length of a direction
// [uvw] / d-spacing of a plane (hkl) (cost_d), over the observations in use
// of the data group of the page's current EoS tab (all when it has none).  A
// trial at which the library fails costs the largest float on the volume
// and edge pages; on the d-spacing page it enlarges that observation's term.
void cost_volume(int n, tarn::aview<const float> x, const tarn_eos::eos_type& eos, float& f);
void cost_a(int n, tarn::aview<const float> x, const tarn_eos::eos_type& eos, float& f);
void cost_b(int n, tarn::aview<const float> x, const tarn_eos::eos_type& eos, float& f);
void cost_c(int n, tarn::aview<const float> x, const tarn_eos::eos_type& eos, float& f);
void cost_d(int n, tarn::aview<const float> x, const tarn_eos::eos_type& eos, float& f);

}  // namespace eos_anneal
