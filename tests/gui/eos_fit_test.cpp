// The EoS tabs' Fit and Estimate: a weighted least-squares fit of the
// current tab's set to the observations of its group with the question
// whether to keep it, and the annealing estimate of its starting values.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <array>
#include <iomanip>

#include "eos_pages_fixture.hpp"
#include "fit/eos_anneal.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "eos/eos_conlev.hpp"
#include "eos/eos_file.hpp"
#include "shell/vexa_procedures.hpp"
#include "support/reference_fits.hpp"
#include "support/reference_sets.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
namespace fam = vexa_pages_family;
using namespace vexa_parameters;
using tarn_eos::eos_type;

// Third-order Birch-Murnaghan pressure in double precision (Birch 1947).
double bm3_pressure(double v, double v0, double k0, double kp) {
  const double x = std::cbrt(v0 / v);
  const double x2 = x * x;
  return 1.5 * k0 * (std::pow(x2, 3.5) - std::pow(x2, 2.5)) * (1.0 + 0.75 * (kp - 4.0) * (x2 - 1.0));
}

class EosFit : public EosPages {
 protected:
  // V from 100 to 90 by 1 at the pressures of BM3 with V0 100, K0 100,
  // K' 4; esds 0.01.
  fs::path bm3_file() {
    const fs::path file = scratch_ / "bm3_eleven.dat";
    std::ofstream out(file);
    out << "Title BM3 V0 100 K0 100 K' 4\nPScale GPa\nVScale A^3\nFormat P SIGP V SIGV\n";
    out << std::fixed;
    for (int v = 100; v >= 90; --v)
      out << std::setprecision(6) << bm3_pressure(v, 100.0, 100.0, 4.0) << " 0.01 " << v
          << " 0.01\n";
    return file;
  }
  // The user's steps that open the file, make tab 1 of the Volume page a BM3
  // set from the given start, refine V0, K0 and K' and weight by sig_P and
  // sig_V.
  std::vector<std::string> volume_set_steps(const fs::path& data, float v0, float k0, float kp) {
    auto num = [](float x) { return tarn::strip(std::to_string(x)); };
    return {"command 40102", "answer " + data.string(), "tab 111 1011 117",
            "tick 158 1046 1", "choose 158 1047 3", "tick 158 1049 1",
            "putcell 158 1052 1 1 " + num(v0), "putcell 158 1052 1 2 " + num(k0),
            "putcell 158 1052 1 3 " + num(kp), "clickcell 158 1052 2 1", "clickcell 158 1052 2 2",
            "clickcell 158 1052 2 3", "tick 158 1182 1", "tick 158 1183 1"};
  }
  static std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // A field change of an EoS tab as the shell passes it on.
  static void event(int dialog, int id) {
    mensaje.win = dialog;
    mensaje.value1 = mensaje.value2 = id;
  }
};

// K'' that a third-order BM truncation implies (Anderson 1995, Table 3.1).
double bm3_kpp(double k0, double kp) { return -((kp - 4.0) * (kp - 3.0) + 35.0 / 9.0) / k0; }

// K0 -50 typed into the parameter cell that is already the grid's current
// cell and left with Return: the tab is read once, the check resets K0 to
// 10, and the implied K'' shown and saved is that of K0 = 10, not of -50.
TEST_F(EosFit, ImpliedValueFollowsTheResetOfACurrentCell) {
  const fs::path saved = scratch_ / "reset.eos";
  loop(with(volume_set_steps(bm3_file(), 100.5f, 90.0f, 4.5f),
            {"tick 158 1066 1", "answer 1", "answer 1", "clickcell 158 1052 1 2",
             "putcell 158 1052 1 2 -50", "shot box " + (fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_k0_reset.png").string(),
             "answer 1", "getcell 158 1052 1 2", "getcell 158 1052 1 4", "push 158 1190",
             "answer " + saved.string()}));
  const std::string d = log();
  const std::vector<std::string> boxes = boxes_of(d);
  ASSERT_FALSE(boxes.empty()) << d;
  EXPECT_NE(d.find("box \"Warning Message\": K0 was < 0. Not allowed! Reset to 10.0"), std::string::npos)
      << d;
  const eos_type& s = edat.eos(1);
  ASSERT_EQ(s.params(2), 10.0f);
  const double want = bm3_kpp(10.0, s.params(3));
  ASSERT_LT(want, -0.3);  // K0 = -50 would give a positive K''
  EXPECT_NEAR(s.params(4), want, 1e-5);
  EXPECT_EQ(tarn::strip(cell(d, 158, 1052, 1, 2)), "10.0000") << d;
  EXPECT_NEAR(std::stod(cell(d, 158, 1052, 1, 4)), want, 5e-5) << d;
  // The saved file holds the same K''.
  std::ifstream in(saved);
  bool found = false;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Param = 4", 0) == 0) {
      found = true;
      EXPECT_NEAR(std::stod(line.substr(9)), want, 5e-5) << line;
    }
  EXPECT_TRUE(found) << d;
}

// An observation refused by the fit is named by its row of the Data tab:
// weighted by sigma(P) alone, with row 1 unused, the zero sigma(P) of row 5
// is the engine's fourth row.
TEST_F(EosFit, RefusedObservationIsNamedByItsDataTabRow) {
  const fs::path file = scratch_ / "zero_sigma.dat";
  {
    std::ofstream out(file);
    out << "Title BM3 with one zero sigma(P)\nPScale GPa\nVScale A^3\nFormat P SIGP V SIGV\n"
        << std::fixed << std::setprecision(6);
    for (int v = 100; v >= 90; --v)
      out << bm3_pressure(v, 100.0, 100.0, 4.0) << (v == 96 ? " 0.0 " : " 0.01 ") << v << " 0.01\n";
  }
  std::vector<std::string> steps = volume_set_steps(file, 100.5f, 90.0f, 4.5f);
  steps.resize(steps.size() - 2);  // without the weight boxes: sigma(P) alone
  loop(with(steps,
            {"tab 111 1011 119", "clickcell 119 1026 1 1", "tab 111 1011 117", "tick 158 1182 1",
             "dump 158", "tick 158 1066 1",
             "answer 1", "answer 2", "answer 2", "dump 158"}),
       {"answer 2"});  // the typed set discarded at Exit
  const std::string d = log();
  EXPECT_NE(d.find("Input sigma(P) for data point 5 is too small or zero!"), std::string::npos) << d;
  EXPECT_EQ(d.find("for data point 4 "), std::string::npos) << d;
}

