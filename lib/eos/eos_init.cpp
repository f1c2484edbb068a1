// tarn_eos: initialisers of a parameter set and of its blocks, and the list
// of sets.

#include "eos/eos_init.hpp"

#include <string>

#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

// Clearing a parameter: its variance and covariances become 0.
void clear_vcv(eos_type& eos, int i) {
  // Clearing row i and column i together keeps the matrix symmetric. Indices are 1-based, so j
  // runs to n_eospar inclusive.
  for (int j = 1; j <= n_eospar; ++j) {
    eos.vcv(i, j) = 0.0f;
    eos.vcv(j, i) = 0.0f;
  }
}

// Both ends are included: (8, 9) clears the rows and columns of parameters 8 and 9.
void clear_vcv(eos_type& eos, int first, int last) {
  for (int i = first; i <= last; ++i) clear_vcv(eos, i);
}

void set_factors(eos_type& eos, int first, int last, float f) {
  for (int i = first; i <= last; ++i) eos.factor(i) = f;
}

}  // namespace

// The order matters: the blank record comes first because it would wipe any later setting, and the
// oscillators come after the thermal model because they copy tref. An option not given leaves that
// model index as in the blank record.
void init_eos_type(eos_type& eos, std::optional<std::string_view> text,
                   std::optional<int> thermal, std::optional<int> transition,
                   std::optional<int> shear, std::optional<int> cross) {
  // 1. The blank record: texts blank, numbers 0, tref 298, factors 1; this
  // also releases the grid of the P-V-T table.
  eos = eos_type{};

  // 2. Linear set.
  eos.linear = text && tarn::upper(tarn::fit(*text, 3)) == "LIN";

  // 3. The P-V model (none) and its names.
  eos.iorder = 3;
  set_eos_names(eos);

  // 4. The values that differ from the blank record.
  for (int i = 1; i <= 4; ++i) eos.iuse(i) = 1;
  eos.params(1) = 1.0f;
  eos.params(2) = 10.0f;
  eos.params(3) = 4.0f;
  eos.params(5) = 1.0f;
  eos.stoich = 1.0f;

  // 5-8. Models given as options.
  if (thermal && *thermal >= -1) {
    // The index is stored first because the initialiser reads it from eos. A value above 8 passes
    // the test here but is put back to 0 there.
    eos.itherm = *thermal;
    init_eos_thermal(eos);
  }
  if (transition && *transition >= 0) {
    eos.itran = *transition;
    init_eos_transition(eos);
  }
  // Must follow the thermal step, which sets pthermaleos. With thermal 7 and cross 1,
  // init_eos_cross puts icross back to 0.
  if (cross && *cross >= 0) {
    eos.icross = *cross;
    init_eos_cross(eos);
  }
  // Only the index is stored, as init_eos_shear runs below whether or not the option was given.
  if (shear && *shear >= 0) eos.ishear = *shear;

  // 9.
  init_eos_shear(eos);
  init_eos_osc(eos, 3);
  init_eos_groupscales(eos);
  init_eos_angles(eos);
}

void init_eos_transition(eos_type& eos) {
  if (eos.itran < 0 || eos.itran > 3) eos.itran = 0;
  if (eos.itran == 0) {
    for (int i = 20; i <= 29; ++i) eos.params(i) = 0.0f;
    clear_vcv(eos, 20, 29);
  } else {
    // Defaults of parameters 20-27 for models 1, 2 and 3.
    constexpr float defaults[3][8] = {
        {1.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f},
        {1.0f, 800.0f, 100.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f},
        {1.0f, 800.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f},
    };
    // Model and parameter numbers are shifted to 0-based: itran 2 and i 21 read defaults[1][1],
    // which is 800.
    for (int i = 20; i <= 27; ++i) eos.params(i) = defaults[eos.itran - 1][i - 20];
  }
  set_transition_factors(eos);
  set_transition_names(eos);
  set_eos_use(eos);
}

