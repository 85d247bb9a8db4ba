/*
 * Turns configuration text into a Config, or into an error message that names the line. Each line
 * is split into words and key=value attributes, and the first word selects a Parser method that
 * checks the rest and adds to the Config being built. A method that fails sets the shared error
 * text and returns false, which ends the parse at once. After the last line a finishing step fills
 * in what depends on the whole text: the default name server advert and the sockets not given. The
 * find methods then search the finished Config.
 */
#include "sim/config.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace qlsim {
namespace {

// Used for a name-server statement without name= and also when the text has no such statement.
constexpr const char* kNameServerName = "QSIM_NAMESRV";

using Words = std::vector<std::string>;
using Attributes = std::map<std::string, std::string>;

// A statement: its leading words, then key=value attributes.
struct Statement {
    Words words;
    Attributes attributes;
};

// Blanks separate the words and there is no quoting, so no value can contain a blank.
Statement split(const std::string& line) {
    Statement s;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        // The first word of a line stays a word even with "=" in it. words is therefore empty only
        // for a blank line.
        if (eq == std::string::npos || s.words.empty())
            s.words.push_back(word);
        else
            s.attributes[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return s;
}

bool parseNumber(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoul(text.c_str(), &end, 0);
    // strtoul accepts a leading minus and wraps the result to a large unsigned number, so the sign
    // is refused here.
    return errno == 0 && *end == '\0' && text[0] != '-' && out <= max;
}

bool parseFlag(const std::string& text, bool& out) {
    if (text == "yes") return out = true, true;
    if (text == "no") return out = false, true;
    return false;
}

// Two digits make one byte, so "0aff" gives 0x0a and 0xff. An empty text is accepted and gives no
// bytes. out is cleared before the digits are read, so it does not keep its old content when one
// is bad.
bool parseHex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned long byte = 0;
        if (!parseNumber("0x" + text.substr(i, 2), 0xFF, byte)) return false;
        out.push_back(static_cast<uint8_t>(byte));
    }
    return true;
}

// Reads the attributes a statement allows; anything else is an error.
class AttributeReader {
public:
    // Works on a copy of the attributes, from which each one read is removed. error is the
    // parser's own text, held by reference, so a message set here is what the user sees.
    AttributeReader(const Attributes& a, std::string& error) : left_(a), error_(error) {}

    bool number(const char* key, unsigned long max, unsigned long& out) {
        return take(key, [&](const std::string& v) { return parseNumber(v, max, out); });
    }
    bool flag(const char* key, bool& out) {
        return take(key, [&](const std::string& v) { return parseFlag(v, out); });
    }
    bool text(const char* key, size_t maxLength, std::string& out) {
        // A text that is too long is refused, not cut, and leaves out unchanged.
        return take(key, [&](const std::string& v) { return v.size() <= maxLength && (out = v, true); });
    }
    bool hex(const char* key, std::vector<uint8_t>& out) {
        return take(key, [&](const std::string& v) { return parseHex(v, out); });
    }
    bool versions(const char* key, VersionSet& out) {
        // parseVersionText expects the "QL" prefix, which the attribute omits. Its result 0 means
        // bad text.
        return take(key, [&](const std::string& v) { return (out = parseVersionText(("QL" + v).c_str())) != 0; });
    }
    // True when every attribute was known.
    bool done() {
        // An earlier bad value is reported in preference to an unknown attribute. Call this last,
        // when the known keys have been taken out of left_.
        if (!error_.empty()) return false;
        if (left_.empty()) return true;
        error_ = "unknown attribute " + left_.begin()->first;
        return false;
    }

private:
    // A missing attribute is a success and leaves the output alone, so callers store the default
    // there before reading.
    bool take(const char* key, const std::function<bool(const std::string&)>& parse) {
        auto it = left_.find(key);
        if (it == left_.end()) return true;
        // Only the first error is kept.
        if (!parse(it->second) && error_.empty()) error_ = std::string("bad value for ") + key;
        left_.erase(it);
        return error_.empty();
    }

    Attributes left_;
    std::string& error_;
};

