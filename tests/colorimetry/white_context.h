// A zeroed current context whose white is written directly: enough for the
// CIE conversions, which read nothing else of it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "tintex/tintex.h"

struct White {
  const char* name;
  float xyz[3];
};

inline void PrintTo(const White& white, std::ostream* out) { *out << white.name; }

inline constexpr White kD65 = {"D65", {95.02414f, 100.0f, 108.73967f}};
inline constexpr White kD50 = {"D50", {96.422f, 100.0f, 82.521f}};

class WhiteContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KaSetContext(&context);
    ASSERT_EQ(KaGetContext(), &context);
    UseWhite(kD65);
  }
  void TearDown() override { KaSetContext(nullptr); }

  void UseWhite(const White& white) { UseWhite(white.xyz[0], white.xyz[1], white.xyz[2]); }
  void UseWhite(float x, float y, float z) {
    context.white[0] = x;
    context.white[1] = y;
    context.white[2] = z;
  }

  KaContext context{};
};
