#pragma once
// Channel numbers: which of the units 7..499 are connected to which open
// file.  A program that keeps a file open across calls (the console's log
// and macro files) connects it here, so that get_logunit does not hand out
// its unit.  The registry records names only; it does not own the streams.

#include <string>
#include <string_view>

namespace tarn {

inline constexpr int first_unit = 7;
inline constexpr int last_unit = 499;

// Connects the unit with the file (name compared without trailing blanks).
// False when the unit is outside 7..499, already connected, or the file is
// already connected to another unit.
bool connect_unit(int unit, std::string_view filename);

// Disconnects the unit; a unit that is not connected is left as it is.
void disconnect_unit(int unit);

bool unit_connected(int unit);

// The unit connected with the file, or -1 when the file is not connected.
int unit_of_file(std::string_view filename);

}  // namespace tarn
