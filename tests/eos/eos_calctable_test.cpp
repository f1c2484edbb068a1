#include "eos/eos_calctable.hpp"

#include <gtest/gtest.h>
