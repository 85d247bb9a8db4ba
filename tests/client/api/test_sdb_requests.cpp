// The security-database request calls against the simulator: each call's
// handle and argument tests, and the record it sends, decoded back from the
// octets the simulator received and compared field by field with the record
// the arguments stand for.
#include <quillon/oam_api.h>
#include <quillon/sdb_api.h>

#include "tests/client/api/admin_fixture.h"

#include "client/asn1/modules.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace admintest;
using ql::asn1::sdb_asn_tbl;

// The casts are needed because the header's text member is a plain char pointer; the literals
// behind it must not be written to.
SDBAttrHdr gAttrs[] = {{300, const_cast<char*>("dev1")}, {302, const_cast<char*>("Lobby phone")}};
// Has another number than the entries of gAttrs, so a key list sent in place of the attribute list
// shows in the printed record.
SDBAttrHdr gKeys[] = {{301, const_cast<char*>("dev1")}};
INTEGER32 gWanted[] = {300, 302};
// The counts are written by hand and must not exceed their arrays, since an encoder going by the
// count would read past the end.
const SDBAttributeList kAttrList{2, gAttrs};
const SDBKeyList kKeyList{1, gKeys};
const SDBSelectAttrList kSelectList{2, gWanted};
const SDBAttrHdr kFilter{302, const_cast<char*>("Lobby*")};

// The arguments of one call; each row takes those it needs.
struct Args {
    // The defaults form a good call for each row: SendsTheRecordOfItsArguments uses them
    // unchanged, and a spoiler starts from them.
    SDBConnectionID connID = 7;
    SDBFileType fileType = deviceFile;
    SDBBufferSize bufSize = 4000;
    // Negative and different from bufSize, so that the two show when exchanged; the calls do not
    // agree on their order.
    SDBReturnedCount retrnCnt = -1;
    // The list pointers lead to constants shared by all cases. A spoiler must replace the pointer
    // and leave the list it points to alone.
    const SDBKeyList* keyList = &kKeyList;
    const SDBAttributeList* attrList = &kAttrList;
    const SDBSelectAttrList* selectList = &kSelectList;
    const SDBAttrHdr* filter = &kFilter;
    const char* context = "SDB.SALES";
    const char* login = "admin";
    const char* file1 = "flat.txt";
    const char* file2 = "simple.txt";
    const char* file3 = "errors.txt";
    const char* comments = "before the upgrade";
};

using Spoiler = std::pair<std::string, std::function<void(Args&)>>;

// One request call. call and expected get the same Args, and expected gives the record as printed
// text, which the tests compare with the print of the octets received.
struct SdbCase {
    const char* name;
    // Used three ways: expected in the header, and as the type under which both the expected
    // record and the received octets are printed.
    uint16_t type;
    std::function<ResultCode(StreamHandle, InvokeID, const Args&)> call;
    std::function<std::string(const Args&)> expected;  // the record, printed
    // Each is expected to bring about badParameter on its own. An argument whose failure gives
    // another result does not belong here, which is why sdbSelectObject lists only its key list.
    std::vector<Spoiler> spoilers;                     // each makes one argument bad
};

// Accepts any record, so nothing ties the type to it; the caller has to pass the number of that
// very record.
template <class Record>
std::string sdbPrinted(uint16_t type, const Record& r) {
    return printed(sdb_asn_tbl, type, &r);
}

// The request records hold plain pointers although the calls take const ones. The records made
// here are only printed, so nothing is written through the result.
template <class T>
T* mut(const T* p) { return const_cast<T*>(p); }

// Lists whose record, elements or attribute text cannot be read.
const SDBAttrHdr kBadText[] = {{300, static_cast<char*>(unreadable())}};
const SDBAttributeList kBadTextList{1, mut(kBadText)};
// A good record with a count of 3 whose element pointer cannot be read.
const SDBAttributeList kBadElements{3, static_cast<SDBAttrHdr*>(unreadable())};
// A count of 2 with no elements at all, which must be refused as well.
const SDBAttributeList kNoElements{2, nullptr};

