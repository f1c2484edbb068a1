#include "setup/setuplinux.hpp"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "setup/setup_par.hpp"
#include "setup/setup_pro.hpp"

namespace fs = std::filesystem;

namespace setup_main {

namespace {

constexpr int stopped = 1;

void say(std::string_view line) { std::cout << line << '\n'; }

void ask(std::string_view question) { std::cout << question << std::flush; }

// One typed line; at the end of input the open question is closed and the
// installation stops.
bool answer(std::string& line) {
  if (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  std::cout << '\n';
  say(" Sorry but in this case, The installation will be stopped!");
  return false;
}

// The first character of a one-letter answer (a blank for an empty line).
char letter(const std::string& line) { return line.empty() ? ' ' : line.front(); }

// Whether the directory can be made current.
bool can_enter(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_directory(dir, ec) && access(dir.c_str(), X_OK) == 0;
}

// Runs the program with its arguments (no shell) and returns its exit
// status; -1 when it could not be started, 128 + the signal when killed.
int run_program(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  std::cout.flush();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// A private directory for the unpacked package, removed with everything in it
// when the installer ends.
struct unpack_dir {
  fs::path path;
  unpack_dir() = default;
  unpack_dir(const unpack_dir&) = delete;
  unpack_dir& operator=(const unpack_dir&) = delete;
  ~unpack_dir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  // Makes it under parent; false when that fails.
  bool make(const fs::path& parent) {
    std::string name = (parent / "korvan_setup.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) return false;
    path = name;
    return true;
  }
};

// One file copied when the target is missing or older than it, through a
// temporary file, so a failed copy leaves an installed file as it was.
bool copy_file_update(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (fs::exists(to, ec)) {
    if (!fs::is_regular_file(to, ec)) return false;  // a directory in the file's place
    if (fs::last_write_time(to, ec) >= fs::last_write_time(from, ec) && !ec) return true;
  }
  return setup_pro::replace_file(to, [&](const fs::path& temp) {
    std::error_code e;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, e);
    if (!e) fs::permissions(temp, fs::status(from, e).permissions(), e);
    return !e;
  });
}

// cp -r -u: the file or directory into the directory, copying a file only
// when the target is missing or older.  True on success.
bool copy_update(const fs::path& from, const fs::path& to_dir) {
  std::error_code ec;
  const fs::path to = to_dir / from.filename();
  if (!fs::is_directory(from, ec)) return copy_file_update(from, to);
  fs::create_directories(to, ec);
  if (ec) return false;
  bool ok = true;
  for (auto it = fs::recursive_directory_iterator(from, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path there = to / fs::relative(it->path(), from);
    if (it->is_directory()) {
      std::error_code e;
      fs::create_directories(there, e);
      ok = ok && !e;
    } else {
      ok = copy_file_update(it->path(), there) && ok;
    }
  }
  return ok && !ec;
}

// rm -r -f: true unless something present could not be removed.
bool remove_tree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  return !ec;
}

// Removes the package's files with the extension from the directory.
bool remove_with_extension(const fs::path& dir, const std::string& extension) {
  bool ok = true;
  std::error_code ec;
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == extension) found.push_back(entry.path());
  for (const fs::path& p : found) ok = remove_tree(p) && ok;
  return ok && !ec;
}

// Manual mode: moves what was unpacked into the start directory, keeping
// every entry already there.  False when a move fails.
bool move_new_entries(const fs::path& from, const fs::path& start) {
  bool ok = true;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(from, ec)) entries.push_back(entry.path());
  if (ec) return false;
  for (const fs::path& p : entries) {
    const fs::path target = start / p.filename();
    if (fs::exists(fs::symlink_status(target, ec))) {
      if (setup_par::debug) say(" ==>> Kept what is already in place: " + target.string());
      continue;
    }
    fs::rename(p, target, ec);
    ok = ok && !ec;
  }
  return ok;
}

bool same_directory(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, ec);
  return same && !ec;
}

void debug_block(std::string_view line) {
  if (!setup_par::debug) return;
  say("");
  say(line);
}

}  // namespace

