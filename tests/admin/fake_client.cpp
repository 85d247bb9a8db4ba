#include "fake_client.h"

#include <quillon/acs.h>

#include <win32/windows.h>

#include <algorithm>

namespace admintest {

FakeClient* FakeClient::current = nullptr;

namespace {

// Dereferences `current` unchecked, so the installed functions may run only while a FakeClient
// exists.
FakeClient& fake() { return *FakeClient::current; }

// The call is stored before onCall runs, so a handler that looks at count() or last() already sees
// it. Whatever the handler delivers is queued before the request returns to its caller.
ResultCode record(Call c) {
    fake().calls.push_back(c);
    if (fake().onCall) fake().onCall(fake().calls.back());
    return 0;
}

ResultCode openStream(StreamHandle* h, InvokeIDType, InvokeID, StreamType, const char* serverID,
                      const char*, const char*, const char*, Level, const char* apiVer, uint32_t,
                      uint32_t, uint32_t, uint32_t, const PrivateData*) {
    // A refused open is not recorded and leaves the handle unwritten. Unlike pollFailure, this
    // failure stays in force until the test clears it.
    if (fake().openFailure) return fake().openFailure;
    *h = fake().nextHandle++;
    Call c{"acsOpenStream", *h, 0, serverID, apiVer, 0};
    fake().calls.push_back(c);
    return 0;  // onCall for an open runs when the notification is asked for
}

bool isFreed(StreamHandle h) { return fake().freed.count(h) != 0; }

ResultCode abortStream(StreamHandle h, const PrivateData*) {
    fake().aborted.push_back(h);
    const ResultCode rc = record({"acsAbortStream", h, 0, "", "", 0});
    return isFreed(h) ? badHandle : rc;
}

// Drops what is queued of the stream; refuses a stream the library freed.
ResultCode flushEvents(StreamHandle h) {
    record({"acsFlushEventQueue", h, 0, "", "", 0});
    if (isFreed(h)) return badHandle;
    auto& q = fake().queue_;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [h](const FakeClient::Event& e) {
                               EventHeader eh;
                               std::memcpy(&eh, e.bytes.data(), sizeof eh);
                               return eh.streamHandle == h;
                           }),
            q.end());
    return 0;
}

ResultCode eventNotify(StreamHandle h, HWND w, uint32_t msg, BOOL) {
    // Window and message must be stored before record(), because onCall may deliver the open
    // confirmation from inside it and deliver() posts nothing without a window.
    fake().window = w;
    fake().message = msg;
    return record({"acsEventNotify", h, 0, "", "", 0});
}

ResultCode getEventPoll(StreamHandle, void* buffer, uint16_t* size, PrivateData*, uint16_t* pending) {
    FakeClient& f = fake();
    if (f.pollFailure) {
        const ResultCode rc = f.pollFailure;
        f.pollFailure = 0;
        return rc;
    }
    if (f.queue_.empty()) return noMessage;
    auto& e = f.queue_.front().bytes;
    if (!buffer) {  // drops the message
        f.queue_.pop_front();
        if (pending) *pending = uint16_t(f.queue_.size());
        return 0;
    }
    if (!size || *size < e.size()) {
        if (size) *size = uint16_t(e.size());
        return bufferTooSmall;
    }
    std::memcpy(buffer, e.data(), e.size());
    *size = uint16_t(e.size());
    if (f.queue_.front().lost) f.freed.insert(reinterpret_cast<const EventHeader*>(e.data())->streamHandle);
    f.queue_.pop_front();
    if (pending) *pending = uint16_t(f.queue_.size());
    return 0;
}

