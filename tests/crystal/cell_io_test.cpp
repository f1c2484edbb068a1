// The cell record as a sequential unformatted record and its text report.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/crystal_cell_io.hpp"
#include "numerics/text.hpp"

namespace {

using namespace tarn_crystal_metrics;
using crystal_test::make_cell;
using crystal_test::v3;

// The record items in file order, as raw bytes, so that fields compare bit
// for bit (the test host is little-endian).
std::vector<std::string> items(const cell_metrics_type& c) {
  // Copies n contiguous floats as 4 * n bytes: 12 for a vector, 36 for a matrix. Comparing bytes
  // instead of floats tells 0.0 from -0.0 and lets identical NaN patterns match.
  auto raw = [](const float* x, int n) {
    std::string s(static_cast<std::size_t>(4 * n), '\0');
    std::memcpy(s.data(), x, s.size());
    return s;
  };
  // volume_std has no entry because the record does not carry it; the tests check it apart. The
  // position in this list is what items_read counts in the damage test, so a new item must go in
  // at its place in the file.
  return {raw(c.lengths.data(), 3),
          raw(c.angles.data(), 3),
          raw(c.lengths_std.data(), 3),
          raw(c.angles_std.data(), 3),
          raw(c.rec_lengths.data(), 3),
          raw(c.rec_angles.data(), 3),
          raw(c.GD.data(), 9),
          raw(c.GR.data(), 9),
          raw(c.Cr_Orth_cel.data(), 9),
          raw(c.Orth_Cr_cel.data(), 9),
          raw(c.BL_M.data(), 9),
          raw(c.BL_Minv.data(), 9),
          raw(&c.volume, 1),
          raw(&c.rec_volume, 1),
          c.frame_code};
}

// Deviations are given for both lengths and angles so that neither vector is zero in the file, and
// the frame differs from the "CB" of the receiving cell.
cell_metrics_type written_cell() {
  cell_metrics_type cell;
  set_crystal_cell(v3(5.1f, 6.2f, 7.3f), v3(81.0f, 97.0f, 112.0f), cell, "BA",
                   v3(0.001f, 0.002f, 0.003f), v3(0.01f, 0.02f, 0.03f));
  return cell;
}

// A receiving record whose every field differs from the written one.
cell_metrics_type receiving_cell() {
  cell_metrics_type cell = make_cell(8.0f, 9.0f, 10.0f, 90.0f, 100.0f, 90.0f, "CB");
  cell.lengths_std = v3(0.5f, 0.5f, 0.5f);
  cell.angles_std = v3(0.25f, 0.25f, 0.25f);
  // The record has no place for this value, so 7.5 must still be there after a read, whether it
  // was complete or broken off.
  cell.volume_std = 7.5f;
  return cell;
}

// Serialises one cell to memory, markers included, so that the tests can index, cut or patch its
// bytes.
std::string record_bytes(const cell_metrics_type& cell) {
  std::ostringstream out(std::ios::binary);
  write_bin_crystal_cell(cell, out);
  return out.str();
}

// Bytes of a record length, lowest first, for building markers by hand. Shifting the unsigned
// value keeps negative lengths well defined: -298 is 0xfffffed6 and gives d6 fe ff ff.
std::string le32(std::int32_t v) {
  std::string s;
  for (int k = 0; k < 4; ++k)
    s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xffu));
  return s;
}

// Assembles the float from four bytes, lowest first. The cast to unsigned char keeps a byte of
// 0x80 or more from being sign-extended into the higher bits, and memcpy reinterprets the pattern
// without breaking the aliasing rules.
float float_at(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + k])) << (8 * k);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