// Makes the bad variants of one list argument, from the outside in: the pointer, the elements, the
// text of an element. The constants are attribute lists and are cast to List, so this works only
// for lists laid out the same way, a count and a pointer to SDBAttrHdr.
template <class List>
std::vector<Spoiler> listSpoilers(const List* Args::*member, const std::string& name) {
    // The lambdas capture the member pointer by value and can therefore be kept in the table after
    // this function has returned.
    return {
        {name + " null", [=](Args& a) { a.*member = nullptr; }},
        {name + " unreadable", [=](Args& a) { a.*member = static_cast<const List*>(unreadable()); }},
        {name + " elements unreadable",
         [=](Args& a) { a.*member = reinterpret_cast<const List*>(&kBadElements); }},
        {name + " elements missing", [=](Args& a) { a.*member = reinterpret_cast<const List*>(&kNoElements); }},
        {name + " text unreadable", [=](Args& a) { a.*member = reinterpret_cast<const List*>(&kBadTextList); }},
    };
}

// Kept apart from the rows because a bad select list ends in streamError, not badParameter. Its
// elements are INTEGER32, so the lists used by listSpoilers would not fit it.
std::vector<Spoiler> selectListSpoilers() {
    // Static because the last lambda stores its address in Args after this function has returned.
    static const SDBSelectAttrList badElements{2, static_cast<INTEGER32*>(unreadable())};
    return {
        {"selectList null", [](Args& a) { a.selectList = nullptr; }},
        {"selectList unreadable", [](Args& a) { a.selectList = static_cast<const SDBSelectAttrList*>(unreadable()); }},
        {"selectList elements unreadable", [](Args& a) { a.selectList = &badElements; }},
    };
}

// A text as long as its field leaves no room for its NUL. Only the texts
// that have no null case of their own are refused when null.
std::vector<Spoiler> textSpoilers(const char* Args::*member, const std::string& name, size_t field,
                                  bool nullable = false) {
    // Static because the lambdas keep a pointer into it.
    static const std::string longest(512, 'x');
    // Points so far into the string that exactly field characters are left before the NUL: for 49
    // that is offset 512 - 49 = 463. The field must not be larger than 512, or the subtraction
    // would wrap round.
    const char* full = longest.c_str() + (longest.size() - field);  // `field` characters
    std::vector<Spoiler> spoilers = {
        {name + " unreadable", [=](Args& a) { a.*member = static_cast<const char*>(unreadable()); }},
        {name + " fills its field", [=](Args& a) { a.*member = full; }},
    };
    // For a nullable text the null case is just left out; no spoiler claims that null is refused.
    if (!nullable) spoilers.push_back({name + " null", [=](Args& a) { a.*member = nullptr; }});
    return spoilers;
}


