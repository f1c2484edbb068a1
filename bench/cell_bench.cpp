// Time per point of the CELL sub-menu's PROPS of a general direction against
// PVCAL of the same direction, for an orthorhombic cell set whose three axes
// are linear BM3 + Holland-Powell thermal-pressure sets.  Each case runs the
// command itself (execute_cell) on typed answers and discards the screen:
// PROPS of [1 2 3] is given 10,000 P,T answers (1000 pressures from 0 to 9.99
// GPa at each of ten temperatures from 300 to 750 K); PVCAL of [1 2 3] writes
// the same states as ten tables of 1000 pressures, into a file in a scratch
// folder.  The counters per_point (CPU time of one answer or one row) and
// sys_per_point (the system part of it, from getrusage) are given for each
// case; at the end the program prints PROPS's CPU time per point as a multiple
// of PVCAL's in the same run (the least over the repetitions of each case).  A
// run whose command refuses a state, or writes fewer rows than asked, is
// reported and makes the program exit non-zero.  With KORVAN_BENCH_TRANSCRIPT
// naming a file, the screen of the first PROPS pass (the answers' properties)
// is written there, so that two builds' outputs can be compared.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/cells/cells_console.hpp"
#include "console/shell/console_io.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_init.hpp"
#include "eos_sets.hpp"
#include "numerics/float_mode.hpp"
#include "numerics/fortran_format.hpp"
#include "statistics.hpp"

namespace {

constexpr int n_points = 10000;

struct input_ended {};

// An orthorhombic cell: a, b and c linear BM3 + HP sets of different
// lengths and moduli.
tarn_eos::eos_cell_type orthorhombic_hp() {
  tarn_eos::eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = "ORTHORHOMBIC";
  const char* const names[] = {"a", "b", "c"};
  for (int i = 1; i <= 3; ++i) {
    tarn_eos::eos_type e = eos_sets::make_set(2, 3, 6, true);
    e.title = std::string("axis ") + names[i - 1];
    e.direction = names[i - 1];
    e.params(1) = 4.0f + static_cast<float>(i);
    e.params(2) = 400.0f + 80.0f * static_cast<float>(i);
    cell.eos(i) = e;
  }
  tarn_eos::set_cell_types(cell);
  return cell;
}

// The states of the PVCAL tables below, in their order.
std::string props_answers() {
  std::string text = "[1 2 3]\n";
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 1000; ++i)
      text += tarn::fformat("(F6.2,F8.1)", {0.01f * static_cast<float>(i),
                                            300.0f + 50.0f * static_cast<float>(j)}) +
              "\n";
  return text + "\nX\n";
}

std::string pvcal_answers(const std::string& file) {
  std::string text = "[1 2 3]\n" + file + "\n0 9.99 0.01\n";
  for (int j = 0; j < 10; ++j)
    text += tarn::fformat("(F8.1)", {300.0f + 50.0f * static_cast<float>(j)}) + "\n";
  return text + "\nX\n";
}

bool any_failed = false;

double system_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) +
         1.0e-6 * static_cast<double>(usage.ru_stime.tv_usec);
}

// A stream buffer that takes every character and keeps none.
struct discard_buffer : std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Runs CELL command number `command` on the answers; the screen text, or
// nothing when the screen is discarded.
std::string run_command(int command, const std::string& answers, bool keep_screen = true) {
  std::istringstream typed(answers);
  std::ostringstream shown;
  discard_buffer discarded;
  std::ostream nowhere(&discarded);
  tov_console::keyboard = &typed;
  tov_console::screen = keep_screen ? static_cast<std::ostream*>(&shown) : &nowhere;
  try {
    cells_console::execute_cell(command);
  } catch (const input_ended&) {
    any_failed = true;
  }
  return shown.str();
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

void per_point(benchmark::State& state, double system) {
  state.counters["per_point"] = benchmark::Counter(
      n_points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["sys_per_point"] =
      benchmark::Counter(system / static_cast<double>(n_points) /
                         static_cast<double>(state.iterations()));
}

void bm_props(benchmark::State& state) {
  const std::string answers = props_answers();
  const std::string first = run_command(11, answers);
  if (const char* path = std::getenv("KORVAN_BENCH_TRANSCRIPT")) {
    std::ofstream out(path, std::ios::binary);
    out << first;
  }
  if (count(first, "The parameter values") != n_points || count(first, "Error") != 0) {
    any_failed = true;
    state.SkipWithError("PROPS refused a state");
    return;
  }
  const double start = system_seconds();
  for (auto _ : state) benchmark::DoNotOptimize(run_command(11, answers, false));
  per_point(state, system_seconds() - start);
}

void bm_pvcal(benchmark::State& state, const std::string* file) {
  const std::string answers = pvcal_answers(*file);
  std::filesystem::remove(*file);
  const std::string first = run_command(13, answers);
  if (count(first, "  1000 DATA WRITTEN") != 10 || count(first, "generated errors") != 0) {
    any_failed = true;
    state.SkipWithError("PVCAL did not write 10 tables of 1000 rows");
    return;
  }
  const double start = system_seconds();
  for (auto _ : state) {
    std::filesystem::remove(*file);
    benchmark::DoNotOptimize(run_command(13, answers, false));
  }
  per_point(state, system_seconds() - start);
}

}  // namespace

int main(int argc, char** argv) {
  tarn::set_flush_to_zero();
  tov_console::end_of_input = [] { throw input_ended{}; };
  cells_console::firstcall = false;
  cells_console::cell_eos = orthorhombic_hp();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cell_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  static const std::string file = (folder / "pvcal.cal").string();

  benchmark::RegisterBenchmark("props_123/orthoHP", bm_props)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("pvcal_123/orthoHP", bm_pvcal, &file)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  korvan_bench::least_time_reporter reporter(n_points);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);

  const auto props = reporter.least.find("props_123/orthoHP");
  const auto pvcal = reporter.least.find("pvcal_123/orthoHP");
  if (props != reporter.least.end() && pvcal != reporter.least.end() && pvcal->second > 0.0)
    std::printf("\nPROPS [1 2 3]: %.1f us a point, %.2f x a PVCAL row (%.1f us)\n",
                props->second * 1.0e6, props->second / pvcal->second, pvcal->second * 1.0e6);
  return any_failed ? 1 : 0;
}
