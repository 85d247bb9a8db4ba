// The switch's test fixture: raw clients with open call-control streams that
// send csta requests and read confirmations and event reports.
#pragma once

#include "raw_client.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <quillon/acs.h>
#include <quillon/csta.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace simtest {

inline constexpr const char* kCsta = "PELMORA#CSTA#CSTA#QSIM";

inline std::string switchConfig(int extraDevices = 0) {
    std::string text =
        "service csta PELMORA#CSTA#CSTA#QSIM\n"
        "service oam PELMORA#QSRV_OAM#OAM#QSIM\n"
        "user demo demo\n"
        "close-linger 200\n"
        "device 201\n"
        "device 202\n"
        "device 203\n"
        "device 204\n"
        "device 290 type=group members=202:203\n"
        "device 400 type=route\n";
    for (int i = 0; i < extraDevices; ++i) text += "device " + std::to_string(500 + i) + "\n";
    return text;
}

// A decoded csta message; the value is the codec's until destruction.
struct CstaMessage {
    MessageHeader header{};
    void* value = nullptr;
    CstaMessage() = default;
    CstaMessage(const CstaMessage&) = delete;
    CstaMessage& operator=(const CstaMessage&) = delete;
    ~CstaMessage() { release(); }
    void release() {
        if (value) ql::asn1::releasePDU(ql::asn1::csta_asn_tbl, header.messageType, value);
        value = nullptr;
    }
    template <class T>
    const T& as() const { return *static_cast<const T*>(value); }
};

// A raw client with an open stream of the demo login.
class CstaStream {
public:
    explicit CstaStream(qlsim::Simulator& sim, const char* serverID = kCsta)
        : client_(openStream(sim, serverID,
                             serverID == std::string(kCsta) ? cstaStream : oamStream)) {}

    bool open() const { return client_ != nullptr; }
    SpxClient& raw() { return *client_; }

    bool send(uint16_t type, const void* value, uint32_t invokeID) {
        MessageHeader h{};
        h.messageClass = cstaRequest;
        h.messageType = type;
        h.invokeID = invokeID;
        Bytes message;
        return qlsim::buildMessage(h, ql::asn1::csta_asn_tbl, value, nullptr, message) &&
               client_->send(message);
    }

    // The next message, which must decode; false (a test failure) otherwise.
    bool receive(CstaMessage& out, int timeoutMs = 5000) {
        Bytes message;
        if (client_->receive(message, timeoutMs) != SpxClient::Got::message) {
            ADD_FAILURE() << "no message";
            return false;
        }
        ql::frame::FrameView view{};
        if (ql::frame::checkFrame(message.data(), message.size(), &view) !=
            ql::frame::FrameStatus::ok)
            return ADD_FAILURE() << "not a frame", false;
        out.release();  // a message may be received into again
        out.header = view.header;
        if (ql::asn1::decodePDUAlloc(ql::asn1::csta_asn_tbl, view.header.messageType, view.pdu,
                                     view.header.pduLength,
                                     &out.value) != ql::asn1::CodecStatus::ok)
            return ADD_FAILURE() << "PDU " << view.header.messageType << " does not decode", false;
        return true;
    }

    // Sends a request and expects its confirmation (class 5, the next PDU,
    // the same invokeID).
    bool call(uint16_t type, const void* value, CstaMessage& conf, uint32_t invokeID = 77) {
        if (!send(type, value, invokeID) || !receive(conf)) return false;
        EXPECT_EQ(conf.header.messageClass, cstaConf);
        EXPECT_EQ(conf.header.invokeID, invokeID);
        if (conf.header.messageType == UniversalFailureConfEvent_PDU)
            ADD_FAILURE() << "refused: " << conf.as<UniversalFailureConfEvent>().error;
        // The three monitor requests share one confirmation; the others are
        // answered by the PDU after theirs.
        const bool monitor = type >= CSTAMonitorDevice_PDU && type <= CSTAMonitorCallsViaDevice_PDU;
        return conf.header.messageType == (monitor ? CSTAMonitorConfEvent_PDU : type + 1);
    }

    // Sends a request and returns the UniversalFailure it earned (-1: none).
    int32_t refusal(uint16_t type, const void* value) {
        CstaMessage conf;
        if (!send(type, value, 5) || !receive(conf)) return -1;
        EXPECT_EQ(conf.header.messageClass, cstaConf);
        EXPECT_EQ(conf.header.invokeID, 5u);
        return conf.header.messageType == UniversalFailureConfEvent_PDU
                   ? conf.as<UniversalFailureConfEvent>().error
                   : -1;
    }

    // Starts a monitor of `device` and returns its cross-reference identifier.
    int32_t monitor(const char* device, MonitorFilter filter = {}) {
        CSTAMonitorDevice request{};
        std::strcpy(request.deviceID, device);
        request.monitorFilter = filter;
        CstaMessage conf;
        if (!call(CSTAMonitorDevice_PDU, &request, conf)) return 0;
        // Every monitor request is confirmed by CSTAMonitorConfEvent.
        EXPECT_EQ(conf.header.messageType, CSTAMonitorConfEvent_PDU);
        if (conf.header.messageType != CSTAMonitorConfEvent_PDU) return 0;
        return conf.as<CSTAMonitorConfEvent>().monitorCrossRefID;
    }

