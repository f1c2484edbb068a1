// The attribute editors of INPUT EOS: title, comment lines, scale names,
// stoichiometry, reference density, direction label and the scale factors
// of the data groups.  Each shows the current value, asks once (an empty
// answer changes nothing) and shows the value again.
#include "console/shell/eos_editors.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

// Smallest normal positive float, used below as the border between set and unset: a reference
// density under it counts as none, and a group scale factor under it is refused, so zero falls on
// the same side as negative numbers.
constexpr float tiny = std::numeric_limits<float>::min();  // 1.1754944e-38
constexpr int n_comment = 20;
constexpr int comment_length = 120;

using tov_utilities::text;

// The answer as typed, left-adjusted and without trailing blanks.
std::string typed() { return tarn::trim(instring); }

bool begins_with_cle() { return tarn::upper(instring.substr(0, 3)) == "CLE"; }

// A comment answer that asks to clear: "cle", "clea" or "clear" alone (any
// case).  A comment line that only begins with those letters ("Cleavage
// perfect on (010)") is stored, not taken as an order to delete them all.
bool asks_clear() {
  // Compares the whole trimmed answer with the same number of leading letters of CLEAR: "clea"
  // matches "CLEA", while "cleavage" is compared with all of "CLEAR" and fails. The minimum of
  // three letters also keeps an empty word from matching the empty prefix.
  const std::string word = tarn::upper(typed());
  return word.size() >= 3 && std::string_view("CLEAR").substr(0, word.size()) == word;
}

// Asks the prompt until the answer reads as a number from a ten-character
// field (F10.0) or is empty; true with the value when a number was read.
bool read_factor(std::string_view prompt, float& value) {
  // On false, value is left as the caller set it. A bad number never ends the dialogue; only a
  // readable one or an empty answer does.
  get_input(prompt);
  while (inlen > 0) {
    float x = 0.0f;
    // Characters past the tenth are dropped before reading, so "12345.678901" is read as
    // 12345.6789.
    if (tarn::read_f(instring.substr(0, 10), 0, x) == tarn::read_status::ok) {
      value = x;
      return true;
    }
    get_input("     Error reading input, try again:");
  }
  return false;
}

// The dialogue shared by PSCALE and VSCALE on one scale name.
void set_scale_name(tarn_eos::eos_type& eos, std::string& name,
                    const std::vector<std::string_view>& explanation, std::string_view prompt,
                    void (*report)(const tarn_eos::eos_type&)) {
  // name must be a field of eos itself, since report reads eos: a detached string would be changed
  // while the second report still showed the old name.
  write_out_blank(1);
  for (std::string_view line : explanation) write_out(line);
  report(eos);
  get_input(prompt);
  // The word is tested first, otherwise "none" would be stored as a scale name. An empty answer
  // passes both branches and keeps the name; a new one is cut to 15 characters.
  if (answer("none") > 0) name.clear();
  else if (inlen > 0) name = tarn::cut(typed(), 15);
  report(eos);
  // These three calls follow the settled name, and they run even when the answer was empty.
  set_eos_names(eos);
  set_eos_use_console(eos);
  tarn_eos::set_eos_implied_values(eos);
}

}  // namespace

void set_title_eos(tarn_eos::eos_type& eos) {
  write_out_blank(1);
  if (!tarn::is_blank(eos.title)) {
    write_out("     The current EoS title is: " + tarn::trim(eos.title));
    write_out_blank(1);
  }
  get_input("Input new title, or 'clear' to delete it, <CR> for no change:");
  // Without this return an empty answer would reach the assignment at the end and overwrite the
  // title.
  if (inlen == 0) return;
  if (begins_with_cle()) eos.title.clear();
  else eos.title = tarn::cut(typed(), 80);
}

