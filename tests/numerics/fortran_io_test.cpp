// The Fortran edit formatter and reader against the texts gfortran prints and
// reads (tests/data/fortran_edits.txt), and write-read round trips.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"

namespace {

using tarn::fvalue;
using tarn::read_status;

struct row {
  int line = 0;
  std::vector<std::string> cells;
};

std::vector<std::string> split_cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t bar; (bar = line.find(" | ", start)) != std::string::npos; start = bar + 3)
    cells.push_back(line.substr(start, bar - start));
  cells.push_back(line.substr(start));
  return cells;
}

// The rows of each section of the table, read once.
const std::map<std::string, std::vector<row>>& table() {
  static const std::map<std::string, std::vector<row>> sections = [] {
    std::map<std::string, std::vector<row>> t;
    std::ifstream in(std::string(KORVAN_TEST_DATA) + "/fortran_edits.txt");
    std::string line, section;
    for (int n = 1; std::getline(in, line); ++n) {
      if (line.empty() || line[0] == '#') continue;
      if (line.front() == '[' && line.back() == ']' && line.find(' ') == std::string::npos &&
          line.find('|') == std::string::npos) {
        section = line.substr(1, line.size() - 2);
        continue;
      }
      t[section].push_back({n, split_cells(line)});
    }
    return t;
  }();
  return sections;
}

const std::vector<row>& section(const std::string& name) {
  const auto& t = table();
  auto it = t.find(name);
  static const std::vector<row> none;
  EXPECT_TRUE(it != t.end() && !it->second.empty()) << "no [" << name << "] rows in fortran_edits.txt";
  return it == t.end() ? none : it->second;
}

// "[a][b]" -> records a and b.
std::vector<std::string> bracketed(const std::string& cell) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; (i = cell.find('[', i)) != std::string::npos;) {
    std::size_t j = cell.find(']', i);
    parts.push_back(cell.substr(i + 1, j - i - 1));
    i = j + 1;
  }
  return parts;
}

// Typed values: d:1.5 f:0.1 i:42 ll:-1 s:"text" b:T; "-" for no value.
struct typed {
  std::string type;
  std::string text;  // after the colon, quotes removed from texts
  bool none() const { return text == "-"; }
};

std::vector<typed> values(const std::string& cell) {
  std::vector<typed> out;
  static const std::regex token(R"((\w+):("[^"]*"|\S+))");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), token); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[2];
    if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
    out.push_back({(*it)[1], text});
  }
  return out;
}

fvalue item(const typed& v) {
  if (v.type == "d") return std::strtod(v.text.c_str(), nullptr);
  if (v.type == "f") return std::strtof(v.text.c_str(), nullptr);
  if (v.type == "i") return static_cast<int>(std::strtol(v.text.c_str(), nullptr, 10));
  if (v.type == "ll") return std::strtoll(v.text.c_str(), nullptr, 10);
  if (v.type == "b") return v.text == "T";
  return v.text;
}

read_status status(const std::string& s) {
  return s == "ok" ? read_status::ok : s == "end" ? read_status::end : read_status::error;
}

const char* name(read_status s) {
  return s == read_status::ok ? "ok" : s == read_status::end ? "end" : "error";
}

// Same bits (so -0.0 differs from 0.0), any NaN equal to any NaN.
template <class T>
bool same_real(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  return std::bit_cast<U>(a) == std::bit_cast<U>(b);
}

// Destinations of a read, set to a marker so that untouched items show.
struct destinations {
  std::vector<double> d;
  std::vector<float> f;
  std::vector<int> i;
  std::vector<long long> ll;
  std::vector<std::string> s;
  std::vector<tarn::fitem> items;

  explicit destinations(const std::vector<typed>& expected) {
    d.reserve(expected.size());
    f.reserve(expected.size());
    i.reserve(expected.size());
    ll.reserve(expected.size());
    s.reserve(expected.size());
    for (const auto& e : expected) {
      if (e.type == "d") items.push_back(&d.emplace_back(-99.0));
      else if (e.type == "f") items.push_back(&f.emplace_back(-99.0f));
      else if (e.type == "i") items.push_back(&i.emplace_back(-99));
      else if (e.type == "ll") items.push_back(&ll.emplace_back(-99));
      else items.push_back(&s.emplace_back("?"));
    }
  }

