// Which kernels the compiled pipelines run, chosen from the CPU once.
#include <cstdlib>
#include <cstring>

#include "cmm/lanes.h"

namespace kucmm::lanes {

#if !KUCMM_VECTOR_KERNELS
const Kernels* Avx2Kernels() { return nullptr; }
const Kernels* Avx512Kernels() { return nullptr; }
#endif

namespace {

bool CpuHas(const char* set) {
#if KUCMM_VECTOR_KERNELS
  __builtin_cpu_init();
  if (std::strcmp(set, "avx2") == 0) return __builtin_cpu_supports("avx2");
  if (std::strcmp(set, "avx512") == 0) return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2");
#endif
  (void)set;
  return false;
}

Path Choose() {
  const Path plain{nullptr, nullptr, nullptr};
  const Path one{nullptr, nullptr, Avx2Kernels()};
  const Path avx2{Avx2Kernels(), Avx2Kernels(), Avx2Kernels()};
  const Path avx512{Avx512Kernels(), Avx2Kernels(), Avx2Kernels()};
  const bool hasAvx2 = avx2.blocks != nullptr && CpuHas("avx2");
  const bool hasAvx512 = hasAvx2 && avx512.blocks != nullptr && CpuHas("avx512");
  const char* forced = std::getenv("KUCMM_EVALUATION");
  if (forced != nullptr && std::strcmp(forced, "plain") == 0) return plain;
  if (forced != nullptr && std::strcmp(forced, "one") == 0 && hasAvx2) return one;
  if (forced != nullptr && std::strcmp(forced, "avx2") == 0 && hasAvx2) return avx2;
  return hasAvx512 ? avx512 : hasAvx2 ? avx2 : plain;
}

}  // namespace

const Path& ChosenPath() {
  static const Path path = Choose();
  return path;
}

}  // namespace kucmm::lanes
