// Message boxes as lines on standard error, answered with the default button.
#include <cstdio>

#include "platform/hook_state.h"
#include "platform/platform.h"

namespace platform {
namespace {

// The masks cut the button set (0xF) and the default button (0xF00) out of style; its other bits
// play no part in the answer.
constexpr uint32_t kButtonsMask = 0xF;
constexpr uint32_t kDefaultButtonMask = 0xF00;

int DefaultButton(uint32_t style) {
  const uint32_t buttons = style & kButtonsMask;
  const uint32_t defaultButton = style & kDefaultButtonMask;
  switch (buttons) {
    case kMbOkCancel:
      return defaultButton == kMbDefButton2 ? kIdCancel : kIdOk;
    case kMbYesNo:
      return defaultButton == kMbDefButton2 ? kIdNo : kIdYes;
    case kMbYesNoCancel:
      // kMbDefButton2 answers kIdNo and kMbDefButton3 answers kIdCancel; any other default means
      // the first button.
      return defaultButton == kMbDefButton2 ? kIdNo : defaultButton == kMbDefButton3 ? kIdCancel : kIdYes;
    default:
      return kIdOk;
  }
}

}  // namespace

WindowHandle GetForegroundWindow() { return nullptr; }

int MessageBox(WindowHandle /*owner*/, const char* text, const char* caption, uint32_t style) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "";
  // The hook replaces both the printing and the answer, and runs after the null checks, so it gets
  // no null text.
  if (const test::MessageBoxHook hook = hooks::MessageBoxHook()) return hook(text, caption, style);
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return DefaultButton(style);
}

}  // namespace platform
