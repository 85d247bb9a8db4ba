// The fallback of the server lookup: the network OS bindery when its client
// library can be bound, else the general service query.
#include "client/transport/srvrname_bindery.h"

#include "client/transport/srvrname.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kFirstObject = 0xFFFFFFFF;
constexpr int kNameSize = 48;
// A property segment; the address takes its first 12 bytes.
constexpr int kSegmentSize = 128;
constexpr uint8_t kAddressSegment = 1;
constexpr uint16_t kAddressLength = 12;

BinderyBinding gBindery;

// The bindery keeps object types high byte first.
uint16_t binderyOrder(uint16_t type) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)};
    uint16_t ordered;
    std::memcpy(&ordered, bytes, sizeof ordered);
    return ordered;
}

// An entry point of the library as the function type it is called with.
template <typename Fn>
Fn resolve(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

BinderyBinding& processBindery() {
    return gBindery;
}

bool BinderyBinding::bound() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!tried_) {
        tried_ = true;
        library_ = LoadLibraryA("VXFUNC32.DLL");
        if (library_ && !bind()) {
            std::fputs("One of the if conds failed\n", stdout);
            unload();
        }
    }
    return library_ != nullptr;
}

bool BinderyBinding::bind() {
    auto callsInit = resolve<VXCallsInitFn>(library_, "VXCallsInit");
    scanObject_ = resolve<VXScanObjectFn>(library_, "VXScanObject");
    readPropertyValue_ = resolve<VXReadPropertyValueFn>(library_, "VXReadPropertyValue");
    auto defaultConnection =
        resolve<VXGetDefaultConnectionIDFn>(library_, "VXGetDefaultConnectionID");
    return callsInit && scanObject_ && readPropertyValue_ && defaultConnection &&
           callsInit(nullptr, nullptr) == 0 && defaultConnection(&connection_) == 0;
}

void BinderyBinding::unload() {
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
    scanObject_ = nullptr;
    readPropertyValue_ = nullptr;
    connection_ = 0;
}

void BinderyBinding::reset() {
    std::lock_guard<std::mutex> guard(lock_);
    unload();
    tried_ = false;
}

int32_t BinderyBinding::scanObject(uint16_t objectType, uint32_t* objectID, char* name) const {
    return scanObject_(connection_, "*", binderyOrder(objectType), objectID, name, nullptr,
                       nullptr, nullptr, nullptr);
}

int32_t BinderyBinding::readAddress(const char* name, uint16_t objectType, uint8_t* value) const {
    uint8_t moreSegments = 0;
    uint8_t flags = 0;
    return readPropertyValue_(connection_, name, binderyOrder(objectType), "NET_ADDRESS",
                              kAddressSegment, value, &moreSegments, &flags);
}

ResultCode cxiEnumServerNames(uint16_t serviceType, ServerEnumCallback callback, uintptr_t value) {
    if (processBindery().bound()) return cxiScanBindery(serviceType, callback, value);
    return cxiQueryServices(serviceType, callback, value);
}

ResultCode cxiScanBindery(uint16_t serviceType, ServerEnumCallback callback, uintptr_t value) {
    const BinderyBinding& bindery = processBindery();
    uint32_t objectID = kFirstObject;
    for (;;) {
        // One byte beyond what the library writes, so the name always ends.
        char name[kNameSize + 1] = {};
        if (bindery.scanObject(serviceType, &objectID, name) != 0) break;
        uint8_t address[kSegmentSize] = {};
        if (bindery.readAddress(name, serviceType, address) != 0) break;
        if (!callback(name, address, kAddressLength, value)) break;
    }
    return 0;
}
