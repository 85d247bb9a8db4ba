// The security database behind an administration stream: raw sdb requests
// (class 22) and their answers (class 24), the failure codes, continued
// selections and cursors, and the database file across a restart.
#include "sdb_client.h"

#include <quillon/sdb.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace simtest {
namespace {

std::string sdbConfig(const std::string& extra = "") {
    // The extra text goes last and each line before it ends in a newline, so a caller adds whole
    // lines, each with its own newline.
    return "service oam PELMORA#QSRV_OAM#OAM#QSIM\n"
           "user demo demo\n"
           "close-linger 200\n" +
           extra;
}

using AttrPairs = std::vector<std::pair<int32_t, std::string>>;

// ---- Objects of every kind -----------------------------------------------------

struct Kind {
    uint32_t fileType;
    // The attribute that holds the object's name, and a second one of the same kind whose value
    // the test replaces.
    int32_t key, other;
};

// Holds no state: each kind runs against a simulator and a connection of its own.
class SdbObjects : public testing::TestWithParam<Kind> {};

TEST_P(SdbObjects, InsertSelectModifyDelete) {
    const Kind k = GetParam();
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());

    ASSERT_EQ(db.insert(k.fileType, {{k.key, "ALPHA"}, {k.other, "first"}}), 0);
    // The second object is the target of the refused rename, and later the proof that a delete
    // takes only the object it names.
    ASSERT_EQ(db.insert(k.fileType, {{k.key, "BETA"}, {k.other, "second"}}), 0);
    auto got = db.select(k.fileType, {{k.key, "alpha"}});  // names match without regard to case
    EXPECT_EQ(got.error, 0);
    // The stored spelling comes back, not the one asked with.
    EXPECT_EQ(got.attributes, (AttrPairs{{k.key, "ALPHA"}, {k.other, "first"}}));
    EXPECT_EQ(got.status, SDB_NO_MORE_RECORDS);

    // The first list picks the object, the second holds the new values.
    ASSERT_EQ(db.modify(k.fileType, {{k.key, "ALPHA"}}, {{k.other, "changed"}}), 0);
    // Only what was asked for comes back.
    got = db.select(k.fileType, {{k.key, "ALPHA"}}, {k.other});
    EXPECT_EQ(got.attributes, (AttrPairs{{k.other, "changed"}}));
    // A rename onto another object's name is refused and changes nothing.
    int32_t attrID = 0;
    SDBConnectionID conn = db.connID;
    Attrs keys{{k.key, "ALPHA"}}, rename{{k.key, "BETA"}};
    SDBModifyObject clash{conn, k.fileType, keys.keys(), rename.list()};
    // failure() gives the error code of the answer, 0 for success, and through the last argument
    // the attribute the answer blames. Here that is the name, since BETA is taken.
    EXPECT_EQ(db.failure(SDBModifyObject_PDU, &clash, &attrID), SDBERR_DUPLICATE_SDB_KEY);
    EXPECT_EQ(attrID, k.key);

    // ALPHA is still found under its old name, so the refused rename did not take effect halfway.
    ASSERT_EQ(db.remove(k.fileType, {{k.key, "ALPHA"}}), 0);
    EXPECT_EQ(db.select(k.fileType, {{k.key, "ALPHA"}}).error, SDBERR_RECORD_NOT_FOUND);
    // Deleting what is no longer there is an error, not a silent success.
    EXPECT_EQ(db.remove(k.fileType, {{k.key, "ALPHA"}}), SDBERR_RECORD_NOT_FOUND);
    // The other object is still there, and the whole file lists only it.
    got = db.select(k.fileType, {});
    // BETA still has its own second value, so neither the modify nor the rename touched it.
    EXPECT_EQ(got.attributes, (AttrPairs{{k.key, "BETA"}, {k.other, "second"}}));
}

// The file type becomes part of each test's name, so a failure shows which kind broke. Attribute
// numbers go by hundreds: 100 up for users, 200 up for worktops and so on, the first of each
// hundred being the name.
INSTANTIATE_TEST_SUITE_P(EveryKind, SdbObjects,
                         testing::Values(Kind{userFile, 100, 101}, Kind{worktopFile, 200, 203},
                                         Kind{deviceFile, 300, 302}, Kind{dlistFile, 400, 401},
                                         Kind{qlinkFile, 500, 507}, Kind{qlistFile, 600, 601}),
                         [](const auto& info) { return "type" + std::to_string(info.param.fileType); });

