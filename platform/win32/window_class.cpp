// Window classes: RegisterClass, GetClassInfo, UnregisterClass.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <win32/sync.h>
#include <win32/window.h>

#include "window_internal.h"

namespace win32 {
namespace {

// One registration, identified by the atom together with info.hInstance. The same atom may appear
// under several instances.
struct ClassEntry {
    ATOM atom;
    WNDCLASSA info;  // the caller's strings are not kept: see menuName
    // Filled only when the menu is named by a string. An integer resource needs no copy, as its
    // value is the pointer itself and stays in `info`.
    std::string menuName;
};

class ClassTable {
public:
    std::mutex lock;
    std::vector<ClassEntry> entries;

    // Called with `lock` held.
    std::vector<ClassEntry>::iterator find(ATOM atom, HINSTANCE instance)
    {
        // Matches the exact pair only; a caller that accepts another instance's class has to
        // search again by atom alone.
        return std::find_if(entries.begin(), entries.end(), [&](const ClassEntry &e) {
            return e.atom == atom && e.info.hInstance == instance;
        });
    }
};

ClassTable &classes()
{
    // Never freed, so classes can still be looked up or forgotten while static objects are being
    // destroyed.
    static auto *table = new ClassTable;
    return *table;
}

// A class is named by a string or by its atom (MAKEINTATOM).
ATOM atomOf(LPCSTR name, bool add)
{
    // A pointer whose bits above the low 16 are all zero is an atom: the value 0xC001 gives atom
    // 0xC001 and is never read as a string. Null would pass the same test, so it is ruled out
    // first.
    if (name != nullptr && IS_INTRESOURCE(name)) {
        return LOWORD(name);
    }
    return add ? addAtom(name) : findAtom(name);
}

// The class registered under this name for this instance, or end() with
// ERROR_CLASS_DOES_NOT_EXIST. Called with the table's lock held.
std::vector<ClassEntry>::iterator registered(ClassTable &table, LPCSTR name, HINSTANCE instance)
{
    // Looks up without adding, so asking about an unknown class does not create an atom for its
    // name.
    ATOM atom = atomOf(name, false);
    auto it = atom == 0 ? table.entries.end() : table.find(atom, instance);
    if (it == table.entries.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    }
    return it;
}

}  // namespace

// Returns a copy, so the caller needs no lock afterwards. It sets no error of its own;
// CreateWindowExA does that when `found` is false.
ClassInfo findClass(LPCSTR name, HINSTANCE instance)
{
    ClassInfo result;
    ATOM atom = atomOf(name, false);
    if (atom == 0) {
        return result;
    }
    ClassTable &table = classes();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.find(atom, instance);
    if (it == table.entries.end()) {
        // No class of this instance has the atom, so the earliest one still registered by any
        // instance is taken. GetClassInfoA and UnregisterClassA go through registered() and have
        // no such fallback.
        it = std::find_if(table.entries.begin(), table.entries.end(),
                          [atom](const ClassEntry &e) { return e.atom == atom; });
    }
    if (it != table.entries.end()) {
        result = ClassInfo{it->atom, it->info.hInstance, it->info.lpfnWndProc, true};
    }
    return result;
}

// Does not look for live windows as UnregisterClassA does. Existing windows hold their own copy of
// the procedure and do not refer back to the entry.
void forgetModuleClasses(HINSTANCE instance)
{
    ClassTable &table = classes();
    std::lock_guard<std::mutex> guard(table.lock);
    std::erase_if(table.entries, [instance](const ClassEntry &e) { return e.info.hInstance == instance; });
}

}  // namespace win32

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass)
{
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ATOM atom = win32::atomOf(windowClass->lpszClassName, true);
    if (atom == 0) {
        return 0;
    }
    win32::ClassEntry entry{atom, *windowClass, {}};
    const char *menu = windowClass->lpszMenuName;
    if (menu != nullptr && !IS_INTRESOURCE(menu)) {
        entry.menuName = menu;
    }
    // The caller's name string may not outlive the call, so the pointer is cleared; the atom
    // identifies the class from here on.
    entry.info.lpszClassName = nullptr;
    win32::ClassTable &table = win32::classes();
    std::lock_guard<std::mutex> guard(table.lock);
    // Checked under the same lock as the insertion, so two threads registering the same class
    // cannot both succeed. Only the same instance counts as a duplicate.
    if (table.find(atom, windowClass->hInstance) != table.entries.end()) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    table.entries.push_back(std::move(entry));
    return atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass)
{
    win32::ClassTable &table = win32::classes();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = win32::registered(table, className, instance);
    if (it == table.entries.end()) {
        return FALSE;
    }
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *windowClass = it->info;
    // The stored pointer is null, so the caller gets back the name it passed in, which may be an
    // atom.
    windowClass->lpszClassName = className;
    // The stored copy stays valid while the class is registered.
    if (!it->menuName.empty()) {
        windowClass->lpszMenuName = it->menuName.c_str();
    }
    return TRUE;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    win32::ClassTable &table = win32::classes();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = win32::registered(table, className, instance);
    if (it == table.entries.end()) {
        return FALSE;
    }
    // The class table stays locked during this check, so `it` is still valid for the erase. The
    // window table is thus consulted with the class lock held, and code running under the window
    // table's lock must not call into the class table.
    if (win32::windowsOfClassExist(it->atom, instance)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    table.entries.erase(it);
    return TRUE;
}

}  // extern "C"