std::vector<Spoiler> join(std::initializer_list<std::vector<Spoiler>> parts) {
    // Keeps the order of the parts. BadHandleIsRefusedBeforeAnyArgument applies all spoilers to
    // one Args, so there the last one for each argument is the one that counts.
    std::vector<Spoiler> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

template <size_t N>
void put(char (&field)[N], const char* text) { std::snprintf(field, N, "%s", text); }

// The rows of the calls that take only a connection number: each such
// record is that one field.
SdbCase connectionCase(const char* name, uint16_t type, ResultCode (*call)(StreamHandle, InvokeID, SDBConnectionID)) {
    // The function pointer and the type are captured by value, as connectionCase has returned by
    // the time the row is used.
    return {name, type, [=](StreamHandle h, InvokeID id, const Args& a) { return call(h, id, a.connID); },
            [=](const Args& a) {
                // One record type stands in for all calls of this shape and is printed under the
                // row's own type. That holds as long as their records consist of the connection
                // number alone.
                const SDBCloseConnection r{a.connID};
                return sdbPrinted(type, r);
            },
            {}};
}

// The rows of the changes to the objects a key list selects.
using KeyedCall = ResultCode (*)(StreamHandle, InvokeID, SDBConnectionID, SDBFileType, const SDBKeyList*,
                                 const SDBAttributeList*);
// Record has to declare connID, fileType, keyList and attrList in this order, as designated
// initialisers must follow the order of declaration.
template <class Record>
SdbCase keyedCase(const char* name, uint16_t type, KeyedCall call) {
    return {name, type,
            [=](StreamHandle h, InvokeID id, const Args& a) {
                // The key list comes before the attribute list. Both are lists of SDBAttrHdr, and
                // the defaults differ in length and content, so a swap shows in the print.
                return call(h, id, a.connID, a.fileType, a.keyList, a.attrList);
            },
            [=](const Args& a) {
                return sdbPrinted(type, Record{.connID = a.connID, .fileType = a.fileType, .keyList = mut(a.keyList),
                                               .attrList = mut(a.attrList)});
            },
            join({listSpoilers(&Args::attrList, "attrList"), listSpoilers(&Args::keyList, "keyList")})};
}

// A row whose record is made of texts and perhaps option bits: each text
// is named by the argument it comes from and the field it goes into.
template <class R, size_t N>
struct TextArg {
    // Ties an argument to the record member it should end up in. N, the size of that member, is
    // also the length at which the text must be refused.
    const char* Args::*arg;
    char (R::*field)[N];
    const char* name;
};
// Lets the compiler find R and N from the member pointer, so that a row names only the argument,
// the field and a label.
template <class R, size_t N>
TextArg<R, N> arg(const char* Args::*from, char (R::*into)[N], const char* name) { return {from, into, name}; }

// Builds the expected record and the spoilers from the same list of texts, so the limit tested
// cannot drift from the size of the field. The option bits are given twice, once inside call and
// once as options, and the two must agree.
template <class R, size_t... N>
SdbCase textCase(const char* name, uint16_t type, std::function<ResultCode(StreamHandle, InvokeID, const Args&)> call,
                 uint8_t options, TextArg<R, N>... texts) {
    auto expected = [=](const Args& a) {
        // Zeroed first, so members that no text fills have a known value in the print.
        R r{};
        (put(r.*texts.field, a.*texts.arg), ...);
        // Records without option bits have no such member and would not compile without this test;
        // for them the value passed in, 0 in the rows here, is dropped.
        if constexpr (requires { r.options; }) r.options = options;
        return sdbPrinted(type, r);
    };
    // One set of spoilers per text. None is marked nullable, so a null text is expected to be
    // refused in each of these rows.
    return {name, type, std::move(call), expected, join({textSpoilers(texts.arg, texts.name, N)...})};
}

// The rows of three files, option bits and a context; the second file's
// field has its own name.
using FilesCall = ResultCode (*)(StreamHandle, InvokeID, const char*, const char*, const char*, uint8_t,
                                 const char*);
// The second field is passed in as a member pointer because it is finalFile in one record and
// simpleFile in the other. The other three names must exist in R.
template <class R>
SdbCase filesInContextCase(const char* name, uint16_t type, FilesCall call, uint8_t options,
                           char (R::*second)[sizeof(SDBFileName)], const char* secondName) {
    // Here options reaches both the call and the expected record from one parameter, so they
    // cannot disagree.
    return textCase(
        name, type,
        [=](StreamHandle h, InvokeID id, const Args& a) { return call(h, id, a.file1, a.file2, a.file3, options, a.context); },
        options, arg(&Args::file1, &R::flatFile, "flatFile"), arg(&Args::file2, second, secondName),
        arg(&Args::file3, &R::errorFile, "errorFile"), arg(&Args::context, &R::context, "context"));
}

// Built on first use and shared by the tests, which walk through it in this order. A new call
// needs its row here to be covered by the tests of handles, arguments, records and identifiers.
const std::vector<SdbCase>& sdbCases() {
    static const std::vector<SdbCase> cases = {
        {"sdbOpenConnection", SDBOpenConnection_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) { return sdbOpenConnection(h, id, a.context, a.login); },
         [](const Args& a) {
             // Written out and not made by textCase, because both texts may be null and the limits
             // are stated in the spoilers below: a login of 49 characters is refused, so 48 is the
             // longest that fits.
             SDBOpenConnection r{};
             put(r.context, a.context);
             put(r.login, a.login);
             return sdbPrinted(SDBOpenConnection_PDU, r);
         },
         join({textSpoilers(&Args::context, "context", 512, true), textSpoilers(&Args::login, "login", 49, true)})},
        connectionCase("sdbCloseConnection", SDBCloseConnection_PDU, sdbCloseConnection),
        {"sdbInsertObject", SDBInsertObject_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) { return sdbInsertObject(h, id, a.connID, a.fileType, a.attrList); },
         [](const Args& a) {
             // Only the attribute list is a pointer here, so it is the only argument with
             // spoilers.
             return sdbPrinted(SDBInsertObject_PDU,
                               SDBInsertObject{.connID = a.connID, .fileType = a.fileType, .attrList = mut(a.attrList)});
         },
         listSpoilers(&Args::attrList, "attrList")},
        keyedCase<SDBInsertAttribute>("sdbInsertAttribute", SDBInsertAttribute_PDU, sdbInsertAttribute),
        {"sdbDeleteObject", SDBDeleteObject_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) { return sdbDeleteObject(h, id, a.connID, a.fileType, a.keyList); },
         [](const Args& a) {
             // The record declares its key list as an attribute list, hence the cast; it relies on
             // both list types having the same layout.
             return sdbPrinted(SDBDeleteObject_PDU,
                               SDBDeleteObject{.connID = a.connID, .fileType = a.fileType,
                                               .keyList = reinterpret_cast<SDBAttributeList*>(mut(a.keyList))});
         },
         listSpoilers(&Args::keyList, "keyList")},
        keyedCase<SDBDeleteAttribute>("sdbDeleteAttribute", SDBDeleteAttribute_PDU, sdbDeleteAttribute),
        {"sdbSelectObject", SDBSelectObject_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) {
             // The 2 is fixed and not part of Args, and has to match the opcode in the record
             // below. The call takes the count before the size, while the record has them the
             // other way round.
             return sdbSelectObject(h, id, a.connID, a.fileType, 2, a.keyList, a.selectList, a.retrnCnt, a.bufSize);
         },
         [](const Args& a) {
             return sdbPrinted(SDBSelectObject_PDU,
                               SDBSelectObject{.connID = a.connID, .fileType = a.fileType, .keyList = mut(a.keyList),
                                               .opcode = 2, .attrList = mut(a.selectList), .bufSize = a.bufSize,
                                               .retrnCnt = a.retrnCnt});
         },
         listSpoilers(&Args::keyList, "keyList")},
        connectionCase("sdbOpenCursor", SDBOpenCursor_PDU, sdbOpenCursor),
        {"sdbFetchCursor", SDBFetchCursor_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) { return sdbFetchCursor(h, id, a.connID, a.retrnCnt, a.bufSize); },
         [](const Args& a) {
             // Named members guard against the same difference in order: the call takes retrnCnt
             // first, the record bufSize.
             return sdbPrinted(SDBFetchCursor_PDU,
                               SDBFetchCursor{.connID = a.connID, .bufSize = a.bufSize, .retrnCnt = a.retrnCnt});
         },
         {}},
        connectionCase("sdbCloseCursor", SDBCloseCursor_PDU, sdbCloseCursor),
        keyedCase<SDBModifyObject>("sdbModifyObject", SDBModifyObject_PDU, sdbModifyObject),
        connectionCase("sdbStartTrans", SDBStartTrans_PDU, sdbStartTrans),
        connectionCase("sdbCommitTrans", SDBCommitTrans_PDU, sdbCommitTrans),
        connectionCase("sdbRollbackTrans", SDBRollbackTrans_PDU, sdbRollbackTrans),
        textCase("sdbBackupDataBase", SDBBackupDataBase_PDU,
                 [](StreamHandle h, InvokeID id, const Args& a) { return sdbBackupDataBase(h, id, a.file1, a.comments); },
                 0, arg(&Args::file1, &SDBBackupDataBase::fileNm, "fileNm"),
                 arg(&Args::comments, &SDBBackupDataBase::comments, "comments")),
        textCase("sdbUpdateDataBase", SDBUpdateDataBase_PDU,
                 [](StreamHandle h, InvokeID id, const Args& a) {
                     // The option bits must equal the 0x88 given to textCase below, which goes
                     // into the expected record.
                     return sdbUpdateDataBase(h, id, a.file1, a.file2, a.file3, 0x88);
                 },
                 0x88, arg(&Args::file1, &SDBUpdateDataBase::flatFile, "flatFile"),
                 arg(&Args::file2, &SDBUpdateDataBase::simpleFile, "simpleFile"),
                 arg(&Args::file3, &SDBUpdateDataBase::errorFile, "errorFile")),
        textCase("sdbCreateTemplate", SDBCreateTemplate_PDU,
                 [](StreamHandle h, InvokeID id, const Args& a) { return sdbCreateTemplate(h, id, a.file1, a.file2); },
                 0, arg(&Args::file1, &SDBCreateTemplate::flatFile, "flatFile"),
                 arg(&Args::file2, &SDBCreateTemplate::simpleFile, "simpleFile")),
        {"sdbQueryVersions", SDBQueryVersions_PDU,
         [](StreamHandle h, InvokeID id, const Args&) { return sdbQueryVersions(h, id); },
         [](const Args&) { return sdbPrinted(SDBQueryVersions_PDU, SDBQueryVersions{}); }, {}},
        {"sdbQueryFiles", SDBQueryFiles_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) { return sdbQueryFiles(h, id, a.bufSize); },
         [](const Args& a) { return sdbPrinted(SDBQueryFiles_PDU, SDBQueryFiles{a.bufSize}); }, {}},
        {"sdbQueryAttributes", SDBQueryAttributes_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) {
             // Here the size comes before the count, unlike in sdbFetchCursor and sdbSelectObject.
             return sdbQueryAttributes(h, id, a.fileType, a.bufSize, a.retrnCnt);
         },
         [](const Args& a) {
             return sdbPrinted(SDBQueryAttributes_PDU, SDBQueryAttributes{.fileType = a.fileType, .bufSize = a.bufSize,
                                                                          .retrnCnt = a.retrnCnt});
         },
         {}},
        {"sdbSelectKey", SDBSelectKey_PDU,
         [](StreamHandle h, InvokeID id, const Args& a) {
             // The key 301 is fixed in the row and has to be the same in the expected record.
             return sdbSelectKey(h, id, a.connID, a.fileType, 301, a.filter, a.bufSize);
         },
         [](const Args& a) {
             // The filter is held in the record by value, so expected reads through a.filter and
             // can only be called with a good one.
             return sdbPrinted(SDBSelectKey_PDU, SDBSelectKey{.connID = a.connID, .fileType = a.fileType, .key = 301,
                                                              .filter = *a.filter, .bufSize = a.bufSize});
         },
         {{"filter unreadable", [](Args& a) { a.filter = static_cast<const SDBAttrHdr*>(unreadable()); }},
          {"filter text unreadable", [](Args& a) { a.filter = kBadText; }}}},
        filesInContextCase("sdbConvertDataBase", SDBConvertDataBase_PDU, sdbConvertDataBase, 0x40,
                           &SDBConvertDataBase::finalFile, "finalFile"),
        textCase("sdbBackupPdsDataBase", SDBBackupPdsDataBase_PDU,
                 [](StreamHandle h, InvokeID id, const Args& a) {
                     // Comments come before the context, and their texts differ, so the print
                     // shows an exchange.
                     return sdbBackupPdsDataBase(h, id, a.file1, a.comments, a.context);
                 },
                 0, arg(&Args::file1, &SDBBackupPdsDataBase::fileNm, "fileNm"),
                 arg(&Args::comments, &SDBBackupPdsDataBase::comments, "comments"),
                 arg(&Args::context, &SDBBackupPdsDataBase::context, "context")),
        filesInContextCase("sdbUpdatePdsDataBase", SDBUpdatePdsDataBase_PDU, sdbUpdatePdsDataBase, 0xF8,
                           &SDBUpdatePdsDataBase::simpleFile, "simpleFile"),
    };
    return cases;
}