TEST(CellIo, BinaryRecordIsFramedByLengthMarkers) {
  const cell_metrics_type cell = written_cell();
  const std::string bytes = record_bytes(cell);
  // Six vectors take 72 bytes, six matrices 216, the two volumes 8 and the code 2, which makes 298
  // bytes between two markers of 4.
  ASSERT_EQ(bytes.size(), 4u + 298u + 4u);
  // 298 is 0x12a, stored lowest byte first as 2a 01 00 00. The explicit length 4 is needed because
  // the literal contains zero bytes.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x2a\x01\x00\x00", 4));
  EXPECT_EQ(bytes.substr(302, 4), std::string("\x2a\x01\x00\x00", 4));
  EXPECT_EQ(bytes.substr(300, 2), "BA");
  // Float 1 is a; matrices go column by column: Cr_Orth_cel(2,1) is float 38.
  EXPECT_EQ(float_at(bytes, 4), 5.1f);
  // The vectors fill floats 1 to 18, GD 19 to 27 and GR 28 to 36, so Cr_Orth_cel starts at float
  // 37 and its second column at float 40. Float n lies at byte 4 + 4 * (n - 1).
  EXPECT_EQ(float_at(bytes, 4 + 4 * 37), cell.Cr_Orth_cel(2, 1));
  EXPECT_EQ(float_at(bytes, 4 + 4 * 39), cell.Cr_Orth_cel(1, 2));
  // rec_volume is float 74, the last one; it takes bytes 296 to 299, and the code follows at 300.
  EXPECT_EQ(float_at(bytes, 4 + 4 * 73), cell.rec_volume);

  // A one-letter code is blank-padded to two characters and read back in
  // its cut form.
  cell_metrics_type one = cell;
  one.frame_code = "B";
  EXPECT_EQ(record_bytes(one).substr(300, 2), "B ");
  // This cell starts with the code "CB", so the "B" found after the read can only come from the
  // stream.
  cell_metrics_type back = receiving_cell();
  std::istringstream in(record_bytes(one), std::ios::binary);
  bool ok = false;
  read_bin_crystal_cell(back, in, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(back.frame_code, "B");
}

// Two records written back to back must come out in the same order, which works only if a read
// consumes its trailing marker and leaves the stream at the start of the next record.
TEST(CellIo, RecordsReadBackBitIdenticalExceptVolumeStd) {
  const cell_metrics_type first = written_cell();
  const cell_metrics_type second = make_cell(3.0f, 4.0f, 5.0f, 90.0f, 90.0f, 120.0f, "CA");
  std::stringstream file(std::ios::in | std::ios::out | std::ios::binary);
  write_bin_crystal_cell(first, file);
  write_bin_crystal_cell(second, file);

  for (const cell_metrics_type* expected : {&first, &second}) {
    cell_metrics_type cell = receiving_cell();
    // The flag starts as the opposite of the expected result, here and for the failing read below,
    // so a read that never sets it fails the test.
    bool ok = false;
    read_bin_crystal_cell(cell, file, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(items(cell), items(*expected));
    EXPECT_EQ(cell.volume_std, 7.5f);
  }
  // Both records are consumed by now. A third read must report failure and leave the receiving
  // cell as it was.
  cell_metrics_type cell = receiving_cell();
  bool ok = true;
  read_bin_crystal_cell(cell, file, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(items(cell), items(receiving_cell()));
}

TEST(CellIo, DamagedRecordsStopAtTheFirstItemThatCannotBeRead) {
  const std::string full = record_bytes(written_cell());
  // damage turns the 306 intact bytes into the stream contents. items_read is the number of
  // leading items that must come from the file; the rest must keep the values of the receiving
  // cell.
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    int items_read;  // of the 15 items, in file order
    bool ok;
  };
  // The counts follow from the layout: 4 + 24 bytes keep the marker and two vectors, so 2 items; 4
  // + 30 stops 6 bytes into the third, which must then stay untouched; 4 + 297 leaves one of the
  // two code letters, so 14. With a missing or different trailing marker all 15 items are already
  // stored, yet ok is false.
  const Case cases[] = {
      {"intact", [](const std::string& s) { return s; }, 15, true},
      {"empty stream", [](const std::string&) { return std::string(); }, 0, false},
      {"half a marker", [](const std::string& s) { return s.substr(0, 2); }, 0, false},
      {"ends after the angles", [](const std::string& s) { return s.substr(0, 4 + 24); }, 2, false},
      {"ends inside lengths_std", [](const std::string& s) { return s.substr(0, 4 + 30); }, 2,
       false},
      {"ends inside frame_code", [](const std::string& s) { return s.substr(0, 4 + 297); }, 14,
       false},
      {"no trailing marker", [](const std::string& s) { return s.substr(0, 302); }, 15, false},
      {"different trailing marker",
       [](const std::string& s) { return s.substr(0, 302) + le32(299); }, 15, false},
      // A record length of 100 bytes holds the six vectors (72 bytes) but not GD.
      {"short record length", [](const std::string& s) { return le32(100) + s.substr(4); }, 6,
       false},
      {"negative record length", [](const std::string& s) { return le32(-298) + s.substr(4); }, 0,
       false},
      // A longer record: the bytes after the items are skipped.
      {"longer record",
       [](const std::string& s) { return le32(302) + s.substr(4, 298) + "xyzw" + le32(302); }, 15,
       true},
  };
  const std::vector<std::string> written = items(written_cell());
  const std::vector<std::string> before = items(receiving_cell());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.damage(full), std::ios::binary);
    cell_metrics_type cell = receiving_cell();
    bool ok = !c.ok;
    read_bin_crystal_cell(cell, in, ok);
    EXPECT_EQ(ok, c.ok);
    const std::vector<std::string> got = items(cell);
    for (std::size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k + 1);
      // The border between read and untouched items can be seen only because the two cells differ
      // in each item; keep that true when changing either of them.
      if (static_cast<int>(k) < c.items_read) {
        EXPECT_EQ(got[k], written[k]);
      } else {
        EXPECT_EQ(got[k], before[k]);
      }
    }
    EXPECT_EQ(cell.volume_std, 7.5f);
  }
}

