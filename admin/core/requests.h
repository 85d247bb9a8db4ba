// The request layer: the client library's asynchronous calls made into
// blocking operations on the EventWindow's streams. Answers: 0 success, a
// negative ResultCode of a call that failed (reported as ErrLibrary), -1 a
// failure already reported or a refused or cancelled wait, or a positive
// SDB failure code (reported as ErrSdb).
#pragma once

#include <quillon/sdb.h>

#include <win32/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qladmin {

inline constexpr const char* kQserverServicePrefix = "PELMORA#QSRV_OAM#OAM#";
// The longest server name whose ServerID fits its 48 characters.
inline constexpr size_t kMaxServerName = 48 - 21;

// The single reply of a qoam or csrv request (0: none).
uint16_t qoamReplyOf(uint16_t request);
uint16_t csrvReplyOf(uint16_t request);

// The AppName both streams open with: the module's file name without its
// extension, cut to the field.
std::string snapinAppName();
int OpenOamStream(const std::string& serverName, bool report);
// Opens the second stream, to the CSTA server's administration service of
// the current Qserver, and waits for its confirmation: 1 open, 0 not. With
// `report` a refused open is reported (string 262 when there is no CSTA
// server, else as a library failure).
int OpenCsrvStream(bool report);
// Makes the OAM stream point at the Qserver object `objectName` (own name
// "QL" + server, ".", context); sets `errorReported` when it fails.
int SelectQserver(const std::string& objectName, bool& errorReported);
int SelectContext(const std::string& context);
int WaitForSdbReply(unsigned stringId, bool report);

int SdbOpenRequest(bool report, bool primary);
int SdbCloseRequest(bool primary);
int SdbVersionsRequest(SDBQueryVersionsConfEvent* conf, bool report);
// `conf`, when given, receives the reply's address in the current event,
// readable until the next event is taken.
int SdbSelectRequest(SDBFileType fileType, SDBSelectOpcodes opcode, const SDBKeyList* keys,
                     const SDBSelectAttrList* select, SDBReturnedCount returned,
                     const SDBSelectObjectConfEvent** conf, bool report);
int SdbModifyRequest(SDBFileType fileType, const SDBKeyList* keys, const SDBAttributeList* attrs,
                     bool reselect);
int SdbInsertRequest(SDBFileType fileType, const SDBAttributeList* attrs);
int SdbInsertAttrRequest(SDBFileType fileType, const SDBKeyList* keys, const SDBAttributeList* attrs);
int SdbDeleteAttrRequest(SDBFileType fileType, const SDBKeyList* keys, const SDBAttributeList* attrs);
int SdbBackupRequest(const char* file, const char* comments, const char* context);
int SdbUpdateRequest(const char* flatFile, const char* simpleFile, const char* errorFile,
                     SDBOptions options, const char* context);
int SdbConvertRequest(const char* finalFile, const char* flatFile, const char* errorFile,
                      const char* context);
int SdbTemplateRequest(const char* flatFile, const char* simpleFile);

// The record of a request that carries no data (its PDU is a NULL): the
// library reads the whole record of the PDU before encoding it.
inline constexpr uint32_t kNoData[2] = {};

// Wait modes of QserverRequest and CsrvRequest.
enum WaitMode { sendOnly = 0, waitReply = 1, waitParts = 2 };
// `reply`, when given, receives the address of the reply's InvokeID (its
// body follows 4 bytes further) in mode 1.
int QserverRequest(HWND parent, uint16_t requestCode, const void* data, int mode,
                   unsigned statusString, const uint8_t** reply);
int CsrvRequest(HWND parent, uint16_t requestCode, const void* data, int mode,
                unsigned statusString, const uint8_t** reply);
// What QserverRequest calls first to make the addressed Qserver current:
// the Qserver class installs SelectQserver with its object. Without one the
// open OAM stream is used as it is.
void setQserverSelector(std::function<int()> selector);

// The first connection, to the Qserver object named by the profile value
// "Default-Qserver" (`defaultQserver`). Answers 1 whatever happens.
int ConnectDefaultQserver(const std::string& defaultQserver);

}  // namespace qladmin
