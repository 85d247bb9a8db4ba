// The trace file: how it is opened, and the lines of an open, PDUs each way
// and a close.
#include "client/asn1/modules.h"
#include "client/trace/trace.h"
#include "unix/acs_stream.h"
#include "unix/cxi_records.h"

#include <quillon/acs.h>
#include <quillon/csta.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

MessageHeader header(uint16_t cls, uint16_t type, uint32_t invokeID = 0, uint32_t crossRefID = 0) {
    MessageHeader h{};
    h.messageClass = cls;
    h.messageType = type;
    h.invokeID = invokeID;
    h.crossRefID = crossRefID;
    return h;
}

class TraceFile : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/qltraceXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        directory = dir;
        path = directory + "/trace.txt";
    }
    void TearDown() override {
        unlink(path.c_str());
        unlink((directory + "/link").c_str());
        unlink((directory + "/target").c_str());
        rmdir(directory.c_str());
        unsetenv("CSTATRACE");
    }
    std::string directory, path;
};

// The file is opened once per process, so one test walks through it all.
TEST_F(TraceFile, OpensOnceForItsOwnerAloneAndWritesEachEntryWhole) {
    // Unset, empty and a symbolic link: no trace.
    unsetenv("CSTATRACE");
    LibMain();
    setenv("CSTATRACE", "", 1);
    LibMain();
    const std::string target = directory + "/target", link = directory + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    setenv("CSTATRACE", link.c_str(), 1);
    LibMain();
    AcsStream s{};
    s.handle = 0x0804a0c4;
    tracePDU(s.handle, QL_TRACE_SENT, header(acsRequest, ACSCloseStream_PDU), nullptr,
             ql::asn1::acs_unix_asn_tbl, nullptr, nullptr);
    struct stat st{};
    EXPECT_NE(lstat(target.c_str(), &st), 0) << "the link was followed";

    // An existing file is appended to, and its mode stays its own; a new one
    // is the owner's alone.
    {
        std::ofstream before(path);
        before << "earlier\n";
    }
    chmod(path.c_str(), 0600);
    setenv("CSTATRACE", path.c_str(), 1);
    LibMain();
    setenv("CSTATRACE", (directory + "/other").c_str(), 1);
    LibMain();  // a second entry changes nothing
    EXPECT_NE(access((directory + "/other").c_str(), F_OK), 0);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    char serverID[] = "PELMORA#CSTA#CSTA#ALPHA", login[] = "demo", app[] = "tests";
    s.serverID = serverID;
    s.loginID = login;
    s.appName = app;
    traceOpenNotify(&s);

    ACSAuthReplyTwo two{};
    two.objectID = 77;
    two.key.length = 8;
    std::memcpy(two.key.value, "\x11\x22\x33\x44\x55\x66\x77\x88", 8);
    two.encodeType = 3;
    tracePDU(s.handle, QL_TRACE_RECEIVED, header(acsConf, ACSAuthReplyTwo_PDU), &two,
             ql::asn1::acs_unix_asn_tbl, nullptr, nullptr);
    ACSAuthReply auth{};
    auth.key.length = 8;
    std::memcpy(auth.key.value, "\x99\x22\x33\x44\x55\x66\x77\x88", 8);
    tracePDU(s.handle, QL_TRACE_RECEIVED, header(acsConf, ACSAuthReply_PDU, 1), &auth,
             ql::asn1::acs_unix_asn_tbl, nullptr, nullptr);
    ACSOpenStream open{};
    open.cryptPass.length = 40;
    std::memset(open.cryptPass.value, 0xAB, 40);
    std::strcpy(open.loginID, "demo");
    tracePDU(s.handle, QL_TRACE_SENT, header(acsRequest, ACSOpenStream_PDU, 5), &open,
             ql::asn1::acs_unix_asn_tbl, nullptr, "value of the caller");
    ACSNameSrvReply names{};
    tracePDU(StreamHandle{0}, QL_TRACE_RECEIVED, header(acsConf, ACSNameSrvReply_PDU), &names,
             ql::asn1::acs_unix_asn_tbl, nullptr, nullptr);
    ACSOpenStreamConfEvent conf{};
    std::strcpy(conf.apiVer, "QL2");
    tracePDU(s.handle, QL_TRACE_RECEIVED, header(acsConf, ACSOpenStreamConfEvent_PDU, 5), &conf,
             ql::asn1::acs_unix_asn_tbl, nullptr, nullptr);
    tracePDU(s.handle, QL_TRACE_RECEIVED, header(cstaMonitorEvent, 1, 0, 0x42), nullptr,
             ql::asn1::csta_asn_tbl, nullptr, nullptr);
    tracePDU(s.handle, QL_TRACE_RECEIVED, header(cstaEvent, 1, 9, 0x43), nullptr, ql::asn1::csta_asn_tbl,
             nullptr, nullptr);
    traceCloseNotify(&s);

    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("earlier\n", 0), 0u) << "the file was truncated";
    for (const char* line : {
             "0804a0c4: ESTABLISHED CONNECTION TO QSERVER:\n0804a0c4: PELMORA#CSTA#CSTA#ALPHA\n",
             "0804a0c4: Login: demo Application Name: tests Server Connection ID: 0000\n\n",
             "0804a0c4: FOR LIBRARY:\n0804a0c4: InvokeID 00000000\n0804a0c4: ACSAuthReplyTwo ::=",
             "0804a0c4: FOR LIBRARY:\n0804a0c4: InvokeID 00000001\n0804a0c4: ACSAuthReply ::=",
             "0804a0c4: RECEIVED FROM APPLICATION:\n0804a0c4: InvokeID 00000005\n0804a0c4: value of the caller",
             "00000000: FOR LIBRARY:\n",
             "0804a0c4: DELIVERED TO APPLICATION:\n0804a0c4: InvokeID 00000005\n",
             "0804a0c4: MonitorCrossRefID 00000042\n",
             "0804a0c4: CONNECTION TO QSERVER ENDED\n\n",
         })
        EXPECT_TRUE(contains(text, line)) << line << "\n---\n" << text;
    // The caller's text is not cut; the printer's prefix is.
    EXPECT_TRUE(contains(text, "value of the callerACSOpenStream ::=")) << text;
    EXPECT_FALSE(contains(text, ": value ACS")) << text;
    // Neither the challenge key nor the password answer is shown.
    EXPECT_FALSE(contains(text, "1122334455667788")) << text;
    EXPECT_FALSE(contains(text, "9922334455667788")) << text;
    EXPECT_FALSE(contains(text, "ABABABAB")) << text;
    EXPECT_FALSE(contains(text, "abababab")) << text;
    // A csta event (class 6) has no identifier line.
    const size_t last = text.rfind("DELIVERED TO APPLICATION:\n");
    EXPECT_FALSE(contains(text.substr(last, 80), "InvokeID")) << text.substr(last);
    // Every line but the blank separators starts with a handle.
    std::istringstream lines(text.substr(std::string("earlier\n").size()));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            EXPECT_EQ(line.find(": "), 8u) << line;
        }
    }
}

TEST_F(TraceFile, AValueTooLongForTheTextBufferIsCutWithoutOverrun) {
    // The open file from the test above is used if it ran first; either way
    // nothing may be written beyond the 64 KiB buffer.
    std::string text(70000, 'x');
    ACSCloseStream close{};
    tracePDU(StreamHandle{1}, QL_TRACE_SENT, header(acsRequest, ACSCloseStream_PDU), &close,
             ql::asn1::acs_unix_asn_tbl, nullptr, text.c_str());
    SUCCEED();
}

}  // namespace
