// Time of one fill of the Data tab (write_data_dialog: the grid's columns,
// rows, row labels and values, the sort menu) for a pressure-volume file of
// 10,000 and of 100,000 observations, loaded by the program's own data-file
// loader, and the loader's own time for such a file.  Needs an X display
// (Xvfb serves): the program's start makes its main window and the tab's
// grid.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "eos/eos_data.hpp"
#include "kit/winteracter.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace {

std::filesystem::path folder;

// A file of n observations "P SIGP V SIGV", loaded as Open does.
void load_rows(int n) {
  const std::filesystem::path file = folder / ("rows_" + std::to_string(n) + ".dat");
  if (!std::filesystem::exists(file)) {
    FILE* out = std::fopen(file.c_str(), "w");
    std::fprintf(out, "Title benchmark\nFormat P SIGP V SIGV\n");
    for (int i = 1; i <= n; ++i) std::fprintf(out, "%.4f 0.01 %.3f 0.02\n", 1.0e-4 * i, 100.0 - 1.0e-4 * i);
    std::fclose(out);
  }
  vexa_procedures::load_datafile(file.string());
}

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

}  // namespace

int main(int argc, char** argv) {
  // The program's own catalogue and state, settings in a folder of this run.
  folder = std::filesystem::temp_directory_path() / ("data_tab_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("HOME", folder.c_str(), 1);
  setenv("KORVAN7", folder.c_str(), 1);
  vexa_mproc::start_program();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  winkit::WindowClose();
  std::filesystem::remove_all(folder);
  return 0;
}
