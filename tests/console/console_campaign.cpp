// A campaign of random hostile sessions of korvan7c: real commands from
// several starting states (sets, data, CELL, STRAIN, ISOMEKE, HOSTINC,
// MPHASE, EDIT) mixed with hostile answers (empty lines, "/", long lines,
// numbers beyond a float, NaN, Inf, the most negative int, control bytes,
// CR LF, Latin-1, long names, folders and devices), a third of the sessions
// cut off in the middle of a line.  A session fails when the program dies
// of a signal, hangs, takes more than 512 MB, or its output holds a
// sanitizer report.
//
//     console_campaign SESSIONS SEED
//
// Session i of seed s is the same text on every run: a failure names both
// and keeps its input, so that it repeats alone with
//     korvan7c < campaign_failure_s_i.txt
// run in a folder holding the example files.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The starting states: the lines that reach them.
const std::vector<std::string> starts = {
    "",
    "LOAD\nbm3_example.eos\n",
    "LOAD\nphases_ab.eos\n1\n",
    "READ\nMgO_PVT_Dewaele2000.dat\n",
    "READ\nMgO_PVT_Dewaele2000.dat\nLOAD\nbm3_example.eos\nFIT\n",
    "CELL\nLOAD cubic_a.eos\n",
    "CELL\nLOAD\ncubic_a.eos\nCALC\n",
    "STRAIN\nREAD two_cells.dat\n",
    "ISOMEKE\nLOAD\nhost.eos\nLOAD\ninclusion.eos\n",
    "ISOMEKE\nLOAD host.eos\nLOAD inclusion.eos\nISOCAL\n",
    "HOSTINC\nLOAD\nhost.eos\n",
    "MPHASE\nLOAD\nphases_ab.eos\n\n",
    "MPHASE\nLOAD\nphases_ab.eos\n\nMIXPROPS\n",
    "READ\nMgO_PVT_Dewaele2000.dat\nEDIT\n",
    "READ\nMgO_PVT_Dewaele2000.dat\nUSE\n",
    "INPUT\n",
    "LOAD\nbm3_example.eos\nSAVE\n",
};

// Commands of the main menu and the sub-menus (no SYS, CD or DIR: a
// session runs no shell commands).
const std::vector<std::string> commands = {
    "INPUT", "PARAMS", "PROPS", "PCALC", "PVCAL", "TVCAL", "DP", "READ", "LIST", "SELECT",
    "FFCON", "LOG", "FIT", "USE", "OMIT", "SORT", "ISOMEKE", "LOAD", "SAVE", "CONF",
    "ISOCHOR", "TCAL", "EDIT", "PSCALE", "WRITE", "VCAL", "TSCALE", "IMPORT", "MODE", "VSCALE",
    "MPHASE", "KFIT", "GROUP", "PTGRID", "TEST", "VDP", "PVFILE", "CELL", "STRAIN", "HOSTINC",
    "PTHERMAL", "CLEAR", "CALC", "CELLCAL", "TENSOR", "EQUI", "ISORATIO", "CRYST", "ISOCAL",
    "PINC", "PTRAP", "GRIDP", "MIXPROPS", "MIXVCAL", "MIXCHOR", "MIXMEKE", "PTTRAP", "EPTH",
    "STOICH", "SOLN", "SETVF", "DOCUMENT", "EXIT", "HELP", "X", "RECORD", "END", "TIME"};

// Answers a careless or hostile user types.
std::vector<std::string> hostile_answers() {
  return {"", "/", std::string(100000, '9'), "1e39", "1e-45", "NaN", "Inf", "-Inf", "-0",
          "2147483648", "-2147483648", "1,-2147483648", "4,-2147483647", std::string("\x01\x02\x1b[0m\x7f"),
          "5 298\r", "\xe9t\xe9 \xfc", std::string(300, 'n'), "/dev/full", "/dev/zero", "/tmp",
          "0 10 0", "0 10 -1", "1 -1e6", "1 -100", "-200 300", "1e30 300", "1e20 0 0",
          "1e-19 0 0", "1e38", "Y", "N", "y", "n", "1", "2", "3", "0", "-1", "all", "a", "b", "c",
          "V", "P", "T", "[1 0 0]", "(1 1 0)", "300 400 50", "0 10 5", "300,300,1", "1 298",
          ", 300", "5", "phases_ab.eos", "bm3_example.eos", "MgO_PVT_Dewaele2000.dat", "out",
          "x"};
}

