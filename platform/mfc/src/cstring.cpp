// Strings and the texts of string tables.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include <mfc/afxwin.h>

#include "item_list.h"
#include "resources_lookup.h"

// Implements the string class over a std::string member, along with loading texts from string
// tables and filling in %1 to %9. Positions and counts out of range are clamped or answered with
// -1 instead of throwing, and null texts mostly count as empty. Editing methods change the string
// in place, while Left, Mid and Right return new ones. A writer that needs raw memory calls
// GetBuffer or GetBufferSetLength, fills it, and then calls ReleaseBuffer to set the length again.
int CString::Compare(const char *other) const
{
    return std::strcmp(s_.c_str(), other != nullptr ? other : "");
}

int CString::CompareNoCase(const char *other) const
{
    return mfc::compareNoCase(s_, other != nullptr ? other : "");
}

CString CString::Left(int count) const
{
    return CString(s_.substr(0, static_cast<size_t>(std::clamp(count, 0, GetLength()))));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Clamped against what is left after first: Mid(3, 9) of "abcde" gives first 3, count 2 and
    // the result "de".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

int CString::Find(char c, int start) const
{
    // start may equal the length: that finds no character, but it is still a valid position to
    // search from.
    if (start < 0 || start > GetLength()) {
        return -1;
    }
    size_t at = s_.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char *text, int start) const
{
    if (text == nullptr || start < 0 || start > GetLength()) {
        return -1;
    }
    size_t at = s_.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const
{
    size_t at = s_.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString &CString::MakeUpper()
{
    // The cast to unsigned char is required: toupper is undefined for negative values other than
    // EOF.
    for (char &c : s_) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return *this;
}

CString &CString::MakeLower()
{
    for (char &c : s_) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return *this;
}

CString &CString::TrimLeft()
{
    size_t n = 0;
    while (n < s_.size() && std::isspace(static_cast<unsigned char>(s_[n]))) {
        ++n;
    }
    s_.erase(0, n);
    return *this;
}

CString &CString::TrimRight()
{
    while (!s_.empty() && std::isspace(static_cast<unsigned char>(s_.back()))) {
        s_.pop_back();
    }
    return *this;
}

CString &CString::Trim()
{
    // The right end goes first, so TrimLeft has fewer characters to move.
    return TrimRight().TrimLeft();
}

int CString::Replace(const char *from, const char *to)
{
    // An empty pattern matches at every position, so the loop below would never end.
    if (from == nullptr || *from == '\0') {
        return 0;
    }
    std::string with = to != nullptr ? to : "";
    size_t len = std::strlen(from);
    int count = 0;
    // The search resumes behind the inserted text, so a replacement containing the pattern is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" with count 2.
    for (size_t at = s_.find(from); at != std::string::npos; at = s_.find(from, at + with.size())) {
        s_.replace(at, len, with);
        ++count;
    }
    return count;
}

int CString::Remove(char c)
{
    size_t before = s_.size();
    std::erase(s_, c);
    return static_cast<int>(before - s_.size());
}

void CString::Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char *format, va_list args)
{
    va_list copy;
    // The measuring pass uses up its va_list, so it works on a copy and leaves args for the pass
    // that writes.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        s_.clear();
        return;
    }
    // The extra character takes the NUL that vsnprintf writes; the resize below drops it again.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    // s_ is replaced only now, so an argument may point into this very string, as in
    // s.Format("%s!", s.GetString()).
    s_ = std::move(out);
}

BOOL CString::LoadString(UINT id)
{
    // The return address lies in the code that called LoadString, which ties the lookup to that
    // caller. When no text is found, the string keeps its old value.
    const char *text = mfc::findString(__builtin_return_address(0), id);
    if (text == nullptr) {
        return FALSE;
    }
    s_ = text;
    return TRUE;
}

char *CString::GetBuffer(int minLength)
{
    // Grows but never shrinks, and the added characters are NUL. The pointer holds until the
    // string is next changed.
    if (minLength > GetLength()) {
        s_.resize(static_cast<size_t>(minLength));
    }
    return s_.data();
}

char *CString::GetBufferSetLength(int length)
{
    s_.resize(static_cast<size_t>(std::max(length, 0)));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means the text ends at the first NUL.
    if (newLength < 0) {
        newLength = static_cast<int>(std::strlen(s_.c_str()));
    }
    s_.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

void AFXAPI AfxFormatStrings(CString &out, const char *format, const char *const *texts, int count)
{
    // Built apart from out, so the inserted texts may point into out itself.
    std::string result;
    for (const char *p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            // A placeholder without a text is copied as it stands: "%1 of %2" with the single text
            // "3" gives "3 of %2". Inserted texts are not searched for placeholders.
            if (i < count) {
                result += texts[i] != nullptr ? texts[i] : "";
                ++p;
                continue;
            }
        }
        result += *p;
    }
    out = result.c_str();
}

void AFXAPI AfxFormatString1(CString &out, UINT id, const char *s1)
{
    // Looked up here rather than through LoadString, whose return address would lie in this
    // function instead of in its caller.
    const char *format = mfc::findString(__builtin_return_address(0), id);
    const char *texts[] = {s1};
    AfxFormatStrings(out, format, texts, 1);
}

void AFXAPI AfxFormatString2(CString &out, UINT id, const char *s1, const char *s2)
{
    const char *format = mfc::findString(__builtin_return_address(0), id);
    const char *texts[] = {s1, s2};
    AfxFormatStrings(out, format, texts, 2);
}
