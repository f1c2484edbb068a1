// Prompted input of the console: every routine reads its lines through
// get_input and asks again until the answer is valid.
#include "console/shell/console_prompts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

// Turns typed lines into letters, numbers, lists, directions and matrices. get_input leaves a line
// in the shared pair instring and inlen, and the routines here parse it from there; inlen of zero
// means an empty answer, whose result differs from routine to routine. Some routines first take
// what a command left pending, and either put the unused words back with set_instring or drop the
// line with clear_input. Numbers go through list_read, which writes straight into the variables it
// is given, so these are reset or kept apart before a retry.
constexpr float tiny = std::numeric_limits<float>::min();   // 1.1754944e-38
constexpr float huge = std::numeric_limits<float>::max();   // 3.4028235e+38
constexpr int max_list_entries = 255;

// The pending text as typed (without its trailing blanks).
std::string pending_text() { return instring.substr(0, static_cast<std::size_t>(inlen)); }

// The letter may stand anywhere and in either case: "yes" and "okay" both hold Y.
bool holds_letter(std::string_view text, char letter) {
  return tarn::upper(text).find(tarn::upper(std::string(1, letter))) != std::string::npos;
}

bool requires_answer(std::optional<std::string_view> option) {
  return option && holds_letter(*option, 'R');
}

}  // namespace

// Without an option an empty answer returns a blank. With one, the default is first when the
// option starts with exactly that character, and second otherwise, even for an empty option. An R
// in the option withdraws the default: the question repeats until something is typed.
char get_answer(std::string_view question, char first, char second,
                std::optional<std::string_view> option) {
  // Step 1.
  char deflt = ' ';
  const bool required = requires_answer(option);
  if (option) deflt = (!option->empty() && option->front() == first) ? first : second;
  // Step 2.
  std::string prompt = tarn::trim(question) + " (" + first + "/" + second + ")";
  if (!required && deflt != ' ') prompt += std::string(" <") + deflt + ">";
  prompt += "? ";
  // Step 3.
  char result = ' ';
  while (true) {
    get_input(prompt);
    if (inlen == 0) {
      if (required) continue;
      result = deflt;
      break;
    }
    // The second letter is tested before the first, so an answer holding both, such as "any" for
    // Y/N, counts as N. One holding neither brings the question back.
    if (holds_letter(pending_text(), second)) {
      result = second;
      break;
    }
    if (holds_letter(pending_text(), first)) {
      result = first;
      break;
    }
  }
  // Step 4.
  clear_input();
  return result;
}

char get_answer_yn(std::string_view question, std::optional<std::string_view> option) {
  return get_answer(question, 'Y', 'N', option);
}

char get_input_yn(std::string_view prompt, std::optional<std::string_view> option) {
  // A missing option means the default is no. The default decides unclear answers: "ok" gives Y
  // when the default is y, and N otherwise. Only an empty line is asked again, and only when an
  // answer is required.
  const char deflt = option ? (option->empty() ? ' ' : option->front()) : 'n';
  const bool required = requires_answer(option);
  do {
    get_input(prompt);
  } while (required && inlen == 0);
  if (deflt == 'y' || deflt == 'Y') return holds_letter(pending_text(), 'N') ? 'N' : 'Y';
  return holds_letter(pending_text(), 'Y') ? 'Y' : 'N';
}

void get_input_values(std::string_view prompt, float& value1, float* value2,
                      std::string_view option) {
  // These zeros are the result when the first answer is empty. A null value2 makes this a prompt
  // for one number.
  value1 = 0.0f;
  if (value2) *value2 = 0.0f;
  if (tarn::upper(option).find("NOFEED") == std::string::npos) write_out_blank(1);
  std::vector<tarn::fitem> items{&value1};
  if (value2) items.push_back(value2);
  while (true) {
    get_input(prompt);
    if (inlen == 0) return;
    // A refused answer leaves nothing behind for the next one to keep.
    value1 = 0.0f;
    if (value2) *value2 = 0.0f;
    if (extra_values_refused(pending_text(), static_cast<int>(items.size()))) continue;
    if (tarn::list_read(pending_text(), items) == tarn::read_status::ok) return;
    warning("Illegal value input, try again:");
  }
}