int setuplinux(int argc, char** argv) {
  using namespace setup_par;
  bool failed = false;

  // 1. Header box.
  setup_pro::print_header();

  // 2. Arguments.
  const int nargs = argc - 1;
  if (nargs >= 1) {
    std::string word = tarn::strip(argv[1]);
    tarn_string_utilities::lcase(word);
    install_manual = word == "manual";
    debug = word == "debug";
  }
  if (nargs == 2) debug = true;
  if (debug) {
    say("");
    say(" ==>> Number of arguments: " + tarn::edit_i(nargs, 12));
    say(" ==>> Running in DEBUG mode");
  }

  // 3. Proposed directory.
  std::string proposal = tarn::strip(setup_pro::env_text("KORVAN7"));
  if (debug) {
    say("");
    if (proposal.empty()) {
      say(" ==>> KORVAN7 environment variable isn't defined!");
    } else {
      say(" ==>> KORVAN7 environment variable is defined!");
      say(" ==>> KORVAN7=" + proposal);
    }
  }
  if (proposal.empty()) {
    proposal = tarn::strip(setup_pro::env_text("HOME")) + "/Korvan7";
    if (debug) {
      say("");
      say(" ==>> Default installation directory is proposed!");
      say(" ==>> Installation Directory in " + proposal);
    }
  }

  // 4. Start directory.
  {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    actualdir = ec ? std::string() : here.string();
  }
  debug_block(" ==>> Current Directory is " + actualdir);

  // 5. Installation directory.  A relative one is taken from the start
  // directory, so that the launcher and the desktop entries name it wholly.
  // Manual mode only unpacks: it asks nothing that it would not use.
  std::string line;
  if (!install_manual) {
    ask(" Installation Directory (" + proposal + ") ? ");
    if (!answer(line)) return stopped;
    installdir = tarn::strip(line);
    if (installdir.empty()) installdir = proposal;
    // A leading "~" is the home folder, as a shell would read it: never a
    // folder named "~" in the start directory.
    if (installdir == "~" || installdir.starts_with("~/")) {
      const std::string home = tarn::strip(setup_pro::env_text("HOME"));
      if (home.empty() || home.front() != '/') {
        say(" The Directory " + installdir + " starts with ~, but HOME names no home folder.");
        say(" Sorry but in this case, The installation will be stopped!");
        return stopped;
      }
      installdir = home + installdir.substr(1);
    } else if (!installdir.empty() && installdir.front() == '~') {
      say(" The Directory " + installdir +
          " starts with ~ followed by a name: type the full path.");
      say(" Sorry but in this case, The installation will be stopped!");
      return stopped;
    }
    if (!installdir.empty() && installdir.back() == '/') installdir.pop_back();
    if (!installdir.empty() && installdir.front() != '/' && !actualdir.empty())
      installdir = (fs::path(actualdir) / installdir).string();
    debug_block(" ==>> Installation directory is " + installdir);
  }

  // 11, asked here: not into the start directory itself, said before any
  // question that would be answered for nothing (manual mode installs
  // nowhere, so it has no such check).
  if (!install_manual && !installdir.empty() && same_directory(actualdir, installdir)) {
    say(" You are trying to install the programs in the actual directory!");
    say(" Please, uses a different directory to final installation!");
    return stopped;
  }

  // 6. Existence.  Manual mode installs nowhere: it neither checks nor
  // creates the installation directory, which would stay empty.
  if (!install_manual) {
    if (can_enter(installdir)) {
      say(" The Directory exists! The program will do an update.");
    } else {
      ask(" The Directory not exists. Do you want to create it (Y/N)? ");
      if (!answer(line)) return stopped;
      const char yes = letter(line);
      if (yes != 'Y' && yes != 'y') {
        say(" Sorry but in this case, The installation will be stopped!");
        return stopped;
      }
      std::error_code ec;
      if (!installdir.empty()) fs::create_directories(installdir, ec);
      if (installdir.empty() || ec || !can_enter(installdir)) {
        say(" Sorry but there is a problem related with permisions to create the new directory.");
        say(" Please, check it and try again!");
        return stopped;
      }
      debug_block(" ==>> The Install directory has been created!");
    }
  }

  // 7. Programs.
  while (!install_manual) {
    ask(" Which Programs do you want to install (Console(C), GUI(G) or Both(B)? ");
    if (!answer(line)) return stopped;
    const char pick = letter(line);
    if (pick == 'C' || pick == 'c') {
      install_console = true;
    } else if (pick == 'G' || pick == 'g') {
      install_gui = true;
    } else if (pick == 'B' || pick == 'b') {
      install_console = install_gui = true;
    } else {
      say(" Sorry but your answer is not one of the options available!");
      say("");
      continue;
    }
    break;
  }
  if (debug) {
    say("");
    say(" ==>> Programs to install:");
    if (install_console) say(" ==>> Korvan7 Console");
    if (install_gui) say(" ==>> Korvan7 GUI + Drelmo");
  }

  // 8. Desktop kind.
  setup_pro::detect_windowmanager();
  if (winm == "KDE")
    debug_block(" ==>> Detected a KDE as Window Manager");
  else if (winm == "GDM")
    debug_block(" ==>> Detected a GNOME as Window Manager");
  else
    debug_block(" ==>> Sorry but I don't know your Window Manager");

  // 9. Unpacking, into a private directory: nothing of the start directory
  // is replaced.  Manual mode unpacks next to the start directory's entries
  // so that the new ones can be moved there.
  const fs::path start = actualdir.empty() ? fs::path(".") : fs::path(actualdir);
  unpack_dir unpacked;
  bool made = false;
  if (install_manual) {
    made = unpacked.make(start);
  } else {
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    made = unpacked.make(ec ? fs::path("/tmp") : tmp);
  }
  debug_block(" ==>> Uncompress the Package  " + linux_package64);
  const int tar_status = made ? run_program({"tar", "-xzf", (start / linux_package64).string(),
                                             "-C", unpacked.path.string()})
                              : -1;
  if (debug) {
    if (tar_status == 0)
      say(" ==>> Uncompressed OK!");
    else
      say(" ==>> Error uncompressing the Package file! Please, check it!");
  }
  if (tar_status != 0) {
    say(" Error uncompressing the Package file!. Please, check it!");
    return stopped;
  }

  // 10. Manual mode ends here, with the new entries in the start directory.
  if (install_manual) {
    if (!move_new_entries(unpacked.path, start)) {
      say(" Error uncompressing the Package file!. Please, check it!");
      return stopped;
    }
    say(" Manual Mode Finished the installation!");
    say(" The unpacked files are in " + start.string());
    return 0;
  }

  const fs::path target(installdir);
  const fs::path& pkg = unpacked.path;

  // 12. Examples, documents and help pages.
  struct shared_part {
    const char* dir;
    const char* problem;
    const char* progress;
    bool stops;
  };
  const shared_part parts[] = {
      {"examples", " Problems to install examples!", " ==>> Coping/Updating Examples", false},
      {"docs", " Problems to install docs!", " ==>> Coping/Updating Docs", true},
      {"Html", " Problems to install html!", " ==>> Coping/Updating HTML", true},
  };
  for (const shared_part& part : parts) {
    bool ok = copy_update(pkg / part.dir, target);
    if (!ok)
      say(part.problem);
    else
      ok = remove_tree(pkg / part.dir);
    failed = failed || !ok;
    if (debug) {
      say("");
      say(part.progress);
      say(ok ? " ==>> OK" : " ==>> Fail!");
      if (!ok && part.stops) return stopped;
    }
  }

  // 13. Console program.
  if (install_console) {
    bool ok = copy_update(pkg / "korvan7c", target);
    if (!ok) {
      say(" Problems copying the korvan7c program in the Install Directory!");
    } else {
      ok = copy_update(pkg / "korvan_7c.ico", target);
      if (!ok) say(" Problems copying the korvan_7c.ico file in the Install Directory!");
      if (!setup_pro::create_korvan7c_desktop()) {
        say(" Problems writing " + setup_pro::applications_dir() + "/korvan7c.desktop!");
        ok = false;
      }
    }
    failed = failed || !ok;
    if (debug) {
      say("");
      say(" ==>> Installation procedure for Korvan7 Console");
      if (!ok) {
        say(" ==>> Please, check the Console version installation!");
        return stopped;
      }
      say(" ==>> Looks that all was OK!");
    }
  }

  // 14. Console clean-up.
  {
    const bool program_gone = remove_tree(pkg / "korvan7c");
    const bool icon_gone = remove_tree(pkg / "korvan_7c.ico");
    failed = failed || !program_gone || !icon_gone;
    if (debug) {
      say("");
      say(" ==>> Deleted the target Console Korvan7 files!");
      if (!icon_gone) {
        say(" ==>> Something was wrong!!");
        return stopped;
      }
    }
  }

  // 15. Graphical program, the calculator and the launcher.
  if (install_gui) {
    bool ok = copy_update(pkg / "korvan7_gui", target);
    if (!ok) {
      say(" Problems copying the korvan7_gui program in the Install Directory!");
    } else {
      if (!copy_update(pkg / "drelmo", target)) {
        say(" Problems copying the drelmo program in the Install Directory!");
        failed = true;
      }
      if (!copy_update(pkg / "korvan7_gui.ico", target)) {
        say(" Problems copying the korvan7_gui.ico file in the Install Directory!");
        failed = true;
      }
      const fs::path launcher = target / "korvan7gui";
      if (!setup_pro::create_korvan7gui_script()) {
        say(" Problems writing " + launcher.string() + "!");
        ok = false;
      } else {
        std::error_code ec;
        fs::permissions(launcher, fs::perms(0755), fs::perm_options::replace, ec);
        if (ec) {
          say(" Problems making " + launcher.string() + " executable!");
          ok = false;
        }
      }
      if (!setup_pro::create_korvan7gui_desktop()) {
        say(" Problems writing " + setup_pro::applications_dir() + "/korvan7gui.desktop!");
        ok = false;
      }
    }
    failed = failed || !ok;
    if (debug) {
      say("");
      say(" ==>> Installation procedure for Korvan7 GUI");
      if (!ok) {
        say(" ==>> Please, check the GUI version installation!");
        return stopped;
      }
      say(" ==>> Looks that all was OK!");
    }
  }

  // 16. Graphical clean-up.
  {
    bool ok = remove_tree(pkg / "korvan7_gui");
    ok = remove_tree(pkg / "drelmo") && ok;
    ok = remove_with_extension(pkg, ".ico") && ok;
    ok = remove_with_extension(pkg, ".txt") && ok;
    failed = failed || !ok;
    if (debug) {
      say("");
      say(" ==>> Deleted the target Korvan7 GUI files!");
      if (!ok) {
        say(" ==>> Something was wrong!!");
        return stopped;
      }
    }
  }

  // 17. The end: a finished installation says what it put where, and last
  // that the console's menu entry waits for a terminal when there is none.
  const auto warn_no_terminal = [&] {
    if (!install_console || !setup_pro::console_terminal().empty()) return;
    say(" Warning: the menu entry of korvan7c needs a terminal program, and none of");
    say(" gnome-terminal, konsole, x-terminal-emulator or xterm is on PATH: install one");
    say(" (e.g. the Debian package xterm) and run korvan_setup again.");
  };
  if (failed) {
    warn_no_terminal();
    return stopped;
  }
  std::vector<std::string> programs;
  if (install_console) programs.emplace_back("korvan7c");
  if (install_gui)
    programs.insert(programs.end(), {"korvan7_gui", "drelmo", "the launcher korvan7gui"});
  std::string list;
  for (std::size_t i = 0; i < programs.size(); ++i)
    list += (i == 0 ? "" : i + 1 == programs.size() ? " and " : ", ") + programs[i];
  say(" Installed " + list + " in " + installdir +
      " (with the examples, docs and Html; menu entries in " + setup_pro::applications_dir() + ")");
  // The menu entry of the program not chosen now may still start another
  // installation: say so rather than leave the two entries apart unseen.
  if (install_console != install_gui) {
    const char* other = install_console ? "korvan7gui.desktop" : "korvan7c.desktop";
    const std::string elsewhere = setup_pro::entry_installation(other);
    if (!elsewhere.empty() && !same_directory(elsewhere, installdir)) {
      say(" Note: the menu entry " + std::string(other) + " still starts the installation in " +
          elsewhere + ";");
      say(" run korvan_setup again and choose Both to have both entries start " + installdir +
          ".");
    }
  }
  warn_no_terminal();
  return 0;
}

}  // namespace setup_main
