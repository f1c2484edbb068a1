// LIST: the data with calculated values and residuals, and the unit cells.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_settings.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tov_console::write_out;
using tov_console::write_out_blank;

constexpr std::string_view no_data_line =
    "             THERE ARE NO DATA LOADED - USE \"READ\" TO LOAD DATA TO KORVAN";

int count_of(const tarn_eos::eos_data_list_type& list) {
  return std::max(0, std::min(list.n, list.eosd.size()));
}

bool has_option(std::string_view options, std::string_view word) {
  return tarn::upper(options).find(word) != std::string::npos;
}

// 1-based column of the first occurrence of key in text, 0 when absent.
int column_of(const std::string& text, std::string_view key) {
  const std::size_t at = text.find(key);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Writes the piece into the line from column col on, the line lengthened
// with blanks where it is too short.
void put_at(std::string& line, int col, std::string_view piece) {
  const std::size_t start = static_cast<std::size_t>(col - 1);
  if (line.size() < start + piece.size()) line.resize(start + piece.size(), ' ');
  line.replace(start, piece.size(), piece);
}

// Places the unit text at the column after the anchor; nothing when the
// unit is blank or the anchor was not found.
void put_unit(std::string& line, int anchor, int offset, std::string_view unit) {
  if (anchor > 0 && !tarn::is_blank(unit)) put_at(line, anchor + offset, tarn::strip(unit));
}

// An integer in a field of 3, widened when it has more digits, so that
// large datasets keep their numbers.
std::string int_field(long long value) {
  std::string text = tarn::edit_i(value, 0);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text;
}

// The headings stand before the first datum and again before datum 51, 101,
// ... while more than 10 data follow it.
bool heading_before(int i, int n) { return i == 1 || ((i - 1) % 50 == 0 && n - i > 10); }

// A value(esd) text of setnum_std left-adjusted in a field of the given
// width: the blank of the sign column goes when the digits need the whole
// field, so that 74.690(10) fits ten characters; a text that still does
// not fit is asterisks.
std::string fit_text(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) {
    text = tarn::adjustl(text);
    text = tarn::trim(text);
  }
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return tarn::fit(text, width);
}

// The three heading lines of list_data.
struct data_headings {
  std::string bracket;
  std::string columns;
  std::string units;
};

void write_headings(const data_headings& h) {
  write_out(h.bracket);
  write_out(h.columns);
  if (!tarn::is_blank(h.units)) write_out(h.units);
}

}  // namespace

