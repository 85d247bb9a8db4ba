// The Qserver's own administration (class 10) on an open administration
// stream, answered in class 12: its settings, the status lists of Qlinks
// and streams (in parts counted down by numLeft), message tracing, the
// driver resources, and alarms (class 11) raised on demand. A request
// without a confirmation changes the settings and is not answered; the
// module has no failure answer, so what cannot be served is only recorded.
#include "sim/admin.h"

#include <quillon/acs.h>
#include <quillon/qoam.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace qlsim {
namespace {

using ql::frame::FrameView;
using Impl = Simulator::Impl;

// One module serves both directions: requests are decoded with it, and answers, list parts and
// alarms are encoded with it.
const ql::asn1::Module& kQoam = ql::asn1::qoam_unix_asn_tbl;

// N is deduced from the destination array, so a text that is too long is cut to N - 1 characters
// and still ends in a NUL: in a 4-byte field "ABCDE" becomes "ABC".
template <size_t N>
void putText(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// Converts a time to local calendar fields. Time 0 means "not set" and gives a record of zeros,
// which is how a stream that is still open shows its closing time. A tm counts years from 1900 and
// months from 0, hence the two corrections: tm_year 124 and tm_mon 0 become 2024 and 1. The
// weekday keeps tm's numbering, with Sunday as 0.
OAMDate dateOf(std::time_t t) {
    OAMDate d{};
    if (t == 0) return d;
    std::tm tm{};
    localtime_r(&t, &tm);
    d.year = static_cast<int16_t>(tm.tm_year + 1900);
    d.month = static_cast<int16_t>(tm.tm_mon + 1);
    d.date = static_cast<int16_t>(tm.tm_mday);
    d.hour = static_cast<int16_t>(tm.tm_hour);
    d.min = static_cast<int16_t>(tm.tm_min);
    d.sec = static_cast<int16_t>(tm.tm_sec);
    d.day = static_cast<int16_t>(tm.tm_wday);
    return d;
}

// Adds list answers to the base call. `parts` supplies the connection, request header, answer
// class, module and configured page size, so a list handler gives only the confirmation type, its
// records and a `fill` that writes the count, the first record and the number left into one part.
struct Call : AdminCall {
    template <class Conf, class Record, class Fill>
    Next parts(uint16_t type, std::vector<Record>& records, Fill fill) {
        return sendParts<Conf>(s, c, v.header, qoamConf, type, kQoam, records, s.config.oamPage,
                               fill);
    }
};

// Returns the first Qlink of that name, or nullptr. The pointer leads into `a.qlinks`, so the
// caller has to hold `a.lock` for as long as it uses it.
QlinkState* qlinkNamed(AdminState& a, const char* name) {
    for (QlinkState& q : a.qlinks)
        if (q.name == name) return &q;
    return nullptr;
}

// ---- Settings -----------------------------------------------------------------

// The requests that only change a setting (no confirmation), and those
// answered with a bare confirmation.
Next setRequest(Call& call, const void* value) {
    AdminState& a = call.a;
    QserverSettings& q = a.settings;
    const uint16_t type = call.v.header.messageType;
    // Stays 0 for requests that get no answer. The three cases that are confirmed set it, and the
    // return at the end tells the two kinds apart.
    uint16_t confirmation = 0;
    {
        // The lock covers the change alone and is released before the confirmation is sent.
        std::lock_guard<std::mutex> l(a.lock);
        switch (type) {
        // These one-value requests are read through the first byte of the record, so the setting
        // has to be its first field and one byte wide. A new case with a wider field needs the
        // cast to its own record type, as QsrvSetHighWaterMark has.
        case QsrvBelieveWorkStationID_PDU: q.workStation = *static_cast<const uint8_t*>(value); break;
        case QsrvSetAlarmNotify_PDU: q.alarmNotify = *static_cast<const uint8_t*>(value); break;
        case QsrvSetSDBCheck_PDU: q.sdbCheck = *static_cast<const uint8_t*>(value); break;
        case QsrvSetAdvertiseNs_PDU: q.advertiseNS = *static_cast<const uint8_t*>(value); break;
        case QsrvSetPdsAdvertising_PDU: q.supplementPDS = *static_cast<const uint8_t*>(value); break;
        case QsrvSetAutoAdmin_PDU: q.autoAdmin = *static_cast<const uint8_t*>(value); break;
        case QsrvSetHighWaterMark_PDU:
            q.highWMark = static_cast<const QsrvSetHighWaterMark*>(value)->highWMark;
            break;
        case QsrvSetErrLevelMask_PDU: {
            const auto& d = static_cast<const QsrvSetErrLevelMask*>(value)->destinations;
            // Replaces the stored list instead of adding to it, so a request with a count of 0
            // empties it.
            q.destinations.assign(d.list, d.list + d.count);
            break;
        }
        case QsrvSetFileSize_PDU: {
            const auto& r = *static_cast<const QsrvSetFileSize*>(value);
            q.elogSize = r.elogSize;
            q.mtrSize = r.mtrSize;
            break;
        }
        case QsrvSetTcpOptions_PDU: {
            const auto& r = *static_cast<const QsrvSetTcpOptions*>(value);
            q.maxTcpConns = r.maxTcpConns;
            q.tcpEnabled = r.tcpEnabled;
            q.tcpAddress = r.tcpAddress;
            q.tcpNameFormat = r.tcpNameFormat;
            confirmation = QsrvSetTcpOptionsConfEvent_PDU;
            break;
        }
        case QsrvSetSpxOptions_PDU:
            q.spxEnabled = static_cast<const QsrvSetSpxOptions*>(value)->spxEnabled;
            confirmation = QsrvSetSpxOptionsConfEvent_PDU;
            break;
        case QsrvSetSdbLogOptions_PDU: {
            const auto& r = *static_cast<const QsrvSetSdbLogOptions*>(value);
            q.logSdbChanges = r.logSdbChanges;
            q.sdbLogSize = r.sdbLogSize;
            confirmation = QsrvSetSdbLogOptionsConfEvent_PDU;
            break;
        }
        }
    }
    return confirmation ? call.confirm(confirmation) : Next::read;
}

// Tracing of the Qlinks (driverFlag) and of the streams (clientFlag): 1
// the one named (driverID, clientID), 2 all of them, 3 as they are, 4 stop
// every trace of both sides.
Next msgTraceRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const QsrvSetMsgTrace*>(value);
    std::lock_guard<std::mutex> l(call.a.lock);
    QserverSettings& q = call.a.settings;
    // A 4 on either side overrides whatever the other flag asks: with driverFlag 1 and clientFlag
    // 4 no Qlink is switched on, and the two global flags and each entry's own flag are cleared.
    if (r.driverFlag == 4 || r.clientFlag == 4) {
        q.traceAllDrivers = q.traceAllClients = false;
        for (QlinkState& link : call.a.qlinks) link.msgTrace = false;
        for (auto& e : call.a.openStreams) e.second.msgTrace = false;
        return Next::read;
    }
    // A flag of 1 changes the named entry's own trace flag, while 2 changes only the global one
    // and leaves the entries as they were. The two sides are handled independently, so one request
    // can change a single Qlink and all streams together.
    if (r.driverFlag == 1)
        for (QlinkState& link : call.a.qlinks)
            if (link.driverID == r.driverID) link.msgTrace = r.driverTrace;
    if (r.driverFlag == 2) q.traceAllDrivers = r.driverTrace;
    if (r.clientFlag == 1) {
        const auto it = call.a.openStreams.find(static_cast<uint16_t>(r.clientID));
        // An id without an open stream is ignored, as the request has no answer that could report
        // it.
        if (it != call.a.openStreams.end()) it->second.msgTrace = r.clientTrace;
    }
    if (r.clientFlag == 2) q.traceAllClients = r.clientTrace;
    return Next::read;
}

// Copies the settings into the confirmation under the lock and sends it after the lock is
// released; the other single-answer queries below follow the same pattern.
Next infoRequest(Call& call, const void*) {
    QsrvGetQsrvInfoConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        const QserverSettings& q = call.a.settings;
        conf.workStation = q.workStation;
        conf.alarmNotify = q.alarmNotify;
        conf.traceDrivers = q.traceAllDrivers;
        conf.traceClients = q.traceAllClients;
        putText(conf.qsrvVersion, call.s.config.qsrvVer);
        conf.highWMark = q.highWMark;
        // The same in each answer: QsrvSetErrLevelMask changes the destinations and not this
        // value.
        conf.levelMask = 0xFF;
        conf.sdbCheck = q.sdbCheck;
        // At most six destinations are reported: with nine stored, count becomes 6 and the first
        // six are copied.
        conf.destinations.count = static_cast<uint16_t>(std::min<size_t>(q.destinations.size(), 6));
        std::copy_n(q.destinations.begin(), conf.destinations.count, conf.destinations.list);
    }
    return call.send(QsrvGetQsrvInfoConfEvent_PDU, &conf);
}

