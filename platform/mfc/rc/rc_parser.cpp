/*
 * Turns resource text into a model and the model into C++ source. parse feeds the text line by
 * line to one Parser, which remembers the block it is in and appends to the caller's Resources;
 * Lexer cuts a line into words and quoted texts, and the tables at the top map words to style
 * bits. merge then joins the models of several files, and generate prints the result as arrays
 * with a table that points at them. The functions report failure by returning false with a message
 * in `error`, and what was stored before the failure stays in the model.
 */
#include "rc_parser.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace qlrc {
namespace {

// The style values; they match those of the class library's headers.
const std::map<std::string, uint32_t> kFlags = {
    // windows
    {"POPUP", 0x80000000u}, {"CHILD", 0x40000000u}, {"VISIBLE", 0x10000000u}, {"DISABLED", 0x08000000u},
    {"CAPTION", 0x00C00000u}, {"BORDER", 0x00800000u}, {"VSCROLL", 0x00200000u}, {"HSCROLL", 0x00100000u},
    {"SYSMENU", 0x00080000u}, {"GROUP", 0x00020000u}, {"TABSTOP", 0x00010000u},
    // dialogs
    {"SYSMODAL", 0x0002u}, {"3DLOOK", 0x0004u}, {"SETFONT", 0x0040u}, {"MODALFRAME", 0x0080u},
    {"CONTROL", 0x0400u}, {"CENTER", 0x0800u},
};

// LEFT has no bits, so it is accepted but changes nothing. ICON shares this table with its kind
// value 0x3, which the alignment words leave as it is: 0x3 | 0x2 is still 0x3.
const std::map<std::string, uint32_t> kStaticFlags = {{"LEFT", 0x0u}, {"CENTER", 0x1u}, {"RIGHT", 0x2u},
                                                      {"NOPREFIX", 0x80u}};
const std::map<std::string, uint32_t> kEditFlags = {
    {"MULTILINE", 0x4u},   {"UPPERCASE", 0x8u},     {"LOWERCASE", 0x10u},   {"PASSWORD", 0x20u},
    {"AUTOVSCROLL", 0x40u}, {"AUTOHSCROLL", 0x80u}, {"READONLY", 0x800u},   {"WANTRETURN", 0x1000u},
    {"NUMBER", 0x2000u}};
const std::map<std::string, uint32_t> kButtonFlags = {{"LEFTTEXT", 0x20u}};
const std::map<std::string, uint32_t> kListFlags = {{"NOTIFY", 0x1u}, {"SORT", 0x2u}, {"MULTIPLESEL", 0x8u},
                                                    {"USETABSTOPS", 0x80u}, {"EXTENDEDSEL", 0x800u}};
// The same word can have another value in another table: SORT is 0x2 for a list box but 0x100
// here. DROPDOWNLIST is 0x3, the bits of SIMPLE and DROPDOWN together, so writing both of those
// words gives a DROPDOWNLIST.
const std::map<std::string, uint32_t> kComboFlags = {{"SIMPLE", 0x1u}, {"DROPDOWN", 0x2u},
                                                     {"DROPDOWNLIST", 0x3u}, {"AUTOHSCROLL", 0x40u},
                                                     {"SORT", 0x100u}};

// What a control keyword stands for: the window class, the style bits it starts with and the extra
// words it understands. An empty className means the line itself must name the class; null flags
// mean that just the common words and hex values apply.
struct Kind {
    const char *className;
    uint32_t style;
    const std::map<std::string, uint32_t> *flags;
};

const std::map<std::string, Kind> kKinds = {
    {"LABEL", {"STATIC", 0x0u, &kStaticFlags}},         {"ICON", {"STATIC", 0x3u, &kStaticFlags}},
    {"EDIT", {"EDIT", 0x0u, &kEditFlags}},              {"BUTTON", {"BUTTON", 0x0u, &kButtonFlags}},
    {"DEFBUTTON", {"BUTTON", 0x1u, &kButtonFlags}},     {"CHECKBOX", {"BUTTON", 0x2u, &kButtonFlags}},
    {"AUTOCHECKBOX", {"BUTTON", 0x3u, &kButtonFlags}},  {"RADIO", {"BUTTON", 0x4u, &kButtonFlags}},
    {"AUTORADIO", {"BUTTON", 0x9u, &kButtonFlags}},     {"GROUPBOX", {"BUTTON", 0x7u, &kButtonFlags}},
    {"LISTBOX", {"LISTBOX", 0x0u, &kListFlags}},        {"COMBOBOX", {"COMBOBOX", 0x0u, &kComboFlags}},
    {"CONTROL", {"", 0x0u, nullptr}},
};

// The same bit as VISIBLE in kFlags. Controls start with it, whereas a dialog's style starts at 0
// and has to ask for it.
constexpr uint32_t kVisible = 0x10000000u;

// Reads one line from left to right. A failed word() skips blanks but takes no text, so a caller
// can then try quoted() or atEnd() at the same place.
class Lexer {
public:
    explicit Lexer(const std::string &line) : s_(line) {}

