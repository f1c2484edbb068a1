// tarn_eos: validity checks of parameter sets.

#include "eos/eos_checks.hpp"

namespace tarn_eos {

void check_scales(const eos_type&, const eos_data_list_type*) {}
void eosparams_check(eos_type&) {}
void physical_check(const eos_type&, std::optional<float>, std::optional<float>,
                    std::optional<float>) {}
void pveos_check(const eos_type&, float, float, float, bool) {}

}  // namespace tarn_eos
