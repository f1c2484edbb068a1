/*
 * Checks the EoS parameter file in both directions: sets built in memory are written, read back
 * and compared, and hand-made lines pin the reader's defaults, warnings and error messages. Single
 * sets mostly go through written(), split() and read_lines(); files with several sets go through a
 * TempFile and read_multiple_eos_file(). Results come back partly in the set and partly in the
 * shared state of tarn_eos (err_eos, warn_eos and their messages), so a test has to look at that
 * state before it reads again. Many checks address a written line by its index from 0, so adding
 * or dropping a keyword line in the writer shifts them.
 */
#include "eos/eos_file.hpp"
#include "eos/eos.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

#include "eos_sets.hpp"
#include "numerics/fortran_format.hpp"

namespace {

using tarn_eos::eos_list_type;
using tarn_eos::eos_type;
using tarn_eos::huge_sp;
using Lines = std::vector<std::string>;

using eos_sets::written;

Lines split(const std::string& text) { return korvan_test::split_lines(text); }

// Interprets the lines as one set, from a cleared error state.
eos_type read_lines(const Lines& lines) {
  // The error and warning state lives outside the set, so it is cleared before the read; what a
  // test finds afterwards then belongs to these lines and not to an earlier case of its loop.
  tarn_eos::init_err_eos();
  eos_type e;
  tarn_eos::read_eos_in(tarn::aview<const std::string>(lines), e);
  return e;
}

// The set is written before read_lines() clears the error state, so whatever the writer reported
// is gone on return. Tests that care about the writer's own messages have to call written() by
// themselves.
eos_type read_back(const eos_type& e) { return read_lines(split(written(e))); }

// A file under the test temporary directory, removed when the test ends.
class TempFile {
 public:
  // The path is built from the suite and test name, so two objects alive at once in one test would
  // share one file. Loops that make one per case work because each is destroyed before the next is
  // made. Binary mode keeps the bytes as given, and the temporary stream is closed at the end of
  // its statement, so the file is complete when the constructor returns.
  explicit TempFile(const std::string& text) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = ::testing::TempDir() + "eosfile_" + info->test_suite_name() + "_" + info->name() + ".eos";
    std::ofstream(name_, std::ios::binary) << text;
  }
  ~TempFile() { std::remove(name_.c_str()); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// Variances for the refinable parameters (esd 1 % plus a little) and a
// correlation of 0.4 between neighbouring refinable parameters.
void add_vcv(eos_type& e) {
  // Neighbours are taken in this list and not by parameter number: if 1, 2, 3 and 10 are
  // refinable, 3 is correlated with 10. Parameters with another iuse value keep a variance of zero
  // and so must come back with iref 0.
  std::vector<int> refined;
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    if (e.iuse(i) == 1) refined.push_back(i);
  // The second term is 0.001 in the units shown in the file, divided by the factor to get back to
  // the stored value. It keeps the esd above zero for a parameter that is 0. For a stored 3.0e-5
  // with factor 1e5 the result is 3.0e-7 + 1.0e-8 = 3.1e-7.
  auto sd = [&e](int i) { return 0.01f * std::fabs(e.params(i)) + 1.0e-3f / e.factor(i); };
  for (std::size_t k = 0; k < refined.size(); ++k) {
    const int i = refined[k];
    e.vcv(i, i) = sd(i) * sd(i);
    if (k + 1 < refined.size()) {
      const int j = refined[k + 1];
      // Both triangles are filled because the file carries the full square and expect_same_set()
      // compares each entry of it.
      e.vcv(i, j) = e.vcv(j, i) = 0.4f * sd(i) * sd(j);
    }
  }
}

// A field of E12.5 per entry, as a matrix row of the file is written.
std::string matrix_row(const std::vector<float>& v) {
  // Fields are joined without separators, so column j starts at character 12 * (j - 1). A short
  // vector gives a short row and an empty one an empty line, which the reader takes as zeros;
  // several tests use that for rows without variances.
  std::string row;
  for (float x : v) row += tarn::edit_e(x, 12, 5);
  return row;
}

// ---------------------------------------------------------------------------
// Round trips.

struct trip_case {
  const char* name;
  // Model numbers as the set stores them. A 0 in itran, ishear or icross leaves that part of the
  // set out, and make_case() then does not call its init function.
  int imodel, iorder, itherm, itran, ishear, icross;
  bool linear;
};

eos_type make_case(const trip_case& c) {
  eos_type e = eos_sets::make_set(c.imodel, c.iorder, c.itherm, c.linear);
  // In each optional part the model number is set first, then the init function runs on the set,
  // and the test's own parameter value comes last, so that nothing the init call fills in can
  // replace it.
  if (c.itran != 0) {
    e.itran = c.itran;
    tarn_eos::init_eos_transition(e);
    e.params(24) = 0.0025f;
  }
  if (c.ishear != 0) {
    e.ishear = c.ishear;
    tarn_eos::init_eos_shear(e);
    e.params(31) = 1.25f;
  }
  if (c.icross != 0) {
    e.icross = c.icross;
    tarn_eos::init_eos_cross(e);
    // Cross model 1 gets one value, in parameter 8, and model 2 gets two, in 8 and 9. They are not
    // zero, so a value lost or moved on the way through the file shows up in the comparison.
    e.params(8) = c.icross == 1 ? -0.0215f : 1.25f;
    if (c.icross == 2) e.params(9) = 0.75f;
  }
  tarn_eos::set_thermal_names(e);  // parameter 1 named with the units set above
  e.title = std::string("Round trip ") + c.name;
  e.savedate = "Saved on 1 May 2024";
  e.system = "Orthorhombic";
  e.comment(1) = "First comment";
  // Slots 2 and 3 stay empty on purpose: the file carries no line for them, and the reader packs
  // the comments together, so this one comes back in slot 2. That is why the comparison goes
  // through nonblank_comments(). The leading blanks must survive.
  e.comment(4) = "  Fourth, with leading blanks";
  if (c.linear) e.direction = "a-axis";
  e.pref = 0.0001f;
  e.tref = 300.0f;
  e.stoich = 2.0f;
  // A set without a density gets no Density0 line, so the thermal models from 6 up cover the file
  // with that line and the others the file without it.
  if (c.itherm >= 6) e.density0 = 3.2125f;
  tarn_eos::set_eos_implied_values(e);  // gamma0 of the HP model at this Tref
  // Comes last because the esds are computed from the final parameter values and the iuse flags; a
  // parameter changed after this would no longer match its variance.
  add_vcv(e);
  return e;
}

// The comments in order without the blank ones, as the file carries them.
Lines nonblank_comments(const eos_type& e) {
  Lines out;
  for (const std::string& c : e.comment)
    if (!c.empty()) out.push_back(c);
  return out;
}

// Takes the set read back first and the original second. Names, flags and model numbers must agree
// exactly, while numbers that went through a text field are allowed its rounding.
void expect_same_set(const eos_type& back, const eos_type& e) {
  EXPECT_EQ(back.imodel, e.imodel);
  EXPECT_EQ(back.iorder, e.iorder);
  EXPECT_EQ(back.itherm, e.itherm);
  EXPECT_EQ(back.itran, e.itran);
  EXPECT_EQ(back.ishear, e.ishear);
  EXPECT_EQ(back.icross, e.icross);
  EXPECT_EQ(back.iangle, e.iangle);
  EXPECT_EQ(back.iosc, e.iosc);
  EXPECT_EQ(back.linear, e.linear);
  EXPECT_EQ(back.pmodel, e.pmodel);
  EXPECT_EQ(back.tmodel, e.tmodel);
  EXPECT_EQ(back.pscale_name, e.pscale_name);
  EXPECT_EQ(back.vscale_name, e.vscale_name);
  EXPECT_EQ(back.title, e.title);
  EXPECT_EQ(back.savedate, e.savedate);
  EXPECT_EQ(back.system, e.system);
  EXPECT_EQ(nonblank_comments(back), nonblank_comments(e));
  EXPECT_EQ(back.direction, e.direction);
  EXPECT_EQ(back.iuse, e.iuse);
  EXPECT_EQ(back.parname, e.parname);
  EXPECT_FLOAT_EQ(back.pref, e.pref);
  EXPECT_FLOAT_EQ(back.tref, e.tref);
  EXPECT_FLOAT_EQ(back.stoich, e.stoich);
  EXPECT_FLOAT_EQ(back.density0, e.density0);
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
    SCOPED_TRACE(i);
    // The value as shown keeps at least 4 decimals, or 6 significant digits.
    const float shown = e.params(i) * e.factor(i);
    // The rounding happens on the value as shown, so the tolerance is formed there and divided by
    // the factor. A bulk modulus of 163.7 with factor 1 may differ by 0.0082; an expansion of
    // 3.0e-5 with factor 1e5 is shown as 3 and may differ by 1.5e-9. Below 1 the tolerance stays
    // at 5.0e-5 as shown.
    const float tol = 5.0e-5f * std::max(1.0f, std::fabs(shown)) / e.factor(i);
    EXPECT_NEAR(back.params(i), e.params(i), tol);
    // Neither iref nor esd has a line in the file. The reader derives both from the matrix: a
    // positive variance marks the parameter as refined, and its square root is the esd.
    EXPECT_EQ(back.iref(i), e.vcv(i, i) > 0.0f ? 1 : 0);
    EXPECT_FLOAT_EQ(back.esd(i), std::sqrt(back.vcv(i, i)));
    // Five digits after "0." leave a relative error of up to 5.0e-5, for a mantissa near 0.1, and
    // 6.0e-5 adds a little room for the factors. For an entry of zero the tolerance is zero, so a
    // covariance must not appear where none was written.
    for (int j = 1; j <= tarn_eos::n_eospar; ++j)
      EXPECT_NEAR(back.vcv(i, j), e.vcv(i, j), 6.0e-5f * std::fabs(e.vcv(i, j)));
  }
}

TEST(EosFileRoundTrip, EveryModelWritesReadsAndWritesAgainTheSameFile) {
  // The cases are collected in three steps: each pressure-volume model alone, each thermal model
  // on one third-order model 2, and then mixed sets with transition, shear, cross terms and linear
  // data.
  std::vector<trip_case> cases;
  for (const auto& m : eos_sets::all_pv_models()) cases.push_back({m.name, m.imodel, m.iorder, 0, 0, 0, 0, false});
  // The empty first entry makes the index equal to the thermal model number, which is why the loop
  // starts at 1. A new model needs its name at its own number and a higher loop limit.
  const char* thermal_names[] = {"", "Berman", "Fei", "HP1998", "Kroll", "Salje", "HPTP", "MGD", "Einstein"};
  for (int t = 1; t <= 8; ++t) cases.push_back({thermal_names[t], 2, 3, t, 0, 0, 0, false});
  const std::vector<trip_case> others = {
      {"thermal only", 0, 3, 1, 0, 0, 0, false}, {"Landau P", 2, 3, 0, 1, 0, 0, false},
      {"Landau T", 2, 3, 1, 2, 0, 0, false},     {"Landau PVT", 3, 3, 4, 3, 0, 0, false},
      {"shear", 2, 3, 1, 0, 1, 0, false},        {"cross linear", 2, 3, 1, 0, 0, 1, false},
      {"cross HC", 5, 3, 3, 0, 0, 2, false},     {"linear BM3", 2, 3, 1, 0, 0, 0, true},
      {"linear Vinet", 3, 3, 5, 1, 0, 1, true},  {"linear NS4 Fei", 4, 4, 2, 0, 1, 0, true}};
  cases.insert(cases.end(), others.begin(), others.end());

  for (const trip_case& c : cases) {
    SCOPED_TRACE(c.name);
    const eos_type e = make_case(c);
    const std::string first = written(e);
    const eos_type back = read_lines(split(first));
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    EXPECT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess;
    // Equal text is a stricter check than equal values: a number already rounded to its field must
    // write the same digits again, so saving a file repeatedly does not let it drift.
    EXPECT_EQ(written(back), first);
    expect_same_set(back, e);
  }
}

TEST(EosFileRoundTrip, AngleSetKeepsItsPolynomials) {
  eos_type e;
  tarn_eos::init_eos_type(e);
  e.iangle = 1;
  e.title = "Monoclinic angles";
  const float refs[3] = {90.0f, 100.5f, 120.0f};
  const float terms[10] = {0.0f, -0.0123f, 0.00012f, 0.0f, 0.00045f, 0.0f, 0.0f, 0.0012f, 0.0f, -2.5f};
  const int jk[10][2] = {{0, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};
  for (int a = 1; a <= 3; ++a)
    for (int t = 0; t < 10; ++t) e.angle_poly(a, jk[t][0], jk[t][1]) = t == 0 ? refs[a - 1] : terms[t] * a;

  const std::string first = written(e);
  const Lines lines = split(first);
  EXPECT_EQ(lines[24], "Type = Angles");
  EXPECT_EQ(lines[27], "Param = 1 90.0000    ");  // no description, no factor
  EXPECT_EQ(lines[34], "Param = 8 0.00120    ");
  EXPECT_EQ(lines[58], "  Variance-Covariance matrix=");

  const eos_type back = read_lines(lines);
  EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  for (int a = 1; a <= 3; ++a)
    for (int t = 0; t < 10; ++t)
      EXPECT_NEAR(back.angle_poly(a, jk[t][0], jk[t][1]), e.angle_poly(a, jk[t][0], jk[t][1]), 5.0e-6f);
  // The coefficient of line 8 is no dK/dT: the set gets no cross-term model.
  EXPECT_EQ(back.icross, 0);
  // The 30 Param lines of an angle set belong to the polynomials. If the reader also stored them
  // as EoS parameters, the set would carry values that no model of it uses.
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(back.params(i), 0.0f) << i;
  EXPECT_EQ(written(back), first);
}

// The layout pinned line by line: keyword lines, value fields, descriptions
// and one full matrix row.
TEST(EosFileWrite, LayoutOfABirchMurnaghanBermanSet) {
  eos_type e = eos_sets::make_set(2, 3, 1);
  e.title = "Quartz";
  e.savedate = "Saved 2024-01-01";
  e.comment(1) = "Test set";
  e.comment(3) = "Third";
  e.system = "Trigonal";
  e.params(2) = 163.7f;
  e.params(3) = 4.7f;
  e.pref = 0.0001f;
  e.density0 = 2.65f;
  tarn_eos::set_eos_implied_values(e);
  e.vcv(1, 1) = 1.0e-4f;
  e.vcv(2, 2) = 4.0f;
  e.vcv(1, 2) = e.vcv(2, 1) = -1.0e-3f;
  e.vcv(2, 10) = e.vcv(10, 2) = 2.5e-6f;  // shown x 1e5
  e.vcv(10, 10) = 1.0e-12f;               // shown x 1e10

  const Lines expected = {
      " ",
      " Korvan parameter file",
      " ",
      " This is a fixed-format file. If you edit this file, make sure you do not move anything!",
      " It is safer to change the parameters by loading the file to Korvan, and saving the file "
      "after making changes",
      " " + std::string(108, '_'),
      " ",
      "Title =Quartz",
      "Savedate =Saved 2024-01-01",
      "Comment =Test set",
      "Comment =Third",
      " ",
      "System =Trigonal",
      "Model =  2,  (Birch-Murnaghan)",
      "Order =  3",
      "Thermal =  1,  (Berman 1988)",
      "Cross =  0,  (none)",
      "Trans =  0,  (none)",
      "Shear =  0,  (none)",
      "Angles =  0",
      "Pref =   0.00010",
      "Tref = 298.00000",
      "Pscale =GPa",
      "Vscale =cm^3/mol",
      "Osc2 =  0,  (none)",
      "Osc3 =  0,  (none)",
      "Type = Volume",
      "Stoich =   1.00000",
      "Density0 =   2.65000",
      " ",
      "Param = 1 40.0000         (V0   ,  Reference pressure volume: units are cm^3/mol)",
      "Param = 2 163.700         (K0   ,  Bulk modulus: units are GPa)",
      "Param = 3 4.70000         (Kp   ,  dK/dP: dimensionless)",
      "Param = 4 -0.0310         (Kpp  ,  d2K/dP2: units are inverse GPa)",
      "Param = 5 20.0000    ",
  };
  const Lines lines = split(written(e));
  // The sum follows the parts of the file: 30 heading and keyword lines, 59 parameters, a blank
  // line and the matrix title, 59 matrix rows and two blank lines. So parameter n is at index 29 +
  // n and matrix row r at index 90 + r. The 30 includes two comments and the density; a set
  // without them has its first parameter at index 27.
  ASSERT_EQ(lines.size(), 30u + 59u + 2u + 59u + 2u);
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(lines[k], expected[k]) << "line " << k + 1;
  EXPECT_EQ(lines[39], "Param =10 3.00000         (alph0,  Constant of thermal expansion x10^5 K^-1)");
  EXPECT_EQ(lines[40], "Param =11 1.00000         (alph1,  Linear term thermal expansion x10^8 K^-2)");
  EXPECT_EQ(lines[59], "Param =30    Inf     ");
  EXPECT_EQ(lines[88], "Param =59 1.00000    ");
  EXPECT_EQ(lines[89], " ");
  EXPECT_EQ(lines[90], "  Variance-Covariance matrix=");

  auto zeros = [](int count) {
    std::string z;
    for (int k = 0; k < count; ++k) z += " 0.00000E+00";
    return z;
  };
  // Row 2 of the matrix: columns 1 and 2, seven zeros for columns 3 to 9, column 10, and 49 zeros
  // up to column 59. The stored covariance 2.5e-6 is multiplied by the factors of both parameters,
  // 1 and 1e5, which gives 0.25.
  EXPECT_EQ(lines[92], "-0.10000E-02 0.40000E+01" + zeros(7) + " 0.25000E+00" + zeros(49));
  EXPECT_EQ(lines[92].size(), 708u);
  EXPECT_EQ(lines[100].substr(0, 24), " 0.00000E+00 0.25000E+00");
  // Column 10 starts at character 9 * 12 = 108. The variance 1.0e-12 is multiplied by the factor
  // twice, by 1e10 in all, and so is shown as 0.01.
  EXPECT_EQ(lines[100].substr(108, 12), " 0.10000E-01");
  EXPECT_EQ(lines[150], " ");
  EXPECT_EQ(lines[151], " ");

  // The values as shown travel back through the factors.
  const eos_type back = read_lines(lines);
  EXPECT_FLOAT_EQ(back.params(2), 163.7f);
  EXPECT_FLOAT_EQ(back.params(3), 4.7f);
  EXPECT_FLOAT_EQ(back.params(10), 3.0e-5f);
  EXPECT_FLOAT_EQ(back.params(11), 1.0e-8f);
  EXPECT_FLOAT_EQ(back.vcv(10, 10), 1.0e-12f);
  EXPECT_FLOAT_EQ(back.vcv(2, 10), 2.5e-6f);
  EXPECT_FLOAT_EQ(back.alphafactor, 1.0e5f);
}

// ---------------------------------------------------------------------------
// Files of several sets.

TEST(EosFileMultiple, ThreeSetsAfterAHeaderBoxInOrder) {
  // The box mentions Korvan but is no heading line, and the title after it stands before the first
  // heading. Neither may open a set or leak into one: the list must hold three sets, and the first
  // keeps its own title.
  std::string text =
      " ******************************************\n"
      " *  Sets saved by the test, Korvan7c       *\n"
      " ******************************************\n"
      "Title =not a set of its own\n";
  // Model and thermal number differ from set to set, so sets that are mixed up or read in the
  // wrong order fail the checks and not just the titles.
  const int models[3] = {1, 3, 5};
  for (int k = 0; k < 3; ++k) {
    eos_type e = eos_sets::make_set(models[k], 3, k + 1);
    e.title = "Set " + std::to_string(k + 1);
    text += written(e);
  }
  const TempFile file(text);
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(file.name(), list);
  EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_EQ(list.n, 3);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(list.eos(k).title, "Set " + std::to_string(k));
    EXPECT_EQ(list.eos(k).imodel, models[k - 1]);
    EXPECT_EQ(list.eos(k).itherm, k);
  }

  eos_type first;
  tarn_eos::read_eos_file(file.name(), first);
  EXPECT_FALSE(tarn_eos::err_eos);
  EXPECT_EQ(first.title, "Set 1");
}

// The list takes at most nine sets. The tenth is dropped without an error, and the ninth must
// still be complete, down to its matrix, although more text follows it. K0 is 100 plus the set
// number, so the last one kept has 109.
TEST(EosFileMultiple, TenSetsGiveTheFirstNine) {
  std::string text;
  for (int k = 1; k <= 10; ++k) {
    eos_type e = eos_sets::make_set(2, 3);
    e.title = "Set " + std::to_string(k);
    e.params(2) = 100.0f + static_cast<float>(k);
    add_vcv(e);
    text += written(e);
  }
  const TempFile file(text);
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(file.name(), list);
  EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_EQ(list.n, 9);
  EXPECT_EQ(list.eos(9).title, "Set 9");
  EXPECT_FLOAT_EQ(list.eos(9).params(2), 109.0f);
  EXPECT_GT(list.eos(9).vcv(2, 2), 0.0f);
}

TEST(EosFileMultiple, AFailedSetDoesNotStopTheOthers) {
  eos_type good = eos_sets::make_set(2, 3);
  good.title = "Good";
  std::string bad = written(good);
  // The replacement has the same ten characters, so the only damage is a letter in the number
  // field. The failed set still takes its place in the list, which puts the good one at index 2,
  // and the message of the failure is still there after the good set has been read.
  bad.replace(bad.find("Model =  2"), 10, "Model = x2");
  const TempFile file(bad + written(good));
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(file.name(), list);
  ASSERT_EQ(list.n, 2);
  EXPECT_TRUE(tarn_eos::err_eos);
  EXPECT_EQ(tarn_eos::err_eos_mess, "Error reading the EoS Model number");
  EXPECT_EQ(list.eos(2).imodel, 2);
  EXPECT_EQ(list.eos(2).title, "Good");
}

TEST(EosFileMultiple, NoHeadingLineIsOneSet) {
  const TempFile file("Title =bare\nModel =  3\n");
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(file.name(), list);
  ASSERT_EQ(list.n, 1);
  EXPECT_EQ(list.eos(1).title, "bare");
  EXPECT_EQ(list.eos(1).imodel, 3);
}

// A missing file and an empty one give the same answer, though the two read functions report it
// with different messages. The list is allocated with two sets and the single set filled
// beforehand, so the checks show that old contents are cleared and not just left alone.
TEST(EosFileMultiple, MissingOrEmptyFile) {
  const TempFile empty("");
  for (const std::string& name : {std::string("/nonexistent/dir/none.eos"), empty.name()}) {
    SCOPED_TRACE(name);
    eos_list_type list;
    tarn_eos::allocate_eos_list(2, list);
    tarn_eos::read_multiple_eos_file(name, list);
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, "Impossible to read the EoS file ");
    EXPECT_EQ(list.n, 0);

    eos_type e = eos_sets::make_set(2, 3);
    tarn_eos::read_eos_file(name, e);
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, "No EoS found in EoS file ");
    EXPECT_TRUE(e == eos_type{});
  }
}

