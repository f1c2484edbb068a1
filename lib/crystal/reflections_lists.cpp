// tarn_reflections_utilities: the error state of the reflection utilities,
// reflection lists, their listing, and every non-absent reflection of a box.

#include "crystal/reflections_lists.hpp"

namespace tarn_reflections_utilities {

void init_err_refl() {
  err_refl = false;
  err_refl_mess.clear();
}

void set_err_refl(std::string_view message) {
  err_refl = true;
  err_refl_mess = std::string(message.substr(0, 150));
}

void init_reflist(reflection_list_type& list, std::optional<int> n) {
  list = reflection_list_type{};
  if (!n) return;
  list.count = *n;
  if (*n > 0) list.reflections.resize(*n);
}

}  // namespace tarn_reflections_utilities