void get_input_range(std::string_view prompt, float& low, float& high, float* step) {
  // Step 1: an empty line leaves these; each reading starts from them, so
  // that a slash keeps them and a failed reading leaves nothing behind.
  float first = 0.0f;
  float second = 0.0f;
  float width = 1.0f;
  // Step 2.
  while (true) {
    write_out_blank(1);
    get_input(prompt);
    if (inlen == 0) break;
    float f = 0.0f;
    float s = 0.0f;
    float w = 1.0f;
    std::vector<tarn::fitem> items{&f, &s};
    if (step) items.push_back(&w);
    if (extra_values_refused(pending_text(), static_cast<int>(items.size()))) continue;
    const tarn::read_status status = tarn::list_read(pending_text(), items);
    if (status == tarn::read_status::ok) {
      // Written as a negated comparison so that a NaN is refused along with zero and negative
      // steps.
      if (step && !(w > 0.0f)) {
        write_out("*****" + std::string(step_refusal) + ", try again");
        continue;
      }
      first = f;
      second = s;
      width = w;
      break;
    }
    // A number that is none (NaN, Inf, 1e39) is said to be refused; fewer
    // numbers than asked bring the prompt back as they always did.
    if (status == tarn::read_status::error) warning("Illegal value input, try again:");
  }
  // Step 3.
  if (second + tiny <= first) {
    // The ends may be typed in either order: "8 2" gives low 2 and high 8.
    low = second;
    high = first;
  } else {
    low = first;
    high = second;
  }
  if (step) {
    *step = std::fabs(width);
    // Typed steps are already above zero, so this catches only positive ones no larger than the
    // smallest normal float.
    if (*step <= tiny) *step = huge;
  }
}

void get_input_string(std::string_view prompt, std::string& text, int length,
                      std::string_view option) {
  text.clear();
  write_out_blank(1);
  get_input(prompt);
  if (tarn::upper(option).find('R') != std::string::npos)
    while (inlen == 0) get_input(prompt);
  text = tarn::cut(instring, length);
}

// Fills list from place 1 in the order typed, duplicates included, and leaves zeros in the unused
// places, so fewer than nmax items end at the first zero.
void get_list(std::string_view prompt, tarn::aview<int> list, int nmax) {
  // Step 1.
  for (int i = 1; i <= nmax; ++i) list(i) = 0;
  if (nmax < 1) {
    std::string address;
    int status = 1;
    get_param("MAIL", address, status);
    if (status != 0) address = "the Korvan maintainers";
    write_out("*****System warning: get_list called with nmax<1, please report to " +
              tarn::trim(address));
    return;
  }
  // Step 2.
  if (inlen == 0) {
    write_out_blank(1);
    write_out(
        "  (Input negative numbers to define a range: 4,-7 means 4,5,6 and 7, or 'all' for "
        "everything)");
  }
  // k is the next free place and lives outside the loop: items from several prompted lines add up
  // until an empty line ends the list. Items stored before a refused number stay, so with nmax 10
  // the line "3,50" keeps the 3.
  int k = 1;
  while (true) {
    // Step 3.
    const bool from_pending = inlen > 0;
    // A line left pending by the command is used once and, when accepted, is the whole list. It is
    // cleared after reading, so a refusal leads to the prompt.
    if (!from_pending) {
      write_out_blank(1);
      get_input(prompt);
      if (inlen == 0) return;
    }
    // Step 4.
    std::array<int, max_list_entries> entries{};
    const bool all = tarn::upper(pending_text()).find("ALL") != std::string::npos;
    bool readable = true;
    if (all) {
      // "all" is turned into the range 1,-nmax and takes the same path as a typed range.
      entries[0] = 1;
      entries[1] = -nmax;
    } else {
      std::vector<tarn::fitem> items;
      for (int& e : entries) items.emplace_back(&e);
      // Fewer than 255 numbers is the usual case and no error; the places not read stay zero and
      // are skipped below.
      readable = tarn::list_read(pending_text(), items) != tarn::read_status::error;
    }
    clear_input();
    if (!readable) continue;
    // Step 5.
    if (entries[0] < 1) {
      // A range needs its start on the same line. This test also guarantees that a positive item
      // is stored before --k runs, so k cannot fall below 1.
      write_out("First input cannot be zero or negative - try again:");
      continue;
    }
    // Step 6.
    bool refused = false;
    for (const int e : entries) {
      if (e == 0) continue;
      // Compared in a wider type: -2147483648 has no int magnitude.
      if (std::abs(static_cast<long long>(e)) > nmax) {
        write_out("Input exceeds max number of data - try again:");
        refused = true;
        break;
      }
      if (e > 0) {
        list(k++) = e;
        // A full list ends the input at once, and the remaining numbers are ignored.
        if (k > nmax) return;
        continue;
      }
      // A range from the item stored last to -e, written over that item.
      --k;
      // For "2,4,-7" k steps back to place 2, which holds 4, and 4, 5, 6, 7 go into places 2 to 5.
      // Taking the minimum and maximum makes "7,-4" give the same ascending run.
      const int from = std::min(list(k), -e);
      const int to = std::max(list(k), -e);
      for (int item = from; item <= to; ++item) {
        list(k++) = item;
        if (k > nmax) return;
      }
    }
    // Step 7.
    if (!refused && (from_pending || all)) return;
  }
}

