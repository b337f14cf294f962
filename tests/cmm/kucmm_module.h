// libkucmm.so opened as the library opens it: by path, entry points by name.
#pragma once

#include <cstdint>
#include <vector>

#include "record_builder.h"

struct Kucmm {
  using CheckColors = int32_t (*)(HTRANSFORM, COLOR*, uint32_t, COLORTYPE, uint8_t*);
  using CheckColorsInGamut = int32_t (*)(HTRANSFORM, void*, uint8_t*, uint32_t);
  using CreateTransform = HTRANSFORM (*)(HPROFILE*, uint32_t, uint32_t*, uint32_t, uint32_t);
  using TranslateColors = int32_t (*)(HTRANSFORM, COLOR*, uint32_t, COLORTYPE, COLOR*, COLORTYPE);
  using DeleteTransform = int32_t (*)(HTRANSFORM);

  void* library = nullptr;
  CheckColors checkColors = nullptr;
  CheckColorsInGamut checkColorsInGamut = nullptr;
  CreateTransform createTransform = nullptr;
  TranslateColors translateColors = nullptr;
  DeleteTransform deleteTransform = nullptr;
};

// Opened once per test binary; every entry point is bound (checked by a test).
const Kucmm& Module();

// The library's call: two profiles, one intent, flags 3 (best quality).
HTRANSFORM CreateTransform(TestRecord& source, TestRecord& destination, uint32_t intent = 0);
// Translates in place; false when the module refuses.
bool Translate(HTRANSFORM transform, std::vector<COLOR>& colors, COLORTYPE inputType, COLORTYPE outputType);

// The 16-bit ICC version 2 Lab words of a colour.
inline COLOR LabColor(double l, double a, double b) {
  COLOR color{};
  KuSetColorWord(&color, 0, static_cast<uint16_t>(l * 652.8000000000001));
  KuSetColorWord(&color, 1, static_cast<uint16_t>((a + 128) * 256));
  KuSetColorWord(&color, 2, static_cast<uint16_t>((b + 128) * 256));
  return color;
}

// A transform handle that is deleted at the end of the scope.
struct ScopedTransform {
  ScopedTransform(TestRecord& source, TestRecord& destination, uint32_t intent = 0)
      : handle(CreateTransform(source, destination, intent)) {}
  ~ScopedTransform() {
    if (reinterpret_cast<uintptr_t>(handle) >= 256) Module().deleteTransform(handle);
  }
  ScopedTransform(const ScopedTransform&) = delete;
  ScopedTransform& operator=(const ScopedTransform&) = delete;
  bool valid() const { return reinterpret_cast<uintptr_t>(handle) >= 256; }
  HTRANSFORM handle;
};
