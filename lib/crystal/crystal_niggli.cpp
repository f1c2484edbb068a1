#include "crystal/crystal_niggli.hpp"
