// The administration side of the simulator, shared by its services: the
// security database and its connections (sdb_service.cpp), the Qserver's
// own settings and the streams it has seen (qoam_service.cpp), the CSTA
// server's tracing and the driver request (csrv_service.cpp).
#pragma once

#include "sim/internal.h"
#include "sim/sdb_store.h"

#include <quillon/acs.h>

#include "client/asn1/codec.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qlsim {

// The selection a connection made last: what a cursor walks through.
struct SdbSelection {
    uint32_t fileType = 0;
    SdbKeys keys;
    std::vector<int32_t> attributes;  // empty: every attribute
};

// One open database connection of an administration stream.
struct SdbConnection {
    const Connection* owner = nullptr;
    std::string context;
    std::optional<SdbSelection> selection;
    bool cursor = false;
    std::optional<std::vector<SdbObject>> transaction;  // the database at its start
};

// A stream as the Qserver's status lists show it.
struct StreamRecord {
    uint16_t id = 0;
    std::string login, appName;
    std::time_t opened = 0, closed = 0;
    bool msgTrace = false;
    int16_t driverID = 0;
    // A stream of the configuration, with no connection behind it; a drop
    // closes it unless the configuration made it one the Qserver keeps.
    bool listed = false, droppable = true;
};

// A registered Qlink: its driver record and CSTA-server tracing.
struct QlinkState {
    std::string name;
    int16_t driverID = 0;
    bool msgTrace = false;
    bool cstaTrace = false, roseTrace = false;
    bool hasResource = true;      // its Qserver resource record exists
    bool hasCsrvResource = true;  // its CSTA-server record exists
    int32_t qldiSize = 65536, hwMark = 49152, qldiBufSize = 4096, qldiBufMax = 64;
    int16_t connECB = 8, rcvECB = 16, sendECB = 16, connECBMax = 16, rcvECBMax = 32,
            sendECBMax = 32, invokeMax = 1024, tcpMaxConnsUsed = 0;
    int32_t csdiMaxBytes = 65536, csdiHwMark = 49152, csdiLwMark = 16384;
    // What the status pages show of it beyond the values set above.
    int32_t connections = 0, streamType = 1;
    int16_t invokeInUse = 0, security = 0, systemStatus = 2;
    uint16_t protocols = 0x0007;  // bit 0: version 1
    // Not 0: the Qserver refuses a change of its resource records with
    // this ACSUniversalFailure code.
    int32_t refuseSet = 0;
};

// The Qserver's settings that the administration requests read and change.
struct QserverSettings {
    bool workStation = false, alarmNotify = false, sdbCheck = false;
    int16_t highWMark = 80;
    std::vector<int16_t> destinations = {1};
    int32_t elogSize = 65536, mtrSize = 65536;
    int16_t maxTcpConns = 32;
    bool advertiseNS = true, supplementPDS = false, spxEnabled = true, tcpEnabled = false;
    int16_t tcpPort = 0x0FA0;
    std::string tcpAddress = "127.0.0.1";
    int32_t tcpNameFormat = 0;
    bool autoAdmin = false;
    bool logSdbChanges = false;
    int32_t sdbLogSize = 512;
    bool cstaTrace = false, roseTrace = false;  // the CSTA server's own
    // Message tracing of every Qlink and of every stream (flag 2 of
    // QsrvSetMsgTrace), as QsrvGetQsrvInfo reports it.
    bool traceAllDrivers = false, traceAllClients = false;
    // Qserver requests recorded and never answered, and those answered with
    // an ACSUniversalFailureConfEvent (error 1) instead of their reply.
    std::set<uint16_t> unanswered, failing;
};

struct AdminState {
    std::mutex lock;  // guards everything below; never held while sending
    SdbStore sdb;
    std::map<uint16_t, SdbConnection> sdbConnections;
    uint16_t nextSdbConnection = 1;
    // Connections that resetSdbConnections took: their stream, and the code
    // its next request naming one is refused with.
    struct ResetConnection {
        const Connection* owner;
        int32_t error;
    };
    std::map<uint16_t, ResetConnection> resetSdbConnections;
    QserverSettings settings;
    std::vector<QlinkState> qlinks;
    std::map<uint16_t, StreamRecord> openStreams;
    std::vector<StreamRecord> closedStreams;  // the newest last
    // The switch-driver modules a Qserver can load (the Unix library's
    // administration requests): added, loaded, unloaded and removed by name.
    struct PbxModule {
        std::string name;
        bool autoLoad = false;
        bool loaded = false;
    };
    std::vector<PbxModule> pbxModules;
    std::time_t maxCountersSince = 0;  // when QsrvResetMax last ran
};