void init_eos_thermal(eos_type& eos) {
  if (eos.itherm < -1 || eos.itherm > 8) eos.itherm = 0;
  eos.alphafactor = 100000.0f;
  set_thermal_factors(eos);
  // Both flags are cleared before the switch, so a model that does not set them cannot inherit
  // them from the previous one.
  eos.pthermaleos = false;
  eos.osc_allowed = false;
  switch (eos.itherm) {
    // Model -1 keeps tref and parameters 10-17 as they stood; the steps after the switch still
    // apply.
    case -1:
      break;
    case 0:
      eos.tref = 298.0f;
      eos.params(8) = 0.0f;
      for (int i = 10; i <= 17; ++i) eos.params(i) = 0.0f;
      clear_vcv(eos, 8);
      // The covariances run to 19 although the values stop at 17, because 18 and 19 get their
      // values after the switch for every model.
      clear_vcv(eos, 10, 19);
      break;
    case 1:
    case 2:
    case 3:
      eos.tref = 298.0f;
      break;
    case 4:
    case 5:
    case 6:
      eos.params(11) = 298.0f;
      // Salje low-T has its reference at 0 K, and it may not be moved.
      eos.tref = eos.itherm == 5 ? 0.0f : 298.0f;
      eos.tref_fixed = eos.itherm == 5;
      if (eos.itherm == 6) {
        eos.params(13) = 1.0f;
        eos.params(14) = 1.0f;
        eos.pthermaleos = true;
      }
      break;
    default:  // 7, 8
      eos.tref = 298.0f;
      eos.tref_fixed = false;
      eos.params(11) = 298.0f;
      eos.params(13) = 1.0f;
      eos.params(14) = 0.0f;
      eos.pthermaleos = true;
      eos.osc_allowed = true;
      break;
  }
  eos.params(18) = 1.0f;
  eos.params(19) = 0.0f;
  // Has to come after the switch, since it reads pthermaleos. Any change of thermal model
  // therefore also resets parameters 8 and 9.
  init_eos_cross(eos);
  // For models 7 and 8 existing oscillator settings are kept; for the others both blocks return to
  // defaults, using the tref just chosen.
  if (!eos.osc_allowed) init_eos_osc(eos, 3);
  set_thermal_names(eos);
  set_eos_use(eos);
}

void init_eos_shear(eos_type& eos) {
  if (eos.ishear < 0 || eos.ishear > 1) eos.ishear = 0;
  if (eos.ishear == 0) {
    eos.params(30) = huge_sp;  // an infinite shear modulus
    clear_vcv(eos, 30, 34);
  } else {
    eos.params(30) = 100.0f;
    for (int i = 31; i <= 34; ++i) eos.params(i) = 0.0f;
  }
  set_factors(eos, 30, 34, 1.0f);
  set_shear_names(eos);
  set_eos_use(eos);
}

void init_eos_cross(eos_type& eos) {
  if (eos.icross < 0 || eos.icross > 2) eos.icross = 0;
  if (eos.pthermaleos) eos.icross = 0;
  eos.params(8) = 0.0f;
  eos.params(9) = 0.0f;
  clear_vcv(eos, 8, 9);
  set_factors(eos, 8, 9, 1.0f);
  set_cross_names(eos);
  set_eos_use(eos);
}

void init_eos_osc(eos_type& eos, int which) {
  for (int k = 1; k <= 2; ++k) {
    // This range check precedes the skip, so both indices are corrected even when only one block
    // is reset.
    if (eos.iosc(k) < 0 || eos.iosc(k) > 2) eos.iosc(k) = 0;
    if (which != k && which != 3) continue;
    const int b = k == 1 ? 40 : 45;
    eos.params(b) = 0.0f;          // mode fraction
    // A copy of tref at this moment; a later change of tref does not reach it.
    eos.params(b + 1) = eos.tref;  // Debye or Einstein temperature
    eos.params(b + 2) = 1.0f;      // mode gamma
    eos.params(b + 3) = 0.0f;      // q
    eos.params(b + 4) = 0.0f;      // q-compromise switch
    clear_vcv(eos, b, b + 4);
    set_factors(eos, b, b + 4, 1.0f);
  }
  set_osc_names(eos);
  set_eos_use(eos);
}

void init_eos_groupscales(eos_type& eos) {
  for (int i = 50; i <= 59; ++i) {
    eos.params(i) = 1.0f;
    eos.factor(i) = 1.0f;
    eos.iuse(i) = 0;
  }
  clear_vcv(eos, 50, 59);
  set_par_name(eos, 50, "", "Not used");
  for (int g = 1; g <= 9; ++g) {
    // One character is enough because g stops at 9. Group 3 gives "Sca 3" at parameter 53.
    const std::string digit(1, static_cast<char>('0' + g));
    set_par_name(eos, 50 + g, "Sca " + digit, "Scale factor for data group " + digit);
  }
}

void init_eos_angles(eos_type& eos) {
  if (eos.iangle != 0 && eos.iangle != 1) eos.iangle = 0;
  eos.angle_poly.fill(0.0f);
  // With the other coefficients zero, only the order-0 term remains, so each angle is a constant
  // 90.
  for (int i = 1; i <= 3; ++i) eos.angle_poly(i, 0, 1) = 90.0f;
}

void allocate_eos_list(int n, eos_list_type& list) {
  // The old sets are released before the new ones are requested, so both are never held together
  // and a failed allocation leaves an empty list.
  list.eos = darray<eos_type>();
  const int count = n > 0 ? n : 0;
  list.n = 0;
  if (!allocate_or_report([&] { list.eos = darray<eos_type>(count); },
                          "Problems allocating memory for Eos_List_Type variable"))
    return;
  // The count is raised only once the array exists, so n does not promise sets that were not
  // allocated.
  list.n = count;
  for (int i = 1; i <= count; ++i) init_eos_type(list.eos(i));
}

void deallocate_eos_list(eos_list_type& list) {
  list.eos = darray<eos_type>();
  list.n = 0;
}

}  // namespace tarn_eos
