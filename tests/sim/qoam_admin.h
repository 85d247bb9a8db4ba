// An administration stream that sends qoam requests (class 10) and takes
// their answers, single ones or lists gathered across their parts.
#pragma once

#include "oam_client.h"

#include <quillon/qoam.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace simtest {

inline const uint8_t kNull = 0;

class Admin {
public:
    explicit Admin(qlsim::Simulator& sim) : stream(sim) {}

    bool qoam(uint16_t type, const void* value) {
        return stream.send(qoamRequest, ql::asn1::qoam_unix_asn_tbl, type, value, 44);
    }
    // Sends a request and expects one answer of `answer` in class 12.
    bool ask(uint16_t type, const void* value, uint16_t answer, OamMessage& out) {
        if (!qoam(type, value) || !stream.receive(out)) return false;
        EXPECT_EQ(out.header.messageClass, qoamConf);
        EXPECT_EQ(out.header.invokeID, 44u);
        EXPECT_EQ(out.header.messageType, answer);
        return out.header.messageType == answer;
    }

    // Receives the parts of a list answer until numLeft is 0: the records'
    // names and each part's count. `part` gives (numLeft, count, names).
    template <class Conf, class Part>
    std::vector<std::string> gather(uint16_t answer, std::vector<uint32_t>& counts, Part part) {
        std::vector<std::string> names;
        for (int parts = 0; parts < 100; ++parts) {
            OamMessage m;
            if (!stream.receive(m)) break;
            EXPECT_EQ(m.header.messageType, answer);
            EXPECT_EQ(m.header.invokeID, 44u);
            if (m.header.messageType != answer) break;
            const auto [left, count] = part(m.as<Conf>(), names);
            counts.push_back(count);
            if (left == 0) return names;
            EXPECT_GT(left, 0);
            if (left < 0) break;
        }
        ADD_FAILURE() << "the answer never ended";
        return names;
    }

    std::vector<std::string> driverNames(std::vector<uint32_t>& counts) {
        EXPECT_TRUE(qoam(QsrvGetDriverInfo_PDU, &kNull));
        return gather<QsrvGetDriverInfoConfEvent>(
            QsrvGetDriverInfoConfEvent_PDU, counts, [](const QsrvGetDriverInfoConfEvent& c, auto& names) {
                for (uint32_t i = 0; i < c.drvInfo.count; ++i) names.push_back(c.drvInfo.list[i].drvrAdvName);
                return std::pair{c.numLeft, c.drvInfo.count};
            });
    }

    OamStream stream;
};

}  // namespace simtest
