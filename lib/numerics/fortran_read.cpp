// Fortran-style input: fixed fields with a format, and list-directed reads.
#include "numerics/fortran_read.hpp"

#include "numerics/fortran_format_parse.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

namespace tarn {
namespace {

using detail::iequal;
using detail::is_digit;
using detail::up;

// An integer field up to a comma, without its blanks; a sign followed only by
// blanks reads as zero, as gfortran does.
std::string int_field_text(std::string_view field) {
  field = field.substr(0, field.find(','));
  std::string s;
  for (char c : field)
    if (c != ' ') s += c;
  if (s.size() == 1 && (s[0] == '+' || s[0] == '-') && field.back() == ' ') s = "0";
  return s;
}

// Inf, Infinity, NaN or NaN(...) at the start of s, followed by the end or by
// a blank and text without a sign or point, which gfortran ignores.
bool special_value(std::string_view s, bool neg, std::string& out) {
  std::string_view word = s.substr(0, s.find(' '));
  if (word.size() < s.size() && s.find_first_of("+-.", word.size()) != std::string_view::npos) return false;
  if (iequal(word, "INF") || iequal(word, "INFINITY")) {
    out = neg ? "-inf" : "inf";
    return true;
  }
  if (word.size() >= 3 && iequal(word.substr(0, 3), "NAN") &&
      (word.size() == 3 || (word[3] == '(' && word.back() == ')'))) {
    out = neg ? "-nan" : "nan";
    return true;
  }
  return false;
}

// Rewrites the text of a real as "[-]digits e exponent" for strtod/strtof,
// applying d implied decimals when there is no point.  In a fixed field
// (list_value false) blanks are ignored, a sign, point or exponent alone reads
// as zero, an exponent sign followed only by blanks means exponent 0, and the
// exponent must stay below 10000, as gfortran reads them.  A list-directed
// value needs a mantissa digit.
bool real_text(std::string_view f, int d, bool list_value, std::string& out) {
  const std::size_t n = f.size();
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < n && f[i] == ' ') ++i;
  };
  skip_blanks();
  bool neg = false;
  if (i < n && (f[i] == '+' || f[i] == '-')) neg = f[i++] == '-';
  skip_blanks();
  if (special_value(f.substr(i), neg, out)) return true;
  if (i == n && !list_value) {
    out.assign(1, '0');
    return true;
  }
  std::string mant;
  bool point = false, digit = false;
  long long frac_digits = 0;
  for (; i < n; ++i) {
    char c = f[i];
    if (c == ' ') continue;
    if (is_digit(c)) {
      digit = true;
      if (!(mant.empty() && c == '0')) mant += c;
      if (point) ++frac_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (list_value && !digit) return false;
  long long exponent = 0;
  if (i < n) {
    char c = up(f[i]);
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++i;
      skip_blanks();
      c = i < n ? f[i] : ' ';
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool eneg = false, sign = false, blank_after_sign = false;
    if (c == '+' || c == '-') {
      sign = true;
      eneg = f[i++] == '-';
      blank_after_sign = i < n && f[i] == ' ';
    }
    skip_blanks();
    if (i == n && !(sign && blank_after_sign && !list_value)) return false;
    for (; i < n; ++i) {
      if (f[i] == ' ') continue;
      if (!is_digit(f[i])) return false;
      if (exponent < 100'000'000) exponent = exponent * 10 + (f[i] - '0');
    }
    if (!list_value && exponent >= 10000) return false;
    if (eneg) exponent = -exponent;
  }
  long long scale = std::clamp(exponent - (point ? frac_digits : d), -1'000'000'000LL, 1'000'000'000LL);
  out.clear();
  if (neg) out += '-';
  if (mant.empty()) {
    out += '0';
  } else {
    out += mant;
    out += 'e';
    out += std::to_string(scale);
  }
  return true;
}

template <class T>
read_status convert_real(std::string_view s, int d, bool list_value, real_values accept, T& value) {
  std::string text;
  if (!real_text(s, d, list_value, text)) return read_status::error;
  T x;
  if constexpr (std::is_same_v<T, float>)
    x = std::strtof(text.c_str(), nullptr);
  else
    x = std::strtod(text.c_str(), nullptr);
  if (accept == real_values::finite && !std::isfinite(x)) return read_status::error;
  value = x;
  return read_status::ok;
}

// An optional sign and digits, blanks ignored when blanks_ignored (fixed
// fields, where an all-blank field reads as zero).
template <class T>
read_status convert_int(std::string_view text, bool blanks_ignored, T& value) {
  std::string s;
  for (char c : text)
    if (c != ' ' || !blanks_ignored) s += c;
  if (s.empty()) {
    if (!blanks_ignored) return read_status::error;
    value = 0;
    return read_status::ok;
  }
  std::size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') neg = s[i++] == '-';
  if (i == s.size()) return read_status::error;
  using U = unsigned long long;
  const U limit = neg ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
  U mag = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return read_status::error;
    U digit = static_cast<U>(s[i] - '0');
    if (mag > (limit - digit) / 10) return read_status::error;
    mag = mag * 10 + digit;
  }
  value = neg ? static_cast<T>(0 - mag) : static_cast<T>(mag);
  return read_status::ok;
}

// ---------------------------------------------------------------------------
// Input formats.

using op = detail::format_op;
using node = detail::format_node;

// The nodes that make sense on input: no literals or Lw, and Iw and Fw.d
// with a width of at least 1 (Iw.m is read as Iw).
bool readable(const node& n) {
  if (n.kind == op::literal) return false;
  if (n.kind != op::data) return true;
  if (n.edit == 'I' || n.edit == 'F') return n.w >= 1;
  return n.edit != 'L';
}

read_status read_real_item(std::string_view field, int d, const fitem& item, real_values accept) {
  if (auto* f = std::get_if<float*>(&item)) return read_f(field, d, **f, accept);
  if (auto* g = std::get_if<double*>(&item)) return read_f(field, d, **g, accept);
  return read_status::error;
}

read_status read_int_item(std::string_view field, const fitem& item) {
  if (auto* i = std::get_if<int*>(&item)) return read_i(field, **i);
  if (auto* l = std::get_if<long long*>(&item)) return read_i(field, **l);
  return read_status::error;
}

// ---------------------------------------------------------------------------
// List-directed values.

constexpr std::size_t max_list_repeat = 200'000'000;  // larger r*c is an error in gfortran

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool ends_value(char c) { return is_space(c) || c == ',' || c == '/'; }

read_status assign_value(std::string_view text, bool quoted, const fitem& item, real_values accept) {
  if (auto* s = std::get_if<std::string*>(&item)) {
    **s = std::string(text);
    return read_status::ok;
  }
  if (quoted) return read_status::error;
  if (auto* i = std::get_if<int*>(&item)) return convert_int(text, false, **i);
  if (auto* l = std::get_if<long long*>(&item)) return convert_int(text, false, **l);
  if (auto* f = std::get_if<float*>(&item)) return convert_real(text, 0, true, accept, **f);
  return convert_real(text, 0, true, accept, **std::get_if<double*>(&item));
}

}  // namespace

