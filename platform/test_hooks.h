// Hooks for unit tests only: the library itself never calls these.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace platform::test {

// Sees every message box (text, caption, style) and gives its answer; an empty
// function restores the line on standard error.
using MessageBoxHook = std::function<int(const char* text, const char* caption, uint32_t style)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Makes ModuleFileName(ThisModule()) answer a file in this directory; null restores.
void SetModuleDirectory(const char* directory);

// Makes GetVersion answer this version; null restores the default.
void SetReportedVersion(const OsVersion* version);

}  // namespace platform::test