// Reports the network-related settings and autoAdmin. Most of them are written by setRequest;
// tcpPort is reported too, but no request handled here changes it.
Next infoExtRequest(Call& call, const void*) {
    QsrvGetQsrvInfoExtConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        const QserverSettings& q = call.a.settings;
        conf.maxTcpConns = q.maxTcpConns;
        conf.advertiseNS = q.advertiseNS;
        conf.supplementPDS = q.supplementPDS;
        conf.spxEnabled = q.spxEnabled;
        conf.tcpEnabled = q.tcpEnabled;
        conf.tcpPort = q.tcpPort;
        putText(conf.tcpAddress, q.tcpAddress);
        conf.tcpNameFormat = q.tcpNameFormat;
        conf.autoAdmin = q.autoAdmin;
    }
    return call.send(QsrvGetQsrvInfoExtConfEvent_PDU, &conf);
}

// Gives back the pair stored by QsrvSetFileSize; fileInfoRequest reports the same two values
// together with the log paths.
Next fileSizeRequest(Call& call, const void*) {
    QsrvGetFileSizeConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        conf.elogSize = call.a.settings.elogSize;
        conf.mtrSize = call.a.settings.mtrSize;
    }
    return call.send(QsrvGetFileSizeConfEvent_PDU, &conf);
}

