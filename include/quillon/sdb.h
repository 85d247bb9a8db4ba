/*
 * Value records of the sdb module (the security database), as handed to the
 * session layer by the sdb request calls and as delivered in an EventBuffer.
 */
#ifndef QUILLON_SDB_H
#define QUILLON_SDB_H

#include <quillon/asn1_forms.h>
#include <quillon/sdb_schema.h>

#ifdef __cplusplus
extern "C" {
#endif

QL_SDB_TYPES(QL_TYPEDEF)

/* PDU numbers of the sdb module (the header's messageType). */
enum {
#define QL_SDB_PDU_NUMBER(no, name) name##_PDU = no,
    QL_SDB_PDUS(QL_SDB_PDU_NUMBER)
#undef QL_SDB_PDU_NUMBER
    SDB_PDU_END_
};

/* SDBFileType: the object kinds, as in-memory mask values. The mask travels
 * as a 32-bit BIT STRING whose bit 0 is the mask's most significant bit, so
 * userFile goes out as bit 31. */
enum {
    userFile = 1,
    worktopFile = 2,
    deviceFile = 4,
    dlistFile = 8,
    qlinkFile = 16,
    qlistFile = 32
};

/* SDBAttributeID: 0 names no attribute (e.g. a failure that concerns none). */
enum { SDB_NO_ATTRIBUTE = 0 };

/* SDBRetrievalStatus of a multi-part answer. */
enum {
    SDB_NO_MORE_RECORDS = 0,
    SDB_MORE_RECORDS = 1 /* ask again with the returned retrnCnt */
};

/* SDBDriverState: the database is ready. */
enum { SDB_DRIVER_READY = 1 };

/* SDBDriverType (in-memory byte): the directory-based database, BIT STRING
 * bit 2. */
enum { SDB_DRIVER_DIRECTORY = 0x20 };

/* SDBFailureCodes: why the Qserver refused an sdb request (500-587). */
#define QL_SDB_FAILURES(X)                                        \
    X(500, UNDEFINED_ERROR)         X(501, CORRUPT_DICTIONARY)    \
    X(502, BAD_INDEX_FILE)          X(503, MISSING_DICTIONARY)    \
    X(504, INVALID_STATE)           X(505, INVALID_ATTRIBUTE_TYPE) \
    X(506, TOO_MANY_ATTRIBUTES)     X(507, INVALID_FILE_TYPE)     \
    X(508, ATTRIBUTE_NOT_IN_FILE)   X(509, INVALID_COMMAND)       \
    X(510, RECORD_NOT_FOUND)        X(511, SDB_ERROR)             \
    X(512, INCONSISTENT_SDB)        X(513, INTERNAL_SDB_ERROR)    \
    X(514, CONNECTION_TABLE_FULL)   X(515, CONNECTION_LOST)       \
    X(516, CONNECTION_RESET)        X(517, INVALID_CONTEXT)       \
    X(518, LOGIN_TABLE_FULL)        X(519, FAILED_LOGIN)          \
    X(520, NO_PERMISSIONS)          X(521, INVALID_DATA)          \
    X(522, MISSING_PRIMARY_KEY)     X(523, MANDATORY_ATTRIBUTE_MISSING) \
    X(524, INVALID_PRIMARY_KEY)     X(525, INVALID_KEY)           \
    X(526, DUPLICATE_SDB_KEY)       X(527, MULTI_VALUED_ATTRIBUTE) \
    X(528, NOT_MULTI_VALUED)        X(529, INVALID_LIST_FILE)     \
    X(530, CURSOR_NOT_ACTIVE)       X(531, CURSOR_SELECTION_NOT_SET) \
    X(532, INVALID_CURSOR_OPERATION) X(533, CURSOR_ALREADY_ACTIVE) \
    X(534, CURSOR_ACTIVE)           X(535, OBJECT_NOT_ACCESSED)   \
    X(536, CONTENTION)              X(537, NO_MORE_DISK_SPACE)    \
    X(538, NO_MEMORY)               X(539, MAX_OPEN_FILES_EXCEEDED) \
    X(540, NO_ACTIVE_TRANSACTION)   X(541, TRANSACTION_ALREADY_ACTIVE) \
    X(542, TRANSACTION_ERROR)       X(543, TRANSACTION_ABORTED)   \
    X(544, INVALID_OPCODE)          X(545, INVALID_RETURN_COUNT)  \
    X(546, SDB_BUFFER_TOO_SMALL)    X(547, KEY_SPECIFICATION)     \
    X(548, ATTRIBUTES_OVER_MAXIMUM) X(549, ATTRIBUTES_UNDER_MINIMUM) \
    X(550, DATA_TOO_LARGE)          X(551, DOT_IN_KEY)            \
    X(552, WRITE_FAILED)            X(553, READ_FAILURE)          \
    X(554, FILE_NOT_PRESENT)        X(555, NO_INFORM1_LINE)       \
    X(556, INVALID_ATTRIBUTE_LIST)  X(557, INVALID_KEY_LIST)      \
    X(558, INVALID_SELECT_LIST)     X(559, FOREIGN_KEY)           \
    X(560, OLD_DICTIONARY_FAILURE)  X(561, UPGRADE_ERROR)         \
    X(562, FILE_ALREADY_EXISTS)     X(563, OPEN_SDB_LOG_FAILED)   \
    X(564, WRITE_SDB_LOG_FAILED)    X(565, SDB_FILE_OPEN_FAILURE) \
    X(566, QUERY_SDB_VERSION_FAILED) X(567, SDB_BACKUP_FAILED)    \
    X(568, UPDATE_FROM_SIMPLE_FILE_FAILED) X(569, QUERY_SDB_FILES_FAILED) \
    X(570, QUERY_OBJECT_ATTRIBUTES_FAILED) X(571, INVALID_INPUT_LINE) \
    X(572, CREATE_TEMPLATE_FAILED)  X(573, UPDATE_FROM_FLAT_FILE_FAILED) \
    X(574, CANNOT_MODIFY_MULTI_VALUED) X(575, DUPLICATE_FILE_NAMES) \
    X(576, VENDOR_NAME_TOO_LONG)    X(577, LINK_NAME_TOO_LONG)    \
    X(578, SERVICE_TYPE_INVALID)    X(579, SERVER_NAME_TOO_LONG)  \
    X(580, ALLOCATE_RESOURCE_ERROR) X(581, INIT_QSERVER_PASSWORD_ERROR) \
    X(582, GET_QSERVER_DEFAULT_ERROR) X(583, QSERVER_LOADED)      \
    X(584, SCHEMA_CHANGE_ERROR)     X(585, QLINK_GROUP_NOT_CSTA)  \
    X(586, INVALID_FILE_NAME)       X(587, INVALID_FILE_FORMAT)

enum {
#define QL_SDB_FAILURE_VALUE(value, name) SDBERR_##name = value,
    QL_SDB_FAILURES(QL_SDB_FAILURE_VALUE)
#undef QL_SDB_FAILURE_VALUE
    SDBERR_END_
};

#ifdef __cplusplus
}
#endif

#endif
