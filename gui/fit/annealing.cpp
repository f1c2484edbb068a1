// The annealing search, its random number generator and the presets of the
// annealing settings.
#include <cmath>

#include "fit/eos_anneal.hpp"
#include "shell/vexa_parameters.hpp"

namespace eos_anneal {

namespace detail {

// RANMAR seeding, Marsaglia & Zaman: 97 numbers of 24 bits from a lagged
// Fibonacci generator (i, j, k) combined with a congruential one (l).
tarn::farray<float, 97> seeded_table(int ij, int kl) {
  int i = (ij / 177) % 177 + 2;
  int j = ij % 177 + 2;
  int k = (kl / 169) % 178 + 1;
  int l = kl % 169;
  tarn::farray<float, 97> table;
  for (int ii = 1; ii <= 97; ++ii) {
    float s = 0.0f;
    float t = 0.5f;
    for (int jj = 1; jj <= 24; ++jj) {
      const int m = (((i * j) % 179) * k) % 179;
      i = j;
      j = k;
      k = m;
      l = (53 * l + 1) % 169;
      if ((l * m) % 64 >= 32) s = s + t;
      t = 0.5f * t;
    }
    table(ii) = s;
  }
  return table;
}

}  // namespace detail

void rmarin(int ij, int kl) {
  if (ij < 0 || ij > 31328 || kl < 0 || kl > 30081) return;
  u = detail::seeded_table(ij, kl);
  cc = 362436.0f / 16777216.0f;
  cd = 7654321.0f / 16777216.0f;
  cm = 16777213.0f / 16777216.0f;
  i97 = 97;
  j97 = 33;
}

float ranmar() {
  float uni = u(i97) - u(j97);
  if (uni < 0.0f) uni = uni + 1.0f;
  u(i97) = uni;
  i97 = i97 - 1;
  if (i97 == 0) i97 = 97;
  j97 = j97 - 1;
  if (j97 == 0) j97 = 97;
  cc = cc - cd;
  if (cc < 0.0f) cc = cc + cm;
  uni = uni - cc;
  if (uni < 0.0f) uni = uni + 1.0f;
  return uni;
}

void sa(const cost_function& fcn, int n, tarn::aview<float> x, const tarn_eos::eos_type& eos,
        bool max, float rt, float eps, int ns, int nt, int neps, int maxevl,
        tarn::aview<const float> lb, tarn::aview<const float> ub, tarn::aview<const float> c,
        int /*iprint*/, int iseed1, int iseed2, float& t, tarn::aview<float> vm,
        tarn::aview<float> xopt, float& fopt, int& nacc, int& nfcnev, int& nobds, int& ier) {
  // Step 1
  rmarin(iseed1, iseed2);
  nacc = 0;
  nobds = 0;
  nfcnev = 0;
  ier = 99;
  tarn::darray<float> xp(n);
  tarn::darray<int> nacp(n);
  tarn::darray<float> fstar(neps > 1 ? neps : 1, 1.0e20f);
  for (int i = 1; i <= n; ++i) xopt(i) = x(i);
  sa_mess.clear();

  // Step 2
  if (t <= 0.0f) {
    sa_mess = " The initial Temperature is not positive. Please reset de variable t.";
    ier = 3;
    return;
  }

  // Step 3: a start on a bound is inside.
  for (int i = 1; i <= n; ++i)
    if (x(i) > ub(i) || x(i) < lb(i)) {
      sa_mess = "The starting values are outside the bounds. Please check values!";
      ier = 2;
      return;
    }

  // Step 4: the search always maximises; a cost to be made smallest is
  // negated.
  float f = 0.0f;
  fcn(n, tarn::aview<const float>(x), eos, f);
  if (!max) f = -f;
  nfcnev = 1;
  fopt = f;
  fstar(1) = f;

  for (;;) {
    // Step 5: one temperature stage.
    for (int m = 1; m <= nt; ++m) {
      for (int j = 1; j <= ns; ++j) {
        for (int h = 1; h <= n; ++h) {
          // A trial move of coordinate h; a coordinate outside its bounds
          // is drawn again uniformly between them.
          for (int i = 1; i <= n; ++i) {
            if (i == h)
              xp(i) = x(i) + (ranmar() * 2.0f - 1.0f) * vm(i);
            else
              xp(i) = x(i);
            if (xp(i) < lb(i) || xp(i) > ub(i)) {
              xp(i) = lb(i) + (ub(i) - lb(i)) * ranmar();
              nobds = nobds + 1;
            }
          }
          float fp = 0.0f;
          fcn(n, tarn::aview<const float>(xp), eos, fp);
          if (!max) fp = -fp;
          nfcnev = nfcnev + 1;
          if (nfcnev >= maxevl) {
            sa_mess =
                " Too many function evaluations; consider increase Maxevl or EPS,\r\n or "
                "decreasing NT or RT";
            if (!max) fopt = -fopt;
            ier = 1;
            return;
          }

          // Metropolis acceptance: uphill always, downhill with
          // probability exp((fp - f)/t).
          const bool uphill = fp >= f;
          bool accept = uphill;
          if (!uphill) {
            const float p = std::exp((fp - f) / t);
            accept = ranmar() < p;
          }
          if (accept) {
            for (int i = 1; i <= n; ++i) x(i) = xp(i);
            f = fp;
            nacc = nacc + 1;
            nacp(h) = nacp(h) + 1;
            if (uphill && fp > fopt) {
              for (int i = 1; i <= n; ++i) xopt(i) = xp(i);
              fopt = fp;
            }
          }
          if (sa_progress && sa_progress(nfcnev, maxevl)) {
            sa_mess = " Stopped by the user: the best point so far is kept";
            for (int i = 1; i <= n; ++i) x(i) = xopt(i);
            if (!max) fopt = -fopt;
            ier = 4;
            return;
          }
        }
      }

      // Step lengths towards an acceptance ratio between 0.4 and 0.6.
      for (int i = 1; i <= n; ++i) {
        const float ratio = static_cast<float>(nacp(i)) / static_cast<float>(ns);
        if (ratio > 0.6f)
          vm(i) = vm(i) * (1.0f + c(i) * (ratio - 0.6f) / 0.4f);
        else if (ratio < 0.4f)
          vm(i) = vm(i) / (1.0f + c(i) * ((0.4f - ratio) / 0.4f));
        if (vm(i) > ub(i) - lb(i)) vm(i) = ub(i) - lb(i);
      }
      for (int i = 1; i <= n; ++i) nacp(i) = 0;
    }

    // Step 6: the end when the last neps stage-end costs agree with each
    // other and with the best within eps.
    fstar(1) = f;
    bool quit = fopt - fstar(1) <= eps;
    for (int i = 1; i <= neps; ++i)
      if (std::fabs(f - fstar(i)) > eps) quit = false;
    if (quit) {
      for (int i = 1; i <= n; ++i) x(i) = xopt(i);
      ier = 0;
      if (!max) fopt = -fopt;
      return;
    }

    // Step 7
    t = rt * t;
    for (int i = neps; i >= 2; --i) fstar(i) = fstar(i - 1);
    f = fopt;
    for (int i = 1; i <= n; ++i) x(i) = xopt(i);
  }
}

void sa_default_conditions() { vexa_parameters::sa_cond = {10.0f, 0.85f, 0.01f, 2000, 30, 50}; }

void sa_therm_conditions() { vexa_parameters::sa_cond = {10.0f, 0.85f, 0.05f, 1500, 30, 50}; }

}  // namespace eos_anneal
