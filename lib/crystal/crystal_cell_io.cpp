// tarn_crystal_metrics: the cell record as one sequential unformatted
// record, framed by 4-byte little-endian length markers before and after the
// payload, and the text report of the record.

#include "crystal/crystal_cell_io.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tarn_crystal_metrics {

namespace {

// 74 reals of 4 bytes and the 2 characters of the frame code.
constexpr std::int32_t payload_bytes = 298;

void put_u32(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xffu));
}

void put_floats(std::string& out, const float* x, int n) {
  for (int i = 0; i < n; ++i) put_u32(out, std::bit_cast<std::uint32_t>(x[i]));
}

std::uint32_t get_u32(const char* p) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[k])) << (8 * k);
  return v;
}

// Reads the items of one record in order.  An item is taken only when all
// its bytes are in the stream and inside the record length of the leading
// marker; a negative length holds no item.
struct record_reader {
  std::istream& unit;
  std::int32_t length;
  std::int64_t offset = 0;

  bool take(std::vector<char>& buf, int n) {
    if (offset + n > static_cast<std::int64_t>(length)) return false;
    buf.resize(static_cast<std::size_t>(n));
    unit.read(buf.data(), n);
    if (unit.gcount() != n) return false;
    offset += n;
    return true;
  }

  bool floats(float* x, int n) {
    std::vector<char> buf;
    if (!take(buf, 4 * n)) return false;
    for (int i = 0; i < n; ++i) x[i] = std::bit_cast<float>(get_u32(buf.data() + 4 * i));
    return true;
  }
};

bool read_marker(std::istream& unit, std::int32_t& marker) {
  char buf[4];
  unit.read(buf, 4);
  if (unit.gcount() != 4) return false;
  marker = static_cast<std::int32_t>(get_u32(buf));
  return true;
}

// The frame line of the report, for the code as set_crystal_cell reads it.
std::string frame_line(const std::string& frame_code) {
  const std::string code = frame_code_form(frame_code);
  if (code == "BA") return " =>  Cartesian frame: y // b; z is in the bc-plane; x is y ^ z = a*   ";
  if (code == "BC") return " =>  Cartesian frame: y // b; x is in the ab-plane; z is x ^ y = c*   ";
  if (code == "AB") return " =>  Cartesian frame: x // a; z is in the ac-plane; y is x ^ z = b*   ";
  if (code == "AC") return " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y = c*   ";
  if (code == "CB") return " =>  Cartesian frame: z // c; x is in the ac-plane; y is z ^ x = b*   ";
  return " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z = a*  ";
}

// The real items of the record in their order: where each starts in the
// cell and how many reals it holds (matrices column by column).
template <class Cell>
auto real_items(Cell& c) {
  using item = std::pair<decltype(c.lengths.data()), int>;
  return std::array<item, 14>{{{c.lengths.data(), 3},
                               {c.angles.data(), 3},
                               {c.lengths_std.data(), 3},
                               {c.angles_std.data(), 3},
                               {c.rec_lengths.data(), 3},
                               {c.rec_angles.data(), 3},
                               {c.GD.data(), 9},
                               {c.GR.data(), 9},
                               {c.Cr_Orth_cel.data(), 9},
                               {c.Orth_Cr_cel.data(), 9},
                               {c.BL_M.data(), 9},
                               {c.BL_Minv.data(), 9},
                               {&c.volume, 1},
                               {&c.rec_volume, 1}}};
}

// Row i of two matrices side by side: 3Fw.d, six blanks, 3Fw.d.
std::string matrix_rows(const mat3& left, const char* left_edit, const mat3& right,
                        const char* right_edit, int i) {
  const std::string format = std::string("(3") + left_edit + ",6x,3" + right_edit + ")";
  return tarn::fformat(format,
                       {left(i, 1), left(i, 2), left(i, 3), right(i, 1), right(i, 2), right(i, 3)});
}

}  // namespace