  // Each item against its expected value, "-" meaning still the marker.
  void check(const std::vector<typed>& expected) const {
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const typed& e = expected[k];
      SCOPED_TRACE("item " + std::to_string(k + 1) + " " + e.type + ":" + e.text);
      const tarn::fitem& it = items[k];
      if (auto* p = std::get_if<double*>(&it))
        EXPECT_TRUE(same_real(**p, e.none() ? -99.0 : std::strtod(e.text.c_str(), nullptr))) << **p;
      else if (auto* q = std::get_if<float*>(&it))
        EXPECT_TRUE(same_real(**q, e.none() ? -99.0f : std::strtof(e.text.c_str(), nullptr))) << **q;
      else if (auto* n = std::get_if<int*>(&it))
        EXPECT_EQ(**n, e.none() ? -99 : std::strtol(e.text.c_str(), nullptr, 10));
      else if (auto* l = std::get_if<long long*>(&it))
        EXPECT_EQ(**l, e.none() ? -99 : std::strtoll(e.text.c_str(), nullptr, 10));
      else
        EXPECT_EQ(**std::get_if<std::string*>(&it), e.none() ? "?" : e.text);
    }
  }
};

}  // namespace

// Each single edit, through its edit_ function where there is one for the
// value's type, and as a one-edit format.
TEST(FortranFormat, SingleEdits) {
  static const std::regex edit(R"((ES|[IFEDGAL])(\d+)?(?:\.(\d+))?(?:E(\d+))?)");
  for (const row& r : section("edits")) {
    ASSERT_EQ(r.cells.size(), 3u) << "line " << r.line;
    const std::string& ed = r.cells[0];
    const typed v = values(r.cells[1]).at(0);
    const std::string expected = bracketed(r.cells[2]).at(0);
    SCOPED_TRACE("line " + std::to_string(r.line) + ": " + ed + " of " + r.cells[1]);
    EXPECT_EQ(tarn::fformat("(" + ed + ")", {item(v)}), expected);

    std::smatch m;
    ASSERT_TRUE(std::regex_match(ed, m, edit));
    const std::string letter = m[1];
    const int w = m[2].matched ? std::stoi(m[2]) : -1;
    const int d = m[3].matched ? std::stoi(m[3]) : -1;
    const int e = m[4].matched ? std::stoi(m[4]) : 0;
    const bool real = v.type == "d" || v.type == "f";
    const double x = real ? std::strtod(v.text.c_str(), nullptr) : 0.0;
    const float xf = std::strtof(v.text.c_str(), nullptr);
    if (letter == "F" && real) {
      EXPECT_EQ(tarn::edit_f(v.type == "f" ? xf : x, w, d), expected);
    } else if (letter == "E" && real) {
      EXPECT_EQ(tarn::edit_e(v.type == "f" ? xf : x, w, d, e), expected);
    } else if (letter == "ES" && real) {
      EXPECT_EQ(tarn::edit_es(v.type == "f" ? xf : x, w, d, e), expected);
    } else if (letter == "G" && v.type == "d") {
      EXPECT_EQ(tarn::edit_g(x, w, d, e), expected);
    } else if (letter == "G" && v.type == "f") {
      EXPECT_EQ(tarn::edit_g(xf, w, d, e), expected);
    } else if (letter == "I" && (v.type == "i" || v.type == "ll")) {
      EXPECT_EQ(tarn::edit_i(std::strtoll(v.text.c_str(), nullptr, 10), w, d), expected);
    } else if (letter == "A") {
      EXPECT_EQ(tarn::edit_a(v.text, w), expected);
    }
  }
}

// Whole formats: positioning, literals, records, reversion, and faults.
TEST(FortranFormat, WholeFormats) {
  for (const row& r : section("formats")) {
    ASSERT_EQ(r.cells.size(), 3u) << "line " << r.line;
    SCOPED_TRACE("line " + std::to_string(r.line) + ": " + r.cells[0]);
    std::vector<fvalue> items;
    for (const typed& v : values(r.cells[1])) items.push_back(item(v));
    std::string expected;
    const auto records = bracketed(r.cells[2]);
    for (std::size_t k = 0; k < records.size(); ++k) expected += (k ? "\n" : "") + records[k];
    EXPECT_EQ(tarn::fformat(r.cells[0], items), expected);
  }
}

