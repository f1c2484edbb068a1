// Number scanning of tarn_string_utilities: the library's own reader of
// blank-separated numbers, of value(esd) numbers, and the width of a
// fixed-column edit format.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_string_utilities {

using tarn::adjustl;
using tarn::farray;
using tarn::fit;
using tarn::is_blank;
using tarn::len_trim;
using tarn::trim;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 10 to an integer power in single precision, by repeated squaring.
float pow10i(int m) {
  unsigned n = m < 0 ? 0u - static_cast<unsigned>(m) : static_cast<unsigned>(m);
  float x = 10.0f;
  float y = (n % 2) ? x : 1.0f;
  while (n >>= 1) {
    x = x * x;
    if (n % 2) y = y * x;
  }
  return m < 0 ? 1.0f / y : y;
}

// Magnitude at which the integer part saturates: the 32-bit range, with
// -2147483648 itself still exact.
constexpr std::int64_t int_limit = 2147483648LL;
// Exponents beyond this give an infinity or zero in single precision anyway.
constexpr int exponent_limit = 100000;

}  // namespace

// The integer part of a number too large for 32 bits saturates at
// 2147483647 or -2147483648.
void getnum(std::string_view line, aview<float> reals, aview<int> ints, int& count) {
  // Step 1.
  init_err_string();
  count = 0;
  reals.fill(0.0f);
  ints.fill(0);
  // Step 2.
  const std::string copy = u_case(line);
  const std::string_view rest = copy;
  std::size_t next = 0;
  for (;;) {
    // Step 3: the next blank-delimited word, as cutst takes it off.
    next = rest.find_first_not_of(' ', next);
    if (next == std::string_view::npos) return;
    const std::size_t end = rest.find(' ', next);
    const std::string_view word =
        rest.substr(next, end == std::string_view::npos ? std::string_view::npos : end - next);
    next = end;
    const int n = static_cast<int>(word.size());
    auto at = [&word](int pos) { return word[static_cast<std::size_t>(pos - 1)]; };
    // Step 4: allowed characters.
    for (int i = 1; i <= n; ++i) {
      const char c = at(i);
      if (!(is_digit(c) || c == '.' || c == '-' || c == 'E' ||
            (c == '+' && i > 1 && at(i - 1) == 'E'))) {
        set_err_string("The variable cannot be computed as a number in GETNUM ");
        return;
      }
    }
    // Step 5: sign.
    const bool negative = at(1) == '-';
    const int s = negative ? 2 : 1;
    // Step 6: mantissa, and the power of its first digit.
    const std::size_t e_at = word.find('E');
    const int exp_pos = e_at == std::string::npos ? 0 : static_cast<int>(e_at) + 1;
    const int mantissa_end = exp_pos > 0 ? exp_pos - 1 : n;
    const std::size_t d_at = word.find('.');
    const int d = d_at == std::string::npos ? 0 : static_cast<int>(d_at) + 1;
    int power = d > 0 ? d - s - 1 : mantissa_end - s;
    // Step 7: digits of the mantissa.  The value is converted once from the
    // whole digit string, so that it is the float nearest to the decimal
    // number (adding digit x 10^power term by term in single precision is
    // off by an ulp or two, and a written file would not read back).
    std::string digits;
    const int first_power = power;
    std::int64_t int_acc = 0;
    for (int i = s; i <= mantissa_end; ++i) {
      const char c = at(i);
      if (c == '.') continue;
      if (c == '-') {
        set_err_string("Limits of digit variable exceeded in GETNUM");
        return;
      }
      const int g = c - '0';
      digits += c;
      if (power >= 0) int_acc = std::min(int_acc * 10 + g, int_limit);
      --power;
    }
    // Step 8: exponent.
    bool negative_exponent = false;
    int e = 0;
    if (exp_pos > 0) {
      int j = exp_pos + 1;
      if (j <= n && (at(j) == '-' || at(j) == '+')) {
        negative_exponent = at(j) == '-';
        ++j;
      }
      for (; j <= n; ++j) {
        if (!is_digit(at(j))) {
          set_err_string("Limits of digit variable exceeded in GETNUM");
          return;
        }
        e = std::min(e * 10 + (at(j) - '0'), exponent_limit);
      }
    }
    // 0.digits x 10^(first_power + 1 +- e), correctly rounded; results
    // below the smallest normal float are zero.  A number beyond the largest
    // float is no value: the word stops the reading like a bad exponent.
    float x = 0.0f;
    if (digits.find_first_not_of('0') != std::string::npos) {
      const long long scale = static_cast<long long>(first_power) + 1 + (negative_exponent ? -e : e);
      const std::string text = "0." + digits + "E" + std::to_string(scale);
      x = std::strtof(text.c_str(), nullptr);
      if (std::fabs(x) < std::numeric_limits<float>::min()) x = 0.0f;
    }
    if (!std::isfinite(x)) {
      set_err_string("Limits of digit variable exceeded in GETNUM");
      return;
    }
    // Step 9: store, as far as the arrays reach.
    ++count;
    if (count <= ints.size()) {
      const std::int64_t v = negative ? -int_acc : std::min<std::int64_t>(int_acc, int_limit - 1);
      ints(count) = static_cast<int>(v);
    }
    if (count <= reals.size()) reals(count) = negative ? -x : x;
  }
}