// The engine's texts sorted into the three outcomes.
TEST(FitStop, EngineTextsGiveTheOutcome) {
  using fam::fit_stop;
  const std::pair<const char*, fit_stop> cases[] = {
      {"Least Squares converged, indicated by small shift/esd", fit_stop::converged},
      {"Least Squares converged, indicated by no decrease in wChi2", fit_stop::converged},
      {"No convergence in Least-squares after maximum of cycles allowed", fit_stop::stopped},
      {"Least Squares exit because diverging:  wChi2 increased to  1234.5", fit_stop::stopped},
      {"Problem in Least-squares, check your parameter values or refine fewer parameters",
       fit_stop::stopped},
      {"Input sigma(P) for data point 3 is too small or zero!", fit_stop::stopped},
      {"No Data points are present in the LSQ routine. Please check it!", fit_stop::refused},
      {"No parameters found to refine by LSQ procedure!", fit_stop::refused},
      {"The number of data points is less than the number of your selected parameters to refine!!",
       fit_stop::refused},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(fam::fit_stop_of(text), want) << text;
}

// A BM3 fit from a poor start: Yes takes the engine's values, No keeps the
// start; either way the tab is Active, its Fit box unticked, and with the
// fitting-information window closed the engine's text is shown first.
TEST_F(EosFit, VolumeFitAnsweredYesOrNo) {
  for (const int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    keep_sets();  // the case before is done with: its set does not stop this Open
    loop(with(volume_set_steps(bm3_file(), 100.5f, 90.0f, 4.5f),
              {"tick 158 1066 1", "answer 1", "answer " + std::to_string(answer), "dump 158",
               "tabs 117 1092", "getcell 158 1052 1 1", "getcell 158 1052 1 2",
               "getcell 158 1052 1 3"}),
         {"answer 2"});
    const std::vector<std::string> boxes = boxes_of(log());
    ASSERT_GE(boxes.size(), 3u) << log();
    EXPECT_EQ(boxes[boxes.size() - 3].rfind("box \"Information Message\": Least Squares converged", 0), 0u)
        << log();
    EXPECT_EQ(boxes[boxes.size() - 2], "box \"Least-Squares Fitting Procedure\": Update the parameters?");
    // Fitted or typed, the set is not saved: Exit asks, and is answered Discard.
    EXPECT_EQ(boxes.back().rfind("box \"Exit of program\": This EoS tab holds a parameter set changed", 0), 0u)
        << log();
    const eos_type& s = edat.eos(1);
    EXPECT_EQ(iactive_eosv(1), 1);
    EXPECT_EQ(s.imodel, 2);
    EXPECT_EQ(s.iorder, 3);
    const std::string d = log();
    EXPECT_EQ(shown(d, 158, 1066), "0");
    EXPECT_EQ(shown(d, 158, 1046), "1");
    if (answer == 1) {
      EXPECT_NEAR(s.params(1), 100.0f, 5e-4f);
      EXPECT_NEAR(s.params(2), 100.0f, 5e-3f);
      EXPECT_NEAR(s.params(3), 4.0f, 5e-4f);
      EXPECT_EQ(cell(d, 158, 1052, 1, 1), "    100.0000") << d;
      EXPECT_EQ(cell(d, 158, 1052, 1, 2), "    100.0000") << d;
      EXPECT_EQ(cell(d, 158, 1052, 1, 3), "      4.0000") << d;
      EXPECT_EQ(after(d, "tabs 117 1092: "), "EoS1 | EoS2 | EoS3 | V-CV") << d;
    } else {
      EXPECT_EQ(after(d, "tabs 117 1092: "), "EoS1 | EoS2 | EoS3 | V-CV (disabled)") << d;
      EXPECT_EQ(s.params(1), 100.5f);
      EXPECT_EQ(s.params(2), 90.0f);
      EXPECT_EQ(s.params(3), 4.5f);
    }
  }
}

// The ten-point BM3 file in tab 1 of the Volume page as a BM3 set refining
// V0, K0 and K' from a near start, weighted by sig_P and sig_V.
class VolumeTab : public EosFit {
 protected:
  void SetUp() override {
    EosFit::SetUp();
    vexa_procedures::load_datafile((fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat").string());
    ASSERT_EQ(dat.n, 10);
    eos_type s = make_set(false, 2, 3, 0, 0);
    s.params(1) = 100.2f;
    s.params(2) = 95.0f;
    s.params(3) = 4.2f;
    for (int j = 1; j <= 3; ++j) s.iref(j) = 1;
    s.iwt(1) = s.iwt(3) = 1;
    edat.eos(1) = s;
    neos_vol = 1;
    iactive_eosv(1) = 1;
    fam::write_page_dialog(page(1));
  }
  // Ticks the Fit box of tab 1 as the user does, the steps answering the
  // boxes that follow.
  void fit(const std::vector<std::string>& steps) {
    script(steps);
    winkit::WDialogSelect(158);
    winkit::WDialogPutCheckBox(1066, 1);
    event(158, 1066);
    vexa_dialog_volume::e_fc_eosv();
    drain();
  }
};

// The outcome is never hidden and a stop that is not convergence is not
// offered as the answer to take: refusals, and a stop before any parameter
// moved, are told and nothing is asked; a stop after the parameters moved
// asks with No as the default; with the window open the text goes there.
TEST_F(VolumeTab, FitOutcomeIsToldAndOnlyConvergenceOffersYes) {
  // Too few rows in use for three parameters: told, nothing asked.
  for (int i = 3; i <= dat.n; ++i) dat.eosd(i).iuse = 0;
  const eos_type before = edat.eos(1);
  fit({"answer 1"});
  std::vector<std::string> boxes = boxes_of(log());
  ASSERT_EQ(boxes.size(), 1u) << log();
  EXPECT_EQ(boxes[0], "box \"Information Message\": The number of data points is less than the "
                      "number of your selected parameters to refine!!");
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(edat.eos(1).params(j), before.params(j)) << j;
  EXPECT_EQ(iactive_eosv(1), 1);
  for (int i = 3; i <= dat.n; ++i) dat.eosd(i).iuse = 1;

  // A row without esds while the fit is weighted: the engine stops in its
  // first cycle, before any parameter moved: told, nothing asked.
  const eos_type s = edat.eos(1);
  dat.eosd(4).sigp = dat.eosd(4).sigv = 0.0f;
  fit({"answer 1", "answer 1"});
  boxes = boxes_of(log());
  ASSERT_EQ(boxes.size(), 1u) << log();
  EXPECT_EQ(boxes[0], "box \"Information Message\": Recalculated sigma for data point 4 is too "
                      "small or zero!");
  EXPECT_EQ(edat.eos(1), s);
  dat.eosd(4).sigp = dat.eosd(4).sigv = 0.01f;

  // A start that the engine drives to a K0 below 0: stopped after the
  // parameters moved, the question's default is No, and No keeps the set.
  edat.eos(1).params(1) = 90.0f;
  edat.eos(1).params(2) = 5.0f;
  edat.eos(1).params(3) = 30.0f;
  fam::write_page_dialog(page(1));
  const eos_type start = edat.eos(1);
  fit({"answer 1", "answer 2"});
  boxes = boxes_of(log());
  ASSERT_EQ(boxes.size(), 2u) << log();
  EXPECT_EQ(boxes[0], "box \"Information Message\":  K0 was < 0. Not allowed! Reset to 10.0");
  EXPECT_EQ(boxes[1],
            "box \"Least-Squares Fitting Procedure\": Update the parameters? [default button 2]");
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(edat.eos(1).params(j), start.params(j)) << j;
  edat.eos(1) = s;
  fam::write_page_dialog(page(1));

  // Converged with the window open: the text is listed there, only the
  // question is a box, and its default is Yes.
  dat.eosd(4).sigp = dat.eosd(4).sigv = 0.01f;
  vexa_init::open_window_ref();
  ASSERT_GT(iwlog, 0);
  fit({"answer 1", "editor " + std::to_string(iwlog)});
  boxes = boxes_of(log());
  ASSERT_EQ(boxes.size(), 1u) << log();
  EXPECT_EQ(boxes[0], "box \"Least-Squares Fitting Procedure\": Update the parameters?");
  EXPECT_NE(log().find("Least Squares converged"), std::string::npos) << log();
  EXPECT_NEAR(edat.eos(1).params(2), 100.0f, 0.5f);
}

// Two fits in a row with the window open: each listing starts under a line
// that names its tab, so that the second fit's stop is not read under the
// first fit's convergence; the second, stopped at its first check before
// any parameter moved, gets its box as well as its line in the window.
TEST_F(VolumeTab, EachFitsListingStandsApartAndAStoppedFitGetsItsBox) {
  vexa_init::open_window_ref();
  ASSERT_GT(iwlog, 0);
  fit({"answer 1"});  // converged: Yes to the update
  dat.eosd(4).sigp = dat.eosd(4).sigv = 0.0f;
  const std::string stop = "Recalculated sigma for data point 4 is too small or zero!";
  fit({"answer 1", "editor " + std::to_string(iwlog)});
  const std::string seen = log();
  EXPECT_EQ(boxes_of(seen), std::vector<std::string>{"box \"Information Message\": " + stop}) << seen;
  const std::size_t at = seen.find("editor " + std::to_string(iwlog) + ": ");
  ASSERT_NE(at, std::string::npos) << seen;
  const std::string text = seen.substr(at);
  const std::string heading = "\n ---- Least-squares fit of Volume: EoS1 ----\n";
  ASSERT_EQ(korvan_test::count(text, heading), 2) << text;
  const std::size_t converged = text.find("Least Squares converged");
  const std::size_t second = text.find(heading, text.find(heading) + 1);
  ASSERT_NE(converged, std::string::npos) << text;
  EXPECT_LT(text.find(heading), converged);
  EXPECT_LT(converged, second);
  EXPECT_LT(second, text.find(stop));
  // The buffer keeps the same separation for a window opened again.
  int headings = 0;
  for (int i = 1; i <= nlogline; ++i)
    headings += tarn::trim(wloglines(i)) == " ---- Least-squares fit of Volume: EoS1 ----" ? 1 : 0;
  EXPECT_EQ(headings, 2);
  vexa_init::close_window_ref();
}

// A fit that moves no parameter (here one that stops in its first cycle, on
// a row without esds, after the set was fitted and saved) asks no
// question and leaves the set as saved, its esds kept: Exit asks nothing.
TEST_F(VolumeTab, AFitThatMovesNoParameterAsksNothing) {
  const fs::path saved = scratch_ / "fitted.eos";
  loop({"tab 111 1011 117", "tick 158 1066 1", "answer 1", "answer 1", "push 158 1190",
        "answer " + saved.string(), "log ---- saved"});
  ASSERT_NE(log().find("---- saved"), std::string::npos) << log();
  ASSERT_TRUE(fs::exists(saved)) << log();
  const eos_type fitted = edat.eos(1);
  ASSERT_GT(fitted.esd(2), 0.0f);
  dat.eosd(4).sigp = dat.eosd(4).sigv = 0.0f;
  // The answers a question would take: Yes, then Discard at Exit.
  loop({"tab 111 1011 117", "tick 158 1066 1", "answer 1", "log ---- fitted again", "answer 1"},
       {"answer 2"});
  const std::string again = log();
  EXPECT_EQ(boxes_of(again), std::vector<std::string>{"box \"Information Message\": Recalculated sigma "
                                                      "for data point 4 is too small or zero!"})
      << again;
  EXPECT_NE(again.find("---- fitted again"), std::string::npos) << again;
  EXPECT_FALSE(vexa_procedures::eos_set_changed(1));
  EXPECT_EQ(edat.eos(1), fitted);
}

// A fitted set saved with its covariance matrix and loaded into a tab whose
// page holds no matrix: the V-CV tab is usable at once, and its ellipse is
// the library's (calc_conlev, which the console's CONF draws) of the set
// loaded.
TEST_F(VolumeTab, LoadOfAFittedSetEnablesTheVcvTabAtOnce) {
  fit({"answer 1", "answer 1"});
  ASSERT_TRUE(fam::holds_vcv(edat.eos(1)));
  const fs::path file = scratch_ / "fitted.eos";
  {
    std::ofstream out(file);
    tarn_eos::write_eos_file(edat.eos(1), out);
  }
  edat.eos(1) = make_set(false, 2, 3, 0, 0);
  keep_sets();
  fam::write_page_dialog(page(1));
  i_plot = 1;  // the Volume page's chart is the one shown
  loop({"tab 111 1011 117", "tabs 117 1092", "push 158 1237", "answer " + file.string(), "tabs 117 1092",
        "tab 117 1092 104", "log ---- on the V-CV tab"});
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  EXPECT_TRUE(boxes_of(seen).empty()) << seen;
  EXPECT_NE(seen.find("tabs 117 1092: EoS1 | EoS2 | EoS3 | V-CV (disabled)\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("tabs 117 1092: EoS1 | EoS2 | EoS3 | V-CV\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("refused"), std::string::npos) << seen;
  ASSERT_NE(seen.find("---- on the V-CV tab"), std::string::npos) << seen;
  EXPECT_EQ(neos_vol, 4);
  ASSERT_EQ(eos_conf(1), 1);
  const eos_type& set = edat.eos(1);
  auto index = [&set](int item) {
    for (int j = 1; j <= tarn_eos::n_eospar; ++j)
      if (tarn::trim(set.parname(j)) == tarn::trim(vclab(item))) return j;
    return 0;
  };
  const int ix = index(i_axis_cx), iy = index(i_axis_cy);
  ASSERT_EQ(ix, 1);
  ASSERT_EQ(iy, 2);
  tarn::fmatrix<float, 3, 200> table;
  int n = 0;
  tarn_eos::calc_conlev(set, ix, iy, level_conf, table, n);
  ASSERT_GT(n, 10);
  ASSERT_GE(xx.rows(), n) << "no ellipse drawn; i_plot " << i_plot << ", nlab " << nlab;
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(xx(i, 1), table(1, i));
    EXPECT_EQ(yy(i, 1), table(2, i));
  }
}

// Each row is fitted as its own data kind: moduli as moduli.
TEST_F(VolumeTab, ModuliAreFittedAsModuli) {
  // Isothermal moduli of BM3 (V0 100, K0 100, K' 4) at the file's
  // pressures, from K = -V dP/dV by central differences in double precision.
  for (int i = 1; i <= dat.n; ++i) {
    tarn_eos::eos_data_type& obs = dat.eosd(i);
    const double v = obs.v, h = 1e-4;
    obs.v = static_cast<float>(-v * (bm3_pressure(v + h, 100, 100, 4) - bm3_pressure(v - h, 100, 100, 4)) /
                               (2 * h));
    obs.sigv = 0.1f;
    obs.xtype = 1;
  }
  eos_type& s = edat.eos(1);
  s.params(1) = 100.0f;
  s.iref(1) = 0;
  fam::wd_eos_page(page(1), 158);
  fit({"answer 1", "answer 1"});
  EXPECT_NEAR(edat.eos(1).params(2), 100.0f, 0.5f) << log();
  EXPECT_NEAR(edat.eos(1).params(3), 4.0f, 0.05f) << log();
}

// The 300 K points of MgO (Dewaele et al. 2000) as data group 2, the
// others group 1, in tab 1 of the Volume page as a BM3 set of group 2.
class MgoEstimate : public EosFit {
 protected:
  void SetUp() override {
    EosFit::SetUp();
    vexa_procedures::load_datafile((fs::path(KORVAN_TEST_DATA) / "MgO_PVT_Dewaele2000.dat").string());
    ASSERT_GT(dat.n, 0);
    for (int i = 1; i <= dat.n; ++i)
      if (dat.eosd(i).t == 300.0f) dat.eosd(i).igrp(1) = 2;
    grp_active(2) = 1;
    n_grp = 3;
    m_grp(1) = "1";
    m_grp(2) = "2";
    m_grp(3) = "All";
    vexa_dialog_data::define_v0("P");
    ASSERT_EQ(v0g(1, 2), 74.744f);
    eos_type s = make_set(false, 2, 3, 0, 0);
    s.params(1) = 70.0f;
    s.params(2) = 120.0f;
    s.params(3) = 5.0f;
    start(s);
  }
  void start(const eos_type& s) {
    edat.eos(1) = s;
    eos_grp(1) = 2;
    neos_vol = 1;
    iactive_eosv(1) = 1;
    fam::write_page_dialog(page(1));
  }
  // Ticks the Estimate box of tab 1, refine boxes of the parameter grid
  // ticked first.
  void estimate(const std::vector<int>& refined = {}, const std::vector<std::string>& steps = {}) {
    script(steps);
    winkit::WDialogSelect(158);
    for (int row : refined) winkit::WGridPutCellCheckBox(1052, 2, row, 1);
    winkit::WDialogPutCheckBox(1056, 1);
    event(158, 1056);
    vexa_dialog_volume::e_fc_eosv();
    drain();
  }
};

// V0 is held at the group's 0 GPa volume; K0 and K' come near the
// least-squares optimum of a Murnaghan equation with V0 held (163.4, 3.50;
// a single-precision model of the search gives 162.8, 3.48); the refine
// flags are cleared, the tab made Active; the same again on repeat.
TEST_F(MgoEstimate, EstimateNearTheMurnaghanOptimum) {
  estimate();
  const eos_type first = edat.eos(1);
  EXPECT_EQ(first.params(1), 74.744f);
  EXPECT_NEAR(first.params(2), 163.4f, 10.0f);
  EXPECT_NEAR(first.params(3), 3.50f, 0.7f);
  EXPECT_EQ(first.imodel, 2);
  EXPECT_EQ(first.iorder, 3);
  for (int j = 1; j <= tarn_eos::n_eospar; ++j) EXPECT_EQ(first.iref(j), 0) << j;
  EXPECT_EQ(iactive_eosv(1), 1);
  EXPECT_EQ(mode_eos_v(1), 0);
  EXPECT_TRUE(boxes_of(log()).empty()) << log();
  estimate();
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(edat.eos(1).params(j), first.params(j)) << j;
  // A modulus row is no volume: the estimate leaves it out.
  tarn_eos::eos_data_type& modulus = dat.eosd(1);
  modulus = dat.eosd(dat.n);
  modulus.igrp(1) = 2;
  modulus.v = 160.0f;
  modulus.xtype = 1;
  estimate();
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(edat.eos(1).params(j), first.params(j)) << j;
}

// A ticked refine box holds its parameter; the boxes are cleared after.
TEST_F(MgoEstimate, TickedParameterIsHeld) {
  eos_type s = edat.eos(1);
  s.params(3) = 4.0f;
  start(s);
  estimate({3});
  EXPECT_EQ(edat.eos(1).params(3), 4.0f);
  EXPECT_EQ(edat.eos(1).params(1), 74.744f);
  EXPECT_EQ(edat.eos(1).iref(3), 0);
  const std::string d = run({"getcell 158 1052 2 3"});
  EXPECT_EQ(cell(d, 158, 1052, 2, 3), "0") << d;
}

// A start the search refuses (Kroll's T of 30 K below its bound of 50): the
// search's text is shown and the set, its refine flags and the Active flag
// stay as they were.
// The steps a busy "Working..." dialog plays: only those that name dialog
// 169, one each time the computation shows its progress; "log 169 ..."
// waits one such time.
std::vector<std::string> working_steps(int waits, const fs::path& shot) {
  std::vector<std::string> steps(static_cast<std::size_t>(waits), "log 169 waiting");
  steps.insert(steps.end(), {"dump 169", "shot 169 " + shot.string(), "push 169 2"});
  return steps;
}

// The progress bar as the dump shows it: its value and range.
std::string progress_bar(const std::string& log) {
  const std::size_t at = log.find("169 1440 kind 14 state 1: ");
  return at == std::string::npos ? "(none)" : log.substr(at + 26, log.find('\n', at) - at - 26);
}

// Stop pushed during an estimate (the dialog's 25 first peeks take a step
// or a waiting message each, then a step is played at every 16th trial):
// the search ends there, the bar and its count show how far it came, and
// the set takes the best point found so far, which costs no more than the
// start and more than the optimum the whole search comes near.
TEST_F(MgoEstimate, StopKeepsTheBestPointSoFar) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_working_estimate.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  estimate({}, working_steps(35, shot));
  const std::string seen = log();
  const std::string bar = progress_bar(seen);
  const int trials = std::atoi(bar.c_str());
  EXPECT_GT(trials, 0) << seen;
  EXPECT_LT(trials, 2000) << seen;
  EXPECT_EQ(trials % 16, 0) << seen;
  EXPECT_EQ(bar, std::to_string(trials) + " of 0..2000") << seen;
  EXPECT_NE(seen.find("169 1441 kind 1 state 1: Estimate: " + std::to_string(trials) + " of 2000 trials"),
            std::string::npos)
      << seen;
  EXPECT_GT(png_size(shot).first, 0);
  EXPECT_EQ(eos_anneal::sa_mess, " Stopped by the user: the best point so far is kept");
  EXPECT_TRUE(boxes_of(seen).empty()) << seen;
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  const eos_type& kept = edat.eos(1);
  EXPECT_EQ(kept.params(1), 74.744f);
  // The search's start (K0 50, K' 1) and the kept point, by the page's cost.
  eos_type murnaghan = kept;
  murnaghan.imodel = 1;
  murnaghan.iorder = 3;
  auto cost = [&](float k0, float kp) {
    const std::array<float, 3> x = {74.744f, k0, kp};
    float f = 0.0f;
    eos_anneal::cost_volume(3, tarn::aview<const float>(x.data(), 3), murnaghan, f);
    return f;
  };
  EXPECT_LE(cost(kept.params(2), kept.params(3)), cost(50.0f, 1.0f));
  EXPECT_GT(cost(kept.params(2), kept.params(3)), cost(163.4f, 3.50f));
  for (int j = 1; j <= tarn_eos::n_eospar; ++j) EXPECT_EQ(kept.iref(j), 0) << j;
  EXPECT_EQ(iactive_eosv(1), 1);
}

TEST_F(MgoEstimate, RefusedSearchIsToldAndKeepsTheSet) {
  eos_type s = make_set(false, 2, 3, 4, 0);
  s.params(1) = 70.0f;
  s.params(2) = 120.0f;
  s.params(3) = 5.0f;
  s.params(11) = 30.0f;
  start(s);
  // The "Working..." dialog lets pending messages through while it opens
  // and closes: the steps before the answer go by meanwhile.
  estimate({2}, with(std::vector<std::string>(30, "log waiting"), {"answer 1"}));
  const std::vector<std::string> boxes = boxes_of(log());
  ASSERT_EQ(boxes.size(), 1u) << log();
  EXPECT_EQ(boxes[0], "box \"Information Message\": The starting values are outside the bounds. "
                      "Please check values!");
  const eos_type& after_refusal = edat.eos(1);
  for (int j : {1, 2, 3, 11}) EXPECT_EQ(after_refusal.params(j), s.params(j)) << j;
  EXPECT_EQ(after_refusal.iref(2), 1);
  EXPECT_EQ(iactive_eosv(1), 1);
  EXPECT_EQ(mode_eos_v(1), 0);
}

// The bracket check and the reading of the indices of a [UVW] / (hkl)
// text.
TEST(UvwText, BracketsAndIndices) {
  struct text_case {
    const char* text;
    bool usable;
    bool direction;
    int count;
    std::array<int, 3> index;
  };
  const text_case cases[] = {
      {"[1 1 0]", true, true, 3, {1, 1, 0}},
      {"(1 1 1)", true, false, 3, {1, 1, 1}},
      {"(1 1 1) [1 0 0]", true, true, 3, {1, 0, 0}},
      {"[-1 2 0]", true, true, 3, {-1, 2, 0}},
      {"[1,1,0]", true, true, 0, {0, 0, 0}},
      {"[1 0]", true, true, 2, {1, 0, 0}},
      {"[1 0 0 1]", true, true, 4, {1, 0, 0}},
      {"[1 0 0 x]", true, true, 3, {1, 0, 0}},
      {"(0 0 0)", true, false, 3, {0, 0, 0}},
      {"] [1 1 0", false, true, 0, {0, 0, 0}},
      {"[1 1 0", false, true, 0, {0, 0, 0}},
      {"1 1 0", false, true, 0, {0, 0, 0}},
      {") (", false, true, 0, {0, 0, 0}},
      {"", false, true, 0, {0, 0, 0}},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fam::check_uvw_hkl(c.text), c.usable);
    if (!c.usable) continue;
    const fam::uvw_reading r = fam::get_uvw_hkl(c.text);
    EXPECT_EQ(r.direction, c.direction);
    EXPECT_EQ(r.count, c.count);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.index(i), c.index[i - 1]) << i;
  }
}