// The numbers 1 and 2 are the ones sapTypeOf translates.
bool streamTypeOfWord(const std::string& word, int32_t& streamType) {
    if (word == "csta") return streamType = 1, true;
    if (word == "oam") return streamType = 2, true;
    return false;
}

// The advert of the name server or of a service: it carries the owner's address.
Advert ownedAdvert(uint16_t sapType, const std::string& name, Advert::Owner owner,
                   size_t service = 0) {
    Advert a;
    a.sapType = sapType;
    a.name = name;
    a.owner = owner;
    a.service = service;
    return a;
}

bool readAdvertFlags(AttributeReader& r, Advert& a) {
    // number writes an unsigned long, so hops passes through a local that starts with the advert's
    // default. The limit 0xFFFF makes the cast back exact.
    unsigned long hops = a.hops;
    const bool ok = r.number("hops", 0xFFFF, hops) && r.flag("sap", a.inSap) && r.flag("list", a.inList);
    a.hops = static_cast<uint16_t>(hops);
    return ok;
}

// The statements; later issues add theirs (database objects).
struct Parser {
    Config config;
    // Tells finish whether the default advert is still needed, and lets nameServer refuse a second
    // statement.
    bool nameServerSeen = false;
    std::string error;

    bool nameServer(const Statement& s) {
        AttributeReader r(s.attributes, error);
        Advert a = ownedAdvert(kNameServerType, kNameServerName, Advert::Owner::nameServer);
        // Starting from the values in config keeps them when the statement leaves an attribute
        // out.
        unsigned long socket = config.nameServerSocket, page = config.nameServerPage;
        if (!(r.number("socket", 0xFFFF, socket) && r.number("page", 256, page) &&
              r.text("name", 48, a.name) && readAdvertFlags(r, a) && r.done()))
            return false;
        // 0 is within the range number checks, so it needs its own test. For services a socket of
        // 0 means "not given".
        if (socket == 0 || page == 0) return error = "socket and page must not be 0", false;
        if (nameServerSeen) return error = "a second name-server", false;
        config.nameServerSocket = static_cast<uint16_t>(socket);
        config.nameServerPage = page;
        config.adverts.push_back(a);
        return nameServerSeen = true;
    }

    bool service(const Statement& s) {
        Service svc;
        if (s.words.size() != 3 || !streamTypeOfWord(s.words[1], svc.streamType))
            return error = "expected: service csta|oam <ServerID> attributes", false;
        svc.serverID = s.words[2];
        if (svc.serverID.size() > 48) return error = "ServerID longer than 48", false;
        AttributeReader r(s.attributes, error);
        // Socket 0 stays in place until assignSockets replaces it; the other values are the
        // defaults for attributes left out.
        unsigned long socket = 0, authType = 2, encodeType = 3;
        std::string auth = "key";
        // The present size is the index svc will have once it is added below. Nothing may be added
        // to config.services in between, or the advert would refer to the wrong service.
        Advert a = ownedAdvert(sapTypeOf(svc.streamType), svc.serverID, Advert::Owner::service,
                               config.services.size());
        if (!(r.number("socket", 0xFFFF, socket) && r.versions("versions", svc.versions) &&
              r.text("auth", 8, auth) && r.number("auth-type", 3, authType) &&
              r.number("encode-type", 3, encodeType) &&
              r.text("auth-login", 48, svc.authLoginID) && r.text("conf-prefix", 2, svc.confPrefix) &&
              readAdvertFlags(r, a) && r.done()))
            return false;
        // text has already refused more than two characters; this refuses fewer.
        if (svc.confPrefix.size() != 2) return error = "conf-prefix is two characters", false;
        if (auth != "key" && auth != "info" && auth != "two") return error = "auth is key, info or two", false;
        svc.auth = auth == "key" ? AuthReply::key : auth == "info" ? AuthReply::info : AuthReply::two;
        svc.encodeType = static_cast<int32_t>(encodeType);
        svc.authType = static_cast<int32_t>(authType);
        svc.socket = static_cast<uint16_t>(socket);
        config.services.push_back(svc);
        config.adverts.push_back(a);
        return true;
    }

