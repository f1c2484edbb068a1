// Export and printing of the chart on screen: picture files through the
// kit's hard copy (the chart redrawn into it by the same drawing code as
// the screen) and the ASCII plot-data file.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "eos/eos_conlev.hpp"
#include "eos/eos_report.hpp"
#include "fit/vexa_plot.hpp"
#include "kit/os.hpp"
#include "kit/winteracter.hpp"
#include "numerics/file_replace.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "numerics/text_latin1.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_plot {

using namespace vexa_parameters;
using namespace winkit;

namespace {

const char* const export_title = "Korvan7-GUI: Export Graphics Plot";

int plot_data_of(int k) {
  static int* const flags[5] = {&plot_data_v, &plot_data_a, &plot_data_b, &plot_data_c,
                                &plot_data_d};
  return k >= 1 && k <= 5 ? *flags[k - 1] : 0;
}
int plot_eos_of(int k) {
  static int* const flags[5] = {&plot_eos_v, &plot_eos_a, &plot_eos_b, &plot_eos_c, &plot_eos_d};
  return k >= 1 && k <= 5 ? *flags[k - 1] : 0;
}

// The export formats by the first two letters of the extension: the
// hard-copy driver and option each takes (driver 0: the ASCII plot data).
struct export_format {
  const char* letters;
  const char* extension;  // the one the chooser's filter offers
  const char* what;
  int driver, option, value;
};
constexpr export_format export_formats[] = {
    {"da", "dat", "ASCII plot data", 0, 0, 0},  {"bm", "bmp", "Windows bitmap", 6, 26, 1},
    {"em", "emf", "enhanced metafile", 11, 27, 2}, {"pn", "png", "PNG", 6, 26, 3},
    {"jp", "jpg", "JPEG", 6, 26, 4},            {"ps", "ps", "PostScript", 2, 22, 0},
    {"ep", "eps", "encapsulated PostScript", 2, 22, 1}, {"sv", "svg", "SVG", 3, 0, 0}};

// The format of a file name: three characters after the last dot (no dot:
// a bitmap), known by their first two; none for an extension outside the
// table.
const export_format* format_of(const std::string& file) {
  std::string ext = "bmp";
  const std::size_t dot = file.rfind('.');
  if (dot != std::string::npos) ext = tarn::fit(file.substr(dot + 1), 3);
  const std::string two = tarn::lower(ext).substr(0, 2);
  for (const export_format& f : export_formats)
    if (two == f.letters) return &f;
  return nullptr;
}

// The chooser's filter: every format of the table.
std::string export_filter() {
  return std::string("ASCII Data File (.dat)|*.dat|Windows Bitmap File(.bmp)|*.bmp|") +
         "Enhanced Metafile File (.emf)|*.emf|" + "Portable Network Graphic File (.png)|*.png|" +
         "Joint Photographic Experts File(*.jpg)|*.jpg|" + "Postscript File (.ps)|*.ps|" +
         "Encapsulated Postscript File (.eps)|*.eps|" + "Scalable Vector Graphic File (.svg)|*.svg|";
}

// The chart redrawn into the hard copy under way: the ellipse view while a
// page's V-CV tab is shown, the chart otherwise.
void redraw_for_copy() {
  if (i_plot >= 1 && i_plot <= 5) {
    if (page_subtab(i_plot) == 4)
      plotting_confidence();
    else
      plotting_graph();
  } else if (i_plot == 6) {
    plotting_graph();
  }
}

std::string g15(float v) { return tarn::fformat("(G15.5)", {v}); }

// The titles as the chart draws them, in UTF-8 (the program's texts are
// ISO 8859-1: "\xC5" is the Angstrom sign).
std::string axis_titles() {
  return tarn::latin1_to_utf8(tarn::trim(g_label_x) + "     " + tarn::trim(g_label_y));
}

void data_blocks(std::ostream& out, int k) {
  for (int j = 1; j <= 5; ++j) {
    if (dat_grp(k, j) == 0 || npoints(k, j) == 0) continue;
    out << axis_titles() << "     Sigma X     Sigma Y   Group: " << tarn::fformat("(I3)", {j})
        << '\n';
    const int n = std::min(npoints(k, j), xx.rows());
    for (int i = 1; i <= n; ++i)
      out << g15(xx(i, j)) << g15(yy(i, j)) << g15(sx(i, j)) << g15(sy(i, j)) << '\n';
  }
}

// The points of a curve, x and y; a point the curve does not reach (not a
// number) is left out, and a blank line stands where the curve breaks.
template <class X, class Y>
void curve_rows(std::ostream& out, const X& x, const Y& y, int n) {
  bool written = false, broken = false;
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(x(i)) || !std::isfinite(y(i))) {
      broken = written;
      continue;
    }
    if (broken) out << '\n';
    broken = false;
    written = true;
    out << g15(x(i)) << g15(y(i)) << '\n';
  }
}

