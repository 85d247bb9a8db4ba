// What the error dialog shows: the caption and the one line of text made
// from an error's kind, its string id or code, its code or stream handle and
// its text, with the four tables of message strings.
#pragma once

#include <quillon/framing.h>

#include <cstdint>
#include <string>

namespace qladmin {

enum ErrorKind : int {
    ErrApplication = 0,  // and any value not listed
    ErrServer = 1,
    ErrLibrary = 3,
    ErrSdb = 4,
};

// The four arguments of a report.
struct ErrorReport {
    int kind = ErrApplication;
    int32_t idOrCode = 0;    // string id, or the server failure code (ErrServer)
    intptr_t codeOrHandle = 0;  // failure code, negated ResultCode, SDB code, or stream handle
    std::string text;
};

struct ComposedError {
    std::string caption;
    std::string message;
};

// `csrvStream` is the open CSTA-server stream (0: none), which ErrServer names.
ComposedError composeError(const ErrorReport& report, StreamHandle csrvStream);

// The string of a code in each table; 119 for a code outside it.
unsigned libraryResultString(intptr_t negatedResult);
unsigned serverFailureString(intptr_t code);  // below 1000 server, from 1000 link
unsigned sdbFailureString(intptr_t code);
// The field an attribute number (in decimal) names, or the text unchanged.
std::string sdbFieldName(const std::string& text);

}  // namespace qladmin
