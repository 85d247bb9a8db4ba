// Checks the input as one received message: the frame, its private block,
// and the event identifiers of its class.
#include "client/asn1/msgclass.h"
#include "client/session/frame.h"

#include <cstdlib>

using namespace ql;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    frame::FrameView view{};
    // A refused frame is a normal outcome for arbitrary bytes, so only a frame that passes is held
    // to the checks below.
    if (frame::checkFrame(data, size, &view) != frame::FrameStatus::ok) return 0;
    const MessageHeader& h = view.header;
    const uint8_t* end = data + size;
    if (view.pdu + h.pduLength > end) std::abort();
    // A refused private block is no failure either, and a null priv leaves nothing to measure.
    if (frame::checkPrivateBlock(view) == frame::FrameStatus::ok && view.priv) {
        if (view.priv + h.privateLength > end) std::abort();
        // The lengths must match exactly: 64 bytes of private data need a privateLength of
        // QL_PRIVATE_HEAD_SIZE + 64.
        if (frame::privateDataLength(view.priv) + QL_PRIVATE_HEAD_SIZE != h.privateLength) std::abort();
    }
    // This test guards info, which is dereferenced below without a null check.
    if (asn1::classIsReceived(h.messageClass, asn1::Library::client)) {
        const auto* info = asn1::messageClassInfo(h.messageClass);
        uint8_t event[16] = {};
        asn1::putEventIds(info->ids, h, event);
        // The body may start right at the end of the identifiers' 16 bytes, but not beyond.
        if (asn1::eventBodyOffset(info->ids) > sizeof event) std::abort();
    }
    return 0;
}
