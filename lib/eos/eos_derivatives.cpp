// tarn_eos: least-squares derivatives of the calculated pressure.

#include "eos/eos_derivatives.hpp"

namespace tarn_eos {

deriv_vector deriv_partial_p_numeric(float, float, const eos_type&, int, std::string_view) {
  return {};
}
float deriv_partial_p_scales(float, float, const eos_type&, int, int) { return 0.0f; }
deriv_vector deriv_partial_p_analytic(float, float, const eos_type&) { return {}; }
deriv_vector deriv_partial_p(float, float, const eos_type&, int, std::string_view) { return {}; }

}  // namespace tarn_eos
