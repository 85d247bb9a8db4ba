// The pieces of the SDB object pages' shape that need no window: reading a
// record in parts (the loop and the text bounds a hostile answer meets),
// the object name's split, and the flags that keep what was stored.
#include "admin/pages/sdb_page.h"
#include "admin/pages/sdb_record.h"
#include "admin/pages/worktop_page.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace qladmin;

// One reply: its values, status and continuation value.
struct Part {
    // Owns the text. readParts hands the reader pointers into these strings, so a Part has to
    // outlive the take() that reads it.
    std::vector<std::pair<SDBAttributeID, std::string>> values;
    // Here 1 makes the reader ask again and 0 marks the last reply.
    int status = 0;
    // Travels in retrnCnt. It is compared with reader.next() only after a reply that asks for
    // another.
    int next = 0;
};

// fields holds what the sink accepted before the end, so a failed read can still leave values in
// it.
struct ReadOutcome {
    SdbPartReader::Step last;
    int parts;  // replies taken
    int error;
    SDBAttributeID attribute;
    std::map<SDBAttributeID, std::string> fields;
};

// Feeds `parts` as the Qserver would answer them, for as long as the reader
// asks again; a sink that keeps the last value of each attribute and
// refuses values of attribute 999.
ReadOutcome readParts(const std::vector<Part>& parts) {
    // Starting as failed keeps an empty list of parts from looking like a finished read.
    ReadOutcome out{SdbPartReader::failed, 0, 0, 0, {}};
    // Returning false from the sink is how a field refuses a value; the reader then fails and
    // attribute() names the refused id.
    SdbPartReader reader([&](SDBAttributeID id, std::string_view v) {
        if (id == 999) return false;
        out.fields[id] = std::string(v);
        return true;
    });
    for (const Part& p : parts) {
        std::vector<SDBAttrHdr> hdrs;
        // The header wants a plain char pointer, hence the cast. The loop binds by reference so
        // that c_str() points into the part itself and not into a copy that is gone after the
        // iteration.
        for (const auto& [id, text] : p.values) hdrs.push_back({id, const_cast<char*>(text.c_str())});
        SDBAttributeList list{uint32_t(hdrs.size()), hdrs.data()};
        SDBSelectObjectConfEvent conf{};
        conf.attrList = &list;
        conf.status = SDBRetrievalStatus(p.status);
        conf.retrnCnt = SDBReturnedCount(p.next);
        ++out.parts;
        // One reader serves all parts, because it has to remember the continuation values of
        // earlier replies to notice a repeat.
        out.last = reader.take(conf);
        // The reply that ended the read is already counted, and the parts behind it stay
        // untouched. Tests can therefore tell from the count where the reader stopped.
        if (out.last != SdbPartReader::again) break;
        EXPECT_EQ(reader.next(), p.next);
    }
    out.error = reader.error();
    out.attribute = reader.attribute();
    return out;
}

// Attribute 301 arrives as PHONE and again as FAX two replies later in the sequence's middle part,
// so FAX stays; 303 comes only in the first part and survives to the end.
TEST(SdbPartReader, PartsAreTakenUntilTheLastAndALaterValueWins) {
    const auto r = readParts({{{{301, "PHONE"}, {303, "desk"}}, 1, 3}, {{{301, "FAX"}}, 1, 9}, {{{302, "pbx"}}, 0, 0}});
    EXPECT_EQ(r.last, SdbPartReader::done);
    EXPECT_EQ(r.parts, 3);
    EXPECT_EQ(r.fields, (std::map<SDBAttributeID, std::string>{{301, "FAX"}, {302, "pbx"}, {303, "desk"}}));
}

// The starting value -1 counts as already asked for, so a first reply that returns it fails at
// once. In the cycle 1, 2, 3, 1 the first three values are new and the fourth reply fails, which
// gives 4 parts taken. The closing status 0 part in each case is there to show that it is not
// reached.
TEST(SdbPartReader, AnAnswerThatLeadsBackToAValueAlreadyAskedForEndsTheRead) {
    struct Case {
        const char* what;
        std::vector<Part> parts;
        int partsTaken;
    };
    const Case cases[] = {
        {"the starting value again", {{{}, 1, -1}, {{}, 0, 0}}, 1},
        {"the same value twice", {{{}, 1, 4}, {{}, 1, 4}, {{}, 0, 0}}, 2},
        {"a cycle of three", {{{}, 1, 1}, {{}, 1, 2}, {{}, 1, 3}, {{}, 1, 1}, {{}, 0, 0}}, 4},
    };
    for (const Case& c : cases) {
        const auto r = readParts(c.parts);
        EXPECT_EQ(r.last, SdbPartReader::failed) << c.what;
        EXPECT_EQ(r.parts, c.partsTaken) << c.what;
        EXPECT_EQ(r.error, SDBERR_INVALID_RETURN_COUNT) << c.what;
    }
    // Every continuation value once is as long as a database can answer.
    std::vector<Part> longest;
    // The values 0 to 32767 each appear once, so a reader that capped the number of replies below
    // that, instead of looking for repeats, would fail here.
    for (int v = 0; v < 32768; ++v) longest.push_back({{}, 1, v});
    longest.push_back({{}, 0, 0});
    EXPECT_EQ(readParts(longest).last, SdbPartReader::done);
}

