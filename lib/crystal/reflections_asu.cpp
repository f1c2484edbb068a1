#include "crystal/reflections_asu.hpp"