// ---- Refusals ---------------------------------------------------------------------

TEST(SdbFailures, EachRefusalHasItsCodeAndAttribute) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    // The object that the first case collides with, in other letter case.
    ASSERT_EQ(db.insert(userFile, {{100, "JOE"}}), 0);

    struct Case {
        const char* what;
        uint32_t fileType;
        Attrs attrs;
        // The attribute the answer must blame. It is 0 where the file type is wrong, since then no
        // single attribute is at fault.
        int32_t error, attrID;
    } cases[] = {
        {"duplicate name", userFile, {{100, "joe"}, {101, "x"}}, SDBERR_DUPLICATE_SDB_KEY, 100},
        {"no name", userFile, {{101, "x"}}, SDBERR_MISSING_PRIMARY_KEY, 100},
        {"worktop attribute on a user", userFile, {{100, "ANN"}, {201, "x"}}, SDBERR_ATTRIBUTE_NOT_IN_FILE, 201},
        {"dot in the name", deviceFile, {{300, "201.OU"}}, SDBERR_DOT_IN_KEY, 300},
        {"two kinds at once", userFile | deviceFile, {{100, "ANN"}}, SDBERR_INVALID_FILE_TYPE, 0},
        {"no kind", 0, {{100, "ANN"}}, SDBERR_INVALID_FILE_TYPE, 0},
    };
    for (auto& c : cases) {
        SDBInsertObject r{db.connID, c.fileType, c.attrs.list()};
        // Starts at a value no case expects, so an answer that leaves it unset cannot pass, not
        // even where 0 is wanted.
        int32_t attrID = -1;
        EXPECT_EQ(db.failure(SDBInsertObject_PDU, &r, &attrID), c.error) << c.what;
        EXPECT_EQ(attrID, c.attrID) << c.what;
    }
    // A connection of another stream, or one never opened, is not this one's.
    Sdb other(*sim);
    ASSERT_TRUE(other.ready());
    Attrs attrs{{100, "ANN"}};
    // A live connection number sent over the wrong stream: db's stream carries the number that
    // other's stream opened.
    SDBInsertObject foreign{other.connID, userFile, attrs.list()};
    EXPECT_EQ(db.failure(SDBInsertObject_PDU, &foreign), SDBERR_CONNECTION_LOST);
    SDBCloseConnection close{other.connID};
    // Succeeds because the refused use from the other stream did no harm to the connection. The
    // same request again then finds it closed.
    EXPECT_EQ(other.failure(SDBCloseConnection_PDU, &close), 0);
    EXPECT_EQ(other.failure(SDBCloseConnection_PDU, &close), SDBERR_CONNECTION_LOST);
    // Only the first insert left an object behind.
    EXPECT_EQ(db.select(userFile, {}).attributes, (AttrPairs{{100, "JOE"}}));
}

TEST(SdbFailures, AnyStreamButAnOpenAdministrationStreamIsRefused) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    // Connects to the service but never opens an administration stream on it, which is the one
    // thing this test leaves out.
    auto raw = SpxClient::connect(sim->settings(), *sim->serviceAddress(kOamService));
    ASSERT_TRUE(raw);
    // The request's body is a NULL without content, so the byte only gives the encoder something
    // to point at.
    const uint8_t null = 0;
    // The first PDU number chooses how the body is encoded, the last one goes into the header.
    // They agree here; a later test makes them differ.
    Bytes message = messageOf(sdbRequest, ql::asn1::sdb_asn_tbl, SDBQueryVersions_PDU, &null,
                              SDBQueryVersions_PDU);
    ASSERT_TRUE(raw->send(message));
    // The answer overwrites the request in the same buffer.
    ASSERT_EQ(raw->receive(message), SpxClient::Got::message);
    ql::frame::FrameView view{};
    // The header and the PDU can be read only once the frame has been checked, and the PDU's type
    // and length for the decoder come from that header.
    ASSERT_EQ(ql::frame::checkFrame(message.data(), message.size(), &view), ql::frame::FrameStatus::ok);
    EXPECT_EQ(view.header.messageClass, sdbConf);
    EXPECT_EQ(view.header.messageType, SDBUniversalFailureConfEvent_PDU);
    SDBUniversalFailureConfEvent conf{};
    size_t needed = 0;
    ASSERT_EQ(ql::asn1::decodePDU(ql::asn1::sdb_asn_tbl, view.header.messageType, view.pdu,
                                  view.header.pduLength, &conf, sizeof conf, &needed),
              ql::asn1::CodecStatus::ok);
    // Another code than for a bad connection number: here the stream itself is not in a state to
    // take database requests.
    EXPECT_EQ(conf.error, SDBERR_INVALID_STATE);
}

