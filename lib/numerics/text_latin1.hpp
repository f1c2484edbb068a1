#pragma once
// The programs' own texts are ISO 8859-1 (such as "Volume (\xC5\xB3)"); what
// goes out to a screen or a file read as UTF-8 is converted.
#include <string>
#include <string_view>

namespace tarn {

// ISO 8859-1 text as UTF-8.
std::string latin1_to_utf8(std::string_view latin1);

}  // namespace tarn
