// The PBX Device class: a device of the switch, a record of the device
// file, with its one page.
#include "admin/classes/classes.h"
#include "admin/pages/device_page.h"

namespace qladmin {
namespace {

class DeviceHandler : public ClassHandler {
public:
    DeviceHandler() : page_(objectName) { typeCode = deviceFile; }

    void Init() override { load(142, 104, 113, 114); }
    void GetPage(int index, CONSOLE_PAGE_INFO& info) override {
        if (index == 0) page_.giveTo(info, 214);
    }
    int GetOperations() override { return 205; }
    int ApplyPages() override { return page_.store(page_.storedAttributes()); }
    // A device is never moved.
    int CheckMove() override { return -1; }

private:
    DevicePage page_;
};

}  // namespace

ClassHandler& deviceClass() {
    static DeviceHandler handler;
    return handler;
}

}  // namespace qladmin
