#pragma once
// Fortran-style input: fixed fields read with Fw.d and Iw edits, and
// list-directed reads.  This is the one reader of fixed-field and free-form
// numeric text in the suite.
//
// Fixed fields: blanks in a numeric field are ignored (an all-blank field
// reads as zero); a comma ends the field early and the next field starts
// after it; a number without a decimal point gets d implied decimals (also
// before an exponent); an exponent may be written with E, D, or a bare sign
// (1.5E2, 1.5D2, 1.5+2).  Where gfortran
// differs from a plain reading of these rules, reading a file, it is followed:
// a sign, point or exponent alone reads as zero, an exponent sign followed
// only by blanks means exponent 0, an exponent of 10000 or more is an error,
// and T/TL positions move right by one for each comma that ended a field.
// A float is rounded correctly from the decimal text.
//
// List-directed: values are separated by blanks and/or one comma; "/" ends
// the list (the items after it keep their values); two commas in a row, or a
// comma at the start, give a null value that leaves its item unchanged; r*c
// repeats c r times and r* gives r null values; texts may be quoted with ' or
// " (a doubled quote inside stands for one), otherwise a text ends at a
// blank, comma or "/".  A record that ends before every item is read reports
// end of record; the items read keep their values.  A value that does not
// suit its item (1.5 or abc for an integer) is an error.
//
// Real items take finite values only: Inf, NaN and a number beyond the
// range of the item's type (1e39 for a float) are errors that leave the item
// unchanged, since no quantity of the suite can be infinite or undefined.
// real_values::any reads them as gfortran does (Inf, Infinity, NaN, and an
// infinity for a number out of range).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarn {

// Outcome of a read, in the sense of Fortran's iostat: ok (0), end of the
// record before all items were read (< 0), or a field that is not a valid
// value of its item (> 0).
enum class read_status { ok, end, error };

// Which values a real item accepts.
enum class real_values { finite, any };

// One destination of a read.
using fitem = std::variant<int*, long long*, float*, double*, std::string*>;

// Reads one record with a whole format of F, E, ES, G, D, I, A, X, T, TL, TR
// edits and repeat counts, e.g. "(F10.0,2I5,3X,A)".  Fields beyond the end of
// the record read as blank.  Aw gives the w characters of its field, A the
// rest of the record.  A format that needs a second record ("/", or items
// left at its end) gives end; a bad format, or an item that does not suit its
// edit, gives error.
read_status fread(std::string_view record, std::string_view format,
                  const std::vector<fitem>& items, real_values accept = real_values::finite);

// One numeric field read with Fw.d (or Ew.d, Gw.d: the same on input), and
// one integer field read with Iw.
read_status read_f(std::string_view field, int d, float& value,
                   real_values accept = real_values::finite);
read_status read_f(std::string_view field, int d, double& value,
                   real_values accept = real_values::finite);
read_status read_i(std::string_view field, int& value);
read_status read_i(std::string_view field, long long& value);

// List-directed read of the items from one record.  count, when given,
// receives the number of items that were given values (null values and
// items after "/" do not count).
read_status list_read(std::string_view record, const std::vector<fitem>& items,
                      int* count = nullptr, real_values accept = real_values::finite);

// Whether the record holds a value beyond its first n: what a list-directed
// read of n items would leave unread (values after a "/" do not count).
bool list_has_more(std::string_view record, int n);

}  // namespace tarn
