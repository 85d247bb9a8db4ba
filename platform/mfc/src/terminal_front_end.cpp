// Not built yet: programs on a terminal read a script from standard input.
#include "terminal_front_end.h"

namespace mfc {

std::unique_ptr<FrontEnd> makeTerminalFrontEnd()
{
    return nullptr;
}

}  // namespace mfc
