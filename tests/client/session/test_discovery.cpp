// Server discovery against raw SAP responders, a raw name server and the fake
// bindery: the cases that end before the query's reads are used up.
#include "discovery_peers.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The addresses differ only in their last byte, so comparing a whole address tells which entry the
// lookup took.
const Bytes kAddrA = ipxAddress(0xA1);
const Bytes kAddrB = ipxAddress(0xB2);
const Bytes kAddrC = ipxAddress(0xC3);

// Copies the 12 bytes of the first address. A null or empty list gives an empty vector, so the
// caller's comparison fails instead of reading through null.
Bytes listed(const uint8_t* const* list) {
    return list && list[0] ? Bytes(list[0], list[0] + 12) : Bytes{};
}

// ---- The nearest name server --------------------------------------------------------

TEST_F(Discovery, NearestNameServerIsTheFirstEntryFewerThan16HopsAway) {
    // Six entries at 16 hops come before the reachable one, so the lookup has to walk the whole
    // datagram: 2 + 7 * 64 = 450 bytes.
    std::vector<SapEntry> seventhReachable(6, SapEntry{"FAR", kAddrA, 16});
    seventhReachable.push_back({"NEAR", kAddrB, 1});
    Bytes cutShort = sapReply(CXI_NAME_SERVER_SERVICE, {{"CUT", kAddrA, 1}});
    cutShort.pop_back();  // 65 bytes: the hops are not all there

    // Every case must end at kAddrB. kAddrA stands only in entries that have to be passed over.
    const struct {
        const char* what;
        std::vector<Bytes> datagrams;
    } cases[] = {
        {"16 hops, then 1 hop",
         {sapReply(CXI_NAME_SERVER_SERVICE, {{"FAR", kAddrA, 16}, {"NEAR", kAddrB, 1}})}},
        {"the seventh entry of a 450-byte reply",
         {sapReply(CXI_NAME_SERVER_SERVICE, seventhReachable)}},
        {"a 1-byte datagram holds no entry", {Bytes{0x00}, sapReply(CXI_NAME_SERVER_SERVICE,
                                                                    {{"NEAR", kAddrB, 1}})}},
        {"65 bytes hold no entry",
         {cutShort, sapReply(CXI_NAME_SERVER_SERVICE, {{"NEAR", kAddrB, 1}})}},
    };
    ASSERT_EQ(cases[1].datagrams[0].size(), 450u);
    ASSERT_EQ(cases[2].datagrams[1].size(), 66u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one case: its destructor stops and joins the thread, so a responder never
        // answers the next case's query with its own datagrams.
        SapResponder responder(settings_, kNearestQuery, CXI_NAME_SERVER_SERVICE, c.datagrams);
        const uint8_t* const* list = cxiGetNameServerAddrs();
        EXPECT_EQ(listed(list), kAddrB);
        // `listed` copes with null, but the next line indexes the list. One address is followed by
        // the null that ends the list.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list[1], nullptr);
        const auto queries = responder.queries();
        // A skipped datagram makes the lookup read on, not ask again. The responder records a
        // query before it replies, so the query is already here when the lookup returns.
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0].type, kNearestQuery);
        EXPECT_EQ(queries[0].service, CXI_NAME_SERVER_SERVICE);
        EXPECT_EQ(queries[0].packetType, 0);
    }
}

// ---- The name-server dialogue ---------------------------------------------------------