    // A # starts a comment only where a new item would begin; inside a word or a quoted text it is
    // an ordinary character.
    bool atEnd()
    {
        skipBlanks();
        return i_ >= s_.size() || s_[i_] == '#';
    }
    // Refuses a quote at the start, which is how loops over style words stop at a stray quoted
    // text and leave it for ends() to report. `out` keeps its old value on failure.
    bool word(std::string &out)
    {
        if (atEnd() || s_[i_] == '"') {
            return false;
        }
        size_t start = i_;
        while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t') {
            ++i_;
        }
        out = s_.substr(start, i_ - start);
        return true;
    }
    // A text in double quotes with the escapes \\ \" \n \t \r.
    bool quoted(std::string &out, std::string &error)
    {
        if (atEnd() || s_[i_] != '"') {
            error = "a text in double quotes is expected";
            return false;
        }
        out.clear();
        for (++i_; i_ < s_.size(); ++i_) {
            char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c == '\\') {
                // A backslash as the last character has nothing to escape, so the text counts as
                // unclosed.
                if (++i_ >= s_.size()) {
                    break;
                }
                switch (s_[i_]) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                default: error = "unknown escape \\" + std::string(1, s_[i_]); return false;
                }
                continue;
            }
            out += c;
        }
        error = "the text has no closing quote";
        return false;
    }

private:
    void skipBlanks()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) {
            ++i_;
        }
    }
    std::string s_;
    size_t i_ = 0;
};

// Reads a known name or a whole word in C notation: base 0 makes 0x10 into 16 and 010 into 8.
// `out` is written only on success.
bool number(const std::string &w, long long min, long long max, long &out)
{
    static const std::map<std::string, long> names = {{"IDOK", 1}, {"IDCANCEL", 2}, {"IDC_STATIC", -1}};
    if (auto it = names.find(w); it != names.end()) {
        out = it->second;
        return true;
    }
    char *end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would make a good number fail.
    errno = 0;
    long long v = std::strtoll(w.c_str(), &end, 0);
    // An empty word needs its own test, because strtoll stops at its terminator and it would pass
    // as 0. The test of *end refuses words such as 12ab.
    if (w.empty() || *end != '\0' || errno != 0 || v < min || v > max) {
        return false;
    }
    out = static_cast<long>(v);
    return true;
}

// Adds the bits of one style word. The control's own table goes first because words overlap:
// CENTER on a LABEL is 0x1 from kStaticFlags, but on a STYLE line, which has no own table, it is
// 0x0800 from kFlags.
bool flag(const std::string &w, const std::map<std::string, uint32_t> *own, uint32_t &style)
{
    if (own != nullptr) {
        if (auto it = own->find(w); it != own->end()) {
            style |= it->second;
            return true;
        }
    }
    if (auto it = kFlags.find(w); it != kFlags.end()) {
        style |= it->second;
        return true;
    }
    long v = 0;
    // Raw bits must be written with a lower-case 0x, so a plain decimal number is refused as an
    // unknown style.
    if (w.rfind("0x", 0) == 0 && number(w, 0, 0xFFFFFFFFLL, v)) {
        style |= static_cast<uint32_t>(v);
        return true;
    }
    return false;
}

// Holds the state that lasts from line to line: the open block and the ids already used. It writes
// straight into the caller's model, so both references must outlive it.
class Parser {
public:
    Parser(Resources &out, std::string &error) : out_(out), error_(error) {}

