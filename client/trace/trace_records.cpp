// The trace calls of the other layers: one record each.
#include "client/trace/trace_internal.h"

#include "client/api/acs_stream.h"
#include "client/session/sc.h"

#include <cstring>

namespace qltrace {
namespace {

// A copy cut to its field with its NUL; none (no memory for the copy) is
// the empty text.
void putText(uint8_t* field, size_t size, const char* text) {
    if (!text) return;
    // No NUL is written here: the field must arrive zeroed, as the open block does, and the last
    // byte is left untouched.
    std::memcpy(field, text, strnlen(text, size - 1));
}

StreamHandle handleOf(const ScStream* owner) {
    return owner && owner->owner ? owner->owner->handle : 0;
}

}  // namespace
}  // namespace qltrace

using namespace qltrace;


void traceOpenNotify(const AcsStream* s) {
    // Tested before the lock is taken, because the lock is initialised only by traceAttach and
    // this test fails until then.
    if (!s || !registered()) return;
    Locked held;
    if (!held.ready()) return;
    uint8_t block[QL_TRACE_OPEN_BLOCK_SIZE] = {};
    putText(block + QL_TRACE_OPEN_SERVER, sizeof(ServerID), s->serverID);
    putText(block + QL_TRACE_OPEN_APP, sizeof(AppName), s->appName);
    putText(block + QL_TRACE_OPEN_LOGIN, sizeof(LoginID), s->loginID);
    // The block can live on the stack, since write copies it into the record; its address goes out
    // only as a number.
    write(QL_TRACE_OPEN, s->handle, infoOf(block), block, sizeof block);
}

void traceCloseNotify(const AcsStream* s) {
    if (!s || !registered()) return;
    Locked held;
    if (held.ready()) write(QL_TRACE_CLOSE, s->handle, 0, nullptr, 0);
}

void tracePDU(StreamHandle stream, uint32_t code, const MessageHeader& header, const void* value,
              const ql::asn1::Module& module, const PrivateData* privateData, const char* text) {
    if (!enabled()) return;
    Locked held;
    if (!held.ready()) return;
    // The text buffer is shared by the process, so the lock must stay held from building the text
    // until write has copied it.
    const uint32_t length = buildText(header, value, module, privateData, text);
    write(code, stream, infoOf(state.text), state.text, length);
}

void tracePDU(const ScStream* stream, uint32_t code, const MessageHeader& header, const void* value,
              const ql::asn1::Module& module, const PrivateData* privateData, const char* text) {
    // The flag is tested again in the call, so tracing turned off in between drops the record.
    if (enabled()) tracePDU(handleOf(stream), code, header, value, module, privateData, text);
}

void traceReceive(const ScStream* owner, const uint8_t* first, uint16_t length, uint16_t word) {
    if (!enabled()) return;
    // An empty or short message has no class and type to show.
    uint16_t cls = 0, type = 0;
    if (first && length >= QL_HEADER_SIZE) {
        cls = static_cast<uint16_t>(first[10] | first[11] << 8);
        type = static_cast<uint16_t>(first[12] | first[13] << 8);
    }
    // Only the low bytes of the word and class are kept, beside the full type: word 0x0102, class
    // 5 and type 30 give 0x0205001E.
    const uint32_t info = uint32_t{static_cast<uint8_t>(word)} << 24 | uint32_t{static_cast<uint8_t>(cls)} << 16 | type;
    Locked held;
    if (held.ready()) write(QL_TRACE_RAW, handleOf(owner), info, nullptr, 0);
}

void traceLoss(const ScStream* owner, uint16_t loss, uint16_t error) {
    if (!enabled()) return;
    Locked held;
    // Loss in the high half, error in the low: 3 and 0x2746 give 0x00032746.
    if (held.ready()) write(QL_TRACE_LOSS, handleOf(owner), uint32_t{loss} << 16 | error, nullptr, 0);
}
