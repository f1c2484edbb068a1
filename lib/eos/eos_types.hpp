#pragma once
// tarn_eos: the records of the equation-of-state library and its error and
// warning state.
//
// Texts of declared length are stored cut to that length, without trailing
// blanks (tarn::cut); a blank text is empty.  Parameters are numbered 1..59 as
// in every table, file and report of the suite:
//   1-4 V0, K0, K', K''    5 Z (APL)        8-9 P-T cross terms
//   10-19 thermal block (18 gamma0, 19 q)   20-29 transition block
//   30-34 shear            40-44, 45-49 extra oscillators 1 and 2
//   50 not used            51-59 scale factors of data groups 1-9

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numerics/arrays.hpp"
#include "numerics/math_general.hpp"

namespace tarn_eos {

using tarn::barray3;
using tarn::darray;
using tarn::darray3;
using tarn::farray;
using tarn::fmatrix;

// The smallest normal and the largest finite single-precision numbers: a
// magnitude below tiny_sp counts as zero, huge_sp stands for an absent or
// unlimited value (an infinite shear modulus, an absent oscillator).
inline constexpr float tiny_sp = 1.1754944e-38f;
inline constexpr float huge_sp = 3.4028235e38f;

inline constexpr int n_eospar = 59;  // number of parameters of a set

// Library error and warning state.  No routine clears it on success: callers
// call init_err_eos before a calculation and test the flags after it.
inline bool err_eos = false;
inline std::string err_eos_mess;   // at most 256 characters
inline bool warn_eos = false;
inline std::string warn_eos_mess;  // at most 256 characters

void init_err_eos();
// Sets the flag and the message (cut to 256 characters).
void set_err_eos(std::string_view message);
void set_warn_eos(std::string_view message);
// Appends " called from <routine>" (the text given) to the error message,
// unless the message names that caller already: a stale error passed
// through the same routines again names each of them once.
void append_err_eos_caller(std::string_view caller);

// Runs one call of a sequence so that an error raised before it is kept: the
// call may clear the state or raise an error of its own; the first error of
// the sequence stays in err_eos.
template <class F>
auto keep_error(F&& call) {
  const bool had = err_eos;
  std::string mess = had ? err_eos_mess : std::string();
  auto result = call();
  if (had) {
    err_eos = true;
    err_eos_mess = std::move(mess);
  }
  return result;
}

namespace detail {
// The error and warning state on entry to a search that clears the state at
// every cycle (the volume at a pressure or at a modulus).  restore() puts
// back what was raised before the search (by the thermal model at T, or left
// by an earlier call), joined by " And " to anything the search raised.
struct saved_eos_state {
  bool err = err_eos;
  std::string err_mess = err_eos_mess;
  bool warn = warn_eos;
  std::string warn_mess = warn_eos_mess;

  void restore() const;
  // Puts back exactly the state on entry.
  void put_back() const;
};

// The error state of the library and of the Debye function's module.
struct call_state {
  bool clear = true;  // no flag raised and no message: the strings are not used
  bool err = false;
  std::string err_mess;
  bool warn = false;
  std::string warn_mess;
  bool mathgen = false;
  std::string mathgen_mess;

