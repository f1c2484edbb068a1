// Export of the chart as a picture or as ASCII plot data, printing, and the
// pointer read-out in the status bar, from a GUI state set here.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_use.hpp"
#include "fit/vexa_plot.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_mproc.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "kit/os.hpp"
#include "kit/winteracter.hpp"
#include "shell/vexa_isothermals.hpp"
#include "eos_sets.hpp"
#include "shell_fixture.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
namespace vp = vexa_plot;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The Volume page's EoS tab 1: group 1 with two points (group 2 ticked
// without points), the curve of EoS 1 and isotherm 2 of EoS 1 at 1000 K.
class PlotExport : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    vp::init_main_graph();
    i_plot = 1;
    plot_active(1) = true;
    neos_vol = 1;
    plot_data_v = plot_eos_v = 1;
    histog = false;
    i_axis_y = 4;
    dat_grp(1, 1) = dat_grp(1, 2) = 1;
    xx = yy = sx = sy = dmatrix<float>(2, 5);
    xx(1, 1) = 2.5f;
    xx(2, 1) = 5.0f;
    yy(1, 1) = 98.0f;
    yy(2, 1) = 96.0f;
    sy(1, 1) = sy(2, 1) = 0.1f;
    npoints.fill(0);
    npoints(1, 1) = 2;
    set_user_limits(false);
    edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
    iactive_eosv = {{1, 0, 0}};
    c_axis_x = "Pressure";
    c_axis_y = "Volume";
    vexa_isothermals::pref_isothermals_default();
    for (auto& s : isopref(1).group_style) s.line_on = 0;
    isopref(1).group_style(2).line_on = 1;
    isoth_t(2, 1) = 1000.0f;
    isoth_e(2, 1) = 1;
  }
};