    bool advertise(const Statement& s) {
        Advert a;
        int32_t streamType = 0;
        if (s.words.size() != 3) return error = "expected: advertise <kind> <name> attributes", false;
        if (s.words[1] == "nameserver")
            a.sapType = kNameServerType;
        else if (streamTypeOfWord(s.words[1], streamType))
            a.sapType = sapTypeOf(streamType);
        else
            return error = "kind is nameserver, csta or oam", false;
        a.name = s.words[2];
        // Without address= the advert carries twelve zero bytes.
        a.address.assign(12, 0);
        AttributeReader r(s.attributes, error);
        if (!(r.hex("address", a.address) && readAdvertFlags(r, a) && r.done())) return false;
        config.adverts.push_back(a);
        return true;
    }

    bool user(const Statement& s) {
        if (s.words.size() < 2 || s.words.size() > 3 || !s.attributes.empty())
            return error = "expected: user <login> [<password>]", false;
        // A user without a third word gets an empty password.
        const std::string password = s.words.size() == 3 ? s.words[2] : "";
        if (s.words[1].size() > 48 || password.size() > 48)
            return error = "login and password hold at most 48 characters", false;
        config.users.push_back({s.words[1], password});
        return true;
    }

    // device <number> type=station|group|route [members=a:b:...]; members only
    // for a group, and each must be a station named before it.
    bool device(const Statement& s) {
        if (s.words.size() != 2) return error = "expected: device <number> attributes", false;
        Device d;
        d.number = s.words[1];
        if (d.number.size() > 63) return error = "device number longer than 63", false;
        // findDevice returns the first match, so a second device with the same number could never
        // be found.
        if (config.findDevice(d.number)) return error = "a second device " + d.number, false;
        AttributeReader r(s.attributes, error);
        std::string type = "station", members;
        if (!(r.text("type", 8, type) && r.text("members", 4096, members) && r.done())) return false;
        static const std::map<std::string, DeviceKind> kinds = {
            {"station", DeviceKind::station}, {"group", DeviceKind::group}, {"route", DeviceKind::route}};
        const auto kind = kinds.find(type);
        if (kind == kinds.end()) return error = "type is station, group or route", false;
        d.kind = kind->second;
        // Must precede the loop, which would otherwise add members to a station or a route.
        if (d.kind != DeviceKind::group && !members.empty())
            return error = "members belong to a group", false;
        std::istringstream list(members);
        for (std::string m; std::getline(list, m, ':');) {
            // Only devices already in config are found, so a group cannot contain itself or a
            // later device. Requiring a station also rules out groups within groups.
            const Device* member = config.findDevice(m);
            if (!member || member->kind != DeviceKind::station)
                return error = "member " + m + " is no station named before", false;
            d.members.push_back(m);
        }
        config.devices.push_back(d);
        return true;
    }

    bool texts(const Statement& s) {
        AttributeReader r(s.attributes, error);
        return s.words.size() == 1 && r.text("lib", 20, config.libVer) &&
               r.text("qsrv", 20, config.qsrvVer) && r.text("drvr", 20, config.drvrVer) && r.done();
    }

    bool closeLinger(const Statement& s) {
        unsigned long ms = 0;
        // The limit of 600000 ms is ten minutes and fits an int.
        if (s.words.size() != 2 || !parseNumber(s.words[1], 600000, ms))
            return error = "expected: close-linger <ms>", false;
        config.closeLingerMs = static_cast<int>(ms);
        return true;
    }

    bool monitorFlood(const Statement& s) {
        // parseNumber writes straight into config. That does no harm on failure, since the whole
        // configuration is then dropped.
        if (s.words.size() != 2 || !s.attributes.empty() || !parseNumber(s.words[1], 100000000, config.monitorFlood))
            return error = "expected: monitor-flood <count>", false;
        return true;
    }

    bool sdbFile(const Statement& s) {
        if (s.words.size() != 2 || !s.attributes.empty()) return error = "expected: sdb-file <path>", false;
        config.sdbFile = s.words[1];
        return true;
    }

