/*
 * Sets the SSE control register of the calling thread; on other targets the function does nothing.
 */
#include "numerics/float_mode.hpp"

#if defined(__SSE3__) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace tarn {

void set_flush_to_zero() {
#if defined(__SSE3__) || defined(__x86_64__)
  _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
  _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

}  // namespace tarn
