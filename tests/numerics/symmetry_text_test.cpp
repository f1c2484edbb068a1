/*
 * Checks the conversion between 3x3 matrices or translation vectors and symbols such as x-y,x,z.
 * Writing turns each coefficient into a short fraction where it can and joins the terms of a row;
 * reading splits the symbol at its commas and takes one coefficient per axis letter. The matrix
 * and transformation readers clear the shared error state on entry, while the fraction reader
 * leaves an earlier error standing. Failed reads are checked for their exact message and, in the
 * matrix and fraction tests, for the values left behind. The closing test chains writer and reader
 * and demands the same matrix back.
 */
#include "numerics/symmetry_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numerics/string_utilities.hpp"

namespace su = tarn_string_utilities;
using tarn::farray;
using tarn::fmatrix;

namespace {

using Rows = std::vector<std::vector<float>>;

// The test tables count from 0 and fmatrix from 1, hence the shift. The rows must be three by
// three, because vector indexing does not check its range.
fmatrix<float, 3, 3> rows3(const Rows& r) {
  fmatrix<float, 3, 3> m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = r[i - 1][j - 1];
  return m;
}

void expect_rows(const fmatrix<float, 3, 3>& m, const Rows& r) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE("element " + std::to_string(i) + "," + std::to_string(j));
      EXPECT_FLOAT_EQ(m(i, j), r[i - 1][j - 1]);
    }
}

void expect_vector(const farray<float, 3>& v, const std::vector<float>& e) {
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("component " + std::to_string(k));
    EXPECT_FLOAT_EQ(v(k), e[k - 1]);
  }
}

const Rows unit = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace

TEST(SymmetryText, FractionsIntegersAndDecimals) {
  struct Case {
    float x;
    std::string one, two;
  };
  // The one-digit form uses a fraction only if numerator and denominator are single digits: 5.5 is
  // 11/2, so it stays +5.500 there and becomes +11/2 in the two-digit form. In the one-digit form
  // a decimal has three places when positive and four when negative. 0.3333 is not close enough to
  // 1/3 to be taken for it. Whole numbers too wide for the field turn into asterisks: 150 fits
  // only the two-digit form, and 1000 fits neither.
  const std::vector<Case> cases = {
      {0.5f, "+1/2", "+1/2"},
      {-0.75f, "-3/4", "-3/4"},
      {1.5f, "+3/2", "+3/2"},
      {5.5f, "+5.500", "+11/2"},
      {-5.5f, "-5.5000", "-11/2"},
      {0.0f, "0", "0"},
      {-2.0f, "-2", "-2"},
      {5.0f, "+5", "+5"},
      {0.3333f, "+0.333", "+0.3333"},
      {2.0f / 3.0f, "+2/3", "+2/3"},
      {13.0f / 24.0f, "+0.542", "+13/24"},
      {-1.0f / 12.0f, "-0.0833", "-1/12"},
      {0.1234f, "+0.123", "+0.1234"},
      {-0.1234f, "-0.1234", "-0.1234"},
      {12.5f, "+12.500", "+12.5000"},
      {4.5f, "+9/2", "+9/2"},
      {1.0f / 9.0f, "+1/9", "+1/9"},
      {10.0f / 3.0f, "+3.333", "+10/3"},
      {0.1f, "+0.100", "+1/10"},
      {-10.5f, "-10.5000", "-21/2"},
      {150.0f, "+**", "+150"},
      {-999.0f, "***", "-999"},
      {-1000.0f, "***", "****"},
      {1000.0f, "+**", "+***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(su::get_fraction_1dig(c.x), c.one);
    EXPECT_EQ(su::get_fraction_2dig(c.x), c.two);
  }
}

TEST(SymmetryText, TranslationVectors) {
  struct Case {
    farray<float, 3> v;
    std::string one, two;
  };
  // Each component is the text of the fraction routines without its leading plus, so the overflow
  // mark +** appears as ** and 0.1234 as 0.123 or 0.1234.
  const std::vector<Case> cases = {
      {{0.5f, 0.0f, -0.25f}, "(1/2,0,-1/4)", "(1/2,0,-1/4)"},
      {{1.0f, 0.1234f, 0.0f}, "(1,0.123,0)", "(1,0.1234,0)"},
      {{1.0f / 12.0f, 2.0f, -5.0f / 24.0f}, "(0.083,2,-0.2083)", "(1/12,2,-5/24)"},
      {{150.0f, -5.5f, 5.5f}, "(**,-5.5000,5.500)", "(150,-11/2,11/2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.two);
    EXPECT_EQ(su::frac_trans_1dig(c.v), c.one);
    EXPECT_EQ(su::frac_trans_2dig(c.v), c.two);
  }
}

TEST(SymmetryText, SymbolsFromMatrices) {
  struct Case {
    Rows m;
    std::string letters, symbol;
  };
  // The letter goes between numerator and denominator, and a factor of 1 is left out: 11/12 and
  // -1/3 in the first two columns give 11x/12-y/3. Zero terms vanish, so a zero row leaves nothing
  // between its commas. A leading plus is not written.
  const std::vector<Case> cases = {
      {unit, "xyz", "x,y,z"},
      {unit, "abc", "a,b,c"},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, "abc", ",,"},
      {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}, "xyz", "x-y,x,z"},
      {{{1, 0, -1}, {0, 1, 0}, {0, 0, -1}}, "xyz", "x-z,y,-z"},
      {{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}}, "xyz", "x/2+y/2,-x/2+y/2,z"},
      {{{2, 0, 0.5f}, {0, 1, 0}, {0, 0, 1}}, "xyz", "2x+z/2,y,z"},
      {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, "xyz", "x,,z"},
      {{{11.0f / 12.0f, -1.0f / 3.0f, 0}, {0, -2, 10}, {-1, 0, 1}},
       "xyz",
       "11x/12-y/3,-2y+10z,-x+z"},
      {{{-11.0f / 12.0f, 21.0f / 2.0f, -1}, {0, 0.5f, -0.5f}, {0, 0, -1}},
       "abc",
       "-11a/12+21b/2-c,b/2-c/2,-c"},
      // A value that is no two-digit fraction stays a decimal.
      {{{0.1234f, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "xyz", "0.1234x,y,z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(su::get_symb_from_mat(rows3(c.m), c.letters, 80), c.symbol);
  }
}

TEST(SymmetryText, SymbolIsCutToItsDeclaredLength) {
  // Each row's fractions are cut to the symbol's length before the letters go
  // in, so a 9-character symbol loses the z term of '(1/2,1/2,1)'.
  const auto m = rows3({{0.5f, 0.5f, 1}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_EQ(su::get_symb_from_mat(m, "xyz", 40), "x/2+y/2+z,y,z");
  // The full symbol has exactly 13 characters, so this is the shortest length that loses nothing.
  EXPECT_EQ(su::get_symb_from_mat(m, "xyz", 13), "x/2+y/2+z,y,z");
  // Two cuts add up here: without its z term the symbol is 'x/2+y/2,y,z' with 11 characters, and
  // the last two are then dropped to reach 9.
  EXPECT_EQ(su::get_symb_from_mat(m, "xyz", 9), "x/2+y/2,y");
  EXPECT_EQ(su::get_symb_from_mat(m, "xyz", 0), "");
}

TEST(SymmetryText, MatricesFromSymbols) {
  struct Case {
    std::string symbol, letters;
    Rows m;
  };
  // Constant terms are read but do not enter the matrix, so x+1/2 gives the same row as x. A
  // coefficient may stand on either side of its letter: 1/2x and x/2 both give 0.5, and 3y/4 gives
  // 0.75. Blanks are ignored and upper and lower case may be mixed within one symbol.
  const std::vector<Case> cases = {
      {"x,y,z", "xyz", unit},
      {"-y,x-y,z", "xyz", {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},
      {"x/2+y/2,-x/2+y/2,z", "xyz", {{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}}},
      {"x+1/2,y,z", "xyz", unit},
      {" a - b , a+b ,c ", "abc", {{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}},
      {"2x,3y/4,-z/2", "xyz", {{2, 0, 0}, {0, 0.75f, 0}, {0, 0, -0.5f}}},
      {"1/2x+z,+x+y+z,-11y/12", "xyz", {{0.5f, 0, 1}, {1, 1, 1}, {0, -11.0f / 12.0f, 0}}},
      // Every term is read, however many signs.
      {"x,-y-z+x-1,z", "xyz", {{1, 0, 0}, {1, -1, -1}, {0, 0, 1}}},
      {"-x-y-z+1,y,z", "xyz", {{-1, -1, -1}, {0, 1, 0}, {0, 0, 1}}},
      {"y+z+1/2-x,y,z", "xyz", {{-1, 1, 1}, {0, 1, 0}, {0, 0, 1}}},
      // Upper-case axis letters read as lower case.
      {"X,Y,Z", "xyz", unit},
      {"-Y,X-y,Z+1/2", "xyz", {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},
      {"a-B,A+b,C", "abc", {{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    // A leftover error must be gone after a good read, which shows that the reader clears the
    // state itself.
    su::set_err_string("stale");
    fmatrix<float, 3, 3> m;
    // The 9s make sure that the zeros in the expected matrix were really written.
    m.fill(9.0f);
    su::get_mat_from_symb(c.symbol, m, c.letters);
    EXPECT_FALSE(su::err_string);
    EXPECT_EQ(su::err_string_mess, "");
    expect_rows(m, c.m);
  }
}

TEST(SymmetryText, IllegalSymbolsSetTheErrorState) {
  struct Case {
    std::string symbol, message;
    Rows m;
  };
  // A repeated letter is an error, but its first coefficient stays: x+x leaves 1, and z-z leaves
  // 1. A missing number before the slash is reported as 1, so x/0 appears as 1/0. With a wrong
  // number of components, the first row comes from the text before the first comma, the third from
  // the text after the last one, and the middle row is 0: x,y puts y in row 3.
  const std::vector<Case> cases = {
      {"x+x,y,z", " The provided symbol is illegal: x+x", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      // Every row is read; the last failure keeps its message.
      {"x+x,y,z-z", " The provided symbol is illegal: z-z", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"qx,y,z", " The provided symbol is illegal: q", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"x,y/k,z", " The provided symbol is illegal: k", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
      // The first letter in letter order gives the coefficient; the other is left.
      {"yx,y,z", " The provided symbol is illegal: y", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      // A zero denominator, an unknown letter, a component without an axis
      // letter, a wrong number of components.
      {"x/0,y,z", " Zero or invalid denominator: 1/0", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"x,y+1/0,z", " Zero or invalid denominator: 1/0", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"x,q,z", " The provided symbol is illegal: q", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
      {"x,y+q,z", " The provided symbol is illegal: q", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"a,y,z", " The provided symbol is illegal: a", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"x,1/2,z", " The provided symbol is illegal: 1/2", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
      {",,", " The provided symbol is illegal: ", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"x,,z", " The provided symbol is illegal: ", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
      {"x,y", " The symbol has not three components: x,y", {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}},
      {"x,y,z,w", " The symbol has not three components: x,y,z,w",
       {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"x,,,z", " The symbol has not three components: x,,,z", {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    fmatrix<float, 3, 3> m;
    su::get_mat_from_symb(c.symbol, m, "xyz");
    EXPECT_TRUE(su::err_string);
    EXPECT_EQ(su::err_string_mess, c.message);
    expect_rows(m, c.m);
  }
  // The error state outlives the test, so it is reset for whatever runs next.
  su::init_err_string();
}

TEST(SymmetryText, ReadFract) {
  struct Case {
    std::string text;
    float value;
    std::string message;  // empty: no error
  };
  // Blank text or a lone sign means 1 or -1, which is the factor of a bare letter such as x or -y.
  // This holds only for the text as a whole: an empty numerator or denominator, as in /2 or 3/, is
  // illegal. Blanks around a number are allowed, blanks between two numbers are not. Any failure
  // returns 0, and the message quotes just the part that could not be read.
  const std::vector<Case> cases = {
      {"", 1.0f, ""},
      {"   ", 1.0f, ""},
      {"+", 1.0f, ""},
      {"-", -1.0f, ""},
      {"3/4", 0.75f, ""},
      {"1.5/2", 0.75f, ""},
      {" -1 / 3 ", -1.0f / 3.0f, ""},
      {"-2", -2.0f, ""},
      {"0.25", 0.25f, ""},
      {"a/2", 0.0f, " The provided symbol is illegal: a"},
      {"3/b", 0.0f, " The provided symbol is illegal: b"},
      {"/2", 0.0f, " The provided symbol is illegal: "},
      {"zz  ", 0.0f, " The provided symbol is illegal: zz"},
      {"1/0", 0.0f, " Zero or invalid denominator: 1/0"},
      {"0/0", 0.0f, " Zero or invalid denominator: 0/0"},
      {"-3/0.0", 0.0f, " Zero or invalid denominator: -3/0.0"},
      // A numerator and a denominator are one number each.
      {"2/3/4", 0.0f, " The provided symbol is illegal: 3/4"},
      {"1//2", 0.0f, " The provided symbol is illegal: /2"},
      {"3/", 0.0f, " The provided symbol is illegal: "},
      {"3 4/2", 0.0f, " The provided symbol is illegal: 3 4"},
      {"1/2 3", 0.0f, " The provided symbol is illegal: 2 3"},
      {"1 2", 0.0f, " The provided symbol is illegal: 1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    su::init_err_string();
    // Starting from 99 shows that a failed read really stores 0 and does not leave the old value.
    float v = 99.0f;
    su::read_fract(c.text, v);
    EXPECT_FLOAT_EQ(v, c.value);
    EXPECT_EQ(su::err_string, !c.message.empty());
    EXPECT_EQ(su::err_string_mess, c.message);
  }
  // A good read leaves an earlier error in place.
  su::set_err_string("earlier");
  float v = 0.0f;
  su::read_fract("2", v);
  EXPECT_FLOAT_EQ(v, 2.0f);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "earlier");
  su::init_err_string();
}

TEST(SymmetryText, TransformationTexts) {
  struct Case {
    std::string text, code;
    Rows m;
    std::vector<float> origin;
  };
  // The first three characters of the code are the axis letters and the fourth is the separator.
  // Matrix and origin may come in either order, and enclosing brackets are optional. An empty
  // origin field counts as 0, although read_fract takes empty text as 1, so the origin cannot
  // simply hand its fields over unchecked.
  const std::vector<Case> cases = {
      {"a-b,a+b,c;1/2,0,0", "abc;", {{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}, {0.5f, 0, 0}},
      {"(A,B,C;0,0,0)", "abc;", unit, {0, 0, 0}},
      {"0,0,1/4;a,b,c", "abc;", unit, {0, 0, 0.25f}},
      {"  a,b,c; -1/3 ,1,2/3", "abc;", unit, {-1.0f / 3.0f, 1, 2.0f / 3.0f}},
      // Empty origin fields are 0.
      {"a,b,c;,,", "abc;", unit, {0, 0, 0}},
      {"a,b,c;1/2,,", "abc;", unit, {0.5f, 0, 0}},
      {"x,y,-z|0,1/2,0", "xyz|", {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0.5f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    su::set_err_string("stale");
    fmatrix<float, 3, 3> m;
    farray<float, 3> origin;
    origin.fill(7.0f);
    su::get_transf(c.text, m, origin, c.code);
    EXPECT_FALSE(su::err_string);
    expect_rows(m, c.m);
    expect_vector(origin, c.origin);
  }
  fmatrix<float, 3, 3> m;
  farray<float, 3> origin;
  // Without a code, the letters abc and the semicolon apply. Each component fills one row, so
  // b,c,a puts its ones in columns 2, 3 and 1.
  su::get_transf("b,c,a;0,0,1/2", m, origin);
  EXPECT_FALSE(su::err_string);
  expect_rows(m, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}});
  expect_vector(origin, {0, 0, 0.5f});
}

TEST(SymmetryText, BadTransformationTexts) {
  struct Case {
    std::string text, message;
  };
  // Errors from the inner readers are wrapped: the prefix tells whether matrix or origin failed,
  // and the inner message follows. For the origin the full origin text comes after '::'. In
  // q,0,1/x both q and x are bad, and the later one is reported. Upper-case input is quoted as it
  // was given. An origin needs exactly three fields. The spellings are compared as they stand.
  const std::vector<Case> cases = {
      {"A,B,C", " No appropriate separator (;) is present in the input string:A,B,C"},
      {"a,b,c;0,0", " Bad origin setting...: 0,0"},
      {"a,b,c;0,0,0,0", " Bad origin setting...: 0,0,0,0"},
      {"  0,0;a,b,c", " Bad origin setting...: 0,0"},  // the text is left-adjusted
      {"a+a,b,c;0,0,0", " Bad matrix setting...:  The provided symbol is illegal: a+a"},
      {"a,b,c;q,0,1/x", " Bad origing setting...:  The provided symbol is illegal: x :: q,0,1/x"},
      {"a,b,c;1/0,0,0", " Bad origing setting...:  Zero or invalid denominator: 1/0 :: 1/0,0,0"},
      {"a/0,b,c;0,0,0", " Bad matrix setting...:  Zero or invalid denominator: 1/0"},
      {"a,b;0,0,0", " Bad matrix setting...:  The symbol has not three components: a,b"},
      {"a,q,c;0,0,0", " Bad matrix setting...:  The provided symbol is illegal: q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fmatrix<float, 3, 3> m;
    farray<float, 3> origin;
    su::get_transf(c.text, m, origin);
    EXPECT_TRUE(su::err_string);
    EXPECT_EQ(su::err_string_mess, c.message);
  }
  su::init_err_string();
}

TEST(SymmetryText, SymbolRoundTripGivesTheMatrixBack) {
  std::vector<Rows> table = {
      unit,
      {{1, -1, 0}, {1, 1, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}},
      {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      {{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}},
      {{2.0f / 3, 1.0f / 3, 1.0f / 3},
       {-1.0f / 3, 1.0f / 3, 1.0f / 3},
       {-1.0f / 3, -2.0f / 3, 1.0f / 3}},
      {{2, 0, 0.5f}, {0, 3, -5.0f / 24}, {11.0f / 12, -13.0f / 24, -2}},
      {{0, 0, 0}, {0, 1, 0}, {1.0f / 24, 23.0f / 24, -1}},
      {{-11.0f / 12, 0, 1}, {0, -24, 0}, {0, 10, 21.0f / 2}},
  };
  // A sweep over integers and reduced two-digit fractions of both signs.
  const std::vector<float> values = {
      0,     1,     -1,       2,          -3,         0.5f,      -0.5f,      1.0f / 3,  -2.0f / 3,
      0.25f, -1.5f, 5.0f / 6, -7.0f / 12, 13.0f / 24, 24.0f / 7, -19.0f / 5, 11.0f / 2, 0};
  const int nv = static_cast<int>(values.size());
  for (int s = 0; s < nv; ++s) {
    Rows r(3, std::vector<float>(3));
    // The index runs through the 18 values with wraparound, moving 5 per row and 2 per column: s =
    // 0 picks 0, 2, 4, then 5, 7, 9, then 10, 12, 14. No matrix of the sweep gets a zero row,
    // because the only zeros sit at index 0 and 17.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = values[(s + 5 * i + 2 * j) % nv];
    table.push_back(r);
  }
  for (const std::string letters : {"xyz", "abc"}) {
    for (const auto& rows : table) {
      const auto m = rows3(rows);
      // A term takes at most 7 characters, as in -11x/12, so nine terms and two commas need no
      // more than 65 and the length of 80 cuts nothing.
      const std::string symbol = su::get_symb_from_mat(m, letters, 80);
      SCOPED_TRACE(symbol);
      fmatrix<float, 3, 3> back;
      su::get_mat_from_symb(symbol, back, letters);
      // A zero row is a component without an axis letter: reported, and
      // still read back as zeros.
      bool zero_row = false;
      for (int i = 1; i <= 3; ++i) zero_row = zero_row || (m(i, 1) == 0 && m(i, 2) == 0 && m(i, 3) == 0);
      // The reader clears the state on each call, so an error from a matrix with a zero row does
      // not carry over to the next one.
      EXPECT_EQ(su::err_string, zero_row);
      // The comparison is exact, with no tolerance. It works because the coefficients are whole
      // numbers or fractions that the two-digit form can express: 13/24 is written as a fraction
      // and divides back to the same float, whereas 0.5417 would not.
      EXPECT_TRUE(back == m);
    }
  }
}