Next sdbLogRequest(Call& call, const void*) {
    QsrvGetSdbLogOptionsConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        conf.logSdbChanges = call.a.settings.logSdbChanges;
        conf.sdbLogSize = call.a.settings.sdbLogSize;
    }
    return call.send(QsrvGetSdbLogOptionsConfEvent_PDU, &conf);
}

// ---- Status lists --------------------------------------------------------------

Next driverInfoRequest(Call& call, const void*) {
    // A snapshot taken under the lock. The list may go out in several parts, and working from the
    // copy keeps those parts consistent with each other while other threads change the Qlinks.
    std::vector<QsrvDriverInfo> records;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        for (const QlinkState& q : call.a.qlinks) {
            QsrvDriverInfo d{};
            d.driverID = q.driverID;
            putText(d.drvrAdvName, q.name);
            // Comes from the field that QsrvSetDriverResource writes, so a set of the resources
            // shows up in this list too.
            d.maxBytes = q.qldiBufSize;
            d.drvrSecurity = q.security;
            d.msgTrace = q.msgTrace;
            records.push_back(d);
        }
    }
    // Taken once before sending, so that each part of the list carries the same update times.
    const OAMDate now = dateOf(std::time(nullptr));
    return call.parts<QsrvGetDriverInfoConfEvent>(
        QsrvGetDriverInfoConfEvent_PDU, records,
        [&](QsrvGetDriverInfoConfEvent& conf, uint32_t count, QsrvDriverInfo* first, int32_t left) {
            conf.minUpd = conf.hourUpd = now;
            conf.numLeft = left;
            conf.drvInfo = {count, first};
        });
}

// One body fills both entry forms, which share these field names; the older form is the default. A
// closing time of 0 marks an open stream and gives connState 1 with a timeClosed of zeros; any
// other closing time gives connState 0.
template <class Entry = ConnectListEntry>
Entry entryOf(const StreamRecord& r) {
    Entry e{};
    e.connectionID = r.id;
    e.driverID = r.driverID;
    putText(e.login, r.login);
    putText(e.appName, r.appName);
    e.timeOpened = dateOf(r.opened);
    e.timeClosed = dateOf(r.closed);
    e.msgTrace = r.msgTrace;
    e.connState = r.closed ? 0 : 1;
    return e;
}

// The open streams (with their update times) or the closed ones.
Next streamListRequest(Call& call, const void*) {
    // Two request types share this handler. The type picks the source list, the confirmation and
    // whether update times are filled in.
    const bool open = call.v.header.messageType == QsrvGetConnectIDList_PDU;
    std::vector<ConnectListEntry> records;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        if (open)
            for (const auto& e : call.a.openStreams) records.push_back(entryOf(e.second));
        else
            for (const StreamRecord& r : call.a.closedStreams) records.push_back(entryOf(r));
    }
    if (!open)
        return call.parts<QsrvGetOldConnectIDConfEvent>(
            QsrvGetOldConnectIDConfEvent_PDU, records,
            [](QsrvGetOldConnectIDConfEvent& conf, uint32_t count, ConnectListEntry* first,
               int32_t left) {
                conf.numLeft = left;
                conf.clientInfo = {count, first};
            });
    const OAMDate now = dateOf(std::time(nullptr));
    return call.parts<QsrvGetConnectIDConfEvent>(
        QsrvGetConnectIDConfEvent_PDU, records,
        [&](QsrvGetConnectIDConfEvent& conf, uint32_t count, ConnectListEntry* first, int32_t left) {
            conf.minUpd = conf.hourUpd = now;
            conf.numLeft = left;
            conf.clientInfo = {count, first};
        });
}

