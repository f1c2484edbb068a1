#pragma once
// Channel numbers: which of the units 7..499 are connected to which open
// file.  A program that keeps a file open across calls (the console's log
// and macro files) connects it here, so that get_logunit does not hand out
// its unit.  The registry records names, and the streams a caller attaches
// to a unit so that library routines can read from or write to it; it owns
// no stream.

#include <iosfwd>
#include <string>
#include <string_view>

namespace tarn {

inline constexpr int first_unit = 7;
inline constexpr int last_unit = 499;

// Connects the unit with the file (name compared without trailing blanks).
// False when the unit is outside 7..499, already connected, or the file is
// already connected to another unit.
bool connect_unit(int unit, std::string_view filename);

// Disconnects the unit and drops the streams attached to it; a unit that is
// not connected is left as it is (its attached streams are dropped too).
void disconnect_unit(int unit);

bool unit_connected(int unit);

// The unit connected with the file, or -1 when the file is not connected.
int unit_of_file(std::string_view filename);

// Attaches the caller's input and output streams (either may be null; both
// null detaches) to a unit.  The streams stay the caller's and must outlive
// the attachment.  A unit of 7..499 must be connected first, so that
// get_logunit cannot hand it out while attached; units 1..6 and 500 up (the
// preconnected standard units 5 and 6, say) may be attached freely.  False,
// and nothing changed, for a unit below 1 or an unconnected unit of 7..499.
bool attach_unit_stream(int unit, std::istream* in, std::ostream* out);

// The stream attached to the unit, or nullptr.
std::istream* unit_istream(int unit);
std::ostream* unit_ostream(int unit);

// Reads one record: a whole line without its end-of-line mark (a CRLF line
// loses its '\r').  False at end of file or on a failed stream.
bool read_record(std::istream& in, std::string& line);

}  // namespace tarn
