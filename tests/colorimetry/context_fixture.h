// A fresh current context with the CIE 1931 observer and the built-in D65,
// and no illuminant files.
#pragma once

#include <gtest/gtest.h>

#include "tintex/tintex.h"

class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  KaContext context{};
};
