// Server discovery when no name server answers: each case waits out the
// nearest query's reads (about 3.45 s), or runs a general query to its end.
#include "discovery_peers.h"

namespace {

const Bytes kAddrA = ipxAddress(0xA1);
const Bytes kAddrB = ipxAddress(0xB2);

TEST_F(Discovery, WithoutANameServerOnlyCallControlAndAdministrationFallBack) {
    SapResponder general(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                         {sapReply(CXI_CSTA_SERVICE, {{"BY SAP", kAddrA, 1}})});
    EXPECT_EQ(scEnumServerNames(passwordStream, recordName, kTakeAll), badParameter);
    EXPECT_TRUE(gSeen.empty());
    const auto queries = general.queries();
    ASSERT_EQ(queries.size(), 1u);  // the nearest query alone
    EXPECT_EQ(queries[0].type, kNearestQuery);
}

// The fallback asks for the service type of the stream type: the bindery
// when the library is there, else the general query.
TEST_F(Discovery, WithoutANameServerTheFallbackListsTheStreamTypesServices) {
    const struct {
        int32_t streamType;
        bool bindery;
        const char* expected;
    } cases[] = {
        {cstaStream, false, "CSTA BY SAP"},
        {oamStream, true, "OAM IN BINDERY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        gSeen.clear();
        processBindery().reset();
        useBindery(c.bindery);
        addBinderyObject("CSTA IN BINDERY", CXI_CSTA_SERVICE, kAddrA);
        addBinderyObject("OAM IN BINDERY", CXI_OAM_SERVICE, kAddrB);
        SapResponder csta(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                          {sapReply(CXI_CSTA_SERVICE, {{"CSTA BY SAP", kAddrA, 1}})});
        SapResponder oam(settings_, kGeneralQuery, CXI_OAM_SERVICE,
                         {sapReply(CXI_OAM_SERVICE, {{"OAM BY SAP", kAddrB, 1}})});
        EXPECT_EQ(scEnumServerNames(c.streamType, recordName, 1), 0);
        EXPECT_EQ(seenNames(), std::vector<std::string>{c.expected});
        fakeNetOsReset();
    }
}

// A general query runs all its reads and passes every reachable entry of
// every reply, duplicates included.
TEST_F(Discovery, AGeneralQueryGathersTheEntriesOfEveryResponder) {
    std::vector<SapEntry> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back({"SEVEN-" + std::to_string(i), ipxAddress(static_cast<uint8_t>(i)), 1});
    SapResponder full(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                      {sapReply(CXI_CSTA_SERVICE, seven)});
    SapResponder again(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                       {sapReply(CXI_CSTA_SERVICE, {{"SEVEN-0", kAddrB, 2}})});
    SapResponder nothing(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                         {Bytes{0x00}, sapReply(CXI_CSTA_SERVICE, {{"FAR", kAddrA, 16}})});
    EXPECT_EQ(cxiQueryServices(CXI_CSTA_SERVICE, recordName, kTakeAll), 0);

    // The responders' datagrams come in any order; each keeps its entries
    // in order.
    std::vector<std::string> fromSeven;
    int fromAgain = 0;
    for (const Seen& s : gSeen) {
        if (s.address == kAddrB) {
            EXPECT_EQ(s.name, "SEVEN-0");
            ++fromAgain;
        } else {
            EXPECT_EQ(s.address, ipxAddress(static_cast<uint8_t>(s.name.back() - '0')));
            fromSeven.push_back(s.name);
        }
    }
    EXPECT_EQ(fromAgain, 1);
    std::vector<std::string> expected;
    for (const SapEntry& e : seven) expected.push_back(e.name);
    EXPECT_EQ(fromSeven, expected);
}

TEST_F(Discovery, AGeneralQueryThatNobodyAnswersFindsNothing) {
    EXPECT_EQ(cxiQueryServices(CXI_OAM_SERVICE, recordName, kTakeAll), serverNotFound);
    EXPECT_TRUE(gSeen.empty());
}

}  // namespace
