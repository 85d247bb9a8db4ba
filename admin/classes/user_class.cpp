// The User class: the console's own class for people, to which the
// snap-in adds the page of their telephony rights.
#include "admin/classes/classes.h"
#include "admin/pages/user_page.h"

namespace qladmin {
namespace {

class UserHandler : public ClassHandler {
public:
    // No type code: users are not created through this class.
    UserHandler() : page_(objectName) {}

    // No bitmaps and no class name of its own.
    void Init() override { hasBitmaps = 0; }
    void GetPage(int index, CONSOLE_PAGE_INFO& info) override {
        if (index == 0) page_.giveTo(info, 229);
    }
    int GetOperations() override { return 9; }
    int ApplyPages() override { return page_.storeUser(); }

    UserPage page_;
};

UserHandler& handler() {
    static UserHandler h;
    return h;
}

}  // namespace

ClassHandler& userClass() { return handler(); }
const void* userPageObject() { return &handler().page_; }

}  // namespace qladmin