using SdbRequestTest = AdminTest;

// Every call: a bad handle wins over bad arguments and sends nothing.
TEST_F(SdbRequestTest, BadHandleIsRefusedBeforeAnyArgument) {
    for (const SdbCase& c : sdbCases()) {
        Args spoilt;
        // All spoilers go into the same Args, so whichever argument a call looked at first would
        // be bad.
        for (const auto& s : c.spoilers) s.second(spoilt);
        EXPECT_EQ(c.call(kNoStream, 1, spoilt), badHandle) << c.name;
        // With good arguments the handle 0 is the sole reason for a refusal.
        EXPECT_EQ(c.call(0, 1, Args{}), badHandle) << c.name;
    }
    // Checked once after the loop, so a failure tells that something was sent but not by which
    // call.
    EXPECT_TRUE(sent().empty());
}

// Every bad argument on its own is refused with badParameter, and nothing
// goes out.
TEST_F(SdbRequestTest, EachBadArgumentIsRefused) {
    for (const SdbCase& c : sdbCases())
        for (const auto& [what, spoil] : c.spoilers) {
            // A fresh set for each spoiler; left over damage from the one before would hide an
            // argument that is not tested.
            Args a;
            spoil(a);
            EXPECT_EQ(c.call(stream, 1, a), badParameter) << c.name << ": " << what;
        }
    EXPECT_TRUE(sent().empty());
}

