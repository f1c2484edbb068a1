#include "crystal/crystal_displacement.hpp"
