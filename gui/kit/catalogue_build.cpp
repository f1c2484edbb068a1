// Builds the storage form from the catalogue model and writes it as C++.

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "kit/catalogue_source.hpp"

namespace winkit::rc {

namespace {

int next_record(const std::vector<int>& table, int ints) {
  return static_cast<int>(table.size()) / ints + 1;
}
int next_position(const std::string& pool) { return static_cast<int>(pool.size()) + 1; }
int next_position(const std::vector<int>& list) { return static_cast<int>(list.size()) + 1; }

void add_text(std::string& pool, const std::string& text) {
  pool += text;
  pool += '\0';
}

}  // namespace

catalogue_tables catalogue_store::view() const {
  catalogue_tables t;
  t.DIALOG = DIALOG; t.FIELD = FIELD; t.MENU = MENU; t.IOPTPOS = IOPTPOS;
  t.TABCTRL = TABCTRL; t.TAB = TAB; t.GRID = GRID; t.ILABPOS = ILABPOS;
  t.FORMAT = FORMAT; t.LENGTH = LENGTH; t.ICHECK = ICHECK; t.FONT = FONT;
  t.XFONT = XFONT; t.COLOUR = COLOUR; t.KEY = KEY; t.TRACK = TRACK;
  t.TOOLBAR = TOOLBAR; t.IBUTTON = IBUTTON; t.SLIST = SLIST; t.IMAGES = IMAGES;
  t.MENUS = MENUS; t.ITEMS = ITEMS; t.RANGE = RANGE; t.IPIXEL = IPIXEL;
  t.CTITLES = CTITLES; t.CONTENT = CONTENT; t.COPTIONS = COPTIONS; t.CLABELS = CLABELS;
  t.CTABS = CTABS; t.CFORMAT = CFORMAT; t.CSTRING = CSTRING;
  return t;
}

void build_tables(const catalogue_source& cat, catalogue_store& s) {
  s = catalogue_store{};
  // The first record of each per-dialog table, in DIALOG's order of items 10-22.
  auto dialog_heads = [&](std::vector<int>& rec) {
    rec.push_back(next_record(s.ICHECK, kIcheckInts));
    rec.push_back(next_record(s.LENGTH, kLengthInts));
    rec.push_back(static_cast<int>(s.RANGE.size()) + 1);
    rec.push_back(next_record(s.KEY, kKeyInts));
    rec.push_back(next_record(s.COLOUR, kColourInts));
    rec.push_back(next_record(s.TRACK, kTrackInts));
    rec.push_back(next_record(s.MENU, kMenuInts));
    rec.push_back(0);  // tree views: none in the catalogue
    rec.push_back(next_record(s.TABCTRL, kTabctrlInts));
    rec.push_back(next_record(s.GRID, kGridInts));
    rec.push_back(0);  // progress bars: none in the catalogue
    rec.push_back(next_record(s.FORMAT, kFormatInts));
    rec.push_back(next_record(s.FONT, kFontInts));
  };
  for (const auto& d : cat.dialogs) {
    std::vector<int> rec = {d.id, next_record(s.FIELD, kFieldInts), d.width, d.height, d.style,
                            d.attributes[0], d.attributes[1], d.attributes[2],
                            next_position(s.CTITLES)};
    s.CTITLES += d.title;
    dialog_heads(rec);
    s.DIALOG.insert(s.DIALOG.end(), rec.begin(), rec.end());
    for (const auto& f : d.fields) {
      const int caption = next_position(s.CONTENT);
      if (!f.caption.empty()) add_text(s.CONTENT, f.caption);
      s.FIELD.insert(s.FIELD.end(), {f.id, f.kind, f.x, f.y, f.width, f.height, f.style,
                                     f.attributes[0], f.attributes[1], f.attributes[2], caption});
      if (f.selected) s.ICHECK.push_back(f.id);
      if (f.length >= 0) s.LENGTH.insert(s.LENGTH.end(), {f.id, f.length});
      if (f.has_range) s.RANGE.push_back({f.id, 0, f.lowest, f.highest});
      if (f.shortcut >= 0) s.KEY.insert(s.KEY.end(), {f.id, f.shortcut});
      if (f.has_colour) s.COLOUR.insert(s.COLOUR.end(), {f.id, f.foreground, f.background});
      if (f.kind == fk_track) {
        s.TRACK.push_back(f.id);
        s.TRACK.insert(s.TRACK.end(), 8, 0);
      }
      if (f.has_menu) {
        s.MENU.insert(s.MENU.end(), {f.id, f.initial, next_position(s.IOPTPOS)});
        for (const auto& item : f.items) {
          s.IOPTPOS.push_back(next_position(s.COPTIONS));
          add_text(s.COPTIONS, item);
        }
      }
      if (f.kind == fk_tab) {
        s.TABCTRL.insert(s.TABCTRL.end(), {f.id, f.first_page, next_record(s.TAB, kTabInts)});
        for (const auto& p : f.pages) {
          s.TAB.insert(s.TAB.end(), {p.dialog, next_position(s.CTABS)});
          add_text(s.CTABS, p.label);
        }
      }
      if (f.kind == fk_grid) {
        s.GRID.insert(s.GRID.end(), {f.id, f.columns, f.rows, f.column_dialog, f.label_width,
                                     next_position(s.ILABPOS)});
        for (const auto& label : f.row_labels) {
          s.ILABPOS.push_back(next_position(s.CLABELS));
          add_text(s.CLABELS, label);
        }
      }
      if (!f.format.empty()) {
        s.FORMAT.insert(s.FORMAT.end(), {f.id, next_position(s.CFORMAT)});
        s.CFORMAT += f.format;
      }
      if (f.font > 0) s.FONT.insert(s.FONT.end(), {f.id, f.font});
    }
  }
  // Closing records: each holds the end of the last real record.
  {
    std::vector<int> rec = {kClosingId, next_record(s.FIELD, kFieldInts), 0, 0, 0, 0, 0, 0,
                            next_position(s.CTITLES)};
    dialog_heads(rec);
    s.DIALOG.insert(s.DIALOG.end(), rec.begin(), rec.end());
  }
  const int menu_texts = next_position(s.CONTENT);
  s.FIELD.insert(s.FIELD.end(), {kClosingId, 0, 0, 0, 0, 0, 0, 0, 0, 0, menu_texts});
  s.MENU.insert(s.MENU.end(), {kClosingId, 0, next_position(s.IOPTPOS)});
  s.IOPTPOS.push_back(next_position(s.COPTIONS));
  s.TABCTRL.insert(s.TABCTRL.end(), {kClosingId, 0, next_record(s.TAB, kTabInts)});
  s.TAB.insert(s.TAB.end(), {kClosingId, next_position(s.CTABS)});
  s.GRID.insert(s.GRID.end(), {kClosingId, 0, 0, 0, 0, next_position(s.ILABPOS)});
  s.ILABPOS.push_back(next_position(s.CLABELS));
  s.FORMAT.insert(s.FORMAT.end(), {kClosingId, next_position(s.CFORMAT)});

  for (const auto& f : cat.fonts) s.XFONT.insert(s.XFONT.end(), {f.style, f.size});

  for (const auto& t : cat.toolbars) {
    s.TOOLBAR.insert(s.TOOLBAR.end(),
                     {t.id, t.button_width, t.button_height, next_position(s.IBUTTON)});
    s.IBUTTON.insert(s.IBUTTON.end(), t.commands.begin(), t.commands.end());
  }
  s.TOOLBAR.insert(s.TOOLBAR.end(), {-1, 0, 0, next_position(s.IBUTTON)});

  for (const auto& str : cat.strings) {
    s.SLIST.insert(s.SLIST.end(), {str.id, next_position(s.CSTRING)});
    s.CSTRING += str.text;
  }
  s.SLIST.insert(s.SLIST.end(), {-1, next_position(s.CSTRING)});

  // Menu item texts follow the field captions in CONTENT; links are ITEMS records.
  for (const auto& m : cat.menus) {
    const int first = next_record(s.ITEMS, kItemsInts);
    s.MENUS.insert(s.MENUS.end(), {m.id, first});
    const int n = static_cast<int>(m.items.size());
    for (int k = 0; k < n; ++k) {
      const auto& it = m.items[static_cast<std::size_t>(k)];
      int child = 0, next = 0;
      if (k + 1 < n && m.items[static_cast<std::size_t>(k + 1)].level == it.level + 1) child = first + k + 1;
      for (int j = k + 1; j < n; ++j) {
        const int level = m.items[static_cast<std::size_t>(j)].level;
        if (level < it.level) break;
        if (level == it.level) { next = first + j; break; }
      }
      s.ITEMS.insert(s.ITEMS.end(), {it.command, it.flags, child, next,
                                     next_position(s.CONTENT), 0});
      add_text(s.CONTENT, it.text);
    }
  }
  s.MENUS.insert(s.MENUS.end(), {kClosingId, next_record(s.ITEMS, kItemsInts)});
  s.ITEMS.insert(s.ITEMS.end(), {kClosingId, 0, 0, 0, next_position(s.CONTENT), 0});

  for (const auto& im : cat.images) {
    const uLong raw = static_cast<uLong>(im.pixels.size() * 4);
    std::vector<Bytef> bytes(raw);
    for (std::size_t k = 0; k < im.pixels.size(); ++k)  // little-endian 32-bit values
      for (int b = 0; b < 4; ++b) bytes[k * 4 + b] = static_cast<Bytef>(im.pixels[k] >> (8 * b));
    uLongf packed_len = compressBound(raw);
    std::vector<Bytef> packed(packed_len);
    compress2(packed.data(), &packed_len, bytes.data(), raw, Z_BEST_COMPRESSION);
    const int pos = static_cast<int>(s.IPIXEL.size()) + 1;
    for (uLongf k = 0; k < packed_len; k += 4) {
      std::uint32_t v = 0;
      for (uLongf b = 0; b < 4 && k + b < packed_len; ++b)
        v |= static_cast<std::uint32_t>(packed[k + b]) << (8 * b);
      s.IPIXEL.push_back(v);
    }
    s.IMAGES.insert(s.IMAGES.end(), {im.id, im.kind, im.width, im.height, -1, -1, pos,
                                     static_cast<int>(packed_len), static_cast<int>(raw), 1, 1});
  }
}

namespace {

void emit_ints(std::ostringstream& o, const char* name, const std::vector<int>& v) {
  o << "const int " << name << "[] = {";
  for (std::size_t k = 0; k < v.size(); ++k) o << (k % 16 ? " " : "\n  ") << v[k] << ",";
  if (v.empty()) o << "0";
  o << "\n};\n";
}

// A pool as one string literal: printable ASCII as is, other bytes (zero
// separators, ISO 8859-1 letters) as octal escapes.
void emit_pool(std::ostringstream& o, const char* name, const std::string& pool) {
  o << "const char " << name << "[] =\n  \"";
  int column = 0;
  for (const char ch : pool) {
    const auto c = static_cast<unsigned char>(ch);
    if (column > 72) {
      o << "\"\n  \"";
      column = 0;
    }
    if (c == '"' || c == '\\' || c == '?') {
      o << '\\' << ch;
      column += 2;
    } else if (c >= 32 && c < 127) {
      o << ch;
      ++column;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      o << buf;
      column += 4;
    }
  }
  o << "\";\n";
}

}  // namespace

std::string emit_cpp(const catalogue_store& s, const std::string& function) {
  std::ostringstream o;
  o.precision(17);
  o << "// Generated by winkit_rcc from the catalogue source: do not edit.\n"
       "#include \"kit/catalogue.hpp\"\n\nnamespace {\n";
  const std::pair<const char*, const std::vector<int>*> tables[] = {
      {"DIALOG", &s.DIALOG}, {"FIELD", &s.FIELD}, {"MENU", &s.MENU}, {"IOPTPOS", &s.IOPTPOS},
      {"TABCTRL", &s.TABCTRL}, {"TAB", &s.TAB}, {"GRID", &s.GRID}, {"ILABPOS", &s.ILABPOS},
      {"FORMAT", &s.FORMAT}, {"LENGTH", &s.LENGTH}, {"ICHECK", &s.ICHECK}, {"FONT", &s.FONT},
      {"XFONT", &s.XFONT}, {"COLOUR", &s.COLOUR}, {"KEY", &s.KEY}, {"TRACK", &s.TRACK},
      {"TOOLBAR", &s.TOOLBAR}, {"IBUTTON", &s.IBUTTON}, {"SLIST", &s.SLIST},
      {"IMAGES", &s.IMAGES}, {"MENUS", &s.MENUS}, {"ITEMS", &s.ITEMS}};
  for (const auto& [name, v] : tables) emit_ints(o, name, *v);
  o << "const winkit::range_record RANGE[] = {";
  for (const auto& r : s.RANGE) o << "\n  {" << r.id << ", 0, " << r.lowest << ", " << r.highest << "},";
  if (s.RANGE.empty()) o << "{0, 0, 0, 0}";
  o << "\n};\nconst std::uint32_t IPIXEL[] = {";
  for (std::size_t k = 0; k < s.IPIXEL.size(); ++k) o << (k % 8 ? " " : "\n  ") << s.IPIXEL[k] << "u,";
  if (s.IPIXEL.empty()) o << "0";
  o << "\n};\n";
  const std::pair<const char*, const std::string*> pools[] = {
      {"CTITLES", &s.CTITLES}, {"CONTENT", &s.CONTENT}, {"COPTIONS", &s.COPTIONS},
      {"CLABELS", &s.CLABELS}, {"CTABS", &s.CTABS}, {"CFORMAT", &s.CFORMAT},
      {"CSTRING", &s.CSTRING}};
  for (const auto& [name, p] : pools) emit_pool(o, name, *p);
  o << "}  // namespace\n\nnamespace winkit {\n\nconst catalogue_tables& " << function << "();\n"
    << "const catalogue_tables& " << function << "() {\n"
       "  static const catalogue_tables tables = [] {\n    catalogue_tables t;\n";
  for (const auto& [name, v] : tables)
    o << "    t." << name << " = std::span<const int>(" << name << ", " << v->size() << ");\n";
  o << "    t.RANGE = std::span<const range_record>(RANGE, " << s.RANGE.size() << ");\n";
  o << "    t.IPIXEL = std::span<const std::uint32_t>(IPIXEL, " << s.IPIXEL.size() << ");\n";
  for (const auto& [name, p] : pools)
    o << "    t." << name << " = std::string_view(" << name << ", " << p->size() << ");\n";
  o << "    return t;\n  }();\n  return tables;\n}\n\n}  // namespace winkit\n";
  return o.str();
}

}  // namespace winkit::rc
