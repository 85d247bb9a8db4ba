// What every security-database request call shares: its argument tests, the
// copying of texts into the record, and the order of a call: the handle
// first (badHandle), then the row's argument tests (badParameter), then the
// record is built and sent in class 22 without private data.
#pragma once

#include <quillon/framing.h>
#include <quillon/sdb.h>

#include "client/api/request_send.h"
#include "client/asn1/modules.h"

#include <win32/windows.h>

#include <cstring>

namespace sdbreq {

// A readable text that ends with its NUL inside a field of `field` bytes.
inline bool textFits(const char* text, size_t field) {
    return !IsBadStringPtrA(text, field) && strnlen(text, field) < field;
}

// An attribute value has no bound of its own: it must be null (sent empty)
// or readable as far as the encoder may read it, one octet beyond what any
// message can hold.
inline bool valueReadable(const char* text) {
    return !text || !IsBadStringPtrA(text, QL_MAX_ENCODED_PDU + 1);
}

inline bool elementReadable(const SDBAttrHdr& attribute) { return valueReadable(attribute.attrDesc); }
inline bool elementReadable(INTEGER32) { return true; }

// A list record, its elements and the texts they point to. A count too
// large for any message is left to the encoder, which refuses it
// (streamError) before it reads a single element.
template <class List>
bool listReadable(const List* list) {
    if (IsBadReadPtr(list, sizeof *list)) return false;
    const uint32_t count = list->count;
    if (count > QL_MAX_ENCODED_PDU / 2) return true;
    if (IsBadReadPtr(list->list, count * sizeof *list->list)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!elementReadable(list->list[i])) return false;
    return true;
}

// A null filter of a key selection is sent as attribute 0 with an empty text.
inline bool filterReadable(const SDBAttrHdr* filter) {
    return !filter || (!IsBadReadPtr(filter, sizeof *filter) && valueReadable(filter->attrDesc));
}

// Copies a tested text with its NUL into its field.
template <size_t N>
void copyText(char (&field)[N], const char* text) {
    const size_t n = strnlen(text, N - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// The records hold the caller's lists by pointer; the encoder only reads them.
template <class T>
T* borrow(const T* list) { return const_cast<T*>(list); }

// One request: `tests` runs only once the handle is known good and `build`
// only once the tests passed, so nothing is copied from an argument that
// failed its test.
template <class Tests, class Build>
ResultCode request(StreamHandle handle, InvokeID invokeID, uint16_t type, Tests tests, Build build) {
    ScStream* session = acsOpenSession(handle);
    if (!session) return badHandle;
    if (!tests()) return badParameter;
    const auto record = build();
    return sendRequest(session, sdbRequest, type, invokeID, &record, nullptr, ql::asn1::sdb_asn_tbl);
}

// A text argument and the char field of the record it goes into.
template <class Record, size_t N>
struct Text {
    char (Record::*field)[N];
    const char* value;
};
template <class Record, size_t N>
Text<Record, N> text(char (Record::*field)[N], const char* value) { return {field, value}; }

inline constexpr auto noOptions = [](auto&) {};

// The requests made of texts and perhaps option bits: the texts are tested in
// the order given, each against its field, then copied; `finish` sets the
// rest of the record.
template <class Record, class Finish, size_t... N>
ResultCode textRequest(StreamHandle handle, InvokeID invokeID, uint16_t type, Finish finish,
                       Text<Record, N>... texts) {
    return request(
        handle, invokeID, type, [&] { return (textFits(texts.value, N) && ...); },
        [&] {
            Record r{};
            (copyText(r.*texts.field, texts.value), ...);
            finish(r);
            return r;
        });
}

}  // namespace sdbreq
