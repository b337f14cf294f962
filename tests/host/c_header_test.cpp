/*
 * Compares the sizes and the field offset that a C translation unit takes from the public header
 * with those C++ computes here, so a layout that differs between the two languages fails.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "tintex/tintex.h"

extern "C" size_t TintexCRecordSize(void);
extern "C" size_t TintexCContextSize(void);
extern "C" size_t TintexCContextHandlesOffset(void);
extern "C" size_t TintexCProfileHeaderSize(void);
extern "C" size_t TintexCSearchRecordSize(void);

TEST(PublicHeader, CompilesAsCWithTheSameLayout) {
  EXPECT_EQ(TintexCRecordSize(), sizeof(VuDerev));
  EXPECT_EQ(TintexCContextSize(), sizeof(KaContext));
  EXPECT_EQ(TintexCContextHandlesOffset(), offsetof(KaContext, monitorProfile));
  EXPECT_EQ(TintexCProfileHeaderSize(), sizeof(PROFILEHEADER));
  EXPECT_EQ(TintexCSearchRecordSize(), sizeof(KuProfileSearchRecord));
}
