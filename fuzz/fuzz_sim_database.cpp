// The simulator's database file: whatever the file holds, it loads or is
// refused with the line at fault, and a loaded database saves to a file that
// loads to the same objects.
#include "fuzz_check.h"

#include "sim/sdb_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using fuzzcheck::check;

namespace {

std::string scratchPath(const char* what) {
    return "/tmp/ql-fuzz-sdb-" + std::to_string(getpid()) + "-" + what;
}

bool sameObjects(const qlsim::SdbStore& a, const qlsim::SdbStore& b) {
    if (a.objects().size() != b.objects().size()) return false;
    for (size_t i = 0; i < a.objects().size(); ++i) {
        const auto &x = a.objects()[i], &y = b.objects()[i];
        if (x.context != y.context || x.fileType != y.fileType || x.attributes.size() != y.attributes.size())
            return false;
        for (size_t j = 0; j < x.attributes.size(); ++j)
            if (x.attributes[j].id != y.attributes[j].id || x.attributes[j].value != y.attributes[j].value)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = scratchPath("in"), copy = scratchPath("copy");
    std::FILE* f = std::fopen(input.c_str(), "wb");
    check(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0);
    qlsim::SdbStore store(input);
    std::string error;
    if (store.load(error)) {
        qlsim::SdbStore saved(copy);
        saved.objects() = store.objects();
        check(saved.save());
        qlsim::SdbStore again(copy);
        check(again.load(error));
        check(sameObjects(store, again));
    }
    std::remove(input.c_str());
    std::remove(copy.c_str());
    return 0;
}
