// tarn_eos: observations and datasets.

#include "eos/eos_data.hpp"

#include <string_view>
#include <utility>

namespace tarn_eos {

void init_eos_data_type(eos_data_type& obs) {
  const int xtype = obs.xtype;
  obs = eos_data_type{};
  obs.xtype = xtype;
}

namespace {
constexpr std::string_view alloc_message = "Problems allocating memory for Eos_Data_List_Type variable";
}

void allocate_eos_data_list(int n, eos_data_list_type& dat) {
  // The old observations go before the new array is requested, so the two never coexist; if the
  // allocation fails, the list stays empty with n = 0.
  dat.eosd = darray<eos_data_type>();
  const int count = n > 0 ? n : 0;
  dat.n = 0;
  if (allocate_or_report([&] { dat.eosd = darray<eos_data_type>(count); }, alloc_message))
    dat.n = count;
}

void deallocate_eos_data_list(eos_data_list_type& dat) {
  dat.eosd = darray<eos_data_type>();
  dat.n = 0;
}

void copy_eos_data_list(const eos_data_list_type& source, eos_data_list_type& target) {
  // Copying a list onto itself must stop here, since the next step would empty the source.
  if (&source == &target) return;
  deallocate_eos_data_list(target);
  // A failed copy is confined to this local: target then has no observations but keeps its old
  // header fields.
  eos_data_list_type copy;
  if (allocate_or_report([&] { copy = source; }, alloc_message)) target = std::move(copy);
}

void set_xdatatypes(tarn::barray<int, 0, 2>& flags, const eos_data_list_type& dat,
                    bool used_only) {
  flags.fill(0);
  // The smaller bound keeps the index inside the array: n = 5 with 3 elements scans 3.
  const int n = dat.n < dat.eosd.size() ? dat.n : dat.eosd.size();
  for (int i = 1; i <= n; ++i) {
    const eos_data_type& obs = dat.eosd(i);
    if (used_only && obs.iuse != 1) continue;
    if (obs.xtype >= 0 && obs.xtype <= 2) flags(obs.xtype) = 1;
  }
}

}  // namespace tarn_eos