// The comment lines are kept packed from line 1: a set that arrives with
// blank lines among its comments has them closed up (the lines keep their
// order) before the first new line is stored, so that new lines go after
// the last one in use and never overwrite one.
void set_doc_eos(tarn_eos::eos_type& eos) {
  // Working copy of the non-blank lines in order. eos.comment itself is not touched until a line
  // is stored or a clear is asked for, so leaving at once keeps even the gaps.
  std::vector<std::string> kept;
  for (int i = 1; i <= n_comment; ++i)
    if (!tarn::is_blank(eos.comment(i))) kept.push_back(eos.comment(i));
  int used = static_cast<int>(kept.size());
  bool packed = false;
  auto pack = [&] {
    if (packed) return;
    for (int i = 1; i <= n_comment; ++i)
      eos.comment(i) = i <= used ? kept[static_cast<std::size_t>(i - 1)] : std::string();
    packed = true;
  };
  // Resets the counters together with the lines. An all-blank set has no gaps, so packed is set
  // and a later pack() does nothing.
  auto clear_all = [&] {
    for (int i = 1; i <= n_comment; ++i) eos.comment(i).clear();
    kept.clear();
    used = 0;
    packed = true;
  };
  // Evaluated at each call, so the prompt gives the current number of free lines: with 3 in use it
  // is 17, in a field three characters wide.
  auto free_lines = [&] { return tarn::fformat("(I3)", {n_comment - used}); };

  write_out_blank(1);
  if (used == 0) {
    write_out("Input new info (up to " + free_lines() +
              " lines, terminate input with blank line), or <CR> for no change:");
  } else {
    write_out("     The current information for this EoS is: ");
    for (const auto& line : kept) write_out("    " + line);
    write_out_blank(1);
    if (used < n_comment) {
      write_out("Input new info (up to " + free_lines() +
                " lines, terminate input with blank line)| or 'clear' to delete current info, "
                "or <CR> for no change:");
    } else {
      // Only N leaves the full set alone. After clearing, the dialogue goes on to ask for new
      // lines, and an empty answer there leaves the set empty.
      if (get_answer_yn("The space for info is full, do you want to clear all the info?", "N") ==
          'N')
        return;
      clear_all();
    }
  }
  write_out_blank(1);
  // Ends on an empty answer, on a clear, or when all 20 lines are used; only the last case reaches
  // the message after the loop.
  while (used < n_comment) {
    get_input("INPUT EOS INFO>");
    if (inlen == 0) return;
    if (asks_clear()) {
      clear_all();
      return;
    }
    pack();
    const std::string line = typed();
    ++used;
    eos.comment(used) = tarn::cut(line, comment_length);
    // The length is that of the trimmed answer, so trailing blanks alone do not bring up the
    // message.
    if (static_cast<int>(line.size()) > comment_length)
      write_out("The input was truncated to 120 characters for storage");
  }
  write_out("The space for info is now full");
}

// Handed to set_scale_name as its report function, so its signature must stay the same as that of
// report_vscale_console.
void report_pscale_console(const tarn_eos::eos_type& eos) {
  write_out_blank(1);
  if (tarn::is_blank(eos.pscale_name))
    write_out("     No pressure scale name has been set");
  else
    write_out("     The pressure scale name is: " + tarn::trim(eos.pscale_name));
  write_out_blank(1);
}

// Linear and volume EoS share the one field vscale_name; eos.linear only selects the wording.
void report_vscale_console(const tarn_eos::eos_type& eos) {
  write_out_blank(1);
  if (tarn::is_blank(eos.vscale_name))
    write_out("     No volume/linear scale name has been set");
  else if (eos.linear)
    write_out("     The linear scale name is: " + tarn::trim(eos.vscale_name));
  else
    write_out("     The volume scale name is: " + tarn::trim(eos.vscale_name));
  write_out_blank(1);
}

void set_pscale(tarn_eos::eos_type& eos) {
  set_scale_name(
      eos, eos.pscale_name,
      {"     This command allows you to label the output parameters with the pressure scale "
       "name (e.g. 'GPa')",
       "     It does not change the parameter values or the P values in the dataset!"},
      "     Input name of pressure scale, blank for no change, or 'none':",
      report_pscale_console);
}

void set_vscale(tarn_eos::eos_type& eos) {
  set_scale_name(
      eos, eos.vscale_name,
      {"     This command allows you to label the output parameters with the volume scale "
       "name (e.g. 'cm3/mol')",
       "     For linear data and Eos, use this for the name of the linear units (e.g. 'A')",
       "     It does not change the parameter values or the values of the data!"},
      eos.linear ? "     Input name of linear scale, blank for no change, or 'none':"
                 : "     Input name of volume scale, blank for no change, or 'none':",
      report_vscale_console);
}

void report_stoich_console(const tarn_eos::eos_type& eos) {
  write_out_blank(1);
  const std::string label = "     The stochiometry assigned to this EoS is: ";
  // text is the shared string of tov_utilities, so whatever it held before is overwritten here.
  text = tarn::fformat("(A,F10.4)", {label, eos.stoich});
  write_out(text);
  write_out_blank(1);
}

void set_stoich(tarn_eos::eos_type& eos) {
  write_out_blank(1);
  write_out("     This command allows you to associate a stoichiometry factor with this EoS");
  report_stoich_console(eos);
  // eos.stoich is assigned only when a number was read, so the initial zero never reaches it on an
  // empty answer.
  float value = 0.0f;
  if (read_factor("     Input stoichiometry factor, blank for no change:", value))
    eos.stoich = value;
  report_stoich_console(eos);
}

void report_density0_console(const tarn_eos::eos_type& eos) {
  write_out_blank(1);
  // The same border as in set_density0, which stores exactly zero for "none".
  if (eos.density0 < tiny) {
    write_out("     No reference density has been set for this EoS");
  } else {
    // The temperature goes through tconvert before printing and is followed by the letter in
    // tscale, so number and letter have to refer to the same scale.
    text = tarn::fformat("(A,F10.4,A,F6.1,A,A,F10.3)",
                         {std::string("     The reference density at Pref = "), eos.pref,
                          std::string(", Tref = "), tconvert(eos.tref, "out"),
                          std::string(1, tscale), std::string(" is "), eos.density0});
    write_out(text);
    if (eos.itran > 0)
      write_out("     NOTE: This is the density of the bare phase at the reference conditions");
  }
  write_out_blank(1);
}