void curve_blocks(std::ostream& out) {
  for (int e = 1; e <= 3; ++e) {
    if (npe(e) == 0) continue;
    out << "EoS curve: " << tarn::fformat("(I3)", {e}) << '\n' << axis_titles() << '\n';
    const int n = std::clamp(npe(e), 0, 100);
    curve_rows(out, [e](int i) { return xe(i, e); }, [e](int i) { return ye(i, e); }, n);
  }
}

void isotherm_blocks(std::ostream& out, int k) {
  for (int n = 1; n <= 5; ++n) {
    if (isopref(k).group_style(n).line_on == 0) continue;
    // Headed by the EoS tab whose set draws it.
    const int tab = std::clamp(isoth_e(n, k), 1, 3);
    out << "EoS curve: " << tarn::fformat("(I3)", {tab}) << " Temp(K): "
        << tarn::fformat("(F7.2)", {isoth_t(n, k)}) << '\n'
        << axis_titles() << '\n';
    tarn::farray<float, 100> x, y;
    const int slot = tab + 3 * (k - 1);
    calc_eos_curve(edat.eos(slot), isoth_t(n, k), tarn::trim(c_axis_x), tarn::trim(c_axis_y),
                   g_lim_x(1), g_lim_x(2), 100, x, y);
    curve_rows(out, x, y, 100);
  }
}

// A set that lacks either chosen parameter name has no ellipse and is
// skipped.
void ellipse_blocks(std::ostream& out, int k) {
  if (i_axis_cx < 1 || i_axis_cx > 59 || i_axis_cy < 1 || i_axis_cy > 59) return;
  for (int e = 1; e <= 3; ++e) {
    if (eos_conf(e) == 0) continue;
    const tarn_eos::eos_type& set = edat.eos(e + 3 * (k - 1));
    const int ix = parameter_index(set, vclab(i_axis_cx));
    const int iy = parameter_index(set, vclab(i_axis_cy));
    if (ix == 0 || iy == 0) continue;
    tarn_eos::write_info_eos(set, &out);
    tarn_eos::write_info_conlev(set, ix, iy, level_conf, &out);
    tarn::fmatrix<float, 3, 200> table;
    int count = 0;
    tarn_eos::calc_conlev(set, ix, iy, level_conf, table, count);
    tarn_eos::write_data_conlev(table, std::clamp(count, 0, 200), &out);
  }
}

// The plot-data file: header and data written beside the old file and put
// in its place once complete.  A file that cannot be made or written gets
// an error box naming it and the reason, and the old file stays.  True
// when the new file took its place.
bool write_ascii_file(const std::string& name) {
  std::string target, temp;
  errno = 0;
  if (!tarn::make_replacement(name, target, temp)) {
    tarn_io_messages::error_message("Cannot create the file " + name + ": " +
                                    tarn::system_reason(errno, "it is not a regular file"));
    return false;
  }
  bool written = false;
  int error = 0;
  {
    errno = 0;
    std::ofstream out(temp, std::ios::trunc);
    if (out) {
      vexa_procedures::write_header_prog(&out);
      save_ascii_plot(out);
      out.flush();
      written = out.good();
      out.close();
      written = written && !out.fail();
    }
    if (!written) error = errno;
  }
  errno = 0;
  if (!tarn::commit_replacement(temp, target, written)) {
    if (error == 0) error = errno;
    tarn_io_messages::error_message("Cannot write the file " + name + ": " +
                                    tarn::system_reason(error, "the file could not be written"));
    return false;
  }
  return true;
}

}  // namespace

