#include "console/shell/main_menu.hpp"
