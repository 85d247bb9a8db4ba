/*
 * The acs module (stream control and login): its named types, records and
 * PDUs, in the notation of asn1_forms.h. The C value records are made from
 * these lists by acs.h, the codec's tables by client/asn1/acsdefs.cpp.
 */
#ifndef QUILLON_ACS_SCHEMA_H
#define QUILLON_ACS_SCHEMA_H

/* Describes the acs module as macro lists that produce nothing until an includer passes in a macro
   for F, X or P. A RECORD entry in the type list reaches its fields by pasting its name onto
   QL_FIELDS_, so the two names must match exactly. The field lists may stand before the types they
   mention, because they are expanded only when the type list is. A new PDU needs a field list, a
   RECORD entry and a number in the PDU list. */
#define QL_FIELDS_ACSNameAddr(F)                 \
    F(serverName, TEXTPTR, 49, _)                \
    F(serverAddr, OCTETSPTR16, 256, _)

/* Both auth replies embed this record by value. LoginID is char[49], which leaves room for 48
   characters and the NUL. */
#define QL_FIELDS_ACSAuthInfo(F)                 \
    F(authType, TYPE, ACSAuthType, _)            \
    F(authLoginID, TYPE, LoginID, _)

/* Field order is both the member order of the C struct and the order of the SEQUENCE, so moving a
   field changes the two together. */
#define QL_FIELDS_ACSOpenStream(F)               \
    F(streamType, TYPE, StreamType, _)           \
    F(serverID, TYPE, ServerID, _)               \
    F(loginID, TYPE, LoginID, _)                 \
    F(cryptPass, TYPE, CryptPassword, _)         \
    F(applicationName, TYPE, AppName, _)         \
    F(level, TYPE, Level, _)                     \
    F(apiVer, TYPE, Version, _)                  \
    F(libVer, TYPE, Version, _)                  \
    F(qsrvVer, TYPE, Version, _)

/* The first three versions carry the same names and type as in ACSOpenStream; drvrVer exists only
   here. */
#define QL_FIELDS_ACSOpenStreamConfEvent(F)      \
    F(apiVer, TYPE, Version, _)                  \
    F(libVer, TYPE, Version, _)                  \
    F(qsrvVer, TYPE, Version, _)                 \
    F(drvrVer, TYPE, Version, _)

/* A record without data still gets one NIL member, which becomes a single unsigned char, because
   standard C has no empty struct. */
#define QL_FIELDS_ACSCloseStream(F)              F(null, NIL, _, _)
#define QL_FIELDS_ACSCloseStreamConfEvent(F)     F(null, NIL, _, _)
/* Neither the type list nor the PDU list has a confirmation record for an abort, unlike open and
   close. */
#define QL_FIELDS_ACSAbortStream(F)              F(null, NIL, _, _)
#define QL_FIELDS_ACSUniversalFailureConfEvent(F) F(error, TYPE, ACSUniversalFailure, _)
/* Same layout as the ConfEvent form, so only the message type, 7 instead of 6, tells the two
   apart. */
#define QL_FIELDS_ACSUniversalFailureEvent(F)    F(error, TYPE, ACSUniversalFailure, _)
#define QL_FIELDS_ACSKeyRequest(F)               F(loginID, TYPE, LoginID, _)

/* ChallengeKey is a 16-bit length followed by 8 octets, so its size as a struct is not the key
   length. */
#define QL_FIELDS_ACSKeyReply(F)                 \
    F(objectID, INT32, _, _)                     \
    F(key, TYPE, ChallengeKey, _)

/* StreamType allows values up to 4, though acs.h names only 0 to 2. */
#define QL_FIELDS_ACSNameSrvRequest(F)           F(streamType, TYPE, StreamType, _)

/* The list is a count and a pointer, and each ACSNameAddr holds two more pointers, so assigning
   this struct copies no names or addresses. */
#define QL_FIELDS_ACSNameSrvReply(F)             \
    F(more, BOOL, _, _)                          \
    F(list, SEQOFPTR16, ACSNameAddr, 256)

#define QL_FIELDS_ACSAuthReply(F)                \
    F(objectID, INT32, _, _)                     \
    F(key, TYPE, ChallengeKey, _)                \
    F(authInfo, TYPE, ACSAuthInfo, _)

/* Starts with the three fields of ACSAuthReply in the same order and adds two after them. */
#define QL_FIELDS_ACSAuthReplyTwo(F)             \
    F(objectID, INT32, _, _)                     \
    F(key, TYPE, ChallengeKey, _)                \
    F(authInfo, TYPE, ACSAuthInfo, _)            \
    F(encodeType, TYPE, ACSEncodeType, _)        \
    F(pipe, TYPE, WinNTPipe, _)

/* Named types, each after the types it uses. */
#define QL_ACS_TYPES(X)                          \
    X(ENUM, StreamType, 4, _)                    \
    X(TEXT, ServerID, 49, _)                     \
    X(TEXT, LoginID, 49, _)                      \
    X(OCTETS, CryptPassword, 47, _)              \
    X(TEXT, AppName, 21, _)                      \
    X(ENUM, Level, 4, _)                         \
    X(TEXT, Version, 21, _)                      \
    X(ENUM, ACSUniversalFailure, 1008, _)        \
    X(OCTETS, ChallengeKey, 8, _)                \
    X(RECORD, ACSNameAddr, _, _)                 \
    X(ENUM, ACSAuthType, 3, _)                   \
    X(RECORD, ACSAuthInfo, _, _)                 \
    X(ENUM, ACSEncodeType, 4, _)                 \
    X(TEXT, WinNTPipe, 101, _)                   \
    X(RECORD, ACSOpenStream, _, _)               \
    X(RECORD, ACSOpenStreamConfEvent, _, _)      \
    X(RECORD, ACSCloseStream, _, _)              \
    X(RECORD, ACSCloseStreamConfEvent, _, _)     \
    X(RECORD, ACSAbortStream, _, _)              \
    X(RECORD, ACSUniversalFailureConfEvent, _, _) \
    X(RECORD, ACSUniversalFailureEvent, _, _)    \
    X(RECORD, ACSKeyRequest, _, _)               \
    X(RECORD, ACSKeyReply, _, _)                 \
    X(RECORD, ACSNameSrvRequest, _, _)           \
    X(RECORD, ACSNameSrvReply, _, _)             \
    X(RECORD, ACSAuthReply, _, _)                \
    X(RECORD, ACSAuthReplyTwo, _, _)

/* PDUs by number. The client library carries 1-12; the Unix library also 13. */
#define QL_ACS_PDUS(P)                           \
    P(1, ACSOpenStream)                          \
    P(2, ACSOpenStreamConfEvent)                 \
    P(3, ACSCloseStream)                         \
    P(4, ACSCloseStreamConfEvent)                \
    P(5, ACSAbortStream)                         \
    P(6, ACSUniversalFailureConfEvent)           \
    P(7, ACSUniversalFailureEvent)               \
    P(8, ACSKeyRequest)                          \
    P(9, ACSKeyReply)                            \
    P(10, ACSNameSrvRequest)                     \
    P(11, ACSNameSrvReply)                       \
    P(12, ACSAuthReply)                          \
    P(13, ACSAuthReplyTwo)

/* Set by hand and one below the length of the PDU list, which leaves out ACSAuthReplyTwo. */
#define QL_ACS_PDU_COUNT_CLIENT 12
/* Must be raised by hand when a PDU is added to the end of the list. */
#define QL_ACS_PDU_COUNT_UNIX   13

#endif
