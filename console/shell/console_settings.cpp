#include "console/shell/console_settings.hpp"
