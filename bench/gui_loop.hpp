#pragma once
// The graphical program's message loop as a benchmark runs it: the loop's
// messages answered, and the kit script's steps played (a peek plays the
// next step when no message is waiting), until neither a message nor an X
// event is left: two empty peeks in a row, so that the last drawing
// requests have reached the server (each peek flushes and syncs the
// display before it looks).
#include <functional>

#include "kit/winteracter.hpp"
#include "shell/vexa_mproc.hpp"
#include "shell/vexa_parameters.hpp"

namespace korvan_bench {

// seen, when given, looks at each message before it is answered.
inline void run_until_idle(const std::function<void()>& seen = {}) {
  using namespace vexa_parameters;
  for (int empty = 0; empty < 2;) {
    winkit::WMessagePeek(evento, mensaje);
    if (evento != 0) {
      empty = 0;
      if (seen) seen();
      vexa_mproc::handle_message();
    } else {
      ++empty;
    }
  }
}

}  // namespace korvan_bench
