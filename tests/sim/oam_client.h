// A raw client with an open administration stream: requests of the
// administration modules go out encoded by the codec, and every answer comes
// back decoded by the module its class selects.
#pragma once

#include "raw_client.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <quillon/acs.h>

#include <memory>

namespace simtest {

inline constexpr const char* kOamService = "PELMORA#QSRV_OAM#OAM#QSIM";

// The module of a class the simulator answers in.
inline const ql::asn1::Module* moduleOfClass(uint16_t messageClass) {
    switch (messageClass) {
    case qoamEvent:
    case qoamConf: return &ql::asn1::qoam_unix_asn_tbl;
    case sdbConf: return &ql::asn1::sdb_asn_tbl;
    case csrvConf: return &ql::asn1::csrv_asn_tbl;
    case drvrConf: return &ql::asn1::drvr_asn_tbl;
    default: return &ql::asn1::acs_asn_tbl;
    }
}

// A decoded answer; the value is the codec's until destruction.
struct OamMessage {
    MessageHeader header{};
    void* value = nullptr;
    const ql::asn1::Module* module = nullptr;
    OamMessage() = default;
    OamMessage(const OamMessage&) = delete;
    OamMessage& operator=(const OamMessage&) = delete;
    ~OamMessage() {
        if (value) ql::asn1::releasePDU(*module, header.messageType, value);
    }
    template <class T>
    const T& as() const { return *static_cast<const T*>(value); }
};

// A message of `messageClass` carrying PDU `encoded` of `module` made from
// `value`, whose header names PDU `sent` (the same one, or another that the
// octets do not fit).
inline Bytes messageOf(uint16_t messageClass, const ql::asn1::Module& module, uint16_t encoded,
                       const void* value, uint16_t sent) {
    MessageHeader h{};
    h.messageClass = messageClass;
    h.messageType = encoded;
    Bytes message;
    EXPECT_TRUE(qlsim::buildMessage(h, module, value, nullptr, message));
    if (message.empty()) return message;
    h = ql::frame::unpackHeader(message.data());
    h.messageType = sent;
    ql::frame::packHeader(h, message.data());
    return message;
}

class OamStream {
public:
    explicit OamStream(qlsim::Simulator& sim)
        : client_(openStream(sim, kOamService, oamStream)) {}

    bool open() const { return client_ != nullptr; }
    SpxClient& raw() { return *client_; }

    bool send(uint16_t messageClass, const ql::asn1::Module& module, uint16_t type,
              const void* value, uint32_t invokeID = 9) {
        MessageHeader h{};
        h.messageClass = messageClass;
        h.messageType = type;
        h.invokeID = invokeID;
        Bytes message;
        return qlsim::buildMessage(h, module, value, nullptr, message) && client_->send(message);
    }

    // The next message, which must decode; false (a test failure) otherwise.
    bool receive(OamMessage& out, int timeoutMs = 5000) {
        Bytes message;
        if (client_->receive(message, timeoutMs) != SpxClient::Got::message)
            return ADD_FAILURE() << "no message", false;
        ql::frame::FrameView view{};
        if (ql::frame::checkFrame(message.data(), message.size(), &view) !=
            ql::frame::FrameStatus::ok)
            return ADD_FAILURE() << "not a frame", false;
        // A message received into again gives up the value it held.
        if (out.value) ql::asn1::releasePDU(*out.module, out.header.messageType, out.value);
        out.value = nullptr;
        out.header = view.header;
        out.module = moduleOfClass(view.header.messageClass);
        if (ql::asn1::decodePDUAlloc(*out.module, view.header.messageType, view.pdu,
                                     view.header.pduLength, &out.value) != ql::asn1::CodecStatus::ok)
            return ADD_FAILURE() << "PDU " << view.header.messageType << " does not decode", false;
        return true;
    }

    // True when nothing arrives within `ms`.
    bool silent(int ms = 200) {
        Bytes message;
        return client_->receive(message, ms) == SpxClient::Got::timedOut;
    }

private:
    std::unique_ptr<SpxClient> client_;
};

}  // namespace simtest
