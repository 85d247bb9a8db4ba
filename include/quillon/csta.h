/*
 * Value records of the csta module, as the call-control requests hand them
 * to the session layer and as confirmations and events are delivered in an
 * EventBuffer.
 */
#ifndef QUILLON_CSTA_H
#define QUILLON_CSTA_H

#include <quillon/asn1_forms.h>
#include <quillon/csta_schema.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Expands the csta lists into C declarations: first the named types, then one struct per PDU, then
   the PDU numbers and the failure codes. The PDU structs are made straight from the PDU list,
   unlike in the acs and csrv modules, where they are entries of the type list. The types have to
   come first because a struct member needs its type declared before it. Since the PDU list drives
   both the structs and their numbers, one entry there yields both, provided that a QL_FIELDS_ list
   exists under the same name. */
QL_CSTA_TYPES(QL_TYPEDEF)

#define QL_CSTA_PDU_TYPEDEF_(no, name) QL_TYPEDEF_RECORD(name, _, _)
QL_CSTA_PDUS(QL_CSTA_PDU_TYPEDEF_)
#undef QL_CSTA_PDU_TYPEDEF_

/* PDU numbers of the csta module (the header's messageType). */
enum {
/* Reads the same (number, name) pairs as the struct pass above but uses the number as well: an
   entry P(3, Name) would give Name_PDU = 3. The suffix is needed because the bare name is already
   taken by the struct's typedef, and C keeps typedef names and enum constants in one name space. */
#define QL_CSTA_PDU_NUMBER_(no, name) name##_PDU = no,
    /* The numbers come from the entries and not from their position, so CSTA_PDU_END_ is one more
       than the number of the last entry. It marks the end of the range only while the list stays
       in ascending order. */
    QL_CSTA_PDUS(QL_CSTA_PDU_NUMBER_)
#undef QL_CSTA_PDU_NUMBER_
    CSTA_PDU_END_
};

/* UniversalFailure: why the Qserver refused a request. The values between
 * the named ones have no meaning of their own and are carried like them. */
