/*
 * Cold failure path of the bounds checks: the message goes to stderr, then abort ends the program
 * without unwinding.
 */
#include "numerics/arrays.hpp"

#include <cstdio>
#include <cstdlib>

namespace tarn {

void index_error(long index, long extent, const char* what) {
  std::fprintf(stderr, "Index %ld outside 1..%ld of %s\n", index, extent, what);
  std::abort();
}

// Takes the lower bound too, since barray and barray3 indices need not start at 1.
void range_error(long index, long lo, long hi, const char* what) {
  std::fprintf(stderr, "Index %ld outside %ld..%ld of %s\n", index, lo, hi, what);
  std::abort();
}

}  // namespace tarn