void write_bin_crystal_cell(const cell_metrics_type& cell, std::ostream& unit) {
  std::string out;
  out.reserve(4 + payload_bytes + 4);
  put_u32(out, static_cast<std::uint32_t>(payload_bytes));
  for (const auto& [x, n] : real_items(cell)) put_floats(out, x, n);
  out += tarn::fit(cell.frame_code, 2);
  put_u32(out, static_cast<std::uint32_t>(payload_bytes));
  unit.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void read_bin_crystal_cell(cell_metrics_type& cell, std::istream& unit, bool& ok) {
  ok = true;
  std::int32_t marker = 0;
  if (!read_marker(unit, marker)) {
    ok = false;
    return;
  }
  record_reader r{unit, marker};
  for (const auto& [x, n] : real_items(cell)) {
    if (!r.floats(x, n)) {
      ok = false;
      return;
    }
  }
  std::vector<char> code;
  if (!r.take(code, 2)) {
    ok = false;
    return;
  }
  cell.frame_code = tarn::cut(std::string_view(code.data(), 2), 2);

  // A longer record keeps bytes this record does not hold; they are skipped,
  // as a Fortran read of fewer items than the record skips them.
  if (marker > payload_bytes) unit.ignore(static_cast<std::streamsize>(marker - payload_bytes));
  std::int32_t trailer = 0;
  if (!read_marker(unit, trailer) || trailer != marker) ok = false;
}

void write_crystal_cell(const cell_metrics_type& cell, std::ostream* unit) {
  using namespace std::string_literals;
  std::ostream& out = unit ? *unit : std::cout;
  const vec3& l = cell.lengths;
  const vec3& a = cell.angles;
  const vec3& rl = cell.rec_lengths;
  const vec3& ra = cell.rec_angles;

  out << '\n' << "        Metric information:\n";
  out << "        -------------------\n" << '\n';
  out << " => Direct cell parameters:\n" << '\n';
  out << tarn::fformat("(a,f12.4,a,f12.4,a,f12.4)",
                       {"         a = "s, l(1), "      b = "s, l(2), "      c = "s, l(3)})
      << '\n';
  out << tarn::fformat("(a,f12.3,a,f12.3,a,f12.3)",
                       {"     alpha = "s, a(1), "   beta = "s, a(2), "  gamma = "s, a(3)})
      << '\n';
  out << tarn::fformat("(a,f12.4)", {"                        Direct Cell Volume = "s, cell.volume})
      << '\n';
  out << '\n' << " => Reciprocal cell parameters:\n" << '\n';
  out << tarn::fformat("(a,f12.6,a,f12.6,a,f12.6)",
                       {"         a*= "s, rl(1), "      b*= "s, rl(2), "      c*= "s, rl(3)})
      << '\n';
  out << tarn::fformat("(a,f12.3,a,f12.3,a,f12.3)",
                       {"     alpha*= "s, ra(1), "   beta*= "s, ra(2), "  gamma*= "s, ra(3)})
      << '\n';
  out << tarn::fformat("(a,f12.8)",
                       {"                    Reciprocal Cell Volume = "s, cell.rec_volume})
      << '\n';
  out << '\n' << " => Direct and Reciprocal Metric Tensors:\n" << '\n';
  out << "                   GD                                       GR\n";
  for (int i = 1; i <= 3; ++i) out << matrix_rows(cell.GD, "f12.4", cell.GR, "f12.6", i) << '\n';
  out << '\n' << frame_line(cell.frame_code) << '\n' << '\n';
  out << "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix\n";
  out << "              Cr_Orth_cel                               Orth_Cr_cel  \n";
  for (int i = 1; i <= 3; ++i)
    out << matrix_rows(cell.Cr_Orth_cel, "f12.4", cell.Orth_Cr_cel, "f12.6", i) << '\n';
  out << '\n'
      << "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix\n";
  out << "                BL_M                                      BL_Minv  \n";
  for (int i = 1; i <= 3; ++i)
    out << matrix_rows(cell.BL_M, "f12.6", cell.BL_Minv, "f12.4", i) << '\n';
}

}  // namespace tarn_crystal_metrics
