// VXPLUG32: the console's snap-in library. It keeps what the snap-ins
// register for the console program and runs the console's browse dialog
// for them. Every call runs on the console's user-interface thread; the
// lock only guards against a snap-in that calls from elsewhere.
#include <console/host.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace console {
namespace {

struct Registry {
    std::mutex lock;
    std::vector<RegisteredClass> classes;
    std::vector<RegisteredMenuItem> menuItems;
    BrowseChooser chooser;
    DWORD nextMenuId = 1;
};

Registry& registry() {
    static auto* r = new Registry;  // outlives every static destructor that calls in
    return *r;
}

std::string textOf(LPCSTR text) { return text ? text : ""; }

RegisteredClass* classNamed(Registry& r, LPCSTR name) {
    const auto it = std::find_if(r.classes.begin(), r.classes.end(),
                                 [&](const RegisteredClass& c) { return c.name == textOf(name); });
    return it == r.classes.end() ? nullptr : &*it;
}

// The text in a buffer of `size` bytes that may lack its NUL.
std::string boundedText(const char* buffer, size_t size) {
    return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

std::vector<RegisteredClass> registeredClasses() {
    std::lock_guard<std::mutex> l(registry().lock);
    return registry().classes;
}

bool findClass(const std::string& name, RegisteredClass& out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.lock);
    const RegisteredClass* c = classNamed(r, name.c_str());
    if (c) out = *c;
    return c != nullptr;
}

std::vector<RegisteredMenuItem> registeredMenuItems() {
    std::lock_guard<std::mutex> l(registry().lock);
    return registry().menuItems;
}

void clearRegistrations() {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.lock);
    r.classes.clear();
    r.menuItems.clear();
}

BrowseChooser setBrowseChooser(BrowseChooser chooser) {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.lock);
    std::swap(r.chooser, chooser);
    return chooser;
}

}  // namespace console

using namespace console;

extern "C" {

LONG WINAPI ConsoleRegisterClass(LPCSTR kind, LPCSTR className, LPCSTR notice,
                                 HINSTANCE instance, CONSOLE_CLASS_CALLBACK callback,
                                 DWORD version) {
    if (!className || !callback) return 0;
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.lock);
    RegisteredClass c{textOf(kind), className, textOf(notice), instance, callback, version, {}, false};
    if (RegisteredClass* old = classNamed(r, className))
        *old = c;
    else
        r.classes.push_back(c);
    return 0;
}

LONG WINAPI ConsoleRegisterMenuItem(LPCSTR menu, LONG, LONG, LONG, DWORD* menuId, LPCSTR text,
                                    LPCSTR hint, CONSOLE_MENU_ACTION action,
                                    CONSOLE_MENU_STATE state, DWORD) {
    if (!action) return 0;
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.lock);
    RegisteredMenuItem item{textOf(menu), textOf(text), textOf(hint), r.nextMenuId++, action, state};
    if (menuId) *menuId = item.id;
    r.menuItems.push_back(item);
    return 0;
}

LONG WINAPI ConsoleRegisterBitmaps(LPCSTR className, LPCSTR, HANDLE bitmap1, HANDLE bitmap2,
                                   HANDLE bitmap3) {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.lock);
    if (RegisteredClass* c = classNamed(r, className)) {
        c->bitmaps[0] = bitmap1;
        c->bitmaps[1] = bitmap2;
        c->bitmaps[2] = bitmap3;
        c->hasBitmaps = true;
    }
    return 0;
}

LONG WINAPI ConsoleReleaseBitmaps(LPCSTR className, HANDLE*, HANDLE*, HANDLE*) {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.lock);
    if (RegisteredClass* c = classNamed(r, className)) {
        std::fill(std::begin(c->bitmaps), std::end(c->bitmaps), nullptr);
        c->hasBitmaps = false;
    }
    return 0;
}

// Asks the snap-in for its class filters, lets the console's dialog choose,
// and hands each choice back in a record of its own. A name that does not
// fit the record's field is not handed back cut short: it would name
// another object.
LONG WINAPI ConsoleBrowse(HWND owner, LPVOID browseData, LPSTR startContext, LONG, LONG, LONG,
                          DWORD flags, CONSOLE_BROWSE_CALLBACK callback) {
    if (!callback) return 0;
    DWORD count = 0;
    callback(browseData, BROWSE_COUNT, reinterpret_cast<LPARAM>(&count), 0);
    std::vector<std::string> classes;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        char filter[CONSOLE_NAME_BUFFER] = {};
        callback(browseData, BROWSE_ITEM, static_cast<LPARAM>(i), reinterpret_cast<LPARAM>(filter));
        classes.push_back(boundedText(filter, sizeof filter));
    }
    const std::string context = startContext ? boundedText(startContext, CONSOLE_CONTEXT_BUFFER) : "";
    BrowseChooser chooser;
    {
        std::lock_guard<std::mutex> l(registry().lock);
        chooser = registry().chooser;
    }
    if (!chooser) return 0;
    for (const BrowseChoice& choice : chooser(owner, classes, context, flags)) {
        CONSOLE_BROWSE_RECORD record{};
        if (choice.fullName.size() >= sizeof record.name) continue;
        record.size = sizeof record;
        std::snprintf(record.objectClass, sizeof record.objectClass, "%s", choice.objectClass.c_str());
        std::memcpy(record.name, choice.fullName.c_str(), choice.fullName.size() + 1);
        callback(browseData, BROWSE_OBJECT, 0, reinterpret_cast<LPARAM>(&record));
    }
    return 0;
}

}  // extern "C"

static_assert(offsetof(CONSOLE_BROWSE_RECORD, name) == CONSOLE_BROWSE_NAME_OFFSET,
              "snap-ins read the chosen name at this offset");
