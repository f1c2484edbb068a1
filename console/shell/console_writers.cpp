// Writers of cells, matrices, tensors and isolines.
#include "console/shell/console_writers.hpp"

namespace tov_console {}  // namespace tov_console
