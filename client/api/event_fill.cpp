/*
 * Turns a received message into an event. fillEvent decodes the PDU behind the space kept for the
 * header and identifiers, and writes those only after decoding has succeeded. deliverEvent turns
 * the outcome into a result code and decides whether the message is released, rewound or left to
 * the stream's teardown.
 */
#include "client/api/event_fill.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/session/sc.h"
#include "client/trace/trace.h"

#include <quillon/acs.h>

#include <cstring>

using namespace ql::asn1;

EventFill fillEvent(Library library, StreamHandle handle, const MessageHeader& h, const uint8_t* pdu,
                    uint8_t* event, uint16_t* size, const Module** module) {
    const MessageClassInfo* info = messageClassInfo(h.messageClass);
    *module = info && classIsReceived(h.messageClass, library) ? moduleDescription(info->module, library)
                                                               : nullptr;
    if (!*module) return EventFill::refused;

    // Nothing is written beyond the size the caller stated.
    const unsigned body = eventBodyOffset(info->ids);
    // If the body starts at 12, a *size of 20 leaves 8 bytes; a *size of 12 or less gives the
    // decoder a null target.
    const size_t room = *size > body ? *size - body : 0;
    size_t needed = 0;
    const CodecStatus st =
        decodePDU(**module, h.messageType, pdu, h.pduLength, room ? event + body : nullptr, room, &needed);
    // A value that takes no room decodes even into none, so ok does not yet prove that the header
    // fits.
    if (st == CodecStatus::bufferTooSmall || (st == CodecStatus::ok && *size < body)) {
        // *size has 16 bits: 65536 would be stored as 0.
        if (body + needed > 0xFFFF) return EventFill::refused;
        *size = static_cast<uint16_t>(body + needed);
        return EventFill::tooSmall;
    }
    if (st != CodecStatus::ok) return EventFill::failed;
    std::memcpy(event, &handle, 4);
    std::memcpy(event + 4, &h.messageClass, 2);
    std::memcpy(event + 6, &h.messageType, 2);
    putEventIds(info->ids, h, event);
    *size = static_cast<uint16_t>(body + needed);
    return EventFill::ok;
}

ResultCode deliverEvent(Library library, StreamHandle handle, ScStream* session, const MessageHeader& h,
                        const uint8_t* pdu, uint8_t* event, uint16_t* size, const PrivateData* pd,
                        uint16_t* pending, bool* ended) {
    *ended = false;
    const Module* module = nullptr;
    const EventFill fill = fillEvent(library, handle, h, pdu, event, size, &module);
    if (fill == EventFill::refused) {
        scReleaseMsg(session, pending);
        return streamError;
    }
    if (fill == EventFill::tooSmall) {
        // *ended is still false, so even a close confirmation can be fetched again with a larger
        // buffer.
        scRewindMsg(session, pending);
        return bufferTooSmall;
    }
    // After ok, the class info and the module are known to be non-null.
    if (fill == EventFill::ok)
        tracePDU(handle, QL_TRACE_RECEIVED, h, event + eventBodyOffset(messageClassInfo(h.messageClass)->ids),
                 *module, pd, nullptr);
    // The close confirmation ends the stream, whether or not it decoded.
    if (h.messageClass == acsConf && h.messageType == ACSCloseStreamConfEvent_PDU) {
        *ended = true;
        if (pending) *pending = 0;
    } else {
        scReleaseMsg(session, pending);
    }
    return fill == EventFill::ok ? 0 : streamError;
}
