// Time of one redraw of a Volume chart by the plot module: plotting_graph
// of 1000 observations in two groups (markers with error bars in P and V),
// three active BM3 sets drawn as curves, five isotherms, keys and axis
// titles, drawn by the kit through cairo into an off-screen image of the
// plot pane's size (the kit's hard copy to a BMP image, written to
// /dev/null): the program's start makes its main window, which gives the
// pane's size, and nothing is drawn on screen.  Needs an X display (Xvfb
// serves).  The isotherms of sets without a thermal model lie on their
// curves, but are drawn as curves of their own.  The same chart drawn by
// matplotlib's Agg backend is timed by redraw_matplotlib.py.
//
// A change of the chart of 100,000 observations through the program's
// message loop (the X-axis item chosen on the Volume page, as a user
// chooses it): the time until the loop is idle again, and the drawings of
// the pane it made, counted by the kit's log (one clear of the pane starts
// each), which must be one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "eos_sets.hpp"
#include "fit/vexa_plot.hpp"
#include "independent_fit.hpp"
#include "kit/kit_script.hpp"
#include "kit/winteracter.hpp"
#include "shell/vexa_isothermals.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"
#include "gui_loop.hpp"
#include "statistics.hpp"

namespace {

using namespace vexa_parameters;
namespace vp = vexa_plot;

constexpr int per_group = 500;

// The Volume page's chart state: two groups of 500 points along two of the
// sets, three active sets, five isotherms, keys shown.
void set_chart() {
  vp::init_main_graph();
  i_plot = 1;
  plot_active(1) = true;
  plot_data_v = plot_eos_v = 1;
  histog = false;
  i_axis_x = 1;
  i_axis_y = 7;
  c_axis_x = "Pressure";
  c_axis_y = "Volume";
  dat_grp(1, 1) = dat_grp(1, 2) = 1;
  xx = yy = sx = sy = dmatrix<float>(per_group, 5);
  npoints.fill(0);
  for (int g = 1; g <= 2; ++g) {
    npoints(1, g) = per_group;
    const double v0 = g == 1 ? 100.0 : 105.0, k0 = g == 1 ? 100.0 : 120.0, kp = g == 1 ? 4.0 : 4.5;
    for (int i = 1; i <= per_group; ++i) {
      const double v = v0 * (1.0 - 0.3 * i / per_group);
      xx(i, g) = static_cast<float>(independent_fit::bm3_pressure(v, v0, k0, kp));
      yy(i, g) = static_cast<float>(v);
      sx(i, g) = 0.2f;
      sy(i, g) = 0.1f;
    }
  }
  for (int k = 1; k <= 5; ++k) genpref(k).xscale_user = genpref(k).yscale_user = false;
  edat.eos(1) = bm3(100.0f, 100.0f, 4.0f);
  edat.eos(2) = bm3(105.0f, 120.0f, 4.5f);
  edat.eos(3) = bm3(95.0f, 90.0f, 4.0f);
  iactive_eosv = {{1, 1, 1}};
  vexa_isothermals::pref_isothermals_default();
  for (int k = 1; k <= 5; ++k) {
    isoth_t(k, 1) = 500.0f + 200.0f * static_cast<float>(k);
    isoth_e(k, 1) = 1 + (k - 1) % 3;
  }
  iactive_key(1) = 1;
  keypref(1, 1).label = "Group 1";
  keypref(2, 1).label = "Group 2";
  for (int e = 1; e <= 3; ++e) keypref(5 + e, 1).label = "EoS " + std::to_string(e);
}

void BM_VolumeChartRedraw(benchmark::State& state) {
  winkit::IGrHardCopySelect(1, 6);
  winkit::IGrHardCopyOptions(26, 1);  // BMP: the image itself, no compression
  for (auto _ : state) {
    winkit::IGrHardCopy("/dev/null");
    vp::plotting_graph();
    winkit::IGrHardCopy("S");
  }
}
BENCHMARK(BM_VolumeChartRedraw)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", korvan_bench::minimum);

std::filesystem::path home;

// The steps played through the loop until it is idle.
void play(const std::string& steps) {
  const std::filesystem::path file = home / "steps.txt";
  std::ofstream(file) << steps;
  winkit::script_load(file.string());
  korvan_bench::run_until_idle();
}

int clears(const std::string& log) {
  int n = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) n += line == "clear";
  return n;
}

// A file of 100,000 P-V observations opened, the Volume page's data shown;
// each iteration chooses the other X-axis item (Volume, Pressure).
void BM_ChartChange100k(benchmark::State& state) {
  const std::filesystem::path data = home / "many.dat";
  {
    FILE* out = std::fopen(data.c_str(), "w");
    std::fprintf(out, "Title benchmark\nFormat P SIGP V SIGV\n");
    for (int i = 1; i <= 100000; ++i)
      std::fprintf(out, "%.5f 0.01 %.4f 0.02\n", 1.0e-4 * i, 100.0 - 1.0e-4 * i);
    std::fclose(out);
  }
  {
    const std::filesystem::path file = home / "open.txt";
    // The sets of the chart above are dropped (Discard), then the file chosen.
    std::ofstream(file) << "answer 2\nanswer " << data.string() << "\n";
    winkit::script_load(file.string());
    vexa_mproc::em_open();
    korvan_bench::run_until_idle();
  }
  play("tab 111 1011 117\ntick 117 1021 1\n");
  const bool shown = dat.n == 100000 && plot_active(1);
  int most = 0, least = 1 << 30, item = 4;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    play("choose 117 1198 " + std::to_string(item) + "\n");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    const int drawn = clears(winkit::script_log());
    most = std::max(most, drawn);
    least = std::min(least, drawn);
    item = item == 4 ? 1 : 4;
  }
  state.counters["drawings"] = most;
  if (!shown || most != 1 || least != 1) state.SkipWithError("a change did not draw the chart exactly once");
}
BENCHMARK(BM_ChartChange100k)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The program's own catalogue and state, settings in a folder of this run.
  home = std::filesystem::temp_directory_path() / ("redraw_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("KORVAN7", home.c_str(), 1);
  setenv("KORVAN_GUI_WATCHDOG", "3600", 1);
  vexa_mproc::start_program();
  winkit::WMessageEnable(winkit::FieldChanged, 1);
  winkit::WMessageEnable(winkit::TabChanged, 1);
  set_chart();
  // REDRAW_BENCH_PNG=file: the chart drawn once into a PNG, to look at.
  if (const char* png = std::getenv("REDRAW_BENCH_PNG")) {
    winkit::IGrHardCopySelect(1, 6);
    winkit::IGrHardCopyOptions(26, 3);
    winkit::IGrHardCopy(png);
    vp::plotting_graph();
    winkit::IGrHardCopy("S");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  winkit::WindowClose();
  std::filesystem::remove_all(home);
  return 0;
}
