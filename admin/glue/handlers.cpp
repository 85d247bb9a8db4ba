// The seven directory object classes, in registration order. Each knows
// its class name, bitmaps, record type and operations mask; their property
// pages come with the classes' own pages, until then a class has none.
#include "admin/glue/class_handler.h"

namespace qladmin {
namespace {

// A class whose pages are not there yet: no page to give, nothing to store.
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

PagelessHandler deviceHandler(142, 4, 104, 113, 114, 205, -1);
PagelessHandler userHandler(227, 0, 0, 0, 0, 9, 0);
PagelessHandler worktopHandler(228, 2, 108, 121, 122, 205, -1);
PagelessHandler deviceGroupHandler(230, 8, 103, 111, 112, 221, 0);
PagelessHandler qlinkHandler(231, 16, 107, 119, 120, 213, -1);
PagelessHandler qlinkGroupHandler(233, 32, 105, 115, 116, 221, 0);
PagelessHandler qserverHandler(232, 0, 106, 117, 118, 9, -1);

ClassHandler* const kHandlers[kClassCount] = {&deviceHandler,      &userHandler,  &worktopHandler,
                                              &deviceGroupHandler, &qlinkHandler, &qlinkGroupHandler,
                                              &qserverHandler};
constexpr unsigned kNameStrings[kClassCount] = {142, 227, 228, 230, 231, 233, 232};

template <int N>
LONG CALLBACK callback(LPCSTR objectName, UINT message, LPARAM third, LPARAM fourth) {
    return DispatchClassMessage(*kHandlers[N], objectName, message, third, fourth);
}

constexpr CONSOLE_CLASS_CALLBACK kCallbacks[kClassCount] = {callback<0>, callback<1>, callback<2>,
                                                            callback<3>, callback<4>, callback<5>,
                                                            callback<6>};

}  // namespace

ClassHandler& classHandler(int index) { return *kHandlers[index]; }
CONSOLE_CLASS_CALLBACK classCallback(int index) { return kCallbacks[index]; }
unsigned classNameString(int index) { return kNameStrings[index]; }

}  // namespace qladmin
