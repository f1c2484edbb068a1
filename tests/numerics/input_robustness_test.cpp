// Random text through every scanner and reader of numbers and words: no
// crash, nothing written past the caller's arrays, and the counts say what
// was stored.  Run under the sanitizers, this catches overruns that the
// table tests cannot reach.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"

namespace su = tarn_string_utilities;
using tarn::aview;

namespace {

// Lines made mostly of the characters numbers are written with.
std::string random_line(std::mt19937& rng) {
  static const std::string alphabet = "0123456789  ..--+eEdD(()),,/#!\"'*x\t";
  std::uniform_int_distribution<int> len(0, 60);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s(static_cast<std::size_t>(len(rng)), ' ');
  for (auto& c : s) c = alphabet[pick(rng)];
  return s;
}

constexpr float guard = 12345.0f;
constexpr int iguard = -777;

}  // namespace

TEST(InputRobustness, ScannersStayInsideTheCallersArrays) {
  std::mt19937 rng(20261215);
  for (int n = 0; n < 20000; ++n) {
    const std::string line = random_line(rng);
    SCOPED_TRACE("'" + line + "'");
    // Arrays of 3 inside buffers of 5: elements 4 and 5 must keep the guard.
    std::vector<float> a(5, guard), b(5, guard);
    std::vector<int> ia(5, iguard);
    int count = -1;
    su::getnum(line, aview<float>(a.data(), 3), aview<int>(ia.data(), 3), count);
    ASSERT_GE(count, 0);
    ASSERT_TRUE(a[3] == guard && a[4] == guard && ia[3] == iguard && ia[4] == iguard);

    su::getnum_std(line, aview<float>(a.data(), 3), aview<float>(b.data(), 3), count);
    ASSERT_GE(count, 0);
    ASSERT_TRUE(a[3] == guard && a[4] == guard && b[3] == guard && b[4] == guard);

    std::vector<int> pos(5, iguard);
    su::get_separator_pos(line, ',', aview<int>(pos.data(), 3), count);
    ASSERT_GE(count, 0);
    ASSERT_TRUE(pos[3] == iguard && pos[4] == iguard);

    std::vector<std::string> words(5, "guard");
    su::getword(line, aview<std::string>(words.data(), 3), count);
    ASSERT_TRUE(count >= 0 && count <= 3);
    ASSERT_TRUE(words[3] == "guard" && words[4] == "guard");

    int columns = 0;
    su::numcol_from_numfmt("(" + line + ")", columns);

    float x = 0.0f;
    double y = 0.0;
    int k = 0;
    std::string w;
    int nread = -1;
    tarn::list_read(line, {&x, &k, &y, &w}, &nread);
    ASSERT_TRUE(nread >= 0 && nread <= 4);
    tarn::fread(line, "(F8.0,I4,E12.3,A)", {&x, &k, &y, &w});
  }
}
