// One received message as the receive path takes it: the frame checks, the
// private block, then the delivery into an EventBuffer by the module its
// class selects, for both libraries. A message that is delivered must fit
// exactly the size the delivery asked for, carry the identifiers of its
// class, and, framed again with its value encoded anew, be delivered as a
// value that encodes to the same octets.
//
// Each input is taken twice: as it stands (the early checks), and fitted
// (fuzz_message.h), so that every input's PDU and private block reach the
// decoders and the checks may not refuse it.
#include "fuzz_check.h"
#include "fuzz_message.h"

#include "client/api/event_fill.h"
#include "client/asn1/codec.h"
#include "client/asn1/msgclass.h"
#include "client/session/frame.h"

#include <cstring>
#include <vector>

using namespace ql;
using fuzzcheck::check;
using fuzzmessage::get32;

namespace {

constexpr StreamHandle kHandle = 0x5A17;


// The identifiers the EventBuffer layout gives each kind of class.
void checkIds(asn1::EventIds ids, const MessageHeader& h, const uint8_t* event) {
    using asn1::EventIds;
    switch (ids) {
    case EventIds::none: break;
    case EventIds::invoke: check(get32(event + 8) == h.invokeID); break;
    case EventIds::monitorRef:
    case EventIds::xref: check(get32(event + 8) == h.crossRefID); break;
    case EventIds::xrefInvoke: check(get32(event + 8) == h.crossRefID && get32(event + 12) == h.invokeID); break;
    case EventIds::xrefTwice: check(get32(event + 8) == h.crossRefID && get32(event + 12) == h.crossRefID); break;
    }
}

// The message decoded into a buffer of exactly the size asked for, so that
// a write past it is caught; empty when it does not decode.
std::vector<uint8_t> decodeEvent(asn1::Library lib, const MessageHeader& h, const uint8_t* pdu,
                                 const asn1::Module** module) {
    uint16_t size = 0;
    EventFill fill = fillEvent(lib, kHandle, h, pdu, nullptr, &size, module);
    if (fill != EventFill::tooSmall) {
        check(fill != EventFill::ok);  // no event fits in no buffer
        return {};
    }
    const uint16_t needed = size;
    const unsigned body = asn1::eventBodyOffset(asn1::messageClassInfo(h.messageClass)->ids);
    check(needed >= body);
    if (needed > 0) {
        std::vector<uint8_t> small(needed - 1u);
        size = static_cast<uint16_t>(small.size());
        check(fillEvent(lib, kHandle, h, pdu, small.data(), &size, module) == EventFill::tooSmall);
        check(size == needed);
    }
    std::vector<uint8_t> event(needed);
    size = needed;
    check(fillEvent(lib, kHandle, h, pdu, event.data(), &size, module) == EventFill::ok);
    check(size == needed);
    check(get32(event.data()) == kHandle);
    check(std::memcmp(event.data() + 4, &h.messageClass, 2) == 0 && std::memcmp(event.data() + 6, &h.messageType, 2) == 0);
    checkIds(asn1::messageClassInfo(h.messageClass)->ids, h, event.data());
    return event;
}

// The decoded value encoded again; empty when it does not fit a message.
std::vector<uint8_t> encodeBody(const asn1::Module& module, const MessageHeader& h, const std::vector<uint8_t>& event,
                                size_t room) {
    const unsigned body = asn1::eventBodyOffset(asn1::messageClassInfo(h.messageClass)->ids);
    // Never more than twice the octets received (a length can grow by one
    // octet where the sender used the short form for 127).
    std::vector<uint8_t> out(2 * size_t{h.pduLength} + 16);
    const uint8_t* enc = nullptr;
    size_t length = 0;
    check(asn1::encodePDU(module, h.messageType, event.data() + body, out.data(), out.size(), &enc, &length) ==
          asn1::CodecStatus::ok);
    if (length > room) return {};
    return std::vector<uint8_t>(enc, enc + length);
}

// A decoded message framed again with its value encoded anew decodes to a
// value that encodes to the same octets, with the same header fields.
void checkReframed(asn1::Library lib, const frame::FrameView& view, const asn1::Module& module,
                   const std::vector<uint8_t>& event) {
    MessageHeader h = view.header;
    const std::vector<uint8_t> enc = encodeBody(module, h, event, QL_MAX_MESSAGE - QL_HEADER_SIZE - h.privateLength);
    if (enc.empty()) return;
    h.pduLength = static_cast<uint16_t>(enc.size());
    std::vector<uint8_t> message(QL_HEADER_SIZE);
    frame::packHeader(h, message.data());
    message.insert(message.end(), enc.begin(), enc.end());
    if (view.priv) message.insert(message.end(), view.priv, view.priv + h.privateLength);

    frame::FrameView again{};
    check(frame::checkFrame(message.data(), message.size(), &again) == frame::FrameStatus::ok);
    check(frame::checkPrivateBlock(again) == frame::FrameStatus::ok);
    const asn1::Module* module2 = nullptr;
    const std::vector<uint8_t> event2 = decodeEvent(lib, again.header, again.pdu, &module2);
    check(!event2.empty() && module2 == &module);
    check(encodeBody(module, again.header, event2, enc.size()) == enc);
}

// `mustPass`: the lengths were made to agree, so the checks may not refuse.
void checkMessage(const uint8_t* data, size_t size, bool mustPass) {
    frame::FrameView view{};
    if (frame::checkFrame(data, size, &view) != frame::FrameStatus::ok) {
        check(!mustPass);
        return;
    }
    const MessageHeader& h = view.header;
    uint8_t packed[QL_HEADER_SIZE];
    frame::packHeader(h, packed);
    check(std::memcmp(packed, data, QL_HEADER_SIZE) == 0);
    check(view.pdu == data + QL_HEADER_SIZE && size_t{QL_HEADER_SIZE} + h.pduLength + h.privateLength <= size);
    if (frame::checkPrivateBlock(view) != frame::FrameStatus::ok) {
        check(!mustPass);
        return;
    }
    if (view.priv) check(frame::privateDataLength(view.priv) + QL_PRIVATE_HEAD_SIZE == h.privateLength);
    for (asn1::Library lib : {asn1::Library::client, asn1::Library::unixClient}) {
        const asn1::Module* module = nullptr;
        const std::vector<uint8_t> event = decodeEvent(lib, h, view.pdu, &module);
        if (!event.empty()) checkReframed(lib, view, *module, event);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkMessage(data, size, false);
    if (fuzzmessage::canFit(size)) {
        const std::vector<uint8_t> message = fuzzmessage::fittedMessage(data, size);
        checkMessage(message.data(), message.size(), true);
    }
    return 0;
}