TEST(SdbFailures, ARequestThatDoesNotDecodeIsNoCommandAndTheStreamGoesOn) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    // A bare NULL where an insert's fields belong.
    const uint8_t null = 0;
    // Goes to the raw stream with a header that says insert over a body encoded as another
    // request, so the header is well formed and only the decoding can fail.
    ASSERT_TRUE(db.stream().raw().send(messageOf(sdbRequest, ql::asn1::sdb_asn_tbl,
                                                 SDBQueryVersions_PDU, &null, SDBInsertObject_PDU)));
    OamMessage out;
    // The refusal is taken off the stream here, so that it is not left waiting when the insert
    // below looks for its own answer.
    ASSERT_TRUE(db.stream().receive(out));
    ASSERT_EQ(out.header.messageType, SDBUniversalFailureConfEvent_PDU);
    EXPECT_EQ(out.as<SDBUniversalFailureConfEvent>().error, SDBERR_INVALID_COMMAND);
    // An ordinary insert on the same connection shows that both the stream and the connection
    // outlived the bad request.
    EXPECT_EQ(db.insert(userFile, {{100, "AFTER"}}), 0);
}

// ---- Continued selections and cursors ----------------------------------------

// Gathers a selection's keys by repeating it with the returned count while
// the status says more remain; the number of answers it took.
int gather(std::vector<std::string>& keys, const std::function<Sdb::Selected(int16_t)>& ask) {
    // A count of -1 starts from the beginning. Later rounds pass back what the last answer
    // returned.
    int16_t count = -1;
    // At most 49 requests, so a responder that reports more for ever fails the test and does not
    // hang it.
    for (int answers = 1; answers < 50; ++answers) {
        const Sdb::Selected got = ask(count);
        EXPECT_EQ(got.error, 0);
        // Only attribute 100, the user's name, is kept, so keys grows by one for each object that
        // asks for it.
        for (const auto& [id, text] : got.attributes)
            if (id == 100) keys.push_back(text);
        // Any status but more-records ends the walk, and the answer that carries it counts too.
        if (got.status != SDB_MORE_RECORDS) return answers;
        // The count has to grow. If it stood still, the next request would ask for the same part
        // again.
        EXPECT_GT(got.retrnCnt, count);
        count = got.retrnCnt;
    }
    ADD_FAILURE() << "the selection never ended";
    // Zero is below any real number of answers, so a caller that checks for a minimum fails as
    // well.
    return 0;
}

TEST(SdbSelect, ASmallBufferContinuesWithStatusOneUntilEveryObjectCame) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    std::set<std::string> inserted;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "USER" + std::to_string(i);
        // Name and text take 5 + 60 characters, so a buffer of 200 holds three objects at most
        // (195) and never four (260).
        ASSERT_EQ(db.insert(userFile, {{100, name}, {101, std::string(60, 'a' + i)}}), 0);
        inserted.insert(name);
    }
    std::vector<std::string> keys;
    const int answers = gather(keys, [&](int16_t count) {
        return db.select(userFile, {}, {100, 101}, count, 200);
    });
    // Nine objects at no more than three an answer need at least three answers.
    EXPECT_GE(answers, 3);
    // The number of keys catches an object sent twice, which the set below would hide. The set
    // catches one that is missing or wrong.
    EXPECT_EQ(keys.size(), inserted.size());  // each object once
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), inserted);

    // A buffer too small for one object, and a count beyond the end.
    EXPECT_EQ(db.select(userFile, {}, {101}, -1, 40).error, SDBERR_SDB_BUFFER_TOO_SMALL);
    // Nine objects exist, so a count of 10 points past the last of them.
    EXPECT_EQ(db.select(userFile, {}, {}, 10).error, SDBERR_INVALID_RETURN_COUNT);
}