TEST_F(Discovery, RepliesWithMoreAreAllReadAndTheirEntriesPassedInOrder) {
    // The first two messages have `more` set and only the third ends the list. kAddrA and kAddrB
    // come back under new names, which shows that a repeated address is still passed on.
    startNameServer({nameReply(true, {{"Q#CSTA#A", kAddrA}, {"Q#CSTA#B", kAddrB}}),
                     nameReply(true, {{"Q#CSTA#C", kAddrC}}),
                     nameReply(false, {{"Q#CSTA#D", kAddrA}, {"Q#CSTA#E", kAddrB}})});
    EXPECT_EQ(scEnumServerNames(cstaStream, recordName, kTakeAll), 0);

    EXPECT_EQ(seenNames(),
              (std::vector<std::string>{"Q#CSTA#A", "Q#CSTA#B", "Q#CSTA#C", "Q#CSTA#D",
                                        "Q#CSTA#E"}));
    const Bytes expected[] = {kAddrA, kAddrB, kAddrC, kAddrA, kAddrB};
    for (size_t i = 0; i < gSeen.size(); ++i) EXPECT_EQ(gSeen[i].address, expected[i]) << i;

    // request() joins the server's thread first, so the bytes are complete and no longer written
    // to when they are read here.
    const Bytes& request = nameServer_->request();
    ASSERT_GE(request.size(), size_t{QL_HEADER_SIZE});
    const MessageHeader h = ql::frame::unpackHeader(request.data());
    EXPECT_EQ(h.messageClass, acsRequest);
    EXPECT_EQ(h.messageType, ACSNameSrvRequest_PDU);
    EXPECT_EQ(h.invokeID, 0u);
    EXPECT_EQ(h.privateLength, 0);
    // True only if the server saw a close; a 5 s timeout or an error while waiting leaves it
    // false.
    EXPECT_TRUE(nameServer_->closedByClient());
}

TEST_F(Discovery, EveryStreamTypeIsAskedAsGivenWhenANameServerAnswers) {
    for (int32_t type : {passwordStream, oamStream}) {
        SCOPED_TRACE(type);
        startNameServer({nameReply(false, {{"ANY", kAddrA}})});
        EXPECT_EQ(scEnumServerNames(type, recordName, kTakeAll), 0);
        const Bytes& request = nameServer_->request();
        // Strictly more than the header, so that at least one PDU byte is left for the decoder
        // below.
        ASSERT_GT(request.size(), size_t{QL_HEADER_SIZE});
        void* decoded = nullptr;
        ASSERT_EQ(ql::asn1::decodePDUAlloc(ql::asn1::acs_asn_tbl, ACSNameSrvRequest_PDU,
                                           request.data() + QL_HEADER_SIZE,
                                           request.size() - QL_HEADER_SIZE, &decoded),
                  ql::asn1::CodecStatus::ok);
        EXPECT_EQ(static_cast<ACSNameSrvRequest*>(decoded)->streamType, type);
        // The decoder allocated the value, so it is released with the same table and PDU number.
        ql::asn1::releasePDU(ql::asn1::acs_asn_tbl, ACSNameSrvRequest_PDU, decoded);
        // startNameServer builds the new server before it drops the old one, and both use
        // nameServerSocket_. Resetting here joins the old thread and closes its listener before
        // the next pass listens again.
        nameServer_.reset();
        nearest_.reset();
    }
}

// With a limit of 1, recordName answers 1 < 1, false, on the first name. SECOND, in the same
// reply, and THIRD, in the next, must not arrive, and stopping still counts as success.
TEST_F(Discovery, ACallbackThatSaysStopEndsTheLookupAndClosesTheStream) {
    startNameServer({nameReply(true, {{"FIRST", kAddrA}, {"SECOND", kAddrB}}),
                     nameReply(false, {{"THIRD", kAddrC}})});
    EXPECT_EQ(scEnumServerNames(cstaStream, recordName, 1), 0);
    EXPECT_EQ(seenNames(), std::vector<std::string>{"FIRST"});
    EXPECT_TRUE(nameServer_->closedByClient());
}

// All 100 messages have `more` set, so nothing in them ends the list. With one name in each, 64
// names, S0 to S63, mean 64 replies read, and the cut-off returns 0 rather than an error.
TEST_F(Discovery, ANameServerThatNeverEndsItsListIsCutOffAfter64Replies) {
    std::vector<Bytes> endless;
    for (int i = 0; i < 100; ++i)
        endless.push_back(nameReply(true, {{"S" + std::to_string(i), kAddrA}}));
    startNameServer(endless);
    EXPECT_EQ(scEnumServerNames(cstaStream, recordName, kTakeAll), 0);
    ASSERT_EQ(gSeen.size(), 64u);
    EXPECT_EQ(gSeen.back().name, "S63");
    EXPECT_TRUE(nameServer_->closedByClient());
}