    bool line(const std::string &text)
    {
        Lexer lex(text);
        if (lex.atEnd()) {
            return true;
        }
        std::string head;
        // The line is not blank here, so this fails just when it begins with a quote.
        if (!lex.word(head)) {
            return fail("a keyword is expected");
        }
        // The block decides what a word means: ICON outside a block names an image, while inside a
        // dialog it makes a STATIC control.
        switch (block_) {
        case Block::Dialog: return dialogLine(head, lex);
        case Block::Strings: return stringLine(head, lex);
        case Block::None: return topLine(head, lex);
        }
        return false;
    }

    // Called after the last line, to catch a block that is still open. The error then carries the
    // number of that last line.
    bool finish()
    {
        return block_ == Block::None || fail("END is missing");
    }

    // Counted from 1 by parse, which must raise it before handing over the line for messages to be
    // right.
    int lineNumber = 0;

private:
    enum class Block { None, Dialog, Strings };

    // Returns false so that callers can write `return fail(...)` or `x || fail(...)`. `why` may be
    // error_ itself, as after a failed quoted(): the new text is complete before it is assigned.
    bool fail(const std::string &why)
    {
        error_ = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    }

    bool ends(Lexer &lex) { return lex.atEnd() || fail("unexpected text at the end of the line"); }

    bool id(Lexer &lex, long min, long max, long &out)
    {
        std::string w;
        if (!lex.word(w) || !number(w, min, max, out)) {
            return fail("a number from " + std::to_string(min) + " to " + std::to_string(max) + " is expected");
        }
        return true;
    }

    // Shared by ICON and BITMAP, each with its own list and id set, so an icon and a bitmap may
    // have the same id.
    bool image(Lexer &lex, std::vector<Image> &into, std::set<long> &seen)
    {
        long n = 0;
        std::string name;
        if (!id(lex, 1, 65535, n)) {
            return false;
        }
        if (!lex.quoted(name, error_)) {
            return fail(error_);
        }
        if (!seen.insert(n).second) {
            return fail("the id " + std::to_string(n) + " is used twice");
        }
        into.push_back(Image{static_cast<int>(n), name});
        return ends(lex);
    }

    bool topLine(const std::string &head, Lexer &lex)
    {
        if (head == "DIALOG") {
            long n = 0;
            Dialog d;
            if (!id(lex, 1, 65535, n) || !(lex.quoted(d.caption, error_) || fail(error_))) {
                return false;
            }
            if (!dialogIds_.insert(n).second) {
                return fail("the dialog " + std::to_string(n) + " is defined twice");
            }
            d.id = static_cast<int>(n);
            out_.dialogs.push_back(d);
            // Control ids need to be unique within one dialog only; the other id sets last for the
            // whole file.
            controlIds_.clear();
            block_ = Block::Dialog;
            return ends(lex);
        }
        if (head == "STRINGS") {
            block_ = Block::Strings;
            return ends(lex);
        }
        if (head == "ICON") {
            return image(lex, out_.icons, iconIds_);
        }
        if (head == "BITMAP") {
            return image(lex, out_.bitmaps, bitmapIds_);
        }
        return fail("DIALOG, STRINGS, ICON or BITMAP is expected, not " + head);
    }

    // Ids are checked against the whole file, so a second STRINGS block can add entries but not
    // repeat one.
    bool stringLine(const std::string &head, Lexer &lex)
    {
        if (head == "END") {
            block_ = Block::None;
            return ends(lex);
        }
        long n = 0;
        if (!number(head, 0, 65535, n)) {
            return fail("a string id from 0 to 65535 or END is expected");
        }
        StringEntry s{static_cast<unsigned>(n), {}};
        if (!lex.quoted(s.text, error_)) {
            return fail(error_);
        }
        if (!stringIds_.insert(n).second) {
            return fail("the string " + std::to_string(n) + " is defined twice");
        }
        out_.strings.push_back(s);
        return ends(lex);
    }