// Cubic cells compressed from a = 4 at 0 GPa along BM3 (V0 64, K0 100,
// K' 4), esds 0.01, in tab 1 of the UVW/hkl page as a linear BM3 set.
class UvwTab : public EosFit {
 protected:
  void SetUp() override {
    EosFit::SetUp();
    const fs::path file = scratch_ / "cubic.dat";
    {
      std::ofstream out(file);
      out << "Title cubic cells\nPScale GPa\nFormat P SIGP A SIGA B SIGB C SIGC ALPHA BETA GAMMA\n"
          << std::fixed << std::setprecision(6);
      for (int v = 64; v >= 56; --v) {
        const double a = std::cbrt(static_cast<double>(v));
        out << bm3_pressure(v, 64.0, 100.0, 4.0) << " 0.01 " << a << " 0.01 " << a << " 0.01 " << a
            << " 0.01 90 90 90\n";
      }
    }
    vexa_procedures::load_datafile(file.string());
    ASSERT_EQ(dat.n, 9);
    ASSERT_TRUE(cell_defined);
    eos_type s = make_set(true, 2, 3, 0, 0);
    s.params(1) = 1.0f;
    s.params(2) = 100.0f;
    s.params(3) = 4.0f;
    edat.eos(13) = s;
    neos_d = 1;
    iactive_eosd(1) = 1;
    fam::write_page_dialog(page(5));
  }
  void text(const std::string& t, const std::vector<std::string>& steps = {}) {
    script(steps);
    winkit::WDialogSelect(105);
    winkit::WDialogPutString(1384, t);
    event(105, 1384);
    vexa_dialog_uvw::e_fc_eosd();
    drain();
  }
  void box(int id, const std::vector<std::string>& steps) {
    script(steps);
    winkit::WDialogSelect(105);
    winkit::WDialogPutCheckBox(id, 1);
    event(105, id);
    vexa_dialog_uvw::e_fc_eosd();
    drain();
  }
};

