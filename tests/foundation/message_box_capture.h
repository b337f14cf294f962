// Records the message boxes shown while it lives and answers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/test_hooks.h"

struct ShownBox {
  std::string text;
  std::string caption;
  uint32_t style;
};

class MessageBoxCapture {
 public:
  // The hook holds a pointer to this object, which is why copying is disabled.
  explicit MessageBoxCapture(int answer = platform::kIdOk) : answer_(answer) {
    platform::test::SetMessageBoxHook(
        [this](const char* text, const char* caption, uint32_t style) {
          shown_.push_back({text, caption, style});
          return answer_;
        });
  }
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;
  // Clears the hook instead of restoring an earlier one, so captures must not overlap.
  ~MessageBoxCapture() { platform::test::SetMessageBoxHook({}); }

  // Takes effect from the next box, since the hook reads the answer when called.
  void Answer(int answer) { answer_ = answer; }
  const std::vector<ShownBox>& shown() const { return shown_; }

 private:
  int answer_;
  std::vector<ShownBox> shown_;
};