// Sets what the configuration gives beyond the defaults: the Qserver's
// settings, the Qlinks with their driver values, the listed streams.
void applyAdminConfig(const Config& config, AdminState& state);

// Moves an open stream to the closed ones, of which the newest 64 are kept
// (lock held).
void closeStreamRecord(AdminState& a, std::map<uint16_t, StreamRecord>::iterator open);

// A request's value decoded into the codec's own memory for the length of
// a handler; false when it does not decode.
class ModuleValue {
public:
    ModuleValue(const ql::asn1::Module& module, const ql::frame::FrameView& v)
        : module_(module), pdu_(v.header.messageType) {
        if (ql::asn1::decodePDUAlloc(module, pdu_, v.pdu, v.header.pduLength, &value_) !=
            ql::asn1::CodecStatus::ok)
            value_ = nullptr;
    }
    ~ModuleValue() {
        if (value_) ql::asn1::releasePDU(module_, pdu_, value_);
    }
    ModuleValue(const ModuleValue&) = delete;
    ModuleValue& operator=(const ModuleValue&) = delete;
    explicit operator bool() const { return value_ != nullptr; }
    template <class T>
    const T& as() const { return *static_cast<const T*>(value_); }

private:
    const ql::asn1::Module& module_;
    unsigned pdu_;
    void* value_ = nullptr;
};

// Whether `c` is an open stream of an administration service.
bool isOpenOamStream(const Simulator::Impl& s, const Connection& c);

// The header of an answer of `messageClass` and `type` to `request`.
MessageHeader answerHeader(const MessageHeader& request, uint16_t messageClass, uint16_t type);

// One administration request being answered on its stream, in the class
// and module of its answers.
struct AdminCall {
    Simulator::Impl& s;
    Connection& c;
    const ql::frame::FrameView& v;
    AdminState& a;
    uint16_t answerClass;
    const ql::asn1::Module& module;

    Next send(uint16_t type, const void* value) const {
        return s.answer(c, v.header.messageType, answerHeader(v.header, answerClass, type), value,
                        module) == Sent::dropped
                   ? Next::end
                   : Next::read;
    }
    // A confirmation that is a bare NULL.
    Next confirm(uint16_t type) const {
        const uint8_t null = 0;
        return send(type, &null);
    }
};

// Sends `records` as answers of `type` in `messageClass`, at most `page`
// records each (one empty answer when there are none); `fill(conf, count,
// first record, numLeft)` makes one answer, numLeft counting the records of
// the parts still to come.
template <class Conf, class Record, class Fill>
Next sendParts(Simulator::Impl& s, Connection& c, const MessageHeader& request,
               uint16_t messageClass, uint16_t type, const ql::asn1::Module& module,
               std::vector<Record>& records, size_t page, Fill fill) {
    size_t sent = 0;
    do {
        const size_t count = std::min(page, records.size() - sent);
        Conf conf{};
        fill(conf, static_cast<uint32_t>(count), records.data() + sent,
             static_cast<int32_t>(records.size() - sent - count));
        sent += count;
        if (s.answer(c, request.messageType, answerHeader(request, messageClass, type), &conf,
                     module) == Sent::dropped)
            return Next::end;
    } while (sent < records.size());
    return Next::read;
}

// The services' handlers, one per request class.
Next sdbRequestHandler(Simulator::Impl& s, Connection& c, const ql::frame::FrameView& v);
Next qoamRequestHandler(Simulator::Impl& s, Connection& c, const ql::frame::FrameView& v);
Next csrvRequestHandler(Simulator::Impl& s, Connection& c, const ql::frame::FrameView& v);
Next drvrRequestHandler(Simulator::Impl& s, Connection& c, const ql::frame::FrameView& v);

}  // namespace qlsim