// The text field: a read direction or plane recomputes the lengths; a
// wrong count, zeros or too large an index are told and keep the previous
// indices, the entry showing the previous direction again; a text without a
// usable bracket pair passes silently.
TEST_F(UvwTab, TextFieldReadsTheDirectionOrPlane) {
  struct field_case {
    const char* text;
    std::array<int, 3> index;  // indices in force afterwards
    bool direction;
    const char* message;  // "" none
  };
  const field_case cases[] = {
      {"[1 1 0]", {1, 1, 0}, true, ""},
      {"(1 1 1) [1 0 0]", {1, 0, 0}, true, ""},
      {"[-1 2 0]", {-1, 2, 0}, true, ""},
      {"(1 1 1)", {1, 1, 1}, false, ""},
      {"[1,1,0]", {0, 0, 1}, true, "You need 3 values to define the [UVW] direction!"},
      {"[1 0]", {0, 0, 1}, true, "You need 3 values to define the [UVW] direction!"},
      {"[1 0 0 1]", {0, 0, 1}, true, "You need 3 values to define the [UVW] direction!"},
      {"[1 0 0 x]", {1, 0, 0}, true, ""},
      {"[0 0 0]", {0, 0, 1}, true, "All values were zero defining the [UVW] direction!"},
      {"(0 0 0)", {0, 0, 1}, true, "All values were zero defining the (hkl) plane!"},
      {"1 1 0", {0, 0, 1}, true, ""},
      {"[1 1 0", {0, 0, 1}, true, ""},
      // Indices whose squares the metric cannot form (46341^2 > 2^31 - 1).
      {"[46340 0 0]", {46340, 0, 0}, true, ""},
      {"[46341 0 0]", {0, 0, 1}, true,
       "Each index of the [UVW] direction must lie between -46340 and 46340!"},
      {"(46341 0 0)", {0, 0, 1}, true,
       "Each index of the (hkl) plane must lie between -46340 and 46340!"},
      {"[0 -46341 1]", {0, 0, 1}, true,
       "Each index of the [UVW] direction must lie between -46340 and 46340!"},
      {"[99999999999 0 0]", {0, 0, 1}, true,
       "Each index of the [UVW] direction must lie between -46340 and 46340!"},
  };
  for (const field_case& c : cases) {
    SCOPED_TRACE(c.text);
    uvw(1, 1) = 0;
    uvw(2, 1) = 0;
    uvw(3, 1) = 1;
    uvw_dir(1) = true;
    c_uvw(1) = "[0 0 1]";
    text(c.text, {"answer 1"});
    const std::string kept = c.message[0] == '\0' ? c.text : "[0 0 1]";
    EXPECT_EQ(tarn::trim(c_uvw(1)), kept);
    std::string entry;
    winkit::WDialogSelect(105);
    winkit::WDialogGetString(1384, entry);
    EXPECT_EQ(tarn::trim(entry), kept);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(uvw(i, 1), c.index[i - 1]) << i;
    EXPECT_EQ(uvw_dir(1), c.direction);
    const std::vector<std::string> boxes = boxes_of(log());
    if (c.message[0] == '\0')
      EXPECT_TRUE(boxes.empty()) << log();
    else
      EXPECT_EQ(boxes, std::vector<std::string>{std::string("box \"Error Message\": ") + c.message});
  }
  // The lengths follow a read direction: [1 1 0] of a = 4 is 4 sqrt 2.
  text("[1 1 0]");
  EXPECT_NEAR(vec_t_d(1, 1, 1), 5.656854f, 2e-6f);
}

