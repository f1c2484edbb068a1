#pragma once
// tarn_eos: the five-point central difference used by the numerical
// derivatives of the library, and the choice of its step.

#include <cmath>
#include <optional>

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

// The rounding of a five-point estimate of step h from single-precision
// samples of magnitude `size`, each within an ulp of its value.
inline float five_point_rounding(float size, float h) {
  return 1.5f * 1.1920929e-7f * std::fabs(size) / std::fabs(h);
}

// A derivative whose step was chosen by settled_derivative: found is false
// when no step gave a stencil without a refused sample; first is true when
// the first step stood.
struct settled_type {
  float d = 0.0f;
  bool found = false;
  bool first = false;
};

// The derivative at x of a function sampled in single precision by the
// five-point stencil of a step that holds it to single precision: the
// estimate of step h stands when that of step h/2 agrees with it (to 1e-5
// of the value, or within the rounding of the samples, of magnitude size);
// otherwise the step is halved until two successive estimates agree, and
// the Richardson extrapolation (16 d(h/2) - d(h)) / 15 of that pair is taken.
// A first step whose rounding alone exceeds 2e-4 of its estimate does not
// count as standing (first is false), whatever value is returned.
// Once the gap between successive estimates grows while it is within 16
// times the rounding of the samples, the rounding has overtaken the
// truncation error: the pair before stands (the estimate of the first step
// itself when that is the first pair, which then does not count as
// standing).  f(y) returns the sample
// at y, or nothing where the program refuses the state (or where it lies
// in another phase): a stencil that holds such a sample is halved too.  The
// samples x +- h of one step are the x +- 2h of the next.
template <class F>
settled_type settled_derivative(F f, float x, float h, float size, int halvings = 16) {
  settled_type r;
  std::optional<float> ym2, ym1, yp1, yp2;
  int n = 0;  // successive estimates of the current run, first step included
  bool from_first = true;  // the run started at the first step
  float d_prev = 0.0f, d_prev2 = 0.0f, gap_prev = 0.0f;
  bool first_fine = true;  // the first step's rounding is below 2e-4 of its estimate
  for (int k = 0; k <= halvings; ++k, h *= 0.5f) {
    if (!(std::fabs(h) > 0.0f)) break;
    if (n > 0) {
      ym2 = ym1;
      yp2 = yp1;
    } else {
      ym2 = f(x - 2.0f * h);
    }
    ym1 = ym2 ? f(x - h) : std::nullopt;
    yp1 = ym1 ? f(x + h) : std::nullopt;
    if (n == 0 && yp1) yp2 = f(x + 2.0f * h);
    if (!(ym2 && ym1 && yp1 && yp2)) {
      n = 0;
      from_first = false;
      continue;
    }
    const float d = (8.0f * (*yp1 - *ym1) + *ym2 - *yp2) / (12.0f * h);
    if (k == 0) first_fine = five_point_rounding(size, h) <= 2.0e-4f * std::fabs(d);
    r.found = true;
    r.d = d;
    if (n >= 1) {
      const float gap = std::fabs(d - d_prev);
      const float tolerance =
          five_point_rounding(size, 2.0f * h) + five_point_rounding(size, h);
      if (gap <= 1.0e-5f * std::fabs(d) + tolerance) {
        const bool first = from_first && n == 1;
        r.first = first && first_fine;
        r.d = first ? d_prev : d + (d - d_prev) / 15.0f;
        return r;
      }
      if (n >= 2 && !(gap < gap_prev) && gap <= 16.0f * tolerance) {
        r.d = from_first && n == 2 ? d_prev2 : d_prev + (d_prev - d_prev2) / 15.0f;
        return r;
      }
      gap_prev = gap;
    }
    d_prev2 = d_prev;
    d_prev = d;
    ++n;
  }
  return r;
}

// The derivative at x of a function sampled from one side of x only, for a
// point where every stencil about x holds a refused sample: the three-point
// one-sided difference (-3 f(x) + 4 f(x + h) - f(x + 2h)) / (2h) of steps h
// and h/2, Richardson-extrapolated as (4 d(h/2) - d(h)) / 3, above x, else
// below; the step is halved while a sample is refused.  Nothing when neither
// side gives one.
template <class F>
std::optional<float> one_sided_derivative(F f, float x, float h, int halvings = 16) {
  const std::optional<float> y0 = f(x);
  if (!y0) return std::nullopt;
  for (const float dir : {1.0f, -1.0f}) {
    float q = dir * std::fabs(h);
    for (int k = 0; k <= halvings && std::fabs(q) > 0.0f; ++k, q *= 0.5f) {
      const std::optional<float> y2 = f(x + 2.0f * q);
      const std::optional<float> y1 = y2 ? f(x + q) : std::nullopt;
      const std::optional<float> yh = y1 ? f(x + 0.5f * q) : std::nullopt;
      if (!yh) continue;
      const float d1 = (-3.0f * *y0 + 4.0f * *y1 - *y2) / (2.0f * q);
      const float d2 = (-3.0f * *y0 + 4.0f * *yh - *y1) / q;
      return (4.0f * d2 - d1) / 3.0f;
    }
  }
  return std::nullopt;
}

}  // namespace tarn_eos::detail
