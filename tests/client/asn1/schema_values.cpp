/*
 * Builds sample values from a type descriptor and inspects such values afterwards, in each case by
 * walking the descriptor recursively. ValueBuilder fills a zeroed block and hangs further blocks
 * of its own behind the pointers in it. differ() walks two values in step, and stray() walks one
 * to see that its pointers stay inside a given range; both return the path of the first problem,
 * or an empty string if there is none. The three walks must agree on how offsets, counts and
 * bounds are read, so a new Kind has to be considered in each.
 */
#include "schema_values.h"

#include <algorithm>
#include <cstring>

namespace ql::asn1::test {
namespace {

// Copying through memcpy lets a field be read from raw bytes without breaking the alignment or
// aliasing rules; put() does the same for writing.
template <class T>
T get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The count sits at the very start of the value and takes four or two bytes, as countSize says.
uint32_t count(const Type& t, const uint8_t* p) {
    return t.countSize == 4 ? get<uint32_t>(p) : get<uint16_t>(p);
}
void putCount(const Type& t, uint8_t* p, uint32_t n) {
    if (t.countSize == 4)
        put<uint32_t>(p, n);
    else
        put<uint16_t>(p, static_cast<uint16_t>(n));
}

// Numbers, enumerations and bit words, widened to 64 bits for comparing.
int64_t scalar(const Type& t, const uint8_t* p) {
    switch (t.size) {
    case 1: return get<uint8_t>(p);
    // A Uint16 is read as signed here too. 65535 turns into -1, but it does so on both sides, so
    // the comparison still holds.
    case 2: return t.kind == Kind::Bits ? get<uint16_t>(p) : get<int16_t>(p);
    default: return t.kind == Kind::Bits ? get<uint32_t>(p) : get<int32_t>(p);
    }
}

// Where the elements of a list lie, or null when it has none.
const uint8_t* listData(const Type& t, const uint8_t* v) {
    return t.kind == Kind::SeqOf ? v + t.dataOffset : get<const uint8_t*>(v + t.dataOffset);
}

std::string indexed(const std::string& path, uint32_t i) {
    return path + ".list[" + std::to_string(i) + "]";
}

std::string join(const std::string& path, const char* name) {
    return path.empty() ? name : path + "." + name;
}

// Returns the path to the first difference in descriptor order, such as "a.list[2].b", with a star
// in front for each pointer followed.
std::string differ(const Type& t, const uint8_t* a, const uint8_t* b, const std::string& path) {
    const std::string here = path.empty() ? "value" : path;
    switch (t.kind) {
    case Kind::Int16:
    case Kind::Uint16:
    case Kind::Int32:
    case Kind::Enum:
    case Kind::Bits:
        return scalar(t, a) == scalar(t, b) ? "" : here;
    case Kind::Bool:
        // Any nonzero byte counts as true, so 1 and 0xFF are equal.
        return (*a != 0) == (*b != 0) ? "" : here;
    case Kind::Nil:
        return "";
    case Kind::Text:
        // Comparison ends at the NUL, so leftover bytes behind a shorter text do not matter.
        return std::strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), t.bound) == 0 ? "" : here;
    case Kind::TextPtr: {
        const char* sa = get<const char*>(a);
        const char* sb = get<const char*>(b);
        // A null pointer and an empty text count as the same value.
        return std::strcmp(sa ? sa : "", sb ? sb : "") == 0 ? "" : here;
    }
    case Kind::Octets:
    case Kind::OctetsPtr: {
        const uint32_t n = count(t, a);
        // Lengths are settled first, so the comparison below never reads past the shorter value.
        if (n != count(t, b)) return here + ".length";
        const uint8_t* pa = t.kind == Kind::Octets ? a + t.dataOffset : get<const uint8_t*>(a + t.dataOffset);
        const uint8_t* pb = t.kind == Kind::Octets ? b + t.dataOffset : get<const uint8_t*>(b + t.dataOffset);
        // Empty values are equal whatever their pointers hold, and memcmp must not be handed a
        // null one.
        return n == 0 || std::memcmp(pa, pb, n) == 0 ? "" : here;
    }
    case Kind::SeqOf:
    case Kind::SeqOfPtr: {
        const uint32_t n = count(t, a);
        if (n != count(t, b)) return here + ".count";
        const uint8_t* la = listData(t, a);
        const uint8_t* lb = listData(t, b);
        for (uint32_t i = 0; i < n; ++i) {
            std::string d = differ(*t.elem, la + i * t.elem->size, lb + i * t.elem->size, indexed(here, i));
            if (!d.empty()) return d;
        }
        return "";
    }
    case Kind::Ptr:
        return differ(*t.elem, get<const uint8_t*>(a), get<const uint8_t*>(b), "*" + here);
    case Kind::Record:
        for (uint16_t i = 0; i < t.fieldCount; ++i) {
            const Field& f = t.fields[i];
            // Passes `path` and not `here`, so a top-level field reads "a" and not "value.a".
            std::string d = differ(*f.type, a + f.offset, b + f.offset, join(path, f.name));
            if (!d.empty()) return d;
        }
        return "";
    }
    // A kind without a case above is reported as different instead of passing unnoticed.
    return here;
}

