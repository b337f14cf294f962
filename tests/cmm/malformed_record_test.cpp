// Records the module cannot use fail the transform (handle below 256) and
// never crash; elements that live only in the file come through the record's
// loader.
#include <gtest/gtest.h>

#include <functional>

#include "kucmm_module.h"

namespace {

const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char* const kSRGB = "/usr/share/color/argyll/ref/sRGB.icm";

// The record the test loader serves, and what it did.
TestRecord* gServed = nullptr;
int gLoads = 0;

// Serves the element from the test's copy of the file.
uint8_t LoadElement(KuProfileRecord*, uint32_t index) {
  ++gLoads;
  gServed->resident[index] = true;
  gServed->data[index] = gServed->elements[index].data();
  return 1;
}
uint8_t FailToLoad(KuProfileRecord*, uint32_t) {
  ++gLoads;
  return 0;
}
uint8_t ClaimToLoad(KuProfileRecord*, uint32_t) {
  ++gLoads;
  return 1;
}

void MakeFileOnly(TestRecord& profile, uint32_t signature) {
  profile.resident[profile.Find(signature)] = false;
  profile.Sync();
}

struct Malformed {
  const char* name;
  const char* path;
  std::function<void(TestRecord&)> spoil;
};

class KucmmMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(KucmmMalformed, FailsWithoutCrashing) {
  const Malformed& test = GetParam();
  auto profile = LoadProfile(test.path);
  ASSERT_NE(profile, nullptr);
  gServed = profile.get();
  test.spoil(*profile);
  auto lab = LutIdentity(KuSignature("Lab "));
  for (const bool fromLab : {true, false}) {
    const HTRANSFORM handle = fromLab ? CreateTransform(*lab, *profile) : CreateTransform(*profile, *lab);
    EXPECT_LT(reinterpret_cast<uintptr_t>(handle), 256u) << (fromLab ? "to the profile" : "from the profile");
  }
  gServed = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Records, KucmmMalformed,
    ::testing::Values(
        Malformed{"CountAboveCapacity", kCMYK, [](TestRecord& p) { p.record.tagCapacity = p.record.tagCount - 1; }},
        Malformed{"NoTagTable", kCMYK, [](TestRecord& p) { p.record.tagTable = nullptr; }},
        Malformed{"NoElementArray", kCMYK, [](TestRecord& p) { p.record.elementData = nullptr; }},
        Malformed{"SizesBeyondFourGigabytes", kCMYK,
                  [](TestRecord& p) {
                    p.table[0].size = 0xFFFFFFF0u;
                    p.table[1].size = 0xFFFFFFF0u;
                  }},
        Malformed{"FileOnlyWithoutLoader", kCMYK, [](TestRecord& p) { MakeFileOnly(p, KuSignature("B2A0")); }},
        Malformed{"LoaderFails", kCMYK,
                  [](TestRecord& p) {
                    MakeFileOnly(p, KuSignature("A2B0"));
                    p.record.loadElement = FailToLoad;
                  }},
        Malformed{"LoaderLeavesTheElementOut", kCMYK,
                  [](TestRecord& p) {
                    MakeFileOnly(p, KuSignature("A2B0"));
                    p.record.loadElement = ClaimToLoad;
                  }},
        Malformed{"NotAnIccHeader", kCMYK, [](TestRecord& p) { p.record.header.phSignature = KuSignature("xxxx"); }},
        Malformed{"SpaceWithoutColorType", kCMYK,
                  [](TestRecord& p) { p.record.header.phDataColorSpace = KuSignature("CMY "); }},
        Malformed{"NoLookupTables", kCMYK,
                  [](TestRecord& p) {
                    for (const uint32_t tag : {KuSignature("A2B0"), KuSignature("A2B1"), KuSignature("A2B2"),
                                               KuSignature("B2A0"), KuSignature("B2A1"), KuSignature("B2A2")}) {
                      p.Remove(tag);
                    }
                  }},
        Malformed{"TruncatedLookupTables", kCMYK,
                  [](TestRecord& p) {
                    for (size_t i = 0; i < p.table.size(); ++i) {
                      if (p.table[i].size > 1000) p.table[i].size = 16;
                    }
                  }},
        Malformed{"NoToneCurve", kSRGB, [](TestRecord& p) { p.Remove(KuSignature("gTRC")); }},
        Malformed{"ColorantOfWrongType", kSRGB,
                  [](TestRecord& p) {
                    Bytes& red = p.elements[p.Find(KuSignature("rXYZ"))];
                    red[0] = 'c';
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KucmmRecord, FileOnlyElementsComeThroughTheLoader) {
  auto resident = LoadProfile(kCMYK);
  auto fileOnly = LoadProfile(kCMYK);
  ASSERT_NE(resident, nullptr);
  for (size_t i = 0; i < fileOnly->resident.size(); ++i) fileOnly->resident[i] = false;
  fileOnly->Sync();
  fileOnly->record.loadElement = LoadElement;
  gServed = fileOnly.get();
  gLoads = 0;
  auto lab = LutIdentity(KuSignature("Lab "));
  ScopedTransform viaLoader(*lab, *fileOnly);
  gServed = nullptr;
  ASSERT_TRUE(viaLoader.valid());
  EXPECT_EQ(gLoads, static_cast<int>(fileOnly->table.size()));
  for (const bool loaded : fileOnly->resident) EXPECT_TRUE(loaded);

  ScopedTransform direct(*lab, *resident);
  ASSERT_TRUE(direct.valid());
  std::vector<COLOR> a(1), b(1);
  for (COLOR* color : {&a[0], &b[0]}) {
    KuSetColorWord(color, 0, 40000);
    KuSetColorWord(color, 1, 30000);
    KuSetColorWord(color, 2, 36000);
  }
  ASSERT_TRUE(Translate(viaLoader.handle, a, kKuColorLab, kKuColorCMYK));
  ASSERT_TRUE(Translate(direct.handle, b, kKuColorLab, kKuColorCMYK));
  for (int channel = 0; channel < 4; ++channel)
    EXPECT_EQ(KuGetColorWord(&a[0], channel), KuGetColorWord(&b[0], channel));
}

// The module keeps nothing of a record: the library closes its profiles right
// after creating a transform.
TEST(KucmmRecord, TransformOutlivesItsRecords) {
  HTRANSFORM handle;
  {
    auto cmyk = LoadProfile(kCMYK);
    auto lab = LutIdentity(KuSignature("Lab "));
    ASSERT_NE(cmyk, nullptr);
    handle = CreateTransform(*lab, *cmyk);
    ASSERT_GE(reinterpret_cast<uintptr_t>(handle), 256u);
  }
  std::vector<COLOR> colors(1);
  KuSetColorWord(&colors[0], 0, 50000);
  KuSetColorWord(&colors[0], 1, 0x8000);
  KuSetColorWord(&colors[0], 2, 0x8000);
  EXPECT_TRUE(Translate(handle, colors, kKuColorLab, kKuColorCMYK));
  uint8_t result = 0x55;
  EXPECT_NE(Module().checkColors(handle, colors.data(), 0, kKuColorLab, &result), 0);
  EXPECT_NE(Module().deleteTransform(handle), 0);
}

}  // namespace
