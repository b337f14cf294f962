// Typed elements: each record written in host order is stored big-endian and
// read back as it was; readers refuse or limit what the element did not deliver.
#include <cstdlib>
#include <cstring>
#include <functional>

#include "icc/profile_api_fixture.h"

namespace {

// A host-order record built field by field.
class Record {
 public:
  Record& U32(uint32_t value) { return Put(&value, 4); }
  Record& U16(uint16_t value) { return Put(&value, 2); }
  Record& Raw(const Bytes& raw) { return Put(raw.data(), raw.size()); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Record& Put(const void* value, size_t size) {
    const auto* at = static_cast<const uint8_t*>(value);
    bytes_.insert(bytes_.end(), at, at + size);
    return *this;
  }
  Bytes bytes_;
};

// The same numbers big-endian.
class Stored {
 public:
  Stored& U32(uint32_t value) {
    for (int i = 3; i >= 0; --i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
  }
  Stored& U16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
    bytes_.push_back(static_cast<uint8_t>(value));
    return *this;
  }
  Stored& Raw(const Bytes& raw) {
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

uint32_t HostWord(const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

uint16_t HostHalf(const uint8_t* bytes) {
  uint16_t value;
  std::memcpy(&value, bytes, 2);
  return value;
}

Bytes Items(size_t count) {
  Bytes items(32 * count);
  for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<uint8_t>(i * 13 + 1);
  return items;
}

// One typed element: how it is written and read, a record and its stored bytes.
struct TypedCase {
  const char* name;
  std::function<uint32_t(HPROFILE, TAGTYPE, const void*)> set;
  std::function<uint32_t(HPROFILE, TAGTYPE, uint32_t, void*)> get;
  Bytes record;
  Bytes stored;
};

std::vector<TypedCase> TypedCases() {
  std::vector<TypedCase> cases;
  {
    Record r;
    Stored s;
    r.U32(Sig("curv")).U32(0).U32(3).U16(0).U16(0x1234).U16(0xFFFF);
    s.U32(Sig("curv")).U32(0).U32(3).U16(0).U16(0x1234).U16(0xFFFF);
    cases.push_back({"Curve", KuIccSetProfileCurve, KuIccGetProfileCurve, r.bytes(), s.bytes()});
  }
  {
    Record r;
    Stored s;
    r.U32(Sig("curv")).U32(0).U32(1).U16(0x01CD);  // a gamma of 1.8
    s.U32(Sig("curv")).U32(0).U32(1).U16(0x01CD);
    cases.push_back({"GammaCurve", KuIccSetProfileCurve, KuIccGetProfileCurve, r.bytes(), s.bytes()});
  }
  {
    Record r;
    Stored s;
    r.U32(Sig("evcv")).U32(7).U32(2).U32(0x80000001).U32(42);
    s.U32(Sig("evcv")).U32(7).U32(2).U32(0x80000001).U32(42);
    cases.push_back({"EvCurve", KuIccSetEvCurve, KuIccGetEvCurve, r.bytes(), s.bytes()});
  }
  for (uint32_t blocks : {0u, 1u, 2u}) {
    Record r;
    Stored s;
    r.U32(Sig("scmx")).U32(blocks).U32(0xCAFEF00D);
    s.U32(Sig("scmx")).U32(blocks).U32(0xCAFEF00D);
    for (uint32_t i = 0; i < 30 * blocks; ++i) {
      r.U16(static_cast<uint16_t>(i * 1000 + 7));
      s.U16(static_cast<uint16_t>(i * 1000 + 7));
    }
    cases.push_back({blocks == 0 ? "ScanMatrixEmpty" : blocks == 1 ? "ScanMatrixOneBlock" : "ScanMatrixTwoBlocks",
                     KuIccSetScanMatrix, KuIccGetScanMatrix, r.bytes(), s.bytes()});
  }
  for (uint32_t items : {0u, 2u}) {
    Record r;
    Stored s;
    r.U32(Sig("scdt")).U32(items).U32(99);
    s.U32(Sig("scdt")).U32(items).U32(99);
    for (uint16_t i = 0; i < 9; ++i) {
      r.U16(static_cast<uint16_t>(0x0102 * (i + 1)));
      s.U16(static_cast<uint16_t>(0x0102 * (i + 1)));
    }
    r.Raw(Items(items));
    s.Raw(Items(items));  // stored as they are
    cases.push_back({items == 0 ? "ScanDataEmpty" : "ScanDataTwoItems", KuIccSetScanData, KuIccGetScanData,
                     r.bytes(), s.bytes()});
  }
  return cases;
}

class TypedElements : public ProfileApiTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedElements, AreStoredBigEndianAndReadBackInHostOrder) {
  const TypedCase& c = GetParam();
  HPROFILE profile = NewMemory();
  ASSERT_EQ(c.set(profile, Sig("test"), c.record.data()), 0u);
  EXPECT_EQ(Element(profile, Sig("test")), c.stored);

  Bytes back(c.record.size() + 8, 0xEE);
  ASSERT_EQ(c.get(profile, Sig("test"), static_cast<uint32_t>(c.record.size()), back.data()), 0u);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + c.record.size()), c.record);
  EXPECT_EQ(Bytes(back.begin() + c.record.size(), back.end()), Bytes(8, 0xEE));  // beyond the count
}

INSTANTIATE_TEST_SUITE_P(Layouts, TypedElements, ::testing::ValuesIn(TypedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- XYZ

TEST_F(ProfileApiTest, PrimaryIsTheTwentyByteXYZElement) {
  HPROFILE profile = NewMemory();
  const CIEXYZ xyz{-65536, 0x7FFFFFFF, 12345};
  ASSERT_EQ(KuIccSetPrimary(profile, Sig("rXYZ"), &xyz), 0u);
  EXPECT_EQ(Element(profile, Sig("rXYZ")),
            Stored().U32(Sig("XYZ ")).U32(0).U32(0xFFFF0000).U32(0x7FFFFFFF).U32(12345).bytes());
  CIEXYZ back{};
  ASSERT_EQ(KuIccGetPrimary(profile, Sig("rXYZ"), &back), 0u);
  EXPECT_EQ(back.ciexyzX, xyz.ciexyzX);
  EXPECT_EQ(back.ciexyzY, xyz.ciexyzY);
  EXPECT_EQ(back.ciexyzZ, xyz.ciexyzZ);
}

TEST_F(ProfileApiTest, PrimaryNeedsTwentyBytes) {
  HPROFILE profile = NewMemory();
  Store(profile, Sig("shrt"), Bytes(16, 1));
  Store(profile, Sig("long"), Stored().U32(Sig("XYZ ")).U32(0).U32(1).U32(2).U32(3).U32(4).bytes());
  CIEXYZ xyz{7, 7, 7};
  EXPECT_EQ(KuIccGetPrimary(profile, Sig("shrt"), &xyz), 2u);
  EXPECT_EQ(xyz.ciexyzX, 7);
  EXPECT_EQ(KuIccGetPrimary(profile, Sig("none"), &xyz), 2u);
  EXPECT_EQ(KuIccGetPrimary(profile, Sig("long"), &xyz), 0u);  // the leading 20 bytes
  EXPECT_EQ(xyz.ciexyzX, 1);
  EXPECT_EQ(xyz.ciexyzZ, 3);
  EXPECT_EQ(KuIccGetPrimary(profile, Sig("long"), nullptr), 2u);
  EXPECT_EQ(KuIccSetPrimary(profile, Sig("long"), nullptr), 2u);
}

// ---------------------------------------------------------------- curves

class Curves : public ProfileApiTest {
 protected:
  void SetUp() override {
    ProfileApiTest::SetUp();
    profile_ = NewMemory();
  }
  HPROFILE profile_ = nullptr;
};

TEST_F(Curves, CountsBelowTheMinimumFail) {
  Store(profile_, Sig("gama"), Stored().U32(Sig("curv")).U32(0).U32(1).U16(256).bytes());
  Store(profile_, Sig("evcv"), Stored().U32(Sig("evcv")).U32(0).U32(1).U32(5).bytes());
  uint8_t buffer[16] = {};
  EXPECT_EQ(KuIccGetProfileCurve(profile_, Sig("gama"), 13, buffer), 2u);
  EXPECT_EQ(KuIccGetEvCurve(profile_, Sig("evcv"), 15, buffer), 2u);
  EXPECT_EQ(KuIccGetEvCurve(profile_, Sig("evcv"), 16, buffer), 0u);
  EXPECT_EQ(HostWord(buffer), Sig("evcv"));
  EXPECT_EQ(HostWord(buffer + 12), 5u);
}

TEST_F(Curves, FourteenBytesOfAGammaCurve) {
  Store(profile_, Sig("gama"), Stored().U32(Sig("curv")).U32(0).U32(1).U16(0x0233).bytes());
  Bytes buffer(14);
  ASSERT_EQ(KuIccGetProfileCurve(profile_, Sig("gama"), 14, buffer.data()), 0u);
  EXPECT_EQ(buffer, Record().U32(Sig("curv")).U32(0).U32(1).U16(0x0233).bytes());
}

TEST_F(Curves, ASmallBufferReceivesTheLeadingEntries) {
  Store(profile_, Sig("rTRC"), Stored().U32(Sig("curv")).U32(0).U32(4).U16(1).U16(2).U16(3).U16(4).bytes());
  Bytes buffer(17, 0xEE);
  ASSERT_EQ(KuIccGetProfileCurve(profile_, Sig("rTRC"), 16, buffer.data()), 0u);
  EXPECT_EQ(buffer, Record().U32(Sig("curv")).U32(0).U32(4).U16(1).U16(2).Raw({0xEE}).bytes());
}

TEST_F(Curves, OnlyDeliveredEntriesAreConverted) {
  // The count claims 100 entries; the element holds two.
  Store(profile_, Sig("rTRC"), Stored().U32(Sig("curv")).U32(0).U32(100).U16(0x0102).U16(0x0304).bytes());
  Bytes buffer(64, 0xAB);
  ASSERT_EQ(KuIccGetProfileCurve(profile_, Sig("rTRC"), 64, buffer.data()), 0u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 20),
            Record().U32(Sig("curv")).U32(0).U32(100).U16(0x0102).U16(0x0304).Raw({0xAB, 0xAB, 0xAB, 0xAB}).bytes());
}

TEST_F(Curves, AnElementWithoutTheThreeFieldsIsNoCurve) {
  Store(profile_, Sig("shrt"), Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  Bytes buffer(32, 0);
  EXPECT_EQ(KuIccGetProfileCurve(profile_, Sig("shrt"), 32, buffer.data()), 2u);
  EXPECT_EQ(KuIccGetEvCurve(profile_, Sig("shrt"), 32, buffer.data()), 2u);
  uint32_t size = 0;
  void* curve = reinterpret_cast<void*>(uintptr_t{1});
  EXPECT_EQ(KuIccGetProfileCurveAlloc(profile_, Sig("shrt"), &size, &curve), 2u);
  EXPECT_EQ(curve, nullptr);
}

TEST_F(Curves, AllocReadsTheWholeCurve) {
  Stored stored;
  stored.U32(Sig("curv")).U32(0).U32(256);
  Record expected;
  expected.U32(Sig("curv")).U32(0).U32(256);
  for (uint32_t i = 0; i < 256; ++i) {
    stored.U16(static_cast<uint16_t>(i * 257));
    expected.U16(static_cast<uint16_t>(i * 257));
  }
  Store(profile_, Sig("gTRC"), stored.bytes());
  uint32_t size = 0;
  void* curve = nullptr;
  ASSERT_EQ(KuIccGetProfileCurveAlloc(profile_, Sig("gTRC"), &size, &curve), 0u);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(size, 12u + 512u);
  EXPECT_EQ(Bytes(static_cast<uint8_t*>(curve), static_cast<uint8_t*>(curve) + size), expected.bytes());
  std::free(curve);
}

TEST_F(Curves, AllocRefusesCountsTheElementDoesNotHold) {
  const struct {
    const char* name;
    uint32_t count;
  } cases[] = {{"one too many", 3}, {"12 + 2n wraps in 32 bits", 0xFFFFFFFA}, {"largest", 0xFFFFFFFF}};
  for (const auto& c : cases) {
    Store(profile_, Sig("bTRC"), Stored().U32(Sig("curv")).U32(0).U32(c.count).U16(1).U16(2).bytes());
    uint32_t size = 99;
    void* curve = reinterpret_cast<void*>(uintptr_t{1});
    EXPECT_EQ(KuIccGetProfileCurveAlloc(profile_, Sig("bTRC"), &size, &curve), 2u) << c.name;
    EXPECT_EQ(curve, nullptr) << c.name;
  }
  void* curve = reinterpret_cast<void*>(uintptr_t{1});
  uint32_t size = 0;
  EXPECT_EQ(KuIccGetProfileCurveAlloc(profile_, Sig("none"), &size, &curve), 2u);
  EXPECT_EQ(curve, nullptr);
  EXPECT_EQ(KuIccGetProfileCurveAlloc(profile_, Sig("none"), nullptr, &curve), 2u);
  EXPECT_EQ(KuIccGetProfileCurveAlloc(profile_, Sig("none"), &size, nullptr), 2u);
}

TEST_F(Curves, WritersRefuseElementSizesBeyondThirtyTwoBits) {
  const auto record = [](uint32_t count) { return Record().U32(Sig("curv")).U32(0).U32(count).bytes(); };
  EXPECT_EQ(KuIccSetProfileCurve(profile_, Sig("rTRC"), record(0x7FFFFFFF).data()), 2u);
  EXPECT_EQ(KuIccSetEvCurve(profile_, Sig("rTRC"), record(0x40000000).data()), 2u);
  EXPECT_EQ(KuIccSetScanData(profile_, Sig("rTRC"), Record().U32(0).U32(0x08000000).U32(0).Raw(Bytes(18)).bytes().data()), 2u);
  EXPECT_EQ(KuIccSetScanMatrix(profile_, Sig("rTRC"), Record().U32(0).U32(0x04444445).U32(0).bytes().data()), 2u);
  EXPECT_EQ(KuIccProfileElementExists(profile_, Sig("rTRC")), 0);
  EXPECT_EQ(KuIccSetProfileCurve(profile_, Sig("rTRC"), nullptr), 2u);
}

// ---------------------------------------------------------------- scan matrix and scan data

TEST_F(Curves, ScanMatrixBlockCountMustFitTheBytesDelivered) {
  const struct {
    const char* name;
    uint32_t blocks;
    uint32_t byteCount;
    uint32_t status;
  } cases[] = {
      {"fits", 1, 72, 0},
      {"buffer one byte short", 1, 71, 2},
      {"count beyond the element", 2, 200, 2},
      {"60n wraps in 32 bits", 71582789, 200, 2},
      {"huge", 0x7FFFFFFF, 200, 2},
      {"negative: no blocks", 0xFFFFFFFF, 200, 0},
      {"most negative", 0x80000000, 200, 0},
  };
  for (const auto& c : cases) {
    Stored stored;
    stored.U32(Sig("scmx")).U32(c.blocks).U32(5);
    for (int i = 0; i < 30; ++i) stored.U16(static_cast<uint16_t>(0x0100 + i));
    Store(profile_, Sig("scmx"), stored.bytes());
    Bytes buffer(c.byteCount + 4, 0xEE);
    EXPECT_EQ(KuIccGetScanMatrix(profile_, Sig("scmx"), c.byteCount, buffer.data()), c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(HostWord(buffer.data() + 4), c.blocks) << c.name;
      EXPECT_EQ(HostWord(buffer.data() + 8), 5u) << c.name;
      const bool converted = static_cast<int32_t>(c.blocks) > 0;
      if (converted) {
        EXPECT_EQ(HostHalf(buffer.data() + 12), 0x0100) << c.name;
        EXPECT_EQ(HostHalf(buffer.data() + 70), 0x011D) << c.name;
      } else {
        EXPECT_EQ(Bytes(buffer.begin() + 12, buffer.begin() + 14), (Bytes{0x01, 0x00})) << c.name;  // as stored
      }
    }
  }
  uint8_t small[8] = {};
  EXPECT_EQ(KuIccGetScanMatrix(profile_, Sig("scmx"), 8, small), 2u);
  EXPECT_EQ(KuIccSetScanMatrix(profile_, Sig("neg "), Record().U32(0).U32(0xFFFFFFFF).U32(0).bytes().data()), 2u);
  EXPECT_EQ(KuIccProfileElementExists(profile_, Sig("neg ")), 0);
}

TEST_F(Curves, ScanDataNeedsTheWholeByteCount) {
  Stored stored;
  stored.U32(Sig("scdt")).U32(1).U32(3);
  for (int i = 0; i < 9; ++i) stored.U16(static_cast<uint16_t>(i));
  stored.Raw(Items(1));
  Store(profile_, Sig("scdt"), stored.bytes());  // 62 bytes
  Bytes buffer(80, 0);
  EXPECT_EQ(KuIccGetScanData(profile_, Sig("scdt"), 62, buffer.data()), 0u);
  EXPECT_EQ(KuIccGetScanData(profile_, Sig("scdt"), 30, buffer.data()), 0u);  // the leading part only
  EXPECT_EQ(KuIccGetScanData(profile_, Sig("scdt"), 63, buffer.data()), 2u);
  EXPECT_EQ(KuIccGetScanData(profile_, Sig("scdt"), 29, buffer.data()), 2u);
  EXPECT_EQ(KuIccGetScanData(profile_, Sig("scdt"), 62, nullptr), 2u);
}

}  // namespace