// Returns the option's number counted from 1, 0 when nothing matches and -1 when several do. A
// match takes its word off the pending text and leaves the rest for the next reader.
int get_list_instring(const std::vector<std::string>& options) {
  // Step 1.
  if (options.empty() || inlen == 0) return 0;
  const std::string text = pending_text();
  const std::size_t blank = text.find(' ');
  // A word counts only when a blank and more text follow it; a single word stays pending and
  // returns 0.
  if (blank == std::string::npos) return 0;
  // Step 2.
  const std::string word = tarn::upper(text.substr(0, std::min<std::size_t>(blank, 30)));
  int found = 0;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // The word may shorten the option, so "PL" finds "PLOT". An exact match has no priority: "SET"
    // is ambiguous between "SET" and "SETUP".
    if (tarn::upper(options[i].substr(0, word.size())) != word) continue;
    if (found != 0) {
      warning("Ambiguous option");
      clear_input();
      return -1;
    }
    found = static_cast<int>(i) + 1;
  }
  if (found != 0) set_instring(text.substr(blank + 1));
  return found;
}

int get_list_selection(std::string_view what, const std::vector<std::string>& options,
                       bool use_pending) {
  // Step 1.
  if (options.empty()) return 0;
  bool ambiguous = false;
  if (use_pending && inlen > 0) {
    const int pick = get_list_instring(options);
    if (pick > 0) return pick;
    ambiguous = pick == -1;
  }
  // Step 2.
  write_out_blank(1);
  write_out("     Possible selections for " + tarn::trim(what) + ":");
  for (std::size_t i = 0; i < options.size(); ++i)
    write_out("     " + tarn::edit_i(static_cast<int>(i) + 1, 1) + ": " + tarn::trim(options[i]));
  // Step 3.
  const int count = static_cast<int>(options.size());
  bool feed = true;
  while (true) {
    // The blank line comes before the first prompt and after a number out of range, not after an
    // unreadable answer.
    if (feed) write_out_blank(1);
    feed = false;
    get_input("     Enter selection by number: ");
    float value = 0.0f;
    if (inlen > 0 && tarn::list_read(pending_text(), {&value}) != tarn::read_status::ok) {
      warning("Illegal value input, try again:");
      continue;
    }
    // Step 4.
    clear_input();
    // An empty, zero or negative answer selects nothing; -1 tells the caller that an ambiguous
    // word had been given before.
    if (value < tiny) return ambiguous ? -1 : 0;
    // The number is rounded: with three options 3.4 selects the third, while 3.5 is refused.
    if (static_cast<double>(value) < count + 0.5) return static_cast<int>(std::lround(value));
    write_out("     Invalid input!");
    feed = true;
  }
}

// Takes the first word that holds exactly one number out of the pending text: "plot 5 red" gives 5
// and leaves "plot red". The rest is rebuilt from the words, joined by single blanks. Without such
// a word the text stays as it was.
void get_num_instring(int& value, bool& found) {
  value = 0;
  found = false;
  if (inlen == 0) return;
  tarn::farray<std::string, 5> words;
  int nwords = 0;
  tarn_string_utilities::getword(pending_text(), words, nwords);
  for (int i = 1; i <= nwords; ++i) {
    tarn::farray<float, 1> reals;
    tarn::farray<int, 1> ints;
    int n = 0;
    tarn_string_utilities::getnum(words(i), reals, ints, n);
    if (n != 1) continue;
    value = ints(1);
    found = true;
    std::string rest;
    for (int j = 1; j <= nwords; ++j) {
      if (j == i) continue;
      if (!rest.empty()) rest += ' ';
      rest += words(j);
    }
    set_instring(rest);
    return;
  }
}