// Ends a stream at once, as a Qserver drops a client; a listed stream is
// closed unless it is one the Qserver keeps. The request has no answer:
// whether a drop took is seen in the next stream lists.
Next dropRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const QsrvDropClient*>(value);
    const auto id = static_cast<uint16_t>(r.connectionID);
    // The range is checked before `id` is used, because the cast above keeps only 16 bits: 65537
    // would become 1 and end a different stream.
    if (r.connectionID < 0 || r.connectionID > UINT16_MAX) return Next::read;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        const auto it = call.a.openStreams.find(id);
        // A listed stream is settled here under the administration lock. Its record is closed if
        // it is droppable and left alone if not, and in both cases the search below is skipped.
        if (it != call.a.openStreams.end() && it->second.listed) {
            if (it->second.droppable) closeStreamRecord(call.a, it);
            return Next::read;
        }
    }
    // Reached when the id has no open record or its record is not listed. The administration lock
    // has been released by now, so it is not held while a connection is looked up and dropped.
    if (auto target = call.s.find(id)) call.s.drop(*target, nullptr);
    return Next::read;
}

// The base record shared by the plain, extended and Pro resource lists, so that the three agree.
// The "Admined" values are the counts that QsrvSetDriverResource stores. `q` belongs to the shared
// Qlink list, so callers hold the administration lock.
QsrvDriverResource resourceOf(const QlinkState& q) {
    QsrvDriverResource d{};
    d.driverID = q.driverID;
    putText(d.drvrAdvName, q.name);
    d.qldiSize = q.qldiSize;
    d.hwMark = q.hwMark;
    d.qldiBufSize = q.qldiBufSize;
    d.qldiBufMax = q.qldiBufMax;
    d.connEcbAdmined = q.connECB;
    d.rcvEcbAdmined = q.rcvECB;
    d.sendEcbAdmined = q.sendECB;
    d.connEcbMax = q.connECBMax;
    d.rcvEcbMax = q.rcvECBMax;
    d.sendEcbMax = q.sendECBMax;
    d.invokeMax = q.invokeMax;
    d.invokeInUse = q.invokeInUse;
    d.connections = q.connections;
    return d;
}

Next resourcesRequest(Call& call, const void*) {
    const bool ext = call.v.header.messageType == QsrvGetDriverResourcesExt_PDU;
    // Both forms are built in one pass under one lock, although only the one asked for is sent.
    // The plain record has to be pushed first, because the extended one copies it through
    // `plain.back()`.
    std::vector<QsrvDriverResource> plain;
    std::vector<QsrvDriverResourceExt> extended;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        for (const QlinkState& q : call.a.qlinks) {
            // A delete clears hasResource without removing the Qlink, which therefore drops out of
            // the resource lists but is still reported by driverInfoRequest.
            if (!q.hasResource) continue;
            plain.push_back(resourceOf(q));
            QsrvDriverResourceExt e{};
            e.drvRes = plain.back();
            // The limit is one setting for the whole server and so is equal in each record, while
            // the number used belongs to the Qlink.
            e.tcpMaxConns = call.a.settings.maxTcpConns;
            e.tcpMaxConnsUsed = q.tcpMaxConnsUsed;
            putText(e.drvrVersion, call.s.config.drvrVer);
            e.streamType = q.streamType;
            e.protocols = static_cast<int16_t>(q.protocols);
            extended.push_back(e);
        }
    }
    if (ext)
        return call.parts<QsrvGetDriverResExtConfEvent>(
            QsrvGetDriverResExtConfEvent_PDU, extended,
            [](QsrvGetDriverResExtConfEvent& conf, uint32_t count, QsrvDriverResourceExt* first,
               int32_t left) {
                conf.numLeft = left;
                conf.drvInfo = {count, first};
            });
    return call.parts<QsrvGetDriverResConfEvent>(
        QsrvGetDriverResConfEvent_PDU, plain,
        [](QsrvGetDriverResConfEvent& conf, uint32_t count, QsrvDriverResource* first, int32_t left) {
            conf.numLeft = left;
            conf.drvInfo = {count, first};
        });
}

