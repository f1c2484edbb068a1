#pragma once
// Replacing a file without losing it.
#include <string>

namespace tarn {

// A temporary file beside the file to replace (target: the file a link
// points to), made with the old file's owner and permissions, or for a new
// file with the permissions a plain create gives under the umask.  False, with
// nothing made, when the path exists and is not a regular file (a device, a
// directory) or no temporary file can be made there.
bool make_replacement(const std::string& path, std::string& target, std::string& temp);
// Whether make_replacement would take the path: the temporary file is made
// and removed again.  False with the reason (the system's words, or "it is
// not a regular file") when it would not.
bool can_replace(const std::string& path, std::string& reason);
// Puts the temporary file in the target's place once its data are on disk,
// when written is true; otherwise, or when that fails, removes it.  True
// when it took the target's place.
bool commit_replacement(const std::string& temp, const std::string& target, bool written);
// The system's words for a failed call's errno (strerror), or the fallback
// when it gave none (0).
std::string system_reason(int error, const std::string& fallback);

}  // namespace tarn
