// A class whose property pages are not built yet: its name, bitmaps and
// operations, no page to give and nothing to store.
#pragma once

#include "admin/glue/class_handler.h"

namespace qladmin {

class PagelessHandler : public ClassHandler {
public:
    PagelessHandler(unsigned nameString, int type, unsigned b1, unsigned b2, unsigned b3, int operations,
                    int move)
        : nameString_(nameString), b1_(b1), b2_(b2), b3_(b3), operations_(operations), move_(move) {
        typeCode = type;
    }
    void Init() override {
        if (b1_ == 0) {
            hasBitmaps = 0;  // no bitmaps and no class name of its own
            return;
        }
        load(nameString_, b1_, b2_, b3_);
    }
    int GetPageCount() override { return 0; }
    void GetPage(int, CONSOLE_PAGE_INFO&) override {}
    int GetOperations() override { return operations_; }
    int ApplyPages() override { return 0; }
    int CheckMove() override { return move_; }

private:
    unsigned nameString_, b1_, b2_, b3_;
    int operations_, move_;
};

}  // namespace qladmin