// Set, TCP set and delete of a Qlink's resource record; a set makes the
// record again after a delete. Unknown Qlinks are confirmed unchanged.
Next resourceChangeRequest(Call& call, const void* value) {
    const uint16_t type = call.v.header.messageType;
    int32_t refused = 0;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        QlinkState* q = qlinkNamed(call.a, static_cast<const char*>(value));  // the name comes first
        // Only the two set requests look at refuseSet, so a delete is not refused. Clearing `q`
        // after a refusal turns the changes below into no-ops, which leaves the Qlink as it was.
        if (q && type != QsrvDeleteDriverResource_PDU) refused = q->refuseSet;
        if (refused) q = nullptr;
        if (q && type == QsrvDeleteDriverResource_PDU) q->hasResource = false;
        // Stores its one value without touching hasResource, so after a delete only
        // QsrvSetDriverResource brings the Qlink back into the lists.
        if (q && type == QsrvSetDriverTcpResource_PDU)
            q->tcpMaxConnsUsed = static_cast<const QsrvSetDriverTcpResource*>(value)->tcpMaxConnsUsed;
        if (q && type == QsrvSetDriverResource_PDU) {
            const auto& r = *static_cast<const QsrvSetDriverResource*>(value);
            // Overwrites each limit and count that the request carries. invokeInUse and
            // connections, which resourceOf also reports, are current usage and stay as they are.
            q->hasResource = true;
            q->qldiSize = r.qldiSize;
            q->hwMark = r.hwMark;
            q->qldiBufSize = r.qldiBufSize;
            q->qldiBufMax = r.qldiBufMax;
            q->connECB = r.connECB;
            q->rcvECB = r.rcvECB;
            q->sendECB = r.sendECB;
            q->connECBMax = r.connECBMax;
            q->rcvECBMax = r.rcvECBMax;
            q->sendECBMax = r.sendECBMax;
            q->invokeMax = r.invokeMax;
        }
    }
    // The code was copied out under the lock, so the failure is sent without holding it. It goes
    // out in class acsConf, not the module's own class, with refuseSet as its error. A connection
    // dropped while answering gives Next::end; otherwise reading goes on.
    if (refused) {
        const ACSUniversalFailureConfEvent conf{refused};
        return call.s.answer(call.c, type, answerHeader(call.v.header, acsConf, ACSUniversalFailureConfEvent_PDU),
                             &conf) == Sent::dropped
                   ? Next::end
                   : Next::read;
    }
    // Relies on the module numbering each of these confirmations one above its request: a request
    // of type 30 would be confirmed as 31. A request added here has to keep to that.
    return call.confirm(static_cast<uint16_t>(type + 1));
}

// The configuration's components, else the server, its driver and library.
Next aboutRequest(Call& call, const void*) {
    const Config& cfg = call.s.config;
    std::vector<std::pair<std::string, std::string>> texts = cfg.components;
    // The fallback applies only when no component is configured; a single configured entry
    // replaces all three. Each pair is {version, description}, the order in which the loop below
    // reads it.
    if (texts.empty())
        texts = {{cfg.qsrvVer, "Qserver simulator"}, {cfg.drvrVer, "Switch driver"}, {cfg.libVer, "Server library"}};
    std::vector<QsrvGetAbout> records(texts.size());
    for (size_t i = 0; i < records.size(); ++i) {
        putText(records[i].aboutVer, texts[i].first);
        putText(records[i].aboutString, texts[i].second);
    }
    return call.parts<QsrvGetAboutConfEvent>(
        QsrvGetAboutConfEvent_PDU, records,
        [](QsrvGetAboutConfEvent& conf, uint32_t count, QsrvGetAbout* first, int32_t left) {
            conf.numLeft = left;
            conf.aboutInfo = {count, first};
        });
}

// ---- The Unix library's range (45-69) ----------------------------------------

Next serverTypeRequest(Call& call, const void*) {
    QsrvGetServerTypeConfEvent conf{};
    conf.serverType = 1;
    conf.transportType = 1;  // SPX
    return call.send(QsrvGetServerTypeConfEvent_PDU, &conf);
}