// Without a usable direction or plane an Estimate or Fit is refused with a
// message and nothing else; with [1 1 0] the estimate holds L0 at the
// length at 0 GPa and the Fit converges to M0 = 3 K0, M' = 3 K'.
TEST_F(UvwTab, EstimateAndFitOfADirection) {
  for (const char* t : {"", "[1 1 0"}) {
    SCOPED_TRACE(t);
    text(t);
    for (int id : {1286, 1289}) {
      box(id, {"answer 1"});
      EXPECT_EQ(boxes_of(log()),
                std::vector<std::string>{
                    "box \"Information Message\": Please, check the [UVW] or (hkl) information!"});
      EXPECT_EQ(edat.eos(13).params(1), 1.0f);
      const std::string d = run({"dump 105"});
      EXPECT_EQ(shown(d, 105, id), "1");
      winkit::WDialogSelect(105);
      winkit::WDialogPutCheckBox(id, 0);
    }
  }
  text("[1 1 0]");
  box(1286, {});
  EXPECT_NEAR(edat.eos(13).params(1), 5.656854f, 2e-6f);
  EXPECT_EQ(cell(run({"getcell 105 1287 1 1"}), 105, 1287, 1, 1), "      5.6569");
  // Refine M0 and M' from the estimate, weighted by sig_P.
  winkit::WDialogSelect(105);
  winkit::WGridPutCellCheckBox(1287, 2, 2, 1);
  winkit::WGridPutCellCheckBox(1287, 2, 3, 1);
  winkit::WDialogPutCheckBox(1304, 1);
  box(1289, {"answer 1", "answer 1"});
  const std::vector<std::string> boxes = boxes_of(log());
  ASSERT_EQ(boxes.size(), 2u) << log();
  EXPECT_EQ(boxes[0].rfind("box \"Information Message\": Least Squares converged", 0), 0u) << log();
  EXPECT_NEAR(edat.eos(13).params(2), 300.0f, 1.0f);
  EXPECT_NEAR(edat.eos(13).params(3), 12.0f, 0.1f);
  // The page as the user sees it after the fit, kept for a reader.
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_uvw_fit.png";
  fs::create_directories(shot.parent_path());
  winkit::WDialogSelect(111);
  winkit::WDialogSetTab(1011, 174);
  run({"shot main " + shot.string()});
  EXPECT_GT(png_size(shot).first, 0);
}

// sig_D follows the esds of the tab's lengths, not the volume esds (the
// cells have none): in the tab writer and after a grid edit.
TEST_F(UvwTab, SigDFollowsTheLengthEsds) {
  text("[1 1 0]");
  for (const float esd : {0.0f, 0.007f}) {
    SCOPED_TRACE(esd);
    for (int i = 1; i <= dat.n; ++i) vec_t_d(i, 2, 1) = esd;
    const int want = esd > 0.0f ? 1 : 0;
    fam::wd_eos_page(page(5), 105);
    EXPECT_EQ(state(run({"dump 105"}), 105, 1305), want);
    winkit::WDialogSelect(105);
    winkit::WDialogFieldState(1305, 0);
    winkit::WGridPutCellCheckBox(1287, 2, 2, 1);
    event(105, 1287);
    vexa_dialog_uvw::e_fc_eosd();
    EXPECT_EQ(state(run({"dump 105"}), 105, 1305), want);
  }
}

// The edge pages on the same cubic cells: tab 2 of the b page fits slot 8
// to the b edges and opens the page's V-CV tab; APL is refused on a; the
// q-compromise box of c is no event.
TEST_F(UvwTab, EdgePagesFitTheirEdge) {
  eos_type s = make_set(true, 2, 3, 0, 0);
  s.params(1) = 4.0f;
  s.params(2) = 250.0f;
  s.params(3) = 10.0f;
  s.iref(2) = s.iref(3) = 1;
  s.iwt(1) = 1;
  edat.eos(8) = s;
  neos_b = 2;
  iactive_eosb(2) = 1;
  fam::write_page_dialog(page(3));
  script({"answer 1", "answer 1"});
  winkit::WDialogSelect(103);
  winkit::WDialogPutCheckBox(1239, 1);
  event(103, 1239);
  vexa_dialog_b::e_fc_eosb();
  drain();
  EXPECT_EQ(boxes_of(log()).size(), 2u) << log();
  // b = 4 at 0 GPa, M0 = 3 K0, M' = 3 K'.
  EXPECT_EQ(edat.eos(8).params(1), 4.0f);
  EXPECT_NEAR(edat.eos(8).params(2), 300.0f, 1.0f);
  EXPECT_NEAR(edat.eos(8).params(3), 12.0f, 0.1f);
  EXPECT_EQ(iactive_eosb(2), 1);
  EXPECT_EQ(after(run({"tabs 120 1227"}), "tabs 120 1227: "), "EoS1 | EoS2 | EoS3 | V-CV");

  // APL on a.
  edat.eos(4) = s;
  neos_a = 1;
  iactive_eosa(1) = 1;
  fam::write_page_dialog(page(2));
  script({"answer 1"});
  winkit::WDialogSelect(106);
  winkit::WDialogPutOption(1088, 7);
  event(106, 1088);
  vexa_dialog_a::e_fc_eosa();
  drain();
  EXPECT_EQ(boxes_of(log()), std::vector<std::string>{"box \"Information Message\": The selected EoS "
                                                      "model cannot be selected for linear case!!"});
  EXPECT_EQ(edat.eos(4).imodel, 0);
  EXPECT_TRUE(replot);

  // q-compromise on c: nothing read, nothing redrawn.
  edat.eos(10) = s;
  neos_c = 1;
  iactive_eosc(1) = 1;
  fam::write_page_dialog(page(4));
  winkit::WDialogSelect(142);
  winkit::WDialogPutOption(1058, 4);  // Vinet: a change the read would take
  event(142, 1435);
  replot = true;
  vexa_dialog_c::e_fc_eosc();
  EXPECT_FALSE(replot);
  EXPECT_EQ(edat.eos(10).imodel, 2);
  EXPECT_EQ(edat.eos(10).params, s.params);
}

// The V-CV tab of the Volume page.
class VcvTab : public EosFit {
 protected:
  void SetUp() override {
    EosFit::SetUp();
    vexa_procedures::load_datafile((fs::path(KORVAN_TEST_DATA) / "gui" / "bm3_ten.dat").string());
    neos_vol = 4;
  }
  // A set refining the given parameters, with a covariance matrix.
  void fitted(int slot, const std::vector<int>& refined) {
    eos_type s = make_set(false, 2, 4, 0, 0);
    for (int j : refined) {
      s.iref(j) = 1;
      s.vcv(j, j) = 0.01f;
    }
    edat.eos(slot) = s;
  }
  void change(int id) {
    event(104, id);
    vexa_dialog_volume::e_fc_eosvc();
  }
};

TEST_F(VcvTab, ListDefaultsAndChoices) {
  fitted(1, {1, 2, 3});
  fitted(2, {2, 4});
  eos_conf(1) = eos_conf(2) = 1;
  vexa_dialog_volume::write_dialog_eosvc();
  ASSERT_EQ(nlab, 4);
  EXPECT_EQ((std::vector<std::string>{tarn::trim(vclab(1)), tarn::trim(vclab(2)), tarn::trim(vclab(3)),
                                      tarn::trim(vclab(4))}),
            (std::vector<std::string>{"V0", "K0", "Kp", "Kpp"}));
  EXPECT_EQ(i_axis_cx, 1);
  EXPECT_EQ(i_axis_cy, 2);
  EXPECT_EQ(g_label_x, "V0 (\xC5\xB3)");
  EXPECT_EQ(g_label_y, "K0 (GPa)");
  // X chosen equal to Y: told, X put back, no redraw.
  script({"answer 1"});
  winkit::WDialogSelect(104);
  winkit::WDialogPutOption(1173, 2);
  change(1173);
  drain();
  EXPECT_EQ(boxes_of(log()), std::vector<std::string>{"box \"Information Message\": You are selecting "
                                                      "the same EoS parameter for X and Y axes"});
  EXPECT_FALSE(replot);
  EXPECT_EQ(i_axis_cx, 1);
  EXPECT_EQ(g_label_x, "V0 (\xC5\xB3)");
  EXPECT_EQ(shown(run({"dump 104"}), 104, 1173), "1 V0");
  // The level 99.73 is item 5.
  winkit::WDialogSelect(104);
  winkit::WDialogPutOption(1205, 5);
  change(1205);
  EXPECT_EQ(level_conf, 5);
  EXPECT_TRUE(replot);
}

// After a reset only tab 2 has a matrix: its box alone is ticked; chosen
// items outside the new list take the defaults.
TEST_F(VcvTab, ResetTicksTheOnlySetWithAMatrix) {
  fitted(2, {2, 3});
  eos_conf(1) = eos_conf(2) = eos_conf(3) = 0;
  i_axis_cx = 7;
  i_axis_cy = 9;
  vexa_dialog_volume::write_dialog_eosvc();
  EXPECT_EQ(eos_conf(1), 0);
  EXPECT_EQ(eos_conf(2), 1);
  EXPECT_EQ(eos_conf(3), 0);
  const std::string d = run({"dump 104"});
  EXPECT_EQ(field(d, 104, 1172), "0: 0");
  EXPECT_EQ(field(d, 104, 1178), "1: 1");
  EXPECT_EQ(field(d, 104, 1179), "0: 0");
  EXPECT_EQ(nlab, 2);
  EXPECT_EQ(i_axis_cx, 1);
  EXPECT_EQ(i_axis_cy, 2);
  EXPECT_EQ(g_label_x, "K0 (GPa)");
  EXPECT_EQ(g_label_y, "Kp");
}

