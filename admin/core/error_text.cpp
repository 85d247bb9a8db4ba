/*
 * Turns an error report into the caption and message of the error dialog. The report's kind picks
 * a branch in composeError; the server, library and SDB branches map a code to a string id, load
 * that string and print the number beside it. The mapping goes by position, so an entry's place in
 * its table matters as much as its value. A code that no table covers still gets a string, number
 * 119, and nothing is kept between calls.
 */
#include "admin/core/error_text.h"

#include "admin/core/strings.h"

#include <cstdlib>
#include <iterator>

namespace qladmin {
namespace {

constexpr unsigned kUndefined = 119;

// Server failures 0-100 by code.
const unsigned short kServerFailures[101] = {
    31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  52,
    53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  119, 65,  66,  67,  68,
    69,  70,  71,  72,  73,  74,  75,  76,  119, 78,  79,  80,  81,  82,  83,  84,  85,
    86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102,
    103, 104, 105, 106, 107, 108, 109, 110, 133, 134, 135, 136, 47,  48,  49,  50,  51,
    29,  119, 144, 145, 146, 147, 119, 149, 150, 151, 266, 267, 268, 269, 270, 298};

// Failures the Qlinks report, 1000-1008.
const unsigned short kLinkFailures[9] = {111, 112, 113, 114, 115, 116, 117, 118, 152};

// SDB failures 500-587.
const unsigned short kSdbFailures[88] = {
    119,   153,   154,   155,   156,   157,   158,   159,   160,   161,   162,   163,   164,
    165,   166,   167,   168,   169,   170,   171,   172,   173,   174,   175,   176,   177,
    178,   179,   180,   181,   182,   183,   184,   185,   186,   187,   188,   189,   190,
    191,   192,   193,   194,   195,   196,   197,   198,   199,   200,   201,   202,   203,
    204,   205,   206,   207,   208,   209,   210,   263,   264,   265,   31557, 31558, 31559,
    31560, 31561, 31562, 31563, 31564, 31565, 31566, 31567, 31568, 31569, 31570, 31571, 31572,
    31573, 31574, 316,   315,   314,   313,   312,   311,   317,   318};

// Gaps inside a table hold 119 themselves, so a gap (server code 29) and an index outside the
// table give the same answer.
template <size_t N>
unsigned lookup(const unsigned short (&table)[N], intptr_t index) {
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : kUndefined;
}

std::string number(intptr_t n) { return std::to_string(static_cast<long long>(n)); }

}  // namespace

// Takes the result code with its sign turned: -5 comes in as 5 and gives string 124. Zero gives
// 119, the same as a value out of range.
unsigned libraryResultString(intptr_t negatedResult) {
    return negatedResult >= 0 && negatedResult <= 13 ? 119 + unsigned(negatedResult) : kUndefined;
}

// Codes 101 to 999 miss the first table and give 119. The link table counts from 1000: 1000 gives
// 111, 1008 gives 152, 1009 is outside.
unsigned serverFailureString(intptr_t code) {
    return code < 1000 ? lookup(kServerFailures, code) : lookup(kLinkFailures, code - 1000);
}

unsigned sdbFailureString(intptr_t code) { return lookup(kSdbFailures, code - 500); }

std::string sdbFieldName(const std::string& text) {
    char* end = nullptr;
    const long attribute = std::strtol(text.c_str(), &end, 10);
    // The number must fill the whole text: "200" goes on to the table, "200x" comes back as it is.
    if (text.empty() || *end != '\0') return text;
    static const struct {
        long attribute;
        unsigned string;
    } kFields[] = {{200, 250}, {202, 251}, {203, 252}, {204, 253}, {300, 254}, {402, 254},
                   {303, 255}, {400, 256}, {500, 257}, {601, 257}, {600, 258}};
    for (const auto& f : kFields)
        if (f.attribute == attribute) return loadString(f.string);
    return text;
}

ComposedError composeError(const ErrorReport& r, StreamHandle csrvStream) {
    ComposedError e;
    switch (r.kind) {
    case ErrServer:
        e.caption = loadString(21);
        e.message = std::string(loadString(serverFailureString(r.idOrCode))) + " (" +
                    number(r.idOrCode) + ").";
        // Without the test for 0, a report with handle 0 would match when no CSTA-server stream is
        // open.
        if (csrvStream != 0 && r.codeOrHandle == static_cast<intptr_t>(csrvStream))
            e.message += std::string(" ( ") + loadString(26) + " )";
        break;
    case ErrLibrary:
        e.caption = loadString(21);
        // The code arrives negated and is turned back for display: 5 picks string 124 and prints
        // (-5).
        e.message = formatString1(unsigned(r.idOrCode), r.text) + " - " +
                    loadString(libraryResultString(r.codeOrHandle)) + " (" +
                    number(-r.codeOrHandle) + ").";
        break;
    case ErrSdb:
        e.caption = loadString(20);
        e.message = formatString1(unsigned(r.idOrCode), r.text) + " - " +
                    loadString(sdbFailureString(r.codeOrHandle)) + " (" + number(r.codeOrHandle) + ")";
        e.message += r.text.empty() ? "." : ", Field = " + sdbFieldName(r.text) + ".";
        break;
    default:
        e.caption = loadString(25);
        e.message = formatString1(unsigned(r.idOrCode), r.text);
        // A zero code is left out, and the string gets only its full stop.
        if (r.codeOrHandle != 0)
            e.message += std::string(" - ") + loadString(24) + " (" + number(r.codeOrHandle) + ")";
        e.message += ".";
        break;
    }
    return e;
}

}  // namespace qladmin
