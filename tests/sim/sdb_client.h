// An administration stream with one open security-database connection:
// sdb requests (class 22) sent raw, their answers and failure codes taken.
#pragma once

#include "oam_client.h"

#include <quillon/sdb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

// Attributes with their texts, as the request records point to them.
class Attrs {
public:
    // Fills the texts first and takes pointers in a second pass. push_back may reallocate texts_
    // and move its strings, and a short text kept inside its string object would then leave an
    // earlier header pointing at freed memory.
    Attrs(std::initializer_list<std::pair<int32_t, std::string>> items) {
        for (const auto& [id, text] : items) texts_.push_back({id, text});
        for (auto& [id, text] : texts_) headers_.push_back({id, text.data()});
    }
    Attrs(const Attrs&) = delete;  // the headers point into this one's texts
    Attrs& operator=(const Attrs&) = delete;
    // Returns the address of a member, so the record lives no longer than this Attrs. In a call
    // such as insert(file, {{500, "A"}}) the temporary lasts until the whole expression ends,
    // which covers sending and the answer.
    SDBAttributeList* list() { return &(attrList_ = {uint32_t(headers_.size()), headers_.data()}); }
    SDBKeyList* keys() { return &(keyList_ = {uint32_t(headers_.size()), headers_.data()}); }

private:
    std::vector<std::pair<int32_t, std::string>> texts_;
    std::vector<SDBAttrHdr> headers_;
    SDBAttributeList attrList_{};
    SDBKeyList keyList_{};
};

// An open stream with one open database connection.
class Sdb {
public:
    // connID stays 0 when the stream does not open or the answer is anything but the open
    // confirmation, so a test asserts ready() before its first request.
    explicit Sdb(qlsim::Simulator& sim, const char* context = "OU.TEST") : stream_(sim) {
        if (!stream_.open()) return;
        SDBOpenConnection open{};
        // Cuts a context that does not fit the field and still ends it with a zero. The comparison
        // with the confirmed context below would then fail the test.
        std::snprintf(open.context, sizeof open.context, "%s", context);
        OamMessage conf;
        if (call(SDBOpenConnection_PDU, &open, conf) == SDBOpenConnConfEvent_PDU) {
            connID = conf.as<SDBOpenConnConfEvent>().connID;
            EXPECT_STREQ(conf.as<SDBOpenConnConfEvent>().context, context);
        }
    }
    bool ready() const { return connID != 0; }

    // Sends a request and answers the type of its answer (0 when none came).
    uint16_t call(uint16_t type, const void* value, OamMessage& out) {
        // The fixed invokeID 31 is enough because one request is outstanding at a time: the answer
        // is taken before call returns. A failed send skips the wait for an answer.
        if (!stream_.send(sdbRequest, ql::asn1::sdb_asn_tbl, type, value, 31) || !stream_.receive(out))
            return 0;
        EXPECT_EQ(out.header.messageClass, sdbConf);
        EXPECT_EQ(out.header.invokeID, 31u);
        return out.header.messageType;
    }
    // The failure code of a refused request, 0 when it was confirmed.
    int32_t failure(uint16_t type, const void* value, int32_t* attrID = nullptr) {
        // A confirmation's type is its request's plus one. Any other answer, or none (0), fails
        // the expectation but still returns 0, so that 0 counts as success only together with a
        // passing expectation. attrID is written on a refusal only.
        OamMessage out;
        const uint16_t got = call(type, value, out);
        if (got != SDBUniversalFailureConfEvent_PDU) {
            EXPECT_EQ(got, type + 1) << "request " << type;
            return 0;
        }
        if (attrID) *attrID = out.as<SDBUniversalFailureConfEvent>().attrID;
        return out.as<SDBUniversalFailureConfEvent>().error;
    }

    int32_t insert(uint32_t fileType, Attrs&& attrs) {
        SDBInsertObject r{connID, fileType, attrs.list()};
        return failure(SDBInsertObject_PDU, &r);
    }
    int32_t modify(uint32_t fileType, Attrs&& keys, Attrs&& attrs) {
        SDBModifyObject r{connID, fileType, keys.keys(), attrs.list()};
        return failure(SDBModifyObject_PDU, &r);
    }
    // The delete record takes its keys as an attribute list, while modify and select take a key
    // list; both point to the same headers.
    int32_t remove(uint32_t fileType, Attrs&& keys) {
        SDBDeleteObject r{connID, fileType, keys.list()};
        return failure(SDBDeleteObject_PDU, &r);
    }

    // One selection answer: its attributes, or the failure code.
    struct Selected {
        int32_t error = 0;
        std::vector<std::pair<int32_t, std::string>> attributes;
        int16_t retrnCnt = 0;
        // Keeps -1 until a confirmation fills it in, so a refused selection can be told from a
        // confirmed one with no attributes.
        int32_t status = -1;
    };
    // An empty `wanted` sends a count of 0, which the class page tests expect to return all
    // attributes of the object. Otherwise the named numbers are asked for.
    Selected select(uint32_t fileType, Attrs&& keys, std::vector<int32_t> wanted = {},
                    int16_t retrnCnt = -1, uint16_t bufSize = 4096) {
        SDBSelectAttrList list{uint32_t(wanted.size()), wanted.data()};
        SDBSelectObject r{connID, fileType, keys.keys(), 2, &list, bufSize, retrnCnt};
        return selected(SDBSelectObject_PDU, &r);
    }
    Selected selected(uint16_t type, const void* request) {
        Selected s;
        OamMessage out;
        const uint16_t got = call(type, request, out);
        if (got == SDBUniversalFailureConfEvent_PDU) {
            s.error = out.as<SDBUniversalFailureConfEvent>().error;
            return s;
        }
        EXPECT_EQ(got, type + 1);
        if (got != type + 1) return s;
        // conf refers into out, which ends with this function, so the attribute texts are copied
        // into strings of their own.
        const auto& conf = out.as<SDBSelectObjectConfEvent>();
        for (uint32_t i = 0; i < conf.attrList->count; ++i)
            s.attributes.push_back({conf.attrList->list[i].attrID, conf.attrList->list[i].attrDesc});
        s.retrnCnt = conf.retrnCnt;
        s.status = conf.status;
        return s;
    }

    OamStream& stream() { return stream_; }
    SDBConnectionID connID = 0;

private:
    OamStream stream_;
};

}  // namespace simtest
