// Reader of the catalogue source. One statement a line (a line ending in a
// backslash goes on in the next); "#" starts a comment outside quoted texts;
// texts are in double quotes, with \" and \\ inside.
//
//   list NAME "item" ...                 a named option list
//   define NAME P1 P2 ... / enddefine    a family of lines; $P1 ... are replaced
// (lists and families are seen by the source files read after them too)
//   expand NAME A1 A2 ...                the family's lines with the arguments
//   font INDEX STYLE SIZE                one of the listed fonts (in index order)
//   dialog ID STYLE WIDTH HEIGHT ["title"] [attributes A B C] [hint TEXT]
//     KIND ID ["caption"] [options]      one field a line, in tab order
//   end
//   toolbar ID WIDTH HEIGHT COMMAND ...  0 is a separator
//   string ID "text"
//   image ID strip|icon FILE             a PPM, PAM or XPM file beside the source
//   menu ID / item LEVEL COMMAND "text" [flags N] / end
//
// Dialog styles: child, popup, popup-noclose, columns. Field kinds: label,
// picture, group, string, integer, real, double, push, check, radio, option,
// list, tab, progress, grid, track, tree. Field options: disabled, readonly,
// default, image, pushlike, textleft, newgroup, selected; format "(f10.4)";
// range LO HI; length N; font N; colour FG BG; key N; attributes A B C;
// items "a" "b" ...; list NAME; initial N; page DIALOG "label"; first N;
// coldialog DIALOG; columns N; rows N; labels "a" "b" ...; labelwidth N;
// at X Y WIDTH HEIGHT; hint TEXT. Sources are UTF-8 (or plain ISO 8859-1);
// texts are stored in ISO 8859-1, the kit's encoding.

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "kit/catalogue_source.hpp"

namespace winkit::rc {

namespace {

// The quoted flag keeps a text apart from a bare word with the same letters: "12" in quotes is
// refused as a number, and a quoted word at the start of a line is no keyword.
struct token {
  std::string text;
  bool quoted = false;
};

// Reads one source file, statement by statement, straight into the catalogue. Each line goes to
// statement(), which cuts it into tokens and acts on the state left by earlier lines: inside a
// family the line is only stored, inside a dialog it is a field, inside a menu an item, otherwise
// a top-level statement. expand() feeds the lines of a family back into statement(). The methods
// return false with error set at the first problem, and whatever was added to the catalogue before
// that stays there.
struct parser {
  // parse_catalogue fills the first four members by position, so their order matters. They must
  // also stay ahead of lists and families, whose initialisers use out.
  std::string file, base_dir;
  catalogue_source& out;
  std::string& error;
  using family = family_def;
  std::map<std::string, std::vector<std::string>>& lists = out.lists;
  std::map<std::string, family>& families = out.families;
  // The dialog or menu whose lines are being read (no other is added meanwhile).
  dialog_def* dialog = nullptr;
  menu_def* menu = nullptr;
  // Points into the families map, whose elements keep their address when others are added. While
  // it is set, lines are collected and not carried out.
  family* defining = nullptr;
  // During a statement this is the line where the statement begins, even when backslashes join
  // several lines.
  int line_no = 0;
  // Counts the expand() calls now nested in each other, to stop families that expand themselves.
  int depth = 0;

  // Always returns false, so that a caller can report and leave in one statement.
  bool fail(const std::string& message) {
    error = file + ":" + std::to_string(line_no) + ": " + message;
    return false;
  }