// Screenshots of the Volume page after a fit and of its V-CV tab with the
// ellipse of V0 and K0, kept in the build tree for a reader to look at.
TEST_F(EosFit, ScreenshotsAfterAFit) {
  const fs::path shots = fs::path(KORVAN_GUI_SHOTS);
  fs::create_directories(shots);
  const fs::path page_shot = shots / "korvan7_gui_volume_fit.png";
  const fs::path vcv_shot = shots / "korvan7_gui_volume_fit_vcv.png";
  plot_active(1) = true;
  loop(with(volume_set_steps(bm3_file(), 100.5f, 90.0f, 4.5f),
            {"tick 158 1066 1", "answer 1", "answer 1", "shot main " + page_shot.string(),
             "tab 117 1092 104", "shot main " + vcv_shot.string(), "dump 104"}),
       {"answer 2"});
  EXPECT_EQ(winkit::script_failures(), 0) << log();
  EXPECT_EQ(log().find("refused"), std::string::npos) << log();
  EXPECT_EQ(eos_conf(1), 1);
  EXPECT_EQ(shown(log(), 104, 1173), "1 V0");
  EXPECT_EQ(shown(log(), 104, 1204), "2 K0");
  EXPECT_GT(png_size(page_shot).first, 0);
  EXPECT_GT(png_size(vcv_shot).first, 0);
}

// The other fields of an EoS tab: the group menu stores the group and asks
// no redraw; Mie-Gruneisen-Debye warns of its units; a grid left without
// a ticked refine box disables the Fit and weight boxes, one ticked
// enables them by the esds present.
TEST_F(VolumeTab, GroupThermalAndGridEvents) {
  n_grp = 3;
  m_grp(1) = "1";
  m_grp(2) = "3";
  m_grp(3) = "All";
  fam::wd_eos_page(page(1), 158);
  winkit::WDialogSelect(158);
  winkit::WDialogPutOption(1112, 2);
  event(158, 1112);
  replot = true;
  vexa_dialog_volume::e_fc_eosv();
  EXPECT_EQ(eos_grp(1), 3);
  EXPECT_FALSE(replot);

  script({"answer 1"});
  winkit::WDialogSelect(158);
  winkit::WDialogPutOption(1165, 8);
  event(158, 1165);
  vexa_dialog_volume::e_fc_eosv();
  drain();
  EXPECT_EQ(edat.eos(1).itherm, 7);
  EXPECT_NE(log().find("box \"Warning Message\": Volumes in dataset and Vo in Eos must be in "
                       "cm^3/mol,\nand pressures  in the  dataset  and the units of bulk \nmoduli "
                       "must be in GPa\n"),
            std::string::npos)
      << log();
  EXPECT_TRUE(replot);

  edat.eos(1).itherm = 0;
  tarn_eos::init_eos_thermal(edat.eos(1));
  fam::wd_eos_page(page(1), 158);
  winkit::WDialogSelect(158);
  for (int row = 1; row <= 3; ++row) winkit::WGridPutCellCheckBox(1052, 2, row, 0);
  event(158, 1052);
  vexa_dialog_volume::e_fc_eosv();
  std::string d = run({"dump 158"});
  for (int id : {1066, 1182, 1183, 1203}) EXPECT_EQ(state(d, 158, id), 0) << id;
  winkit::WDialogSelect(158);
  winkit::WGridPutCellCheckBox(1052, 2, 2, 1);
  event(158, 1052);
  vexa_dialog_volume::e_fc_eosv();
  d = run({"dump 158"});
  EXPECT_EQ(state(d, 158, 1066), 1);
  EXPECT_EQ(state(d, 158, 1182), 1);
  EXPECT_EQ(state(d, 158, 1183), 1);
  EXPECT_EQ(state(d, 158, 1203), 0);  // the file has no T esds
  EXPECT_EQ(edat.eos(1).iref(2), 1);
  EXPECT_EQ(edat.eos(1).iref(1), 0);
}


// ---- Close with sets not saved

// Volume EoS1 given a BM3 set typed by the user (V0 74.71, K0 161.5, K'
// 4.25), then Close: the question of Exit and Open.  Cancel keeps the data,
// the set and the values shown; Discard closes and the tab shows no value
// of the set that is gone; Save all saves the set to the file chosen, then
// closes.  Exit then has nothing to ask.
TEST_F(EosFit, CloseAsksBeforeItDropsChangedSets) {
  const std::string question =
      "box \"Close\": This EoS tab holds a parameter set changed since it was loaded or saved:\n\n"
      "      Volume: EoS1\n\nSave all: each is saved to a file you choose, then the data and the "
      "sets are closed.\nDiscard: the changes are lost, and the data and the sets are closed.\n"
      "Cancel: the data and the sets stay as they are. [buttons Save all | Discard | Cancel]\n";
  const fs::path saved = scratch_ / "typed.eos";
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_close_question.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  struct close_case {
    const char* name;
    std::vector<std::string> answers;  // to the question and what follows it
    bool closed;
  };
  const close_case cases[] = {
      {"Cancel", {"answer 3"}, false},
      // Escape pressed in the box, and its close box, answer Cancel.
      {"Escape", {"hit box Escape"}, false},
      {"close box", {"close box"}, false},
      {"Discard", {"answer 2"}, true},
      {"Save all", {"answer 1", "answer " + saved.string()}, true},
  };
  const fs::path closed_shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_closed_discard.png";
  fs::remove(closed_shot);
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.name);
    keep_sets();  // the case before is done with
    fs::remove(saved);
    std::vector<std::string> steps = {
        "command 40102", "answer " + bm3_file().string(), "tab 111 1011 117", "tick 158 1046 1",
        "choose 158 1047 3", "typecell 158 1052 1 1 74.71", "typecell 158 1052 1 2 161.5",
        "typecell 158 1052 1 3 4.25", "getcell 158 1052 1 1", "log ---- typed", "command 40101",
        "shot box " + shot.string()};
    steps.insert(steps.end(), c.answers.begin(), c.answers.end());
    steps.insert(steps.end(), {"log ---- after close", "getcell 158 1052 1 1", "getcell 158 1052 1 2",
                               "getcell 158 1052 1 3", "dump 158", "dump 111", "tabs 111 1011"});
    if (std::string(c.name) == "Discard") steps.push_back("shot main " + closed_shot.string());
    // Exit: a question left is answered Discard, and counted below; where
    // Close was escaped or its box closed, the Exit question is so too
    // first, and the program runs on.
    const bool escaped = std::string(c.name) == "Escape" || std::string(c.name) == "close box";
    if (escaped)
      loop(steps, {c.answers[0], "log ---- exit kept", "command 40005", "answer 2"});
    else
      loop(steps, {"answer 2"});
    const std::string seen = log();
    EXPECT_EQ(winkit::script_failures(), 0) << seen;
    ASSERT_NE(seen.find("---- typed"), std::string::npos) << seen;
    EXPECT_EQ(cell(seen.substr(0, seen.find("---- typed")), 158, 1052, 1, 1), "     74.7100") << seen;
    const std::string after_close = seen.substr(seen.find("---- after close"));
    EXPECT_EQ(korvan_test::count(seen, question), 1) << seen;
    EXPECT_EQ(korvan_test::count(after_close, "box \""), c.closed ? 0 : escaped ? 2 : 1) << after_close;
    if (c.closed) {
      EXPECT_EQ(dat.n, 0);
      EXPECT_EQ(edat.eos(1).imodel, 0);
      EXPECT_EQ(iactive_eosv(1), 0);
      // No value of the set that is gone stays in view.
      for (int row = 1; row <= 3; ++row) {
        const std::string shown_value = tarn::strip(cell(after_close, 158, 1052, 1, row));
        EXPECT_TRUE(shown_value.empty() || std::stod(shown_value) == 0.0) << row << ": " << shown_value;
      }
      EXPECT_EQ(shown(after_close, 158, 1046), "0");
      // The window as a fresh start shows it: the Volume page current over
      // the title screen, the Data tab disabled.
      EXPECT_EQ(shown(after_close, 111, 1011), "117") << after_close;
      EXPECT_NE(after_close.find("tabs 111 1011: Volume | a | b | c | UVW/hkl (disabled) | "
                                 "Norm. Param (disabled) | Data (disabled)\n"),
                std::string::npos)
          << after_close;
      const std::string closing = seen.substr(seen.find(question));
      EXPECT_NE(closing.find("text \"A graphical tool for fitting EoS parameters\""), std::string::npos)
          << closing;
      EXPECT_EQ(i_plot, 0);
    } else {
      EXPECT_EQ(dat.n, 11);
      EXPECT_EQ(cell(after_close, 158, 1052, 1, 1), "     74.7100") << after_close;
      EXPECT_EQ(cell(after_close, 158, 1052, 1, 2), "    161.5000") << after_close;
      EXPECT_EQ(cell(after_close, 158, 1052, 1, 3), "      4.2500") << after_close;
      EXPECT_EQ(edat.eos(1).params(1), 74.71f);
      // Exit asks the same question, here answered Discard.
      EXPECT_NE(after_close.find("box \"Exit of program\": This EoS tab holds"), std::string::npos)
          << after_close;
      if (escaped) {
        ASSERT_NE(after_close.find("---- exit kept"), std::string::npos) << after_close;
        EXPECT_EQ(korvan_test::count(after_close, "box \"Exit of program\": This EoS tab holds"), 2)
            << after_close;
      }
    }
    EXPECT_EQ(fs::exists(saved), std::string(c.name) == "Save all");
    if (fs::exists(saved)) {
      eos_type back;
      tarn_eos::init_err_eos();
      tarn_eos::read_eos_file(saved.string(), back);
      ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
      EXPECT_EQ(back.params(1), 74.71f);
      EXPECT_EQ(back.params(2), 161.5f);
      EXPECT_EQ(back.params(3), 4.25f);
    }
  }
  EXPECT_GT(png_size(shot).first, 0);
}

