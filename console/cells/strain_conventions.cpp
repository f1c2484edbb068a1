// Strain-tensor lists, the Cartesian axis conventions and the strain kinds,
// with the dialogues that choose them.
#include <cmath>
#include <new>
#include <string>

#include "console/cells/eosstrain.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace eosstrain {

using tov_console::write_out;

namespace {

bool contains(std::string_view text, std::string_view key) {
  // The position found counts from 1, so 0 means the key is absent.
  return tov_utilities::indexall(text, key) > 0;
}

bool oblique(std::string_view system) { return contains(system, "TRIC") || contains(system, "MONO"); }

std::string label(int icart) { return std::string(cart_choice(icart)); }

}  // namespace

// The new list is built and initialised in full before it is moved in, so running out of memory
// leaves the old one intact. A negative n gives an empty list. Success does not write status, so
// the caller must set it to 0 beforehand.
void allocate_strain_tensor(strain_tensor_list_type& list, int n, int& status) {
  try {
    tarn::darray<strain_tensor_type> tensors(std::max(n, 0));
    for (strain_tensor_type& t : tensors) tarn_crystal_metrics::init_strain_tensor(t);
    list.tensors = std::move(tensors);
  } catch (const std::bad_alloc&) {
    status = -1;
  }
}

// The value of icart is both the default offered and the result. For systems other than triclinic
// and monoclinic nothing is asked and it becomes 0.
void set_cart_axis(std::string_view system, int& icart, std::string* code) {
  // Step 1.
  if (!oblique(system)) {
    write_out(
        "|     The choices of orientation of the Cartesian axes for 2nd-rank tensors relative to "
        "the cell are all equivalent");
    icart = 0;
  } else {
    // Step 2.
    if (icart < 1 || icart > 4) icart = 1;
    write_out("|     The choices of orientation of the Cartesian axes for the tensor relative to the "
              "cell are:");
    for (int i = 1; i <= 4; ++i)
      write_out(tarn::fformat("(5X,I1,':',A34)", {i, tarn::fit(cart_choice(i), 34)}));
    // Step 3.
    if (contains(system, "MONO")) {
      write_out("|     The crystal system is " + tarn::trim(system));
      if (contains(system, "A-UNI"))
        write_out("     Cartesian axis choices 1 and 4 are equivalent, and 2 & 3 are equivalent");
      else if (contains(system, "B-UNI"))
        write_out("     Cartesian axis choices 1, 3 and 4 are equivalent");
      else if (contains(system, "C-UNI"))
        write_out("     Cartesian axis choices 1,2, and 3 are equivalent");
    }
    // Step 4.
    while (true) {
      float value = 0.0f;
      tov_console::get_input_values(
          "Input number for orientation choice (blank to keep #" + tarn::edit_i(icart, 3) + ")",
          value);
      // Tested by length because a blank and a typed 0 both leave value at 0, and the 0 must be
      // refused.
      if (tov_console::inlen == 0) break;
      const long chosen = std::lround(value);
      if (chosen >= 1 && chosen <= 4) {
        icart = static_cast<int>(chosen);
        break;
      }
      write_out("***** Invalid value, try again!");
    }
    // Step 5.
    write_out("|     The Cartesian axes for the tensor are oriented with " + label(icart));
  }
  // Step 6.
  if (code) *code = std::string(cartype_choice(icart));
}

// Chooses the same convention by its two-letter code instead of its number, without looking at the
// crystal system. A blank answer returns with icart and code unchanged.
void set_cart_axis_symbol(int& icart, std::string* code) {
  // Step 1.
  if (icart >= 1 && icart <= 4)
    write_out("|     The current orientation of the Cartesian axes for tensors is: " + label(icart));
  // Step 2.
  write_out(
      "|     Cartesian axial choices are defined by a two-letter code, the first defines the real "
      "cell axis parallel to a Cartesian axis");
  write_out(
      "     And the second defines the reciprocal axis parallel to a Cartesian axis. Current "
      "allowed orientations are:");
  std::string codes = "     ";
  for (int i = 1; i <= 4; ++i) codes += "   " + std::string(cartype_choice(i));
  write_out(codes);
  // Step 3.
  int chosen = 0;
  // Zero means nothing has been matched yet; a wrong length or an unknown code leaves it at 0 and
  // the question is repeated.
  while (chosen == 0) {
    tov_console::write_out_blank(1);
    tov_console::get_input("     Input your choice, blank to exit:");
    if (tov_console::inlen == 0) return;
    if (tov_console::inlen != 2) {
      tov_console::warning("Input must be a two-letter code - try again");
      continue;
    }
    // Converted to upper case so that codes typed in lower case match too.
    const std::string reply = tarn::upper(tov_console::instring.substr(0, 2));
    for (int i = 1; i <= 4 && chosen == 0; ++i)
      if (reply == cartype_choice(i)) chosen = i;
    if (chosen == 0) tov_console::warning("Unrecognised code or unsupported orientation");
  }
  // Step 4.
  icart = chosen;
  if (code) *code = std::string(cartype_choice(icart));
  write_out("|     The orientation of the Cartesian axes for tensors is now: " + label(icart));
}

std::string set_strain_name(int istype) {
  switch (istype) {
    case 1: return "finite Eulerian";
    case 2: return "infinitesimal Eulerian";
    case 3: return "finite Lagrangian";
    case 4: return "infinitesimal Lagrangian";
    // A number outside 1 to 4 gets a name instead of an error, so this can be called before a kind
    // has been chosen.
    default: return "undefined";
  }
}

void set_strain_type(int& istype, std::string* name) {
  // Step 1.
  if (istype >= 1 && istype <= 4) {
    write_out("|      Current strain type is: " + set_strain_name(istype));
    if (tov_console::get_answer_yn("Do you want to change it?", "N") == 'N') return;
  }
  // Step 2: no default, so an empty answer asks again.
  const char frame = tov_console::get_answer("Eulerian or Lagrangian Strain?", 'E', 'L', "R");
  const char size = tov_console::get_answer("Finite or Infinitesimal Strains?", 'F', 'I', "R");
  // Step 3.
  istype = (frame == 'E' ? 1 : 3) + (size == 'F' ? 0 : 1);
  if (name) *name = set_strain_name(istype);
}

}  // namespace eosstrain
