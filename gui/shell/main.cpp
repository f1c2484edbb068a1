// korvan7_gui: the graphical program for fitting equations of state.
#include <cstdio>

#include "shell/vexa_mproc.hpp"

int main(int argc, char** /*argv*/) {
  // Data and EoS files are opened from the program's own buttons; an
  // argument would otherwise be dropped unseen.
  if (argc > 1) {
    std::fputs("korvan7_gui takes no arguments: open a data file with its Open data file button\n",
               stderr);
    return 2;
  }
  vexa_mproc::start_program();
  vexa_mproc::main_procedure();
  vexa_mproc::end_program();
  return 0;
}
