#pragma once
// Seeded synthetic P-V and P-K datasets and an independent weighted least
// squares in double precision, the reference for the fits of both
// programs' engines.  The equations are the closed forms of the published
// models, written here without the library:
//   Birch (1947) third-order pressure and bulk modulus;
//   the fourth-order Tait equation of Holland & Powell (2011), eq. 3;
//   a Landau spontaneous volume strain es = aL (Ptr - P)^betaL below Ptr
//   (Carpenter et al. 1998), V = Vh (1 + es);
//   a linear set as the cube of its length, with M0 = 3 K0 and M' = 3 K'.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace reference_fits {

// A 64-bit linear congruential generator (Knuth's MMIX constants) and
// Box-Muller normal deviates: the same numbers on every platform.
struct seeded_noise {
  std::uint64_t state;
  explicit seeded_noise(std::uint64_t seed) : state(seed) {}
  double uniform() {
    state = 6364136223846793005ULL * state + 1442695040888963407ULL;
    return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
  }
  double normal() {
    const double u1 = uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }
};

// ---- closed forms, double precision -----------------------------------------

inline double bm3_pressure(double v, double v0, double k0, double kp) {
  const double f = (std::pow(v0 / v, 2.0 / 3.0) - 1.0) / 2.0;
  return 3.0 * k0 * f * std::pow(1.0 + 2.0 * f, 2.5) * (1.0 + 1.5 * (kp - 4.0) * f);
}

inline double bm3_modulus(double v, double v0, double k0, double kp) {
  const double f = (std::pow(v0 / v, 2.0 / 3.0) - 1.0) / 2.0;
  return k0 * std::pow(1.0 + 2.0 * f, 2.5) *
         (1.0 + (3.0 * kp - 5.0) * f + 13.5 * (kp - 4.0) * f * f);
}

