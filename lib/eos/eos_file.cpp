#include "eos/eos_file.hpp"
