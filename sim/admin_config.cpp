// What a configuration sets in the administration state beyond the
// defaults: the Qserver's settings (`qserver`), each Qlink's driver values
// (`qlink`) and the streams the Qserver lists without a client behind them
// (`stream`). One table per statement both checks a value while the
// configuration is read and applies it when the state is made, so the two
// can never disagree.
#include "sim/admin.h"

#include <cerrno>
#include <climits>
#include <limits>
#include <cstdlib>
#include <sstream>

namespace qlsim {
namespace {

// A signed number in decimal or 0x form, within [min, max].
bool signedNumber(const std::string& text, long long min, long long max, long long& out) {
    // strtoll returns 0 for an empty text and leaves end on the terminator, so the test on the
    // last line would take "" for a valid 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success. Without this reset an older
    // ERANGE would refuse a good number.
    errno = 0;
    // Base 0 picks the base from the prefix: "16" and "0x10" both give 16, and a leading 0 means
    // octal, so "010" gives 8.
    out = std::strtoll(text.c_str(), &end, 0);
    // The test of *end refuses trailing characters, as in "12x". out is written even when the
    // result is false, so the callers here pass a local variable and copy it only on success.
    return errno == 0 && *end == '\0' && out >= min && out <= max;
}

// The limits of the field's own type form the range, so the cast cannot change the value: an
// int16_t field takes 32767 and refuses 32768.
template <class T>
bool integer(const std::string& text, T& out) {
    long long n = 0;
    if (!signedNumber(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), n)) return false;
    out = static_cast<T>(n);
    return true;
}

// The comma operator stores the value and then yields true, so "no" is a success that stores
// false. For any other text out keeps its value.
bool flag(const std::string& text, bool& out) {
    if (text == "yes") return out = true, true;
    if (text == "no") return out = false, true;
    return false;
}

// Error-log destinations: at most six numbers joined by ":".
bool destinations(const std::string& text, std::vector<int16_t>& out) {
    // The list is built aside, so a bad item leaves out as it was.
    std::vector<int16_t> list;
    std::istringstream in(text);
    std::string item;
    // An empty item in the middle, as in "1::2", is refused by integer. A colon at the end yields
    // no further item, so "1:2:" counts as two numbers.
    while (std::getline(in, item, ':')) {
        int16_t n = 0;
        if (!integer(item, n)) return false;
        list.push_back(n);
    }
    if (list.empty() || list.size() > 6) return false;
    out = std::move(list);
    return true;
}

// Request numbers of the qoam module (1-255) joined by ":".
bool requestNumbers(const std::string& text, std::set<uint16_t>& out) {
    std::set<uint16_t> numbers;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ':')) {
        // The range is narrower than the field's type, so signedNumber is called directly and not
        // through integer.
        long long n = 0;
        if (!signedNumber(item, 1, 255, n)) return false;
        numbers.insert(static_cast<uint16_t>(n));
    }
    if (numbers.empty()) return false;
    // The numbers are added to those already in out, where destinations replaces its list.
    // Duplicates collapse in the set.
    out.insert(numbers.begin(), numbers.end());
    return true;
}

// Ties a key to the function that parses the text and stores it in the target. set returns false
// when it refuses the value. The lambdas in the tables capture nothing, which is what lets them
// convert to this plain function pointer.
template <class Target>
struct Value {
    const char* key;
    bool (*set)(Target&, const std::string&);
};

// The generic lambda takes its target type from the table it stands in, and integer takes T from
// the field. Changing a field's type therefore changes the range its key accepts.
#define QL_INT(key, field) {key, [](auto& t, const std::string& v) { return integer(v, t.field); }}
#define QL_FLAG(key, field) {key, [](auto& t, const std::string& v) { return flag(v, t.field); }}

// A new row makes its key valid in the qserver statement and also has it applied at start.
const Value<QserverSettings> kQserverValues[] = {
    QL_FLAG("work-station", workStation),
    QL_FLAG("alarm-notify", alarmNotify),
    QL_FLAG("sdb-check", sdbCheck),
    QL_INT("high-water", highWMark),
    {"destinations", [](QserverSettings& q, const std::string& v) { return destinations(v, q.destinations); }},
    QL_INT("elog-size", elogSize),
    QL_INT("mtr-size", mtrSize),
    QL_INT("max-tcp", maxTcpConns),
    QL_FLAG("advertise-ns", advertiseNS),
    QL_FLAG("supplement-pds", supplementPDS),
    QL_FLAG("spx", spxEnabled),
    QL_FLAG("tcp", tcpEnabled),
    QL_INT("tcp-port", tcpPort),
    {"tcp-address",
     [](QserverSettings& q, const std::string& v) { return v.size() <= 15 && (q.tcpAddress = v, true); }},
    {"name-format",
     [](QserverSettings& q, const std::string& v) {
         // The range is 0 to 255 whatever the field could hold, so this row does not use QL_INT.
         long long n = 0;
         return signedNumber(v, 0, 255, n) && (q.tcpNameFormat = static_cast<int32_t>(n), true);
     }},
    QL_FLAG("auto-admin", autoAdmin),
    QL_FLAG("log-sdb-changes", logSdbChanges),
    QL_INT("sdb-log-size", sdbLogSize),
    QL_FLAG("csta-trace", cstaTrace),
    QL_FLAG("rose-trace", roseTrace),
    {"trace-all",
     [](QserverSettings& q, const std::string& v) {
         // One key sets two fields. The second is copied only after flag has accepted the text.
         return flag(v, q.traceAllClients) && (q.traceAllDrivers = q.traceAllClients, true);
     }},
    {"unanswered", [](QserverSettings& q, const std::string& v) { return requestNumbers(v, q.unanswered); }},
    {"failing", [](QserverSettings& q, const std::string& v) { return requestNumbers(v, q.failing); }},
};