// ---- Exit and Open with sets not saved

// A linear BM3 fitted on the a page and on the UVW/hkl page (direction
// [1 1 0]) of cubic cells compressed from a = 4 along BM3 (V0 64, K0 100,
// K' 4): neither set is saved.
class UnsavedSets : public EosFit {
 protected:
  fs::path cubic_file() {
    const fs::path file = scratch_ / "cubic.dat";
    std::ofstream out(file);
    out << "Title cubic cells\nPScale GPa\nFormat P SIGP A SIGA B SIGB C SIGC ALPHA BETA GAMMA\n"
        << std::fixed << std::setprecision(6);
    for (int v = 64; v >= 56; --v) {
      const double a = std::cbrt(static_cast<double>(v));
      out << bm3_pressure(v, 64.0, 100.0, 4.0) << " 0.01 " << a << " 0.01 " << a << " 0.01 " << a
          << " 0.01 90 90 90\n";
    }
    return file;
  }
  // Opens the cells and fits tab 1 of the a page and of the UVW/hkl page
  // from a near start (M0 = 3 K0, M' = 3 K'), each fit answered Yes.
  std::vector<std::string> fitted_steps() {
    return {"command 40102", "answer " + cubic_file().string(),
            "tab 111 1011 118", "tick 106 1087 1", "choose 106 1088 3", "tick 106 1187 1",
            "putcell 106 1194 1 1 4.01", "putcell 106 1194 1 2 290", "putcell 106 1194 1 3 11",
            "clickcell 106 1194 2 1", "clickcell 106 1194 2 2", "clickcell 106 1194 2 3",
            "tick 106 1192 1", "answer 1", "answer 1",
            "tab 111 1011 174", "tick 105 1276 1", "put 105 1384 [1 1 0]", "choose 105 1278 3",
            "tick 105 1280 1", "putcell 105 1287 1 1 5.66", "putcell 105 1287 1 2 290",
            "putcell 105 1287 1 3 11", "clickcell 105 1287 2 1", "clickcell 105 1287 2 2",
            "clickcell 105 1287 2 3", "tick 105 1289 1", "answer 1", "answer 1",
            "log ---- fitted"};
  }
  // The question of a command on the a and UVW/hkl tabs, as the log shows it.
  static std::string question(const std::string& title, const std::string& ending,
                              const std::string& kept) {
    return "box \"" + title +
           "\": These EoS tabs hold parameter sets changed since they were loaded or saved:\n\n"
           "      a: EoS1\n      UVW/hkl: EoS1\n\nSave all: each is saved to a file you choose, then " +
           ending + ".\nDiscard: the changes are lost, and " + ending + ".\nCancel: " + kept +
           ". [buttons Save all | Discard | Cancel]\n";
  }
  static std::string exit_question() {
    return question("Exit of program", "the program ends", "the program runs on and nothing is lost");
  }
  static std::string open_question() {
    return question("Open data file", "the data file is chosen", "the data and the sets stay as they are");
  }
  static bool fitted(const eos_type& s, double l0) {
    return std::fabs(s.params(1) - l0) < 1e-3 && std::fabs(s.params(2) - 300.0) < 1.0 &&
           std::fabs(s.params(3) - 12.0) < 0.1 && s.esd(2) > 0.0f;
  }
};

// Exit, the main window's close box and Open each ask one question that
// names both tabs; Cancel keeps the program running with the data and the
// fitted sets as they were; Discard lets Exit end the program, and Open
// read the new file.
TEST_F(UnsavedSets, ExitAndOpenAskOnceNamingEveryChangedTab) {
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_unsaved_sets_question.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  const fs::path cubic = cubic_file();
  loop(with(fitted_steps(),
            {"command 40005", "shot box " + shot.string(), "answer 3", "log ---- exit cancelled",
             "close main", "answer 3", "log ---- close cancelled",
             "command 40102", "answer 3", "log ---- open cancelled", "getcell 106 1194 1 2",
             "getcell 105 1287 1 2", "tabs 111 1011"}),
       {"answer 2"});
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  ASSERT_NE(seen.find("---- fitted"), std::string::npos) << seen;
  const std::string after_fits = seen.substr(seen.find("---- fitted"));
  // One question each time, naming both tabs; nothing of the fits is lost
  // by a Cancel.
  EXPECT_EQ(korvan_test::count(after_fits, "box \""), 4) << after_fits;
  EXPECT_EQ(korvan_test::count(after_fits, exit_question()), 3) << after_fits;
  EXPECT_EQ(korvan_test::count(after_fits, open_question()), 1) << after_fits;
  EXPECT_NE(seen.find("---- exit cancelled"), std::string::npos) << seen;
  EXPECT_NE(seen.find("---- close cancelled"), std::string::npos) << seen;
  const std::string kept = seen.substr(seen.find("---- open cancelled"));
  EXPECT_NEAR(std::stod(cell(kept, 106, 1194, 1, 2)), 300.0, 1.0) << kept;
  EXPECT_NEAR(std::stod(cell(kept, 105, 1287, 1, 2)), 300.0, 1.0) << kept;
  EXPECT_TRUE(fitted(edat.eos(4), 4.0)) << edat.eos(4).params(1) << " " << edat.eos(4).params(2);
  EXPECT_TRUE(fitted(edat.eos(13), 4.0 * std::sqrt(2.0))) << edat.eos(13).params(1);
  EXPECT_EQ(filedat, cubic.string());
  EXPECT_EQ(dat.n, 9);
  EXPECT_GT(png_size(shot).first, 0);

  // Open answered Discard: the chooser comes and the new file is read; the
  // sets are those of a new start, and Exit has nothing to ask.
  const fs::path volumes = bm3_file();
  loop({"command 40102", "answer 2", "answer " + volumes.string(), "log ---- opened"});
  const std::string opened = log();
  EXPECT_EQ(boxes_of(opened), std::vector<std::string>{"box \"Open data file\": These EoS tabs hold "
                                                       "parameter sets changed since they were loaded or saved:"})
      << opened;
  EXPECT_NE(opened.find("---- opened"), std::string::npos) << opened;
  EXPECT_EQ(filedat, volumes.string());
  EXPECT_EQ(dat.n, 11);
  EXPECT_EQ(edat.eos(4).imodel, 0);
  EXPECT_EQ(edat.eos(13).imodel, 0);
}

// Save all saves each tab through Save EoS and its chooser; a chooser
// cancelled keeps the program running, and the question asked
// again names only the tab still unsaved.  The saved files read back as
// the sets.
TEST_F(UnsavedSets, SaveAllSavesEachTabThroughSaveEos) {
  const fs::path a_file = scratch_ / "a.eos", uvw_file = scratch_ / "uvw.eos";
  loop(with(fitted_steps(), {"command 40005", "answer 1", "answer " + a_file.string(), "answer cancel",
                             "log ---- runs on", "command 40005", "answer 1",
                             "answer " + uvw_file.string(), "log ---- not reached"}));
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  EXPECT_EQ(korvan_test::count(seen, exit_question()), 1) << seen;
  EXPECT_NE(seen.find("---- runs on\nbox \"Exit of program\": This EoS tab holds a parameter set changed "
                      "since it was loaded or saved:\n\n      UVW/hkl: EoS1\n\n"),
            std::string::npos)
      << seen;
  EXPECT_EQ(seen.find("---- not reached"), std::string::npos) << seen;
  for (const auto& [file, slot] : {std::pair{a_file, 4}, std::pair{uvw_file, 13}}) {
    SCOPED_TRACE(file.string());
    eos_type back;
    tarn_eos::init_err_eos();
    tarn_eos::read_eos_file(file.string(), back);
    ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(back.params(i), edat.eos(slot).params(i), 1e-4 * back.params(i)) << i;
    EXPECT_FALSE(vexa_procedures::eos_set_changed(slot));
  }
}

}  // namespace

