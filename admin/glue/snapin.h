// What the module's exports do, and where the default Qserver comes from.
#pragma once

#include <win32/types.h>

#include <functional>
#include <string>

namespace qladmin {

// InitSnapin's work for the module `instance`; answers 0.
int initSnapin(HINSTANCE instance);
void shutDown();
// The profile value "Default-Qserver" of "QLA Snap-In Initialization", as
// the application reads it.
void setDefaultQserverSource(std::function<std::string()> source);
// Where the pages write that value when they are applied.
void setDefaultQserverSink(std::function<void(const std::string&)> sink);
// The value as the profile holds it now (empty when missing), and writing it.
std::string readDefaultQserver();
void writeDefaultQserver(const std::string& value);

}  // namespace qladmin