void list_data(std::string_view options, tarn::aview<const float> weights) {
  using namespace eos_console;
  const tarn_eos::eos_type& eos = eosconsole;
  const bool nohead = has_option(options, "NOHEAD");
  const bool with_weights = has_option(options, "WEIGHT");
  const int n = count_of(dat);

  // Step 1.
  if (!nohead) {
    write_out_blank(1);
    if (n == 0) {
      write_out(no_data_line);
      return;
    }
    write_out("           The title on the data file is:  " + tarn::trim(dat.title));
    if (eos.imodel != 0 || eos.itherm != 0)
      write_out("           The calculated values are from: " + tarn::trim(eos.title));
  }
  // Step 2.
  write_out_blank(1);
  write_out("  THE " + int_field(n) + " LOADED DATA ARE AS FOLLOWS:");
  if (n == 0) return;

  // Step 3: the column heading.
  const bool col_p = dat.ic_dat(6) == 1;
  const bool col_sigp = dat.ic_dat(7) == 1;
  const bool col_t = dat.ic_dat(4) == 1;
  const bool col_sigt = dat.ic_dat(5) == 1;
  const bool groups = get_n_groups(dat) >= 2;
  int kinds = 0;
  for (int i = 1; i <= n; ++i) kinds += dat.eosd(i).xtype;
  const bool moduli = kinds >= 1;
  const std::string fit3 = tarn::fit(fitdat, 3);
  const std::string fit_trim = tarn::trim(fitdat);
  const std::string tletter(1, tov_console::tscale);
  const bool volume_fit = fit3[0] == 'V';
  const bool shown = (eos.linear && !volume_fit) || (!eos.linear && volume_fit);
  const bool calc_p = shown && eos.imodel != 0 && col_p;
  const bool calc_x = shown && (eos.imodel != 0 || eos.itherm != 0);
  const bool modulus_recorded = xdatatypes(1) + xdatatypes(2) > 0;
  const bool one_kind = xdatatypes(0) + xdatatypes(1) + xdatatypes(2) <= 1;

  data_headings h;
  std::string& heading = h.columns;
  heading = groups ? "  N USE GP" : "  N USE";
  auto append = [&heading](std::string_view piece) { heading = tarn::trim(heading) + std::string(piece); };
  if (moduli) {
    append(" TYPE");
    if (col_p) {
      append("       P");
      if (col_sigp) append("      esdP");
      if (col_t) append("      T(" + tletter + ")");
      if (col_sigt) append("      esdT");
    } else {
      if (col_t) append("    T(" + tletter + ")");
      if (col_sigt) append("      esdT");
    }
    append("     Value       esd");
  } else {
    if (col_p) append("         P");
    if (col_sigp) append("      esdP");
    if (col_t) append("      T(" + tletter + ")");
    if (col_sigt) append("      esdT");
    append("       " + fit3);
    if (fit3[0] == 'U' || fit3[0] == 'h') append("  esd(" + fit_trim + ")");
    else append("      esd(" + fit3.substr(0, 1) + ")");
  }
  if (calc_p) append("      Pcal    deltaP delta/esd");
  if (calc_x) {
    if (modulus_recorded) append("     Value  deltaVal delVal/esd");
    else append("    " + fit3 + "cal    delta" + fit3 + " del" + fit_trim + "/esd");
  }
  if (with_weights) append("       Wt");

  // Step 4: the bracket line.
  const int last = tarn::len_trim(heading);
  h.bracket.assign(static_cast<std::size_t>(last), '-');
  h.bracket.front() = '<';
  h.bracket.back() = '>';
  if (const int p = column_of(heading, "Pcal"); p > 0) {
    put_at(h.bracket, p - 5, "><");
    put_at(h.bracket, column_of(heading, "delta") + 5, "Calculated Values");
  }
  const int q = column_of(h.bracket, ">");
  put_at(h.bracket, std::max(1, (q - 14) / 2), "Observed Values");

  // Step 5: the unit line.
  put_unit(h.units, column_of(heading, "      P"), 4, pscale_fit);
  if (one_kind) {
    const int x_at = std::max({column_of(heading, "       V"), column_of(heading, "  Value"),
                               column_of(heading, "      " + fit3.substr(0, 1))});
    put_unit(h.units, x_at, 3, vscale_fit);
  }
  put_unit(h.units, column_of(heading, "   Pcal"), 4, eos.pscale_name);
  if (one_kind) put_unit(h.units, column_of(heading, "delta/esd"), 12, eos.vscale_name);

  // Step 6.
  const bool scaling = console_scaling();
  if (scaling && (calc_p || calc_x))
    write_out("|     **********Scale factors in use: Calculated values have been scaled to "
              "observed values**********");

  // Step 7.
  set_xlabels();

  // Step 8: one line per datum; the working arrays give P, T, X and esds.
  const int rows = std::min(n, pvt.rows());
  for (int i = 1; i <= rows; ++i) {
    if (heading_before(i, n)) write_headings(h);
    const tarn_eos::eos_data_type& d = dat.eosd(i);
    std::string line = int_field(i) + int_field(d.iuse);
    if (groups) line += int_field(d.igrp(1));
    // The first number stands after the kind label (or three blanks), so
    // that it ends in the column of its heading; the others after two blanks.
    std::string lead = "   ";
    if (moduli) {
      const std::string label = tarn::trim(xlabel(std::clamp(d.xtype, 0, 2) + 1));
      line += "  " + label;
      lead.assign(static_cast<std::size_t>(std::max(0, 4 - static_cast<int>(label.size()))), ' ');
    }
    auto add = [&line, &lead](float value, int width = 8) {
      line += lead + tarn_string_utilities::rformat(value, width).substr(0, static_cast<std::size_t>(width));
      lead = "  ";
    };
    const float p = pvt(i, 1);
    const float x = pvt(i, 3);
    if (col_p) add(p);
    if (col_sigp) add(pvt(i, 4));
    if (col_t) add(tov_console::tconvert(pvt(i, 2), "out"));
    if (col_sigt) add(pvt(i, 5));
    add(x);
    add(pvt(i, 6));

    if (calc_p || calc_x) {
      tarn_eos::init_err_eos();
      float s = 1.0f;
      if (scaling && d.igrp(1) >= 1 && d.igrp(1) <= 9) s = eos.params(50 + d.igrp(1));
      const float t = col_t ? pvt(i, 2) : eos.tref;
      // The residuals over the esds are unsigned; an esd of 0 gives INF.
      if (calc_p) {
        const float pcal = tarn_eos::get_pressure_x(x / s, t, eos, d.xtype, p);
        add(pcal);
        add(p - pcal);
        add(std::fabs(p - pcal) / std::fabs(pvt(i, 4)));
      }
      // Xcal carries the group scale, so the ratio is on the observed scale.
      if (calc_x) {
        const float xcal = s * tarn_eos::get_property_x(p, t, eos, d.xtype);
        add(xcal);
        add(x - xcal);
        add(std::fabs(x - xcal) / std::fabs(pvt(i, 6)));
      }
    }
    if (with_weights && i <= weights.size()) add(weights(i), 10);
    write_out(line);
    if (calc_p || calc_x) report_error();
  }
}

