// Every command that calculates a volume at a state gives VCAL's volume
// there, to the digits it prints, or refuses the state as VCAL does: PROPS,
// PVCAL, TVCAL, PVFILE, PTGRID and ISOCHOR, over sets of every thermal
// model, with and without a Landau transition.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/cells/eoscells.hpp"
#include "console/data/eos_calcs.hpp"
#include "console_fixture.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::has;
using korvan_test::split_lines;
using tarn_eos::eos_type;

// A third-order Birch-Murnaghan set V0 43.67 cm^3/mol, K0 128 GPa, K' 4.6
// with the thermal model itherm and the transition itran (1: Landau P with
// Ptr 20 GPa; 2: Landau T with Ttr 800 K; 3: Landau PVT with Ttr 800 K +
// 50 K/GPa P), aL 1e-3 and betaL 0.5 in the low-symmetry phase.
eos_type agreement_set(int itherm, int itran) {
  eos_type e;
  tarn_eos::init_eos_type(e, std::nullopt, itherm);
  e.title = "agreement";
  e.pscale_name = "GPa";
  e.vscale_name = "cm^3/mol";
  e.imodel = 2;
  e.iorder = 3;
  e.params(1) = 43.67f;
  e.params(2) = 128.0f;
  e.params(3) = 4.6f;
  switch (itherm) {
    case 1:  // Berman
    case 3:  // Holland & Powell (1998)
      e.params(10) = 3.0e-5f;
      e.params(11) = itherm == 1 ? 1.0e-8f : 1.0e-4f;
      break;
    case 2:  // Fei
      e.params(10) = 3.0e-5f;
      e.params(11) = 1.0e-8f;
      e.params(12) = -0.1f;
      break;
    case 4:  // Kroll
    case 5:  // Salje
    case 6:  // Holland & Powell (2011) thermal pressure
      e.params(10) = 3.0e-5f;
      e.params(11) = itherm == 5 ? 300.0f : 500.0f;
      break;
    case 7:  // Mie-Grueneisen-Debye
    case 8:  // Einstein
      e.params(11) = 760.0f;
      e.params(13) = 7.0f;
      e.params(18) = 1.2f;
      e.params(19) = 1.5f;
      break;
    default:
      break;
  }
  e.itran = itran;
  if (itran > 0) {
    e.params(20) = 1.0f;
    e.params(21) = itran == 1 ? 20.0f : 800.0f;
    e.params(22) = itran == 3 ? 50.0f : 0.0f;
    e.params(24) = 1.0e-3f;
    e.params(25) = 0.5f;
  }
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

struct state {
  float p;
  float t;
  // The answer to "P and T", or to "P" alone for a set without thermal
  // model.
  std::string text(bool thermal = true) const {
    std::ostringstream s;
    s << p;
    if (thermal) s << ' ' << t;
    return s.str();
  }
};

// On both sides of each transition, and away from its pressure; at the
// reference temperature only for a set without thermal model.
std::vector<state> states_of(const eos_type& e) {
  const std::vector<state> all{{0.0f, 298.0f},  {10.0f, 298.0f}, {0.0f, 1000.0f},
                               {10.0f, 1000.0f}, {30.0f, 298.0f}, {30.0f, 1000.0f}};
  if (e.itherm != 0) return all;
  std::vector<state> at_tref;
  for (const state& s : all)
    if (s.t == 298.0f) at_tref.push_back(s);
  return at_tref;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The number of decimals a value was printed with.
int decimals(const std::string& text) {
  const std::size_t dot = text.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// A printed number; NaN for a text that is not one.
double number(const std::string& text) {
  std::istringstream in(text);
  double x = 0.0;
  in >> x;
  return in && in.eof() ? x : std::nan("");
}

// The volumes one command printed, one per state (none where it refused).
using volumes = std::vector<std::optional<std::string>>;

class CommandAgreement : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = enter_work_dir("agreement");
  }

  std::vector<std::string> run(const std::vector<std::string>& typed,
                               const std::function<void()>& command) {
    type(typed);
    try {
      command();
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "the command asked for more answers";
    }
    return screen_lines();
  }

  // The first row of the first table of a calc file: its volume, or none
  // when the row is an error line.
  std::optional<std::string> first_row_volume(const std::string& name) {
    const std::vector<std::string> lines = split_lines(korvan_test::read_all(dir_ / name));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].rfind(" Press   Temp", 0) != 0) continue;
      const std::vector<std::string> w = words_of(lines[i + 1]);
      if (w.size() < 3 || w[2] == ":") return std::nullopt;
      return w[2];
    }
    ADD_FAILURE() << "no table in " << name;
    return std::nullopt;
  }

  // Each command on the states in turn (public, so that the test can
  // name them in its table).
 public:
  volumes vcal(eos_type e) {
    std::vector<std::string> typed{"N"};
    for (const state& s : states_) typed.push_back(s.text(e.itherm != 0));
    typed.push_back("");
    const std::vector<std::string> lines = run(typed, [&] { korvan_data::run_get_volume(e); });
    volumes v;
    for (const auto& l : lines) {
      if (has(l, "(<cr> TO EXIT) :") && v.size() < states_.size()) v.emplace_back();
      if (has(l, "VOLUME AT PRESSURE =") && !v.empty()) v.back() = words_of(l).back();
    }
    return v;
  }

  volumes props(eos_type e) {
    std::vector<std::string> typed{""};
    for (const state& s : states_) typed.push_back(s.text(e.itherm != 0));
    typed.push_back("");
    const std::vector<std::string> lines = run(typed, [&] { korvan_data::get_props(e); });
    volumes v;
    for (const auto& l : lines) {
      if (has(l, "(<cr> TO EXIT) :") && v.size() < states_.size()) v.emplace_back();
      const std::vector<std::string> w = words_of(l);
      if (!v.empty() && w.size() > 2 && w[0] == "V" && w[2] == "esd") v.back() = w[1];
    }
    return v;
  }

  volumes pvcal(eos_type e) {
    volumes v;
    for (const state& s : states_) {
      const std::string name = "pv" + std::to_string(v.size()) + ".cal";
      fs::remove(dir_ / name);
      pending(name);
      std::ostringstream limits;
      limits << s.p << ',' << s.p + 1.0f << ",1";
      run({"N", limits.str(), std::to_string(s.t), ""}, [&] { korvan_data::pvcal(e); });
      v.push_back(first_row_volume(name));
    }
    return v;
  }

  volumes tvcal(eos_type e) {
    volumes v;
    for (const state& s : states_) {
      const std::string name = "tv" + std::to_string(v.size()) + ".cal";
      fs::remove(dir_ / name);
      pending(name);
      std::ostringstream limits;
      limits << s.t << ',' << s.t + 100.0f << ",100";
      run({"N", limits.str(), std::to_string(s.p), ""}, [&] { korvan_data::tvcal(e); });
      v.push_back(first_row_volume(name));
    }
    return v;
  }

  volumes pvfile(eos_type e) {
    std::string points;
    for (const state& s : states_) points += s.text() + "\n";
    korvan_test::write_all(dir_ / "points.dat", points);
    fs::remove(dir_ / "points.cal");
    run({"", "", "points.dat", "Y", "K", "points.cal"}, [&] { korvan_data::pvcal_list(e); });
    const std::vector<std::string> lines = split_lines(korvan_test::read_all(dir_ / "points.cal"));
    volumes v;
    bool in_table = false;
    for (const auto& l : lines) {
      if (l.rfind(" Press   Temp", 0) == 0) in_table = true;
      const std::vector<std::string> w = words_of(l);
      if (!in_table || w.size() < 3 || v.size() == states_.size()) continue;
      // A row, or the error line of a point: P, T and a colon.
      if (w[2] == ":") v.emplace_back();
      else if (w[0] != "Press" && w[0][0] != '*') v.emplace_back(w[2]);
    }
    return v;
  }

  // The grid of volumes over a single pressure and temperature, unsaved.
  volumes ptgrid(eos_type e) {
    volumes v;
    for (const state& s : states_) {
      std::ostringstream pl, tl;
      pl << s.p << ',' << s.p + 1.0f << ",1";
      tl << s.t << ',' << s.t + 100.0f << ",100";
      const std::vector<std::string> lines =
          run({"", "1", pl.str(), tl.str(), "N", ""}, [&] { korvan_data::run_ptgrid(e); });
      const bool failed = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return has(l, "The EoS is not valid at some PT conditions");
      });
      std::optional<std::string> found;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> w = words_of(lines[i]);
        // A grid row: its pressure with a colon ("10.00:"), then a value
        // per temperature.
        if (w.size() >= 2 && w[0].back() == ':' && w[0].find('.') != std::string::npos) {
          found = w[1];
          break;
        }
      }
      // A failed point reads 0 in the grid: only a grid without failures
      // is compared.
      v.push_back(failed ? std::nullopt : found);
    }
    return v;
  }

  // ISOCHOR from the state, over T to T + 100 K: the volume of the isochor.
  volumes isochor(eos_type e) {
    volumes v;
    for (const state& s : states_) {
      std::ostringstream tl;
      tl << s.t << ',' << s.t + 100.0f << ",100";
      const std::vector<std::string> lines =
          run({"N", "N", std::to_string(s.p), std::to_string(s.t), tl.str(), "N", ""},
              [&] { eoscells::run_isochor(e); });
      std::optional<std::string> found;
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!has(lines[i], "        Pressure esd(P)  Temp(")) continue;
        const std::vector<std::string> w = words_of(lines[i + 1]);
        if (w.size() == 7) found = w[3];
        break;
      }
      v.push_back(found);
    }
    return v;
  }

 protected:
  fs::path dir_;
  std::vector<state> states_;
};

