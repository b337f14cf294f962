// Message boxes through MessageBoxA; a test hook may answer instead.
#include "platform/win32/windows_api.h"

#include <mutex>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace platform {
namespace {

std::mutex gHookMutex;
constinit test::MessageBoxHook* gHook = nullptr;  // installed by a test

}  // namespace

WindowHandle GetForegroundWindow() { return ::GetForegroundWindow(); }

int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "";
  test::MessageBoxHook hook;
  {
    std::lock_guard lock(gHookMutex);
    if (gHook != nullptr) hook = *gHook;
  }
  if (hook) return hook(text, caption, style);
  return ::MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

namespace test {

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(gHookMutex);
  delete gHook;
  gHook = hook ? new MessageBoxHook(std::move(hook)) : nullptr;
}

}  // namespace test
}  // namespace platform
