// korvan_setup: installs the Korvan suite from Korvan7_Package_linux64.tgz in
// the directory it is started from.
#include "setup/setuplinux.hpp"

int main(int argc, char** argv) { return setup_main::setuplinux(argc, argv); }