TEST_F(CommandAgreement, EveryCommandGivesTheVolumeOfVcalOrRefusesWithIt) {
  using command = volumes (CommandAgreement::*)(eos_type);
  const struct {
    const char* name;
    command run;
  } commands[] = {{"PROPS", &CommandAgreement::props},   {"PVCAL", &CommandAgreement::pvcal},
                  {"TVCAL", &CommandAgreement::tvcal},   {"PVFILE", &CommandAgreement::pvfile},
                  {"PTGRID", &CommandAgreement::ptgrid}, {"ISOCHOR", &CommandAgreement::isochor}};
  for (int itherm = 0; itherm <= 8; ++itherm) {
    for (int itran = 0; itran <= 3; ++itran) {
      if (itherm == 0 && itran >= 2) continue;  // no temperature to cross
      SCOPED_TRACE("thermal model " + std::to_string(itherm) + ", transition " +
                   std::to_string(itran));
      const eos_type e = agreement_set(itherm, itran);
      states_ = states_of(e);
      const volumes reference = vcal(e);
      ASSERT_EQ(reference.size(), states_.size());
      int found = 0;
      for (const auto& v : reference) found += v.has_value();
      EXPECT_GE(2 * found, static_cast<int>(states_.size())) << "VCAL computes too few of the states";
      for (const auto& c : commands) {
        // Without a thermal model there is no T-V table, P-T grid or isochor.
        const bool in_t = c.run == &CommandAgreement::tvcal || c.run == &CommandAgreement::ptgrid ||
                          c.run == &CommandAgreement::isochor;
        if (itherm == 0 && in_t) continue;
        SCOPED_TRACE(c.name);
        const volumes got = (this->*c.run)(e);
        ASSERT_EQ(got.size(), states_.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
          SCOPED_TRACE("P T = " + states_[i].text());
          EXPECT_EQ(got[i].has_value(), reference[i].has_value())
              << (got[i] ? "computed " + *got[i] : "refused") << ", VCAL "
              << (reference[i] ? "computed " + *reference[i] : "refused");
          if (!got[i] || !reference[i]) continue;
          const int d = std::min(decimals(*got[i]), decimals(*reference[i]));
          EXPECT_NEAR(number(*got[i]), number(*reference[i]), 0.51 * std::pow(10.0, -d))
              << *got[i] << " against VCAL's " << *reference[i];
        }
      }
    }
  }
}

}  // namespace