int page_subtab(int k) {
  switch (k) {
    case 1: return neos_vol;
    case 2: return neos_a;
    case 3: return neos_b;
    case 4: return neos_c;
    case 5: return neos_d;
    default: return 0;
  }
}

void save_plot(const std::optional<std::string>& name) {
  // 1.-3.
  if (i_plot < 1) {
    tarn_io_messages::info_message(
        "There is no chart to export yet: please, open a data file or load an EoS first");
    return;
  }
  // The Norm. Param chart has no plot data of its own: a plot-data export
  // of it is refused before the file is asked about or touched.
  const auto accepted = [](const std::string& file) {
    const export_format* format = format_of(file);
    if (i_plot != 6 || format == nullptr || format->driver != 0) return true;
    tarn_io_messages::info_message("Please, Use the options from Volume,a,b,c or UVW/hkl Tabs!");
    return false;
  };
  std::string file;
  if (name) {
    file = tarn::trim(*name);
    if (!file.empty() && !accepted(file)) return;
  } else {
    // A name chosen that no file can be written to (a device, a link to
    // one, a folder that cannot be written) is refused before the chooser
    // asks about it, in every format.
    const auto writable = vexa_procedures::target_check(
        [](const std::string& chosen, const std::string& reason) {
          return "Cannot create the file " + chosen + ": " + reason;
        });
    vexa_procedures::selecting_file(export_filter(), file, "SAVE", export_title,
                                    [&](const std::string& chosen) {
                                      return accepted(chosen) && writable(chosen);
                                    });
    file = tarn::trim(file);
  }
  if (file.empty()) return;
  // 4.-5. An extension outside the table is refused: a file of another
  // format under its name would open in no viewer of that name.
  const export_format* format = format_of(file);
  if (format == nullptr) {
    std::string offered;
    for (const export_format& f : export_formats)
      offered += std::string("\n    .") + f.extension + "   " + f.what;
    tarn_io_messages::error_message("The extension of " + file +
                                    " is not one of the export formats:\nnothing was written. "
                                    "Please, end the name with one of" + offered);
    return;
  }
  if (format->driver == 0) {
    // 6.
    if (write_ascii_file(file)) vexa_procedures::enter_folder_of(file);
    return;
  }
  // 7. A refused chart is answered with its refusal, not a blank copy.
  if (chart_refused()) return;
  IGrHardCopySelect(1, format->driver);
  if (format->option != 0) IGrHardCopyOptions(format->option, format->value);
  kit_system_error = 0;
  IGrHardCopy(file);
  redraw_for_copy();
  IGrHardCopy("S");
  // The kit's box has told of a copy that failed.
  if (kit_system_error == 0) vexa_procedures::enter_folder_of(file);
  kit_system_error = 0;
}

void print_plot() {
  if (i_plot <= 0 || chart_refused()) return;
  if (var_system == "WIN")
    IGrHardCopySelect(1, 10);
  else if (var_system == "LIN")
    IGrHardCopySelect(1, 2);
  IGrHardCopyOptions(5, 1);
  IGrHardCopy("");
  redraw_for_copy();
  IGrHardCopy("S");
}

void save_ascii_plot(std::ostream& out) {
  const int k = i_plot;
  if (k == 6) {
    tarn_io_messages::info_message("Please, Use the options from Volume,a,b,c or UVW/hkl Tabs!");
    return;
  }
  if (k < 1 || k > 5) return;
  const int tab = page_subtab(k);
  if (tab >= 1 && tab <= 3) {
    if (plot_data_of(k) == 1) data_blocks(out, k);
    if (plot_eos_of(k) == 1) curve_blocks(out);
    isotherm_blocks(out, k);
  } else if (tab == 4) {
    ellipse_blocks(out, k);
  }
}

}  // namespace vexa_plot
