#pragma once
// The installer's main program: the dialogue and the installation of the
// suite from its package archive in the start directory.

namespace setup_main {

// Runs one installation; the exit status: 0 when the installation (or the
// unpacking of manual mode) finished, 1 when it stopped or a step failed.
int setuplinux(int argc, char** argv);

}  // namespace setup_main