ResultCode qOam(StreamHandle h, InvokeID, uint16_t type, const void* data) {
    // Also runs onCall for a type that is then refused, so a handler that answers every request
    // would queue an event for a refused one too.
    const ResultCode rc = record({"qOamRequest", h, type, "", "", 0, data});
    return fake().refusedQoam && type == fake().refusedQoam ? streamError : rc;
}
ResultCode cOam(StreamHandle h, InvokeID, uint16_t type, const void* data) {
    return record({"cOamRequest", h, type, "", "", 0, data});
}
ResultCode sdbOpen(StreamHandle h, InvokeID, const char* context, const char*) {
    // The request number is recorded because the fixture derives the confirmation from it: 1 is
    // answered by 2.
    return record({"sdbOpenConnection", h, 1, context ? context : "", "", 0});
}
ResultCode sdbClose(StreamHandle h, InvokeID, SDBConnectionID id) {
    return record({"sdbCloseConnection", h, 3, "", "", id});
}
ResultCode sdbVersions(StreamHandle h, InvokeID) { return record({"sdbQueryVersions", h, 35, "", "", 0}); }
ResultCode sdbSelect(StreamHandle h, InvokeID, SDBConnectionID id, SDBFileType, SDBSelectOpcodes,
                     const SDBKeyList*, const SDBSelectAttrList* attrs, SDBReturnedCount, SDBBufferSize) {
    // Records how many attributes were asked for, not which ones; no list gives an empty text, an
    // empty list "0".
    return record({"sdbSelectObject", h, 13, attrs ? std::to_string(attrs->count) : "", "", id});
}
ResultCode sdbModify(StreamHandle h, InvokeID, SDBConnectionID id, SDBFileType, const SDBKeyList*,
                     const SDBAttributeList* a) {
    // The values in their order, as "id=value;".
    std::string values;
    // A null value is written as empty: attribute 4 with "A" and 9 with null give "4=A;9=;".
    for (uint32_t i = 0; a && i < a->count; ++i)
        values += std::to_string(a->list[i].attrID) + "=" + (a->list[i].attrDesc ? a->list[i].attrDesc : "") + ";";
    return record({"sdbModifyObject", h, 21, values, "", id});
}
ResultCode sdbInsert(StreamHandle h, InvokeID, SDBConnectionID id, SDBFileType, const SDBAttributeList* a) {
    // Just the first attribute's value is kept; a missing or empty list gives an empty text.
    return record({"sdbInsertObject", h, 5, a && a->count ? a->list[0].attrDesc : "", "", id});
}
// The values of an attribute list, joined by ",".
std::string valuesOf(const SDBAttributeList* attrs) {
    std::string out;
    // A null value still takes its place between the commas, so "a", null, "b" becomes "a,,b".
    for (uint32_t i = 0; attrs && attrs->list && i < attrs->count; ++i)
        out += (i ? "," : "") + std::string(attrs->list[i].attrDesc ? attrs->list[i].attrDesc : "");
    return out;
}
ResultCode sdbInsertAttr(StreamHandle h, InvokeID, SDBConnectionID id, SDBFileType, const SDBKeyList*,
                         const SDBAttributeList* attrs) {
    return record({"sdbInsertAttribute", h, 7, valuesOf(attrs), "", id});
}
ResultCode sdbDeleteAttr(StreamHandle h, InvokeID, SDBConnectionID id, SDBFileType, const SDBKeyList*,
                         const SDBAttributeList* attrs) {
    return record({"sdbDeleteAttribute", h, 11, valuesOf(attrs), "", id});
}
ResultCode sdbBackup(StreamHandle h, InvokeID, const char*, const char*, const char*) {
    return record({"sdbBackupPdsDataBase", h, 49, "", "", 0});
}
ResultCode sdbUpdate(StreamHandle h, InvokeID, const char*, const char*, const char*, SDBOptions, const char*) {
    return record({"sdbUpdatePdsDataBase", h, 51, "", "", 0});
}
ResultCode sdbConvert(StreamHandle h, InvokeID, const char* flat, const char* final, const char*,
                      SDBConvertOptions, const char*) {
    return record({"sdbConvertDataBase", h, 47, flat ? flat : "", final ? final : "", 0});
}
ResultCode sdbTemplate(StreamHandle h, InvokeID, const char*, const char*) {
    return record({"sdbCreateTemplate", h, 33, "", "", 0});
}

}  // namespace

FakeClient::FakeClient() {
    current = this;
    api_.acsOpenStream = openStream;
    api_.acsAbortStream = abortStream;
    api_.acsEventNotify = eventNotify;
    api_.acsFlushEventQueue = flushEvents;
    api_.acsGetEventPoll = getEventPoll;
    api_.qOamRequest = qOam;
    api_.cOamRequest = cOam;
    api_.sdbOpenConnection = sdbOpen;
    api_.sdbCloseConnection = sdbClose;
    api_.sdbQueryVersions = sdbVersions;
    api_.sdbSelectObject = sdbSelect;
    api_.sdbModifyObject = sdbModify;
    api_.sdbInsertObject = sdbInsert;
    api_.sdbInsertAttribute = sdbInsertAttr;
    api_.sdbDeleteAttribute = sdbDeleteAttr;
    api_.sdbBackupPdsDataBase = sdbBackup;
    api_.sdbUpdatePdsDataBase = sdbUpdate;
    api_.sdbConvertDataBase = sdbConvert;
    api_.sdbCreateTemplate = sdbTemplate;
    qladmin::installClientApi(&api_);
}

FakeClient::~FakeClient() {
    // The table is a member of this object and its functions need `current`, so it is withdrawn
    // before `current` is cleared.
    qladmin::installClientApi(nullptr);
    current = nullptr;
}

void FakeClient::deliver(StreamHandle stream, uint16_t messageClass, uint16_t messageType,
                         const void* body, size_t size, size_t offset) {
    Event e;
    // Zero filling keeps the gap between header and body defined, including the invoke identifier
    // at 8. The header is copied whole, so offset plus size must be at least its size.
    e.bytes.assign(offset + size, 0);
    EventHeader h{stream, messageClass, messageType};
    std::memcpy(e.bytes.data(), &h, sizeof h);
    if (size) std::memcpy(e.bytes.data() + offset, body, size);
    const bool wasEmpty = queue_.empty();
    queue_.push_back(std::move(e));
    // Only an event that meets an empty queue is announced: three deliveries in a row post one
    // message, and the receiver has to poll until nothing is left. Class 6 with type 2 travels as
    // 0x00060002.
    if (wasEmpty && window) PostMessageA(window, message, stream, (messageClass << 16) | messageType);
}

void FakeClient::confirmOpen(StreamHandle stream, const char* apiVer) {
    ACSOpenStreamConfEvent conf{};
    std::snprintf(conf.apiVer, sizeof conf.apiVer, "%s", apiVer);
    deliver(stream, acsConf, ACSOpenStreamConfEvent_PDU, conf);
}

void FakeClient::loseConnection(StreamHandle stream) {
    const ACSUniversalFailureEvent failure{0};
    deliver(stream, acsEvent, ACSUniversalFailureEvent_PDU, failure, 8);
    queue_.back().lost = true;
}

void FakeClient::serverFailure(StreamHandle stream, int32_t error) {
    const ACSUniversalFailureEvent failure{error};
    deliver(stream, acsEvent, ACSUniversalFailureEvent_PDU, failure, 8);
}

bool FakeClient::wasAborted(StreamHandle s) const {
    return std::find(aborted.begin(), aborted.end(), s) != aborted.end();
}

size_t FakeClient::count(const std::string& name) const {
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
}

const Call* FakeClient::last(const std::string& name) const {
    // Searches from the newest call back. The result points into `calls` and holds only until that
    // vector changes; it is null when the name was never recorded.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace admintest