TEST(SdbSelect, ACursorWalksTheLastSelection) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    SDBOpenCursor open{db.connID};
    // A cursor has no filter of its own. It walks what the connection last selected, and nothing
    // has been selected yet.
    EXPECT_EQ(db.failure(SDBOpenCursor_PDU, &open), SDBERR_CURSOR_SELECTION_NOT_SET);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(db.insert(userFile, {{100, "U" + std::to_string(i)}, {102, std::string(80, 'z')}}), 0);
    // Must come before the open, as it sets the selection that the cursor walks.
    ASSERT_EQ(db.select(userFile, {}, {100, 102}).error, 0);
    SDBFetchCursor fetchEarly{db.connID, 4096, -1};
    // Having a selection is not enough: a fetch is refused until the cursor is open.
    EXPECT_EQ(db.selected(SDBFetchCursor_PDU, &fetchEarly).error, SDBERR_CURSOR_NOT_ACTIVE);
    // The same request that failed at the start now succeeds, and a second open is refused, as a
    // connection has one cursor at a time.
    EXPECT_EQ(db.failure(SDBOpenCursor_PDU, &open), 0);
    EXPECT_EQ(db.failure(SDBOpenCursor_PDU, &open), SDBERR_CURSOR_ALREADY_ACTIVE);
    std::vector<std::string> keys;
    gather(keys, [&](int16_t count) {
        // Each object has 2 + 80 characters, so 250 holds three at most and the six need two
        // fetches or more. The count works as in a selection.
        SDBFetchCursor fetch{db.connID, 250, count};
        return db.selected(SDBFetchCursor_PDU, &fetch);
    });
    // All six come through the cursor although the plain selection had already asked for them.
    EXPECT_EQ(keys.size(), 6u);
    SDBCloseCursor close{db.connID};
    EXPECT_EQ(db.failure(SDBCloseCursor_PDU, &close), 0);
    // Closing ends the cursor, so a second close finds none.
    EXPECT_EQ(db.failure(SDBCloseCursor_PDU, &close), SDBERR_CURSOR_NOT_ACTIVE);
}

// ---- Attributes, transactions, versions -----------------------------------------

TEST(SdbAttributes, MultiValuedAttributesAreAddedAndTakenAway) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    ASSERT_EQ(db.insert(dlistFile, {{400, "GROUP"}, {402, "201"}}), 0);
    // Each list is one step of the test: the object's name, two values to add, one to take away
    // and a second name that must be refused.
    Attrs keys{{400, "GROUP"}}, add{{402, "202"}, {402, "203"}}, take{{402, "201"}}, name{{400, "X"}};
    SDBInsertAttribute insert{db.connID, dlistFile, keys.keys(), add.list()};
    // Adds to the value already there: after this the group holds 201, 202 and 203.
    EXPECT_EQ(db.failure(SDBInsertAttribute_PDU, &insert), 0);
    SDBDeleteAttribute remove{db.connID, dlistFile, keys.keys(), take.list()};
    // Takes away the one value given, not the whole attribute, so 202 and 203 stay.
    EXPECT_EQ(db.failure(SDBDeleteAttribute_PDU, &remove), 0);
    // The remaining values come back as repeated pairs with the same number, in the order they
    // were added.
    EXPECT_EQ(db.select(dlistFile, {{400, "GROUP"}}).attributes,
              (AttrPairs{{400, "GROUP"}, {402, "202"}, {402, "203"}}));
    EXPECT_EQ(db.select(dlistFile, {{400, "GROUP"}}, {402}).attributes,
              (AttrPairs{{402, "202"}, {402, "203"}}));
    // The name has one value and cannot be taken away.
    SDBInsertAttribute second{db.connID, dlistFile, keys.keys(), name.list()};
    // A second name is refused because the attribute is single-valued. Taking the name away fails
    // with the same code as an insert without one.
    EXPECT_EQ(db.failure(SDBInsertAttribute_PDU, &second), SDBERR_NOT_MULTI_VALUED);
    SDBDeleteAttribute noName{db.connID, dlistFile, keys.keys(), name.list()};
    EXPECT_EQ(db.failure(SDBDeleteAttribute_PDU, &noName), SDBERR_MISSING_PRIMARY_KEY);
}

