#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

using namespace platform;

// The text pointer travels in the integer parameter, and the answer is the index of the new string
// or kCbErr.
intptr_t Add(WindowHandle control, const char* text) {
  return SendMessage(control, kCbAddString, 0, reinterpret_cast<intptr_t>(text));
}

TEST(ComboBox, RecordsAddedStringsInOrder) {
  const WindowHandle control = CreateListControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(Add(control, "sRGB"), 0);
  EXPECT_EQ(Add(control, "Adobe RGB"), 1);
  EXPECT_EQ(Add(control, ""), 2);
  ASSERT_EQ(ListControlCount(control), 3u);
  EXPECT_STREQ(ListControlString(control, 0), "sRGB");
  EXPECT_STREQ(ListControlString(control, 1), "Adobe RGB");
  EXPECT_STREQ(ListControlString(control, 2), "");
  EXPECT_EQ(ListControlString(control, 3), nullptr);
  DestroyListControl(control);
}

TEST(ComboBox, ControlsAreIndependentAndStringsStayPut) {
  const WindowHandle first = CreateListControl();
  const WindowHandle second = CreateListControl();
  ASSERT_NE(first, second);
  Add(first, "a");
  const char* kept = ListControlString(first, 0);
  for (int i = 0; i < 100; ++i) Add(first, "more strings that do not fit in place");
  // A hundred additions force the list to grow. A caller may keep the returned pointer, so growth
  // must not move strings already stored, even one as short as "a".
  EXPECT_EQ(ListControlString(first, 0), kept);
  EXPECT_STREQ(kept, "a");
  EXPECT_EQ(ListControlCount(first), 101u);
  EXPECT_EQ(ListControlCount(second), 0u);
  DestroyListControl(first);
  DestroyListControl(second);
}

TEST(ComboBox, UnknownHandlesMessagesAndNullStringsAnswerCbErr) {
  const WindowHandle destroyed = CreateListControl();
  DestroyListControl(destroyed);
  int local = 0;
  // The address of a local is readable memory but no control, so a handle has to be looked up
  // among the known ones. The loop runs before the next control is created, as that one might
  // receive the destroyed handle's value.
  for (WindowHandle bad : {destroyed, WindowHandle{nullptr}, static_cast<WindowHandle>(&local)}) {
    EXPECT_EQ(Add(bad, "x"), kCbErr);
    EXPECT_EQ(ListControlCount(bad), 0u);
    EXPECT_EQ(ListControlString(bad, 0), nullptr);
    DestroyListControl(bad);
  }
  const WindowHandle control = CreateListControl();
  EXPECT_EQ(SendMessage(control, 0x144, 0, reinterpret_cast<intptr_t>("x")), kCbErr);
  EXPECT_EQ(SendMessage(control, kCbAddString, 0, 0), kCbErr);
  EXPECT_EQ(ListControlCount(control), 0u);
  DestroyListControl(control);
}

}  // namespace
