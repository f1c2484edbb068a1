#include "console/shell/console_io.hpp"
