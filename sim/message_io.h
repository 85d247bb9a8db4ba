// The simulator's side of the message frame: building one message from
// {header, value record, private data} and reading one whole message off an
// SPX connection.
#pragma once

#include "client/asn1/schema.h"

#include <quillon/framing.h>

#include <spxserver/server.h>

#include <cstdint>
#include <vector>

namespace qlsim {

using Bytes = std::vector<uint8_t>;

// The wire form of a message: `header` with its lengths filled in, the PDU
// `header.messageType` of `module` encoded from `value`, and the block of
// `priv` (none when nullptr). False when the value does not encode.
bool buildMessage(MessageHeader header, const ql::asn1::Module& module, const void* value,
                  const PrivateData* priv, Bytes& out);

enum class ReadResult { message, closed, stopped, timedOut, failed };

// Reads the bytes of one whole SPX message into `out` (cleared first; bytes
// beyond QL_MAX_MESSAGE are dropped). Waits up to `timeoutMs` (-1: no limit),
// and returns `stopped` as soon as `stopFd` becomes readable.
ReadResult readMessage(spxserver::SpxConnection& connection, int stopFd, Bytes& out,
                       int timeoutMs = -1);

// Waits `ms` milliseconds, or less when `stopFd` becomes readable (false then).
bool pause(int stopFd, int ms);

}  // namespace qlsim
