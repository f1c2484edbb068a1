#pragma once
// Fortran format strings parsed into a flat list of nodes, shared by the
// formatted writer (fformat) and reader (fread), and the character helpers
// both use.  Internal to lib/numerics.
//
// The parser accepts every edit either side supports and checks only what
// both require: repeat counts and Tn at least 1, a width of at least 1 for
// Ew.d, ESw.d, Gw.d, Dw.d and Aw, numbers up to 10000.  Each side then
// rejects, before it starts, the nodes it does not support.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::detail {

inline char up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Equality ignoring ASCII case.
inline bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (up(a[i]) != up(b[i])) return false;
  return true;
}

enum class format_op : unsigned char { data, literal, x, t, tl, tr, slash, colon, open, close };

// One node.  A data edit, nX or / with a repeat count r appears r times; a
// group is an open node (with its repeat count), its items and a close node.
struct format_node {
  format_op kind = format_op::data;
  char edit = 0;     // data: I F E S(ES) D G A L
  int w = -1;        // the width (-1: none); the n of nX, Tn, TLn, TRn
  int d = -1;        // the decimals (-1: none)
  int e = -1;        // the exponent digits of Ew.dEe, or the m of Iw.m (-1: none)
  int repeat = 1;    // of a group, on its open node
  std::string text;  // of a literal, with doubled quotes made single
};

struct format_list {
  std::vector<format_node> nodes;
  std::size_t revert = 0;  // the open node of the last top-level group, where a write reverts
};

// Parses a whole format "(...)"; false when it is not one.
bool parse_format(std::string_view format, format_list& out);
// The parsed format, kept from the last parse of the same text (a table
// writes one format over and over); null when the text is not a format.
// The list stays valid until the next call.
const format_list* parsed_format(std::string_view format);

// Repetitions of the groups entered while a node list is walked.
struct group_stack {
  struct level {
    std::size_t open;
    int left;
  };
  std::vector<level> levels;

  // The node after the open or close node at pc: after a close, the first
  // node of its group again while repetitions remain.
  std::size_t step(const std::vector<format_node>& nodes, std::size_t pc);
};

}  // namespace tarn::detail
