#include "kit/os.hpp"

namespace winkit {

void IOsVariable(const std::string&, std::string& value) { value = " "; }
bool IOsDirExists(const std::string&) { return false; }
void IOsDirMake(const std::string&) {}
void IOsDirChange(const std::string&) {}
void IOsDirName(std::string& dir) { dir = " "; }
bool IOsFileExists(const std::string&) { return false; }
void IOsDeleteFile(const std::string&) {}
void IOsDate(int& y, int& m, int& d) { y = m = d = 0; }
void IOsTime(int& h, int& m, int& s) { h = m = s = 0; }
void WDateToString(int, int, int, std::string& text, int, char) { text = " "; }
void WTimeToString(int, int, int, std::string& text) { text = " "; }
int IOsCommand(const std::vector<std::string>&, int) { return 127; }
void INextString(std::string&, std::string& word) { word = " "; }
int IStringToInteger(const std::string&) { return 0; }
void WSortInteger(tarn::aview<int>, int) {}

}  // namespace winkit
