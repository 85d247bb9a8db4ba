// A client library at the API boundary for the snap-in's core: it records
// every call, lets the test play the Qserver (onCall answers with events),
// and delivers events the way the library does: queued per process, the
// notification window told when a message arrives on an empty queue, taken
// by acsGetEventPoll.
#pragma once

#include "admin/core/client_api.h"

#include <quillon/framing.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace admintest {

struct Call {
    std::string name;       // the library call
    StreamHandle stream = 0;
    uint16_t type = 0;      // the request's PDU number
    std::string text;       // ServerID, context, ...
    std::string text2;      // the API version of an open
    SDBConnectionID connID = 0;
    const void* data = nullptr;  // an administration request's record, while onCall runs
};

class FakeClient {
public:
    FakeClient();
    ~FakeClient();

    // The test's Qserver: called after each request call is recorded.
    std::function<void(const Call&)> onCall;
    std::vector<Call> calls;
    std::vector<StreamHandle> aborted;
    // What the next acsGetEventPoll answers instead of an event (0: none).
    ResultCode pollFailure = 0;
    // What the next open answers (0: a new handle).
    ResultCode openFailure = 0;
    // The qoam request type qOamRequest refuses (recorded, answered -9).
    uint16_t refusedQoam = 0;

    // Queues an event of the stream whose body (`size` bytes) starts at
    // `offset` of the event buffer, and announces it.
    void deliver(StreamHandle stream, uint16_t messageClass, uint16_t messageType, const void* body,
                 size_t size, size_t offset = 12);
    template <class T>
    void deliver(StreamHandle stream, uint16_t messageClass, uint16_t messageType, const T& body,
                 size_t offset = 12) {
        deliver(stream, messageClass, messageType, &body, sizeof body, offset);
    }
    // Confirms the open of `stream` with `apiVer`.
    void confirmOpen(StreamHandle stream, const char* apiVer = "LQ3");
    // The library's own report of a lost connection (class 1, type 7, error 0);
    // delivering it frees the stream, whose handle every call then refuses.
    void loseConnection(StreamHandle stream);
    // A failure event the Qserver sends (class 1, type 7): the stream stays open.
    void serverFailure(StreamHandle stream, int32_t error);

    size_t queued() const { return queue_.size(); }
    bool wasAborted(StreamHandle s) const;
    size_t count(const std::string& name) const;
    const Call* last(const std::string& name) const;

    static FakeClient* current;

    struct Event {
        std::vector<uint8_t> bytes;
        bool lost = false;  // the loss of the stream's connection
    };
    std::deque<Event> queue_;
    std::set<StreamHandle> freed;  // streams whose loss was delivered
    HWND window = nullptr;
    UINT message = 0;
    StreamHandle nextHandle = 100;

private:
    qladmin::ClientApi api_;
};

// The reply of a qoam request as the library lays it out: the invoke
// identifier at 8, the body at 12.
inline constexpr size_t kBodyOffset = 12;

}  // namespace admintest
