#pragma once
// tov_console: the prompted-input routines.  Each shows its prompt and reads
// one line through get_input, repeating until the input is valid.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eos/eos_cell.hpp"
#include "numerics/arrays.hpp"

namespace tov_console {

// Two-choice question; returns first, second or the default.
// A present option names the default by its first character and requires
// an answer when it holds R; without one the default is blank.
char get_answer(std::string_view question, char first, char second,
                std::optional<std::string_view> option = std::nullopt);
char get_answer_yn(std::string_view question,
                   std::optional<std::string_view> option = std::nullopt);

// Yes/no with the prompt shown unchanged; 'Y' or 'N'.
char get_input_yn(std::string_view prompt, std::optional<std::string_view> option = std::nullopt);

// One number, or two when value2 is given.
void get_input_values(std::string_view prompt, float& value1, float* value2 = nullptr,
                      std::string_view option = {});

// The refusal of a table range whose step is 0 or below.
inline constexpr std::string_view step_refusal = "The step must be above zero";

// Two limits in ascending order, and a step when step is given.  A step
// typed as 0 or below is refused with step_refusal and asked again, a line
// with a value that is no number (NaN, Inf, 1e39) with "Illegal value input,
// try again:", a line of fewer numbers without a word.
void get_input_range(std::string_view prompt, float& low, float& high, float* step = nullptr);

void get_input_string(std::string_view prompt, std::string& text, int length,
                      std::string_view option = {});

// Item numbers into list(1..nmax).
void get_list(std::string_view prompt, tarn::aview<int> list, int nmax);

int get_list_selection(std::string_view what, const std::vector<std::string>& options,
                       bool use_pending = true);
int get_list_instring(const std::vector<std::string>& options);
void get_num_instring(int& value, bool& found);
int answer(std::string_view word);
void clear_input();

// A direction, plane or edge letter (V too when allow_volume); ieos -1 on an
// empty answer or X.  A bracketed zero vector is refused and asked again.
void get_input_direction(std::string_view prompt, tarn_eos::axis_type& axis,
                         bool allow_volume = false);

// Rows 1..nrows, columns 1..ncols of the matrix; status 0 when all rows were
// entered, -1 otherwise.
void get_input_matrix(std::string_view prompt, int nrows, int ncols, tarn::dmatrix<float>& matrix,
                      int& status);

// True, after a warning, when a direction read from brackets is the zero
// vector.
bool zero_direction_refused(const tarn_eos::axis_type& axis);

// True, after the warning "One number is expected, try again:", when an
// answer to a prompt that reads one number in a fixed field holds more than
// one item separated by blanks or a comma ("5 298", "1,5"); blanks around a
// single number, and a comma after it, are accepted.
bool several_numbers_refused(std::string_view typed);

// True, after a warning naming how many numbers are expected, when a
// list-directed answer to a prompt that reads n numbers holds more than n
// ("1,5 300" for P and T): the read would drop the rest without a word.
bool extra_values_refused(std::string_view typed, int n);

}  // namespace tov_console