    bool oamPage(const Statement& s) {
        unsigned long n = 0;
        // parseNumber checks only the upper bound, so 0 is refused separately.
        if (s.words.size() != 2 || !parseNumber(s.words[1], 16, n) || n == 0)
            return error = "expected: oam-page <1-16>", false;
        config.oamPage = n;
        return true;
    }

    // qlink <name> [id=n] [driver values]
    bool qlink(const Statement& s) {
        if (s.words.size() != 2) return error = "expected: qlink <name> attributes", false;
        if (s.words[1].size() > 48) return error = "Qlink name longer than 48", false;
        // The table behind checkQlinkValue has no "id" and would refuse it, so the remaining
        // attributes are checked in a copy without it.
        Attributes values = s.attributes;
        values.erase("id");
        // Used for id alone. done is not called, because it would report the driver values as
        // unknown; keyedValues does that check.
        AttributeReader r(s.attributes, error);
        unsigned long id = 0;
        // -1: a Qlink the Qserver has resources of but is not registered.
        const auto given = s.attributes.find("id");
        const bool unregistered = given != s.attributes.end() && given->second == "-1";
        // "-1" must bypass number, which refuses a minus sign. Without id= the value stays 0, and
        // applyAdminConfig later assigns a number.
        if (!unregistered && !r.number("id", 0x7FFF, id)) return false;
        Qlink q{s.words[1], unregistered ? int16_t(-1) : static_cast<int16_t>(id), {}};
        if (!keyedValues(values, checkQlinkValue, q.values)) return false;
        config.qlinks.push_back(std::move(q));
        return true;
    }

    // Attributes checked by the administration state's own table.
    bool keyedValues(const Attributes& attributes, bool (*check)(const std::string&, const std::string&),
                     std::vector<std::pair<std::string, std::string>>& out) {
        for (const auto& [key, value] : attributes) {
            if (!check(key, value)) return error = "bad or unknown attribute " + key, false;
            // The value is kept as text and parsed again when the state is made. Attributes come
            // from a map, so they are stored in key order, not in the order written.
            out.emplace_back(key, value);
        }
        return true;
    }

    // qserver [settings]
    bool qserver(const Statement& s) {
        if (s.words.size() != 1) return error = "expected: qserver attributes", false;
        // A second qserver statement adds to the first, and its values are applied after those.
        return keyedValues(s.attributes, checkQserverValue, config.qserverValues);
    }

    // component <version> [<name words>...]
    bool component(const Statement& s) {
        if (s.words.size() < 2 || !s.attributes.empty() || s.words[1].size() > 20)
            return error = "expected: component <version> <name>", false;
        std::string name;
        // Joins the words after the version with single blanks, however many the line had between
        // them.
        for (size_t i = 2; i < s.words.size(); ++i) name += (i > 2 ? " " : "") + s.words[i];
        if (name.size() > 40) return error = "component name over 40 characters", false;
        config.components.emplace_back(s.words[1], name);
        return true;
    }

    // stream <login> [app=] [id=] [qlink=] [opened=] [closed=] [trace=] [drop=]
    bool stream(const Statement& s) {
        if (s.words.size() != 2 || s.words[1].size() > 48) return error = "expected: stream <login> attributes", false;
        ListedStream l;
        l.login = s.words[1];
        AttributeReader r(s.attributes, error);
        unsigned long id = 0, driver = 0, opened = 0, closed = 0;
        if (!(r.text("app", 20, l.appName) && r.number("id", 0xFFFF, id) && r.number("qlink", 0x7FFF, driver) &&
              r.number("opened", 0xFFFFFFFF, opened) && r.number("closed", 0xFFFFFFFF, closed) &&
              r.flag("trace", l.msgTrace) && r.flag("drop", l.droppable) && r.done()))
            return false;
        // Without id= the identifier counts up from 0xF001 by position among all stream
        // statements, so the third one gets 0xF003 even if the first two gave their own.
        l.id = static_cast<uint16_t>(id ? id : 0xF000 + config.streams.size() + 1);
        l.driverID = static_cast<int16_t>(driver);
        l.opened = static_cast<long long>(opened);
        l.closed = static_cast<long long>(closed);
        // A closing time of 0 means the stream is open, so there is nothing to compare.
        if (l.closed && l.opened > l.closed) return error = "a stream closed before it opened", false;
        // Open streams are kept by identifier, so a second one would replace the first. The check
        // also catches a given identifier that equals an assigned one.
        for (const ListedStream& other : config.streams)
            if (other.id == l.id) return error = "two streams with identifier " + std::to_string(l.id), false;
        config.streams.push_back(std::move(l));
        return true;
    }