// Good arguments: one message of class 22 whose type is the row's and whose
// PDU decodes to the record the arguments stand for, numbered by the library.
TEST_F(SdbRequestTest, SendsTheRecordOfItsArguments) {
    for (const SdbCase& c : sdbCases()) {
        const Args a;
        // The 99 is not meant to be used on this stream: the library returns a positive number of
        // its own, and the header is compared with that result below.
        const ResultCode id = c.call(stream, 99, a);
        ASSERT_GT(id, 0) << c.name;
        // Takes the message of this call before the next one is made, so message and row stay
        // paired.
        const qlsim::ReceivedMessage m = sentOne();
        EXPECT_EQ(m.header.messageClass, sdbRequest) << c.name;
        EXPECT_EQ(m.header.messageType, c.type) << c.name;
        EXPECT_EQ(m.header.invokeID, static_cast<uint32_t>(id)) << c.name;
        EXPECT_EQ(m.header.privateLength, 0) << c.name;
        // Comparing printed text makes a failure show the differing field and its value.
        EXPECT_EQ(printedOctets(sdb_asn_tbl, c.type, m.pdu), c.expected(a)) << c.name;
    }
}

// Connection numbers and answer sizes use all 16 bits: each goes out as the
// INTEGER16 of the same bits, which the decoder reads back unsigned.
TEST_F(SdbRequestTest, SixteenBitValuesAboveTheSignedRangeAreSent) {
    for (const SdbCase& c : sdbCases()) {
        Args a;
        // Read as signed 16-bit values these are 40000 - 65536 = -25536 and 65535 - 65536 = -1.
        // Rows that take neither argument simply send their usual record again.
        a.connID = 40000;
        a.bufSize = 65535;
        ASSERT_GT(c.call(stream, 1, a), 0) << c.name;
        EXPECT_EQ(printedOctets(sdb_asn_tbl, c.type, sentOne().pdu), c.expected(a)) << c.name;
    }
    ASSERT_GT(sdbCloseConnection(stream, 1, 40000), 0);
    const std::vector<uint8_t> closing = sentOne().pdu;
    // An INTEGER of two octets: 0x9C40 is 156 * 256 + 64 = 40000. As a positive number it would
    // need a leading zero octet and a length of 3, so finding these four octets shows that the 16
    // bits went out as they are.
    const std::vector<uint8_t> connection{0x02, 0x02, 0x9C, 0x40};
    EXPECT_NE(std::search(closing.begin(), closing.end(), connection.begin(), connection.end()), closing.end());
}

