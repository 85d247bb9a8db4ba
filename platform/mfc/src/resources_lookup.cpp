/*
 * Looks up strings and dialog templates in up to three modules in turn, and the first that has the
 * resource wins.
 */
#include "resources_lookup.h"

#include <mfc/afxwin.h>

namespace mfc {

HINSTANCE moduleOfCaller(const void *caller)
{
    return QlModuleOfAddress(caller);
}

const char *findString(const void *caller, UINT id)
{
    for (HINSTANCE module : {moduleOfCaller(caller), AfxGetResourceHandle(), static_cast<HINSTANCE>(nullptr)}) {
        if (const char *text = QlFindString(module, id)) {
            return text;
        }
    }
    return nullptr;
}

const QL_DIALOG_TEMPLATE *findDialog(HINSTANCE preferred, UINT id, HINSTANCE *found)
{
    for (HINSTANCE module : {preferred, AfxGetResourceHandle(), static_cast<HINSTANCE>(nullptr)}) {
        // `found` is written only on a hit, and it is null when the last choice supplied the
        // template.
        if (const QL_DIALOG_TEMPLATE *t = QlFindDialogTemplate(module, MAKEINTRESOURCEA(id))) {
            *found = module;
            return t;
        }
    }
    return nullptr;
}

}  // namespace mfc
