// Registers the foundation library as the colour library does, with the
// messages of the embedded resources, for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include "foundation/foundation.h"

class RegisteredLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    KoRegisterLibrary(KoString("Tintex"), new KoResourceMessageSource(platform::ThisModule()));
  }
  void TearDown() override { KoUnregisterLibrary(); }
};
