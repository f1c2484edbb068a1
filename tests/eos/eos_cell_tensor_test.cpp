#include "eos/eos_cell_tensor.hpp"

#include <gtest/gtest.h>
