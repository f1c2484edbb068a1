// A first afternoon with the graphical program on published data, as one
// scripted session (tests/data/gui/mgo_session.txt, the steps the README
// walks through): open the MgO P-V-T data of Dewaele et al. (2000), group
// the room-temperature points, estimate and fit a third-order
// Birch-Murnaghan set on the Volume page, draw and export its chart, save
// the set, load it into a second tab and read it with the console program.
// The expected values come from an independent double-precision fit.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos_data.hpp"
#include "eos/eos_datafile.hpp"
#include "eos/eos_file.hpp"
#include "fit/vexa_plot.hpp"
#include "independent_fit.hpp"
#include "session_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
using korvan_test::read_file;
using korvan_test::split_lines;

class MgoSession : public DataSession {
 protected:
  void SetUp() override {
    DataSession::SetUp();
    start_in_work_folder("MgO_PVT_Dewaele2000.dat");
  }
  void expect_points_inside(const std::string& chart);
};

TEST_F(MgoSession, FromPublishedDataToTheConsole) {
  // The independent fit of the 20 points at 300 K.
  tarn_eos::eos_data_list_type file;
  tarn_eos::read_eos_datafile(KORVAN_TEST_DATA "/MgO_PVT_Dewaele2000.dat", file);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  std::vector<double> v, p;
  for (int i = 42; i <= 61; ++i) {
    EXPECT_EQ(file.eosd(i).t, 300.0f) << i;
    v.push_back(file.eosd(i).v);
    p.push_back(file.eosd(i).p);
  }
  tarn_eos::deallocate_eos_data_list(file);
  const independent_fit::dp_fit dp = independent_fit::independent_bm3_fit(v, p, 74.7, 160.0, 4.0);

  loop(session("mgo_session.txt"));
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  EXPECT_EQ(seen.find("refused"), std::string::npos) << seen;

  // Open, and the points at 300 K as group 2.
  EXPECT_EQ(dat.n, 61);
  EXPECT_EQ(datamode, 2);
  EXPECT_EQ(shown(between(seen, "---- opened", "items 158 1112: 1 | 2 | All"), 111, 1011), "117") << seen;
  EXPECT_TRUE(has_line(seen, "items 158 1112: 1 | 2 | All")) << seen;
  for (int i = 1; i <= 61; ++i) EXPECT_EQ(dat.eosd(i).igrp(1), i >= 42 ? 2 : 1) << i;
  EXPECT_EQ(v0g(1, 2), 74.744f);
  EXPECT_EQ(sv0g(1, 2), 0.01f);

  // Estimate, then the fit with the window open; the weighted attempt
  // stops at the point without sigma(P) and changes nothing.
  EXPECT_TRUE(has_line(between(seen, "---- estimated", "---- fitted"), "158 1052 1 1 =      74.7440")) << seen;
  const tarn_eos::eos_type& e = edat.eos(1);
  EXPECT_EQ(e.imodel, 2);
  EXPECT_EQ(e.iorder, 3);
  EXPECT_EQ(eos_grp(1), 2);
  EXPECT_EQ(iactive_eosv(1), 1);
  independent_fit::expect_mgo_300k_fit(e, dp);
  const std::string fitted = between(seen, "---- fitted", "---- weighted by sigma(P)");
  for (const char* line : {"158 1052 1 1 =      74.6871", "158 1052 1 2 =     164.1256",
                           "158 1052 1 3 =       3.6984", "tabs 117 1092: EoS1 | EoS2 | EoS3 | V-CV"})
    EXPECT_TRUE(has_line(fitted, line)) << line << "\n" << fitted;
  EXPECT_TRUE(has_line(seen, "box \"Least-Squares Fitting Procedure\": Update the parameters?")) << seen;
  const std::string weighted = between(seen, "---- weighted by sigma(P)", "---- chart");
  for (const char* line : {"158 1052 1 1 =      74.6871", "158 1052 1 2 =     164.1256",
                           "158 1052 1 3 =       3.6984"})
    EXPECT_TRUE(has_line(weighted, line)) << line << "\n" << weighted;
  // The window's text: the cycles and the convergence of the fit, then the
  // weighted attempt's stop.
  const std::string window = between(seen, "---- window", "---- window end");
  const std::size_t converged = window.find("Least Squares converged");
  EXPECT_NE(window.find("CYCLE"), std::string::npos) << window;
  EXPECT_NE(converged, std::string::npos) << window;
  EXPECT_EQ(window.find('\r'), std::string::npos);  // line ends shown as such
  // The point is named by its row of the Data tab (0.8 GPa, no sigma(P)).
  const std::size_t refused = window.find("Input sigma(P) for data point 49 is too small or zero!");
  EXPECT_NE(refused, std::string::npos) << window;
  EXPECT_GT(refused, converged) << window;

  // The chart of group 2: markers, one curve, the titles; the exports.
  const std::string chart = between(seen, "---- chart", "---- chart drawn");
  EXPECT_TRUE(has_line(chart, "scatter 20")) << chart;
  EXPECT_EQ(korvan_test::count(chart, "scatter "), 1) << chart;
  EXPECT_EQ(korvan_test::count(chart, "\nlines 100\n"), 1) << chart;
  // The pressure axis names the unit of the set, which took the data's.
  EXPECT_TRUE(has_line(chart, "text \"Pressure (GPa)\"")) << chart;
  EXPECT_TRUE(has_line(chart, "text \"Volume (\xC5\xB3)\"")) << chart;
  fs::copy_file(work_ / "mgo.png", shots_ / "mgo_session_export.png", fs::copy_options::overwrite_existing);
  // The plot pane: the right part of the main window.
  const auto [png_width, png_height] = png_size(work_ / "mgo.png");
  EXPECT_GT(png_width, 300);
  EXPECT_LT(png_width, png_size(shots_ / "mgo_session_chart.png").first);
  EXPECT_GT(png_height, 300);
  EXPECT_NE(read_file(work_ / "mgo.svg").find("<svg"), std::string::npos);
  const std::vector<std::string> data = split_lines(read_file(work_ / "mgo.dat"));
  ASSERT_GT(data.size(), 7u);
  EXPECT_NE(data[1].find("Korvan7-GUI Program"), std::string::npos);  // the header box
  std::size_t block = 0, curve = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // The titles in UTF-8, as the chart shows them ("\xC5\xB3" drawn).
    if (data[i] == "Pressure (GPa)     Volume (\xC3\x85\xC2\xB3)     Sigma X     Sigma Y   Group:   2") block = i;
    if (data[i] == "EoS curve:   1") curve = i;
  }
  ASSERT_GT(block, 0u);
  EXPECT_EQ(curve, block + 21);  // the header and the 20 points
  ASSERT_EQ(data.size(), curve + 2 + 100);
  EXPECT_EQ(data[curve + 2].substr(0, 15), "    -1.4000    ");
  EXPECT_EQ(data.back().substr(0, 15), "     46.100    ");

  // The saved file, the set loaded into EoS2, and the console's report.
  const std::vector<std::string> saved = split_lines(read_file(work_ / "mgo_bm3.eos"));
  ASSERT_GT(saved.size(), 18u);
  EXPECT_NE(saved[1].find("Korvan7-GUI Program"), std::string::npos);
  EXPECT_EQ(saved[17], " ");
  // The units of the data file, which korvan7c then reports.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), "Pscale =GPa"), 1);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), "Vscale =A^3"), 1);
  std::ostringstream set;
  tarn_eos::write_eos_file(e, set);
  std::string rest;
  for (std::size_t i = 18; i < saved.size(); ++i) rest += saved[i] + "\n";
  EXPECT_EQ(rest, set.str());
  // The grid shows the set as the file holds it, to six digits.
  for (const char* line : {"146 1052 1 1 =      74.6871", "146 1052 1 2 =     164.1260",
                           "146 1052 1 3 =       3.6984"})
    EXPECT_TRUE(has_line(between(seen, "---- loaded", "tab 117 1092 158"), line)) << line;
  EXPECT_EQ(iactive_eosv(2), 1);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(edat.eos(2).params(k), e.params(k), 5e-6f * e.params(k)) << k;
  const std::vector<std::string> gui = reported_values(read_file(work_ / "mgo_bm3.cal"), {"V0", "K0", "Kp"});
  EXPECT_EQ(gui, (std::vector<std::string>{"74.69(20)", "164(9)", "3.7(4)"}));
  const std::string params = console("LOAD mgo_bm3.eos\nPARAMS\nQUIT\n");
  EXPECT_EQ(reported_values(params, {"V0", "K0", "Kp"}), gui);
  EXPECT_NE(params.find("units are A^3"), std::string::npos) << params;
  EXPECT_NE(params.find("units are GPa"), std::string::npos) << params;
  EXPECT_EQ(params.find("units as volume data"), std::string::npos) << params;
  for (const char* shot : {"mgo_session_data_tab.png", "mgo_session_fit.png", "mgo_session_chart.png",
                           "mgo_session_eos2.png", "mgo_session_fit_window.png", "mgo_session_ff.png"})
    EXPECT_GT(png_size(shots_ / shot).first, 0) << shot;

  // X "Strain", Y "Norm. Press." with the curves of EoS1 and EoS2: the 19
  // points of group 2 away from P = 0 all inside the plotted range (each
  // with its error bars), also when EoS2's K0 is made -50, whose curve
  // must not push them off the chart.
  expect_points_inside(between(seen, "---- f-F chart", "---- f-F chart drawn"));
  edat.eos(2).params(2) = -50.0f;
  script({"shot main " + (shots_ / "mgo_session_ff_k0.png").string()});
  vexa_plot::plotting_graph();
  drain();
  expect_points_inside(log());
  EXPECT_GT(png_size(shots_ / "mgo_session_ff_k0.png").first, 0);
}

// The last range given to the kit (its drawing log) holds every point of
// group 2 with its error bars, and all 19 were drawn.
void MgoSession::expect_points_inside(const std::string& chart) {
  SCOPED_TRACE(chart);
  EXPECT_TRUE(has_line(chart, "scatter 19"));
  ASSERT_EQ(npoints(1, 2), 19);
  const std::size_t at = chart.rfind("\nunits ");
  ASSERT_NE(at, std::string::npos);
  std::istringstream in(chart.substr(at + 7));
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  in >> x1 >> y1 >> x2 >> y2;
  for (int i = 1; i <= 19; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(yy(i, 2), 80.0f);  // F of the 300 K points: 85.6 to 178.5 GPa
    EXPECT_LE(x1, xx(i, 2) - sx(i, 2));
    EXPECT_GE(x2, xx(i, 2) + sx(i, 2));
    EXPECT_LE(y1, yy(i, 2) - sy(i, 2));
    EXPECT_GE(y2, yy(i, 2) + sy(i, 2));
  }
}

}  // namespace