    bool sizeOrFont(const std::string &head, Lexer &lex, Dialog &d)
    {
        long a = 0, b = 0;
        if (head == "SIZE") {
            if (!id(lex, 0, 32767, a) || !id(lex, 0, 32767, b)) {
                return false;
            }
            d.cx = static_cast<int>(a);
            d.cy = static_cast<int>(b);
            return ends(lex);
        }
        // The head is FONT here, since the caller passes nothing but SIZE and FONT: a point size,
        // then the face name.
        if (!id(lex, 1, 72, a) || !(lex.quoted(d.font, error_) || fail(error_))) {
            return false;
        }
        d.pointSize = static_cast<int>(a);
        return ends(lex);
    }

    bool dialogLine(const std::string &head, Lexer &lex)
    {
        // There is a last dialog, because topLine adds it before it opens the block. The reference
        // stays valid while the line is handled, as nothing is added to the dialogs meanwhile.
        Dialog &d = out_.dialogs.back();
        if (head == "END") {
            block_ = Block::None;
            return ends(lex);
        }
        if (head == "SIZE" || head == "FONT") {
            return sizeOrFont(head, lex, d);
        }
        if (head == "STYLE") {
            std::string w;
            // Bits are added to those already there, so several STYLE lines in a dialog combine.
            while (lex.word(w)) {
                if (!flag(w, nullptr, d.style)) {
                    return fail("unknown dialog style " + w);
                }
            }
            return ends(lex);
        }
        auto kind = kKinds.find(head);
        if (kind == kKinds.end()) {
            return fail("a control kind, STYLE, SIZE, FONT or END is expected, not " + head);
        }
        return control(kind->second, lex, d);
    }

    // Reads id, text, the class name for CONTROL, then style words and AT in any order. For
    // example, DEFBUTTON 1 "OK" TABSTOP AT 10 20 50 14 starts with 0x1 | 0x10000000 and ends with
    // the style 0x10010001.
    bool control(const Kind &kind, Lexer &lex, Dialog &d)
    {
        Control c;
        long n = 0;
        if (!id(lex, -1, 65535, n) || !(lex.quoted(c.text, error_) || fail(error_))) {
            return false;
        }
        c.id = static_cast<int>(n);
        // The id -1, also written IDC_STATIC, may be repeated, which suits labels that the program
        // never looks up.
        if (c.id != -1 && !controlIds_.insert(n).second) {
            return fail("the control " + std::to_string(n) + " is used twice in the dialog");
        }
        c.className = kind.className;
        if (c.className.empty() && !(lex.quoted(c.className, error_) && !c.className.empty())) {
            return fail("CONTROL needs its class name in double quotes after the text");
        }
        c.style = kind.style | kVisible;
        std::string w;
        while (lex.word(w)) {
            // Words take effect in their order: a VISIBLE after HIDDEN sets the bit again.
            if (w == "HIDDEN") {
                c.style &= ~kVisible;
            } else if (w == "AT") {
                long v[4];
                for (long &x : v) {
                    if (!id(lex, 0, 32767, x)) {
                        return false;
                    }
                }
                c.x = static_cast<int>(v[0]), c.y = static_cast<int>(v[1]);
                c.cx = static_cast<int>(v[2]), c.cy = static_cast<int>(v[3]);
            } else if (!flag(w, kind.flags, c.style)) {
                return fail("unknown control style " + w);
            }
        }
        d.controls.push_back(c);
        return ends(lex);
    }

    Resources &out_;
    std::string &error_;
    Block block_ = Block::None;
    std::set<long> dialogIds_, controlIds_, stringIds_, iconIds_, bitmapIds_;
};

// Writes a C++ string literal in plain ASCII. Octal escapes have three digits at most, so the
// padding to three keeps a following digit apart: a byte 1 before the character 2 becomes \0012.
// The loop uses unsigned char so that bytes from 0x80 up do not turn negative; 0xE9 gives \351.
std::string literal(const std::string &s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

// Stops at the first bad line. `out` should start empty, because the Parser knows only the ids it
// has read itself.
bool parse(const std::string &text, Resources &out, std::string &error)
{
    Parser parser(out, error);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        ++parser.lineNumber;
        if (!parser.line(line)) {
            return false;
        }
    }
    return parser.finish();
}

