// Direction labels a, b, c, [u v w] and (h k l).
#include "console/shell/tov_utilities.hpp"

namespace tov_utilities {

void read_axis(std::string_view, tarn_eos::axis_type& axis) { axis.ieos = -1; }
void ieos_from_axis(tarn_eos::axis_type& axis) { axis.ieos = -2; }

}  // namespace tov_utilities
