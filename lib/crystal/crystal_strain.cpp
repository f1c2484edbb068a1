// placeholder
#include "crystal/crystal_strain.hpp"
