#include "eos/eos_datafile.hpp"
