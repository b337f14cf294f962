/*
 * Tests the current context and its use count, which KaSetContext changes together: a pointer adds
 * a use and null releases one. Both outlive a test, so each test brings the count back to 0.
 */
#include <gtest/gtest.h>

#include "frame/context.h"
#include "tintex/tintex.h"

namespace {

// The use count and the current pointer move together.
TEST(Context, UseCountGatesTheCurrentContext) {
  KaContext first{}, second{};
  ASSERT_EQ(KaContextUseCount(), 0);
  ASSERT_EQ(KaGetContext(), nullptr);

  KaSetContext(&first);
  EXPECT_EQ(KaGetContext(), &first);
  EXPECT_EQ(KaContextUseCount(), 1);

  KaSetContext(&second);  // a second user: ignored but counted
  EXPECT_EQ(KaGetContext(), &first);
  EXPECT_EQ(KaContextUseCount(), 2);

  KaSetContext(nullptr);
  EXPECT_EQ(KaGetContext(), &first);
  EXPECT_EQ(KaContextUseCount(), 1);

  KaSetContext(nullptr);
  EXPECT_EQ(KaGetContext(), nullptr);
  EXPECT_EQ(KaContextUseCount(), 0);

  KaSetContext(&second);
  EXPECT_EQ(KaGetContext(), &second);
  KaSetContext(nullptr);
}

TEST(Context, ReleasingBelowZeroNeedsAsManyUsesToComeBack) {
  KaContext context{};
  KaSetContext(nullptr);
  EXPECT_EQ(KaContextUseCount(), -1);
  // A context becomes current only when the count rises from 0 to 1. This call goes from -1 to 0,
  // so its pointer is dropped.
  KaSetContext(&context);  // back to 0: still nothing current
  EXPECT_EQ(KaGetContext(), nullptr);
  KaSetContext(&context);
  EXPECT_EQ(KaGetContext(), &context);
  KaSetContext(nullptr);
  EXPECT_EQ(KaContextUseCount(), 0);
}

}  // namespace
