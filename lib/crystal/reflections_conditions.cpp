#include "crystal/reflections_conditions.hpp"