  // Cuts a line into tokens. A bare word also ends at a quote or "#", so a"b" makes two tokens
  // even without a blank between them.
  bool split(const std::string& line, std::vector<token>& toks) {
    toks.clear();
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
      if (c == '#') break;
      token t;
      if (c == '"') {
        t.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
          // The character after a backslash is taken as it stands, whatever it is: \" gives a
          // quote, and \n gives the letter n.
          if (line[i] == '\\' && i + 1 < line.size()) { t.text += line[i + 1]; i += 2; continue; }
          const auto lead = static_cast<unsigned char>(line[i]);
          // Only a lead byte followed by a continuation byte counts as UTF-8. Any other high byte
          // is kept as ISO 8859-1, which lets both encodings through without a declaration.
          if (lead >= 0xC0 && i + 1 < line.size() &&
              (static_cast<unsigned char>(line[i + 1]) & 0xC0) == 0x80) {
            // A UTF-8 sequence: one ISO 8859-1 byte, or not representable.
            if (lead > 0xC3) return fail("a text holds a character outside ISO 8859-1");
            // The two low bits of the lead byte join the six of the next one: C3 A9 gives C0 | 29
            // = E9, the "é" of ISO 8859-1.
            t.text += static_cast<char>(((lead & 0x03) << 6) | (line[i + 1] & 0x3F));
            i += 2;
            continue;
          }
          if (line[i] == '"') { closed = true; ++i; break; }
          t.text += line[i++];
        }
        if (!closed) return fail("text without its closing quote");
      } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
               line[i] != '"' && line[i] != '#')
          t.text += line[i++];
      }
      toks.push_back(std::move(t));
    }
    return true;
  }

  // A number token: an integer or a real.
  template <class T>
  bool number(const token& t, T& v, const char* what) {
    // from_chars does not accept a leading plus sign, so it is skipped by hand. The conversion
    // must reach the end of the token: "1.5" read as an integer stops at the point and is refused,
    // as is a value too large for the type.
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    if (!t.text.empty() && *b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    if (t.quoted || t.text.empty() || r.ec != std::errc() || r.ptr != e)
      return fail("\"" + t.text + "\" is not " + what);
    return true;
  }
  bool integer(const token& t, int& v) { return number(t, v, "an integer"); }
  bool real(const token& t, double& v) { return number(t, v, "a number"); }

  // The integers after toks[at], count of them.
  bool ints(const std::vector<token>& toks, std::size_t& at, int* v, int count) {
    // On entry at stands on the keyword, and on success on the last number read, so the caller's
    // next ++at reaches a new token. As at has moved k places, toks[at - k] is still the keyword:
    // "colour 3" fails with k = 1 and names "colour".
    for (int k = 0; k < count; ++k) {
      if (at + 1 >= toks.size()) return fail("\"" + toks[at - k].text + "\" needs " +
                                              std::to_string(count) + " numbers");
      if (!integer(toks[++at], v[k])) return false;
    }
    return true;
  }

  // Takes the quoted tokens that follow, possibly none, and leaves at on the last one taken. They
  // are appended to v, so a repeated "items" option adds to the list.
  bool texts_after(const std::vector<token>& toks, std::size_t& at, std::vector<std::string>& v) {
    while (at + 1 < toks.size() && toks[at + 1].quoted) v.push_back(toks[++at].text);
    return true;
  }

  // Answers 0 for an unknown word. statement() uses that as its test for a field line, so no field
  // kind may have the code 0.
  static int kind_code(const std::string& w) {
    static const std::map<std::string, int> kinds = {
        {"label", fk_label}, {"picture", fk_picture}, {"group", fk_group},
        {"string", fk_string}, {"integer", fk_integer}, {"real", fk_real},
        {"double", fk_double}, {"push", fk_push}, {"check", fk_check},
        {"radio", fk_radio}, {"option", fk_option}, {"list", fk_list}, {"tab", fk_tab},
        {"progress", fk_progress}, {"grid", fk_grid}, {"track", fk_track}, {"tree", fk_tree}};
    const auto it = kinds.find(w);
    return it == kinds.end() ? 0 : it->second;
  }

  // Reads one field of the open dialog. statement() has already checked the kind and that a dialog
  // is open. The field is built apart and added only at the end, so a bad option leaves no
  // half-read field in the dialog.
  bool field_line(const std::vector<token>& toks) {
    field_def f;
    f.kind = kind_code(toks[0].text);
    f.line = line_no;
    if (toks.size() < 2) return fail("a field needs an identifier");
    if (!integer(toks[1], f.id)) return false;
    std::size_t at = 1;
    // The caption is recognised only right after the identifier. A text further on must belong to
    // an option that takes one, or the loop below reports it.
    if (at + 1 < toks.size() && toks[at + 1].quoted) f.caption = toks[++at].text;
    static const std::map<std::string, int> flags = {
        {"disabled", fs_disabled}, {"readonly", fs_readonly}, {"default", fs_default},
        {"image", fs_image}, {"pushlike", fs_pushlike}, {"textleft", fs_text_left},
        {"newgroup", fs_group_start}};
    // Each branch leaves at on the last token it used, and the ++at here steps to the next option.
    // A new option must keep to this, or its arguments would be read as options.
    while (++at < toks.size()) {
      const std::string& w = toks[at].text;
      if (toks[at].quoted) return fail("unexpected text \"" + w + "\"");
      if (const auto it = flags.find(w); it != flags.end()) {
        f.style |= it->second;
      } else if (w == "selected") {
        f.selected = true;
      } else if (w == "format") {
        if (at + 1 >= toks.size() || !toks[at + 1].quoted) return fail("format needs a text");
        f.format = toks[++at].text;
      } else if (w == "range") {
        if (at + 2 >= toks.size()) return fail("range needs two numbers");
        if (!real(toks[at + 1], f.lowest) || !real(toks[at + 2], f.highest)) return false;
        at += 2;
        f.has_range = true;
      } else if (w == "length") {
        if (!ints(toks, at, &f.length, 1)) return false;
      } else if (w == "font") {
        if (!ints(toks, at, &f.font, 1)) return false;
      } else if (w == "colour") {
        int c[2];
        if (!ints(toks, at, c, 2)) return false;
        f.has_colour = true;
        f.foreground = c[0];
        f.background = c[1];
      } else if (w == "key") {
        if (!ints(toks, at, &f.shortcut, 1)) return false;
      } else if (w == "attributes") {
        if (!ints(toks, at, f.attributes.data(), 3)) return false;
      } else if (w == "items") {
        // Set even when no text follows, so that an empty list still counts as a list.
        f.has_menu = true;
        texts_after(toks, at, f.items);
      } else if (w == "list") {
        if (at + 1 >= toks.size()) return fail("list needs a name");
        const auto it = lists.find(toks[++at].text);
        if (it == lists.end()) return fail("no list named \"" + toks[at].text + "\"");
        f.has_menu = true;
        // The items are copied now and added to those already there. A later list statement with
        // the same name does not change this field.
        f.items.insert(f.items.end(), it->second.begin(), it->second.end());
      } else if (w == "initial") {
        if (!ints(toks, at, &f.initial, 1)) return false;
      } else if (w == "page") {
        tab_page_def p;
        // The page's dialog need not exist yet: check_catalogue looks it up after all sources are
        // read, so pages may name dialogs declared further on.
        if (!ints(toks, at, &p.dialog, 1)) return false;
        if (at + 1 >= toks.size() || !toks[at + 1].quoted) return fail("page needs a label");
        p.label = toks[++at].text;
        f.pages.push_back(p);
      } else if (w == "first") {
        if (!ints(toks, at, &f.first_page, 1)) return false;
      } else if (w == "coldialog") {
        if (!ints(toks, at, &f.column_dialog, 1)) return false;
      } else if (w == "columns") {
        if (!ints(toks, at, &f.columns, 1)) return false;
      } else if (w == "rows") {
        if (!ints(toks, at, &f.rows, 1)) return false;
      } else if (w == "labels") {
        texts_after(toks, at, f.row_labels);
      } else if (w == "labelwidth") {
        if (!ints(toks, at, &f.label_width, 1)) return false;
      } else if (w == "at") {
        int g[4];
        if (!ints(toks, at, g, 4)) return false;
        f.x = g[0]; f.y = g[1]; f.width = g[2]; f.height = g[3];
        // The layout pass skips placed fields, both when it flows the others and when it trims
        // them to the dialog.
        f.placed = true;
      } else if (w == "hint") {
        if (at + 1 >= toks.size()) return fail("hint needs a text");
        f.hints.push_back(toks[++at].text);
      } else {
        return fail("unknown field option \"" + w + "\"");
      }
    }
    // An option field has a list even without items, so check_catalogue tests its initial item
    // against the list in any case.
    if (f.kind == fk_option) f.has_menu = true;
    dialog->fields.push_back(std::move(f));
    return true;
  }

  bool dialog_line(const std::vector<token>& toks) {
    static const std::map<std::string, int> styles = {
        {"child", ds_child}, {"popup", ds_popup_close}, {"popup-noclose", ds_popup_noclose},
        {"columns", ds_grid_columns}};
    dialog_def d;
    d.line = line_no;
    // Five tokens: the keyword itself and its four arguments.
    if (toks.size() < 5) return fail("dialog needs: identifier style width height");
    if (!integer(toks[1], d.id)) return false;
    const auto st = styles.find(toks[2].text);
    if (st == styles.end()) return fail("unknown dialog style \"" + toks[2].text + "\"");
    d.style = st->second;
    if (!integer(toks[3], d.width) || !integer(toks[4], d.height)) return false;
    std::size_t at = 4;
    if (at + 1 < toks.size() && toks[at + 1].quoted) d.title = toks[++at].text;
    while (++at < toks.size()) {
      if (toks[at].text == "attributes" && !toks[at].quoted) {
        if (!ints(toks, at, d.attributes.data(), 3)) return false;
      } else if (toks[at].text == "hint" && !toks[at].quoted && at + 1 < toks.size()) {
        d.hints.push_back(toks[++at].text);
      } else {
        return fail("unknown dialog option \"" + toks[at].text + "\"");
      }
    }
    out.dialogs.push_back(std::move(d));
    // This must point to the stored dialog, as d has been moved from. The following field lines
    // are added through it until "end".
    dialog = &out.dialogs.back();
    return true;
  }

  // Carries out one line, which may come from the source or from expand(). The order of the tests
  // matters: an open family takes the line before anything else, and expand is recognised before
  // the dialog and menu tests, so a family can supply fields or items as well as whole statements.
  bool statement(const std::string& raw) {
    std::vector<token> toks;
    // Lines inside a family are split too, so an unclosed quote is reported where the family is
    // defined. The tokens serve only to find enddefine.
    if (!split(raw, toks)) return false;
    if (defining) {
      // The raw line is stored, not its tokens, because parameters are replaced in the text, even
      // inside quotes. A define within a family is stored like any other line, so the first
      // enddefine closes the outer one.
      if (!toks.empty() && !toks[0].quoted && toks[0].text == "enddefine") defining = nullptr;
      else defining->lines.push_back(raw);
      return true;
    }
    if (toks.empty()) return true;
    if (toks[0].quoted) return fail("a line starts with a keyword");
    const std::string& w = toks[0].text;
    if (w == "expand") return expand(toks);
    if (dialog) {
      if (w == "end") { dialog = nullptr; return true; }
      if (kind_code(w) == 0) return fail("unknown field kind \"" + w + "\"");
      return field_line(toks);
    }
    if (menu) {
      if (w == "end") { menu = nullptr; return true; }
      if (w != "item") return fail("a menu holds item lines");
      menu_item_def it;
      std::size_t at = 0;
      int v[2];
      if (!ints(toks, at, v, 2)) return false;
      it.level = v[0];
      it.command = v[1];
      if (at + 1 >= toks.size() || !toks[at + 1].quoted) return fail("item needs a text");
      it.text = toks[++at].text;
      // The flags are optional and must come last; anything left after them is an error.
      if (at + 1 < toks.size() && toks[at + 1].text == "flags") {
        ++at;
        if (!ints(toks, at, &it.flags, 1)) return false;
      }
      if (at + 1 < toks.size()) return fail("unexpected \"" + toks[at + 1].text + "\"");
      if (it.level < 1) return fail("an item level starts at 1");
      menu->items.push_back(it);
      return true;
    }
    std::size_t at = 0;
    if (w == "list") {
      if (toks.size() < 2 || toks[1].quoted) return fail("list needs a name");
      at = 1;
      std::vector<std::string> items;
      texts_after(toks, at, items);
      if (at + 1 < toks.size()) return fail("a list holds texts only");
      // A second list of the same name replaces the first, whereas the items option of a field
      // adds up.
      lists[toks[1].text] = items;
      return true;
    }
    if (w == "define") {
      if (toks.size() < 2) return fail("define needs a name");
      family& f = families[toks[1].text];
      // Defining a name again starts from an empty family, so no old lines or parameters remain.
      f = family{};
      for (std::size_t k = 2; k < toks.size(); ++k) f.params.push_back(toks[k].text);
      defining = &f;
      return true;
    }
    if (w == "font") {
      int v[3];
      if (!ints(toks, at, v, 3)) return false;
      // The index must be one more than the number of fonts so far, because font N is later looked
      // up at position N - 1. The first font is 1, and the count runs on through the source files
      // that share this catalogue.
      if (v[0] != static_cast<int>(out.fonts.size()) + 1)
        return fail("fonts are listed in index order");
      out.fonts.push_back({v[1], v[2]});
      return true;
    }
    if (w == "dialog") return dialog_line(toks);
    if (w == "toolbar") {
      toolbar_def t;
      int v[3];
      if (!ints(toks, at, v, 3)) return false;
      t.id = v[0]; t.button_width = v[1]; t.button_height = v[2];
      // Commands start at token 4, after the keyword and the three numbers. There may be none.
      for (std::size_t k = 4; k < toks.size(); ++k) {
        int c;
        if (!integer(toks[k], c)) return false;
        t.commands.push_back(c);
      }
      out.toolbars.push_back(t);
      return true;
    }
    if (w == "string") {
      string_def s;
      if (!ints(toks, at, &s.id, 1)) return false;
      if (toks.size() != 3 || !toks[2].quoted) return fail("string needs one text");
      s.text = toks[2].text;
      out.strings.push_back(s);
      return true;
    }
    if (w == "image") {
      image_def im;
      if (!ints(toks, at, &im.id, 1)) return false;
      if (toks.size() != 4) return fail("image needs: identifier strip|icon file");
      if (toks[2].text == "strip") im.kind = 1;
      else if (toks[2].text == "icon") im.kind = 2;
      else return fail("an image is a strip or an icon");
      std::string message;
      // The file name is taken relative to the directory of the source, not the working directory.
      // The reader's message goes through fail() to gain the source file and line.
      if (!read_image_file(base_dir + toks[3].text, im, message)) return fail(message);
      // Only images that were read are listed as inputs; main writes this list to the depfile.
      out.inputs.push_back(base_dir + toks[3].text);
      out.images.push_back(std::move(im));
      return true;
    }
    if (w == "menu") {
      menu_def m;
      if (!ints(toks, at, &m.id, 1)) return false;
      out.menus.push_back(m);
      // Taken after the menu is stored, so that item lines reach the catalogue's own copy and not
      // the local m.
      menu = &out.menus.back();
      return true;
    }
    return fail("unknown statement \"" + w + "\"");
  }

  // Replaces the parameters in each stored line as plain text and hands the result to statement(),
  // which may call expand() again. line_no does not advance, so an error in an expanded line is
  // reported at the expand statement in the source.
  bool expand(const std::vector<token>& toks) {
    if (toks.size() < 2) return fail("expand needs a family name");
    const auto it = families.find(toks[1].text);
    if (it == families.end()) return fail("no family named \"" + toks[1].text + "\"");
    const family& f = it->second;
    // The subtraction cannot wrap, as at least two tokens are known to be present.
    if (toks.size() - 2 != f.params.size())
      return fail("family \"" + toks[1].text + "\" takes " + std::to_string(f.params.size()) +
                  " arguments");
    // The outermost call sees depth 0, so 17 nested levels are allowed and the next one fails.
    // Without the limit a family that expands itself would recurse until the stack ran out.
    if (depth > 16) return fail("families expand too deep");
    // Longer parameter names first, so $ab is not taken for $a followed by b.
    std::vector<std::size_t> order(f.params.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return f.params[a].size() > f.params[b].size();
    });
    const int here = line_no;
    ++depth;
    for (const std::string& line : f.lines) {
      // Works on a copy, as the family's own line is needed again for the next expansion.
      std::string s = line;
      for (const std::size_t k : order) {
        const std::string key = "$" + f.params[k];
        // k is the parameter's place in the define line, not in the sorted order, so each
        // parameter still gets its own argument; the 2 skips the keyword and the family name.
        const token& arg = toks[k + 2];
        // A quoted argument gets its quotes and backslashes back, because the line is split anew
        // and must yield the same single text. A bare one goes in as it stands, so it can also
        // fill part of a quoted text such as "Page $N".
        std::string value = arg.quoted ? "\"" + escape(arg.text) + "\"" : arg.text;
        // The search goes on behind the inserted value. An argument that itself contains the
        // parameter's name is therefore not replaced again, which would never end.
        for (std::size_t p = s.find(key); p != std::string::npos; p = s.find(key, p + value.size()))
          s.replace(p, key.size(), value);
      }
      if (!statement(s)) { --depth; line_no = here; return false; }
    }
    --depth;
    return true;
  }

  // The reverse of the backslash rule in split(): only quotes and backslashes need a backslash to
  // be read back as part of the text.
  static std::string escape(const std::string& t) {
    std::string r;
    for (const char c : t) {
      if (c == '"' || c == '\\') r += '\\';
      r += c;
    }
    return r;
  }
};

}  // namespace

