#pragma once
// isomeke: the engine of the ISOMEKE sub-menu: an isotropic host and an
// isotropic inclusion, each a volume EoS; isomekes through a reference point,
// inclusion pressures under the elastic relaxation models, and the isomeke
// foot from a measured inclusion pressure.  Pressures are in the units of the
// two sets, temperatures in kelvin.

#include <string>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace isomeke {

inline tarn_eos::eos_type eoshost;
inline tarn_eos::eos_type eosinc;
inline bool loadhost = false;
inline bool loadinc = false;
inline bool eosgo = false;
inline std::string eosinfo;           // 200
inline bool err_isomeke = false;
inline std::string err_isomeke_mess;  // 256
inline const tarn::barray<std::string, 0, 5> relax_names{
    {"None", "Pure Zhang", "Linear elastic", "Full Iso P*", "Full Iso Pend", "Exact"}};
// 1/V of host and inclusion at the current reference point.
inline float vhfactor = 0.0f;
inline float vifactor = 0.0f;

// True when the status text of a search reports success ("ok", any case).
bool status_ok(const std::string& status);

// Rebuilds eosinfo and eosgo from the two sets.
void check_eos_isomeke();

// The pressure at t (p: start in, result out) and the temperature at p
// (t: start in, result out) where host and inclusion have the same volume
// relative to the factors.
void isomeke_solve(float t, float& p, int& ncycle, std::string& status);
void isomeke_solve_t(float p, float& t, int& ncycle, std::string& status);

// The isomeke pressure at t, and temperature at p, through (p0, t0).
void calc_isomeke_p(float p0, float t0, float t, float& p, std::string& status,
                    const float* pstart = nullptr);
void calc_isomeke_t(float p0, float t0, float p, float& t, std::string& status);

// The isomeke through (p0, t0) from tmin to tmax: rows pt(i, 1) P, pt(i, 2) T,
// texts(i) the status of each row, n rows filled.
void calc_isomeke(float p0, float t0, float& tmin, float& tmax, float& tstep,
                  tarn::dmatrix<float>& pt, int& n, tarn::darray<std::string>& texts);

// The shear modulus of a host set at (p, t), effectively infinite (huge_sp)
// for a set without shear model or with a modulus not above zero; the
// second form is that of the engine's host.
float shear_modulus_or_rigid(float p, float t, const tarn_eos::eos_type& host);
float host_shear(float p, float t);

// Inclusion pressure without relaxation after the host goes from piso to
// pend at t, and under relaxation model irelax (0-5).
float calc_pinc_decompress(float piso, float pend, float t);
float calc_pinc_relaxed(float piso, float pend, float t, float pthermo, int irelax);
// (Kinc(pi, t) - Khost(ph, t))/(Kinc(pi, t) + 4 Ghost(ph, t)/3).
float k21(float ph, float pi, float t);

// Results of all six models: results(m + 1, c) for model m, column c.
using inclusion_results = tarn::fmatrix<float, 6, 7>;
void calc_inclusion_pressures(float ptrap, float ttrap, float pend, float t, float& piso,
                              inclusion_results& results);

// The isomeke foot at (pend, t) for a known Pthermo, and for a measured
// inclusion pressure under model 3, 4 or 5.
float calc_isomeke_foot(float pend, float t, float pthermo);
float calc_isomeke_foot_iter(float pend, float t, float pinc, int irelax);

}  // namespace isomeke
