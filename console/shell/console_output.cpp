#include "console/shell/console_output.hpp"
