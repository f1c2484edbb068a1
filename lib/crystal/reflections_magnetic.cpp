#include "crystal/reflections_lists.hpp"
