#pragma once
// tarn_eos: the five-point central difference used by the numerical
// derivatives of the library.

namespace tarn_eos::detail {

// [8 (f(x+h) - f(x-h)) + f(x-2h) - f(x+2h)] / (12 h), sampled from x - 2h
// upwards.
template <class F>
float five_point(F f, float x, float h) {
  const float ym2 = f(x - 2.0f * h);
  const float ym1 = f(x - h);
  const float yp1 = f(x + h);
  const float yp2 = f(x + 2.0f * h);
  return (8.0f * (yp1 - ym1) + ym2 - yp2) / (12.0f * h);
}

}  // namespace tarn_eos::detail
