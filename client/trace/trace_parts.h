// Pieces of a PDU's trace text that both libraries' traces build alike.
//
// What a trace shows of a value: whatever a password could be recovered
// from (the open request's password answer and the challenge key of the key
// replies) is shown empty. The value itself is left untouched; a copy with
// those fields cleared is shown.
#pragma once

#include "client/asn1/modules.h"

#include <quillon/acs.h>
#include <quillon/framing.h>

#include <cstring>

namespace qltrace {

union ShownValue {
    ACSOpenStream open;
    ACSKeyReply key;
    ACSAuthReply auth;
    ACSAuthReplyTwo authTwo;
};

template <class Record, class Field>
inline const void* cleared(Record& slot, const void* value, Field Record::*field) {
    std::memcpy(&slot, value, sizeof slot);
    (slot.*field).length = 0;
    std::memset((slot.*field).value, 0, sizeof (slot.*field).value);
    return &slot;
}

inline const void* shownValue(const ql::asn1::Module& module, unsigned pdu, const void* value, ShownValue& copy) {
    if (!value || module.pdus != ql::asn1::acs_asn_tbl.pdus) return value;
    switch (pdu) {
    case ACSOpenStream_PDU: return cleared(copy.open, value, &ACSOpenStream::cryptPass);
    case ACSKeyReply_PDU: return cleared(copy.key, value, &ACSKeyReply::key);
    case ACSAuthReply_PDU: return cleared(copy.auth, value, &ACSAuthReply::key);
    case ACSAuthReplyTwo_PDU: return cleared(copy.authTwo, value, &ACSAuthReplyTwo::key);
    default: return value;
    }
}

// The private-data block after the value, when there is one with a vendor:
// the vendor (bounded to its 32-byte field, so a vendor without a NUL never
// makes the trace read past the block's head), the length and the bytes,
// sixteen to a line. `print` is printf-like; `cut` turns true once the text
// no longer fits, which ends the bytes early.
template <class Print>
void printPrivateData(const PrivateData* pd, Print print, const bool& cut) {
    if (!pd || !pd->vendor[0]) return;
    print("Private Data ::=\n{\n  vendor \"%.*s\"\n  length %d\n  data\n  {\n",
          static_cast<int>(strnlen(pd->vendor, sizeof pd->vendor)), pd->vendor, pd->length);
    const auto* data = reinterpret_cast<const unsigned char*>(pd->data);
    for (unsigned i = 0; i < pd->length && !cut; ++i)
        print("%s%2.2x", i == 0 ? "    " : i % 16 == 0 ? "\n    " : " ", data[i]);
    if (pd->length) print("\n");
    print("  }\n}\n");
}

}  // namespace qltrace
