// Decodes the input as every PDU of every module of both libraries. A value
// that decodes must fit exactly the size reported, print within a bounded
// buffer, and encode again to octets that decode to the same encoding.
#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ql::asn1;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void tryPdu(const Module& m, unsigned pdu, const uint8_t* data, size_t size) {
    size_t needed = 0;
    CodecStatus s = decodePDU(m, pdu, data, size, nullptr, 0, &needed);
    if (s != CodecStatus::bufferTooSmall) return;

    // Exactly `needed` bytes suffice; one fewer does not.
    std::vector<uint64_t> storage(needed / 8 + 1);
    size_t again = 0;
    if (needed > 0) {
        check(decodePDU(m, pdu, data, size, storage.data(), needed - 1, &again) == CodecStatus::bufferTooSmall);
        check(again == needed);
    }
    check(decodePDU(m, pdu, data, size, storage.data(), needed, &again) == CodecStatus::ok);

    char text[512];
    BufferSink sink{text, sizeof text};
    printPDU(m, pdu, storage.data(), bufferSinkPrint, &sink);
    check(sink.used < sizeof text);

    // Re-encoding never needs more than twice the input (a length can grow
    // by one octet where the sender used the short form for 127).
    std::vector<uint8_t> out(2 * size + 16);
    const uint8_t* enc = nullptr;
    size_t encLength = 0;
    check(encodePDU(m, pdu, storage.data(), out.data(), out.size(), &enc, &encLength) == CodecStatus::ok);
    void* value = nullptr;
    check(decodePDUAlloc(m, pdu, enc, encLength, &value) == CodecStatus::ok);
    std::vector<uint8_t> out2(out.size());
    const uint8_t* enc2 = nullptr;
    size_t enc2Length = 0;
    check(encodePDU(m, pdu, value, out2.data(), out2.size(), &enc2, &enc2Length) == CodecStatus::ok);
    check(enc2Length == encLength && std::memcmp(enc, enc2, encLength) == 0);
    releasePDU(m, pdu, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (Library lib : {Library::client, Library::unixClient}) {
        for (auto id : {ModuleId::acs, ModuleId::csta, ModuleId::drvr, ModuleId::qoam, ModuleId::csrv,
                        ModuleId::sdb}) {
            const Module* m = moduleDescription(id, lib);
            if (!m) continue;
            for (unsigned pdu = 0; pdu <= m->pduCount + 1u; ++pdu) tryPdu(*m, pdu, data, size);
        }
    }
    return 0;
}