// The counts are taken from the lists at the time of the request: with 2 Qlinks and 5 open
// streams, numQlinks is 2 and the three SPX fields are 5. The memory figures are constants.
Next statInfoRequest(Call& call, const void*) {
    QsrvGetStatInfoConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        conf.numQlinks = static_cast<int32_t>(call.a.qlinks.size());
        conf.usedSpxConns = conf.spxLogins = static_cast<int32_t>(call.a.openStreams.size());
        conf.maxSpxLogins = conf.spxLogins;
        conf.totalMemory = conf.maxMemory = 4096;
    }
    return call.send(QsrvGetStatInfoConfEvent_PDU, &conf);
}

// Not confirmed: the maxima start again from now.
Next resetMaxRequest(Call& call, const void*) {
    std::lock_guard<std::mutex> l(call.a.lock);
    call.a.maxCountersSince = std::time(nullptr);
    return Next::read;
}

// The open or the closed streams in the newer entry form.
Next streamListNewRequest(Call& call, const void*) {
    // Chooses between the open and closed lists as streamListRequest does, but builds the entries
    // with entryOf's other instantiation.
    const bool open = call.v.header.messageType == QsrvGetConnectIDListNew_PDU;
    std::vector<ConnectListEntryNew> records;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        if (open)
            for (const auto& e : call.a.openStreams) records.push_back(entryOf<ConnectListEntryNew>(e.second));
        else
            for (const StreamRecord& r : call.a.closedStreams) records.push_back(entryOf<ConnectListEntryNew>(r));
    }
    // A generic lambda, because the two confirmations are different types with the same two field
    // names. Neither gets update times here, unlike the older open list.
    auto fill = [](auto& conf, uint32_t count, ConnectListEntryNew* first, int32_t left) {
        conf.numLeft = left;
        conf.clientInfo = {count, first};
    };
    if (open)
        return call.parts<QsrvGetConnectIDNewConfEvent>(QsrvGetConnectIDNewConfEvent_PDU, records, fill);
    return call.parts<QsrvGetOldConnectIDNewConfEvent>(QsrvGetOldConnectIDNewConfEvent_PDU, records, fill);
}

// Like the extended list, this leaves out Qlinks without a resource record, but it adds the trace
// flag and buffer size. streamType is a constant here, where resourcesRequest reports the Qlink's
// own value, and both version fields hold the configured driver version.
Next resourcesProRequest(Call& call, const void*) {
    std::vector<QsrvDriverResourcePro> records;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        for (const QlinkState& q : call.a.qlinks) {
            if (!q.hasResource) continue;
            QsrvDriverResourcePro r{};
            r.drvRes = resourceOf(q);
            r.tcpMaxConns = call.a.settings.maxTcpConns;
            r.tcpMaxConnsUsed = q.tcpMaxConnsUsed;
            putText(r.drvrVersion, call.s.config.drvrVer);
            r.streamType = 1;
            r.maxBytes = q.qldiBufSize;
            r.msgTrace = q.msgTrace;
            putText(r.qldiVersion, call.s.config.drvrVer);
            records.push_back(r);
        }
    }
    return call.parts<QsrvGetDriverResProConfEvent>(
        QsrvGetDriverResProConfEvent_PDU, records,
        [](QsrvGetDriverResProConfEvent& conf, uint32_t count, QsrvDriverResourcePro* first, int32_t left) {
            conf.numLeft = left;
            conf.drvInfo = {count, first};
        });
}

Next fileInfoRequest(Call& call, const void*) {
    QsrvGetFileInfoConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        conf.elogSize = call.a.settings.elogSize;
        conf.mtrSize = call.a.settings.mtrSize;
    }
    // The paths are constants, so they are filled in after the lock is released.
    putText(conf.elogPath, "QSERVER/ELOG.LOG");
    putText(conf.msgLogPath, "QSERVER/MSGTRACE.LOG");
    return call.send(QsrvGetFileInfoConfEvent_PDU, &conf);
}

// All the modules in one answer (at most a list's bound of 256).
Next pbxListRequest(Call& call, const void*) {
    std::vector<PbxDLLInfo> records;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        for (const auto& m : call.a.pbxModules) {
            // With 300 modules the first 256 are reported and the rest left out; this answer is
            // given no count of what remains.
            if (records.size() == 256) break;
            PbxDLLInfo info{};
            putText(info.pbxDLLName, m.name);
            info.autoLoad = m.autoLoad;
            info.status = m.loaded ? 1 : 0;
            records.push_back(info);
        }
    }
    QsrvGetPbxDllConfEvent conf{};
    conf.list.count = static_cast<uint16_t>(records.size());
    // The confirmation borrows the vector's storage, so `records` has to live until the send has
    // returned. With no modules the count is 0 and the pointer is not to be read.
    conf.list.list = records.data();
    return call.send(QsrvGetPbxDllConfEvent_PDU, &conf);
}

