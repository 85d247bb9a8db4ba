// The text of a profile file: its sections and entries as a read finds
// them, and the same lines written back (see win32/profile.h).
#pragma once

#include <string>
#include <vector>

namespace win32 {

// A line of a section: an entry, or a line that is none (a comment, say),
// kept as it stands so that a write loses nothing of the file. Each line
// keeps its own line break (CRLF or LF), so that what a write puts back
// reads as it did.
struct Entry {
    std::string name;
    std::string value;
    bool raw = false;
    bool crlf = false;
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
    bool head = false;  // the lines before the first section
    bool crlf = false;  // the break of its "[name]" line
};

struct Profile {
    std::vector<Section> sections{Section{"", {}, true, false}};
    bool crlf = false;  // the break of the file's first line, for the lines a write adds
};

// The file's text as a read takes it, and as a write puts it back: each
// line as it was read, with its own line break.
Profile parseProfile(const std::string &text);
std::string renderProfile(const Profile &profile);

// The first entry of that name in the sections of that name, as a read takes it.
const Entry *findEntry(const Profile &profile, const char *section, const char *entry);
// Whether a read of the profile finds what a write asked for: no section of
// that name (a NULL entry), no such entry (a NULL value), or the value.
bool readsBack(const Profile &profile, const char *section, const char *entry, const char *value);
// What a write asks for: a NULL entry removes the section, a NULL value the entry.
void changeProfile(Profile &profile, const char *section, const char *entry, const char *value);

}  // namespace win32
