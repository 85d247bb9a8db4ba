// The key-reply handling of an open: whatever a Qserver writes in answer to
// the key request is read from the socket, taken as the reply or refused,
// and a reply taken yields the password answer and, for an ACSAuthReply,
// the login identifier the open would send.
#include "fake_qserver.h"

#include "client/api/key_reply.h"
#include "client/login/encrypt.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzserver::Connection c = fuzzserver::connect(nullptr);
    fuzzserver::writeAndEnd(*c.server, data, size);
    KeyReply reply{};
    const ResultCode rc = receiveKeyReply(c.client, 5000, reply);
    if (rc == 0) {
        uint8_t answer[8];
        ql::login::scramblePassword(static_cast<uint32_t>(reply.key().objectID), "password", reply.key().key.value,
                                    answer);
        if (reply.isAuthReply() &&
            strnlen(reply.auth().authInfo.authLoginID, sizeof reply.auth().authInfo.authLoginID) >=
                sizeof reply.auth().authInfo.authLoginID)
            std::abort();  // a decoded text always ends inside its field
    } else if (rc != streamError && rc != streamFailed && rc != noResources) {
        std::abort();
    }
    scClose(c.client);
    return 0;
}
