/*
 * Supplies one empty set of catalogue tables, built on first call.
 */
#include "kit/catalogue.hpp"

namespace winkit {
const catalogue_tables& compiled_catalogue() {
  static const catalogue_tables empty{};
  return empty;
}
}  // namespace winkit
