// The start-up work that grows with the filter files beside the library: the
// density set-up over 1,000 CSF files under LANG=C and under C.UTF-8 (every
// registration compares names through the user's collation locale), and one
// name-to-tag lookup among the built-ins.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "density/density.h"
#include "platform/test_hooks.h"
#include "tintex/tintex.h"

namespace {

// A directory of 1,000 one-channel filter files, made once.
const std::string& FilterDirectory() {
  static const std::string directory = [] {
    char pattern[] = "/tmp/tintex-bench-filters-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    std::string weights;
    for (int i = 0; i < 32; ++i) weights += i < 16 ? "1.0 " : "0.0 ";
    for (int i = 0; i < 1000; ++i) {
      char tag[5];
      std::snprintf(tag, sizeof tag, "F%03d", i);
      std::ofstream(std::string(pattern) + "/" + tag + ".CSF")
          << "DNRS tag \"" << tag << "\" name \"Filter " << tag
          << "\" filter_channels \"1\" filter_items \"32\"\nchannel_data \"" << weights
          << "\" channel_title \"B\" channel_format \"#0.000\" channel_name \"Blue\"\n";
    }
    return std::string(pattern);
  }();
  return directory;
}

const char* LocaleName(int64_t which) { return which == 0 ? "C" : "C.UTF-8"; }

void BM_DensitySetupWithAThousandFiles(benchmark::State& state) {
  setenv("LANG", LocaleName(state.range(0)), 1);
  unsetenv("LC_ALL");
  unsetenv("LC_COLLATE");
  platform::test::SetModuleDirectory(FilterDirectory().c_str());
  for (auto _ : state) {
    KaDensityRelease();
    if (!KaDensitySetup(false) || KaDensityGetFilterCount() != 1004) std::abort();
  }
  KaDensityRelease();
  platform::test::SetModuleDirectory(nullptr);
  state.SetLabel(LocaleName(state.range(0)));
}
BENCHMARK(BM_DensitySetupWithAThousandFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DensityNameToTag(benchmark::State& state) {
  setenv("LANG", LocaleName(state.range(0)), 1);
  KaDensityRelease();
  if (!KaDensitySetup(true)) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(KaDensityNameToTag("Status A"));
  KaDensityRelease();
  state.SetLabel(LocaleName(state.range(0)));
}
BENCHMARK(BM_DensityNameToTag)->Arg(0)->Arg(1);

}  // namespace