struct Range {
    const uint8_t* lo;
    const uint8_t* hi;
    // Compares the size with the space left instead of computing p + size, which could overflow.
    // With 8 bytes left before hi, a size of 8 fits and 9 does not.
    bool holds(const uint8_t* p, size_t size, uint32_t align) const {
        return p >= lo && p <= hi && size <= static_cast<size_t>(hi - p) &&
               reinterpret_cast<uintptr_t>(p) % align == 0;
    }
};

std::string stray(const Type& t, const uint8_t* v, const Range& r, const std::string& path) {
    const std::string here = path.empty() ? "value" : path;
    switch (t.kind) {
    case Kind::TextPtr: {
        const char* s = get<const char*>(v);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
        return !s || r.holds(p, std::strlen(s) + 1, 1) ? "" : here;
    }
    case Kind::OctetsPtr: {
        const uint32_t n = count(t, v);
        return n == 0 || r.holds(get<const uint8_t*>(v + t.dataOffset), n, 1) ? "" : here;
    }
    case Kind::SeqOf:
    case Kind::SeqOfPtr: {
        const uint32_t n = count(t, v);
        const uint8_t* list = listData(t, v);
        // Only a list behind a pointer needs the range check, as an inline one is part of the
        // record around it. The elements of both are walked, since they may hold pointers
        // themselves.
        if (n && t.kind == Kind::SeqOfPtr && !r.holds(list, size_t{n} * t.elem->size, t.elem->align))
            return here;
        for (uint32_t i = 0; i < n; ++i) {
            std::string d = stray(*t.elem, list + i * t.elem->size, r, indexed(here, i));
            if (!d.empty()) return d;
        }
        return "";
    }
    case Kind::Ptr: {
        const uint8_t* p = get<const uint8_t*>(v);
        // The check comes before the descent, so a pointer outside the range is reported and not
        // followed.
        if (!r.holds(p, t.elem->size, t.elem->align)) return here;
        return stray(*t.elem, p, r, "*" + here);
    }
    case Kind::Record:
        for (uint16_t i = 0; i < t.fieldCount; ++i) {
            const Field& f = t.fields[i];
            std::string d = stray(*f.type, v + f.offset, r, join(path, f.name));
            if (!d.empty()) return d;
        }
        return "";
    default:
        return "";
    }
}

}  // namespace

// The state must never be 0, because shifts and XORs would then yield 0 for ever.
uint32_t ValueBuilder::next() {
    // xorshift32: cheap, and every run builds the same values.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// The extra word rounds the size up and gives even a size of 0 a valid address: 12 bytes take two
// words, 16 take three. The words start as zero, which leaves padding and unused tails defined.
// blocks_ owns the memory, and its growth moves only the owners, so addresses handed out earlier
// stay valid.
uint8_t* ValueBuilder::allocate(size_t size) {
    blocks_.push_back(std::make_unique<uint64_t[]>(size / 8 + 1));
    return reinterpret_cast<uint8_t*>(blocks_.back().get());
}

const uint8_t* ValueBuilder::make(const Type& t) {
    uint8_t* v = allocate(t.size);
    fill(t, v);
    return v;
}

void ValueBuilder::fillText(char* dst, size_t length) {
    // Yields '!' to '~', printable and never NUL, so the text has exactly the length asked for.
    // The NUL behind it needs one more byte.
    for (size_t i = 0; i < length; ++i) dst[i] = static_cast<char>('!' + next() % 94);
    dst[length] = '\0';
}

void ValueBuilder::fillList(const Type& elem, uint8_t* first, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) fill(elem, first + i * elem.size);
}