// What a reply that names nothing usable gives. None of these falls back to
// another way of finding services.
TEST_F(Discovery, RepliesWithNothingUsableGiveTheirFailureWithoutFallback) {
    // An empty SEQUENCE sent under the type of another acsConf message.
    const Bytes wrongType = framedMessage(acsConf, ACSKeyReply_PDU, 0, Bytes{0x30, 0x00});
    // The SEQUENCE announces 5 bytes of content but only 1 follows.
    const Bytes undecodable = framedMessage(acsConf, ACSNameSrvReply_PDU, 0, Bytes{0x30, 0x05, 1});
    const Bytes wrongClass = [] {
        Bytes m = nameReply(false, {{"X", ipxAddress(1)}});
        // A 2-byte mark and two 4-byte identifiers come before the class. The rest of the message
        // stays a valid reply, so the class alone causes the failure.
        m[10] = acsEvent;  // the header's messageClass, little-endian at byte 10
        return m;
    }();
    const Bytes addr13 = [] {
        Bytes a = ipxAddress(0x13);
        a.push_back(0);
        return a;
    }();

    // An address that is not 12 bytes long drops its entry, not the list: LONG is skipped and GOOD
    // still gives 0. With no entry left the result is serverNotFound, while a message of the wrong
    // kind or one that cannot be decoded gives streamError.
    const struct {
        const char* what;
        std::vector<Bytes> messages;
        ResultCode result;
        std::vector<std::string> names;
    } cases[] = {
        {"an empty list", {nameReply(false, {})}, serverNotFound, {}},
        {"a 13-byte address is passed over",
         {nameReply(false, {{"LONG", addr13}, {"GOOD", kAddrB}})}, 0, {"GOOD"}},
        {"only an 11-byte address",
         {nameReply(false, {{"SHORT", Bytes(kAddrA.begin(), kAddrA.end() - 1)}})},
         serverNotFound, {}},
        {"a reply of another type", {wrongType}, streamError, {}},
        {"a reply of another class", {wrongClass}, streamError, {}},
        {"a reply that does not decode", {undecodable}, streamError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gSeen.clear();
        startNameServer(c.messages);
        const auto started = Clock::now();
        EXPECT_EQ(scEnumServerNames(cstaStream, recordName, kTakeAll), c.result);
        // Waiting out the nearest query's reads takes about 3.45 s, so a lookup that queried again
        // without an answer would miss this limit.
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(seenNames(), c.names);
        for (const Seen& s : gSeen) EXPECT_EQ(s.address.size(), 12u);
        EXPECT_TRUE(nameServer_->closedByClient());
        // The responder records queries it does not answer too, so a fallback to the general query
        // would show up here as type 1.
        for (const auto& q : nearest_->queries()) EXPECT_EQ(q.type, kNearestQuery);
        nameServer_.reset();
        nearest_.reset();
    }
}

// ---- The general query --------------------------------------------------------------

TEST_F(Discovery, AGeneralQueryNameThatFillsItsFieldStillEnds) {
    const std::string full(48, 'N');
    SapResponder responder(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                           {sapReply(CXI_CSTA_SERVICE, {{full, kAddrA, 3}})});
    // The limit of 1 ends the query at the first name instead of letting it run through all its
    // reads.
    EXPECT_EQ(cxiQueryServices(CXI_CSTA_SERVICE, recordName, 1), 0);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].nameLength, 48u);
    EXPECT_EQ(gSeen[0].name, full);
    EXPECT_EQ(gSeen[0].address, kAddrA);
    const auto queries = responder.queries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].type, kGeneralQuery);
    EXPECT_EQ(queries[0].service, CXI_CSTA_SERVICE);
}

// The responder repeats its datagram until it is destroyed and the callback never says stop, so
// only the query's own limit ends it. Each datagram has one entry, hence 256 names for 256
// datagrams.
TEST_F(Discovery, AFloodOfRepliesEndsTheQueryAfter256Datagrams) {
    SapResponder flood(settings_, kGeneralQuery, CXI_OAM_SERVICE,
                       {sapReply(CXI_OAM_SERVICE, {{"AGAIN", kAddrC, 1}})}, true);
    EXPECT_EQ(cxiQueryServices(CXI_OAM_SERVICE, recordName, kTakeAll), 0);
    EXPECT_EQ(gSeen.size(), 256u);
}

// ---- The bindery ----------------------------------------------------------------------

