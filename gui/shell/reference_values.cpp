// Reference values per data group: estimates of Vo, ao, bo, co and do.
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_dialog_data {

bool linearfit(int, const float*, const float*, const float*, float&, float&, float&, float&) {
  return false;
}
void define_v0(const std::string&, std::optional<float>) {}
void calc_vec_d() {}
void define_d0_uvw(const std::string&, std::optional<float>) {}

}  // namespace vexa_dialog_data
