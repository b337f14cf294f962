// Records that are not live records of the engine are refused, never read.
#include <functional>

#include "icc/profile_fixture.h"

namespace {

class LiveRecordTest : public ProfileTest {};

TEST_F(LiveRecordTest, EveryOperationRefusesRecordsItDidNotHandOut) {
  KuProfileRecord* closed = NewMemory();
  ASSERT_NE(closed, nullptr);
  Close(closed);
  // Never opened: looks like a record, but the engine did not make it.
  KuProfileRecord forged{};
  forged.access = kKuAccessReadWrite;
  int notARecord = 0;
  const struct {
    const char* name;
    KuProfileRecord* record;
  } records[] = {
      {"null", nullptr},
      {"closed", closed},
      {"forged", &forged},
      {"stray pointer", reinterpret_cast<KuProfileRecord*>(&notARecord)},
  };
  PROFILEHEADER header{};
  uint8_t flag = 0;
  uint32_t count = 4;
  uint8_t buffer[4] = {};
  const std::pair<const char*, std::function<KuStatus(KuProfileRecord*)>> operations[] = {
      {"Update", [](KuProfileRecord* r) { return KuProfileUpdate(r); }},
      {"IsValid", [&](KuProfileRecord* r) { return KuProfileIsValid(r, &flag); }},
      {"GetHeader", [&](KuProfileRecord* r) { return KuProfileGetHeader(r, &header); }},
      {"SetHeader", [&](KuProfileRecord* r) { return KuProfileSetHeader(r, header); }},
      {"TagExists", [&](KuProfileRecord* r) { return KuProfileTagExists(r, Sig("desc"), &flag); }},
      {"GetElement", [&](KuProfileRecord* r) { return KuProfileGetElement(r, Sig("desc"), 0, &count, buffer); }},
      {"SetElementSize", [](KuProfileRecord* r) { return KuProfileSetElementSize(r, Sig("desc"), 4); }},
      {"SetElement", [&](KuProfileRecord* r) { return KuProfileSetElement(r, Sig("desc"), 0, 4, buffer); }},
      {"Close", [](KuProfileRecord* r) { return KuProfileClose(r); }},
  };
  for (const auto& r : records) {
    for (const auto& [name, operation] : operations) {
      EXPECT_EQ(operation(r.record), kKuFailure) << name << " on " << r.name;
    }
  }
  EXPECT_EQ(forged.tagCount, 0u);
  EXPECT_EQ(forged.dirty, 0);
}

TEST_F(LiveRecordTest, NullOutputsAreRefused) {
  KuProfileRecord* record = NewMemory();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(KuProfileIsValid(record, nullptr), kKuFailure);
  EXPECT_EQ(KuProfileGetHeader(record, nullptr), kKuFailure);
  EXPECT_EQ(KuProfileTagExists(record, Sig("desc"), nullptr), kKuFailure);
}

TEST_F(LiveRecordTest, ARecordCanBeClosedOnce) {
  KuProfileRecord* record = NewMemory();
  ASSERT_NE(record, nullptr);
  Close(record);
  EXPECT_EQ(KuProfileClose(record), kKuFailure);
}

}  // namespace