// Add, load, unload, remove and the auto-load flag of a module by name
// (the name is each record's first field); each is confirmed, a name the
// Qserver does not know included.
Next pbxChangeRequest(Call& call, const void* value) {
    // Five request types share this handler, and the type selects the single change to make.
    // Loading and unloading only switch a flag, which pbxListRequest reports as status 1 or 0.
    const uint16_t type = call.v.header.messageType;
    const std::string name = static_cast<const char*>(value);
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        auto& modules = call.a.pbxModules;
        auto it = std::find_if(modules.begin(), modules.end(), [&](const auto& m) { return m.name == name; });
        if (type == QsrvAddPbx_PDU && it == modules.end()) modules.push_back({name});
        if (it != modules.end()) {
            if (type == QsrvLoadPbx_PDU) it->loaded = true;
            if (type == QsrvUnloadPbx_PDU) it->loaded = false;
            if (type == QsrvSetAutoLoad_PDU) it->autoLoad = static_cast<const QsrvSetAutoLoad*>(value)->autoLoad;
            if (type == QsrvRemovePbx_PDU) modules.erase(it);
        }
    }
    return call.confirm(static_cast<uint16_t>(type + 1));
}

using Operation = Next (*)(Call&, const void*);
// Ties a request type to its handler. A handler receives an untyped pointer and casts it to the
// record of that type, so a row with the wrong handler would read one record as another.
struct Route {
    uint16_t type;
    Operation operation;
};

// Searched from the top by qoamRequestHandler; a type without a row is passed over without an
// answer. Handlers that appear in several rows branch on the header's type, so a new row for
// setRequest also needs a case in its switch, or the request would have no effect.
const Route kRequests[] = {
    {QsrvBelieveWorkStationID_PDU, setRequest},
    {QsrvSetAlarmNotify_PDU, setRequest},
    {QsrvSetHighWaterMark_PDU, setRequest},
    {QsrvSetMsgTrace_PDU, msgTraceRequest},
    {QsrvSetErrLevelMask_PDU, setRequest},
    {QsrvGetQsrvInfo_PDU, infoRequest},
    {QsrvGetDriverInfo_PDU, driverInfoRequest},
    {QsrvDropClient_PDU, dropRequest},
    {QsrvGetConnectIDList_PDU, streamListRequest},
    {QsrvGetOldConnectIDList_PDU, streamListRequest},
    {QsrvSetSDBCheck_PDU, setRequest},
    {QsrvGetDriverResources_PDU, resourcesRequest},
    {QsrvDeleteDriverResource_PDU, resourceChangeRequest},
    {QsrvSetDriverResource_PDU, resourceChangeRequest},
    {QsrvGetFileSize_PDU, fileSizeRequest},
    {QsrvSetFileSize_PDU, setRequest},
    {QsrvGetQsrvInfoExt_PDU, infoExtRequest},
    {QsrvSetTcpOptions_PDU, setRequest},
    {QsrvSetAdvertiseNs_PDU, setRequest},
    {QsrvSetPdsAdvertising_PDU, setRequest},
    {QsrvSetSpxOptions_PDU, setRequest},
    {QsrvGetDriverResourcesExt_PDU, resourcesRequest},
    {QsrvSetDriverTcpResource_PDU, resourceChangeRequest},
    {QsrvGetAboutInfo_PDU, aboutRequest},
    {QsrvSetAutoAdmin_PDU, setRequest},
    {QsrvSetSdbLogOptions_PDU, setRequest},
    {QsrvGetSdbLogOptions_PDU, sdbLogRequest},
    {QsrvGetServerType_PDU, serverTypeRequest},
    {QsrvGetStatInfo_PDU, statInfoRequest},
    {QsrvResetMax_PDU, resetMaxRequest},
    {QsrvGetConnectIDListNew_PDU, streamListNewRequest},
    {QsrvGetOldConnectIDNew_PDU, streamListNewRequest},
    {QsrvGetDriverResourcesPro_PDU, resourcesProRequest},
    {QsrvGetFileInfo_PDU, fileInfoRequest},
    {QsrvGetPbxDll_PDU, pbxListRequest},
    {QsrvSetAutoLoad_PDU, pbxChangeRequest},
    {QsrvAddPbx_PDU, pbxChangeRequest},
    {QsrvLoadPbx_PDU, pbxChangeRequest},
    {QsrvRemovePbx_PDU, pbxChangeRequest},
    {QsrvUnloadPbx_PDU, pbxChangeRequest},
};

}  // namespace

