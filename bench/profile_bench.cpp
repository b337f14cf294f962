// Opening a real profile and reading every tag's bytes: the profile engine
// against lcms2's cmsOpenProfileFromFile and cmsReadRawTag.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "icc/profile_engine.h"

namespace {

// Argyll's sRGB when installed, else lcms2's sRGB written as version 2.1.
const std::string& ProfilePath() {
  // Chosen once per process, so both benchmarks open the same file. The fallback stays in the
  // temporary directory, and a later run that needs it writes it again.
  static const std::string path = [] {
    const std::string installed = "/usr/share/color/argyll/ref/sRGB.icm";
    if (std::filesystem::exists(installed)) return installed;
    const std::string made = (std::filesystem::temp_directory_path() / "tintex-bench-srgb.icc").string();
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    // Must come before the save: lcms2 picks the header version and the tag encodings from it
    // while writing.
    cmsSetProfileVersion(profile, 2.1);
    cmsSaveProfileToFile(profile, made.c_str());
    cmsCloseProfile(profile);
    return made;
  }();
  return path;
}

void BM_ProfileEngineOpenAndReadTags(benchmark::State& state) {
  const std::string& path = ProfilePath();
  // The size counts the terminating null: the installed path has 36 characters, so 37 is passed.
  // The struct only borrows the text, which lives in a static string and outlasts the loop.
  PROFILE profile{kKuProfileFile, const_cast<char*>(path.c_str()), static_cast<uint32_t>(path.size() + 1)};
  // Kept outside the loop because a vector holds its capacity when resized: once the largest tag
  // has been read, later passes allocate nothing here.
  std::vector<uint8_t> buffer;
  size_t tags = 0;
  for (auto _ : state) {
    KuProfileRecord* record = nullptr;
    if (KuProfileOpen(profile, kKuAccessRead, 3, &record) != kKuOk) {
      state.SkipWithError("the engine cannot open the profile");
      return;
    }
    tags = record->tagCount;
    for (uint32_t i = 0; i < record->tagCount; ++i) {
      const uint32_t signature = record->tagTable[i].signature;
      uint32_t size = 0;
      // Two calls per tag: with no buffer the first asks for the size, then the second fills the
      // buffer resized to it. The lcms2 benchmark makes the same two calls.
      KuProfileGetElement(record, signature, 0, &size, nullptr);
      buffer.resize(size);
      KuProfileGetElement(record, signature, 0, &size, buffer.data());
      benchmark::DoNotOptimize(buffer.data());
    }
    // Closing belongs to the timed work, as in the lcms2 loop, and the next pass opens the file
    // afresh.
    KuProfileClose(record);
  }
  // Both benchmarks report this count, so a difference would show that they did not do equal work.
  state.counters["tags"] = static_cast<double>(tags);
}
BENCHMARK(BM_ProfileEngineOpenAndReadTags);

void BM_cmsOpenAndReadRawTags(benchmark::State& state) {
  const std::string& path = ProfilePath();
  std::vector<uint8_t> buffer;
  size_t tags = 0;
  for (auto _ : state) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    if (profile == nullptr) {
      // SkipWithError only marks the run as failed; the return is what leaves the loop before the
      // null handle is used.
      state.SkipWithError("lcms2 cannot open the profile");
      return;
    }
    const cmsInt32Number count = cmsGetTagCount(profile);
    tags = static_cast<size_t>(count);
    for (cmsInt32Number i = 0; i < count; ++i) {
      const cmsTagSignature signature = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
      // A null buffer makes lcms2 return the tag's size. As the profile was just opened and no tag
      // has been parsed, the second call copies the stored bytes instead of serialising a decoded
      // tag.
      buffer.resize(cmsReadRawTag(profile, signature, nullptr, 0));
      cmsReadRawTag(profile, signature, buffer.data(), static_cast<cmsUInt32Number>(buffer.size()));
      benchmark::DoNotOptimize(buffer.data());
    }
    cmsCloseProfile(profile);
  }
  state.counters["tags"] = static_cast<double>(tags);
}
BENCHMARK(BM_cmsOpenAndReadRawTags);

}  // namespace
