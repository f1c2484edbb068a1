#include "console/shell/console_files.hpp"
