/*
 * The password change a user asks of a Qserver's administration service: a
 * password stream (passwordStream) opened with the old password as the
 * stream's password and this private data. Its vendor is an empty name
 * followed by the marker below, then zeros; its data is the new password
 * and the NUL that ends it.
 */
#ifndef QUILLON_PASSWORD_CHANGE_H
#define QUILLON_PASSWORD_CHANGE_H

/* Bytes 1 to 4 of the vendor field (byte 0 is the empty name's NUL). */
#define QL_PASSWORD_CHANGE_MARKER "PWCH"
#define QL_PASSWORD_CHANGE_MARKER_LENGTH 4

#endif
