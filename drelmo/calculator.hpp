#pragma once
// drelmo: the calculator of the suite.  It reads the first parameter set of
// an EoS parameter file, prints the library's report of it, then answers
// typed lines: "P T" with V (L), K (M), K' (M') and alpha at that point, and
// "TABLE pmin pmax pstep tmin tmax tstep" with the library's calculation
// table.  An empty line or the end of input ends it.

#include <iosfwd>
#include <string>
#include <vector>

#include "eos/eos_types.hpp"

namespace drelmo {

// Whether the program can talk to the user through the descriptor as it is:
// a terminal, a pipe (or socket) or a file.  A closed descriptor or another
// device (/dev/null, as a desktop program leaves it) needs a terminal window.
bool runs_in_place(int fd);

// The argument vector that runs the program at path self on the file inside
// a terminal window of its own, wide enough for the table's rows.
std::vector<std::string> terminal_command(const std::string& self, const std::string& file);

// Reads the first parameter set of the file.  False, with the library's
// message (the file named), when it cannot be read or holds no usable set;
// warnings of the reader and of the parameter check go to notes.
bool load_set(const std::string& file, tarn_eos::eos_type& eos, std::string& message,
              std::vector<std::string>& notes);

// Answers one typed line; false when the line ends the dialogue (empty).
bool answer_line(const std::string& line, const tarn_eos::eos_type& eos, std::ostream& out);

// The whole dialogue on the file: the exit status of the program (0, or 1
// when the file cannot be used, its message then written to err).  The
// prompt is shown before each line when prompt is true (typing at a
// terminal).
int run(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err,
        bool prompt);

}  // namespace drelmo