// Fixed fields read with a format; a one-edit format on a record no wider than
// its field also through read_f or read_i.  The table holds what gfortran
// reads, so infinities and NaN are read as it reads them.
TEST(FortranRead, Fields) {
  static const std::regex single(R"(\((I|[FEDG]|ES)(\d+)(?:\.(\d+))?\))");
  for (const row& r : section("fields")) {
    ASSERT_EQ(r.cells.size(), 4u) << "line " << r.line;
    const std::string& format = r.cells[0];
    const std::string record = bracketed(r.cells[1]).at(0);
    const read_status expected = status(r.cells[2]);
    const std::vector<typed> want = values(r.cells[3]);
    SCOPED_TRACE("line " + std::to_string(r.line) + ": " + format + " [" + record + "]");
    destinations dest(want);
    EXPECT_STREQ(name(tarn::fread(record, format, dest.items, tarn::real_values::any)), name(expected));
    dest.check(want);

    std::smatch m;
    if (want.size() != 1 || !std::regex_match(format, m, single) || (m[1] != "I" && !m[3].matched) ||
        static_cast<int>(record.size()) > std::stoi(m[2]) ||
        (m[1] == "G" && std::holds_alternative<int*>(dest.items[0])))  // G reads an integer as Iw
      continue;
    destinations one(want);
    const int d = m[3].matched ? std::stoi(m[3]) : 0;
    const tarn::fitem& it = one.items[0];
    read_status got = read_status::error;
    if (auto* p = std::get_if<double*>(&it); p && m[1] != "I")
      got = tarn::read_f(record, d, **p, tarn::real_values::any);
    if (auto* q = std::get_if<float*>(&it); q && m[1] != "I")
      got = tarn::read_f(record, d, **q, tarn::real_values::any);
    if (auto* n = std::get_if<int*>(&it); n && m[1] == "I") got = tarn::read_i(record, **n);
    if (auto* l = std::get_if<long long*>(&it); l && m[1] == "I") got = tarn::read_i(record, **l);
    EXPECT_STREQ(name(got), name(expected)) << "single field";
    one.check(want);
  }
}

TEST(FortranRead, ListDirected) {
  for (const row& r : section("lists")) {
    ASSERT_EQ(r.cells.size(), 4u) << "line " << r.line;
    const std::string record = bracketed(r.cells[0]).at(0);
    const std::vector<typed> want = values(r.cells[3]);
    SCOPED_TRACE("line " + std::to_string(r.line) + ": [" + record + "]");
    destinations dest(want);
    int count = -1;
    EXPECT_STREQ(name(tarn::list_read(record, dest.items, &count, tarn::real_values::any)),
                 name(status(r.cells[1])));
    EXPECT_EQ(count, std::stoi(r.cells[2]));
    dest.check(want);
  }
}

// Without real_values::any a real item takes finite values only: a text
// that gfortran reads as an infinity or NaN is an error and the item keeps
// its value, for fixed fields and list-directed reads alike; the largest
// float, -0, denormals and a double beyond the float range are values.
TEST(FortranRead, RealItemsTakeFiniteValuesOnly) {
  const struct {
    const char* text;
    bool ok;
  } float_cases[] = {
      {"nan", false},  {"NaN", false},   {"inf", false},   {"-Inf", false},  {"Infinity", false},
      {"1e999", false}, {"1e39", false}, {"-3.5e38", false}, {"1e38", true},  {"3.4028235e38", true},
      {"-0", true},    {"3.5", true},    {"1e-45", true},
  };
  for (const auto& c : float_cases) {
    SCOPED_TRACE(c.text);
    const read_status want = c.ok ? read_status::ok : read_status::error;
    float x = -99.0f;
    EXPECT_STREQ(name(tarn::list_read(c.text, {&x})), name(want));
    if (!c.ok) {
      EXPECT_EQ(x, -99.0f);
    }
    float y = -99.0f;
    float z = -99.0f;
    EXPECT_STREQ(name(tarn::fread(std::string("1.0,") + c.text, "(2F20.0)", {&y, &z})), name(want));
    if (!c.ok) {
      EXPECT_EQ(z, -99.0f);
    }
    float w = -99.0f;
    EXPECT_STREQ(name(tarn::read_f(c.text, 0, w)), name(want));
    EXPECT_TRUE(std::isfinite(w));
  }
  double d = 0.0;
  EXPECT_EQ(tarn::list_read("1e39", {&d}), read_status::ok);
  EXPECT_EQ(d, 1e39);
  EXPECT_EQ(tarn::list_read("1e999", {&d}), read_status::error);
  EXPECT_EQ(tarn::list_read("nan", {&d}), read_status::error);
}

// Seventeen significant digits (nine for a float) written by ESw.d read back
// to the same value, across the whole exponent range: a check of the digits
// of every magnitude, beyond the rows of the table.
TEST(FortranIo, WriteReadRoundTrip) {
  std::mt19937_64 gen(20240611);
  for (int k = 0; k < 20000; ++k) {
    const auto bits = gen();
    const double x = std::bit_cast<double>(bits);
    if (!std::isfinite(x)) continue;
    const std::string text = tarn::edit_es(x, 30, 16, 3);
    double back = 0;
    ASSERT_EQ(tarn::read_f(text, 0, back), read_status::ok) << text;
    ASSERT_TRUE(same_real(back, x)) << text << " read as " << back;

    const float xf = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
    if (!std::isfinite(xf) || std::fpclassify(xf) == FP_SUBNORMAL) continue;
    const std::string ftext = tarn::fformat("(ES20.8E2)", {xf});
    float fback = 0;
    ASSERT_EQ(tarn::read_f(ftext, 0, fback), read_status::ok) << ftext;
    ASSERT_TRUE(same_real(fback, xf)) << ftext << " read as " << fback;
  }
}