// Returns where the word starts, counted from 1 and regardless of case, or 0 when it is absent:
// "help" in "show help" gives 6.
int answer(std::string_view word) {
  // The pending text is compared at its full length, so that a word with a
  // trailing blank matches at the end of the text too.
  const std::size_t at = tarn::upper(tarn::fit(instring, 255)).find(tarn::upper(word));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Both parts are reset together, because the routines test inlen but read the characters from
// instring.
void clear_input() {
  instring.clear();
  inlen = 0;
}

// The result is told by axis.ieos: -1 means no direction, after an empty line or an x, and 0 means
// volume. A v where volume is not allowed goes to read_axis like other text.
void get_input_direction(std::string_view prompt, tarn_eos::axis_type& axis, bool allow_volume) {
  // Step 1.
  axis.vector.fill(0.0f);
  axis.vtype.clear();
  axis.ieos = -1;
  // Step 2.
  while (true) {
    get_input(tarn::trim(prompt));
    if (inlen == 0) return;
    const char c = instring.front();
    if (c == 'x' || c == 'X') return;
    if ((c == 'v' || c == 'V') && allow_volume) {
      axis.ieos = 0;
      return;
    }
    tov_utilities::read_axis(pending_text(), axis);
    if (zero_direction_refused(axis)) {
      // The refused axis is wiped before the next prompt, so that an empty answer then reports no
      // direction instead of the zero vector.
      axis.vector.fill(0.0f);
      axis.vtype.clear();
      axis.ieos = -1;
      continue;
    }
    if (axis.ieos != -1) return;
    write_out("*****Illegal input");
  }
}

void get_input_matrix(std::string_view prompt, int nrows, int ncols, tarn::dmatrix<float>& matrix,
                      int& status) {
  // Step 1.
  matrix.fill(0.0f);
  // Status stays -1 until the last row has been read, so bad sizes and an empty line both report
  // failure; rows read before an empty line remain in the matrix.
  status = -1;
  if (nrows < 2 || nrows > 9 || ncols < 1 || ncols > 9) return;
  // The items point at the matrix's own elements, so a matrix smaller than asked is turned away
  // before any pointer is taken.
  if (nrows > matrix.rows() || ncols > matrix.cols()) return;
  // Step 2.
  write_out(tarn::trim(prompt) + ":");
  for (int r = 1; r <= nrows; ++r) {
    std::vector<tarn::fitem> items;
    for (int c = 1; c <= ncols; ++c) items.emplace_back(&matrix(r, c));
    while (true) {
      get_input("  Row " + tarn::edit_i(r, 1) + ":");
      if (inlen == 0) return;
      if (tarn::list_read(pending_text(), items) == tarn::read_status::ok) break;
      warning("Error reading input for this row, try again");
    }
  }
  // Step 3.
  status = 0;
}

// [0 0 0] has no length and (0 0 0) no normal: neither is a direction.
bool zero_direction_refused(const tarn_eos::axis_type& axis) {
  // An axis that was not read at all passes here, and the caller reports it as illegal input.
  if (axis.ieos == -1 || axis.vector(1) != 0.0f || axis.vector(2) != 0.0f ||
      axis.vector(3) != 0.0f)
    return false;
  warning("A direction needs a component that is not zero, try again:");
  return true;
}

// A fixed-field read ignores blanks and ends its field at a comma, so
// "5 298" typed at a one-number prompt would read as 5298 and "5,298" as 5:
// such an answer is refused with a warning before it is read.
bool several_numbers_refused(std::string_view typed) {
  // Looks for a first value, a separator after it and then anything more. Separators around one
  // number are accepted: " 5, " passes.
  const auto first = typed.find_first_not_of(" \t,");
  if (first == std::string_view::npos) return false;
  const auto gap = typed.find_first_of(" \t,", first);
  if (gap == std::string_view::npos ||
      typed.find_first_not_of(" \t,", gap) == std::string_view::npos)
    return false;
  warning("One number is expected, try again:");
  return true;
}

bool extra_values_refused(std::string_view typed, int n) {
  if (!tarn::list_has_more(typed, n)) return false;
  static const char* const counts[] = {"One number is", "Two numbers are", "Three numbers are"};
  // Counts of one to three are spelled out from the table at n - 1; others are written in digits,
  // as in "4 numbers are expected".
  warning(n >= 1 && n <= 3 ? std::string(counts[n - 1]) + " expected, try again:"
                           : tarn::edit_i(n, 0) + " numbers are expected, try again:");
  return true;
}

}  // namespace tov_console