// Returns the report line by line, without the line ends.
std::vector<std::string> report_lines(const cell_metrics_type& cell) {
  std::ostringstream out;
  write_crystal_cell(cell, &out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // getline also accepts a last line without its newline, so the end of the text is checked here.
  // EXPECT is used because ASSERT cannot leave a function that returns a value.
  EXPECT_EQ(out.str().back(), '\n');
  return lines;
}

void expect_lines(const std::vector<std::string>& actual,
                  const std::vector<std::string>& expected) {
  // A wrong number of lines ends only this helper, not the calling test, and keeps the loop from
  // indexing past the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(actual[i], expected[i]);
  }
}

// The comparison is by text, so blanks and the signs of zeros count. Direct-space matrices have
// four decimals and reciprocal ones six; BL_M, on the left, therefore has the number format of GR,
// and BL_Minv that of GD.
TEST(CellIo, ReportOfTheCubicCell) {
  // The tiny negative elements come from cos(90) in single precision.
  expect_lines(
      report_lines(make_cell(10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f, "CA")),
      {
          "",
          "        Metric information:",
          "        -------------------",
          "",
          " => Direct cell parameters:",
          "",
          "         a =      10.0000      b =      10.0000      c =      10.0000",
          "     alpha =       90.000   beta =       90.000  gamma =       90.000",
          "                        Direct Cell Volume =    1000.0000",
          "",
          " => Reciprocal cell parameters:",
          "",
          "         a*=     0.100000      b*=     0.100000      c*=     0.100000",
          "     alpha*=       90.000   beta*=       90.000  gamma*=       90.000",
          "                    Reciprocal Cell Volume =   0.00100000",
          "",
          " => Direct and Reciprocal Metric Tensors:",
          "",
          "                   GD                                       GR",
          "    100.0000      0.0000      0.0000          0.010000    0.000000    0.000000",
          "      0.0000    100.0000      0.0000          0.000000    0.010000    0.000000",
          "      0.0000      0.0000    100.0000          0.000000    0.000000    0.010000",
          "",
          " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z = a*  ",
          "",
          "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix",
          "              Cr_Orth_cel                               Orth_Cr_cel  ",
          "     10.0000      0.0000      0.0000          0.100000    0.000000    0.000000",
          "      0.0000     10.0000      0.0000         -0.000000    0.100000    0.000000",
          "      0.0000      0.0000     10.0000         -0.000000   -0.000000    0.100000",
          "",
          "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix",
          "                BL_M                                      BL_Minv  ",
          "    0.100000   -0.000000   -0.000000           10.0000      0.0000      0.0000",
          "    0.000000    0.100000   -0.000000            0.0000     10.0000      0.0000",
          "    0.000000    0.000000    0.100000            0.0000      0.0000     10.0000",
      });
}

