// Fuzz target of the EoS parameter-file reader.  Besides surviving every
// input, a plain-text file that reads without error must settle after one
// rewrite: from then on what the writer makes of the record reads back to
// the same text.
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
    // The first rewrite may still change: a blank direction is written
    // "Direction = Unknown" and reads back as that word, and a parameter 8
    // that the input described but did not use is written without its
    // description and then read as an old-layout cross term.  From then on
    // the text must stay as it is.
    const auto reread = [](const std::string& file, std::string& error) {
      tarn_eos::eos_type again;
      tarn_eos::read_eos_file(file, again);
      if (tarn_eos::err_eos) error = "err_eos: " + tarn_eos::err_eos_mess;
      return written(again);
    };
    korvan_fuzz::check_settles(name, written(eos), reread);
  }
  std::remove(name.c_str());
  return 0;
}