TEST_F(Discovery, TheBinderyListsTheObjectsOfTheServiceType) {
    useBindery(true);
    const std::string full(48, 'B');
    addBinderyObject("QL#CSTA#ONE", CXI_CSTA_SERVICE, kAddrA);
    addBinderyObject("QL#OAM#ONE", CXI_OAM_SERVICE, kAddrB);
    addBinderyObject(full, CXI_CSTA_SERVICE, kAddrC);
    // Here as a witness: it records any SAP query, and the check at the end expects none, even
    // when reading the property fails.
    SapResponder general(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                         {sapReply(CXI_CSTA_SERVICE, {{"BY SAP", kAddrA, 1}})});

    const struct {
        uintptr_t stopAfter;
        FakeNetOsCall failing;
        std::vector<std::string> names;
    } cases[] = {
        {kTakeAll, fakeNoFailure, {"QL#CSTA#ONE", full}},
        {1, fakeNoFailure, {"QL#CSTA#ONE"}},
        {kTakeAll, fakeReadProperty, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.size());
        gSeen.clear();
        // Set in every case, since the fake keeps its state from one pass to the next.
        fakeNetOs()->failing = c.failing;
        // A failed property read is no error to the caller: the result is 0 with no names.
        EXPECT_EQ(cxiEnumServerNames(CXI_CSTA_SERVICE, recordName, c.stopAfter), 0);
        EXPECT_EQ(seenNames(), c.names);
        for (const Seen& s : gSeen) EXPECT_EQ(s.address, s.name == full ? kAddrC : kAddrA);
        EXPECT_EQ(fakeNetOs()->scannedType[0], 0x05);  // high byte first
        EXPECT_EQ(fakeNetOs()->scannedType[1], 0x59);
    }
    // The binding is kept in processBindery() between calls; only its reset() would make the next
    // call bind again.
    EXPECT_EQ(fakeNetOs()->callsInitCalls, 1);  // bound once for all three
    EXPECT_TRUE(general.queries().empty());
}

TEST_F(Discovery, ABinderyLibraryThatCannotBeUsedIsReportedOnceAndTheQueryTakesOver) {
    SapResponder general(settings_, kGeneralQuery, CXI_OAM_SERVICE,
                         {sapReply(CXI_OAM_SERVICE, {{"BY SAP", kAddrB, 1}})});
    for (FakeNetOsCall failing : {fakeCallsInit, fakeDefaultConnection}) {
        SCOPED_TRACE(failing);
        // Forgets the binding of the previous pass, so that this failure is tried and reported
        // afresh.
        processBindery().reset();
        useBindery(true);
        fakeNetOsReset();
        // The object's name tells the sources apart: it would be seen if the bindery were used in
        // spite of the failure.
        addBinderyObject("IN BINDERY", CXI_OAM_SERVICE, kAddrA);
        fakeNetOs()->failing = failing;
        // Two lookups against the same failure: the first prints the line, the second prints
        // nothing, and both get their name from the general query.
        for (const char* expectedLine : {"One of the if conds failed\n", ""}) {
            gSeen.clear();
            testing::internal::CaptureStdout();
            EXPECT_EQ(cxiEnumServerNames(CXI_OAM_SERVICE, recordName, 1), 0);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), expectedLine);
            EXPECT_EQ(seenNames(), std::vector<std::string>{"BY SAP"});
        }
        EXPECT_EQ(fakeNetOs()->scans, 0);
        // The library loaded but failed to start, and it must not stay loaded afterwards.
        EXPECT_EQ(GetModuleHandleA("VXFUNC32.DLL"), nullptr);
    }
}

// SetUp has already pointed the library path at a directory that does not exist. A library that is
// absent prints nothing, unlike one that loads and then fails.
TEST_F(Discovery, WithoutTheBinderyLibraryTheQueryIsUsedSilently) {
    SapResponder general(settings_, kGeneralQuery, CXI_CSTA_SERVICE,
                         {sapReply(CXI_CSTA_SERVICE, {{"BY SAP", kAddrB, 1}})});
    testing::internal::CaptureStdout();
    EXPECT_EQ(cxiEnumServerNames(CXI_CSTA_SERVICE, recordName, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(seenNames(), std::vector<std::string>{"BY SAP"});
}

}  // namespace
