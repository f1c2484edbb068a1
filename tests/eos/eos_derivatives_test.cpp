#include <gtest/gtest.h>

#include "eos/eos.hpp"