// Name and driver number have no row, because applyAdminConfig takes them from the Qlink itself.
const Value<QlinkState> kQlinkValues[] = {
    QL_FLAG("trace", msgTrace),
    QL_FLAG("csta-trace", cstaTrace),
    QL_FLAG("rose-trace", roseTrace),
    QL_FLAG("resource", hasResource),
    QL_FLAG("csrv-resource", hasCsrvResource),
    QL_INT("qldi-size", qldiSize),
    QL_INT("hw-mark", hwMark),
    QL_INT("buf-size", qldiBufSize),
    QL_INT("buf-max", qldiBufMax),
    QL_INT("conn-ecb", connECB),
    QL_INT("rcv-ecb", rcvECB),
    QL_INT("send-ecb", sendECB),
    QL_INT("conn-ecb-max", connECBMax),
    QL_INT("rcv-ecb-max", rcvECBMax),
    QL_INT("send-ecb-max", sendECBMax),
    QL_INT("invoke-max", invokeMax),
    QL_INT("tcp-used", tcpMaxConnsUsed),
    QL_INT("csdi-max", csdiMaxBytes),
    QL_INT("csdi-hw", csdiHwMark),
    QL_INT("csdi-lw", csdiLwMark),
    QL_INT("connections", connections),
    QL_INT("stream-type", streamType),
    QL_INT("invoke-in-use", invokeInUse),
    QL_INT("protocols", protocols),
    QL_INT("security", security),
    QL_INT("system-status", systemStatus),
    QL_INT("refuse-set", refuseSet),
};

#undef QL_INT
#undef QL_FLAG

// False stands for an unknown key as well as for a refused value; the caller cannot tell the two
// apart.
template <class Target, size_t N>
bool setValue(const Value<Target> (&table)[N], Target& target, const std::string& key, const std::string& value) {
    for (const Value<Target>& v : table)
        if (key == v.key) return v.set(target, value);
    return false;
}

}  // namespace

// Runs the real setter on default settings that are then thrown away, so a value passes here
// exactly when it can be applied later.
bool checkQserverValue(const std::string& key, const std::string& value) {
    QserverSettings scratch;
    return setValue(kQserverValues, scratch, key, value);
}

bool checkQlinkValue(const std::string& key, const std::string& value) {
    QlinkState scratch;
    return setValue(kQlinkValues, scratch, key, value);
}

// The results of setValue are ignored, so the values must have passed the check functions first.
// They are applied in order: for a repeated key the later value wins, except that request numbers
// add up.
void applyAdminConfig(const Config& config, AdminState& state) {
    for (const auto& [key, value] : config.qserverValues) setValue(kQserverValues, state.settings, key, value);
    int16_t id = 1;
    for (const Qlink& q : config.qlinks) {
        QlinkState link;
        link.name = q.name;
        // A driverID of 0 means none was given, and the Qlink takes the next free number in line.
        // Given 0, 5, 0 the Qlinks get 1, 5 and 6.
        link.driverID = q.driverID ? q.driverID : id;
        // An unregistered Qlink (-1) uses up no number: 0, -1, 0 become 1, -1 and 2.
        if (link.driverID != -1) id = static_cast<int16_t>(link.driverID + 1);
        for (const auto& [key, value] : q.values) setValue(kQlinkValues, link, key, value);
        state.qlinks.push_back(link);
    }
    // Read once, so the streams without an opening time all share the same one.
    const std::time_t now = std::time(nullptr);
    for (const ListedStream& l : config.streams) {
        StreamRecord r;
        r.id = l.id;
        r.login = l.login;
        r.appName = l.appName;
        r.driverID = l.driverID;
        r.opened = l.opened ? static_cast<std::time_t>(l.opened) : now;
        r.closed = static_cast<std::time_t>(l.closed);
        r.msgTrace = l.msgTrace;
        r.listed = true;
        r.droppable = l.droppable;
        // A closing time other than 0 puts the record among the closed streams; 0 means the stream
        // is still open.
        if (r.closed)
            state.closedStreams.push_back(r);
        else
            state.openStreams[r.id] = r;
    }
}

}  // namespace qlsim
