// On i386 the compiler's layout of the value records is the layout the
// protocol's users rely on: pin the sizes other code builds on.
#include <quillon/acs.h>

#include <gtest/gtest.h>

#include <cstddef>

TEST(AcsLayout, RecordSizesAndOffsets) {
    // The key reply is decoded into a 72-byte buffer.
    EXPECT_EQ(sizeof(ACSAuthReply), 72u);
    EXPECT_EQ(offsetof(ACSAuthReply, authInfo), 16u);
    EXPECT_EQ(sizeof(ACSKeyReply), 16u);
    EXPECT_EQ(sizeof(ACSNameAddr), 12u);
    EXPECT_EQ(sizeof(ACSNameSrvReply), 12u);
    EXPECT_EQ(offsetof(ACSNameSrvReply, list), 4u);
    EXPECT_EQ(sizeof(CryptPassword), 50u);
    EXPECT_EQ(offsetof(ACSOpenStream, cryptPass), 102u);
    EXPECT_EQ(offsetof(ACSOpenStream, level), 176u);
    EXPECT_EQ(sizeof(ACSOpenStream), 244u);
    EXPECT_EQ(sizeof(ACSCloseStream), 1u);
    EXPECT_EQ(sizeof(ACSAuthInfo), 56u);
}
