#pragma once
// setup_par: the state of one run of the installer korvan_setup.

#include <string>

namespace setup_par {

inline std::string linux_package64 = "Korvan7_Package_linux64.tgz";  // the package archive
inline bool install_manual = false;   // manual mode: stop after unpacking
inline bool debug = false;            // progress messages, stops on failed steps
inline bool install_console = false;  // install korvan7c
inline bool install_gui = false;      // install korvan7_gui and drelmo
inline std::string winm = "***";      // desktop kind: "***" unknown, "KDE", "GDM" (GNOME)
// The installation and start directories, whole: a path is never cut, since
// a cut path names another directory.
inline std::string installdir;
inline std::string actualdir;

}  // namespace setup_par
