// The terminal front end, for a person at a terminal.
#pragma once

#include <memory>

#include <mfc/frontend.h>

namespace mfc {

// nullptr when this build has no terminal front end; the script driver on
// standard input stands in.
std::unique_ptr<FrontEnd> makeTerminalFrontEnd();

}  // namespace mfc
