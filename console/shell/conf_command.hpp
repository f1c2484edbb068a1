#pragma once
// tov_console: CONF, the points of confidence ellipses of two refined
// parameters of the current set, written to a file.

namespace tov_console {

void run_conlev();

}  // namespace tov_console
