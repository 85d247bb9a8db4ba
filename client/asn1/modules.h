// The module descriptions compiled into the libraries, and their empty
// registration entries.
#pragma once

#include "client/asn1/schema.h"

namespace ql::asn1 {

extern const Module acs_asn_tbl;       // the client library: PDUs 1-12
extern const Module acs_unix_asn_tbl;  // the Unix library: also PDU 13

void acs_asn_init();
void acs_unix_asn_init();

extern const Module csta_asn_tbl;      // both libraries: PDUs 1-133
void csta_asn_init();

extern const Module drvr_asn_tbl;      // both libraries: PDUs 1-3
extern const Module qoam_asn_tbl;      // the client library: PDUs 1-44
extern const Module qoam_unix_asn_tbl; // the Unix library: also PDUs 45-69
extern const Module csrv_asn_tbl;      // the client library only: PDUs 1-11
extern const Module sdb_asn_tbl;       // the client library only: PDUs 1-52
void drvr_asn_init();
void qoam_asn_init();
void qoam_unix_asn_init();
void csrv_asn_init();
void sdb_asn_init();

}  // namespace ql::asn1

#include "client/asn1/msgclass.h"

namespace ql::asn1 {

// The description of a module in `library`, or nullptr when the library
// does not carry it.
const Module* moduleDescription(ModuleId id, Library library);

}  // namespace ql::asn1
