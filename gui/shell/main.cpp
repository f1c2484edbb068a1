// korvan7_gui: the graphical program for fitting equations of state.
#include "shell/vexa_mproc.hpp"

int main() {
  vexa_mproc::start_program();
  vexa_mproc::main_procedure();
  vexa_mproc::end_program();
  return 0;
}
