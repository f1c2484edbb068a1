#include "crystal/crystal_cell_io.hpp"
