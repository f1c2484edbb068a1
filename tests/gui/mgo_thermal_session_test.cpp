// A P-V-T afternoon with the graphical program, as one scripted session
// (tests/data/gui/mgo_thermal_session.txt): all 61 MgO points of Dewaele et
// al. (2000) in one group, a third-order Birch-Murnaghan set with the
// Holland & Powell (2011) thermal pressure on the Volume page, estimated,
// then fitted with V0, K0, K' and alpha0 refined (the Einstein temperature
// held at 535 K, the value of Holland & Powell's rule from the entropy of
// periclase; the data do not fix it) and weights from the esds of P, T and
// V; the fit window, the V-CV tab, the charts against temperature and
// pressure, isotherms at 300, 1000 and 2000 K, the residuals, Export EoS,
// Save EoS and the set loaded back into EoS2.  The fit must agree with
// korvan7c's FIT of the same data and model, run here on typed input.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eos/eos_file.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_pressure.hpp"
#include "numerics/text.hpp"
#include "session_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vexa_parameters;
using korvan_test::read_file;
using korvan_test::split_lines;

class MgoThermalSession : public DataSession {
 protected:
  void SetUp() override {
    DataSession::SetUp();
    start_in_work_folder("MgO_PVT_Dewaele2000.dat");
  }
};

// korvan7c's FIT of a BM3 set from the given start on the same data: READ,
// INPUT EOS (the P-V part, then the typed thermal and cross-term lines),
// FIT refining what the answers say with the esds of P, T and V in the
// weights, update.
std::string console_typed(const std::string start[3], const std::string& thermal,
                          const std::string& refine) {
  return "READ MgO_PVT_Dewaele2000.dat\nINPUT\nPSCALE\nGPa\nVSCALE\nA^3\nPRESSURE\n2\n3\n" + start[0] +
         "\n" + start[1] + "\n" + start[2] + "\n" + thermal + "EXIT\nFIT\n\nN\n" + refine +
         "Y\nY\nY\n\nY\nN\nEXIT\n";
}

// The numbers of every "units" line of a chart log, in order.
std::vector<std::vector<float>> units_of(const std::string& text) {
  std::vector<std::vector<float>> out;
  for (const std::string& line : split_lines(text))
    if (line.rfind("units ", 0) == 0) {
      std::istringstream in(line.substr(6));
      std::vector<float> u(4);
      for (float& x : u) in >> x;
      out.push_back(u);
    }
  return out;
}

