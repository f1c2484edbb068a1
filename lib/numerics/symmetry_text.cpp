// Symmetry-operator text of tarn_string_utilities: numbers as short
// fractions, translation vectors, rotation symbols over three axis letters,
// and transformation texts (basis symbol and origin).

#include "numerics/symmetry_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/math_predicates.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_string_utilities {

using tarn::farray;
using tarn::fit;
using tarn::fmatrix;
using tarn::is_blank;
using tarn::len_trim;
using tarn::trim;
using tarn_math_general::negligibler;
using tarn_math_general::zbelongn;

namespace {

constexpr std::size_t npos = std::string::npos;

const std::string illegal = " The provided symbol is illegal: ";

// The text with every blank removed, without trailing blanks.
std::string packed(std::string_view s) { return trim(pack_string(s)); }

// Characters first..last (1-based, inclusive) of s; empty when last < first.
std::string part(std::string_view s, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, static_cast<int>(s.size()));
  if (last < first) return {};
  return std::string(
      s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// An integer read free-form; false when the text holds none.
bool read_int(std::string_view s, int& value) {
  value = 0;
  return tarn::list_read(s, {&value}) == tarn::read_status::ok;
}

// A real read free-form; false unless the text holds exactly one number
// ('3/4' or '3 4' is no number: a free-form read would stop at the slash or
// the blank and take 3).
bool read_real(std::string_view s, float& value) {
  value = 0.0f;
  if (s.find('/') != npos) return false;
  float extra = 0.0f;
  int count = 0;
  const tarn::read_status st = tarn::list_read(s, {&value, &extra}, &count);
  return st != tarn::read_status::error && count == 1;
}

// Shared body of frac_trans_1dig and frac_trans_2dig: the three fractions
// without their "+" in fields of w characters of a template
// "(" w blanks "," w blanks "," w blanks ")", packed.
std::string frac_trans(const farray<float, 3>& v, int w, std::string (*fraction)(float)) {
  const std::string blanks(static_cast<std::size_t>(w), ' ');
  std::string t = "(" + blanks + "," + blanks + "," + blanks + ")";
  for (int k = 1; k <= 3; ++k) {
    std::string f = fit(fraction(v(k)), w);
    const std::size_t plus = f.find('+');
    if (plus != npos) f[plus] = ' ';
    t.replace(static_cast<std::size_t>(1 + (k - 1) * (w + 1)), static_cast<std::size_t>(w), f);
  }
  return packed(t);
}

}  // namespace

std::string get_fraction_1dig(float x) {
  // Step 2: integers.
  std::string text;
  if (zbelongn(x)) {
    const long long n = std::llround(x);
    text = x > 0.0f ? "+" + tarn::edit_i(n, 2) : tarn::edit_i(n, 3);
  } else {
    // Step 3: the first numerator, then the first denominator, that fits.
    const float ax = std::fabs(x);
    for (int i = 1; i <= 9; ++i)
      for (int j = 2; j <= 9; ++j)
        if (negligibler(static_cast<float>(i) / static_cast<float>(j) - ax))
          return tarn::fformat("(A1,I1,A1,I1)",
                               {std::string(x > 0.0f ? "+" : "-"), i, std::string("/"), j});
    // Step 4: decimals.
    text = x >= 0.0f ? "+" + tarn::edit_f(x, 7, 3) : tarn::edit_f(x, 8, 4);
  }
  // Step 5.
  return packed(text);
}

std::string get_fraction_2dig(float x) {
  std::string text;
  if (zbelongn(x)) {
    const long long n = std::llround(x);
    text = x > 0.0f ? tarn::fformat("(A,I3)", {std::string("+"), n}) : tarn::fformat("(I4)", {n});
  } else {
    const float ax = std::fabs(x);
    for (int i = 1; i <= 24; ++i)
      for (int j = 2; j <= 24; ++j)
        if (negligibler(static_cast<float>(i) / static_cast<float>(j) - ax)) {
          const std::string format =
              std::string("(a1,") + (i < 10 ? "i1" : "i2") + ",a1," + (j < 10 ? "i1" : "i2") + ")";
          return tarn::fformat(format, {std::string(x > 0.0f ? "+" : "-"), i, std::string("/"), j});
        }
    text = x > 0.0f ? "+" + tarn::edit_f(x, 9, 4) : tarn::edit_f(x, 10, 4);
  }
  return packed(text);
}

std::string frac_trans_1dig(const farray<float, 3>& v) {
  return frac_trans(v, 8, get_fraction_1dig);
}

std::string frac_trans_2dig(const farray<float, 3>& v) {
  return frac_trans(v, 10, get_fraction_2dig);
}

std::string get_symb_from_mat(const fmatrix<float, 3, 3>& mat, std::string_view letters,
                              int length) {
  const std::string letter = fit(letters, 3);
  // Every work text is a field of the symbol's declared length.
  auto field = [length](std::string_view s) { return fit(s, length); };

  farray<std::string, 3> rows;
  for (int i = 1; i <= 3; ++i) {
    // Step 1: the row's fractions without the parentheses.
    const std::string t = field(frac_trans_2dig({mat(i, 1), mat(i, 2), mat(i, 3)}));
    const std::string row = field(part(t, 2, len_trim(t) - 1));

    // Step 2.1: the three comma-separated parts.
    farray<int, 2> comma;
    int ncomma = 0;
    get_separator_pos(row, ',', comma, ncomma);
    const int c1 = ncomma >= 1 ? comma(1) : length + 1;
    const int c2 = ncomma >= 2 ? comma(2) : length + 1;
    farray<std::string, 3> parts = {field(part(row, 1, c1 - 1)), field(part(row, c1 + 1, c2 - 1)),
                                    field(part(row, c2 + 1, length))};

    // Step 2.2: a "+" before a coefficient that is not negative.
    if (mat(i, 2) >= 0.0f) parts(1) = field(trim(parts(1)) + "  +");
    if (mat(i, 3) >= 0.0f) parts(2) = field(trim(parts(2)) + "  +");

    for (int k = 1; k <= 3; ++k) {
      std::string& p = parts(k);
      // Step 2.3: zero coefficients vanish.
      if (trim(p) == "0" || trim(p) == "0  +") p = field("");
      if (is_blank(p)) continue;
      // Step 2.4: the letter goes in place of a unit numerator or coefficient,
      // else before the slash, before the "+", or at the end.
      const char c = letter[static_cast<std::size_t>(k - 1)];
      int n = 0;
      const std::size_t slash = p.find('/');
      if (slash != npos) {
        if (slash > 0 && p[slash - 1] == '1' && read_int(p.substr(0, slash), n) &&
            (n == 1 || n == -1))
          p[slash - 1] = c;
        else
          p = field(p.substr(0, slash) + c + p.substr(slash));
      } else if (read_int(p, n) && (n == 1 || n == -1) && p.find('1') != npos) {
        p[p.find('1')] = c;
      } else if (const std::size_t plus = p.find('+'); plus != npos && plus > 0) {
        p[plus - 1] = c;
      } else {
        p = field(trim(p) + c);
      }
    }

    // Step 2.5: the row, without a trailing "+".
    std::string r = field(packed(parts(1) + parts(2) + parts(3)));
    const int nr = len_trim(r);
    if (nr > 0 && r[static_cast<std::size_t>(nr - 1)] == '+')
      r[static_cast<std::size_t>(nr - 1)] = ' ';
    rows(i) = r;
  }

  // Step 3.
  std::string symb = field(packed(rows(1) + "," + rows(2) + "," + rows(3)));
  // Step 4: a "+" next to a "-" goes.
  for (std::size_t k = 0; k < symb.size(); ++k)
    if (symb[k] == '+' &&
        ((k + 1 < symb.size() && symb[k + 1] == '-') || (k > 0 && symb[k - 1] == '-')))
      symb[k] = ' ';
  return packed(symb);
}

void get_mat_from_symb(std::string_view symb, fmatrix<float, 3, 3>& mat, std::string_view letters) {
  // Step 1.
  init_err_string();
  // Axis letters are read in either case.
  const std::string text = l_case(symb);
  const std::string lower = l_case(letters);
  // Step 2: split at the first and the last comma (none: the whole symbol is
  // the third component).
  const std::size_t f = text.find(',');
  const std::size_t l = text.rfind(',');
  const int i1 = f == npos ? 0 : static_cast<int>(f) + 1;
  const int i2 = l == npos ? 0 : static_cast<int>(l) + 1;
  const int n = static_cast<int>(text.size());
  const farray<std::string, 3> comp = {packed(part(text, 1, i1 - 1)),
                                       packed(part(text, i1 + 1, i2 - 1)),
                                       packed(part(text, i2 + 1, n))};
  // Step 3.
  for (int i = 1; i <= 3; ++i) {
    farray<float, 3> row;
    get_num_string(comp(i), row, lower);
    for (int j = 1; j <= 3; ++j) mat(i, j) = row(j);
  }
  // A rotation symbol has exactly three components.
  if (std::count(text.begin(), text.end(), ',') != 2)
    set_err_string(" The symbol has not three components: " + trim(packed(symb)));
}

void get_num_string(std::string_view component, farray<float, 3>& coefs, std::string_view letters) {
  const std::string letter = fit(letters, 3);
  const int n = len_trim(component);

  // Step 1 and 2: terms between the signs; a "-" opens its term, a "+" is
  // dropped.  Every term is read, however many there are.
  std::vector<std::string> terms;
  int start = 1;
  for (int q = 1; q <= n; ++q) {
    const char ch = component[static_cast<std::size_t>(q - 1)];
    if (ch != '+' && ch != '-') continue;
    if (q > 1) terms.push_back(packed(part(component, start, q - 1)));
    start = ch == '-' ? q : q + 1;
  }
  terms.push_back(packed(part(component, start, n)));

  // Step 3.
  coefs.fill(0.0f);
  bool used[3] = {false, false, false};

  // Step 4: each term gives the coefficient of its first letter.
  for (std::string term : terms) {
    int k = 0;
    std::size_t p = npos;
    for (int m = 1; m <= 3 && p == npos; ++m) {
      p = term.find(letter[static_cast<std::size_t>(m - 1)]);
      k = m;
    }
    if (p == npos) {
      // A constant term must still be a number ('1/2', not 'q' or '1/0').
      if (term.empty() || term == "-") continue;
      const bool earlier = err_string;
      const std::string earlier_mess = err_string_mess;
      err_string = false;
      float constant = 0.0f;
      read_fract(term, constant);
      if (err_string) return;
      err_string = earlier;
      err_string_mess = earlier_mess;
      continue;
    }
    // Step 4.1.
    if (used[k - 1]) {
      set_err_string(illegal + trim(component));
      return;
    }
    // Step 4.2: the letter becomes "1" where it stands for a unit numerator.
    used[k - 1] = true;
    const bool slash_next = p + 1 < term.size() && term[p + 1] == '/';
    const bool unit =
        (p == 0 && (term.size() == 1 || slash_next)) || (p > 0 && term[p - 1] == '-' && slash_next);
    term[p] = unit ? '1' : ' ';
    // Step 4.3.
    read_fract(packed(term), coefs(k));
  }
  // A component names at least one axis.
  if (!used[0] && !used[1] && !used[2]) set_err_string(illegal + trim(component));
}

void read_fract(std::string_view text, float& value) {
  // Step 1.
  if (is_blank(text)) {
    value = 1.0f;
    return;
  }
  if (len_trim(text) == 1 && (text[0] == '+' || text[0] == '-')) {
    value = text[0] == '+' ? 1.0f : -1.0f;
    return;
  }
  // Step 2: a fraction.
  const std::size_t slash = text.find('/');
  if (slash != npos) {
    float num = 0.0f, den = 0.0f;
    if (!read_real(text.substr(0, slash), num)) {
      value = 0.0f;
      set_err_string(illegal + trim(text.substr(0, slash)));
      return;
    }
    if (!read_real(text.substr(slash + 1), den)) {
      value = 0.0f;
      set_err_string(illegal + trim(text.substr(slash + 1)));
      return;
    }
    value = num / den;
    if (den == 0.0f || !std::isfinite(value)) {
      value = 0.0f;
      set_err_string(" Zero or invalid denominator: " + trim(packed(text)));
    }
    return;
  }
  // Step 3: a number.
  if (!read_real(text, value) || !std::isfinite(value)) {
    value = 0.0f;
    set_err_string(illegal + trim(text));
  }
}

void get_transf(std::string_view text, fmatrix<float, 3, 3>& mat, farray<float, 3>& origin,
                std::string_view code) {
  // Step 1.
  init_err_string();
  const std::string cd = fit(code, 4);
  const char sep = cd[3];

  // Step 2.
  std::string w(text);
  if (const std::size_t k = w.find('('); k != npos) w[k] = ' ';
  if (const std::size_t k = w.find(')'); k != npos) w[k] = ' ';
  w = tarn::adjustl(l_case(w));

  // Step 3.
  const std::size_t k = w.find(sep);
  if (k == npos) {
    set_err_string(" No appropriate separator (" + std::string(1, sep) +
                   ") is present in the input string:" + trim(text));
    return;
  }

  // Step 4: the matrix part is the one with the first letter.
  std::string mpart = w.substr(0, k);
  std::string opart = w.substr(k + 1);
  if (mpart.find(cd[0]) == npos) std::swap(mpart, opart);

  // Step 5.
  get_mat_from_symb(mpart, mat, cd.substr(0, 3));
  if (err_string) {
    set_err_string(" Bad matrix setting...: " + trim(err_string_mess));
    return;
  }

  // Step 6.
  farray<int, 2> comma;
  int ncomma = 0;
  get_separator_pos(opart, ',', comma, ncomma);
  if (ncomma != 2) {
    set_err_string(" Bad origin setting...: " + trim(opart));
    return;
  }

  // Step 7: an empty field is the origin 0.
  const int n = static_cast<int>(opart.size());
  const farray<std::string, 3> fields = {part(opart, 1, comma(1) - 1),
                                         part(opart, comma(1) + 1, comma(2) - 1),
                                         part(opart, comma(2) + 1, n)};
  for (int m = 1; m <= 3; ++m) {
    if (is_blank(fields(m)))
      origin(m) = 0.0f;
    else
      read_fract(fields(m), origin(m));
  }

  // Step 8.
  if (err_string)
    set_err_string(" Bad origing setting...: " + trim(err_string_mess) + " :: " + trim(opart));
}

}  // namespace tarn_string_utilities