void set_density0(tarn_eos::eos_type& eos) {
  write_out_blank(1);
  // Linear EoS are turned away before anything is asked, so density0 keeps its value.
  if (eos.linear) {
    write_out("     Density cannot be sent for linear EoS");
    return;
  }
  write_out("     This command allows you to set the density at Pref and Tref for this EoS");
  write_out("     The units for density0 are your choice");
  report_density0_console(eos);
  float value = 0.0f;
  // Zero and negative answers are both stored as 0: typing -1 gives 0, and the report below then
  // says that no density has been set. An empty answer skips the assignment.
  if (read_factor("     Input density0, blank for no change, negative for none:", value))
    eos.density0 = value > tiny ? value : 0.0f;
  report_density0_console(eos);
}

void report_direction_console(const tarn_eos::eos_type& eos) {
  if (tarn::is_blank(eos.direction))
    write_out("|     There is no direction label set for this EoS |");
  else
    write_out("|     The current direction label is: " + tarn::trim(eos.direction) + "|");
}

void set_direction(tarn_eos::eos_type& eos) {
  if (!eos.linear) {
    write_out("|***** Volume EoS, you cannot set a direction");
    return;
  }
  write_out("     This command allows you to label this EoS with a crystallographic direction");
  write_out(
      "     The label must be in the form [1 2 3] or (1 2 3), with spaces and correct brackets");
  report_direction_console(eos);
  get_input("     Input direction label, blank for no change, 'clear' for none:");
  // An empty answer leaves the label as it was; a new one is cut to 32 characters.
  if (inlen > 0) {
    if (answer("C") > 0) eos.direction.clear();
    else eos.direction = tarn::cut(instring, 32);
  }
  report_direction_console(eos);
}

void set_groupscales(tarn_eos::eos_type& eos) {
  // Parameters 51 to 59 belong to groups 1 to 9. Only use codes 1 and 2 are asked for, in both
  // loops below, whereas the check for relevant data accepts every nonzero code.
  auto offered = [&eos](int i) { return eos.iuse(i) == 1 || eos.iuse(i) == 2; };
  bool any = false;
  for (int i = 51; i <= 59; ++i) any = any || eos.iuse(i) != 0;
  if (!any) {
    write_out("|     There are no relevant data loaded, so you cannot set scale factors");
    return;
  }
  write_out("     This command allows you to set scale factors and names for the data groups");
  warning("REMEMBER that the scale factors depend on the current allocation of data to groups!!");
  write_out("INPUT Scale factors, <CR> FOR NO CHANGE:");
  for (int i = 51; i <= 59; ++i) {
    if (!offered(i)) continue;
    // The user sees and types the parameter multiplied by its factor. With a parameter of 0.5 and
    // a factor of 2 the prompt shows 1.000, and an answer of 3 is divided back and stored as 1.5.
    const float shown = eos.params(i) * eos.factor(i);
    // F10.3 has room for 999999.000, which fills all ten characters; 1000000.000 needs eleven and
    // would print as asterisks, so from 1.0e6 on the exponent form is used.
    const char* format = std::fabs(shown) >= 1.0e6f ? "(10X,'VALUE OF ',A5,'(',E10.3,'):')"
                                                    : "(10X,'VALUE OF ',A5,'(',F10.3,'):')";
    text = tarn::fformat(format, {tarn::fit(eos.parname(i), 5), shown});
    // A copy of its own, because text is shared and the prompt is replaced after a refused value.
    std::string prompt = text;
    // Left by an empty answer, which keeps the parameter, or by an accepted value. A value that
    // value_fits_file rejects is asked for again with the same prompt.
    while (true) {
      float value = 0.0f;
      get_input_values(prompt, value, nullptr, "nofeed");
      if (inlen == 0) break;
      if (!value_fits_file(value)) continue;
      // Zero is refused along with negative values, so a factor entered here is positive before it
      // is divided by eos.factor(i).
      if (value >= tiny) {
        eos.params(i) = value / eos.factor(i);
        break;
      }
      prompt = "     Negative Values not allowed, try again:";
    }
  }
  // The names are asked in a second pass over the same groups, after all the factors are settled.
  write_out("|INPUT Scale factor names:");
  for (int i = 51; i <= 59; ++i) {
    if (!offered(i)) continue;
    write_out_blank(1);
    // The printed number is the group, not the parameter index: parameter 53 is shown as scale
    // factor 3.
    text = tarn::fformat("(5X,'The name of scale factor ',I1,' is : ',A)",
                         {i - 50, tarn::fit(eos.parcomment(i), 50)});
    write_out(text);
    get_input("     Input new name, blank for no change, or 'none':");
    if (answer("none") > 0) eos.parcomment(i).clear();
    else if (inlen > 0) eos.parcomment(i) = tarn::cut(typed(), 50);
  }
}

}  // namespace tov_console
