/*
 * Builds a Settings value by starting from the defaults and overwriting each field whose
 * environment variable is set and not empty. The first value that does not parse ends the whole
 * read with nullopt, so a caller gets complete settings or none.
 */
#include <ipxnet/settings.h>

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>

namespace ipxnet {

namespace {

const char *variable(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::optional<uint16_t> parse_offset(const char *text) {
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Trailing text such as the x in 12x leaves end on a nonzero character. Text without digits is
    // caught the same way, because variable never passes on an empty string.
    if (errno != 0 || *end != '\0' || value < 0 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<uint32_t> parse_ipv4(const char *text) {
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1) return std::nullopt;
    return ntohl(address.s_addr);
}

std::optional<Settings> settings_from_environment() {
    Settings settings;
    if (const char *text = variable(kEnvPortOffset)) {
        const auto offset = parse_offset(text);
        if (!offset) return std::nullopt;
        settings.port_offset = *offset;
    }
    if (const char *text = variable(kEnvBroadcast)) {
        const auto address = parse_ipv4(text);
        if (!address) return std::nullopt;
        settings.broadcast = *address;
    }
    if (const char *text = variable(kEnvLocalAddress)) {
        const auto address = parse_ipv4(text);
        if (!address) return std::nullopt;
        settings.local = *address;
    }
    return settings;
}

}  // namespace ipxnet
