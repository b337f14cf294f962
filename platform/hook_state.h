// What the test hooks set, for the backends to consult; one copy for both.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace platform::hooks {

// The installed message-box hook, or an empty function.
test::MessageBoxHook MessageBoxHook();
// The directory a test chose for the library module; false when none is chosen.
bool ModuleDirectory(std::string* directory);
// The version a test chose; false when none is chosen.
bool ReportedVersion(OsVersion* version);

}  // namespace platform::hooks
