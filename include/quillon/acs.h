/*
 * Value records of the acs module, as delivered in an EventBuffer and as
 * handed to the session layer by the stream-control calls.
 */
#ifndef QUILLON_ACS_H
#define QUILLON_ACS_H

#include <quillon/asn1_forms.h>
#include <quillon/acs_schema.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Expands the acs lists into C declarations in three passes: the type list into typedefs and
   structs, the PDU list into name_PDU constants, and the failure list into ACSERR_ constants. The
   type pass follows list order, and a struct member needs its type declared already, so a type
   must be listed before the records that use it. The two constant passes each define a helper
   macro, run the list through it and drop it again. Numbers and layouts are edited in the lists,
   since nothing here repeats them. */
QL_ACS_TYPES(QL_TYPEDEF)

/* StreamType */
enum { passwordStream = 0, cstaStream = 1, oamStream = 2 };

/* ACSAuthType: what a service asks of a login. */
enum { ACS_AUTH_LOGIN_AND_PASSWORD = 2 };

/* PDU numbers of the acs module (the header's messageType). */
enum {
/* Pastes the record name onto _PDU, so P(4, ACSCloseStreamConfEvent) becomes
   ACSCloseStreamConfEvent_PDU = 4. The trailing comma belongs to the expansion because the list
   puts nothing between its entries. */
#define QL_ACS_PDU_NUMBER(no, name) name##_PDU = no,
    /* The list runs to 13, so ACS_PDU_END_ becomes 14 for every includer. A bound for the client
       library must come from QL_ACS_PDU_COUNT_CLIENT (12), since ACS_PDU_END_ - 1 would also let
       number 13 through. */
    QL_ACS_PDUS(QL_ACS_PDU_NUMBER)
#undef QL_ACS_PDU_NUMBER
    ACS_PDU_END_
};

/* ACSUniversalFailure: failure codes of the Qserver (0-117) and of a link
 * (1000-1008). The library itself reports ACSERR_STREAM_FAILED when a
 * stream's connection is lost. */
