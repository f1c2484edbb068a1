// General text routines of the console.
#include "console/shell/tov_utilities.hpp"

#include "console/shell/console_files.hpp"

namespace tov_utilities {

int indexall(std::string_view, std::string_view) { return 0; }
void strip_front_blank(std::string&, int& n) { n = 0; }
int lentrim(std::string_view) { return 0; }
std::string makestars(int, int len) { return std::string(static_cast<std::size_t>(len), ' '); }
std::string fillstring(std::string_view, int len) { return std::string(static_cast<std::size_t>(len), ' '); }
void num_from_text(std::string_view, tarn::aview<float>, tarn::aview<int>, int& n, int& ierr,
                   const bool*, tarn::aview<bool>*) { n = 0; ierr = 0; }
void date_tov(std::string&) {}
std::string date_text() { return std::string(11, ' '); }
void add_front_blanks(std::string&, int) {}
void label_from_text(std::string_view, char, std::string&) {}
void replace_char(std::string&, char, char) {}
int findline(tarn::aview<const std::string>, int, int, std::string_view) { return 0; }
int prevline(tarn::aview<const std::string>, int, int, std::string_view) { return 0; }
int nextblank(tarn::aview<const std::string>, int) { return 0; }
void read_file(tov_console::console_file_type&, int& n, tarn::darray<std::string>&, int& ierr,
               std::string&) { n = 0; ierr = 1; }
void clean_file(tarn::aview<std::string>) {}
void strip_blank_lines(tarn::aview<std::string>, int&, int& flag) { flag = 0; }
void strip_comments(tarn::aview<std::string>, int, std::string_view, int& flag) { flag = 0; }
void replace_word(tarn::aview<std::string>, int, std::string_view, std::string_view) {}
void count_key(tarn::aview<const std::string>, int, std::string_view, int& count) { count = 0; }
std::string filename(std::string_view, std::string_view) { return {}; }

}  // namespace tov_utilities
