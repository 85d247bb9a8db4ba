// On i386 the compiler's layout of the administration and security-database
// records is the one their readers rely on: fields in order at natural
// alignment. Pin the records that hold lists, bit strings and odd-sized
// texts, where a wrong form would move everything behind it.
#include <quillon/drvr.h>
#include <quillon/qoam.h>
#include <quillon/sdb.h>

#include <gtest/gtest.h>

#include <cstddef>

TEST(AdminLayout, QoamAndDrvrRecords) {
    EXPECT_EQ(sizeof(OAMDate), 14u);
    EXPECT_EQ(offsetof(MsgRateEntry, hourly), 16u);
    EXPECT_EQ(offsetof(MsgRateEntry, lastHour), 112u);
    EXPECT_EQ(sizeof(MsgRateEntry), 196u);
    EXPECT_EQ(offsetof(MsgRate, sumLastIntv), 592u);
    EXPECT_EQ(sizeof(MsgRate), 596u);
    EXPECT_EQ(offsetof(ConnectListEntry, clientNode), 60u);
    EXPECT_EQ(offsetof(ConnectListEntry, timeOpened), 88u);
    EXPECT_EQ(offsetof(ConnectListEntry, qsrvToClient), 116u);
    EXPECT_EQ(offsetof(ConnectListEntry, connState), 1310u);
    EXPECT_EQ(sizeof(ConnectListEntry), 1312u);
    EXPECT_EQ(sizeof(PbxDLLInfo), 28u);
    EXPECT_EQ(sizeof(QsrvGetPbxDllConfEvent), 12u);
    EXPECT_EQ(sizeof(QSRVDriverOAMReq), 8u);
    EXPECT_EQ(sizeof(QsrvGetQsrvInfo), 1u);
}

TEST(AdminLayout, SdbRecords) {
    EXPECT_EQ(sizeof(SDBConnectionID), 2u);
    EXPECT_EQ(sizeof(SDBAttrHdr), 8u);
    EXPECT_EQ(sizeof(SDBAttributeList), 8u);
    EXPECT_EQ(sizeof(SDBSelectAttrList), 8u);
    EXPECT_EQ(offsetof(SDBSelectObject, fileType), 4u);
    EXPECT_EQ(offsetof(SDBSelectObject, opcode), 12u);
    EXPECT_EQ(offsetof(SDBSelectObject, bufSize), 20u);
    EXPECT_EQ(offsetof(SDBSelectObject, retrnCnt), 22u);
    EXPECT_EQ(sizeof(SDBSelectObject), 24u);
    EXPECT_EQ(offsetof(SDBSelectKey, filter), 12u);
    EXPECT_EQ(sizeof(SDBSelectKey), 24u);
    EXPECT_EQ(offsetof(SDBQueryVersionsConfEvent, driverType), 242u);
    EXPECT_EQ(offsetof(SDBQueryVersionsConfEvent, driverState), 288u);
    EXPECT_EQ(sizeof(SDBQueryVersionsConfEvent), 300u);
    EXPECT_EQ(sizeof(SDBSelectKeyConfEvent), 12u);
}
