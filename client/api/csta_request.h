// What every call-control request does: find the stream, check and copy the
// caller's arguments into the request's value record in argument order, and
// send the record with a class-3 header whose type is the record's PDU
// number. The first failing step decides the result; later steps are
// skipped, so a bad handle hides every bad argument.
#pragma once

#include <quillon/csta_api.h>

#include "client/api/request_send.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace csta {

// The PDU number of each request record, taken from the module's list so
// that a record can never be sent under another record's number.
template <class Record>
inline constexpr uint16_t kPdu = 0;
#define QL_CSTA_PDU_OF_(no, name) \
    template <>                   \
    inline constexpr uint16_t kPdu<name> = no;
QL_CSTA_PDUS(QL_CSTA_PDU_OF_)
#undef QL_CSTA_PDU_OF_

// The checks of the argument forms; each copies the argument into its field
// when it passes. A text must be readable and end with its NUL inside the
// field; a ConnectionID as well, with devIDType 0 or 1.
bool copyText(char* field, size_t size, const char* text);
bool copyConnection(ConnectionID& field, const ConnectionID* call);
bool copyFilter(MonitorFilter& field, const MonitorFilter* filter);
// Null is no set-up information; otherwise the record and its octets must be
// readable. The octets stay where they are: the encoder reads them.
bool copySetUp(SetUpValues& field, const SetUpValues* setUp);

// Sends one csta request record (invokeID 0 where the request carries none).
ResultCode sendRequest(ScStream* session, uint16_t pdu, InvokeID invokeID, const void* record,
                       const PrivateData* privateData);

template <class Record>
class Request {
public:
    explicit Request(StreamHandle handle) : session_(acsOpenSession(handle)) {
        if (!session_) result_ = badHandle;
    }

    // The record, for naming its fields.
    Record* operator->() { return &record_; }

    // One argument into its field, checked by the field's form. Numbers,
    // enumerations, Booleans and filters are copied unchecked.
    template <size_t N>
    Request& arg(char (&field)[N], const char* text) {
        return check([&] { return copyText(field, N, text); });
    }
    Request& arg(ConnectionID& field, const ConnectionID* call) {
        return check([&] { return copyConnection(field, call); });
    }
    Request& arg(MonitorFilter& field, const MonitorFilter* filter) {
        return check([&] { return copyFilter(field, filter); });
    }
    Request& arg(SetUpValues& field, const SetUpValues* setUp) {
        return check([&] { return copySetUp(field, setUp); });
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    Request& arg(T& field, T value) {
        field = value;
        return *this;
    }

    ResultCode send(InvokeID invokeID, const PrivateData* privateData) {
        static_assert(kPdu<Record> != 0, "not a record of the csta module");
        if (result_ < 0) return result_;
        return sendRequest(session_, kPdu<Record>, invokeID, &record_, privateData);
    }
    ResultCode sendWithoutPrivateData(InvokeID invokeID) { return send(invokeID, nullptr); }

private:
    template <class Check>
    Request& check(Check passes) {
        if (result_ == 0 && !passes()) result_ = badParameter;
        return *this;
    }

    ScStream* session_;
    ResultCode result_ = 0;
    Record record_{};
};

}  // namespace csta
