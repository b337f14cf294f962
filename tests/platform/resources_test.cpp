/*
 * Checks that failed resource and string lookups report failure without leaving stale output
 * behind.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

using namespace platform;

TEST(Resources, NullModuleFindsNothing) {
  ResourceData data{nullptr, 0};
  EXPECT_FALSE(FindResource(nullptr, kResourceMessage, "anything", &data));
  // Preloaded with text, so the empty string below proves that the failed load wrote a terminator.
  char buffer[8] = "x";
  EXPECT_EQ(LoadString(nullptr, 1, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
}

TEST(Resources, AbsentResourcesAndBadArgumentsAnswerFalse) {
  ResourceData data{nullptr, 0};
  EXPECT_FALSE(FindResource(ThisModule(), kResourceObserver, "NO SUCH OBSERVER TABLE", &data));
  EXPECT_FALSE(FindResource(ThisModule(), kResourceObserver, nullptr, &data));
  EXPECT_EQ(data.data, nullptr);
  char buffer[8] = "x";
  EXPECT_EQ(LoadString(ThisModule(), 0xFFFFFFF0u, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  // With no room at all, even the terminator must not be written.
  EXPECT_EQ(LoadString(ThisModule(), 0xFFFFFFF0u, nullptr, 0), 0u);
}

}  // namespace
