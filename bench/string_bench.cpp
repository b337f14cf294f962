// KoString against std::string on the work the library gives it: building
// paths by appends and reassigning names of similar length.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/foundation.h"

namespace {

// Each pair of benchmarks runs the same operations on both string types, so its two bodies must
// change together to stay comparable. The parts join into 36 characters, too long for the usual
// inline buffer of std::string, so its path build includes heap growth.
const char* const kParts[] = {"/usr/lib/tintex", "/", "filters", "/", "Status T", ".CSF"};

void BM_KoStringBuildPath(benchmark::State& state) {
  for (auto _ : state) {
    // Made anew in each iteration, so construction and destruction are timed along with the
    // appends.
    KoString path;
    for (const char* part : kParts) path.Append(part);
    benchmark::DoNotOptimize(path.GetText());
  }
}
BENCHMARK(BM_KoStringBuildPath);

void BM_StdStringBuildPath(benchmark::State& state) {
  for (auto _ : state) {
    std::string path;
    for (const char* part : kParts) path.append(part);
    benchmark::DoNotOptimize(path.data());
  }
}
BENCHMARK(BM_StdStringBuildPath);

void BM_KoStringReassign(benchmark::State& state) {
  KoString name("Status T");
  for (auto _ : state) {
    // One iteration covers two assignments; 8 is the exact length of each literal.
    name.Assign("Status M", 8);
    name.Assign("Status E", 8);
    benchmark::DoNotOptimize(name.GetText());
  }
}
BENCHMARK(BM_KoStringReassign);

void BM_StdStringReassign(benchmark::State& state) {
  // Eight characters normally fit inline, so this loop measures copying without allocation.
  std::string name("Status T");
  for (auto _ : state) {
    name.assign("Status M", 8);
    name.assign("Status E", 8);
    benchmark::DoNotOptimize(name.data());
  }
}
BENCHMARK(BM_StdStringReassign);

}  // namespace