TEST_F(MgoThermalSession, HollandPowellFitAgreesWithTheConsoleAndItsChartsShowTheData) {
  // Legend keys on, at their default places, with texts of a user.
  iactive_key(1) = 1;
  keypref(1, 1).label = "MgO, Dewaele et al. (2000)";
  keypref(6, 1).label = "HP 2011 fit";
  keypref(7, 1).label = "BM3 fit";
  const std::string seen = run_clean_session("mgo_thermal_session.txt", {158, 104, 167, 166}, {"answer 2"});

  // All 61 points, one group: the group menu offers it alone.
  EXPECT_EQ(dat.n, 61);
  EXPECT_EQ(datamode, 2);
  EXPECT_TRUE(has_line(between(seen, "---- opened", "---- model"), "items 158 1112: 1")) << seen;
  EXPECT_EQ(eos_grp(1), 1);

  // The model's thermal rows, then the estimate and the typed Th_E.
  const std::string model = between(seen, "---- model", "waiting");
  EXPECT_EQ(shown(model, 158, 1165), "7 HP 2011");
  for (const char* line : {"158 1067 1 1 =          0.0000", "158 1067 1 2 =        298.0000",
                           "158 1067 1 3 =          1.0000"})
    EXPECT_TRUE(has_line(model, line)) << line << "\n" << model;
  const std::string estimated = between(seen, "---- estimated", "---- fitted");
  std::string start[4];
  for (int r = 1; r <= 3; ++r) start[r - 1] = tarn::strip(cell(estimated, 158, 1052, 1, r));
  start[3] = tarn::strip(cell(estimated, 158, 1067, 1, 1));
  EXPECT_EQ(start[0], "74.7440") << estimated;  // V0 held at the group's reference value
  EXPECT_NEAR(std::stod(start[3]), 3.0, 1.5) << estimated;  // alpha0 x 10^5, near the answer

  // The fit: converged, Yes offered as the default answer, the set kept.
  const tarn_eos::eos_type& e = edat.eos(1);
  EXPECT_EQ(e.imodel, 2);
  EXPECT_EQ(e.iorder, 3);
  EXPECT_EQ(e.itherm, 6);
  EXPECT_EQ(e.params(11), 535.0f);
  EXPECT_EQ(e.params(13), 2.0f);
  for (int j : {1, 2, 3, 10}) EXPECT_EQ(e.iref(j), 1) << j;
  EXPECT_EQ(e.iref(11), 0);
  for (int w = 1; w <= 3; ++w) EXPECT_EQ(e.iwt(w), 1) << w;
  EXPECT_TRUE(has_line(estimated, "box \"Least-Squares Fitting Procedure\": Update the parameters?"))
      << estimated;
  const std::string window = between(seen, "---- window", "---- window end");
  EXPECT_NE(window.find("Least Squares converged, indicated by small shift/esd"), std::string::npos)
      << window;
  EXPECT_NE(window.find(" Th_E    0       535.00000  [NOT REFINED]"), std::string::npos) << window;

  // The console's fit of the same data and model from the same start:
  // HP thermal pressure with Th_E 535 and Natom 2; V0, K0, K' and alph0
  // refined.
  expect_same_fit(e, {{"V0", 1}, {"K0", 2}, {"Kp", 3}, {"alph0", 10}},
                  console(console_typed(start, "THERMAL\n6\n\n" + start[0] + "\n" + start[3] + "\n535\n2\n\n",
                                        "Y\nY\nY\nY\nN\n")));
  // A sound fit of these data: alpha0 near 3.1e-5 per K, K0 near 160 GPa.
  EXPECT_NEAR(e.params(10), 3.15e-5f, 0.3e-5f);
  EXPECT_NEAR(e.params(2), 158.4f, 4.2f);

  // The V-CV tab is open to the fitted set, shows the level it draws, and
  // draws the ellipse at the level chosen.
  EXPECT_TRUE(has_line(seen, "tabs 117 1092: EoS1 | EoS2 | EoS3 | V-CV")) << seen;
  const std::string vcv = between(seen, "---- vcv", "---- vcv drawn");
  EXPECT_EQ(shown(vcv, 104, 1173), "1 V0");
  EXPECT_EQ(shown(vcv, 104, 1204), "2 K0");
  EXPECT_EQ(shown(vcv, 104, 1205), "1 68.3");  // the level drawn until one is chosen
  EXPECT_EQ(level_conf, 3);
  EXPECT_NE(vcv.find("\nlines "), std::string::npos) << vcv;

  // The V0-alpha0 ellipse exported: the small variance and covariance as
  // values, and points with 4 significant digits or more on the ellipse of
  // the printed matrix, (x y) C^-1 (x y)^T = delta chi^2.
  const std::string ellipse = read_file(work_ / "mgo_v0_alpha.dat");
  const auto significant = [](const std::string& token) {
    int count = 0;
    for (const char ch : token.substr(0, token.find_first_of("Ee"))) {
      if (ch < '0' || ch > '9') continue;
      if (count > 0 || ch != '0') ++count;
    }
    return count;
  };
  const auto value_after = [&ellipse, &significant](const std::string& marker) {
    const std::size_t at = ellipse.find(marker);
    if (at == std::string::npos) return 0.0;
    std::istringstream in(ellipse.substr(at + marker.size()));
    std::string token;
    in >> token;
    EXPECT_GE(significant(token), 4) << token;
    return std::stod(token);
  };
  const double vxx = value_after("X axis as V0 with variance =");
  const double vyy = value_after("Y axis as alph0 with variance =");
  const double vxy = value_after("The covariance of the two variables =");
  EXPECT_NEAR(vxx, e.vcv(1, 1), 1e-5 * e.vcv(1, 1)) << ellipse;
  EXPECT_NEAR(vyy, e.vcv(10, 10), 1e-5 * e.vcv(10, 10)) << ellipse;
  EXPECT_NEAR(vxy, e.vcv(1, 10), 1e-5 * std::fabs(e.vcv(1, 10))) << ellipse;
  EXPECT_GT(vyy, 0.0);
  EXPECT_NE(vxy, 0.0);
  const double det = vxx * vyy - vxy * vxy;
  const double delta = tarn_eos::delchi(level_conf);
  int points = 0;
  const std::size_t data_at = ellipse.find("Data points for plotting");
  ASSERT_NE(data_at, std::string::npos) << ellipse;
  for (const std::string& line : split_lines(ellipse.substr(data_at))) {
    if (line.rfind("   ", 0) != 0 || line.find_first_not_of(" 0123456789.E+-") != std::string::npos)
      continue;
    std::istringstream row(line);
    std::vector<std::string> tokens;
    for (std::string t; row >> t;) tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u) << line;
    for (const std::string& t : tokens) EXPECT_GE(significant(t), 4) << line;
    const double dx = std::stod(tokens[0]) - e.params(1);
    for (int k : {1, 2}) {
      const double dy = std::stod(tokens[static_cast<std::size_t>(k)]) - e.params(10);
      EXPECT_NEAR((vyy * dx * dx - 2.0 * vxy * dx * dy + vxx * dy * dy) / det, delta, 5e-3 * delta)
          << line;
    }
    ++points;
  }
  EXPECT_GT(points, 10) << ellipse;

  // Volume against temperature, then against pressure: the axis titles.
  for (const char* axis : {"temperature", "pressure"}) {
    const std::string chart =
        between(seen, std::string("---- chart ") + axis, std::string("---- chart ") + axis + " drawn");
    EXPECT_TRUE(has_line(chart, axis[0] == 't' ? "text \"Temperature (K)\"" : "text \"Pressure (GPa)\"")) << chart;
    EXPECT_TRUE(has_line(chart, "text \"Volume (\xC5\xB3)\"")) << chart;
    EXPECT_TRUE(has_line(chart, "scatter 61")) << chart;
  }

  // The isotherms at 300, 1000 and 2000 K beside the set's own curve, on
  // the chart against pressure.
  const std::string isotherms = between(seen, "---- isotherms", "---- isotherms drawn");
  const std::size_t last = isotherms.rfind("newplot 7 1 61");
  ASSERT_NE(last, std::string::npos) << isotherms;
  EXPECT_EQ(korvan_test::count(isotherms.substr(last), "\nlines 100\n"), 4) << isotherms;

  // The residuals P(obs-calc): every one of them inside the plotted range.
  float lo = 1e30f, hi = -1e30f;
  for (int i = 1; i <= dat.n; ++i) {
    const float r = dat.eosd(i).p - tarn_eos::get_pressure(dat.eosd(i).v, dat.eosd(i).t, e);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_GT(hi - lo, 4.0f);  // residuals of up to 2.8 GPa either side
  const std::string residuals = between(seen, "---- residuals", "---- residuals drawn");
  const std::vector<std::vector<float>> ranges = units_of(residuals);
  ASSERT_FALSE(ranges.empty()) << residuals;
  EXPECT_LT(ranges.back()[1], lo) << residuals;
  EXPECT_GT(ranges.back()[3], hi) << residuals;
  // Their keys: the group's and the fit's, whole, inside the plot area,
  // clear of each other and of every residual.
  const std::vector<float> u = ranges.back();
  std::vector<std::vector<float>> boxes;
  for (const std::string& line : split_lines(residuals)) {
    if (line.rfind("key 1 ", 0) == 0) {
      EXPECT_EQ(line.find("..."), std::string::npos) << line;
    }
    if (line.rfind("keyextent ", 0) != 0) continue;
    std::istringstream in(line.substr(10));
    std::vector<float> b(4);
    for (float& x : b) in >> x;
    if (std::find(boxes.begin(), boxes.end(), b) == boxes.end()) boxes.push_back(b);
  }
  ASSERT_EQ(boxes.size(), 2u) << residuals;
  EXPECT_TRUE(has_line(residuals, "text \"MgO, Dewaele et al. (2000)\"")) << residuals;
  EXPECT_TRUE(has_line(residuals, "text \"HP 2011 fit\"")) << residuals;
  EXPECT_FALSE(boxes[0][0] < boxes[1][2] && boxes[1][0] < boxes[0][2] && boxes[0][1] < boxes[1][3] &&
               boxes[1][1] < boxes[0][3]);
  for (const std::vector<float>& b : boxes) {
    EXPECT_GE(b[0], 0.0f);
    EXPECT_GE(b[1], 0.0f);
    EXPECT_LE(b[2], 1.0f);
    EXPECT_LE(b[3], 1.0f);
    for (int i = 1; i <= dat.n; ++i) {
      const float r = dat.eosd(i).p - tarn_eos::get_pressure(dat.eosd(i).v, dat.eosd(i).t, e);
      const float fx = (dat.eosd(i).p - u[0]) / (u[2] - u[0]), fy = (r - u[1]) / (u[3] - u[1]);
      EXPECT_FALSE(fx > b[0] && fx < b[2] && fy > b[1] && fy < b[3]) << "point " << i;
    }
  }

  // Export EoS: the report and the table over the dialog's P and T ranges.
  const std::string exported = read_file(work_ / "mgo_hp.cal");
  EXPECT_NE(exported.find("Korvan7-GUI Program"), std::string::npos);
  EXPECT_NE(exported.find("   Model: HP Thermal Pressure"), std::string::npos) << exported;
  EXPECT_NE(exported.find("\n 10.00   300.0"), std::string::npos) << exported;

  // Save EoS: the set as the library writes it after the header box; the
  // set loaded back into EoS2, the chart drawn again from it.
  const std::vector<std::string> saved = split_lines(read_file(work_ / "mgo_hp.eos"));
  ASSERT_GT(saved.size(), 18u);
  std::ostringstream set;
  tarn_eos::write_eos_file(e, set);
  std::string rest;
  for (std::size_t i = 18; i < saved.size(); ++i) rest += saved[i] + "\n";
  EXPECT_EQ(rest, set.str());
  EXPECT_EQ(iactive_eosv(2), 1);
  for (int j : {1, 2, 3, 10, 11, 13})
    EXPECT_NEAR(edat.eos(2).params(j), e.params(j), 5e-6f * std::fabs(e.params(j))) << j;
  EXPECT_EQ(edat.eos(2).itherm, 6);
  const std::vector<std::vector<float>> reloaded = units_of(between(seen, "---- loading", "---- loaded"));
  ASSERT_FALSE(reloaded.empty()) << seen;
  for (int u = 1; u <= 3; u += 2) EXPECT_NEAR(reloaded.back()[u], ranges.back()[u], 1e-3f) << u;
  // The console reads the saved set with the values the export reports.
  const std::vector<std::string> names = {"V0", "K0", "Kp", "alph0", "Th_E"};
  const std::vector<std::string> gui = reported_values(exported, names);
  EXPECT_EQ(gui, (std::vector<std::string>{"74.62(2)", "158(4)", "4.3(4)", "3.15(15)", "535.000"}));
  EXPECT_EQ(reported_values(console("LOAD mgo_hp.eos\nPARAMS\nQUIT\n"), names), gui);

  // EoS3: Berman (1988) thermal expansion with a linear dK/dT, estimated
  // and fitted with all six parameters refined; the console's fit of the
  // same model from the same start agrees.
  const std::string berman = between(seen, "---- berman estimated", "---- berman fitted");
  const tarn_eos::eos_type& b = edat.eos(3);
  EXPECT_EQ(b.itherm, 1);
  EXPECT_EQ(b.icross, 1);
  EXPECT_TRUE(has_line(between(seen, "---- berman", "---- berman estimated"),
                       "columns 152 1067: 2 x 4: Value | "))
      << seen;
  std::string bstart[3], tstart[3];
  for (int r = 1; r <= 3; ++r) {
    bstart[r - 1] = tarn::strip(cell(berman, 152, 1052, 1, r));
    tstart[r - 1] = tarn::strip(cell(berman, 152, 1067, 1, r));  // alph0, alph1, dK/dT
  }
  // With the fit window closed the outcome comes in a box before the question.
  EXPECT_TRUE(has_line(berman, "box \"Information Message\": Least Squares converged, indicated by small shift/esd"))
      << berman;
  EXPECT_TRUE(has_line(berman, "box \"Least-Squares Fitting Procedure\": Update the parameters?")) << berman;
  expect_same_fit(b, {{"V0", 1}, {"K0", 2}, {"Kp", 3}, {"dK/dT", 8}, {"alph0", 10}, {"alph1", 11}},
                  console(console_typed(bstart,
                                        "THERMAL\n1\n\n" + bstart[0] + "\n" + tstart[0] + "\n" + tstart[1] +
                                            "\n\n\nCROSS\n1\n" + tstart[2] + "\n",
                                        "Y\nY\nY\nY\nY\nY\n")));
  // Both thermal models describe these data alike: V0 and K0 within their
  // esds of the Holland-Powell fit.
  EXPECT_NEAR(b.params(1), e.params(1), e.esd(1));
  EXPECT_NEAR(b.params(2), e.params(2), e.esd(2));

  for (const char* shot : {"mgo_thermal_model.png", "mgo_thermal_estimated.png", "mgo_thermal_fit.png",
                           "mgo_thermal_fit_window.png", "mgo_thermal_vcv.png", "mgo_thermal_chart_t.png",
                           "mgo_thermal_chart_p.png", "mgo_thermal_isotherms.png",
                           "mgo_thermal_residuals.png", "mgo_thermal_eos2.png", "mgo_thermal_berman.png"})
    EXPECT_GT(png_size(shots_ / shot).first, 0) << shot;
}

}  // namespace