TEST(SdbTransactions, ARollbackPutsTheDatabaseBack) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    SDBStartTrans start{db.connID};
    SDBRollbackTrans rollback{db.connID};
    SDBCommitTrans commit{db.connID};
    // Without a start there is nothing to commit.
    EXPECT_EQ(db.failure(SDBCommitTrans_PDU, &commit), SDBERR_NO_ACTIVE_TRANSACTION);
    // Inserted before the transaction begins, so the rollback must leave it alone.
    ASSERT_EQ(db.insert(userFile, {{100, "KEPT"}}), 0);
    EXPECT_EQ(db.failure(SDBStartTrans_PDU, &start), 0);
    // Transactions do not nest. The refused start leaves the first one running, and the single
    // rollback below ends it.
    EXPECT_EQ(db.failure(SDBStartTrans_PDU, &start), SDBERR_TRANSACTION_ALREADY_ACTIVE);
    ASSERT_EQ(db.insert(userFile, {{100, "GONE"}}), 0);
    EXPECT_EQ(db.failure(SDBRollbackTrans_PDU, &rollback), 0);
    // KEPT alone remains: the state is put back to what it was at the start, not emptied.
    EXPECT_EQ(db.select(userFile, {}).attributes, (AttrPairs{{100, "KEPT"}}));
    // A rollback also ends the transaction, so a second one has nothing to undo.
    EXPECT_EQ(db.failure(SDBRollbackTrans_PDU, &rollback), SDBERR_NO_ACTIVE_TRANSACTION);
}

// The ready directory database unless the configuration says otherwise: an
// administrator must be able to see what happens with another one.
TEST(SdbQueries, VersionsReportTheConfiguredDriver) {
    // The first row adds no line and shows both defaults. The other two set one value each and
    // show that the other keeps its default.
    const struct {
        const char* line;
        int type, state;
    } cases[] = {
        {"", SDB_DRIVER_DIRECTORY, SDB_DRIVER_READY},
        {"sdb-versions driver-type=0x40\n", 0x40, SDB_DRIVER_READY},
        {"sdb-versions driver-state=0\n", SDB_DRIVER_DIRECTORY, 0},
    };
    for (const auto& c : cases) {
        // Every row runs the same checks, so the configured line is added to a failure's message
        // to tell them apart.
        SCOPED_TRACE(c.line);
        auto sim = startSim(sdbConfig(c.line));
        ASSERT_TRUE(sim);
        Sdb db(*sim);
        ASSERT_TRUE(db.ready());
        const uint8_t null = 0;
        OamMessage out;
        // call() returns the PDU number of the answer, which has to be checked before the answer
        // is read as that type.
        ASSERT_EQ(db.call(SDBQueryVersions_PDU, &null, out), SDBQueryVersionsConfEvent_PDU);
        EXPECT_EQ(out.as<SDBQueryVersionsConfEvent>().driverType, c.type);
        EXPECT_EQ(out.as<SDBQueryVersionsConfEvent>().driverState, c.state);
        // An answer's PDU number sent as a request is no command.
        EXPECT_EQ(db.failure(SDBCloseConnConfEvent_PDU, &null), SDBERR_INVALID_COMMAND);
    }
}