namespace {

// Checks the whole of `part` before moving, so a refused list leaves both vectors as they were.
// The cast lets one template serve the int and the unsigned ids.
template <typename T>
bool append(std::vector<T> &into, std::vector<T> &part, const char *kind, std::string &error)
{
    std::set<unsigned> ids;
    for (const T &item : into) {
        ids.insert(static_cast<unsigned>(item.id));
    }
    for (const T &item : part) {
        if (!ids.insert(static_cast<unsigned>(item.id)).second) {
            error = std::string(kind) + " " + std::to_string(item.id) + " is given in another file too";
            return false;
        }
    }
    into.insert(into.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    part.clear();
    return true;
}

}  // namespace

// The kinds are joined in turn and the first clash stops the chain, so kinds before it have
// already been moved when this returns false.
bool merge(Resources &into, Resources &part, std::string &error)
{
    return append(into.dialogs, part.dialogs, "dialog", error) &&
           append(into.strings, part.strings, "string", error) &&
           append(into.icons, part.icons, "icon", error) && append(into.bitmaps, part.bitmaps, "bitmap", error);
}

// Item arrays come first, then the lists that point at them, then the table that points at the
// lists, because C++ needs the names declared before use.
std::string generate(const Resources &r, const std::string &sourceName)
{
    std::ostringstream o;
    o << "// Made by the resource compiler from " << sourceName << ": edit that file, not this one.\n"
      << "#include <win32/resources.h>\n\nnamespace {\n\n";
    for (const Dialog &d : r.dialogs) {
        // C++ has no arrays of length zero, so an empty dialog gets no array and its template says
        // nullptr instead.
        if (d.controls.empty()) {
            continue;
        }
        o << "const QL_DIALOG_ITEM dialog" << d.id << "[] = {\n";
        for (const Control &c : d.controls) {
            // std::hex stays in force on the stream, so std::dec has to follow at once or the
            // coordinates would come out in hex.
            o << "    {" << c.id << ", " << literal(c.className) << ", 0x" << std::hex << c.style << std::dec << "u, "
              << literal(c.text) << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
        }
        o << "};\n\n";
    }
    // Writes the frame of an array and lets `each` print the rows; for an empty list it writes
    // nothing, which ref below matches.
    auto list = [&](const char *type, const char *name, size_t count, auto each) {
        if (count == 0) {
            return;
        }
        o << "const " << type << " " << name << "[] = {\n";
        each();
        o << "};\n\n";
    };
    list("QL_DIALOG_TEMPLATE", "dialogs", r.dialogs.size(), [&] {
        for (const Dialog &d : r.dialogs) {
            o << "    {" << d.id << ", " << literal(d.caption) << ", 0x" << std::hex << d.style << std::dec << "u, "
              << d.cx << ", " << d.cy << ", " << d.pointSize << ", " << literal(d.font) << ", " << d.controls.size()
              << ", " << (d.controls.empty() ? std::string("nullptr") : "dialog" + std::to_string(d.id)) << "},\n";
        }
    });
    list("QL_STRING_RESOURCE", "strings", r.strings.size(), [&] {
        for (const StringEntry &s : r.strings) {
            o << "    {" << s.id << ", " << literal(s.text) << "},\n";
        }
    });
    auto images = [&](const char *name, const std::vector<Image> &v) {
        list("QL_IMAGE_RESOURCE", name, v.size(), [&] {
            for (const Image &i : v) {
                o << "    {" << i.id << ", " << literal(i.name) << "},\n";
            }
        });
    };
    images("icons", r.icons);
    images("bitmaps", r.bitmaps);
    // A pointer and count pair for the table: "strings, 3", or "nullptr, 0" where list wrote no
    // array to refer to.
    auto ref = [](const char *name, size_t n) {
        return (n == 0 ? std::string("nullptr") : std::string(name)) + ", " + std::to_string(n);
    };
    // The generated static object registers the table when its module is initialised and withdraws
    // it when the module's statics are destroyed.
    o << "const QL_RESOURCE_TABLE table = {" << ref("dialogs", r.dialogs.size()) << ", "
      << ref("strings", r.strings.size()) << ", " << ref("icons", r.icons.size()) << ", "
      << ref("bitmaps", r.bitmaps.size()) << "};\n\n"
      << "struct Registration {\n"
      << "    Registration() { QlRegisterResources(&table); }\n"
      << "    ~Registration() { QlUnregisterResources(&table); }\n"
      << "};\n"
      << "const Registration registration;\n\n"
      << "}  // namespace\n";
    return o.str();
}

}  // namespace qlrc