// The root of a decreasing (or increasing) function g on [lo, hi] by bisection.
inline double bisect(const std::function<double(double)>& g, double lo, double hi) {
  double glo = g(lo);
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    const double gm = g(mid);
    if ((gm > 0.0) == (glo > 0.0)) {
      lo = mid;
      glo = gm;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

inline double bm3_volume(double p, double v0, double k0, double kp) {
  return bisect([&](double v) { return bm3_pressure(v, v0, k0, kp) - p; }, 0.5 * v0, 1.2 * v0);
}

// The pressure at which BM3 has the modulus k.
inline double bm3_pressure_at_modulus(double k, double v0, double k0, double kp) {
  return bisect(
      [&](double p) { return bm3_modulus(bm3_volume(p, v0, k0, kp), v0, k0, kp) - k; }, -0.2 * k0,
      0.5 * k0);
}

// Holland & Powell (2011) fourth-order Tait pressure.
inline double tait_pressure(double v, double v0, double k0, double kp, double kpp) {
  const double a = (1.0 + kp) / (1.0 + kp + k0 * kpp);
  const double b = kp / k0 - kpp / (1.0 + kp);
  const double c = (1.0 + kp + k0 * kpp) / (kp * kp + kp - k0 * kpp);
  return (std::pow((v / v0 + a - 1.0) / a, -1.0 / c) - 1.0) / b;
}

inline double tait_volume(double p, double v0, double k0, double kp, double kpp) {
  const double a = (1.0 + kp) / (1.0 + kp + k0 * kpp);
  const double b = kp / k0 - kpp / (1.0 + kp);
  const double c = (1.0 + kp + k0 * kpp) / (kp * kp + kp - k0 * kpp);
  return v0 * (1.0 - a * (1.0 - std::pow(1.0 + b * p, -c)));
}

// BM3 with a pressure-only Landau transition, the low-symmetry phase below
// Ptr: the volume at P, and the pressure at V by bisection.
struct landau {
  double ptr, al, betal;
  double strain(double p) const { return p < ptr ? al * std::pow(ptr - p, betal) : 0.0; }
  double volume(double p, double v0, double k0, double kp) const {
    return bm3_volume(p, v0, k0, kp) * (1.0 + strain(p));
  }
  double pressure(double v, double v0, double k0, double kp, double a) const {
    landau l{ptr, a, betal};
    return bisect([&](double p) { return l.volume(p, v0, k0, kp) - v; }, -0.2 * k0, 0.5 * k0);
  }
};

// ---- data files --------------------------------------------------------------

// One datum: P and its esd, the fitted quantity X (volume, length or modulus)
// and its esd.
struct datum {
  double p, sigp, x, sigx;
};

// A data file of the program's format: title, units, the data kind line of
// moduli, "Format P sigP <quantity> sigma".
inline std::string data_file_text(const std::string& title, const std::vector<datum>& data,
                                  const std::string& quantity, bool moduli) {
  std::ostringstream out;
  out << "Title " << title << "\nPScale GPa\n";
  out << (quantity == "a" ? "LScale A\n" : "VScale A^3\n");
  if (moduli) out << "DATATYPE MODULI ISOTHERMAL\n";
  out << "Format P sigP " << quantity << " sig" << quantity << "\n";
  out.setf(std::ios::fixed);
  for (const datum& d : data) {
    out.precision(5);
    out << "  " << d.p << "  " << d.sigp << "  ";
    out.precision(6);
    out << d.x << "  " << d.sigx << "\n";
  }
  return out.str();
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The data rounded as the file holds them (5 decimals of P, 6 of X).
inline std::vector<datum> as_written(std::vector<datum> data) {
  for (datum& d : data) {
    d.p = std::round(d.p * 1e5) / 1e5;
    d.x = std::round(d.x * 1e6) / 1e6;
  }
  return data;
}

// ---- weighted least squares ---------------------------------------------------

// The model: the calculated pressure of datum i at the parameters a.
using pressure_model = std::function<double(const datum&, int i, const std::vector<double>& a)>;

struct wls_result {
  std::vector<double> value, esd;
  std::vector<std::vector<double>> vcv;
  double chi2 = 0.0;  // weighted chi-square per degree of freedom
  bool converged = false;
};

// Gauss-Newton (Levenberg-Marquardt damped) on the pressure residuals,
// weights 1/(sigP^2 + dPx^2), dPx = P(X + sigX) - P(X) when by_x (the
// effective variance), else 1/sigP^2.  Weights that depend on the
// parameters are those of the parameters reached, as in an engine that
// recalculates them every cycle: each outer pass minimises with the weights
// of the parameters of its start, until the parameters no longer change.
// The statistics are at the final parameters; the esds are scaled by the
// chi-square when it exceeds 1.
inline wls_result weighted_fit(const std::vector<datum>& data, const pressure_model& model,
                               std::vector<double> a, bool by_x) {
  const std::size_t n = data.size();
  const std::size_t m = a.size();
  std::vector<double> w(n);
  auto weigh = [&](const std::vector<double>& p) {
    for (std::size_t i = 0; i < n; ++i) {
      double var = data[i].sigp * data[i].sigp;
      if (by_x) {
        datum shifted = data[i];
        shifted.x += data[i].sigx;
        const double dp =
            model(shifted, static_cast<int>(i), p) - model(data[i], static_cast<int>(i), p);
        var += dp * dp;
      }
      w[i] = 1.0 / var;
    }
  };
  auto weight = [&](std::size_t i, const std::vector<double>&) { return w[i]; };
  auto chi_sum = [&](const std::vector<double>& p) {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double r = data[i].p - model(data[i], static_cast<int>(i), p);
      s += weight(i, p) * r * r;
    }
    return s;
  };
  auto normal = [&](const std::vector<double>& p, std::vector<std::vector<double>>& nm,
                    std::vector<double>& rhs) {
    nm.assign(m, std::vector<double>(m, 0.0));
    rhs.assign(m, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      const double w = weight(i, p);
      const double r = data[i].p - model(data[i], static_cast<int>(i), p);
      std::vector<double> d(m);
      for (std::size_t k = 0; k < m; ++k) {
        std::vector<double> hi = p, lo = p;
        const double h = 1e-6 * (std::fabs(p[k]) > 1e-3 ? std::fabs(p[k]) : 1e-3);
        hi[k] += h;
        lo[k] -= h;
        d[k] = (model(data[i], static_cast<int>(i), hi) - model(data[i], static_cast<int>(i), lo)) /
               (2.0 * h);
      }
      for (std::size_t k = 0; k < m; ++k) {
        rhs[k] += w * d[k] * r;
        for (std::size_t l = 0; l < m; ++l) nm[k][l] += w * d[k] * d[l];
      }
    }
  };
  // Gauss-Jordan inverse.
  auto inverse = [&](std::vector<std::vector<double>> a2) {
    std::vector<std::vector<double>> inv(m, std::vector<double>(m, 0.0));
    for (std::size_t k = 0; k < m; ++k) inv[k][k] = 1.0;
    for (std::size_t c = 0; c < m; ++c) {
      std::size_t piv = c;
      for (std::size_t r = c + 1; r < m; ++r)
        if (std::fabs(a2[r][c]) > std::fabs(a2[piv][c])) piv = r;
      std::swap(a2[c], a2[piv]);
      std::swap(inv[c], inv[piv]);
      const double d = a2[c][c];
      for (std::size_t l = 0; l < m; ++l) {
        a2[c][l] /= d;
        inv[c][l] /= d;
      }
      for (std::size_t r = 0; r < m; ++r) {
        if (r == c) continue;
        const double f = a2[r][c];
        for (std::size_t l = 0; l < m; ++l) {
          a2[r][l] -= f * a2[c][l];
          inv[r][l] -= f * inv[c][l];
        }
      }
    }
    return inv;
  };

  wls_result out;
  for (int outer = 0; outer < (by_x ? 60 : 1); ++outer) {
    weigh(a);
    const std::vector<double> start = a;
    double lambda = 1e-3;
    double s = chi_sum(a);
    bool done = false;
    for (int cycle = 0; cycle < 200 && !done; ++cycle) {
      std::vector<std::vector<double>> nm;
      std::vector<double> rhs;
      normal(a, nm, rhs);
      bool taken = false;
      for (int tries = 0; tries < 30 && !taken; ++tries) {
        auto damped = nm;
        for (std::size_t k = 0; k < m; ++k) damped[k][k] *= 1.0 + lambda;
        const auto inv = inverse(damped);
        std::vector<double> trial = a;
        for (std::size_t k = 0; k < m; ++k)
          for (std::size_t l = 0; l < m; ++l) trial[k] += inv[k][l] * rhs[l];
        const double st = chi_sum(trial);
        if (std::isfinite(st) && st <= s) {
          const double drop = s - st;
          a = trial;
          s = st;
          lambda = std::max(lambda / 10.0, 1e-12);
          taken = true;
          if (drop <= 1e-13 * s) done = true;
        } else {
          lambda *= 10.0;
        }
      }
      if (!taken) done = true;
    }
    double moved = 0.0;
    for (std::size_t k = 0; k < m; ++k)
      moved = std::max(moved, std::fabs(a[k] - start[k]) / (std::fabs(a[k]) + 1e-30));
    out.converged = done;
    if (moved < 1e-12) break;
  }
  weigh(a);
  const double s = chi_sum(a);
  std::vector<std::vector<double>> nm;
  std::vector<double> rhs;
  normal(a, nm, rhs);
  const auto inv = inverse(nm);
  out.chi2 = s / static_cast<double>(n - m);
  const double f = out.chi2 > 1.0 ? out.chi2 : 1.0;
  out.value = a;
  out.esd.resize(m);
  out.vcv.assign(m, std::vector<double>(m, 0.0));
  for (std::size_t k = 0; k < m; ++k) {
    out.esd[k] = std::sqrt(f * inv[k][k]);
    for (std::size_t l = 0; l < m; ++l) out.vcv[k][l] = f * inv[k][l];
  }
  return out;
}

// The weighted chi-square per degree of freedom of the data at the
// parameters a (nref refined), weights by sigP only.
inline double chi2_at(const std::vector<datum>& data, const pressure_model& model,
                      const std::vector<double>& a, std::size_t nref) {
  double s = 0.0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const double r = data[i].p - model(data[i], static_cast<int>(i), a);
    s += r * r / (data[i].sigp * data[i].sigp);
  }
  return s / static_cast<double>(data.size() - nref);
}

}  // namespace reference_fits