// Each name in turn, in one run: the file's first bytes show its format.
TEST_F(PlotExport, PictureFormatByExtension) {
  vp::plotting_graph();
  struct Case {
    std::string name;
    std::string signature;  // at the start of the file, or anywhere for "<svg"
  };
  const std::vector<Case> cases = {
      {"chart", "BM"},                  // no dot: a bitmap under that very name
      {"chart.JPEG", "\xff\xd8\xff"},
      {"chart.jpg", "\xff\xd8\xff"},
      {"chart.png", "\x89PNG"},
      {"chart.eps", "%!PS"},
      {"chart.svg", "<svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = scratch_ / c.name;
    vp::save_plot(file.string());
    const std::string f = contents(file);
    if (c.signature == "<svg")
      EXPECT_NE(f.find("<svg"), std::string::npos);
    else
      EXPECT_EQ(f.substr(0, c.signature.size()), c.signature);
    if (c.name == "chart.eps") {
      EXPECT_NE(f.substr(0, f.find('\n')).find("EPSF"), std::string::npos);
    }
  }
  // The exact name is kept: nothing appended.
  EXPECT_FALSE(fs::exists(scratch_ / "chart.bmp"));
}

// A name whose extension is outside the format table is refused with a box
// that lists the formats, whatever format was exported last: nothing is
// written under it.
TEST_F(PlotExport, ExtensionOutsideTheTableIsRefused) {
  vp::plotting_graph();
  const std::string listed =
      "Please, end the name with one of\n    .dat   ASCII plot data\n    .bmp   Windows bitmap\n"
      "    .emf   enhanced metafile\n    .png   PNG\n    .jpg   JPEG\n    .ps   PostScript\n"
      "    .eps   encapsulated PostScript\n    .svg   SVG\n";
  struct Case {
    std::string before;  // exported first, in the table
    std::string name;    // refused
  };
  const Case cases[] = {{"p.emf", "p.pdf"}, {"p.ps", "p.gif"}, {"p.ps", "p.tif"}, {"p.ps", "p.txt"},
                        {"p.svg", "p.xyz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " then " + c.name);
    script({});
    vp::save_plot((scratch_ / c.before).string());
    drain();
    ASSERT_TRUE(fs::exists(scratch_ / c.before)) << log();
    const fs::path refused = scratch_ / c.name;
    std::vector<std::string> steps;
    if (c.name == "p.pdf")
      steps.push_back("shot box " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_export_extension.png").string());
    steps.push_back("answer 1");
    script(steps);
    vp::save_plot(refused.string());
    drain();
    EXPECT_EQ(boxes_of(log()).size(), 1u) << log();
    EXPECT_EQ(korvan_test::count(log(), "box \"Error Message\": The extension of " + refused.string() +
                                            " is not one of the export formats:\nnothing was written. " +
                                            listed),
              1)
        << log();
    EXPECT_FALSE(fs::exists(refused));
  }
}

// Export Plot before any chart is drawn (the title screen) says so.
TEST_F(PlotExport, ExportBeforeAnyChartSaysSo) {
  i_plot = 0;
  script({"answer 1"});
  mensaje.value1 = resid::id_export_plot;
  vexa_mproc::evento_menu();
  drain();
  EXPECT_EQ(boxes_of(log()),
            std::vector<std::string>{"box \"Information Message\": There is no chart to export yet: "
                                     "please, open a data file or load an EoS first"})
      << log();
}

// "Export Plot" of the toolbar asks for the file; a cancelled chooser
// writes nothing.
TEST_F(PlotExport, ToolbarCommandAsksForTheFile) {
  vp::plotting_graph();
  const fs::path file = scratch_ / "asked.png";
  for (const std::string& answer : std::vector<std::string>{"cancel", file.string()}) {
    SCOPED_TRACE(answer);
    // The chooser shows every file; its filter label lists each format's pattern.
    script({"shot chooser " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_export_chooser.png").string(),
            "answer " + answer});
    mensaje.value1 = resid::id_export_plot;
    vexa_mproc::evento_menu();
    drain();
    EXPECT_EQ(fs::exists(file), answer != "cancel") << log();
  }
  EXPECT_EQ(contents(file).substr(0, 4), "\x89PNG");
}

TEST_F(PlotExport, AsciiDataOfTheVolumePage) {
  vp::plotting_graph();
  const fs::path file = scratch_ / "plot.dat";
  vp::save_plot(file.string());
  const std::vector<std::string> l = lines_of(contents(file));
  ASSERT_GE(l.size(), 7u + 3u + 2u + 100u + 2u + 100u);
  EXPECT_NE(l[1].find("Korvan7-GUI Program"), std::string::npos);
  // The titles in UTF-8: "Å" is C3 85, "³" C2 B3.
  EXPECT_EQ(l[7], "Pressure (GPa)     Volume (\xC3\x85\xC2\xB3)     Sigma X     Sigma Y   Group:   1");
  EXPECT_EQ(l[8], "     2.5000    " "     98.000    " "     0.0000    " "    0.10000    ");
  EXPECT_EQ(l[10], "EoS curve:   1");
  EXPECT_EQ(l[11], "Pressure (GPa)     Volume (\xC3\x85\xC2\xB3)");
  EXPECT_EQ(l[12].size(), 30u);
  // No header line for group 2, which has no points; then the isotherm.
  const std::size_t iso = 12 + static_cast<std::size_t>(npe(1));
  ASSERT_EQ(npe(1), 100);
  EXPECT_EQ(l[iso], "EoS curve:   1 Temp(K): 1000.00");  // named by the EoS that draws it
  EXPECT_EQ(l[iso + 1], "Pressure (GPa)     Volume (\xC3\x85\xC2\xB3)");
  EXPECT_EQ(l.size(), iso + 2 + 100);
  // The isotherm starts at the chart's lower x limit.
  EXPECT_EQ(l[iso + 2].substr(0, 15), tarn::fformat("(G15.5)", {g_lim_x(1)}));
}

// Whether the text is well-formed UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80 ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    unsigned code = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3Fu);
    }
    static const unsigned lowest[] = {0, 0x80, 0x800, 0x10000};
    if (code < lowest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// The plot data of the Volume and the a page decode as UTF-8, their titles
// those the chart draws (the chart's texts are ISO 8859-1 in the log).
TEST_F(PlotExport, AsciiDataTitlesAreUtf8AsTheChartShowsThem) {
  struct Case {
    int kind;
    const char* y;
    std::string drawn, written;  // ISO 8859-1 as drawn, UTF-8 as written
  } cases[] = {{1, "Volume", "Volume (\xC5\xB3)", "Volume (\xC3\x85\xC2\xB3)"},
               {2, "a", "a (\xC5)", "a (\xC3\x85)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    i_plot = c.kind;
    plot_active(c.kind) = true;
    neos_vol = neos_a = 1;
    plot_data_a = 1;
    plot_eos_a = 0;
    dat_grp(2, 1) = 1;
    npoints(2, 1) = 2;
    edat.eos(4) = bm3(4.0f, 100.0f, 4.0f, true);
    iactive_eosa = {{1, 0, 0}};
    c_axis_y = c.y;
    script({});
    vp::plotting_graph();
    drain();
    EXPECT_NE(log().find("text \"" + c.drawn + "\""), std::string::npos) << log();
    const fs::path file = scratch_ / (std::string(c.y) + ".dat");
    vp::save_plot(file.string());
    const std::string text = contents(file);
    EXPECT_TRUE(valid_utf8(text));
    const std::vector<std::string> l = lines_of(text);
    ASSERT_GE(l.size(), 8u);
    EXPECT_EQ(l[7], "Pressure (GPa)     " + c.written + "     Sigma X     Sigma Y   Group:   1");
  }
}

// Points where the curve is cut (not numbers) are left out, with one
// blank line where the curve breaks; two isotherms of one EoS are both
// headed by it.
TEST_F(PlotExport, AsciiCurvesLeaveTheirCutsOutAndNameTheirEos) {
  isopref(1).group_style(3).line_on = 1;
  isoth_t(3, 1) = 1200.0f;
  isoth_e(3, 1) = 1;
  vp::plotting_graph();
  ASSERT_EQ(npe(1), 100);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i : {1, 2, 40, 41, 42, 100}) ye(i, 1) = nan;
  xe(70, 1) = nan;
  const fs::path file = scratch_ / "cut.dat";
  vp::save_plot(file.string());
  const std::vector<std::string> l = lines_of(contents(file));
  ASSERT_GE(l.size(), 12u);
  EXPECT_EQ(l[10], "EoS curve:   1");
  std::vector<std::string> curve;
  for (std::size_t i = 12; i < l.size() && l[i].rfind("EoS curve:", 0) != 0; ++i) curve.push_back(l[i]);
  // 100 points less 7 cut, and a blank line at each of the two inner breaks.
  ASSERT_EQ(curve.size(), 93u + 2u);
  EXPECT_EQ(curve[0].substr(0, 15), tarn::fformat("(G15.5)", {xe(3, 1)}));
  EXPECT_EQ(curve[37], "");            // after points 3-39
  EXPECT_EQ(curve[38].substr(0, 15), tarn::fformat("(G15.5)", {xe(43, 1)}));
  EXPECT_EQ(curve[38 + 27], "");       // after points 43-69
  EXPECT_EQ(curve.back().substr(0, 15), tarn::fformat("(G15.5)", {xe(99, 1)}));
  int headings = 0;
  for (const std::string& line : l) {
    EXPECT_EQ(tarn::upper(line).find("NAN"), std::string::npos) << line;
    if (line.rfind("EoS curve:   1 Temp(K): ", 0) == 0) ++headings;
  }
  EXPECT_EQ(headings, 2);
}

// The Norm. Param chart has no plot data of its own: a plot-data export of
// it is refused with the box before the file is asked about, and an old
// file of that name keeps its bytes, by the toolbar's chooser or by name.
// A picture of the chart is still written, after the question.
TEST_F(PlotExport, AsciiDataOfNormParamIsRefusedBeforeAnyQuestion) {
  i_plot = 6;
  const std::string refusal =
      "box \"Information Message\": Please, Use the options from Volume,a,b,c or UVW/hkl Tabs!";
  const std::string old_bytes = "the user's own plot data\n";
  const fs::path file = scratch_ / "norm.dat";
  for (const bool by_toolbar : {true, false}) {
    SCOPED_TRACE(by_toolbar ? "toolbar" : "by name");
    std::ofstream(file) << old_bytes;
    if (by_toolbar) {
      // A question after the refusal would take the Yes.
      script({"answer " + file.string(), "answer 1", "answer 1"});
      vp::save_plot();
    } else {
      script({"answer 1", "answer 1"});
      vp::save_plot(file.string());
    }
    drain();
    EXPECT_EQ(boxes_of(log()), std::vector<std::string>{refusal}) << log();
    EXPECT_EQ(contents(file), old_bytes);
  }
  const fs::path picture = scratch_ / "norm.png";
  std::ofstream(picture) << old_bytes;
  script({"answer " + picture.string(), "answer 1"});
  vp::save_plot();
  drain();
  EXPECT_EQ(boxes_of(log()), std::vector<std::string>{"box \"Korvan7-GUI: Export Graphics Plot\": "
                                                      "Overwrite the file?"})
      << log();
  EXPECT_EQ(png_size(picture).first > 0, true);
}

// A link to /dev/full named for the export, in every format: refused as
// not a regular file before "Overwrite the file?", nothing written into the
// device, and the working folder stays where it was; named without the
// chooser, a picture is refused by the hard copy itself.
TEST_F(PlotExport, LinkToADeviceIsRefusedInEveryFormat) {
  vp::plotting_graph();
  const fs::path start = scratch_ / "start";
  fs::create_directories(start);
  for (const std::string ext : {"bmp", "png", "jpg", "ps", "eps", "svg", "emf", "dat"}) {
    const fs::path link = scratch_ / ("full." + ext);
    fs::create_symlink("/dev/full", link);
    for (const bool by_toolbar : {true, false}) {
      SCOPED_TRACE(link.string() + (by_toolbar ? " by the toolbar" : " by name"));
      winkit::IOsDirChange(start.string());
      var_workdir = start.string() + "/";
      if (by_toolbar) {
        if (ext == "png")
          script({"answer " + link.string(),
                  "shot box " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_export_device_link.png").string(),
                  "answer 1", "answer 1"});
        else
          script({"answer " + link.string(), "answer 1", "answer 1"});
        vp::save_plot();
      } else {
        script({"answer 1", "answer 1"});
        vp::save_plot(link.string());
      }
      drain();
      const std::string title = by_toolbar || ext == "dat" ? "Error Message" : "Hard Copy";
      EXPECT_EQ(boxes_of(log()), std::vector<std::string>{"box \"" + title + "\": Cannot create the file " +
                                                          link.string() + ": it is not a regular file"})
          << log();
      EXPECT_EQ(fs::current_path(), start);
      EXPECT_EQ(var_workdir, start.string() + "/");
    }
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// A file in a folder that does not exist, or a folder in place of the
// file: an error box naming it, and nothing written.
TEST_F(PlotExport, AsciiFileThatCannotBeWrittenIsReported) {
  fs::create_directories(scratch_ / "folder.dat");
  for (const fs::path& name : {scratch_ / "no_folder" / "plot.dat", scratch_ / "folder.dat"}) {
    SCOPED_TRACE(name.string());
    script({"answer 1"});
    vp::save_plot(name.string());
    drain();
    const std::vector<std::string> boxes = boxes_of(log());
    ASSERT_FALSE(boxes.empty()) << log();
    EXPECT_NE(boxes.back().find("Cannot create the file " + name.string()), std::string::npos)
        << log();
    EXPECT_FALSE(fs::is_regular_file(name));
  }
  EXPECT_TRUE(fs::is_empty(scratch_ / "folder.dat"));
}

// Export onto a full file system, by the toolbar (with Yes to the overwrite
// question for an old file): the program runs on with the "Cannot write"
// box, an old file keeps its bytes and nothing new is left in the folder.
TEST_F(PlotExport, PictureOntoAFullDiskKeepsTheOldFile) {
  struct Case {
    std::string name;
    bool old;           // the file exists before the export
    bool empty_chart;   // no data and no curve drawn
  };
  const Case cases[] = {{"old.emf", true, false},
                        {"new.emf", false, false},
                        {"empty.emf", false, true},
                        {"old.png", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_ / "full";
    const korvan_test::full_disk disk(folder);
    ASSERT_TRUE(disk.mounted()) << "no tmpfs can be mounted here: the full disk cannot be made";
    const std::string old_bytes = "old picture bytes\n";
    if (c.old) std::ofstream(folder / c.name) << old_bytes;
    disk.fill();
    const std::vector<std::string> before = disk.names();
    plot_data_v = plot_eos_v = c.empty_chart ? 0 : 1;
    vp::plotting_graph();
    std::vector<std::string> steps = {"answer " + (folder / c.name).string()};
    if (c.old) steps.push_back("answer 1");  // Yes: overwrite
    steps.push_back("shot box " + (fs::path(KORVAN_GUI_SHOTS) / ("korvan7_gui_export_full_" + c.name + ".png")).string());
    steps.push_back("answer 1");  // the box of the failed write
    script(steps);
    mensaje.value1 = resid::id_export_plot;
    vexa_mproc::evento_menu();
    drain();
    const std::vector<std::string> boxes = boxes_of(log());
    ASSERT_EQ(boxes.size(), c.old ? 2u : 1u) << log();
    EXPECT_EQ(boxes.back(), "box \"Hard Copy\": Cannot write the file " + (folder / c.name).string() +
                                ": No space left on device")
        << log();
    EXPECT_EQ(disk.names(), before);
    if (c.old) {
      EXPECT_EQ(contents(folder / c.name), old_bytes);
    }
  }
}

// A writable old file in a folder the user cannot write, on a full disk:
// no temporary file can be made beside it, so every format is refused with
// a box that says why, and the old bytes stay (written over directly, the
// full disk would cut the file).  The folder is made unwritable for the
// superuser too by dropping its permission override.
TEST_F(PlotExport, NoTemporaryBesideTheFileRefusesEveryFormat) {
  const fs::path folder = scratch_ / "locked";
  const std::string old_bytes(3000, 'o');  // more than a failed write would keep
  vp::plotting_graph();
  for (const std::string n : {"old.bmp", "old.png", "old.jpg", "old.ps", "old.eps", "old.svg",
                              "old.emf", "old.dat"}) {
    SCOPED_TRACE(n);
    const korvan_test::full_disk disk(folder);
    ASSERT_TRUE(disk.mounted()) << "no tmpfs can be mounted here: the full disk cannot be made";
    std::ofstream(folder / n) << old_bytes;
    disk.fill();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::vector<std::string> before = disk.names();
    const std::string file = (folder / n).string();
    std::vector<std::string> steps;
    if (n == "old.png")
      steps.push_back("shot box " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_export_no_temporary.png").string());
    steps.push_back("answer 1");
    script(steps);
    {
      const korvan_test::without_permission_override as_a_user;
      ASSERT_TRUE(as_a_user.holds()) << "the folder cannot be made unwritable";
      ASSERT_NE(::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS), 0);
      ASSERT_EQ(::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS), 0);
      vp::save_plot(file);
      drain();
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(boxes_of(log()).size(), 1u) << log();
    const std::string title = n == "old.dat" ? "Error Message" : "Hard Copy";
    EXPECT_EQ(korvan_test::count(log(), "box \"" + title + "\": Cannot create the file " + file +
                                            (n == "old.dat" ? ": Permission denied\n"
                                                            : ":\nno temporary file can be made beside it "
                                                              "(Permission denied),\nand the file is never "
                                                              "written over directly. Nothing was written\n")),
              1)
        << log();
    EXPECT_EQ(contents(folder / n), old_bytes);
    EXPECT_EQ(disk.names(), before);
  }
}

// The V-CV tab with EoS 1 and 2 chosen: an ellipse block per set, each
// opening with the set's report; printing hands lpr the ellipse view.
TEST_F(PlotExport, EllipseBlocksAndPrintingFromTheVcvTab) {
  neos_vol = 4;
  for (int e = 1; e <= 2; ++e) {
    tarn_eos::eos_type s = bm3(100.0f + static_cast<float>(e), 100.0f, 4.0f);
    s.iref(2) = s.iref(3) = 1;
    s.vcv(2, 2) = 4.0f;
    s.vcv(3, 3) = 1.0e-4f;
    s.vcv(2, 3) = s.vcv(3, 2) = 0.01f;
    s.title = "Set " + std::to_string(e);
    edat.eos(e) = s;
  }
  nlab = 4;
  for (int j = 1; j <= 4; ++j) vclab(j) = edat.eos(1).parname(j);
  i_axis_cx = 3;
  i_axis_cy = 2;
  level_conf = 1;
  eos_conf = {{1, 1, 0}};
  const fs::path file = scratch_ / "vcv.dat";
  vp::save_plot(file.string());
  const std::string text = contents(file);
  std::ostringstream r1, r2;
  tarn_eos::write_info_eos(edat.eos(1), &r1);
  tarn_eos::write_info_eos(edat.eos(2), &r2);
  const std::size_t a = text.find(r1.str()), b = text.find(r2.str());
  ASSERT_NE(a, std::string::npos) << text;
  ASSERT_NE(b, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_EQ(text.find("Pressure (GPa)     Volume (\xC5\xB3)"), std::string::npos);

  // A stand-in lpr that keeps the file it is given.
  const fs::path bin = scratch_ / "bin", kept = scratch_ / "printed.ps";
  fs::create_directories(bin);
  std::ofstream(bin / "lpr") << "#!/bin/sh\ncp \"$1\" '" << kept.string() << "'\n";
  chmod((bin / "lpr").c_str(), 0755);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  var_system = "LIN";
  script({"log on"});
  vp::print_plot();
  drain();
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(contents(kept).substr(0, 4), "%!PS");
  // The ellipse view was drawn: its crosses at the refined values.
  EXPECT_NE(log().find("errorbars"), std::string::npos) << log();
}

// The read-out: plot units equal to graphics units, limits 0-1000 and 0-200.
class CursorReadout : public ShellLoop {
 protected:
  void SetUp() override {
    ShellLoop::SetUp();
    i_plot = 1;
    g_lim_x = {{0.0f, 1000.0f}};
    g_lim_y = {{0.0f, 200.0f}};
  }
  std::string read_at(float x, float y, std::vector<std::string> steps) {
    script(steps);
    drain();
    winkit::WindowSelect(nwin(2));
    winkit::IPgArea(0.0f, 0.0f, 1.0f, 1.0f);
    winkit::IPgUnits(0.0f, 0.0f, 1.0f, 1.0f);
    mensaje.gx = x;
    mensaje.gy = y;
    vp::show_cursor_values();
    script({"status"});
    drain();
    const std::string l = log();
    const std::size_t at = l.rfind("status 1: ");
    if (at == std::string::npos) return "(none)";
    return l.substr(at + 10, l.find('\n', at) - at - 10);
  }
};

TEST_F(CursorReadout, AxisNamesValuesAndStrainPressure) {
  struct Case {
    const char* what;
    int tab;
    int x_item, y_item;  // of the Volume page's menus
    float x, y;
    std::string shown;
  };
  neos_vol = 1;
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  const std::vector<Case> cases = {
      {"volume page", 117, 1, 1, 2.5f, 150.75f, "  Pressure:     2.500     Volume:   150.750"},
      {"on the upper limits", 117, 1, 1, 1000.0f, 200.0f,
       "  Pressure:  1000.000     Volume:   200.000"},
      {"just outside", 117, 1, 1, 1000.001f, 100.0f, " "},
      {"strain plane", 117, 2, 3, 0.01f, 100.0f,
       "Pressure: 3.15  Strain:     0.010     Norm. Press:   100.000"},
      {"data tab", 119, 1, 1, 1.0f, 2.0f, "  :     1.000     :     2.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    winkit::WDialogSelect(117);
    winkit::WDialogPutMenu(1198, {"Pressure", "Strain"}, 2, c.x_item);
    winkit::WDialogPutMenu(1199, {"Volume", "Strain", "Norm. Press"}, 3, c.y_item);
    EXPECT_EQ(read_at(c.x, c.y, {"tab 111 1011 " + std::to_string(c.tab)}), c.shown) << log();
  }
}

TEST_F(CursorReadout, NormParamOnTemperature) {
  norm_plot.fill(0);
  norm_plot(3) = 1;
  winkit::WDialogSelect(160);
  winkit::WDialogPutRadioButton(1030);
  EXPECT_EQ(read_at(300.0f, 1.5f, {"tab 111 1011 160"}), "  Temperature:   300.000     b/bo:     1.500")
      << log();
}

}  // namespace
