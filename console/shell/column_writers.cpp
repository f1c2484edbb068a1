// Number formatting of the console listings and the column writers.
#include "console/shell/tov_utilities.hpp"

namespace tov_utilities {}  // namespace tov_utilities
