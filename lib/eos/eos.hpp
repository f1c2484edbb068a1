#pragma once
// tarn_eos: the equation-of-state library.

#include "eos/eos_data.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"
