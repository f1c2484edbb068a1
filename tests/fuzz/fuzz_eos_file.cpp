// Fuzz target of the EoS parameter-file reader.  Besides surviving every
// input, a plain-text file that reads without error must be a fixed point after one
// pass: what the writer makes of the record reads back to the same text.
#include <cstdlib>
#include <sstream>

#include "eos/eos.hpp"
#include "fuzz_input.hpp"
#include "numerics/float_mode.hpp"

namespace {

std::string written(const tarn_eos::eos_type& eos) {
  std::ostringstream out;
  tarn_eos::write_eos_file(eos, out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarn::set_flush_to_zero();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = korvan_fuzz::scratch_name(".eos");
  korvan_fuzz::write_scratch(name, data, size);

  tarn_eos::eos_list_type list;
  tarn_eos::read_multiple_eos_file(name, list);
  tarn_eos::eos_type eos;
  tarn_eos::read_eos_file(name, eos);
  if (!tarn_eos::err_eos && korvan_fuzz::plain_text(data, size)) {
    const std::string once = written(eos);
    korvan_fuzz::write_scratch(name, reinterpret_cast<const std::uint8_t*>(once.data()),
                               once.size());
    tarn_eos::eos_type again;
    tarn_eos::read_eos_file(name, again);
    if (tarn_eos::err_eos || written(again) != once) std::abort();
  }
  std::remove(name.c_str());
  return 0;
}
