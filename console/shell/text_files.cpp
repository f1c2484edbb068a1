// A whole text file read into an array of lines, on a console file record.
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tov_utilities {

// Loads a whole text file into a 1-based array of lines and reports the outcome through ierr and
// message. The output arguments are reset first and ierr stays 1 until the last step, so each
// early return counts as a failure. A file without lines also has its unit closed and its names
// cleared from the record.
void read_file(tov_console::console_file_type& file, int& n, tarn::darray<std::string>& lines,
               int& ierr, std::string& message) {
  lines = tarn::darray<std::string>();
  n = 0;
  ierr = 1;
  message.clear();
  const std::string name = tarn::trim(file.name);
  if (name.empty()) {
    message = "File cannot be read: No file name given";
    return;
  }
  if (!tov_console::file_exists(name) || !tov_console::open_unit(file.unit, name, std::ios::in)) {
    message = "*****Error opening file: " + name;
    file.is_open = false;
    return;
  }
  file.is_open = true;
  tarn_string_utilities::number_lines(name, n);
  if (n < 1) {
    n = 0;
    message = "*****Error in reading file: " + name + " or it is empty";
    tov_console::close_unit(file.unit);
    file.is_open = false;
    file.name.clear();
    file.base_name.clear();
    return;
  }
  lines = tarn::darray<std::string>(n);
  tarn_string_utilities::reading_lines(name, n, lines, 255);
  // On success the unit stays open and is_open true, so closing it falls to the caller.
  ierr = 0;
}

}  // namespace tov_utilities