    bool bulkDir(const Statement& s) {
        if (s.words.size() != 2 || !s.attributes.empty()) return error = "expected: bulk-dir <path>", false;
        config.bulkDir = s.words[1];
        return true;
    }

    // sdb-versions [driver-type=n] [driver-state=n]
    bool sdbVersions(const Statement& s) {
        if (s.words.size() != 1) return error = "expected: sdb-versions attributes", false;
        AttributeReader r(s.attributes, error);
        // A version left out of the statement keeps the value config already has.
        unsigned long type = config.sdbDriverType, state = config.sdbDriverState;
        if (!(r.number("driver-type", 0xFF, type) && r.number("driver-state", 0xFF, state) && r.done()))
            return false;
        config.sdbDriverType = static_cast<uint8_t>(type);
        config.sdbDriverState = static_cast<uint8_t>(state);
        return true;
    }

    bool sdbContext(const Statement& s) {
        if (s.words.size() != 2 || !s.attributes.empty() || s.words[1].size() > 512)
            return error = "expected: sdb-context <context>", false;
        config.sdbContext = s.words[1];
        return true;
    }

    bool statement(const Statement& s) {
        using Handler = bool (Parser::*)(const Statement&);
        // Built once, at the first call. A new statement needs its method and a row here.
        static const std::map<std::string, Handler> handlers = {
            {"name-server", &Parser::nameServer}, {"service", &Parser::service},
            {"advertise", &Parser::advertise},    {"user", &Parser::user},
            {"texts", &Parser::texts},            {"close-linger", &Parser::closeLinger},
            {"monitor-flood", &Parser::monitorFlood},
            {"sdb-file", &Parser::sdbFile},       {"oam-page", &Parser::oamPage},
            {"qlink", &Parser::qlink},            {"sdb-versions", &Parser::sdbVersions},
            {"sdb-context", &Parser::sdbContext},
            {"device", &Parser::device},
            {"qserver", &Parser::qserver},        {"stream", &Parser::stream},
            {"bulk-dir", &Parser::bulkDir},
            {"component", &Parser::component},
        };
        // words[0] exists because parse skips blank lines before calling this.
        const auto it = handlers.find(s.words[0]);
        if (it == handlers.end()) return error = "unknown statement " + s.words[0], false;
        // -> binds tighter than ->*, so it->second is read first. The outer parentheses are needed
        // because the call would otherwise bind before ->*.
        return (this->*it->second)(s);
    }

    // Services without a socket take the next ones after the name server's.
    void assignSockets() {
        // Looks at all services, including later ones, so a socket given explicitly further down
        // is not handed out here.
        auto used = [&](uint16_t socket) {
            if (socket == config.nameServerSocket) return true;
            for (const Service& s : config.services)
                if (s.socket == socket) return true;
            return false;
        };
        uint16_t next = config.nameServerSocket;
        for (Service& s : config.services) {
            if (s.socket != 0) continue;
            // With the name server on 100 and a service given 101, the next two without a socket
            // get 102 and 103. After 65535 next wraps to 0, which means "not given" and is
            // skipped.
            do ++next; while (next == 0 || used(next));
            s.socket = next;
        }
    }

