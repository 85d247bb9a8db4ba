// The CSTA server's administration (class 25, answered in class 27): its
// tracing, as a whole and per Qlink, and the Qlinks' CSTA-server records;
// and the driver request (class 7), whose octets the simulated driver
// hands back in its confirmation (class 9).
#include "sim/admin.h"

#include <quillon/csrv.h>
#include <quillon/drvr.h>

#include <cstdio>

namespace qlsim {
namespace {

using ql::frame::FrameView;
using Impl = Simulator::Impl;

// N is deduced from the array itself, so the bound is the field's real size: text longer than N -
// 1 characters is cut, and the field still ends in a zero. Handing it a pointer instead of an
// array does not compile.
template <size_t N>
void putText(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// Ties an answer to the confirmation class and PDU table of this protocol part, so that the
// operations below name only the PDU and its value.
AdminCall csrvCall(Impl& s, Connection& c, const FrameView& v) {
    return {s, c, v, *s.admin, csrvConf, ql::asn1::csrv_asn_tbl};
}

Next infoRequest(Impl& s, Connection& c, const FrameView& v, const void*) {
    CsrvGetCsrvInfoConfEvent conf{};
    putText(conf.csrvVersion, s.config.qsrvVer);
    {
        // The lock covers just the copying of the two flags. It is released at the end of this
        // block, before the answer is sent, so other threads do not wait for this client's
        // connection.
        std::lock_guard<std::mutex> l(s.admin->lock);
        conf.cstaTrace = s.admin->settings.cstaTrace;
        conf.roseTrace = s.admin->settings.roseTrace;
    }
    return csrvCall(s, c, v).send(CsrvGetCsrvInfoConfEvent_PDU, &conf);
}

Next driverInfoRequest(Impl& s, Connection& c, const FrameView& v, const void*) {
    std::vector<CsrvDriverInfo> records;
    {
        // The records are copied out under the lock and sent after it is released. A Qlink changed
        // in between shows its old values in this answer, but one answer comes from a single
        // moment even when it goes out in several parts.
        std::lock_guard<std::mutex> l(s.admin->lock);
        for (const QlinkState& q : s.admin->qlinks) {
            CsrvDriverInfo d{};
            d.driverID = q.driverID;
            putText(d.drvrName, q.name);
            d.cstaTrace = q.cstaTrace;
            d.roseTrace = q.roseTrace;
            records.push_back(d);
        }
    }
    // Splits the records by the configured oamPage. The lambda merely places what it is given for
    // one part: the slice of records and the number still to come.
    return sendParts<CsrvGetDriverInfoConfEvent>(
        s, c, v.header, csrvConf, CsrvGetDriverInfoConfEvent_PDU, ql::asn1::csrv_asn_tbl, records,
        s.config.oamPage,
        [](CsrvGetDriverInfoConfEvent& conf, uint32_t count, CsrvDriverInfo* first, int32_t left) {
            conf.numLeft = left;
            conf.drvInfo = {count, first};
        });
}

Next resourcesRequest(Impl& s, Connection& c, const FrameView& v, const void*) {
    std::vector<CsrvDriverResource> records;
    {
        std::lock_guard<std::mutex> l(s.admin->lock);
        for (const QlinkState& q : s.admin->qlinks) {
            // Qlinks without a record are left out, so this answer can be shorter than the one of
            // driverInfoRequest, or have no records.
            if (!q.hasCsrvResource) continue;
            CsrvDriverResource d{};
            d.driverID = q.driverID;
            putText(d.drvrAdvName, q.name);
            d.csdiMaxBytes = q.csdiMaxBytes;
            d.csdiHwMark = q.csdiHwMark;
            d.csdiLwMark = q.csdiLwMark;
            d.systemStatus = q.systemStatus;
            records.push_back(d);
        }
    }
    return sendParts<CsrvGetDriverResConfEvent>(
        s, c, v.header, csrvConf, CsrvGetDriverResConfEvent_PDU, ql::asn1::csrv_asn_tbl, records,
        s.config.oamPage,
        [](CsrvGetDriverResConfEvent& conf, uint32_t count, CsrvDriverResource* first, int32_t left) {
            conf.numLeft = left;
            conf.drvInfo = {count, first};
        });
}

// Set and delete of a Qlink's record, by its name; a set makes it again.
Next resourceChangeRequest(Impl& s, Connection& c, const FrameView& v, const void* value) {
    const uint16_t type = v.header.messageType;
    {
        std::lock_guard<std::mutex> l(s.admin->lock);
        for (QlinkState& q : s.admin->qlinks) {
            // The name is read straight from the start of the value because set and delete both
            // begin with it. A request form with another first member cannot be routed here.
            if (q.name != static_cast<const char*>(value)) continue;  // the name comes first
            // A delete only clears this flag. The old numbers stay in the Qlink, but
            // resourcesRequest tests the flag first and does not show them.
            q.hasCsrvResource = type == CsrvSetDriverResource_PDU;
            if (type != CsrvSetDriverResource_PDU) continue;
            // Only after the type check is the value known to be the set form, so this cast has to
            // stay below it.
            const auto& r = *static_cast<const CsrvSetDriverResource*>(value);
            q.csdiMaxBytes = r.csdiMaxBytes;
            q.csdiHwMark = r.csdiHwMark;
            q.csdiLwMark = r.csdiLwMark;
        }
    }
    // Both requests have their confirmation at the next PDU number. A name that matches no Qlink
    // changes nothing and is confirmed in the same way.
    return csrvCall(s, c, v).confirm(static_cast<uint16_t>(type + 1));
}

// Tracing by driverFlag: 1 the one Qlink named, 2 (and 0) the CSTA
// server's own for all Qlinks, 3 stops all tracing; no answer.
Next msgTraceRequest(Impl& s, Connection&, const FrameView&, const void* value) {
    const auto& r = *static_cast<const CsrvSetMsgTrace*>(value);
    std::lock_guard<std::mutex> l(s.admin->lock);
    QserverSettings& server = s.admin->settings;
    switch (r.driverFlag) {
    // A driverID that no Qlink has changes nothing, and the server's own flags are left as they
    // are.
    case 1:
        for (QlinkState& q : s.admin->qlinks)
            if (q.driverID == r.driverID) {
                q.cstaTrace = r.cstaTrace;
                q.roseTrace = r.roseTrace;
            }
        break;
    case 3:
        // The flags in the request are ignored here: the server's pair and the pairs of the Qlinks
        // are cleared whatever it carries.
        server.cstaTrace = server.roseTrace = false;
        for (QlinkState& q : s.admin->qlinks) q.cstaTrace = q.roseTrace = false;
        break;
    // Takes any flag other than 1 and 3, so 0, 2 and 7 act alike. The Qlinks' own flags are not
    // touched.
    default:
        server.cstaTrace = r.cstaTrace;
        server.roseTrace = r.roseTrace;
        break;
    }
    return Next::read;
}

using Operation = Next (*)(Impl&, Connection&, const FrameView&, const void*);
struct Route {
    uint16_t type;
    Operation operation;
};

const Route kRequests[] = {
    {CsrvGetCsrvInfo_PDU, infoRequest},
    {CsrvGetDriverInfo_PDU, driverInfoRequest},
    {CsrvGetDriverResources_PDU, resourcesRequest},
    {CsrvDeleteDriverResource_PDU, resourceChangeRequest},
    {CsrvSetDriverResource_PDU, resourceChangeRequest},
    {CsrvSetMsgTrace_PDU, msgTraceRequest},
};

}  // namespace

// Finds the route by message type first and decodes only when there is one. An unlisted type, a
// stream that is not an open administration stream and a value that does not decode are passed
// over without an answer. The decoded value belongs to this scope, so an operation must not keep
// the pointer it gets.
Next csrvRequestHandler(Impl& s, Connection& c, const FrameView& v) {
    if (!isOpenOamStream(s, c)) return Next::read;
    for (const Route& r : kRequests)
        if (r.type == v.header.messageType) {
            ModuleValue value(ql::asn1::csrv_asn_tbl, v);
            return value ? r.operation(s, c, v, &value.as<uint8_t>()) : Next::read;
        }
    return Next::read;
}

Next drvrRequestHandler(Impl& s, Connection& c, const FrameView& v) {
    if (!isOpenOamStream(s, c) || v.header.messageType != QSRVDriverOAMReq_PDU) return Next::read;
    ModuleValue value(ql::asn1::drvr_asn_tbl, v);
    if (!value) return Next::read;
    const auto& request = value.as<QSRVDriverOAMReq>();
    // The confirmation repeats the request's length and value unchanged; no administration state
    // is read for it.
    const QSRVDriverOAMConfEvent conf{request.length, request.value};
    const AdminCall call{s, c, v, *s.admin, drvrConf, ql::asn1::drvr_asn_tbl};
    return call.send(QSRVDriverOAMConfEvent_PDU, &conf);
}

}  // namespace qlsim
