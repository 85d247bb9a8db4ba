// The table of the seven directory object classes, in registration order,
// and their console callbacks. The classes themselves sit above the glue,
// with their pages; the module installs them before the console's first
// message.
#include "admin/glue/class_handler.h"

namespace qladmin {
namespace {

ClassHandler* handlers[kClassCount] = {};
constexpr unsigned kNameStrings[kClassCount] = {142, 227, 228, 230, 231, 233, 232};

template <int N>
LONG CALLBACK callback(LPCSTR objectName, UINT message, LPARAM third, LPARAM fourth) {
    if (handlers[N] == nullptr) return 0;
    return DispatchClassMessage(*handlers[N], objectName, message, third, fourth);
}

constexpr CONSOLE_CLASS_CALLBACK kCallbacks[kClassCount] = {callback<0>, callback<1>, callback<2>,
                                                            callback<3>, callback<4>, callback<5>,
                                                            callback<6>};

}  // namespace

void setClassHandlers(ClassHandler* const (&table)[kClassCount]) {
    for (int i = 0; i < kClassCount; ++i) handlers[i] = table[i];
}

ClassHandler& classHandler(int index) { return *handlers[index]; }
CONSOLE_CLASS_CALLBACK classCallback(int index) { return kCallbacks[index]; }
unsigned classNameString(int index) { return kNameStrings[index]; }

}  // namespace qladmin
