// placeholder
#include "crystal/crystal_settings.hpp"
