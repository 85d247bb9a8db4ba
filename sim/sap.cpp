// Answers to service-advertising queries. A query is {query type, service
// type}, both big-endian; the answer lists the adverts of that service type,
// 64 bytes each, behind a 2-byte response type, at most seven in a datagram
// and the rest in further datagrams.
#include "sim/internal.h"

#include <ipxnet/address.h>

#include <algorithm>
#include <cstring>

namespace qlsim {
namespace {

constexpr size_t kEntrySize = 64;
constexpr size_t kNameSize = 48;
constexpr uint16_t kGeneralQuery = 1, kGeneralResponse = 2;
constexpr uint16_t kNearestQuery = 3, kNearestResponse = 4;

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// One entry: service type, the name NUL-padded to 48 bytes (a name of 48
// or more characters fills the field without a NUL), address, hops.
void putEntry(uint8_t* out, const Advert& advert, const Bytes& address) {
    put16(out, advert.sapType);
    std::memset(out + 2, 0, kNameSize);
    std::memcpy(out + 2, advert.name.data(), std::min(advert.name.size(), kNameSize));
    std::memset(out + 50, 0, 12);
    std::memcpy(out + 50, address.data(), std::min<size_t>(address.size(), 12));
    put16(out + 62, advert.hops);
}

}  // namespace

Bytes Simulator::Impl::advertAddress(const Advert& advert) const {
    uint16_t socket = 0;
    switch (advert.owner) {
    case Advert::Owner::none: return advert.address;
    case Advert::Owner::nameServer: socket = config.nameServerSocket; break;
    case Advert::Owner::service: socket = config.services[advert.service].socket; break;
    }
    const ipxnet::IpxAddress a = ipxnet::local_ipx_address(socket, settings);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&a);
    return Bytes(bytes, bytes + sizeof a);
}

void Simulator::Impl::serveSap() {
    uint8_t query[512];
    spxserver::IpxEndpoint::Received from;
    if (sap->receive(query, sizeof query, 0, from) != 0) return;
    SapFaults f;
    {
        std::lock_guard<std::mutex> l(lock);
        ReceivedMessage m;
        m.source = Source::sap;
        m.raw.assign(query, query + from.bytes);
        record.push_back(std::move(m));
        changed.notify_all();
        f = sapFaults;
    }
    if (from.bytes < 4) return;
    const uint16_t type = static_cast<uint16_t>(query[0] << 8 | query[1]);
    const uint16_t service = static_cast<uint16_t>(query[2] << 8 | query[3]);
    if (type != kGeneralQuery && type != kNearestQuery) return;
    if (f.silent || (f.delayMs > 0 && !pause(stopFd, f.delayMs))) return;

    std::vector<const Advert*> entries;
    for (const Advert& a : config.adverts)
        if (a.inSap && a.sapType == service) entries.push_back(&a);
    const size_t perDatagram = std::max(1u, f.entriesPerDatagram);
    for (size_t first = 0; first < entries.size(); first += perDatagram) {
        const size_t n = std::min(perDatagram, entries.size() - first);
        Bytes datagram(2 + n * kEntrySize);
        put16(datagram.data(), type == kGeneralQuery ? kGeneralResponse : kNearestResponse);
        for (size_t i = 0; i < n; ++i)
            putEntry(datagram.data() + 2 + i * kEntrySize, *entries[first + i],
                     advertAddress(*entries[first + i]));
        if (f.cutTo > 0 && f.cutTo < datagram.size()) datagram.resize(f.cutTo);
        sap->send_to(from.from, datagram.data(), datagram.size());
    }
}

}  // namespace qlsim
