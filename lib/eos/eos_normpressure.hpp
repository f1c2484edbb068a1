#pragma once
// tarn_eos: the finite strain f and the normalised pressure F of data and of
// a parameter set, for the finite-strain models Birch-Murnaghan (Eulerian
// strain), Vinet and Natural Strain; F is 0 for every other model.

#include "eos/eos_types.hpp"

namespace tarn_eos {

struct kpp_searches_type;

// F of a datum at strain f and pressure p for P-V model imodel (0 for
// f <= 0).
float normpressure_p(float f, float p, int imodel);
// The same formulas at any strain but 0, also on the expanded side (f < 0,
// P < 0), where F is as well defined; 0 at f = 0, where it is not.
float normpressure_f(float f, float p, int imodel);

// F and f of a datum of volume (length) v, reference v0 and pressure p; the
// outputs that are given are written.
void ffcal_dat(float v, float v0, float p, const eos_type& eos, float* fn = nullptr,
               float* f = nullptr);
// The same with esds of v, v0 and p, giving the esds of F and f.
void ffcal_dat_esd(float v, float sigv, float v0, float sigv0, float p, float sigp,
                   const eos_type& eos, float& fn, float& sigfn, float& f, float& sigf);

// f of volume (length) v relative to the volume of the set at P = 0 and t.
float strain_eos(float v, float t, const eos_type& eos);
// F of the set at strain f and temperature t.  With searches, the volume
// searches of K'' at the volume at P = 0 are those kept for the set's table
// (kpp_cal with searches).
float normpressure_eos(float f, float t, const eos_type& eos,
                       kpp_searches_type* searches = nullptr);
// F and f of the set at pressure p and temperature t.
void ffcal_eos(float p, float t, const eos_type& eos, float& fn, float& f,
               kpp_searches_type* searches = nullptr);

// The pressure of the point (f, F): the inverse of normpressure_p.
float pressure_f(float fn, float f, const eos_type& eos);

}  // namespace tarn_eos
