// Values of any module type built from its descriptor, and field-by-field
// comparison, so that a module's every PDU can be round-tripped without
// writing a value by hand for each.
#pragma once

#include "client/asn1/schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ql::asn1::test {

// Makes values in which every field holds a value of its own form that the
// codec must carry unchanged: numbers of varying width and sign, enumerations
// inside their range, texts of full and partial length, lists filled up to
// their bound, BIT STRINGs with only their transmitted bits set. The builder
// owns the records and all data they point to.
class ValueBuilder {
public:
    const uint8_t* make(const Type& t);

private:
    uint8_t* allocate(size_t size);
    void fill(const Type& t, uint8_t* dst);
    void fillRecord(const Type& t, uint8_t* dst);
    void fillList(const Type& elem, uint8_t* first, uint32_t count);
    void fillText(char* dst, size_t length);
    uint32_t next();

    std::vector<std::unique_ptr<uint64_t[]>> blocks_;
    uint32_t state_ = 0x2545F491u;
    bool fullText_ = true;
};

// Empty when `a` and `b` hold the same value of `t`, otherwise the path of
// the first field that differs (e.g. "connList.list[1].party.deviceID").
std::string firstDifference(const Type& t, const uint8_t* a, const uint8_t* b);

// Empty when every pointer of the value at `value` points into [lo, hi) at
// an offset aligned for its data, otherwise the path of the first one that
// does not.
std::string firstStrayPointer(const Type& t, const uint8_t* value, const uint8_t* lo,
                              const uint8_t* hi);

}  // namespace ql::asn1::test
