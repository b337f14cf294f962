// Message boxes through MessageBoxA; a test hook may answer instead.
#include "platform/win32/windows_api.h"

#include "platform/hook_state.h"
#include "platform/platform.h"

namespace platform {

WindowHandle GetForegroundWindow() { return ::GetForegroundWindow(); }

int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "";
  if (const test::MessageBoxHook hook = hooks::MessageBoxHook()) return hook(text, caption, style);
  return ::MessageBoxA(static_cast<HWND>(owner), text, caption, style);
}

}  // namespace platform
