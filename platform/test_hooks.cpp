/*
 * Keeps the overrides that tests set and the platform code asks for, in one shared record under
 * one mutex. The test functions store or clear a value, and the hooks functions hand out copies,
 * so no reference into the record outlives the lock. A false answer or an empty function tells the
 * caller to go on with its ordinary behaviour.
 */
#include "platform/test_hooks.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/hook_state.h"

namespace platform {
namespace {

// Never destroyed: the library's unload code may still ask.
struct Hooks {
  std::mutex mutex;
  test::MessageBoxHook messageBox;
  std::optional<std::string> moduleDirectory;
  std::optional<OsVersion> version;
};

Hooks& State() {
  // The first call creates the record; a local static is initialised once even when several
  // threads arrive together.
  static Hooks* hooks = new Hooks;
  return *hooks;
}

}  // namespace

namespace test {

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(State().mutex);
  State().messageBox = std::move(hook);
}

void SetModuleDirectory(const char* directory) {
  std::lock_guard lock(State().mutex);
  State().moduleDirectory = directory != nullptr ? std::optional<std::string>(directory) : std::nullopt;
}

void SetReportedVersion(const OsVersion* version) {
  std::lock_guard lock(State().mutex);
  State().version = version != nullptr ? std::optional<OsVersion>(*version) : std::nullopt;
}

}  // namespace test

namespace hooks {

test::MessageBoxHook MessageBoxHook() {
  std::lock_guard lock(State().mutex);
  // The copy lets the caller run the hook after the lock is released, so a hook may itself call
  // SetMessageBoxHook without a deadlock.
  return State().messageBox;
}

bool ModuleDirectory(std::string* directory) {
  std::lock_guard lock(State().mutex);
  if (!State().moduleDirectory.has_value()) return false;
  *directory = *State().moduleDirectory;
  return true;
}

bool ReportedVersion(OsVersion* version) {
  std::lock_guard lock(State().mutex);
  if (!State().version.has_value()) return false;
  *version = *State().version;
  return true;
}

}  // namespace hooks
}  // namespace platform