// Joins continued lines, passes each statement to one parser and stops at the first failure. The
// parser lives for this call only, so a dialog, menu or family cannot run on into the next file,
// while lists and finished families remain in out.
bool parse_catalogue(const std::string& text, const std::string& file_name,
                     const std::string& base_dir, catalogue_source& out, std::string& error) {
  parser p{file_name, base_dir, out, error};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++p.line_no;
    // A line ending in a backslash goes on in the next one.
    const int first = p.line_no;
    auto continued = [](std::string& l) {
      while (!l.empty() && l.back() == '\r') l.pop_back();
      // This looks at the last character only and knows nothing of quotes or comments, so a
      // comment ending in a backslash also draws in the next line. Carriage returns were dropped
      // first, to let files with CRLF line ends continue too.
      if (l.empty() || l.back() != '\\') return false;
      l.pop_back();
      return true;
    };
    std::string next;
    // After each join the line ends as the newly read one does, so the same test follows a chain
    // of any length. If the file ends after a backslash, the part already read is still carried
    // out.
    while (continued(line) && std::getline(in, next)) {
      line += " " + next;
      ++p.line_no;
    }
    const int last = p.line_no;
    p.line_no = first;
    if (!p.statement(line)) return false;
    p.line_no = last;
  }
  if (p.defining) return p.fail("family without its enddefine");
  if (p.dialog) return p.fail("dialog " + std::to_string(p.dialog->id) + " without its end");
  if (p.menu) return p.fail("menu " + std::to_string(p.menu->id) + " without its end");
  return true;
}

bool parse_catalogue_file(const std::string& path, catalogue_source& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::size_t slash = path.rfind('/');
  // The slash is kept, so that file names can simply be appended: "res/app.rc" gives "res/". A
  // path without a slash gives an empty prefix.
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // Listed before parsing, so a source comes ahead of the images it names.
  out.inputs.push_back(path);
  return parse_catalogue(text.str(), path, dir, out, error);
}

}  // namespace winkit::rc
