// Checks that several host scenarios share: the white and the built-in
// defaults of the current context, and a file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/host_harness.h"
#include "tintex/tintex.h"

namespace host {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void ExpectWhite(const KaContext* context, float x, float y, float z) {
  EXPECT_NEAR(context->white[0], x, 1e-3);
  EXPECT_EQ(context->white[1], y);
  EXPECT_NEAR(context->white[2], z, 1e-3);
}

// The built-in defaults (CIE1931, D65, delta-E*ab), and a colour that
// converts to finite values: what a library answers after a failed start-up.
inline void ExpectBuiltInDefaults(Library& library) {
  const KaContext* context = library.Find<KaContext*()>("KaGetContext")();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->contextSize, 2804);
  EXPECT_STREQ(context->xyzCoeffsName, "CIE1931");
  EXPECT_STREQ(context->illuminantTag, "D65");
  ExpectWhite(context, 95.02414f, 100.0f, 108.73967f);
  EXPECT_EQ(context->deltaESpace, 7);
  VuDerev color{};
  const float lab[3] = {50, 20, -30};
  library.Find<void(VuDerev*, const float*)>("KaSetLab")(&color, lab);
  float back[3] = {};
  library.Find<void(const VuDerev*, float*)>("KaGetLab")(&color, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], lab[i], 1e-3) << i;
}

}  // namespace host
