// The value printer over whatever decodes: the first two input bytes choose
// the module and the PDU, the rest is decoded into the codec's own memory
// and printed into a buffer as large as a trace text block (so that long
// values are printed whole, through every form's printer) and into a small
// one (so that cutting is exercised). Neither may be overrun, and each text
// must end with its NUL.
#include "fuzz_check.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <quillon/acs_trace.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ql::asn1;
using fuzzcheck::check;

namespace {

void printInto(const Module& m, unsigned pdu, const void* value, size_t capacity) {
    // One guard byte past the capacity tells an overrun from a full buffer.
    std::vector<char> text(capacity + 1, '\x5A');
    BufferSink sink{text.data(), capacity};
    printPDU(m, pdu, value, bufferSinkPrint, &sink);
    check(text[capacity] == '\x5A');
    check(sink.used < capacity);
    check(std::memchr(text.data(), '\0', capacity) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    constexpr ModuleId ids[] = {ModuleId::acs, ModuleId::csta, ModuleId::drvr,
                                ModuleId::qoam, ModuleId::csrv, ModuleId::sdb};
    const Library lib = data[0] & 0x80 ? Library::unixClient : Library::client;
    const Module* m = moduleDescription(ids[(data[0] & 0x7F) % 6], lib);
    if (!m) return 0;
    const unsigned pdu = data[1] % (m->pduCount + 1u);
    void* value = nullptr;
    if (decodePDUAlloc(*m, pdu, data + 2, size - 2, &value) != CodecStatus::ok) return 0;
    printInto(*m, pdu, value, QL_TRACE_TEXT_SIZE);
    printInto(*m, pdu, value, 64);
    releasePDU(*m, pdu, value);
    return 0;
}
