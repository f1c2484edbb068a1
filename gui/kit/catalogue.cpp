#include "kit/catalogue.hpp"

namespace winkit {

namespace {
const catalogue_tables* selected = nullptr;
}

const catalogue_tables& active_catalogue() { return selected ? *selected : compiled_catalogue(); }
void select_catalogue(const catalogue_tables* tables) { selected = tables; }

void yyrcdialogcheck(int, int& nfields, int& ltitle) { nfields = ltitle = -1; }
bool yyrcdialogload(int, rc_dialog&) { return false; }
bool yyrcfieldload(int, std::vector<rc_field>&) { return false; }
void yyrcfieldmenucheck(int, int, int& n, int& i) { n = i = -1; }
bool yyrcfieldmenuload(int, int, std::vector<std::string>&) { return false; }
void yyrcfieldtabcheck(int, int, int& n, int& f) { n = f = -1; }
bool yyrcfieldtabload(int, int, std::vector<rc_tab_page>&) { return false; }
void yyrcfieldgridcheck(int, int, int& a, int& b, int& c, int& d) { a = b = c = d = -1; }
bool yyrcfieldgridload(int, int, std::vector<std::string>&) { return false; }
int yyrcfieldformatcheck(int, int) { return -1; }
bool yyrcfieldformatload(int, int, std::string&) { return false; }
bool yyrcfieldrange(int, int, double& lo, double& hi) { lo = hi = -1; return false; }
int yyrcfieldlength(int, int) { return -1; }
int yyrcfieldcheckbox(int, int) { return 0; }
int yyrcfieldshortcut(int, int) { return -1; }
bool yyrcfieldcolour(int, int, int& f, int& b) { f = b = -1; return false; }
int yyrcfieldfont(int, int) { return -1; }
bool yyrcfieldtrackbar(int, int, std::array<int, 8>& s) { s.fill(-1); return false; }
bool yyrcfieldprogressbar(int, int& lo, int& hi, int& st) { lo = hi = st = 0; return false; }
int yyrcfieldtreeview(int) { return -1; }
int yyrcfontcount() { return 0; }
bool yyrcfontlist(int, int&, int&) { return false; }
int yyrcmenucheck(int) { return -1; }
bool yyrcmenuload(int, std::vector<rc_menu_item>&) { return false; }
int yyrcaccelcheck(int) { return -1; }
bool yyrcaccelload(int, std::string& t) { t = " "; return false; }
int yyrcpromptcheck(int) { return -1; }
bool yyrcpromptload(int, std::string& t) { t = " "; return false; }
void yyrctoolbarcheck(int, int& n, int& w, int& h) { n = w = h = -1; }
bool yyrctoolbarload(int, std::vector<int>&) { return false; }
int yyrcimagecheck(int, int, int, int) { return -1; }
bool yyrcimageload(int, rc_image&) { return false; }
int yyrcstringcheck(int) { return -1; }
bool yyrcstringload(int, std::string&) { return false; }

}  // namespace winkit
