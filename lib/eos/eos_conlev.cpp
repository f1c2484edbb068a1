// tarn_eos: confidence ellipses.

#include "eos/eos_conlev.hpp"

namespace tarn_eos {

void calc_conlev(const eos_type&, int, int, int, tarn::mview<float>, int& n) { n = 0; }
void write_info_conlev(const eos_type&, int, int, int, std::ostream*) {}
void write_data_conlev(tarn::mview<const float>, int, std::ostream*) {}

}  // namespace tarn_eos
