// What the simulator serves: its advertised services, its users, and the
// texts it reports. Read from a line format (sim/README.md) or built in code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qlsim {

// Service types of the advertising protocol.
inline constexpr uint16_t kNameServerType = 0x055B;
inline constexpr uint16_t kCstaServiceType = 0x0559;
inline constexpr uint16_t kOamServiceType = 0x055A;

// Versions as a set: bit (n - 1) stands for version n, 1 to 32.
using VersionSet = uint32_t;

// Parses "QL" followed by items n or n-m joined by ":" (numbers 1 to 32,
// n < m in a range). 0 when the text is not of that form.
VersionSet parseVersionText(const char* text);

// ACSKeyReply; ACSAuthReply with ACSAuthInfo; or, to a client whose key
// request names the "NT_TCP" flavour, ACSAuthReplyTwo with its encodeType
// (ACSAuthReply to any other client).
enum class AuthReply { key, info, two };

struct Service {
    int32_t streamType = 1;          // 1 call control, 2 administration
    std::string serverID;
    uint16_t socket = 0;             // SPX socket it listens on
    VersionSet versions = 1;
    AuthReply auth = AuthReply::key;
    int32_t authType = 2;            // ACSAuthInfo of an ACSAuthReply
    std::string authLoginID;
    int32_t encodeType = 3;          // of an ACSAuthReplyTwo: 3 asks for the 40-byte answer
    // The two letters before the version in the open confirmation's apiVer.
    std::string confPrefix = "QL";
};

// One entry of the advertisements (SAP replies and name-server lists), in
// configuration order.
struct Advert {
    uint16_t sapType = kCstaServiceType;
    std::string name;
    // Whose address it carries: the name server, service `owner`, or none
    // (then `address`, which may have any length).
    enum class Owner { nameServer, service, none };
    Owner owner = Owner::none;
    size_t service = 0;
    std::vector<uint8_t> address;
    uint16_t hops = 1;
    bool inSap = true;    // answered to advertising queries
    bool inList = true;   // listed by the name server
};

// A device of the switch. A station makes and takes calls; a group is a
// pickup group whose members' alerting calls any member may pick up; a call
// to a route device waits for a routing application to name a station.
enum class DeviceKind { station, group, route };

struct Device {
    std::string number;                 // its DeviceID: at most 63 characters
    DeviceKind kind = DeviceKind::station;
    std::vector<std::string> members;   // a group's stations
};

// A Qlink registered with the Qserver: a switch driver's link, listed with
// its driver record by the administration requests.
struct Qlink {
    std::string name;      // its advertised name (at most 48 characters)
    int16_t driverID = 0;  // 0: the one after the previous Qlink's (from 1)
    // Its driver record's values other than the defaults, as key and text
    // (the keys are those of the configuration format).
    std::vector<std::pair<std::string, std::string>> values;
};

// A stream the Qserver lists with no client behind it: what the status
// pages show and drop. Times are seconds since 1970 (0 for the opening:
// when the simulator starts).
struct ListedStream {
    uint16_t id = 0;  // its connection identifier; 0: 0xF000 plus its place
    std::string login, appName;
    int16_t driverID = 0;  // the Qlink it runs on
    long long opened = 0, closed = 0;  // closed 0: still open
    bool msgTrace = false;
    bool droppable = true;  // false: the Qserver keeps it when asked to drop it
};

struct User {
    std::string login;
    std::string password;  // the simulator's own, may be empty; never logged
};

struct Config {
    uint16_t nameServerSocket = 0x4000;
    size_t nameServerPage = 16;        // entries per ACSNameSrvReply (1 to 256)
    std::vector<Service> services;
    std::vector<Advert> adverts;
    std::vector<User> users;
    std::vector<Device> devices;       // in configuration order
    // Texts of the open confirmation (at most 20 characters each, no blanks).
    std::string libVer = "QSIM-1.0";
    std::string qsrvVer = "QSIM-3.1";
    std::string drvrVer = "QSIM-DRVR-1.0";
    // How long a closed stream waits for the client to end the connection.
    int closeLingerMs = 5000;
    // Monitor events the switch sends after every monitor start (a flood
    // for measuring how fast a monitor takes them); 0: none.
    unsigned long monitorFlood = 0;
    // Administration: the file the security database is saved to (none:
    // kept in memory only), the records per part of a multi-part answer, the
    // registered Qlinks.
    std::string sdbFile;
    size_t oamPage = 4;
    std::vector<Qlink> qlinks;
    // The context of a database connection opened without one.
    std::string sdbContext = "QSIM";
    // What SDBQueryVersions reports of the database driver.
    uint8_t sdbDriverType = 0x20;   // the directory driver
    uint8_t sdbDriverState = 1;     // ready
    // The Qserver's settings other than the defaults, as key and text
    // (the keys are those of the configuration format), and the streams it
    // lists.
    std::vector<std::pair<std::string, std::string>> qserverValues;
    std::vector<ListedStream> streams;
    // What QsrvGetAboutInfo lists: version (20 characters at most) and name
    // (40); none: the server, its driver and library.
    std::vector<std::pair<std::string, std::string>> components;
    // The directory the bulk operations read and write their files in
    // (none: they check the names and confirm without files).
    std::string bulkDir;

    // nullopt with `error` ("line N: ...") when the text does not parse.
    static std::optional<Config> parse(const std::string& text, std::string& error);
    static std::optional<Config> load(const std::string& path, std::string& error);

    const Service* findService(const std::string& serverID) const;
    const User* findUser(const char* login) const;
    const Device* findDevice(const std::string& number) const;
};

// Whether `value` is a fitting text for the Qserver setting or the Qlink
// driver value `key` (both defined with the administration state).
bool checkQserverValue(const std::string& key, const std::string& value);
bool checkQlinkValue(const std::string& key, const std::string& value);

// The SAP service type of a stream type (0 for others).
uint16_t sapTypeOf(int32_t streamType);

}  // namespace qlsim
