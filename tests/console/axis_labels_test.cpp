// Tests of the console: axis_labels.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "console/shell/tov_utilities.hpp"
#include "numerics/text.hpp"

namespace {

using tarn_eos::axis_type;
using tov_utilities::ieos_from_axis;
using tov_utilities::read_axis;
using tov_utilities::write_axis;

// One label with what read_axis must leave in the axis: the vector, the vtype and ieos. In the
// rows ieos is 1 to 3 for the principal directions of U, 4 to 6 for those of H, -2 for any other
// direction and -1 for a label that cannot be read.
struct read_case {
  const char* label;
  float u, v, w;
  const char* vtype;
  int ieos;
};

// The failure rows still expect a defined axis: vector 1 0 0, with vtype H when the label holds a
// round bracket and U otherwise.
TEST(AxisLabels, ReadAxisParsesLettersBracketsAndFailures) {
  const read_case cases[] = {
      {"a", 1.0f, 0.0f, 0.0f, "U", 1},
      {"C", 0.0f, 0.0f, 1.0f, "U", 3},
      {"b", 0.0f, 1.0f, 0.0f, "U", 2},
      {"cab", 1.0f, 0.0f, 0.0f, "U", 1},          // containment, A before B and C
      {"[0 1 0]", 0.0f, 1.0f, 0.0f, "U", 2},
      {"  [0,0,1]  ", 0.0f, 0.0f, 1.0f, "U", 3},
      {"[-1 0 0]", -1.0f, 0.0f, 0.0f, "U", 1},
      {"(0,0,1)", 0.0f, 0.0f, 1.0f, "H", 6},
      {"(1 0 0)", 1.0f, 0.0f, 0.0f, "H", 4},
      {"d (0, 1, 0)", 0.0f, 1.0f, 0.0f, "H", 5},
      {"[1 1 0]", 1.0f, 1.0f, 0.0f, "U", -2},
      {"[2 0 0]", 2.0f, 0.0f, 0.0f, "U", -2},
      {"(0.6 0.8 0)", 0.6f, 0.8f, 0.0f, "H", -2},  // unit length, no principal component
      {"(1)", 1.0f, 0.0f, 0.0f, "H", -1},
      {"[1 0", 1.0f, 0.0f, 0.0f, "U", -1},
      {")0 0 1(", 1.0f, 0.0f, 0.0f, "H", -1},
      {"x", 1.0f, 0.0f, 0.0f, "U", -1},
      {"", 1.0f, 0.0f, 0.0f, "U", -1},
  };
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.label);
    axis_type axis;
    // No row expects 7 or Z, so a row passes only if read_axis overwrites the vector and the
    // vtype, on failure too.
    axis.vector = {7.0f, 7.0f, 7.0f};
    axis.vtype = "Z";
    read_axis(c.label, axis);
    EXPECT_EQ(axis.ieos, c.ieos);
    EXPECT_EQ(axis.vtype, c.vtype);
    EXPECT_EQ(axis.vector(1), c.u);
    EXPECT_EQ(axis.vector(2), c.v);
    EXPECT_EQ(axis.vector(3), c.w);
  }
}

TEST(AxisLabels, ReadAxisRejectsTooFewOrBadNumbers) {
  // "[a b c]" holds letters that would name an axis on their own; inside brackets they count as
  // bad numbers.
  for (const char* label : {"(1 0)", "[a b c]", "[1 0 x]", "[ ]"}) {
    SCOPED_TRACE(label);
    axis_type axis;
    read_axis(label, axis);
    EXPECT_EQ(axis.ieos, -1);
  }
}

struct rule_case {
  float u, v, w;
  const char* vtype;
  int ieos;
};

// A principal direction needs a length of exactly 1 in float and a component within 1e-5 of 1 or
// -1. For example 0.999996006 is about 4e-6 away and gives 1, while 0.99999 is just over 1e-5 away
// and gives -2.
TEST(AxisLabels, IeosFromAxisFollowsThePrincipalDirectionRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const rule_case cases[] = {
      {1.0f, 0.0f, 0.0f, "U", 1},
      {0.0f, -1.0f, 0.0f, "U", 2},
      {0.0f, 0.0f, 1.0f, "H", 6},
      {1.0f, 0.0f, 0.0f, "h", 4},                   // vtype compared upper-cased
      {0.999996006f, 0.00283126091f, 0.0f, "U", 1},  // length exactly 1, within 1e-5
      {0.99999f, 0.004472f, 0.0f, "U", -2},          // length exactly 1, beyond 1e-5
      {0.6f, 0.8f, 0.0f, "U", -2},
      {0.999995f, 0.003f, 0.0f, "U", -2},            // length not exactly 1
      {0.5f, 0.5f, 0.5f, "H", -2},
      {inf, 0.0f, 0.0f, "U", -2},
      {nan, 0.0f, 0.0f, "U", -2},                    // NaN is no edge direction
  };
  for (const rule_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << ' ' << c.v << ' ' << c.w << ' ' << c.vtype);
    axis_type axis;
    axis.vector = {c.u, c.v, c.w};
    axis.vtype = c.vtype;
    // No row expects 99, so an ieos left unset fails.
    axis.ieos = 99;
    ieos_from_axis(axis);
    EXPECT_EQ(axis.ieos, c.ieos);
  }
}

struct write_case {
  float u, v, w;
  const char* vtype;
  const char* suffix;
  bool integers;
  const char* label;
};

// One blank separates the brackets from the suffix, whose own leading blanks stay. In the last row
// "(100,200,300) " takes 14 characters, which leaves 16 of the 30 for the suffix. With two
// decimals 1234.00 needs seven characters, too many for F6.2, hence the asterisks.
TEST(AxisLabels, WriteAxisGivesBracketsIndicesAndSuffix) {
  const write_case cases[] = {
      {1.0f, 1.0f, 0.0f, "H", "plane", true, "(1,1,0) plane"},
      {1.0f, 1.0f, 0.0f, "H", "plane", false, "(1.00,1.00,0.00) plane"},
      {1.0f, -1.0f, 0.0f, "u", "", true, "[1,-1,0]"},           // 'u' in any case
      {0.5f, -0.5f, 2.49f, "U", "", true, "[1,-1,2]"},          // halves away from zero
      {-12.5f, 0.25f, 99.0f, "U", "  dir  ", false, "[-12.50,0.25,99.00]   dir"},
      {1234.0f, 0.0f, 0.0f, "U", "", false, "[******,0.00,0.00]"},
      // No integer holds NaN or 3e9: their F6.2 fields are written instead.
      {25000.0f, std::numeric_limits<float>::quiet_NaN(), 3.0e9f, "U", "", true,
       "[25000,NaN,******]"},
      {100.0f, 200.0f, 300.0f, "H", "a long suffix that is cut", true,
       "(100,200,300) a long suffix th"},                       // 30 characters
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.label);
    axis_type axis;
    axis.vector = {c.u, c.v, c.w};
    axis.vtype = c.vtype;
    const std::string label = write_axis(axis, c.suffix, c.integers);
    // The label is padded to 30 characters; the size is checked first because the trimmed
    // comparison below cannot see missing padding.
    EXPECT_EQ(label.size(), 30u);
    EXPECT_EQ(tarn::trim(label), c.label);
  }
}

}  // namespace
