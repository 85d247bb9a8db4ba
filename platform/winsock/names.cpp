// Host names over the system's resolver: the dotted form and the name
// services. Sees only the system's headers (see core.h).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "core.h"

namespace {
constexpr int kWsaHostNotFound = 11001;
}

namespace qlws {

bool parse_dotted(const char *text, uint32_t &address) {
    in_addr parsed{};
    // inet_aton takes the same forms as the dotted text of Winsock (a.b.c.d,
    // a.b.c, a.b, a; decimal, octal or hexadecimal parts).
    if (text == nullptr || inet_aton(text, &parsed) == 0) return false;
    address = parsed.s_addr;
    return true;
}

int resolve_host(const char *name, uint32_t *addresses, int room) {
    if (name == nullptr || *name == '\0') return fail(kWsaHostNotFound);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr)
        return fail(kWsaHostNotFound);
    int count = 0;
    for (const addrinfo *a = found; a != nullptr && count < room; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        uint32_t address;
        std::memcpy(&address, &reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr,
                    sizeof address);
        bool seen = false;  // one address per socket type would repeat
        for (int i = 0; i < count; ++i) seen = seen || addresses[i] == address;
        if (!seen) addresses[count++] = address;
    }
    freeaddrinfo(found);
    return count > 0 ? count : fail(kWsaHostNotFound);
}

}  // namespace qlws
