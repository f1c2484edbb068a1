#pragma once
// tarn_eos: the five-point central difference used by the numerical
// derivatives of the library, and the one-sided difference that keeps the
// points of a derivative next to a phase transition on the state's side.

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

// Next to a phase transition: true when the central stencil of step h at x
// cannot be used, because its step is below `smallest` (the transition is
// too close for a step that fits beside it) or because x - 2h or x + 2h lies
// outside the phase of the state.
template <class Phase>
bool outside_phase(float x, float h, float smallest, Phase in_phase) {
  return !(h >= smallest) || !in_phase(x - 2.0f * h) || !in_phase(x + 2.0f * h);
}

// The one-sided derivative at x of f: the slope at x of the cubic fitted by
// least squares to 41 samples evenly spread over x .. x + 4s, s = +-h
// towards the side that lies in the phase of the state (upwards on the
// transition line when the state's phase is above it).  The fit keeps the
// single-precision noise of the samples, which a one-sided difference
// formula multiplies, to about that of the central difference of step h.
// h is halved, at most ten times, until x + 4s lies in the phase.
template <class F, class Phase>
float one_sided_derivative(F f, float x, float h, Phase in_phase) {
  float s = h;
  for (int k = 0; k < 10; ++k, s *= 0.5f) {
    if (in_phase(x + 4.0f * s) && in_phase(x + s)) break;
    if (in_phase(x - 4.0f * s) && in_phase(x - s)) {
      s = -s;
      break;
    }
  }
  // Normal equations of y = c0 + c1 u + c2 u^2 + c3 u^3, u = (y - x) / 4s.
  constexpr int n = 41;
  double m[4][5] = {};
  for (int k = 0; k < n; ++k) {
    const double u = static_cast<double>(k) / (n - 1);
    const double y = f(x + 4.0f * s * static_cast<float>(u));
    const double pw[4] = {1.0, u, u * u, u * u * u};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) m[i][j] += pw[i] * pw[j];
      m[i][4] += pw[i] * y;
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 4; ++r) {
      if (r == i) continue;
      const double q = m[r][i] / m[i][i];
      for (int c = i; c < 5; ++c) m[r][c] -= q * m[i][c];
    }
  }
  return static_cast<float>(m[1][4] / m[1][1] / (4.0 * s));
}

}  // namespace tarn_eos::detail