// The limit is inclusive: a text of exactly kSdbTextLimit characters is stored, and one character
// more ends the read. The attribute is reported as 303 although 301 came first in the same reply,
// so it names the value that failed.
TEST(SdbPartReader, AValueThatDoesNotFitItsFieldEndsTheReadNamingItsAttribute) {
    const std::string longest(kSdbTextLimit, 'x');
    EXPECT_EQ(readParts({{{{303, longest}}, 0, 0}}).fields.at(303), longest);

    const auto tooLong = readParts({{{{301, "PHONE"}, {303, longest + "y"}}, 0, 0}});
    EXPECT_EQ(tooLong.last, SdbPartReader::failed);
    EXPECT_EQ(tooLong.error, SDBERR_DATA_TOO_LARGE);
    EXPECT_EQ(tooLong.attribute, 303);

    const auto refused = readParts({{{{999, "abc"}}, 0, 0}});
    EXPECT_EQ(refused.last, SdbPartReader::failed);
    EXPECT_EQ(refused.attribute, 999);
}

// The sink accepts nothing but empty text, so done for the second reply shows that a null value
// reached it as an empty view or not at all. The zeroed status makes both replies the last of
// their read.
TEST(SdbPartReader, AReplyWithoutAListOrAValueIsTakenAsEmpty) {
    SdbPartReader reader([](SDBAttributeID, std::string_view v) { return v.empty(); });
    SDBSelectObjectConfEvent noList{};
    EXPECT_EQ(reader.take(noList), SdbPartReader::done);
    SDBAttrHdr hdr{301, nullptr};
    SDBAttributeList list{1, &hdr};
    SDBSelectObjectConfEvent noValue{};
    noValue.attrList = &list;
    EXPECT_EQ(reader.take(noValue), SdbPartReader::done);
}

// In each row only the first string is the input; the second pair is the expected key and
// remainder. A name without a dot has no key and comes back whole as the remainder, while a
// leading dot is dropped, so both give an empty key.
TEST(SdbObjectName, TheKeyIsThePartBeforeTheFirstDot) {
    const std::pair<std::string, std::string> cases[][2] = {
        {{"dev1.SDB.SALES", ""}, {"dev1", "SDB.SALES"}},
        {{"SDB.SALES", ""}, {"SDB", "SALES"}},
        {{"nodot", ""}, {"", "nodot"}},
        {{".SDB", ""}, {"", "SDB"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitObjectName(c[0].first), c[1]) << c[0].first;
}

// value() gives back the loaded text as long as the box stands as it opened, so "true" stays lower
// case and "yes" is not turned into FALSE. Only a changed box writes the fixed words: "True"
// clicked becomes FALSE, and an empty text clicked becomes TRUE.
TEST(SdbFlag, ATrueOfAnyCaseOpensTickedAndAnUntouchedBoxKeepsTheStoredText) {
    struct Case {
        const char* stored;
        int ticked;      // at opening
        int clicked;     // the box toggled
        const char* written;
    };
    const Case cases[] = {
        {"TRUE", 1, 0, "TRUE"},  {"true", 1, 0, "true"}, {"True", 1, 1, "FALSE"},
        {"FALSE", 0, 0, "FALSE"}, {"false", 0, 1, "TRUE"}, {"", 0, 0, ""},
        {"", 0, 1, "TRUE"},      {"yes", 0, 0, "yes"},   {"TRUEX", 0, 0, "TRUEX"},
    };
    for (const Case& c : cases) {
        SdbFlag flag;
        flag.load(c.stored);
        EXPECT_EQ(flag.checked, c.ticked) << c.stored;
        if (c.clicked) flag.checked = !flag.checked;
        EXPECT_EQ(flag.value(), c.written) << c.stored << (c.clicked ? " clicked" : "");
    }
}

// Both colons and a node between them are needed for a split. "ABC::ffff" keeps the network ABC
// but drops the socket, because its node is empty. An empty stored text counts as split, with all
// three parts empty.
TEST(LanAddress, AStoredAddressSplitsAtItsFirstTwoColons) {
    struct Case {
        const char* stored;
        const char* network;
        const char* node;
        const char* socket;
        bool split;
    };
    const Case cases[] = {
        {"00001a2b:0000000000c3:ffff", "00001a2b", "0000000000c3", "ffff", true},
        {"1a2b:c3:4000", "1a2b", "c3", "4000", true},
        {"", "", "", "", true},
        {"ABC:DEF", "ABC", "", "", false},
        {":DEF:ffff", "", "", "", false},
        {"ABC::ffff", "ABC", "", "", false},
        {"nocolon", "", "", "", false},
    };
    for (const Case& c : cases) {
        const LanAddress a = LanAddress::parse(c.stored);
        EXPECT_EQ(a.network, c.network) << c.stored;
        EXPECT_EQ(a.node, c.node) << c.stored;
        EXPECT_EQ(a.socket, c.socket) << c.stored;
        EXPECT_EQ(a.split, c.split) << c.stored;
    }
}

// The network is filled with zeros to 8 digits and the node to 12, so "1a2b" becomes "00001a2b".
// An empty socket becomes ffff. With both network and node empty the result is empty, even when a
// socket such as 4000 is given.
TEST(LanAddress, NetworkAndNodeArePaddedAndTheSocketKept) {
    const std::pair<LanAddress, const char*> cases[] = {
        {{"1a2b", "", "", true}, "00001a2b:000000000000:ffff"},
        {{"", "c3", "", true}, "00000000:0000000000c3:ffff"},
        {{"1a2b", "c3", "4000", true}, "00001a2b:0000000000c3:4000"},
        {{"12345678", "123456789abc", "", true}, "12345678:123456789abc:ffff"},
        {{"", "", "4000", true}, ""},
    };
    for (const auto& [address, composed] : cases) EXPECT_EQ(address.compose(), composed) << composed;
}

}  // namespace