// The list of attributes a selection asks for is no argument test: one that
// cannot be read fails as its encoding does, and nothing reads it.
TEST_F(SdbRequestTest, SelectionOfAnUnreadableAttributeListFailsWithStreamError) {
    for (const auto& [what, spoil] : selectListSpoilers()) {
        Args a;
        spoil(a);
        // The key list is good here, so the call gets past its argument tests and fails on the
        // select list.
        EXPECT_EQ(sdbSelectObject(stream, 1, a.connID, a.fileType, 2, a.keyList, a.selectList, a.retrnCnt, a.bufSize),
                  streamError)
            << what;
        // A bad key list is still an argument failure and is tested first.
        EXPECT_EQ(sdbSelectObject(stream, 1, a.connID, a.fileType, 2, nullptr, a.selectList, a.retrnCnt, a.bufSize),
                  badParameter)
            << what;
    }
    // Neither the failed encodings nor the refused key lists may leave a message behind.
    EXPECT_TRUE(sent().empty());
}

// On a callerAssigned stream the header carries the caller's identifier and
// the call returns 0.
TEST_F(SdbRequestTest, CallerAssignedStreamSendsTheCallersInvokeID) {
    const StreamHandle own = openCallerAssigned();
    // Raised before each call, so the rows use 501 upwards and stay below the 601 to 603 used
    // further down.
    InvokeID id = 500;
    for (const SdbCase& c : sdbCases()) {
        EXPECT_EQ(c.call(own, ++id, Args{}), 0) << c.name;
        // Reads from the stream opened here and not from the fixture's default one.
        EXPECT_EQ(sentOne(own).header.invokeID, id) << c.name;
    }
    // A single zero octet for the two calls that take a pointer to their data; the test looks only
    // at the identifier they send.
    const unsigned char null = 0;
    const uint8_t octets[] = {9};
    EXPECT_EQ(qOamRequest(own, 601, 7, &null), 0);
    EXPECT_EQ(sentOne(own).header.invokeID, 601u);
    EXPECT_EQ(cOamRequest(own, 602, 1, &null), 0);
    EXPECT_EQ(sentOne(own).header.invokeID, 602u);
    // The driver request takes its octets with a length, here 1, and must treat the identifier in
    // the same way.
    EXPECT_EQ(qsrvDriverRequest(own, 603, octets, 1), 0);
    EXPECT_EQ(sentOne(own).header.invokeID, 603u);
    // This test opened the stream itself and ends it here.
    acsAbortStream(own, nullptr);
}

