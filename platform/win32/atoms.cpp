// The atom table behind RegisterWindowMessage and class names.
#include <cctype>
#include <mutex>
#include <string>
#include <unordered_map>

#include <win32/sync.h>
#include <win32/window.h>

#include "window_internal.h"

namespace win32 {
namespace {

// String atoms take the numbers 0xC000 to 0xFFFF.
constexpr unsigned kFirstAtom = 0xC000;
constexpr unsigned kLastAtom = 0xFFFF;

// Maps lower-cased names to atoms, so "Edit" and "EDIT" share one number. Entries are never
// removed, so an atom keeps its meaning for the life of the process.
class AtomTable {
public:
    ATOM find(const char *name, bool add)
    {
        std::string key = fold(name);
        std::lock_guard<std::mutex> guard(lock_);
        auto it = atoms_.find(key);
        if (it != atoms_.end()) {
            return it->second;
        }
        // The counter is wider than an ATOM, so it can stand at 0x10000 once 0xFFFF is given out.
        // From then on new names get 0, while known ones are still found above.
        if (!add || next_ > kLastAtom) {
            return 0;
        }
        ATOM atom = static_cast<ATOM>(next_++);
        atoms_.emplace(std::move(key), atom);
        return atom;
    }

private:
    static std::string fold(const char *name)
    {
        std::string key(name);
        for (char &c : key) {
            // A negative char passed straight to tolower would be undefined, hence the unsigned
            // step.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return key;
    }

    std::mutex lock_;
    unsigned next_ = kFirstAtom;
    std::unordered_map<std::string, ATOM> atoms_;
};

AtomTable &atoms()
{
    static auto *table = new AtomTable;
    return *table;
}

ATOM lookup(const char *name, bool add)
{
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ATOM atom = atoms().find(name, add);
    if (atom == 0) {
        // When adding, 0 can only mean that the numbers have run out.
        SetLastError(add ? ERROR_NOT_ENOUGH_MEMORY : ERROR_FILE_NOT_FOUND);
    }
    return atom;
}

}  // namespace

ATOM addAtom(const char *name)
{
    return lookup(name, true);
}

ATOM findAtom(const char *name)
{
    return lookup(name, false);
}

}  // namespace win32

extern "C" UINT WINAPI RegisterWindowMessageA(LPCSTR name)
{
    return win32::addAtom(name);
}
