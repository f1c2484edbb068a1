// Prompted input of the console.
#include "console/shell/console_prompts.hpp"

namespace tov_console {

char get_answer(std::string_view, char, char, std::optional<std::string_view>) { return ' '; }
char get_answer_yn(std::string_view, std::optional<std::string_view>) { return ' '; }
char get_input_yn(std::string_view, std::optional<std::string_view>) { return 'N'; }
void get_input_values(std::string_view, float& value1, float* value2, std::string_view) {
  value1 = 0.0f;
  if (value2) *value2 = 0.0f;
}
void get_input_range(std::string_view, float& low, float& high, float* step) {
  low = high = 0.0f;
  if (step) *step = 1.0f;
}
void get_input_string(std::string_view, std::string& text, int, std::string_view) { text.clear(); }
void get_list(std::string_view, tarn::aview<int>, int) {}
int get_list_selection(std::string_view, const std::vector<std::string>&, bool) { return 0; }
int get_list_instring(const std::vector<std::string>&) { return 0; }
void get_num_instring(int& value, bool& found) { value = 0; found = false; }
int answer(std::string_view) { return 0; }
void clear_input() {}
void get_input_direction(std::string_view, tarn_eos::axis_type& axis, bool) { axis.ieos = -1; }
void get_input_matrix(std::string_view, int, int, tarn::dmatrix<float>&, int& status) { status = -1; }

}  // namespace tov_console