// The requests the module has no message for: badHandle on a bad handle,
// streamError on an open stream, and never anything on the wire.
TEST_F(SdbRequestTest, RequestsWithoutAMessageFailWithStreamError) {
    // Each lambda fixes good-looking arguments and leaves only the handle open, so that the same
    // call can be made on a bad and on an open stream.
    const std::pair<const char*, std::function<ResultCode(StreamHandle)>> calls[] = {
        {"sdbSetSdbLogOptions", [](StreamHandle h) { return sdbSetSdbLogOptions(h, 1, 1, nullptr, 100); }},
        {"sdbGetSdbLogOptions", [](StreamHandle h) { return sdbGetSdbLogOptions(h, 1); }},
        {"sdbGetConnections", [](StreamHandle h) { return sdbGetConnections(h, 1); }},
        {"sdbGetAboutInfo", [](StreamHandle h) { return sdbGetAboutInfo(h, 1); }},
        {"sdbGetAdminInfo", [](StreamHandle h) { return sdbGetAdminInfo(h, 1); }},
        {"sdbSetAdminInfo", [](StreamHandle h) { return sdbSetAdminInfo(h, 1, 1, 2); }},
        {"sdbGetTcpInfo", [](StreamHandle h) { return sdbGetTcpInfo(h, 1); }},
        {"sdbSetTcpInfo", [](StreamHandle h) { return sdbSetTcpInfo(h, 1, 5000); }},
    };
    for (const auto& [name, call] : calls) {
        // The handle is still tested first, so callers can tell a bad stream from a request that
        // cannot be sent.
        EXPECT_EQ(call(kNoStream), badHandle) << name;
        EXPECT_EQ(call(stream), streamError) << name;
    }
    EXPECT_TRUE(sent().empty());
}

}  // namespace
