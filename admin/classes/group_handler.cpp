/*
 * Answers for a group class out of the values given to its constructor and the current objectName,
 * with builtIn() deciding what is refused.
 */
#include "admin/classes/group_handler.h"

#include "admin/core/event_window.h"
#include "admin/core/strings.h"

namespace qladmin {

void GroupHandler::Init() {
    load(values_.nameString, values_.bitmaps[0], values_.bitmaps[1], values_.bitmaps[2]);
}

bool GroupHandler::builtIn() const {
    // Compares the text before the first dot; a name without a dot is compared whole.
    return objectName.substr(0, objectName.find('.')) == loadString(values_.builtInString);
}

void GroupHandler::GetPage(int index, CONSOLE_PAGE_INFO& info) {
    if (index == 0) page().giveTo(info, 214);
}

int GroupHandler::GetOperations() {
    if (objectName.empty()) return 221;
    return builtIn() ? 5 : 221;
}

int GroupHandler::CheckDelete() {
    if (!builtIn()) return 1;
    eventWindow().reportError(ErrApplication, int32_t(values_.noDeleteString), 0);
    return 0;
}

// Unlike CheckDelete, 0 lets the operation go on here and -1 refuses it.
int GroupHandler::CheckMove() {
    if (!builtIn()) return 0;
    eventWindow().reportError(ErrApplication, int32_t(values_.noMoveString), 0);
    return -1;
}

}  // namespace qladmin
