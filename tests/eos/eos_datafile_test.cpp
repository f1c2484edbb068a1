#include "eos/eos.hpp"

#include <gtest/gtest.h>
