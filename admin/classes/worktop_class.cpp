// The Worktop class: a user's workplace, a record of the worktop file,
// with its one page.
#include "admin/classes/classes.h"
#include "admin/pages/worktop_page.h"

namespace qladmin {
namespace {

class WorktopHandler : public ClassHandler {
public:
    WorktopHandler() : page_(objectName) { typeCode = worktopFile; }

    void Init() override { load(228, 108, 121, 122); }
    void GetPage(int index, CONSOLE_PAGE_INFO& info) override {
        if (index == 0) page_.giveTo(info, 214);
    }
    int GetOperations() override { return 205; }
    int ApplyPages() override { return page_.storeWorktop(); }
    // A worktop is never moved.
    int CheckMove() override { return -1; }

private:
    WorktopPage page_;
};

}  // namespace

ClassHandler& worktopClass() {
    static WorktopHandler handler;
    return handler;
}

}  // namespace qladmin
