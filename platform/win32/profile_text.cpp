// The text of a profile file (see profile_text.h).
#include "profile_text.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

#include <win32/file_store.h>

namespace win32 {
namespace {

bool sameName(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

void addLine(Profile &profile, const std::string &line, bool crlf)
{
    std::vector<Section> &sections = profile.sections;
    size_t close = line.find(']');
    if (line.size() >= 2 && line.front() == '[' && close == line.size() - 1) {
        sections.push_back(Section{line.substr(1, close - 1), {}, false, crlf});
        return;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || sections.back().head) {
        sections.back().entries.push_back(Entry{line, "", true, crlf});
        return;
    }
    sections.back().entries.push_back(Entry{line.substr(0, eq), line.substr(eq + 1), false, crlf});
}

bool named(const Section &s, const char *section)
{
    return !s.head && sameName(s.name, section);
}

bool namedEntry(const Entry &e, const char *entry)
{
    return !e.raw && sameName(e.name, entry);
}

}  // namespace

Profile parseProfile(const std::string &text)
{
    Profile profile;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        size_t taken = SplitTextLine(text.data() + at, text.size() - at, &length);
        bool crlf = taken > length && text[at + length] == '\r';
        if (at == 0) {
            profile.crlf = crlf;
        }
        addLine(profile, text.substr(at, length), crlf);
        at += taken;
    }
    return profile;
}

std::string renderProfile(const Profile &profile)
{
    std::string out;
    auto line = [&out](const std::string &text, bool crlf) {
        out += text;
        out += crlf ? "\r\n" : "\n";
    };
    for (const Section &s : profile.sections) {
        if (!s.head) {
            line('[' + s.name + ']', s.crlf);
        }
        for (const Entry &e : s.entries) {
            line(e.raw ? e.name : e.name + '=' + e.value, e.crlf);
        }
    }
    return out;
}

const Entry *findEntry(const Profile &profile, const char *section, const char *entry)
{
    for (const Section &s : profile.sections) {
        if (!named(s, section)) {
            continue;
        }
        for (const Entry &e : s.entries) {
            if (namedEntry(e, entry)) {
                return &e;
            }
        }
    }
    return nullptr;
}

bool readsBack(const Profile &profile, const char *section, const char *entry, const char *value)
{
    if (entry == nullptr) {
        return std::none_of(profile.sections.begin(), profile.sections.end(),
                            [&](const Section &s) { return named(s, section); });
    }
    const Entry *e = findEntry(profile, section, entry);
    return value == nullptr ? e == nullptr : e != nullptr && e->value == value;
}

// A removal takes out every section or entry of the name, since a read
// finds one in any section of that name; a value goes where a read looks
// first.
void changeProfile(Profile &profile, const char *section, const char *entry, const char *value)
{
    std::vector<Section> &sections = profile.sections;
    if (entry == nullptr) {
        sections.erase(std::remove_if(sections.begin(), sections.end(),
                                      [&](const Section &s) { return named(s, section); }),
                       sections.end());
        return;
    }
    if (value == nullptr) {
        for (Section &s : sections) {
            if (named(s, section)) {
                s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                               [&](const Entry &e) { return namedEntry(e, entry); }),
                                s.entries.end());
            }
        }
        return;
    }
    auto s = std::find_if(sections.begin(), sections.end(), [&](const Section &x) { return named(x, section); });
    if (s == sections.end()) {
        sections.push_back(Section{section, {}, false, profile.crlf});
        s = sections.end() - 1;
    }
    auto e = std::find_if(s->entries.begin(), s->entries.end(), [&](const Entry &x) { return namedEntry(x, entry); });
    if (e != s->entries.end()) {
        e->value = value;
    } else {
        s->entries.push_back(Entry{entry, value, false, profile.crlf});
    }
}

}  // namespace win32
