// What the two group classes (PBX Device Group, Qserver PBX) share: one
// page, and one group built in that has no page and is neither deleted
// nor moved.
#pragma once

#include "admin/glue/class_handler.h"
#include "admin/pages/group_page.h"

namespace qladmin {

struct GroupClassValues {
    unsigned nameString, bitmaps[3];
    unsigned builtInString, noDeleteString, noMoveString;
};

class GroupHandler : public ClassHandler {
public:
    void Init() override;
    int GetPageCount() override { return builtIn() ? 0 : 1; }
    void GetPage(int index, CONSOLE_PAGE_INFO& info) override;
    int GetOperations() override;
    int CheckDelete() override;
    int CheckMove() override;

protected:
    GroupHandler(int type, const GroupClassValues& values) : values_(values) { typeCode = type; }
    virtual GroupPage& page() = 0;
    // The current object is the built-in group (its own name, with case).
    bool builtIn() const;

private:
    GroupClassValues values_;
};

}  // namespace qladmin
