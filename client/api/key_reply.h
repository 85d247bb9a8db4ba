// The Qserver's answer to the key request of an open: an ACSKeyReply or an
// ACSAuthReply, whose first two fields (the object identifier and the
// challenge key) are the same.
#pragma once

#include "client/session/sc.h"

#include <quillon/acs.h>
#include <quillon/framing.h>

#include <cstdint>

struct KeyReply {
    MessageHeader header;
    alignas(4) uint8_t value[72];
    const ACSKeyReply& key() const { return *reinterpret_cast<const ACSKeyReply*>(value); }
    const ACSAuthReply& auth() const { return *reinterpret_cast<const ACSAuthReply*>(value); }
    bool isAuthReply() const { return header.messageType == ACSAuthReply_PDU; }
};
static_assert(sizeof(ACSAuthReply) == 72 && sizeof(ACSKeyReply) <= 72);

// Waits up to `timeoutMs` for the next message of `session` and takes it as
// the key reply: 0 with the decoded reply, the receive's failure (-8 when
// none came), or streamError for any other message or one that does not
// decode. The message is released in every case.
ResultCode receiveKeyReply(ScStream* session, DWORD timeoutMs, KeyReply& reply);
