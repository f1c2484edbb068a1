// Fortran edit-descriptor output: number editing and the format interpreter.
#include "numerics/fortran_format.hpp"

#include "numerics/fortran_format_parse.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tarn {
namespace {

__extension__ typedef unsigned __int128 u128;

// ---------------------------------------------------------------------------
// Exact decimal digits.  A positive finite double is m * 2^q with integer m;
// its value scaled by 10^k is rounded to an integer in 128-bit arithmetic when
// that fits, and by glibc's exact printf otherwise.  Exact ties go to the even
// digit, as gfortran prints by default.

constexpr int max_pow5 = 27;  // 5^27 < 2^63

constexpr std::uint64_t pow5(int k) {
  std::uint64_t p = 1;
  for (int i = 0; i < k; ++i) p *= 5;
  return p;
}

constexpr u128 pow10_128(int k) {
  u128 p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

constexpr int max_digits128 = 38;  // 10^38 < 2^128

int bit_width128(u128 x) {
  auto hi = static_cast<std::uint64_t>(x >> 64);
  return hi ? 64 + std::bit_width(hi) : std::bit_width(static_cast<std::uint64_t>(x));
}

struct binary_value {
  std::uint64_t m = 0;  // odd, or 0 for zero
  int q = 0;
};

// Sign, exponent and fraction taken from the bits, so that denormals are exact
// whatever the floating-point mode.
binary_value decompose(double a) {
  auto bits = std::bit_cast<std::uint64_t>(a);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  binary_value v;
  if (biased == 0) {
    v.m = frac;
    v.q = -1074;
  } else {
    v.m = frac | (std::uint64_t{1} << 52);
    v.q = biased - 1075;
  }
  if (v.m != 0) {
    int tz = std::countr_zero(v.m);
    v.m >>= tz;
    v.q += tz;
  }
  return v;
}

bool is_zero_bits(double a) { return (std::bit_cast<std::uint64_t>(a) << 1) == 0; }

// float to double keeping denormals, which a conversion under
// denormals-are-zero would turn into zero.
double widen(float f) {
  auto bits = std::bit_cast<std::uint32_t>(f);
  if ((bits & 0x7f800000u) != 0 || (bits & 0x007fffffu) == 0) return static_cast<double>(f);
  double mag = std::ldexp(static_cast<double>(bits & 0x007fffffu), -149);
  return (bits & 0x80000000u) ? -mag : mag;
}

// p * 2^-s rounded to an integer, ties to even.
u128 shift_round(u128 p, int s) {
  if (s > 127) return 0;  // p < 2^117, so the value is below one half
  u128 n = p >> s;
  u128 rem = p & ((u128{1} << s) - 1);
  u128 half = u128{1} << (s - 1);
  if (rem > half || (rem == half && (n & 1))) ++n;
  return n;
}

// round(v * 10^k), ties to even; false when 128 bits do not suffice.
bool scaled_round(binary_value v, int k, u128& n) {
  if (v.m == 0) {
    n = 0;
    return true;
  }
  if (k > max_pow5 || k < -max_pow5) return false;
  u128 p = v.m;
  if (k >= 0) {
    p *= pow5(k);
    int s = v.q + k;
    if (s >= 0) {
      if (bit_width128(p) + s > 127) return false;
      n = p << s;
    } else {
      n = shift_round(p, -s);
    }
    return true;
  }
  u128 den = pow5(-k);
  int s = v.q + k;  // v * 10^k = m * 2^s / 5^-k
  if (s >= 0) {
    if (bit_width128(p) + s > 127) return false;
    p <<= s;
  } else {
    if (bit_width128(den) - s > 126) return false;
    den <<= -s;
  }
  n = p / den;
  u128 rem2 = 2 * (p % den);
  if (rem2 > den || (rem2 == den && (n & 1))) ++n;
  return true;
}

std::string to_decimal(u128 n) {
  constexpr std::uint64_t chunk = 10'000'000'000'000'000'000ULL;  // 10^19
  char buf[48];
  char* end = buf + sizeof buf;
  char* p = end;
  while (n >= chunk) {
    auto low = static_cast<std::uint64_t>(n % chunk);
    n /= chunk;
    for (int i = 0; i < 19; ++i) {
      *--p = static_cast<char>('0' + low % 10);
      low /= 10;
    }
  }
  auto high = static_cast<std::uint64_t>(n);
  do {
    *--p = static_cast<char>('0' + high % 10);
    high /= 10;
  } while (high != 0);
  return std::string(p, end);
}

// a printed by glibc with %.*f (fixed) or %.*e: exact, ties to even.
std::string printed(double a, int precision, bool fixed) {
  char small[128];
  int len = fixed ? std::snprintf(small, sizeof small, "%.*f", precision, a)
                  : std::snprintf(small, sizeof small, "%.*e", precision, a);
  if (len < 0) return "0";
  if (len < static_cast<int>(sizeof small)) return std::string(small, static_cast<std::size_t>(len));
  std::vector<char> big(static_cast<std::size_t>(len) + 1);
  if (fixed)
    std::snprintf(big.data(), big.size(), "%.*f", precision, a);
  else
    std::snprintf(big.data(), big.size(), "%.*e", precision, a);
  return std::string(big.data(), static_cast<std::size_t>(len));
}

// Digits of round(a * 10^d) for a >= 0, without leading zeros ("0" for zero).
std::string fixed_digits(double a, int d) {
  u128 n;
  if (scaled_round(decompose(a), d, n)) return to_decimal(n);
  const std::string s = printed(a, d, true);
  std::string digits;
  digits.reserve(s.size());
  for (char c : s)
    if (detail::is_digit(c) && !(digits.empty() && c == '0')) digits += c;
  return digits.empty() ? "0" : digits;
}

// D significant digits of a > 0 and the exponent x with a ~ 0.DIGITS * 10^x.
void scientific_digits(double a, int digits_wanted, std::string& digits, int& x) {
  const int D = digits_wanted;
  binary_value v = decompose(a);
  if (D <= max_digits128 - 1) {
    int e2 = v.q + std::bit_width(v.m) - 1;  // 2^e2 <= a < 2^(e2+1)
    int e10 = (e2 * 78913) >> 18;             // floor(e2 log10 2): e10 or e10 - 1 exactly
    const u128 top = pow10_128(D);
    for (int attempt = 0; attempt < 2; ++attempt) {
      u128 n;
      if (!scaled_round(v, D - 1 - e10, n)) break;
      if (n > top) {
        ++e10;
        continue;
      }
      if (n == top) {  // rounded up to the next power of ten
        digits.assign(static_cast<std::size_t>(D), '0');
        digits[0] = '1';
        x = e10 + 2;
      } else {
        digits = to_decimal(n);
        x = e10 + 1;
      }
      return;
    }
  }
  const std::string s = printed(a, D - 1, false);
  std::size_t epos = s.find('e');
  digits.clear();
  for (std::size_t i = 0; i < epos; ++i)
    if (detail::is_digit(s[i])) digits += s[i];
  x = std::atoi(s.c_str() + epos + 1) + 1;
}

// ---------------------------------------------------------------------------
// Field assembly.

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

std::string right_adjust(const std::string& s, int w) {
  if (static_cast<int>(s.size()) >= w) return s;
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// NaN and infinities as gfortran writes them in any real edit.
std::string infnan(double v, int w) {
  bool neg = std::signbit(v);
  if (std::isnan(v)) return w == 0 ? "NaN" : w < 3 ? stars(w) : right_adjust("NaN", w);
  if (w == 0) return neg ? "-Inf" : "Inf";
  if (neg) return w < 4 ? stars(w) : right_adjust(w < 9 ? "-Inf" : "-Infinity", w);
  return w < 3 ? stars(w) : right_adjust(w < 8 ? "Inf" : "Infinity", w);
}

// A number "int.frac..." right-adjusted in w; its leading "0" is dropped when
// it does not fit, and always for w = 0 (minimal width), as gfortran does.
std::string fit_number(bool neg, std::string body, bool optional_zero, int w) {
  std::string text = neg ? "-" : "";
  if (optional_zero && (w == 0 || static_cast<int>(text.size() + body.size()) > w)) body.erase(0, 1);
  text += body;
  if (w == 0) return text;
  if (static_cast<int>(text.size()) > w) return stars(w);
  return right_adjust(text, w);
}

// 10^k for k = 0..308 as std::pow gives it, worked out once.
double pow10_double(int k) {
  static const std::array<double, 309> table = [] {
    std::array<double, 309> t{};
    for (int i = 0; i < 309; ++i) t[static_cast<std::size_t>(i)] = std::pow(10.0, i);
    return t;
  }();
  return table[static_cast<std::size_t>(k)];
}

// The Fw.d field of round(|value| 10^d) = n, as fixed_digits and fit_number
// build it, assembled in one buffer: the digits with a leading zero before
// the point when there are no integer digits (dropped when the field has no
// room for it, and for w = 0), right-adjusted in w.  Here d <= max_pow5,
// so that the text has at most 39 + 28 + 2 characters.
std::string fixed_field(bool neg, u128 n, int d, int w) {
  char digits[48];
  char* const digits_end = digits + sizeof digits;
  char* first = digits_end;
  constexpr u128 max64 = ~std::uint64_t{0};
  while (n > max64) {
    *--first = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  }
  auto low = static_cast<std::uint64_t>(n);
  do {
    *--first = static_cast<char>('0' + static_cast<int>(low % 10));
    low /= 10;
  } while (low != 0);
  const auto ud = static_cast<std::size_t>(d);
  std::size_t nd = static_cast<std::size_t>(digits_end - first);
  char text[96];
  std::size_t len = 0;
  if (neg) text[len++] = '-';
  // integer digits, or the optional 0
  const std::size_t int_digits = nd > ud ? nd - ud : 0;
  const std::size_t body = (int_digits > 0 ? int_digits : 1) + 1 + ud;
  const bool optional_zero = d > 0 && int_digits == 0;
  const bool drop_zero = optional_zero && (w == 0 || static_cast<int>(len + body) > w);
  if (int_digits > 0) {
    for (std::size_t i = 0; i < int_digits; ++i) text[len++] = first[i];
    first += int_digits;
    nd -= int_digits;
  } else if (!drop_zero) {
    text[len++] = '0';
  }
  text[len++] = '.';
  for (std::size_t i = nd; i < ud; ++i) text[len++] = '0';
  for (std::size_t i = 0; i < nd; ++i) text[len++] = first[i];
  if (w == 0) return std::string(text, len);
  const auto uw = static_cast<std::size_t>(w);
  if (len > uw) return stars(w);
  std::string field(uw, ' ');
  std::copy(text, text + len, field.begin() + static_cast<std::ptrdiff_t>(uw - len));
  return field;
}

// Exponent part: E+dd up to 99, +ddd up to 999 (letter dropped); Ee gives e digits.
bool exponent_text(int x, int e, char letter, std::string& out) {
  int ax = x < 0 ? -x : x;
  char sign = x < 0 ? '-' : '+';
  char digits[16];
  auto r = std::to_chars(digits, digits + sizeof digits, ax);
  std::string dstr(digits, r.ptr);
  if (e > 0) {
    if (static_cast<int>(dstr.size()) > e) return false;
    out = std::string(1, letter) + sign + std::string(static_cast<std::size_t>(e) - dstr.size(), '0') + dstr;
    return true;
  }
  if (ax <= 99) {
    out = std::string(1, letter) + sign + (ax < 10 ? "0" : "") + dstr;
    return true;
  }
  if (ax <= 999) {
    out = std::string(1, sign) + dstr;
    return true;
  }
  return false;
}

// Ew.d (letter 'E') and Dw.d (letter 'D').
std::string edit_exp(double v, int w, int d, int e, char letter) {
  if (w < 1 || d < 1 || e < 0) return stars(w);
  if (!std::isfinite(v)) return infnan(v, w);
  bool neg = std::signbit(v);
  std::string digits;
  int x = 0;
  if (is_zero_bits(v))
    digits.assign(static_cast<std::size_t>(d), '0');
  else
    scientific_digits(std::fabs(v), d, digits, x);
  std::string exp;
  if (!exponent_text(x, e, letter, exp)) return stars(w);
  return fit_number(neg, "0." + digits + exp, true, w);
}

// gfortran's choice between F and E forms for Gw.d, computed in the precision
// of the value (T), so that REAL(4) and REAL(8) values switch where it does.
template <class T>
T power_of_ten(int k) {
  T r = 1;
  for (int i = 0; i < (k >= 0 ? k : -k); ++i) r *= 10;
  return k >= 0 ? r : static_cast<T>(1.0) / r;
}

double to_double(double v) { return v; }
double to_double(float v) { return widen(v); }

template <class T>
std::string edit_g_real(T value, int w, int d, int e) {
  if (w < 1 || d < 0 || e < 0) return stars(w);
  const double v = to_double(value);
  if (!std::isfinite(v)) return infnan(v, w);
  if (d == 0) return stars(w);  // Ew.0: not a valid output form
  const T m = std::fabs(value);
  const bool zero = is_zero_bits(v);
  const T r = static_cast<T>(0.5);
  const T exp_d = power_of_ten<T>(d);
  const T r_sc = 1 - r / exp_d;
  volatile T temp = static_cast<T>(0.1 * r_sc);
  if (!zero && (m < temp || r >= exp_d - m)) return edit_exp(v, w, d, e, 'E');
  int low = 0, high = d + 1, mid = 0, lbound = 0, ubound = d + 1;
  while (low <= high) {
    mid = (low + high) / 2;
    temp = power_of_ten<T>(mid - 1) * r_sc;
    if (m < temp) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      high = mid - 1;
    } else if (m > temp) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      low = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  int npad = e <= 0 ? 4 : e + 2;
  if (npad >= w) npad = w - 1;
  int fd = zero ? d - 1 : d + 1 - mid;
  std::string f = edit_f(v, w - npad, fd);
  if (f[0] == '*') return stars(w);
  return f + std::string(static_cast<std::size_t>(npad), ' ');
}

std::string edit_l(bool value, int w) {
  return right_adjust(value ? "T" : "F", w);
}

// ---------------------------------------------------------------------------
// Format strings.

using op = detail::format_op;
using node = detail::format_node;

// The edits the writer accepts beyond those the parser checks: Iw.m with m
// up to w, Dw.d and Ew.d with d at least 1, an exponent width Ee at least 1.
bool writable(const node& n) {
  if (n.kind != op::data) return true;
  switch (n.edit) {
    case 'I': return n.w <= 0 || n.e <= n.w;
    case 'D': return n.d >= 1;
    case 'E': return n.d >= 1 && n.e != 0;
    case 'S':
    case 'G': return n.e != 0;
    default: return true;
  }
}

// One record being written.  gfortran holds X and TR moves back until the
// next write, so moves at the end of a record add nothing to it; a T or TL
// that follows such a pending move lands max(target + (record length - end
// of the last write), pending distance), which is what gfortran prints.
// Two tab moves in a row after a left tab are erratic in gfortran; here the
// second moves to its target.
struct record_writer {
  std::vector<std::string> records;
  std::string rec;
  int pos = 0;
  int used = 0;  // end of the last write, or where a left tab moved to

  void put(const std::string& s) {
    if (static_cast<int>(rec.size()) < pos) rec.resize(static_cast<std::size_t>(pos), ' ');
    rec.replace(static_cast<std::size_t>(pos), std::min(s.size(), rec.size() - static_cast<std::size_t>(pos)), s);
    pos += static_cast<int>(s.size());
    used = pos;
  }
  void tab_to(int target, bool left_relative) {
    int pending = pos - used;
    int p = target;
    if (pending > 0 && !(left_relative && used == 0))
      p = std::max(target + static_cast<int>(rec.size()) - used, pending);
    if (p < used) used = p;
    pos = p;
  }
  void end_record() {
    records.push_back(std::move(rec));
    rec.clear();
    pos = used = 0;
  }
};

// The text of one item under one data edit; false when they do not suit.
bool edit_item(const node& n, const fvalue& item, std::string& out) {
  const int w = n.w;
  const int e = n.e < 0 ? 0 : n.e;  // no Ee: the default exponent form
  if (const auto* b = std::get_if<bool>(&item)) {
    if (n.edit != 'L' && n.edit != 'G') return false;
    out = edit_l(*b, w);
    return true;
  }
  if (const auto* s = std::get_if<std::string>(&item)) {
    if (n.edit != 'A' && n.edit != 'G') return false;
    out = edit_a(*s, w);
    return true;
  }
  if (n.edit == 'A' || n.edit == 'L') return false;
  long long ival = 0;
  bool is_int = true;
  if (const auto* i = std::get_if<int>(&item))
    ival = *i;
  else if (const auto* ll = std::get_if<long long>(&item))
    ival = *ll;
  else
    is_int = false;
  if (n.edit == 'I') {
    if (!is_int) return false;
    out = edit_i(ival, w, n.e);
    return true;
  }
  if (n.edit == 'G') {
    if (is_int)
      out = edit_i(ival, w);
    else if (const auto* f = std::get_if<float>(&item))
      out = edit_g(*f, w, n.d, e);
    else
      out = edit_g(std::get<double>(item), w, n.d, e);
    return true;
  }
  double v = is_int ? static_cast<double>(ival)
             : std::holds_alternative<float>(item) ? widen(std::get<float>(item))
                                                    : std::get<double>(item);
  switch (n.edit) {
    case 'F': out = edit_f(v, w, n.d); break;
    case 'E': out = edit_e(v, w, n.d, e); break;
    case 'D': out = edit_exp(v, w, n.d, 0, 'D'); break;
    default: out = edit_es(v, w, n.d, e); break;
  }
  return true;
}

std::string bad_format(std::string_view format) {
  return "*** bad format: " + std::string(format);
}

}  // namespace

std::string edit_i(long long value, int w, int m) {
  if (w < 0) return stars(w);
  bool neg = value < 0;
  unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(value)
                               : static_cast<unsigned long long>(value);
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, mag);
  std::string digits(buf, r.ptr);
  if (m == 0 && value == 0) digits.clear();
  if (m > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  std::string text = (neg ? "-" : "") + digits;
  if (w == 0) return text.empty() ? " " : text;
  if (static_cast<int>(text.size()) > w) return stars(w);
  return right_adjust(text, w);
}

std::string edit_f(double value, int w, int d) {
  if (w < 0 || d < 0) return stars(w);
  if (!std::isfinite(value)) return infnan(value, w);
  bool neg = std::signbit(value);
  double a = std::fabs(value);
  if (w > 0 && w <= 308 && a >= pow10_double(w)) return stars(w);
  u128 rounded;
  if (scaled_round(decompose(a), d, rounded)) return fixed_field(neg, rounded, d, w);
  std::string n = fixed_digits(a, d);
  auto ud = static_cast<std::size_t>(d);
  if (n.size() <= ud) n.insert(0, ud + 1 - n.size(), '0');
  std::string body = n.substr(0, n.size() - ud) + "." + n.substr(n.size() - ud);
  bool optional_zero = d > 0 && body[0] == '0';
  return fit_number(neg, body, optional_zero, w);
}

std::string edit_e(double value, int w, int d, int e) { return edit_exp(value, w, d, e, 'E'); }

std::string edit_es(double value, int w, int d, int e) {
  if (w < 1 || d < 0 || e < 0) return stars(w);
  if (!std::isfinite(value)) return infnan(value, w);
  bool neg = std::signbit(value);
  std::string digits;
  int x = 1;
  if (is_zero_bits(value))
    digits.assign(static_cast<std::size_t>(d) + 1, '0');
  else
    scientific_digits(std::fabs(value), d + 1, digits, x);
  std::string exp;
  if (!exponent_text(x - 1, e, 'E', exp)) return stars(w);
  return fit_number(neg, digits.substr(0, 1) + "." + digits.substr(1) + exp, false, w);
}

std::string edit_g(double value, int w, int d, int e) { return edit_g_real<double>(value, w, d, e); }

std::string edit_g(float value, int w, int d, int e) { return edit_g_real<float>(value, w, d, e); }

std::string edit_a(std::string_view text, int w) {
  if (w < 0) return std::string(text);
  if (static_cast<int>(text.size()) >= w) return std::string(text.substr(0, static_cast<std::size_t>(w)));
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + std::string(text);
}

std::string fformat(std::string_view format, const std::vector<fvalue>& items) {
  const detail::format_list* parsed = detail::parsed_format(format);
  if (parsed == nullptr || !std::all_of(parsed->nodes.begin(), parsed->nodes.end(), writable))
    return bad_format(format);
  const std::vector<node>& nodes = parsed->nodes;

  detail::group_stack groups;
  record_writer out;
  std::size_t next = 0;
  bool consumed = false;  // an item was written since the last reversion
  std::string text;
  std::size_t pc = 0;
  bool finished = false;
  while (!finished) {
    if (pc == nodes.size()) {
      if (next == items.size()) break;
      if (!consumed) return bad_format(format);  // no data edit to revert to
      out.end_record();
      groups.levels.clear();
      pc = parsed->revert;
      consumed = false;
      continue;
    }
    const node& n = nodes[pc];
    switch (n.kind) {
      case op::data:
        if (next == items.size()) {
          finished = true;
          continue;
        }
        if (!edit_item(n, items[next], text)) return bad_format(format);
        out.put(text);
        ++next;
        consumed = true;
        break;
      case op::literal: out.put(n.text); break;
      case op::x:
      case op::tr: out.pos += n.w; break;
      case op::t: out.tab_to(n.w - 1, false); break;
      case op::tl: out.tab_to(std::max(0, out.pos - n.w), true); break;
      case op::slash: out.end_record(); break;
      case op::colon:
        if (next == items.size()) finished = true;
        break;
      case op::open:
      case op::close: pc = groups.step(nodes, pc); continue;
    }
    ++pc;
  }
  out.end_record();
  std::string result;
  for (std::size_t k = 0; k < out.records.size(); ++k) {
    if (k > 0) result += '\n';
    result += out.records[k];
  }
  return result;
}

}  // namespace tarn
