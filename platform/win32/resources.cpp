// The resource tables of the loaded modules.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include <win32/module.h>
#include <win32/resources.h>
#include <win32/sync.h>

#include "module_base.h"

namespace win32 {
namespace {

// The table is kept by address, not copied, so it must stay valid until it is unregistered or
// replaced.
struct Registered {
    HINSTANCE module;
    const QL_RESOURCE_TABLE *table;
};

struct Registry {
    std::mutex lock;
    std::vector<Registered> modules;
};

// Never destroyed, so a module that unregisters during static destruction still finds the registry
// and its lock.
Registry &registry()
{
    static auto *r = new Registry;
    return *r;
}

// The program is named by NULL as well as by its handle.
HINSTANCE resolve(HINSTANCE module)
{
    return module != nullptr ? module : GetModuleHandleA(nullptr);
}

// The lock covers only the search. The caller uses the returned table after it is released, so the
// table must not go away meanwhile. Null leaves the last error for the caller to set.
const QL_RESOURCE_TABLE *tableOf(HINSTANCE module)
{
    module = resolve(module);
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const Registered &m : r.modules) {
        if (m.module == module) {
            return m.table;
        }
    }
    return nullptr;
}

// The first item with the id wins; a miss, or a count of 0, sets the last error and gives null.
template <typename T, typename Key>
const T *findIn(const T *items, int count, Key key)
{
    for (int i = 0; i < count; ++i) {
        if (items[i].id == key) {
            return &items[i];
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// Stock icons: one object each, named for the front ends.
QL_IMAGE_RESOURCE stockIcons[] = {{32512, "application"}, {32513, "stop"},        {32514, "question"},
                                  {32515, "exclamation"}, {32516, "information"}};

}  // namespace
}  // namespace win32

extern "C" {

HINSTANCE WINAPI QlModuleOfAddress(const void *address)
{
    return static_cast<HINSTANCE>(win32::moduleBaseOf(address));
}

BOOL WINAPI QlRegisterResources(const QL_RESOURCE_TABLE *table)
{
    // The module is found from where the table itself lies in memory, so a module registers a
    // table of its own without passing a handle.
    HINSTANCE module = QlModuleOfAddress(table);
    if (table == nullptr || module == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win32::Registry &r = win32::registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // A module has at most one table: registering again replaces the earlier one.
    std::erase_if(r.modules, [module](const win32::Registered &m) { return m.module == module; });
    r.modules.push_back(win32::Registered{module, table});
    return TRUE;
}

void WINAPI QlUnregisterResources(const QL_RESOURCE_TABLE *table)
{
    win32::Registry &r = win32::registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Matching by table rather than module means that unregistering a replaced table leaves its
    // successor in place.
    std::erase_if(r.modules, [table](const win32::Registered &m) { return m.table == table; });
}

const QL_DIALOG_TEMPLATE *WINAPI QlFindDialogTemplate(HINSTANCE module, LPCSTR id)
{
    const QL_RESOURCE_TABLE *table = win32::tableOf(module);
    // Only integer ids are supported; an id that is a real string pointer is refused before LOWORD
    // would cut it down to a meaningless number.
    if (table == nullptr || id == nullptr || !IS_INTRESOURCE(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return win32::findIn(table->dialogs, table->dialogCount, LOWORD(id));
}

LPCSTR WINAPI QlFindString(HINSTANCE module, UINT id)
{
    const QL_RESOURCE_TABLE *table = win32::tableOf(module);
    if (table == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The text returned belongs to the module's table and is not to be freed.
    const QL_STRING_RESOURCE *s = win32::findIn(table->strings, table->stringCount, id);
    return s != nullptr ? s->text : nullptr;
}

int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Emptied before the lookup, so a missing string leaves "" in the buffer.
    buffer[0] = '\0';
    LPCSTR text = QlFindString(module, id);
    if (text == nullptr) {
        return 0;
    }
    // Leaves room for the NUL: size 4 takes three characters of a longer text and returns 3.
    size_t n = std::min(std::strlen(text), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR id)
{
    if (id == nullptr || !IS_INTRESOURCE(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A null module means the stock icons first, then the program's own table for ids that are not
    // among them. The count passed must match the length of stockIcons.
    if (module == nullptr) {
        auto *stock = win32::findIn(win32::stockIcons, 5, LOWORD(id));
        if (stock != nullptr) {
            return reinterpret_cast<HICON>(const_cast<QL_IMAGE_RESOURCE *>(stock));
        }
    }
    const QL_RESOURCE_TABLE *table = win32::tableOf(module);
    if (table == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto *icon = win32::findIn(table->icons, table->iconCount, LOWORD(id));
    // The handle is the address of the table's entry itself, which is what lets QlImageName turn
    // it back into a name.
    return reinterpret_cast<HICON>(const_cast<QL_IMAGE_RESOURCE *>(icon));
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE module, LPCSTR id)
{
    const QL_RESOURCE_TABLE *table = win32::tableOf(module);
    if (table == nullptr || id == nullptr || !IS_INTRESOURCE(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto *bitmap = win32::findIn(table->bitmaps, table->bitmapCount, LOWORD(id));
    return reinterpret_cast<HBITMAP>(const_cast<QL_IMAGE_RESOURCE *>(bitmap));
}

// Icons are entries of static or module tables, so there is nothing to free.
BOOL WINAPI DestroyIcon(HICON icon)
{
    return icon != nullptr ? TRUE : FALSE;
}

// Takes icon and bitmap handles alike, since both are addresses of a QL_IMAGE_RESOURCE; any other
// pointer would be misread.
LPCSTR WINAPI QlImageName(const void *image)
{
    return image != nullptr ? static_cast<const QL_IMAGE_RESOURCE *>(image)->name : "";
}

}  // extern "C"
