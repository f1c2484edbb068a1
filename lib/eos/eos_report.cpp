#include "eos/eos_report.hpp"
