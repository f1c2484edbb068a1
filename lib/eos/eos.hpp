#pragma once
// tarn_eos: the equation-of-state library.

#include "eos/eos_data.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_normpressure.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_ptvtable.hpp"
#include "eos/eos_temperature.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
