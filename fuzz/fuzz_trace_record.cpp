// tracewatch's printer over two kinds of record:
// - the input as it stands, a record any process of the user could write
//   into the trace mailslot;
// - the record the library itself writes when it delivers the input taken
//   as a received message (fitted, fuzz_message.h): the PDU decoded by the
//   module its class selects and traced with the header and the private
//   block, through a mailslot of this process's own, then read back.
// A record the library wrote must print whole: its code, stream and length,
// the header's 18 bytes, and its text up to the block's closing NUL.
#include "fuzz_check.h"
#include "fuzz_message.h"
#include "trace_receiver.h"

#include "client/api/dllmain.h"
#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/asn1/msgclass.h"
#include "client/trace/trace.h"
#include "tools/tracewatch/trace_record.h"

#include <win32/windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace ql;
using fuzzcheck::check;
using fuzzmessage::get32;

namespace {

constexpr StreamHandle kStream = 0x5A17;

struct Receiver : fuzztrace::Receiver {
    uint8_t record[QL_TRACE_HEAD_SIZE + QL_TRACE_TEXT_SIZE + 1];
};
Receiver* receiver;

void endReceiver() { fuzztrace::stop(*receiver); }

void startReceiver() {
    receiver = new Receiver;
    check(fuzztrace::start(*receiver, "fuzz-trace"));
    std::atexit(endReceiver);
}

// What tracewatch prints of `record`.
std::string printed(const uint8_t* record, uint32_t length) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    check(out != nullptr);
    tracewatch::printRecord(out, record, length);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// The record the library wrote for a traced PDU, as the printer must show it.
void checkPrinted(const uint8_t* record, DWORD got, const uint8_t header[QL_HEADER_SIZE]) {
    check(got >= size_t{QL_TRACE_HEAD_SIZE} + QL_HEADER_SIZE + 2);
    const uint32_t length = get32(record + 16);
    check(get32(record + 4) == QL_TRACE_RECEIVED && get32(record + 8) == kStream && length == got - QL_TRACE_HEAD_SIZE);
    const uint8_t* block = record + QL_TRACE_HEAD_SIZE;
    check(std::memcmp(block, header, QL_HEADER_SIZE) == 0);
    const char* text = reinterpret_cast<const char*>(block + QL_HEADER_SIZE);
    check(block[length - 2] == '\n' && block[length - 1] == '\0');
    check(std::strlen(text) == length - QL_HEADER_SIZE - 1);  // no NUL before the block's own

    char head[128];
    std::snprintf(head, sizeof head, "%u stream 0x%08x info 0x%08x length %u\n  header", QL_TRACE_RECEIVED,
                  kStream, get32(record + 12), length);
    std::string expected = head;
    for (int i = 0; i < QL_HEADER_SIZE; ++i) {
        std::snprintf(head, sizeof head, " %02x", header[i]);
        expected += head;
    }
    expected += '\n';
    expected += text;
    check(printed(record, got) == expected);
}

// The message traced as event delivery traces it, then read back and printed.
void traceMessage(const std::vector<uint8_t>& message) {
    frame::FrameView view{};
    check(frame::checkFrame(message.data(), message.size(), &view) == frame::FrameStatus::ok);
    const MessageHeader& h = view.header;
    const asn1::MessageClassInfo* info = asn1::messageClassInfo(h.messageClass);
    const asn1::Module* module = info ? asn1::moduleDescription(info->module, asn1::Library::client) : nullptr;
    void* value = nullptr;
    if (!module || asn1::decodePDUAlloc(*module, h.messageType, view.pdu, h.pduLength, &value) != asn1::CodecStatus::ok)
        return;
    std::vector<uint8_t> block;
    const PrivateData* pd = fuzztrace::privateData(view.priv, view.priv ? h.privateLength : 0, block);
    tracePDU(kStream, QL_TRACE_RECEIVED, h, value, *module, pd, nullptr);
    asn1::releasePDU(*module, h.messageType, value);

    DWORD got = 0;
    check(ReadFile(receiver->slot, receiver->record, sizeof receiver->record, &got, nullptr));
    checkPrinted(receiver->record, got, message.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startReceiver();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    check(sink != nullptr);
    tracewatch::printRecord(sink, data, static_cast<uint32_t>(size));
    if (fuzzmessage::canFit(size)) traceMessage(fuzzmessage::fittedMessage(data, size));
    return 0;
}
