// The Qlink group class ("Qserver PBX"): a named list of Qlinks, with the
// built-in group "ANY PBX". Storing sends only the member changes.
#include "admin/classes/classes.h"
#include "admin/classes/group_handler.h"
#include "admin/pages/group_pages.h"

namespace qladmin {
namespace {

class QlinkGroupHandler : public GroupHandler {
public:
    QlinkGroupHandler() : GroupHandler(qlistFile, {233, {105, 115, 116}, 27, 307, 308}), page_(objectName) {}

    int ApplyPages() override {
        const int wanted = page_.storeWanted();
        if (wanted <= 0) return wanted;
        return page_.storeMembers();
    }

protected:
    GroupPage& page() override { return page_; }

private:
    QlinkGroupPage page_;
};

}  // namespace

ClassHandler& qlinkGroupClass() {
    static QlinkGroupHandler handler;
    return handler;
}

}  // namespace qladmin
