// placeholder
#include "crystal/reflections_utilities.hpp"