read_status read_f(std::string_view field, int d, float& value, real_values accept) {
  return convert_real(field.substr(0, field.find(',')), d, false, accept, value);
}

read_status read_f(std::string_view field, int d, double& value, real_values accept) {
  return convert_real(field.substr(0, field.find(',')), d, false, accept, value);
}

read_status read_i(std::string_view field, int& value) { return convert_int(int_field_text(field), true, value); }

read_status read_i(std::string_view field, long long& value) {
  return convert_int(int_field_text(field), true, value);
}

read_status fread(std::string_view record, std::string_view format, const std::vector<fitem>& items,
                  real_values accept) {
  const detail::format_list* parsed = detail::parsed_format(format);
  if (parsed == nullptr || !std::all_of(parsed->nodes.begin(), parsed->nodes.end(), readable))
    return read_status::error;
  const std::vector<node>& nodes = parsed->nodes;
  detail::group_stack groups;
  std::size_t next = 0;
  std::size_t pos = 0;
  // gfortran does not count the comma that ends a field as a column, so its
  // T and TL positions move right by the number of such commas.
  std::size_t commas = 0;
  const std::size_t len = record.size();
  for (std::size_t pc = 0; pc < nodes.size();) {
    const node& n = nodes[pc];
    switch (n.kind) {
      case op::data: {
        if (next == items.size()) return read_status::ok;
        const fitem& item = items[next++];
        auto w = static_cast<std::size_t>(n.w);
        std::string_view field = pos < len ? record.substr(pos, n.w < 0 ? len - pos : w) : std::string_view{};
        if (n.edit == 'A' || (n.edit == 'G' && std::holds_alternative<std::string*>(item))) {
          auto* s = std::get_if<std::string*>(&item);
          if (!s) return read_status::error;
          **s = std::string(field);
          if (n.w >= 0) (*s)->resize(w, ' ');
          pos = std::max(pos, n.w < 0 ? len : std::min(pos + w, len));
          break;
        }
        std::size_t comma = field.find(',');
        if (comma != std::string_view::npos) {
          field = field.substr(0, comma);
          pos += comma + 1;
          ++commas;
        } else {
          pos = std::max(pos, std::min(pos + w, len));  // a field cut by the record end ends there
        }
        read_status st;
        if (n.edit == 'I' || (n.edit == 'G' && (std::holds_alternative<int*>(item) ||
                                                std::holds_alternative<long long*>(item))))
          st = read_int_item(field, item);
        else
          st = read_real_item(field, n.d, item, accept);
        if (st != read_status::ok) return st;
        break;
      }
      case op::literal: break;  // rejected before reading
      case op::x:
      case op::tr: pos += static_cast<std::size_t>(n.w); break;
      case op::t: pos = static_cast<std::size_t>(n.w - 1) + commas; break;
      case op::tl: pos = std::max(commas, pos - std::min(pos, static_cast<std::size_t>(n.w))); break;
      case op::slash: return read_status::end;  // the next record is not there
      case op::colon:
        if (next == items.size()) return read_status::ok;
        break;
      case op::open:
      case op::close: pc = groups.step(nodes, pc); continue;
    }
    ++pc;
  }
  // Items left at the end of the format would revert to a new record.
  return next == items.size() ? read_status::ok : read_status::end;
}