// A random line: a command or an answer, sometimes a number.
std::string random_line(std::mt19937& rng, const std::vector<std::string>& answers) {
  const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
  if (kind < 4) return commands[std::uniform_int_distribution<std::size_t>(0, commands.size() - 1)(rng)];
  if (kind < 9) return answers[std::uniform_int_distribution<std::size_t>(0, answers.size() - 1)(rng)];
  std::ostringstream number;
  number << std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng);
  return number.str();
}

std::string session_text(unsigned seed, int session, const std::vector<std::string>& answers) {
  std::mt19937 rng(seed * 1000003u + static_cast<unsigned>(session));
  std::string text = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(rng)];
  const int lines = std::uniform_int_distribution<int>(5, 40)(rng);
  for (int i = 0; i < lines; ++i) text += random_line(rng, answers) + "\n";
  // A third of the sessions end in the middle of a line.
  if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) text += "1 2";
  return text;
}

struct outcome {
  bool failed = false;
  std::string why;
};

// Runs the program in the folder on the input; kills it after the wall
// time.
outcome run_session(const std::string& program, const fs::path& dir, const fs::path& input,
                    const fs::path& output) {
  const pid_t pid = fork();
  if (pid < 0) return {true, "fork failed"};
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("HOME", (dir / "home").c_str(), 1);
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    rlimit cpu{60, 60};
    setrlimit(RLIMIT_CPU, &cpu);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  rusage usage{};
  while (true) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      return {true, "no end within 60 s"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status)) return {true, "ended by signal " + std::to_string(WTERMSIG(status))};
  if (usage.ru_maxrss > 512L * 1024L)
    return {true, "took " + std::to_string(usage.ru_maxrss / 1024) + " MB"};
  std::ifstream shown(output, std::ios::binary);
  std::stringstream all;
  all << shown.rdbuf();
  const std::string text = all.str();
  for (const char* report : {"runtime error:", "AddressSanitizer", "LeakSanitizer", "Sanitizer:"})
    if (text.find(report) != std::string::npos) return {true, std::string("output holds \"") + report + "\""};
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const int sessions = argc > 1 ? std::atoi(argv[1]) : 100;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
  const std::string program = KORVAN7C;
  const fs::path examples = KORVAN_EXAMPLES;
  const std::vector<std::string> answers = hostile_answers();

  std::string scratch_name = (fs::temp_directory_path() / "korvan_campaign_XXXXXX").string();
  if (mkdtemp(scratch_name.data()) == nullptr) {
    std::cerr << "console_campaign: no scratch folder\n";
    return 2;
  }
  const fs::path scratch = scratch_name;
  int failures = 0;
  for (int i = 0; i < sessions; ++i) {
    // Each session in a fresh folder with copies of the example files (a
    // session may overwrite what it finds) and a HOME of its own.
    const fs::path dir = scratch / ("s" + std::to_string(i));
    fs::create_directories(dir / "home");
    for (const auto& e : fs::directory_iterator(examples))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    const fs::path input = scratch / ("input_" + std::to_string(i) + ".txt");
    std::ofstream(input, std::ios::binary) << session_text(seed, i, answers);
    const outcome o = run_session(program, dir, input, scratch / "output.txt");
    if (o.failed) {
      ++failures;
      const std::string kept = "campaign_failure_" + std::to_string(seed) + "_" + std::to_string(i) + ".txt";
      std::error_code ec;
      fs::copy_file(input, kept, fs::copy_options::overwrite_existing, ec);
      std::cerr << "session " << i << " of seed " << seed << ": " << o.why << " (input kept in "
                << fs::absolute(kept).string() << ")\n";
      std::ifstream shown(scratch / "output.txt");
      std::vector<std::string> tail;
      for (std::string line; std::getline(shown, line);) {
        tail.push_back(line.substr(0, 200));
        if (tail.size() > 30) tail.erase(tail.begin());
      }
      for (const auto& line : tail) std::cerr << "    " << line << "\n";
    }
    fs::remove_all(dir);
    fs::remove(input);
  }
  fs::remove_all(scratch);
  std::cout << sessions << " sessions of seed " << seed << ", " << failures << " failed\n";
  return failures == 0 ? 0 : 1;
}