void ValueBuilder::fillRecord(const Type& t, uint8_t* dst) {
    for (uint16_t i = 0; i < t.fieldCount; ++i) fill(*t.fields[i].type, dst + t.fields[i].offset);
}

// Pointers are always given a target, so a descriptor must not lead back to itself.
void ValueBuilder::fill(const Type& t, uint8_t* dst) {
    switch (t.kind) {
    case Kind::Int16: put<int16_t>(dst, static_cast<int16_t>(next())); break;
    case Kind::Uint16: put<uint16_t>(dst, static_cast<uint16_t>(next())); break;
    // The shift varies the magnitude while keeping the sign, so both short and long integer
    // encodings occur.
    case Kind::Int32: put<int32_t>(dst, static_cast<int32_t>(next()) >> (next() % 32)); break;
    // Here the bound is the highest value itself: a bound of 3 gives 0 to 3.
    case Kind::Enum: put<int32_t>(dst, static_cast<int32_t>(next() % (t.bound + 1))); break;
    case Kind::Bool: *dst = next() & 1; break;
    case Kind::Nil: break;
    case Kind::Text: {
        // Alternately the longest text the field holds and a shorter one.
        fullText_ = !fullText_;
        // The bound includes the NUL, so a bound of 8 allows 7 characters at most; the shorter
        // text may be empty.
        fillText(reinterpret_cast<char*>(dst), fullText_ ? t.bound - 1 : next() % t.bound);
        break;
    }
    case Kind::TextPtr: {
        // A bound of 0 means no limit for the kinds behind a pointer, and a small fixed size is
        // used then.
        const size_t n = t.bound ? std::min<size_t>(t.bound, 12) : 12;
        char* s = reinterpret_cast<char*>(allocate(n + 1));
        fillText(s, n);
        put(dst, s);
        break;
    }
    case Kind::Octets: {
        const uint16_t n = static_cast<uint16_t>(1 + next() % t.bound);
        put(dst, n);
        for (uint16_t i = 0; i < n; ++i) dst[t.dataOffset + i] = static_cast<uint8_t>(next());
        break;
    }
    case Kind::OctetsPtr: {
        const uint32_t n = t.bound ? std::min<uint32_t>(t.bound, 9) : 9;
        uint8_t* p = allocate(n);
        for (uint32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(next());
        putCount(t, dst, n);
        put(dst + t.dataOffset, p);
        break;
    }
    case Kind::Bits: {
        // Only the first `bound` bits of the word travel; the rest stay 0.
        const unsigned width = t.size * 8;
        // The first bits are the high ones: a two-byte word with a bound of 5 gets the mask
        // 0xF800. A bound of 32 is handled apart, because shifting a 32-bit value by 32 is
        // undefined.
        const uint32_t sent = t.bound >= 32 ? ~0u : ((1u << t.bound) - 1) << (width - t.bound);
        const uint32_t word = next() & sent;
        if (t.size == 1) put<uint8_t>(dst, static_cast<uint8_t>(word));
        else if (t.size == 2) put<uint16_t>(dst, static_cast<uint16_t>(word));
        else put<uint32_t>(dst, word);
        break;
    }
    case Kind::SeqOf:
        // Inline lists are filled to their bound, so the last slot is tested as well.
        putCount(t, dst, t.bound);
        fillList(*t.elem, dst + t.dataOffset, t.bound);
        break;
    case Kind::SeqOfPtr: {
        const uint32_t n = t.bound ? std::min<uint32_t>(t.bound, 3) : 3;
        uint8_t* list = allocate(size_t{n} * t.elem->size);
        putCount(t, dst, n);
        put(dst + t.dataOffset, list);
        fillList(*t.elem, list, n);
        break;
    }
    case Kind::Ptr: {
        uint8_t* p = allocate(t.elem->size);
        fill(*t.elem, p);
        put(dst, p);
        break;
    }
    case Kind::Record: fillRecord(t, dst); break;
    }
}

std::string firstDifference(const Type& t, const uint8_t* a, const uint8_t* b) {
    return differ(t, a, b, "");
}

// The range limits what the pointers refer to; the position of `value` itself is not checked.
std::string firstStrayPointer(const Type& t, const uint8_t* value, const uint8_t* lo, const uint8_t* hi) {
    return stray(t, value, Range{lo, hi}, "");
}

}  // namespace ql::asn1::test
