#include <gtest/gtest.h>

#include <cstddef>

#include "tintex/tintex.h"

extern "C" size_t TintexCRecordSize(void);
extern "C" size_t TintexCContextSize(void);
extern "C" size_t TintexCContextHandlesOffset(void);

TEST(PublicHeader, CompilesAsCWithTheSameLayout) {
  EXPECT_EQ(TintexCRecordSize(), sizeof(VuDerev));
  EXPECT_EQ(TintexCContextSize(), sizeof(KaContext));
  EXPECT_EQ(TintexCContextHandlesOffset(), offsetof(KaContext, monitorProfile));
}
