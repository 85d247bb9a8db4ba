// Value notation of a value record, for the message trace. The printer only
// reads what the schema says is there; texts are read up to their NUL within
// their bound, and printing stops as soon as the sink is full, so a value
// with a wild count never makes it read far.
#include "client/asn1/ber_internal.h"

#include <quillon/framing.h>

#include <algorithm>

namespace ql::asn1 {
namespace {

// An unbounded text longer than a whole encoded PDU cannot have come off the
// wire; the printer shows no more of it.
constexpr size_t maxPrintedText = QL_MAX_ENCODED_PDU;

class Printer {
public:
    Printer(PrintHook hook, void* context) : hook_(hook), context_(context) {}

    bool stopped() const { return stopped_; }
    int total() const { return stopped_ ? -1 : total_; }

    template <class... A>
    bool out(const char* format, A... args) {
        if (stopped_) return false;
        const int n = hook_(context_, format, args...);
        if (n < 0) return !(stopped_ = true);
        total_ += n;
        return true;
    }
    bool indent(int depth) { return out("%*s", depth * 2, ""); }

    bool value(const Type& t, const uint8_t* src, int depth);

private:
    bool text(const char* s, size_t limit);
    bool hex(const uint8_t* p, size_t n);
    bool bits(uint32_t word, const Type& t);
    bool elements(const Type& elem, const uint8_t* first, uint32_t count, int depth);
    bool record(const Type& t, const uint8_t* src, int depth);

    PrintHook hook_;
    void* context_;
    int total_ = 0;
    bool stopped_ = false;
};

bool Printer::text(const char* s, size_t limit) {
    // Quotes are doubled as value notation writes them; control characters
    // are shown as '.', so a text can never break a trace line.
    char chunk[64];
    size_t used = 0;
    if (!out("\"")) return false;
    for (size_t i = 0; s && i < limit && s[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"') chunk[used++] = '"';
        chunk[used++] = (c < 0x20 || c > 0x7E) ? '.' : static_cast<char>(c);
        if (used >= sizeof chunk - 2) {
            chunk[used] = '\0';
            if (!out("%s", chunk)) return false;
            used = 0;
        }
    }
    chunk[used] = '\0';
    return out("%s\"", chunk);
}

bool Printer::hex(const uint8_t* p, size_t n) {
    if (!out("'")) return false;
    for (size_t i = 0; p && i < n; ++i)
        if (!out("%02X", p[i])) return false;
    return out("'H");
}

bool Printer::bits(uint32_t word, const Type& t) {
    char digits[33];
    const unsigned wordBits = t.size * 8;
    for (unsigned i = 0; i < t.bound && i < 32; ++i) digits[i] = (word >> (wordBits - 1 - i)) & 1 ? '1' : '0';
    digits[t.bound < 32 ? t.bound : 32] = '\0';
    return out("'%s'B", digits);
}

bool Printer::elements(const Type& elem, const uint8_t* first, uint32_t count, int depth) {
    if (count == 0) return out("{}");
    if (!first) return out("{ -- %u elements missing -- }", count);
    if (!out("{\n")) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!indent(depth + 1) || !value(elem, first + static_cast<size_t>(i) * elem.size, depth + 1))
            return false;
        if (!out(i + 1 < count ? ",\n" : "\n")) return false;
    }
    return indent(depth) && out("}");
}

bool Printer::record(const Type& t, const uint8_t* src, int depth) {
    if (!out("{\n")) return false;
    for (uint16_t i = 0; i < t.fieldCount; ++i) {
        const Field& f = t.fields[i];
        if (!indent(depth + 1) || !out("%.*s ", shownNameLength(f.name), f.name)) return false;
        if (!value(*f.type, src + f.offset, depth + 1)) return false;
        if (!out(i + 1 < t.fieldCount ? ",\n" : "\n")) return false;
    }
    return indent(depth) && out("}");
}

bool Printer::value(const Type& t, const uint8_t* src, int depth) {
    switch (t.kind) {
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Enum:
        return out("%d", static_cast<int>(loadSigned(src, t)));
    case Kind::Uint16:
        return out("%u", static_cast<unsigned>(load<uint16_t>(src)));
    case Kind::Bool:
        return out(*src ? "TRUE" : "FALSE");
    case Kind::Nil:
        return out("NULL");
    case Kind::Text:
        return text(reinterpret_cast<const char*>(src), t.bound);
    case Kind::TextPtr:
        return text(load<const char*>(src), t.bound ? t.bound : maxPrintedText);
    case Kind::Octets:
        return hex(src + t.dataOffset, std::min<size_t>(load<uint16_t>(src), t.bound));
    case Kind::OctetsPtr:
        return hex(load<const uint8_t*>(src + t.dataOffset), loadCount(src, t.countSize));
    case Kind::Bits:
        return bits(loadWord(src, t.size), t);
    case Kind::SeqOf:
        return elements(*t.elem, src + t.dataOffset, std::min<uint32_t>(load<uint16_t>(src), t.bound), depth);
    case Kind::SeqOfPtr:
        return elements(*t.elem, load<const uint8_t*>(src + t.dataOffset), loadCount(src, t.countSize), depth);
    case Kind::Ptr: {
        const uint8_t* p = load<const uint8_t*>(src);
        return p ? value(*t.elem, p, depth) : out("-- missing --");
    }
    case Kind::Record:
        return record(t, src, depth);
    }
    return false;
}

}  // namespace

int printPDU(const Module& module, unsigned pdu, const void* value, PrintHook hook, void* context) {
    const Type* t = pduType(module, pdu);
    Printer p(hook, context);
    if (!t || !value) {
        p.out("value -- %s PDU %u cannot be shown --\n", module.name, pdu);
        return p.total();
    }
    if (p.out("value %s ::= ", t->name) && p.value(*t, static_cast<const uint8_t*>(value), 0)) p.out("\n");
    return p.total();
}

int bufferSinkPrint(void* sinkPtr, const char* format, ...) {
    auto* sink = static_cast<BufferSink*>(sinkPtr);
    if (sink->cut || sink->capacity == 0) return -1;
    const size_t room = sink->capacity - sink->used;  // includes the NUL's place
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(sink->buf + sink->used, room, format, ap);
    va_end(ap);
    if (n < 0) return -1;
    if (static_cast<size_t>(n) >= room) {
        // What fits is kept; the rest of the value is cut.
        sink->used = sink->capacity - 1;
        sink->cut = true;
        return -1;
    }
    sink->used += static_cast<size_t>(n);
    return n;
}

}  // namespace ql::asn1
