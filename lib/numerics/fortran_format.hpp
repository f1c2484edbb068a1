#pragma once
// Fortran edit-descriptor output.  Every fixed-width number field the suite
// writes goes through here, so that files and reports carry exactly the
// characters a standard Fortran compiler prints for the same edit:
//
//   Iw, Iw.m            integers; Iw.0 of 0 is all blank
//   Fw.d                fixed point; "0." only where the width allows
//   Ew.d, Ew.dEe        exponent form 0.1500E+13; E dropped for |exp| > 99
//   ESw.d, ESw.dEe      scientific form 1.500E+12
//   Gw.d, Gw.dEe        generalised: fixed point with 4 trailing blanks
//                       (e+2 with Ee) when the magnitude allows, else Ew.d
//   Aw, A               text, right-adjusted (Aw wider than the text) or cut
//                       to its first w characters
//   Lw, Dw.d            logical T/F; D as E with the letter D
//   nX, Tn, TRn, TLn    positioning; / ends the record; 'lit' and "lit"; ":"
//                       ends the write when no items remain
//   n(...)              repeat counts on edits and groups
//
// Numbers are rounded correctly from their exact binary value; an exact tie
// goes to the even digit, as gfortran prints by default (0.125 in F5.2 is
// " 0.12", 2.5 in F3.0 is " 2.").  A number that does not fit fills its field
// with asterisks; NaN and infinities print as "NaN", "Infinity"/"Inf" (or
// asterisks) right-adjusted.  Single-precision values may be passed as
// double: the conversion is exact, so the printed digits are those of the
// float.  Only Gw.d depends on the precision: gfortran decides between the F
// and E forms in the precision of the value, so float items (and the float
// overload of edit_g) switch where a REAL(4) value does.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarn {

// One item of a formatted write.
using fvalue = std::variant<int, long long, float, double, std::string, bool>;

// Writes the items with a whole format such as "(1X,A5,F10.3,2X,E12.5,I4,T30,A)".
// Records (ended by '/' or by format reversion) are joined with '\n'; there is
// no trailing newline.  When items remain at the end of the format, the format
// reverts to its last top-level group as a Fortran write does; when the items
// run out, the write stops at the next data edit.  Moves after the last text
// of a record (a trailing nX or Tn) add nothing to it.  Gw.d of an integer,
// logical or text item is Iw, Lw or Aw.  A format that cannot be parsed, or an
// item that does not suit its edit (an integer for Fw.d is converted, a text
// for Iw is not), gives one record "*** bad format: <format>" so that the
// fault shows rather than being hidden.
std::string fformat(std::string_view format, const std::vector<fvalue>& items);

// Single edits.  w is the field width, d the decimals, m the minimum digits of
// Iw.m (-1: none), e the exponent digits of Ew.dEe (0: the default form).
// w = 0 gives the minimal width for Iw and Fw.d (I0, F0.d); an edit that
// cannot be written (Ew.0, a negative width) gives asterisks.
std::string edit_i(long long value, int w, int m = -1);
std::string edit_f(double value, int w, int d);
std::string edit_e(double value, int w, int d, int e = 0);
std::string edit_es(double value, int w, int d, int e = 0);
std::string edit_g(double value, int w, int d, int e = 0);
std::string edit_g(float value, int w, int d, int e = 0);
std::string edit_a(std::string_view text, int w = -1);

}  // namespace tarn