    // No message arrives within `ms` (the connection may end meanwhile).
    bool quiet(int ms = 200) {
        Bytes none;
        return client_->receive(none, ms) != SpxClient::Got::message;
    }

private:
    std::unique_ptr<SpxClient> client_;
};

// A call from 201 to 202 made and cleared on `control`, each confirmed.
inline void makeAndClear(CstaStream& control) {
    CSTAMakeCall make{};
    std::strcpy(make.callingDevice, "201");
    std::strcpy(make.calledDevice, "202");
    CstaMessage conf;
    ASSERT_TRUE(control.call(CSTAMakeCall_PDU, &make, conf));
    const CSTAClearCall clear{conf.as<CSTAMakeCallConfEvent>().newCall};
    CstaMessage cleared;
    ASSERT_TRUE(control.call(CSTAClearCall_PDU, &clear, cleared));
}

inline ConnectionID party(int32_t callID, const char* device) {
    ConnectionID c{};
    c.callID = callID;
    std::strcpy(c.deviceID, device);
    return c;
}

class SimCsta : public ::testing::Test {
protected:
    void SetUp() override {
        sim = startSim(switchConfig(extraDevices));
        ASSERT_TRUE(sim);
        control = std::make_unique<CstaStream>(*sim);
        watch = std::make_unique<CstaStream>(*sim);
        ASSERT_TRUE(control->open() && watch->open());
    }

    // One expected event report: its type, the monitor, and the device of
    // the connection it is about with that device's local state.
    struct Expected {
        uint16_t type;
        int32_t monitor;
        const char* device;
        int32_t localState;
    };

    // The connection an event is about and the local state it carries.
    static std::pair<const ConnectionID*, int32_t> subject(const CstaMessage& m) {
        switch (m.header.messageType) {
#define QL_SUBJECT_(pdu, field) \
    case pdu##_PDU: return {&m.as<pdu>().field, m.as<pdu>().localConnectionInfo};
            QL_SUBJECT_(ServiceInitiatedEvent, initiatedConnection)
            QL_SUBJECT_(OriginatedEvent, originatedConnection)
            QL_SUBJECT_(DeliveredEvent, connection)
            QL_SUBJECT_(EstablishedEvent, establishedConnection)
            QL_SUBJECT_(HeldEvent, heldConnection)
            QL_SUBJECT_(RetrievedEvent, retrievedConnection)
            QL_SUBJECT_(ConnectionClearedEvent, droppedConnection)
            QL_SUBJECT_(CallClearedEvent, clearedCall)
            QL_SUBJECT_(DivertedEvent, connection)
            QL_SUBJECT_(TransferedEvent, primaryOldCall)
            QL_SUBJECT_(ConferencedEvent, primaryOldCall)
#undef QL_SUBJECT_
        default: return {nullptr, 0};
        }
    }

    void expectEvents(int32_t callID, const std::vector<Expected>& events) {
        for (size_t i = 0; i < events.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(i));
            const Expected& e = events[i];
            CstaMessage m;
            ASSERT_TRUE(watch->receive(m));
            EXPECT_EQ(m.header.messageClass, cstaMonitorEvent);
            ASSERT_EQ(m.header.messageType, e.type);
            EXPECT_EQ(m.header.crossRefID, static_cast<uint32_t>(e.monitor));
            const auto [connection, localState] = subject(m);
            ASSERT_TRUE(connection);
            EXPECT_EQ(connection->callID, callID);
            EXPECT_STREQ(connection->deviceID, e.device);
            EXPECT_EQ(localState, e.localState);
        }
        EXPECT_TRUE(watch->quiet());
    }

    // Makes a call from `from` to `to` and has it answered; the monitors'
    // reports are left to the test.
    ConnectionID connected(const char* from, const char* to) {
        CSTAMakeCall make{};
        std::strcpy(make.callingDevice, from);
        std::strcpy(make.calledDevice, to);
        CstaMessage conf, answered;
        EXPECT_TRUE(control->call(CSTAMakeCall_PDU, &make, conf));
        const ConnectionID call = conf.as<CSTAMakeCallConfEvent>().newCall;
        const CSTAAnswerCall answer{party(call.callID, to)};
        EXPECT_TRUE(control->call(CSTAAnswerCall_PDU, &answer, answered));
        return call;
    }

    int extraDevices = 0;  // set before SetUp for a longer device list
    std::unique_ptr<qlsim::Simulator> sim;
    std::unique_ptr<CstaStream> control, watch;
};

// The connection states the switch reports.
enum : int32_t { kNull = 0, kInitiate = 1, kAlerting = 2, kConnect = 3, kHold = 4 };

}  // namespace simtest