#define QL_CSTA_FAILURES(X)                                        \
    X(0, GENERIC_UNSPECIFIED)                                      \
    X(1, GENERIC_OPERATION)                                        \
    X(2, REQUEST_INCOMPATIBLE_WITH_OBJECT)                         \
    X(3, VALUE_OUT_OF_RANGE)                                       \
    X(4, OBJECT_NOT_KNOWN)                                         \
    X(5, INVALID_CALLING_DEVICE)                                   \
    X(6, INVALID_CALLED_DEVICE)                                    \
    X(7, INVALID_FORWARDING_DESTINATION)                           \
    X(8, PRIVILEGE_VIOLATION_ON_SPECIFIED_DEVICE)                  \
    X(9, PRIVILEGE_VIOLATION_ON_CALLED_DEVICE)                     \
    X(10, PRIVILEGE_VIOLATION_ON_CALLING_DEVICE)                   \
    X(11, INVALID_CALL_IDENTIFIER)                                 \
    X(12, INVALID_DEVICE_IDENTIFIER)                               \
    X(13, INVALID_CONNECTION_IDENTIFIER)                           \
    X(14, INVALID_DESTINATION)                                     \
    X(15, INVALID_FEATURE)                                         \
    X(16, INVALID_ALLOCATION_STATE)                                \
    X(17, INVALID_CROSS_REF_ID)                                    \
    X(18, INVALID_OBJECT_TYPE)                                     \
    X(19, SECURITY_VIOLATION)                                      \
    X(21, GENERIC_STATE_INCOMPATIBILITY)                           \
    X(22, INVALID_OBJECT_STATE)                                    \
    X(23, INVALID_CONNECTION_ID_FOR_ACTIVE_CALL)                   \
    X(24, NO_ACTIVE_CALL)                                          \
    X(25, NO_HELD_CALL)                                            \
    X(26, NO_CALL_TO_CLEAR)                                        \
    X(27, NO_CONNECTION_TO_CLEAR)                                  \
    X(28, NO_CALL_TO_ANSWER)                                       \
    X(29, NO_CALL_TO_COMPLETE)                                     \
    X(31, GENERIC_SYSTEM_RESOURCE_AVAILABILITY)                    \
    X(32, SERVICE_BUSY)                                            \
    X(33, RESOURCE_BUSY)                                           \
    X(34, RESOURCE_OUT_OF_SERVICE)                                 \
    X(35, NETWORK_BUSY)                                            \
    X(36, NETWORK_OUT_OF_SERVICE)                                  \
    X(37, OVERALL_MONITOR_LIMIT_EXCEEDED)                          \
    X(38, CONFERENCE_MEMBER_LIMIT_EXCEEDED)                        \
    X(41, GENERIC_SUBSCRIBED_RESOURCE_AVAILABILITY)                \
    X(42, OBJECT_MONITOR_LIMIT_EXCEEDED)                           \
    X(43, EXTERNAL_TRUNK_LIMIT_EXCEEDED)                           \
    X(44, OUTSTANDING_REQUEST_LIMIT_EXCEEDED)                      \
    X(51, GENERIC_PERFORMANCE_MANAGEMENT)                          \
    X(52, PERFORMANCE_LIMIT_EXCEEDED)                              \
    X(60, UNSPECIFIED_SECURITY_ERROR)                              \
    X(61, SEQUENCE_NUMBER_VIOLATED)                                \
    X(62, TIME_STAMP_VIOLATED)                                     \
    X(63, PAC_VIOLATED)                                            \
    X(64, SEAL_VIOLATED)                                           \
    X(70, GENERIC_UNSPECIFIED_REJECTION)                           \
    X(71, GENERIC_OPERATION_REJECTION)                             \
    X(72, DUPLICATE_INVOCATION_REJECTION)                          \
    X(73, UNRECOGNIZED_OPERATION_REJECTION)                        \
    X(74, MISTYPED_ARGUMENT_REJECTION)                             \
    X(75, RESOURCE_LIMITATION_REJECTION)                           \
    X(76, ACS_HANDLE_TERMINATION_REJECTION)                        \
    X(77, SERVICE_TERMINATION_REJECTION)                           \
    X(78, REQUEST_TIMEOUT_REJECTION)                               \
    X(79, REQUESTS_ON_DEVICE_EXCEEDED_REJECTION)                   \
    X(80, UNRECOGNIZED_APDU_REJECTION)                             \
    X(81, MISTYPED_APDU_REJECTION)                                 \
    X(82, BADLY_STRUCTURED_APDU_REJECTION)                         \
    X(83, INITIATOR_RELEASING_REJECTION)                           \
    X(84, UNRECOGNIZED_LINKED_ID_REJECTION)                        \
    X(85, LINKED_RESPONSE_UNEXPECTED_REJECTION)                    \
    X(86, UNEXPECTED_CHILD_OPERATION_REJECTION)                    \
    X(87, MISTYPED_RESULT_REJECTION)                               \
    X(88, UNRECOGNIZED_ERROR_REJECTION)                            \
    X(89, UNEXPECTED_ERROR_REJECTION)                              \
    X(90, MISTYPED_PARAMETER_REJECTION)                            \
    X(100, NON_STANDARD)

/* Numbers overlap with those of the acs module: 12 is CSTAERR_INVALID_DEVICE_IDENTIFIER here but
   ACSERR_ENCODE_FAILED there. Code that handles both must know which module a failure came from
   before it compares the value. CSTAERR_GENERIC_UNSPECIFIED is 0, so a zero code still reports a
   failure. */
enum {
/* Turns X(34, RESOURCE_OUT_OF_SERVICE) into CSTAERR_RESOURCE_OUT_OF_SERVICE = 34. The value has to
   be spelled out since the list skips numbers, among them 20, 30, 39 and 40. The prefix keeps
   these constants apart from the ACSERR_ ones when a source file includes both headers. */
#define QL_CSTA_FAILURE_VALUE_(value, name) CSTAERR_##name = value,
    /* CSTAERR_END_ becomes 101, one past NON_STANDARD, and is larger than the number of named
       codes. A table indexed by code up to this end therefore has empty places, for example at 45
       to 50 and 91 to 99, and a switch over the constants needs a default branch for such values. */
    QL_CSTA_FAILURES(QL_CSTA_FAILURE_VALUE_)
#undef QL_CSTA_FAILURE_VALUE_
    CSTAERR_END_
};

#ifdef __cplusplus
}
#endif

#endif