    bool finish() {
        // Inserting at the front shifts the other adverts. That breaks nothing, since an advert
        // refers to its service by index in config.services.
        if (!nameServerSeen)
            config.adverts.insert(config.adverts.begin(),
                                  ownedAdvert(kNameServerType, kNameServerName,
                                              Advert::Owner::nameServer));
        // Must come before the duplicate check, where two services still at 0 would look like a
        // clash.
        assignSockets();
        // Starts with the name server's socket, so a service that was given the same one is
        // refused too.
        std::set<uint16_t> sockets{config.nameServerSocket};
        for (const Service& svc : config.services)
            if (!sockets.insert(svc.socket).second)
                return error = "two listeners on socket " + std::to_string(svc.socket), false;
        return true;
    }
};

}  // namespace

// Any other stream type gives 0.
uint16_t sapTypeOf(int32_t streamType) {
    return streamType == 1 ? kCstaServiceType : streamType == 2 ? kOamServiceType : 0;
}

// Reads "QL" and then numbers or ranges joined by ":", with version v stored as bit v-1. "QL1-3:5"
// sets bits 0, 1, 2 and 4, which is 0x17. Malformed text gives 0, which no valid text can produce
// because at least one version is required.
VersionSet parseVersionText(const char* text) {
    // For an empty text the first test already returns, so text[1] is not read past the
    // terminator.
    if (text[0] != 'Q' || text[1] != 'L') return 0;
    const char* p = text + 2;
    VersionSet set = 0;
    // Reads one number from 1 to 32 and moves p past its digits. The loop stops as soon as the
    // value exceeds 32, so a long row of digits cannot overflow.
    auto number = [&p](unsigned& out) {
        if (*p < '0' || *p > '9') return false;
        out = 0;
        while (*p >= '0' && *p <= '9' && out <= 32) out = out * 10 + unsigned(*p++ - '0');
        return out >= 1 && out <= 32;
    };
    for (;;) {
        unsigned first = 0, last = 0;
        if (!number(first)) return 0;
        last = first;
        // The comma steps over the "-" before the second number is read. A range must rise, so
        // "3-3" and "5-2" are refused.
        if (*p == '-' && (++p, !number(last) || last <= first)) return 0;
        for (unsigned v = first; v <= last; ++v) set |= VersionSet{1} << (v - 1);
        if (*p == '\0') return set;
        // After a colon the loop demands another number, so a colon at the end makes the text
        // invalid.
        if (*p++ != ':') return 0;
    }
}

std::optional<Config> Config::parse(const std::string& text, std::string& error) {
    Parser parser;
    std::istringstream in(text);
    std::string line;
    // Blank lines and comments are counted too, so the number in a message matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        const Statement s = split(line);
        // "#" starts a comment only at the beginning of a line's first word; further along it is
        // ordinary text.
        if (s.words.empty() || s.words[0][0] == '#') continue;
        if (!parser.statement(s)) {
            error = "line " + std::to_string(number) + ": " + parser.error;
            return std::nullopt;
        }
    }
    if (!parser.finish()) {
        // These errors concern the configuration as a whole, so they carry no line number.
        error = parser.error;
        return std::nullopt;
    }
    return parser.config;
}

std::optional<Config> Config::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file puts the fail bit on text, but str() still returns an empty string, which is
    // then parsed like any other.
    text << file.rdbuf();
    auto config = parse(text.str(), error);
    if (!config) error = path + ": " + error;
    return config;
}

// Compares exactly, including case. The pointer refers into services and is valid only while that
// vector is unchanged; the same holds for the other two find methods.
const Service* Config::findService(const std::string& serverID) const {
    for (const Service& s : services)
        if (s.serverID == serverID) return &s;
    return nullptr;
}

// Logins match without regard to case. If two differ only in case, the one named first is found.
// login must not be null.
const User* Config::findUser(const char* login) const {
    for (const User& u : users)
        if (strcasecmp(u.login.c_str(), login) == 0) return &u;
    return nullptr;
}

// The device statement also calls this while the configuration is being read, so it then sees only
// the devices added so far.
const Device* Config::findDevice(const std::string& number) const {
    for (const Device& d : devices)
        if (d.number == number) return &d;
    return nullptr;
}

}  // namespace qlsim