// After a reset the connection is gone: the next request naming it learns
// the reset's code, later ones that it is lost, and a new open works.
TEST(SdbConnections, AResetRefusesOnceWithItsCodeThenAsLost) {
    // The context is configured because the connection opened further down names none and must end
    // up in it.
    auto sim = startSim(sdbConfig("sdb-context SDB.SALES\n"));
    ASSERT_TRUE(sim);
    Sdb db(*sim, "SDB.SALES");
    ASSERT_TRUE(db.ready());
    ASSERT_EQ(db.insert(deviceFile, {{300, "dev1"}}), 0);
    // Returns how many connections were reset, here the only one open.
    EXPECT_EQ(sim->resetSdbConnections(SDBERR_CONNECTION_RESET), 1u);
    // The reset's code is given out once. This request uses it up, and the next one gets the
    // general code.
    EXPECT_EQ(db.insert(deviceFile, {{300, "dev2"}}), SDBERR_CONNECTION_RESET);
    EXPECT_EQ(db.insert(deviceFile, {{300, "dev2"}}), SDBERR_CONNECTION_LOST);

    // Opened without a context, a connection is in the configured one.
    SDBOpenConnection open{};
    OamMessage conf;
    ASSERT_EQ(db.call(SDBOpenConnection_PDU, &open, conf), SDBOpenConnConfEvent_PDU);
    EXPECT_STREQ(conf.as<SDBOpenConnConfEvent>().context, "SDB.SALES");
    // From here the helper's calls name the new connection; the old number would go on being
    // refused.
    db.connID = conf.as<SDBOpenConnConfEvent>().connID;
    // Succeeds only because the two refused inserts stored nothing.
    EXPECT_EQ(db.insert(deviceFile, {{300, "dev2"}}), 0);
    // dev1 from before the reset is still there and is found in other letter case: a reset drops
    // connections, not objects.
    EXPECT_EQ(db.insert(deviceFile, {{300, "DEV1"}}), SDBERR_DUPLICATE_SDB_KEY);
}

TEST(SdbQueries, AttributesComeInPartsAndKeysAsTexts) {
    auto sim = startSim(sdbConfig());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    // The user kind's eight attributes in answers of three.
    std::vector<int32_t> ids;
    // The same scheme of counts as in a selection, starting at -1.
    int16_t count = -1;
    for (int answers = 0; answers < 10; ++answers) {
        const SDBQueryAttributes ask{userFile, 200, count};
        OamMessage out;
        ASSERT_EQ(db.call(SDBQueryAttributes_PDU, &ask, out), SDBQueryAttributesConfEvent_PDU);
        const auto& conf = out.as<SDBQueryAttributesConfEvent>();
        // With none or three gathered the answer brings three more, with six the last two: 3 + 3 +
        // 2 = 8. This must be read before the loop below adds to ids.
        EXPECT_EQ(conf.attrList->count, ids.size() < 6 ? 3u : 2u);
        for (uint32_t i = 0; i < conf.attrList->count; ++i) ids.push_back(conf.attrList->list[i].attrID);
        count = conf.retrnCnt;
        if (conf.status != SDB_MORE_RECORDS) break;
    }
    // Checks the order as well as the numbers, so a part that was repeated or skipped shows up.
    EXPECT_EQ(ids, (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107}));

    ASSERT_EQ(db.insert(deviceFile, {{300, "201"}, {302, "desk"}}), 0);
    // Has no attribute 302, so the filter on desk can match only device 201.
    ASSERT_EQ(db.insert(deviceFile, {{300, "202"}}), 0);
    struct Case {
        SDBAttrHdr filter;
        // Each key is followed by a NUL, hence the explicit lengths: without them the text would
        // end at the first NUL. The literal is split in two because \0 directly before 202 would
        // be read as the octal escape \020 and then a 2.
        std::string octets;
    } cases[] = {
        {{0, nullptr}, std::string("201\0" "202\0", 8)},
        {{302, const_cast<char*>("desk")}, std::string("201\0", 4)},
    };
    for (const Case& c : cases) {
        // Asks for the values of attribute 300 alone, with the filter choosing the devices. A
        // filter of 0 and a null value lets all of them through.
        const SDBSelectKey ask{db.connID, deviceFile, 300, c.filter, 4096};
        OamMessage out;
        ASSERT_EQ(db.call(SDBSelectKey_PDU, &ask, out), SDBSelectKeyConfEvent_PDU);
        const auto& conf = out.as<SDBSelectKeyConfEvent>();
        EXPECT_EQ(conf.status, SDB_NO_MORE_RECORDS);
        // The length is taken from the answer, since the value itself contains NULs.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(conf.keyList.value), conf.keyList.length),
                  c.octets);
    }
    const uint8_t null = 0;
    OamMessage status;
    ASSERT_EQ(db.call(SDBQueryStatus_PDU, &null, status), SDBQueryStatusConfEvent_PDU);
    const auto& st = status.as<SDBQueryStatusConfEvent>();
    // Only db is connected in this test.
    EXPECT_EQ(st.sdbConns, 1);
    ASSERT_EQ(st.fileRd.count, 6u);
    // Counted from zero in the order of the kinds tested above: users, worktops, then devices.
    EXPECT_EQ(st.fileRd.list[2], 2);  // the devices
}

