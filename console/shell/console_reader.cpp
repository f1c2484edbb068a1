#include "console/shell/console_reader.hpp"
