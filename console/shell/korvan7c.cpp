// korvan7c: the console program.  Start-up, the main command loop, exit.
#include <cstdio>
#include <string>

#include "console/data/eos_console.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_init.hpp"
#include "numerics/float_mode.hpp"

namespace {

void set_identity() {
  using namespace tov_utilities;
  program_name = "KORVAN7c";
  version_no = 7.6f;
  version_date = "13-May-2021";
  program_author = "The Korvan developers";
  program_comment = {
      "Fitting and use of equations of state of crystalline solids",
      "",
      "P-V-T and unit-cell data fitted by weighted least squares; volumes, moduli,",
      "thermal expansion, isochors, strain and inclusion pressures calculated",
      "from equations of state of volumes, cell edges and lattice directions",
      "",
      "Finite-strain, Vinet, Tait and thermal-pressure models follow their",
      "published forms, cited in the help system",
      "Korvan is free to use for research and teaching",
      "For more information see the help system",
  };
}

// The working directory saved by the last run is entered at start-up; when
// it is not the directory the program was started in, one line says where
// the program works, so that relative file names are not looked for in the
// wrong place.
void announce_work_dir(const std::string& start_dir) {
  const std::string work_dir = tov_console::current_dir();
  if (work_dir.empty() || work_dir == start_dir) return;
  tov_console::write_out_blank(1);
  tov_console::write_out("     Working directory is " + work_dir +
                         ", kept from the last run (CD changes it)");
}

}  // namespace

int main(int argc, char** /*argv*/) {
  // Commands come from the prompt or a piped script, never from arguments:
  // an argument (a data file's name, say) would otherwise be dropped unseen.
  if (argc > 1) {
    std::fputs("korvan7c takes no arguments: type its commands at its prompt, or pipe a script "
               "of them in (korvan7c < commands.txt)\n",
               stderr);
    return 2;
  }
  tarn::set_flush_to_zero();
  set_identity();
  tarn_eos::init_eos_type(eos_console::eosconsole);
  const std::string start_dir = tov_console::current_dir();
  tov_console::init_console();
  // The password of the reserved commands is kept as a crypt(3) hash under
  // the settings key PRIV.
  std::string hash;
  int status = 1;
  tov_console::get_param("PRIV", hash, status);
  tov_console::priv_pass = status == 0 ? hash : std::string();
  tov_console::write_header();
  announce_work_dir(start_dir);
  tov_console::init_tscale();

  while (true) {
    tov_console::prompt_root = "KORVAN";
    tov_console::set_cmd_prompt();
    tov_console::set_clist_main();
    int number = 0;
    tov_console::command(number);
    if (number < 1) break;
    tov_console::execute(number);
  }
  tov_console::close_console();
}