#define QL_ACS_FAILURES(X)                                   \
    X(0, STREAM_FAILED)           X(1, NO_THREAD)            \
    X(2, BAD_DRIVER_ID)           X(3, DEAD_DRIVER)          \
    X(4, MESSAGE_HIGH_WATER_MARK) X(5, FREE_BUFFER_FAILED)   \
    X(6, SEND_TO_DRIVER)          X(7, RECEIVE_FROM_DRIVER)  \
    X(8, REGISTRATION_FAILED)     X(9, SPX_FAILED)           \
    X(10, TRACE_FAILED)           X(11, NO_MEMORY)           \
    X(12, ENCODE_FAILED)          X(13, DECODE_FAILED)       \
    X(14, BAD_CONNECTION)         X(15, BAD_PDU)             \
    X(16, NO_VERSION)             X(17, ECB_MAX_EXCEEDED)    \
    X(18, NO_ECBS)                X(19, NO_SDB)              \
    X(20, NO_SDB_CHECK_NEEDED)    X(21, SDB_CHECK_NEEDED)    \
    X(22, BAD_SDB_LEVEL)          X(23, BAD_SERVER_ID)       \
    X(24, BAD_STREAM_TYPE)        X(25, BAD_PASSWORD_OR_LOGIN) \
    X(26, NO_USER_RECORD)         X(27, NO_DEVICE_RECORD)    \
    X(28, DEVICE_NOT_ON_LIST)     X(29, UNDEFINED_ERROR)     \
    X(30, USERS_RESTRICTED_HOME)  X(31, NO_AWAY_PERMISSION)  \
    X(32, NO_HOME_PERMISSION)     X(33, NO_AWAY_WORKTOP)     \
    X(34, BAD_DEVICE_RECORD)      X(35, DEVICE_NOT_SUPPORTED) \
    X(36, INSUFFICIENT_PERMISSION) X(37, NO_RESOURCE_TAG)    \
    X(38, INVALID_MESSAGE)        X(39, EXCEPTION_GROUP)     \
    X(40, NOT_ON_OAM_LIST)        X(41, QLINK_NOT_IN_SDB)    \
    X(43, ADMIN_CONNECTION_DROPPED) X(44, NO_VERSION_RECORD) \
    X(45, OLD_VERSION_RECORD)     X(46, BAD_PACKET)          \
    X(47, OPEN_FAILED)            X(48, OAM_IN_USE)          \
    X(49, DEVICE_NOT_IN_HOME_GROUP) X(50, DEVICE_NOT_IN_CALL_GROUP) \
    X(51, DEVICE_NOT_IN_AWAY_GROUP) X(52, DEVICE_NOT_IN_ROUTE_GROUP) \
    X(53, DEVICE_NOT_IN_MONITOR_GROUP) X(54, DEVICE_NOT_IN_MONITOR_CALL_GROUP) \
    X(55, NO_CALL_CALL_MONITOR_PERMISSION) X(56, HOME_GROUP_EMPTY) \
    X(57, CALL_GROUP_EMPTY)       X(58, AWAY_GROUP_EMPTY)    \
    X(59, ROUTE_GROUP_EMPTY)      X(60, MONITOR_DEVICE_GROUP_EMPTY) \
    X(61, MONITOR_CALL_GROUP_EMPTY) X(62, USER_AT_HOME_WORKTOP) \
    X(63, DEVICE_GROUP_EMPTY)     X(64, BAD_DEVICE_LEVEL)    \
    X(65, DRIVER_UNREGISTERED)    X(66, NO_ACS_STREAM)       \
    X(67, ADMIN_STREAM_DROPPED)   X(68, ECB_TIMEOUT)         \
    X(69, BAD_ECB)                X(70, ADVERTISE_FAILED)    \
    X(71, NETWORK_OS_FAILURE)     X(72, QDI_QUEUE_FAULT)     \
    X(73, DRIVER_CONGESTION)      X(74, NO_QDI_BUFFERS)      \
    X(75, OLD_INVOKE_ID)          X(76, HWMARK_TOO_LARGE)    \
    X(77, SET_ECB_TOO_LOW)        X(78, NO_RECORD_IN_FILE)   \
    X(79, ECB_OVERDUE)            X(80, BAD_PASSWORD_ENCRYPTION) \
    X(81, BAD_QSERVER_PROTOCOL)   X(82, BAD_DRIVER_PROTOCOL) \
    X(83, BAD_TRANSPORT_TYPE)     X(84, PDU_VERSION_MISMATCH) \
    X(85, VERSION_MISMATCH)       X(87, BAD_ATTRIBUTE_LIST)  \
    X(88, BAD_QLINK_GROUP_TYPE)   X(89, BAD_PROTOCOL_FORMAT) \
    X(90, OLD_CLIENT_LIBRARY)     X(92, NO_PATCHES_FOUND)    \
    X(93, SYSTEM_ERROR)           X(94, ADMIN_GROUP_EMPTY)   \
    X(95, TCP_FAILED)             X(96, SPX_DISABLED)        \
    X(97, TCP_DISABLED)           X(98, REQUIRED_MODULES_NOT_LOADED) \
    X(99, TRANSPORT_IN_USE_BY_OAM) X(100, NO_PDS_ADMIN_PERMISSION) \
    X(101, SDB_LOG_OPEN_FAILED)   X(102, INVALID_SDB_LOG_SIZE) \
    X(103, SDB_LOG_WRITE_FAILED)  X(104, NT_FAILURE)         \
    X(105, LOAD_LIB_FAILED)       X(106, DRIVER_LOAD_UNSUPPORTED) \
    X(107, REGISTRY_FAILURE)      X(108, DRIVER_EXISTS)      \
    X(109, DRIVER_LOADED)         X(110, DRIVER_UNLOADED)    \
    X(111, NO_LOGON_PERMISSION)   X(112, ACCOUNT_DISABLED)   \
    X(113, NO_NET_LOGON)          X(114, ACCOUNT_RESTRICTED) \
    X(115, INVALID_LOGON_TIME)    X(116, INVALID_WORKSTATION) \
    X(117, ACCOUNT_LOCKED_OUT)                               \
    X(1000, DUPLICATE_ACS_HANDLE) X(1001, INVALID_ACS_REQUEST) \
    X(1002, ACS_HANDLE_REJECTION) X(1003, INVALID_CLASS_REJECTION) \
    X(1004, GENERIC_REJECTION)    X(1005, RESOURCE_LIMITATION) \
    X(1006, ACS_HANDLE_TERMINATION) X(1007, LINK_UNAVAILABLE) \
    X(1008, OAM_IN_USE_BY_LINK)

/* The enum has no name because the field type ACSUniversalFailure is a plain int32_t typedef,
   which can also hold a code that has no constant here. The schema gives that type the largest
   value 1008, the same as the last entry of this list, so a higher code needs that bound raised
   too. */
enum {
/* Each value is written out because the numbering has holes: 42, 86 and 91 are absent, and 117 is
   followed by 1000. X(25, BAD_PASSWORD_OR_LOGIN) becomes ACSERR_BAD_PASSWORD_OR_LOGIN = 25.
   Counting on from the previous constant would shift each code after a hole. */
#define QL_ACS_FAILURE_VALUE(value, name) ACSERR_##name = value,
    /* ACSERR_END_ becomes 1009, one past the highest code and far more than the number of codes,
       so it does not tell how many there are. The first entry makes ACSERR_STREAM_FAILED equal to
       0, so an error field of 0 is a failure like the others and must not be read as success. */
    QL_ACS_FAILURES(QL_ACS_FAILURE_VALUE)
#undef QL_ACS_FAILURE_VALUE
    ACSERR_END_
};

#ifdef __cplusplus
}
#endif

#endif
