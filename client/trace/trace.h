// The message trace: records of this process's traffic written into the
// mailslot of the trace receiver registered in the library's shared words.
//
// Every writer is guarded by one shared-word test: the open and close
// records by the registrant word, the PDU and receive records by the enable
// flag. Records are built and written under the trace lock; a missing
// mailslot, no memory or a failed write drops the record silently.
#pragma once

#include "client/asn1/schema.h"

#include <quillon/acs_trace.h>
#include <quillon/framing.h>

#include <win32/windows.h>

#include <cstdint>

struct AcsStream;
struct ScStream;

// Library entry: the shared words the trace reads (null: no trace at all)
// and the end of the process's trace state. Only the registrant's process
// clears the shared registration.
void traceAttach(SharedSection* section);
void traceCleanup();

// The registration words. traceClaim fails while a registrant that still
// exists holds them; a registrant that has ended counts as none.
bool traceClaim(uint32_t identifier);
uint32_t traceSetEnable(uint32_t flag);

// A stream was established (1231) or ended (1225).
void traceOpenNotify(const AcsStream* stream);
void traceCloseNotify(const AcsStream* stream);

// A PDU sent (1226) or received and decoded (1227): the header, the value
// in value notation, an optional text and the private data. `stream` is 0
// for the name-server dialogue.
void tracePDU(StreamHandle stream, uint32_t code, const MessageHeader& header, const void* value,
              const ql::asn1::Module& module, const PrivateData* privateData, const char* text);
// The same for a session stream: its record's handle, 0 for the name-server
// dialogue. The record is looked at only while tracing is on.
void tracePDU(const ScStream* stream, uint32_t code, const MessageHeader& header, const void* value,
              const ql::asn1::Module& module, const PrivateData* privateData, const char* text);

// A message completed in a receive ring (1228): its first block's bytes
// (`length` of them) and its notification word.
void traceReceive(const ScStream* owner, const uint8_t* firstBlock, uint16_t length, uint16_t word);
// The loss slot of a lost connection was queued (1230).
void traceLoss(const ScStream* owner, uint16_t loss, uint16_t error);

// Formats at the write position of the text buffer and advances it; the
// text is cut where the buffer ends. Only while a PDU text is being built
// (under the trace lock); the number of characters written, or -1 once cut.
int tracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
