// An afternoon with unit-cell data in the graphical program, as one scripted
// session (tests/data/gui/mgo_cell_session.txt): the cubic cell edges of MgO
// derived from the P-V-T data of Dewaele et al. (2000), the 300 K points as
// group 2; a Birch-Murnaghan third-order fit of the volumes on the Volume
// page, then a linear one of the edge a on the a page (Estimate, then Fit of
// L0, M0 and M'), its charts (a, a/ao, both residuals) and V-CV tab, Export
// EoS; on the UVW/hkl page the direction [1 1 0] and the plane (1 1 1), each
// estimated and fitted; the Norm. Param tab with V/Vo, a/ao and both d/do.
// For a cubic cell the linear set follows the volume set (L0^3 = V0,
// M0 = 3 K0, M' = 3 K'), and [1 1 0] and (1 1 1) follow a (L0 = a0 sqrt 2,
// d0 = a0 / sqrt 3, the same moduli); the a fit agrees with korvan7c's FIT.
#include <cmath>
#include <string>
#include <vector>

#include "numerics/text.hpp"
#include "session_fixture.hpp"

namespace {

using namespace vexa_parameters;
using korvan_test::count;

class MgoCellSession : public DataSession {
 protected:
  void SetUp() override {
    DataSession::SetUp();
    start_in_work_folder("gui/mgo_cell.dat");
  }
};

// korvan7c on the same file: the edge a of the 300 K points (the first 41
// omitted), the linear BM3 set from the given start, FIT refining L0, M0
// and M' with unit weights, update.
std::string console_typed(const std::string start[3]) {
  return "READ mgo_cell.dat\na\nOMIT\n1,-41\n\nINPUT\nPSCALE\nGPa\nVSCALE\nA\nPRESSURE\n2\n3\n" + start[0] +
         "\n" + start[1] + "\n" + start[2] + "\nEXIT\nFIT\n\nN\nY\nY\nY\nN\nN\nN\n\nY\nN\nEXIT\n";
}

TEST_F(MgoCellSession, EdgeDirectionAndPlaneFollowTheVolumeAndTheConsole) {
  const std::string seen = run_clean_session("mgo_cell_session.txt", {166, 170}, {"answer 2"});

  // Exit asks about the sets fitted and not saved, and is answered Discard;
  // the a page's saved set and the copy loaded from its file are not named.
  EXPECT_NE(seen.find("box \"Exit of program\": These EoS tabs hold parameter sets changed since they "
                      "were loaded or saved:\n\n      Volume: EoS1\n      UVW/hkl: EoS1\n"
                      "      UVW/hkl: EoS2\n\n"),
            std::string::npos)
      << seen;

  // Cells open every page; the 300 K points are group 2.
  EXPECT_EQ(dat.n, 61);
  EXPECT_TRUE(cell_defined);
  EXPECT_TRUE(has_line(seen, "tabs 111 1011: Volume | a | b | c | UVW/hkl | Norm. Param | Data")) << seen;
  for (int i = 1; i <= 61; ++i) EXPECT_EQ(dat.eosd(i).igrp(1), i >= 42 ? 2 : 1) << i;

  // The volume set, fitted with unit weights to the volumes of the cells.
  const tarn_eos::eos_type& v = edat.eos(1);
  ASSERT_EQ(v.imodel, 2);
  ASSERT_EQ(v.iorder, 3);
  ASSERT_GT(v.esd(1), 0.0f);

  // The a page: a linear BM3 of group 2 with L0, M0, M' refined.
  const tarn_eos::eos_type& a = edat.eos(4);
  EXPECT_TRUE(a.linear);
  EXPECT_EQ(a.imodel, 2);
  EXPECT_EQ(a.iorder, 3);
  EXPECT_EQ(eos_grp(4), 2);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(a.iref(j), 1) << j;
  EXPECT_NEAR(std::pow(a.params(1), 3.0f), v.params(1), v.esd(1));
  EXPECT_NEAR(3.0f * std::pow(a.params(1), 2.0f) * a.esd(1), v.esd(1), 0.01f * v.esd(1));
  EXPECT_NEAR(a.params(2), 3.0f * v.params(2), 0.1f * a.esd(2));
  EXPECT_NEAR(a.esd(2), 3.0f * v.esd(2), 0.01f * a.esd(2));
  EXPECT_NEAR(a.params(3), 3.0f * v.params(3), 0.1f * a.esd(3));
  const std::string fitted = between(seen, "---- a fitted", "---- window");
  for (const char* line : {"106 1194 1 1 =       4.2113", "106 1194 1 2 =     492.3745", "106 1194 1 3 =      11.0953"})
    EXPECT_TRUE(has_line(fitted, line)) << line << "\n" << fitted;

  // korvan7c's FIT of the same points from the GUI's estimate.
  const std::string estimated = between(seen, "---- a estimated", "---- a fitted");
  std::string start[3];
  for (int r = 1; r <= 3; ++r) start[r - 1] = tarn::strip(cell(estimated, 106, 1194, 1, r));
  EXPECT_NEAR(std::stod(start[0]), 4.212, 0.002) << estimated;  // a of the point nearest 0 GPa
  expect_same_fit(a, {{"L0", 1}, {"M0", 2}, {"Mp", 3}}, console(console_typed(start)));

  // The charts of the a page: the points of group 2 and the curve, each
  // under its axis titles; both residuals around a zero line.
  for (const auto& [from, title] : std::vector<std::pair<std::string, std::string>>{
           {"---- a chart", "a (\xC5)"}, {"---- a ratio", "a/ao"}, {"---- a residuals", "P(obs-calc) (GPa)"},
           {"---- a misfit", "a(obs-calc) (\xC5)"}}) {
    SCOPED_TRACE(from);
    const std::string chart = between(seen, from, from + " drawn");
    EXPECT_TRUE(has_line(chart, "scatter 20")) << chart;
    EXPECT_EQ(count(chart, "\nlines 100\n"), 1) << chart;
    EXPECT_TRUE(has_line(chart, "text \"Pressure (GPa)\"")) << chart;
    EXPECT_TRUE(has_line(chart, "text \"" + title + "\"")) << chart;
  }
  EXPECT_NE(between(seen, "---- a vcv", "---- a vcv drawn").find("\nlines "), std::string::npos) << seen;
  const std::vector<std::string> exported =
      reported_values(korvan_test::read_file(work_ / "mgo_a.cal"), {"L0", "M0", "Mp"});
  EXPECT_EQ(exported, (std::vector<std::string>{"4.211(4)", "492(26)", "11.1(12)"}));
  // Saved, loaded into EoS3, and read by the console: the same linear set of a.
  const tarn_eos::eos_type& loaded = edat.eos(6);
  EXPECT_TRUE(loaded.linear);
  EXPECT_EQ(iactive_eosa(3), 1);
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(loaded.params(j), a.params(j), 5e-6f * a.params(j)) << j;
  const std::string in_eos3 = between(seen, "---- a loaded", "---- a loaded end");
  EXPECT_EQ(shown(in_eos3, 131, 1088), "3 Birch-Murnaghan");
  EXPECT_TRUE(has_line(in_eos3, "131 1194 1 1 =       4.2113")) << in_eos3;
  EXPECT_EQ(reported_values(console("LOAD mgo_a.eos\nPARAMS\nQUIT\n"), {"L0", "M0", "Mp"}), exported);

  // [1 1 0] and (1 1 1): their references follow a0, their moduli are the a page's.
  const tarn_eos::eos_type& d110 = edat.eos(13);
  const tarn_eos::eos_type& d111 = edat.eos(14);
  EXPECT_EQ(c_uvw(1), "[1 1 0]");
  EXPECT_EQ(c_uvw(2), "(1 1 1)");
  EXPECT_NEAR(d110.params(1), a.params(1) * std::sqrt(2.0f), 0.1f * d110.esd(1));
  EXPECT_NEAR(d111.params(1), a.params(1) / std::sqrt(3.0f), 0.1f * d111.esd(1));
  EXPECT_NEAR(d110.esd(1), a.esd(1) * std::sqrt(2.0f), 0.01f * d110.esd(1));
  for (const tarn_eos::eos_type* d : {&d110, &d111})
    for (int j = 2; j <= 3; ++j) {
      EXPECT_NEAR(d->params(j), a.params(j), 0.1f * a.esd(j)) << j;
      EXPECT_NEAR(d->esd(j), a.esd(j), 0.01f * a.esd(j)) << j;
    }
  const std::string d_chart = between(seen, "---- d chart", "---- d chart drawn");
  EXPECT_TRUE(has_line(d_chart, "scatter 20")) << d_chart;
  EXPECT_TRUE(has_line(d_chart, "text \"d (\xC5)\"")) << d_chart;

  // Norm. Param: the four rows of group 2, each with its curve; the d/do
  // frames keep their size under their new captions.
  const std::string norm = between(seen, "---- norm chart", "---- norm chart drawn");
  EXPECT_EQ(count(norm, "\nscatter 20\n"), 4) << norm;
  EXPECT_EQ(count(norm, "\nlines 100\n"), 4) << norm;
  EXPECT_TRUE(has_line(norm, "text \"Norm. Parameters\"")) << norm;
  for (int frame : {1050, 1051, 1052})
    EXPECT_EQ(seen.find("crosses the frame of field " + std::to_string(frame)), std::string::npos) << frame;
  EXPECT_EQ(shown(seen, 160, 1050), "d/do:[1 1 0]");
  EXPECT_EQ(shown(seen, 160, 1051), "d/do:(1 1 1)");

  for (const char* shot : {"mgo_cell_data_tab.png", "mgo_cell_a_fit.png", "mgo_cell_a_fit_window.png",
                           "mgo_cell_a_chart.png", "mgo_cell_a_ratio.png", "mgo_cell_a_residuals.png",
                           "mgo_cell_a_misfit.png", "mgo_cell_a_vcv.png", "mgo_cell_a_eos3.png", "mgo_cell_uvw110.png",
                           "mgo_cell_hkl111.png", "mgo_cell_d_chart.png", "mgo_cell_norm.png"})
    EXPECT_GT(png_size(shots_ / shot).first, 0) << shot;
}

}  // namespace