// ---------------------------------------------------------------------------
// Reading: the cases the file format has to get right.

TEST(EosFileRead, TwentyTwoCommentsAreCutToTwenty) {
  Lines lines = split(written(eos_sets::make_set(2, 3)));
  Lines comments;
  for (int k = 1; k <= 22; ++k) comments.push_back("Comment =comment " + std::to_string(k));
  // Index 9 is right after the title and savedate lines, where the writer puts comments. The two
  // that find no slot are dropped without an error.
  lines.insert(lines.begin() + 9, comments.begin(), comments.end());
  const eos_type e = read_lines(lines);
  EXPECT_FALSE(tarn_eos::err_eos);
  EXPECT_EQ(e.comment(1), "comment 1");
  EXPECT_EQ(e.comment(20), "comment 20");
  EXPECT_EQ(written(e).find("comment 21"), std::string::npos);
}

TEST(EosFileRead, InfiniteParametersKeepTheirSign) {
  struct {
    float value;
    const char* field;
    float back;
  } cases[] = {{huge_sp, "    Inf     ", huge_sp},
               {2.0e7f, "    Inf     ", huge_sp},
               {-2.0e7f, "   -Inf     ", -huge_sp},
               {1.0e7f, "    Inf     ", huge_sp},
               {9.9e6f, "9900000.    ", 9.9e6f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    eos_type e = eos_sets::make_set(2, 3);
    // Parameter 30 is not in use by this set, so it may hold Inf. The limit is 1e7 in magnitude,
    // with 1e7 itself on the Inf side: 9.9e6 is still written as a number, while 2.0e7 is written
    // as Inf and comes back as huge_sp, not as 2.0e7.
    e.params(30) = c.value;
    const Lines lines = split(written(e));
    EXPECT_EQ(lines[56], std::string("Param =30") + c.field);
    EXPECT_EQ(read_lines(lines).params(30), c.back);
  }
}

// A field that holds no finite value is the read error of its line, and
// the file gives no set: NaN anywhere, a number beyond the largest real, and
// Inf for a parameter in use (Inf stands only for the unlimited value of a
// parameter not in use, which the infinite shear modulus above shows).
TEST(EosFileRead, NonFiniteFieldsAreReadErrors) {
  const eos_type set = eos_sets::make_set(2, 3);
  const Lines good = split(written(set));
  // Finds the first line with the given beginning. One-digit parameter numbers are written with a
  // blank before them, so "Param = 1" does not match the line "Param =10".
  auto line_of = [&good](const std::string& start) {
    for (std::size_t i = 0; i < good.size(); ++i)
      if (good[i].rfind(start, 0) == 0) return i;
    ADD_FAILURE() << "no line " << start;
    return std::size_t{0};
  };
  const struct {
    const char* start;  // the line replaced
    const char* line;
    const char* message;
  } cases[] = {
      {"Param = 1", "Param = 1     NaN", "Error reading the EoS Parameters"},
      {"Param = 1", "Param = 1     Inf", "Error reading the EoS Parameters: Inf is no value for V0 (parameter 1)"},
      {"Param = 3", "Param = 3    -Inf", "Error reading the EoS Parameters: Inf is no value for Kp (parameter 3)"},
      {"Param = 2", "Param = 2  1.0e39", "Error reading the EoS Parameters"},
      {"Pref", "Pref =    1e39", "Error reading the EoS Pressure reference"},
      {"Tref", "Tref =     nan", "Error reading the EoS Temperature reference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Lines lines = good;
    lines[line_of(c.start)] = c.line;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    const TempFile file(text);
    eos_list_type list;
    tarn_eos::read_multiple_eos_file(file.name(), list);
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, c.message);
  }
  // A matrix row holding NaN.
  Lines lines = good;
  // The first matrix row follows the title line, and its first twelve characters are the entry (1,
  // 1). The model number read before the matrix stays in the set even though the read fails.
  std::size_t row = line_of("  Variance-Covariance matrix=") + 1;
  lines[row].replace(0, 12, "         NaN");
  EXPECT_EQ(read_lines(lines).imodel, 2);
  EXPECT_TRUE(tarn_eos::err_eos);
  EXPECT_EQ(tarn_eos::err_eos_mess, "Error reading the EoS Variance information");
}

// The number is taken from the five characters after "=". With four blanks the 2 is the fifth
// character and is read; with five blanks or more it falls outside, the field is blank, and the
// model is 0 without an error. Case does not matter for the keyword, nor does a blank before "=".
TEST(EosFileRead, ModelFieldIsFiveCharacters) {
  struct {
    const char* line;
    int imodel;
  } cases[] = {{"Model =      2", 0}, {"Model =     2", 0}, {"Model =    2", 2},
               {"model =  4,  (Natural Strain)", 4}, {"Model= 3", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const eos_type e = read_lines({c.line});
    EXPECT_FALSE(tarn_eos::err_eos);
    EXPECT_EQ(e.imodel, c.imodel);
  }
}

TEST(EosFileRead, PressureUnitWithALeadingBlank) {
  const eos_type e = read_lines({"Model =  2", "Pscale = kbar", "Vscale = A^3"});
  EXPECT_EQ(e.pscale_name, "kbar");
  EXPECT_EQ(e.vscale_name, "A^3");
  // The unit name loses its leading blank, but the description keeps it, hence the two blanks
  // after "are".
  EXPECT_EQ(e.parcomment(2), "Bulk modulus: units are  kbar");
}

TEST(EosFileRead, TypeLines) {
  EXPECT_TRUE(read_lines({"type = linear"}).linear);
  EXPECT_FALSE(read_lines({"Type = Volume"}).linear);
  EXPECT_FALSE(read_lines({"Type = Angles"}).linear);
}

// An empty direction is written as " Unknown" with a blank, and that blank is kept on reading but
// dropped on the next writing. So the first and second texts differ in this line, and the text is
// stable from the second on. The title keeps its blank throughout.
TEST(EosFileRead, UnknownDirectionAndLeadingBlanks) {
  eos_type e = eos_sets::make_set(2, 3, 0, true);
  e.title = " Title after a blank";
  const Lines first = split(written(e));
  EXPECT_EQ(first[7], "Title = Title after a blank");
  EXPECT_EQ(first[25], "Direction = Unknown");

  const eos_type once = read_lines(first);
  EXPECT_TRUE(once.linear);
  EXPECT_EQ(once.direction, " Unknown");
  EXPECT_EQ(once.title, " Title after a blank");
  const Lines second = split(written(once));
  EXPECT_EQ(second[7], "Title = Title after a blank");
  EXPECT_EQ(second[25], "Direction =Unknown");
  EXPECT_EQ(split(written(read_lines(second))), second);
}

TEST(EosFileRead, ThirtyParametersGiveAThirtyByThirtyMatrix) {
  Lines lines = {"Model =  2", "Order =  3"};
  for (int i = 1; i <= 30; ++i) lines.push_back("Param =" + tarn::edit_i(i, 2) + "  1.00000");
  lines.push_back("  Variance-Covariance matrix=");
  for (int r = 1; r <= 30; ++r) {
    std::vector<float> row(30);
    // Diagonal and other entries follow different rules, so a shifted row or column gives a wrong
    // number. Entry (7, 30) is 1.0e-4 * 37 = 0.0037, and (30, 30) is 0.01 * 30 = 0.3.
    for (int j = 1; j <= 30; ++j) row[static_cast<std::size_t>(j - 1)] = r == j ? 0.01f * r : 1.0e-4f * (r + j);
    lines.push_back(matrix_row(row));
  }
  lines.push_back(matrix_row(std::vector<float>(59, 9.0f)));  // a 31st row is not read
  const eos_type e = read_lines(lines);
  EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  EXPECT_FLOAT_EQ(e.vcv(1, 1), 0.01f);
  EXPECT_FLOAT_EQ(e.vcv(30, 30), 0.3f);
  EXPECT_FLOAT_EQ(e.vcv(7, 30), 0.0037f);
  EXPECT_EQ(e.vcv(31, 31), 0.0f);
  EXPECT_EQ(e.vcv(1, 31), 0.0f);
  EXPECT_EQ(e.iref(30), 1);
  EXPECT_EQ(e.iref(31), 0);
}

TEST(EosFileRead, ShortMatrixIsAFailedRead) {
  // The size of the matrix is the highest parameter number read, not the count of Param lines:
  // numbers 1 and 3 call for three rows, and two are given here.
  const Lines lines = {"Param = 1  1.00000", "Param = 3  4.00000", "Variance-Covariance matrix=",
                       matrix_row({1.0f, 0.0f, 0.0f}), matrix_row({0.0f, 1.0f, 0.0f})};
  const eos_type e = read_lines(lines);
  EXPECT_TRUE(tarn_eos::err_eos);
  EXPECT_EQ(tarn_eos::err_eos_mess, "Error reading the EoS Variance information");
  // A short row reads its missing fields as 0.
  Lines whole = lines;
  whole.push_back(" 0.10000E+01");
  const eos_type f = read_lines(whole);
  EXPECT_FALSE(tarn_eos::err_eos);
  EXPECT_FLOAT_EQ(f.vcv(3, 1), 1.0f);
  EXPECT_EQ(f.vcv(3, 3), 0.0f);
}

TEST(EosFileRead, ExclamationMarkLinesAreSkipped) {
  const eos_type e = read_lines({"   !Model = 2", "!Title = x"});
  EXPECT_EQ(e.imodel, 0);
  EXPECT_EQ(e.title, "");
}

// Each row holds one numeric field that cannot be read and the message for it. Model fields take
// integers, so 3.5 is refused as an order, and the asterisks are what Fortran prints when a number
// does not fit its field.
TEST(EosFileRead, EveryNumericReadFailure) {
  struct {
    Lines lines;
    const char* message;
  } cases[] = {
      {{"Model = x"}, "Error reading the EoS Model number"},
      {{"Order = 3.5"}, "Error reading the EoS Order number"},
      {{"Thermal = one"}, "Error reading the EoS Thermal model"},
      {{"Cross = ?"}, "Error reading the EoS Cross-terms model"},
      {{"Trans = t"}, "Error reading the EoS Transition model"},
      {{"Shear = s"}, "Error reading the EoS Shear model"},
      {{"Osc2 = D"}, "Error reading the Oscillator2 model"},
      {{"Osc3 = E"}, "Error reading the Oscillator3 model"},
      {{"Pref =**********"}, "Error reading the EoS Pressure reference"},
      {{"Tref = room"}, "Error reading the EoS Temperature reference"},
      {{"Stoich = two"}, "Error reading the Stochiometry"},
      {{"Density0 = 2.6 g"}, "Error reading the reference density"},
      {{"Angles = yes"}, "Error reading the Angle Model number"},
      {{"Param = x  1.00000"}, "Error reading the EoS Parameters"},
      {{"Param = 2  1.0.0"}, "Error reading the EoS Parameters"},
      {{"Param = 1  1.00000", "Variance-Covariance matrix=", " 0.1000xE+01"},
       "Error reading the EoS Variance information"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // The faulty line is placed between two titles. The first must remain and the second must not
    // be reached, which shows that reading stops at the first bad field and that later lines do
    // not hide the error.
    Lines lines = {"Title =before"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("Title =after");
    const eos_type e = read_lines(lines);
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, c.message);
    EXPECT_EQ(e.title, "before");  // the rest of the set is skipped
    EXPECT_EQ(e.parname(1), "");   // and the set is not completed
  }
}

TEST(EosFileRead, AnglesWithEosModelsAreRefused) {
  // Each line is valid alone; the combination is refused, because Param lines mean angle
  // coefficients in one kind of set and EoS parameters in the other.
  const eos_type e = read_lines({"Model =  2", "Angles =  1", "Param = 1  90.0000"});
  EXPECT_TRUE(tarn_eos::err_eos);
  EXPECT_EQ(tarn_eos::err_eos_mess, "EoS file contains both angle and eos models: not allowed");
  EXPECT_EQ(e.angle_poly(1, 0, 1), 90.0f);  // the default, not read
}

TEST(EosFileRead, OldLayoutsAndExtraOscillatorsWarn) {
  // These files read without an error but raise a warning. The first two keep values under the
  // numbers of an older layout: cross terms at 5 and 6 instead of 8 and 9, and the APL value at 4
  // instead of 5.
  struct {
    const char* name;
    Lines lines;
    const char* warning;
  } cases[] = {
      {"cross terms",
       {"Model =  2", "Cross =  1", "Param = 5  0.50000", "Param = 8  0.00000", "Param = 9  0.00000"},
       " EoS file in old format for cross terms: check parameter values carefully"},
      {"APL",
       {"Model =  6", "Order =  4", "Param = 1  40.0000", "Param = 2  100.000", "Param = 4  20.0000",
        "Param = 5  0.00000"},
       "   EoS file in old format for APL EoS: check parameter values carefully"},
      {"oscillator",
       {"Model =  2", "Thermal =  7", "Pscale =GPa", "Vscale =cm^3/mol", "Osc2 =  1"},
       "   Extra oscillators in eos file. These are not supported in this version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const eos_type e = read_lines(c.lines);
    EXPECT_FALSE(tarn_eos::err_eos);
    EXPECT_TRUE(tarn_eos::warn_eos);
    EXPECT_EQ(tarn_eos::warn_eos_mess, c.warning);
  }

  // The cross terms move with their variances and covariances.
  Lines lines = {"Model =  2", "Cross =  2", "Param = 1  40.0000", "Param = 5  -0.0200", "Param = 6  1.50000"};
  lines.push_back("Variance-Covariance matrix=");
  // The highest number is 6, so six rows are needed; rows 2 to 4 are empty and read as zeros. When
  // parameters 5 and 6 become 8 and 9, rows and columns move together: (5, 5) goes to (8, 8), (5,
  // 6) to (8, 9) and (1, 5) to (1, 8). The old places must be zero afterwards, or parameter 5
  // would still count as refined.
  lines.push_back(matrix_row({0.01f, 0.0f, 0.0f, 0.0f, 0.002f, 0.003f}));
  for (int r = 2; r <= 4; ++r) lines.push_back(matrix_row({}));
  lines.push_back(matrix_row({0.002f, 0.0f, 0.0f, 0.0f, 0.0004f, 0.0001f}));
  lines.push_back(matrix_row({0.003f, 0.0f, 0.0f, 0.0f, 0.0001f, 0.09f}));
  const eos_type e = read_lines(lines);
  EXPECT_TRUE(tarn_eos::warn_eos);
  EXPECT_EQ(e.icross, 2);
  EXPECT_FLOAT_EQ(e.params(8), -0.02f);
  EXPECT_FLOAT_EQ(e.params(9), 1.5f);
  EXPECT_EQ(e.params(5), 0.0f);
  EXPECT_EQ(e.params(6), 0.0f);
  EXPECT_FLOAT_EQ(e.vcv(8, 8), 0.0004f);
  EXPECT_FLOAT_EQ(e.vcv(9, 9), 0.09f);
  EXPECT_FLOAT_EQ(e.vcv(8, 9), 0.0001f);
  EXPECT_FLOAT_EQ(e.vcv(1, 8), 0.002f);
  EXPECT_FLOAT_EQ(e.vcv(9, 1), 0.003f);
  EXPECT_EQ(e.vcv(5, 5), 0.0f);
  EXPECT_EQ(e.vcv(1, 6), 0.0f);
  EXPECT_EQ(e.iref(8), 1);
  EXPECT_EQ(e.iref(5), 0);

  // A written set with oscillators keeps them.
  const eos_type osc = read_back(eos_sets::with_oscillators(7));
  // The warning does not remove anything: both oscillator models and their parameters are still in
  // the set.
  EXPECT_TRUE(tarn_eos::warn_eos);
  EXPECT_EQ(osc.iosc(1), 1);
  EXPECT_EQ(osc.iosc(2), 2);
  EXPECT_FLOAT_EQ(osc.params(41), 900.0f);
}

// ---------------------------------------------------------------------------
// Keywords only as the first word; values at the limits of their fields.

TEST(EosFileRead, KeywordsOnlyAsFirstWord) {
  // Title, comments and system hold text that would be a keyword line, a matrix title or a heading
  // if it stood at the start of a line. Behind their own keyword they are plain text. The file is
  // read through the list function because comment 3 would otherwise split it into two sets.
  eos_type e = eos_sets::make_set(2, 3, 1);
  e.title = " Model of the new param system";
  e.comment(1) = "Param = 3    9.99999";
  e.comment(2) = "Variance-Covariance matrix= below; Type = Linear";
  e.comment(3) = "Korvan parameter file of quartz";
  e.comment(4) = "Thermal =  7 was tried, format and system as before";
  e.system = "Model = 5";
  add_vcv(e);
  const std::string text = written(e);

  const TempFile file(text);
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(file.name(), list);
  EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_EQ(list.n, 1);
  const eos_type& back = list.eos(1);
  expect_same_set(back, e);
  EXPECT_EQ(written(back), text);

  // The whole first word has to match, so Models, Model2 and Osc22 are ignored, while a bracket
  // ends the word and "Model(2) = 3" sets model 3. The value is what follows "=", and a title
  // keeps its blanks from there on.
  struct {
    const char* line;
    const char* title;
    int imodel;
    int iosc;
  } cases[] = {{"Title=x", "x", 0, 0},          {"TITLE   =  y", "  y", 0, 0},
               {"Subtitle = z", "", 0, 0},      {"Models = 5", "", 0, 0},
               {"Osc2 =  1", "", 0, 1},         {"Osc22 =  1", "", 0, 0},
               {"Model2 = 2", "", 0, 0},        {"Model(2) = 3", "", 3, 0},
               // A line without "=" is no keyword line.
               {"Model 3 was tried", "", 0, 0}, {"title x", "", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const eos_type r = read_lines({c.line});
    EXPECT_FALSE(tarn_eos::err_eos);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.imodel, c.imodel);
    EXPECT_EQ(r.iosc(1), c.iosc);
  }
}

TEST(EosFileRead, InfOnlyInTheValueField) {
  // Each description contains the letters "inf" in some form. Were the whole line searched,
  // parameter 51 would become huge_sp instead of 2.5. The first text also has a comma of its own,
  // and the part after it must not be lost.
  const char* descriptions[] = {"Scale, inflated group", "INFO group", "data from Inf. source"};
  for (const char* d : descriptions) {
    SCOPED_TRACE(d);
    const eos_type e = read_lines({std::string("Param =51   2.50000     (Sca 1,  ") + d + ")"});
    EXPECT_FLOAT_EQ(e.params(51), 2.5f);
    EXPECT_EQ(e.parcomment(51), d);
  }
  // A description shorter than two characters, or none, leaves the default.
  EXPECT_EQ(read_lines({"Param =52   1.00000     (Sca 2,x)"}).parcomment(52), "Scale factor for data group 2");
  EXPECT_EQ(read_lines({"Param = 2 inf"}).params(2), huge_sp);
  EXPECT_EQ(read_lines({"Param = 2 - infinity"}).params(2), -huge_sp);
}

TEST(EosFileWrite, WideReferenceValuesReadBack) {
  // The field is ten characters wide with five decimals, and decimals are given up when the number
  // needs the room. 25000.00000 would take eleven characters, so it becomes 25000.000, and 1.5e6
  // keeps one decimal. 1.0e12 does not fit at all in that form and is written with an exponent.
  struct {
    float pref, tref, stoich;
    const char* pline;
    const char* tline;
    const char* sline;
  } cases[] = {{25000.0f, 12345.678f, 1.5e6f, "Pref = 25000.000", "Tref = 12345.678", "Stoich = 1500000.0"},
               {-5000.0f, 298.0f, 1.0f, "Pref = -5000.000", "Tref = 298.00000", "Stoich =   1.00000"},
               {1.0e12f, 0.0f, -0.5f, "Pref =0.1000E+13", "Tref =   0.00000", "Stoich =  -0.50000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pline);
    eos_type e = eos_sets::make_set(2, 3);
    e.pref = c.pref;
    e.tref = c.tref;
    e.stoich = c.stoich;
    const Lines lines = split(written(e));
    EXPECT_EQ(lines[18], c.pline);
    EXPECT_EQ(lines[19], c.tline);
    EXPECT_EQ(lines[25], c.sline);
    const eos_type back = read_lines(lines);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    EXPECT_FLOAT_EQ(back.pref, c.pref);
    EXPECT_FLOAT_EQ(back.tref, c.tref);
    EXPECT_FLOAT_EQ(back.stoich, c.stoich);
  }
}

TEST(EosFileRead, WrittenCrossTermsWithZeroDkdtAreKept) {
  for (int icross : {1, 2}) {
    SCOPED_TRACE(icross);
    // Parameter 5 is not zero and parameter 8 is, much like the old cross-term layout. If the
    // reader took it for that, the 20 would be moved to parameter 8 and become a dK/dT.
    eos_type e = eos_sets::make_set(2, 3, 1);  // parameter 5 holds 20 (unused)
    e.icross = icross;
    tarn_eos::init_eos_cross(e);
    add_vcv(e);
    const std::string text = written(e);
    const eos_type back = read_lines(split(text));
    EXPECT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess;
    EXPECT_EQ(back.icross, icross);
    EXPECT_EQ(back.params(8), 0.0f);
    EXPECT_EQ(back.params(5), 20.0f);
    EXPECT_EQ(written(back), text);
  }
}

// An APL set written with Z = 0 is not taken for the old layout that kept Z
// at parameter 4: K'' stays where it is.  Without a Z the Fermi-gas term of
// the implied K' and K'' does not exist, so at orders 2 and 3 they stay as
// written too, never NaN, and the file reads back as it was written.
TEST(EosFileRead, WrittenAplSetWithZeroZIsKept) {
  for (int order : {2, 3, 4}) {
    SCOPED_TRACE(order);
    eos_type e = eos_sets::make_set(6, order);
    e.params(5) = 0.0f;
    e.params(4) = -0.03f;
    const std::string text = written(e);
    const eos_type back = read_lines(split(text));
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    EXPECT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess;
    EXPECT_EQ(back.params(5), 0.0f);
    EXPECT_FLOAT_EQ(back.params(4), -0.03f);
    EXPECT_EQ(written(back), text);
  }
}

// ---------------------------------------------------------------------------
// Hostile input: nothing may crash, overflow or read out of bounds.

TEST(EosFileRead, HostileLinesReadSafely) {
  // The explicit length keeps the zero byte inside the string; without it the text would end after
  // "Title =a".
  const std::string nul_line = std::string("Title =a\0b", 10);
  const char garbage_bytes[] = "\x01\xff\xfe=\x7f\x80Param\x00=";
  const std::string garbage_full(garbage_bytes, sizeof garbage_bytes - 1);
  // The groups cover model numbers out of range, parameter numbers outside 1 to 59, values that
  // are not finite or overflow, a matrix title without rows, and very long or binary lines. The
  // error state is not checked; what counts is that reading and then writing the result both come
  // to an end.
  const std::vector<Lines> sets = {
      {"Model =99999", "Order =-9999", "Thermal =99999", "Trans =-99999", "Shear =99999",
       "Cross =99999", "Osc2 =99999", "Osc3 =-9999"},
      {"Param =99 1.0", "Param =-1 2.0", "Param = 0 3.0", "Param =  ", "Param ="},
      {"Model =  6", "Order =  2", "Param = 1 NaN", "Param = 2 -Inf", "Param = 5 1e38",
       "Thermal =  6", "Param =14 NaN", "Pref = 1e39", "Tref = nan", "Density0 = -inf"},
      {"Model =  2", "Param = 1 1e30", "Param = 2 0", "Param =59 1", "Variance-Covariance matrix="},
      {"Angles =99999", "Param =30 1e38", "Param = 8 -3"},
      {std::string(2000, 'x'), "Title =" + std::string(1500, 'T'), "Comment =" + std::string(1200, 'c'),
       "Direction =" + std::string(300, 'd'), nul_line, garbage_full},
      {"Param = 3  1.0", "Variance-Covariance matrix=", std::string(1024, '9'), "NaN NaN NaN",
       " 0.1E+39 0.1E+39 0.1E+39"},
  };
  for (std::size_t k = 0; k < sets.size(); ++k) {
    SCOPED_TRACE(k);
    const eos_type e = read_lines(sets[k]);
    // Long texts are cut on reading: the title of 1500 characters to at most 80, the direction of
    // 300 to at most 32 and the comment of 1200 to at most 120.
    EXPECT_LE(e.title.size(), 80u);
    EXPECT_LE(e.direction.size(), 32u);
    EXPECT_LE(e.comment(1).size(), 120u);
    (void)written(e);
  }
}

TEST(EosFileMultiple, BinaryFileReadsSafely) {
  std::string bytes;
  // A fixed start value makes the bytes the same on each run, so a failure can be repeated. A
  // heading with one parameter and a matrix title is put in after each 997th byte, 21 times in
  // all, which is more than the nine sets a list can take.
  unsigned state = 12345u;
  for (int k = 0; k < 20000; ++k) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>((state >> 16) & 0xff);
    if (k % 997 == 0) bytes += "\nKorvan parameter file\nParam = 1 1.0\nVariance-Covariance matrix=\n";
  }
  bytes += std::string(3000, 'z') + '\0' + "\nModel =  2\n";
  const TempFile file(bytes);
  eos_list_type list;
  tarn_eos::read_multiple_eos_file(file.name(), list);
  EXPECT_GE(list.n, 1);
  EXPECT_LE(list.n, 9);
}

}  // namespace

// ---------------------------------------------------------------------------
// Values completed on reading, and the file lines of tables and
// angle sets.

namespace {

TEST(EosFileRead, ValuesCompletedOnReading) {
  struct {
    const char* name;
    Lines lines;
    // Each case brings its own check, which is called right after the read because some of them
    // look at the warning state and not just at the set.
    std::function<void(const eos_type&)> check;
  } cases[] = {
      {"system left-justified", {"System =  Cubic"},
       [](const eos_type& e) { EXPECT_EQ(e.system, "Cubic"); }},
      {"tiny density is none", {"Model =  2", "Density0 =   0.00004"},
       [](const eos_type& e) { EXPECT_EQ(e.density0, 0.0f); }},
      {"small density kept", {"Model =  2", "Density0 =   0.00006"},
       [](const eos_type& e) { EXPECT_FLOAT_EQ(e.density0, 6.0e-5f); }},
      {"HP thermal pressure gets its q-compromise", {"Model =  2", "Thermal =  6"},
       [](const eos_type& e) { EXPECT_EQ(e.params(14), 1.0f); }},
      {"dK/dT without a cross model", {"Model =  2", "Cross =  0", "Param = 8 -0.02000"},
       [](const eos_type& e) {
         // A dK/dT that is not zero switches cross model 1 on although the file says 0; otherwise
         // the value would be in the set without a model that uses it.
         EXPECT_EQ(e.icross, 1);
         EXPECT_FLOAT_EQ(e.params(8), -0.02f);
       }},
      {"APL Z moves from 4 to 5",
       {"Model =  6", "Order =  4", "Param = 1  40.0000", "Param = 2  100.000", "Param = 4  20.0000",
        "Param = 5  0.00000", "Variance-Covariance matrix=", matrix_row({}), matrix_row({}), matrix_row({}),
        matrix_row({0.0f, 0.0f, 0.0f, 0.25f}), matrix_row({})},
       [](const eos_type& e) {
         // The value moves from 4 to 5 together with its variance: 0.25 at (4, 4) gives an esd of
         // 0.5 at parameter 5, and the old place is left at zero.
         EXPECT_FLOAT_EQ(e.params(5), 20.0f);
         EXPECT_EQ(e.params(4), 0.0f);
         EXPECT_FLOAT_EQ(e.esd(5), 0.5f);
         EXPECT_EQ(e.vcv(4, 4), 0.0f);
       }},
      {"APL Z at 5 is no old cross-term layout",
       {"Model =  6", "Order =  4", "Cross =  1", "Param = 1  40.0000", "Param = 2  100.000",
        "Param = 5  20.0000"},
       [](const eos_type& e) {
         // Here parameter 5 belongs to the APL model itself, so a value in it is no sign of old
         // cross terms even with cross model 1 and nothing in parameter 8.
         EXPECT_FLOAT_EQ(e.params(5), 20.0f);
         EXPECT_EQ(e.params(8), 0.0f);
         EXPECT_EQ(tarn_eos::warn_eos_mess.find("cross terms"), std::string::npos);
       }},
      {"a second cross term is no old layout",
       {"Model =  2", "Cross =  2", "Param = 5  20.0000", "Param = 8  0.00000", "Param = 9  0.75000"},
       [](const eos_type& e) {
         EXPECT_FLOAT_EQ(e.params(5), 20.0f);
         EXPECT_FLOAT_EQ(e.params(9), 0.75f);
         EXPECT_FALSE(tarn_eos::warn_eos);
       }},
      {"nothing to move, no warning",
       {"Model =  2", "Cross =  1", "Param = 5  0.00000", "Param = 6  0.00000"},
       [](const eos_type&) { EXPECT_FALSE(tarn_eos::warn_eos) << tarn_eos::warn_eos_mess; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const eos_type e = read_lines(c.lines);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    c.check(e);
  }
}

// Parameters above 30 get their esd and refinement flag from the matrix as well: a variance of 100
// gives 10, and 4.0e-4 gives 0.02.
TEST(EosFileRead, EsdsOfEveryParameter) {
  eos_type e = eos_sets::with_oscillators(7);
  e.vcv(41, 41) = 100.0f;
  e.vcv(51, 51) = 4.0e-4f;
  const eos_type back = read_back(e);
  EXPECT_FLOAT_EQ(back.esd(41), 10.0f);
  EXPECT_FLOAT_EQ(back.esd(51), 0.02f);
  EXPECT_EQ(back.iref(51), 1);
}

TEST(EosFileWrite, ModelLineOfATableAndAngleParameterOrder) {
  EXPECT_EQ(split(written(eos_sets::make_set(-1, 3)))[11], "Model = -1,  (PTV Table)");

  eos_type dense = eos_sets::make_set(2, 3);
  dense.density0 = 25000.0f;
  const Lines d = split(written(dense));
  EXPECT_EQ(d[26], "Density0 = 25000.000");
  EXPECT_FLOAT_EQ(read_lines(d).density0, 25000.0f);

  eos_type e;
  tarn_eos::init_eos_type(e);
  e.iangle = 1;
  // Within one angle the second index runs faster: (1, 2), (1, 3), then (2, 1) are parameters 3, 4
  // and 5. The three values differ, so an exchanged order would be seen.
  e.angle_poly(1, 1, 2) = 0.5f;
  e.angle_poly(1, 1, 3) = 0.25f;
  e.angle_poly(1, 2, 1) = 0.125f;
  const Lines lines = split(written(e));
  EXPECT_EQ(lines[29], "Param = 3 0.50000    ");
  EXPECT_EQ(lines[30], "Param = 4 0.25000    ");
  EXPECT_EQ(lines[31], "Param = 5 0.12500    ");
}

// A value the parameter line holds is one it reads back as a finite number
// of the same kind; 1e7 and beyond are written as Inf, which no parameter
// in use may hold, and NaN or Inf are no values at all.
TEST(EosFileWrite, ParameterValuesTheFileHolds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    // The limit lies between 9.99e6, which is held, and 1.0e7, which is not, the same point at
    // which the writer changes to Inf. Zero counts as held.
    bool held;
  } cases[] = {{100.0f, true},    {-0.0389f, true}, {0.0f, true},   {9.99e6f, true},
               {4.81234f, true},  {1.0e7f, false},  {-2.0e7f, false}, {1.0e38f, false},
               {3.4028235e38f, false}, {nan, false}, {inf, false},   {-inf, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tarn_eos::parameter_fits_file(c.value), c.held);
  }
}

}  // namespace

namespace {

// A hand-edited value or matrix entry without a decimal point is the number
// it shows: the fields have no implied decimals.  The set is the copied
// example file with one line changed.
TEST(EosFileRead, ValuesWithoutADecimalPointAreTheNumbersTheyShow) {
  const std::string example = std::string(KORVAN_TEST_DATA) + "/../../examples/bm3_example.eos";
  std::ifstream in(example);
  ASSERT_TRUE(in) << example;
  Lines original;
  for (std::string line; std::getline(in, line);) original.push_back(line);
  const struct {
    const char* name;
    std::string from, to;
    int i, j;  // params(i) when j is 0, else vcv(i, j)
    float expected;
  } cases[] = {
      {"integer K0", "Param = 2 100.000", "Param = 2 300", 2, 0, 300.0f},
      {"integer V0", "Param = 1 100.000", "Param = 1 64", 1, 0, 64.0f},
      {"exponent without a point", "Param = 2 100.000", "Param = 2 3E2", 2, 0, 300.0f},
      {"value with a point", "Param = 2 100.000", "Param = 2 300.", 2, 0, 300.0f},
      {"matrix entry", " 0.00000E+00 0.00000E+00", "           2 0.00000E+00", 1, 1, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines = original;
    bool changed = false;
    for (std::string& line : lines) {
      // Just the first matching line is changed, and the rest of that line is kept behind the new
      // text. If the example file no longer holds the expected beginning, the assertion after the
      // loop stops the test before it checks an unchanged set.
      if (changed || line.rfind(c.from, 0) != 0) continue;
      line = c.to + line.substr(c.from.size());
      changed = true;
    }
    ASSERT_TRUE(changed);
    const eos_type e = read_lines(lines);
    EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    EXPECT_EQ(c.j == 0 ? e.params(c.i) : e.vcv(c.i, c.j), c.expected);
  }
}

}  // namespace
