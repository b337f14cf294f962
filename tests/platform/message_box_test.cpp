#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

using namespace platform;

struct ButtonCase {
  uint32_t style;
  int answer;
};

class MessageBoxDefault : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MessageBoxDefault, PrintsOneLineAndAnswersTheDefaultButton) {
  ::testing::internal::CaptureStderr();
  const int answer = MessageBox(GetForegroundWindow(), "Profile not found", "Tintex", GetParam().style);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tintex: Profile not found\n");
  EXPECT_EQ(answer, GetParam().answer);
}

// The first button is the default unless a flag picks another: yes-no-cancel answers yes, with
// kMbDefButton2 no, and with kMbDefButton3 cancel. Icon and topmost flags must not change the
// answer.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxDefault,
    ::testing::Values(ButtonCase{kMbOk, kIdOk}, ButtonCase{kMbOk | kMbIconHand | kMbTopmost, kIdOk},
                      ButtonCase{kMbOkCancel, kIdOk}, ButtonCase{kMbOkCancel | kMbDefButton2, kIdCancel},
                      ButtonCase{kMbYesNo | kMbIconQuestion, kIdYes}, ButtonCase{kMbYesNo | kMbDefButton2, kIdNo},
                      ButtonCase{kMbYesNoCancel, kIdYes}, ButtonCase{kMbYesNoCancel | kMbDefButton2, kIdNo},
                      ButtonCase{kMbYesNoCancel | kMbDefButton3 | kMbIconExclamation, kIdCancel}));

TEST(MessageBox, HookSeesEveryBoxAndAnswersInstead) {
  struct Seen {
    std::string text, caption;
    uint32_t style;
  };
  std::vector<Seen> seen;
  // The hook holds a reference to the local vector, so it has to be cleared before this test
  // returns.
  test::SetMessageBoxHook([&seen](const char* text, const char* caption, uint32_t style) {
    seen.push_back({text, caption, style});
    return kIdNo;
  });
  ::testing::internal::CaptureStderr();
  // An OK box has no No button; the hook's answer comes back as it is.
  EXPECT_EQ(MessageBox(nullptr, "first", "A", kMbOk), kIdNo);
  EXPECT_EQ(MessageBox(nullptr, nullptr, nullptr, kMbYesNo | kMbIconQuestion), kIdNo);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  test::SetMessageBoxHook({});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "first");
  EXPECT_EQ(seen[0].caption, "A");
  EXPECT_EQ(seen[0].style, kMbOk);
  // The null text reached the hook as an empty string, so hooks can build a std::string from it.
  EXPECT_EQ(seen[1].text, "");
  EXPECT_EQ(seen[1].style, kMbYesNo | kMbIconQuestion);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "back", "B", kMbYesNo), kIdYes);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "B: back\n");
  // Still two entries: the cleared hook was not called for the third box.
  EXPECT_EQ(seen.size(), 2u);
}

TEST(MessageBox, ThereIsNoForegroundWindow) { EXPECT_EQ(GetForegroundWindow(), nullptr); }

}  // namespace
