// Translations from several threads at once: the module takes no lock, fills
// its tables as words come, and retires a transform deleted on another thread
// only once no call uses it. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "kucmm_module.h"

namespace {

const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char* const kSRGB = "/usr/share/color/argyll/ref/sRGB.icm";

std::vector<COLOR> RandomColors(int seed, bool lab) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> word(0, lab ? 0xFF00 : 0xFFFF);
  std::vector<COLOR> colors(2000);
  for (COLOR& color : colors) {
    for (int c = 0; c < 3; ++c) KuSetColorWord(&color, c, static_cast<uint16_t>(word(random)));
  }
  return colors;
}

bool Same(const std::vector<COLOR>& a, const std::vector<COLOR>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(COLOR)) == 0;
}

struct Pairs {
  std::unique_ptr<TestRecord> lab = LutIdentity(KuSignature("Lab "));
  std::unique_ptr<TestRecord> xyz = LutIdentity(KuSignature("XYZ "));
  std::unique_ptr<TestRecord> printer = LoadProfile(kCMYK);
  std::unique_ptr<TestRecord> monitor = LoadProfile(kSRGB);
};

// Each colour on its own call, then the whole batch in one: both as one
// thread gets them from a transform of its own.
std::vector<COLOR> Expected(TestRecord& source, TestRecord& destination, const std::vector<COLOR>& colors,
                            COLORTYPE in, COLORTYPE out) {
  ScopedTransform transform(source, destination);
  std::vector<COLOR> result = colors;
  EXPECT_TRUE(Translate(transform.handle, result, in, out));
  return result;
}

// Translates the colours in pieces of every size from 1 up, so that calls of
// one colour and long ones meet the same tables.
bool TranslateInPieces(HTRANSFORM transform, std::vector<COLOR>& colors, COLORTYPE in, COLORTYPE out) {
  size_t piece = 1;
  for (size_t at = 0; at < colors.size(); at += piece, ++piece) {
    const auto count = static_cast<uint32_t>(std::min(piece, colors.size() - at));
    if (Module().translateColors(transform, &colors[at], count, in, &colors[at], out) == 0) return false;
  }
  return true;
}

TEST(KucmmThreads, TwoThreadsOnTwoTransformsAndOnOne) {
  Pairs pairs;
  const std::vector<COLOR> labs = RandomColors(1, true);
  const std::vector<COLOR> rgbs = RandomColors(2, false);
  const std::vector<COLOR> cmyk = Expected(*pairs.lab, *pairs.printer, labs, kKuColorLab, kKuColorCMYK);
  const std::vector<COLOR> xyz = Expected(*pairs.monitor, *pairs.xyz, rgbs, kKuColorRGB, kKuColorXYZ);

  // Fresh transforms, so that the threads fill the tables together.
  ScopedTransform toPrinter(*pairs.lab, *pairs.printer);
  ScopedTransform toXYZ(*pairs.monitor, *pairs.xyz);
  ASSERT_TRUE(toPrinter.valid());
  ASSERT_TRUE(toXYZ.valid());
  std::atomic<int> failures{0};
  const auto run = [&](HTRANSFORM transform, const std::vector<COLOR>& input, const std::vector<COLOR>& expected,
                       COLORTYPE in, COLORTYPE out) {
    for (int round = 0; round < 3; ++round) {
      std::vector<COLOR> colors = input;
      if (!TranslateInPieces(transform, colors, in, out) || !Same(colors, expected)) ++failures;
    }
  };
  {
    std::thread a(run, toPrinter.handle, labs, cmyk, kKuColorLab, kKuColorCMYK);
    std::thread b(run, toXYZ.handle, rgbs, xyz, kKuColorRGB, kKuColorXYZ);
    a.join();
    b.join();
  }
  EXPECT_EQ(failures.load(), 0);
  ScopedTransform shared(*pairs.lab, *pairs.printer);
  ASSERT_TRUE(shared.valid());
  {
    std::thread a(run, shared.handle, labs, cmyk, kKuColorLab, kKuColorCMYK);
    std::thread b(run, shared.handle, labs, cmyk, kKuColorLab, kKuColorCMYK);
    a.join();
    b.join();
  }
  EXPECT_EQ(failures.load(), 0);
}

// A transform deleted while another thread translates through it: that
// thread's calls give the right words until they answer false.
TEST(KucmmThreads, DeletedOnAnotherThreadAnswersFalse) {
  Pairs pairs;
  const std::vector<COLOR> labs = RandomColors(3, true);
  const std::vector<COLOR> cmyk = Expected(*pairs.lab, *pairs.printer, labs, kKuColorLab, kKuColorCMYK);
  for (int trial = 0; trial < 20; ++trial) {
    const HTRANSFORM transform = CreateTransform(*pairs.lab, *pairs.printer);
    ASSERT_GE(reinterpret_cast<uintptr_t>(transform), 256u);
    std::atomic<bool> started{false};
    int wrong = 0;
    int calls = 0;
    std::thread user([&] {
      while (true) {
        std::vector<COLOR> colors = labs;
        const bool done = Module().translateColors(transform, colors.data(), static_cast<uint32_t>(colors.size()),
                                                   kKuColorLab, colors.data(), kKuColorCMYK) != 0;
        started = true;
        if (!done) break;
        ++calls;
        if (!Same(colors, cmyk)) ++wrong;
      }
    });
    while (!started) std::this_thread::yield();
    EXPECT_EQ(Module().deleteTransform(transform), 1);
    user.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Module().deleteTransform(transform), 0);
  }
}

}  // namespace
