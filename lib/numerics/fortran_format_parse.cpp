// Parsing of Fortran format strings into node lists.
#include "numerics/fortran_format_parse.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tarn::detail {
namespace {

using op = format_op;
using node = format_node;

node make_node(op kind) {
  node n;
  n.kind = kind;
  return n;
}

constexpr int max_repeat = 10000;

struct format_parser {
  std::string_view s;
  std::size_t i = 0;
  format_list& out;
  // Stays set once a number exceeds max_repeat. A false from number() can also mean that no digits
  // were there, which A accepts, so parse() tests this flag again at the end: A20000 is refused
  // there.
  bool too_big = false;

  void skip_blanks() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  // Leaves n untouched when it returns false, so a caller's default (1 for a repeat, -1 for an
  // absent field) survives.
  bool number(int& n) {
    skip_blanks();
    if (i >= s.size() || !is_digit(s[i])) return false;
    long v = 0;
    while (i < s.size() && is_digit(s[i])) {
      v = v * 10 + (s[i++] - '0');
      if (v > max_repeat) too_big = true;
    }
    if (too_big) return false;
    n = static_cast<int>(v);
    return true;
  }
  bool peek(char c) {
    skip_blanks();
    return i < s.size() && up(s[i]) == c;
  }
  void push(const node& n, int times = 1) {
    for (int k = 0; k < times; ++k) out.nodes.push_back(n);
  }

  bool parse() {
    skip_blanks();
    if (i >= s.size() || s[i] != '(') return false;
    ++i;
    if (!list(1) || too_big) return false;
    skip_blanks();
    return i == s.size();
  }

  // Items up to and including the closing parenthesis of the current level.
  bool list(int depth) {
    for (;;) {
      skip_blanks();
      if (i >= s.size()) return false;
      char c = s[i];
      if (c == ')') {
        ++i;
        return true;
      }
      // Commas are merely skipped, so (I5F8.2) and (I5,,F8.2) give the same nodes.
      if (c == ',') {
        ++i;
        continue;
      }
      if (!item(depth)) return false;
    }
  }

  bool item(int depth) {
    char c = s[i];
    if (c == '\'' || c == '"') return literal(c);
    if (c == ':') {
      ++i;
      push(make_node(op::colon));
      return true;
    }
    int r = 1;
    bool has_r = number(r);
    skip_blanks();
    if (too_big || i >= s.size() || r < 1) return false;
    if (s[i] == '(') {
      ++i;
      std::size_t open = out.nodes.size();
      push(make_node(op::open));
      out.nodes[open].repeat = r;
      // A later top-level group overwrites this, so the last one wins; with no group it stays 0,
      // the start of the list. In (I5,2(F8.2),A) the open node is at index 1, and revert is 1.
      if (depth == 1) out.revert = open;
      if (!list(depth + 1)) return false;
      push(make_node(op::close));
      return true;
    }
    if (s[i] == '/') {
      ++i;
      push(make_node(op::slash), r);
      return true;
    }
    c = up(s[i++]);
    if (c == 'X') {
      node n = make_node(op::x);
      // The count becomes the distance of a single node: 5X is one node with w = 5, and a bare X
      // moves by 1.
      n.w = r;
      push(n);
      return true;
    }
    if (c == 'T') {
      node n = make_node(op::t);
      if (peek('L')) {
        n.kind = op::tl;
        ++i;
      } else if (peek('R')) {
        n.kind = op::tr;
        ++i;
      }
      // A count belongs after the letter here, so one in front is refused. TL0 and TR0 pass, while
      // T columns start at 1.
      if (has_r || !number(n.w)) return false;
      if (n.kind == op::t && n.w < 1) return false;
      push(n);
      return true;
    }
    node n = make_node(op::data);
    n.edit = c;
    switch (c) {
      case 'I':
        if (!number(n.w)) return false;
        if (peek('.')) {
          ++i;
          if (!number(n.e)) return false;
        }
        break;
      case 'F':
      case 'D':
        if (!number(n.w) || !peek('.')) return false;
        ++i;
        if (!number(n.d)) return false;
        if (c == 'D' && n.w < 1) return false;
        break;
      case 'E':
        if (peek('S')) {
          ++i;
          // ES is stored as 'S' to keep edit a single character; the rest is read exactly as for
          // E.
          n.edit = 'S';
        }
        [[fallthrough]];
      case 'G':
        if (!number(n.w) || n.w < 1 || !peek('.')) return false;
        ++i;
        if (!number(n.d)) return false;
        if (peek('E')) {
          ++i;
          if (!number(n.e)) return false;
        }
        break;
      case 'A':
        // A alone is valid and keeps w = -1; only an explicit A0 fails.
        if (number(n.w) && n.w < 1) return false;
        break;
      case 'L':
        if (!number(n.w)) return false;
        break;
      default:
        return false;
    }
    push(n, r);
    return true;
  }

  bool literal(char quote) {
    ++i;
    node n = make_node(op::literal);
    for (;;) {
      if (i >= s.size()) return false;
      if (s[i] == quote) {
        // Two quotes in a row stand for one inside the text: 'it''s' gives it's.
        if (i + 1 < s.size() && s[i + 1] == quote) {
          n.text += quote;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      n.text += s[i++];
    }
    out.nodes.push_back(std::move(n));
    return true;
  }
};

}  // namespace

bool parse_format(std::string_view format, format_list& out) {
  out = format_list{};
  format_parser parser{format, 0, out};
  return parser.parse();
}

const format_list* parsed_format(std::string_view format) {
  // Formats by their text; a text that is not a format is kept too (as no
  // list).  Formats made on the fly can be many: past the limit the store
  // starts afresh.
  static std::map<std::string, std::optional<format_list>, std::less<>> kept;
  auto it = kept.find(format);
  if (it == kept.end()) {
    if (kept.size() >= 512) kept.clear();
    format_list parsed;
    std::optional<format_list> entry;
    if (parse_format(format, parsed)) entry = std::move(parsed);
    it = kept.emplace(std::string(format), std::move(entry)).first;
  }
  // Map nodes do not move on insertion, so an earlier pointer is lost only when the store is
  // cleared.
  return it->second ? &*it->second : nullptr;
}

// For a group with repeat 2, the open node pushes left = 2. The first close lowers it to 1 and
// jumps to open + 1, past the open node so that no second level is pushed; the next close reaches
// 0, pops the level and moves on. A close node needs its open node to have been stepped through
// first.
std::size_t group_stack::step(const std::vector<format_node>& nodes, std::size_t pc) {
  if (nodes[pc].kind == op::open) {
    levels.push_back({pc, nodes[pc].repeat});
    return pc + 1;
  }
  if (--levels.back().left > 0) return levels.back().open + 1;
  levels.pop_back();
  return pc + 1;
}

}  // namespace tarn::detail
