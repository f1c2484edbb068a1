// Time of one fill of the Data tab (write_data_dialog: the grid's columns,
// rows, row labels and values, the sort menu) for a pressure-volume file of
// 10,000 and of 100,000 observations, loaded by the program's own data-file
// loader, and the loader's own time for such a file; and the whole path a
// user waits for, from Open to the Data tab drawn: the Open command (its
// file chooser answered by the kit's script hook, the file read, the pages
// written), then the Data tab chosen as a click on its tab does, and the
// main loop's messages and the X events answered until none is left.
// The keyboard in the grid: one Down key in a value cell of a file of 1,000
// and of 100,000 rows, and the memory that the first click into a cell
// adds.  Needs an X display (Xvfb serves): the program's start makes its
// main window and the tab's grid.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "eos/eos_data.hpp"
#include "kit/kit_script.hpp"
#include "kit/winteracter.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"
#include "gui_loop.hpp"
#include "statistics.hpp"

namespace {

std::filesystem::path folder;

// A file of n observations "P SIGP V SIGV", written once.
std::filesystem::path rows_file(int n) {
  const std::filesystem::path file = folder / ("rows_" + std::to_string(n) + ".dat");
  if (!std::filesystem::exists(file)) {
    FILE* out = std::fopen(file.c_str(), "w");
    std::fprintf(out, "Title benchmark\nFormat P SIGP V SIGV\n");
    for (int i = 1; i <= n; ++i) std::fprintf(out, "%.4f 0.01 %.3f 0.02\n", 1.0e-4 * i, 100.0 - 1.0e-4 * i);
    std::fclose(out);
  }
  return file;
}

// The file of n observations loaded as Open does.
void load_rows(int n) { vexa_procedures::load_datafile(rows_file(n).string()); }

// The process's resident memory, in bytes.
double resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE* in = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(in, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(in);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The row of the last cell entered in the Data grid, from the field-changed
// messages the loop answers (0: none entered).
int entered_row = 0;

void note_entered_row() {
  using namespace vexa_parameters;
  if (evento == winkit::FieldChanged && mensaje.win == resid::id_data &&
      mensaje.value1 == resid::id_data_grid && mensaje.y > 0)
    entered_row = mensaje.y / 1024;
}

// One Down key in the grid of the Data tab, pressed by XTest in the editor
// of a group cell and answered (the move's message, the matrix's scroll and
// redraw) until the loop is idle; real time, the X server's share counts.
// The file is opened and its tab shown, then a click into the group cell
// of row 1 (the value cells are read-only): the counter click_MB is what that click added to the
// resident memory.  Each iteration is one key, from row 1 downwards; the run
// fails unless every key moved one row down.
void BM_DataTabDownKey(benchmark::State& state) {
  const std::filesystem::path file = rows_file(static_cast<int>(state.range(0)));
  const std::filesystem::path open_steps = folder / "open.txt", tab_steps = folder / "to_data_tab.txt",
                              click = folder / "click.txt", down = folder / "down.txt";
  std::ofstream(open_steps) << "answer " << file.string() << "\n";
  // The Volume tab first: the Data tab entered again is filled afresh.
  std::ofstream(tab_steps) << "tab 111 1011 117\ntab 111 1011 119\n";
  winkit::script_load(open_steps.string());
  vexa_mproc::em_open();
  korvan_bench::run_until_idle();
  std::ofstream(click) << "clickcell 119 1026 2 1\n";
  std::ofstream(down) << "keys Down\n";
  winkit::script_load(tab_steps.string());
  korvan_bench::run_until_idle(note_entered_row);
  const double before = resident_bytes();
  entered_row = 0;
  winkit::script_load(click.string());
  korvan_bench::run_until_idle(note_entered_row);
  const double clicked = resident_bytes();
  bool moved = entered_row == 1;
  int row = 1;
  for (auto _ : state) {
    winkit::script_load(down.string());
    const auto start = std::chrono::steady_clock::now();
    korvan_bench::run_until_idle(note_entered_row);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    moved = moved && entered_row == ++row;
  }
  state.counters["click_MB"] = (clicked - before) / 1.0e6;
  if (!moved) state.SkipWithError("a key did not move the current cell one row down");
}
BENCHMARK(BM_DataTabDownKey)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DataTabFill(benchmark::State& state) {
  load_rows(static_cast<int>(state.range(0)));
  for (auto _ : state) vexa_dialog_data::write_data_dialog();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DataTabFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The data-file loader alone (the file read into the state, the data mode,
// the reference values), for comparison with the fill.
void BM_OpenDataFile(benchmark::State& state) {
  for (auto _ : state) load_rows(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_OpenDataFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the start of Open to the Data tab drawn, as a user meets it: the
// Open command, its file chooser answered with the file by the script hook,
// the loop run until nothing is left, then a click on the Data tab (the
// kit's tab step, through the tab's own callback) and the loop run until
// the grid is drawn.  Real time: the X server's share counts.  The counters
// open_ms and tab_ms split the mean into the two parts.
void BM_OpenToDataTab(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const std::filesystem::path file = rows_file(static_cast<int>(state.range(0)));
  const std::filesystem::path open_steps = folder / "open.txt", tab_steps = folder / "data_tab.txt";
  std::ofstream(open_steps) << "answer " << file.string() << "\n";
  std::ofstream(tab_steps) << "tab 111 1011 119\n";
  korvan_bench::run_until_idle();
  double open_s = 0.0, tab_s = 0.0;
  for (auto _ : state) {
    winkit::script_load(open_steps.string());
    const auto start = clock::now();
    vexa_mproc::em_open();
    korvan_bench::run_until_idle();
    const auto opened = clock::now();
    winkit::script_load(tab_steps.string());
    korvan_bench::run_until_idle();
    const auto shown = clock::now();
    open_s += std::chrono::duration<double>(opened - start).count();
    tab_s += std::chrono::duration<double>(shown - opened).count();
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["open_ms"] = 1000.0 * open_s / runs;
  state.counters["tab_ms"] = 1000.0 * tab_s / runs;
  // The run counts only if the file was opened and its Data tab is shown
  // with a row for each observation.
  int tab = 0;
  winkit::WDialogSelect(resid::id_main);
  winkit::WDialogGetTab(resid::id_main_tab, tab);
  winkit::WDialogSelect(resid::id_data);
  if (winkit::script_log().find("refused") != std::string::npos || vexa_parameters::dat.n != state.range(0) ||
      tab != resid::id_data || winkit::WInfoGrid(resid::id_data_grid, 3) != state.range(0))
    state.SkipWithError("the file was not opened or its Data tab not shown");
}
BENCHMARK(BM_OpenToDataTab)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", korvan_bench::minimum);

// The file chooser of Open alone, cancelled: the share of the case above
// that is the chooser's and not the path's.
void BM_OpenChooserCancelled(benchmark::State& state) {
  const std::filesystem::path steps = folder / "open_cancelled.txt";
  std::ofstream(steps) << "answer cancel\n";
  korvan_bench::run_until_idle();
  for (auto _ : state) {
    winkit::script_load(steps.string());
    const auto start = std::chrono::steady_clock::now();
    vexa_mproc::em_open();
    korvan_bench::run_until_idle();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
  }
}
BENCHMARK(BM_OpenChooserCancelled)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The program's own catalogue and state, settings in a folder of this run.
  folder = std::filesystem::temp_directory_path() / ("data_tab_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("HOME", folder.c_str(), 1);
  setenv("KORVAN7", folder.c_str(), 1);
  // The script hook's watchdog ends a run after 60 s by default.
  setenv("KORVAN_GUI_WATCHDOG", "3600", 1);
  vexa_mproc::start_program();
  // The messages the main loop takes, as it enables them when it starts.
  winkit::WMessageEnable(winkit::FieldChanged, 1);
  winkit::WMessageEnable(winkit::TabChanged, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  winkit::WindowClose();
  std::filesystem::remove_all(folder);
  return 0;
}
