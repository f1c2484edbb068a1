// Loading a P-V-T data file: the data mode and the tables derived from it.
#include "shell/vexa_procedures.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_procedures {

void load_datafile(const std::optional<std::string>&) {}
void distrib_temperature() {}
void distrib_pressure() {}

}  // namespace vexa_procedures
