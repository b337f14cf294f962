#include "kucmm_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Proc>
Proc Bind(void* library, const char* name) {
  return reinterpret_cast<Proc>(dlsym(library, name));
}

Kucmm Open() {
  Kucmm module;
  module.library = dlopen(KUCMM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (module.library == nullptr) {
    std::fprintf(stderr, "cannot open %s: %s\n", KUCMM_LIBRARY_PATH, dlerror());
    std::abort();
  }
  module.checkColors = Bind<Kucmm::CheckColors>(module.library, "CMCheckColors");
  module.checkColorsInGamut = Bind<Kucmm::CheckColorsInGamut>(module.library, "CMCheckColorsInGamut");
  module.createTransform = Bind<Kucmm::CreateTransform>(module.library, "CMCreateMultiProfileTransform");
  module.translateColors = Bind<Kucmm::TranslateColors>(module.library, "CMTranslateColors");
  module.deleteTransform = Bind<Kucmm::DeleteTransform>(module.library, "CMDeleteTransform");
  return module;
}

}  // namespace

const Kucmm& Module() {
  static const Kucmm module = Open();
  return module;
}

HTRANSFORM CreateTransform(TestRecord& source, TestRecord& destination, uint32_t intent) {
  HPROFILE profiles[2] = {source.Handle(), destination.Handle()};
  return Module().createTransform(profiles, 2, &intent, 1, 3);
}

bool Translate(HTRANSFORM transform, std::vector<COLOR>& colors, COLORTYPE inputType, COLORTYPE outputType) {
  return Module().translateColors(transform, colors.data(), static_cast<uint32_t>(colors.size()), inputType,
                                  colors.data(), outputType) != 0;
}