void getnum_std(std::string_view line, aview<float> values, aview<float> esds, int& count) {
  // Step 1.
  values.fill(0.0f);
  esds.fill(0.0f);
  count = 0;
  init_err_string();
  // Step 2.
  if (is_blank(line)) {
    set_err_string("Blank line");
    return;
  }
  // Step 3: comments.
  std::string text(line);
  std::size_t mark = text.find('!');
  if (mark == std::string::npos) mark = text.find('#');
  if (mark != std::string::npos) text.resize(mark);
  text = adjustl(text);

  // One number read with getnum; false unless the text is exactly one number.
  auto read_one = [](std::string_view t, float& x) {
    farray<float, 1> r;
    farray<int, 1> k;
    int nread = 0;
    getnum(t, r, k, nread);
    x = r(1);
    return !err_string && nread == 1;
  };

  for (;;) {
    // Step 4.
    std::string word;
    int n = 0;
    cutst(text, nullptr, &word, &n);
    if (n == 0) return;
    // Step 5: brackets.
    const std::size_t open = word.find('(');
    const std::size_t close = word.find(')');
    const int a = open == std::string::npos ? 0 : static_cast<int>(open) + 1;
    const int b = close == std::string::npos ? 0 : static_cast<int>(close) + 1;
    if (b < a || (b > 0 && a == 0)) {
      set_err_string("Wrong format using Standard values");
      return;
    }
    float value = 0.0f;
    if (a == 0) {
      // Step 6: a plain number.
      if (!read_one(word, value)) {
        set_err_string("Bad format");
        return;
      }
      ++count;
      if (count <= values.size()) values(count) = value;
      continue;
    }
    // Step 7: value(esd); anything after the closing bracket is ignored.
    const std::string value_text = word.substr(0, open);
    const std::string esd_text = word.substr(open + 1, close - open - 1);
    if (!read_one(value_text, value)) {
      set_err_string("Bad format");
      return;
    }
    ++count;
    if (count <= values.size()) values(count) = value;
    float esd = 0.0f;
    if (!read_one(esd_text, esd)) {
      set_err_string("Bad format");
      return;
    }
    const std::size_t point = value_text.find('.');
    if (point != std::string::npos) esd = esd / pow10i(a - static_cast<int>(point) - 2);
    if (count <= esds.size()) esds(count) = esd;
  }
}

void numcol_from_numfmt(std::string_view format, int& columns) {
  // Step 1: without blanks and brackets.
  std::string f = trim(pack_string(u_case(adjustl(format))));
  f = f.size() >= 2 ? f.substr(1, f.size() - 2) : std::string();
  // Steps 2 and 3: the fields between the commas.
  std::int64_t total = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = f.find(',', start);
    std::string field = fit(f.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start), 10);
    const std::size_t point = field.find('.');
    if (point != std::string::npos) field = fit(field.substr(0, point), 10);
    const std::size_t letter = field.find_first_of("FIGEX");
    if (letter == std::string::npos) {
      total = 0;
      break;
    }
    const bool repeated = letter != 0 && field[letter] != 'X';
    field[letter] = ' ';
    int repeat = 0;
    int width = 0;
    int nread = 0;
    if (!repeated) {
      tarn::list_read(field, {&width}, &nread);
      total += nread >= 1 ? width : 0;
    } else {
      tarn::list_read(field, {&repeat, &width}, &nread);
      total += nread >= 2 ? static_cast<std::int64_t>(repeat) * width : 0;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Step 4.
  columns = static_cast<int>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
  if (columns == 0) set_err_string("Illegal format string passed to subroutine:  NumCol_from_NumFmt");
}

}  // namespace tarn_string_utilities
