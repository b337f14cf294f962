// Threads converting separate records while the context stays as it is get
// exactly what one thread gets: the von Kries cone ratios are kept per thread.
// scripts/test runs this under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "models/monitor_fixture.h"
#include "tintex/tintex.h"

namespace {

using ConcurrentConversions = DefaultMonitorTest;

// Round trips through NTSC and PAL in turn: each conversion adapts between
// another pair of whites, so a shared cache would be refilled all the time.
std::vector<KaRGBColor> RoundTrips(int seed, int count) {
  std::vector<KaRGBColor> results;
  results.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const KaRGBColor rgb = {static_cast<uint16_t>((seed * 37 + i * 11) % 256),
                            static_cast<uint16_t>((seed * 101 + i * 7) % 256),
                            static_cast<uint16_t>((seed + i * 13) % 256)};
    float xyz[3];
    KaRGBColor back;
    if ((seed + i) % 2 == 0) {
      KaXYZToNtscRGB(&back, KaNtscRGBToXYZ(xyz, &rgb));
    } else {
      KaXYZToPalRGB(&back, KaPalRGBToXYZ(xyz, &rgb));
    }
    results.push_back(back);
  }
  return results;
}

bool Same(const std::vector<KaRGBColor>& a, const std::vector<KaRGBColor>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(KaRGBColor)) == 0;
}

TEST_F(ConcurrentConversions, GiveTheResultsOfOneThread) {
  ASSERT_EQ(KaSetIlluminantTag("D50"), 1);
  context.adaptToMonitorWhite = 1;
  constexpr int kThreads = 8;
  constexpr int kCount = 20000;
  std::vector<std::vector<KaRGBColor>> expected;
  for (int seed = 0; seed < kThreads; ++seed) expected.push_back(RoundTrips(seed, kCount));
  KaContext before;
  std::memcpy(&before, &context, sizeof before);

  std::vector<std::vector<KaRGBColor>> results(kThreads);
  std::vector<std::thread> threads;
  for (int seed = 0; seed < kThreads; ++seed) {
    threads.emplace_back([&results, seed] { results[static_cast<size_t>(seed)] = RoundTrips(seed, kCount); });
  }
  for (std::thread& thread : threads) thread.join();

  for (int seed = 0; seed < kThreads; ++seed) EXPECT_TRUE(Same(results[seed], expected[seed])) << "thread " << seed;
  EXPECT_EQ(0, std::memcmp(&before, &context, sizeof before)) << "the context is only read";
}

}  // namespace
