// The PBX Device Group class: a named list of devices, with the built-in
// group "Any Device".
#include "admin/classes/classes.h"
#include "admin/classes/group_handler.h"
#include "admin/pages/group_pages.h"

namespace qladmin {
namespace {

class DeviceGroupHandler : public GroupHandler {
public:
    DeviceGroupHandler() : GroupHandler(dlistFile, {230, {103, 111, 112}, 28, 305, 306}), page_(objectName) {}

    // The exception flag with one modify, then the members.
    int ApplyPages() override {
        const int wanted = page_.storeWanted();
        if (wanted <= 0) return wanted;
        if (page_.storeAttributes({{401, page_.exception.value()}}) != 0) return -1;
        return page_.storeMembers();
    }

protected:
    GroupPage& page() override { return page_; }

private:
    DeviceGroupPage page_;
};

}  // namespace

ClassHandler& deviceGroupClass() {
    static DeviceGroupHandler handler;
    return handler;
}

}  // namespace qladmin