void list_cells(const tarn_eos::eos_data_list_type& list, std::string_view options) {
  const int n = count_of(list);
  // Step 1.
  write_out_blank(1);
  if (n == 0) {
    write_out(no_data_line);
    return;
  }
  // Step 2.
  if (!has_option(options, "NOINFO")) {
    write_out("           The title on the data file is:  " + tarn::trim(list.title));
    if (tarn::is_blank(list.system))
      write_out("           No crystal system has been set for this data");
    else
      write_out("           The crystal system is:  " + tarn::trim(list.system));
  }
  // Step 3.
  write_out_blank(1);
  write_out("           The " + int_field(n) + " unit cell data are:");
  write_out_blank(1);

  // Steps 4 and 5: c is the column where the pressure starts.
  const bool groups = get_n_groups(list) >= 2;
  const std::string heading =
      groups ? "  N USE GP   P        T          a         b         c       alpha    beta      gamma       V"
             : "  N USE   P        T          a         b         c       alpha    beta      gamma       V";
  const int c = groups ? 11 : 8;

  // The value(esd) texts of the nine columns P, T, a, b, c, alpha, beta,
  // gamma, V.  A column is 10 wide while each of its texts fits (the
  // temperature with its sign blank, since the edge a overwrites the rest
  // of its field); otherwise it is as wide as its longest text with the
  // sign blank, so that every value and esd stays readable and apart.
  constexpr int ncol = 9;
  auto column_text = [&list](int i, int k) {
    const tarn_eos::eos_data_type& d = list.eosd(i);
    std::string text;
    if (k == 0) tarn_string_utilities::setnum_std(d.p, d.sigp, text);
    else if (k == 1) tarn_string_utilities::setnum_std(d.t, d.sigt, text);
    else if (k <= 4) tarn_string_utilities::setnum_std(d.cell(k - 1), d.sigcell(k - 1), text);
    else if (k <= 7) tarn_string_utilities::setnum_std(d.ang(k - 4), d.sigang(k - 4), text);
    else tarn_string_utilities::setnum_std(d.v, d.sigv, text);
    return tarn::trim(text);
  };
  std::array<int, ncol> width{};
  std::array<int, ncol> longest{};
  std::array<bool, ncol> fits{};
  fits.fill(true);
  for (int i = 1; i <= n; ++i) {
    for (int k = 0; k < ncol; ++k) {
      const std::string text = column_text(i, k);
      const int with_blank = static_cast<int>(text.size());
      const int without = static_cast<int>(tarn::strip(text).size());
      longest[static_cast<std::size_t>(k)] = std::max(longest[static_cast<std::size_t>(k)], with_blank);
      if ((k == 1 ? with_blank : without) > 10) fits[static_cast<std::size_t>(k)] = false;
    }
  }
  for (int k = 0; k < ncol; ++k) {
    const auto u = static_cast<std::size_t>(k);
    width[u] = fits[u] ? 10 : std::max(10, longest[u]);
  }
  // A text shown without its sign blank ("101.00(17)", ten characters in a
  // field of ten) after one that fills its field (" 89.00(17)") would run
  // into it: such a column keeps the blank in every row, and is widened
  // for it, so that every two fields stay apart.
  std::array<bool, ncol> blank_before{};
  for (int k = 1; k < ncol; ++k) {
    const auto u = static_cast<std::size_t>(k);
    for (int i = 1; i <= n && !blank_before[u]; ++i) {
      const std::string text = column_text(i, k);
      const std::string before = column_text(i, k - 1);
      const int added = blank_before[u - 1] && !before.empty() && before.front() != ' ' ? 1 : 0;
      const int shown_before = std::min(width[u - 1], static_cast<int>(before.size()) + added);
      blank_before[u] = !text.empty() &&
                        (text.front() != ' ' || static_cast<int>(text.size()) > width[u]) &&
                        shown_before >= width[u - 1];
    }
    if (!blank_before[u]) continue;
    int longest_text = 0;
    for (int i = 1; i <= n; ++i) {
      const std::string text = column_text(i, k);
      const int blank = !text.empty() && text.front() != ' ' ? 1 : 0;
      longest_text = std::max(longest_text, static_cast<int>(text.size()) + blank);
    }
    width[u] = std::max(width[u], longest_text);
  }
  // Blanks added to a column move every column right of it.
  auto extra_before = [&width](int k) {
    int sum = 0;
    for (int j = 0; j < k; ++j) sum += width[static_cast<std::size_t>(j)] - 10;
    return sum;
  };

  // The heading's label of each column keeps its place at the column's start.
  std::string wide_heading = heading.substr(0, static_cast<std::size_t>(c - 1));
  for (int k = 0; k < ncol; ++k) {
    const std::size_t from = static_cast<std::size_t>(c - 1 + 10 * k);
    wide_heading += k < ncol - 1 ? heading.substr(from, 10) : heading.substr(from);
    if (k < ncol - 1) wide_heading.append(static_cast<std::size_t>(width[static_cast<std::size_t>(k)] - 10), ' ');
  }
  std::string units;
  put_unit(units, c, 2, list.pscale_name);
  put_unit(units, 40 + extra_before(3), 0, list.lscale_name);
  put_at(units, 65 + extra_before(5), "degrees");
  put_unit(units, 87 + extra_before(8), 0, list.vscale_name);

  // Steps 6 and 7.
  for (int i = 1; i <= n; ++i) {
    if (heading_before(i, n)) {
      write_out(wide_heading);
      write_out(units);
    }
    const tarn_eos::eos_data_type& d = list.eosd(i);
    std::string line = int_field(i) + int_field(d.iuse);
    if (groups) line += int_field(d.igrp(1));
    // Columns move right by the digits of numbers wider than their fields.
    int at = c + static_cast<int>(line.size()) - (groups ? 9 : 6);
    for (int k = 0; k < ncol; ++k) {
      const int w = width[static_cast<std::size_t>(k)];
      // The temperature field is 20 wide; the edge a overwrites its second half.
      const int field = k == 1 ? std::max(20, w) : w;
      std::string text = column_text(i, k);
      if (blank_before[static_cast<std::size_t>(k)] && !text.empty() && text.front() != ' ')
        text.insert(0, 1, ' ');
      put_at(line, at, fit_text(text, field));
      at += w;
    }
    write_out(line);
  }
}

void report_error() {
  if (tarn_eos::err_eos)
    write_out("*****Error message from tarn eos is: " + tarn::trim(tarn_eos::err_eos_mess));
  if (tarn_eos::warn_eos)
    write_out("*****Warning message from tarn eos is: " + tarn::trim(tarn_eos::warn_eos_mess));
}

}  // namespace korvan_data