namespace {

// The graphical program's fits of the seeded reference sets (tests/data/fits)
// against the independent weighted least squares of the tests.
class ReferenceFits : public EosFit {
 protected:
  // Ticks the Fit box of the tab as the user does; the outcome box and the
  // update question are answered OK and Yes.
  void fit_tab(int dialog, int box, void (*handler)()) {
    script({"answer 1", "answer 1"});
    winkit::WDialogSelect(dialog);
    winkit::WDialogPutCheckBox(box, 1);
    event(dialog, box);
    handler();
    drain();
  }
  // Fits a volume set of the model and order from the start values, all
  // refined and weighted by sigma P and sigma V, on the Volume tab; the
  // outcome box says that it converged.
  void fit_volume_set(int imodel, int iorder, const std::vector<float>& start) {
    eos_type s = make_set(false, imodel, iorder, 0, 0);
    for (std::size_t k = 0; k < start.size(); ++k) {
      s.params(static_cast<int>(k) + 1) = start[k];
      s.iref(static_cast<int>(k) + 1) = 1;
    }
    tarn_eos::set_eos_implied_values(s);
    s.iwt(1) = s.iwt(3) = 1;
    edat.eos(1) = s;
    neos_vol = 1;
    iactive_eosv(1) = 1;
    plot_active(1) = true;
    fam::write_page_dialog(page(1));
    fit_tab(158, 1066, vexa_dialog_volume::e_fc_eosv);
    const std::vector<std::string> boxes = boxes_of(log());
    ASSERT_GE(boxes.size(), 2u) << log();
    EXPECT_EQ(
        boxes[boxes.size() - 2].rfind("box \"Information Message\": Least Squares converged", 0),
        0u)
        << log();
  }
  // The independent fit of the P-V data loaded, from the start a; the fitted
  // set has its values within 0.05 esd and its esds within 2 %.
  reference_fits::wls_result expect_independent_fit(const reference_fits::pressure_model& model,
                                                    const std::vector<double>& a) {
    std::vector<reference_fits::datum> data;
    for (int i = 1; i <= dat.n; ++i)
      data.push_back({dat.eosd(i).p, dat.eosd(i).sigp, dat.eosd(i).v, dat.eosd(i).sigv});
    const reference_fits::wls_result r = reference_fits::weighted_fit(data, model, a, true);
    EXPECT_TRUE(r.converged);
    const eos_type& e = edat.eos(1);
    for (std::size_t k = 0; k < a.size() && r.converged; ++k) {
      SCOPED_TRACE(k + 1);
      const int j = static_cast<int>(k) + 1;
      EXPECT_NEAR(e.params(j), r.value[k], 0.05 * r.esd[k]);
      EXPECT_NEAR(e.esd(j), r.esd[k], 0.02 * r.esd[k]);
    }
    return r;
  }
};

// A fourth-order Tait set refines K'' (the step of K'' keeps off the pole of
// the Tait coefficient) to the independent fit, weighted by sigma P and
// sigma V.
TEST_F(ReferenceFits, TaitFitRefinesKpp) {
  vexa_procedures::load_datafile(reference_sets::make_tait().path());
  ASSERT_EQ(dat.n, 30);
  fit_volume_set(5, 4, {99.0f, 150.0f, 4.2f, -0.025f});
  const fs::path shots = fs::path(KORVAN_GUI_SHOTS);
  fs::create_directories(shots);
  const fs::path shot = shots / "korvan7_gui_tait_fit.png";
  run({"shot main " + shot.string()});
  EXPECT_GT(png_size(shot).first, 0);
  expect_independent_fit(
      [](const reference_fits::datum& d, int, const std::vector<double>& a) {
        return reference_fits::tait_pressure(d.x, a[0], a[1], a[2], a[3]);
      },
      {99.0, 150.0, 4.2, -0.025});
}

// BM3 data with one datum of sigmas 1e-5 from a start whose chi-square is
// above 10^6: the fit goes on to the minimum of the independent fit, and
// W-CHI^2 is its chi-square.
TEST_F(ReferenceFits, PoorStartConvergesAtTheMinimum) {
  vexa_procedures::load_datafile(reference_sets::make_poor_start().path());
  ASSERT_EQ(dat.n, 20);
  fit_volume_set(2, 3, {50.5f, 150.0f, 4.0f});
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_poor_start_fit.png";
  fs::create_directories(shot.parent_path());
  run({"shot main " + shot.string()});
  EXPECT_GT(png_size(shot).first, 0);
  const reference_fits::wls_result r = expect_independent_fit(
      [](const reference_fits::datum& d, int, const std::vector<double>& a) {
        return reference_fits::bm3_pressure(d.x, a[0], a[1], a[2]);
      },
      {50.0, 160.0, 4.5});
  EXPECT_NEAR(edat.eos(1).wchi2, r.chi2, 0.01 * r.chi2);
}

// The a edge of a linear BM3 set with one datum of sigma P 1e-5: W-CHI^2 is
// the chi-square of the final parameters, computed here in double
// precision.
TEST_F(ReferenceFits, EdgeFitReportsTheFinalChiSquare) {
  vexa_procedures::load_datafile(reference_sets::make_edge().path());
  ASSERT_EQ(dat.n, 20);
  eos_type s = make_set(true, 2, 3, 0, 0);
  s.params(1) = 4.17f;
  s.params(2) = 140.0f;
  s.params(3) = 13.0f;
  tarn_eos::set_eos_implied_values(s);
  for (int j = 1; j <= 3; ++j) s.iref(j) = 1;
  s.iwt(1) = 1;
  edat.eos(4) = s;
  neos_a = 1;
  iactive_eosa(1) = 1;
  fam::write_page_dialog(page(2));
  fit_tab(106, 1192, vexa_dialog_a::e_fc_eosa);
  const std::vector<std::string> boxes = boxes_of(log());
  ASSERT_GE(boxes.size(), 2u) << log();
  EXPECT_EQ(boxes[boxes.size() - 2].rfind("box \"Information Message\": Least Squares converged", 0),
            0u)
      << log();
  std::vector<reference_fits::datum> data;
  for (int i = 1; i <= dat.n; ++i)
    data.push_back({dat.eosd(i).p, dat.eosd(i).sigp, dat.eosd(i).cell(1), dat.eosd(i).sigcell(1)});
  const eos_type& e = edat.eos(4);
  const double chi2 = reference_fits::chi2_at(
      data,
      [](const reference_fits::datum& d, int, const std::vector<double>& a) {
        return reference_fits::bm3_pressure(d.x * d.x * d.x, a[0] * a[0] * a[0], a[1] / 3.0,
                                            a[2] / 3.0);
      },
      {e.params(1), e.params(2), e.params(3)}, 3);
  EXPECT_NEAR(e.wchi2, chi2, 0.005 * chi2);
}


// Stop pushed during a fit of 20,000 observations, in its third cycle (the
// dialog shows the progress before every 1024th observation, 20 times a
// cycle): the fit ends with the parameters of cycle 2 as its listing shows
// them, says so, and asks whether to keep them; Yes keeps them.
TEST_F(EosFit, StopKeepsTheParametersOfTheLastCycle) {
  const fs::path data = scratch_ / "bm3_many.dat";
  {
    std::ofstream out(data);
    out << "Title BM3 V0 100 K0 100 K' 4\nPScale GPa\nVScale A^3\nFormat P SIGP V SIGV\n" << std::fixed;
    for (int i = 0; i < 20000; ++i) {
      const double v = 100.0 - 10.0 * i / 20000.0;
      out << std::setprecision(6) << bm3_pressure(v, 100.0, 100.0, 4.0) << " 0.01 " << std::setprecision(5)
          << v << " 0.01\n";
    }
  }
  const fs::path shot = fs::path(KORVAN_GUI_SHOTS) / "korvan7_gui_working_fit.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);
  std::vector<std::string> steps =
      with(volume_set_steps(data, 103.0f, 80.0f, 5.0f), {"tick 117 1270 1", "tick 158 1066 1"});
  steps = with(steps, working_steps(42, shot));
  loop(with(steps, {"answer 1"}), {"answer 2"});
  const std::string seen = log();
  EXPECT_EQ(winkit::script_failures(), 0) << seen;
  EXPECT_EQ(progress_bar(seen), "2048 of 0..20000") << seen;
  EXPECT_NE(seen.find("169 1441 kind 1 state 1: Fit: cycle 3, 2048 of 20000 data"), std::string::npos) << seen;
  EXPECT_GT(png_size(shot).first, 0);
  const std::vector<std::string> boxes = boxes_of(seen);
  ASSERT_FALSE(boxes.empty()) << seen;
  EXPECT_EQ(boxes[boxes.size() - 2],
            "box \"Least-Squares Fitting Procedure\": Update the parameters? [default button 2]")
      << seen;
  // The listing: cycles 1 and 2, then the stop.
  std::string listing;
  for (int l = 1; l <= nlogline; ++l) listing += tarn::trim(wloglines(l)) + "\n";
  EXPECT_NE(listing.find(" RESULTS FROM CYCLE  2"), std::string::npos) << listing;
  EXPECT_EQ(listing.find(" RESULTS FROM CYCLE  3"), std::string::npos) << listing;
  const std::string cycle2 = listing.substr(listing.find(" RESULTS FROM CYCLE  2"));
  const eos_type& kept = edat.eos(1);
  for (int j = 1; j <= 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NE(cycle2.find(tarn::edit_f(kept.params(j), 16, 5)), std::string::npos) << cycle2;
  }
  EXPECT_NE(kept.params(1), 103.0f);
  EXPECT_GT(std::fabs(kept.params(2) - 100.0f), 1e-3f);
}

}  // namespace