// ---- The file -------------------------------------------------------------------

class SdbFile : public testing::Test {
protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp puts the real name in
        // place of the X letters.
        char pattern[] = "/tmp/qlsim-sdb-XXXXXX";
        // A fatal failure here keeps the test body from running with empty paths.
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
        path_ = dir_ + "/sdb.db";
    }
    // Removing a directory that is already gone is no error, which matters for the test that
    // deletes it itself.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string config() const { return sdbConfig("sdb-file " + path_ + "\n"); }

    std::string dir_, path_;
};

TEST_F(SdbFile, TheDatabaseSurvivesARestart) {
    {
        // The block ends the first run: the connection goes first and then the simulator, so the
        // second start has to rely on the file.
        auto sim = startSim(config());
        ASSERT_TRUE(sim);
        Sdb db(*sim);
        ASSERT_TRUE(db.ready());
        // The file is kept in lines, so a value with a line break and a backslash comes back whole
        // only if both are escaped.
        ASSERT_EQ(db.insert(userFile, {{100, "JOE"}, {101, "two\nlines and \\ a backslash"}}), 0);
        ASSERT_EQ(db.insert(deviceFile, {{300, "201"}, {302, "desk"}}), 0);
        // A removal has to last as well: 201 must not return with the restart.
        ASSERT_EQ(db.remove(deviceFile, {{300, "201"}}), 0);
        ASSERT_EQ(db.insert(deviceFile, {{300, "202"}}), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path_ + ".new"));  // renamed over the old file
    auto sim = startSim(config());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    EXPECT_EQ(db.select(userFile, {}).attributes,
              (AttrPairs{{100, "JOE"}, {101, "two\nlines and \\ a backslash"}}));
    EXPECT_EQ(db.select(deviceFile, {}).attributes, (AttrPairs{{300, "202"}}));
    // Objects belong to their context.
    Sdb elsewhere(*sim, "OU.OTHER");
    ASSERT_TRUE(elsewhere.ready());
    // JOE exists in the default context only, so the same request from another one finds nothing
    // and no error is needed to keep them apart.
    EXPECT_TRUE(elsewhere.select(userFile, {}).attributes.empty());
}

TEST_F(SdbFile, ADamagedFileStopsTheStart) {
    // Three well-formed lines, then one that starts with an unknown letter: the fourth is the one
    // the error must point to.
    std::ofstream(path_) << "QSIM-SDB 1\no 1 OU.TEST\na 100 JOE\nx nonsense\n";
    std::string error;
    // this-> is needed because the local variable hides the fixture's function of the same name.
    const auto config = qlsim::Config::parse(this->config(), error);
    // The configuration itself is valid. The damage is found only when the simulator starts and
    // reads the file.
    ASSERT_TRUE(config) << error;
    // The start is refused as a whole; the simulator does not go on with the part it could read.
    EXPECT_FALSE(qlsim::Simulator::startOnFreeOffset(*config, error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

TEST_F(SdbFile, AFailedSaveIsRefusedAndTakenBack) {
    auto sim = startSim(config());
    ASSERT_TRUE(sim);
    Sdb db(*sim);
    ASSERT_TRUE(db.ready());
    // Saved while the directory still exists, so there is an earlier state to go back to.
    ASSERT_EQ(db.insert(userFile, {{100, "JOE"}}), 0);
    std::filesystem::remove_all(dir_);  // nowhere to write the new file
    // The save belongs to the request: the client hears of the failure in the answer to this very
    // insert.
    EXPECT_EQ(db.insert(userFile, {{100, "ANN"}}), SDBERR_WRITE_FAILED);
    // ANN is gone from memory too, so what clients see does not run ahead of what was last saved.
    EXPECT_EQ(db.select(userFile, {}).attributes, (AttrPairs{{100, "JOE"}}));
}

}  // namespace
}  // namespace simtest
