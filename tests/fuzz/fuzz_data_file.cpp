// Fuzz target of the P-V-T data-file reader.  Besides surviving every input,
// a plain-text file that reads without error must give a file that the
// reader takes back, and the text the writer makes must settle.  The reader
// refuses numbers beyond the single-precision range, but values made from
// them (a volume from huge cell edges) can still overflow, which no data
// file can hold; such datasets are left out of that test.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "eos/eos.hpp"
#include "fuzz_input.hpp"
#include "numerics/float_mode.hpp"

namespace {

std::string written(const tarn_eos::eos_data_list_type& dat) {
  std::ostringstream out;
  tarn_eos::write_eos_datafile(dat, out);
  return out.str();
}

bool all_finite(const tarn_eos::eos_data_list_type& dat) {
  for (int i = 1; i <= dat.n; ++i) {
    const tarn_eos::eos_data_type& o = dat.eosd(i);
    for (const float x : {o.t, o.p, o.v, o.sigt, o.sigp, o.sigv})
      if (!std::isfinite(x)) return false;
    for (int k = 1; k <= 3; ++k)
      for (const float x : {o.cell(k), o.ang(k), o.sigcell(k), o.sigang(k)})
        if (!std::isfinite(x)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarn::set_flush_to_zero();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = korvan_fuzz::scratch_name(".dat");
  korvan_fuzz::write_scratch(name, data, size);

  tarn_eos::eos_data_list_type dat;
  tarn_eos::read_eos_datafile(name, dat);
  if (!tarn_eos::err_eos && dat.n > 0 && all_finite(dat) && korvan_fuzz::plain_text(data, size)) {
    // The first rewrite may still change: a crystal system derived from
    // the cells is written out, and reading it back imposes its
    // constraints.  From then on the text must stay as it is.
    const auto reread = [](const std::string& file, std::string& error) {
      tarn_eos::eos_data_list_type again;
      tarn_eos::read_eos_datafile(file, again);
      if (tarn_eos::err_eos) error = "err_eos: " + tarn_eos::err_eos_mess;
      return written(again);
    };
    korvan_fuzz::check_settles(name, written(dat), reread);
  }
  std::remove(name.c_str());
  return 0;
}