// Unlike in the cubic report, a transposed frame matrix or B matrix would show here. In frame BC
// edge b is the second column of Cr_Orth_cel, (0, 6.2, 0), and c* = 0.139026 ends the third row of
// Orth_Cr_cel, while BL_M(3,3) is 1/c = 1/7.3 = 0.136986.
TEST(CellIo, ReportOfATriclinicCell) {
  // Values checked against a double-precision evaluation of the cell.
  expect_lines(
      report_lines(make_cell(5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 112.0f, "BC")),
      {
          "",
          "        Metric information:",
          "        -------------------",
          "",
          " => Direct cell parameters:",
          "",
          "         a =       5.1000      b =       6.2000      c =       7.3000",
          "     alpha =       81.000   beta =       97.000  gamma =      112.000",
          "                        Direct Cell Volume =     210.8781",
          "",
          " => Reciprocal cell parameters:",
          "",
          "         a*=     0.211984      b*=     0.175231      c*=     0.139026",
          "     alpha*=       96.914   beta*=       86.038  gamma*=       68.735",
          "                    Reciprocal Cell Volume =   0.00474208",
          "",
          " => Direct and Reciprocal Metric Tensors:",
          "",
          "                   GD                                       GR",
          "     26.0100    -11.8451     -4.5372          0.044937    0.013472    0.002036",
          "    -11.8451     38.4400      7.0802          0.013472    0.030706   -0.002933",
          "     -4.5372      7.0802     53.2900          0.002036   -0.002933    0.019328",
          "",
          " =>  Cartesian frame: y // b; x is in the ab-plane; z is x ^ y = c*   ",
          "",
          "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix",
          "              Cr_Orth_cel                               Orth_Cr_cel  ",
          "      4.7286      0.0000     -0.4981          0.211477   -0.000000    0.014645",
          "     -1.9105      6.2000      1.1420          0.065166    0.161290   -0.021094",
          "      0.0000      0.0000      7.1929         -0.000000    0.000000    0.139026",
          "",
          "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix",
          "                BL_M                                      BL_Minv  ",
          "    0.211984    0.063552    0.009605            4.7173     -1.8359     -0.6215",
          "    0.000000    0.163301   -0.021696           -0.0000      6.1237      0.9699",
          "    0.000000    0.000000    0.136986            0.0000      0.0000      7.3000",
      });
}

TEST(CellIo, FrameLineNamesTheFrameOfTheRecord) {
  // The trailing blanks belong to the expected text: two in the CA line, three in the lines of the
  // other frames.
  const std::string ca = " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z = a*  ";
  const std::string bc = " =>  Cartesian frame: y // b; x is in the ab-plane; z is x ^ y = c*   ";
  struct Case {
    const char* code;
    std::string line;
  };
  const Case cases[] = {
      {"CA", ca},
      {"BA", " =>  Cartesian frame: y // b; z is in the bc-plane; x is y ^ z = a*   "},
      {"BC", bc},
      {"AB", " =>  Cartesian frame: x // a; z is in the ac-plane; y is x ^ z = b*   "},
      {"AC", " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y = c*   "},
      {"CB", " =>  Cartesian frame: z // c; x is in the ac-plane; y is z ^ x = b*   "},
      // Codes as set_crystal_cell reads them: any case, a single letter completed.
      {"bc", bc},
      {"b", bc},
      {"C", ca},
      {"XY", ca},
      {"", ca},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    cell_metrics_type cell = make_cell(5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 112.0f);
    // Only the code is replaced after the cell is built, so the matrices stay those of the default
    // frame and the line must follow from the code alone.
    cell.frame_code = c.code;
    const std::vector<std::string> lines = report_lines(cell);
    // The frame line is the 24th of the 36; the size check guards the index 23.
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[23], c.line);
  }
}

}  // namespace