// Takes one request through its checks, decoding and handler. Next::read is returned for whatever
// is ignored, so an unknown, undecodable or misplaced request leaves the connection being read as
// before.
Next qoamRequestHandler(Impl& s, Connection& c, const FrameView& v) {
    if (!isOpenOamStream(s, c)) return Next::read;
    {
        std::lock_guard<std::mutex> l(s.admin->lock);
        const QserverSettings& q = s.admin->settings;
        // Tested before the failing types, so a type in both sets gets silence and not a failure.
        // Both tests precede the decoding and the route search, so they apply whatever the request
        // contains, even for a type that has no row.
        if (q.unanswered.count(v.header.messageType)) return Next::read;
        if (q.failing.count(v.header.messageType)) {
            const ACSUniversalFailureConfEvent failure{1};
            MessageHeader h = answerHeader(v.header, acsConf, ACSUniversalFailureConfEvent_PDU);
            return s.answer(c, v.header.messageType, h, &failure) == Sent::dropped ? Next::end : Next::read;
        }
    }
    for (const Route& r : kRequests)
        if (r.type == v.header.messageType) {
            // Decoding waits until a row has matched. `value` stays in scope until the handler
            // returns, so a handler copies what it wants to keep.
            ModuleValue value(kQoam, v);
            if (!value) return Next::read;
            // The inner braces initialise the AdminCall base, so the values have to stand in the
            // order of its fields.
            Call call{{s, c, v, *s.admin, qoamConf, kQoam}};
            // The uint8_t only serves to obtain the record's address; the handler casts it back to
            // the type it expects.
            return r.operation(call, &value.as<uint8_t>());
        }
    return Next::read;
}

// An alarm to every open administration stream while alarm notification
// is on.
namespace {

// "PELMORA#CSRV_OAM#OAM#ALPHA": the service part names the CSTA server's
// administration (letters compared without regard to case, as ServerIDs are).
bool isCsrvService(const std::string& serverID) {
    // Takes the text between the first and second '#'. In "A#B#C" these are at 1 and 3, so
    // substr(2, 1) gives "B". Without a second '#' the part runs to the end, and without any the
    // result is false.
    const size_t first = serverID.find('#');
    if (first == std::string::npos) return false;
    const size_t second = serverID.find('#', first + 1);
    const std::string part = serverID.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return strcasecmp(part.c_str(), "CSRV_OAM") == 0;
}

}  // namespace

// Checks the setting, collects the target streams, then encodes the event once and sends the same
// bytes to each. The result adds up what `send` returns for each stream, and is 0 when
// notification is off or the event does not encode.
size_t Simulator::raiseAlarm(const std::string& message) {
    Impl& s = *impl_;
    {
        // This lock is released before `s.lock` is taken below, so the two are not nested here and
        // set no locking order.
        std::lock_guard<std::mutex> l(s.admin->lock);
        if (!s.admin->settings.alarmNotify) return 0;
    }
    // Shared ownership keeps the connections alive once `s.lock` is released, so the sending can
    // be done without it. A stream may close in between and is then still passed to `send`.
    std::vector<std::shared_ptr<Connection>> streams;
    {
        std::lock_guard<std::mutex> l(s.lock);
        // The Qserver's administration streams, not the CSTA server's: its
        // administration speaks another module and has no alarms.
        for (const auto& c : s.connections)
            if (!c->finished && c->open && c->source == Source::service &&
                s.config.services[c->service].streamType == oamStream &&
                !isCsrvService(s.config.services[c->service].serverID))
                streams.push_back(c);
    }
    // An alarm answers no request, so its header starts from zeros instead of from answerHeader;
    // buildMessage fills in the mark and the lengths.
    MessageHeader h{};
    h.messageClass = qoamEvent;
    h.messageType = QsrvAlarmInfoEvent_PDU;
    QsrvAlarmInfoEvent event{};
    putText(event.message, message);
    Bytes bytes;
    if (!buildMessage(h, kQoam, &event, nullptr, bytes)) return 0;
    size_t reached = 0;
    for (const auto& c : streams) reached += s.send(*c, bytes);
    return reached;
}

}  // namespace qlsim