read_status list_read(std::string_view record, const std::vector<fitem>& items, int* count,
                      real_values accept) {
  int given = 0;
  auto finish = [&](read_status st) {
    if (count) *count = given;
    return st;
  };
  std::size_t i = 0;
  const std::size_t n = record.size();
  std::size_t repeat_left = 0;  // values still to come from the last r*c
  bool null_value = false;
  bool quoted = false;
  std::string text;

  auto skip_spaces = [&] {
    while (i < n && is_space(record[i])) ++i;
  };
  // A quoted text from record[i] (the quote); false when it is not followed
  // by a separator.  An unclosed quote runs to the end of the record.
  auto quoted_text = [&] {
    char q = record[i++];
    text.clear();
    while (i < n) {
      if (record[i] == q) {
        if (i + 1 < n && record[i + 1] == q) {
          text += q;
          i += 2;
          continue;
        }
        ++i;
        return i >= n || ends_value(record[i]);
      }
      text += record[i++];
    }
    return true;
  };

  for (const fitem& item : items) {
    if (repeat_left == 0) {
      skip_spaces();
      if (i >= n) return finish(read_status::end);
      if (record[i] == '/') break;
      if (record[i] == ',') {  // null value
        ++i;
        skip_spaces();
        continue;
      }
      std::size_t start = i, r = 0;
      while (i < n && is_digit(record[i])) ++i;
      if (i > start && i < n && record[i] == '*') {
        for (std::size_t k = start; k < i; ++k)
          r = std::min<std::size_t>(r * 10 + static_cast<std::size_t>(record[k] - '0'), max_list_repeat + 1);
        ++i;
        if (r == 0 || r > max_list_repeat) return finish(read_status::error);
      } else {
        i = start;
      }
      null_value = r > 0 && (i >= n || ends_value(record[i]));
      quoted = !null_value && (record[i] == '\'' || record[i] == '"');
      if (quoted) {
        if (!quoted_text()) return finish(read_status::error);
      } else if (!null_value) {
        std::size_t b = i;
        while (i < n && !ends_value(record[i])) ++i;
        text.assign(record.substr(b, i - b));
      }
      repeat_left = r > 0 ? r : 1;
      skip_spaces();  // the separator: blanks and at most one comma
      if (i < n && record[i] == ',') {
        ++i;
        skip_spaces();
      }
    }
    --repeat_left;
    if (null_value) continue;
    if (assign_value(text, quoted, item, accept) != read_status::ok) return finish(read_status::error);
    ++given;
  }
  return finish(read_status::ok);
}

bool list_has_more(std::string_view record, int n) {
  // Every value reads as a text item; a value in item n + 1 is one more.
  const std::string unread = "\x01";
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(n, 0) + 1), unread);
  std::vector<fitem> items;
  for (std::string& text : texts) items.emplace_back(&text);
  return list_read(record, items, nullptr, real_values::any) == read_status::ok &&
         texts.back() != unread;
}

}  // namespace tarn