  void take();
  void put_back() const;
  bool is_current() const;
  bool operator==(const call_state& other) const;
};

// Whether the library's error state and the Debye function's are clear: no
// flag raised, no message.
inline bool state_is_clear() {
  return !err_eos && !warn_eos && !tarn_math_general::err_mathgen && err_eos_mess.empty() &&
         warn_eos_mess.empty() && tarn_math_general::err_mathgen_mess.empty();
}
}  // namespace detail

// Runs an allocation; when memory runs out it sets err_eos with the message
// and returns false.
template <class F>
bool allocate_or_report(F&& allocate, std::string_view message) {
  try {
    allocate();
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  set_err_eos(message);
  return false;
}

namespace detail {
inline farray<float, n_eospar> all_ones() {
  farray<float, n_eospar> f;
  f.fill(1.0f);
  return f;
}
}  // namespace detail

// A tabulated P-V-T grid: ptv(i, j, 1..3) holds the pressure, temperature and
// volume of pressure row i and temperature column j.
struct pvt_table {
  int np = 0;
  int nt = 0;
  float pmin = 0.0f;
  float pmax = 1.0e6f;
  float tmin = 0.0f;
  float tmax = 1.0e6f;
  darray3<float> ptv;
  friend bool operator==(const pvt_table&, const pvt_table&) = default;
};

// One EoS parameter set.  The member values are the blank record from which
// init_eos_type starts; a usable default set comes from init_eos_type.
struct eos_type {
  std::string title;                 // 80
  std::string system;                // 20
  std::string pmodel;                // 15
  std::string tmodel;                // 20
  std::string tranmodel;             // 15
  std::string shearmodel;            // 15
  std::string crossmodel;            // 15
  farray<std::string, 2> oscmodel;   // 25 each
  farray<std::string, n_eospar> parname;     // 5 each
  farray<std::string, n_eospar> parcomment;  // 50 each
  std::string pscale_name;           // 15
  std::string vscale_name;           // 15
  farray<std::string, 20> comment;   // 120 each
  std::string savedate;              // 120
  std::string direction;             // 32
  int imodel = 0;    // -1 P-T-V table, 0 none, 1-7 analytic P-V models
  int iorder = 0;    // 2, 3 or 4
  bool linear = false;
  int itherm = 0;    // -1 table, 0 none, 1-8 thermal models
  int itran = 0;     // 0 none, 1-3 Landau transitions
  int ishear = 0;    // 0 none, 1 polynomial
  int icross = 0;    // 0 none, 1 linear dK/dT, 2 Helffrich-Connolly
  int iangle = 0;    // 1: the record holds angle polynomials
  farray<int, 2> iosc;               // 0 none, 1 Debye, 2 Einstein
  farray<int, n_eospar> iuse;        // 0 unused, 1 refinable, 2 fixed, 3 implied
  float pref = 0.0f;
  float tref = 298.0f;
  float stoich = 0.0f;
  float density0 = 0.0f;
  bool tref_fixed = false;
  bool pthermaleos = false;
  bool osc_allowed = false;
  farray<bool, 3> allowed_orders;    // orders 2, 3, 4
  farray<float, n_eospar> params;
  farray<float, n_eospar> esd;
  float wchi2 = 0.0f;
  float delpmax = 0.0f;
  farray<int, 4> iwt;
  farray<int, n_eospar> iref;
  farray<float, n_eospar> factor = detail::all_ones();
  float alphafactor = 100000.0f;
  farray<float, n_eospar> shift;
  fmatrix<float, n_eospar, n_eospar> vcv;
  barray3<float, 1, 3, 0, 3, 1, 3> angle_poly;
  pvt_table table;

  friend bool operator==(const eos_type&, const eos_type&) = default;
};

// A counted list of parameter sets, eos(1..n).
struct eos_list_type {
  int n = 0;
  darray<eos_type> eos;
};

// One observation.  xtype: 0 cell parameters or volume, 1 isothermal
// modulus, 2 adiabatic modulus (then v holds the modulus).
struct eos_data_type {
  int iuse = 0;
  farray<int, 5> igrp;
  int xtype = 0;
  float t = 298.0f;
  float p = 0.0f;
  float v = 0.0f;
  farray<float, 3> cell;
  farray<float, 3> ang;
  float sigt = 0.0f;
  float sigp = 0.0f;
  float sigv = 0.0f;
  farray<float, 3> sigcell;
  farray<float, 3> sigang;
  friend bool operator==(const eos_data_type&, const eos_data_type&) = default;
};

// A dataset: eosd(1..n) are the observations in use (eosd may hold more).
// ic_dat(4..21) flag the data-file columns T, SIGT, P, ... SIGGA.
struct eos_data_list_type {
  std::string title;        // 80
  std::string system;       // 40
  int n = 0;
  farray<int, 22> ic_dat;
  std::string pscale_name;  // 15
  std::string vscale_name;  // 15
  std::string lscale_name;  // 15
  darray<eos_data_type> eosd;
  friend bool operator==(const eos_data_list_type&, const eos_data_list_type&) = default;
};

}  // namespace tarn_eos
