// Directions between cell indices and Cartesian frames, small vector and
// matrix routines, number tests, searches of tabulated functions and the
// selection sorts of the console.
#include "console/shell/tov_utilities.hpp"

namespace tov_utilities {}  // namespace tov_utilities
